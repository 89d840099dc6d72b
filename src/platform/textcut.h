#pragma once
// Texts cut to a length (a column's, a message's): never between the two
// code units of a character beyond the first plane, which would leave half
// a character to be stored or shown as another.
#include <QString>

namespace velko {

// At most the first `n` code units of `s`; one fewer when the last of them
// is the first half of a character made of two.
inline QString cutText(const QString& s, qsizetype n)
{
    if (n <= 0)
        return {};
    if (s.size() <= n)
        return s;
    return s.left(s.at(n - 1).isHighSurrogate() ? n - 1 : n);
}

} // namespace velko
