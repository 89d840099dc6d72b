// Stock transfers over a generated book: 50,000 goods all stocked in the
// source warehouse, 500,000 ledger rows over two years (goods drawn at
// random) and 20,000 approved transfers in the last year. Times the picker's
// list (open, one keystroke of the search), staging 300 goods, approving a
// transfer of 1,000 lines and its un-approval, and the query's summary over
// the year.
//
//   bench_transfer [--rows=N] (ledger rows, 500000 unless given)
//                  [Google Benchmark flags]
//
// It runs on demand only; the test suite never starts it.
#include "benchsupport.h"

#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/stockpicker.h"
#include "inventory/kcdbkind.h"
#include "inventory/kcdbquery.h"
#include "platform/appdir.h"
#include "platform/prompt.h"
#include "posting/poststock.h"
#include "posting/uncheck.h"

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
constexpr int kTransfers = 20000;
const QString kSource = QStringLiteral("100001");
const QString kTarget = QStringLiteral("100002");
int gRows = 500000;

QString goodsSn(int i) { return bench::benchGoodsSn(i); }

void generateBook()
{
    std::mt19937 rng(11);
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos) values (?,'二号库',0,0)"), {kTarget});
    bench::generateStockedBook(kGoods, gRows, kSource, rng);
    // Approved transfers of the last year, 1 to 3 lines each.
    QSqlQuery head = prepareSql(QStringLiteral(
        "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,db_checker,db_chkrq,u_sn,db_note,a_name) "
        "values (?,?,?,?,1,'admin',?,'100001','','admin')"));
    QSqlQuery line = prepareSql(QStringLiteral(
        "insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,db_zsl,dw_name,g_sptm,a_name,idck,gl_djh2) "
        "values (?,?,?,10,12,?,?,'个','','admin',0,'')"));
    const QDate first(2025, 1, 1);
    for (int i = 0; i < kTransfers; ++i) {
        const QString djh = QStringLiteral("DBH%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString date = first.addDays(i * 365 / kTransfers).toString(QStringLiteral("yyyy-MM-dd")) +
                             QStringLiteral(" 09:00");
        execPrepared(head, {djh, kSource, kTarget, date, date});
        for (int l = 0, n = 1 + int(rng() % 3); l < n; ++l) {
            const double q = 1 + int(rng() % 5);
            execPrepared(line, {djh, goodsSn(int(rng() % kGoods)), q, q * 10, q});
        }
    }
    tx.commit();
}

using bench::idle;

// The picker's goods list as its opening reads it.
void BM_PickerOpen(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet list;
        const doc::BoundSql s = doc::stockGoodsSql(kSource, {}, QStringLiteral("b.id"));
        list.open(s.sql, s.params);
        doc::Staging st(kcdbKind());
        st.open();
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke of the search over the opened list (the filter and the count the grid shows).
void BM_PickerKeystroke(benchmark::State& state)
{
    DataSet list;
    const doc::BoundSql s = doc::stockGoodsSql(kSource, {}, QStringLiteral("b.id"));
    list.open(s.sql, s.params);
    int k = 0;
    for (auto _ : state) {
        list.setFilter(doc::goodsSearchFilter(QStringLiteral("商品%1").arg(1234 + k++)));
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

// "加入所选商品" with 300 goods selected: each checked for stock and staged at its cost.
void BM_Add300(benchmark::State& state)
{
    doc::DocHeader h;
    h.ckSn = kSource;
    h.date = QStringLiteral("2026-06-01");
    doc::Staging st(kcdbKind());
    st.setWarehouse(kSource);
    st.header = &h;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        st.open();
        QStringList sns;
        for (int i = 0; i < 300; ++i)
            sns << goodsSn((round * 300 + i * 97) % kGoods);
        ++round;
        idle();
        state.ResumeTiming();
        st.addBatch(sns, 1);
    }
}
BENCHMARK(BM_Add300)->Unit(benchmark::kMillisecond)->Iterations(5);

int gDoc = 0;

QString writeTransfer(int lines)
{
    const QString djh = QStringLiteral("DBB%1").arg(++gDoc, 6, 10, QLatin1Char('0'));
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,db_checker,db_chkrq,u_sn,"
                           "db_note,a_name) values (?,?,?,'2026-06-01 10:00',0,'','','100001','','admin')"),
            {djh, kSource, kTarget});
    QSqlQuery line = prepareSql(QStringLiteral(
        "insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,db_zsl,dw_name,g_sptm,a_name,idck,gl_djh2) "
        "values (?,?,2,10,12,20,2,'个','','admin',0,'')"));
    const int offset = (gDoc * 7919) % kGoods;
    for (int i = 0; i < lines; ++i)
        execPrepared(line, {djh, goodsSn((offset + i * 37) % kGoods)});
    tx.commit();
    return djh;
}

// Approval of a 1,000-line transfer (2,000 ledger rows), then its un-approval untimed.
void BM_Approve1000(benchmark::State& state)
{
    bench::timeApproval(state, [] { return writeTransfer(1000); }, postKcdb, unCheckKcdb);
}
BENCHMARK(BM_Approve1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnApprove1000(benchmark::State& state)
{
    bench::timeUnApproval(state, [] { return writeTransfer(1000); }, postKcdb, unCheckKcdb);
}
BENCHMARK(BM_UnApprove1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 汇总表 over the year of 20,000 transfers.
void BM_SummaryYear(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet d;
        const doc::BoundSql s = kcdbSummarySql(QDate(2025, 1, 1), QDate(2025, 12, 31), {});
        d.open(s.sql, s.params);
        benchmark::DoNotOptimize(d.rowCount());
    }
}
BENCHMARK(BM_SummaryYear)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv, gRows, [] {
        gCsDbdj = QStringLiteral("0");
        generateBook();
    });
}
