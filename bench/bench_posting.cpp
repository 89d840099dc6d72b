// Posting engine over a generated book: 5,000 goods, 3 warehouses and
// 200,000 ledger rows, one goods holding 20,000 rows in one warehouse.
//
//   bench_posting --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/appdir.h"
#include "posting/ledger.h"
#include "posting/postdoc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

using namespace velko;

namespace {

constexpr int kGoods = 5000;
constexpr int kRows = 200000;
constexpr int kHotRows = 20000;
const QString kHot = QStringLiteral("HOT");
const QStringList kWarehouses = {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")};

QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')); }

// Row dates spread over two years, minutes apart, so that later postings land after them.
QString rowDate(int i)
{
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    return base.addSecs(qint64(i) * 300).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::unique_ptr<QTemporaryDir> gDir;

void buildBook()
{
    gDir = std::make_unique<QTemporaryDir>();
    setProgramDir(gDir->path());
    ensureProgramData();
    gOperatorName = QStringLiteral("admin");
    gOperatorSn = QStringLiteral("100001");
    gRoleSn = QStringLiteral("100001");
    loadXtcs();

    Transaction tx;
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
        "gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr) values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0)"));
    std::mt19937 rng(7);
    auto insertRow = [&](int i, const QString& g, const QString& ck) {
        const bool in = i % 3 != 2;
        const double qty = 1 + int(rng() % 20);
        const double price = 8 + int(rng() % 500) / 100.0;
        if (in)
            execPrepared(row, {QStringLiteral("cj"), QStringLiteral("CJ%1").arg(i), rowDate(i), g, ck, qty,
                               qty * price, qty * price, price, 0.0, 0.0});
        else
            execPrepared(row, {QStringLiteral("xs"), QStringLiteral("XS%1").arg(i), rowDate(i), g, ck, qty,
                               qty * price * 1.2, qty * price * 1.2, price * 1.2, qty * 10, 10.0});
    };
    for (int i = 0; i < kHotRows; ++i)
        insertRow(i, kHot, kWarehouses[0]);
    for (int i = kHotRows; i < kRows; ++i)
        insertRow(i, goodsSn(int(rng() % kGoods)), kWarehouses[int(rng() % 3)]);

    QSqlQuery stock = prepareSql(QStringLiteral(
        "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,?,0,0,0,10,0)"));
    for (int i = 0; i < kGoods; ++i)
        for (const QString& ck : kWarehouses)
            execPrepared(stock, {goodsSn(i), ck});
    execPrepared(stock, {kHot, kWarehouses[0]});
    tx.commit();

    // Bring the running values in line once, as the book would be.
    const qint64 first = getSqlValue(QStringLiteral("select min(id) from jxc_goodslist where g_sn=?"), {kHot}).toLongLong();
    updateGlistPjjj(first, QStringLiteral("0"));
}

int gDoc = 0;

void writeReceipt(const QString& djh, int lines, const QString& date)
{
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_yhje,"
                           "j_yf,j_bzf,j_yffs,j_status,j_jsfs,j_kmmc) values (?,'100001','100001',?,0,0,'100001','',"
                           "'admin',0,0,0,'',0,1,'现金')"),
            {djh, date});
    QSqlQuery line = prepareSql(QStringLiteral(
        "insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_zje,jh_rksl,jh_qxsl,jh_zsl,"
        "jh_dzl,a_name) values (?,?,10,2,20,0,10,0,20,2,0,2,1,'admin')"));
    for (int i = 0; i < lines; ++i)
        execPrepared(line, {djh, goodsSn((i * 5 + gDoc) % kGoods)});
    tx.commit();
}

void BM_ApproveReceipt1000Lines(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = QStringLiteral("CJB%1").arg(++gDoc);
        writeReceipt(djh, 1000, QStringLiteral("2026-06-01 10:00"));
        state.ResumeTiming();
        postCgjh(djh);
    }
}
BENCHMARK(BM_ApproveReceipt1000Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// Walk start for the back-dated rows: early in the hot goods' history.
QString backDate() { return rowDate(5); }

void BM_BackDatedWalk20000(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,"
                               "gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr) "
                               "values ('cj',?,?,?,?,1,9,9,9,0,0,0,0,0,0,0,0)"),
                {QStringLiteral("CJW%1").arg(++gDoc), backDate(), kHot, kWarehouses[0]});
        const qint64 id = lastInsertId();
        state.ResumeTiming();
        updateGlistPjjj(id, QStringLiteral("0"));
    }
}
BENCHMARK(BM_BackDatedWalk20000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: read the same rows and rewrite their five running columns by
// id with prepared statements, in one transaction, with no arithmetic.
void BM_BareRewrite20000(benchmark::State& state)
{
    double bump = 0;
    for (auto _ : state) {
        bump += 1;
        Transaction tx;
        QSqlQuery sel = prepareSql(QStringLiteral(
            "select id,gl_flag,gl_djh,gl_sl,gl_je,gl_dj,gl_zcb,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje from "
            "jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq,id"));
        execPrepared(sel, {kHot, kWarehouses[0], backDate()});
        struct R {
            qint64 id;
            double a, b, c, d, e;
        };
        std::vector<R> rows;
        while (sel.next())
            rows.push_back({sel.value(0).toLongLong(), sel.value(7).toDouble(), sel.value(8).toDouble(),
                            sel.value(9).toDouble(), sel.value(10).toDouble(), sel.value(11).toDouble()});
        sel.finish();
        QSqlQuery upd = prepareSql(QStringLiteral(
            "update jxc_goodslist set gl_sqsl=?,gl_sqje=?,gl_pjjj=?,gl_kc=?,gl_kczje=? where id=?"));
        for (const R& r : rows)
            execPrepared(upd, {r.a + bump, r.b, r.c, r.d, r.e, r.id});
        tx.commit();
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_BareRewrite20000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    buildBook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeDatabase();
    return 0;
}
