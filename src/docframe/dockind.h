#pragma once
// What one kind of goods document is to the document frame: its tables and
// column names, number prefix, party, rights, texts, templates and the
// hooks where a kind really differs (head row, default price, posting,
// balancing, un-approval, hand-offs, line import). The frame (entry, lines,
// staging, line editor, save, approval, the pending and approved tabs,
// printing, the line import and the windows) is written once against this
// description; a new kind is a new DocKind, not a copy of a window.
//
// How a kind asks for the pieces of its window
// --------------------------------------------
// The document window builds only the pieces the kind's `pieces` names
// (DocPieces below); what a kind lacks is never built, so no window hides
// parts of another's. The header row holds the party panel (supplier,
// customer or department: `party`, typed or only picked: `partyTyped`) or
// none, one warehouse (hWarehouse) or two (hWarehouse2), and the date; the
// line grid with its pop-up menu (`lineMenu`), the barcode panel
// (`barcode`, shown by the entry right or always: `barcodeByRight`) and
// the buttons follow (`newGoods`, `importExport`, `orders`, `kits`); the
// footer holds the money side (`due`, `paid` typed or read only:
// `paidTyped`, `settlement`, `originalNumber`, `invoice`, `freight`) beside
// the employee and the note. A kind starts from the set of its family:
// - the defaults: a trade document (purchases, sales, their returns);
// - DocPieces::department(): production and department documents, the
//   department picked from its panel, the lines' total as the only money;
// - DocPieces::stock(): documents without a party or money (transfers,
//   loss and gain, stocktakes): the employee moves into the header row,
//   the note stands beside save and exit, and the pending and query tabs
//   are the stock lists (StockPendingTab, StockQueryTab) whose specs the
//   window class hands to DocWindow::setStockTabs. Such a kind is made by
//   stockKind (stockkind.h) from who it is (StockKindId), which names the
//   rest these kinds share; the specs name only the window's own lists,
//   texts and hooks, and setStockTabs takes everything else from the kind.
// and changes what is its own. A window class holds only what its kind
// does differently: those specs, a hook, a dialog of its own.
//
//   k.pieces = doc::DocPieces::department();
//   k.pieces.importExport = k.pieces.barcode = false; // picked goods only
//   k.pieces.lineColumns = [](Grid& g) { ... };       // its own line columns
//
//   doc::DocKind k = doc::stockKind(id);             // a stock kind
//   k.pieces.barcode = false;                        // lines picked only
//
// How a kind plugs into the pending and approved tabs
// ----------------------------------------------------
// The window's second tab lists the kind's pending heads (status column
// hStatus = 0) joined to partyTable, jxc_ckxx and jxc_user, with a party
// pane over partyTable and a key over number, warehouse and note; the
// third tab lists approved heads of a period ("单据表"), a per-goods summary
// of the kind's stock-ledger rows (gl_flag = ledgerFlag, "汇总表") and
// those rows one by one ("明细表"). Everything those statements need is a
// column name of this struct: fill hDate, hDue, hPaid, hDiscount, hPayback,
// hNote, hKmmc and, where the kind has them, hFreight, hPacking, hPayMode
// and hReturned; partyCol, partyTable, partyNameCol, partyJmCol; ledgerFlag
// and typeName. A kind whose head lacks a column leaves the name empty and
// the lists leave the column out.
// - Rights: rightLineAdd enables "新增商品" on the pending tab, rightDelete
//   "删除单据" and "删除商品" (0: no right asked), rightCheck the approvals,
//   rightUncheck the un-approvals.
// - unCheck is the posting engine's un-approval of the kind; without it the
//   approved tab has no "取消审核"/"全部取消".
// - handOffs are the whole-document buttons of the approved tab: each sets
//   its global to the selected number and closes the window (the main
//   window opens the next form); `refusal` may refuse a number first.
// - logDelete / logDeleteEmpty are the log texts of deleting a pending
//   document and of deleting its last line.
// - listTemplates names the list prints: <listTemplates>dsh.fr3 (pending
//   list, dataset <listTemplates>dsh), djb, hzb and mxb (the three views of
//   the approved tab); docTableTitle is the document table print's bTitle.
// - printStyleOn / printStyleType: the print-style chooser TF_PrinSele is
//   asked before a single document print when the hook says so.
// - headerChangeForm is opened from the pending tab's "修改" with
//   gModiDateMode = tag and gModiDateDjh = the number.
// - lineImport is the Excel line wizard of the entry tab (see lineimport.h).
// - A kind that posts no stock-ledger rows (an order) leaves ledgerFlag
//   empty: its approved tab shows the document's own lines under the
//   document table and a "明细表" of the lines of approved documents, and no
//   goods summary. receivedCaption names the lines' received quantity
//   (lp + "rksl", with the open rest "剩余数量"); hVoid is the head's void
//   flag, with "显示作废单据" and the void item (voidDoc) on the list.
#include "core/db.h"
#include "core/params.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace velko {
class Grid;
}

namespace velko::doc {

struct DocHeader;
class DocEntry;
class LineEditor;
struct LineValues;
struct GoodsListFilter;
struct GoodsListSql;
enum class LineField;
struct SummaryQueries;

// A whole-document hand-off of the approved tab (整单退货, 整单领用, 整单销售).
struct HandOff {
    QString name;     // control name: "btn_Zdth"
    QString caption;  // "整单退货"
    QString rightGroup;
    QVector<int> positions; // any one suffices
    QString* global = nullptr; // receives the number: &gZdthDjh
    QString outsideTable;      // refusal outside "单据表"
    // Refusal text for a number, empty when it may be handed on.
    std::function<QString(const QString& djh)> refusal;
};

// Where imported lines go and what the importer knows of the opener.
struct ImportContext {
    QString djh, date, ckSn, partySn;
};

// The Excel line import of a kind (see lineimport.h for the frame's part).
struct LineImportSpec {
    QString caption;      // "采购单据导入"
    QString menuText;     // entry-tab menu item
    QString templateFile; // file of 模板文件 opened by the link
    // Headings and a sample row the link writes into a missing template.
    QStringList templateHeadings;
    QVariantList templateSample;
    bool newGoodsNote = false; // "新的商品需要在系统设置--商品管理先导入…"
    // Column of jxc_tempspxf2 that holds a row's status (0, 1, 2).
    QString statusColumn = QStringLiteral("ts_dzl");
    // Tests one sheet row (trimmed texts, padded to the sheet's width) and
    // writes its staging row for gOperatorName; returns the status.
    std::function<int(const QStringList& cells, const ImportContext& ctx)> stageRow;
    // In place of stageRow: tests every row of the sheet at once (what the
    // rows need read in a few statements) and writes their staging rows in
    // sheet order; returns how many were refused (status 2).
    std::function<int(const QVector<QStringList>& rows, const ImportContext& ctx)> stageRows;
    // Copies the operator's importable staging rows (status 0 or 1) into
    // the line table under ctx.djh in staging order; the number of lines.
    std::function<int(const ImportContext& ctx)> insertLines;
    bool isEmpty() const { return (!stageRow && !stageRows) || !insertLines; }
};

// A second tab of the line editor beside the history: an order's party
// quotes (shown, and made current, only when its query has rows) or a
// sale's purchases of the goods (always there, the history stays current).
struct EditorQuotes {
    QString caption; // "报价记录"
    // The statement for goods `gSn` of party `partySn`.
    std::function<void(const QString& gSn, const QString& partySn, QString& sql, SqlParams& params)> query;
    QVector<QPair<QString, QString>> columns; // field, caption, in order
    QStringList priceColumns;                 // amounts, shown with the price right only
    QString priceField;                       // a double-click takes it as the line's price
    QString quantityField;                    // a quantity column with its footer sum
    bool alwaysShown = false;                 // the tab stays, empty or not, and is not made current
    // Whether the operator sees the price columns; null: the kind's price right.
    std::function<bool()> pricesSeen;
    bool isEmpty() const { return !query; }
};

// What a double-click on a row of the line editor's history takes.
enum class HistoryPick {
    Nothing,
    PriceAndQuantity,       // the base unit, the row's price and quantity
    PriceAndQuantityUntaxed // the same at tax rate 0: the tax price is the price
};

// Columns and values of a head row, in order.
using HeadRow = QVector<QPair<QString, QVariant>>;

// The picker's staged rows of a kind: the operator's rows of a work table,
// the list the picker shows of them, the row a goods staged with defaults
// gets, and their copy into the line table on OK. Each work-table column
// means what the kind says (ts_dzl is a trade line's discount, a
// transfer's sales price, a stocktake's cost). The defaults below are the
// trade kinds'; a kind without a party fills `table`, `listWhere`,
// `listExtra`, `defaults` and `copy` with its own.
struct StagingSpec {
    // jxc_tempspxf2 (trade kinds, transfers) or jxc_tempspxf (loss and gain, stocktakes).
    QString table = QStringLiteral("jxc_tempspxf2");
    // Condition of the staged list over the work table aliased `a`; empty: every row of the operator.
    QString listWhere = QStringLiteral("a.ts_dzl>0");
    // Columns the staged list selects beside the goods' names and a.*; empty: none.
    QString listExtra = QStringLiteral("a.ts_dj*a.ts_dzl as g_sj");
    // The staged list shows the newest row first.
    bool newestFirst = true;
    // The work-table columns and values of goods `gSn` staged with defaults
    // (no editor) at quantity `qty` for the document of header `h`, whose
    // warehouse is `ckSn`; g_sn and a_name are the frame's. Null: the trade
    // row (price, tax, discount, amounts of the kind's hooks).
    std::function<HeadRow(const QString& gSn, double qty, const QString& ckSn, const DocHeader& h)> defaults;
    // The copy on OK: line column and work-table expression, beside gl_djh
    // and a_name, which the frame writes. Null: the trade copy (lp + dj, sl,
    // zje, je, tax, taxdj, taxje, zsl, dzl, bz, with stagedCopy).
    std::function<QVector<QPair<QString, QString>>()> copy;
    // The staged list's columns shown: field and caption, in order; empty:
    // the trade picker's.
    QVector<QPair<QString, QString>> columns;
};

// What the barcode panel does with a scanned code (DocEntry::addByBarcode
// runs the steps, barcodeentry.h has the pieces hooks share): the code names
// a goods, the kind may refuse it, a second line of the goods is refused
// with the panel's option, the kind gives the new line's values, and with
// cs_possk a second scan of the code counts the operator's line up by one.
// The defaults are the trade receipt's; each hook is optional.
struct BarcodeSpec {
    // The code is the part of the text before a full-width comma; false: the text trimmed.
    bool cutAtComma = false;
    // The goods the code names, empty when none; null: goodsOfBarcode.
    std::function<QString(const DocEntry&, const QString& code)> goods;
    QString notFoundText = QStringLiteral("没有找到与该条码匹配的商品，请检查！");
    // Why goods `gSn` may not be scanned here (a return's customer never
    // bought it), said as a goods not found; empty: it may.
    std::function<QString(const DocEntry&, const QString& gSn)> refusal;
    // One line per goods on the number whatever the panel's option says (stocktakes).
    bool oneLinePerGoods = false;
    QString duplicateText = QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
    // The new line of goods v.gSn scanned as v.sptm: unit, price, amounts,
    // asked for before the line is counted up as well; it asks about or
    // refuses a stock shortage itself (false: nothing added). Null: the
    // frame's (the unit scanned at the kind's default price).
    std::function<bool(DocEntry&, LineValues& v)> line;
    // With cs_possk a scan counts the operator's line of the goods and code
    // up; false: every scan is a line of its own (lines without a barcode).
    bool countsUp = true;
    // Counts line `id` up by one of the unit scanned (`v` as `line` gave
    // it), inside the entry's transaction; null: the frame's.
    std::function<void(DocEntry&, qint64 id, const LineValues& v)> countUp;
    // Writes the new line and gives its id; null: DocEntry::insertLine.
    std::function<qint64(DocEntry&, const LineValues& v)> insert;
};

// The pieces of the document window a kind asks for (see the top of this
// file); the defaults are the trade window's.
struct DocPieces {
    // Header row: the party edit, its "…" and the party panel.
    bool party = true;
    bool partyTyped = true;  // the party can be typed as well as picked from the panel
    bool partyModify = true; // the panel's 修改(F9)
    // Buttons over the lines and the barcode panel under them.
    bool newGoods = true;     // 新商品添加(F9)
    bool importExport = true; // 导入、导出
    bool orders = true;       // 导入订单 (shown by orderImportOn)
    bool kits = true;         // 材料套料入库
    bool barcode = true;
    bool barcodeClose = true;      // the panel's own close button
    bool barcodeByRight = true;    // shown with the entry right only; false: at every opening
    bool barcodeNoDuplicate = true; // its option 同一条码不能重复添加商品
    bool lineMenu = true;  // the line grid's pop-up menu
    bool printMenu = true; // 打印 opens 打印单据/预览单据; without it, a preview
    bool dateFirst = false; // the date before the warehouse in the header row
    // The money side of the footer.
    bool due = true;            // 应付金额 (read only)
    bool paid = true;           // 实付金额
    bool paidTyped = true;      // typed by the operator; false: the lines' total, read only
    bool settlement = true;     // the settlement combo and the account panel
    bool originalNumber = true; // 原始单号 (cs_ysdh)
    bool invoice = true;        // 发票号 and its amount (cs_kp)
    bool freight = true;        // 运费 and 包装费 (cs_kddy)
    // The stock layout: the employee in the header row, the number "单号："
    // in red (gldjh), the note beside save and exit, and the stock pending
    // and query tabs the window gives (DocWindow::setStockTabs).
    bool stockLayout = false;
    // The line grid's columns; null: the frame's trade columns.
    std::function<void(Grid& lines)> lineColumns;

    // The captions those kinds share: the add button and the grid's pop-up menu.
    static QHash<QString, QString> stockTexts()
    {
        return {{QStringLiteral("btnAddOld"), QStringLiteral("添加商品(F2)")},
                {QStringLiteral("menuAdd"), QStringLiteral("增加商品(&W)")},
                {QStringLiteral("menuModi"), QStringLiteral("修改商品(&X)")},
                {QStringLiteral("menuDel"), QStringLiteral("删除商品(&Y)")},
                {QStringLiteral("menuPrint"), QStringLiteral("打印单据(&Z)")},
                {QStringLiteral("menuPanelKey"), QStringLiteral("(&T)")}};
    }

    // Documents of a department: production receipts and returns,
    // requisitions, department returns. The department is picked from its
    // panel (neither typed nor modified there); of the money side only the
    // lines' total under the "paid" caption.
    static DocPieces department()
    {
        DocPieces p;
        p.partyTyped = p.partyModify = false;
        p.newGoods = p.orders = p.kits = false;
        p.due = p.settlement = p.originalNumber = p.invoice = p.freight = false;
        p.paidTyped = false;
        return p;
    }

    // Documents without party or money: transfers, loss and gain, stocktakes.
    static DocPieces stock()
    {
        DocPieces p;
        p.party = p.partyTyped = p.partyModify = false;
        p.newGoods = p.importExport = p.orders = p.kits = false;
        p.barcodeClose = false;
        p.due = p.paid = p.settlement = p.originalNumber = p.invoice = p.freight = false;
        p.stockLayout = true;
        return p;
    }
};

struct DocKind {
    // Identity.
    QString prefix;  // number prefix: "CJ"
    QString tag;     // tag of the hand-off globals: "cgjh" (gDjMode, gOpenMode)
    QString caption; // window caption and entry tab: "采购进货"
    QString pickerCaption; // "增加商品(采购进货)"
    QString editorCaption; // "商品信息(采购进货)"
    QString pendingCaption; // pending tab: "待审核采购单"

    // Tables and columns. Line columns are lp + a field ("jh_" + "dj").
    QString headTable; // jxc_jhd
    QString lineTable; // jxc_jhsp
    QString lp;        // jh_
    QString hDate, hDue, hPaid, hStatus, hChecker, hChkrq, hDiscount, hJsfs, hNote;
    bool receivedQty = false; // lines carry lp + "rksl" (received quantity)

    // Party: supplier or customer.
    QString partyCol;      // ghs_sn in the head and the party table
    QString partyTable;    // jxc_ghsxx
    QString partyNameCol;  // ghs_name
    QString partyForbidCol; // ghs_forbid
    QString partyLabel;    // "供货商："
    QString partyRefusal;  // "请选择供货商！"
    QString* partyGlobal = nullptr; // gGhsSn
    std::function<QString()> defaultPartySn, defaultPartyName;

    // Header lists.
    QString userFlag;  // employee flag column of fillComUser: "u_cg"
    QString jsfsKind;  // settlement combo: "cg"
    QString pickerTag; // gPickCaller of the employee and note pickers: "jh"
    QString warehouseLabel; // "收货仓库："
    QString dateLabel;      // "收货日期："

    // Rights: group and positions of entry, approval and un-approval.
    QString rightGroup;
    int rightEntry = 0, rightCheck = 0, rightUncheck = 0;
    int rightNewGoods = 0; // with rightEntry: "新商品添加" shown

    // Texts.
    QString saveApproveQuestion; // approval follows the save
    QString savePendingQuestion; // the save leaves it pending
    QString logPending;          // "增加未审核进货单"

    // Printing: template file (read when printing) and the variables' kind word.
    std::function<QString()> templateFile;
    // The template of saved `djh` where the kind's lists hold documents that
    // print apart (scrap reports among returns); null: templateFile.
    std::function<QString(const QString& djh)> templateOf;
    QString prinKindWord; // "cgjh"
    std::function<bool()> printStyleOn; // ask TF_PrinSele first
    QString printStyleType;             // its gPrinType: "cgjh"

    // Lists of saved documents (pending and approved tabs).
    QString partyJmCol;       // ghs_jm
    QString partyAllText;     // "全部供货商": a party key that means all
    QString partyCurrentText; // "当前供货商": likewise
    QString hPayback;         // j_hkje: paid later against the document
    QString hKmmc;            // j_kmmc: settlement account name
    QString hFreight, hPacking, hPayMode, hReturned; // j_yf, j_bzf, j_yffs, j_th
    QString ledgerFlag;       // gl_flag of the kind's stock-ledger rows: "cj"
    QString typeName;         // "采购进货"
    int rightLineAdd = 0, rightDelete = 0;
    QString logDelete, logDeleteEmpty;
    std::function<void(const QString&)> unCheck;
    QVector<HandOff> handOffs;
    QString listTemplates;    // "cgjh"
    QString docTableTitle;    // "供货商采购业务单据表"
    QString headerChangeForm; // "TF_ModiDateJh"
    QString headerChangeMode; // its gModiDateMode from the pending tab; empty: tag
    // headerChangeForm is offered whatever gCanModiDjrq says.
    bool headerChangeFree = false;
    // Head columns some kinds lack (empty: none): outside number, contract.
    QString hRef = QStringLiteral("gl_djh2");
    // Whole-document discount of the head (ls_dzl); empty: the kind has none.
    QString hDocDiscount;
    // A head flag that keeps a pending document off the pending list while
    // it is not 0 (ls_dhbz); empty: none.
    QString hPendingHold;
    QString hContract = QStringLiteral("ht_sn");
    // The document table's quantity column `zsl`: the sum of this
    // expression over a document's lines ("sc_flag*sc_sl"); empty: none.
    QString docQtyExpr;
    // A condition on the head (without alias) that tells the kind's heads
    // from another kind's in a shared head table ("sc_flag=1"); empty: none.
    QString headFilter;
    // Returns store the head amounts negative (the lines stay positive).
    bool negativeAmounts = false;
    // The pending list (pdue) and the approved one (yfje) show the negative
    // amount due with the lines' sign.
    bool dueAsLines = false;
    // With the rest on account, recomputed pending totals leave the paid
    // amount alone when this says so; null: cs_cgje.
    std::function<bool()> paidStaysOnAccount;
    LineImportSpec lineImport;
    // The approved tab's 汇总表 sums per party and goods (the party's name
    // first, its detail narrowed to the party) instead of per goods; with
    // partyTableCaption a fourth table ("部门表") sums per party. Both sum the
    // kind's ledger rows, so lines in different units add in the base unit.
    bool summaryByParty = false;
    QString partyTableCaption;
    // Kinds whose ledger rows are not the figures these tables show (signs,
    // scrap reports without rows) give their own statements (doclists.h);
    // null: the frame's over the ledger.
    const SummaryQueries* summary = nullptr;
    // Kinds without ledger rows (ledgerFlag empty): see the top of this file.
    QString receivedCaption; // "采购数量"
    // The lines' field of that quantity: received (lp + "rksl") or shipped ("cksl").
    QString receivedField = QStringLiteral("rksl");
    QString receivedCol() const { return lp + receivedField; }
    // The approved tab shows cost and margin (by the cost right): the head's
    // profit hProfit (毛利) on the document table, cost price, retail price
    // and total cost on the ledger rows, profit and margin rate with the
    // party's contact columns on the detail table.
    bool queryMargins = false;
    QString hProfit; // ls_lr
    // The entry tab's warehouse cannot change while the document has lines;
    // with partyLockedByLines the party cannot either.
    bool warehouseLockedByLines = false;
    bool partyLockedByLines = false;
    // The order parameter of the kind (cs_cs007 purchase, cs_cs008 sales):
    // the entry grid's 订单编号 column follows it; null: never shown.
    const QString* orderParam = &gCsCs007;
    // The entry tab's "导入订单" is shown (the order parameter of the kind); null: hidden.
    std::function<bool()> orderImportOn;
    QString hVoid;           // j_qk
    // Voids (true) or un-voids `djh` after its own question; true when done.
    std::function<bool(const QString& djh, bool toVoid)> voidDoc;

    // Hooks.
    // Head columns of the save, besides number, party, warehouse, date,
    // employee, operator and status, which the frame writes itself.
    std::function<void(HeadRow&, const DocHeader&)> headRow;
    // Unit price of a goods in a unit when a line is added with defaults
    // (barcode, picker, editor, kit); dwName empty: the base unit.
    std::function<double(const QString& gSn, const QString& dwName)> defaultPrice;
    // The default price of a goods in a unit that depends on the document's
    // warehouse and date (an outbound cost, getCkCbj × the unit's factor);
    // the line editor uses it in place of defaultPrice when set.
    std::function<double(const QString& gSn, const QString& dwName, const QString& ckSn, const QString& date)>
        warehousePrice;
    // Expression of the default price over the goods table aliased `alias`
    // (kit lines, inserted in one statement).
    std::function<QString(const QString& alias)> defaultPriceSql;
    // Approval on save is on.
    std::function<bool()> approveOnSave;
    // Print straight to the printer after a save.
    std::function<bool()> printOnSave;
    // Balancing of a settlement at the amount paid (number, paid, payable);
    // empty for kinds without it.
    std::function<void(const QString&, double, double)> balance;
    // Posting of an approved document; empty for kinds that post nothing.
    std::function<void(const QString&)> post;
    // Other operators' pending copies are renumbered before approval. Kinds
    // whose posting deletes the pending copies of the number turn it off.
    bool fixClash = true;
    // What approval compares again before it posts (docapproval.h): the
    // head's due hDue holds the lines' total of lp + "zje" as the save and
    // the pending tab sum it (the pseudo goods left out unless hPaid names
    // hDue too; times -1 with negativeAmounts), unless the head of pending
    // djh may still hold a total the operator typed (dueTyped says yes;
    // null: never); each pair of headQuantities is a head column
    // holding the sum of a line column. headFromLines says no for numbers
    // whose head this program never computed (stored scrap reports): only
    // their lines are looked for. Null: every number's head.
    std::function<bool(const QString& djh)> dueTyped;
    QVector<QPair<QString, QString>> headQuantities;
    std::function<bool(const QString& djh)> headFromLines;
    // With `balance`: the document has lines it spreads a difference over;
    // without any the save leaves the amount paid as the head's due.
    std::function<bool(const QString& djh)> balanceSpreads;

    // ---- Kinds without a party (transfers, loss and gain, stocktakes) ----
    // partyTable empty: no party in the header, the head, the checks and the lists.
    bool hasParty() const { return !partyTable.isEmpty(); }
    // Head column of the header's warehouse (a transfer's source: ck_out).
    QString hWarehouse = QStringLiteral("ck_sn");
    // A second warehouse of the header (a transfer's target: ck_in) and its caption; empty: none.
    QString hWarehouse2, warehouse2Label;
    // The save's refusals in their order, the first that fails; null: the
    // frame's own (lines, party, employee, warehouse).
    std::function<QString(const DocEntry&)> saveRefusal;
    // Line fields (lp + field) the line table has; the frame writes and
    // reads no other. Trade kinds have them all.
    QStringList lineFields{QStringLiteral("dj"),  QStringLiteral("sl"),    QStringLiteral("zsl"),
                           QStringLiteral("dzl"), QStringLiteral("tax"),   QStringLiteral("taxdj"),
                           QStringLiteral("je"),  QStringLiteral("taxje"), QStringLiteral("zje"),
                           QStringLiteral("bz")};
    bool hasLineField(const char* f) const { return lineFields.contains(QLatin1String(f)); }

    // Hooks of kinds whose goods leave the warehouse, or whose lines come
    // from another document (purchase returns, orders). Each is optional.
    // The line table carries the barcode note g_tmbz.
    bool lineTmbz = true;
    // The line table carries the line's unit and barcode (dw_name, g_sptm);
    // production lines count in the goods' own unit and have neither.
    bool lineUnit = true;
    // stockCheck runs before the save's question as well as before approval;
    // kinds that may save a shortage and ask only at approval turn it off.
    bool stockCheckAtSave = true;
    // The picker asks before it stages a goods already staged or on the document.
    bool pickerAsksDuplicate = true;
    // The picker refuses, with one message per add action, a goods staged
    // already or on the document (one line per goods: stocktakes).
    bool pickerRefusesDuplicate = false;
    // Check of document `djh` against warehouse `ckSn` before the save's
    // question and before approval: asks or refuses itself; false stops.
    std::function<bool(const QString& djh, const QString& ckSn)> stockCheck;
    // Inside the save's transaction, after the head was written.
    std::function<void(const QString& djh)> afterSave;
    // A pending document was deleted (itself or its last line).
    std::function<void(const QString& djh)> afterDelete;
    // The picker's goods list instead of the frame's.
    std::function<void(const GoodsListFilter&, GoodsListSql&)> goodsList;
    // A goods staged with defaults (no editor) in warehouse `ckSn`; `flag`
    // lives for one add action; false skips the goods.
    std::function<bool(const QString& gSn, double qty, const QString& ckSn, QString& flag)> stageCheck;
    // The line editor's OK: base quantity `zsl` of goods `gSn` for the row
    // `id` of `table` (0: a new row) in warehouse `ckSn`; asks or refuses
    // itself, false keeps the editor open.
    std::function<bool(const QString& gSn, double zsl, const QString& ckSn, const QString& table, qint64 id)>
        lineCheck;
    // The line editor's history shows approved lines of this kind (the
    // receipt for a return); null: the kind's own.
    const DocKind* historyKind = nullptr;
    // The history shows only the document's party's lines when this says so
    // (null: cs_employ); at most historyRows of them.
    std::function<bool()> historyByParty;
    int historyRows = 10;
    HistoryPick historyPick = HistoryPick::Nothing;
    // The line editor shows the retail price of the goods in the line's unit
    // (display only, with cs_lsj); null: no retail price.
    std::function<double(const QString& gSn, const QString& unit)> retailPrice;
    // The line editor shows the discounted price (price × discount).
    bool editorDiscounted = false;
    // The entry's date edit shows the time too ("yyyy-MM-dd HH:mm:ss"); null: the date only.
    std::function<bool()> dateTimeShown;
    // Variables of a print of the entry before it is saved (its head is not
    // in the table yet): name and value, from the entry's header.
    std::function<QHash<QString, QString>(const DocEntry&)> entryPrintVars;
    EditorQuotes quotes;

    // ---- Kinds that sell (each empty: the frame's own behaviour) ----
    // Rights on the prices the grids, totals and editor show: "cj" cost
    // prices (gCanSeeCbj), "xs" sales prices (gCanSeeSj).
    QString priceRight = QStringLiteral("cj");
    // Texts of the window that differ by kind, by key; missing: the frame's.
    QHash<QString, QString> texts;
    QString text(const char* key, const QString& frameText) const { return texts.value(QLatin1String(key), frameText); }
    // Party list of the party panel: opens the shared list in `sort` order
    // ("0" by id, "1" descending) and gives its statement; the columns shown
    // (field, caption) and searched; the add and modify dialogs.
    std::function<QString(const QString& sort)> partyList;
    QVector<QPair<QString, QString>> partyColumns;
    QStringList partySearch;
    QString partyAddForm, partyModiForm;
    // gPickCaller while partyAddForm is open (a shared list that serves
    // several callers, such as the departments); empty: not set.
    QString partyAddCaller;
    // The qtcz right of the party panel's 添加(F8)/修改(F9) (0: none asked);
    // without partyAddable the panel has no add button.
    int partyRight = 2;
    bool partyAddable = true;
    // Puts the shared party list that partyModiForm reads on party `sn`.
    std::function<void(const QString& sn)> partyLocate;
    // The price column the picker's goods lists show.
    QString goodsPriceCol = QStringLiteral("g_jj");
    // Totals count the operator's own lines only.
    bool ownLinesTotal = false;
    // The paid amount follows the payable (receipts: cs_cgje "0").
    std::function<bool()> paidFollowsDue;
    // Tax rate of lines staged with defaults (receipts: 0).
    std::function<double()> defaultTax;
    // Extra columns a line writer fills, beyond the frame's own: line rows
    // (insert of a new line, the editor's update) and staged rows.
    std::function<void(HeadRow& extra, const LineValues& v, const DocHeader& h)> lineExtra;
    std::function<void(HeadRow& extra, const LineValues& v, const DocHeader& h)> stagedExtra;
    // Extra columns of the staged copy: line column and the staging expression.
    std::function<QVector<QPair<QString, QString>>()> stagedCopy;
    // Barcode entry of the kind (see BarcodeSpec).
    BarcodeSpec barcode;
    // Kit lines of the kind, in place of the frame's.
    std::function<void(DocEntry&, const QString& kitSn, const QString& kitName, double qty)> kit;
    // Checks and questions before the save's question, after stockCheck; false ends the save.
    std::function<bool(DocEntry&)> saveCheck;
    // Questions of an approval, after stockCheck and before its operation
    // opens (no box waits while the books are locked); false ends it.
    std::function<bool(const QString& djh)> approveQuestion;
    // Checks of an approval under the document's lock, before the posting; false ends it.
    std::function<bool(const QString& djh)> approveCheck;
    // The line editor: after loading (defaults of the kind) and before OK
    // writes (its checks and questions; false: nothing written).
    std::function<void(LineEditor&, DocEntry*)> editorLoaded;
    std::function<bool(LineEditor&, DocEntry*)> editorCheck;
    // A cell edit of a line or staged row: the typed text may be replaced
    // first; afterwards the kind's own columns follow.
    std::function<void(LineField, QString& typed)> cellTyped;
    std::function<void(const QString& table, qint64 id, LineField)> cellEdited;
    // The editor form of line `id` of `table` when it is not the kind's own
    // (a sale's gift line); empty: the kind's editor.
    std::function<QString(const QString& table, qint64 id)> lineEditorForm;

    // Deleting an entry line deletes with it every other line of the same
    // goods that the operator holds under the number (kinds whose
    // documents carry one line per goods); otherwise that line alone.
    bool deleteLineByGoods = false;

    // The picker's staged rows (see StagingSpec).
    StagingSpec staging;

    // The pieces of the kind's window.
    DocPieces pieces;

    QString col(const char* field) const { return lp + QLatin1String(field); }
    // The head columns of an approval every kind names from its head
    // prefix `hp`: status, approver, approval date, and the note.
    void setApprovalColumns(const QString& hp)
    {
        hStatus = hp + QStringLiteral("status");
        hChecker = hp + QStringLiteral("checker");
        hChkrq = hp + QStringLiteral("chkrq");
        hNote = hp + QStringLiteral("note");
    }
};

// The save's questions of every kind. Approval follows the save: names the
// query window where it is undone ("进退货查询"). Left pending: names the
// documents (`docs`) and the pending panel, whose caption breaks after `panelHead`.
QString approveSaveQuestion(const QString& query);
QString pendingSaveQuestion(const QString& docs, const QString& panelHead, const QString& panelTail);

} // namespace velko::doc
