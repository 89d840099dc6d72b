#pragma once
// What one kind of goods document is to the document frame: its tables and
// column names, number prefix, party, rights, texts, templates and the
// hooks where a kind really differs (head row, default price, posting,
// balancing). The frame (entry, lines, staging, line editor, save,
// approval and the windows) is written once against this description; a
// new kind is a new DocKind, not a copy of a window.
#include "core/db.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

namespace velko::doc {

struct DocHeader;
class DocEntry;
class LineEditor;
struct LineValues;
struct GoodsListFilter;
struct GoodsListSql;
enum class BarcodeResult;
enum class LineField;

// Columns and values of a head row, in order.
using HeadRow = QVector<QPair<QString, QVariant>>;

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
    QString prinKindWord; // "cgjh"

    // Hooks.
    // Head columns of the save, besides number, party, warehouse, date,
    // employee, operator and status, which the frame writes itself.
    std::function<void(HeadRow&, const DocHeader&)> headRow;
    // Unit price of a goods in a unit when a line is added with defaults
    // (barcode, picker, editor, kit); dwName empty: the base unit.
    std::function<double(const QString& gSn, const QString& dwName)> defaultPrice;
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
    // Other operators' pending copies are renumbered before approval.
    bool fixClash = true;

    // Hooks of kinds whose goods leave the warehouse, or whose lines come
    // from another document (purchase returns, orders). Each is optional.
    // The line table carries the barcode note g_tmbz.
    bool lineTmbz = true;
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
    // Barcode entry and kit lines of the kind, in place of the frame's.
    std::function<BarcodeResult(DocEntry&, const QString& code, bool noDuplicate, qint64* lineId)> barcode;
    std::function<void(DocEntry&, const QString& kitSn, const QString& kitName, double qty)> kit;
    // Checks and questions before the save's question, after stockCheck; false ends the save.
    std::function<bool(DocEntry&)> saveCheck;
    // Checks and questions of an approval before the posting, after stockCheck; false ends it.
    std::function<bool(const QString& djh)> approveCheck;
    // The line editor: after loading (defaults of the kind) and before OK
    // writes (its checks and questions; false: nothing written).
    std::function<void(LineEditor&, DocEntry*)> editorLoaded;
    std::function<bool(LineEditor&, DocEntry*)> editorCheck;
    // A cell edit of a line or staged row: the typed text may be replaced
    // first; afterwards the kind's own columns follow.
    std::function<void(LineField, QString& typed)> cellTyped;
    std::function<void(const QString& table, qint64 id, LineField)> cellEdited;

    QString col(const char* field) const { return lp + QLatin1String(field); }
};

} // namespace velko::doc
