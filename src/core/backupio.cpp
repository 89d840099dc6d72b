/*
 * Runs the file-level steps of a backup or restore on POSIX calls, where an flock on an open
 * descriptor marks a file as owned and another process finds that out by trying the same lock
 * without waiting.
 */
#include "core/backupio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace velko {

void crashPoint(const char* step)
{
    // _exit skips destructors and exit handlers, so files stay as a killed process leaves them.
    if (qgetenv("VELKO_ABORT_AT") == step)
        ::_exit(86);
    if (qgetenv("VELKO_PAUSE_AT") == step)
        for (;;)
            ::raise(SIGSTOP);
}

bool OwnerLock::take(const QString& path, bool create)
{
    release();
    m_fd = create ? ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                  : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        release();
    return held();
}

void OwnerLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool ownedByLiveProcess(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only EWOULDBLOCK tells of another holder; a different flock error counts as unowned, as a
    // failed open does.
    const bool owned = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return owned;
}

OwnedDb::~OwnedDb()
{
    if (db)
        sqlite3_close_v2(db);
}

bool replaceFile(const QString& from, const QString& to)
{
    // rename works only within one file system; across two it fails and `to` stays as it was.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString nativeName(const QString& file) { return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()); }

} // namespace velko
