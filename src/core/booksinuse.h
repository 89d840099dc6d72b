#pragma once
// Whether another PC or another program works in a set of books, asked
// before the books are replaced, removed or cut under it (a restore, the
// deletion of an account set, the year-end closing): a copy that went on in
// books replaced or removed under it would write into a file no longer
// there, or lose its session and its unsaved work with them.
#include <QString>

class QSqlDatabase;

namespace velko {

// True when a connection other than this program's own holds the SQLite
// database `path` open (another copy of the program on the same books).
// Call with the program's own connections to it closed. A missing file is
// held by nobody.
bool sqliteBookHeldElsewhere(const QString& path);

// True when a client other than the session `ownPid` (0: none of this
// program's) works in server database `dbName`, asked through the server
// connection `on`. A session whose client has just gone (a backup's
// pg_dump) leaves within a moment; one that stays is another PC's.
bool serverBookHeldElsewhere(const QSqlDatabase& on, const QString& dbName, int ownPid = 0);

// The refusal shown when the books are held elsewhere.
QString bookHeldElsewhereText();

// True when a client other than this program's own connection to the books
// works in the books of the account set in use: on a server another session
// on the set's database, or a restore of it under way (a backup's pg_dump
// that has just ended is waited for a moment), on SQLite another connection
// holding the file open, of another copy of the program or of any program.
// No operation may be open on the main connection: on SQLite it is closed
// for the look and opened again on the same file. Database errors throw.
bool booksInUseElsewhere();

// The books for one operation of this program alone, for the year-end
// closing, which deletes what other PCs may be working on. Made before the
// operation, asked inside it once it holds the locks that keep every other
// PC's writes out (lockWholeBook, lockTablesForWrite): a PC that comes in
// after the look then waits for the operation, and none comes in between.
// On SQLite the connection takes the file for itself when no other
// connection holds it open: until the guard ends no other connection opens,
// reads or writes it. On a server alone() asks as booksInUseElsewhere does,
// and also counts a copy of the program whose session the server ended
// while its heartbeat is recent (otherCopyBeating): it works on and saves
// when it is back. Database errors throw.
class BooksAlone {
public:
    BooksAlone();
    ~BooksAlone();
    BooksAlone(const BooksAlone&) = delete;
    BooksAlone& operator=(const BooksAlone&) = delete;
    // Inside the operation, after its locks.
    bool alone();

private:
    void giveBack();
    bool m_file = false; // SQLite: the connection holds the file for itself
    bool m_sqlite = false;
    int m_busyMs = 0;
};

} // namespace velko
