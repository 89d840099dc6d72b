// The tools that rewrite the whole book (stock recompute, sync, year-end
// closing, clean-up) on a book of more goods-and-warehouse pairs than a
// server's lock table holds locks: each runs with a fixed number of locks,
// and a posting of another PC meanwhile waits for it and then goes through.
#include "core/db.h"
#include "core/dbtx.h"
#include "core/schema.h"
#include "postfixture.h"
#include "posting/nzjs.h"
#include "posting/postdoc.h"
#include "posting/stockquery.h"

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <algorithm>

using namespace velko;
using namespace velko::test;

namespace {

int approveReceiptElsewhere(const QStringList& args)
{
    loadXtcs();
    postCgjh(args.value(0));
    return 0;
}
const bool childTaskRegistered = registerChildTask("wholebook-approve-receipt", approveReceiptElsewhere);

int serverSetting(const char* name) { return getSqlValue(QStringLiteral("show ") + QLatin1String(name)).toInt(); }

// The advisory locks this connection holds now.
int heldLocks()
{
    return int(getSqlNumber(QStringLiteral("select count(*) from pg_locks where pid=pg_backend_pid() and "
                                           "locktype='advisory'")));
}

class WholeBookTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addWarehouse(kSecond, QStringLiteral("二号库"));
        // At least 20,000 pairs, and more than the server's whole lock table
        // (max_locks_per_transaction per connection): a lock per pair cannot fit.
        int pairs = 20000;
        if (testOnServer())
            pairs = std::max(pairs, serverSetting("max_locks_per_transaction") *
                                        (serverSetting("max_connections") + serverSetting("max_prepared_transactions")) * 3 / 2);
        m_goods = (pairs + 1) / 2;
        generate(m_goods);
        if (testOnServer())
            execSql(QStringLiteral("analyze")); // as autovacuum would after such a load
    }

    // Goods G100001.. in both warehouses, one receipt row each dated in 2026
    // whose running values are wrong (0), stock rows that say 1 too few.
    static void generate(int goods)
    {
        Transaction tx;
        const QString numbers = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ")
                                    .arg(goods);
        execSql(numbers + QStringLiteral(
                    "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,"
                    "dw_name,gg_name,color_name,ghs_sn,gc_cid) select 'G'||(100000+i),'商品'||i,'SP',0,0,1,0,2,0,0,0,"
                    "'个','','','100001',2 from n"));
        for (const QString& ck : {kMain, kSecond}) {
            execSql(QStringLiteral(
                        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,gl_sl,gl_dj,gl_je,gl_zje,"
                        "gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr,id2) select 'cj','CJ'||g_sn,"
                        "'2026-03-05 10:00',g_sn,g_name,?,3,2,6,6,0,0,0,0,0,0,0,0,0 from jxc_goods where "
                        "g_sn<>'00000000'"),
                    {ck});
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) select "
                                   "g_sn,?,2,2,0,0,0 from jxc_goods where g_sn<>'00000000'"),
                    {ck});
        }
        tx.commit();
    }

    int pairs() const { return 2 * m_goods; }
    static int count(const QString& sql) { return int(getSqlNumber(sql)); }

    int m_goods = 0;
};

TEST_F(WholeBookTest, RecomputeOfEveryPairWhileAnotherPcPostsWaitsForIt)
{
    ASSERT_TRUE(childTaskRegistered);
    addSupplier("300001", "甲供货商");
    Head h;
    h.djh = QStringLiteral("CJ26031010001");
    h.date = QStringLiteral("2026-03-10 09:00");
    h.party = QStringLiteral("300001");
    writeCgjh(h, {{QStringLiteral("G100001"), 5, 4}});

    std::unique_ptr<QProcess> other;
    {
        Transaction tx;
        recomputeBalances(QDate(2026, 3, 1), QStringLiteral("-1"));
        if (testOnServer())
            EXPECT_LE(heldLocks(), kLockBuckets + 8);
        // Every pair walked: the closing balance is the row's own quantity.
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_kc=3 and gl_kczje=6 and "
                                       "gl_pjjj=2")),
                  pairs());
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_kcsp where kc_zcb=6 and kc_cbj=2")), pairs());
        EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_kc=4")), m_goods);
        // The other PC's receipt has to wait for the recompute to end, whatever its goods.
        other = startChildTask("wholebook-approve-receipt", {h.djh});
        EXPECT_FALSE(other->waitForFinished(1500)) << "the posting did not wait for the recompute";
        tx.commit();
    }
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0) << other->readAllStandardError().toStdString();
    // Posted on top of the recomputed balance: 3 + 5.
    EXPECT_EQ(queryRows(QStringLiteral("select gl_sqsl,gl_kc from jxc_goodslist where gl_djh=?"), {h.djh}),
              QStringLiteral("3.000000|8.000000"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"), {h.djh}), QStringLiteral("1"));
}

TEST_F(WholeBookTest, RecomputeOfOneWarehouseAndSyncOfEveryListedRow)
{
    recomputeBalances(QDate(2026, 3, 1), kSecond);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_kc=3 and ck_sn='200001'")), m_goods);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_kc=0 and ck_sn='100001'")), m_goods);

    // Stock 2 against a closing balance of 3 in B, and against 0 in A.
    const QVector<StockDiff> diffs = stockDiffs(QStringLiteral("-1"), {});
    ASSERT_EQ(diffs.size(), pairs());
    syncStock(SyncWay::LedgerToStock, diffs);
    EXPECT_TRUE(stockDiffs(QStringLiteral("-1"), {}).isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_kcsp where ck_sn='200001' and kc_sl=3 and kc_zsl=3")),
              m_goods);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_kc=3")), m_goods);
}

TEST_F(WholeBookTest, YearEndClosingAndCleanUpOfTheWholeBook)
{
    const NzjsResult r = runYearEndClosing(QDate(2026, 12, 31), false, QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
    ASSERT_EQ(r.status, NzjsResult::Done) << r.error.toStdString();
    // One opening row per pair, carrying its balance.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='qc'")), pairs());

    clearAllDj();
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goodslist")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_kcsp")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from jxc_goods where g_sn<>'00000000'")), m_goods);
}

} // namespace
