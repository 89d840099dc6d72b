// The stock and salesman reports on a generated book (by default 5,000
// goods, two warehouses and 200,000 ledger rows over two years: receipts,
// sales with their customer-ledger rows): the summary in both modes over a
// year and over all time, beside the statements it replaced and a bare scan
// of the ledger, the detail of one goods over a year and of all goods for a
// month, the difference check of one goods in every warehouse, the salesman
// documents page for a month, the commission summary and detail over a year.
//
//   bench_reports [--goods=N] [--rows=N] [--engine=postgresql] [--save-book=FILE]
//   (--save-book: a copy of the SQLite book in FILE; on a server the book's databases are kept)
//                 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "core/apperror.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/appdir.h"
#include "benchsupport.h"
#include "platform/prompt.h"
#include "reports/stockreport.h"
#include "reports/ywytj.h"
#include "../tests/reports/formerjxchz.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace velko;
using namespace velko::reports;

namespace {

int gGoods = 5000;
int gRows = 200000;

QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')); }

void buildBook(const QString& serverPrefix)
{
    bench::openEmptyBook(serverPrefix);
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos,ck_asn,ck_aname) values "
                           "('100002','二号仓','EHC',0,0,'100001,','admin,')"));
    execSql(QStringLiteral("update jxc_user set u_xs=1,u_tcfs=0,u_tc=3 where u_sn='100001'"));
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,dw_name,gg_name,"
        "color_name,ghs_sn,gc_cid,gc_sn,g_tclb,g_tc) values (?,?,?,8,100,1,0,10,0,0,0,'个','','','100001',2,'1000',?,2)"));
    for (int i = 0; i < gGoods; ++i)
        execPrepared(goods, {goodsSn(i), QStringLiteral("商品%1号").arg(i), QStringLiteral("SP%1").arg(i), i % 4});
    const QString userName = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn='100001'"));
    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,ck_sn,ck_name,ghs_sn,ghs_name,u_name,gl_sl,"
        "gl_je,gl_zje,gl_taxje,gl_dj,gl_dzl,gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr,gl_bz) "
        "values (?,?,?,?,'商品','SP',?,'仓库','100001','客户',?,?,?,?,0,?,1,?,10,0,0,?,10,?,?,'')"));
    QSqlQuery head = prepareSql(QStringLiteral(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,ls_yhje,ls_status,"
        "ls_checker,ls_chkrq,ls_jsfs,ls_kmmc,ls_hkje,ls_lr) values (?,'100001',?,?,?,?,'100001','','admin',0,1,'admin',"
        "?,1,'现金',0,?)"));
    QSqlQuery line = prepareSql(QStringLiteral(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_je,ls_zje,ls_cbj,ls_zcb,a_name,t_zp) "
        "values (?,?,15,?,?,?,10,?,'admin','')"));
    QSqlQuery party = prepareSql(QStringLiteral(
        "insert into jxc_ysyfk (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,u_sn,a_name,"
        "k_ghskh) values (?,?,'现金',?,?,0,0,0,1,'kh','XS','100001','admin','100001')"));
    std::mt19937 rng(7);
    const QDateTime base(QDate(2025, 1, 1), QTime(8, 0));
    // Two years whatever the number of rows.
    const qint64 step = std::max<qint64>(1, qint64(2) * 365 * 24 * 3600 / gRows);
    QHash<QString, double> stock;
    for (int i = 0; i < gRows; ++i) {
        const QString g = goodsSn(int(rng() % gGoods));
        const QString ck = (i % 3 == 0) ? QStringLiteral("100002") : QStringLiteral("100001");
        const QString date = base.addSecs(qint64(i) * step).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        const double q = 1 + int(rng() % 10);
        const bool sale = i % 2 == 1;
        double& kc = stock[g + ck];
        if (!sale) {
            kc += q;
            execPrepared(row, {QStringLiteral("cj"), QStringLiteral("CJ%1").arg(i), date, g, ck, userName, q, q * 10,
                               q * 10, 10.0, 0.0, kc, kc * 10, 0.0});
        } else {
            kc -= q;
            const QString djh = QStringLiteral("XS%1").arg(i);
            execPrepared(row, {QStringLiteral("xs"), djh, date, g, ck, userName, q, q * 15, q * 15, 15.0, q * 10, kc,
                               kc * 10, q * 5});
            execPrepared(head, {djh, ck, date, q * 15, q * 10, date.left(10), q * 5});
            execPrepared(line, {djh, g, q, q * 15, q * 15, q * 10});
            execPrepared(party, {djh, date, q * 15, q * 10});
        }
    }
    tx.commit();
}

JxchzQuery year(bool cost)
{
    JxchzQuery q;
    q.from = QDate(2026, 1, 1);
    q.to = QDate(2026, 12, 31);
    q.costMode = cost;
    return q;
}

JxchzQuery allTime(bool cost)
{
    JxchzQuery q = year(cost);
    q.from = QDate(2000, 1, 1);
    q.to = QDate(9999, 12, 31);
    return q;
}

// Arg 0: document amounts, 1: by cost.
void BM_SummaryYear(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet ds;
        runJxchz(ds, year(state.range(0) == 1));
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_SummaryYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SummaryAllTime(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet ds;
        runJxchz(ds, allTime(state.range(0) == 1));
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_SummaryAllTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The statements the summary replaced, side by side.
void BM_FormerSummaryYear(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet ds;
        former::runJxchz(ds, year(state.range(0) == 1));
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_FormerSummaryYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FormerSummaryAllTime(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet ds;
        former::runJxchz(ds, allTime(state.range(0) == 1));
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_FormerSummaryAllTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: every ledger row read once, its movement columns summed.
void BM_BareLedgerScan(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet ds;
        ds.open(QStringLiteral("select count(*) as n,sum(gl_sl) as sl,sum(gl_je) as je,sum(gl_zcb) as zcb,"
                               "sum(gl_kc) as kc from jxc_goodslist"));
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_BareLedgerScan)->Unit(benchmark::kMillisecond);

void BM_DetailOneGoodsYear(benchmark::State& state)
{
    JxcmxQuery q;
    q.from = QDate(2026, 1, 1);
    q.to = QDate(2026, 12, 31);
    q.key = goodsSn(42);
    q.exact = true;
    for (auto _ : state) {
        const BoundStmt s = jxcmxSql(q);
        DataSet ds;
        ds.open(s.sql, s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_DetailOneGoodsYear)->Unit(benchmark::kMillisecond);

void BM_DetailAllGoodsMonth(benchmark::State& state)
{
    JxcmxQuery q;
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 31);
    for (auto _ : state) {
        const BoundStmt s = jxcmxSql(q);
        DataSet ds;
        ds.open(s.sql, s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_DetailAllGoodsMonth)->Unit(benchmark::kMillisecond);

void BM_CheckOneGoodsEveryWarehouse(benchmark::State& state)
{
    for (auto _ : state) {
        for (const char* ck : {"100001", "100002"})
            repairLedger(goodsSn(77), QLatin1String(ck), QStringLiteral("0"), QStringLiteral("2025-01-01"));
    }
}
BENCHMARK(BM_CheckOneGoodsEveryWarehouse)->Unit(benchmark::kMillisecond);

void BM_SalesmanDocumentsMonth(benchmark::State& state)
{
    YwyQuery q;
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 31);
    for (auto _ : state) {
        const BoundStmt s = ywyDocumentsSql(q);
        DataSet ds;
        ds.open(s.sql, s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_SalesmanDocumentsMonth)->Unit(benchmark::kMillisecond);

TcQuery tcYear()
{
    TcQuery q;
    q.from = QDate(2026, 1, 1);
    q.to = QDate(2026, 12, 31);
    return q;
}

void BM_CommissionSummaryYear(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet ds;
        runCommissionSummary(ds, tcYear());
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_CommissionSummaryYear)->Unit(benchmark::kMillisecond);

void BM_CommissionDetailYear(benchmark::State& state)
{
    for (auto _ : state) {
        const BoundStmt s = commissionDetailSql(tcYear());
        DataSet ds;
        ds.open(s.sql, s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_CommissionDetailYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    VelkoApplication app(argc, argv);
    QString serverPrefix;
    QString saveAs; // a copy of the generated SQLite book, to study its plans by hand
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--goods=")))
            gGoods = std::max(1, a.mid(8).toInt());
        else if (a.startsWith(QLatin1String("--rows=")))
            gRows = std::max(1, a.mid(7).toInt());
        else if (a.startsWith(QLatin1String("--save-book=")))
            saveAs = a.mid(12);
        else if (a == QLatin1String("--engine=postgresql"))
            serverPrefix = QStringLiteral("benchrp%1_").arg(QCoreApplication::applicationPid());
    }
    QElapsedTimer t;
    t.start();
    buildBook(serverPrefix);
    if (!serverPrefix.isEmpty()) {
        // As autovacuum does by and by after so many inserts: the statistics,
        // and the visibility map that lets an index be read alone.
        execSql(QStringLiteral("vacuum analyze"));
    } else {
        // The book as the program opens it: written in this connection, it
        // would keep much of the file in the engine's cache and the
        // newest pages in its log, which no session of the program has.
        const QString file = mainDb().databaseName();
        closeDatabase();
        openDatabasePath(file);
    }
    if (!saveAs.isEmpty() && serverPrefix.isEmpty())
        execSql(QStringLiteral("vacuum into ?"), {saveAs});
    std::printf("book: %d goods, %d ledger rows, %s, generated in %.1f s\n", gGoods, gRows,
                serverPrefix.isEmpty() ? "SQLite" : "PostgreSQL", t.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!saveAs.isEmpty() && !serverPrefix.isEmpty()) {
        std::printf("kept the server book of prefix %s\n", qPrintable(serverPrefix));
        return 0;
    }
    bench::closeBook(serverPrefix);
    return 0;
}
