#pragma once
// The one bound of every number the books hold: quantities, prices and
// amounts typed, imported or computed stay within what the amount editors
// take (eleven digits before the point and two after, either sign). A value
// beyond it, NaN or infinity would be posted and carried on every later
// ledger row of its goods or account.
#include "core/db.h"

#include <QString>
#include <initializer_list>

class QLineEdit;

namespace velko {

inline constexpr double kMaxAmount = 99999999999.99;

// A finite number within ±kMaxAmount.
bool amountInRange(double v);

// The refusal of a number that is none, NaN, infinity or beyond the bound.
QString amountRangeRefusal();

// The refusal of a line whose product of quantity and price leaves the bound.
QString lineAmountRefusal();

// False after telling the operator (amountRangeRefusal) when any of
// `values` is out of range: the first check of a service that stores them.
bool amountsInRange(std::initializer_list<double> values);
// The same for a line's amounts, told with lineAmountRefusal.
bool lineAmountsInRange(std::initializer_list<double> values);

// False after telling the operator (amountRangeRefusal) and putting the
// cursor in the first of `edits` (null ones skipped) whose text is no number
// or out of range: the first check of a dialog's OK, as an editor's
// validator still lets such texts through while they are typed and they
// would read as 0 or be stored as they are.
bool typedAmountsInRange(std::initializer_list<QLineEdit*> edits);

// Text typed or read from a sheet as a number: empty text is 0; false for a
// text that is no number, NaN or infinity.
bool parseNumberText(const QString& text, double& out);
// parseNumberText, and false beyond the bound too.
bool parseAmountText(const QString& text, double& out);

// A cell of an imported sheet that should hold a number, trimmed: a plain
// decimal ("12", "-0.5", "1e3"; not "", "abc", "1,5", "12元", "inf") within
// the bound (InRange, `value` gets it) or beyond it, a double's range too
// (Beyond: `value` gets it, infinity past a double's). The one test of every
// import, so that each says "超出范围" of the same cells.
enum class SheetNumber { None, InRange, Beyond };
SheetNumber sheetNumber(const QString& text, double* value = nullptr);

// Every floating value of the rows "select * from `table` where `where`"
// gives is within the bound (null passes).
bool storedNumbersInRange(const QString& table, const QString& where, const SqlParams& params);

} // namespace velko
