// Stocktakes and the stock services over a generated book: 50,000 goods in
// two warehouses, ledger rows in date order with goods and warehouse drawn at
// random (500,000 by default), every goods and warehouse walked once.
// Timed: a stocktake of 10,000 goods (300 staged in the picker, a 10,000-row
// count sheet read and imported, approval and un-approval), the current
// stock over one warehouse and over all with the footers, the stock at a
// date, the stock check, a sync of 1,000 listed rows and the recompute of
// every warehouse from the first day.
//
//   bench_stocktake [--rows=N] (default 500000)
//                   [--stocktake] only the stocktake (picker, sheet, approval, un-approval)
//                   [--engine=postgresql] the book on the server that libpq's
//                   environment names (PGHOST, PGPORT, PGUSER), in databases of
//                   its own that are dropped at the end
//                   [--per-line | --batched] the posting's stock side line by
//                   line or per document on either engine (by default: per
//                   document on a server, line by line on SQLite)
//
// It runs on demand only; the test suite never starts it.
#include "benchsupport.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "core/sqlcount.h"
#include "docframe/docentry.h"
#include "docframe/lineimport.h"
#include "docframe/staging.h"
#include "inventory/kcpdkind.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/workbook.h"
#include "posting/ledger.h"
#include "posting/postdoc.h"
#include "posting/postkcpd.h"
#include "posting/stockquery.h"
#include "posting/uncheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace velko;

namespace {

constexpr int kGoods = 50000;
int gRows = 500000;
const QString kA = QStringLiteral("100001"), kB = QStringLiteral("100002");

QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }

double timed(const char* what, const std::function<void()>& fn)
{
    const qint64 statements = sqlStatementCount();
    QElapsedTimer t;
    t.start();
    fn();
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%-58s %8.3f s %8lld st.\n", what, s, sqlStatementCount() - statements);
    std::fflush(stdout);
    return s;
}

void generate()
{
    std::mt19937 rng(11);
    Transaction tx;
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_default,ck_pos,ck_asn) values (?,'二号库',0,0,'')"), {kB});
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,dw_name,gg_name,"
        "color_name,ghs_sn,gc_cid,gc_sn,g_sj,g_zdkc) values (?,?,'SP',0,0,1,0,10,0,0,0,'个','','','100001',2,'1000',15,5)"));
    for (int i = 0; i < kGoods; ++i)
        execPrepared(goods, {goodsSn(i), QStringLiteral("商品%1").arg(i)});
    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,gl_zcb,gl_cbj,gl_sqsl,"
        "gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr,id2) values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0)"));
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    const qint64 span = qint64(700) * 24 * 3600;
    for (int i = 0; i < gRows; ++i) {
        const bool in = rng() % 3 != 0;
        const QString date = base.addSecs(qint64(i) * span / gRows).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        const QString g = goodsSn(int(rng() % kGoods));
        const QString ck = rng() % 2 ? kA : kB;
        const double qty = 1 + int(rng() % 20), price = 8 + int(rng() % 500) / 100.0;
        if (in)
            execPrepared(row, {QStringLiteral("cj"), QStringLiteral("CJ%1").arg(i / 5), date, g, ck, qty, qty * price,
                               qty * price, price, 0.0, 0.0});
        else
            execPrepared(row, {QStringLiteral("xs"), QStringLiteral("XS%1").arg(i / 5), date, g, ck, qty,
                               qty * price * 1.2, qty * price * 1.2, price * 1.2, qty * 10, 10.0});
    }
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) select g_sn,?,0,0,0,10,0 "
                           "from jxc_goods where g_sn<>'00000000'"),
            {kA});
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) select g_sn,?,0,0,0,10,0 "
                           "from jxc_goods where g_sn<>'00000000'"),
            {kB});
    tx.commit();
    std::vector<qint64> ids;
    {
        QSqlQuery firsts = prepareSql(QStringLiteral("select min(id) from jxc_goodslist group by g_sn,ck_sn"));
        execPrepared(firsts);
        while (firsts.next())
            ids.push_back(firsts.value(0).toLongLong());
    }
    Transaction stock;
    // Every goods and warehouse is walked: a fixed number of locks on a server.
    lockWholeBook();
    {
        LedgerWalker walker;
        for (qint64 id : ids)
            walker.walk(id);
    }
    // Stock as the ledger closes it.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=coalesce((select l.gl_kc from jxc_goodslist l where "
                           "l.g_sn=jxc_kcsp.g_sn and l.ck_sn=jxc_kcsp.ck_sn order by l.gl_kdrq desc,l.id desc limit 1),0)"));
    execSql(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl"));
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce((select sum(kc_sl) from jxc_kcsp s where "
                           "s.g_sn=jxc_goods.g_sn),0)"));
    stock.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool onlyStocktake = false;
    QString serverPrefix;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--rows=")))
            gRows = a.mid(7).toInt();
        else if (a == QLatin1String("--stocktake"))
            onlyStocktake = true;
        else if (a == QLatin1String("--engine=postgresql"))
            serverPrefix = QStringLiteral("benchpd%1_").arg(QCoreApplication::applicationPid());
        else if (a == QLatin1String("--per-line"))
            setPostingWay(PostingWay::PerLine);
        else if (a == QLatin1String("--batched"))
            setPostingWay(PostingWay::Batched);
    }
    const QString folder = bench::openEmptyBook(serverPrefix);
    gCsShdj = QStringLiteral("0");
    timed("generate the book (not a target)", generate);
    if (!serverPrefix.isEmpty())
        execSql(QStringLiteral("analyze")); // as autovacuum would gather them by and by
    std::printf("book: %d goods, %d ledger rows\n", kGoods, gRows);

    doc::DocEntry e(kcpdKind());
    e.header.date = velko::today().toString(QStringLiteral("yyyy-MM-dd"));
    e.initTab();
    e.header.ckSn = kA;
    e.header.ckName = QStringLiteral("主仓库");
    e.header.uSn = QStringLiteral("100001");
    e.header.uName = QStringLiteral("默认员工");

    // Picker: 300 goods in one add, then OK into the stocktake.
    timed("picker: stage 300 goods and copy them into the lines", [&] {
        doc::Staging st(kcpdKind());
        st.open();
        st.setDocNumber(e.djh());
        st.setWarehouse(kA);
        QStringList g;
        for (int i = 0; i < 300; ++i)
            g << goodsSn(i);
        st.beginAdd();
        st.addBatch(g, 1);
        st.commit(e);
    });
    // A 10,000-row count sheet (9,700 new goods; the 300 staged ones are refused as repeats).
    const QString sheet = folder + QStringLiteral("/count.xlsx");
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 10000; ++i)
            rows << QVariantList{double(i % 17), goodsSn(i)};
        writeWorkbook(sheet, {QStringLiteral("盘点数量"), QStringLiteral("商品编号")}, rows);
    }
    doc::LineImport imp(kcpdKind());
    timed("import: read a 10,000-row count sheet", [&] { imp.read(sheet, {e.djh(), e.header.date, kA, {}}); });
    timed("import: import its rows as lines", [&] { imp.import(e); });
    std::printf("lines: %d\n", int(getSqlNumber(QStringLiteral("select count(*) from jxc_kcpdsp where gl_djh=?"), {e.djh()})));
    e.save();
    const QString djh = getSqlValue(QStringLiteral("select gl_djh from jxc_kcpd order by id desc limit 1"));
    timed("approval of the 10,000-goods stocktake (postKcpd)", [&] { e.checkDj(djh); });
    gDlgResult = QStringLiteral("kcpd");
    timed("its un-approval (unCheckKcpd)", [&] { unCheckKcpd(djh); });
    gDlgResult.clear();
    std::printf("un-approval: %s\n", qPrintable(gUnChkResult));
    timed("approval again (not a target)", [&] { e.checkDj(djh); });
    if (onlyStocktake) {
        bench::closeBook(serverPrefix);
        return 0;
    }

    // The window reads the list and its grid sums the listed rows.
    for (const QString& ck : {kA, QStringLiteral("-1")}) {
        StockQuery q;
        q.ckSn = ck;
        timed(ck == kA ? "current stock, one warehouse, with footers" : "current stock, all warehouses, with footers",
              [&] {
                  const StockSql s = currentStockSql(q);
                  DataSet ds;
                  ds.open(s.sql, s.params);
                  double sum = 0;
                  for (int i = 0; i < ds.rowCount(); ++i)
                      sum += ds.numberAt(i, QStringLiteral("kcsl")) + ds.numberAt(i, QStringLiteral("kczje"));
                  std::printf("  rows %d, sums %.0f\n", ds.rowCount(), sum);
              });
        timed("  its totals in the database (currentStockTotals, not a target)", [&] { currentStockTotals(q); });
    }
    timed("stock at a date, one warehouse", [&] {
        const StockSql s = stockAtDateSql(kA, QDate(2025, 6, 30), {}, {});
        DataSet ds;
        ds.open(s.sql, s.params);
        std::printf("  rows %d\n", ds.rowCount());
    });
    // 1,000 goods out of step for the check and the sync.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+1,kc_zsl=kc_zsl+1 where ck_sn=? and g_sn in (select g_sn from "
                           "jxc_goods where g_sn>=? and g_sn<?)"),
            {kB, goodsSn(20000), goodsSn(21000)});
    QVector<StockDiff> diffs;
    timed("stock check, all warehouses", [&] { diffs = stockDiffs(QStringLiteral("-1"), {}); });
    std::printf("  listed %d\n", int(diffs.size()));
    timed("sync of the listed rows (current stock to closing balance)", [&] { syncStock(SyncWay::StockToLedger, diffs); });
    timed("recompute of every warehouse from the first day", [&] {
        recomputeBalances(QDate(2024, 1, 1), QStringLiteral("-1"));
    });
    bench::closeBook(serverPrefix);
    return 0;
}
