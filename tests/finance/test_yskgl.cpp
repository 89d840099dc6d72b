// The accounts statements (document table, summary, detail), the recompute
// and pay-this-document.
#include "financefixture.h"

#include "core/dataset.h"
#include "finance/yskgl_skpay.h"
#include "finance/yskgldata.h"
#include "posting/nzjs.h"
#include "posting/vouchers.h"

using namespace velko;
using namespace velko::test;
using fin::VoucherType;

namespace {

// Seeds a small ledger and turns an AccountFilter into text a test can compare. The three helpers
// for document table, summary and detail build the statement, run it through rows() and get one
// string per result row, so an expected list checks values and row order together.
class AccountsTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // C: a balance from February, movements in March by two handlers.
        saveAndCheck(VoucherType::YS, "300001", "2026-02-10", 200, 0, "400002");
        // C's two March vouchers have different handlers, so a handler filter picks out one of
        // them. 200 + 100 - 300 leaves C at 0, which is what the hideZero checks rely on.
        saveAndCheck(VoucherType::YS, "300001", "2026-03-02", 100, 0, "400001");
        saveAndCheck(VoucherType::SK, "300001", "2026-03-05", 300, 0, "400002");
        // D: only a balance from before March.
        saveAndCheck(VoucherType::YS, "300002", "2026-02-01", 40);
    }

    static fin::AccountFilter march()
    {
        // A fresh filter with just the dates set. Tests assign march() again to drop the handler,
        // party or key of the step before.
        fin::AccountFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        return f;
    }

    // Reads the fields in the order given and joins them with '|'. Rows stay in the order the
    // statement returns them, so a changed sort order fails a test as well.
    static QStringList rows(const QString& sql, const SqlParams& p, const QStringList& fields)
    {
        DataSet ds;
        ds.open(sql, p);
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields)
                cells << ds.textAt(r, f);
            out << cells.join('|');
        }
        return out;
    }
    static QStringList documentRows(const fin::AccountFilter& f, bool customer = true)
    {
        // The statement builder fills p with the values its statement binds, so p belongs to that
        // one statement and has to be passed on with it.
        SqlParams p;
        const QString sql = fin::accountDocumentSql(fin::partySide(customer), f, p);
        return rows(sql, p, {"k_ghskh", "k_djtxt", "k_qcje", "k_yfje", "k_sfje", "k_ljje"});
    }
    static QStringList summaryRows(const fin::AccountFilter& f, bool customer = true)
    {
        SqlParams p;
        const QString sql = fin::accountSummarySql(fin::partySide(customer), f, p);
        // Opening, due, paid and closing: in a result row the first two less the third give the
        // fourth, as in 200 + 100 - 300 = 0.
        return rows(sql, p, {"k_ghskh", "qcje", "yfje", "sfje", "wfje"});
    }
    static QStringList detailRows(const fin::AccountFilter& f, bool customer = true)
    {
        SqlParams p;
        const QString sql = fin::accountDetailSql(fin::partySide(customer), f, p);
        // The detail has one signed amount column: a receipt or payment appears as a negative
        // gl_zje, unlike the separate due and paid columns of the other two views.
        return rows(sql, p, {"k_ghskh", "djlx", "k_rq", "gl_zje"});
    }
};

// Books closed on 5 March, in the middle of the month.
// Customer C: 100 due on 10 February, 60 on 2 March, 16 received on 4 March:
// 144 carried forward; after the closing 120 due on 10 March, 100 received
// on 15 March, 60 due on 20 March: March is 144 / 180 / 100 / 224.
// Customer D: 40 due on 1 February, carried forward, nothing since.
// Supplier S: 100 on 12 February, 50 on 3 March, 20 paid on 4 March: 130
// carried; 90 on 12 March and 40 paid on 20 March: 130 / 90 / 40 / 180.
class ClosedAccountsTest : public AccountsTest {
protected:
    void SetUp() override
    {
        // Calls the grandparent's SetUp on purpose: the helpers of AccountsTest are inherited, but
        // its vouchers would change the balances worked out above.
        FinanceTest::SetUp();
        saveAndCheck(VoucherType::YS, "300001", "2026-02-10", 100);
        saveAndCheck(VoucherType::YS, "300001", "2026-03-02", 60);
        saveAndCheck(VoucherType::SK, "300001", "2026-03-04", 16);
        saveAndCheck(VoucherType::YS, "300002", "2026-02-01", 40);
        saveAndCheck(VoucherType::YF, "200001", "2026-02-12", 100);
        saveAndCheck(VoucherType::YF, "200001", "2026-03-03", 50);
        saveAndCheck(VoucherType::FK, "200001", "2026-03-04", 20);
        // Has to run between the two groups of vouchers: what is saved before it goes into the
        // carried balance, what is saved after it stays a movement. A failed ASSERT in SetUp also
        // keeps the test body from running on half-built books.
        ASSERT_TRUE(runYearEndClosing(QDate(2026, 3, 5), false).ok());
        saveAndCheck(VoucherType::YS, "300001", "2026-03-10", 120);
        saveAndCheck(VoucherType::SK, "300001", "2026-03-15", 100);
        saveAndCheck(VoucherType::YS, "300001", "2026-03-20", 60);
        saveAndCheck(VoucherType::YF, "200001", "2026-03-12", 90);
        saveAndCheck(VoucherType::FK, "200001", "2026-03-20", 40);
    }

    // Both days are in March 2026. Starting on day 5 or earlier takes in the closing day, starting
    // on day 6 begins just after it.
    static fin::AccountFilter period(int fromDay, int toDay)
    {
        fin::AccountFilter f;
        f.from = QDate(2026, 3, fromDay);
        f.to = QDate(2026, 3, toDay);
        return f;
    }
};

} // namespace

TEST_F(AccountsTest, DocumentTableByCheckBoxesHandlerAndParty)
{
    fin::AccountFilter f = march();
    // The last cell is the balance after the row: C opens at 200, 200 + 100 = 300, 300 - 300 = 0.
    // D has no March movement but is still listed through its opening row.
    EXPECT_EQ(documentRows(f), QStringList({"300001|期初应收|200|0|0|200", "300001|增加应收款|0|100|0|300",
                                            "300001|收款|0|0|300|0", "300002|期初应收|40|0|0|40"}));
    // C closes March at 0: hidden entirely, its opening row too.
    f.hideZero = true;
    EXPECT_EQ(documentRows(f), QStringList({"300002|期初应收|40|0|0|40"}));
    // A handler: his rows only, no opening rows.
    f = march();
    f.handler = "400002";
    // The last cell is still the party's balance after the receipt, 0. Summed over this handler's
    // rows alone it would be -300.
    EXPECT_EQ(documentRows(f), QStringList({"300001|收款|0|0|300|0"}));
    // A name typed: that party only; none picked: nobody.
    f = march();
    f.byParty = true;
    f.partySn = "300002";
    EXPECT_EQ(documentRows(f), QStringList({"300002|期初应收|40|0|0|40"}));
    // byParty stays true, so an empty party code must match nobody; reading it as "no filter"
    // would list both customers.
    f.partySn.clear();
    EXPECT_TRUE(documentRows(f).isEmpty());
    // The key filters the period rows, not the opening rows.
    f = march();
    f.key = "SK2603";
    // The receipt still shows 0 although the receivable of 100 before it is filtered out. Chaining
    // over the visible rows would give 200 - 300 = -100, so the key must not affect the balances.
    EXPECT_EQ(documentRows(f), QStringList({"300001|期初应收|200|0|0|200", "300001|收款|0|0|300|0",
                                            "300002|期初应收|40|0|0|40"}));
}

TEST_F(AccountsTest, SummaryWithQuietPartiesAndHandler)
{
    fin::AccountFilter f = march();
    // D has a balance but no movement in March, so it is left out until f.all is set.
    EXPECT_EQ(summaryRows(f), QStringList({"300001|200|100|300|0"}));
    f.all = true;
    EXPECT_EQ(summaryRows(f), QStringList({"300001|200|100|300|0", "300002|40|0|0|40"}));
    // f.all is still true here. That is why D appears at all, while C goes because its closing
    // balance is 0.
    f.hideZero = true;
    EXPECT_EQ(summaryRows(f), QStringList({"300002|40|0|0|40"}));
    // Handler 400001: his March rows; the opening on the last February day he had a row (none): 0.
    f = march();
    f.handler = "400001";
    f.all = true; // no effect with a handler
    // The closing is worked out from the handler's own columns, 0 + 100 - 0 = 100, not taken from
    // C's balance after that voucher, which is 300.
    EXPECT_EQ(summaryRows(f), QStringList({"300001|0|100|0|100"}));
}

TEST_F(AccountsTest, DetailListsOpeningVouchersGoodsAndClosing)
{
    // A goods line written straight into the table, with no ledger row behind it. It is dated the
    // day after the receipt, so it is listed after the vouchers.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ghs_sn,gl_sl,gl_zje,gl_je,u_name,a_name) "
            "values ('xs','XS26030610001','2026-03-06 09:00','G1','商品一','300001',2,50,50,'张三','admin')");
    fin::AccountFilter f = march();
    SqlParams p;
    const QString sql = fin::accountDetailSql(fin::partySide(true), f, p);
    // The goods line is listed for information and does not count towards the closing: 200 + 100 -
    // 300 = 0, where adding the 50 would give 50.
    EXPECT_EQ(rows(sql, p, {"k_ghskh", "djlx", "g_name", "gl_zje"}),
              QStringList({"300001|上期应收||200", "300001|应收款||100", "300001|收款||-300", "300001|商品销售|商品一|50",
                           "300001|期末应收||0"}));
    // Only the operator's own work rows: another operator's rows are left.
    EXPECT_EQ(one("select count(*) from jxc_tempspxf where a_name=?", {gOperatorName}), "1");
    // A key removes the closing row unless the last row matches it.
    f.key = "XS2603";
    // Emptied before the second build, so that no value bound for the first statement is left in
    // front of the new ones.
    p.clear();
    const QString keyed = fin::accountDetailSql(fin::partySide(true), f, p);
    // The opening line stays whatever the key is, as in the document table; the two vouchers go
    // because their numbers do not contain it.
    EXPECT_EQ(rows(keyed, p, {"djlx"}), QStringList({"上期应收", "商品销售"}));
}

TEST_F(AccountsTest, RecomputeFromTheFirstDateAndRefusalWithoutAPick)
{
    // Broken balances in February and March.
    execSql("update jxc_ysyfk set k_ljje=999");
    const QString before = tableFingerprint("jxc_ysyfk");
    // By party, but with an empty party code. The refusal has to come before the first write,
    // which the unchanged fingerprint of the whole ledger table proves.
    EXPECT_FALSE(fin::recomputeBalances(fin::partySide(true), true, {}, "2026-03-01"));
    EXPECT_EQ(m_prompt.lastText(), "请选择客户！");
    EXPECT_EQ(tableFingerprint("jxc_ysyfk"), before);

    ASSERT_TRUE(fin::recomputeBalances(fin::partySide(true), false, {}, "2026-03-01"));
    // Rows before D1 keep their (broken) balance; the chain goes on from it.
    EXPECT_EQ(balances("300001"), std::vector<double>({999, 1099, 799}));
    // D's only row is older than the start date, so nothing of D is recomputed.
    EXPECT_EQ(balances("300002"), std::vector<double>({999}));
    // The recompute also writes the last balance of the chain to the customer's own record, which
    // must agree with the ledger.
    EXPECT_NEAR(num("select kh_lwje from jxc_khxx where kh_sn='300001'"), 799, 1e-9);

    ASSERT_TRUE(fin::recomputeBalances(fin::partySide(true), true, "300002", "2026-01-01"));
    // The start date is before D's first row, so there is no earlier balance to go on from: the
    // chain starts at 0 and gives 40. C, not being picked, keeps its values.
    EXPECT_EQ(balances("300002"), std::vector<double>({40}));
    EXPECT_EQ(balances("300001"), std::vector<double>({999, 1099, 799}));
}

TEST_F(ClosedAccountsTest, SummaryOpensWithWhatTheClosingCarried)
{
    // The `all` column matters for D: a period that includes the closing day lists D through its
    // carried row, but from 6 March D has nothing in the period and needs f.all. Up to the closing
    // day, C's 60 and 16 of early March are part of the 144 and not shown as movements.
    const struct {
        const char* what;
        int from, to;
        bool all;
        QStringList customers, suppliers;
    } cases[] = {
        {"March", 1, 31, false, {"300001|144|180|100|224", "300002|40|0|0|40"}, {"200001|130|90|40|180"}},
        {"to the closing day", 1, 5, false, {"300001|144|0|0|144", "300002|40|0|0|40"}, {"200001|130|0|0|130"}},
        // After the closing the carried rows lie before the period, as they did before this change.
        {"after the closing", 6, 31, false, {"300001|144|180|100|224"}, {"200001|130|90|40|180"}},
        {"after the closing, all parties", 6, 31, true, {"300001|144|180|100|224", "300002|40|0|0|40"},
         {"200001|130|90|40|180"}},
    };
    for (const auto& c : cases) {
        fin::AccountFilter f = period(c.from, c.to);
        f.all = c.all;
        // Joined into one std::string because gtest prints that as readable text when a comparison
        // fails; c.what names the case.
        EXPECT_EQ(summaryRows(f).join(' ').toStdString(), c.customers.join(' ').toStdString()) << c.what;
        EXPECT_EQ(summaryRows(f, false).join(' ').toStdString(), c.suppliers.join(' ').toStdString()) << c.what;
    }
    // The closing balance hidden at zero is the one shown: D's 40 stays.
    fin::AccountFilter f = period(1, 31);
    f.hideZero = true;
    EXPECT_EQ(summaryRows(f).join(' ').toStdString(), "300001|144|180|100|224 300002|40|0|0|40");
    // By handler: the carried row is that of whoever handled the party's last row (400001 here).
    f = period(1, 31);
    f.handler = "400001";
    EXPECT_EQ(summaryRows(f).join(' ').toStdString(), "300001|144|180|100|224 300002|40|0|0|40");
    f.from = QDate(2026, 3, 6);
    // Without the closing day in the period, D has no row for this handler and drops out; C keeps
    // 144 as its opening.
    EXPECT_EQ(summaryRows(f).join(' ').toStdString(), "300001|144|180|100|224");
    f = period(1, 31);
    f.handler = "400002";
    // The vouchers of this fixture were saved without naming 400002, so neither a movement nor a
    // carried row belongs to that handler.
    EXPECT_TRUE(summaryRows(f).isEmpty());
}

TEST_F(ClosedAccountsTest, DocumentTableOpensWithTheCarriedBalanceAndListsNoCarriedRow)
{
    const QStringList march = {"300001|期初应收|144|0|0|144",  "300001|增加应收款|0|120|0|264",
                               "300001|收款|0|0|100|164",     "300001|增加应收款|0|60|0|224",
                               "300002|期初应收|40|0|0|40"};
    EXPECT_EQ(documentRows(period(1, 31)).join(' ').toStdString(), march.join(' ').toStdString());
    // From the day after the closing: the same rows.
    EXPECT_EQ(documentRows(period(6, 31)).join(' ').toStdString(), march.join(' ').toStdString());
    // The vouchers of 2 and 4 March lie in this period but are not listed: they are already inside
    // the carried 144, and showing them would count them twice.
    EXPECT_EQ(documentRows(period(1, 5)).join(' ').toStdString(), "300001|期初应收|144|0|0|144 300002|期初应收|40|0|0|40");
    const QStringList supplier = documentRows(period(1, 31), false);
    // Must be an ASSERT, since the lines below index up to supplier[2]. The balances run 130 + 90
    // = 220 and 220 - 40 = 180.
    ASSERT_EQ(supplier.size(), 3) << supplier.join(' ').toStdString();
    EXPECT_EQ(supplier[0].toStdString(), "200001|期初应付|130|0|0|130");
    EXPECT_TRUE(supplier[1].endsWith("|0|90|0|220")) << supplier[1].toStdString();
    EXPECT_TRUE(supplier[2].endsWith("|0|0|40|180")) << supplier[2].toStdString();
}

// Vouchers dated before the closing but entered after it: each row of the
// document table goes on from the row above it, from the opening row to the
// party's balance after its last row.
TEST_F(ClosedAccountsTest, DocumentTableChainsFromItsOpeningRowOverVouchersBackDatedBeforeTheClosing)
{
    // The 25 dated in February goes into C's opening, 144 + 25 = 169. The 30 and the 7 are dated
    // in March and become rows of their own, making six: the opening, these two and the three
    // saved in SetUp.
    saveAndCheck(VoucherType::YS, "300001", "2026-02-20", 25);
    saveAndCheck(VoucherType::YS, "300001", "2026-03-03", 30);
    saveAndCheck(VoucherType::SK, "300001", "2026-03-05", 7);
    saveAndCheck(VoucherType::FK, "200001", "2026-03-02", 15);
    const struct {
        bool customer;
        QString party, balance;
        int from, to;
        double opening;
        int rows;
    } cases[] = {
        {true, "300001", "select kh_lwje from jxc_khxx where kh_sn=?", 1, 31, 169, 6},
        {true, "300001", "select kh_lwje from jxc_khxx where kh_sn=?", 3, 31, 169, 6},
        {false, "200001", "select ghs_lwje from jxc_ghsxx where ghs_sn=?", 1, 31, 130, 4},
        {false, "200001", "select ghs_lwje from jxc_ghsxx where ghs_sn=?", 2, 31, 130, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.party.toStdString() + " from " + std::to_string(c.from));
        fin::AccountFilter f = period(c.from, c.to);
        f.byParty = true;
        f.partySn = c.party;
        SqlParams p;
        DataSet ds;
        ds.open(fin::accountDocumentSql(fin::partySide(c.customer), f, p), p);
        ASSERT_EQ(ds.rowCount(), c.rows);
        ASSERT_EQ(ds.textAt(0, "dsort"), "1");
        EXPECT_NEAR(ds.numberAt(0, "k_ljje"), c.opening, 1e-9);
        // The loop starts at row 1 because the opening row already holds this amount in k_qcje,
        // and adding it would count it twice.
        double running = c.opening;
        for (int r = 1; r < ds.rowCount(); ++r) {
            running += ds.numberAt(r, "k_qcje") + ds.numberAt(r, "k_yfje") - ds.numberAt(r, "k_sfje");
            EXPECT_NEAR(ds.numberAt(r, "k_ljje"), running, 1e-9)
                << "row " << r << " " << ds.textAt(r, "gl_djh").toStdString() << " " << ds.textAt(r, "k_rq").toStdString();
        }
        // Ties the list to the balance kept in the party's record: 169 + 30 - 7 + 120 - 100 + 60 =
        // 272 for C, 130 - 15 + 90 - 40 = 165 for S.
        EXPECT_NEAR(running, num(c.balance, {c.party}), 1e-9);
    }
}

TEST_F(ClosedAccountsTest, DetailOpensWithItsOpeningLineAndNoLineOfTheCarriedRow)
{
    // The opening line bears the first day of the period and the closing line its last day at
    // 23:59, a minute after the vouchers' 23:58. The signed amounts add up: 144 + 120 - 100 + 60 =
    // 224.
    const QStringList march = {"300001|上期应收|2026-03-01|144", "300001|应收款|2026-03-10 23:58|120",
                               "300001|收款|2026-03-15 23:58|-100", "300001|应收款|2026-03-20 23:58|60",
                               "300001|期末应收|2026-03-31 23:59|224"};
    EXPECT_EQ(detailRows(period(1, 31)).join(' ').toStdString(), march.join(' ').toStdString());
    QStringList after = march;
    after[0] = "300001|上期应收|2026-03-06|144";
    EXPECT_EQ(detailRows(period(6, 31)).join(' ').toStdString(), after.join(' ').toStdString());
    EXPECT_EQ(detailRows(period(1, 31), false).join(' ').toStdString(),
              QStringList({"200001|上期应付|2026-03-01|130", "200001|应付款|2026-03-12 23:58|90",
                           "200001|付款|2026-03-20 23:58|-40", "200001|期末应付|2026-03-31 23:59|180"})
                  .join(' ')
                  .toStdString());
    // Up to the closing day nobody has a voucher or goods line: nobody is listed.
    EXPECT_TRUE(detailRows(period(1, 5)).isEmpty());
}

class PayDocumentTest : public FinanceTest {};

TEST_F(PayDocumentTest, SaleAndReturnPaidBackAndUndoneByDeletion)
{
    Head sale;
    sale.djh = "XS26030110001";
    sale.date = "2026-03-01 09:00";
    sale.party = "300001";
    sale.uSn = "400002";
    sale.due = 100;
    sale.paid = 30;
    sale.note = "原备注";
    writeSpxs(approvedHead(sale), {});
    // Lowers what is open on the sale: 100 due - 30 paid - 5 = 65. The return gets no such amount
    // and stays at 70.
    execSql("update jxc_lsxsd set ls_yhje=5 where gl_djh=?", {sale.djh});
    // Copies party, amounts and note, so only the number and the table differ. The minus sign of
    // -70 comes from its being a return, not from the head.
    Head ret = sale;
    ret.djh = "XT26030110001";
    writeXsth(approvedHead(ret), {});

    struct Case {
        QString djh, table, hk, note;
        double open;
    } cases[] = {
        {sale.djh, "jxc_lsxsd", "ls_hkje", "ls_note", 65},
        {ret.djh, "jxc_xsthd", "th_hkje", "th_note", -70},
    };
    for (const Case& c : cases) {
        const fin::PayDocument d = fin::readPayDocument(true, c.djh);
        ASSERT_TRUE(d.found);
        EXPECT_EQ(d.partyName, "客户C");
        EXPECT_EQ(d.uName, "李四");
        EXPECT_NEAR(d.open(), c.open, 1e-9);

        fin::PayInput in;
        in.djh = c.djh;
        in.date = QDate(2026, 3, 8);
        // Pays the whole open amount; for the return this is a receipt of -70, so negative amounts
        // must be accepted.
        in.amount = d.open();
        in.uSn = "400001";
        in.account = "现金";
        // The apostrophe checks text that ends up in SQL. The expected notes pass it through
        // getSafeStr too, as the stored text is compared with that result.
        in.note = "it's";
        const QString sk = fin::payDocument(true, in);
        ASSERT_FALSE(sk.isEmpty());
        EXPECT_NEAR(num(QStringLiteral("select %1 from %2 where gl_djh=?").arg(c.hk, c.table), {c.djh}), c.open, 1e-9);
        const QString note = one(QStringLiteral("select %1 from %2 where gl_djh=?").arg(c.note, c.table), {c.djh});
        EXPECT_EQ(note.toStdString(),
                  ("原备注  收款:" + sk + "金额:" + numText(c.open) + "，收款日期：2026-03-08 23:58 " + getSafeStr("it's")).toStdString());
        // The voucher points back to the paid document through gl_djh2. It is still unapproved
        // (k_check=0), yet the document's paid-back amount has already been raised.
        EXPECT_EQ(queryRows("select gl_djh2,k_djtxt,k_djlx,k_type,k_ghskh,k_fkfs,k_note from jxc_ysyfk_dj "
                            "where gl_djh=? and k_check=0",
                            {sk})
                      .toStdString(),
                  (c.djh + "|单据收款|SK|kh|300001|现金|单据【" + c.djh + "】收款 " + getSafeStr("it's")).toStdString());
        // Deleting the voucher has to take its amount off the document again, 65 - 65 = 0 for the
        // sale, or the document would look paid with no receipt behind it.
        ASSERT_TRUE(fin::deleteVoucher(fin::voucherKind(VoucherType::SK), sk));
        EXPECT_NEAR(num(QStringLiteral("select %1 from %2 where gl_djh=?").arg(c.hk, c.table), {c.djh}), 0, 1e-9);
    }
}

TEST_F(PayDocumentTest, RefusalsAndApprovalOnSave)
{
    Head buy;
    buy.djh = "CJ26030110001";
    buy.date = "2026-03-01 09:00";
    buy.party = "200001";
    buy.due = 80;
    writeCgjh(approvedHead(buy), {});
    fin::PayInput in;
    in.djh = buy.djh;
    in.date = QDate(2026, 3, 2);
    in.uSn = "400001";
    in.account = "现金";
    // The account is set and the amount left at its default, so the amount alone causes this
    // refusal. The next step swaps the two, giving one reason at a time.
    EXPECT_TRUE(fin::payDocument(false, in).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "付款不能为0！");
    in.amount = 80;
    in.account.clear();
    EXPECT_TRUE(fin::payDocument(false, in).isEmpty());
    EXPECT_EQ(m_prompt.lastText(), "请选择付款账户！");
    EXPECT_EQ(one("select count(*) from jxc_ysyfk_dj"), "0");

    // With this parameter at 1 the voucher is approved as it is saved. Only then are the account's
    // balance (0 - 80 = -80) and the party ledger row checked; the ledger row names the paid
    // document in gl_djh2.
    setXtcs("cs_shdj", 1);
    in.account = "工行帐号";
    const QString fk = fin::payDocument(false, in);
    EXPECT_EQ(one("select k_check from jxc_ysyfk_dj where gl_djh=?", {fk}), "True");
    EXPECT_NEAR(getXjLjje("工行帐号"), -80, 1e-9);
    EXPECT_NEAR(num("select j_hkje from jxc_jhd where gl_djh=?", {buy.djh}), 80, 1e-9);
    EXPECT_EQ(one("select gl_djh2 from jxc_ysyfk where gl_djh=?", {fk}), buy.djh);
    // A document of the other side is not paid here.
    in.djh = "XS1";
    EXPECT_TRUE(fin::payDocument(false, in).isEmpty());
}
