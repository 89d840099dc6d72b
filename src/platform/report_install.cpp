/*
 * Copies report templates from the program's resources into the report/ folder. Installing fills
 * in only the missing files, while restoring replaces one named file; both create the folder
 * first, then go through copyOut, with reportPath deciding where each file lands.
 */
#include "platform/report_install.h"
#include "platform/appdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velko::report {

namespace {
const QString kResourceDir = QStringLiteral(":/report");

bool copyOut(const QString& name)
{
    const QString target = reportPath(name);
    // QFile::copy does not overwrite an existing file, so the old one must go first for a restore
    // to work.
    QFile::remove(target);
    if (!QFile::copy(kResourceDir + QLatin1Char('/') + name, target))
        return false;
    // Resource copies come out read-only; the designer must be able to save.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    return true;
}
} // namespace

QStringList builtinReportTemplates()
{
    return QDir(kResourceDir).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
}

QString reportPath(const QString& fileName)
{
    // Only a bare file name: a template name never reaches outside report/.
    return programPath(QStringLiteral("report/") + QFileInfo(fileName).fileName());
}

int installReportTemplates()
{
    QDir().mkpath(programPath(QStringLiteral("report")));
    int written = 0;
    for (const QString& name : builtinReportTemplates())
        if (!QFileInfo::exists(reportPath(name)) && copyOut(name))
            ++written;
    return written;
}

bool restoreReportTemplate(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // Checked before copyOut, which removes its target: an unknown name must not cost the file of
    // that name in report/.
    if (!QFileInfo::exists(kResourceDir + QLatin1Char('/') + name))
        return false;
    QDir().mkpath(programPath(QStringLiteral("report")));
    return copyOut(name);
}

} // namespace velko::report
