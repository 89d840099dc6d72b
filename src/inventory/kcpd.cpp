/*
 * Runs the stocktake window, its count sheet import and its count editor on top of the shared
 * document frame. The constructor gives the frame one spec for the pending tab and one for the
 * query tab, then has the widgets built from them lent to the window's own pointers. Changes on
 * the entry tab end in openGridViewData, which reloads the lines and, through updateBottomJe, sets
 * buttons and totals. The global gDjMode decides whether the picker works on the entry or on a
 * pending stocktake, and gOpenMode whether the count editor stages a new goods or changes a staged
 * one.
 */
#include "inventory/kcpd.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/dbtx.h"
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
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/headerchange.h"
#include "docframe/modidate.h"
#include "inventory/goodscolumns.h"
#include "inventory/kcpdkind.h"
#include "platform/clock.h"
#include "platform/formatfloat.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "posting/postkcpd.h"
#include "posting/prindj.h"
#include "posting/uncheck.h"

#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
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

using doc::docButton;
using doc::showColumns;

namespace {

const QString kRight = QStringLiteral("kcgl");

// The two switches serve three grids: number only for the pending lines, neither for the lines
// under an approved document, and both for the detail table, where each row must also carry the
// data of its head.
QList<QPair<QString, QString>> lineCaptions(bool withDjh, bool withHead)
{
    QList<QPair<QString, QString>> c;
    if (withDjh)
        c << qMakePair(QStringLiteral("gl_djh"), QStringLiteral("单据号"));
    if (withHead)
        c << qMakePair(QStringLiteral("pd_rq"), QStringLiteral("盘点日期"));
    c << goodsColumns({{QStringLiteral("pd_sl"), QStringLiteral("盘点数量")},
                       {QStringLiteral("kc_sl"), QStringLiteral("库存数量")},
                       {QStringLiteral("cysl"), QStringLiteral("差异数量")},
                       {QStringLiteral("pd_dj"), QStringLiteral("核算单价")},
                       {QStringLiteral("pd_zje"), QStringLiteral("盈亏金额")}});
    if (withHead)
        c << qMakePair(QStringLiteral("ck_name"), QStringLiteral("仓库名称")) << qMakePair(QStringLiteral("a_name"), QStringLiteral("操作员"))
          << qMakePair(QStringLiteral("pd_checker"), QStringLiteral("审核人"))
          << qMakePair(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"));
    return c;
}

// Checker and check date are listed only for approved stocktakes; the note stays the last column
// either way.
QList<QPair<QString, QString>> headCaptions(bool approved)
{
    QList<QPair<QString, QString>> c{{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                                     {QStringLiteral("pd_rq"), QStringLiteral("盘点日期")},
                                     {QStringLiteral("pd_sl"), QStringLiteral("盘点数量")},
                                     {QStringLiteral("kc_sl"), QStringLiteral("库存数量")},
                                     {QStringLiteral("cysl"), QStringLiteral("差异数量")},
                                     {QStringLiteral("ck_name"), QStringLiteral("仓库名称")},
                                     {QStringLiteral("a_name"), QStringLiteral("操作员")}};
    if (approved)
        c << qMakePair(QStringLiteral("pd_checker"), QStringLiteral("审核人"))
          << qMakePair(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"));
    c << qMakePair(QStringLiteral("pd_note"), QStringLiteral("备注"));
    return c;
}

// Quantities and amounts formatted with their sums; colour and cost columns by parameter and right.
void formatGrid(Grid* g, const QString& countField)
{
    // Head, line and detail grids all pass through here with different columns, so each field is
    // looked up before it is touched.
    for (const char* f : {"pd_sl", "kc_sl", "cysl"})
        if (g->sourceColumn(QLatin1String(f)) >= 0) {
            setSlColumn(g, QLatin1String(f));
            setSlFooter(g, QLatin1String(f));
        }
    // The unit price is formatted but not summed, since a total of prices would mean nothing; the
    // amount below gets both.
    if (g->sourceColumn(QStringLiteral("pd_dj")) >= 0)
        setJeColumn(g, QStringLiteral("pd_dj"));
    if (g->sourceColumn(QStringLiteral("pd_zje")) >= 0) {
        setJeColumn(g, QStringLiteral("pd_zje"));
        setJeFooter(g, QStringLiteral("pd_zje"));
    }
    // Only ever hides: the grid shows just the columns its captions listed.
    for (const char* f : {"pd_dj", "pd_zje"})
        if (!gCanSeeCbj && g->sourceColumn(QLatin1String(f)) >= 0)
            g->setColumnVisible(QLatin1String(f), false);
    if (!isParaOn(gCsCs026) && g->sourceColumn(QStringLiteral("color_name")) >= 0)
        g->setColumnVisible(QStringLiteral("color_name"), false);
    g->setFooterCount(countField, QStringLiteral("记录数："));
}


} // namespace

// m_lines is a reference and has to be bound in the initialiser list. The base window is complete
// by then, so addLineSet can be called on it.
TF_Kcpd::TF_Kcpd(QWidget* parent)
    : doc::DocWindow(kcpdKind(),
                     {QStringLiteral("TF_Kcpd"), QStringLiteral("TF_Kcpd_Add"), QStringLiteral("TF_Kcpd_Sele")}, parent),
      m_lines(addLineSet())
{
    resize(1280, 700);
    // A second name for the frame's number label, not a new widget; openGridViewData writes the
    // number through it.
    gldjh = jsn;
    showLineSet(m_lines);
    // The count sheet, after the buttons of the frame.
    QWidget* tab = cxPage->widget(0);
    btnInOut = docButton(tab, "btnInOut", QStringLiteral("盘点数据导入"));
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    // Inserting at count() - 1 keeps the last item of the row at the end: with five items the
    // button takes index 4 and the fifth moves behind it.
    lineButtons->insertWidget(lineButtons->count() - 1, btnInOut);
    connect(btnInOut, &QPushButton::clicked, this, guardedSlot([this] { btnInOutClick(); }));
    // The totals of the operator's lines, before the note.
    int at = 0;
    // Each call uses up two positions, caption and value. The first total lands at 0 and 1, the
    // second at 2 and 3, and whatever the row held before moves to the right.
    auto total = [&](const QString& caption, const char* name) {
        footRow->insertWidget(at++, new QLabel(caption, tab));
        auto* l = new QLabel(tab);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(90);
        footRow->insertWidget(at++, l);
        return l;
    };
    tkcsl = total(QStringLiteral("库存数量："), "tkcsl");
    tpdsl = total(QStringLiteral("盘点数量："), "tpdsl");
    // Must come before both lendTo calls, which fill the window's pointers from the two tabs.
    // Until then members such as btn_UnChk and cxGrid2View are null.
    setStockTabs(pendingSpec(), querySpec());
    stockPending->lendTo({.key = &tchkKey, .heads = &cxGrid2View, .lines = &cxGrid3View, .checkAll = &btn_Check,
                          .date = &btnModiDate, .addLine = &btnAddLine, .modiLine = &btnModiLine, .delLine = &btnDelLine});
    stockQuery->lendTo({.period = &period, .key = &tkey3, .keyCaption = &lDisp, .docs = &rbDjb, .detail = &rbMxb,
                        .panels = &queryPanels, .docsGrid = &cxGrid31View, .docLinesGrid = &cxGrid32View,
                        .detailGrid = &cxGrid35View, .uncheck = &btn_UnChk});
    btnUnChkAll = docButton(cxPage->widget(2), "btnUnChkAll", QStringLiteral("取消盘点之后的全部单据"));
    stockQuery->addCommand(btnUnChkAll);
    connect(btnUnChkAll, &QPushButton::clicked, this, guardedSlot([this] { btnUnChkAllClick(); }));
}

// The callbacks capture this window and run later, when the tab loads, edits or approves, so they
// work on the state of that moment and not on that of the constructor.
doc::StockPendingSpec TF_Kcpd::pendingSpec()
{
    return {.keyLabel = QStringLiteral("单据编号："), .exportTitle = QStringLiteral("待审核盘点单"),
            .approveAllQuestion =
                QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）"),
            .noteRow = false, .numberLabel = false, .viewInMenu = true, .freshKey = true,
            .names = {.checkAll = "btn_Check", .heads = "cxGrid2View", .lines = "cxGrid3View"},
            .headsSql = kcpdPendingSql, .headColumns = headCaptions(false), .linesSql = kcpdLinesSql,
            .lineColumns = [](Grid& g) {
                // showColumns goes first, because formatGrid may hide cost and colour columns that
                // the captions have just listed.
                showColumns(&g, lineCaptions(true, false));
                formatGrid(&g, QStringLiteral("g_sn"));
            },
            .headFormat = [](Grid& g) { formatGrid(&g, QStringLiteral("gl_djh")); },
            .pendingMode = QStringLiteral("kcpd_wsh"), .editLine = [this] { btnModiLineClick(); },
            // The head carries the sums of its counts and books.
            .linesChanged = kcpdUpdateTotals,
            // Stocktakes with later business stay pending; their refusals are told together.
            .approveListed = [this](const QStringList& numbers) { return kcpdApproveAll(entry(), numbers); }};
}

// There is no summary here, only the document table with its lines and the detail table. Each
// column callback pairs showColumns with formatGrid, in that order, as on the pending tab.
doc::StockQuerySpec TF_Kcpd::querySpec()
{
    return {.dateLabel = QStringLiteral("盘点日期："), .exportTitle = QStringLiteral("库存盘点查询"),
            .keyLabel = QStringLiteral("单据编号信息："), .keyLabelLines = QStringLiteral("商品名称编号："),
            .keyEnterSearches = true, .freshKey = true, .summary = false, .filterButton = false, .queryLabel = false,
            .contextMenu = true,
            .names = {.uncheck = "btn_UnChk", .docsGrid = "cxGrid31View", .docLinesGrid = "cxGrid32View",
                      .detailGrid = "cxGrid35View"},
            .docsSql = kcpdDocTableSql, .detailSql = kcpdDetailSql, .docLinesSql = kcpdLinesSql,
            .docsColumns = [](Grid& g) {
                // The count in the footer sits under the number here and in the detail grid, but
                // under the goods code in the line grid, which has no number column.
                showColumns(&g, headCaptions(true));
                formatGrid(&g, QStringLiteral("gl_djh"));
            },
            .docLinesColumns = [](Grid& g) {
                showColumns(&g, lineCaptions(false, false));
                formatGrid(&g, QStringLiteral("g_sn"));
            },
            .detailColumns = [](Grid& g) {
                showColumns(&g, lineCaptions(true, true));
                formatGrid(&g, QStringLiteral("gl_djh"));
            }};
}

void TF_Kcpd::FormActivate()
{
    doc::DocWindow::FormActivate();
    // The right is read at every activation, not once in the constructor, so the button follows
    // the rights in force when the window comes to the front.
    btnUnChkAll->setVisible(checkRight(kRight, 7));
    RzPanel_Tm->show();
    // Comes last so that the cursor ends in the barcode field and scanning can start at once.
    tSptm->setFocus();
}

void TF_Kcpd::initTab()
{
    // Puts the picker on the entry before the frame sets itself up; only btnModiLineClick switches
    // this mode, and it switches it back.
    gDjMode = QStringLiteral("kcpd");
    // The period runs from the first of the current month to today: opened on 17 May, it covers 1
    // to 17 May.
    period.from->setDate(QDate(today().year(), today().month(), 1));
    period.to->setDate(today());
    doc::DocWindow::initTab();
    // This operator's lines left under the new number belong to no stocktake.
    entry().discardLines();
    openGridViewData();
}

void TF_Kcpd::openGridViewData()
{
    entry().openGridViewData();
    gldjh->setText(entry().djh());
    // The number's mark stands before the text from ownRows, so the number must also stand before
    // ownParams in the list. The alias given to ownRows has to be the one jxc_kcpdsp carries here.
    m_lines.open(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_kcpdsp a,jxc_goods b "
                                "where a.g_sn=b.g_sn and a.gl_djh=? and ") +
                     ownRows(QStringLiteral("a")) + QStringLiteral(" order by a.id"),
                 SqlParams{entry().djh()} + ownParams());
    showColumns(cxGridView, goodsColumns({{QStringLiteral("pd_sl"), QStringLiteral("盘点数量")},
                                          {QStringLiteral("kc_sl"), QStringLiteral("库存数量")}}));
    formatGrid(cxGridView, QStringLiteral("g_sn"));
    // Relies on m_lines being freshly opened, since buttons and warehouse choice depend on whether
    // it holds a row.
    updateBottomJe();
}

void TF_Kcpd::updateBottomJe()
{
    const bool any = !m_lines.isEmpty();
    btnModi->setVisible(any);
    btnDel->setVisible(any);
    // Printing needs lines and, in addition, the parameter gCsBcqdy switched off.
    btnPrin->setVisible(any && !isParaOn(gCsBcqdy));
    // The warehouse of a stocktake cannot change once it has lines.
    comCk->setEnabled(!any);
    const DataSet t = openQuerySelect(
        QStringLiteral("select sum(pd_sl) as pdsl,sum(kc_sl) as kcsl from jxc_kcpdsp where gl_djh=?"), {entry().djh()});
    tpdsl->setText(formatFloat(slColumnMask(), t.number(QStringLiteral("pdsl"))));
    tkcsl->setText(formatFloat(slColumnMask(), t.number(QStringLiteral("kcsl"))));
}

doc::PickTarget TF_Kcpd::pickTarget()
{
    // A pending stocktake is identified by its number alone. For the entry, the header fields are
    // read from the window first, so that the picker works with the warehouse now chosen.
    if (gDjMode == QLatin1String("kcpd_wsh"))
        return doc::pendingTarget(kcpdKind(), pendingDjh());
    readHeader();
    return doc::entryTarget(entry());
}

void TF_Kcpd::tSptmEnter()
{
    qint64 id = 0;
    // Any result but Added leaves the code in the field and the grid as it was.
    if (addScannedCode(true, id) != doc::BarcodeResult::Added)
        return;
    tSptm->clear();
    openGridViewData();
    // The reload has replaced the rows, so the new line is looked up by its id and the view is
    // then moved to the same record.
    m_lines.locate(QStringLiteral("id"), id);
    cxGridView->setCurrentRow(m_lines.recNo());
    // Must follow the positioning above, because btnModiClick edits whatever line is current.
    if (actOpenEditor->isChecked())
        btnModiClick();
}

// Gives no result back, so the callers reload afterwards whether or not a count was saved. The
// line is set before the dialog shows: with a non-zero id its showEvent stays out of the staging
// path.
void TF_Kcpd::editCount(qint64 id, const QString& ckSn, bool pending)
{
    TF_Kcpd_Sele dlg(this);
    dlg.setLine(id, ckSn, pending);
    runModal(dlg);
}

void TF_Kcpd::btnModiClick()
{
    if (m_lines.isEmpty())
        return;
    // Brings the entry's header up to date, since its warehouse code is handed to the editor
    // below.
    readHeader();
    // Kept before the reload so that the same line can be found again afterwards.
    const qint64 id = m_lines.value(QStringLiteral("id")).toLongLong();
    editCount(id, entry().header.ckSn, false);
    openGridViewData();
    m_lines.locate(QStringLiteral("id"), id);
    cxGridView->setCurrentRow(m_lines.recNo());
}

void TF_Kcpd::btnDelClick()
{
    if (m_lines.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    entry().deleteLine(m_lines.value(QStringLiteral("id")).toLongLong());
    // Besides the grid this renews the buttons: when the last line is gone, the warehouse can be
    // chosen again.
    openGridViewData();
}

void TF_Kcpd::btnInOutClick()
{
    readHeader();
    TF_Kcpd_Import dlg(this);
    // The first callback reads the header again whenever the wizard asks for the entry, and the
    // second lets the wizard refresh the grid while it is still open.
    dlg.setEntry(
        [this] {
            readHeader();
            return &entry();
        },
        [this] { openGridViewData(); });
    runModal(dlg);
    // Reloads once more after the dialog closes, whichever way it was left.
    openGridViewData();
}

void TF_Kcpd::keyPressEvent(QKeyEvent* e)
{
    // F2 on the pending tab searches every number; F5 saves from the entry tab only.
    if (e->key() == Qt::Key_F2 && cxPage->currentIndex() == 1) {
        // A key event does not arrive through guardedSlot as the button clicks do, so the call is
        // wrapped here.
        guarded([this] { pendingShown(); });
        return;
    }
    // The key is swallowed on the other tabs; handing it on would let the frame act on the entry
    // from there.
    if (e->key() == Qt::Key_F5 && cxPage->currentIndex() != 0)
        return;
    doc::DocWindow::keyPressEvent(e);
}

// ---- Pending tab -------------------------------------------------------------------------

void TF_Kcpd::btnSearchClick() { stockPending->search(); }

void TF_Kcpd::btnModiLineClick()
{
    const QString djh = pendingDjh();
    // Needs both a stocktake and a line under it; with either absent the click does nothing.
    if (djh.isEmpty() || stockLines().isEmpty())
        return;
    const qint64 id = stockLines().value(QStringLiteral("id")).toLongLong();
    // The mode is switched only while the editor is open, so that pickTarget would answer with the
    // pending stocktake, and is set back right after.
    gDjMode = QStringLiteral("kcpd_wsh");
    editCount(id, stockHeads().text(QStringLiteral("ck_sn")), true);
    gDjMode = QStringLiteral("kcpd");
    // Runs after every edit, saved or not. The line is located only after this call, by the id
    // taken before the editor opened.
    stockPending->linesEdited(djh);
    stockLines().locate(QStringLiteral("id"), id);
    cxGrid3View->setCurrentRow(stockLines().recNo());
}

// ---- Query tab ---------------------------------------------------------------------------

void TF_Kcpd::btnQueryClick() { stockQuery->search(); }

void TF_Kcpd::btnUnChkAllClick()
{
    // Follows the state of the single un-approve button: where that one is disabled, this one does
    // nothing either.
    if (!btn_UnChk->isEnabled())
        return;
    if (!rbDjb->isChecked()) {
        prompt().information(kCaptionSystem, QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    if (stockQuery->docs.isEmpty())
        return;
    const LastStocktake last = lastApprovedStocktake();
    // An empty number means there is no approved stocktake to start from.
    if (last.djh.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：") + last.djh +
                                               QStringLiteral("，开单日期：") + last.pdRq + QStringLiteral("，") +
                                               QStringLiteral("\r\n\r\n") +
                                               QStringLiteral("之后的所有其他业务单据，确认吗？")))
        return;
    // The date of the last stocktake is the starting point, and the list is drawn up only once the
    // question has been answered with yes.
    const QStringList numbers = documentsAfter(last.pdRq);
    // The list can mix documents of several kinds, so this kind is left blank but for the function
    // that un-approves one of them.
    doc::DocKind byPrefix;
    byPrefix.unCheck = unCheckAfterStocktake;
    const doc::BatchResult r = doc::unapproveAll(byPrefix, numbers);
    // Total and done are both reported, as some of the documents may have refused.
    prompt().information(kCaptionSystem, unCheckAfterStocktakeMessage(r.total, r.done));
}

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent) : doc::DocImportDialog(kcpdKind(), parent)
{
    setObjectName(QStringLiteral("TF_Kcpd_Import"));
    // Only goods of the chosen warehouse come in: the operator is shown which one that is.
    auto* notes = new QWidget(this);
    auto* v = new QVBoxLayout(notes);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的"), notes));
    auto* ck = new QHBoxLayout;
    ck->addWidget(new QLabel(QStringLiteral("    盘点仓库是："), notes));
    // Left without text here, because the entry is set only after construction; showEvent fills it
    // in.
    LabelCK = new QLabel(notes);
    LabelCK->setObjectName(QStringLiteral("LabelCK"));
    LabelCK->setStyleSheet(QStringLiteral("color:red; font-weight:bold;"));
    ck->addWidget(LabelCK);
    ck->addStretch();
    v->addLayout(ck);
    auto* only = new QLabel(QStringLiteral("注：只能导入商品编号准确的信息"), notes);
    only->setStyleSheet(QStringLiteral("color:red;"));
    v->addWidget(only);
    replaceNotes(notes);
}

void TF_Kcpd_Import::showEvent(QShowEvent* e)
{
    doc::DocImportDialog::showEvent(e);
    // Without an entry the label keeps its text. By the time the dialog shows, the window has
    // already called setEntry and read its header.
    if (doc::DocEntry* en = entry())
        LabelCK->setText(en->header.ckName);
}

// ---- Count editor ------------------------------------------------------------------------

TF_Kcpd_Sele::TF_Kcpd_Sele(QWidget* parent) : doc::StockLineDialog(parent)
{
    // The count is confirmed from its own edit (Enter), not moved on from.
    enterMovesOn = false;
    setObjectName(QStringLiteral("TF_Kcpd_Sele"));
    setWindowTitle(QStringLiteral("盘点商品设置"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // Creates the labels that addRows places in the form, so it has to run first.
    buildGoodsFields();
    addRows(f, {{"商品编号：", gsn}, {"商品名称：", gname}, {"规格型号：", ggname}, {"单        位：", dwname},
                {"颜        色：", colorname}, {"生产厂商：", gsccs}, {"当前库存：", gkc}, {"备        注：", gbz},
                {"盘点数量：", tsl}});
    // Kept so that showGoods can hide the colour row as a whole, caption included.
    m_form = f;
    v->addLayout(f);
    QPushButton *ok = nullptr, *cancel = nullptr;
    v->addLayout(doc::okExitRow(this, ok, cancel));
    connect(ok, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    // Enter in the count field does the same as the OK button, which is why enterMovesOn is
    // switched off above.
    connect(tsl, &QLineEdit::returnPressed, this, guardedSlot([this] { btnOKClick(); }));
}

void TF_Kcpd_Sele::showGoods(const QString& gSn, double book, double counted)
{
    // The qualifier is needed: the member of the same name would otherwise hide the frame's
    // function.
    doc::showGoods(goodsLabels(), gSn);
    m_form->setRowVisible(colorname, isParaOn(gCsCs026));
    gkc->setText(formatFloat(slColumnMask(), book));
    tsl->setText(formatFloat(slColumnMask(), counted));
    // Selecting the whole figure lets the first key typed replace it.
    tsl->selectAll();
    tsl->setFocus();
}

// The way in for a line already stored. Book and count both come from that line, so the book shown
// is the one recorded with it and not the present stock.
void TF_Kcpd_Sele::setLine(qint64 id, const QString& ckSn, bool pending)
{
    m_id = id;
    m_ck = ckSn;
    m_pending = pending;
    const DataSet ds =
        openQuerySelect(QStringLiteral("select g_sn,kc_sl,pd_sl from jxc_kcpdsp where id=?"), {id});
    showGoods(ds.text(QStringLiteral("g_sn")), ds.number(QStringLiteral("kc_sl")), ds.number(QStringLiteral("pd_sl")));
}

void TF_Kcpd_Sele::showEvent(QShowEvent* e)
{
    doc::StockLineDialog::showEvent(e);
    // Staging is set up only for a dialog opened without setLine, and only once. A spontaneous
    // event, such as restoring a minimised window, is passed over. The picker test matters when
    // adding, because m_id stays 0 there.
    if (!e->spontaneous() && m_id == 0 && !m_picker)
        guarded([this] { setStaged(); });
}

// Opened by the picker: a new staged goods starts at its book, a staged one
// at its count; the book is the one staged and never read again.
void TF_Kcpd_Sele::setStaged()
{
    m_adding = gOpenMode == QLatin1String("kcpd_add");
    // Any mode but the two staging ones leaves the picker null, and the dialog then closes itself
    // below.
    m_picker = m_adding || gOpenMode == QLatin1String("kcpd_modi") ? doc::StockPicker::of(kcpdKind()) : nullptr;
    // Changing a row needs a current one, and id 0 stands for none. Adding does not, as its goods
    // comes from gPickedSn.
    if (!m_picker || (!m_adding && m_picker->staging().currentId() == 0)) {
        m_picker = nullptr;
        reject();
        return;
    }
    m_ck = m_picker->target().head().ckSn;
    if (m_adding) {
        m_gSn = gPickedSn;
        // Should the goods have several rows in this warehouse, the one with the lowest id counts;
        // btnOKClick reads the cost by the same rule.
        const DataSet kc = openQuerySelect(
            QStringLiteral("select kc_sl,kc_zsl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"), {m_gSn, m_ck});
        m_book = kc.number(QStringLiteral("kc_sl"));
        m_bookZsl = kc.number(QStringLiteral("kc_zsl"));
        // The book is passed as the count as well: with 12 in stock the field offers 12, and only
        // a difference has to be typed.
        showGoods(m_gSn, m_book, m_book);
        return;
    }
    const DataSet& row = m_picker->staging().rows();
    m_id = m_picker->staging().currentId();
    m_gSn = row.text(QStringLiteral("g_sn"));
    // For a stocktake ts_dj carries the book and ts_sl the count, matching what btnOKClick stages.
    m_book = row.number(QStringLiteral("ts_dj"));
    showGoods(m_gSn, m_book, row.number(QStringLiteral("ts_sl")));
}

// One button, two targets: opened by the picker it stages a row, otherwise it writes the count to
// the stored line. The typed figure is checked first for both.
void TF_Kcpd_Sele::btnOKClick()
{
    bool ok = false;
    const double q = typedQuantity(&ok);
    if (!ok) {
        // A figure beyond the bound, NaN or infinity is a number still: the bound is what it misses.
        bool number = false;
        tsl->text().trimmed().toDouble(&number);
        // Called for its message about the bound, not for its result, since the figure is already
        // known to be refused.
        if (number)
            typedAmountsInRange({tsl});
        else
            prompt().information(kCaptionSystem, QStringLiteral("请输入正确的盘点数量！"));
        return;
    }
    if (m_picker) {
        // Zero is allowed, as a count may find nothing.
        if (q < 0) {
            prompt().information(kCaptionSystem, QStringLiteral("数量不能为负数！"));
            return;
        }
        // The cost is the warehouse's now; the amount is taken against the staged book.
        const double cost = getSqlNumber(
            QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"), {m_gSn, m_ck});
        const double amount = kcpdAmount(cost, q, m_book);
        // Quantity and cost can each be acceptable while their amount is too large, so the result
        // is tested too, and the cursor returns to the count.
        if (!lineAmountsInRange({amount})) {
            tsl->setFocus();
            return;
        }
        doc::HeadRow cols{{QStringLiteral("ts_sl"), q},
                          {QStringLiteral("ts_dzl"), cost},
                          {QStringLiteral("ts_zje"), amount}};
        // Book figures are written only when the row is new. Changing a staged count leaves them
        // out, so the row keeps the book it was first staged with.
        if (m_adding)
            cols << qMakePair(QStringLiteral("ts_dj"), QVariant(m_book)) << qMakePair(QStringLiteral("ts_je"), QVariant(m_bookZsl));
        m_saved = true;
        // Id 0 marks a new row; otherwise the staged row with this id is changed.
        stageRow(*m_picker, m_adding ? 0 : m_id, m_gSn, cols);
        return;
    }
    // An empty text means the count was written; any other text is the reason for refusing it, and
    // it is passed on to lineWritten.
    const QString refusal = kcpdWriteCount(m_id, q, m_ck, m_pending);
    m_saved = refusal.isEmpty();
    lineWritten(refusal);
}

} // namespace velko
