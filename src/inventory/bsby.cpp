/*
 * Runs one document window for two kinds of stock correction, loss and gain, each with an entry of
 * its own that the frame works on in turn. The chooser comDjlx decides which entry is live, and
 * index -1 means none, a state the entry tab's handlers have to allow for. The pending and query
 * tabs are built by shared parts from the specs made here, which supply SQL, columns and
 * callbacks. The line editor learns what it edits from the globals gOpenMode and gPickedSn, which
 * must be set before it is shown and are cleared after it closes. Controls set by code are wrapped
 * in setSettingUp so that their handlers stay quiet.
 */
#include "inventory/bsby.h"

#include "inventory/bsby_add.h"
#include "inventory/stockparts.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/dbtx.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/pickback.h"
#include "core/rights.h"
#include "core/safestr.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/modidate.h"
#include "docframe/stockpending.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"
#include "reports/reportparts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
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

using doc::docButton;
using doc::showColumns;

namespace {

using Columns = QList<QPair<QString, QString>>;

// The captions of the query's lists where they name the kind (报损 or 报溢).
Columns ownCaptions(const doc::DocKind& k)
{
    // A prefix other than BS counts as a gain. The words are joined, so gl_djh is headed 报损单号 for
    // a loss and 报溢单号 for a gain.
    const QString word = k.prefix == QLatin1String("BS") ? QStringLiteral("报损") : QStringLiteral("报溢");
    return {{QStringLiteral("gl_djh"), word + QStringLiteral("单号")},
            {QStringLiteral("rq"), word + QStringLiteral("日期")},
            {QStringLiteral("sl"), word + QStringLiteral("数量")}};
}

// The close of the query's lists, after the warehouse.
Columns approved()
{
    return doc::approvalColumns(QStringLiteral("checker"), QStringLiteral("chkrq"), QStringLiteral("dnote"));
}

// Lines of a saved document (pending or approved): the aliases of bsbyLinesSql.
void savedLineColumns(Grid& g)
{
    // Used for the pending lines as well as for the lines of an approved document, so a field
    // added here appears in both grids and needs its alias in the one query behind them.
    showColumns(&g, stockColumns({"g_sn", "g_name", "gc_name", "dj", "sl", "zje", "dw_name", "gg_name", "color_name",
                                  "dnote"},
                                 {{QStringLiteral("dnote"), QStringLiteral("备注")}}));
    bsbyLineColumns(&g, QStringLiteral("g_name"), QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zje"));
}

} // namespace

TF_Bsby::TF_Bsby(QWidget* parent)
    : doc::DocWindow(bsKind(),
                     {QStringLiteral("TF_Bsby"), QStringLiteral("TF_Bsby_Add"), QStringLiteral("TF_Bsby_Sele")}, parent),
      m_by(addEntry(byKind()))
{
    // The qualified call is needed: TF_Bsby::entry() hides the frame's method and would read
    // comDjlx, which is still null at this point.
    m_bs = &doc::DocWindow::entry();
    setWindowTitle(QStringLiteral("商品报损/报溢"));
    resize(1280, 700);
    cxPage->setTabText(0, QStringLiteral("报损/报溢"));
    cxPage->setTabText(2, QStringLiteral("报损/报溢查询"));
    LabelTitle = titleLabel;
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelRq = dateLabel;
    LabelRq->setObjectName(QStringLiteral("LabelRq"));
    gldjh = jsn;
    // Its footer holds sums only, which do not show a footer by themselves.
    cxGridView->setFooterVisible(true);
    // The kind chooser leads the header row.
    comDjlx = new QComboBox(cxPage->widget(0));
    comDjlx->setObjectName(QStringLiteral("comDjlx"));
    comDjlx->setMinimumWidth(140);
    comDjlx->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
    headRow->insertWidget(0, new QLabel(QStringLiteral("单据类型："), cxPage->widget(0)));
    headRow->insertWidget(1, comDjlx);
    headRow->insertSpacing(2, 12);
    // Connected only after addItems, because filling an empty combo box moves its index from -1 to
    // 0 and would otherwise run comDjlxChange in the middle of construction.
    connect(comDjlx, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                if (!settingUp())
                    comDjlxChange();
            }));
    // This has to come before the connection to comType below, since that box is created by the
    // beforeKey callback of querySpec while the tabs are built.
    setStockTabs(pendingSpec(), querySpec());
    stockPending->lendTo({.key = &tchkKey, .heads = &cxGrid51View, .lines = &cxGrid52View, .djh = &LabelDjh,
                          .checkAll = &btn_Check2, .date = &btn_Date, .addLine = &btnAdd2, .modiLine = &btnModi2,
                          .delLine = &btnDele2, .print = &btn_Prin2, .menu = &pendingMenu});
    connect(comType, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                if (!settingUp())
                    btnSearch1Click();
            }));
    // The addresses of this class's pointers are handed over to be filled with the query part's
    // widgets. Methods here such as FormActivate use tchkKey3 and btn_Prin directly and so depend
    // on this step.
    stockQuery->lendTo({.period = &period, .key = &tchkKey3, .keyCaption = &LKey3, .label = &LabelQuery,
                        .docs = &rDjb, .summary = &rHzb, .detail = &rMxb, .panels = &queryPanels,
                        .docsGrid = &cxGrid2, .docLinesGrid = &cxGrid3, .summaryGrid = &cxGrid4,
                        .summaryDocsGrid = &cxGrid5, .detailGrid = &cxGrid6, .uncheck = &btn_UnChk, .print = &btn_Prin});
}

// Item order is the rule here and in entryKind: 0 is the loss, 1 the gain. An item inserted before
// them would shift both switches. Callers must test for null, which is the state FormActivate
// leaves behind.
doc::DocEntry* TF_Bsby::entry()
{
    switch (comDjlx->currentIndex()) {
    case 0:
        return m_bs;
    case 1:
        return &m_by;
    default:
        return nullptr;
    }
}

doc::PickTarget TF_Bsby::pickTarget()
{
    // While gDjMode is "bsby_sh" the picked goods belong to the pending document shown, whose kind
    // follows from its number, whatever comDjlx says. Otherwise the target is the entry, which is
    // null as long as no kind is chosen; btnAddOldClick stops before that matters.
    if (gDjMode == QLatin1String("bsby_sh")) {
        const QString djh = pendingDjh();
        return doc::pendingTarget(bsbyKindOf(djh), djh);
    }
    doc::PickTarget t;
    t.entry = entry();
    return t;
}

const doc::DocKind* TF_Bsby::entryKind() const
{
    switch (comDjlx->currentIndex()) {
    case 0:
        return &bsKind();
    case 1:
        return &byKind();
    default:
        return nullptr;
    }
}

doc::StockPendingSpec TF_Bsby::pendingSpec()
{
    // This list mixes both kinds, so kind and entry are derived from the document number and not
    // from the chooser of the entry tab. The lambdas read the window's state when they are called,
    // not when the spec is made.
    return {.keyLabel = QStringLiteral("请输入单据号或备注信息查询："), .djhLabel = QStringLiteral("单据编号："),
            .noteWord = QStringLiteral("报损报溢单"), .exportTitle = QStringLiteral("报损报溢审核"), .freshKey = true,
            .names = {.view = "btn_Chakan2", .deleteDoc = "btn_Dele2", .print = "btn_Prin2", .checkAll = "btn_Check2",
                      .exportList = "btn_Export2", .date = "btn_Date", .exit = "btn_Exit2", .heads = "cxGrid51View",
                      .lines = "cxGrid52View", .addLine = "btnAdd2", .modiLine = "btnModi2", .delLine = "btnDele2"},
            .headsSql = bsbyPendingSql,
            .headColumns = Columns{{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                                   {QStringLiteral("rq"), QStringLiteral("开单日期")},
                                   {QStringLiteral("djlx"), QStringLiteral("单据类型")},
                                   {QStringLiteral("ck_name"), QStringLiteral("仓库名称")}} +
                           doc::closingColumns(QStringLiteral("dnote")),
            .linesSql = bsbyLinesSql, .lineColumns = savedLineColumns,
            .dateField = QStringLiteral("rq"), .noteField = QStringLiteral("dnote"), .kindOf = bsbyKindOf,
            .entryOf = [this](const QString& djh) -> doc::DocEntry& {
                // Numbers starting with BY belong to the gain; whatever else comes in is given to
                // the loss entry.
                return djh.startsWith(QLatin1String("BY")) ? m_by : *m_bs;
            },
            .pendingMode = QStringLiteral("bsby_sh"), .editLine = [this] { btnModi2Click(); },
            // The entry's number may now be taken: it moves on, with the operator's unsaved lines.
            .dateChanged = [this] {
                doc::DocEntry* e = entry();
                if (!e)
                    return;
                // The date box is changed silently, because header date and number are brought to
                // today by hand just below; its own handler would do the same work a second time.
                setSettingUp(true);
                dateCg->setDate(today());
                setSettingUp(false);
                e->header.date = dayText(today());
                // header.date has to be set before this, as it is the date the number is moved to.
                // The move runs in a transaction of its own, and the grid is reopened after it to
                // show the result.
                runTransaction([e] { e->number().moveToDate(e->header.date); });
                openGridViewData();
            }};
}

doc::StockQuerySpec TF_Bsby::querySpec()
{
    // Every table is of the kind chosen in comType, narrowed by the typed key and the query dialog's filter.
    const auto ofKind = [this](auto sql) {
        // Kind and filter are read each time a search runs, so a change of comType or of the query
        // dialog counts from the next search on. `sql` is captured by value because the outer call
        // has long returned by then.
        return [this, sql](const QDate& a, const QDate& b, const QString& key) {
            return sql(queryKind(), a, b, key, filter);
        };
    };
    // The lists of approved lines: `fields`, the approval's columns and the sums, the count below `count`.
    const auto approvedLines = [this](const QList<const char*>& fields, const QString& count) {
        // `fields` and `count` are copied into the returned function, which is called long after
        // this one has ended. The captions are worked out at that later call, so they follow the
        // kind chosen then.
        return [this, fields, count](Grid& g) {
            showColumns(&g, stockColumns(fields, ownCaptions(queryKind())) + approved());
            bsbyLineColumns(&g, count, QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zje"));
        };
    };
    return {.docLabel = QStringLiteral("单据编号："), .exportTitle = QStringLiteral("报损报溢查询"),
            .keyLabel = QStringLiteral("单号或单据备注："), .keyLabelLines = QStringLiteral("单号或商品备注："),
            .keyMaxWidth = 140, .commandsBelow = true,
            .names = {.search = "btnSearch1", .docs = "rDjb", .summary = "rHzb", .detail = "rMxb", .view = "btn_ChaKan",
                      .filter = "btn_Dele", .exportList = "btn_Export", .print = "btn_Prin", .uncheck = "btn_UnChk",
                      .exit = "btn_Exit", .key = "tchkKey3", .keyCaption = "LKey3", .docsGrid = "cxGrid2",
                      .docLinesGrid = "cxGrid3", .summaryGrid = "cxGrid4", .summaryDocsGrid = "cxGrid5",
                      .detailGrid = "cxGrid6"},
            .docsSql = ofKind(bsbyDocTableSql), .summarySql = ofKind(bsbySummarySql), .detailSql = ofKind(bsbyDetailSql),
            .docLinesSql = bsbyLinesSql,
            .summaryDocsSql = [this](const QDate& a, const QDate& b, const QString& key,
                                     const QString& gSn) { return bsbySummaryDocsSql(queryKind(), a, b, key, filter, gSn); },
            .docsColumns = [this](Grid& g) {
                showColumns(&g, stockColumns({"gl_djh", "rq", "ck_name"}, ownCaptions(queryKind())) + approved());
                g.setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
            },
            .docLinesColumns = savedLineColumns,
            .summaryColumns = [this](Grid& g) {
                showColumns(&g, stockColumns({"g_sn", "g_name", "sl", "dw_name", "gg_name", "color_name", "g_bz"},
                                             ownCaptions(queryKind())));
                bsbyLineColumns(&g, QStringLiteral("g_name"), {}, QStringLiteral("sl"), {});
            },
            .summaryDocsColumns = approvedLines({"gl_djh", "rq", "g_sn", "dj", "sl", "zje", "ck_name"}, QStringLiteral("gl_djh")),
            .detailColumns = approvedLines({"gl_djh", "rq", "g_sn", "g_name", "gg_name", "dj", "sl", "zje", "ck_name"},
                                           QStringLiteral("g_name")),
            .printVars = [this](doc::StockQuerySpec::Table t, QMap<QString, QString>& vars) {
                // The array is indexed by t, so its order must match the values of
                // StockQuerySpec::Table. For the summary of losses the title is the caption of
                // bsKind() followed by 汇总表.
                const QString tables[] = {QStringLiteral("单据表"), QStringLiteral("汇总表"), QStringLiteral("明细表")};
                vars.insert(QStringLiteral("bTitle"), queryKind().caption + tables[t]);
            },
            .filter = [this] {
                gDlgFlag.clear();
                // The dialog is not given the filter in force. Cancelling returns false and leaves
                // the old filter untouched, while accepting replaces warehouse and employee
                // together, so a field left at "all" lifts an earlier restriction.
                TF_Bsby_Cx dlg(this, comType->currentIndex() != 1);
                if (runModal(dlg) != QDialog::Accepted)
                    return false;
                filter = dlg.chosen();
                return true;
            },
            // The kind whose documents are listed, beside the period.
            .beforeKey = [this](QHBoxLayout* row, QWidget* tab) {
                // queryKind() and the filter dialog both read index 1 as the gain and anything
                // else as the loss, so the order of the items must stay. Adding them selects the
                // first one, before the constructor has connected the box, hence without a search.
                comType = new QComboBox(tab);
                comType->setObjectName(QStringLiteral("comType"));
                comType->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
                row->addWidget(comType);
            },
            .searched = [this] {
                // Focus moves only while the query page, index 2, is in front, so that a search
                // cannot pull it away from another tab. The grid is the one of the checked table,
                // with the line detail as the remaining case.
                if (cxPage->currentIndex() == 2) {
                    Grid* g = rDjb->isChecked() ? cxGrid2 : rHzb->isChecked() ? cxGrid4 : cxGrid6;
                    g->view()->setFocus();
                }
            }};
}

void TF_Bsby::queryShown()
{
    // Period, kind and filter are reset together with the handlers quiet. Without this, setting
    // comType back to the loss could start a search with half of the old conditions; instead one
    // search runs at the end on the finished state.
    setSettingUp(true);
    period.apply(DatePreset::ThisMonth);
    comType->setCurrentIndex(0);
    stockQuery->reset();
    filter = {};
    setSettingUp(false);
    btnSearch1Click();
}

void TF_Bsby::FormActivate()
{
    // The window opens with no kind chosen: index -1 is set before the frame's own activation,
    // which therefore meets a null entry() and works through the overrides here that allow for it.
    setSettingUp(true);
    tchkKey3->clear();
    comDjlx->setCurrentIndex(-1);
    filter = {};
    setSettingUp(false);
    doc::DocWindow::FormActivate();
    // Printing from the query tab depends on gCanSeeCbj, which is read again at each activation
    // and applied after the frame has done its part.
    btn_Prin->setEnabled(gCanSeeCbj);
}

void TF_Bsby::showKindTitles()
{
    // Without a kind the loss's caption and date label stand in, matching the loss columns that
    // openGridViewData shows in that case.
    const doc::DocKind* k = entryKind();
    LabelTitle->setText(k ? k->caption : bsKind().caption);
    LabelRq->setText(k ? k->dateLabel : bsKind().dateLabel);
}

void TF_Bsby::initTab()
{
    // Puts the mode back to the entry, so pickTarget no longer points at a pending document.
    gDjMode = QStringLiteral("bsby");
    comDjlx->setEnabled(true);
    showKindTitles();
    // The frame needs an entry to work on even when no kind is chosen, so the loss entry takes the
    // place of null. It must be set before the frame's initTab, which then runs on the right one.
    setEntry(entry() ? *entry() : *m_bs);
    doc::DocWindow::initTab();
    gPickCaller.clear();
}

void TF_Bsby::comDjlxChange()
{
    // With the choice cleared there is no entry to prepare, and openGridViewData alone empties the
    // tab through its branch for no kind.
    doc::DocEntry* e = entry();
    if (!e) {
        openGridViewData();
        return;
    }
    // The frame is switched first, so that all that follows concerns the new kind. header.date is
    // written before e->initTab(), which then finds today's date there, and the lines are shown
    // last.
    setEntry(*e);
    showKindTitles();
    setSettingUp(true);
    dateCg->setDate(today());
    setSettingUp(false);
    e->header.date = dayText(today());
    e->initTab();
    openGridViewData();
}

void TF_Bsby::openGridViewData()
{
    if (!entry()) {
        // No kind chosen: no number; the loss lines' columns, empty.
        m_bs->openNoLines();
        gldjh->clear();
        bsKind().pieces.lineColumns(*cxGridView);
        for (QWidget* w : {btnModi, btnDel, btnPrin})
            w->hide();
        // With no lines on show nothing binds the document to a warehouse, so the box is open for
        // a choice.
        comCk->setEnabled(true);
        return;
    }
    doc::DocWindow::openGridViewData();
    // The kind stays while lines priced at the warehouse's cost exist.
    comDjlx->setEnabled(!entry()->hasLines());
}

void TF_Bsby::btnAddOldClick()
{
    // Both conditions are checked before the frame goes on: a kind, since the picker's target
    // would otherwise hold a null entry, and at least one warehouse. The kind comes first, and the
    // focus is put on its chooser.
    if (!entry()) {
        prompt().information(kCaptionSystem, QStringLiteral("请选择单据类型！"));
        comDjlx->setFocus();
        return;
    }
    if (comCk->count() == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("请添加仓库信息！"));
        return;
    }
    doc::DocWindow::btnAddOldClick();
}

void TF_Bsby::btnModiClick()
{
    doc::DocEntry* e = entry();
    if (!e || e->lines().isEmpty())
        return;
    // The header is read first because currentLine passes the entry's warehouse and date from
    // there to the editor.
    readHeader();
    // The editor picks its source by these globals when it is shown: "bsby" means the current line
    // of the entry, and gPickedSn names the goods to display. runModal returns only when the
    // dialog is closed, so they can be cleared straight after it, and the lines are shown afresh
    // whether it was accepted or not.
    gOpenMode = QStringLiteral("bsby");
    gPickedSn = e->lines().text(QStringLiteral("g_sn"));
    TF_Bsby_Sele dlg(this);
    dlg.setWindowTitle(e->kind().editorCaption);
    runModal(dlg);
    gOpenMode.clear();
    gPickedSn.clear();
    openGridViewData();
}

void TF_Bsby::dateCgChange()
{
    doc::DocEntry* e = entry();
    if (!e)
        return;
    // When changeDate returns false the document falls back to today, not to the date it had
    // before. The box is reset silently, so this handler does not start again from within itself,
    // and the entry is then told of today explicitly.
    if (!e->changeDate(dayText(dateCg->date()))) {
        setSettingUp(true);
        dateCg->setDate(today());
        setSettingUp(false);
        e->changeDate(dayText(today()));
    }
    openGridViewData();
}

void TF_Bsby::btnOKClick()
{
    // Without a kind there is no entry and so no goods in the grid, and the frame's own handling
    // must not be reached.
    if (!entry()) {
        prompt().information(kCaptionSystem, QStringLiteral("请选择商品！"));
        return;
    }
    doc::DocWindow::btnOKClick();
}

void TF_Bsby::btnPrinClick(bool preview)
{
    // Returns without a message when there is nothing to print. The null test has to stand before
    // hasLines(), as entry() may be empty.
    if (entry() && entry()->hasLines())
        doc::DocWindow::btnPrinClick(preview);
}

void TF_Bsby::closeEvent(QCloseEvent* e)
{
    // Without a kind there is no entry to keep or let go.
    if (entry())
        doc::DocWindow::closeEvent(e);
    else
        QDialog::closeEvent(e);
}

bool TF_Bsby::currentLine(bool pending, qint64& id, const doc::DocKind*& kind, QString& ckSn, QString& date)
{
    // The out parameters are written only when the result is true; on false the caller must not
    // use them. For a pending document the lines are tested as well as the heads, since a document
    // may be listed without any line being current.
    if (pending) {
        if (stockHeads().isEmpty() || stockLines().isEmpty())
            return false;
        id = stockLines().value(QStringLiteral("id")).toLongLong();
        kind = &bsbyKindOf(pendingDjh());
        ckSn = stockHeads().text(QStringLiteral("ck_sn"));
        // Ten characters are the length of yyyy-mm-dd, so a time of day behind the date is
        // dropped.
        date = stockHeads().text(QStringLiteral("rq")).left(10);
        return true;
    }
    doc::DocEntry* e = entry();
    if (!e || e->lines().isEmpty())
        return false;
    id = e->lines().value(QStringLiteral("id")).toLongLong();
    kind = &e->kind();
    ckSn = e->header.ckSn;
    date = e->header.date;
    return true;
}

// ---- Pending tab ---------------------------------------------------------------------

void TF_Bsby::btnSearchClick() { stockPending->search(); }

void TF_Bsby::btnModi2Click()
{
    if (stockLines().isEmpty())
        return;
    // The id is kept before the dialog opens, because showLines loads the lines again afterwards
    // and the cursor no longer marks the edited one.
    const qint64 id = stockLines().value(QStringLiteral("id")).toLongLong();
    gOpenMode = QStringLiteral("bsby_sh");
    gDjMode = QStringLiteral("bsby_sh");
    gPickedSn = stockLines().text(QStringLiteral("g_sn"));
    TF_Bsby_Sele dlg(this);
    dlg.setWindowTitle(bsbyKindOf(pendingDjh()).editorCaption);
    runModal(dlg);
    // gDjMode returns to "bsby", the value initTab gives it, while the other two are emptied. Left
    // at "bsby_sh", it would send the next goods picked on the entry tab to the pending document.
    gDjMode = QStringLiteral("bsby");
    gPickedSn.clear();
    gOpenMode.clear();
    stockPending->showLines();
    // If the line is no longer there, locate fails and the grid stays where showLines left it.
    if (stockLines().locate(QStringLiteral("id"), id))
        cxGrid52View->setCurrentRow(stockLines().recNo());
}

// ---- Query tab -------------------------------------------------------------------------

const doc::DocKind& TF_Bsby::queryKind() const { return comType->currentIndex() == 1 ? byKind() : bsKind(); }

void TF_Bsby::btnSearch1Click() { stockQuery->search(); }

// ---- Query dialog ------------------------------------------------------------------------

TF_Bsby_Cx::TF_Bsby_Cx(QWidget* parent, bool loss) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bsby_Cx"));
    setWindowTitle(loss ? QStringLiteral("库存报损查询") : QStringLiteral("库存报溢查询"));
    auto* f = new QFormLayout(this);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    f->addRow(loss ? QStringLiteral("报损仓库：") : QStringLiteral("报溢仓库："), comCk);
    f->addRow(QStringLiteral("经办人："), comUser);
    f->addRow(doc::okExitRow(this, btnOK, btnCancel));
    doc::okOnF5(this, btnOK);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // The flag becomes "1" on this path alone. The filter callback of querySpec empties it
        // before the dialog is made, so after a cancel it is still empty.
        gDlgFlag = QStringLiteral("1");
        accept();
    });
    reports::fillDialogCk(comCk);
    // An empty list keeps index -1, which chosen() reads as no restriction, just like the code
    // "-1".
    fillComUser(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    if (comUser->count() > 0)
        comUser->setCurrentIndex(0);
}

BsbyFilter TF_Bsby_Cx::chosen() const
{
    // The index is tested before getComCode is called, so that is never asked about a box without
    // a selection. With warehouse code "03" and employee code "-1" the result is {"03", ""}: one
    // warehouse, any employee.
    auto code = [](QComboBox* c) {
        const QString v = c->currentIndex() >= 0 ? getComCode(c) : QString();
        return v == QLatin1String("-1") ? QString() : v;
    };
    return {code(comCk), code(comUser)};
}

// ---- Line editor -------------------------------------------------------------------------

TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : doc::StockLineDialog(parent), m_window(qobject_cast<TF_Bsby*>(parent))
{
    // m_window is null when the dialog is opened from the picker, because the parent is then a
    // TF_Bsby_Add. FormActivate tests for that parent and works on its staged rows instead.
    setObjectName(QStringLiteral("TF_Bsby_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品报损)"));
    auto* f = new QFormLayout(this);
    buildGoodsFields(QStringLiteral("color: #0000c0;"));
    setSlEdit(tsl);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    installKeyFilter(tnote);
    addRows(f, {{"商品编号：", gsn}, {"商品名称：", gname}, {"规格型号：", ggname}, {"单位：", dwname},
                {"生产厂商：", gsccs}, {"颜色：", colorname}, {"当前库存：", gkc}, {"备注：", gbz}, {"数量：", tsl},
                {"备注：", tnote}});
    colorname->setVisible(isParaOn(gCsCs026));
    // The form layout keeps the label as a widget of its own, so hiding the field alone would
    // leave the caption 颜色 standing in an empty row.
    if (auto* l = f->labelForField(colorname))
        l->setVisible(isParaOn(gCsCs026));
    f->addRow(doc::okExitRow(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(tsl, &QLineEdit::returnPressed, tnote, qOverload<>(&QWidget::setFocus));
}

void TF_Bsby_Sele::showEvent(QShowEvent* e)
{
    doc::StockLineDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

void TF_Bsby_Sele::FormActivate()
{
    // Two owners are possible. With the picker as parent the values come from a staged row or from
    // the stock table; otherwise from a saved line that TF_Bsby points out. m_pending is handed on
    // when such a line is looked up and written.
    m_pending = gOpenMode == QLatin1String("bsby_sh");
    m_picker = qobject_cast<TF_Bsby_Add*>(parentWidget());
    QString ck, date;
    double qty = 1;
    QString note;
    if (m_picker) {
        // A staged row of the picker: new ("bsby_add") or the one under the cursor ("bsby_modi").
        m_kind = &m_picker->kind();
        ck = m_picker->target().head().ckSn;
        date = m_picker->target().head().date.left(10);
        // 0 stands for a new row and is passed on as such to stageRow. Only "bsby_modi" takes the
        // row under the picker's cursor; should that give no id, the dialog goes on as for a new
        // row with quantity 1.
        m_id = gOpenMode == QLatin1String("bsby_modi") ? m_picker->staging().currentId() : 0;
        if (m_id > 0) {
            // The parameters must keep the order of the placeholders: the id first, then those
            // belonging to the condition of ownRows().
            const DataSet row = openQuerySelect(
                QStringLiteral("select ts_sl,ts_dj,ts_note from jxc_tempspxf where id=? and ") + ownRows(),
                SqlParams{m_id} + ownParams());
            qty = row.number(QStringLiteral("ts_sl"));
            // A changed row keeps the price it was staged with; the cost is not looked up again.
            m_price = row.number(QStringLiteral("ts_dj"));
            note = row.text(QStringLiteral("ts_note"));
        } else {
            // The warehouse's cost, never shown nor changed here.
            m_price = getSqlNumber(QStringLiteral("select kc_cbj from jxc_kcsp where ck_sn=? and g_sn=?"), {ck, gPickedSn});
        }
    } else {
        // Without a current line the dialog closes itself. m_kind then remains null, the case
        // btnOKClick tests for.
        if (!m_window || !m_window->currentLine(m_pending, m_id, m_kind, ck, date)) {
            reject();
            return;
        }
        // Table and column names cannot be bound as parameters, so they are taken from the kind's
        // definition and put into the text; the id is bound. m_price is not loaded on this path
        // and stays 0, so it must not be used for a saved line.
        const DataSet line = openQuerySelect(QStringLiteral("select %1,%2 from %3 where id=?")
                                                 .arg(m_kind->col("sl"), m_kind->col("note"), m_kind->lineTable),
                                             {m_id});
        qty = line.number(m_kind->col("sl"));
        note = line.text(m_kind->col("note"));
    }
    doc::showGoods(goodsLabels(), gPickedSn);
    gkc->setText(getKcSl(ck, gPickedSn));
    // Written as a plain decimal with gCsCbjs places: with 2 places, 1.5 appears as 1.50.
    tsl->setText(QString::number(qty, 'f', gCsCbjs));
    tnote->setText(note);
    setWindowTitle(m_kind->editorCaption);
    tsl->selectAll();
    tsl->setFocus();
}

void TF_Bsby_Sele::btnOKClick()
{
    if (!m_kind)
        return;
    // typedQuantity reads a figure beyond the bound as 0, which would be told as no quantity.
    if (!typedAmountsInRange({tsl}))
        return;
    const double q = typedQuantity();
    if (m_picker) {
        if (q <= 0) {
            prompt().information(kCaptionSystem, QStringLiteral("数量不能为0或负数，重新输入！"));
            return;
        }
        // Quantity and price may each be acceptable while their product is not, so the amount is
        // tested by itself: a price of 2000 and a quantity of 300 already make 600000. The focus
        // goes to the quantity, the only factor the operator can change.
        if (!lineAmountsInRange({m_price * q})) {
            tsl->setFocus();
            return;
        }
        // The amount is stored beside its factors and must be worked out from the same two values:
        // a price of 12.5 and a quantity of 4 give 50.
        const doc::HeadRow cols{{QStringLiteral("ts_dj"), m_price},
                                {QStringLiteral("ts_sl"), q},
                                {QStringLiteral("ts_zje"), m_price * q},
                                {QStringLiteral("ts_dzl"), 0},
                                {QStringLiteral("ts_note"), getSafeStrKeepSign(tnote->text().trimmed())},
                                {QStringLiteral("gl_djh2"), QString()},
                                {QStringLiteral("idck"), 0}};
        stageRow(*m_picker, m_id, gPickedSn, cols);
        return;
    }
    // Only quantity and note are passed for a saved line, with no price. The test for a quantity
    // above 0 belongs to the picker's branch, so here the figure reaches bsbyWriteLine as
    // typedQuantity returned it, and lineWritten deals with the outcome.
    lineWritten(bsbyWriteLine(*m_kind, m_id, q, tnote->text(), m_pending));
}

} // namespace velko
