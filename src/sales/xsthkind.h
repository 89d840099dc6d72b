#pragma once
// The sales return (XT) as a kind of the document frame: a customer brings
// goods back into a warehouse and is owed their amount. Prices are the
// customer's, amounts are stored negative on the head, no stock is checked
// (goods come in), a line taken from a sale keeps that sale's cost, and a
// sale returned whole is marked (ls_th, ls_fdmc) until the return goes.
#include <QString>

namespace velko::doc {
struct DocKind;
class DocEntry;
} // namespace velko::doc

namespace velko {

const doc::DocKind& xsthKind();

// The whole return of approved sale `sale` into the entry: customer,
// warehouse, employee, note and amounts from its head (the invoice too with
// `withInvoice`), every line copied with its cost (idck = the sale line's
// id2, gl_djh2 = the sale). Refuses a sale already returned whole. Sets
// gZdthDjh, which the save then marks on the sale. False when nothing was
// taken over.
bool takeOverSale(doc::DocEntry& entry, const QString& sale, bool withInvoice = false);

} // namespace velko
