// A document or voucher is posted once: the posting approves the pending
// head itself, guarded by its old status, and a second posting (a double
// click, another window, another copy of the program) is refused without
// touching the books.
#include "posting/postcommon.h"
#include "posting/postdoc.h"
#include "posting/vouchers.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

// The cases run the real posting routines and compare books() taken before and after a refused
// call, so a stray write in another table shows up too.
class PostOnceTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        gCsKp = QStringLiteral("1");
        gCsCs007 = QStringLiteral("1");
        // The 5 is no opening stock: the receipt of 3 further down ends at exactly 3.
        addGoods(QStringLiteral("G001"), 5);
        addCustomer(QStringLiteral("300001"), QStringLiteral("乙客户"));
    }
    // Everything a posting writes, heads included.
    static Snapshot books()
    {
        return snapshot({QStringLiteral("jxc_jhd"), QStringLiteral("jxc_thd"), QStringLiteral("jxc_lsxsd"),
                         QStringLiteral("jxc_xsthd"), QStringLiteral("jxc_user"), QStringLiteral("jxc_log")});
    }
    // Packs the heads of one number into "count:status/checker/date", so a pending head reads
    // "1:0//" and a leftover duplicate shows as a count of 2. The minimums are taken per column
    // and may come from different rows, so the text describes one head only while the count is 1.
    static QString headState(const QString& table, const QString& prefix, const QString& djh)
    {
        // Without the coalesce a null checker or date would turn the whole concatenation into
        // null. Table and prefix are spliced in because identifiers cannot be bound.
        return getSqlValue(QStringLiteral("select count(*)||':'||min(%2_status)||'/'||min(coalesce(%2_checker,''))||'/'"
                                          "||min(coalesce(%2_chkrq,'')) from %1 where gl_djh=?")
                               .arg(table, prefix),
                           {djh});
    }
};

TEST_F(PostOnceTest, SecondPostingIsRefusedAndChangesNothing)
{
    struct Case {
        const char* djh;
        const char* table;
        const char* prefix;
        void (*write)(const Head&, const std::vector<Line>&);
        void (*post)(const QString&);
    };
    // The order gives main stock of 10, 0, -10 and 0 after each posting, so the sale goes below
    // zero and must still post.
    const Case cases[] = {
        {"CJ26121510001", "jxc_jhd", "j", writeCgjh, postCgjh},
        {"CT26121510001", "jxc_thd", "th", writeCgth, postCgth},
        {"XS26121510001", "jxc_lsxsd", "ls", writeSpxs, postSpxs},
        {"XT26121510001", "jxc_xsthd", "th", writeXsth, postXsth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.djh);
        const QString djh = QString::fromLatin1(c.djh);
        Head h{djh, QStringLiteral("2026-12-15 10:00")};
        h.paid = 20;
        c.write(h, {{QStringLiteral("G001"), 10, 5, 4}});
        EXPECT_EQ(headState(QLatin1String(c.table), QLatin1String(c.prefix), djh), QStringLiteral("1:0//"));
        c.post(djh);
        EXPECT_EQ(headState(QLatin1String(c.table), QLatin1String(c.prefix), djh),
                  QStringLiteral("1:1/admin/") + todayText());
        // Taken after the first posting, so the comparison below measures the second call alone.
        const Snapshot once = books();
        const double stock = stockState(QStringLiteral("G001"), QStringLiteral("100001")).sl;
        try {
            c.post(djh);
            ADD_FAILURE() << "the second posting went through";
        } catch (const PostRefused& e) {
            EXPECT_EQ(e.message(), QStringLiteral("单据") + djh + QStringLiteral("已审核，不能重复审核！"));
        }
        expectSame(once, books());
        // Checked per document because the closing balance could not tell: if all four were posted
        // twice, the quantities would still cancel to 0.
        EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), QStringLiteral("100001")).sl, stock);
        EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {djh}), 1);
    }
    // The receipt's 10 units counted once: 10 in, 10 back, 10 sold, 10 returned.
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), QStringLiteral("100001")).sl, 0);
}

TEST_F(PostOnceTest, MissingDocumentIsRefused)
{
    const Snapshot before = books();
    EXPECT_THROW(postCgjh(QStringLiteral("CJ26121599999")), PostRefused);
    expectSame(before, books());
}

// Several pending copies of the number (the approving operator's own,
// after the clash was settled): the oldest is approved, the others go.
TEST_F(PostOnceTest, PendingCopiesGoWithTheApproval)
{
    const QString djh = QStringLiteral("CJ26121510002");
    Head h{djh, QStringLiteral("2026-12-15 10:00")};
    writeCgjh(h, {{QStringLiteral("G001"), 3, 5}});
    // Read while there is one head, so the later check can tell which of the two rows survived.
    const qint64 first = getSqlValue(QStringLiteral("select id from jxc_jhd where gl_djh=?"), {djh}).toLongLong();
    // A bare head is inserted instead of calling writeCgjh again, which keeps the lines to one
    // set: the stock must end at 3, not 6.
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,a_name) values (?,'2026-12-15 10:00',0,'admin')"),
            {djh});
    postCgjh(djh);
    EXPECT_EQ(headState(QStringLiteral("jxc_jhd"), QStringLiteral("j"), djh), QStringLiteral("1:1/admin/") + todayText());
    EXPECT_EQ(getSqlValue(QStringLiteral("select id from jxc_jhd where gl_djh=?"), {djh}).toLongLong(), first);
    // Had the second pending head been left behind, this call could approve it and add the 3 units
    // again.
    EXPECT_THROW(postCgjh(djh), PostRefused);
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), QStringLiteral("100001")).sl, 3);
}

TEST_F(PostOnceTest, VoucherPostedOnce)
{
    // 200 received plus 0.5 rounded off lowers the customer's balance by 200.5, from 0 to -200.5.
    // The zero in k_check leaves the voucher pending.
    execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_mlje,"
                           "k_flag,k_type,k_djlx,k_djtxt,gl_djh2,k_note,k_check,u_sn,a_name,k_ghskh) values "
                           "('SK1','2026-12-15 10:00','现金',0,200,0,0,0,0.5,1,'kh','SK','收款单','','',0,'100001',"
                           "'admin','300001')"));
    postYskSk(QStringLiteral("SK1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select k_checker||'/'||k_chkrq from jxc_ysyfk_dj where gl_djh='SK1'")),
              QStringLiteral("admin/") + todayText());
    const Snapshot once = books();
    EXPECT_THROW(postYskSk(QStringLiteral("SK1")), PostRefused);
    // The same number is also refused by the payment routine, so an approved receipt cannot be
    // booked a second time through the other kind.
    EXPECT_THROW(postYfkFk(QStringLiteral("SK1")), PostRefused);
    expectSame(once, books());
    EXPECT_EQ(num("select count(*) from jxc_xjyh where gl_djh='SK1'"), 1);
    // Both number columns are searched, so a row that carries SK1 just as its second number is
    // counted as well.
    EXPECT_EQ(num("select count(*) from jxc_ysyfk where gl_djh='SK1' or gl_djh2='SK1'"), 2); // and its round-off
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn='300001'"), -200.5, 1e-9);
    EXPECT_THROW(postYskSk(QStringLiteral("SK9")), PostRefused);
}

} // namespace
} // namespace velko::test
