// The sale on a large book: 50,000 goods in stock, 500,000 ledger rows and
// a year of 50,000 sales. Opening the sale picker's goods list, one search
// keystroke, staging 300 goods at customer prices with their cost and OK,
// the sales query's summary over the year.
//
//   bench_sales --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "core/apperror.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/doclists.h"
#include "docframe/staging.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "benchsupport.h"
#include "platform/prompt.h"
#include "sales/spxskind.h"
#include "sales/spxsquery.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace velko;
using namespace velko::doc;

namespace {

// The sale keys 0 to 49,999 that goodsSn builds from this count are all stocked, so a random draw
// below kGoods names an existing goods.
constexpr int kGoods = 50000;
constexpr int kRows = 500000;
constexpr int kSales = 50000;

// Zero-padded to six digits, so 42 gives G000042 and text order equals number order.
QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }

// Fills the book that the benchmarks share. The switches are changed in jxc_xtcs before loadXtcs,
// so the load comes after the new values are in the table.
void buildBook()
{
    bench::openEmptyBook();
    execSql(QStringLiteral("update jxc_xtcs set cs_shdj=0,cs_kc=0,cs_xsdj=0,cs_cs013=0"));
    loadXtcs();
    gKhSn = QStringLiteral("100001");

    // One transaction spans all the inserts; on SQLite a commit per row would make the generation
    // far slower.
    Transaction tx;
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,dw_name,gg_name,"
        "color_name,ghs_sn,gc_cid,g_sptm,g_sj,g_lsj) values (?,?,?,8,100,1,0,10,0,?,0,'个','','','100001',2,?,15,18)"));
    // Each goods gets 100 in stock at cost 10, hence the total cost of 1000. These figures are
    // fixed, not summed from the ledger rows below.
    QSqlQuery stock = prepareSql(QStringLiteral(
        "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_zcb,kc_xssl) values (?,'100001',100,100,10,1000,0)"));
    for (int i = 0; i < kGoods; ++i) {
        execPrepared(goods, {goodsSn(i), QStringLiteral("商品%1号").arg(i), QStringLiteral("SP%1").arg(i), i % 97,
                             QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))});
        execPrepared(stock, {goodsSn(i)});
    }
    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,ck_sn,ghs_sn,gl_sl,gl_je,gl_zje,gl_taxje,"
        "gl_dj,gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr,gl_bz) "
        "values (?,?,?,?,'商品','SP','100001',?,?,?,?,0,?,?,10,0,0,0,10,0,?,'')"));
    // The fixed seed gives the same quantities and goods on every run, so timings of different
    // runs compare.
    std::mt19937 rng(11);
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    // Rows are two minutes apart: 500,000 of them cover about 694 days, from January 2024 into
    // late November 2025.
    for (int i = 0; i < kRows; ++i) {
        const double q = 1 + int(rng() % 20);
        execPrepared(row, {QStringLiteral("cj"), QStringLiteral("CJ%1").arg(i),
                           base.addSecs(qint64(i) * 120).toString("yyyy-MM-dd HH:mm"), goodsSn(int(rng() % kGoods)),
                           QStringLiteral("100001"), q, q * 10, q * 10, 10.0, q * 10, 0.0});
    }
    // A year of sales, one ledger row each, spread over this year.
    const QDateTime yearStart(QDate(today().year(), 1, 1), QTime(9, 0));
    // Ten minutes apart, 50,000 sales take about 347 days and end in mid-December, inside the year
    // that the summaries ask for. A quantity of 3 gives amount 45, cost 30 and profit 15.
    for (int i = 0; i < kSales; ++i) {
        const double q = 1 + int(rng() % 5);
        execPrepared(row, {QStringLiteral("xs"), QStringLiteral("XS%1").arg(i),
                           yearStart.addSecs(qint64(i) * 600).toString("yyyy-MM-dd HH:mm"),
                           goodsSn(int(rng() % kGoods)), QStringLiteral("100001"), q, q * 15, q * 15, 15.0, q * 10,
                           q * 5});
    }
    tx.commit();
}

// The warehouse is written after initTab, so this value stands whatever initTab puts in the
// header.
std::unique_ptr<DocEntry> newEntry()
{
    auto e = std::make_unique<DocEntry>(spxsKind());
    e->header.date = today().toString(QStringLiteral("yyyy-MM-dd"));
    e->initTab();
    e->header.ckSn = QStringLiteral("100001");
    return e;
}

// Uses the warehouse that buildBook stocks; goodsList fills s with both the statement and its
// parameters.
GoodsListSql saleList()
{
    GoodsListFilter f;
    f.ckSn = QStringLiteral("100001");
    GoodsListSql s;
    spxsKind().goodsList(f, s);
    return s;
}

void BM_SalePickerOpen(benchmark::State& state)
{
    for (auto _ : state) {
        Staging st(spxsKind());
        st.open();
        const GoodsListSql s = saleList();
        DataSet ds;
        ds.open(s.sql(), s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_SalePickerOpen)->Unit(benchmark::kMillisecond);

void BM_SalePickerKeystroke(benchmark::State& state)
{
    // The list is read before the loop, so only the filtering is timed. The library may call this
    // function several times while it settles the iteration count, and each call reads the list
    // again.
    const GoodsListSql s = saleList();
    DataSet ds;
    ds.open(s.sql(), s.params);
    // The four keys take turns, so the result is their average. They are shaped like a name, a
    // lower-case short code, the start of a barcode and a goods number: 6900000001 begins the
    // barcodes of goods 1000 to 1999, G0499 the numbers of goods 49900 to 49999.
    const QStringList keys = {QStringLiteral("商品12"), QStringLiteral("sp4"), QStringLiteral("6900000001"),
                              QStringLiteral("G0499")};
    int k = 0;
    for (auto _ : state) {
        ds.setFilter(goodsSearchFilter(keys[k++ % keys.size()]));
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_SalePickerKeystroke)->Unit(benchmark::kMillisecond);

void BM_SaleStage300WithPriceAndCostAndOk(benchmark::State& state)
{
    QStringList sns;
    // The largest product is 299 * 131 = 39,169, below kGoods, so the 300 numbers are all
    // different, as the line count check below needs.
    for (int i = 0; i < 300; ++i)
        sns << goodsSn(i * 131 % kGoods);
    for (auto _ : state) {
        state.PauseTiming();
        auto e = newEntry();
        Staging st(spxsKind());
        st.open();
        // The staging keeps a pointer into the entry's header, so e is declared first and outlives
        // st.
        st.header = &e->header;
        st.setWarehouse(e->header.ckSn);
        st.setDocNumber(e->djh());
        state.ResumeTiming();
        st.addBatch(sns, 1);
        st.commit(*e);
        state.PauseTiming();
        // Goods that failed to become lines would make the round look faster, so a wrong count is
        // reported as an error.
        if (e->lines().rowCount() != 300)
            state.SkipWithError("not 300 lines");
        e->discardLines();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaleStage300WithPriceAndCostAndOk)->Unit(benchmark::kMillisecond);

void BM_SalesSummaryOfTheYear(benchmark::State& state)
{
    // The statement is built inside the loop, so its cost counts along with the read.
    const SaleQuery q{QStringLiteral("%1-01-01").arg(today().year()), QStringLiteral("%1-12-31").arg(today().year()),
                      {}, {}};
    for (auto _ : state) {
        const SaleQueryStmt s = spxsSummarySql(q);
        DataSet ds;
        ds.open(s.sql, s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_SalesSummaryOfTheYear)->Unit(benchmark::kMillisecond);

// The same summary as the sales window's query tab builds it.
void BM_SaleWindowSummaryOfTheYear(benchmark::State& state)
{
    QuerySearch q;
    q.from = QDate(today().year(), 1, 1);
    q.to = QDate(today().year(), 12, 31);
    for (auto _ : state) {
        const BoundSql s = summarySql(spxsKind(), q);
        DataSet ds;
        ds.open(s.sql, s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_SaleWindowSummaryOfTheYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    VelkoApplication app(argc, argv);
    // The book is built before the library starts, so its generation is in no timing, and the
    // benchmarks then run against the same data.
    buildBook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
