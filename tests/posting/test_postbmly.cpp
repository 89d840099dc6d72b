// Posting of department requisitions: one 'ly' row per line in the base
// unit at the cost per base unit with the department as partner, stock and
// the goods' total down, the expense of minus the head's total; approved
// once and un-approved to the state before, refused without a trace when
// the document is no longer pending, is a return, or names what no longer
// exists; not un-approved while a return points at its lines.
#include "core/oplog.h"
#include "posting/postcommon.h"
#include "posting/postbmly.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

const QString kLy = QStringLiteral("LY26121510001");

struct LyLine {
    QString gSn;
    double sl, factor, dj; // dj per line unit
};

class PostBmlyTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addGoods(QStringLiteral("G001"), 10);
        addGoods(QStringLiteral("G002"), 5);
        execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values (?,'一车间')"), {kDept});
        // 30 of G001 at 10 in the main warehouse; G002 has no stock row there.
        Head h{QStringLiteral("CJ26121410001"), QStringLiteral("2026-12-14 09:00")};
        writeCgjh(h, {{QStringLiteral("G001"), 30, 10}});
        postCgjh(h.djh);
    }
    static void writeDoc(const QString& djh, const std::vector<LyLine>& lines, double total, int flag = 1,
                         const QString& ck = kMain, const QString& uSn = kMain, const QString& deSn = kDept)
    {
        execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,"
                               "ly_checker,ly_chkrq,ly_flag) values (?,?,?,?,?,'2026-12-15 10:00',?,'车间''5%',0,'','',?)"),
                {djh, ck, deSn, uSn, gOperatorName, total, flag});
        for (const LyLine& l : lines)
            execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,g_zhxs,ly_zsl,dw_name,g_sptm,"
                                   "t_ph,ly_flag,a_name,gl_djh2,idck) values (?,?,?,?,?,?,?,'箱','','行',?,?,'',0)"),
                    {djh, l.gSn, l.sl, l.dj, l.sl * l.dj, l.factor, l.sl * l.factor, flag, gOperatorName});
    }
    static Snapshot books() { return snapshot({QStringLiteral("jxc_bmlyd"), QStringLiteral("jxc_log")}); }
    static double goods(const char* col, const char* gSn)
    {
        return num(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(QLatin1String(col)), {QLatin1String(gSn)});
    }
    static void expectRefused(const QString& djh, const QString& text)
    {
        try {
            postBmly(djh);
            ADD_FAILURE() << "the approval went through";
        } catch (const PostRefused& e) {
            EXPECT_EQ(e.message().toStdString(), text.toStdString());
        }
    }
    bool unCheck(const QString& djh)
    {
        m_prompt.answerYes();
        gUnChkResult.clear();
        unCheckBmly(djh);
        return gUnChkResult == QLatin1String("ok");
    }
};

TEST_F(PostBmlyTest, AuxiliaryUnitPostsBaseQuantityAtTheBaseCostAndBooksTheExpense)
{
    // 2 boxes of 12 at 120 a box (10 a piece): 24 pieces, 240; 1 of G002 at 5 where it has no stock row.
    // The head's total is what the operator left in 总金额: 250.
    writeDoc(kLy, {{QStringLiteral("G001"), 2, 12, 120}, {QStringLiteral("G002"), 1, 1, 5}}, 250);

    postBmly(kLy);

    const QString t = todayText();
    EXPECT_EQ(queryRows(QStringLiteral("select gl_flag,g_sn,ck_sn,ghs_sn,ghs_name,gl_dj,gl_cbj,gl_taxdj,gl_sl,gl_sysl,"
                                       "gl_zje,gl_je,gl_zcb,gl_kc,gl_bz,gl_note,gl_checker,gl_chkrq,gl_kdrq from "
                                       "jxc_goodslist where gl_djh=? order by id"),
                        {kLy})
                  .toStdString(),
              ("ly|G001|100001|D01|一车间|10.000000|10.000000|10.000000|24.000000|24.000000|240.000000|240.000000|"
               "240.000000|6.000000|行|车间'5%|admin|" + t + "|2026-12-15 10:00\n"
               "ly|G002|100001|D01|一车间|5.000000|5.000000|5.000000|1.000000|1.000000|5.000000|5.000000|5.000000|"
               "-1.000000|行|车间'5%|admin|" + t + "|2026-12-15 10:00").toStdString());
    // Every ledger row names its line, and its line names itself.
    EXPECT_EQ(num("select count(*) from jxc_goodslist a,jxc_bmlysp b where a.id2=b.id and b.id2=b.id and "
                  "b.ly_hhsl=0 and b.ly_qxsl=0 and a.gl_djh=?", {kLy}), 2);
    // 30 − 24 at the unchanged cost; the missing row made at −1 and the line's cost.
    const StockState g1 = stockState(QStringLiteral("G001"), kMain), g2 = stockState(QStringLiteral("G002"), kMain);
    EXPECT_DOUBLE_EQ(g1.sl, 6);
    EXPECT_DOUBLE_EQ(g1.zsl, 6);
    EXPECT_DOUBLE_EQ(g1.cbj, 10);
    ASSERT_TRUE(g2.found);
    EXPECT_DOUBLE_EQ(g2.sl, -1);
    EXPECT_DOUBLE_EQ(g2.cbj, 5);
    EXPECT_DOUBLE_EQ(goods("g_kc", "G001"), 6);
    EXPECT_DOUBLE_EQ(goods("g_kc", "G002"), -1);
    // A requisition leaves the average cost alone.
    EXPECT_DOUBLE_EQ(goods("g_pjjj", "G001"), 10);
    EXPECT_DOUBLE_EQ(goods("g_pjjj", "G002"), 5);
    EXPECT_EQ(queryRows(QStringLiteral("select gl_djh,fy_rq,fy_lx,fy_je,u_sn,de_sn,fy_note,fy_sc,fy_flag,fy_kmmc,fy_chk "
                                       "from jxc_yyfy"))
                  .toStdString(),
              (kLy + QStringLiteral("|2026-12-15 10:00|费用|-250.000000|100001|D01|领用单") + kLy +
               QStringLiteral("成本支出|费用|1|现金|1"))
                  .toStdString());
    EXPECT_EQ(queryRows(QStringLiteral("select ly_status,ly_checker,ly_chkrq from jxc_bmlyd where gl_djh=?"), {kLy}),
              QStringLiteral("1|admin|") + t);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加已审核部门领用单") + kLy + QStringLiteral("，共2种商品"));
}

TEST_F(PostBmlyTest, PostsOnceAndUnApprovesToTheStateBefore)
{
    // Out of stock that is held, so that un-approval can give back every row.
    writeDoc(kLy, {{QStringLiteral("G001"), 2, 12, 120}, {QStringLiteral("G001"), 3, 1, 10}}, 270);
    const Snapshot before = snapshot();
    postBmly(kLy);
    const Snapshot once = books();
    expectRefused(kLy, QStringLiteral("单据") + kLy + QStringLiteral("已审核，不能重复审核！"));
    expectSame(once, books());
    ASSERT_TRUE(unCheck(kLy));
    expectSame(before, snapshot());
    EXPECT_EQ(num("select ly_status from jxc_bmlyd where gl_djh=?", {kLy}), 0);
}

TEST_F(PostBmlyTest, NotUnApprovedWhileAReturnPointsAtItsLinesAndReApprovalKeepsWhatWasReturned)
{
    writeDoc(kLy, {{QStringLiteral("G001"), 5, 1, 10}, {QStringLiteral("G002"), 2, 1, 5}}, 60);
    postBmly(kLy);
    const qint64 line = qint64(num("select id from jxc_bmlysp where gl_djh=? and g_sn='G001'", {kLy}));
    // A pending return of 2 from the first line (saved: its head is there), and 1 written off as consumed.
    const QString lt = QStringLiteral("LT26121610001");
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_status,ly_flag) "
                           "values (?,?,?,?,?,'2026-12-16 10:00',-20,0,-1)"),
            {lt, kMain, kDept, kMain, gOperatorName});
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,g_zhxs,ly_zsl,ly_flag,id2,a_name) "
                           "values (?,'G001',2,10,20,1,2,-1,?,?)"),
            {lt, line, gOperatorName});
    execSql(QStringLiteral("update jxc_bmlysp set ly_qxsl=1 where id=?"), {line});
    const Snapshot approved = books();

    EXPECT_FALSE(unCheck(kLy));
    EXPECT_EQ(m_prompt.lastText().toStdString(),
              (QStringLiteral("部门领用单") + kLy + QStringLiteral("已有退回单：") + lt +
               QStringLiteral("，不能取消审核！\r\n\r\n请先删除这些退回单中该领用单的商品，然后再取消审核！"))
                  .toStdString());
    expectSame(approved, books());

    // Without the return it goes back to pending; approved again, the consumed quantity stays.
    execSql(QStringLiteral("delete from jxc_bmlysp where gl_djh=?"), {lt});
    execSql(QStringLiteral("delete from jxc_bmlyd where gl_djh=?"), {lt});
    ASSERT_TRUE(unCheck(kLy));
    postBmly(kLy);
    EXPECT_EQ(queryRows(QStringLiteral("select g_sn,ly_hhsl,ly_qxsl from jxc_bmlysp where gl_djh=? order by id"), {kLy}),
              QStringLiteral("G001|0.000000|1.000000\nG002|0.000000|0.000000"));
}

TEST_F(PostBmlyTest, RefusedWithoutWritingAnything)
{
    const QString start = QStringLiteral("单据") + kLy;
    const std::vector<LyLine> one{{QStringLiteral("G001"), 1, 1, 10}};
    const struct {
        const char* what;
        std::function<void()> prepare;
        QString message;
    } cases[] = {
        {"no longer pending",
         [&] {
             writeDoc(kLy, one, 10);
             execSql(QStringLiteral("update jxc_bmlyd set ly_status=1,ly_checker='other' where gl_djh=?"), {kLy});
         },
         start + QStringLiteral("已审核，不能重复审核！")},
        {"deleted meanwhile", [] {}, start + QStringLiteral("不存在或不是未审核的单据，不能审核！")},
        {"a return", [&] { writeDoc(kLy, one, 10, -1); }, start + QStringLiteral("不是部门领用单，不能审核！")},
        {"goods gone", [&] { writeDoc(kLy, {{QStringLiteral("G001"), 1, 1, 10}, {QStringLiteral("G404"), 1, 1, 1}}, 11); },
         start + QStringLiteral("不能审核：商品（G404）已不存在！")},
        {"employee gone", [&] { writeDoc(kLy, one, 10, 1, kMain, QStringLiteral("999999")); },
         start + QStringLiteral("不能审核：经办人（999999）已不存在！")},
        {"warehouse gone", [&] { writeDoc(kLy, one, 10, 1, QStringLiteral("900001")); },
         start + QStringLiteral("不能审核：仓库（900001）已不存在！")},
        {"department gone", [&] { writeDoc(kLy, one, 10, 1, kMain, kMain, QStringLiteral("D99")); },
         start + QStringLiteral("不能审核：领用部门（D99）已不存在！")},
        {"no lines", [] { writeDoc(kLy, {}, 0); }, start + QStringLiteral("中没有业务发生，不能审核！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(QStringLiteral("delete from jxc_bmlyd"));
        execSql(QStringLiteral("delete from jxc_bmlysp"));
        c.prepare();
        const Snapshot before = snapshot({QStringLiteral("jxc_bmlyd"), QStringLiteral("jxc_bmlysp"), QStringLiteral("jxc_log")});
        expectRefused(kLy, c.message);
        expectSame(before, snapshot({QStringLiteral("jxc_bmlyd"), QStringLiteral("jxc_bmlysp"), QStringLiteral("jxc_log")}));
    }
}

} // namespace
} // namespace velko::test
