#pragma once
// A disk that fails under SQLite: a file layer of the test's own, put under
// every connection opened while it lives, that passes everything to the
// system's and makes the writes or syncs of chosen files fail from a given
// one on, as a failing disk or one that has just filled does.
#include <QString>
#include <QStringList>

namespace velko::test {

class SqliteIoFault {
public:
    // Open and ShmMap count the openings of a file and the mappings of its
    // log's index (which makes the -shm file), once they are done.
    enum class Op { Write, Sync, Open, ShmMap };
    // As `code`: the process stops at that operation, before it is done,
    // until it is killed (a program killed amid its writes).
    static constexpr int kStopThere = -1;
    // As `code`: the process is killed (SIGKILL) at that operation, as a power
    // cut or the task manager ends the program, so that nothing after it is
    // written.
    static constexpr int kKill = -2;
    // The `nth` and every later `op` (counted from 1) on a file whose name
    // contains one of `names` fails with `code` (SQLITE_FULL,
    // SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC ...); `nth` 0 counts only.
    SqliteIoFault(const QStringList& names, Op op, int nth, int code);
    ~SqliteIoFault();
    SqliteIoFault(const SqliteIoFault&) = delete;
    SqliteIoFault& operator=(const SqliteIoFault&) = delete;

    // How many such operations there were, and whether one was failed.
    int seen() const;
    bool fired() const;
    // The files the counted operations went to (each once).
    QStringList files() const;
};

} // namespace velko::test
