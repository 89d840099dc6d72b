#include "core/booksinuse.h"

#include "core/backup.h"
#include "core/db.h"

namespace velko {

bool booksInUseElsewhere()
{
    if (inTransaction())
        throw DbError(QStringLiteral("booksInUseElsewhere: an operation is open"));
    if (currentDialect() == SqlDialect::PostgreSQL)
        return serverBookHeldElsewhere(getSqlValue(QStringLiteral("select current_database()")),
                                       getSqlValue(QStringLiteral("select pg_backend_pid()")));
    // The program's own connection holds the file as any other would.
    const QString path = currentDatabasePath();
    closeDatabase();
    const bool held = sqliteBookHeldElsewhere(path);
    openDatabasePath(path);
    return held;
}

} // namespace velko
