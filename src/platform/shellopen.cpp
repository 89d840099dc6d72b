/*
 * Turns a text into a URL and hands it to the desktop, or to the handler if one is set. A text
 * that starts with a listed scheme is parsed strictly; anything else is a file, looked up in the
 * program folder when relative, and must exist. Exceptions, the handler's included, become false.
 */
#include "platform/shellopen.h"

#include "platform/appdir.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace velko {

namespace {
ShellOpenHandler g_handler;

bool isWebUrl(const QString& t)
{
    static const char* const schemes[] = {"http:", "https:", "mailto:", "ftp:"};
    for (const char* s : schemes)
        if (t.startsWith(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

ShellOpenHandler setShellOpenHandler(ShellOpenHandler h)
{
    ShellOpenHandler old = std::move(g_handler);
    g_handler = std::move(h);
    return old;
}

bool shellOpen(const QString& target)
{
    try {
        const QString t = target.trimmed();
        if (t.isEmpty())
            return false;
        QUrl url;
        if (isWebUrl(t)) {
            url = QUrl(t, QUrl::StrictMode);
            if (!url.isValid())
                return false;
        } else {
            QString path = t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(t).toLocalFile() : t;
            if (QFileInfo(path).isRelative())
                path = programPath(path);
            if (!QFileInfo::exists(path))
                return false;
            url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        }
        // The handler gets a plain path for a file and the URL's text for the rest.
        if (g_handler)
            return g_handler(url.isLocalFile() ? url.toLocalFile() : url.toString());
        return QDesktopServices::openUrl(url);
    } catch (...) {
        return false;
    }
}

} // namespace velko
