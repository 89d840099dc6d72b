#pragma once
// Sets the unpacked size that the local and central headers of every entry
// of a zip claim (the zip headers are the file's word, not the truth).
#include <QByteArray>

namespace velko::test {

inline QByteArray claimSize(QByteArray zip, quint32 size)
{
    auto patch = [&](const QByteArray& sig, int at) {
        for (qsizetype i = zip.indexOf(sig); i >= 0; i = zip.indexOf(sig, i + 4))
            for (int k = 0; k < 4; ++k)
                zip[i + at + k] = char((size >> (8 * k)) & 0xFF);
    };
    patch(QByteArray("PK\x03\x04", 4), 22);
    patch(QByteArray("PK\x01\x02", 4), 24);
    return zip;
}

} // namespace velko::test
