#pragma once
// A small file system of the test's own: a tmpfs mounted over a folder (as
// root only), with the folder's files copied in, that the test fills until
// only a few bytes are free. Unmounted again, with its files copied back,
// when it goes.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace velko::test {

class SmallDisk {
public:
    // Mounts a file system of `bytes` over `folder`; ok() is false where the
    // test cannot mount one (not root, no tmpfs).
    SmallDisk(const QString& folder, qint64 bytes) : m_folder(QFileInfo(folder).absoluteFilePath())
    {
        if (::geteuid() != 0)
            return;
        m_aside = std::make_unique<QTemporaryDir>();
        if (!m_aside->isValid() || !copyFiles(m_folder, m_aside->path()))
            return;
        const QByteArray opts = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    opts.constData())
            != 0)
            return;
        m_mounted = true;
        m_ok = copyFiles(m_aside->path(), m_folder);
    }
    ~SmallDisk()
    {
        if (!m_mounted)
            return;
        release();
        // What the test left on the small disk goes back to the folder beneath.
        QTemporaryDir back;
        copyFiles(m_folder, back.path());
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        copyFiles(back.path(), m_folder);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return m_ok; }

    // Bytes still free for an ordinary user of the file system.
    qint64 freeBytes() const
    {
        struct statvfs st {};
        ::statvfs(QFile::encodeName(m_folder).constData(), &st);
        return qint64(st.f_bavail) * qint64(st.f_frsize);
    }

    // Takes all room but about `leave` bytes (whole pages) with a filler file.
    void fill(qint64 leave)
    {
        release();
        const QByteArray name = QFile::encodeName(m_folder + QStringLiteral("/.filler"));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return;
        const QByteArray chunk(4096, 'f');
        qint64 written = 0;
        for (;;) {
            const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (n <= 0)
                break;
            written += n;
        }
        if (leave > 0 && ::ftruncate(fd, written > leave ? written - leave : 0) != 0)
            written = 0;
        ::close(fd);
    }

    // Frees the room the filler took.
    void release() { QFile::remove(m_folder + QStringLiteral("/.filler")); }

private:
    static bool copyFiles(const QString& from, const QString& to)
    {
        bool ok = true;
        QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (QFileInfo(f).fileName() == QLatin1String(".filler"))
                continue;
            const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(f);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::remove(target);
            ok = QFile::copy(f, target) && ok;
        }
        return ok;
    }

    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_aside;
    bool m_mounted = false;
    bool m_ok = false;
};

} // namespace velko::test
