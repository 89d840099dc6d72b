#include "purchasing/cgd_sele.h"

#include "platform/grid.h"
#include "purchasing/cgdkind.h"

#include <QPushButton>
#include <QTabWidget>

namespace velko {

TF_Cgd_Sele::TF_Cgd_Sele(QWidget* parent) : doc::DocLineEditor(cgdKind(), parent)
{
    // The order editor has no picture button; its history is of orders.
    btnPic->hide();
    if (auto* tabs = findChild<QTabWidget*>())
        tabs->setTabText(0, QStringLiteral("该商品订货记录"));
    historyGrid->setCaption(QStringLiteral("j_jhrq"), QStringLiteral("订货日期"));
    historyGrid->setCaption(QStringLiteral("jh_dj"), QStringLiteral("单价"));
}

} // namespace velko
