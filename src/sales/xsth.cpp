/*
 * Adapts the frame's return window to sales returns. wholeReturn supplies the query form to open,
 * the checks before it and the takeover of the chosen sale; the constructor passes these to the
 * frame, then renames and hides controls. F7 starts the whole return.
 */
#include "sales/xsth.h"

#include "core/apperror.h"
#include "platform/grid.h"
#include "sales/xsthkind.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velko {

namespace {

// Only a visible top-level window counts; a hidden one does not block the return.
bool salesQueryShowing()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_Xsdjcx") && w->isVisible())
            return true;
    return false;
}

doc::ReturnWindow::WholeReturn wholeReturn()
{
    doc::ReturnWindow::WholeReturn w;
    w.queryForm = QStringLiteral("TF_Xsdjcx");
    w.queryCaption = QStringLiteral("销售单据查询");
    w.takeOver = [](doc::DocEntry& e, const QString& sale, bool picked) { return takeOverSale(e, sale, picked); };
    // The first failing check gives the message, and an empty text lets the return go on. The grid
    // must be empty, so a takeover never mixes with lines already entered.
    w.refusal = [](doc::ReturnWindow& r) -> QString {
        if (r.comCk->count() == 0)
            return QStringLiteral("请添加仓库信息！");
        if (r.cxGridView->rowCount() > 0)
            return QStringLiteral("请先保存本次的退货单据！");
        if (r.tghs->text().trimmed().isEmpty())
            return QStringLiteral("请选择客户！");
        if (salesQueryShowing())
            return QStringLiteral("“销售单据查询”已经打开，请先关闭“顾客退货”窗口再选择退货单据！");
        return {};
    };
    return w;
}

} // namespace

const doc::DocForms& xsthForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Xsth"), QStringLiteral("TF_Xsth_Add"),
                                 QStringLiteral("TF_Xsth_Sele")};
    return f;
}

TF_Xsth::TF_Xsth(QWidget* parent) : doc::ReturnWindow(xsthKind(), xsthForms(), wholeReturn(), parent)
{
    // The names the return's dialogs reach its controls by.
    tghs->setObjectName(QStringLiteral("tkh"));
    jsn->setObjectName(QStringLiteral("gldjh"));
    tsfje->setObjectName(QStringLiteral("tssje"));
    RzPanelGhs->setObjectName(QStringLiteral("RzPanelKh"));
    btnZdth->setText(QStringLiteral("整单退货(F7)"));
    // While the base constructor runs, virtual calls do not reach this class, so the override is
    // called here, once the controls exist.
    adjust();
}

void TF_Xsth::adjust()
{
    for (QWidget* w : std::initializer_list<QWidget*>{btnAddNew, btnInOut, btnCgdImport, btnImportCl, btnZdth, comJsfs,
                                                      tsn2, tyf, tbzf})
        w->hide();
    // These labels are found by their exact text, spaces included; a caption changed in the frame
    // would stay visible.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("原始单号：") || l->text() == QStringLiteral("运         费：") ||
            l->text() == QStringLiteral("包装费："))
            l->hide();
}

void TF_Xsth::keyPressEvent(QKeyEvent* e)
{
    // F7: the whole return through the sales query, on every tab.
    if (e->key() == Qt::Key_F7 && !RzPanelGhs->isVisible()) {
        // The whole-return button itself is hidden, so btnAddOld's state decides; when disabled,
        // F7 is swallowed.
        if (btnAddOld->isEnabled())
            guarded([this] { btnZdthClick(); });
        return;
    }
    doc::ReturnWindow::keyPressEvent(e);
}

} // namespace velko
