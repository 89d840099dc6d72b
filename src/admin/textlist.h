#pragma once
// A list of texts from UTF-8 literals, for the tables of captions.
#include <QStringList>
#include <initializer_list>

namespace velko {

inline QStringList utf8List(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* s : texts)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace velko
