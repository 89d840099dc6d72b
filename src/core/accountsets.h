#pragma once
// The account-set catalogue (jxc_xtzt in data/codeinfo.dll, or the catalogue
// database of the server): adding, editing and deleting account sets, the
// default rule, and the backup and restore of one set.
#include <QDateTime>
#include <QString>
#include <QVector>

namespace velko {

struct ZtRow {
    qint64 id = 0;
    QString sn, name, note, dbName;
    bool isDefault = false;
    bool forbid = false;
};

// Opens the catalogue connection for its lifetime when it is not open yet.
class CatalogueSession {
public:
    CatalogueSession();
    ~CatalogueSession();
    CatalogueSession(const CatalogueSession&) = delete;
    CatalogueSession& operator=(const CatalogueSession&) = delete;

private:
    bool m_opened = false;
};

// Every row of the catalogue by id.
QVector<ZtRow> listCatalogue();
// The catalogue row of code `sn`; id 0 when there is none.
ZtRow catalogueRow(const QString& sn);
// True when `row` is the account set in use (its file is gZtDbName).
bool isSetInUse(const ZtRow& row);

// Adds an account set: its database (data/jxc_<code>.mdb, or that database
// on the server) is built fresh with every table and its seed rows, and
// only when it is complete is the catalogue row written (with the other
// default flags cleared when `isDefault`), all in one transaction; a failure
// removes the new database and leaves the catalogue as it was. Name and
// note are trimmed and made SQL-safe. Returns the new row.
ZtRow createAccountSet(const QString& name, const QString& note, bool isDefault, bool forbid);

// Saves name, note and flags of row `id`: the other default flags cleared
// when it becomes the default, then the default rule; one transaction. The
// built-in set cannot be disabled (DbError).
void updateAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault, bool forbid);

// When no set is the default, the built-in set "100001" becomes it.
void setDefaultZT();

// Why a set may not be deleted: the message, empty when it may.
QString deleteRefusal(const ZtRow& row);
// Deletes the set's catalogue row and its database; refused (DbError with
// the message of deleteRefusal) for the default, the built-in set and the
// set in use. A database that cannot be removed keeps the row.
void deleteAccountSet(const ZtRow& row);

// The file a backup of `row` made now in `folder` gets: folder + name + time + ".DAT".
QString accountSetBackupPath(const QString& folder, const QString& ztName, const QDateTime& when);

} // namespace velko
