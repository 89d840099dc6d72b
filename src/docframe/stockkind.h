#pragma once
// What the stock documents (transfers, loss and gain, stocktakes) share as
// kinds of the document frame, so that each kind's descriptor sets only
// what is its own.
#include "docframe/dockind.h"

namespace velko::doc {

class DocEntry;

// Who a stock kind is: number prefix, tag, caption, pending tab caption,
// head and line tables, line column prefix, head date column, the header's
// captions of warehouse and date, and the kcgl right of its entry.
struct StockKindId {
    QString prefix, tag, caption, pendingCaption, headTable, lineTable, lp, hDate, warehouseLabel, dateLabel;
    int rightEntry = 0;
};

// A kind so named, and what the stock kinds share: the head's status,
// approver, approval date and note columns named from lp, no settlement,
// outside number or contract; lines of price, quantity and amount; the
// stock pieces with the stock captions; the kcgl rights `rightEntry`
// (entry), +1 (approval) and +2 (un-approval); the stock employees (u_kc)
// and the tag for the employee and note pickers and the prints; the
// picker's and line editor's captions, the save's questions, the log texts
// and the type named from the caption, the ledger rows flagged with the
// prefix in lower case; approval on save unless cs_shdj says no (an empty
// value counts as on); a posting that removes the pending copies of the
// number itself; lines without a barcode note; a warehouse that cannot
// change while the document has lines; a picker that neither asks about
// goods staged twice nor narrows its staged list, newest last.
DocKind stockKind(const StockKindId& id);

// The picker's staged list of a stock kind: the goods' name, unit, model
// and colour, then `more` (field, caption).
QVector<QPair<QString, QString>> stockStagedColumns(const QVector<QPair<QString, QString>>& more);

// The save's first refusals of a document, in their order: no lines
// (`noLines`), no employee, no warehouse (`noWarehouse`); a party's refusal
// follows where the kind has one. Empty when none applies.
QString headerRefusal(const DocEntry& e, const QString& noLines, const QString& noWarehouse);

} // namespace velko::doc
