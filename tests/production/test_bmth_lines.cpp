// Return lines from open requisition lines: what the picker offers, the
// editor's remainder (written-off quantities counted), the quick add in a
// unit of a factor, the whole-document return and the write-off, and the
// save and approval of a return through the frame.
#include "bmthfixture.h"

#include "docframe/doclists.h"

#include "posting/postbmth.h"
#include "posting/uncheck.h"

namespace velko::test {
namespace {

TEST_F(BmthTest, OpenQuantityCountsReturnsAndWriteOffsInTheLinesUnit)
{
    // Base quantities: 10 drawn; 4 returned; a box of 6 with 6 written off.
    const QVector<qint64> r = requisition(kReq, {{"G1", 10, 10, 1, 4}, {"G2", 3, 60, 6, 0, 6}, {"G3", 5, 2, 1, 5}});
    struct Case {
        int line;
        double open;
        double tried;
        const char* refusal;
    };
    const Case cases[] = {{0, 6, 6, ""},
                          {0, 6, 7, "退回数量不能大于剩余数量！"},
                          {0, 6, 0, "数量不能为0或负数，重新输入！"},
                          {1, 2, 2, ""},
                          {1, 2, 2.5, "退回数量不能大于剩余数量！"},
                          {2, 0, 1, "退回数量不能大于剩余数量！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_DOUBLE_EQ(bmthOpenQty(r[c.line]), c.open);
        EXPECT_EQ(bmthQtyRefusal(r[c.line], c.tried), QString::fromUtf8(c.refusal));
    }
    // The picker lists the open lines of the warehouse and department only.
    requisition("LY26061510002", {{"G1", 1, 10}}, "D02");
    const OpenLinesSql s = bmthOpenLinesSql(kMainCk, "D01");
    EXPECT_EQ(rowsOf("select g_sn,kysl from (" + s.sql + ") x", s.params), "G1|6.000000\nG2|2.000000");
    const OpenLinesSql k = bmthOpenLinesSql(kMainCk, "D01", {}, "成品乙");
    EXPECT_EQ(rowsOf("select g_sn from (" + k.sql + ") x", k.params), "G2");
}

TEST_F(BmthTest, QuickAddStagesTheRemainderAtTheWarehouseCostTimesTheFactor)
{
    const QVector<qint64> r = requisition(kReq, {{"G1", 3, 60, 6, 6}});
    // G1 costs 10 a piece in the main warehouse: 60 a box of 6; 2 boxes still out.
    const double cost = bmthUnitCost(r[0], kMainCk, today());
    EXPECT_DOUBLE_EQ(cost, 60);
    bmthStage(r[0], bmthOpenQty(r[0]), cost, {}, true);
    EXPECT_EQ(rowsOf("select ts_sl,ts_dj,ts_zje,ts_zsl,ts_zhdj,ghs_sn,t_zp,idck,dw_name from jxc_tempspxf2 where a_name=?",
                     {gOperatorName}),
              "2.000000|60.000000|120.000000|12.000000|6.000000|" + QString::number(r[0]) + "|" + kReq + "|0|个");

    auto e = returnEntry();
    EXPECT_EQ(bmthCommitStaged(e->djh()), 1);
    e->openGridViewData();
    EXPECT_EQ(rowsOf("select ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,gl_djh2,id2,ly_flag,a_name from jxc_bmlysp where gl_djh=?",
                     {e->djh()}),
              "2.000000|60.000000|120.000000|12.000000|6.000000|" + kReq + "|" + QString::number(r[0]) + "|-1|admin");
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2 where a_name=?", {gOperatorName}), 0);
}

TEST_F(BmthTest, WholeReturnTakesWhatIsStillOutAndNothingWrittenOff)
{
    const QVector<qint64> r =
        requisition(kReq, {{"G1", 10, 10, 1, 4}, {"G2", 5, 5, 1, 5}, {"G3", 2, 24, 12, 6}, {"G1", 3, 10, 1, 0, 3}});
    auto e = returnEntry();
    EXPECT_EQ(bmthWholeReturn(kReq, e->djh(), true), 2);
    // 6 of G1; one and a half boxes of G3 (18 of 24 base units).
    EXPECT_EQ(rowsOf("select g_sn,ly_sl,ly_zsl,ly_zje,id2 from jxc_bmlysp where gl_djh=? order by id", {e->djh()}),
              "G1|6.000000|6.000000|60.000000|" + QString::number(r[0]) + "\nG3|1.500000|18.000000|36.000000|" +
                  QString::number(r[2]));
    // The query tab's whole return replaces the entry's lines; the picker's adds to them.
    EXPECT_EQ(bmthWholeReturn(kReq, e->djh(), true), 2);
    EXPECT_EQ(num("select count(*) from jxc_bmlysp where gl_djh=?", {e->djh()}), 2);
    EXPECT_EQ(bmthWholeReturn(kReq, e->djh(), false), 2);
    EXPECT_EQ(num("select count(*) from jxc_bmlysp where gl_djh=?", {e->djh()}), 4);
}

TEST_F(BmthTest, WriteOffClosesTheRequisitionForReturns)
{
    const QVector<qint64> r = requisition(kReq, {{"G1", 10, 10, 1, 4}, {"G3", 2, 24, 12, 6}});
    auto listed = [] {
        const OpenLinesSql s = bmthPendingReturnsSql("2026-06-01", "2026-06-30", "", "");
        return rowsOf("select gl_djh,zsl,hhsl,dtsl from (" + s.sql + ") x", s.params);
    };
    EXPECT_EQ(listed(), kReq + "|34.000000|10.000000|24.000000");
    bmthWriteOff(kReq);
    EXPECT_EQ(rowsOf("select ly_qxsl from jxc_bmlysp where gl_djh=? order by id", {kReq}), "6.000000\n18.000000");
    EXPECT_EQ(listed(), "");
    auto e = returnEntry();
    EXPECT_EQ(bmthWholeReturn(kReq, e->djh(), true), 0);
    EXPECT_EQ(bmthQtyRefusal(r[0], 1), "退回数量不能大于剩余数量！");
    const OpenLinesSql s = bmthOpenLinesSql(kMainCk, "D01");
    EXPECT_EQ(rowsOf(s.sql, s.params), "");
}

TEST_F(BmthTest, SavedReturnCarriesMinusItsLinesAndItsApprovalBooksTheIncome)
{
    const QVector<qint64> r = requisition(kReq, {{"G1", 5, 10}, {"G2", 5, 5}});
    auto e = returnEntry();
    bmthStage(r[0], 1, 10, "甲", false);
    bmthStage(r[1], 1, 5, {}, false);
    bmthCommitStaged(e->djh());
    e->openGridViewData();
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString djh = e->savedNumber();
    EXPECT_EQ(rowsOf("select ly_zje,ly_flag,ly_status,de_sn from jxc_bmlyd where gl_djh=?", {djh}), "-15.000000|-1|0|D01");

    // Another pending return of the same line takes what is left first.
    auto other = returnEntry();
    bmthStage(r[0], 5, 10, {}, false);
    bmthCommitStaged(other->djh());
    other->openGridViewData();
    m_prompt.answerYes();
    ASSERT_TRUE(other->save());
    ASSERT_TRUE(e->checkDj(other->savedNumber()));
    EXPECT_FALSE(e->checkDj(djh));
    EXPECT_TRUE(m_prompt.lastText().contains("退回数量不能大于剩余数量！"));
    EXPECT_EQ(num("select ly_status from jxc_bmlyd where gl_djh=?", {djh}), 0);

    m_prompt.answerYes();
    unCheckBmth(other->savedNumber());
    ASSERT_EQ(gUnChkResult, "ok");
    ASSERT_TRUE(e->checkDj(djh));
    EXPECT_EQ(rowsOf("select fy_je,fy_note from jxc_yyfy where gl_djh=?", {djh}), "15.000000|退回单" + djh + "成本收入");
    EXPECT_EQ(rowsOf("select ly_hhsl from jxc_bmlysp where id in (?,?) order by id", {r[0], r[1]}), "1.000000\n1.000000");
}

TEST_F(BmthTest, SaveRefusalsInTheirOrderWriteNothing)
{
    const QVector<qint64> r = requisition(kReq, {{"G1", 5, 10}});
    struct Case {
        const char* text;
        std::function<void(doc::DocEntry&)> spoil;
    };
    const Case cases[] = {{"单据中没有业务发生，不能保存！", [](doc::DocEntry&) {}},
                          {"请选择经办人！", [](doc::DocEntry& e) { e.header.uSn.clear(); }},
                          {"请选择仓库！", [](doc::DocEntry& e) { e.header.ckSn.clear(); }},
                          {"请选择领用部门！", [](doc::DocEntry& e) { e.header.partyName = "不存在"; }}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = returnEntry();
        if (!first) {
            bmthStage(r[0], 1, 10, {}, false);
            bmthCommitStaged(e->djh());
            e->openGridViewData();
        }
        first = false;
        c.spoil(*e);
        m_prompt.clear();
        EXPECT_FALSE(e->save());
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.text));
        EXPECT_EQ(num("select count(*) from jxc_bmlyd where ly_flag=-1"), 0);
        e->discardLines();
    }
}

TEST_F(BmthTest, ScrapReportsPrintTheirOwnTemplateByTheCostRight)
{
    const struct {
        const char* djh;
        bool cost;
        const char* file;
    } cases[] = {{"LF26061510001", true, "bmbfd.fr3"},
                 {"LF26061510001", false, "bmbfd2.fr3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.djh);
        gCanSeeCbj = c.cost;
        EXPECT_EQ(bmthKind().templateOf(c.djh), c.file);
    }
    gCanSeeCbj = true;
    // A return prints the template the login chose by the cost right.
    EXPECT_EQ(bmthKind().templateOf("LT26061510001"), gPrinBmthd);
}

TEST_F(BmthTest, PendingListCountsEachReturnAndTheSummaryGoesPerDepartmentAndGoods)
{
    const QVector<qint64> a = requisition(kReq, {{"G1", 5, 10}, {"G2", 4, 5}});
    const QVector<qint64> b = requisition("LY26061510002", {{"G1", 2, 120, 12, 0, 0, "箱"}}, "D02");
    // One department's goods in two lines and another's in a box.
    const struct {
        QString de, deName;
        std::vector<std::pair<qint64, double>> lines; // requisition line, quantity in its unit
    } returns[] = {{"D01", "一车间", {{a[0], 2}, {a[0], 1}, {a[1], 1}}}, {"D02", "二车间", {{b[0], 1}}}};
    QStringList saved;
    for (const auto& r : returns) {
        auto e = returnEntry();
        e->header.partySn = r.de;
        e->header.partyName = r.deName;
        for (const auto& [id, q] : r.lines)
            bmthStage(id, q, 10, {}, false);
        bmthCommitStaged(e->djh());
        e->openGridViewData();
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        saved << e->savedNumber();
    }
    doc::PendingSearch ps;
    DataSet pending;
    const doc::BoundSql pl = doc::pendingListSql(bmthKind(), ps);
    pending.open(pl.sql, pl.params);
    ASSERT_EQ(pending.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(saved[i].toStdString());
        ASSERT_TRUE(pending.locate("gl_djh", saved[i]));
        // In the lines' own units: 4 pieces, 1 box.
        EXPECT_DOUBLE_EQ(pending.number("zsl"), i == 0 ? 4 : 1);
    }
    auto e = returnEntry();
    for (const QString& djh : saved)
        ASSERT_TRUE(e->checkDj(djh));

    doc::QuerySearch qs;
    qs.from = QDate(2000, 1, 1);
    qs.to = QDate(2100, 1, 1);
    const doc::BoundSql s = doc::summarySql(bmthKind(), qs);
    // Base quantities, as the lines hold them: the box is 12 pieces.
    EXPECT_EQ(rowsOf("select de_name,g_sn,sl from (" + s.sql + ") t", s.params),
              "一车间|G1|3.000000\n一车间|G2|1.000000\n二车间|G1|12.000000");
}

TEST_F(BmthTest, SummaryAddsReturnsAndScrapReportsOfThePeriodFromTheirOwnLines)
{
    // 一车间 drew 10 of G1 and 3 boxes of 6 of G2, 二车间 5 of G1.
    const QVector<qint64> a = requisition(kReq, {{"G1", 10, 10}, {"G2", 3, 60, 6, 0, 0, "箱"}});
    const QVector<qint64> b = requisition("LY26061510002", {{"G1", 5, 10}}, "D02");
    auto saveReturn = [this](const QString& de, const QString& deName, const std::vector<std::pair<qint64, double>>& lines,
                             double dj) {
        auto e = returnEntry();
        e->header.partySn = de;
        e->header.partyName = deName;
        for (const auto& [id, q] : lines)
            bmthStage(id, q, dj, {}, false);
        bmthCommitStaged(e->djh());
        e->openGridViewData();
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        return e->savedNumber();
    };
    // 4 pieces of G1 at 10 and a box of G2 at 60 (6 pieces) back from 一车间, 1 of G1 from 二车间.
    const QString lt1 = saveReturn("D01", "一车间", {{a[0], 4}}, 10);
    const QString lt1Box = saveReturn("D01", "一车间", {{a[1], 1}}, 60);
    const QString lt2 = saveReturn("D02", "二车间", {{b[0], 1}}, 10);
    // Left pending: 3 more of G1.
    const QString pendingLt = saveReturn("D01", "一车间", {{a[0], 3}}, 10);
    // 一车间's scrap reports: 2 of G1 at 10 today, 7 before the period.
    auto scrap = [](const QString& djh, const QString& date, double sl) {
        execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_checker,"
                "ly_chkrq,ly_flag) values (?,?,'D01','400001',?,?,?,'报废',0,'','',-1)",
                {djh, kMainCk, gOperatorName, date, -10 * sl});
        execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,ly_flag,a_name,t_ph,dw_name) "
                "values (?,'G1',?,10,?,?,1,-1,?,'坏',?)",
                {djh, sl, 10 * sl, sl, gOperatorName, QStringLiteral("个")});
        return djh;
    };
    const QString lf = scrap("LF" + velko::today().toString("yyMMdd") + "10001", today() + " 10:00", 2);
    const QString oldLf = scrap("LF26060110001", "2026-06-01 08:00", 7);
    auto e = returnEntry();
    for (const QString& djh : {lt1, lt1Box, lt2, lf, oldLf})
        ASSERT_TRUE(e->checkDj(djh)) << djh.toStdString();

    doc::QuerySearch qs;
    qs.from = velko::today();
    qs.to = velko::today();
    auto summary = [&](const QString& partyKey, const QString& key) {
        doc::QuerySearch k = qs;
        k.partyKey = partyKey;
        k.key = key;
        const doc::BoundSql s = doc::summarySql(bmthKind(), k);
        return rowsOf("select de_name,ghs_sn,g_sn,dw_name,sl,zje from (" + s.sql + ") t", s.params);
    };
    const struct {
        const char* what;
        QString partyKey, key, want;
    } cases[] = {
        // G1 of 一车间: 4 returned and 2 scrapped; G2: the box is 6 pieces; the pending return and the
        // earlier scrap report are not summed.
        {"all", "", "",
         "一车间|D01|G1|个|6.000000|60.000000\n一车间|D01|G2|个|6.000000|60.000000\n"
         "二车间|D02|G1|个|1.000000|10.000000"},
        {"department", "二", "", "二车间|D02|G1|个|1.000000|10.000000"},
        {"goods", "", "成品乙", "一车间|D01|G2|个|6.000000|60.000000"},
        {"quote", "'", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(summary(c.partyKey, c.key).toStdString(), c.want.toStdString());
    }
    // The lines behind 一车间's G1: the approved return and scrap report and the pending return.
    const doc::BoundSql d = doc::summaryDetailSql(bmthKind(), qs, "G1", "D01");
    EXPECT_EQ(rowsOf("select gl_djh,ghs_name,gl_dj,gl_sl,gl_zje,gl_checker from (" + d.sql + ") t order by gl_djh",
                     d.params)
                  .toStdString(),
              (lf + "|一车间|10.000000|2.000000|20.000000|admin\n" + lt1 + "|一车间|10.000000|4.000000|40.000000|admin\n" +
               pendingLt + "|一车间|10.000000|3.000000|30.000000|")
                  .toStdString());
    // The box's line at its price per piece.
    const doc::BoundSql box = doc::summaryDetailSql(bmthKind(), qs, "G2", "D01");
    EXPECT_EQ(rowsOf("select gl_djh,gl_dj,gl_sl,gl_zje from (" + box.sql + ") t", box.params),
              lt1Box + "|10.000000|6.000000|60.000000");
    // The ledger detail keeps the ledger's sign and has no rows of scrap reports.
    const doc::BoundSql mx = doc::lineDetailSql(bmthKind(), qs);
    EXPECT_EQ(rowsOf("select gl_djh,g_sn,gl_sl,gl_zje from (" + mx.sql + ") t", mx.params),
              lt1 + "|G1|-4.000000|-40.000000\n" + lt1Box + "|G2|-6.000000|-60.000000\n" + lt2 +
                  "|G1|-1.000000|-10.000000");
}

} // namespace
} // namespace velko::test
