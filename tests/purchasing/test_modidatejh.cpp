// The header change of receipts and purchase returns: pending documents
// rewritten and renumbered, approved ones un-approved, rewritten and posted
// again in one transaction.
#include "returnfixture.h"

#include "purchasing/modidatejh.h"
#include "txwatch.h"

#include <QRegularExpression>
#include <limits>

using namespace velko;
using namespace velko::test;

namespace {

QString yymmdd(const QString& d) { return QDate::fromString(d, "yyyy-MM-dd").toString("yyMMdd"); }

} // namespace

TEST_F(ReturnTest, HeaderChangeOfAPendingReceiptMovesNumberAndLines)
{
    const QString n0 = "CJ" + velko::today().toString("yyMMdd") + "10001";
    Head h{n0, today() + " 09:15"};
    h.party = "200001";
    h.ckSn = "300001";
    h.uSn = "400001";
    writeCgjh(h, {{"G1", 2, 10}, {"G2", 1, 5}});
    // Another receipt already holds the first number of the new day.
    const QString d = day(-3);
    writeCgjh(Head{"CJ" + yymmdd(d) + "10001", d + " 08:00"}, {{"G3", 1, 1}});

    ModiDateJh m;
    ASSERT_TRUE(m.load(n0, "cgjh"));
    EXPECT_EQ(m.head.ghsName, "甲供货商");
    EXPECT_EQ(m.head.date, today());

    // A note only: number and date text (time included) stay.
    m.head.note = "只改备注";
    ASSERT_TRUE(m.save());
    EXPECT_EQ(m.savedNumber(), n0);
    EXPECT_EQ(rows("select j_jhrq,j_note,j_status from jxc_jhd where gl_djh=?", {n0}),
              today() + " 09:15|只改备注|0");

    ASSERT_TRUE(m.load(n0, "cgjh"));
    ASSERT_TRUE(m.changeDate(d));
    const QString n1 = "CJ" + yymmdd(d) + "10002";
    EXPECT_EQ(m.head.number, n1);
    // Back to the opening date: the opening number again.
    ASSERT_TRUE(m.changeDate(today()));
    EXPECT_EQ(m.head.number, n0);
    ASSERT_TRUE(m.changeDate(d));
    // Before the save another operator's lines take that number.
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zsl,jh_zje,a_name) values (?,'G1',1,1,1,1,'other')", {n1});
    m.head.paid = 5;
    ASSERT_TRUE(m.save());
    const QString n2 = "CJ" + yymmdd(d) + "10003";
    EXPECT_EQ(m.savedNumber(), n2);
    EXPECT_EQ(val("select count(*) from jxc_jhd where gl_djh=?", {n0}), "0");
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {n0}), "0");
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {n2}), "2");
    EXPECT_TRUE(val("select j_jhrq from jxc_jhd where gl_djh=?", {n2}).startsWith(d + " "));
    EXPECT_DOUBLE_EQ(num("select j_sfje from jxc_jhd where gl_djh=?", {n2}), 5);
    EXPECT_EQ(val("select j_status from jxc_jhd where gl_djh=?", {n2}), "0");
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=? and a_name='other'", {n1}), "1");
}

TEST_F(ReturnTest, DateAfterTodayAsksAndNoRestores)
{
    const QString n0 = "CJ" + velko::today().toString("yyMMdd") + "10001";
    writeCgjh(Head{n0, today() + " 09:15"}, {{"G1", 2, 10}});
    ModiDateJh m;
    ASSERT_TRUE(m.load(n0, "cgjh"));
    m_prompt.answerNo();
    EXPECT_FALSE(m.changeDate(day(2)));
    EXPECT_EQ(m.head.date, today());
    EXPECT_EQ(m.head.number, n0);
    EXPECT_TRUE(m_prompt.lastText().startsWith("您选择的日期：" + day(2) + "，"));
}

// An approved receipt moved to another warehouse and day: posted again
// as if it had been entered so, under its approver.
TEST_F(ReturnTest, HeaderChangeOfAnApprovedReceiptRepostsIt)
{
    addWarehouse("300002", "三号仓");
    const QString d = day(-2);
    const QString cj = "CJ" + velko::today().toString("yyMMdd") + "10001";
    receipt(cj, {{"G1", 4, 10}, {"G2", 2, 5}});
    execSql("update jxc_jhd set j_checker='王审核' where gl_djh=?", {cj});
    const QString approval = val("select j_chkrq from jxc_jhd where gl_djh=?", {cj});

    // The reference: the same receipt entered in the new warehouse on the new day, in another book state.
    ModiDateJh m;
    ASSERT_TRUE(m.load(cj, "jthcx"));
    ASSERT_TRUE(m.changeDate(d));
    m.head.ckSn = "300002";
    m.head.ckName = "三号仓";
    m_prompt.answerYes();
    gModiDateMode = "jthcx";
    ASSERT_TRUE(m.save()) << m_prompt.lastText().toStdString();
    const QString n = m.savedNumber();
    EXPECT_EQ(n, "CJ" + yymmdd(d) + "10001");
    EXPECT_EQ(m_prompt.texts(), QStringList{"您的操作将取消当前选中的已审核单据：" + cj + "，确认吗？"});
    EXPECT_EQ(rows("select j_status,j_checker,j_chkrq,ck_sn from jxc_jhd where gl_djh=?", {n}),
              "1|王审核|" + approval + "|300002");
    EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {cj}), "0");
    EXPECT_EQ(rows("select g_sn,ck_sn,gl_sl,substr(gl_kdrq,1,10) from jxc_goodslist where gl_djh=? order by g_sn", {n}),
              "G1|300002|4.000000|" + d + "\nG2|300002|2.000000|" + d);
    EXPECT_DOUBLE_EQ(stock("G1"), 0);
    EXPECT_DOUBLE_EQ(stock("G1", "300002"), 4);
    EXPECT_DOUBLE_EQ(stock("G2", "300002"), 2);
    EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G1'"), 4);
    EXPECT_EQ(rows("select gl_djh,k_yfje,k_rq from jxc_ysyfk where k_ghskh='200001'"), n + "|50.000000|" + val("select j_jhrq from jxc_jhd where gl_djh=?", {n}));

    // Entered so from the start, the books are the same.
    const QString changed = books();
    ReturnTest::TearDown();
    ReturnTest::SetUp();
    addWarehouse("300002", "三号仓");
    Head h{n, d + " 09:00"};
    h.party = "200001";
    h.ckSn = "300002";
    h.uSn = "400001";
    writeCgjh(h, {{"G1", 4, 10}, {"G2", 2, 5}});
    postCgjh(n);
    execSql("update jxc_jhd set j_checker='王审核' where gl_djh=?", {n});
    QString fresh = books();
    // The date text carries the time of the change; compare the day only.
    auto days = [](QString s) {
        static const QRegularExpression t(QStringLiteral("(\\d{4}-\\d{2}-\\d{2}) \\d{2}:\\d{2}"));
        return s.replace(t, QStringLiteral("\\1"));
    };
    EXPECT_EQ(days(changed), days(fresh));
}

// A return of the last units of a goods: changing only its note must not
// trip over its own stock (the check runs after the reversal).
TEST_F(ReturnTest, NoteOnlyChangeOfAReturnOfTheLastUnits)
{
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}});
    const QString ct = "CT" + velko::today().toString("yyMMdd") + "10001";
    approvedReturn(ct, {{"G1", 5, 10}});
    ASSERT_DOUBLE_EQ(stock("G1"), 0);
    const QString before = books();

    ModiDateJh m;
    ASSERT_TRUE(m.load(ct, "jthcx"));
    EXPECT_DOUBLE_EQ(m.head.due, 50); // shown positive
    m.head.note = "退回全部";
    m_prompt.answerYes();
    ASSERT_TRUE(m.save()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(m.savedNumber(), ct);
    EXPECT_EQ(rows("select th_status,th_note,th_yfje,th_thrq from jxc_thd where gl_djh=?", {ct}),
              "1|退回全部|-50.000000|" + today() + " 10:00");
    EXPECT_EQ(books(), before);

    // The same return moved to a warehouse without the goods is refused, and nothing changes.
    addWarehouse("300002", "三号仓");
    ASSERT_TRUE(m.load(ct, "jthcx"));
    m.head.ckSn = "300002";
    m_prompt.clear();
    m_prompt.answerYes();
    EXPECT_FALSE(m.save());
    EXPECT_EQ(m_prompt.lastText(), "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能退货！");
    EXPECT_EQ(books(), before);
    EXPECT_EQ(rows("select th_status,ck_sn from jxc_thd where gl_djh=?", {ct}), "1|300001");
}

// A failure half-way (the new warehouse is gone when the posting reads it)
// leaves the approved document and every book as they were.
TEST_F(ReturnTest, FailureHalfWayLeavesEverythingAsItWas)
{
    addWarehouse("300002", "三号仓");
    const QString cj = "CJ" + velko::today().toString("yyMMdd") + "10001";
    receipt(cj, {{"G1", 4, 10}});
    const QString before = books();
    const QString head = rows("select * from jxc_jhd where gl_djh=?", {cj});
    ModiDateJh m;
    ASSERT_TRUE(m.load(cj, "jthcx"));
    ASSERT_TRUE(m.changeDate(day(-1)));
    m.head.ckSn = "300002";
    execSql("delete from jxc_ckxx where ck_sn='300002'");
    m_prompt.answerYes();
    EXPECT_FALSE(m.save());
    EXPECT_TRUE(m_prompt.lastText().startsWith("修改单据" + cj + "失败，单据保持原样")) << m_prompt.lastText().toStdString();
    EXPECT_EQ(books(), before);
    EXPECT_EQ(rows("select * from jxc_jhd where gl_djh=?", {cj}), head);
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {cj}), "1");
}

// The status is read again when the change is saved.
TEST_F(ReturnTest, HeaderChangeRereadsTheStatus)
{
    const QString cj = "CJ" + velko::today().toString("yyMMdd") + "10001";
    Head h{cj, today() + " 09:00"};
    h.party = "200001";
    h.ckSn = "300001";
    h.uSn = "400001";
    writeCgjh(h, {{"G1", 4, 10}});
    ModiDateJh pending;
    ASSERT_TRUE(pending.load(cj, "cgjh"));
    // Approved from another window before the pending change is saved.
    postCgjh(cj);
    const QString before = books();
    pending.head.note = "晚了";
    EXPECT_FALSE(pending.save());
    EXPECT_EQ(m_prompt.lastText(), "单据" + cj + "已审核，不能按“待审核”单据修改！");
    EXPECT_EQ(books(), before);
    EXPECT_NE(val("select j_note from jxc_jhd where gl_djh=?", {cj}), "晚了");

    ModiDateJh approved;
    ASSERT_TRUE(approved.load(cj, "jthcx"));
    m_prompt.answerYes();
    unCheckCgjh(cj);
    ASSERT_EQ(gUnChkResult, "ok");
    m_prompt.clear();
    EXPECT_FALSE(approved.save());
    EXPECT_EQ(m_prompt.lastText(), "单据" + cj + "已不是已审核的单据，不能修改！");
}

// Declining the un-approval question changes nothing.
TEST_F(ReturnTest, DeclinedUnapprovalChangesNothing)
{
    const QString cj = "CJ" + velko::today().toString("yyMMdd") + "10001";
    receipt(cj, {{"G1", 4, 10}});
    const QString before = books();
    ModiDateJh m;
    ASSERT_TRUE(m.load(cj, "jthcx"));
    m.head.note = "不改";
    m_prompt.answerNo();
    EXPECT_FALSE(m.save());
    EXPECT_EQ(books(), before);
    EXPECT_NE(val("select j_note from jxc_jhd where gl_djh=?", {cj}), "不改");
}

// Moving an approved receipt of which units were returned since: taking it
// back leaves too little stock. With negative stock allowed the shortage is
// asked once, before the transaction; without, it is refused and nothing changes.
TEST_F(ReturnTest, ReceiptHeaderChangeAsksTheShortageBeforeTheTransaction)
{
    const QString cj = "CJ" + velko::today().toString("yyMMdd") + "10001";
    receipt(cj, {{"G1", 5, 10}});
    const QString ct = "CT" + velko::today().toString("yyMMdd") + "10001";
    approvedReturn(ct, {{"G1", 3, 10}});
    ASSERT_DOUBLE_EQ(stock("G1"), 2);
    const QString before = books();

    struct Case { bool negativeAllowed; bool yes; bool saved; };
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "cs_kc " << c.negativeAllowed << " answer " << c.yes);
        setXtcs("cs_kc", c.negativeAllowed ? 1 : 0);
        m_prompt.clear();
        ModiDateJh m;
        ASSERT_TRUE(m.load(cj, "jthcx"));
        m.head.note = "改备注";
        m_prompt.answerYes(); // the un-approval
        if (c.negativeAllowed)
            (c.yes ? m_prompt.answerYes() : m_prompt.answerNo());
        TxWatch watch(m_prompt);
        EXPECT_EQ(m.save(), c.saved) << m_prompt.lastText().toStdString();
        for (const QString& q : watch.asked)
            EXPECT_TRUE(q.startsWith("out:")) << q.toStdString();
        EXPECT_EQ(watch.asked.size(), c.negativeAllowed ? 2 : 1) << watch.asked.join("\n").toStdString();
        if (!c.saved) {
            EXPECT_EQ(books(), before);
            EXPECT_NE(val("select j_note from jxc_jhd where gl_djh=?", {cj}), "改备注");
        }
    }
    EXPECT_EQ(rows("select j_status,j_note from jxc_jhd where gl_djh=?", {cj}), "1|改备注");
    EXPECT_DOUBLE_EQ(stock("G1"), 2);
}

// The header's own figures beyond the bound, and an approved receipt whose
// lines leave it, are refused; the receipt stays as it was, posted.
TEST_F(ReturnTest, HeaderChangeRefusesFiguresBeyondTheBound)
{
    const QString cj = "CJ" + velko::today().toString("yyMMdd") + "10001";
    receipt(cj, {{"G1", 4, 10}});
    const auto before = booksSnapshot();
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    for (const double v : {1e308, std::numeric_limits<double>::quiet_NaN(), -1e12}) {
        for (double ModiDateHead::*field : {&ModiDateHead::paid, &ModiDateHead::yf, &ModiDateHead::bzf}) {
            SCOPED_TRACE(v);
            ModiDateJh m;
            ASSERT_TRUE(m.load(cj, "jthcx"));
            m.head.*field = v;
            m_prompt.clear();
            EXPECT_FALSE(m.save());
            EXPECT_EQ(m_prompt.lastText(), refusal);
        }
    }
    EXPECT_EQ(booksSnapshot(), before);

    // A line changed behind the window's back: the re-posting is refused whole.
    execSql("update jxc_jhsp set jh_zje=?,jh_je=? where gl_djh=?", {1e300, 1e300, cj});
    const auto planted = booksSnapshot();
    ModiDateJh m;
    ASSERT_TRUE(m.load(cj, "jthcx"));
    m.head.note = "改备注";
    m_prompt.answerYes();
    gModiDateMode = "jthcx";
    EXPECT_FALSE(m.save());
    gModiDateMode.clear();
    EXPECT_EQ(m_prompt.lastText(), "单据" + cj + "中有超出范围的数量、单价或金额，不能审核！");
    EXPECT_EQ(booksSnapshot(), planted);
}
