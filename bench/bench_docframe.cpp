// The document frame over a large book: 50,000 goods, 500,000 ledger rows.
// Opening the picker's goods list, one search keystroke, staging 300 goods
// and OK, opening a receipt of 1,000 lines, saving and approving it; the
// picker window itself (class tree, grid over the list) opened and searched
// as the operator does.
//
//   QT_QPA_PLATFORM=offscreen bench_docframe --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "core/apperror.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/staging.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "benchsupport.h"
#include "platform/prompt.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjhkind.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace velko;
using namespace velko::doc;

namespace {

constexpr int kGoods = 50000;
constexpr int kRows = 500000;

QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }

void buildBook()
{
    bench::openEmptyBook();
    execSql(QStringLiteral("update jxc_xtcs set cs_shdj=1,cs_sprk=0,cs_cgje=0,cs_cs016=0"));
    // The settings are changed in the table first and loaded after, so that the benchmarks run
    // with these values.
    loadXtcs();

    Transaction tx;
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,dw_name,gg_name,"
        "color_name,ghs_sn,gc_cid,g_sptm) values (?,?,?,0,0,1,0,10,?,0,0,'个','','','100001',2,?)"));
    // The fourth bound value fills g_cgpl with 0 to 96. Goods 12 becomes G000012 with the name
    // 商品12号, SP12 in g_jm and the 13-digit barcode 6900000000012; the search keys further down are
    // built on these patterns.
    for (int i = 0; i < kGoods; ++i)
        execPrepared(goods, {goodsSn(i), QStringLiteral("商品%1号").arg(i), QStringLiteral("SP%1").arg(i), i % 97,
                             QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))});
    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,gl_zcb,gl_cbj,gl_sqsl,"
        "gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr) values ('cj',?,?,?,'100001',?,?,?,?,0,0,0,0,0,0,0,0)"));
    // The fixed seed gives the same quantities and goods on each run, so timings of different runs
    // compare.
    std::mt19937 rng(11);
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < kRows; ++i) {
        const double q = 1 + int(rng() % 20);
        // Rows lie two minutes apart, so 500,000 of them reach from January 2024 into late
        // November 2025. Quantities run from 1 to 20 at a price of 10: 7 pieces make an amount of
        // 70.
        execPrepared(row, {QStringLiteral("CJ%1").arg(i), base.addSecs(qint64(i) * 120).toString("yyyy-MM-dd HH:mm"),
                           goodsSn(int(rng() % kGoods)), q, q * 10, q * 10, 10.0});
    }
    tx.commit();
}

// A new receipt entry with its header complete.
std::unique_ptr<DocEntry> newEntry()
{
    // The date goes in before initTab, the warehouse and user after it, so these replace whatever
    // initTab leaves in their fields.
    auto e = std::make_unique<DocEntry>(cgjhKind());
    e->header.date = today().toString(QStringLiteral("yyyy-MM-dd"));
    e->initTab();
    e->header.ckSn = QStringLiteral("100001");
    e->header.ckName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'"));
    e->header.uSn = QStringLiteral("100001");
    e->header.uName = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn='100001'"));
    return e;
}

// 1,000 lines under the entry's number, through the picker's OK.
void fillThousandLines(DocEntry& e)
{
    // The rows are written straight into the staging table under the operator's name, and must be
    // in place before commit hands them to the entry.
    Staging st(cgjhKind());
    st.open();
    QStringList sns;
    // The largest product is 999 * 37 = 36,963, below kGoods, so the 1,000 goods are all
    // different.
    for (int i = 0; i < 1000; ++i)
        sns << goodsSn(i * 37 % kGoods);
    Transaction tx;
    for (const QString& s : sns)
        execSql(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_sl,ts_je,ts_zje,ts_dzl,ts_tax,ts_taxdj,ts_taxje,"
                               "ts_zsl,dw_name,g_sptm,a_name,ts_note) values (?,10,2,20,20,1,0,10,0,2,'个','',?,'')"),
                {s, gOperatorName});
    tx.commit();
    st.commit(e);
}

void BM_PickerOpen(benchmark::State& state)
{
    for (auto _ : state) {
        Staging st(cgjhKind());
        st.open();
        const GoodsListSql s = goodsListSql(cgjhKind(), {});
        DataSet ds;
        ds.open(s.sql(), s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond);

void BM_PickerKeystroke(benchmark::State& state)
{
    const GoodsListSql s = goodsListSql(cgjhKind(), {});
    DataSet ds;
    ds.open(s.sql(), s.params);
    // The keys differ in how much they match. Among the generated goods 商品12 starts 1,111 names,
    // SP4 11,111 values of g_jm (typed here in lower case), 6900000001 the barcodes of goods 1000
    // to 1999, and G0499 the last 100 goods numbers. The reported time is the mean over this mix.
    const QStringList keys = {QStringLiteral("商品12"), QStringLiteral("sp4"), QStringLiteral("6900000001"),
                              QStringLiteral("G0499")};
    int k = 0;
    for (auto _ : state) {
        ds.setFilter(goodsSearchFilter(keys[k++ % keys.size()]));
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);

// The window as the operator opens it: shown (activation fills the class
// tree and the goods grid) and painted.
void BM_PickerWindowOpen(benchmark::State& state)
{
    TF_Cgjh_Add picker;
    for (auto _ : state) {
        picker.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(picker.goods().rowCount());
        state.PauseTiming();
        // Hiding is untimed, with its events worked off here, so that the next pass again times a
        // show from the hidden state.
        picker.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickerWindowOpen)->Unit(benchmark::kMillisecond);

// One key typed into the window's search edit: filter, grid and footer.
void BM_PickerWindowKeystroke(benchmark::State& state)
{
    TF_Cgjh_Add picker;
    picker.show();
    QCoreApplication::processEvents();
    const QStringList keys = {QStringLiteral("商品12"), QStringLiteral("sp4"), QStringLiteral("6900000001"),
                              QStringLiteral("G0499")};
    int k = 0;
    for (auto _ : state) {
        // Neighbouring keys differ, also from the last back to the first. QLineEdit signals a
        // change only when the text really changes, so one key set again and again would start no
        // search.
        picker.tkey->setText(keys[k++ % keys.size()]);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(picker.goods().rowCount());
    }
}
BENCHMARK(BM_PickerWindowKeystroke)->Unit(benchmark::kMillisecond);

void BM_Stage300AndOk(benchmark::State& state)
{
    QStringList sns;
    for (int i = 0; i < 300; ++i)
        sns << goodsSn(i * 131 % kGoods);
    for (auto _ : state) {
        state.PauseTiming();
        auto e = newEntry();
        Staging st(cgjhKind());
        st.open();
        st.setDocNumber(e->djh());
        state.ResumeTiming();
        // Timing covers the batch and the OK; the entry, the open staging and its document number
        // are ready before. The goods are all different, as 299 * 131 = 39,169 stays below kGoods.
        st.addBatch(sns, 1);
        st.commit(*e);
        state.PauseTiming();
        e->discardLines();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Stage300AndOk)->Unit(benchmark::kMillisecond);

void BM_OpenThousandLines(benchmark::State& state)
{
    // One entry is filled before the loop and read again in each pass; its lines are dropped only
    // at the end.
    auto e = newEntry();
    fillThousandLines(*e);
    for (auto _ : state) {
        e->openGridViewData();
        e->updateBottomJe();
        benchmark::DoNotOptimize(e->lines().rowCount());
    }
    e->discardLines();
}
BENCHMARK(BM_OpenThousandLines)->Unit(benchmark::kMillisecond);

void BM_SaveAndApproveThousandLines(benchmark::State& state)
{
    // Each pass saves another receipt that stays in the book, and the fixed count of three limits
    // how many. Registered last, it leaves the benchmarks above a book without these receipts.
    for (auto _ : state) {
        state.PauseTiming();
        auto e = newEntry();
        fillThousandLines(*e);
        state.ResumeTiming();
        if (!e->save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveAndApproveThousandLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    VelkoApplication app(argc, argv);
    // The book is built before Initialize reads the flags, so even a run that only lists the
    // benchmarks builds it first.
    buildBook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
