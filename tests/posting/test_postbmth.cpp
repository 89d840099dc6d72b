// Posting of department returns: ledger rows opposite in sign to the lines
// at the cost per base unit, stock and the requisition line's returned base
// quantity up, the returned cost as income; refused without a trace when a
// line would return more than is still out. Scrap reports approve by status.
#include "core/oplog.h"
#include "posting/postbmth.h"
#include "posting/postcommon.h"
#include "posting/postdept.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

// Checks how a department's return of drawn goods is posted, refused and un-approved, and how a
// scrap report passes through the same tables without moving stock. The fixture receives 100 of
// each goods; a test then inserts an approved requisition and a pending document whose lines are
// copied from the requisition's lines. The posting functions get the document number alone and
// find the rest in the database, so the results are checked by querying the tables afterwards. The
// id of a requisition line ties the steps together: the return is written from it, and the
// returned quantity is read back by it.
const QString kReturnedLy = QStringLiteral("LY26121410001");
const QString kLt = QStringLiteral("LT26121510001");

// sl and dj are in the line's own unit, factor is the number of base units in one of them, hhsl
// and qxsl are base quantities. {G001, 3, 12, 120} is stored with an amount of 360 and a base
// quantity of 36.
struct ReqLine {
    QString gSn;
    double sl, factor, dj;
    double hhsl = 0, qxsl = 0;
};

class PostBmthTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addGoods(QStringLiteral("G001"), 0);
        addGoods(QStringLiteral("G002"), 0);
        execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values (?,'一车间')"), {kDept});
        Head h{QStringLiteral("CJ26121310001"), QStringLiteral("2026-12-13 09:00")};
        writeCgjh(h, {{QStringLiteral("G001"), 100, 10}, {QStringLiteral("G002"), 100, 5}});
        postCgjh(h.djh);
    }
    // An approved requisition whose lines point at themselves; their ids.
    static QVector<qint64> writeRequisition(const QString& djh, const std::vector<ReqLine>& lines)
    {
        // The head goes in as approved (ly_status 1, ly_flag 1) by plain insert, with no posting
        // behind it. The drawn goods therefore never leave the stock, and a return is counted on
        // top of the full 100.
        execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,"
                               "ly_checker,ly_chkrq,ly_flag) values (?,?,?,?,?,'2026-12-14 09:00',0,'',1,'admin',"
                               "'2026-12-14',1)"),
                {djh, kMain, kDept, kMain, gOperatorName});
        QVector<qint64> ids;
        for (const ReqLine& l : lines) {
            execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,ly_hhsl,"
                                   "ly_qxsl,ly_flag,a_name,t_ph,gl_djh2,idck) values (?,?,?,?,?,?,?,?,?,1,?,'','',0)"),
                    {djh, l.gSn, l.sl, l.dj, l.sl * l.dj, l.sl * l.factor, l.factor, l.hhsl, l.qxsl, gOperatorName});
            ids << lastInsertId();
            // id2 can be set only now, because the id comes from the insert. writeReturn copies
            // id2, so without this step a return's line would not lead back to its requisition
            // line.
            execSql(QStringLiteral("update jxc_bmlysp set id2=id where id=?"), {ids.last()});
        }
        return ids;
    }
    struct RetLine {
        qint64 reqId;
        double sl, dj;
    };
    // A pending return of requisition lines, each in its line's unit.
    static void writeReturn(const QString& djh, const std::vector<RetLine>& lines, const QString& ck = kMain,
                            const QString& uSn = kMain, const QString& deSn = kDept)
    {
        execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,"
                               "ly_checker,ly_chkrq,ly_flag) values (?,?,?,?,?,'2026-12-15 10:00',0,'退料',0,'','',-1)"),
                {djh, ck, deSn, uSn, gOperatorName});
        // Goods, factor and id2 are selected from the requisition line, and its document number
        // lands in gl_djh2. The base quantity is the quantity times that factor, 2 boxes of 12
        // giving 24. An id that matches no line inserts nothing.
        for (const RetLine& l : lines)
            execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,ly_hhsl,ly_qxsl,"
                                   "ly_flag,a_name,t_ph,gl_djh2,id2,idck,dw_name) select ?,g_sn,?,?,?,?*g_zhxs,g_zhxs,0,0,"
                                   "-1,?,'行',gl_djh,id2,idck,dw_name from jxc_bmlysp where id=?"),
                    {djh, l.sl, l.dj, l.sl * l.dj, l.sl, gOperatorName, l.reqId});
    }
    static double returned(qint64 id) { return num(QStringLiteral("select ly_hhsl from jxc_bmlysp where id=?"), {id}); }
    static Snapshot books() { return snapshot({QStringLiteral("jxc_bmlyd"), QStringLiteral("jxc_bmlysp"), QStringLiteral("jxc_log")}); }
};

TEST_F(PostBmthTest, ReturnPostsOppositeSignsBringsStockBackAndBooksItsCostAsIncome)
{
    const QVector<qint64> req =
        writeRequisition(kReturnedLy, {{QStringLiteral("G001"), 5, 1, 10}, {QStringLiteral("G002"), 4, 1, 5}});
    writeReturn(kLt, {{req[0], 1, 10}, {req[1], 1, 5}});
    // Another operator's pending twin of the number goes with the approval.
    execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_status,ly_flag) values "
                           "(?,?,?,?,'other','2026-12-15 10:00',0,-1)"),
            {kLt, kMain, kDept, kMain});
    const StockState g1 = stockState(QStringLiteral("G001"), kMain);

    postBmth(kLt);

    const QString t = todayText();
    EXPECT_EQ(queryRows(QStringLiteral("select ly_status,ly_checker,ly_chkrq,ly_zje from jxc_bmlyd where gl_djh=?"), {kLt}),
              QStringLiteral("1|admin|") + t + QStringLiteral("|-15.000000"));
    // Quantity, amounts and total cost are negative, while price, unit cost and gl_sysl stay
    // positive. The partner columns ghs_sn and ghs_name carry the department, and gl_bz shows the
    // text that writeReturn put in t_ph.
    EXPECT_EQ(queryRows(QStringLiteral("select gl_flag,g_sn,ghs_sn,ghs_name,gl_dj,gl_sl,gl_zje,gl_je,gl_cbj,gl_zcb,gl_sysl,"
                                       "gl_bz,gl_note,gl_checker from jxc_goodslist where gl_djh=? order by id"),
                        {kLt}),
              QStringLiteral("lt|G001|D01|一车间|10.000000|-1.000000|-10.000000|-10.000000|10.000000|-10.000000|1.000000|"
                             "行|退料|admin\n"
                             "lt|G002|D01|一车间|5.000000|-1.000000|-5.000000|-5.000000|5.000000|-5.000000|1.000000|行|退料|"
                             "admin"));
    EXPECT_EQ(queryRows(QStringLiteral("select gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,fy_sc,fy_flag,de_sn,fy_kmmc,fy_chk "
                                       "from jxc_yyfy where gl_djh=?"),
                        {kLt}),
              kLt + QStringLiteral("|2026-12-15 10:00|收入|15.000000|") + kMain + QStringLiteral("|退回单") + kLt +
                  QStringLiteral("成本收入|收入|2|D01|现金|1"));
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kMain).sl, g1.sl + 1);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select g_kc from jxc_goods where g_sn='G002'")), 101);
    EXPECT_DOUBLE_EQ(returned(req[0]), 1);
    EXPECT_DOUBLE_EQ(returned(req[1]), 1);
    // Two heads had this number before the posting, so a count of 1, together with the approved
    // row above, means the pending twin was deleted.
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_bmlyd where gl_djh=?"), {kLt}), 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加已审核部门退回单") + kLt + QStringLiteral("，共2种商品"));
}

TEST_F(PostBmthTest, AuxiliaryUnitReturnsBaseQuantityAtTheBaseCostAndLeavesTheRestOpen)
{
    // 3 boxes of 12 drawn at 120 a box; 2 boxes come back.
    const QVector<qint64> req = writeRequisition(kReturnedLy, {{QStringLiteral("G001"), 3, 12, 120}});
    // 3 × 12 = 36 base units were drawn at 120 / 12 = 10 each. The 2 boxes are 24 base units worth
    // 24 × 10 = 240, the same as 2 × 120.
    writeReturn(kLt, {{req[0], 2, 120}});
    const StockState before = stockState(QStringLiteral("G001"), kMain);

    postBmth(kLt);

    EXPECT_EQ(queryRows(QStringLiteral("select gl_sl,gl_dj,gl_zje,gl_sysl,id2 from jxc_goodslist where gl_djh=?"), {kLt}),
              QStringLiteral("-24.000000|10.000000|-240.000000|24.000000|") + QString::number(req[0]));
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kMain).sl, before.sl + 24);
    EXPECT_DOUBLE_EQ(returned(req[0]), 24);
    // 12 base units (one box) are still out.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select %1 from jxc_bmlysp a where id=?").arg(deptOpenQtySql(QStringLiteral("a"))),
                         {req[0]}),
                     12);
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_bmlysp a where id=? and %1").arg(deptLineOpenSql(QStringLiteral("a"))),
                  {req[0]}),
              1);
}

TEST_F(PostBmthTest, ApprovesOnceAndUnApprovesToTheStateBefore)
{
    const QVector<qint64> req = writeRequisition(kReturnedLy, {{QStringLiteral("G001"), 3, 12, 120}, {QStringLiteral("G002"), 4, 1, 5}});
    writeReturn(kLt, {{req[0], 1, 120}, {req[1], 4, 5}});
    // Taken with the return already written, so it covers its lines as well as the requisition's.
    // Un-approving has to bring ly_hhsl down from 12 and 4 to 0 again.
    const Snapshot before = snapshot({QStringLiteral("jxc_bmlysp")});

    postBmth(kLt);
    EXPECT_THROW(postBmth(kLt), PostRefused);
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {kLt}), 2);

    m_prompt.answerYes();
    unCheckBmth(kLt);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot({QStringLiteral("jxc_bmlysp")}));
    EXPECT_EQ(num(QStringLiteral("select ly_status from jxc_bmlyd where gl_djh=?"), {kLt}), 0);
}

TEST_F(PostBmthTest, RefusedWithoutWritingAnything)
{
    struct Case {
        const char* name;
        std::function<void(const QVector<qint64>&)> arrange;
        const char* message; // part of the refusal
    };
    const QString lt2 = QStringLiteral("LT26121510002");
    // The quantity cases are measured against 10 drawn. 11 is too many at once; 6 and 5 on two
    // lines fit singly but come to 11, so lines that point at one requisition line have to be
    // added up.
    const std::vector<Case> cases = {
        {"more than drawn", [](const QVector<qint64>& r) { writeReturn(kLt, {{r[0], 11, 10}}); }, "退回数量不能大于剩余数量！"},
        {"returned before",
         [](const QVector<qint64>& r) {
             // With 4 of 10 back, 6 are out, and 7 is one too many.
             execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=4 where id=?"), {r[0]});
             writeReturn(kLt, {{r[0], 7, 10}});
         },
         "退回数量不能大于剩余数量！"},
        {"written off",
         [](const QVector<qint64>& r) {
             execSql(QStringLiteral("update jxc_bmlysp set ly_qxsl=10 where id=?"), {r[0]});
             writeReturn(kLt, {{r[0], 1, 10}});
         },
         "退回数量不能大于剩余数量！"},
        {"two lines of one requisition line",
         [](const QVector<qint64>& r) { writeReturn(kLt, {{r[0], 6, 10}, {r[0], 5, 10}}); }, "G001"},
        {"employee gone",
         [](const QVector<qint64>& r) { writeReturn(kLt, {{r[0], 1, 10}}, kMain, QStringLiteral("999")); }, "经办人"},
        {"warehouse gone",
         [](const QVector<qint64>& r) { writeReturn(kLt, {{r[0], 1, 10}}, QStringLiteral("999")); }, "仓库"},
        {"department gone",
         [](const QVector<qint64>& r) { writeReturn(kLt, {{r[0], 1, 10}}, kMain, kMain, QStringLiteral("D99")); }, "退回部门"},
        {"no lines", [](const QVector<qint64>&) { writeReturn(kLt, {}); }, "没有业务发生"},
        {"not pending", [](const QVector<qint64>&) {}, "已审核"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_bmlyd"));
        execSql(QStringLiteral("delete from jxc_bmlysp"));
        const QVector<qint64> req = writeRequisition(kReturnedLy, {{QStringLiteral("G001"), 10, 1, 10}});
        c.arrange(req);
        // This case needs a posting that succeeds first. It is done here, ahead of the snapshot,
        // so that only the second attempt is compared.
        if (QLatin1String(c.name) == QLatin1String("not pending")) {
            writeReturn(kLt, {{req[0], 1, 10}});
            postBmth(kLt);
        }
        const Snapshot before = books();
        try {
            postBmth(kLt);
            ADD_FAILURE() << "not refused";
        } catch (const PostRefused& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
        }
        expectSame(before, books());
    }
}

TEST_F(PostBmthTest, SecondPendingReturnOfOneLineIsRefusedAtItsApproval)
{
    // 10 drawn, 4 returned: 6 are out; two pending returns of 6 each.
    const QVector<qint64> req = writeRequisition(kReturnedLy, {{QStringLiteral("G001"), 10, 1, 10, 4}});
    writeReturn(kLt, {{req[0], 6, 10}});
    writeReturn(QStringLiteral("LT26121510002"), {{req[0], 6, 10}});
    // Both returns fit when they are written. The first takes the returned quantity to 4 + 6 = 10
    // and leaves 0 for the second, so the open quantity has to be read at approval and not taken
    // from the time of writing.
    postBmth(kLt);
    EXPECT_DOUBLE_EQ(returned(req[0]), 10);
    const Snapshot before = books();
    EXPECT_THROW(postBmth(QStringLiteral("LT26121510002")), PostRefused);
    expectSame(before, books());
}

TEST_F(PostBmthTest, ScrapReportApprovesAndUnApprovesByStatusOnly)
{
    const QVector<qint64> req = writeRequisition(kReturnedLy, {{QStringLiteral("G001"), 10, 1, 10}});
    const QString lf = QStringLiteral("LF26121510001");
    // The scrap report is written with the return's helper, so in these rows only its number,
    // beginning with LF, sets it apart from a return.
    writeReturn(lf, {{req[0], 3, 10}});
    const Snapshot before = snapshot({QStringLiteral("jxc_bmlysp"), QStringLiteral("jxc_log")});

    approveBmbf(lf);
    EXPECT_EQ(queryRows(QStringLiteral("select ly_status,ly_checker,ly_chkrq from jxc_bmlyd where gl_djh=?"), {lf}),
              QStringLiteral("1|admin|") + todayText());
    expectSame(before, snapshot({QStringLiteral("jxc_bmlysp"), QStringLiteral("jxc_log")}));
    EXPECT_THROW(approveBmbf(lf), PostRefused);
    // A return's posting is not a scrap report's approval, nor the other way round.
    EXPECT_THROW(postBmth(lf), PostRefused);
    // This return is still pending, so the refusal cannot come from its status; it has to come
    // from the kind of document.
    writeReturn(kLt, {{req[0], 1, 10}});
    EXPECT_THROW(approveBmbf(kLt), PostRefused);

    m_prompt.answerYes();
    unCheckBmth(lf);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    EXPECT_EQ(num(QStringLiteral("select ly_status from jxc_bmlyd where gl_djh=?"), {lf}), 0);
    EXPECT_DOUBLE_EQ(returned(req[0]), 0);
    // Only stock and ledger are compared at the end, since the return written above has added a
    // line to jxc_bmlysp and the whole snapshot would no longer match.
    EXPECT_EQ(rows(QStringLiteral("jxc_kcsp")), before.tables.value(QStringLiteral("jxc_kcsp")));
    EXPECT_EQ(rows(QStringLiteral("jxc_goodslist")), before.tables.value(QStringLiteral("jxc_goodslist")));
}

} // namespace
} // namespace velko::test
