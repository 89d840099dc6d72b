#include "core/dbserver.h"

#include "core/db.h"
#include "core/firststart.h"
#include "core/runningcopy.h"
#include "core/schema.h"
#include "platform/appdir.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>

namespace velko {

namespace {

// libpq's side of the network: a server that went silent is noticed by the
// keep-alives of an idle connection in about a minute, and a statement sent
// into a network that is gone fails once its data stays unanswered for 20 s
// (the system's own retransmissions would wait a quarter of an hour). A
// statement the server is working on keeps the connection answered, however long.
const QString kNetworkOptions = QStringLiteral(
    "connect_timeout=10;keepalives=1;keepalives_idle=30;keepalives_interval=10;keepalives_count=3;"
    "tcp_user_timeout=20000");

// Reading the ini at every open would cost little, but the settings are read
// for every statement's dialect choice; keep them until the file changes.
struct CachedSettings {
    QString path;
    QDateTime stamp;
    qint64 size = -1;
    ServerSettings settings;
};

ServerSettings readSettings(const QString& path)
{
    ServerSettings s;
    if (!QFileInfo::exists(path))
        return s;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    s.enabled = ini.value(QStringLiteral("engine")).toString().trimmed().compare(QLatin1String("postgresql"),
                                                                                 Qt::CaseInsensitive)
        == 0;
    s.host = ini.value(QStringLiteral("host")).toString().trimmed();
    s.port = ini.value(QStringLiteral("port")).toString().trimmed().toInt();
    s.user = ini.value(QStringLiteral("user")).toString().trimmed();
    const QString cat = ini.value(QStringLiteral("catalogue")).toString().trimmed();
    if (!cat.isEmpty())
        s.catalogue = cat;
    if (ini.contains(QStringLiteral("prefix")))
        s.prefix = ini.value(QStringLiteral("prefix")).toString().trimmed();
    return s;
}

// A connection of its own to the server's maintenance database, for
// creating and dropping databases (which cannot run inside one).
class AdminConnection {
public:
    AdminConnection() : m_name(QStringLiteral("velko_server_admin_%1").arg(++counter()))
    {
        const ServerSettings s = serverSettings();
        QString lastError;
        for (const char* maint : {"postgres", "template1"}) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
            db.setHostName(s.host);
            if (s.port > 0)
                db.setPort(s.port);
            db.setUserName(s.user);
            db.setDatabaseName(QString::fromLatin1(maint));
            db.setConnectOptions(kNetworkOptions);
            if (db.open())
                return;
            lastError = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
        }
        throw DbError(QStringLiteral("无法连接数据库服务器：%1").arg(lastError));
    }
    ~AdminConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    AdminConnection(const AdminConnection&) = delete;
    AdminConnection& operator=(const AdminConnection&) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
};

// Database names go into DDL, which takes no parameters: only names that
// serverDatabaseName makes (or a configured name of the same characters) pass.
QString checkedName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!re.match(name).hasMatch())
        throw DbError(QStringLiteral("数据库名称无效：%1（只能使用小写字母、数字和下划线）").arg(name));
    return name;
}

void setUpSession(QSqlDatabase db)
{
    QSqlQuery q(db);
    // The waits of ServerWaits, and the server's side of the keep-alives: a
    // PC that vanished is noticed between statements and, by the check of
    // the client's connection, during one. One statement, at connect only;
    // settings an older server lacks are left out.
    const ServerWaits w = serverWaits();
    q.prepare(QStringLiteral(
        "select count(set_config(s.name,v.setting,false)) from pg_settings s join (values "
        "('lock_timeout',?),('idle_in_transaction_session_timeout',?),('tcp_keepalives_idle','30'),"
        "('tcp_keepalives_interval','10'),('tcp_keepalives_count','3'),('tcp_user_timeout','20000'),"
        "('client_connection_check_interval','10000')) v(name,setting) on s.name=v.name"));
    q.addBindValue(QString::number(w.lockWait));
    q.addBindValue(QString::number(w.idleInOperation));
    q.exec();
    // The notices of "drop table if exists" and the like are no news to the operator.
    q.exec(QStringLiteral("set client_min_messages to warning"));
    // The program's statements run in milliseconds to seconds: compiling one
    // of the reports' long CASE lists (the stock summary's) takes the JIT
    // several seconds, more than all it saves.
    q.exec(QStringLiteral("set jit to off"));
}

} // namespace

ServerWaits& serverWaits()
{
    static ServerWaits w;
    return w;
}

QString serverSettingsPath() { return programPath(QStringLiteral("server.ini")); }

ServerSettings serverSettings()
{
    static CachedSettings cache;
    const QString path = serverSettingsPath();
    const QFileInfo fi(path);
    const QDateTime stamp = fi.exists() ? fi.lastModified() : QDateTime();
    const qint64 size = fi.exists() ? fi.size() : -1;
    if (cache.path != path || cache.stamp != stamp || cache.size != size) {
        cache.path = path;
        cache.stamp = stamp;
        cache.size = size;
        cache.settings = readSettings(path);
    }
    return cache.settings;
}

void writeServerSettings(const ServerSettings& s, const QString& path)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    ini.setValue(QStringLiteral("engine"), s.enabled ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    ini.setValue(QStringLiteral("host"), s.host);
    ini.setValue(QStringLiteral("port"), s.port > 0 ? QString::number(s.port) : QString());
    ini.setValue(QStringLiteral("user"), s.user);
    ini.setValue(QStringLiteral("catalogue"), s.catalogue);
    ini.setValue(QStringLiteral("prefix"), s.prefix);
    ini.endGroup();
    ini.sync();
}

bool onServer() { return serverSettings().enabled; }

QString serverDatabaseName(const QString& fileName)
{
    QString base = QFileInfo(fileName).completeBaseName().toLower();
    for (QChar& c : base)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            c = u'_';
    return serverSettings().prefix.toLower() + base;
}

void openServerConnection(const QString& connection, const QString& dbName, const QString& shownName)
{
    const ServerSettings s = serverSettings();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(s.host);
    if (s.port > 0)
        db.setPort(s.port);
    db.setUserName(s.user);
    db.setDatabaseName(dbName);
    // Other copies of the program tell from the sessions whether this one still runs.
    db.setConnectOptions(kNetworkOptions + QStringLiteral(";application_name=") + copySessionName(copyKey()));
    if (!db.open()) {
        const QString err = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw DbError(QStringLiteral("无法打开数据库服务器上的 %1（%2）：%3").arg(shownName, dbName, err));
    }
    setUpSession(db);
}

bool reopenServerConnection(QSqlDatabase db, QString* error)
{
    // The same object, so every copy the program holds sees the new session.
    db.close();
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    setUpSession(db);
    return true;
}

bool serverDatabaseExists(const QString& dbName)
{
    AdminConnection admin;
    return getSqlValueOn(admin.db(), QStringLiteral("select count(*) from pg_database where datname=?"), {dbName})
        != QLatin1String("0");
}

void createServerDatabase(const QString& dbName)
{
    AdminConnection admin;
    if (getSqlValueOn(admin.db(), QStringLiteral("select count(*) from pg_database where datname=?"), {dbName})
        != QLatin1String("0"))
        return;
    execSqlOn(admin.db(), QStringLiteral("create database %1 template template0 encoding 'UTF8' lc_collate 'C' "
                                         "lc_ctype 'C'")
                              .arg(checkedName(dbName)));
}

void dropServerDatabase(const QString& dbName)
{
    AdminConnection admin;
    execSqlOn(admin.db(), QStringLiteral("drop database if exists %1 with (force)").arg(checkedName(dbName)));
}

void copyServerDatabase(const QString& templateName, const QString& dbName)
{
    AdminConnection admin;
    execSqlOn(admin.db(), QStringLiteral("create database %1 template %2 strategy file_copy")
                              .arg(checkedName(dbName), checkedName(templateName)));
}

void renameServerDatabase(const QString& from, const QString& to)
{
    AdminConnection admin;
    const QString a = checkedName(from), b = checkedName(to);
    // No new session may slip in between the end of the others and the rename.
    execSqlOn(admin.db(), QStringLiteral("alter database %1 allow_connections false").arg(a));
    try {
        execSqlOn(admin.db(),
                  QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname=? "
                                 "and pid<>pg_backend_pid()"),
                  {from});
        execSqlOn(admin.db(), QStringLiteral("alter database %1 rename to %2").arg(a, b));
    } catch (...) {
        execSqlOn(admin.db(), QStringLiteral("alter database %1 allow_connections true").arg(a));
        throw;
    }
    execSqlOn(admin.db(), QStringLiteral("alter database %1 allow_connections true").arg(b));
}

void swapServerDatabases(const QString& from, const QString& to, const QString& aside)
{
    AdminConnection admin;
    QSqlDatabase db = admin.db();
    const QString a = checkedName(from), b = checkedName(to), c = checkedName(aside);
    execSqlOn(db, QStringLiteral("alter database %1 allow_connections false").arg(b));
    try {
        execSqlOn(db,
                  QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname in (?,?) "
                                 "and pid<>pg_backend_pid()"),
                  {from, to});
        // Both renames commit together.
        Transaction tx(db);
        execSqlOn(db, QStringLiteral("alter database %1 rename to %2").arg(b, c));
        execSqlOn(db, QStringLiteral("alter database %1 rename to %2").arg(a, b));
        tx.commit();
    } catch (...) {
        execSqlOn(db, QStringLiteral("alter database %1 allow_connections true").arg(b));
        throw;
    }
    // The name now holds `from`, which may have been set aside by an earlier swap.
    execSqlOn(db, QStringLiteral("alter database %1 allow_connections true").arg(b));
}

QStringList serverDatabases(const QString& prefix)
{
    AdminConnection admin;
    QStringList out;
    QSqlQuery q = runSql(admin.db(), QStringLiteral("select datname from pg_database order by datname"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (n.startsWith(prefix))
            out << n;
    }
    return out;
}

void createCatalogueTable(QSqlDatabase db)
{
    ensureServerFunctions(db);
    TableDef t;
    t.name = QStringLiteral("jxc_xtzt");
    for (const auto& [name, type] : {std::pair{"zt_sn", "varchar(8)"}, {"zt_name", "varchar(64)"},
                                     {"zt_default", "bit"}, {"zt_forbid", "bit"}, {"zt_note", "varchar(200)"},
                                     {"zt_dbname", "varchar(64)"}, {"zt_dbpwd", "varchar(32)"}})
        t.columns.push_back({QString::fromLatin1(name), QString::fromLatin1(type), false});
    Transaction tx(db);
    if (!tableExists(t.name, db))
        execSqlOn(db, renderCreateTable(t, dialectOf(db)));
    if (getSqlValueOn(db, QStringLiteral("select count(*) from jxc_xtzt where zt_sn=?"), {kBuiltinZtSn})
        == QLatin1String("0")) {
        execSqlOn(db,
                  QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,"
                                 "zt_dbpwd) values (?,?,1,0,?,?,'')"),
                  {kBuiltinZtSn, kBuiltinZtName, QStringLiteral("系统内置帐套"), kBuiltinDbFile});
    }
    tx.commit();
}

bool ensureServerData()
{
    const ServerSettings s = serverSettings();
    bool made = false;
    // Two PCs starting for the first time at once must not both build.
    AdminConnection admin;
    execSqlOn(admin.db(), QStringLiteral("select pg_advisory_lock(hashtext('velko first start'))"));
    const QString builtin = serverDatabaseName(kBuiltinDbFile);
    for (const QString& name : {s.catalogue, builtin}) {
        if (getSqlValueOn(admin.db(), QStringLiteral("select count(*) from pg_database where datname=?"), {name})
            == QLatin1String("0")) {
            createServerDatabase(name);
            made = true;
        }
    }
    openZtDatabase();
    try {
        if (!tableExists(QStringLiteral("jxc_xtzt"), ztDb())) {
            createCatalogueTable(ztDb());
            made = true;
        }
    } catch (...) {
        closeZtDatabase();
        throw;
    }
    closeZtDatabase();
    openDatabase(kBuiltinDbFile);
    // One transaction builds every table, so a database holding the
    // parameter table holds all of them.
    if (!tableExists(QStringLiteral("jxc_xtcs"))) {
        createAllTables();
        made = true;
    }
    return made;
}

} // namespace velko
