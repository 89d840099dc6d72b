#include "core/firststart.h"

#include "core/db.h"
#include "core/schema.h"
#include "platform/appdir.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

namespace velko {

void createCatalogue(const QString& path)
{
    const QString conn = QStringLiteral("velko_catalogue_build");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (!db.open())
            throw DbError(QStringLiteral("无法创建帐套目录 %1").arg(QDir::toNativeSeparators(path)));
        {
            Transaction tx(db);
            execSqlOn(db, QStringLiteral("create table if not exists jxc_xtzt ("
                                         "id INTEGER CONSTRAINT StatePrimary PRIMARY KEY AUTOINCREMENT, "
                                         "zt_sn VARCHAR(8) COLLATE NOCASE, zt_name VARCHAR(64) COLLATE NOCASE, "
                                         "zt_default BOOLEAN, zt_forbid BOOLEAN, zt_note VARCHAR(200) COLLATE NOCASE, "
                                         "zt_dbname VARCHAR(64) COLLATE NOCASE, zt_dbpwd VARCHAR(32) COLLATE NOCASE)"));
            if (getSqlValueOn(db, QStringLiteral("select count(*) from jxc_xtzt where zt_sn=?"), {kBuiltinZtSn})
                == QLatin1String("0")) {
                execSqlOn(db,
                          QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,"
                                         "zt_dbpwd) values (?,?,1,0,?,?,'')"),
                          {kBuiltinZtSn, kBuiltinZtName, QStringLiteral("系统内置帐套"), kBuiltinDbFile});
            }
            tx.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}

bool ensureProgramData()
{
    bool made = false;
    const QString dataDir = programPath(QStringLiteral("data"));
    QDir().mkpath(dataDir);
    const QString catalogue = dataDir + QStringLiteral("/codeinfo.dll");
    if (!QFile::exists(catalogue)) {
        createCatalogue(catalogue);
        made = true;
    }
    const QString builtin = dataDir + QLatin1Char('/') + kBuiltinDbFile;
    if (!QFile::exists(builtin)) {
        // Build into a side file and move it in place, so an interrupted first
        // start never leaves a half-built jxc.mdb behind.
        const QString part = builtin + QStringLiteral(".new");
        QFile::remove(part);
        openDatabasePath(part, true);
        try {
            createAllTables();
        } catch (...) {
            closeDatabase();
            QFile::remove(part);
            throw;
        }
        closeDatabase();
        QFile::remove(part + QStringLiteral("-wal"));
        QFile::remove(part + QStringLiteral("-shm"));
        if (!QFile::rename(part, builtin))
            throw DbError(QStringLiteral("无法创建数据库文件 %1").arg(QDir::toNativeSeparators(builtin)));
        made = true;
    }
    openDatabase(kBuiltinDbFile);
    return made;
}

} // namespace velko
