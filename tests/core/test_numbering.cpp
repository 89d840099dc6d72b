/*
 * Checks how codes and document numbers are derived from what the tables already hold. Tests
 * insert rows with plain SQL, ask for the next value and compare it with a literal. A document
 * number is a two-letter prefix, the day as yyMMdd and a five-digit serial that starts at 10001.
 * Asking reserves nothing: the same value comes back until a row carrying it is stored, which is
 * why isDjhUsed exists to tell whether lines already stand under a tentative number.
 */
#include "core/db.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "platform/clock.h"

#include "fixture.h"

#include <QDate>

using namespace velko;
using velko::test::BooksTest;

namespace {

// The helpers insert bare rows with just the columns these tests need; they neither look for
// duplicates nor remove earlier rows.
class NumberingTest : public BooksTest {
protected:
    // A table name cannot be bound, so it is joined into the SQL and must be a literal from the
    // test. A null aName is stored as SQL NULL, which differs from an empty name.
    void addHead(const QString& table, const QString& djh, const QString& aName = QStringLiteral("admin"))
    {
        execSql(QStringLiteral("insert into ") + table + QStringLiteral(" (gl_djh,a_name) values (?,?)"),
                {djh, aName.isNull() ? QVariant() : QVariant(aName)});
    }
    // pid is the gc_key of the parent class. A null sn leaves the class without a code, as a row
    // looks before getNewClassSN is asked for one.
    void addClass(int key, int pid, const QString& sn)
    {
        execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_key,gc_pid,gc_cid) values (?,?,?,?,?)"),
                {sn, QStringLiteral("类") + QString::number(key), key, pid, key});
    }
    void addGoods(const QString& sn)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values (?,?)"), {sn, QStringLiteral("商品") + sn});
    }
};

} // namespace

TEST_F(NumberingTest, MasterCodes)
{
    // With the table emptied, the first call shows the start value 100001; afterwards the highest
    // code plus one is returned, so 100009 leads to 100010.
    execSql(QStringLiteral("delete from jxc_dept"));
    EXPECT_EQ(getNewSN(QStringLiteral("jxc_dept"), QStringLiteral("de_sn")), "100001");
    execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('100009','a')"));
    EXPECT_EQ(getNewSN(QStringLiteral("jxc_dept"), QStringLiteral("de_sn")), "100010");
    execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('x9','b')"));
    // The code x9 cannot be counted on from, and the call throws instead of skipping it. Goods
    // codes behave differently: there a non-numeric code is passed over.
    EXPECT_THROW(getNewSN(QStringLiteral("jxc_dept"), QStringLiteral("de_sn")), DbError);
    EXPECT_THROW(getNewSN(QStringLiteral("jxc_dept;drop table jxc_dept"), QStringLiteral("de_sn")), DbError);
}

TEST_F(NumberingTest, CatalogueCodes)
{
    // The catalogue of account sets has to be opened before getNewSNZT can read it.
    openZtDatabase();
    EXPECT_EQ(getNewSNZT(QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn")), "100002");
}

TEST_F(NumberingTest, DocumentNumbersPerPrefixAndDay)
{
    const QString t = QStringLiteral("jxc_jhd");
    const QString f = QStringLiteral("gl_djh");
    const QString day = QStringLiteral("2023-11-19 14:30");
    // The time part of the day is ignored: "2023-11-19 14:30" gives 231119, and with no rows yet
    // the serial is 10001.
    EXPECT_EQ(getNewDjhByDate(t, f, QStringLiteral("CJ"), day), "CJ23111910001");
    addHead(t, QStringLiteral("CJ23111910007"));
    addHead(t, QStringLiteral("CJ23111910003"));
    addHead(t, QStringLiteral("CJ23111810050")); // another day
    addHead(t, QStringLiteral("CG23111910090")); // another prefix
    // The highest serial counts, not the last one added: 10007 was stored before 10003 and the
    // answer is 10008. The rows of another day and of another prefix have higher serials and do
    // not raise it.
    EXPECT_EQ(getNewDjhByDate(t, f, QStringLiteral("CJ"), day), "CJ23111910008");
    EXPECT_EQ(getNewDjhByDate(t, f, QStringLiteral("CJ"), QStringLiteral("2023-11-18")), "CJ23111810051");
    EXPECT_EQ(getNewDjhByDate(t, f, QStringLiteral("CJ"), QStringLiteral("2023-11-20")), "CJ23112010001");
    EXPECT_EQ(getNewDjhByDate(t, f, QStringLiteral("CG"), day), "CG23111910091");
    // A serial below 10000 counts as 10000.
    addHead(t, QStringLiteral("CT23111900005"));
    // 00005 is lifted to 10000 before one is added, which keeps new serials at five digits without
    // a leading zero.
    EXPECT_EQ(getNewDjhByDate(t, f, QStringLiteral("CT"), day), "CT23111910001");
    // Today's number.
    const QString today = QStringLiteral("CJ") + velko::today().toString(QStringLiteral("yyMMdd"));
    EXPECT_EQ(getNewDjh(t, f, QStringLiteral("CJ")), today + QStringLiteral("10001"));
}

TEST_F(NumberingTest, SalesAndVoucherNumbersLookAtTheirOtherTables)
{
    const QString day = QStringLiteral("2023-11-19");
    // The head table ends at 10002 and the jxc_posxssp table at 10005, so the next number is
    // 10006: the highest of the tables wins.
    addHead(QStringLiteral("jxc_lsxsd"), QStringLiteral("XS23111910002"));
    execSql(QStringLiteral("insert into jxc_posxssp (gl_djh) values ('XS23111910005')"));
    EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), day),
              "XS23111910006");
    // A temporary line counts too, although it belongs to another operator: 10009 leads to 10010.
    execSql(QStringLiteral("insert into jxc_lsxssptemp (gl_djh,a_name) values ('XS23111910009','clerk')"));
    EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"), day),
              "XS23111910010");
    // Other prefixes do not look there.
    execSql(QStringLiteral("insert into jxc_posxssp (gl_djh) values ('XT23111910005')"));
    EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh"), QStringLiteral("XT"), day),
              "XT23111910001");
    // Vouchers share their serials with the voucher table.
    execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh) values ('SK23111910040')"));
    for (const char* p : {"SK"})
        EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), QString::fromLatin1(p), day),
                  "SK23111910041");
    // The SK voucher does not affect FK, since serials are counted per prefix in the voucher table
    // as well.
    EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), QStringLiteral("FK"), day),
              "FK23111910001");
}

TEST_F(NumberingTest, MalformedMaximumDoesNotHideTheRealSerial)
{
    addHead(QStringLiteral("jxc_jhd"), QStringLiteral("CJ23111910004"));
    addHead(QStringLiteral("jxc_jhd"), QStringLiteral("CJ231119X")); // typed by hand: the text maximum
    // "X" sorts after the digits, so a plain text maximum would pick CJ231119X, which has no
    // serial to count on from. The answer must follow 10004.
    EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"),
                              QStringLiteral("2023-11-19")),
              "CJ23111910005");
}

TEST_F(NumberingTest, ExhaustedDayAndBadDateAreRefused)
{
    // 99999 is the last serial that fits five digits. 99998 still leads to it; one step further
    // would lengthen the number.
    addHead(QStringLiteral("jxc_jhd"), QStringLiteral("CJ23111999998"));
    EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"),
                              QStringLiteral("2023-11-19")),
              "CJ23111999999");
    addHead(QStringLiteral("jxc_jhd"), QStringLiteral("CJ23111999999"));
    // The exception is caught by hand because its text matters: it has to name the prefix and day
    // and say that the numbers are used up.
    try {
        getNewDjhByDate(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"),
                        QStringLiteral("2023-11-19"));
        FAIL() << "a used-up day must be refused";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CJ231119"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("已用完")));
    }
    // The next day is free again.
    EXPECT_EQ(getNewDjhByDate(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"),
                              QStringLiteral("2023-11-20")),
              "CJ23112010001");
    // Month 13 and, below, an empty date both throw; neither falls back to today's date.
    EXPECT_THROW(getNewDjhByDate(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"),
                                 QStringLiteral("2023-13-01")),
                 DbError);
    EXPECT_THROW(getNewDjhByDate(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"), {}),
                 DbError);
}

// A number counts as taken when a line bears another operator's name, or when there are lines but
// none is the operator's own. A nameless line beside an own one therefore does no harm, while a
// nameless line alone does.
TEST_F(NumberingTest, NumberTakenByAnotherOperator)
{
    // Lines under a tentative number, by operator name; the current operator is admin.
    const struct {
        std::vector<const char*> names; // nullptr: a row without a name
        bool used;
    } cases[] = {
        {{}, false},
        {{"admin"}, false},
        {{"admin", "admin"}, false},
        {{"ADMIN"}, false}, // names compare without letter case
        {{"clerk"}, true},
        {{"admin", "clerk"}, true},
        {{nullptr}, true}, // rows, none of them the operator's
        {{"admin", nullptr}, false},
    };
    // Each case gets its own number, from CJ23111910001 upward, so lines left by earlier cases do
    // not count. By the time of the check n has been raised, so a failure message counts cases
    // from 1.
    int n = 0;
    for (const auto& c : cases) {
        const QString djh = QStringLiteral("CJ231119%1").arg(10001 + n++);
        for (const char* name : c.names)
            addHead(QStringLiteral("jxc_jhsp"), djh, name ? QString::fromLatin1(name) : QString());
        EXPECT_EQ(isDjhUsed(QStringLiteral("jxc_jhsp"), QStringLiteral("gl_djh"), djh), c.used) << n;
    }
}

TEST_F(NumberingTest, SalesNumberTakenByPosOrTemporaryLines)
{
    EXPECT_FALSE(isDjhUsed(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS23111910001")));
    // The temporary line is the current operator's own and the number is still taken, unlike with
    // the ordinary lines tested above.
    execSql(QStringLiteral("insert into jxc_lsxssptemp (gl_djh,a_name) values ('XS23111910001','admin')"));
    EXPECT_TRUE(isDjhUsed(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS23111910001")));
    execSql(QStringLiteral("insert into jxc_posxssp (gl_djh) values ('XS23111910002')"));
    EXPECT_TRUE(isDjhUsed(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS23111910002")));
    // Other prefixes do not look there.
    execSql(QStringLiteral("insert into jxc_posxssp (gl_djh) values ('XT23111910002')"));
    EXPECT_FALSE(isDjhUsed(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh"), QStringLiteral("XT23111910002")));
}

TEST_F(NumberingTest, GoodsClassCodes)
{
    // A new set has the root (key 1) and the default class "1000" (key 2).
    addClass(3, 1, QString());
    // The argument is the gc_key of the row that needs a code. Its parent is the root, where 1000
    // is in use, so the next four-digit code is 1001.
    EXPECT_EQ(getNewClassSN(QStringLiteral("3")), "1001");
    addClass(4, 2, QString());
    // A child's code is the parent's code plus three digits that start at 100, hence 1000 and 100.
    EXPECT_EQ(getNewClassSN(QStringLiteral("4")), "1000100");
    execSql(QStringLiteral("update jxc_goodsclass set gc_sn='1000100' where gc_key=4"));
    addClass(5, 2, QString());
    EXPECT_EQ(getNewClassSN(QStringLiteral("5")), "1000101");
    // A grandchild's code does not count as a child's.
    addClass(6, 4, QStringLiteral("1000100100"));
    // 1000100100 also begins with 1000 but is one level deeper; counting it would disturb the
    // sequence of the direct children.
    EXPECT_EQ(getNewClassSN(QStringLiteral("5")), "1000101");
    // The 900 child codes of a class are all there is.
    execSql(QStringLiteral("update jxc_goodsclass set gc_sn='1000999' where gc_key=4"));
    // Three digits run from 100 to 999. The next code follows the highest one, so 1000999 ends the
    // sequence even though lower codes are free.
    EXPECT_THROW(getNewClassSN(QStringLiteral("5")), DbError);
}

TEST_F(NumberingTest, FirstTopClassOfAnEmptyTree)
{
    // Without the default class no top-level code is left, and numbering starts at 1000 instead of
    // 1001.
    execSql(QStringLiteral("delete from jxc_goodsclass where gc_key=2"));
    addClass(3, 1, QString());
    EXPECT_EQ(getNewClassSN(QStringLiteral("3")), "1000");
}

TEST_F(NumberingTest, SetNewClassValueFinishesTheRow)
{
    addClass(7, 2, QString());
    execSql(QStringLiteral("update jxc_goodsclass set gc_name='饮料' where gc_key=7"));
    // setNewClassValue and setClassName expect the row's id, which is not the same thing as its
    // gc_key.
    const QString id = getSqlValue(QStringLiteral("select id from jxc_goodsclass where gc_key=7"));
    setNewClassValue(id);
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where id=?"), {id}), "1000100");
    // gc_jm holds the pinyin initials of the name: yin liao gives YL.
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_jm from jxc_goodsclass where id=?"), {id}), "YL");
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_cid from jxc_goodsclass where id=?"), {id}), "7");
    // Renaming has to renew the initials too, or gc_jm would keep those of the old name.
    setClassName(id, QStringLiteral("茶叶"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select gc_name||'/'||gc_jm from jxc_goodsclass where id=?"), {id}),
              QStringLiteral("茶叶/CY"));
}

TEST_F(NumberingTest, GoodsCodes)
{
    // The class code is filled up with zeros to eight digits and the first goods code is one above
    // that: "2" becomes 20000000 and yields 20000001, "1000100" yields 10001001.
    EXPECT_EQ(getNewGoodsSN(QStringLiteral("2")), "20000001");
    EXPECT_EQ(getNewGoodsSN(QStringLiteral("1000")), "10000001");
    EXPECT_EQ(getNewGoodsSN(QStringLiteral("1000100")), "10001001");
    addGoods(QStringLiteral("10000005"));
    addGoods(QStringLiteral("10000003")); // added last, but not the largest
    EXPECT_EQ(getNewGoodsSN(QStringLiteral("1000")), "10000006");
    addGoods(QStringLiteral("1000ABCD")); // not numeric: passed over
    EXPECT_EQ(getNewGoodsSN(QStringLiteral("1000")), "10000006");
    // The prefix's codes are used up: continue under the next prefix.
    addGoods(QStringLiteral("10009999"));
    // 10009999 uses up the last four digits under 1000. Numbering goes on at 10010001, not at
    // 10010000, because serials start at 1.
    EXPECT_EQ(getNewGoodsSN(QStringLiteral("1000")), "10010001");
    addGoods(QStringLiteral("10010001"));
    // Adding the used-up code once more makes it the newest row; the answer still follows
    // 10010001, the highest code under the next prefix.
    addGoods(QStringLiteral("10009999"));
    EXPECT_EQ(getNewGoodsSN(QStringLiteral("1000")), "10010002");
}
