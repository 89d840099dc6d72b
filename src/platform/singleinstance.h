#pragma once
// One running copy of the program per user: a lock file named after the
// program in the runtime (or temporary) folder. A second copy ends at once.
#include <QString>
#include <memory>

class QLockFile;

namespace velko {

inline const QString kInstanceName = QStringLiteral("qorvane");

class SingleInstance {
public:
    // `dir` empty: the user's runtime folder, else the temporary folder.
    explicit SingleInstance(const QString& name = kInstanceName, const QString& dir = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; false when another copy holds it. A lock left by a
    // copy that crashed is taken over.
    bool tryLock();
    bool isLocked() const { return m_locked; }
    void release();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_locked = false;
};

// Start-up guard: true when this is the only copy; the lock is held until exit.
bool ensureSingleInstance(const QString& name = kInstanceName);

} // namespace velko
