/*
 * Turns a failed write into words an operator can act on. The target and its folder are probed
 * first, and the errno the caller kept decides only when the probes find nothing; fileErrorText()
 * words both, and notWrittenMessage() wraps the result with the path.
 */
#include "platform/fileerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace velko {

QString fileErrorText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足，请腾出磁盘空间后再试");
    case EIO:
        return QStringLiteral("磁盘读写错误，请检查磁盘和文件系统后再试");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("当前用户没有读写该文件夹的权限");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    case EISDIR:
        return QStringLiteral("已有同名的文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    default:
        // What the system says, for the rare rest.
        return QStringLiteral("系统错误：") + QString::fromLocal8Bit(std::strerror(err));
    }
}

QString whyNotWritten(const QString& file, int err)
{
    const QFileInfo fi(file);
    if (fi.isDir())
        return fileErrorText(EISDIR);
    if (!QFileInfo(fi.absolutePath()).isDir())
        return fileErrorText(ENOENT);
    // Creating a file needs write and search permission on its folder, hence both flags; access()
    // leaves its reason in errno.
    if (::access(QFile::encodeName(fi.absolutePath()).constData(), W_OK | X_OK) != 0)
        return fileErrorText(errno);
    if (fi.exists() && ::access(QFile::encodeName(fi.absoluteFilePath()).constData(), W_OK) != 0)
        return fileErrorText(errno);
    return err ? fileErrorText(err) : QString();
}

QString notWrittenMessage(const QString& file, int err)
{
    // An empty reason, possible only with err 0, leaves the brackets out of the message.
    const QString why = whyNotWritten(file, err);
    return QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(file)
           + (why.isEmpty() ? QString() : QStringLiteral("（") + why + QStringLiteral("）"));
}

} // namespace velko
