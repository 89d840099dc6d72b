// Posting of a transfer: two ledger rows per line (all in rows first, then
// all out rows), both warehouses' stock, the target's re-averaged cost, and
// the goods totals untouched; approved once; refused without a trace when
// the document is no longer pending or names what no longer exists.
#include "core/oplog.h"
#include "posting/postcommon.h"
#include "posting/poststock.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

const QString kSource = QStringLiteral("100001");
const QString kTarget = QStringLiteral("200001");
const QString kDjh = QStringLiteral("DB26121510001");

struct DbLine {
    QString gSn;
    double sl, zsl, dj;
    QString unit;
};

class PostKcdbTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addGoods(QStringLiteral("G001"), 10);
        addGoods(QStringLiteral("G002"), 7);
        addWarehouse(kTarget, QStringLiteral("二号库"));
        // Source: 50 of G001 at 10 and 20 of G002 at 7; target: 10 of G002 at 4.
        receive(QStringLiteral("CJ26121410001"), kSource, {{QStringLiteral("G001"), 50, 10}, {QStringLiteral("G002"), 20, 7}});
        receive(QStringLiteral("CJ26121410002"), kTarget, {{QStringLiteral("G002"), 10, 4}});
    }
    static void receive(const QString& djh, const QString& ck, const std::vector<Line>& lines)
    {
        Head h{djh, QStringLiteral("2026-12-14 09:00")};
        h.ckSn = ck;
        writeCgjh(h, lines);
        postCgjh(djh);
    }
    static void writeKcdb(const QString& djh, const std::vector<DbLine>& lines, const QString& uSn = kSource,
                          const QString& ckOut = kSource, const QString& ckIn = kTarget)
    {
        execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name,db_status,"
                               "db_checker,db_chkrq) values (?,?,?,'2026-12-15 10:00',?,'调拨''50%',?,0,'','')"),
                {djh, ckOut, ckIn, uSn, gOperatorName});
        for (const DbLine& l : lines)
            execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_zsl,db_dj,db_sj,db_zje,dw_name,g_sptm,"
                                   "a_name,gl_djh2,idck) values (?,?,?,?,?,0,?,?,'',?,'',0)"),
                    {djh, l.gSn, l.sl, l.zsl, l.dj, l.sl * l.dj, l.unit, gOperatorName});
    }
    static Snapshot books() { return snapshot({QStringLiteral("jxc_kcdbd"), QStringLiteral("jxc_log")}); }
};

TEST_F(PostKcdbTest, PostsBothWarehousesLineByLine)
{
    writeKcdb(kDjh, {{QStringLiteral("G001"), 3, 36, 120, QStringLiteral("箱")},
                     {QStringLiteral("G002"), 10, 10, 7, QStringLiteral("个")},
                     {QStringLiteral("G001"), 2, 2, 10, QStringLiteral("个")}});
    // A pending twin of the number (another PC saved it too) goes with the approval.
    execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,a_name,db_status) "
                           "values (?,?,?,'2026-12-15 10:00',?,'other',0)"),
            {kDjh, kSource, kTarget, kSource});
    const double goodsKc = num("select sum(g_kc) from jxc_goods");

    postKcdb(kDjh);

    const QString sql = QStringLiteral(
        "select gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,ck_name,dw_name,gl_dj,gl_sl,gl_zje,gl_je,gl_taxdj,gl_sysl,ghs_name,"
        "gl_djh2,idck,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,u_name,gl_note from jxc_goodslist "
        "where gl_djh=? order by id");
    const QString t = todayText();
    const QString user = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {kSource});
    const QString sourceName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {kSource});
    const QString in = QStringLiteral("|调拨入库||0|"), out = QStringLiteral("|调拨出库||0|");
    auto row = [&](const char* goods, bool intoTarget, const char* figures, const char* running) {
        const QString ck = intoTarget ? kTarget + QStringLiteral("|二号库") : kSource + QLatin1Char('|') + sourceName;
        return QStringLiteral("db|") + kDjh + QStringLiteral("|2026-12-15 10:00|") + QLatin1String(goods) +
               QLatin1Char('|') + ck + QStringLiteral("|个|") + QLatin1String(figures) + (intoTarget ? in : out) +
               QLatin1String(running) + QStringLiteral("|admin|") + t + QLatin1Char('|') + user +
               QStringLiteral("|调拨'50%");
    };
    const QString want = QStringList{
        // 3 boxes of 12 at 120 a box: 36 pieces at 10, 360 moved.
        row("G001", true, "10.000000|36.000000|360.000000|360.000000|120.000000|3.000000",
            "36.000000|10.000000|360.000000"),
        // Into 10 at 4: 20 at (40 + 70) / 20.
        row("G002", true, "7.000000|10.000000|70.000000|70.000000|7.000000|10.000000", "20.000000|5.500000|110.000000"),
        row("G001", true, "10.000000|2.000000|20.000000|20.000000|10.000000|2.000000", "38.000000|10.000000|380.000000"),
        row("G001", false, "10.000000|-36.000000|-360.000000|-360.000000|120.000000|3.000000",
            "14.000000|10.000000|140.000000"),
        row("G002", false, "7.000000|-10.000000|-70.000000|-70.000000|7.000000|10.000000",
            "10.000000|7.000000|70.000000"),
        row("G001", false, "10.000000|-2.000000|-20.000000|-20.000000|10.000000|2.000000",
            "12.000000|10.000000|120.000000"),
    }.join(QLatin1Char('\n'));
    EXPECT_EQ(queryRows(sql, {kDjh}).toStdString(), want.toStdString());

    // Stock of both warehouses; the target's G001 row was new and carries the cost.
    const struct {
        const char* goods;
        QString ck;
        double sl, cbj;
    } stock[] = {{"G001", kSource, 12, 10}, {"G001", kTarget, 38, 10}, {"G002", kSource, 10, 7}, {"G002", kTarget, 20, 5.5}};
    for (const auto& s : stock) {
        SCOPED_TRACE(std::string(s.goods) + " " + s.ck.toStdString());
        const StockState st = stockState(QLatin1String(s.goods), s.ck);
        ASSERT_TRUE(st.found);
        EXPECT_DOUBLE_EQ(st.sl, s.sl);
        EXPECT_DOUBLE_EQ(st.zsl, s.sl);
        EXPECT_NEAR(st.cbj, s.cbj, 1e-6);
        EXPECT_NEAR(st.zcb, s.sl * s.cbj, 1e-6);
    }
    EXPECT_DOUBLE_EQ(num("select sum(g_kc) from jxc_goods"), goodsKc);
    EXPECT_EQ(queryRows(QStringLiteral("select db_status,db_checker,db_chkrq from jxc_kcdbd where gl_djh=?"), {kDjh}),
              QStringLiteral("1|admin|") + t);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加已审核库存调拨单") + kDjh + QStringLiteral("，共3种商品"));
}

TEST_F(PostKcdbTest, PostsOnceAndUnApprovesToTheStateBefore)
{
    // The target's stock row exists (empty), so un-approval can give back every row.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values "
                           "('G001',?,0,0,0,10,0)"),
            {kTarget});
    writeKcdb(kDjh, {{QStringLiteral("G001"), 3, 36, 120, QStringLiteral("箱")}});
    const Snapshot before = snapshot();
    postKcdb(kDjh);
    const Snapshot once = books();
    try {
        postKcdb(kDjh);
        ADD_FAILURE() << "the second approval went through";
    } catch (const PostRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据") + kDjh + QStringLiteral("已审核，不能重复审核！"));
    }
    expectSame(once, books());
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kSource).sl, 14);

    m_prompt.answerYes();
    unCheckKcdb(kDjh);
    ASSERT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot());
    // Pending again, so it can be approved again.
    postKcdb(kDjh);
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kTarget).sl, 36);
}

TEST_F(PostKcdbTest, RefusedWithoutWritingAnything)
{
    const struct {
        const char* what;
        void (*prepare)();
        QString message;
    } cases[] = {
        {"no longer pending",
         [] {
             writeKcdb(kDjh, {{QStringLiteral("G001"), 1, 1, 10, QStringLiteral("个")}});
             execSql(QStringLiteral("update jxc_kcdbd set db_status=1,db_checker='other' where gl_djh=?"), {kDjh});
         },
         QStringLiteral("单据") + kDjh + QStringLiteral("已审核，不能重复审核！")},
        {"deleted meanwhile", [] {}, QStringLiteral("单据") + kDjh + QStringLiteral("不存在或不是未审核的单据，不能审核！")},
        {"goods gone",
         [] {
             writeKcdb(kDjh, {{QStringLiteral("G001"), 1, 1, 10, QStringLiteral("个")},
                              {QStringLiteral("G404"), 1, 1, 10, QStringLiteral("个")}});
         },
         QStringLiteral("单据") + kDjh + QStringLiteral("不能审核：商品（G404）已不存在！")},
        {"employee gone", [] { writeKcdb(kDjh, {{QStringLiteral("G001"), 1, 1, 10, QStringLiteral("个")}}, QStringLiteral("999999")); },
         QStringLiteral("单据") + kDjh + QStringLiteral("不能审核：经办人（999999）已不存在！")},
        {"source gone",
         [] { writeKcdb(kDjh, {{QStringLiteral("G001"), 1, 1, 10, QStringLiteral("个")}}, kSource, QStringLiteral("900001")); },
         QStringLiteral("单据") + kDjh + QStringLiteral("不能审核：调出仓库（900001）已不存在！")},
        {"target gone",
         [] {
             writeKcdb(kDjh, {{QStringLiteral("G001"), 1, 1, 10, QStringLiteral("个")}}, kSource, kSource,
                       QStringLiteral("900002"));
         },
         QStringLiteral("单据") + kDjh + QStringLiteral("不能审核：调入仓库（900002）已不存在！")},
        {"no lines",
         [] {
             writeKcdb(kDjh, {});
         },
         QStringLiteral("单据") + kDjh + QStringLiteral("没有调拨商品，不能审核！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(QStringLiteral("delete from jxc_kcdbd"));
        execSql(QStringLiteral("delete from jxc_dbsp"));
        c.prepare();
        const Snapshot before = books();
        try {
            postKcdb(kDjh);
            ADD_FAILURE() << "posted";
        } catch (const PostRefused& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        expectSame(before, books());
        EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {kDjh}), 0);
    }
}

} // namespace
} // namespace velko::test
