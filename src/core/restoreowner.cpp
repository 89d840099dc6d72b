/*
 * Claims the restore of one target database by a PostgreSQL session advisory lock, on a connection
 * opened just for this object. The lock lives as long as that connection, so the destructor
 * releases it by closing.
 */
#include "core/restoreowner.h"

#include "core/booksinuse.h"
#include "core/db.h"
#include "core/dbserver.h"

namespace velko {

ServerRestoreOwner::ServerRestoreOwner(const QString& target)
    : m_conn(QStringLiteral("velko_restore_owner_") + QString::number(++s_count))
{
    openServerConnection(m_conn, serverSettings().catalogue, QStringLiteral("codeinfo.dll"));
    // The try form returns at once instead of waiting, so a lock held by another session leaves
    // m_owned false.
    m_owned = getSqlValueOn(db(),
                            QStringLiteral("select case when pg_try_advisory_lock(hashtext(?)) then 1 else 0 end"),
                            {QStringLiteral("velko restore ") + target})
        == QLatin1String("1");
}

ServerRestoreOwner::~ServerRestoreOwner()
{
    QSqlDatabase::database(m_conn, false).close();
    QSqlDatabase::removeDatabase(m_conn);
}

bool ServerRestoreOwner::othersOn(const QString& dbName, const QString& ownPid) const
{
    return serverBookHeldElsewhere(db(), dbName, ownPid.toInt());
}

} // namespace velko
