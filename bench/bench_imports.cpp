// The goods import over a book of 20,000 goods: a sheet of 10,000 goods rows
// read, mapped, offered, checked and written (goods, opening-stock ledger
// rows, stock rows, new units) in one pass. Then the line imports of the
// document kinds: a 10,000-row sheet of a purchase receipt, a sale, a sales
// order and a requisition read, tested and staged (the operator's check
// list), half of the book's goods stocked in the warehouse with two ledger
// rows each and a price for the customer.
//
//   bench_imports [--engine=postgresql] --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//
// With --engine=postgresql the book lives on the server libpq's environment
// names (PGHOST, PGPORT, PGUSER).
#include "benchsupport.h"
#include "core/apperror.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "core/sqlcount.h"
#include "docframe/lineimport.h"
#include "imports/mapimport.h"
#include "production/bmlykind.h"
#include "purchasing/cgjhkind.h"
#include "sales/spddkind.h"
#include "sales/spxskind.h"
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
QString gServerPrefix;
QString gLineSheetDir;

QString bookGoodsSn(int i) { return QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0')); }

void buildBook()
{
    const QString dir = bench::openEmptyBook(gServerPrefix);
    gLineSheetDir = dir;
    setPrompt(&gQuiet);
    Transaction tx;
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_pjjj,g_jy,dw_name,gc_sn,gc_cid,g_sptm) "
        "values (?,?,?,1,0,1,1,0,'个','1000',2,?)"));
    for (int i = 0; i < kBookGoods; ++i)
        execPrepared(goods, {bookGoodsSn(i), QStringLiteral("库存商品%1").arg(i),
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

// ---- Line imports of the document kinds -------------------------------------------------

const QString kWarehouse = QStringLiteral("100001");
QString gCustomer;

// The even goods stocked in the warehouse, each with two receipt ledger rows
// (the cost a sale or requisition reads) and every fourth with a price for
// the customer.
void stockHalfTheBook()
{
    gCustomer = getDefaultKhSn();
    Transaction tx;
    QSqlQuery stock = prepareSql(QStringLiteral(
        "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,?,100,100,0,3,300)"));
    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,gl_zcb,gl_cbj,gl_sqsl,"
        "gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr,id2) values ('jh',?,?,?,?,50,150,150,3,0,0,0,0,0,?,0,0,0)"));
    QSqlQuery price = prepareSql(QStringLiteral("insert into jxc_khbj (kh_sn,g_sn,kb_bj) values (?,?,?)"));
    for (int i = 0; i < kBookGoods; i += 2) {
        execPrepared(stock, {bookGoodsSn(i), kWarehouse});
        for (int r = 0; r < 2; ++r)
            execPrepared(row, {QStringLiteral("JH%1").arg(i * 2 + r), QStringLiteral("2025-0%1-15 09:00").arg(r + 1),
                               bookGoodsSn(i), kWarehouse, 3.0 + r});
        if (i % 8 == 0)
            execPrepared(price, {gCustomer, bookGoodsSn(i), 6.5});
    }
    tx.commit();
}

// A sheet of `kSheetRows` rows in `kind`'s columns: mostly stocked goods by
// code, every tenth by name only, every fiftieth unknown (code and name), every
// ninety-seventh an unreadable quantity, every fifth without a price.
QString writeLineSheet(const char* name, const doc::LineImportSpec& spec)
{
    const QStringList& headings = spec.templateHeadings;
    QList<QVariantList> rows;
    for (int i = 0; i < kSheetRows; ++i) {
        const int g = (i * 2) % kBookGoods;
        const bool byName = i % 10 == 3;
        const QString code = i % 50 == 7 ? QStringLiteral("X%1").arg(i) : byName ? QString() : bookGoodsSn(g);
        const QVariant qty = i % 97 == 5 ? QVariant(QStringLiteral("x")) : QVariant(1 + i % 9);
        const QVariant price = i % 5 == 1 ? QVariant(QString()) : QVariant(3.5 + i % 4);
        QVariantList r;
        for (const QString& h : headings) {
            if (h == QStringLiteral("商品编号"))
                r << code;
            else if (h == QStringLiteral("商品名称"))
                r << (i % 50 == 7 ? QStringLiteral("无此商品%1").arg(i) : QStringLiteral("库存商品%1").arg(g));
            else if (h == QStringLiteral("单价"))
                r << price;
            else if (h == QStringLiteral("折扣"))
                r << (i % 3 ? 1.0 : 0.9);
            else if (h == QStringLiteral("数量"))
                r << qty;
            else
                r << QStringLiteral("备注%1").arg(i % 7);
        }
        rows << r;
    }
    const QString path = gLineSheetDir + QStringLiteral("/%1.xlsx").arg(QLatin1String(name));
    writeXlsx(path, headings, rows);
    return path;
}

// Times reading the sheet into the operator's staging rows; the staged rows
// and the statements it took are reported.
void BM_LineImportSheet(benchmark::State& state, const doc::DocKind& (*kind)(), const char* name)
{
    const QString path = writeLineSheet(name, kind().lineImport);
    const doc::ImportContext ctx{QStringLiteral("BENCH0001"), QStringLiteral("2025-06-30"), kWarehouse, gCustomer};
    qint64 statements = 0;
    for (auto _ : state) {
        doc::LineImport imp(kind());
        const qint64 before = sqlStatementCount();
        if (!imp.read(path, ctx) || imp.total() != kSheetRows)
            state.SkipWithError("the sheet was not read");
        statements = sqlStatementCount() - before;
        state.PauseTiming();
        state.counters["refused"] = imp.failures();
            imp.reset();
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    VelkoApplication app(argc, argv);
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--engine=postgresql"))
            gServerPrefix = QStringLiteral("benchim%1_").arg(QCoreApplication::applicationPid());
        else
            rest.push_back(argv[i]);
    }
    int n = int(rest.size());
    buildBook();
    stockHalfTheBook();
    if (!gServerPrefix.isEmpty())
        execSql(QStringLiteral("analyze")); // as autovacuum would gather them by and by
    for (auto [name, kind] : {std::pair{"purchase_receipt", &cgjhKind}, std::pair{"sale", &spxsKind},
                              std::pair{"sales_order", &spddKind}, std::pair{"requisition", &bmlyKind}})
        benchmark::RegisterBenchmark((std::string("BM_LineImportSheet/") + name).c_str(), BM_LineImportSheet, kind,
                                     name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::closeBook(gServerPrefix);
    return 0;
}
