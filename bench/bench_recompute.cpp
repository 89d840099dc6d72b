// The stock check and the recompute of the closing balances over a generated
// book of N goods in two warehouses (2N goods and warehouses) with ledger
// rows of receipts and sales in date order, goods and warehouse drawn at
// random. Each round first puts 1% of the stock rows out of step with the
// ledger (the check lists them) and 1% of the ledger rows' running values
// (the recompute rewrites them), then times the check over all warehouses
// and the recompute of every warehouse from the first day.
//
//   bench_recompute [--goods=N] (default 10000: 20,000 goods and warehouses)
//                   [--rows=R] (default 10 per goods and warehouse)
//                   [--rounds=K] (default 3)
//                   [--cache=DIR] keeps the generated book for later runs (on
//                   a server as database benchrc_<goods>_<rows>), so rounds of
//                   the two engines can be run in turn, a process each
//                   [--per-pair] also times, after each round, the walks of
//                   the same goods and warehouses one pair at a time (the
//                   walker from each pair's first row), on rows put out of
//                   step alike
//                   [--trace] prints each statement of the timed parts that
//                   took 10 ms or more (on a server, round trip included)
//                   [--engine=postgresql] the book on the server that libpq's
//                   environment names (PGHOST, PGPORT, PGUSER)
//
// It runs on demand only; the test suite never starts it.
#include "benchsupport.h"
#include "core/dbtx.h"
#include "core/rowupdate.h"
#include "core/sqlcount.h"
#include "posting/ledger.h"
#include "posting/stockquery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace velko;

namespace {

int gGoods = 10000;
int gRows = 0;
const QString kA = QStringLiteral("100001"), kB = QStringLiteral("100002");

QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }

void generate()
{
    std::mt19937 rng(11);
    Transaction tx;
    lockWholeBook();
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos,ck_asn) values (?,'二号库',0,0,'')"), {kB});
    std::vector<std::vector<QVariant>> goods, stock, rows;
    for (int i = 0; i < gGoods; ++i) {
        goods.push_back({goodsSn(i), QStringLiteral("商品%1").arg(i)});
        for (const QString& ck : {kA, kB})
            stock.push_back({goodsSn(i), ck});
    }
    insertRows(QStringLiteral("jxc_goods"), {QStringLiteral("g_sn"), QStringLiteral("g_name")}, goods);
    execSql(QStringLiteral("update jxc_goods set g_jm='SP',g_jj=0,g_kc=0,g_zhxs=1,g_gdcbj=0,g_pjjj=10,g_cgpl=0,g_xspl=0,"
                           "g_jy=0,dw_name='个',gg_name='',color_name='',ghs_sn='100001',gc_cid=2,gc_sn='1000',g_sj=15"));
    insertRows(QStringLiteral("jxc_kcsp"), {QStringLiteral("g_sn"), QStringLiteral("ck_sn")}, stock);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=0,kc_zsl=0,kc_xssl=0,kc_cbj=10,kc_zcb=0"));
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    const qint64 span = qint64(700) * 24 * 3600;
    const QStringList cols = {QStringLiteral("gl_flag"), QStringLiteral("gl_djh"), QStringLiteral("gl_kdrq"),
                              QStringLiteral("g_sn"),    QStringLiteral("ck_sn"),  QStringLiteral("gl_sl"),
                              QStringLiteral("gl_je"),   QStringLiteral("gl_zje"), QStringLiteral("gl_dj"),
                              QStringLiteral("gl_zcb"),  QStringLiteral("gl_cbj"), QStringLiteral("gl_sqsl"),
                              QStringLiteral("gl_sqje"), QStringLiteral("gl_kc"),  QStringLiteral("gl_pjjj"),
                              QStringLiteral("gl_kczje")};
    for (int i = 0; i < gRows; ++i) {
        const bool in = rng() % 3 != 0;
        const QString date = base.addSecs(qint64(i) * span / gRows).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        const QString g = goodsSn(int(rng() % gGoods));
        const QString ck = rng() % 2 ? kA : kB;
        const double qty = 1 + int(rng() % 20), price = 8 + int(rng() % 500) / 100.0;
        if (in)
            rows.push_back({QStringLiteral("cj"), QStringLiteral("CJ%1").arg(i / 5), date, g, ck, qty, qty * price,
                            qty * price, price, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        else
            rows.push_back({QStringLiteral("xs"), QStringLiteral("XS%1").arg(i / 5), date, g, ck, qty,
                            qty * price * 1.2, qty * price * 1.2, price * 1.2, qty * 10, 10.0, 0.0, 0.0, 0.0, 0.0,
                            0.0});
        if (rows.size() == 20000 || i + 1 == gRows) {
            insertRows(QStringLiteral("jxc_goodslist"), cols, rows);
            rows.clear();
        }
    }
    tx.commit();
    recomputeBalances(QDate(2024, 1, 1), QStringLiteral("-1"));
    Transaction stockTx;
    // Stock as the ledger closes it.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=coalesce((select l.gl_kc from jxc_goodslist l where "
                           "l.g_sn=jxc_kcsp.g_sn and l.ck_sn=jxc_kcsp.ck_sn order by l.gl_kdrq desc,l.id desc limit 1),0)"));
    execSql(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl"));
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce((select sum(kc_sl) from jxc_kcsp s where "
                           "s.g_sn=jxc_goods.g_sn),0)"));
    stockTx.commit();
}

// Opens the book: from the cache when it holds one, else generated (and cached).
void openBook(const QString& serverPrefix, const QString& cacheDir)
{
    bench::openEmptyBook(serverPrefix);
    const QString tag = QStringLiteral("%1_%2").arg(gGoods).arg(gRows);
    const QString serverCache = QStringLiteral("benchrc_") + tag;
    const QString fileCache = cacheDir.isEmpty() ? QString() : QDir(cacheDir).filePath(QStringLiteral("rc-%1.mdb").arg(tag));
    const bool server = !serverPrefix.isEmpty();
    if (!cacheDir.isEmpty() && (server ? serverDatabaseExists(serverCache) : QFile::exists(fileCache))) {
        closeDatabase();
        if (server) {
            const QString db = serverDatabaseName(QStringLiteral("jxc.mdb"));
            dropServerDatabase(db);
            copyServerDatabase(serverCache, db);
        } else {
            QFile::remove(programPath(QStringLiteral("data/jxc.mdb")));
            QFile::copy(fileCache, programPath(QStringLiteral("data/jxc.mdb")));
        }
        openDatabase(QStringLiteral("jxc.mdb"));
        loadXtcs();
        std::printf("book from the cache\n");
        return;
    }
    QElapsedTimer t;
    t.start();
    generate();
    if (server)
        execSql(QStringLiteral("analyze"));
    std::printf("book generated in %.1f s\n", t.elapsed() / 1000.0);
    if (cacheDir.isEmpty())
        return;
    if (server) {
        closeDatabase();
        copyServerDatabase(serverDatabaseName(QStringLiteral("jxc.mdb")), serverCache);
        openDatabase(QStringLiteral("jxc.mdb"));
        loadXtcs();
    } else {
        execSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QDir().mkpath(cacheDir);
        QFile::copy(programPath(QStringLiteral("data/jxc.mdb")), fileCache);
    }
}

// 1% of the stock rows off the ledger, 1% of the ledger rows' running values stale.
void putOutOfStep(int round)
{
    Transaction tx;
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+1,kc_zsl=kc_zsl+1 where id in (select id from jxc_kcsp "
                           "where g_sn<>'00000000' and (id+?)%100=0)"),
            {round});
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=gl_kc+1,gl_kczje=gl_kczje+10 where (id+?)%100=0"), {round});
    tx.commit();
}

bool gTrace = false;
void traceStatement(const QString& sql, qint64 ns)
{
    if (ns >= 10000000)
        std::printf("    %8.3f s  %.150s\n", ns / 1e9, qPrintable(sql.simplified()));
}

double timed(const char* what, const std::function<void()>& fn)
{
    const qint64 statements = sqlStatementCount();
    QElapsedTimer t;
    t.start();
    if (gTrace)
        setSqlTraceHook(traceStatement);
    fn();
    setSqlTraceHook(nullptr);
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%-40s %8.3f s %8lld st.\n", what, s, sqlStatementCount() - statements);
    std::fflush(stdout);
    return s;
}

// The walks one goods and warehouse at a time, from each stock row's first ledger row.
void walkPerPair()
{
    Transaction tx;
    lockWholeBook();
    std::vector<qint64> ids;
    {
        QSqlQuery q = prepareSql(QStringLiteral("select (select l.id from jxc_goodslist l where l.g_sn=k.g_sn and "
                                                "l.ck_sn=k.ck_sn order by l.gl_kdrq,l.id limit 1) from jxc_kcsp k "
                                                "where k.g_sn<>'00000000' order by k.ck_sn,k.g_sn"));
        execPrepared(q);
        while (q.next())
            if (!q.value(0).isNull())
                ids.push_back(q.value(0).toLongLong());
    }
    LedgerWalker walker;
    for (qint64 id : ids)
        walker.walk(id);
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString serverPrefix, cacheDir;
    int rounds = 3;
    bool perPair = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--goods=")))
            gGoods = a.mid(8).toInt();
        else if (a.startsWith(QLatin1String("--rows=")))
            gRows = a.mid(7).toInt();
        else if (a.startsWith(QLatin1String("--rounds=")))
            rounds = a.mid(9).toInt();
        else if (a.startsWith(QLatin1String("--cache=")))
            cacheDir = a.mid(8);
        else if (a == QLatin1String("--per-pair"))
            perPair = true;
        else if (a == QLatin1String("--trace"))
            gTrace = true;
        else if (a == QLatin1String("--engine=postgresql"))
            serverPrefix = QStringLiteral("benchrc%1_").arg(QCoreApplication::applicationPid());
    }
    if (gRows <= 0)
        gRows = gGoods * 20;
    openBook(serverPrefix, cacheDir);
    std::printf("book: %d goods in 2 warehouses, %d ledger rows, %s\n", gGoods, gRows,
                serverPrefix.isEmpty() ? "SQLite" : "server");
    for (int r = 1; r <= rounds; ++r) {
        putOutOfStep(r);
        if (serverPrefix.isEmpty())
            bench::idle();
        QVector<StockDiff> diffs;
        timed("stock check, all warehouses", [&] { diffs = stockDiffs(QStringLiteral("-1"), {}); });
        std::printf("  listed %d\n", int(diffs.size()));
        timed("recompute of every warehouse", [&] { recomputeBalances(QDate(2024, 1, 1), QStringLiteral("-1")); });
        if (serverPrefix.isEmpty())
            bench::idle();
        if (perPair) {
            putOutOfStep(r);
            if (serverPrefix.isEmpty())
                bench::idle();
            timed("  the same walks one pair at a time", walkPerPair);
            if (serverPrefix.isEmpty())
                bench::idle();
        }
    }
    bench::closeBook(serverPrefix);
    return 0;
}
