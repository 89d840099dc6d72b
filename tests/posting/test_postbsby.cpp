// Posting of losses and gains: one signed ledger row per line, stock rows
// and goods totals by the signed quantity, the gain's lines keyed to
// themselves, the cost booked as an expense or an income; approved once and
// refused without a trace when the document is no longer pending or names
// what no longer exists.
#include "core/oplog.h"
#include "posting/postcommon.h"
#include "posting/poststock.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

// Runs one set of tests twice, once for losses and once for gains, to check what posting and
// un-approving such a document does to ledger, stock, goods totals and the expense or income book.
// A table entry holds what differs between the two kinds: functions, table and column names, sign
// and texts. The fixture receives stock; a test writes a pending document straight into the
// tables, posts it through the entry's function and compares the result with figures multiplied by
// the sign. A separate test at the end covers un-approving a gain whose goods have left since.
const QString kCk = QStringLiteral("100001");

// zje is given and not worked out from sl × dj, so a test has to pass a matching amount itself,
// such as 9 for 2 at 4.5.
struct BsbyLine {
    QString gSn;
    double sl, dj, zje;
    QString note;
};

// lp is the column prefix that col() puts before a name, "bs_" and "sl" giving bs_sl, while date
// is a complete column name. The texts with Chinese characters need fromUtf8; the others are plain
// ASCII and go through QLatin1String.
struct KindCase {
    const char* prefix;
    void (*post)(const QString&);
    void (*unCheck)(const QString&);
    const char* head;
    const char* lines;
    const char* lp;
    const char* date;
    const char* flag;
    double sign;
    const char* feeKind;
    const char* feeFlag;
    const char* feeNote;
};

// The entry is filled by position, so the order of the values must follow KindCase. The suite
// stores only its address, which stays valid because the object lives as long as the program.
const KindCase kLoss{"BS", postBs, unCheckBs, "jxc_bsd", "jxc_bssp", "bs_", "bs_bsrq", "bs", -1,
                     "费用", "1", "报损单"};
const KindCase kGain{"BY", postBy, unCheckBy, "jxc_byd", "jxc_bysp", "by_", "by_byrq", "by", 1,
                     "收入", "2", "报溢单"};

class PostBsbyTest : public UnCheckTest, public ::testing::WithParamInterface<const KindCase*> {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addGoods(QStringLiteral("G001"), 10);
        addGoods(QStringLiteral("G002"), 4.5);
        addGoods(QStringLiteral("G003"), 1);
        // 20 of G001 at 10 and 10 of G002 at 4.50 in the warehouse.
        Head h{QStringLiteral("CJ26121410001"), QStringLiteral("2026-12-14 09:00")};
        writeCgjh(h, {{QStringLiteral("G001"), 20, 10}, {QStringLiteral("G002"), 10, 4.5}});
        postCgjh(h.djh);
    }
    const KindCase& k() const { return *GetParam(); }
    QString djh() const { return QLatin1String(k().prefix) + QStringLiteral("26121510001"); }
    QString col(const char* f) const { return QLatin1String(k().lp) + QLatin1String(f); }
    void write(const std::vector<BsbyLine>& lines, const QString& note = QStringLiteral("破损"),
               const QString& uSn = QStringLiteral("100001"), const QString& ck = kCk) const
    {
        // Table and column names cannot be bound as SQL parameters, so they are set into the text
        // with arg() and the values go through the placeholders. Status 0 with an empty checker
        // and check date is what makes the document pending.
        execSql(QStringLiteral("insert into %1 (gl_djh,ck_sn,%2,u_sn,%3,a_name,%4,%5,%6) "
                               "values (?,?,'2026-12-15 10:00',?,?,?,0,'','')")
                    .arg(QLatin1String(k().head), QLatin1String(k().date), col("note"), col("status"), col("checker"),
                         col("chkrq")),
                {djh(), ck, uSn, note, gOperatorName});
        for (const BsbyLine& l : lines)
            execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name,gl_djh2,idck) "
                                   "values (?,?,?,?,?,?,?,'',0)")
                        .arg(QLatin1String(k().lines), col("sl"), col("dj"), col("zje"), col("note")),
                    {djh(), l.gSn, l.sl, l.dj, l.zje, l.note, gOperatorName});
    }
    Snapshot books() const { return snapshot({QLatin1String(k().head), QLatin1String(k().lines), QStringLiteral("jxc_log")}); }
    void expectRefused(const QString& text) const
    {
        // The whole text has to match, not a part of it. Only PostRefused is caught; another
        // exception leaves this function and fails the test.
        try {
            k().post(djh());
            ADD_FAILURE() << "the approval went through";
        } catch (const PostRefused& e) {
            EXPECT_EQ(e.message().toStdString(), text.toStdString());
        }
    }
};

TEST_P(PostBsbyTest, PostsSignedRowsStockAndTheirCost)
{
    // Three and two at 10.00 and 4.50: 30.00 and 9.00, together 39.00.
    write({{QStringLiteral("G001"), 3, 10, 30, QStringLiteral("碎")}, {QStringLiteral("G002"), 2, 4.5, 9, QString()}});
    const double g1 = num("select g_kc from jxc_goods where g_sn='G001'");
    const double g2 = num("select g_kc from jxc_goods where g_sn='G002'");

    k().post(djh());

    const double s = k().sign;
    const QString sql = QStringLiteral(
        "select gl_flag,g_sn,ck_sn,gl_dj,gl_sl,gl_zje,gl_je,gl_sysl,gl_taxdj,ghs_name,gl_bz,gl_note,gl_checker,"
        "gl_chkrq,gl_kdrq from jxc_goodslist where gl_djh=? order by id");
    const QString tail = QStringLiteral("|破损|admin|") + todayText() + QStringLiteral("|2026-12-15 10:00");
    const QString partner = s < 0 ? QStringLiteral("商品报损") : QStringLiteral("商品报溢");
    auto fig = [](double v) { return QString::number(v, 'f', 6); };
    // For a loss the first row reads flag bs, price 10, quantity -3 and both amounts -30, then
    // gl_sysl 3 and gl_taxdj 10 without the sign. The second line has no note, so its empty field
    // leaves two bars in a row before the tail.
    const QString want =
        QStringList{QLatin1String(k().flag) + QStringLiteral("|G001|") + kCk + QLatin1Char('|') + fig(10) +
                        QLatin1Char('|') + fig(3 * s) + QLatin1Char('|') + fig(30 * s) + QLatin1Char('|') +
                        fig(30 * s) + QLatin1Char('|') + fig(3) + QLatin1Char('|') + fig(10) + QLatin1Char('|') +
                        partner + QStringLiteral("|碎") + tail,
                    QLatin1String(k().flag) + QStringLiteral("|G002|") + kCk + QLatin1Char('|') + fig(4.5) +
                        QLatin1Char('|') + fig(2 * s) + QLatin1Char('|') + fig(9 * s) + QLatin1Char('|') +
                        fig(9 * s) + QLatin1Char('|') + fig(2) + QLatin1Char('|') + fig(4.5) + QLatin1Char('|') +
                        partner + QLatin1Char('|') + tail}
            .join(QLatin1Char('\n'));
    EXPECT_EQ(queryRows(sql, {djh()}).toStdString(), want.toStdString());

    // Stock by the signed quantity at the unchanged cost.
    const struct {
        // moved has no sign; s supplies it. G001 goes from 20 to 17 or 23 and G002 from 10 to 8 or
        // 12, and sl and zsl move alike.
        const char* goods;
        double before, moved, cbj;
    } stock[] = {{"G001", 20, 3, 10}, {"G002", 10, 2, 4.5}};
    for (const auto& st : stock) {
        SCOPED_TRACE(st.goods);
        const StockState now = stockState(QLatin1String(st.goods), kCk);
        EXPECT_DOUBLE_EQ(now.sl, st.before + s * st.moved);
        EXPECT_DOUBLE_EQ(now.zsl, st.before + s * st.moved);
        EXPECT_NEAR(now.cbj, st.cbj, 1e-6);
    }
    EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G001'"), g1 + 3 * s);
    EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G002'"), g2 + 2 * s);

    // A gain's lines are keyed to themselves and their rows carry the key; a loss keeps its lines' key.
    const QString lineIds = queryRows(QStringLiteral("select id from %1 where gl_djh=? order by id").arg(QLatin1String(k().lines)), {djh()});
    const QString ledgerKeys = queryRows(QStringLiteral("select idck from jxc_goodslist where gl_djh=? order by id"), {djh()});
    if (s > 0) {
        EXPECT_EQ(ledgerKeys, lineIds);
        EXPECT_EQ(queryRows(QStringLiteral("select idck from jxc_bysp where gl_djh=? order by id"), {djh()}), lineIds);
    } else {
        EXPECT_EQ(ledgerKeys, QStringLiteral("0\n0"));
    }

    // One row covers the whole document: 3 × 10 + 2 × 4.5 = 39, booked as -39 under expense for a
    // loss and as 39 under income for a gain.
    EXPECT_EQ(queryRows(QStringLiteral("select fy_lx,fy_sc,fy_flag,fy_je,fy_note,fy_rq,u_sn,de_sn,fy_kmmc,fy_chk "
                                       "from jxc_yyfy where gl_djh=?"),
                        {djh()})
                  .toStdString(),
              (QString::fromUtf8(k().feeKind) + QLatin1Char('|') + QString::fromUtf8(k().feeKind) + QLatin1Char('|') +
               QString::fromUtf8(k().feeFlag) + QLatin1Char('|') + fig(39 * s) + QLatin1Char('|') +
               QString::fromUtf8(k().feeNote) + djh() + QStringLiteral("成本差额|2026-12-15 10:00|100001|100001|现金|1"))
                  .toStdString());
    EXPECT_EQ(queryRows(QStringLiteral("select %1,%2 from %3 where gl_djh=?")
                            .arg(col("status"), col("checker"), QLatin1String(k().head)),
                        {djh()}),
              QStringLiteral("1|admin"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              (s < 0 ? QStringLiteral("增加已审核商品报损单") : QStringLiteral("增加已审核商品报溢单")) + djh() +
                  QStringLiteral("，共2种商品"));
}

TEST_P(PostBsbyTest, ZeroAmountsBookNoCost)
{
    // The quantities are not zero, so both ledger rows are still written; a cost sum of 0 only
    // keeps the fee row away. The whole fee table is counted, so the receipt in SetUp may not book
    // a fee either.
    write({{QStringLiteral("G001"), 1, 0, 0, {}}, {QStringLiteral("G002"), 4, 0, 0, {}}});
    k().post(djh());
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {djh()}), 2);
    EXPECT_EQ(num("select count(*) from jxc_yyfy"), 0);
}

TEST_P(PostBsbyTest, GoodsWithoutStockRowGetOneAtTheLinePrice)
{
    write({{QStringLiteral("G003"), 4, 2.5, 10, {}}});
    // Removing the row makes the posting create one. With no earlier cost to carry on, the cost
    // comes from the line, 10 / 4 = 2.5. A loss then starts at -4, which is accepted.
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn='G003'"));
    k().post(djh());
    const StockState st = stockState(QStringLiteral("G003"), kCk);
    ASSERT_TRUE(st.found);
    EXPECT_DOUBLE_EQ(st.sl, 4 * k().sign);
    EXPECT_NEAR(st.cbj, 2.5, 1e-6);
}

TEST_P(PostBsbyTest, PostsOnceAndUnApprovesToTheStateBefore)
{
    write({{QStringLiteral("G001"), 3, 10, 30, {}}});
    const Snapshot before = snapshot();
    k().post(djh());
    const Snapshot once = books();
    expectRefused(QStringLiteral("单据") + djh() + QStringLiteral("已审核，不能重复审核！"));
    expectSame(once, books());

    m_prompt.answerYes();
    k().unCheck(djh());
    ASSERT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot());
    // Posting again succeeds only if un-approving set the document back to pending. The stock must
    // then be 17 or 23, moved once and not twice.
    k().post(djh());
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, 20 + 3 * k().sign);
}

TEST_P(PostBsbyTest, RefusesWhatNoLongerExistsWritingNothing)
{
    addEmployee(QStringLiteral("200009"), QStringLiteral("临时"));
    addWarehouse(QStringLiteral("200009"), QStringLiteral("临时库"));
    // remove runs after the document is written, so the document names something that existed at
    // the time. Deleted data is not put back: G003 is still gone in the head case, whose expected
    // text shows that the head is checked before the goods.
    const struct {
        const char* what;
        std::function<void()> remove;
        QString refusal;
    } cases[] = {
        {"employee", [] { execSql(QStringLiteral("delete from jxc_user where u_sn='200009'")); },
         QStringLiteral("不能审核：经办人（200009）已不存在！")},
        {"warehouse", [] { execSql(QStringLiteral("delete from jxc_ckxx where ck_sn='200009'")); },
         QStringLiteral("不能审核：仓库（200009）已不存在！")},
        {"goods", [] { execSql(QStringLiteral("delete from jxc_goods where g_sn='G003'")); },
         QStringLiteral("不能审核：商品（G003）已不存在！")},
        {"head", [] { execSql(QStringLiteral("delete from jxc_bsd")); execSql(QStringLiteral("delete from jxc_byd")); },
         QStringLiteral("不存在或不是未审核的单据，不能审核！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(QStringLiteral("delete from %1").arg(QLatin1String(k().head)));
        execSql(QStringLiteral("delete from %1").arg(QLatin1String(k().lines)));
        // G003 stands on the second line, behind one that could be posted, so a refusal over it
        // must come before the first line is booked or undo it.
        write({{QStringLiteral("G001"), 1, 10, 10, {}}, {QStringLiteral("G003"), 1, 1, 1, {}}}, {},
              QLatin1String(c.what) == QLatin1String("employee") ? QStringLiteral("200009") : QStringLiteral("100001"),
              QLatin1String(c.what) == QLatin1String("warehouse") ? QStringLiteral("200009") : kCk);
        c.remove();
        const Snapshot before = books();
        expectRefused(QStringLiteral("单据") + djh() + c.refusal);
        expectSame(before, books());
        // No head re-created for a deleted one.
        if (QLatin1String(c.what) == QLatin1String("head"))
            EXPECT_EQ(num(QStringLiteral("select count(*) from %1").arg(QLatin1String(k().head))), 0);
    }
}

// Un-approving a gain takes the found goods out of the warehouse again.
// When they have left since, the stock on hand says so, as for every other
// reversal that takes stock back out (the batches alone say nothing here):
// refused without negative stock, asked with it.
class GainUnCheckTest : public UnCheckTest {};

TEST_F(GainUnCheckTest, GoodsThatHaveLeftSinceRefuseOrAsk)
{
    addGoods(QStringLiteral("G001"), 10);
    writeCgjh({QStringLiteral("CJ26121410001"), QStringLiteral("2026-12-14 09:00")}, {{QStringLiteral("G001"), 20, 10}});
    postCgjh(QStringLiteral("CJ26121410001"));
    const QString gain = QStringLiteral("BY26121510001");
    writeBsby("by", {gain, QStringLiteral("2026-12-15 10:00")}, {{QStringLiteral("G001"), 3, 10}});
    postBy(gain);
    const QString loss = QStringLiteral("BS26121610001");
    writeBsby("bs", {loss, QStringLiteral("2026-12-16 10:00")}, {{QStringLiteral("G001"), 22, 10}});
    postBs(loss);
    // 20 received + 3 found - 22 lost = 1 on hand, fewer than the 3 that un-approving the gain
    // takes out again.
    ASSERT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, 1);
    const Snapshot approved = snapshot({QStringLiteral("jxc_byd"), QStringLiteral("jxc_log")});
    const QString start = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G001”：");

    // The cases share one set of books and their order matters: the first two leave the gain
    // approved, and the last one un-approves it.
    const struct {
        const char* name;
        const char* csKc;
        bool yes;          // the answer to the shortage question
        const char* kind;  // of the shortage box
        const char* ending;
        bool done;
    } cases[] = {
        {"negative stock not allowed", "0", false, "information", "不能出库！", false},
        {"allowed, answered No", "1", false, "question", "出库将会出现负库存，是否继续？", false},
        {"allowed, answered Yes", "1", true, "question", "出库将会出现负库存，是否继续？", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gCsKc = QLatin1String(c.csKc);
        // Boxes and result of the case before are cleared, so that the last box and an empty
        // result belong to this case.
        m_prompt.clear();
        gUnChkResult.clear();
        m_prompt.answerYes(); // the confirmation
        // An answer is queued for each question expected. The information box asks nothing, so
        // nothing is queued for it.
        if (QLatin1String(c.kind) == QLatin1String("question"))
            c.yes ? m_prompt.answerYes() : m_prompt.answerNo();
        unCheckBy(gain);
        ASSERT_FALSE(m_prompt.records().empty());
        EXPECT_EQ(m_prompt.records().back().kind, QLatin1String(c.kind));
        EXPECT_EQ(m_prompt.lastText(), start + QString::fromUtf8(c.ending));
        if (!c.done) {
            EXPECT_TRUE(gUnChkResult.isEmpty());
            expectSame(approved, snapshot({QStringLiteral("jxc_byd"), QStringLiteral("jxc_log")}));
            continue;
        }
        EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
        EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, -2);
        EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G001'"), -2);
    }
}

// The prefix becomes the end of the test's name, as in /BS. Such names must be unique within the
// suite and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(LossAndGain, PostBsbyTest, ::testing::Values(&kLoss, &kGain),
                         [](const auto& info) { return std::string(info.param->prefix); });

} // namespace
} // namespace velko::test
