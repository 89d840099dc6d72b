#pragma once
// First start: the program makes the built-in account set and the account-set
// catalogue when its data folder lacks them, and checks the files it finds
// before anything opens them, so a damaged or unusable file is named in
// plain words instead of being replaced or failing half-way.
#include "core/db.h"

#include <QString>

namespace velko {

inline const QString kBuiltinZtSn = QStringLiteral("100001");
inline const QString kBuiltinZtName = QStringLiteral("默认帐套");
inline const QString kBuiltinDbFile = QStringLiteral("jxc.mdb");
inline const QString kCatalogueFile = QStringLiteral("codeinfo.dll");

// What a database file is expected to hold.
enum class DbFileKind {
    AccountSet, // an account set (jxc.mdb, jxc_<code>.mdb): has jxc_admin
    Catalogue   // the account-set catalogue (codeinfo.dll): has jxc_xtzt
};

// Why a database file cannot be used.
struct FileProblem {
    enum Kind {
        None,
        Missing,     // the file is not there
        NotWritable, // the file or its folder cannot be read or written by this user
        NotOurs,     // empty, damaged, or not a database of this program
        DiskFull,    // its disk has no room for the engine's side files or pages
        Locked,      // another program holds a lock on it
        Unreadable   // the disk or file system fails to read or write it
    };
    Kind kind = None;
    QString path;       // the file (or folder) concerned
    DbFileKind fileKind = DbFileKind::AccountSet;
    QString detail;     // the engine's own words, for the cases that give them
    explicit operator bool() const { return kind != None; }
    // The Chinese message naming the file and what to do.
    QString message() const;
};

// Why SQLite could not open or read the database at `path`, given its
// result code: a full disk, a permission, a lock, an I/O failure and a file
// that is not ours are told apart, since only the last is mended by a restore.
FileProblem diagnoseDatabaseFile(const QString& path, DbFileKind kind, int sqliteCode, const QString& detail = {});

// Whether the file system holding `folder` is out of room for the books:
// less free than a transaction's journal pages need.
bool diskFullAt(const QString& folder);

// Checks `path` as a database of `kind` without creating or changing it
// (a file without its owner's write bit gets it back, as the program
// always did). FileProblem::None when it can be opened and worked on.
FileProblem checkDatabaseFile(const QString& path, DbFileKind kind);

// A database file of the program that cannot be used.
class ProgramFileError : public DbError {
public:
    explicit ProgramFileError(FileProblem p);
    const FileProblem& problem() const { return m_problem; }
    // False for a problem of the disk, the rights or a lock: the books are
    // whole, and the program must not end as it does for a foreign file.
    bool meansFileIsBad() const { return m_problem.kind == FileProblem::NotOurs || m_problem.kind == FileProblem::Missing; }

private:
    FileProblem m_problem;
};

// Gives the file (or folder) read and write rights for its owner only: the
// databases and backups hold password hashes. Quietly does nothing where
// the file is not ours to change.
void restrictToOwner(const QString& path);

// Builds an account-set database file at `target` (every table with its
// seeds) through a side file put in place only when complete, so nothing
// half-built is ever left under the name; a file of that name is replaced.
// The account-set connection is closed afterwards. Throws on failure.
void buildDatabaseFile(const QString& target);

// Creates the catalogue database (data/codeinfo.dll) with its table jxc_xtzt
// at `path`, holding the row of the built-in account set.
void createCatalogue(const QString& path);

// Makes data/, data/jxc.mdb (every table with its seeds) and
// data/codeinfo.dll where they are missing; leaves the account-set
// connection on data/jxc.mdb. Returns true when anything was made.
// Throws ProgramFileError for a file that is there but cannot be used, and
// for a missing jxc.mdb beside an existing catalogue (the books were made
// once and are gone: a fresh empty set would hide that). Never replaces a
// file that exists.
bool ensureProgramData();

// The start-up's call: ensureProgramData, with a ProgramFileError shown in
// a "系统提示" box that ends with "系统将退出！"; false then. Other errors
// propagate.
bool startProgramData();

} // namespace velko
