#pragma once
// Orders (purchase CD, sales XD) and the documents that take their lines
// (receipts, sales): approval posts nothing and prepares the lines (taken
// quantity 0, id2 = id) for the documents to link them (id3 = id2, gl_djh2 =
// the order); those documents' postings add the taken quantities back. One
// description of the pair serves both.
#include <QString>
#include <QStringList>
#include <functional>

namespace velko::doc {

struct DocKind;
class DocEntry;

struct OrderLink {
    const DocKind& (*order)() = nullptr;  // the order kind
    const DocKind& (*target)() = nullptr; // the kind that takes its lines
    QString doneFlag;      // the line column marking it fully taken: "jh_qxsl", "ls_dhbz"
    // The parameter under which the target's approval posts what it takes
    // back to the order (cs_cs007, cs_cs008).
    const QString* takenPosted = nullptr;
    QString voidQuestion;  // "单据作废后不能继续导入到采购进货，确认吗？"
    QString takenText;     // "已有进货单入库："
    QString takenHint;     // "请先取消这些进货单的审核，然后再取消审核！"
    QString uncheckRefusal; // without the un-approval right

    // The import of order lines into the target (orderimport.h).
    QString copyCols; // target line columns written
    // Their values over the order line table: two placeholders first (the
    // document's number, the operator), then %1 for the quantity taken and
    // %2 for the quantity the target marks received (or shipped) at once.
    QString copyValues;
    // The parameter under which the target receives (or ships) as a step
    // of its own: the quantity marked at once is then 0.
    const QString* takenLater = nullptr;
    // copyValues with the quantity taken the open one (ordered less taken)
    // or, with `original`, the ordered one.
    QString copySelect(bool original) const;
    // Inside the import's transaction, after lines were copied from an order
    // of warehouse `ckSn` (the sale's cost step); may be empty.
    std::function<void(DocEntry& e, const QString& ckSn)> afterImport;
    bool wholeClearsInvoice = false; // a whole order clears invoice, freight and packing
    bool warehouseFilter = true;     // the dialog filters by warehouse
    QString listOrder;               // " order by ..." of the order list
    QString dialogCaption;           // "导入采购订单"
    QString keyLabel;                // "供货商/单据号："
    QString partyCaption;            // "供货商名称"
    QString amountCaption;           // "订单金额"
    QString warehouseCaption;        // "入库仓库"
    QString targetWord;              // "进货单": the refusal of a line already on it
    bool okNeedsSelection = false;   // "确定" of 明细表 without a selection keeps the dialog open
};

// The order life of order kind `k` through its link: approval marks the
// order and prepares its lines without posting (other operators' copies
// are not renumbered), un-approval is refused while documents took its
// lines, and the order can be voided.
void setOrderLife(DocKind& k, const OrderLink& (*link)());

// Approval of pending order `djh`: status, approver and date, pending
// copies deleted, lines prepared: the taken quantity of each line is what
// approved documents of the target took from it (0 unless the order was
// un-approved under them, as older books may hold), its done flag set
// when that is the whole line. Refuses (PostRefused) an order already
// approved or without a pending head.
void approveOrder(const OrderLink& l, const QString& djh);

// The approved documents of the target kind holding lines of order `djh`, by number.
QStringList documentsOfOrder(const OrderLink& l, const QString& djh);

// Un-approval of approved order `djh`: refused, naming the documents, while
// approved documents took goods of its lines (a second approval would reset
// the taken quantities and offer it in full); otherwise asks and sets it
// pending again. gUnChkResult "ok" when done.
void unCheckOrder(const OrderLink& l, const QString& djh);

// Void (true) or valid again (false) after the question; false when declined.
bool voidOrder(const OrderLink& l, const QString& djh, bool toVoid);

} // namespace velko::doc
