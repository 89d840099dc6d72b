#include "sales/xsth_add.h"

#include "sales/xsth.h"
#include "sales/xsthkind.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

TF_Xsth_Add::TF_Xsth_Add(QWidget* parent) : doc::DocPicker(xsthKind(), xsthForms(), parent)
{
    // The customer restriction (cs_xt) chooses the goods listed by itself.
    chkCk->hide();
    chkGhs->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("步骤三：")))
            l->hide();
}

void TF_Xsth_Add::showEvent(QShowEvent* e)
{
    doc::DocPicker::showEvent(e);
    // Goods are returned, not created here.
    btnAdd->hide();
}

} // namespace velko
