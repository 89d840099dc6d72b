// Department returns over a generated book: 50,000 goods stocked in one
// warehouse, 500,000 ledger rows over two years and 100,000 approved
// requisition lines of ten departments in the last year, among them one
// requisition of 1,000 lines. Times the return picker's open lines (open,
// one keystroke of the search), "整单退回" of the 1,000-line requisition,
// approving a return of 1,000 lines and its un-approval, 待退回单据查询 over
// the year and the header change that moves a 1,000-line return to another
// day.
//
//   bench_deptreturn [--rows=N] (ledger rows, 500000 unless given)
//                    [Google Benchmark flags]
//
// It runs on demand only; the test suite never starts it.
#include "benchsupport.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/headerchange.h"
#include "docframe/staging.h"
#include "platform/appdir.h"
#include "posting/postbmth.h"
#include "posting/uncheck.h"
#include "production/bmthkind.h"
#include "production/modidately.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

using namespace velko;

namespace {

constexpr int kGoods = 50000;
constexpr int kReqLines = 100000;
const QString kCk = QStringLiteral("100001");
const QString kBig = QStringLiteral("LY25123110001");
int gRows = 500000;

using bench::idle;
QString goodsSn(int i) { return bench::benchGoodsSn(i); }
QString deptSn(int i) { return bench::benchDeptSn(i); }

void generateBook()
{
    std::mt19937 rng(17);
    Transaction tx;
    bench::generateDepartments(10);
    bench::generateStockedBook(kGoods, gRows, kCk, rng);
    // Approved requisitions of the last year, 10 lines of 10 each, and one of 1,000 lines.
    bench::generateRequisitions((kReqLines - 1000) / 10, 10, 10, kGoods, kCk, rng);
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,"
                           "ly_checker,ly_chkrq,ly_flag) values (?,?,?,'100001','admin','2025-12-31 09:00',0,'',1,'admin',"
                           "'2025-12-31',1)"),
            {kBig, kCk, deptSn(0)});
    QSqlQuery line = prepareSql(QStringLiteral(
        "insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,ly_hhsl,ly_qxsl,ly_flag,a_name,t_ph,"
        "gl_djh2,idck,dw_name,g_sptm) values (?,?,10,10,100,10,1,0,0,1,'admin','','',0,'个','')"));
    for (int l = 0; l < 1000; ++l)
        execPrepared(line, {kBig, goodsSn((l * 37) % kGoods)});
    execSql(QStringLiteral("update jxc_bmlysp set id2=id"));
    tx.commit();
}

// The picker's open lines of the warehouse and a department (about 10,000).
void BM_PickerOpen(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet list;
        const OpenLinesSql s = bmthOpenLinesSql(kCk, deptSn(3));
        list.open(s.sql, s.params);
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke of the search over the opened list (the filter and the count the grid shows).
void BM_PickerKeystroke(benchmark::State& state)
{
    DataSet list;
    const OpenLinesSql s = bmthOpenLinesSql(kCk, deptSn(3));
    list.open(s.sql, s.params);
    int k = 0;
    for (auto _ : state) {
        list.setFilter(doc::goodsSearchFilter(QStringLiteral("商品%1").arg(1234 + k++)));
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

int gDoc = 0;

QString nextReturn() { return QStringLiteral("LTB%1").arg(++gDoc, 6, 10, QLatin1Char('0')); }

// "整单退回" of the 1,000-line requisition into an entry.
void BM_WholeReturn1000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = nextReturn();
        idle();
        state.ResumeTiming();
        bmthWholeReturn(kBig, djh, true);
        state.PauseTiming();
        execSql(QStringLiteral("delete from jxc_bmlysp where gl_djh=?"), {djh});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeReturn1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A pending return of one piece of each line of the 1,000-line requisition.
QString writeReturn(const QString& date = QStringLiteral("2026-06-01"))
{
    const QString djh = nextReturn();
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,"
                           "ly_checker,ly_chkrq,ly_flag) values (?,?,?,'100001','admin',?,-10000,'',0,'','',-1)"),
            {djh, kCk, deptSn(0), date + QStringLiteral(" 10:00")});
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,ly_flag,t_ph,ly_hhsl,ly_qxsl,"
                           "gl_djh2,id2,g_zhxs,ly_zsl,dw_name,g_sptm,idck) select ?,1,ly_dj,ly_dj,g_sn,'admin',-1,'',0,0,"
                           "gl_djh,id2,1,1,dw_name,g_sptm,0 from jxc_bmlysp where gl_djh=? order by id"),
            {djh, kBig});
    tx.commit();
    return djh;
}

void BM_ApproveReturn1000(benchmark::State& state)
{
    bench::timeApproval(state, [] { return writeReturn(); }, postBmth, unCheckBmth);
}
BENCHMARK(BM_ApproveReturn1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnApproveReturn1000(benchmark::State& state)
{
    bench::timeUnApproval(state, [] { return writeReturn(); }, postBmth, unCheckBmth);
}
BENCHMARK(BM_UnApproveReturn1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 待退回单据查询 over the year of requisitions.
void BM_PendingReturnsYear(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet d;
        const OpenLinesSql s = bmthPendingReturnsSql(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), {}, {});
        d.open(s.sql, s.params);
        benchmark::DoNotOptimize(d.rowCount());
    }
}
BENCHMARK(BM_PendingReturnsYear)->Unit(benchmark::kMillisecond)->Iterations(5);

// "更改": a pending 1,000-line return moved to another day (head and lines renumbered).
void BM_HeaderChange1000(benchmark::State& state)
{
    int day = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = writeReturn();
        doc::HeaderChange hc(prodHeaderKinds());
        if (!hc.load(djh, QStringLiteral("cgjh")))
            std::fprintf(stderr, "%s not loaded\n", qPrintable(djh));
        idle();
        state.ResumeTiming();
        hc.changeDate(QDate(2026, 5, 1).addDays(day++ % 28).toString(QStringLiteral("yyyy-MM-dd")));
        if (!hc.save())
            std::fprintf(stderr, "header change of %s refused\n", qPrintable(djh));
        state.PauseTiming();
        execSql(QStringLiteral("delete from jxc_bmlysp where gl_djh=?"), {hc.savedNumber()});
        execSql(QStringLiteral("delete from jxc_bmlyd where gl_djh=?"), {hc.savedNumber()});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeaderChange1000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv, gRows, generateBook);
}
