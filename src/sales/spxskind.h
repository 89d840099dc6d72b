#pragma once
// The sale (XS) as a kind of the document frame: customer prices, cost
// from the warehouse's cost price, stock checks and questions at every
// writer, at the save and at the approval, the whole-document discount,
// prepayment, and the whole sale copied from a receipt.
#include <QString>
#include <QStringList>

namespace velko::doc {
struct DocKind;
class DocEntry;
} // namespace velko::doc

namespace velko {

class DataSet;

const doc::DocKind& spxsKind();

// Sales price of a goods in a unit for the sale's customer gKhSn (the base
// unit when dwName is empty), not rounded.
double spxsDefaultPrice(const QString& gSn, const QString& dwName);

// Retail price of a goods in a unit (the base unit when dwName is empty or the base unit).
double spxsRetailPrice(const QString& gSn, const QString& dwName);

// The whole-document discount `v` rewritten onto the operator's lines of
// the entry (nothing while v is not above 0); the entry keeps it for the head
// and for new lines.
void applyDocDiscount(doc::DocEntry& e, double v);

// The lines of an approved purchase receipt (CJ) or production receipt
// copied into the entry under its number: priced at the goods' sales price
// per unit of each line, costed at the receipt's price per base unit times
// the line's factor. Takes the receipt's note, warehouse and employee into
// the header (codes and names). False when the source has no lines.
bool copyWholeSale(doc::DocEntry& e, const QString& srcDjh);

// The lowest discount cs_zdzk: a discount below it, and the refusal's text.
bool belowLowestDiscount(double d);
QString lowestDiscountText();

// The stock question or refusal of sale `djh` from warehouse ckSn; true when
// it may go on (no shortage, or the operator said Yes with negative stock on).
bool askSaleStock(const QString& djh, const QString& ckSn);

} // namespace velko
