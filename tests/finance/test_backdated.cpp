// Back-dated vouchers, cash entries, income and expense entries and
// documents with money move the later running balances of the cash book and
// of the party ledger by what they moved. Approved and un-approved in random
// order on random books, the balances stored (and the parties' own balances)
// are those that re-chaining every account and party row by row gives.
#include "financefixture.h"
#include "finance/cash_service.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"

#include <cmath>
#include <random>

using namespace velko;
using namespace velko::test;

namespace {

// Drives the services against a stocked warehouse and compares two readings of the same balances:
// those the services left behind, and those a full re-chaining inside a rolled-back transaction
// gives. The comparison leaves the books as they were, so it can run after each step of a long
// sequence.
class BackDatedTest : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        gDlgResult = QStringLiteral("kcpd"); // un-approvals without a question
        gCsKc = QStringLiteral("1");
        gCsShdj = QStringLiteral("0");
        for (const char* g : {"G1", "G2"}) {
            // A million of each goods, at cost 5 and so 5000000 in total, outlasts the sales: at
            // most 9 of a goods per document over 120 steps is 1080.
            addGoods(QString::fromLatin1(g), 5);
            execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,'100001',1000000,"
                    "1000000,0,5,5000000)",
                    {QString::fromLatin1(g)});
        }
    }
    void TearDown() override
    {
        // The preset answer is a global that outlives the fixture, so it is cleared before the
        // next test.
        gDlgResult.clear();
        FinanceTest::TearDown();
    }

    // Every stored running balance and party balance, in one list.
    static std::vector<double> stored()
    {
        // Sorting by id gives a balance the same place in both readings, whatever its date. Cash
        // entries not approved are left out, so the list grows and shrinks with approvals.
        std::vector<double> out;
        for (const char* sql : {"select xj_ljje from jxc_xjyh where xj_chk='1' order by id",
                                "select k_ljje from jxc_ysyfk order by id",
                                "select kh_lwje from jxc_khxx order by id",
                                "select ghs_lwje from jxc_ghsxx order by id"}) {
            QSqlQuery q = runSql(mainDb(), QString::fromLatin1(sql));
            while (q.next())
                out.push_back(q.value(0).toDouble());
        }
        return out;
    }

    // What re-chaining every account and party from its first row gives, left unwritten.
    static std::vector<double> rechained()
    {
        // Nothing commits this transaction, so the updates below are undone when it goes out of
        // scope; the result of stored() is built before that, while they are still visible.
        Transaction tx; // rolled back
        QSqlQuery a = runSql(mainDb(), "select distinct xj_kmmc from jxc_xjyh");
        QStringList accounts;
        while (a.next())
            accounts << a.value(0).toString();
        // The text 0000 sorts before a date such as 2026-01-01, so the chain is rebuilt from the
        // account's first row.
        for (const QString& acc : accounts)
            updateXjLjje(acc, QStringLiteral("0000"));
        QSqlQuery p = runSql(mainDb(), "select distinct k_ghskh,k_type from jxc_ysyfk");
        std::vector<std::pair<QString, QString>> parties;
        while (p.next())
            parties.emplace_back(p.value(0).toString(), p.value(1).toString());
        // A party is a code together with its type, as the ledger keeps customers and suppliers in
        // one table.
        for (const auto& [code, type] : parties)
            updateLjje(code, type, QStringLiteral("0000"));
        return stored();
    }

    static void expectRechained(const std::string& step)
    {
        SCOPED_TRACE(step);
        const std::vector<double> now = stored(), chain = rechained();
        ASSERT_EQ(now.size(), chain.size());
        for (size_t i = 0; i < now.size(); ++i) {
            // The tolerance absorbs sums added up in another order. It would also let through two
            // values on either side of half a cent, so the rounded ones must match exactly too.
            EXPECT_NEAR(now[i], chain[i], 1e-6) << "balance " << i;
            EXPECT_EQ(roundRule(now[i], 2), roundRule(chain[i], 2)) << "balance " << i;
        }
    }
};

TEST_F(BackDatedTest, ApprovalsAndUnApprovalsInRandomOrderLeaveTheRechainedBalances)
{
    const QStringList accounts = {QStringLiteral("现金"), QStringLiteral("工行帐号")};
    const QStringList customers = {QStringLiteral("300001"), QStringLiteral("300002")};
    // Counts on across both seeds, because the books are not emptied between them and a document
    // number must not come twice.
    int n = 0;
    for (unsigned seed : {3u, 17u}) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        // From 0.01 to 20000.00, in whole cents.
        auto money = [&] { return (1 + pick(2000000)) / 100.0; };
        // Stopping at the 28th keeps the date valid in February too; random days over six months
        // let entries land before ones already chained.
        auto day = [&] { return QDate(2026, 1 + pick(6), 1 + pick(28)); };
        auto when = [&] {
            return day().toString(QStringLiteral("yyyy-MM-dd")) +
                QStringLiteral(" %1:%2").arg(8 + pick(10), 2, 10, QLatin1Char('0')).arg(pick(4) * 15, 2, 10, QLatin1Char('0'));
        };
        // Numbers this seed may un-approve later; rows of the earlier seed stay in the books and
        // still take part in the comparison.
        QStringList vouchers, entries, fees, docs;
        for (int step = 0; step < 60; ++step) {
            // Three of the eight values go to documents: 5 and 6 post one, 7 takes one back, or
            // posts when there is none.
            const int what = pick(8);
            std::string done;
            if (what == 0) {
                static const fin::VoucherType types[] = {fin::VoucherType::YS, fin::VoucherType::SK, fin::VoucherType::YF,
                                                         fin::VoucherType::FK};
                const fin::VoucherType t = types[pick(4)];
                const bool customer = t == fin::VoucherType::YS || t == fin::VoucherType::SK;
                fin::VoucherInput in;
                in.party = customer ? customers[pick(2)] : QStringLiteral("200001");
                in.partyName = in.party;
                in.date = day();
                in.amount = money();
                // About one voucher in three draws a round-off, of 0.00 to 0.99.
                in.roundOff = pick(3) == 0 ? pick(100) / 100.0 : 0;
                in.uSn = QStringLiteral("400001");
                in.account = accounts[pick(2)];
                in.note = QStringLiteral("备注");
                const QString djh = fin::saveVoucher(kind(t), in);
                ASSERT_FALSE(djh.isEmpty());
                ASSERT_TRUE(fin::checkVoucher(kind(t), djh));
                vouchers << djh;
                done = "voucher " + djh.toStdString() + " approved";
            } else if (what == 1 && !vouchers.isEmpty()) {
                const QString djh = vouchers.takeAt(pick(int(vouchers.size())));
                // The list keeps numbers alone, so the type is found again by matching the stored
                // k_djlx against the four kinds.
                const QString djlx = getSqlValue("select k_djlx from jxc_ysyfk_dj where gl_djh=?", {djh});
                fin::VoucherType t = fin::VoucherType::YS;
                for (fin::VoucherType k : {fin::VoucherType::YS, fin::VoucherType::SK, fin::VoucherType::YF,
                                           fin::VoucherType::FK})
                    if (kind(k).djlx == djlx)
                        t = k;
                ASSERT_TRUE(fin::unCheckVoucher(kind(t), djh)) << djh.toStdString();
                done = "voucher " + djh.toStdString() + " un-approved";
            } else if (what == 2) {
                const QString number = addCashEntry({pick(2) ? CashKind::Receipt : CashKind::Payment, accounts[pick(2)],
                                                     QStringLiteral("默认员工"), {}, money(), day()});
                ASSERT_FALSE(number.isEmpty());
                ASSERT_TRUE(checkCashEntry(number));
                entries << number;
                done = "cash entry " + number.toStdString() + " approved";
            } else if (what == 3 && !entries.isEmpty()) {
                // The entry stays in the list, unlike a voucher, so it can be un-approved and
                // approved again many times; its stored flag tells which turn it is.
                const QString number = entries.at(pick(int(entries.size())));
                const bool approved = getSqlValue("select xj_chk from jxc_xjyh where gl_djh=?", {number}) == "1";
                ASSERT_TRUE(approved ? unCheckCashEntry(number) : checkCashEntry(number));
                done = "cash entry " + number.toStdString() + (approved ? " un-approved" : " approved again");
            } else if (what == 4) {
                FyEntry e;
                e.income = pick(2) == 0;
                e.type = e.income ? QStringLiteral("收入") : QStringLiteral("费用");
                e.uSn = QStringLiteral("400001");
                e.deSn = QStringLiteral("100001");
                e.account = accounts[pick(2)];
                e.amount = money();
                e.date = day();
                const QString number = saveFyEntry(e);
                ASSERT_FALSE(number.isEmpty());
                // Taking an old entry back between the save and the approval of the new one puts
                // both moves into one comparison. The old number leaves the list for good.
                if (pick(3) == 0 && !fees.isEmpty()) {
                    const QString old = fees.takeAt(pick(int(fees.size())));
                    ASSERT_TRUE(unCheckFyEntry(old));
                    done = "income or expense " + old.toStdString() + " un-approved, ";
                }
                ASSERT_TRUE(checkFyEntry(number));
                fees << number;
                done += "income or expense " + number.toStdString() + " approved";
            } else if (what >= 5) {
                if (what == 7 && !docs.isEmpty()) {
                    const QString djh = docs.takeAt(pick(int(docs.size())));
                    // The un-approval reports through this global, so an ok left by an earlier
                    // step must not be taken for this one's.
                    gUnChkResult.clear();
                    djh.startsWith(QLatin1String("CJ")) ? unCheckCgjh(djh) : unCheckSpxs(djh);
                    ASSERT_EQ(gUnChkResult.toStdString(), "ok") << djh.toStdString();
                    done = "document " + djh.toStdString() + " un-approved";
                } else {
                    const bool receipt = pick(2) == 0;
                    // With n at 1 a receipt is CJ26010000001. The first two letters are also what
                    // picks the un-approval above.
                    Head h{(receipt ? QStringLiteral("CJ") : QStringLiteral("XS")) + QStringLiteral("2601%1").arg(++n, 7, 10, QLatin1Char('0')),
                           when()};
                    h.party = receipt ? QStringLiteral("200001") : customers[pick(2)];
                    h.kmmc = accounts[pick(2)];
                    // A quarter of an amount need not be whole cents: 0.01 becomes 0.0025. The
                    // hundredths taken for freight and packing below are finer still, so the
                    // balances carry fractions of a cent.
                    h.paid = pick(4) == 0 ? 0 : money() / 4;
                    if (pick(3) == 0) {
                        h.yffs = QStringLiteral("我方付运费");
                        h.freight = money() / 100;
                        h.packing = pick(2) ? money() / 100 : 0;
                    }
                    const std::vector<Line> lines = {{QStringLiteral("G1"), double(1 + pick(9)), 3 + pick(500) / 100.0, 5},
                                                     {QStringLiteral("G2"), double(1 + pick(9)), 7 + pick(500) / 100.0, 5}};
                    if (receipt) {
                        writeCgjh(h, lines);
                        postCgjh(h.djh);
                    } else {
                        writeSpxs(h, lines);
                        postSpxs(h.djh);
                    }
                    docs << h.djh;
                    done = "document " + h.djh.toStdString() + " approved";
                }
            } else {
                // Reached by 1 or 3 with an empty list: nothing changed, so there is nothing to
                // compare.
                continue;
            }
            expectRechained("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + done);
            // An ASSERT inside expectRechained leaves that function alone, so the test has to stop
            // here itself; later steps would build on the wrong balances.
            if (HasFatalFailure() || HasFailure())
                return;
        }
    }
}

} // namespace
