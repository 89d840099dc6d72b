/*
 * Runs the stock transfer window: entry of a transfer, the list of pending ones and the query over
 * transfers already made. Most of the behaviour sits in the base DocWindow and in stockPending and
 * stockQuery; the code here feeds them specs made of SQL builders, column setups and callbacks.
 * The callbacks run later and read the window's state at that moment, above all filter, which the
 * query tables share. Dialogs are reached through globals such as gDjMode, gOpenMode and gDlgFlag,
 * so these must be set before openForm and put back after it.
 */
#include "inventory/kcdb.h"

#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "docframe/datemenu.h"
#include "docframe/docui.h"
#include "inventory/kcdbkind.h"
#include "inventory/stockparts.h"
#include "platform/grid.h"
#include "platform/prompt.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace velko {

using doc::showColumns;

namespace {

using Columns = QList<QPair<QString, QString>>;

// The captions of the transfer's lists where they are its own.
const Columns kCaptions = {
    {QStringLiteral("gl_djh"), QStringLiteral("调拨单号")}, {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")},
    {QStringLiteral("dcck"), QStringLiteral("调出仓库")},   {QStringLiteral("drck"), QStringLiteral("调入仓库")},
    {QStringLiteral("db_dj"), QStringLiteral("单价")},      {QStringLiteral("db_sj"), QStringLiteral("售价")},
    {QStringLiteral("db_sl"), QStringLiteral("调拨数量")},  {QStringLiteral("db_zje"), QStringLiteral("总金额")},
    {QStringLiteral("sl"), QStringLiteral("调拨数量")}};

// The heads of the pending and approved lists, before their closing columns.
Columns headCaptions()
{
    // gl_djh is put in front by hand because these lists caption it 单据号, while kCaptions would
    // give it 调拨单号.
    return Columns{{QStringLiteral("gl_djh"), QStringLiteral("单据号")}} +
           stockColumns({"dcck", "drck", "db_dbrq"}, kCaptions);
}

// The lists of approved lines: `fields`, the approval's columns, sums and the price rule.
std::function<void(Grid&)> approvedLines(const QList<const char*>& fields)
{
    // The list is captured by copy: the returned function runs long after the caller's temporary
    // list is gone.
    return [fields](Grid& g) {
        showColumns(&g, stockColumns(fields, kCaptions) +
                            doc::approvalColumns(QStringLiteral("db_checker"), QStringLiteral("db_chkrq"),
                                                 QStringLiteral("db_note")));
        kcdbLineFooters(&g, QStringLiteral("gl_djh"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
        kcdbPriceColumns(&g, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
    };
}

} // namespace

TF_Kcdb::TF_Kcdb(QWidget* parent)
    : doc::DocWindow(kcdbKind(),
                     {QStringLiteral("TF_Kcdb"), QStringLiteral("TF_Kcdb_Add"), QStringLiteral("TF_Kcdb_Sele")}, parent)
{
    resize(1280, 700);
    setStockTabs(pendingSpec(), querySpec());
    gldjh = jsn;
    // The addresses of the window's own pointers are handed over, so members such as tchkKey and
    // cxGrid22View can be filled in from there. The specs go in first, through setStockTabs.
    stockPending->lendTo({.key = &tchkKey, .heads = &cxGrid21View, .lines = &cxGrid22View, .djh = &LabelDjh,
                          .checkAll = &btnCheckAll, .date = &btnModiDate, .delLine = &btnDelLine,
                          .print = &btnPendingPrin, .menu = &pendingMenu});
    stockQuery->lendTo({.label = &LabelQuery, .docs = &rbDjb, .summary = &rbHzb, .detail = &rbMxb,
                        .panels = &queryPanels, .docsGrid = &cxGrid2View, .docLinesGrid = &cxGrid3View,
                        .summaryGrid = &cxGrid4View, .summaryDocsGrid = &cxGrid5View, .detailGrid = &cxGrid6View,
                        .uncheck = &btnUncheck, .print = &btnQueryPrin});
}

doc::StockPendingSpec TF_Kcdb::pendingSpec()
{
    return {.keyLabel = QStringLiteral("查询："), .noteWord = QStringLiteral("库存调拨单"),
            .exportTitle = QStringLiteral("待审核调拨单"), .headsSql = kcdbPendingSql,
            .headColumns = headCaptions() + doc::closingColumns(QStringLiteral("db_note")),
            .linesSql = kcdbLinesSql, .lineColumns = kcdbLineColumns, .pendingMode = QStringLiteral("kcdbsh"),
            // Lines of a pending transfer are changed through the line editor.
            .editLine = [this] {
                // The three globals tell the line editor what it works on, so they are set before
                // it opens. While gDjMode is kcdbsh, pickTarget() aims at the pending document; it
                // must return to kcdb afterwards, or later picks for the entry would go to the
                // pending one. The lines are shown again last, after the editor has closed.
                gOpenMode = QStringLiteral("modish");
                gDjMode = QStringLiteral("kcdbsh");
                gPickedSn = stockLines().text(QStringLiteral("g_sn"));
                openForm(QStringLiteral("TF_Kcdb_Sele"), this, QStringLiteral("商品信息(库存调拨)"));
                gOpenMode.clear();
                gPickedSn.clear();
                gDjMode = QStringLiteral("kcdb");
                stockPending->showLines();
            }};
}

doc::StockQuerySpec TF_Kcdb::querySpec()
{
    // The advanced query's filter narrows every table.
    const auto filtered = [this](auto sql) {
        // The builder is copied, but filter is read through this on each run, so a condition
        // chosen after construction still counts. The third argument, a text, is ignored.
        return [this, sql](const QDate& a, const QDate& b, const QString&) { return sql(a, b, filter); };
    };
    return {.exportTitle = QStringLiteral("库存调拨查询"),
            .docsSql = filtered(kcdbDocTableSql), .summarySql = filtered(kcdbSummarySql),
            .detailSql = filtered(kcdbDetailSql), .docLinesSql = kcdbLinesSql,
            .summaryDocsSql = [this](const QDate& a, const QDate& b, const QString&,
                                     const QString& gSn) { return kcdbSummaryDocsSql(a, b, filter, gSn); },
            .docsColumns = [](Grid& g) {
                showColumns(&g, headCaptions() + doc::approvalColumns(QStringLiteral("db_checker"),
                                                                      QStringLiteral("db_chkrq"), QStringLiteral("db_note")));
                g.setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
            },
            .docLinesColumns = kcdbLineColumns,
            .summaryColumns = [](Grid& g) {
                showColumns(&g, stockColumns({"g_sn", "g_name", "sl", "zje", "dw_name", "gg_name", "color_name", "g_bz"},
                                             kCaptions));
                kcdbLineFooters(&g, QStringLiteral("g_sn"), QStringLiteral("sl"), QStringLiteral("zje"));
                // The colour column depends on a system parameter. This comes after showColumns,
                // which has the column in its list regardless.
                g.setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
            },
            .summaryDocsColumns = approvedLines({"gl_djh", "g_sn", "db_dj", "db_sj", "db_sl", "db_zje", "dcck", "drck",
                                                 "db_dbrq"}),
            .detailColumns = approvedLines({"gl_djh", "db_dbrq", "g_sn", "g_name", "gg_name", "dcck", "drck", "db_dj",
                                            "db_sj", "db_sl", "db_zje"}),
            .filter = [this] {
                // The flag is the dialog's only answer: cleared first so that an old value can't
                // pass for a confirmation, copied into chosen, then cleared again for the next
                // dialog.
                gDlgFlag.clear();
                openForm(QStringLiteral("TF_Kcdb_Cx"), this, QStringLiteral("库存调拨高级查询"));
                const bool chosen = !gDlgFlag.isEmpty();
                gDlgFlag.clear();
                return chosen;
            },
            // Another table starts without the filter of the last.
            .tableChanged = [this] { filter = {}; }};
}

void TF_Kcdb::queryShown()
{
    // The period is set before the search, which takes its dates from it. A filter survives only
    // while rbDjb is checked; with another table chosen, the search starts unfiltered.
    stockQuery->period.apply(DatePreset::ThisMonth);
    if (!rbDjb->isChecked())
        filter = {};
    stockQuery->reset();
    btnQueryClick();
}

void TF_Kcdb::FormActivate()
{
    // Dropped before the base activation, so that whatever this queries starts without an old
    // condition.
    filter = {};
    doc::DocWindow::FormActivate();
    // Printing from either list needs the right held in gCanSeeCbj.
    btnPendingPrin->setEnabled(gCanSeeCbj);
    btnQueryPrin->setEnabled(gCanSeeCbj);
}

void TF_Kcdb::btnAddOldClick()
{
    // A transfer can't be started without a warehouse to choose, so the base method isn't reached
    // with an empty list.
    if (comCk->count() == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("请添加仓库信息！"));
        return;
    }
    doc::DocWindow::btnAddOldClick();
    // The base call may leave the entry without lines; the focus then stays where it is.
    if (entry().hasLines())
        comUser->setFocus();
}

void TF_Kcdb::tSptmEnter()
{
    qint64 id = 0;
    // For these three results the method stops early, so the typed code stays in the box and the
    // grid isn't reloaded.
    const doc::BarcodeResult r = addScannedCode(actNoDup->isChecked(), id);
    if (r == doc::BarcodeResult::Empty || r == doc::BarcodeResult::Refused || r == doc::BarcodeResult::NotFound)
        return;
    tSptm->clear();
    openGridViewData();
    // Rows count from 0: with 3 lines, row 2 is made current.
    cxGridView->setCurrentRow(entry().lines().rowCount() - 1);
    if ((r == doc::BarcodeResult::Added || r == doc::BarcodeResult::CountedUp) && actOpenEditor->isChecked()) {
        // A code that only counted up may belong to an earlier line, so the line is found by the
        // id from addScannedCode before the editor opens on it.
        entry().lines().locate(QStringLiteral("id"), id);
        btnModiClick();
    }
}

void TF_Kcdb::btnPrinClick(bool preview)
{
    // The header is read first because the check compares its two warehouse names. Two blank names
    // are equal as well and also stop the printing. An entry without lines prints nothing and
    // gives no message.
    readHeader();
    if (entry().header.ckName == entry().header.ckName2) {
        prompt().information(kCaptionSystem, QStringLiteral("调出仓库与调入仓库不能相同！"));
        return;
    }
    if (entry().hasLines())
        doc::DocWindow::btnPrinClick(preview);
}

bool TF_Kcdb::currentLine(bool pending, qint64& id, QString& ckSn, QString& date)
{
    const DataSet& lines = pending ? stockLines() : entry().lines();
    // A pending line takes its warehouse and date from the head, so both lists need a row. On
    // false the output arguments are left untouched.
    if (lines.isEmpty() || (pending && stockHeads().isEmpty()))
        return false;
    id = lines.value(QStringLiteral("id")).toLongLong();
    ckSn = pending ? stockHeads().text(QStringLiteral("ck_out")) : entry().header.ckSn;
    // Only the first ten characters are kept: a value of the form yyyy-MM-dd hh:mm:ss becomes
    // yyyy-MM-dd.
    date = pending ? stockHeads().text(QStringLiteral("db_dbrq")).left(10) : entry().header.date;
    return true;
}

doc::PickTarget TF_Kcdb::pickTarget()
{
    // The mode set around the pending line editor decides here; any value other than kcdbsh means
    // the entry.
    return gDjMode == QLatin1String("kcdbsh") ? doc::pendingTarget(kcdbKind(), pendingDjh()) : doc::entryTarget(entry());
}

void TF_Kcdb::btnSearchClick() { stockPending->search(); }

QDate TF_Kcdb::queryFrom() const { return stockQuery->from(); }
QDate TF_Kcdb::queryTo() const { return stockQuery->to(); }

void TF_Kcdb::btnQueryClick() { stockQuery->search(); }

} // namespace velko
