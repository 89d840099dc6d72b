// The goods import over a book of 20,000 goods: a sheet of 10,000 goods rows
// read, mapped, offered, checked and written (goods, opening-stock ledger
// rows, stock rows, new units) in one pass.
//
//   bench_imports --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "benchsupport.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "imports/mapimport.h"
#include "platform/appdir.h"
#include "platform/prompt.h"
#include "platform/workbook.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velko;

namespace {

constexpr int kBookGoods = 20000;
constexpr int kSheetRows = 10000;

class QuietPrompt final : public Prompt {
public:
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString& t) override { qWarning("%s", qPrintable(t)); }
    void error(const QString&, const QString& t) override { qWarning("%s", qPrintable(t)); }
    bool question(const QString&, const QString&) override { return true; }
    Answer questionYesNoCancel(const QString&, const QString&) override { return Answer::Yes; }
};

QuietPrompt gQuiet;
QString gSheet;

void buildBook()
{
    const QString dir = bench::openEmptyBook();
    setPrompt(&gQuiet);
    Transaction tx;
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_pjjj,g_jy,dw_name,gc_sn,gc_cid,g_sptm) "
        "values (?,?,?,1,0,1,1,0,'个','1000',2,?)"));
    for (int i = 0; i < kBookGoods; ++i)
        execPrepared(goods, {QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("库存商品%1").arg(i),
                             QStringLiteral("KCSP%1").arg(i), QStringLiteral("68%1").arg(i, 11, 10, QLatin1Char('0'))});
    tx.commit();

    const QStringList header = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                QStringLiteral("规格型号"), QStringLiteral("商品条码"), QStringLiteral("期初库存"),
                                QStringLiteral("预设进价"), QStringLiteral("预设售价"), QStringLiteral("备注")};
    QList<QVariantList> rows;
    for (int i = 0; i < kSheetRows; ++i)
        rows << QVariantList{QStringLiteral("N%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("导入商品%1号").arg(i),
                             i % 3 ? QStringLiteral("瓶") : QStringLiteral("箱"), QStringLiteral("%1ml").arg(100 + i % 50),
                             QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), i % 17, 2.5 + i % 7, 4.0 + i % 9,
                             QStringLiteral("备注%1").arg(i)};
    gSheet = dir + QStringLiteral("/goods10000.xlsx");
    writeXlsx(gSheet, header, rows);
}

void removeImported()
{
    Transaction tx;
    for (const char* t : {"jxc_goods", "jxc_goodslist", "jxc_kcsp"})
        execSql(QStringLiteral("delete from %1 where g_sn like 'N%'").arg(QLatin1String(t)));
    tx.commit();
}

void BM_ImportTenThousandGoods(benchmark::State& state)
{
    for (auto _ : state) {
        MapImport w(MapKind::Goods);
        w.openFile(gSheet);
        w.offerRows(true, false, QStringLiteral("2"));
        GoodsImportOptions o;
        o.autoCode = false;
        o.uniqueBarcode = true;
        o.classSn = QStringLiteral("1000");
        o.classCid = 2;
        o.ckSn = QStringLiteral("100001");
        o.ckName = QStringLiteral("主仓库");
        const auto c = w.run(o);
        if (!c || c->imported != kSheetRows)
            state.SkipWithError("not every row was imported");
        state.PauseTiming();
        w.clearAll();
        removeImported();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportTenThousandGoods)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    buildBook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
