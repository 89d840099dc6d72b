#pragma once
// Display formats of amount and quantity editors, grid columns and grid
// footers, derived from the decimals of the parameters (params.h):
// D = gCsXsws (amounts), Q = gCsCbjs (quantities), J = gCsJews (totals) and
// the currency symbol S = gCsHbfh ("#", a plain digit placeholder, when empty).
// Masks are in formatFloat notation (platform/formatfloat.h). A mask
// function gives the empty text when its decimals are outside 0..8; the
// setters then leave the format as it was.
#include <QString>

class QWidget;

namespace velko {

class Grid;

// Decimals of totals (amount footers, line totals, stock values, balances):
// J when it is "0" to "8", else -1. The parameter loader always leaves J in
// that range (the amount decimals when total decimals are off); -1 counts as
// 2 in roundRule and roundrule(), and leaves footer formats alone.
int totalDecimals();

// "." followed by n zeros; nothing for n <= 0.
QString decimalsText(int n);
// gCsHbfh, or "#" when it is empty; quoted when it holds mask characters.
QString currencySymbol();

// S,0.00;-S,0.00 with D decimals (editors and amount columns, banded too).
QString jeMask();
// #,0.00;-#,0.00 with J decimals (amount footers); empty unless D and J are 0..8.
QString jeFooterMask();
// #,0.00;-#,0.00 with D decimals (footers of banded amount columns).
QString jeBandFooterMask();
// #0.00;-#.00 with Q decimals, "#;-#" for none (editors, banded columns and their footers).
QString slEditMask();
// As slEditMask, but "#0;-#0" for none, so zero shows as 0 (columns and footers).
QString slColumnMask();

// Most characters an amount (D + 13) or quantity (Q + 13) editor takes.
int jeMaxLength();
int slMaxLength();

// Amount and quantity editors. A QLineEdit gets its maximum length and a
// validator of that many decimals; a QDoubleSpinBox its decimals, a wide
// range, grouping and the currency symbol as prefix. Any editor also gets
// the mask as its "displayFormat" property (a format-aware editor declares
// it as a Q_PROPERTY and shows the value through formatFloat).
void setJeEdit(QWidget* edit);
void setSlEdit(QWidget* edit);
// A read-only amount editor's text: the value under jeMask() (470 with two
// decimals and no symbol: "470.00"), its plain form when the mask is empty.
QString jeText(double v);

// Grid columns and their footer sums, by field.
void setJeColumn(Grid* grid, const QString& field);
void setSlColumn(Grid* grid, const QString& field);
void setJeFooter(Grid* grid, const QString& field);
void setSlFooter(Grid* grid, const QString& field);
void setJeBandColumn(Grid* grid, const QString& field);
void setJeBandFooter(Grid* grid, const QString& field);
void setSlBandColumn(Grid* grid, const QString& field);
void setSlBandFooter(Grid* grid, const QString& field);

} // namespace velko
