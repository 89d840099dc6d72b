#pragma once
// A written PDF read back by poppler's pdftotext, one text per page.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velko::test {

// `layout` keeps the page's columns where they stand (-layout).
inline QStringList pdfPages(const QString& pdf, bool layout = true)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A copy kept under VELKO_SCREENSHOT_DIR for a look by eye.
inline void keepPdf(const QString& pdf, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELKO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QFile::remove(dir + QLatin1Char('/') + name);
        QFile::copy(pdf, dir + QLatin1Char('/') + name);
    }
}

} // namespace velko::test
