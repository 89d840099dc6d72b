// Opening stock: the opening row, the stock row built from it and the
// goods' totals; changes and deletions only while the opening row is the
// goods' only ledger row in the warehouse; the batch over a class.
#include "platform/clock.h"
#include "posting/openingstock.h"
#include "posting/postcommon.h"
#include "posting/postdoc.h"
#include "test_uncheck_fixture.h"

#include <QDate>

namespace velko::test {
namespace {


// Runs the opening-stock calls against a database and compares what they leave in the ledger, the
// stock row and the goods record with values worked out by hand. Each test adds its goods with
// qcjzAdd or qcjzBatch first, because changing and deleting need an opening row to work on. Rows
// are compared as text: openingRows and stockRow read them back, and want builds the expected
// ledger line, so its field order must follow the select list in openingRows. The tests share the
// starting data that SetUp writes, above all the non-zero total of G001.
class OpeningStockTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        setDecimals(2, 2, 2);
        for (const char* g : {"G001", "G002", "G003"})
            addGoods(QLatin1String(g));
        // G001 starts with a total of 7 and a price of 1.2, so a test can tell adding to the total
        // (7 + 10 = 17) from overwriting it (10), and can see the price being replaced.
        execSql(QStringLiteral("update jxc_goods set g_kc=7,g_jj=1.2 where g_sn='G001'"));
    }
    // The column name is spliced into the statement because a placeholder can only stand for a
    // value; pass literals only. The goods number is bound.
    static double goodsNum(const char* col, const QString& gSn)
    {
        return getSqlNumber(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(QLatin1String(col)), {gSn});
    }
    // Fields come back joined by '|' and rows by a line break, in id order; the text is empty when
    // the goods have no ledger row in kCk. A column added or moved here needs the same change in
    // want.
    static QString openingRows(const QString& gSn)
    {
        return queryRows(QStringLiteral("select gl_flag,gl_djh,gl_kdrq,gl_dj,gl_sl,gl_zje,gl_kczje,gl_je,gl_lr,gl_dzl,"
                                        "gl_kc,gl_pjjj,gl_taxdj,gl_sysl,ghs_name,ck_name,gl_checker from jxc_goodslist "
                                        "where g_sn=? and ck_sn=? order by id"),
                         {gSn, kCk});
    }
    static QString stockRow(const QString& gSn)
    {
        return queryRows(QStringLiteral("select kc_sl,kc_zsl,kc_cbj,kc_zcb,kc_xssl from jxc_kcsp where g_sn=? and "
                                        "ck_sn=?"),
                         {gSn, kCk});
    }
    // Six decimals match the way the queried numbers come back as text, so 2.5 has to be written
    // as 2.500000.
    static QString fig(double v) { return QString::number(v, 'f', 6); }
    // Expected opening row for quantity q at cost c. The empty field after qc is the document
    // number, and the date is 1 January five years before the current year, so a run in 2026
    // expects 2021-01-01. For q = 10 and c = 2.5 the three amounts are 25, followed by 0 for gl_lr
    // and 1 for gl_dzl.
    static QString want(double q, double c)
    {
        const QString year = QString::number(today().year() - 5);
        const QString ck = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {kCk});
        return QStringLiteral("qc||") + year + QStringLiteral("-01-01|") + fig(c) + QLatin1Char('|') + fig(q) +
               QLatin1Char('|') + fig(q * c) + QLatin1Char('|') + fig(q * c) + QLatin1Char('|') + fig(q * c) +
               QStringLiteral("|") + fig(0) + QLatin1Char('|') + fig(1) + QLatin1Char('|') + fig(q) + QLatin1Char('|') +
               fig(c) + QLatin1Char('|') + fig(c) + QLatin1Char('|') + fig(q) + QStringLiteral("|期初建账|") + ck +
               QStringLiteral("|admin");
    }
};

TEST_F(OpeningStockTest, AddWritesTheOpeningRowStockAndTotalsOnce)
{
    // An empty string means success; a refusal returns its message instead.
    EXPECT_TRUE(qcjzAdd(QStringLiteral("G001"), kCk, 10, 2.5).isEmpty());
    EXPECT_EQ(openingRows(QStringLiteral("G001")).toStdString(), want(10, 2.5).toStdString());
    EXPECT_EQ(stockRow(QStringLiteral("G001")), fig(10) + QLatin1Char('|') + fig(10) + QLatin1Char('|') + fig(2.5) +
                                                    QLatin1Char('|') + fig(25) + QLatin1Char('|') + fig(0));
    EXPECT_DOUBLE_EQ(goodsNum("g_kc", QStringLiteral("G001")), 17);
    // All three price columns take the opening cost, so the 1.2 from SetUp must be gone from g_jj.
    for (const char* c : {"g_jj", "g_scjj", "g_pjjj"})
        EXPECT_DOUBLE_EQ(goodsNum(c, QStringLiteral("G001")), 2.5) << c;

    // A second add (a double click, another PC) is refused and counts nothing twice.
    EXPECT_EQ(qcjzAdd(QStringLiteral("G001"), kCk, 10, 2.5), QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
    // Rows are separated by line breaks, so finding none shows that no second row was written.
    EXPECT_EQ(openingRows(QStringLiteral("G001")).count(QLatin1Char('\n')), 0);
    EXPECT_DOUBLE_EQ(goodsNum("g_kc", QStringLiteral("G001")), 17);
}

TEST_F(OpeningStockTest, ModifyRewritesTheEntryWhileItIsTheOnlyRow)
{
    ASSERT_TRUE(qcjzAdd(QStringLiteral("G001"), kCk, 10, 2.5).isEmpty());
    EXPECT_TRUE(qcjzModify(QStringLiteral("G001"), kCk, 4, 3).isEmpty());
    EXPECT_EQ(openingRows(QStringLiteral("G001")).toStdString(), want(4, 3).toStdString());
    EXPECT_EQ(stockRow(QStringLiteral("G001")), fig(4) + QLatin1Char('|') + fig(4) + QLatin1Char('|') + fig(3) +
                                                    QLatin1Char('|') + fig(12) + QLatin1Char('|') + fig(0));
    // The old 10 must leave the total before the new 4 goes in: 17 - 10 + 4 = 11. Adding without
    // taking out would give 21.
    EXPECT_DOUBLE_EQ(goodsNum("g_kc", QStringLiteral("G001")), 7 + 4);
    EXPECT_DOUBLE_EQ(goodsNum("g_pjjj", QStringLiteral("G001")), 3);
}

TEST_F(OpeningStockTest, ModifyAndDeleteRefuseGoodsWithBusiness)
{
    const struct {
        const char* what;
        std::function<void(const QString&)> business;
        // A row without a document number is named by its partner name and （期初） instead, as the
        // second case expects.
        QString named; // in the delete's line
    } cases[] = {
        {"receipt",
         [](const QString& g) {
             Head h{QStringLiteral("CJ26121410001"), QStringLiteral("2026-12-14 09:00")};
             writeCgjh(h, {{g, 2, 3}});
             postCgjh(h.djh);
         },
         QStringLiteral("CJ26121410001")},
        {"sync row",
         [](const QString& g) {
             // This row carries the flag qc as well, so the flag alone can't show that the opening
             // row is the only one; the refusal has to come from there being a second row.
             execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,ghs_name,"
                                    "gl_kdrq) values ('qc','',?,?,-2,2.5,-5,'同步','2026-12-01 10:00')"),
                     {g, kCk});
         },
         QStringLiteral("同步（期初）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own goods, so the rows left by the first can't cause the refusal in
        // the second.
        const QString g = QLatin1String(c.what) == QLatin1String("receipt") ? QStringLiteral("G002") : QStringLiteral("G003");
        ASSERT_TRUE(qcjzAdd(g, kCk, 10, 2.5).isEmpty());
        c.business(g);
        // Taken after the business is booked and before both refused calls, so the one comparison
        // at the end covers the change and the deletion.
        const Snapshot before = snapshot();
        EXPECT_EQ(qcjzModify(g, kCk, 4, 3), QStringLiteral("该商品发生过业务，不能修改建账信息！"));
        const QcjzDeleted d = qcjzDelete(kCk, {g});
        EXPECT_EQ(d.deleted, 0);
        // Must stop the test on failure, because the next check reads the first element.
        ASSERT_EQ(d.refusals.size(), 1);
        EXPECT_EQ(d.refusals[0].toStdString(),
                  (QStringLiteral("商品编号：") + g + QStringLiteral(" 商品名称：商品") + g +
                   QStringLiteral("  已发生过业务，单据号：") + c.named + QStringLiteral(" 不能删除！"))
                      .toStdString());
        expectSame(before, snapshot());
    }
}

TEST_F(OpeningStockTest, DeleteKeepsTheSoldGoodsAndNamesIt)
{
    for (const char* g : {"G001", "G002", "G003"})
        ASSERT_TRUE(qcjzAdd(QLatin1String(g), kCk, 10, 2.5).isEmpty());
    // A pending sale of G002 is business too.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,u_sn,a_name,ls_status) values "
                           "('XS26121510001','100001',?,'2026-12-15 10:00','100001','admin',0)"),
            {kCk});
    // The sale has no ledger row yet, so G002 still has its opening row alone there; the refusal
    // can only come from looking at the sales lines.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl,a_name) values "
                           "('XS26121510001','G002',1,1,'admin')"));
    // Counted after the three adds, so that only entries written by the deletion make the
    // difference below.
    const int logs = logRows();

    const QcjzDeleted d = qcjzDelete(kCk, {QStringLiteral("G001"), QStringLiteral("G002"), QStringLiteral("G003")});

    // One refusal doesn't stop the list: G002 stands in the middle, and G003 after it is still
    // deleted.
    EXPECT_EQ(d.deleted, 2);
    EXPECT_EQ(d.refusals, QStringList{QStringLiteral("商品编号：G002 商品名称：商品G002  已发生过业务，单据号："
                                                     "XS26121510001 不能删除！")});
    EXPECT_EQ(queryRows(QStringLiteral("select g_sn from jxc_kcsp where ck_sn=? and g_sn<>'00000000' order by g_sn"), {kCk}),
              QStringLiteral("G002"));
    EXPECT_EQ(queryRows(QStringLiteral("select distinct g_sn from jxc_goodslist order by g_sn")), QStringLiteral("G002"));
    // Deletion takes back just the opening quantity: 17 - 10 returns G001 to its initial 7, and
    // G003 drops from 10 to 0.
    EXPECT_DOUBLE_EQ(goodsNum("g_kc", QStringLiteral("G001")), 7);
    EXPECT_DOUBLE_EQ(goodsNum("g_kc", QStringLiteral("G003")), 0);
    EXPECT_DOUBLE_EQ(goodsNum("g_kc", QStringLiteral("G002")), 10);
    // One log entry per deleted goods and none for the refused one; the newest names G003, the
    // last in the list.
    EXPECT_EQ(logRows(), logs + 2);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("删除期初建账商品数据商品编号：G003，商品名称：商品G003，操作员：admin，仓库编号：") + kCk +
                  QStringLiteral("，库存数量：10"));
}

TEST_F(OpeningStockTest, BatchSetsUpTheClassAtEachOwnPrice)
{
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_pid,gc_key) values ('900','饮料',1,'0009')"));
    addGoods(QStringLiteral("G004"));
    // G003 is left out here, which makes it the one remaining for the run over all goods at the
    // end.
    execSql(QStringLiteral("update jxc_goods set gc_sn='900' where g_sn in ('G001','G002','G004')"));
    execSql(QStringLiteral("update jxc_goods set g_jj=3.5,g_jy=1 where g_sn='G004'"));
    // G002 is stocked already and stays as it is; G003 is of another class.
    ASSERT_TRUE(qcjzAdd(QStringLiteral("G002"), kCk, 6, 2).isEmpty());
    const QString g2 = openingRows(QStringLiteral("G002"));

    // Three goods are in the class and G002 already has its stock, so two are counted.
    EXPECT_EQ(qcjzBatch(kCk, QStringLiteral("900"), 1), 2);

    // The batch is given only a quantity; the cost comes from g_jj of each goods, 1.2 here and 3.5
    // for G004.
    EXPECT_EQ(openingRows(QStringLiteral("G001")).toStdString(), want(1, 1.2).toStdString());
    EXPECT_EQ(openingRows(QStringLiteral("G004")).toStdString(), want(1, 3.5).toStdString());
    EXPECT_EQ(openingRows(QStringLiteral("G002")), g2);
    EXPECT_TRUE(openingRows(QStringLiteral("G003")).isEmpty());
    EXPECT_EQ(stockRow(QStringLiteral("G004")), fig(1) + QLatin1Char('|') + fig(1) + QLatin1Char('|') + fig(3.5) +
                                                    QLatin1Char('|') + fig(3.5) + QLatin1Char('|') + fig(0));
    // The batch adds to the total as a single add does, 7 + 1 = 8, while the skipped G002 stays at
    // 6.
    EXPECT_DOUBLE_EQ(goodsNum("g_kc", QStringLiteral("G001")), 8);
    EXPECT_DOUBLE_EQ(goodsNum("g_kc", QStringLiteral("G002")), 6);
    EXPECT_DOUBLE_EQ(goodsNum("g_pjjj", QStringLiteral("G004")), 3.5);
    // Nothing left to set up: a second run writes nothing.
    EXPECT_EQ(qcjzBatch(kCk, QStringLiteral("900"), 1), 0);
    // All goods: only G003 is left.
    EXPECT_EQ(qcjzBatch(kCk, {}, 2), 1);
    // Only the first field, the quantity, is compared, since this test sets no price for G003.
    EXPECT_EQ(stockRow(QStringLiteral("G003")).section(QLatin1Char('|'), 0, 0), fig(2));
}

} // namespace
} // namespace velko::test
