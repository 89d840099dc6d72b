#pragma once
// Operators (jxc_admin): add, modify with the rename carried into the
// warehouses' operator-name lists, delete with its checks, copy and paste.
// Refusals and questions go through the Prompt; every write is one
// transaction. Passwords are stored as the login's hash, never as typed.
#include <QString>
#include <QVector>

namespace velko {

inline const QString kBuiltinOperatorSn = QStringLiteral("100001");

// What the add and modify dialogs hold.
struct AdminCard {
    QString name;
    QString roleSn;
    QString pwd, pwd2; // as typed; on modify both empty keep the stored password
    double zreoje = 0; // most small change the operator may waive
    bool pos = false;  // POS flag (never shown)
    bool jy = false;   // 停用 (modify only)
};

// One stored operator as the modify dialog shows it (no password).
struct AdminRow {
    qint64 id = 0;
    QString sn, name, roleSn, roleName;
    double zreoje = 0;
    bool pos = false, jy = false;
};

// The operator list's statement: with the role name, enabled operators
// first, then by id. Operators whose role row is missing are not listed.
QString adminListSql();
// The stored operator `id`; an empty row (id 0) when there is none.
AdminRow adminLoad(qint64 id);

// Adds an operator; its new code, or empty after a refusal.
QString adminAdd(const AdminCard& card);
// Saves operator `id`; false after a refusal. The built-in operator keeps
// its role and stays enabled whatever the card says.
bool adminModify(qint64 id, const AdminCard& card);
// Deletes operator `sn` after its checks and the question; true when deleted.
bool adminDelete(const QString& sn);

// `list` ("a,b,c,") with every element equal to `oldName` (without letter
// case) replaced by `newName`; the others and the closing comma stay.
QString renameListElement(const QString& list, const QString& oldName, const QString& newName);

// The copy buffer of the operator list.
struct AdminCopy {
    QString name;   // "复制 " + the source's name
    QString roleSn;
    QString pwd;    // the stored form (hash or empty)
    QString zreoje; // as text
    bool copied = false;
};
AdminCopy adminCopy(qint64 id);
// Appends the buffered operator under a new code (name = buffer name + the
// code), enabled and without the POS flag; its new code.
QString adminPaste(const AdminCopy& buffer);

} // namespace velko
