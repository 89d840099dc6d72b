#include "inventory/kcdb.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/oplog.h"
#include "core/pickback.h"
#include "core/params.h"
#include "core/rights.h"
#include "docframe/datemenu.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/modidate.h"
#include "docframe/stockpending.h"
#include "inventory/kcdbkind.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velko {

using doc::showColumns;

namespace {

using Columns = QList<QPair<QString, QString>>;


// The close of the query's lists.
Columns transferApproved()
{
    return doc::approvalColumns(QStringLiteral("db_checker"), QStringLiteral("db_chkrq"), QStringLiteral("db_note"));
}

const Columns kHeadCaptions = Columns{
    {QStringLiteral("gl_djh"), QStringLiteral("单据号")},
    {QStringLiteral("dcck"), QStringLiteral("调出仓库")},
    {QStringLiteral("drck"), QStringLiteral("调入仓库")},
    {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")}} + transferApproved();

} // namespace

TF_Kcdb::TF_Kcdb(QWidget* parent)
    : doc::DocWindow(kcdbKind(),
                     {QStringLiteral("TF_Kcdb"), QStringLiteral("TF_Kcdb_Add"), QStringLiteral("TF_Kcdb_Sele")}, parent)
{
    resize(1280, 700);
    setStockTabs(pendingSpec(), querySpec());
    gldjh = jsn;
    tchkKey = stockPending->key;
    cxGrid21View = stockPending->headsGrid;
    cxGrid22View = stockPending->linesGrid;
    LabelDjh = stockPending->djhText;
    btnCheckAll = stockPending->btnCheckAll;
    btnModiDate = stockPending->btnDate;
    btnDelLine = stockPending->btnDelLine;
    btnPendingPrin = stockPending->btnPrint;
    pendingMenu = stockPending->menu;
    rbDjb = stockQuery->rbDocs;
    rbHzb = stockQuery->rbSummary;
    rbMxb = stockQuery->rbDetail;
    queryPanels = stockQuery->panels;
    cxGrid2View = stockQuery->docsGrid;
    cxGrid3View = stockQuery->docLinesGrid;
    cxGrid4View = stockQuery->summaryGrid;
    cxGrid5View = stockQuery->summaryDocsGrid;
    cxGrid6View = stockQuery->detailGrid;
    btnUncheck = stockQuery->btnUncheck;
    btnQueryPrin = stockQuery->btnPrint;
    LabelQuery = stockQuery->label;
}

doc::StockPendingSpec TF_Kcdb::pendingSpec()
{
    doc::StockPendingSpec sp;
    sp.keyLabel = QStringLiteral("查询：");
    sp.noteWord = QStringLiteral("库存调拨单");
    sp.exportTitle = QStringLiteral("待审核调拨单");
    sp.printTemplate = QStringLiteral("kcdbdsh.fr3");
    sp.printDataset = QStringLiteral("kcdbdsh");
    sp.checkRight = 3;
    sp.headsSql = kcdbPendingSql;
    sp.headColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号")},   {QStringLiteral("dcck"), QStringLiteral("调出仓库")},
                      {QStringLiteral("drck"), QStringLiteral("调入仓库")},   {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")},
                      {QStringLiteral("u_name"), QStringLiteral("经办人")},   {QStringLiteral("a_name"), QStringLiteral("操作员")},
                      {QStringLiteral("db_note"), QStringLiteral("备注")}};
    sp.linesSql = kcdbLinesSql;
    sp.lineColumns = kcdbLineColumns;
    sp.dateField = QStringLiteral("db_dbrq");
    sp.noteField = QStringLiteral("db_note");
    sp.kindOf = [](const QString&) -> const doc::DocKind& { return kcdbKind(); };
    sp.entryOf = [this](const QString&) -> doc::DocEntry& { return entry(); };
    sp.pickerForm = QStringLiteral("TF_Kcdb_Add");
    sp.pendingMode = QStringLiteral("kcdbsh");
    sp.entryMode = QStringLiteral("kcdb");
    sp.view = [this](const QString& djh) { setPrinPara(djh, true); };
    // Lines of a pending transfer are changed through the line editor.
    sp.editLine = [this] {
        gOpenMode = QStringLiteral("modish");
        gDjMode = QStringLiteral("kcdbsh");
        gPickedSn = stockLines().text(QStringLiteral("g_sn"));
        openForm(QStringLiteral("TF_Kcdb_Sele"), this, QStringLiteral("商品信息(库存调拨)"));
        gOpenMode.clear();
        gPickedSn.clear();
        gDjMode = QStringLiteral("kcdb");
        stockPending->showLines();
    };
    // The entry's number may now be taken: it moves on, with the operator's unsaved lines.
    sp.dateChanged = [this] {
        Transaction tx;
        entry().number().moveToDate(entry().header.date);
        tx.commit();
        openGridViewData();
    };
    return sp;
}

doc::StockQuerySpec TF_Kcdb::querySpec()
{
    doc::StockQuerySpec q;
    q.exportTitle = QStringLiteral("库存调拨查询");
    q.docsSql = [this](const QDate& a, const QDate& b, const QString&) { return kcdbDocTableSql(a, b, filter); };
    q.summarySql = [this](const QDate& a, const QDate& b, const QString&) { return kcdbSummarySql(a, b, filter); };
    q.detailSql = [this](const QDate& a, const QDate& b, const QString&) { return kcdbDetailSql(a, b, filter); };
    q.docLinesSql = kcdbLinesSql;
    q.summaryDocsSql = [this](const QDate& a, const QDate& b, const QString&, const QString& gSn) {
        return kcdbSummaryDocsSql(a, b, filter, gSn);
    };
    q.docsColumns = [](Grid& g) {
        showColumns(&g, kHeadCaptions);
        g.setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    };
    q.docLinesColumns = kcdbLineColumns;
    q.summaryColumns = [](Grid& g) {
        showColumns(&g, {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("sl"), QStringLiteral("调拨数量")},
                         {QStringLiteral("zje"), QStringLiteral("总金额")},
                         {QStringLiteral("dw_name"), QStringLiteral("单位")},
                         {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                         {QStringLiteral("color_name"), QStringLiteral("颜色")},
                         {QStringLiteral("g_bz"), QStringLiteral("备注")}});
        kcdbLineFooters(&g, QStringLiteral("g_sn"), QStringLiteral("sl"), QStringLiteral("zje"));
        g.setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    };
    q.summaryDocsColumns = [](Grid& g) {
        showColumns(&g, Columns{{QStringLiteral("gl_djh"), QStringLiteral("调拨单号")},
                                {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                                {QStringLiteral("db_dj"), QStringLiteral("单价")},
                                {QStringLiteral("db_sj"), QStringLiteral("售价")},
                                {QStringLiteral("db_sl"), QStringLiteral("调拨数量")},
                                {QStringLiteral("db_zje"), QStringLiteral("总金额")},
                                {QStringLiteral("dcck"), QStringLiteral("调出仓库")},
                                {QStringLiteral("drck"), QStringLiteral("调入仓库")},
                                {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")}} +
                            transferApproved());
        kcdbLineFooters(&g, QStringLiteral("gl_djh"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
        kcdbPriceColumns(&g, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
    };
    q.detailColumns = [](Grid& g) {
        showColumns(&g, Columns{{QStringLiteral("gl_djh"), QStringLiteral("调拨单号")},
                                {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")},
                                {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                                {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                                {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                                {QStringLiteral("dcck"), QStringLiteral("调出仓库")},
                                {QStringLiteral("drck"), QStringLiteral("调入仓库")},
                                {QStringLiteral("db_dj"), QStringLiteral("单价")},
                                {QStringLiteral("db_sj"), QStringLiteral("售价")},
                                {QStringLiteral("db_sl"), QStringLiteral("调拨数量")},
                                {QStringLiteral("db_zje"), QStringLiteral("总金额")}} +
                            transferApproved());
        kcdbLineFooters(&g, QStringLiteral("gl_djh"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
        kcdbPriceColumns(&g, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
    };
    q.setPrints(QStringLiteral("kcdb"));
    q.view = [this](const QString& djh) { setPrinPara(djh, true); };
    q.unCheck = [](const QString& djh) { kcdbKind().unCheck(djh); };
    q.filter = [this] {
        gDlgFlag.clear();
        openForm(QStringLiteral("TF_Kcdb_Cx"), this, QStringLiteral("库存调拨高级查询"));
        const bool chosen = !gDlgFlag.isEmpty();
        gDlgFlag.clear();
        return chosen;
    };
    // Another table starts without the filter of the last.
    q.tableChanged = [this] { filter = {}; };
    return q;
}

void TF_Kcdb::queryShown()
{
    stockQuery->period.apply(DatePreset::ThisMonth);
    if (!rbDjb->isChecked())
        filter = {};
    stockQuery->reset();
    btnQueryClick();
}

void TF_Kcdb::FormActivate()
{
    filter = {};
    doc::DocWindow::FormActivate();
    btnPendingPrin->setEnabled(gCanSeeCbj);
    btnQueryPrin->setEnabled(gCanSeeCbj);
}

void TF_Kcdb::btnAddOldClick()
{
    if (comCk->count() == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("请添加仓库信息！"));
        return;
    }
    doc::DocWindow::btnAddOldClick();
    if (entry().hasLines())
        comUser->setFocus();
}

void TF_Kcdb::tSptmEnter()
{
    qint64 id = 0;
    const doc::BarcodeResult r = addScannedCode(actNoDup->isChecked(), id);
    if (r == doc::BarcodeResult::Empty || r == doc::BarcodeResult::Refused || r == doc::BarcodeResult::NotFound)
        return;
    tSptm->clear();
    openGridViewData();
    cxGridView->setCurrentRow(entry().lines().rowCount() - 1);
    if ((r == doc::BarcodeResult::Added || r == doc::BarcodeResult::CountedUp) && actOpenEditor->isChecked()) {
        entry().lines().locate(QStringLiteral("id"), id);
        btnModiClick();
    }
}

void TF_Kcdb::btnPrinClick(bool preview)
{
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
    if (lines.isEmpty() || (pending && stockHeads().isEmpty()))
        return false;
    id = lines.value(QStringLiteral("id")).toLongLong();
    ckSn = pending ? stockHeads().text(QStringLiteral("ck_out")) : entry().header.ckSn;
    date = pending ? stockHeads().text(QStringLiteral("db_dbrq")).left(10) : entry().header.date;
    return true;
}

doc::PickTarget TF_Kcdb::pickTarget()
{
    return gDjMode == QLatin1String("kcdbsh") ? doc::pendingTarget(kcdbKind(), pendingDjh()) : doc::entryTarget(entry());
}

void TF_Kcdb::btnSearchClick() { stockPending->search(); }

void TF_Kcdb::setPrinPara(const QString& djh, bool preview)
{
    doc::printSavedDocument(kcdbKind(), djh, preview ? doc::PrintTarget::Preview : doc::PrintTarget::PrintDialog, this,
                            false);
}

QDate TF_Kcdb::queryFrom() const { return stockQuery->from(); }
QDate TF_Kcdb::queryTo() const { return stockQuery->to(); }

void TF_Kcdb::btnQueryClick() { stockQuery->search(); }

} // namespace velko
