/*
 * Puts the requisition window together from the document frame: TF_Bmly adds a query tab to the
 * frame's window, while the picker, line editor and import dialog are frame classes bound to the
 * same bmlyKind(), so their behaviour is set there and not here. A receipt number waiting in
 * gZdlyDjh when the window is shown goes to takeOver(), which copies the lines through
 * copyWholeRequisition() and then redraws the head, the grid and the totals.
 */
#include "production/bmly.h"

#include "core/apperror.h"
#include "core/formats.h"
#include "core/globals.h"
#include "platform/grid.h"
#include "production/bmlykind.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

namespace velko {

const doc::DocForms& bmlyForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Bmly"), QStringLiteral("TF_Bmly_Add"), QStringLiteral("TF_Bmly_Sele")};
    return f;
}

TF_Bmly::TF_Bmly(QWidget* parent) : ProdWindow(bmlyKind(), bmlyForms(), parent)
{
    cxTab4 = new BmlyCxTab(*this, cxPage);
    cxPage->addTab(cxTab4, QStringLiteral("综合查询"));
    // The page is compared by widget and not by position, so the test holds when pages are added
    // or moved. The list is queried on each switch to the tab.
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this](int i) {
                if (cxPage->widget(i) == cxTab4)
                    cxTab4->activate();
            }));
}

void TF_Bmly::showEvent(QShowEvent* e)
{
    // The frame's set-up clears the hand-off; the number is read first.
    const QString whole = e->spontaneous() ? QString() : gZdlyDjh;
    ProdWindow::showEvent(e);
    // A spontaneous show comes from the window system, such as restoring a minimised window; the
    // filters of the query tab then stay as they are.
    if (!e->spontaneous())
        cxTab4->reset();
    if (!whole.isEmpty())
        guarded([&] { takeOver(whole); });
    // Emptied so that the next showing does not copy the same receipt again.
    gZdlyDjh.clear();
}

bool TF_Bmly::takeOver(const QString& srcDjh)
{
    // Read before the copy, because the entry's number is secured with the header's date;
    // showHeader() then puts the note, warehouse and employee taken over back into the window.
    readHeader();
    if (!copyWholeRequisition(entry(), srcDjh))
        return false;
    showHeader();
    openGridViewData();
    updateBottomJe();
    return true;
}

namespace {

doc::StockPickerSpec pickerSpec()
{
    doc::StockPickerSpec s;
    s.editorForm = QStringLiteral("TF_Bmly_Sele");
    s.orderBy = QStringLiteral("a.g_sn");
    // Several goods are staged at 1 each, one goes through the editor.
    s.quantityBox = false;
    s.closeQuestion = QStringLiteral("当前单据还未保存，是否保存？");
    s.stagedWidth = 457;
    s.inStockUnlessNegative = true;
    s.countCaption = QStringLiteral("记录数");
    s.goodsColumns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                      {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                      {QStringLiteral("dw_name"), QStringLiteral("单位")},
                      {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                      {QStringLiteral("color_name"), QStringLiteral("颜色")},
                      {QStringLiteral("kc_sl"), QStringLiteral("库存数")}};
    s.columns = [](Grid&, Grid& staged) {
        // Unit cost and amount are shown in the staged list only to operators who may see cost
        // prices.
        staged.setColumnVisible(QStringLiteral("ts_dj"), gCanSeeCbj);
        staged.setColumnVisible(QStringLiteral("ts_zje"), gCanSeeCbj);
        setJeFooter(&staged, QStringLiteral("ts_zje"));
    };
    return s;
}

} // namespace

TF_Bmly_Add::TF_Bmly_Add(QWidget* parent) : doc::StockPicker(bmlyKind(), pickerSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Bmly_Add"));
}
TF_Bmly_Sele::TF_Bmly_Sele(QWidget* parent) : doc::DocLineEditor(bmlyKind(), parent) {}

TF_Bmly_Import::TF_Bmly_Import(QWidget* parent) : doc::DocImportDialog(bmlyKind(), parent)
{
    setObjectName(QStringLiteral("TF_Bmly_Import"));
}

} // namespace velko
