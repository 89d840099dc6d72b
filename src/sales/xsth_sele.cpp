#include "sales/xsth_sele.h"

#include "core/apperror.h"
#include "sales/xsthkind.h"

#include <QPushButton>
#include <QShowEvent>

namespace velko {

TF_Xsth_Sele::TF_Xsth_Sele(QWidget* parent) : SalesPriceEditor(xsthKind(), QStringLiteral("xsth"), parent)
{
    setObjectName(QStringLiteral("TF_Xsth_Sele"));
    btnPic->hide();
}

void TF_Xsth_Sele::showEvent(QShowEvent* e)
{
    doc::DocLineEditor::showEvent(e);
    if (e->spontaneous())
        return;
    // Without "销售时允许修改销售单价" the price shows but is not typed or chosen.
    guarded([this] { applyPriceRule(); });
}

} // namespace velko
