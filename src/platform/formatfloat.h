#pragma once
// Formatter of the float masks the windows and reports use ("#,0.00;-#,0.00",
// "#0.00;-#.00", "#;-#", "0.00%;-0.00%", "￥,0.00;￥-,0.00").
//
// Mask language:
//   sections   positive;negative;zero. A missing or empty negative section
//              falls back to the positive one with "-" put in front; a missing
//              or empty zero section falls back to the positive one. The
//              section is chosen after rounding, so -0.001 under "0.00" is
//              zero ("0.00", no sign).
//   0          digit, always shown (leading zeros pad to the leftmost 0)
//   #          digit, shown only when significant (0 under "#" is empty)
//   .          decimal point: the first one counts; it is shown only when a
//              decimal digit follows it
//   ,          anywhere in the section: group the integer digits by thousands
//   'x' "x"    quoted literal text
//   other      literal text, kept as it stands ("%" is literal: the value is
//              not multiplied by 100)
// Rounding works on the value's 15 significant decimal digits and takes halves
// away from zero (2.675 under "0.00" gives "2.68").
#include <QString>

namespace velko {

QString formatFloat(const QString& mask, double value);

} // namespace velko
