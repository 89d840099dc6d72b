// The requisition's lists: 汇总表 per department and goods and 部门表 add
// the base quantities of lines in different units, the summary's detail
// keeps to its department, and 综合查询 lists approved lines with their
// returned and consumed quantities.
#include "bmlyfixture.h"

#include "docframe/doclists.h"
#include "production/bmlyzh.h"

namespace velko::test {
namespace {

class BmlyListsTest : public BmlyTest {
protected:
    // An approved requisition of `lines` (goods, quantity, factor) for department `de`.
    QString approved(const QString& de, const QString& deName, const std::vector<std::tuple<QString, double, double>>& lines)
    {
        auto e = newEntry();
        e->header.partySn = de;
        e->header.partyName = deName;
        for (const auto& [g, sl, f] : lines) {
            doc::LineValues v;
            v.gSn = g;
            v.sl = sl;
            v.zsl = sl * f;
            v.dj = 10 * f;
            v.zje = v.dj * sl;
            v.dwName = f == 1 ? "个" : "箱";
            e->insertLine(v);
        }
        e->openGridViewData();
        e->updateBottomJe();
        execSql("update jxc_xtcs set cs_shdj='1'");
        loadXtcs();
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        EXPECT_EQ(status(e->savedNumber()), 1);
        return e->savedNumber();
    }
};

TEST_F(BmlyListsTest, SummaryAndDepartmentTableAddBaseQuantities)
{
    // A box of 12 and 5 pieces of G1 for 一车间, 3 pieces of G1 and 1 of G2 for 二车间.
    approved("D01", "一车间", {{"G1", 1, 12}, {"G1", 5, 1}});
    approved("D02", "二车间", {{"G1", 3, 1}, {"G2", 1, 1}});
    doc::QuerySearch s;
    s.from = velko::today().addDays(-1);
    s.to = velko::today();
    const doc::BoundSql hzb = doc::summarySql(bmlyKind(), s);
    EXPECT_EQ(queryRows(QStringLiteral("select de_name,ghs_sn,g_sn,sl,zje from (%1) x").arg(hzb.sql), hzb.params)
                  .toStdString(),
              "一车间|D01|G1|17.000000|170.000000\n"
              "二车间|D02|G1|3.000000|30.000000\n"
              "二车间|D02|G2|1.000000|10.000000");
    const doc::BoundSql bmb = doc::partyTotalsSql(bmlyKind(), s);
    EXPECT_EQ(queryRows(QStringLiteral("select de_name,sl,zje from (%1) x").arg(bmb.sql), bmb.params).toStdString(),
              "一车间|17.000000|170.000000\n二车间|4.000000|40.000000");
    // The summary's lines are those of its department only.
    const doc::BoundSql lines = doc::summaryDetailSql(bmlyKind(), s, "G1", "D02");
    EXPECT_EQ(queryRows(QStringLiteral("select ghs_name,gl_sl from (%1) x").arg(lines.sql), lines.params), "二车间|3.000000");
    // A department key narrows both.
    s.partyKey = "一";
    const doc::BoundSql one = doc::partyTotalsSql(bmlyKind(), s);
    EXPECT_EQ(queryRows(QStringLiteral("select de_name from (%1) x").arg(one.sql), one.params), "一车间");
}

TEST_F(BmlyListsTest, SummaryRowShowsPendingLinesOfItsDepartmentTooButSumsTheApprovedOnes)
{
    const QString ly = approved("D02", "二车间", {{"G1", 1, 12}});
    // A pending requisition of 2 more of G1 for 二车间 and one of 一车间.
    execSql("update jxc_xtcs set cs_shdj='0'");
    loadXtcs();
    QStringList pending;
    for (const auto& [de, deName] : {std::pair{"D02", "二车间"}, std::pair{"D01", "一车间"}}) {
        auto e = newEntry();
        e->header.partySn = de;
        e->header.partyName = deName;
        doc::LineValues v;
        v.gSn = "G1";
        v.sl = 2;
        v.zsl = 2;
        v.dj = 10;
        v.zje = 20;
        e->insertLine(v);
        e->openGridViewData();
        e->updateBottomJe();
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        pending << e->savedNumber();
    }
    doc::QuerySearch s;
    s.from = velko::today();
    s.to = velko::today();
    const doc::BoundSql hzb = doc::summarySql(bmlyKind(), s);
    EXPECT_EQ(queryRows(QStringLiteral("select de_name,g_sn,sl,zje from (%1) x").arg(hzb.sql), hzb.params),
              "二车间|G1|12.000000|120.000000");
    const doc::BoundSql lines = doc::summaryDetailSql(bmlyKind(), s, "G1", "D02");
    EXPECT_EQ(queryRows(QStringLiteral("select gl_djh,gl_dj,gl_sl,gl_zje,gl_checker from (%1) x").arg(lines.sql),
                        lines.params)
                  .toStdString(),
              (ly + "|10.000000|12.000000|120.000000|admin\n" + pending[0] + "|10.000000|2.000000|20.000000|").toStdString());
    // Outside the period nothing.
    s.from = s.to = velko::today().addDays(1);
    const doc::BoundSql later = doc::summaryDetailSql(bmlyKind(), s, "G1", "D02");
    EXPECT_EQ(queryRows(QStringLiteral("select gl_djh from (%1) x").arg(later.sql), later.params), "");
}

TEST_F(BmlyListsTest, LinesOfApprovedRequisitionsWithReturnedAndConsumedQuantities)
{
    const QString ly1 = approved("D01", "一车间", {{"G1", 2, 12}});
    const QString ly2 = approved("D02", "二车间", {{"G2", 4, 1}});
    execSql("update jxc_bmlysp set ly_hhsl=5,ly_qxsl=7 where gl_djh=?", {ly1});
    // A pending requisition is not listed.
    auto e = newEntry();
    doc::LineValues v;
    v.gSn = "G2";
    e->insertLine(v);
    e->openGridViewData();
    execSql("update jxc_xtcs set cs_shdj='0'");
    loadXtcs();
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());

    const struct {
        const char* what;
        QString key, dept;
        QString want;
    } cases[] = {
        {"all", "", "", ly2 + "|G2|4.000000|0.000000|0.000000|二车间\n" + ly1 + "|G1|2.000000|5.000000|7.000000|一车间"},
        {"by goods name", "螺栓", "", ly2 + "|G2|4.000000|0.000000|0.000000|二车间"},
        {"by number", ly1, "", ly1 + "|G1|2.000000|5.000000|7.000000|一车间"},
        {"by department", "", "一车", ly1 + "|G1|2.000000|5.000000|7.000000|一车间"},
        // A quote in the key is made harmless, not spliced.
        {"quote", "'", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const doc::BoundSql b = bmlyLinesSql(velko::today(), velko::today(), c.key, c.dept);
        EXPECT_EQ(queryRows(QStringLiteral("select gl_djh,g_sn,ly_sl,ly_hhsl,ly_qxsl,de_name from (%1) x").arg(b.sql),
                            b.params)
                      .toStdString(),
                  c.want.toStdString());
    }
}

} // namespace
} // namespace velko::test
