#pragma once
// The purchase return (CT) as a kind of the document frame: goods go back
// from a warehouse to the supplier, amounts are stored negative on the head,
// the stock is checked at save and approval (in base units), and a return
// taken over whole from a receipt marks that receipt (j_th, j_dhdid).
#include <QString>

namespace velko::doc {
struct DocKind;
class DocEntry;
} // namespace velko::doc

namespace velko {

const doc::DocKind& cgthKind();

// The whole return of approved receipt `receipt` into the entry: header
// from the receipt head, every line copied (idck = the receipt line's id2,
// gl_djh2 = the receipt). Refuses a receipt already returned whole. Sets
// gZdthDjh, which the save then marks on the receipt. False when nothing
// was taken over.
bool takeOverReceipt(doc::DocEntry& entry, const QString& receipt);

// The stock of warehouse `ckSn` for return `djh` (checkKcSl in base units):
// asked when negative stock is allowed, refused otherwise; false stops.
bool returnStockOk(const QString& djh, const QString& ckSn);

// The source receipt of return `djh` is no longer marked as returned whole.
void clearReturnMark(const QString& djh);

} // namespace velko
