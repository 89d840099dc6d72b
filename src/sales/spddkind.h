#pragma once
// The sales order (XD) as a kind of the document frame: the sale's customer,
// prices, picker, line writers, barcode and kit on the order tables, with
// the purchase order's life: approval posts nothing and prepares the lines
// for the sales that take them (TF_Spxs_ImportDD), whose approval posts the
// shipped quantities back under cs_cs008.
#include <QString>

namespace velko::doc {
struct DocKind;
struct OrderLink;
} // namespace velko::doc

namespace velko {

const doc::DocKind& spddKind();
// The sales order and the sales that take its lines.
const doc::OrderLink& spddLink();

// Refused, naming the sales, while approved sales shipped goods of its lines.
void unCheckSpdd(const QString& djh);
bool voidSpdd(const QString& djh, bool toVoid);

} // namespace velko
