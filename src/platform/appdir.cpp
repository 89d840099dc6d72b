/*
 * Finds the program folder by trying in turn a set override, VELKO_HOME, the executable's folder
 * and the working directory.
 */
#include "platform/appdir.h"

#include <QCoreApplication>
#include <QDir>

namespace velko {
namespace {
QString& overrideDir()
{
    static QString d;
    return d;
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    const QByteArray env = qgetenv("VELKO_HOME");
    if (!env.isEmpty())
        return QDir(QString::fromLocal8Bit(env)).absolutePath();
    // Qt knows the executable's folder only once an application object exists; earlier calls get
    // the working directory.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString programPath(const QString& relative) { return programDir() + QLatin1Char('/') + relative; }

void setProgramDir(const QString& dir) { overrideDir() = dir.isEmpty() ? QString() : QDir(dir).absolutePath(); }

void applyLegacyPlatformSteps() {}

} // namespace velko
