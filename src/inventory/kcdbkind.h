#pragma once
// The stock transfer (DB) as a kind of the document frame: a document
// without a party that moves goods from the header's warehouse (ck_out) to
// its second warehouse (ck_in), with the transfer's price rule, barcode
// look-up in the source warehouse and stock questions.
#include "docframe/dockind.h"

#include <QString>

namespace velko {

const doc::DocKind& kcdbKind();

// The line amount of the transfer's price rule: price × quantity, or the
// sales price × quantity with cs_dbdj "1"; rounded to the total decimals
// with cs_zjews.
double kcdbAmount(double dj, double sj, double sl);

// The picker's quick add of a goods with stock `kcSl` in the source: asks
// (cs_kc on) or refuses only when the stock is below 1; `answer` holds the
// operator's answer for the rest of one add ("1" skip, "2" go on).
bool kcdbStageCheck(double kcSl, QString& answer);

// The line editor's OK: base quantity `zsl` against the source stock `kcSl`.
bool kcdbLineCheck(double zsl, double kcSl);

// The line editor's write of transfer line `id`: quantity `q` in unit
// `unit` at price `p` and sales price `s` (each rounded to the price
// decimals), base quantity and barcode of the unit, the amount by the price
// rule. A line of a saved document (`pending`) takes the operator's name
// and is refused when its document is no longer pending. The refusal text,
// empty when written; one transaction.
QString kcdbWriteLine(qint64 id, double q, double p, double s, const QString& unit, bool pending);

// The line editor's staged row of goods `gSn` ("kcdb_add", "kcdb_modi"):
// as kcdbWriteLine's values, the sales price kept as typed.
doc::HeadRow kcdbStagedLine(const QString& gSn, double q, double p, double s, const QString& unit);

} // namespace velko
