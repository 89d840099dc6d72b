#pragma once
// What the stock documents (transfers, loss and gain, stocktakes) share as
// kinds of the document frame, so that each kind's descriptor sets only
// what is its own.
#include "docframe/dockind.h"

namespace velko::doc {

class DocEntry;

// Fills, over a kind whose identity, tables and column prefix `lp` are set:
// the head's status, approver, approval date and note columns named from
// lp, no settlement, outside number or contract; the stock pieces with the
// stock captions; the kcgl rights `rightEntry` (entry), +1 (approval) and
// +2 (un-approval); the stock employees (u_kc) and the kind's tag for the
// employee and note pickers; approval on save unless cs_shdj says no (an
// empty value counts as on); a posting that removes the pending copies of
// the number itself; lines without a barcode note; a warehouse that cannot
// change while the document has lines; a picker that neither asks about
// goods staged twice nor narrows its staged list, newest last.
void setStockKind(DocKind& k, int rightEntry);

// The save's first refusals of a document, in their order: no lines
// (`noLines`), no employee, no warehouse (`noWarehouse`); a party's refusal
// follows where the kind has one. Empty when none applies.
QString headerRefusal(const DocEntry& e, const QString& noLines, const QString& noWarehouse);

} // namespace velko::doc
