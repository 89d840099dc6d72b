#pragma once
// What the backup, the restore and the start-up's recovery of restores
// share, and only they: the named steps where tests stop the program, the
// lock that tells a file a live process is writing from one a killed
// process left, a private SQLite connection, the replacement of a file in
// one step and a file's name as the operator is shown it. With them a
// backup or restore that is killed half-way leaves nothing under a name the
// program trusts, and the next start knows what it may clear.
#include <QString>

struct sqlite3;

namespace velko {

// Tests end the process at a named step (VELKO_ABORT_AT), or stop it there
// until it is killed (VELKO_PAUSE_AT), to see what the next start finds.
void crashPoint(const char* step);

// Held while a file is written or a restore is under way: the clean-up of
// another copy of the program leaves what a live process owns alone. The
// lock goes with the process, however it ends.
class OwnerLock {
public:
    OwnerLock() = default;
    explicit OwnerLock(const QString& path) { take(path, false); }
    // With `create`, makes `path` as a new empty file readable by its owner
    // only (a backup holds the password hashes of the books), owned from the
    // moment it exists. False when it cannot be made or locked.
    bool take(const QString& path, bool create);
    ~OwnerLock() { release(); }
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;
    bool held() const { return m_fd >= 0; }
    // Before anything of this process opens the file as a database: closing
    // a descriptor drops the process's record locks on the file.
    void release();

private:
    int m_fd = -1;
};

// True when a live process holds the OwnerLock of `path`.
bool ownedByLiveProcess(const QString& path);

// A private connection closed on every path out.
struct OwnedDb {
    sqlite3* db = nullptr;
    OwnedDb() = default;
    ~OwnedDb();
    OwnedDb(const OwnedDb&) = delete;
    OwnedDb& operator=(const OwnedDb&) = delete;
};

// Puts `from` in the place of `to` in one step: the name holds the old
// file or the complete new one, never a part.
bool replaceFile(const QString& from, const QString& to);

// `file` as the operator is shown it: absolute, with the platform's separators.
QString nativeName(const QString& file);

} // namespace velko
