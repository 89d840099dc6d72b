#pragma once
// The one text form of a number and of a field value, used wherever a value
// becomes text: SQL helpers, grids, sheets and prints.
#include <QString>

class QVariant;

namespace velko {

// Shortest plain form with at most 15 significant digits below 1e15, and
// the shortest digits that give the same double from 1e15 on, never with an
// exponent: 3 gives "3", 0.1 + 0.2 gives "0.3", 0.00001 gives "0.00001",
// 1e15 gives "1000000000000000".
// Zero, -0 and values that are no number (NaN, infinity) give "0".
QString numText(double v);

// A number box's text as the operator sees it: an optional minus, digits
// and at most one point ("12.5", "-3", "0.", ".5"). Exponents, group
// separators, spaces, a plus sign and other digits are no plain number.
bool isPlainNumber(const QString& s);
// Its value; 0 for a text that is no plain number or has no digit ("", "-").
double plainNumberValue(const QString& s);

// A field value as text: null gives the empty text, a floating number its
// numText, a yes/no value "True" or "False" (as the old engine's bit fields
// read; `isBit` makes a 0/1 or "true"/"false" value read so too), anything
// else its own text.
QString variantText(const QVariant& v, bool isBit = false);

} // namespace velko
