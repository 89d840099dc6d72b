/*
 * Keeps a second copy from running by means of a QLockFile whose path the constructor settles.
 * tryLock and release keep m_locked in step with the file, so repeating either changes nothing.
 */
#include "platform/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velko {

SingleInstance::SingleInstance(const QString& name, const QString& dir)
{
    QString folder = dir;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    QString clean = name;
    // Other characters would not do in a file name: "a b/c" gives "a_b_c.lock".
    clean.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    m_path = folder + QLatin1Char('/') + clean + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(m_path);
    // A live holder never goes stale; only a dead one's file is taken over.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::tryLock()
{
    if (m_locked)
        return true;
    m_locked = m_lock->tryLock(0);
    return m_locked;
}

void SingleInstance::release()
{
    if (m_locked) {
        m_lock->unlock();
        m_locked = false;
    }
}

bool ensureSingleInstance(const QString& name)
{
    static SingleInstance* instance = nullptr;
    if (instance)
        return instance->isLocked();
    // Never deleted, so the lock lasts as long as the process; a later call's name is ignored.
    instance = new SingleInstance(name);
    return instance->tryLock();
}

} // namespace velko
