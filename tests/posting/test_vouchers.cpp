// Receipt and payment vouchers, cash and invoice balances, member postings.
#include "platform/clock.h"
#include "postfixture.h"

#include "core/params.h"
#include "fixture.h"
#include "core/lookups.h"
#include "core/sqlcount.h"
#include "posting/vouchers.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <random>

using namespace velko;
using namespace velko::test;

namespace {

// Fixture for the money postings: a book with one supplier and one customer. The tests insert rows
// directly in SQL, run a posting or a re-chain on them, and read the ledger, cash book, party and
// log tables back.
class VoucherTest : public BooksTest {
protected:
    // The base fixture has to run first, because loadXtcs and the two party inserts work on the
    // book it opens.
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addSupplier("200001", "甲供货商");
        addCustomer("300001", "乙客户");
    }

    // An unapproved SK or FK voucher.
    void addVoucher(const QString& djh, const QString& kind, const QString& party, const QString& date, double paid,
                    double roundOff, const QString& account = "现金")
    {
        // One flag settles both dependent columns, so a receipt is always stored against a
        // customer (kh) and a payment against a supplier (ghs). A kind other than SK falls through
        // to the payment side.
        const bool sk = kind == "SK";
        // The paid sum goes into k_sfje and the round-off into k_mlje, while k_yfje stays 0.
        // k_check starts at 0, and the receipt test expects posting to turn it on.
        execSql("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_mlje,k_flag,k_type,"
                "k_djlx,k_djtxt,gl_djh2,k_note,k_check,u_sn,a_name,k_ghskh) "
                "values (?,?,?,0,?,0,0,0,?,1,?,?,?,'',?,0,'100001','admin',?)",
                {djh, date, account, paid, roundOff, sk ? "kh" : "ghs", kind, sk ? "收款单" : "付款单", "备注",
                 party});
    }
    // An opening receivable or payable already in the ledger.
    void addOpening(const QString& party, const QString& type, const QString& date, double amount)
    {
        // The amount is written twice, as the amount due and as the running balance. The balance
        // is therefore right only for a party's first row; a later posting carries on from it.
        execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_ghskh) "
                "values ('QC',?,'期初',?,0,0,0,?,1,?,?)",
                {date, amount, amount, type, party});
    }
};

double sqlNum(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }

} // namespace

TEST_F(VoucherTest, ReceiptWithoutRoundOff)
{
    addOpening("300001", "kh", "2026-01-01", 500);
    addVoucher("SK1", "SK", "300001", "2026-01-05 10:00", 200, 0, "工行帐号");
    postYskSk("SK1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk where gl_djh='SK1'"), "1");
    // The opening 500 less the 200 received leaves 300, both on the ledger row and as the
    // customer's own balance in the next check.
    EXPECT_NEAR(sqlNum("select k_ljje from jxc_ysyfk where gl_djh='SK1'"), 300, 1e-9);
    EXPECT_NEAR(sqlNum("select kh_lwje from jxc_khxx where kh_sn='300001'"), 300, 1e-9);
    // Without a round-off there is no second ledger row and so no pseudo goods row either; compare
    // the next test, where 0.5 creates both.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goodslist"), "0");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh='SK1'"), "1");
    EXPECT_NEAR(sqlNum("select xj_je from jxc_xjyh where gl_djh='SK1'"), 200, 1e-9);
    EXPECT_NEAR(getXjLjje("工行帐号"), 200, 1e-9);
    // Several columns are joined into one string so that a single comparison covers them. A NULL
    // in one of them would make the whole SQLite result NULL and fail the check.
    EXPECT_EQ(getSqlValue("select xj_dlx||ghs_name||xj_kmmc from jxc_xjyh where gl_djh='SK1'"), "收款单乙客户工行帐号");
    EXPECT_EQ(getSqlValue("select k_check from jxc_ysyfk_dj where gl_djh='SK1'"), "True");
    EXPECT_EQ(getSqlValue("select k_checker from jxc_ysyfk_dj where gl_djh='SK1'"), gOperatorName);
    EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"), "审核收款，客户：乙客户，金额：200");
}

TEST_F(VoucherTest, RoundOffBooksSecondRowAndPseudoGoods)
{
    addVoucher("SK1", "SK", "300001", "2026-01-05 10:00", 99.5, 0.5);
    postYskSk("SK1");
    // The round-off row has a document number of its own and points back to the voucher through
    // gl_djh2, which is how the test finds it. Digits 260105 in that number are the voucher's
    // date.
    const QString ys = getSqlValue("select gl_djh from jxc_ysyfk where gl_djh2='SK1'");
    EXPECT_EQ(ys, "YS26010510001");
    EXPECT_NEAR(sqlNum("select k_yfje from jxc_ysyfk where gl_djh=?", {ys}), -0.5, 1e-9);
    EXPECT_EQ(getSqlValue("select k_djtxt||k_fkfs||k_note from jxc_ysyfk where gl_djh=?", {ys}),
              "增加应收款(抹零)应收款收款单抹零登记：SK1");
    // The customer paid 99.5 and was let off 0.5, so the balance falls by the full 100. With no
    // opening row it goes from 0 to -100.
    EXPECT_NEAR(sqlNum("select kh_lwje from jxc_khxx where kh_sn='300001'"), -100, 1e-9);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goodslist"), "1");
    EXPECT_EQ(getSqlValue("select gl_flag||g_sn||gl_djh from jxc_goodslist"), "xs00000000" + ys);
    EXPECT_NEAR(sqlNum("select gl_je from jxc_goodslist"), -0.5, 1e-9);
    // On a receipt the amount let off is a loss, so gl_lr carries the same -0.5 as gl_je. The
    // payment below differs: its row is flagged cj and has a profit of 0, with the -2 in gl_je
    // alone.
    EXPECT_NEAR(sqlNum("select gl_lr from jxc_goodslist"), -0.5, 1e-9);
    EXPECT_EQ(getSqlValue("select ck_sn||ghs_name from jxc_goodslist"), "100001乙客户");
    // The round-off does not reach the cash book.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where gl_djh like 'SK1' or gl_djh=?", {ys}), "1");
    EXPECT_NEAR(getXjLjje("现金"), 99.5, 1e-9);

    addVoucher("FK1", "FK", "200001", "2026-01-06 10:00", 80, 2);
    postYfkFk("FK1");
    const QString yf = getSqlValue("select gl_djh from jxc_ysyfk where gl_djh2='FK1'");
    EXPECT_TRUE(yf.startsWith("YF260106"));
    EXPECT_EQ(getSqlValue("select gl_flag from jxc_goodslist where gl_djh=?", {yf}), "cj");
    EXPECT_NEAR(sqlNum("select gl_lr from jxc_goodslist where gl_djh=?", {yf}), 0, 1e-9);
    EXPECT_NEAR(sqlNum("select gl_je from jxc_goodslist where gl_djh=?", {yf}), -2, 1e-9);
    EXPECT_NEAR(sqlNum("select xj_je from jxc_xjyh where gl_djh='FK1'"), -80, 1e-9);
    EXPECT_EQ(getSqlValue("select xj_dlx from jxc_xjyh where gl_djh='FK1'"), "付款单");
    // Only money that really moved counts here: 99.5 received less 80 paid is 19.5. The supplier's
    // balance below takes the round-off too, -80 - 2 = -82.
    EXPECT_NEAR(getXjLjje("现金"), 19.5, 1e-9);
    EXPECT_NEAR(sqlNum("select ghs_lwje from jxc_ghsxx where ghs_sn='200001'"), -82, 1e-9);
    EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"), "审核付款，供货商：甲供货商，金额：80");
}

TEST_F(VoucherTest, VoucherFailureLeavesNothing)
{
    // The voucher has a round-off of 1, so that its posting also concerns the goods ledger and the
    // second party row, and the rollback has to cover them as well.
    addVoucher("SK1", "SK", "300001", "2026-01-05 10:00", 10, 1);
    test::addFailingTrigger("t_fail", "jxc_xjyh");
    QString before;
    // The cash book itself is left out of the list because the trigger sits on it. The other
    // tables a voucher touches must read the same before and after, the approval mark and the log
    // included.
    for (const char* t : {"jxc_ysyfk", "jxc_ysyfk_dj", "jxc_goodslist", "jxc_khxx", "jxc_log"})
        before += tableFingerprint(t);
    EXPECT_THROW(postYskSk("SK1"), DbError);
    QString after;
    for (const char* t : {"jxc_ysyfk", "jxc_ysyfk_dj", "jxc_goodslist", "jxc_khxx", "jxc_log"})
        after += tableFingerprint(t);
    EXPECT_EQ(before, after);
}

TEST_F(VoucherTest, CashChainSkipsUncountedRows)
{
    auto cash = [](const QString& rq, double je, const QString& chk, double ljje = 0) {
        execSql("insert into jxc_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc) values (?,'X',?,?,?,'现金')",
                {rq, je, ljje, chk});
        return lastInsertId();
    };
    // This row lies before the re-chain date, so its stored 100 is the balance carried in. The
    // rows after it start with wrong balances, which shows whether the re-chain wrote them.
    const qint64 a = cash("2026-01-01 08:00", 100, "1", 100);
    const qint64 b = cash("2026-01-02 08:00", 50, "0", 777);
    const qint64 c = cash("2026-01-02 08:00", -30, "1");
    const qint64 d = cash("2026-01-03 08:00", 5, "1");
    // A date without a time takes in the whole day. The uncounted row b keeps its 777 and adds
    // nothing, c becomes 100 - 30 = 70 although it has the same time as b, and d becomes 70 + 5 =
    // 75.
    updateXjLjje("现金", "2026-01-02");
    EXPECT_NEAR(sqlNum("select xj_ljje from jxc_xjyh where id=?", {a}), 100, 1e-9);
    EXPECT_NEAR(sqlNum("select xj_ljje from jxc_xjyh where id=?", {b}), 777, 1e-9);
    EXPECT_NEAR(sqlNum("select xj_ljje from jxc_xjyh where id=?", {c}), 70, 1e-9);
    EXPECT_NEAR(sqlNum("select xj_ljje from jxc_xjyh where id=?", {d}), 75, 1e-9);
    EXPECT_NEAR(getXjLjje("现金"), 75, 1e-9);
    // An account with no rows has a balance of 0 rather than an error.
    EXPECT_NEAR(getXjLjje("建行帐号"), 0, 1e-9);
}

// A back-dated entry that moves no balance (a purchase on credit writes a
// cash row of 0) rewrites none of the later rows; one that moves it rewrites
// them all. A trigger refuses every update but the new row's own.
TEST_F(VoucherTest, EntryThatMovesNothingLeavesTheLaterBalances)
{
    // One set of steps serves both money tables; each entry supplies its own insert and re-chain.
    // The stored balance is passed as a QVariant so that a row can be inserted with NULL, as a new
    // entry not yet chained.
    const struct {
        const char* table;
        std::function<qint64(const QString& rq, double amount, const QVariant& lj)> add;
        std::function<void(const QString& from)> rechain;
        const char* balance;
    } chains[] = {
        {"jxc_xjyh",
         [](const QString& rq, double je, const QVariant& lj) {
             execSql("insert into jxc_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc) values (?,'X',?,?,'1','现金')",
                     {rq, je, lj});
             return lastInsertId();
         },
         [](const QString& from) { updateXjLjje("现金", from); }, "xj_ljje"},
        {"jxc_ysyfk",
         [](const QString& rq, double due, const QVariant& lj) {
             execSql("insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_qcje,k_yfje,k_sfje,k_ljje,gl_djh) "
                     "values ('300001','kh',?,0,?,0,?,'X')",
                     {rq, due, lj});
             return lastInsertId();
         },
         [](const QString& from) { updateLjje("300001", "kh", from); }, "k_ljje"},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.table);
        execSql(QStringLiteral("delete from %1").arg(c.table));
        const QString balance = QStringLiteral("select %1 from %2 where id=?").arg(c.balance, c.table);
        c.add("2026-01-01 08:00", 100, 100);
        // Its stored 105 is already correct, being 100 + 5, so an entry of 0 before it gives no
        // reason to write it again.
        const qint64 later = c.add("2026-01-03 08:00", 5, 105);
        const qint64 nothing = c.add("2026-01-02 08:00", 0, QVariant());
        // The new row must be exempt because its NULL balance does have to be filled in, with 100.
        // An update of another row in the table raises an error and so shows up as a failed
        // re-chain.
        test::addFailingTrigger("t_later", c.table, QStringLiteral("new.id<>%1").arg(nothing), "rewritten", "update");
        c.rechain("2026-01-02 08:00");
        EXPECT_NEAR(sqlNum(balance, {nothing}), 100, 1e-9);
        EXPECT_NEAR(sqlNum(balance, {later}), 105, 1e-9);

        // Stored right already: only the row after it is to be rewritten.
        c.add("2026-01-02 09:00", 7, 107);
        // The added row already holds the right 107, but its 7 moves the later balance from 105 to
        // 112. That row now needs an update, which the trigger refuses.
        EXPECT_THROW(c.rechain("2026-01-02 08:00"), DbError);
        test::dropFailingTrigger("t_later", c.table);
        // With the trigger gone the same call succeeds, and the later row becomes 107 + 5 = 112.
        c.rechain("2026-01-02 08:00");
        EXPECT_NEAR(sqlNum(balance, {later}), 112, 1e-9);
    }
}

TEST_F(VoucherTest, InvoiceBalanceChainAndLookups)
{
    // The running balance is inserted as 0, so the non-zero balances checked below can only come
    // from updateFpLjje.
    auto fp = [](const QString& rq, double qc, double yf, double kp, int check) {
        execSql("insert into jxc_fpdjb (fp_ghskh,fp_type,fp_rq,fp_qcje,fp_yfje,fp_kpje,fp_check,fp_ljje) "
                "values ('300001','kh',?,?,?,?,?,0)",
                {rq, qc, yf, kp, check});
        return lastInsertId();
    };
    const qint64 a = fp("2026-01-01", 10, 0, 0, 1);
    const qint64 b = fp("2026-01-02", 0, 100, 40, 1);
    fp("2026-01-02", 0, 999, 0, 0); // not counted
    const qint64 d = fp("2026-01-03", 0, 0, 60, 1);
    // Each counted row adds opening plus due less invoiced: 10, then 10 + 100 - 40 = 70, then 70 -
    // 60 = 10. The unchecked 999 has no effect.
    updateFpLjje("300001", "kh", "2026-01-01");
    EXPECT_NEAR(sqlNum("select fp_ljje from jxc_fpdjb where id=?", {a}), 10, 1e-9);
    EXPECT_NEAR(sqlNum("select fp_ljje from jxc_fpdjb where id=?", {b}), 70, 1e-9);
    EXPECT_NEAR(sqlNum("select fp_ljje from jxc_fpdjb where id=?", {d}), 10, 1e-9);
    // The date is inclusive, since the row of 2026-01-02 itself supplies the 70.
    EXPECT_NEAR(getFpLjje("300001", "kh", "0", "2026-01-02"), 70, 1e-9);
    EXPECT_NEAR(getFpLjje("300001", "kh", "", "2026-01-09"), 10, 1e-9);
    // The third argument names a row to leave out, and the balance is then that of the last
    // remaining row, here b with 70.
    EXPECT_NEAR(getFpLjje("300001", "kh", QString::number(d), "2026-01-09"), 70, 1e-9);
    // Leaving out b still gives 10, the balance stored on d. The lookup reads a stored balance and
    // does not sum the other rows again, which would give 10 - 60 = -50.
    EXPECT_NEAR(getFpLjje("300001", "kh", QString::number(b), "2026-01-09"), 10, 1e-9);
    EXPECT_NEAR(getFpLjje("300001", "ghs", "0", "2026-01-09"), 0, 1e-9);
}

namespace {

// A running balance of the money tables, re-chained from a date.
struct ChainCase {
    const char* name;
    // Inserts one random row (of the chain or beside it) at `rq`.
    void (*add)(std::mt19937& rng, const QString& rq);
    // Every row in date and id order: id, date, 1 when the row belongs to the
    // chain, its change of the balance, its stored balance.
    const char* rows;
    // Must re-chain exactly the account or party that the query in rows marks with 1, otherwise
    // the expected and actual balances concern different rows.
    void (*rechain)(const QString& from);
    const char* table;
    // The index the account's rows are found by, in date and id order.
    const char* dateIndex;
};

// Gives -1000.000 to 1000.000 in steps of a thousandth; a draw of 1234567 becomes 234.567. Most
// such values have no exact double, so a different order of summing can show in the last bits.
QVariant randomAmount(std::mt19937& rng) { return int(rng() % 2000001) / 1000.0 - 1000.0; }

const ChainCase kChains[] = {
    {"CashBook",
     [](std::mt19937& rng, const QString& rq) {
         // About one row in five is uncounted and one in four belongs to the other account. The
         // draws stand in a braced list, which C++ evaluates from left to right, so a seed gives
         // the same rows with every compiler.
         execSql("insert into jxc_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc) values (?,'X',?,?,?,?)",
                 {rq, randomAmount(rng), randomAmount(rng), rng() % 5 ? "1" : "0",
                  rng() % 4 ? QStringLiteral("现金") : QStringLiteral("建行帐号")});
     },
     "select id,xj_rq,case when xj_chk='1' and xj_kmmc='现金' then 1 else 0 end,xj_je,xj_ljje from jxc_xjyh "
     "order by xj_rq,id",
     [](const QString& from) { updateXjLjje(QStringLiteral("现金"), from); }, "jxc_xjyh", "ix_jxc_xjyh_xj_kmmc_xj_rq_id"},
    {"PartyLedger",
     [](std::mt19937& rng, const QString& rq) {
         // About one amount in six is NULL. The re-chain must treat it as 0, as the coalesce in
         // the query below does.
         const auto maybe = [&rng] { return rng() % 6 ? randomAmount(rng) : QVariant(); };
         execSql("insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_qcje,k_yfje,k_sfje,k_ljje,gl_djh) "
                 "values (?,?,?,?,?,?,?,'X')",
                 {rng() % 4 ? "300001" : "300002", rng() % 4 ? "kh" : "ghs", rq, maybe(), maybe(), maybe(),
                  rng() % 7 ? randomAmount(rng) : QVariant()});
     },
     "select id,k_rq,case when k_type='kh' and k_ghskh='300001' then 1 else 0 end,"
     "coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0),k_ljje from jxc_ysyfk order by k_rq,id",
     [](const QString& from) { updateLjje(QStringLiteral("300001"), QStringLiteral("kh"), from); },
     "jxc_ysyfk", "ix_jxc_ysyfk_k_ghskh_k_rq_id"},
    {"InvoiceRegister",
     [](std::mt19937& rng, const QString& rq) {
         const auto maybe = [&rng] { return rng() % 6 ? randomAmount(rng) : QVariant(); };
         execSql("insert into jxc_fpdjb (fp_ghskh,fp_type,fp_rq,fp_qcje,fp_yfje,fp_kpje,fp_check,fp_ljje) "
                 "values (?,?,?,?,?,?,?,?)",
                 {rng() % 4 ? "300001" : "300002", rng() % 4 ? "kh" : "ghs", rq, maybe(), maybe(), maybe(),
                  int(rng() % 5 ? 1 : 0), randomAmount(rng)});
     },
     "select id,fp_rq,case when fp_check<>0 and fp_type='kh' and fp_ghskh='300001' then 1 else 0 end,"
     "coalesce(fp_qcje,0)+coalesce(fp_yfje,0)-coalesce(fp_kpje,0),fp_ljje from jxc_fpdjb order by fp_rq,id",
     [](const QString& from) { updateFpLjje(QStringLiteral("300001"), QStringLiteral("kh"), from); },
     "jxc_fpdjb", "ix_jxc_fpdjb_fp_ghskh_fp_rq_id"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChainCase. It makes failure messages show the chain's name instead of the raw bytes of the
// struct.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class ChainTest : public VoucherTest, public ::testing::WithParamInterface<ChainCase> {};

struct ChainRow {
    qint64 id;
    QString rq;
    bool ours;
    double delta, lj;
};

// Reads the rows in the order the query gives, which checkRechain relies on. A NULL balance comes
// back as 0, so NULL and 0 are not told apart here.
std::vector<ChainRow> chainRows(const char* sql)
{
    std::vector<ChainRow> out;
    QSqlQuery q = prepareSql(QString::fromUtf8(sql));
    execPrepared(q);
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() == 1, q.value(3).toDouble(),
                       q.value(4).toDouble()});
    return out;
}

// A randomised book of `rows` rows in random date order, re-chained from a
// random moment: every later row of the chain holds the balance before the
// date plus its rows up to it, summed one row after the other in date and id
// order (exactly, as doubles); rows before the date and rows of other chains
// keep their values. Gives the statements the re-chain ran.
qint64 checkRechain(const ChainCase& c, std::mt19937& rng, int rows)
{
    execSql("delete from jxc_xjyh");
    execSql("delete from jxc_fpdjb");
    execSql("delete from jxc_ysyfk");
    // There are only 60 possible times, five hours apart, from January 1 08:00 to January 13
    // 15:00. With 1700 rows many share a time, so the order by id matters. The text format sorts
    // in date order.
    const auto moment = [&rng] {
        return QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(qint64(rng() % 60) * 3600 * 5)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    {
        Transaction tx;
        for (int i = 0; i < rows; ++i)
            c.add(rng, moment());
        tx.commit();
    }
    // Drawn from the same 60 times, so it often equals the time of existing rows; those belong to
    // the part that is re-chained.
    const QString from = moment();
    std::vector<ChainRow> want = chainRows(c.rows);
    // Stays 0 when the chain has no row before the date, in which case the balance starts from
    // nothing.
    double b = 0;
    for (ChainRow& r : want) {
        if (!r.ours)
            continue;
        // The balance carried in is the one stored on the last earlier row, not a sum of the
        // earlier changes. If that row holds 250.5 and the next changes are 10 and -3, the
        // expected balances are 260.5 and 257.5.
        if (r.rq < from)
            b = r.lj;
        else
            r.lj = b += r.delta;
    }
    // The counter is read right around the re-chain, so the inserts and the reads of the check are
    // not counted.
    const qint64 before = sqlStatementCount();
    c.rechain(from);
    const qint64 statements = sqlStatementCount() - before;
    const std::vector<ChainRow> got = chainRows(c.rows);
    EXPECT_EQ(got.size(), want.size());
    // The size check above does not stop the function, so the loop is bounded by both vectors.
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
        EXPECT_EQ(got[i].id, want[i].id);
        // Compared exactly, without a tolerance: adding the same amounts in another order may
        // differ in the last bits, and this is what reveals it.
        EXPECT_EQ(got[i].lj, want[i].lj) << "row " << got[i].id << " at " << got[i].rq.toStdString();
    }
    return statements;
}

} // namespace

// Enough rows to need several write statements when the rows are written
// back in chunks.
TEST_P(ChainTest, RechainMatchesARowByRowSum)
{
    // The seed is fixed, so a failure can be repeated. The generator runs on through the sizes,
    // which means that changing or reordering them changes the later books too.
    std::mt19937 rng(1215);
    for (const int rows : {1, 500, 1001, 1700}) {
        SCOPED_TRACE(rows);
        checkRechain(GetParam(), rng, rows);
    }
}

// With the index an SQLite book is re-chained in the same few statements
// however many rows follow the date. A trigger on the table makes the engine
// find the rows first and write them after; without the index it finds them
// by another path, out of date order (ids are in insertion order, dates at
// random): the sums still are the row-by-row sums in date and id order.
TEST_P(ChainTest, RechainHoldsWhateverOrderTheEngineScansIn)
{
    const QString table = QString::fromLatin1(GetParam().table);
    std::mt19937 rng(1216);
    const qint64 few = checkRechain(GetParam(), rng, 3);
    const qint64 many = checkRechain(GetParam(), rng, 1700);
    // Only the statement count is limited to SQLite; the balances were already compared inside
    // checkRechain on either kind of database.
    if (!testOnServer())
        EXPECT_EQ(many, few);
    // The condition is never true, so the trigger refuses nothing. Its mere presence on the table
    // is what changes how the engine carries out the update.
    addFailingTrigger(QStringLiteral("t_never"), table, QStringLiteral("1=0"), QStringLiteral("never"),
                      QStringLiteral("update"));
    {
        SCOPED_TRACE("trigger");
        checkRechain(GetParam(), rng, 1700);
    }
    // Removed before the index is dropped, so that the last runs show the effect of the missing
    // index alone.
    dropFailingTrigger(QStringLiteral("t_never"), table);
    execSql(QStringLiteral("drop index %1").arg(QString::fromLatin1(GetParam().dateIndex)));
    for (const int rows : {2, 1700}) {
        SCOPED_TRACE(rows);
        checkRechain(GetParam(), rng, rows);
    }
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Chains, ChainTest, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoucherTest, MemberLevelRemainderAndSaleReversal)
{
    EXPECT_EQ(getHyLevel(5), "100002");
    // The negative and the very large figure both end at 100001, while 5 gives 100002.
    EXPECT_EQ(getHyLevel(-3), "100001");
    EXPECT_EQ(getHyLevel(2000000), "100001");

    execSql("insert into jxc_hyxx (hy_sn,hy_name,hl_sn,hy_zjf,hy_jf,hy_zje,hy_cs,hy_zhje,hy_ye) "
            "values ('H1','会员',  '100002',50,40,123.9,3,20,0)");
    execSql("update jxc_jfsz set jf_yelj=1,jf_mfje=10");
    loadXtcs();
    // The remainder is taken from the whole part of the total: 123.9 counts as 123, and 123 modulo
    // 10 is 3.
    updateHyYe("H1");
    EXPECT_NEAR(sqlNum("select hy_ye from jxc_hyxx where hy_sn='H1'"), 3, 1e-9);
    execSql("update jxc_jfsz set jf_mfje=0");
    loadXtcs();
    execSql("update jxc_hyxx set hy_ye=99 where hy_sn='H1'");
    // With a threshold of 0 there is nothing to divide by, so the stored value is left alone. The
    // 99 is planted beforehand to show that no 0 or other result was written.
    updateHyYe("H1");
    EXPECT_NEAR(sqlNum("select hy_ye from jxc_hyxx where hy_sn='H1'"), 99, 1e-9);
    execSql("update jxc_jfsz set jf_mfje=10");
    loadXtcs();

    // Un-approving a member sale takes its points, amount and count back and
    // refunds the stored value it used.
    execSql("insert into jxc_posxsd (gl_djh,hy_sn,pos_xsrq,pos_czk,pos_yfje,pos_jfye,pos_bcjf) "
            "values ('XS1','H1','2025-03-04 10:00',15,30,2,12.7)");
    // Points go back in whole numbers, so 12.7 takes off 12: 50 becomes 38 and 40 becomes 28. The
    // amount falls to 123.9 - 30 = 93.9, and hy_ye is worked out afresh from it, replacing the
    // planted 99 with 3.
    postHyxf("XS1", "H1", "unXS");
    EXPECT_NEAR(sqlNum("select hy_zjf from jxc_hyxx where hy_sn='H1'"), 38, 1e-9);
    EXPECT_NEAR(sqlNum("select hy_jf from jxc_hyxx where hy_sn='H1'"), 28, 1e-9);
    EXPECT_NEAR(sqlNum("select hy_zje from jxc_hyxx where hy_sn='H1'"), 93.9, 1e-9);
    EXPECT_NEAR(sqlNum("select hy_cs from jxc_hyxx where hy_sn='H1'"), 2, 1e-9);
    EXPECT_NEAR(sqlNum("select hy_zhje from jxc_hyxx where hy_sn='H1'"), 20 + 15 - 2, 1e-9);
    EXPECT_NEAR(sqlNum("select hy_ye from jxc_hyxx where hy_sn='H1'"), 3, 1e-9);

    // A monthly consumption gift of that month goes when this was the only sale.
    execSql("insert into jxc_hyxf (gl_djh,hy_sn,xf_je,xf_zsrq,hs_zsfs) values ('XF1','H1',5,'2025-03-10',-2)");
    postHyxf("XS1", "H1", "unXT");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_hyxf where hs_zsfs=-2"), "1"); // unXT takes no gift back
    EXPECT_NEAR(sqlNum("select hy_cs from jxc_hyxx where hy_sn='H1'"), 3, 1e-9);
    // This second reversal finds the gift dated in the month of the sale and removes it along with
    // its value. Both calls since the first reversal added 15 - 2 = 13, so the stored value ends
    // at 33 + 13 + 13 - 5 = 54.
    postHyxf("XS1", "H1", "unXS");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_hyxf where hs_zsfs=-2"), "0");
    EXPECT_NEAR(sqlNum("select hy_zhje from jxc_hyxx where hy_sn='H1'"), 33 + 13 + 13 - 5, 1e-9);
}

TEST_F(VoucherTest, PeriodGiftsBookDueMonthsOnlyFromTheTenth)
{
    // The three days are just before the limit, on it, and at a month's end. Two months before
    // January 31 is November 30, because addMonths falls back to the last day of a shorter month,
    // and that still has to count as two months due.
    for (const QDate day : {QDate(2026, 3, 9), QDate(2026, 3, 10), QDate(2026, 1, 31)}) {
        SCOPED_TRACE(day.toString("yyyy-MM-dd").toStdString());
        // Holds the program's clock at this day until the end of the loop pass, so the result does
        // not depend on when the test runs.
        velko::ClockGuard clock(QDateTime(day, QTime(8, 0)));
        execSql("delete from jxc_hyxf");
        execSql("delete from jxc_hyxx");
        const QString twoMonthsAgo = day.addMonths(-2).toString("yyyy-MM-dd");
        execSql("insert into jxc_hyxx (hy_sn,hy_name,hy_zhje) values ('H1','会员',0)");
        execSql("insert into jxc_hyxf (gl_djh,hy_sn,xf_je,xf_zsrq,hs_zsfs,hs_myje,hs_zsje) "
                "values ('CZ1','H1',100,?,1,10,100)",
                {twoMonthsAgo});
        postHyPeriodGift();
        const QString gifts = getSqlValue("select count(*) from jxc_hyxf where hs_zsfs=-1");
        // Two months at 10 each give one gift row of 20, not two rows. The recharge's remaining
        // gift drops from 100 to 80 and the member's stored value rises by the same 20.
        if (day.day() >= 10) {
            EXPECT_EQ(gifts, "1");
            EXPECT_NEAR(sqlNum("select xf_je from jxc_hyxf where hs_zsfs=-1"), 20, 1e-9);
            EXPECT_EQ(getSqlValue("select xf_note from jxc_hyxf where hs_zsfs=-1"), "CZ1该单据充值按月赠送，本次赠送：2个月");
            EXPECT_NEAR(sqlNum("select hs_zsje from jxc_hyxf where gl_djh='CZ1'"), 80, 1e-9);
            EXPECT_NEAR(sqlNum("select hy_zhje from jxc_hyxx where hy_sn='H1'"), 20, 1e-9);
            // Booking again the same day gives nothing more.
            postHyPeriodGift();
            EXPECT_EQ(getSqlValue("select count(*) from jxc_hyxf where hs_zsfs=-1"), "1");
            EXPECT_NEAR(sqlNum("select hy_zhje from jxc_hyxx where hy_sn='H1'"), 20, 1e-9);
        } else {
            EXPECT_EQ(gifts, "0");
            EXPECT_NEAR(sqlNum("select hy_zhje from jxc_hyxx where hy_sn='H1'"), 0, 1e-9);
        }
    }
    // An account set from before the member tables books nothing.
    execSql("drop table jxc_hyxf");
    EXPECT_NO_THROW(postHyPeriodGift());
}

// Only what an older account set lacks is skipped; any other failure
// reaches the operator and books nothing.
TEST_F(VoucherTest, PeriodGiftFailuresReachTheOperator)
{
    const QString twoDaysAgo = velko::today().addDays(-2).toString("yyyy-MM-dd");
    execSql("insert into jxc_hyxx (hy_sn,hy_name,hy_zhje) values ('H1','会员',0)");
    execSql("insert into jxc_hyxf (gl_djh,hy_sn,xf_je,xf_zsrq,hs_zsfs,hs_myje,hs_zsje) values ('CZ1','H1',30,?,3,1,30)",
            {twoDaysAgo});
    addFailingTrigger("t_fail", "jxc_hyxf", {}, "disk full");
    // Both tables are covered, since a gift changes the recharge row, adds a row of its own and
    // raises the member's stored value.
    const QString before = tableFingerprint("jxc_hyxf") + tableFingerprint("jxc_hyxx");
    try {
        postHyPeriodGift();
        // A try block is used because the message of the error matters as well as its type.
        // ADD_FAILURE records the failure and lets the remaining checks run.
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("disk full")) << e.message().toStdString();
    }
    EXPECT_EQ(before, tableFingerprint("jxc_hyxf") + tableFingerprint("jxc_hyxx"));

    // The daily gift books once the trigger is gone: 2 days of 1.
    dropFailingTrigger("t_fail", "jxc_hyxf");
    postHyPeriodGift();
    // The recharge is two days old at 1 a day, so the value goes from 0 to 2. This also shows that
    // the failed attempt did not mark those days as booked.
    EXPECT_NEAR(sqlNum("select hy_zhje from jxc_hyxx where hy_sn='H1'"), 2, 1e-9);

    // A gift column missing from an older account set: nothing booked, no error.
    execSql("alter table jxc_hyxf drop column xf_zfbje");
    EXPECT_NO_THROW(postHyPeriodGift());
}
