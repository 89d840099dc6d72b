#include "core/runningcopy.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/helpers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>

namespace velko {

namespace {

QString shortHash(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(8));
}

// Two PCs of one name (a copied disk image) still differ in their machine id.
// VELKO_COPY_PC names the PC in place of both: a second copy a test starts
// stands for one of another PC.
QString thisHost()
{
    static const QString host = [] {
        const QByteArray named = qgetenv("VELKO_COPY_PC");
        return shortHash(named.isEmpty() ? QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId()
                                         : named);
    }();
    return host;
}

QString thisBoot() { return shortHash(QSysInfo::bootUniqueId()); }

// Start time of a live process in clock ticks since the boot; -1 when there
// is none of that id (or only its zombie).
qint64 processStartTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The command name in parentheses may hold blanks and parentheses itself.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // Fields from the state (the third) on; the start time is the 22nd.
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return -1;
    bool ok = false;
    const qint64 ticks = fields[19].toLongLong(&ok);
    return ok ? ticks : -1;
}

QString noncePart() { return QString::number(QRandomGenerator::system()->generate() & 0xffffff, 16).rightJustified(6, u'0'); }

// Keys found dead stay dead: a key names one process of one boot.
QSet<QString>& deadKeys()
{
    static QSet<QString> keys;
    return keys;
}

bool sessionOnServer(const QString& key)
{
    return getSqlNumber(QStringLiteral("select count(*) from pg_stat_activity where application_name=?"),
                        {copySessionName(key)})
        > 0;
}

bool beatTableThere()
{
    return getSqlNumber(QStringLiteral("select count(*) from pg_tables where schemaname=current_schema() and tablename=?"),
                        {QLatin1String(kCopyBeatTable)})
        > 0;
}

// The heartbeat of the copy of `key` is younger than kCopyGoneSeconds by the server's clock.
bool beatRecent(const QString& key)
{
    return beatTableThere() &&
           getSqlNumber(QStringLiteral("select count(*) from %1 where cb_key=? and "
                                       "cb_beat>extract(epoch from clock_timestamp())-?")
                            .arg(QLatin1String(kCopyBeatTable)),
                        {key, kCopyGoneSeconds}) > 0;
}

QPointer<QTimer>& beatTimer()
{
    static QPointer<QTimer> t;
    return t;
}

QString andWhere(const QString& where) { return where.isEmpty() ? QString() : QStringLiteral(" and (") + where + QLatin1Char(')'); }

// The rows of the operator in `table` that are not this copy's and may be taken.
struct LeftRows {
    bool unkeyed = false;
    QStringList keys; // of copies no longer running
    bool any() const { return unkeyed || !keys.isEmpty(); }
    QString condition() const
    {
        QStringList c{QStringLiteral("a_key is null"), QStringLiteral("a_key=''")};
        if (!keys.isEmpty()) {
            QStringList marks;
            for (qsizetype i = 0; i < keys.size(); ++i)
                marks << QStringLiteral("?");
            c << QStringLiteral("a_key in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return QLatin1Char('(') + c.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
};

LeftRows leftRows(const QString& table, const QString& where, const QVariantList& params)
{
    requireSqlName(table);
    LeftRows out;
    QSqlQuery q = runSql(mainDb(),
                         QStringLiteral("select distinct a_key from %1 where a_name=? and (a_key is null or a_key<>?)")
                                 .arg(table) +
                             andWhere(where),
                         QVariantList{gOperatorName, copyKey()} + params);
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    for (const QString& k : std::as_const(found)) {
        if (k.isEmpty())
            out.unkeyed = true;
        else if (!copyRunning(k))
            out.keys << k;
    }
    return out;
}

} // namespace

QString makeCopyKey(const QString& host, const QString& boot, qint64 pid, qint64 startTicks, const QString& nonce)
{
    return QStringList{host, boot, QString::number(pid), QString::number(startTicks), nonce}.join(QLatin1Char('-'));
}

const QString& copyKey()
{
    static const QString key = makeCopyKey(thisHost(), thisBoot(), QCoreApplication::applicationPid(),
                                           processStartTicks(QCoreApplication::applicationPid()), noncePart());
    return key;
}

QStringList copyKeyParts(const QString& key)
{
    const QStringList p = key.split(QLatin1Char('-'));
    if (p.size() != 5 || p[0].size() != 8 || p[1].size() != 8)
        return {};
    bool pid = false, ticks = false;
    p[2].toLongLong(&pid);
    p[3].toLongLong(&ticks);
    return pid && ticks ? p : QStringList{};
}

QString copySessionName(const QString& key) { return QStringLiteral("velko-") + key; }

QString ownRows(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return a + QStringLiteral("a_name=? and ") + a + QStringLiteral("a_key=?");
}

QVariantList ownParams() { return {gOperatorName, copyKey()}; }

bool copyRunning(const QString& key)
{
    if (key == copyKey())
        return true;
    if (deadKeys().contains(key))
        return false;
    const QStringList p = copyKeyParts(key);
    if (p.isEmpty())
        return true;
    if (p[0] == thisHost()) {
        // On this PC the process itself tells: its id with its start time, in this boot.
        const bool running = p[1] == thisBoot() && processStartTicks(p[2].toLongLong()) == p[3].toLongLong();
        if (!running)
            deadKeys().insert(key);
        return running;
    }
    // Another PC: a server sees its sessions, and its heartbeat tells a copy
    // whose session ended from one gone; SQLite books cannot tell.
    return currentDialect() != SqlDialect::PostgreSQL || sessionOnServer(key) || beatRecent(key);
}

bool otherCopyBeating()
{
    if (currentDialect() != SqlDialect::PostgreSQL || !beatTableThere())
        return false;
    QSqlQuery q = runSql(mainDb(),
                         QStringLiteral("select cb_key from %1 where cb_key<>? and "
                                        "cb_beat>extract(epoch from clock_timestamp())-?")
                             .arg(QLatin1String(kCopyBeatTable)),
                         {copyKey(), kCopyGoneSeconds});
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    for (const QString& k : std::as_const(keys))
        if (copyRunning(k))
            return true;
    return false;
}

void beatCopy()
{
    // Beats left out since a connection failed.
    static int sinceFailedConnect = -1;
    try {
        // Asked of the connection as it is: currentDialect() would connect again.
        const QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(kMainConnection), false);
        if (dialectOf(db) != SqlDialect::PostgreSQL)
            return;
        const bool closed = !db.isOpen();
        if (closed && sinceFailedConnect >= 0 && ++sinceFailedConnect < kBeatsBetweenConnects)
            return;
        // mainDb() makes a new session where the server ended the last one.
        try {
            mainDb();
        } catch (...) {
            if (closed)
                sinceFailedConnect = 0;
            throw;
        }
        sinceFailedConnect = -1;
        if (inTransaction(mainDb()) || !beatTableThere())
            return;
        const QString t = QLatin1String(kCopyBeatTable);
        const QString now = QStringLiteral("extract(epoch from clock_timestamp())");
        if (execSqlRows(QStringLiteral("update %1 set cb_beat=%2 where cb_key=?").arg(t, now), {copyKey()}) == 0)
            execSql(QStringLiteral("insert into %1 (cb_key,cb_beat) values (?,%2)").arg(t, now), {copyKey()});
    } catch (...) {
        // the next beat tries again
    }
}

void keepCopyAlive()
{
    if (beatTimer() || !QCoreApplication::instance())
        return;
    QTimer* t = new QTimer(QCoreApplication::instance());
    t->setInterval(kCopyBeatSeconds * 1000);
    QObject::connect(t, &QTimer::timeout, t, [] { beatCopy(); });
    t->start();
    beatTimer() = t;
}

void endCopyAlive()
{
    delete beatTimer().data();
    try {
        // A beat left behind would count this copy as there for kCopyGoneSeconds.
        runOnLiveSession([] {
            if (currentDialect() == SqlDialect::PostgreSQL && !inTransaction(mainDb()) && beatTableThere())
                execSql(QStringLiteral("delete from %1 where cb_key=?").arg(QLatin1String(kCopyBeatTable)),
                        {copyKey()});
        });
    } catch (...) {
        // a heartbeat left behind grows old
    }
}

int adoptLeftRows(const QString& table, const QString& where, const QVariantList& params, QList<qint64>* ids)
{
    const LeftRows left = leftRows(table, where, params);
    if (!left.any())
        return 0;
    QVariantList p{copyKey(), gOperatorName};
    for (const QString& k : left.keys)
        p << k;
    if (ids) {
        QSqlQuery q = runSql(mainDb(),
                             QStringLiteral("select id from %1 where a_name=? and ").arg(table) + left.condition() +
                                 andWhere(where),
                             p.mid(1) + params);
        while (q.next())
            ids->append(q.value(0).toLongLong());
    }
    // The update names the left keys: rows another copy took meanwhile no longer carry them.
    return execSqlRows(QStringLiteral("update %1 set a_key=? where a_name=? and ").arg(table) + left.condition() +
                           andWhere(where),
                       p + params);
}

QVariantList rowsTakenFromThisCopy(const QString& table, const QSet<qint64>& ids, const QString& column)
{
    requireSqlName(table);
    requireSqlName(column);
    QVariantList out;
    const QList<qint64> all(ids.cbegin(), ids.cend());
    // In slices: a grid of many lines deleted at once must not exceed what a statement binds.
    constexpr qsizetype kSlice = 500;
    for (qsizetype at = 0; at < all.size(); at += kSlice) {
        QStringList marks;
        QVariantList p{gOperatorName, copyKey()};
        for (qsizetype i = at; i < std::min(all.size(), at + kSlice); ++i) {
            marks << QStringLiteral("?");
            p << all[i];
        }
        QSqlQuery q = runSql(mainDb(),
                             QStringLiteral("select %1 from %2 where a_name=? and a_key<>? and id in (").arg(column, table) +
                                 marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                             p);
        while (q.next())
            out << q.value(0);
    }
    return out;
}

void clearOwnRows(const QString& table, const QString& where, const QVariantList& params)
{
    const LeftRows left = leftRows(table, where, params);
    QString own = QStringLiteral("a_key=?");
    QVariantList p{gOperatorName, copyKey()};
    if (left.any()) {
        own += QStringLiteral(" or ") + left.condition();
        for (const QString& k : left.keys)
            p << k;
    }
    execSql(QStringLiteral("delete from %1 where a_name=? and (").arg(table) + own + QLatin1Char(')') + andWhere(where),
            p + params);
}

} // namespace velko
