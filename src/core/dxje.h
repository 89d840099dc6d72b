#pragma once
// The amount in Chinese capital numerals printed beside document totals.
#include <QChar>
#include <QString>

namespace velko {

// Capital digit of '0'..'9' (零 壹 贰 ... 玖); the empty text otherwise ('.' included).
QString getDxDigit(QChar c);
// Unit of the digit at `position` counted from the right of a digit string
// whose last two digits are 角 and 分: 1 分, 2 角, 3 none, then 拾 佰 仟 万 ...
// up to position 30; the empty text beyond.
QString getDxUnit(int position);
// "负壹仟贰佰叁拾肆元伍角陆分" for "-1234.56". Takes a plain decimal text
// (digits, at most one point, an optional leading minus); anything else gives
// the empty text. Decimals beyond the second are dropped, not rounded; an
// empty or zero amount gives "零元整".
QString getDxJe(const QString& amountText);

} // namespace velko
