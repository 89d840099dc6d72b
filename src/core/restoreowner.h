#pragma once
// The restore under way of a server account set, shared by the restore and
// the start-up's recovery of restores: an advisory lock of the server, held
// on the catalogue database from a restore's first step to its last, so
// that two restores of one set never run at once and the start of another
// copy leaves the scratch databases of a live restore alone.
#include <QSqlDatabase>
#include <QString>

namespace velko {

// Held from construction while owned(); the lock goes with the connection,
// however the program ends.
class ServerRestoreOwner {
public:
    // Takes the lock of the restore of server database `target`.
    explicit ServerRestoreOwner(const QString& target);
    ~ServerRestoreOwner();
    ServerRestoreOwner(const ServerRestoreOwner&) = delete;
    ServerRestoreOwner& operator=(const ServerRestoreOwner&) = delete;
    // False when another live restore of the same set holds it.
    bool owned() const { return m_owned; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_conn, false); }
    // True when a client other than the connection `ownPid` works in
    // database `dbName` (serverBookHeldElsewhere).
    bool othersOn(const QString& dbName, const QString& ownPid = QStringLiteral("0")) const;

private:
    static inline int s_count = 0;
    QString m_conn;
    bool m_owned = false;
};

} // namespace velko
