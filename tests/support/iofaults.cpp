/*
 * Puts a wrapper over SQLite's default file layer, so that chosen operations on chosen files can
 * be counted and made to fail. The constructor fills the one shared state and registers the
 * wrapper as the default. From then on xOpen pairs each file with the real one beneath and marks
 * it as watched when its name matches. The write, sync, mapping and open paths ask faultAt whether
 * to fail, while the other calls go straight through. The destructor makes the real layer the
 * default again.
 */
#include "iofaults.h"

#include <csignal>
#include <gtest/gtest.h>
#include <csignal>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

namespace velko::test {

namespace {

// SQLite calls the methods below as plain functions, so what they need is kept in one static
// object. The mutex guards the count, the flag and the file list, which operations change while a
// test may be reading them.
struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs shim{};
    sqlite3_io_methods methods{};
    QStringList names;
    SqliteIoFault::Op op = SqliteIoFault::Op::Write;
    int nth = 0;
    int code = SQLITE_IOERR;
    int seen = 0;
    bool fired = false;
    QStringList files;
    std::mutex m;
};

State& state()
{
    static State s;
    return s;
}

// SQLite hands out one block of szOsFile bytes per file. `base` has to come first because the
// sqlite3_file pointer is cast to this type, and the real layer's file object lies directly behind
// the struct.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    QString* name; // set for a watched file only
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

// True when this operation is to fail.
bool faultAt(sqlite3_file* f, SqliteIoFault::Op op)
{
    auto* ff = reinterpret_cast<FaultFile*>(f);
    State& s = state();
    if (!ff->name || s.op != op)
        return false;
    const std::lock_guard<std::mutex> lock(s.m);
    ++s.seen;
    if (!s.files.contains(*ff->name))
        s.files << *ff->name;
    // With nth 3 the first two operations pass and the third and all later ones fail. With nth 0
    // the count still rises but nothing fails.
    if (s.nth > 0 && s.seen >= s.nth) {
        s.fired = true;
        // The signal is raised again in a loop, so a process that is continued stops once more
        // instead of going on to the operation.
        if (s.code == SqliteIoFault::kStopThere)
            for (;;)
                ::raise(SIGSTOP);
        return true;
    }
    return false;
}

// The result of an operation that is to fail.
int failure()
{
    // Write and sync get here before the real call is made, so the process dies with that
    // operation left undone.
    if (state().code == SqliteIoFault::kKill)
        ::kill(::getpid(), SIGKILL);
    return state().code;
}

int xClose(sqlite3_file* f)
{
    // The name was allocated in xOpen and belongs to this file, so it is freed here. Clearing the
    // pointer also keeps a closed file from counting as watched.
    auto* ff = reinterpret_cast<FaultFile*>(f);
    const int rc = ff->real->pMethods ? ff->real->pMethods->xClose(ff->real) : SQLITE_OK;
    delete ff->name;
    ff->name = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    if (faultAt(f, SqliteIoFault::Op::Write))
        return failure();
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 n) { return realOf(f)->pMethods->xTruncate(realOf(f), n); }
int xSync(sqlite3_file* f, int flags)
{
    if (faultAt(f, SqliteIoFault::Op::Sync))
        return failure();
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* n) { return realOf(f)->pMethods->xFileSize(realOf(f), n); }
int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int xShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p)
{
    // The real mapping comes first, and an error of its own is returned without being counted.
    const int rc = realOf(f)->pMethods->xShmMap(realOf(f), i, sz, ext, p);
    if (rc == SQLITE_OK && faultAt(f, SqliteIoFault::Op::ShmMap))
        return state().code;
    return rc;
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, fl); }
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); }

int xOpen(sqlite3_vfs*, sqlite3_filename zName, sqlite3_file* f, int flags, int* outFlags)
{
    State& s = state();
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->name = nullptr;
    // A null method table tells SQLite that the file is not open, so after a failed open it does
    // not call xClose.
    ff->base.pMethods = nullptr;
    const int rc = s.real->xOpen(s.real, zName, ff->real, flags, outFlags);
    if (rc != SQLITE_OK || !ff->real->pMethods)
        return rc;
    s.methods.iVersion = ff->real->pMethods->iVersion;
    ff->base.pMethods = &s.methods;
    const QString name = zName ? QString::fromUtf8(zName) : QString();
    // A name matches as a substring, so "a.db" also watches "a.db-wal". Files that SQLite opens
    // without a name are never watched.
    for (const QString& n : s.names)
        if (!name.isEmpty() && name.contains(n)) {
            ff->name = new QString(name);
            break;
        }
    // The real file is already open by now, so it is closed here and the name freed. The method
    // table is then cleared, or SQLite would close the file a second time.
    if (faultAt(f, SqliteIoFault::Op::Open)) {
        xClose(f);
        ff->base.pMethods = nullptr;
        return s.code;
    }
    return rc;
}

} // namespace

SqliteIoFault::SqliteIoFault(const QStringList& names, Op op, int nth, int code)
{
    State& s = state();
    if (s.real)
        ADD_FAILURE() << "one disk fault at a time";
    // Looked up before the wrapper is registered, since afterwards the default would be the
    // wrapper itself.
    s.real = sqlite3_vfs_find(nullptr);
    s.names = names;
    s.op = op;
    s.nth = nth;
    s.code = code;
    s.seen = 0;
    s.fired = false;
    s.files.clear();
    s.methods = sqlite3_io_methods{3,         xClose,   xRead,        xWrite,    xTruncate,   xSync,
                                   xFileSize, xLock,    xUnlock,      xCheckReservedLock, xFileControl,
                                   xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                   xShmUnmap, xFetch,   xUnfetch};
    // The copy keeps the real layer's other functions, such as deleting files or checking that
    // they exist. Only the name, the file size, the list link and xOpen are replaced.
    s.shim = *s.real;
    s.shim.zName = "velko_io_fault";
    // Room for both objects in one block: with 8-byte pointers, 24 bytes for FaultFile and then
    // the real layer's own size.
    s.shim.szOsFile = int(sizeof(FaultFile)) + s.real->szOsFile;
    s.shim.pNext = nullptr;
    s.shim.xOpen = xOpen;
    sqlite3_vfs_register(&s.shim, 1);
}

SqliteIoFault::~SqliteIoFault()
{
    // Connections opened under the fault should be closed before this runs, because opening
    // another file through the wrapper uses s.real, which is null afterwards. That null also lets
    // the next fault be set up.
    State& s = state();
    sqlite3_vfs_unregister(&s.shim);
    sqlite3_vfs_register(s.real, 1);
    s.real = nullptr;
}

int SqliteIoFault::seen() const
{
    const std::lock_guard<std::mutex> lock(state().m);
    return state().seen;
}

bool SqliteIoFault::fired() const
{
    const std::lock_guard<std::mutex> lock(state().m);
    return state().fired;
}

QStringList SqliteIoFault::files() const
{
    const std::lock_guard<std::mutex> lock(state().m);
    return state().files;
}

} // namespace velko::test
