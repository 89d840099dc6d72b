#pragma once
// The barcodes of a written PDF as a reader finds them: the pages drawn by
// poppler's pdftoppm at a printer's resolution, read by zbar's zbarimg.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>

#include "platform/report_template.h"

namespace velko::test {

// Every code found in the images `pngs`, sorted.
inline QStringList decodedImageCodes(const QStringList& pngs)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("-q"), QStringLiteral("--raw")} + pngs);
    p.waitForFinished(60000);
    QStringList codes = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

// Every code found on the pages of `pdf` drawn at `dpi`, sorted; `dir`
// takes the page images.
inline QStringList decodedCodes(const QString& pdf, int dpi, const QString& dir)
{
    const QString stem = dir + QStringLiteral("/page%1").arg(dpi);
    const QStringList pattern{QStringLiteral("page%1*.png").arg(dpi)};
    for (const QString& f : QDir(dir).entryList(pattern, QDir::Files))
        QFile::remove(dir + QLatin1Char('/') + f);
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                    QStringLiteral("-gray"), pdf, stem});
    QStringList pngs;
    for (const QString& f : QDir(dir).entryList(pattern, QDir::Files, QDir::Name))
        pngs << dir + QLatin1Char('/') + f;
    return decodedImageCodes(pngs);
}

// Sets every barcode of the template in `file` to `symbology`.
inline void setTemplateBarcodes(const QString& file, const QString& symbology)
{
    report::ReportTemplate t = report::loadTemplateFile(file);
    for (report::ReportBand& b : t.bands)
        for (report::ReportObject& o : b.objects)
            if (o.kind == report::ObjectKind::Barcode)
                o.symbology = symbology;
    report::saveTemplateFile(t, file);
}

// What is wrong with a message that names goods and why: each of `named`
// (how its line starts, with the text its line must hold) has its line and
// no other goods ("，条码 ") is named. Empty when right.
inline QString namedGoodsMismatch(const QString& msg, const std::map<QString, QString>& named)
{
    const QStringList lines = msg.split(QLatin1Char('\n'));
    QStringList wrong;
    for (const auto& [start, why] : named) {
        // clang 14 takes no structured binding into a lambda.
        const QString& head = start;
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(head); });
        if (line == lines.end())
            wrong << QStringLiteral("not named: ") + start;
        else if (!line->contains(why))
            wrong << QStringLiteral("without “%1”: %2").arg(why, *line);
    }
    if (lines.filter(QStringLiteral("，条码 ")).size() != int(named.size()))
        wrong << QStringLiteral("other goods named");
    return wrong.isEmpty() ? QString() : wrong.join(QLatin1Char('\n')) + QStringLiteral("\n---\n") + msg;
}

} // namespace velko::test
