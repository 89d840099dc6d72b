// Losses and gains, opening stock and the stock alarm over a generated book
// of 50,000 goods in two warehouses (one stock row each) and 500,000 ledger
// rows spread over two years; a third warehouse starts empty for the
// opening stock.
//
//   bench_inventory [--goods=50000] [--rows=500000]
//                   [Google Benchmark flags, e.g. --benchmark_filter=Loss]
//
// It runs on demand only; the test suite never starts it.
#include "benchsupport.h"
#include "core/apperror.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "inventory/kcbj.h"
#include "inventory/kccx.h"
#include "inventory/qcjz.h"
#include "platform/grid.h"
#include "platform/appdir.h"
#include "platform/prompt.h"
#include "posting/openingstock.h"
#include "posting/poststock.h"
#include "posting/uncheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

using namespace velko;

namespace {

int gGoods = 50000;
int gRows = 500000;
// kW1 comes with the empty book, the other two are added by generateBook. The opening benchmarks
// write only to kW3 and clear it again, so the stock of kW1 and kW2 stays as generated for the
// lists.
const QString kW1 = QStringLiteral("100001"), kW2 = QStringLiteral("100002"), kW3 = QStringLiteral("100003");

QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }

void generateBook()
{
    std::mt19937 rng(11);
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos) values ('100002','二号库',0,0)"));
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos) values ('100003','三号库',0,0)"));
    // Ten classes of 5,000 goods; a goods in ten has a minimum stock above its stock.
    for (int c = 0; c < 10; ++c)
        execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_key) values (?,?,1,?)"),
                {QStringLiteral("9%1").arg(c), QStringLiteral("类别%1").arg(c), 100 + c});
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,dw_name,gg_name,"
        "color_name,ghs_sn,gc_cid,gc_sn,g_zdkc) values (?,?,'SP',5,400,1,0,5,0,0,0,'个','','','100001',2,?,?)"));
    QSqlQuery stock = prepareSql(QStringLiteral(
        "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,?,200,200,0,5,1000)"));
    // A goods has 200 pieces at cost 5 in each of two warehouses, hence g_kc 400 and kc_zcb 1000.
    // The last digit of its number picks the class, so goods 20 falls in class 90. There the
    // minimum is 300: more than the 200 of one warehouse, yet less than the 400 of both together.
    for (int i = 0; i < gGoods; ++i) {
        execPrepared(goods, {goodsSn(i), QStringLiteral("商品%1").arg(i), QStringLiteral("9%1").arg(i % 10),
                             i % 10 == 0 ? 300.0 : 10.0});
        execPrepared(stock, {goodsSn(i), kW1});
        execPrepared(stock, {goodsSn(i), kW2});
    }
    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_kc,"
        "gl_pjjj,gl_kczje,gl_lr,id2) values ('cj',?,?,?,?,?,?,?,5,0,0,200,5,1000,0,0)"));
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    // Five rows share a document number. The time offset is i * 630,720 / (gRows / 100) seconds,
    // so the span stays two years for any whole hundred of rows: with 500,000 rows, row 250,000
    // comes 31,536,000 seconds or 365 days after the start. The product outgrows 32 bits within
    // the first few thousand rows, hence qint64.
    for (int i = 0; i < gRows; ++i) {
        const double q = 1 + int(rng() % 20);
        execPrepared(row, {QStringLiteral("CJ%1").arg(i / 5),
                           base.addSecs(qint64(i) * 730 * 24 * 36 / (gRows / 100)).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                           goodsSn(int(rng() % gGoods)), (rng() % 2) ? kW1 : kW2, q, q * 5, q * 5});
    }
    initYhspKcsp();
    tx.commit();
    // Moves the generated rows from the write-ahead log into the database file and empties the
    // log, so that the benchmarks do not bear that cost. SQLite cannot checkpoint inside an open
    // write transaction, so this follows the commit.
    execSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

int gDoc = 0;

// A pending loss or gain of 1,000 lines of different goods in the first warehouse.
QString writeDoc(bool loss)
{
    // The counter is never reset, so no number comes twice in a run; the first loss is
    // BS26060000001.
    const QString djh = (loss ? QStringLiteral("BS") : QStringLiteral("BY")) + QStringLiteral("2606%1").arg(++gDoc, 7, 10, QLatin1Char('0'));
    const QString h = loss ? QStringLiteral("jxc_bsd") : QStringLiteral("jxc_byd");
    const QString l = loss ? QStringLiteral("jxc_bssp") : QStringLiteral("jxc_bysp");
    const QString p = loss ? QStringLiteral("bs_") : QStringLiteral("by_");
    Transaction tx;
    // The tables of the two kinds differ in their column prefix, which %3 supplies; %1 is the
    // table and %2 the date column, bs_bsrq or by_byrq. Status 0 with an empty checker leaves the
    // document pending.
    execSql(QStringLiteral("insert into %1 (gl_djh,ck_sn,%2,u_sn,%3note,a_name,%3status,%3checker,%3chkrq) values "
                           "(?,'100001','2026-06-01 10:00','100001','','admin',0,'','')")
                .arg(h, loss ? QStringLiteral("bs_bsrq") : QStringLiteral("by_byrq"), p),
            {djh});
    QSqlQuery line = prepareSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2sl,%2dj,%2zje,%2note,a_name,gl_djh2,idck) "
                                               "values (?,?,2,5,10,'','admin','',0)")
                                    .arg(l, p));
    // Document 1 starts at goods 1000 and steps by 37; with 50,000 goods, document 14 is the first
    // to wrap round to the front. The steps within a document span 36,963, less than the number of
    // goods, so no goods comes twice in it.
    for (int i = 0; i < 1000; ++i)
        execPrepared(line, {djh, goodsSn((gDoc * 1000 + i * 37) % gGoods)});
    tx.commit();
    return djh;
}

void approve(benchmark::State& state, bool loss)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = writeDoc(loss);
        state.ResumeTiming();
        // Only the posting is timed. The un-approval runs untimed and takes it back, so that the
        // passes start from like stock; gUnChkResult is emptied before it.
        loss ? postBs(djh) : postBy(djh);
        state.PauseTiming();
        gUnChkResult.clear();
        loss ? unCheckBs(djh) : unCheckBy(djh);
        state.ResumeTiming();
    }
}
void BM_ApproveLoss1000(benchmark::State& state) { approve(state, true); }
void BM_ApproveGain1000(benchmark::State& state) { approve(state, false); }
BENCHMARK(BM_ApproveLoss1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ApproveGain1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Removes every opening entry of the third warehouse (untimed).
void clearThird()
{
    Transaction tx;
    // Puts back the 400 that generateBook wrote, for all goods. Of the warehouse's own rows only
    // the stock row of 00000000 is left standing.
    execSql(QStringLiteral("update jxc_goods set g_kc=400"));
    execSql(QStringLiteral("delete from jxc_goodslist where ck_sn=?"), {kW3});
    execSql(QStringLiteral("delete from jxc_kcsp where ck_sn=? and g_sn<>'00000000'"), {kW3});
    tx.commit();
}

void BM_OpeningBatch10000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass must start from an empty warehouse, or its goods would still have the entries
        // of the pass before. The last pass leaves its entries behind, hence the further call
        // after the loop.
        clearThird();
        state.ResumeTiming();
        // Two classes: 10,000 goods.
        qcjzBatch(kW3, QStringLiteral("90"), 1);
        qcjzBatch(kW3, QStringLiteral("91"), 1);
    }
    clearThird();
}
BENCHMARK(BM_OpeningBatch10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpeningDelete1000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearThird();
        qcjzBatch(kW3, QStringLiteral("92"), 1);
        QStringList goods;
        // Class 92 holds goods 2, 12, 22 and so on, so this picks its first 1,000, up to goods
        // 9992, out of the 5,000 in the class.
        for (int i = 2; goods.size() < 1000; i += 10)
            goods << goodsSn(i);
        state.ResumeTiming();
        qcjzDelete(kW3, goods);
    }
    clearThird();
}
BENCHMARK(BM_OpeningDelete1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two lists of the opening-stock window apart: the catalogue with the
// marks of the warehouse, and the stock list.
void openingList(benchmark::State& state, bool catalogue)
{
    int w = 0;
    for (auto _ : state) {
        // w is 1 in the first pass, so three passes read kW1, kW2, kW1: none repeats the warehouse
        // of the one before.
        const QString ck = (++w % 2) ? kW1 : kW2;
        DataSet ds;
        const doc::BoundSql s = catalogue ? qcjzGoodsSql(ck, {}) : qcjzStockSql(ck);
        ds.open(s.sql, s.params);
        benchmark::DoNotOptimize(ds.rowCount());
    }
}
void BM_OpeningCatalogue(benchmark::State& state) { openingList(state, true); }
void BM_OpeningStockList(benchmark::State& state) { openingList(state, false); }
BENCHMARK(BM_OpeningCatalogue)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpeningStockList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's two lists for another warehouse: the catalogue with its
// marks and the goods with stock rows there.
void BM_OpeningSwitchWarehouse(benchmark::State& state)
{
    int w = 0;
    for (auto _ : state) {
        const QString ck = (++w % 2) ? kW1 : kW2;
        DataSet goods, stock;
        const doc::BoundSql g = qcjzGoodsSql(ck, {});
        goods.open(g.sql, g.params);
        const doc::BoundSql s = qcjzStockSql(ck);
        stock.open(s.sql, s.params);
        benchmark::DoNotOptimize(goods.rowCount() + stock.rowCount());
    }
}
BENCHMARK(BM_OpeningSwitchWarehouse)->Unit(benchmark::kMillisecond)->Iterations(3);

// The windows as the operator sees them: the lists read into their grids,
// the footers summed, the rows on screen painted.
void BM_OpeningSwitchWarehouseWindow(benchmark::State& state)
{
    // The window is made on the first call and kept, so building and first showing it stay out of
    // the timed loop, also under repetitions. A plain pointer has no destructor that would run
    // after the application object is gone.
    static TF_Qcjz* w = nullptr;
    if (!w) {
        w = new TF_Qcjz;
        w->resize(1280, 700);
        w->show();
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        // Switching between 0 and 1 changes the index in each pass; a combo box set to the index
        // it already has signals no change. grab then paints at once, without waiting for the
        // event loop.
        w->comCkxx->setCurrentIndex(w->comCkxx->currentIndex() == 0 ? 1 : 0);
        w->grab();
        benchmark::DoNotOptimize(w->stock().rowCount() + w->goods().rowCount() +
                                 int(w->cxGridView->footerValue(QStringLiteral("g_name"))));
    }
}
BENCHMARK(BM_OpeningSwitchWarehouseWindow)->Unit(benchmark::kMillisecond)->Iterations(4);

void currentStockWindow(benchmark::State& state, bool all)
{
    static TF_Kccx* w = nullptr;
    if (!w) {
        w = new TF_Kccx;
        w->resize(1280, 700);
        w->show();
        QCoreApplication::processEvents();
    }
    const int i = all ? 0 : w->comCk->findText(QStringLiteral("主仓库"));
    for (auto _ : state) {
        w->comCk->setCurrentIndex(i);
        // From the second pass on the index no longer changes, so the query is called outright and
        // does not depend on the combo box.
        w->stockQuery();
        w->grab();
        benchmark::DoNotOptimize(w->cxGrid1View->footerValue(QStringLiteral("kcsl")) +
                                 w->cxGrid1View->footerValue(QStringLiteral("kczje")));
    }
}
void BM_CurrentStockWindowOne(benchmark::State& state) { currentStockWindow(state, false); }
void BM_CurrentStockWindowAll(benchmark::State& state) { currentStockWindow(state, true); }
BENCHMARK(BM_CurrentStockWindowOne)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_CurrentStockWindowAll)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_StockAlarm(benchmark::State& state)
{
    for (auto _ : state) {
        // One pass runs both queries, so the reported time is their sum. In kW1 the goods of class
        // 90 lie below their minimum, 200 against 300.
        for (const QString& ck : {QStringLiteral("-1"), kW1}) {
            DataSet d;
            const doc::BoundSql s = kcbjSql(ck, {});
            d.open(s.sql, s.params);
            benchmark::DoNotOptimize(d.rowCount());
        }
    }
}
BENCHMARK(BM_StockAlarm)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    VelkoApplication app(argc, argv);
    // The two size flags are taken out here, as the benchmark library does not know them; the
    // rest, with the program name first, goes on to Initialize. mid skips the eight characters of
    // --goods= and the seven of --rows=.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--goods=")))
            gGoods = a.mid(8).toInt();
        else if (a.startsWith(QLatin1String("--rows=")))
            gRows = a.mid(7).toInt();
        else
            rest.push_back(argv[i]);
    }
    bench::openEmptyBook();
    gCsKc = QStringLiteral("1");
    QElapsedTimer t;
    t.start();
    generateBook();
    // The time covers generateBook alone, since the timer starts after the book is opened.
    std::fprintf(stderr, "book of %d goods and %d rows in %.1f s\n", gGoods, gRows, t.elapsed() / 1000.0);
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setPrompt(nullptr);
    closeDatabase();
    return 0;
}
