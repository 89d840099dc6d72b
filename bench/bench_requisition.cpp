// Department requisitions over a generated book: 50,000 goods all stocked in
// the main warehouse, 500,000 ledger rows over two years and 100,000
// approved requisition lines in the last year. Times the picker's list
// (open, one keystroke of the search), a kit of 200 components, staging and
// importing 5,000 sheet rows, approving a requisition of 1,000 lines and its
// un-approval, and 综合查询 over the year.
//
//   bench_requisition [--rows=N] (ledger rows, 500000 unless given)
//                     [Google Benchmark flags]
//
// It runs on demand only; the test suite never starts it.
#include "benchsupport.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/lineimport.h"
#include "docframe/staging.h"
#include "docframe/stockpicker.h"
#include "platform/appdir.h"
#include "posting/postbmly.h"
#include "posting/uncheck.h"
#include "production/bmlykind.h"
#include "production/bmlyzh.h"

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
constexpr int kLines = 100000;
constexpr int kKitParts = 200;
const QString kCk = QStringLiteral("100001");
int gRows = 500000;

using bench::idle;
QString goodsSn(int i) { return bench::benchGoodsSn(i); }

void generateBook()
{
    std::mt19937 rng(35);
    Transaction tx;
    bench::generateStockedBook(kGoods, gRows, kCk, rng);
    bench::generateDepartments(10);
    // The kit: 200 components, 2 of each.
    for (int p = 0; p < kKitParts; ++p)
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values (?,?,2)"),
                {goodsSn(kGoods - 1), goodsSn(p * 211 % (kGoods - 1))});
    // Approved requisitions of the last year, 3 lines each.
    bench::generateRequisitions(kLines / 3, 3, 1, kGoods, kCk, rng);
    tx.commit();
}

// The picker's list as it opens (negative stock allowed: every stocked goods).
doc::BoundSql stockedHere() { return doc::stockGoodsSql(kCk, {}, QStringLiteral("a.g_sn"), !isParaOn(gCsKc)); }

// The picker's goods list as its opening reads it, with the staging emptied.
void BM_PickerOpen(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet list;
        const doc::BoundSql s = stockedHere();
        list.open(s.sql, s.params);
        doc::Staging st(bmlyKind());
        st.open();
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One keystroke of the search over the opened list.
void BM_PickerKeystroke(benchmark::State& state)
{
    DataSet list;
    const doc::BoundSql s = stockedHere();
    list.open(s.sql, s.params);
    int k = 0;
    for (auto _ : state) {
        list.setFilter(doc::goodsSearchFilter(QStringLiteral("商品%1").arg(1234 + k++)));
        benchmark::DoNotOptimize(list.rowCount());
    }
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

std::unique_ptr<doc::DocEntry> newEntry()
{
    auto e = std::make_unique<doc::DocEntry>(bmlyKind());
    e->header.date = QStringLiteral("2026-06-01");
    e->initTab();
    e->header.ckSn = kCk;
    e->header.uSn = QStringLiteral("100001");
    e->header.partySn = QStringLiteral("D01");
    return e;
}

// "材料套料领用" of 3 kits of 200 components, each at its outbound cost.
void BM_Kit200(benchmark::State& state)
{
    auto e = newEntry();
    for (auto _ : state) {
        addBmlyKit(*e, goodsSn(kGoods - 1), QStringLiteral("套件"), 3);
        state.PauseTiming();
        e->discardLines();
        idle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Kit200)->Unit(benchmark::kMillisecond)->Iterations(5);

// 5,000 sheet rows staged with their verdicts and the good ones imported as lines.
void BM_Import5000(benchmark::State& state)
{
    auto e = newEntry();
    const doc::ImportContext ctx{e->djh(), e->header.date, kCk, QStringLiteral("D01")};
    for (auto _ : state) {
        Transaction tx;
        for (int i = 0; i < 5000; ++i)
            stageBmlyRow({goodsSn(i * 7 % kGoods), QString(), QStringLiteral("2"), QString()}, ctx);
        insertBmlyLines(ctx);
        tx.commit();
        state.PauseTiming();
        execSql(QStringLiteral("delete from jxc_tempspxf2"));
        e->discardLines();
        idle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import5000)->Unit(benchmark::kMillisecond)->Iterations(3);

int gDoc = 0;

QString writeRequisition(int lines)
{
    const QString djh = QStringLiteral("LYB%1").arg(++gDoc, 6, 10, QLatin1Char('0'));
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,"
                           "ly_checker,ly_chkrq,ly_flag) values (?,?,'D01','100001','admin','2026-06-01 10:00',?,'',0,'',"
                           "'',1)"),
            {djh, kCk, lines * 24.0});
    QSqlQuery line = prepareSql(QStringLiteral(
        "insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,g_zhxs,ly_zsl,dw_name,g_sptm,t_ph,ly_flag,a_name,gl_djh2,"
        "idck) values (?,?,2,120,240,12,24,'箱','','',1,'admin','',0)"));
    const int offset = (gDoc * 7919) % kGoods;
    for (int i = 0; i < lines; ++i)
        execPrepared(line, {djh, goodsSn((offset + i * 37) % kGoods)});
    tx.commit();
    return djh;
}

// Approval of a 1,000-line requisition, then its un-approval untimed.
void BM_Approve1000(benchmark::State& state)
{
    bench::timeApproval(state, [] { return writeRequisition(1000); }, postBmly, unCheckBmly);
}
BENCHMARK(BM_Approve1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnApprove1000(benchmark::State& state)
{
    bench::timeUnApproval(state, [] { return writeRequisition(1000); }, postBmly, unCheckBmly);
}
BENCHMARK(BM_UnApprove1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 综合查询 over the year of 100,000 requisition lines.
void BM_LinesYear(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet d;
        const doc::BoundSql s = bmlyLinesSql(QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {});
        d.open(s.sql, s.params);
        benchmark::DoNotOptimize(d.rowCount());
    }
}
BENCHMARK(BM_LinesYear)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv, gRows, generateBook);
}
