#include "purchasing/cgth_add.h"

#include "purchasing/cgth.h"
#include "purchasing/cgthkind.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

TF_Cgth_Add::TF_Cgth_Add(QWidget* parent) : doc::DocPicker(cgthKind(), cgthForms(), parent)
{
    // The return lists the goods of its warehouse (and supplier) by itself.
    chkCk->hide();
    chkGhs->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("步骤三：")))
            l->hide();
}

void TF_Cgth_Add::showEvent(QShowEvent* e)
{
    doc::DocPicker::showEvent(e);
    // Goods are returned, not created here.
    btnAdd->hide();
}

} // namespace velko
