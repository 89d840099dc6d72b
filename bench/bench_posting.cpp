// Posting engine over a generated book shaped like real books: 5,000 goods,
// 3 warehouses, ledger rows in date order over two years with each row's
// goods and warehouse drawn at random, so the rows of one goods lie
// scattered over the whole file; money tables (cash, party ledger, vouchers,
// income and expense) grow with the book. One goods ("HOT") holds 2% of the
// rows, for the walk against the bare loop.
//
//   bench_posting --book=50k   (also 250k, 1m, or a plain row count)
//                 [--cache=DIR] keeps the generated book in DIR for later runs
//                 [--as-cached] times a cached book as it was stored,
//                 without what the program's login adds to an older book
//                 (the indexes added since), e.g. to compare with a build
//                 before such an index
//                 [--trace] sums the time of each SQL statement over the timed
//                 parts and prints the costliest at the end (where the time goes;
//                 on a server as the program waits for it, round trip included)
//                 (VELKO_BENCH_EXPLAIN=ms: the server logs the plans of
//                 statements that run longer; VELKO_BENCH_WARM: the server
//                 book is read into the server's buffers first)
//                 [--per-line | --batched] postings line by line or batched
//                 per document on either engine (by default: batched on a
//                 server, line by line on SQLite)
//                 [--engine=postgresql] the book on the server that libpq's
//                 environment names (PGHOST, PGPORT, PGUSER), in databases of
//                 its own that are dropped at the end (--cache keeps the book
//                 there as database benchbook_<rows>)
//                 [Google Benchmark flags, e.g. --benchmark_filter=Approve;
//                 medians: --benchmark_repetitions=5
//                 --benchmark_report_aggregates_only=true]
//
// It runs on demand only; the test suite never starts it.
#include "core/db.h"
#include "core/dbtx.h"
#include "core/dbserver.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "core/schema.h"
#include "core/sqlcount.h"
#include "platform/appdir.h"
#include "platform/prompt.h"
#include "posting/ledger.h"
#include "posting/postdoc.h"
#include "posting/postprod.h"
#include "posting/uncheck.h"
#include "posting/vouchers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <memory>
#include <random>
#include <vector>

using namespace velko;

namespace {

constexpr int kGoods = 5000;
const QString kHot = QStringLiteral("HOT");
const QStringList kWarehouses = {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")};
int gRows = 50000;

QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')); }

// Row i of n lies at i/n of two years from 2024-01-01.
QString rowDate(qint64 i)
{
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    const qint64 span = qint64(730) * 24 * 3600;
    return base.addSecs(i * span / gRows).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Answers every question Yes and keeps quiet: un-approval asks one.
class YesPrompt final : public Prompt {
public:
    void information(const QString&, const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    void warning(const QString&, const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    void error(const QString&, const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    bool question(const QString&, const QString&) override { return true; }
    Answer questionYesNoCancel(const QString&, const QString&) override { return Answer::Yes; }
};

std::unique_ptr<QTemporaryDir> gDir;

void login()
{
    gOperatorName = QStringLiteral("admin");
    gOperatorSn = QStringLiteral("100001");
    gRoleSn = QStringLiteral("100001");
    loadXtcs();
    gCsKc = QStringLiteral("1");
}

void generateBook()
{
    std::mt19937 rng(7);
    Transaction tx;
    // Every goods and warehouse gets walked: a fixed number of locks on a server.
    lockWholeBook();
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos) values ('100002','二号库',0,0)"));
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos) values ('100003','三号库',0,0)"));
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,dw_name,gg_name,"
        "color_name,ghs_sn,gc_cid) values (?,?,'SP',0,0,1,0,10,0,0,0,'个','','','100001',2)"));
    for (int i = 0; i < kGoods; ++i)
        execPrepared(goods, {goodsSn(i), QStringLiteral("商品%1").arg(i)});
    execPrepared(goods, {kHot, QStringLiteral("热销商品")});

    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,gl_zcb,gl_cbj,gl_sqsl,"
        "gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr,id2) values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0)"));
    QSqlQuery cash = prepareSql(QStringLiteral(
        "insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_kmmc,xj_note,xj_chk,xj_ljje,a_name) "
        "values (?,?,?,?,'现金',?,'1',0,'admin')"));
    QSqlQuery party = prepareSql(QStringLiteral(
        "insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,k_type,k_djlx,k_djtxt,"
        "k_note,k_flag,k_rq,gl_djh,gl_djh2) values (?,'admin','100001','现金',?,0,0,0,?,?,?,'',?,1,?,?,'')"));
    QSqlQuery voucher = prepareSql(QStringLiteral(
        "insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_mlje,k_flag,k_type,k_djlx,"
        "k_djtxt,gl_djh2,k_note,k_check,u_sn,a_name,k_ghskh) values (?,?,'现金',0,?,0,0,0,0,1,'kh','SK','收款单',"
        "?,?,1,'100001','admin','100001')"));
    QSqlQuery fee = prepareSql(QStringLiteral(
        "insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,de_sn,fy_kmmc,fy_chk,fy_flag) "
        "values (?,?,'运费',?,'100001',?,'admin','费用','100001','现金','1','1')"));

    const int hotEvery = 50; // 2% of the rows are HOT's, spread like the others
    int docLines = 0;
    QString djh;
    bool in = true;
    for (int i = 0; i < gRows; ++i) {
        // Documents of 1 to 10 lines: one number, one date, one kind each.
        if (docLines == 0) {
            docLines = 1 + int(rng() % 10);
            in = rng() % 3 != 0;
            djh = (in ? QStringLiteral("CJ") : QStringLiteral("XS")) + QString::number(i);
            const QString date = rowDate(i);
            const double amount = 10 + int(rng() % 100000) / 100.0;
            execPrepared(cash, {date, djh, in ? QStringLiteral("采购进货") : QStringLiteral("商品销售"),
                                in ? -amount : amount, QStringLiteral("测试")});
            execPrepared(party, {QStringLiteral("100001"), amount, amount, in ? QStringLiteral("ghs") : QStringLiteral("kh"),
                                 in ? QStringLiteral("CJ") : QStringLiteral("XS"), QStringLiteral("测试"), date, djh});
            if (rng() % 8 == 0)
                execPrepared(fee, {djh, date, -5.0, (in ? QStringLiteral("采购单") : QStringLiteral("销售单")) + djh
                                                       + QStringLiteral("产生的运费")});
            if (!in && rng() % 8 == 0) {
                const QString sk = QStringLiteral("SK") + QString::number(i);
                execPrepared(voucher, {sk, date, amount, djh, QStringLiteral("收款：") + djh});
                execPrepared(cash, {date, sk, QStringLiteral("收款单"), amount, QStringLiteral("收款：") + djh});
            }
        }
        --docLines;
        const QString g = i % hotEvery == 0 ? kHot : goodsSn(int(rng() % kGoods));
        const QString ck = i % hotEvery == 0 ? kWarehouses[0] : kWarehouses[int(rng() % 3)];
        const double qty = 1 + int(rng() % 20);
        const double price = 8 + int(rng() % 500) / 100.0;
        if (in)
            execPrepared(row, {QStringLiteral("cj"), djh, rowDate(i), g, ck, qty, qty * price, qty * price, price, 0.0,
                               0.0});
        else
            execPrepared(row, {QStringLiteral("xs"), djh, rowDate(i), g, ck, qty, qty * price * 1.2,
                               qty * price * 1.2, price * 1.2, qty * 10, 10.0});
    }

    // The receipts' approved heads and lines, as a real book keeps them: a
    // server's statistics then see documents of a few lines each.
    execSql(QStringLiteral(
        "insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_yhje,j_yf,j_bzf,j_yffs,"
        "j_status,j_jsfs,j_kmmc,j_checker,j_chkrq) select gl_djh,'100001',min(ck_sn),min(gl_kdrq),sum(gl_zje),"
        "sum(gl_zje),'100001','','admin',0,0,0,'',1,1,'现金','admin',substr(min(gl_kdrq),1,10) from jxc_goodslist "
        "where gl_flag='cj' group by gl_djh"));
    execSql(QStringLiteral(
        "insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_zje,jh_rksl,jh_qxsl,jh_zsl,"
        "jh_dzl,a_name) select gl_djh,g_sn,gl_dj,gl_sl,gl_je,0,gl_dj,0,gl_zje,gl_sl,0,gl_sl,1,'admin' "
        "from jxc_goodslist where gl_flag='cj' order by id"));
    execSql(QStringLiteral("update jxc_jhsp set id2=id"));

    QSqlQuery stock = prepareSql(QStringLiteral(
        "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,?,0,0,0,10,0)"));
    for (int i = 0; i < kGoods; ++i)
        for (const QString& ck : kWarehouses)
            execPrepared(stock, {goodsSn(i), ck});
    execPrepared(stock, {kHot, kWarehouses[0]});
    // Stock on hand as the rows leave it, so un-approvals find enough.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=1000000,kc_zsl=1000000"));
    execSql(QStringLiteral("update jxc_goods set g_kc=1000000"));

    // Bring every goods and warehouse's running values in line once.
    {
        LedgerWalker walker;
        QSqlQuery firsts = prepareSql(
            QStringLiteral("select min(id) from jxc_goodslist group by g_sn,ck_sn"));
        execPrepared(firsts);
        std::vector<qint64> ids;
        while (firsts.next())
            ids.push_back(firsts.value(0).toLongLong());
        for (qint64 id : ids)
            walker.walk(id);
    }
    updateXjLjje(QStringLiteral("现金"), QStringLiteral("2024-01-01"));
    initYhspKcsp();
    tx.commit();
}

bool gServer = false;
bool gAsCached = false;

// A book cached by an earlier build gets what the program's login gives an
// older book (indexes added since), so the bench times the layout of today.
void bringCachedBookUp()
{
    if (gAsCached)
        return;
    QElapsedTimer t;
    t.start();
    if (!upgradeDatabase().isEmpty())
        std::fprintf(stderr, "the cached book was not brought up to date\n");
    if (!gServer)
        execSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    std::fprintf(stderr, "cached book brought up to date in %.1f s\n", t.elapsed() / 1000.0);
}

QString serverPrefix() { return QStringLiteral("bench%1_").arg(QCoreApplication::applicationPid()); }

void openBook(const QString& cacheDir)
{
    gDir = std::make_unique<QTemporaryDir>();
    setProgramDir(gDir->path());
    if (gServer) {
        ServerSettings s;
        s.enabled = true;
        s.prefix = serverPrefix();
        s.catalogue = s.prefix + QStringLiteral("codeinfo");
        writeServerSettings(s);
    }
    const QString cached = cacheDir.isEmpty() ? QString()
                                              : QDir(cacheDir).filePath(QStringLiteral("book-%1.mdb").arg(gRows));
    // On a server the cache is a database of the cluster that outlives the run.
    const QString serverCache = QStringLiteral("benchbook_%1").arg(gRows);
    if (gServer && !cacheDir.isEmpty() && serverDatabaseExists(serverCache)) {
        ensureProgramData();
        closeDatabase();
        const QString db = serverDatabaseName(QStringLiteral("jxc.mdb"));
        dropServerDatabase(db);
        copyServerDatabase(serverCache, db);
        openDatabase(QStringLiteral("jxc.mdb"));
        login();
        bringCachedBookUp();
        std::fprintf(stderr, "book of %d rows from the server's %s\n", gRows, qPrintable(serverCache));
        return;
    }
    if (!gServer && !cached.isEmpty() && QFile::exists(cached)) {
        ensureProgramData();
        closeDatabase();
        QFile::remove(programPath(QStringLiteral("data/jxc.mdb")));
        QFile::copy(cached, programPath(QStringLiteral("data/jxc.mdb")));
        openDatabase(QStringLiteral("jxc.mdb"));
        login();
        bringCachedBookUp();
        std::fprintf(stderr, "book of %d rows from %s\n", gRows, qPrintable(cached));
        return;
    }
    ensureProgramData();
    login();
    QElapsedTimer t;
    t.start();
    generateBook();
    std::fprintf(stderr, "book of %d rows generated in %.1f s\n", gRows, t.elapsed() / 1000.0);
    if (gServer) {
        // Fresh statistics for the planner, as autovacuum would gather them by and by.
        execSql(QStringLiteral("analyze"));
        if (!cacheDir.isEmpty()) {
            closeDatabase();
            copyServerDatabase(serverDatabaseName(QStringLiteral("jxc.mdb")), serverCache);
            openDatabase(QStringLiteral("jxc.mdb"));
            login();
        }
    } else if (!cached.isEmpty()) {
        execSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QDir().mkpath(cacheDir);
        QFile::copy(programPath(QStringLiteral("data/jxc.mdb")), cached);
    }
}

// VELKO_BENCH_WARM on a server: the book's tables and indexes are read into
// the server's shared buffers first, as a server that has served the book
// all day holds a small one. A database just copied from the cache holds
// none of it there, so without it each timed operation also pays for
// reading its pages through the kernel (the embedded engine maps its file).
void warmServerBook()
{
    if (!gServer || !qEnvironmentVariableIsSet("VELKO_BENCH_WARM"))
        return;
    try {
        execSql(QStringLiteral("create extension if not exists pg_prewarm"));
        const QString pages = getSqlValue(QStringLiteral(
            "select sum(pg_prewarm(c.oid)) from pg_class c where c.relnamespace=current_schema()::regnamespace "
            "and c.relkind in ('r','i')"));
        std::fprintf(stderr, "server book read into its buffers: %s pages\n", qPrintable(pages));
    } catch (const DbError& e) {
        std::fprintf(stderr, "server book left as copied (no pg_prewarm): %s\n", e.what());
    }
}

int gDoc = 0;

// Pages SQLite wrote out (to the write-ahead log, at the commits) so far:
// what a commit costs grows with them.
long long pagesWritten()
{
    int now = 0, high = 0;
    if (gServer || sqlite3_db_status(sqliteHandle(mainDb()), SQLITE_DBSTATUS_CACHE_WRITE, &now, &high, 0) != SQLITE_OK)
        return 0;
    return now;
}

// --trace sums what the timed parts run: the set-up between them is left out.
bool gTraceOn = true;
long long gPagesWritten = 0;
long long gPagesAtResume = 0;
void pause(benchmark::State& state)
{
    state.PauseTiming();
    gTraceOn = false;
    gPagesWritten += pagesWritten() - gPagesAtResume;
}
void resume(benchmark::State& state)
{
    gPagesAtResume = pagesWritten();
    gTraceOn = true;
    state.ResumeTiming();
}

// A pending receipt of `lines` lines over `goodsCount` goods of the main
// warehouse (lines cycle through the goods), dated `date`, `paid` paid of 2,000.
QString writeReceipt(int lines, int goodsCount, const QString& date, double paid = 100)
{
    const QString djh = QStringLiteral("CJB%1").arg(++gDoc, 6, 10, QLatin1Char('0'));
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_yhje,"
                           "j_yf,j_bzf,j_yffs,j_status,j_jsfs,j_kmmc,j_checker,j_chkrq) values (?,'100001','100001',?,"
                           "2000,?,'100001','','admin',0,0,0,'',0,1,'现金','','')"),
            {djh, date, paid});
    QSqlQuery line = prepareSql(QStringLiteral(
        "insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_zje,jh_rksl,jh_qxsl,jh_zsl,"
        "jh_dzl,a_name) values (?,?,10,2,20,0,10,0,20,2,0,2,1,'admin')"));
    const int offset = (gDoc * 7) % kGoods;
    for (int i = 0; i < lines; ++i)
        execPrepared(line, {djh, goodsSn((offset + (i % goodsCount) * 5) % kGoods)});
    tx.commit();
    return djh;
}

const QString kAfterBook = QStringLiteral("2026-06-01 10:00");
QString midBook() { return rowDate(gRows / 2); }

// The program checkpoints the write-ahead log when the operator pauses
// (an idle timer after each commit); the bench's pauses do the same, so a
// checkpoint never lands inside a timed operation.
void idle()
{
    if (!gServer)
        execSql(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

// VELKO_BENCH_LOGSQL on a server: the server logs every message the timed
// operations send ("statement: ..." lines, one per round trip, plus the one
// that ends the logging), so the round trips can be counted in its log.
void logRoundTrips(bool on)
{
    if (gServer && qEnvironmentVariableIsSet("VELKO_BENCH_LOGSQL"))
        execSql(on ? QStringLiteral("set log_statement='all'") : QStringLiteral("set log_statement='none'"));
}

void unApprove(const QString& djh)
{
    gUnChkResult.clear();
    unCheckCgjh(djh);
    if (gUnChkResult != QLatin1String("ok"))
        std::fprintf(stderr, "un-approval of %s did not finish\n", qPrintable(djh));
}

// Approval and un-approval of the same kind of 1,000-line receipt, dated
// after the book; the un-approval's iterations un-approve what they posted.
void BM_Approve1000(benchmark::State& state)
{
    for (auto _ : state) {
        pause(state);
        const QString djh = writeReceipt(1000, 1000, kAfterBook);
        idle();
        logRoundTrips(true);
        resume(state);
        const qint64 before = sqlStatementCount();
        postCgjh(djh);
        pause(state);
        state.counters["statements"] = double(sqlStatementCount() - before);
        logRoundTrips(false);
        unApprove(djh);
        idle();
        resume(state);
    }
}
BENCHMARK(BM_Approve1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnApprove1000(benchmark::State& state)
{
    for (auto _ : state) {
        pause(state);
        const QString djh = writeReceipt(1000, 1000, kAfterBook);
        postCgjh(djh);
        idle();
        logRoundTrips(true);
        resume(state);
        const qint64 before = sqlStatementCount();
        unApprove(djh);
        state.counters["statements"] = double(sqlStatementCount() - before);
        pause(state);
        logRoundTrips(false);
        resume(state);
    }
}
BENCHMARK(BM_UnApprove1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A pending production receipt of 1,000 lines of as many goods into the
// main warehouse from the default department, dated after the book.
QString writeProductionReceipt(int lines)
{
    const QString djh = QStringLiteral("SCB%1").arg(++gDoc, 6, 10, QLatin1Char('0'));
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_scrkd (gl_djh,ghs_sn,ck_sn,de_sn,u_sn,a_name,sc_flag,sc_rq,sc_note,sc_yfje,"
                           "sc_sfje,sc_status,sc_checker,sc_chkrq) values (?,'','100001','100001','100001','admin',1,?,"
                           "'',0,0,0,'','')"),
            {djh, kAfterBook});
    QSqlQuery line = prepareSql(QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,sc_bz,"
                                               "a_name,gl_djh2,idck) values (?,?,12,3,36,1,'','admin','',0)"));
    const int offset = (gDoc * 7) % kGoods;
    for (int i = 0; i < lines; ++i)
        execPrepared(line, {djh, goodsSn((offset + i * 5) % kGoods)});
    tx.commit();
    return djh;
}

// Approval of a 1,000-line production receipt (the goods' average over the
// warehouses included) and its un-approval.
void BM_ApproveScrk1000(benchmark::State& state)
{
    for (auto _ : state) {
        pause(state);
        const QString djh = writeProductionReceipt(1000);
        idle();
        resume(state);
        const qint64 before = sqlStatementCount();
        postScrk(djh);
        pause(state);
        state.counters["statements"] = double(sqlStatementCount() - before);
        gUnChkResult.clear();
        unCheckScrk(djh);
        idle();
        resume(state);
    }
}
BENCHMARK(BM_ApproveScrk1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnApproveScrk1000(benchmark::State& state)
{
    for (auto _ : state) {
        pause(state);
        const QString djh = writeProductionReceipt(1000);
        postScrk(djh);
        idle();
        resume(state);
        const qint64 before = sqlStatementCount();
        gUnChkResult.clear();
        unCheckScrk(djh);
        state.counters["statements"] = double(sqlStatementCount() - before);
        if (gUnChkResult != QLatin1String("ok"))
            std::fprintf(stderr, "un-approval of %s did not finish\n", qPrintable(djh));
    }
}
BENCHMARK(BM_UnApproveScrk1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Back-dated: 1,000 lines dated in the middle of the book, each re-walking
// the later rows of its goods; goods per document as the first argument,
// 1 as the second for a receipt on credit (nothing paid: the cash book's
// later balances stay as they are).
void BM_ApproveMidBook1000(benchmark::State& state)
{
    const int goodsCount = int(state.range(0));
    const double paid = state.range(1) == 1 ? 0 : 100;
    for (auto _ : state) {
        pause(state);
        const QString djh = writeReceipt(1000, goodsCount, midBook(), paid);
        idle();
        logRoundTrips(true);
        resume(state);
        const qint64 before = sqlStatementCount();
        postCgjh(djh);
        pause(state);
        state.counters["statements"] = double(sqlStatementCount() - before);
        logRoundTrips(false);
        unApprove(djh);
        idle();
        resume(state);
    }
}
BENCHMARK(BM_ApproveMidBook1000)
    ->Args({1000, 0})
    ->Args({250, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The walk of HOT's rows from near its first row.
QString hotStart()
{
    return getSqlValue(QStringLiteral("select gl_kdrq from jxc_goodslist where g_sn=? order by gl_kdrq,id limit 1 offset 5"),
                       {kHot});
}

void BM_WalkHot(benchmark::State& state)
{
    const QString from = hotStart();
    for (auto _ : state) {
        pause(state);
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,"
                               "gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr) "
                               "values ('cj',?,?,?,?,1,9,9,9,0,0,0,0,0,0,0,0)"),
                {QStringLiteral("CJW%1").arg(++gDoc), from, kHot, kWarehouses[0]});
        const qint64 id = lastInsertId();
        resume(state);
        updateGlistPjjj(id, QStringLiteral("0"));
    }
    state.counters["rows"] = double(getSqlNumber(
        QStringLiteral("select count(*) from jxc_goodslist where g_sn=? and gl_kdrq>=?"), {kHot, from}));
}
BENCHMARK(BM_WalkHot)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor for that walk: read the same rows and rewrite their five running
// columns by id with prepared statements, in one transaction, no arithmetic.
void BM_BareLoopHot(benchmark::State& state)
{
    const QString from = hotStart();
    double bump = 0;
    for (auto _ : state) {
        bump += 1;
        Transaction tx;
        FastStmt sel(QStringLiteral(
            "select id,gl_flag,gl_djh,gl_sl,gl_je,gl_dj,gl_zcb,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje from "
            "jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq,id"));
        sel.exec({kHot, kWarehouses[0], from});
        struct R {
            qint64 id;
            double a, b, c, d, e;
        };
        std::vector<R> rows;
        while (sel.next())
            rows.push_back({sel.int64(0), sel.num(7), sel.num(8), sel.num(9), sel.num(10), sel.num(11)});
        FastStmt upd(QStringLiteral("update jxc_goodslist set gl_sqsl=?,gl_sqje=?,gl_pjjj=?,gl_kc=?,gl_kczje=? where id=?"));
        for (const R& r : rows)
            upd.exec({r.a + bump, r.b, r.c, r.d, r.e, r.id});
        tx.commit();
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_BareLoopHot)->Unit(benchmark::kMillisecond)->Iterations(5);

// The rows from mid-book on of 1,000 goods of the main warehouse (the goods
// such a receipt holds), read and rewritten by id with prepared statements,
// no arithmetic; gives the rows.
size_t rewriteMidBookRows(const QString& from, double bump)
{
    const int offset = (++gDoc * 7) % kGoods;
    FastStmt sel(QStringLiteral(
        "select id,gl_flag,gl_djh,gl_sl,gl_je,gl_dj,gl_zcb,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje from "
        "jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq,id"));
    FastStmt upd(QStringLiteral("update jxc_goodslist set gl_sqsl=?,gl_sqje=?,gl_pjjj=?,gl_kc=?,gl_kczje=? where id=?"));
    struct R {
        qint64 id;
        double a, b, c, d, e;
    };
    std::vector<R> rows;
    size_t n = 0;
    for (int i = 0; i < 1000; ++i) {
        rows.clear();
        sel.exec({goodsSn((offset + i * 5) % kGoods), kWarehouses[0], from});
        while (sel.next())
            rows.push_back({sel.int64(0), sel.num(7), sel.num(8), sel.num(9), sel.num(10), sel.num(11)});
        for (const R& r : rows)
            upd.exec({r.a + bump, r.b, r.c, r.d, r.e, r.id});
        n += rows.size();
    }
    return n;
}

// The storage floor of the back-dated approval: those rows in one
// transaction, commit included. What the approval costs beyond this is the
// posting's own work.
void BM_BareLoopMidBook1000(benchmark::State& state)
{
    const QString from = midBook();
    double bump = 0;
    for (auto _ : state) {
        bump += 1;
        Transaction tx;
        const size_t n = rewriteMidBookRows(from, bump);
        tx.commit();
        pause(state);
        state.counters["rows"] = double(n);
        idle();
        resume(state);
    }
}
BENCHMARK(BM_BareLoopMidBook1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A second floor: the same, and every later row of the cash account and of
// the supplier's ledger rewritten in place, one statement each (the rows whose
// running balance a paid receipt dated mid-book moves), no arithmetic beyond
// a sign. The approval's own work beyond this is the walk, the new rows and
// the stock.
void BM_BareLoopMoneyMidBook1000(benchmark::State& state)
{
    const QString from = midBook();
    const auto flipMoney = [&from] {
        execSql(QStringLiteral("update jxc_xjyh set xj_ljje=-xj_ljje where xj_chk='1' and xj_kmmc='现金' and xj_rq>=?"),
                {from});
        execSql(QStringLiteral("update jxc_ysyfk set k_ljje=-k_ljje where k_type='ghs' and k_ghskh='100001' and "
                               "k_rq>=?"),
                {from});
    };
    double bump = 0;
    for (auto _ : state) {
        bump += 1;
        Transaction tx;
        const size_t n = rewriteMidBookRows(from, bump);
        flipMoney();
        tx.commit();
        pause(state);
        state.counters["rows"] = double(n);
        idle();
        resume(state);
    }
    // The balances as they were, for the benchmarks after this one.
    if (state.iterations() % 2 == 1) {
        Transaction tx;
        flipMoney();
        tx.commit();
        idle();
    }
}
BENCHMARK(BM_BareLoopMoneyMidBook1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The money side of a back-dated paid receipt alone: a cash row and a
// supplier ledger row dated mid-book, and the re-chains of the cash book and
// the party ledger after them, commit included.
void BM_RechainMidBook(benchmark::State& state)
{
    const QString from = midBook();
    for (auto _ : state) {
        pause(state);
        const QString djh = QStringLiteral("CJR%1").arg(++gDoc, 6, 10, QLatin1Char('0'));
        execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_kmmc,xj_note,xj_chk,xj_ljje,a_name) "
                               "values (?,?,'采购进货',-100,'现金','测试','1',0,'admin')"),
                {from, djh});
        execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,"
                               "k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh,gl_djh2) values ('100001','admin',"
                               "'100001','现金',100,0,0,0,2000,'ghs','CJ','','测试',1,?,?,'')"),
                {from, djh});
        idle();
        resume(state);
        {
            Transaction tx;
            updateXjLjje(QStringLiteral("现金"), from);
            updateLjje(QStringLiteral("100001"), QStringLiteral("ghs"), from);
            tx.commit();
        }
        pause(state);
        {
            Transaction tx;
            execSql(QStringLiteral("delete from jxc_xjyh where gl_djh=?"), {djh});
            execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {djh});
            updateXjLjje(QStringLiteral("现金"), from);
            updateLjje(QStringLiteral("100001"), QStringLiteral("ghs"), from);
            tx.commit();
        }
        idle();
        resume(state);
    }
}
BENCHMARK(BM_RechainMidBook)->Unit(benchmark::kMillisecond)->Iterations(5);

// Statement text -> (runs, nanoseconds), from SQLite's profile callback.
std::map<std::string, std::pair<long, long long>> gTrace;

int traceStatement(unsigned type, void*, void* stmt, void* ns)
{
    if (type == SQLITE_TRACE_PROFILE && gTraceOn) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        auto& t = gTrace[sql ? sql : "?"];
        ++t.first;
        t.second += *static_cast<long long*>(ns);
    }
    return 0;
}

// The same from the data layer's hook on a server: the time until the
// first row or the end, network and the server's work included.
void traceServerStatement(const QString& sql, qint64 ns)
{
    if (!gTraceOn)
        return;
    auto& t = gTrace[sql.left(160).toStdString()];
    ++t.first;
    t.second += ns;
}

void printTrace()
{
    std::vector<std::pair<std::string, std::pair<long, long long>>> all(gTrace.begin(), gTrace.end());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    long long total = 0;
    long runs = 0;
    for (const auto& t : all) {
        total += t.second.second;
        runs += t.second.first;
    }
    std::fprintf(stderr, "%10.1f %10ld  (all statements of the timed parts)\n", total / 1e6, runs);
    if (!gServer)
        std::fprintf(stderr, "%10lld pages written by the timed parts that end in a pause\n",
                     gPagesWritten);
    std::fprintf(stderr, "%10s %10s  statement\n", "ms", "runs");
    for (size_t i = 0; i < all.size() && i < 40; ++i)
        std::fprintf(stderr, "%10.1f %10ld  %.160s\n", all[i].second.second / 1e6, all[i].second.first,
                     all[i].first.c_str());
}

int parseBook(const QString& v)
{
    const QString s = v.toLower();
    if (s.endsWith(QLatin1Char('k')))
        return s.chopped(1).toInt() * 1000;
    if (s.endsWith(QLatin1Char('m')))
        return s.chopped(1).toInt() * 1000000;
    return s.toInt();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Our own flags first; the rest goes to Google Benchmark.
    QString cacheDir;
    bool trace = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--book=")))
            gRows = parseBook(a.mid(7));
        else if (a.startsWith(QLatin1String("--cache=")))
            cacheDir = a.mid(8);
        else if (a == QLatin1String("--as-cached"))
            gAsCached = true;
        else if (a == QLatin1String("--trace"))
            trace = true;
        else if (a == QLatin1String("--engine=postgresql"))
            gServer = true;
        else if (a == QLatin1String("--engine=sqlite"))
            gServer = false;
        else if (a == QLatin1String("--per-line"))
            setPostingWay(PostingWay::PerLine);
        else if (a == QLatin1String("--batched"))
            setPostingWay(PostingWay::Batched);
        else
            rest.push_back(argv[i]);
    }
    if (gRows <= 0) {
        std::fprintf(stderr, "--book needs a size: 50k, 250k, 1m or a row count\n");
        return 2;
    }
    YesPrompt yes;
    setPrompt(&yes);
    openBook(cacheDir);
    warmServerBook();
    // VELKO_BENCH_EXPLAIN=ms: the server logs the plan of each statement
    // that runs longer, with its actual rows and times.
    if (gServer && qEnvironmentVariableIsSet("VELKO_BENCH_EXPLAIN")) {
        execSql(QStringLiteral("load 'auto_explain'"));
        execSql(QStringLiteral("set auto_explain.log_min_duration=%1").arg(qEnvironmentVariableIntValue("VELKO_BENCH_EXPLAIN")));
        execSql(QStringLiteral("set auto_explain.log_analyze=on"));
    }
    gPagesAtResume = pagesWritten();
    if (trace && gServer)
        setSqlTraceHook(traceServerStatement);
    else if (trace)
        sqlite3_trace_v2(sqliteHandle(mainDb()), SQLITE_TRACE_PROFILE, traceStatement, nullptr);
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (trace)
        printTrace();
    setSqlTraceHook(nullptr);
    setPrompt(nullptr);
    closeDatabase();
    if (gServer)
        for (const QString& db : serverDatabases(serverPrefix()))
            dropServerDatabase(db);
    return 0;
}
