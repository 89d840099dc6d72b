#include "purchasing/cgth_add.h"

#include "purchasing/cgth.h"
#include "purchasing/cgthkind.h"

#include <QCheckBox>
#include <QPushButton>

namespace velko {

TF_Cgth_Add::TF_Cgth_Add(QWidget* parent) : doc::DocPicker(cgthKind(), cgthForms(), parent)
{
    // The return lists the goods of its warehouse (and supplier) by itself.
    chkCk->hide();
    chkGhs->hide();
}

} // namespace velko
