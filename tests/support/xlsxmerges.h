#pragma once
// The cell ranges the first sheet of an exported .xlsx merges.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <zip.h>

namespace velko::test {

// As Excel names them ("A1:B1"), in the sheet's order; none for a file that cannot be read.
inline QStringList xlsxMerges(const QString& file)
{
    QStringList out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!z)
        return out;
    zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
    QByteArray xml;
    char buf[4096];
    for (zip_int64_t n; f && (n = zip_fread(f, buf, sizeof buf)) > 0;)
        xml.append(buf, int(n));
    if (f)
        zip_fclose(f);
    zip_close(z);
    static const QRegularExpression merge(QStringLiteral("<mergeCell ref=\"([A-Z0-9:]+)\""));
    for (auto it = merge.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

} // namespace velko::test
