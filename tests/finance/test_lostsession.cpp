// The server ends the session in the middle of a voucher's, a cash entry's or
// an income or expense entry's approval or un-approval: the posting is never
// run again on its own, the books are asked what they hold, the operator is
// told, nothing of the cut-off posting is kept, and the next try goes through.
#include "financefixture.h"
#include "../support/serverfaults.h"
#include "../support/statementwatch.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "finance/cash_service.h"
#include "finance/yskgl_skpay.h"

#include <functional>
#include <memory>
#include <optional>

using namespace velko;
using namespace velko::test;

namespace {

// One kind of record: how one is saved pending, approved and un-approved,
// the statement that flips its approval either way, and where its status is.
struct RecordKind {
    const char* name;
    std::function<QString()> savePending;
    std::function<bool(const QString&)> approve, unapprove;
    const char *approveFlip, *unapproveFlip;
    const char *table, *status;
    const char* party; // the party ledger the record books into (customer C / supplier S), or none
};

class LostSessionFinanceTest : public ServerSessionTest<FinanceTest> {
protected:

    // What the books hold of one record: its status, the cash balance, the party's balance.
    struct Books {
        QString status;
        double cash = 0, bank = 0;
        QString party;
        bool operator==(const Books&) const = default;
    };
    Books books(const RecordKind& k, const QString& number)
    {
        return {one(QStringLiteral("select max(%1) from %2 where gl_djh=?").arg(k.status, k.table), {number}),
                getXjLjje(kCashAccount), getXjLjje(QStringLiteral("工行帐号")),
                k.party ? getLjje(k.party[0] == 'C' ? "300001" : "200001", k.party[0] == 'C' ? "kh" : "ghs")
                        : QString()};
    }

    // Runs `act` on `number`, the session ended at the first statement after
    // the flip `flip` (and the server then `down`, when given); gives how
    // often the flip ran.
    int cutOff(const char* flip, const std::function<bool(const QString&)>& act, const QString& number,
               ServerDown* down = nullptr)
    {
        const QString pid = getSqlValue("select pg_backend_pid()");
        int flips = 0;
        bool ended = false;
        std::function<void(const QString&)> onStatement = [&](const QString& sql) {
            if (sql.startsWith(QLatin1String(flip), Qt::CaseInsensitive)) {
                ++flips;
            } else if (flips > 0 && !ended) {
                ended = true;
                if (down)
                    down->close();
                endSession(m_other->db(), pid);
            }
        };
        StatementWatch watch(onStatement);
        m_prompt.clear();
        // As a window runs it: what escapes goes to the program's error box.
        bool done = true;
        EXPECT_TRUE(guarded([&] { done = act(number); }));
        EXPECT_FALSE(done);
        watch.stop();
        EXPECT_TRUE(ended) << "nothing ran after the flip";
        return flips;
    }

};

FyEntry fyEntry(bool income)
{
    FyEntry e;
    e.income = income;
    e.type = income ? QStringLiteral("收入") : QStringLiteral("费用");
    e.uSn = QStringLiteral("100001");
    e.deSn = QStringLiteral("100001");
    e.account = kCashAccount;
    e.amount = 40;
    e.date = QDate(2026, 3, 1);
    return e;
}

CashEntry cashEntry(CashKind kind)
{
    return {kind, kCashAccount, QStringLiteral("默认员工"), {}, 30, QDate(2026, 3, 1)};
}

// Money in the cash account, for the payments and the transfer.
void fundCashAccount()
{
    const QString opening = addCashEntry(cashEntry(CashKind::Receipt));
    ASSERT_TRUE(checkCashEntry(opening));
}

const std::vector<RecordKind>& recordKinds()
{
    using fin::VoucherType;
    static const auto voucher = [](VoucherType t, const char* party, const char* name) {
        const QString code = QString::fromLatin1(party[0] == 'C' ? "300001" : "200001");
        return RecordKind{name,
                          [t, code] {
                              fin::VoucherInput in;
                              in.party = in.partyName = code;
                              in.date = QDate(2026, 3, 1);
                              in.amount = 25;
                              in.uSn = QStringLiteral("400001");
                              in.account = kCashAccount;
                              return fin::saveVoucher(fin::voucherKind(t), in);
                          },
                          [t](const QString& n) { return fin::checkVoucher(fin::voucherKind(t), n); },
                          [t](const QString& n) { return fin::unCheckVoucher(fin::voucherKind(t), n); },
                          "update jxc_ysyfk_dj set k_check=1",
                          "update jxc_ysyfk_dj set k_check=0",
                          "jxc_ysyfk_dj",
                          "k_check",
                          party};
    };
    static const std::vector<RecordKind> kinds = {
        voucher(VoucherType::YS, "C", "receivable voucher"),
        voucher(VoucherType::SK, "C", "receipt voucher"),
        voucher(VoucherType::YF, "S", "payable voucher"),
        voucher(VoucherType::FK, "S", "payment voucher"),
        {"cash receipt", [] { return addCashEntry(cashEntry(CashKind::Receipt)); }, checkCashEntry, unCheckCashEntry,
         "update jxc_xjyh set xj_chk='1'", "update jxc_xjyh set xj_chk='0'", "jxc_xjyh", "xj_chk", nullptr},
        {"cash payment", [] { return addCashEntry(cashEntry(CashKind::Payment)); }, checkCashEntry, unCheckCashEntry,
         "update jxc_xjyh set xj_chk='1'", "update jxc_xjyh set xj_chk='0'", "jxc_xjyh", "xj_chk", nullptr},
        {"transfer",
         [] {
             return addTransfer({kCashAccount, QStringLiteral("工行帐号"), QStringLiteral("默认员工"), {}, 20,
                                 QDate(2026, 3, 1)});
         },
         checkCashEntry, unCheckCashEntry, "update jxc_xjyh set xj_chk='1'", "update jxc_xjyh set xj_chk='0'",
         "jxc_xjyh", "xj_chk", nullptr},
        {"expense", [] { return saveFyEntry(fyEntry(false)); }, checkFyEntry, unCheckFyEntry,
         "update jxc_yyfy set fy_chk='1'", "update jxc_yyfy set fy_chk='0'", "jxc_yyfy", "fy_chk", nullptr},
        {"income", [] { return saveFyEntry(fyEntry(true)); }, checkFyEntry, unCheckFyEntry,
         "update jxc_yyfy set fy_chk='1'", "update jxc_yyfy set fy_chk='0'", "jxc_yyfy", "fy_chk", nullptr},
    };
    return kinds;
}

} // namespace

TEST_F(LostSessionFinanceTest, CutOffApprovalsAndUnapprovalsAreLookedUpInTheBooksAndNotRunAgain)
{
    ASSERT_NO_FATAL_FAILURE(fundCashAccount());
    for (const RecordKind& k : recordKinds()) {
        SCOPED_TRACE(k.name);
        const QString number = k.savePending();
        ASSERT_FALSE(number.isEmpty());
        const auto lead = [&](const char* action) {
            return QString::fromUtf8(action) + number + QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n经查，单据") +
                   number;
        };

        const Books pending = books(k, number);
        EXPECT_EQ(cutOff(k.approveFlip, k.approve, number), 1) << "the approval ran again on its own";
        EXPECT_TRUE(m_prompt.saw(lead("审核单据") + QStringLiteral("未审核，所有更改均已撤销，可以重新审核。")))
            << m_prompt.lastText().toStdString();
        EXPECT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(books(k, number), pending);

        ASSERT_TRUE(k.approve(number));
        const Books approved = books(k, number);
        EXPECT_NE(approved, pending);

        EXPECT_EQ(cutOff(k.unapproveFlip, k.unapprove, number), 1) << "the un-approval ran again on its own";
        EXPECT_TRUE(m_prompt.saw(lead("取消审核单据") +
                                 QStringLiteral("仍是已审核的单据，所有更改均已撤销，可以重新取消审核。")))
            << m_prompt.lastText().toStdString();
        EXPECT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(books(k, number), approved);

        ASSERT_TRUE(k.unapprove(number));
        EXPECT_EQ(books(k, number), pending);
    }
}

// The server ends the session during an approval or un-approval and then
// takes no new one (as a server that went down): cut off midway, nothing was
// kept for certain and the operator is told so; cut off by COMMIT, only the
// books can tell, once the server is back.
TEST_F(LostSessionFinanceTest, WhenTheServerCannotBeReachedAgainTheOperatorIsToldWhatIsCertain)
{
    ASSERT_NO_FATAL_FAILURE(fundCashAccount());
    for (const RecordKind& k : recordKinds()) {
        SCOPED_TRACE(k.name);
        const QString number = k.savePending();
        ASSERT_FALSE(number.isEmpty());
        for (const bool approve : {true, false}) {
            SCOPED_TRACE(approve ? "approval" : "un-approval");
            if (!approve)
                ASSERT_TRUE(k.approve(number));
            const Books was = books(k, number);
            const auto& act = approve ? k.approve : k.unapprove;
            const QString lead = (approve ? QStringLiteral("审核单据") : QStringLiteral("取消审核单据")) + number +
                                 QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n");
            {
                ServerDown down;
                EXPECT_EQ(cutOff(approve ? k.approveFlip : k.unapproveFlip, act, number, &down), 1);
            }
            EXPECT_EQ(m_prompt.records().size(), 1u);
            EXPECT_EQ(m_prompt.lastText(),
                      lead + QStringLiteral("单据") + number +
                          (approve ? QStringLiteral("未审核，所有更改均已撤销。\r\n\r\n现在无法连接数据库服务器，"
                                                    "请检查网络连接和服务器是否已启动，恢复后可以重新审核。")
                                   : QStringLiteral("仍是已审核的单据，所有更改均已撤销。\r\n\r\n现在无法连接数据库"
                                                    "服务器，请检查网络连接和服务器是否已启动，恢复后可以重新取消审核。")));
            EXPECT_EQ(books(k, number), was);
            {
                EndAtCommit end(QString::fromLatin1(k.table));
                ServerDown down;
                down.close();
                m_prompt.clear();
                bool done = true;
                EXPECT_TRUE(guarded([&] { done = act(number); }));
                EXPECT_FALSE(done);
            }
            EXPECT_EQ(m_prompt.records().size(), 1u);
            EXPECT_EQ(m_prompt.lastText(),
                      lead + (approve ? QStringLiteral("现在无法连接数据库服务器，不能确定单据是否已审核。\r\n\r\n"
                                                       "请在服务器恢复后查看单据是否已审核，再决定是否重新审核。")
                                      : QStringLiteral("现在无法连接数据库服务器，不能确定单据是否已取消审核。\r\n\r\n"
                                                       "请在服务器恢复后查看单据，再决定是否重新取消审核。")));
            EXPECT_EQ(books(k, number), was);
        }
    }
}

namespace {

// A save that makes a new voucher and approves it on save, in one operation:
// `save` gives the voucher's number; `lead` the words before what the books
// say, for that number; `redo` what the operator may do again.
struct SaveKind {
    const char* name;
    std::function<QString()> save;
    std::function<QString(const QString& voucher)> lead;
    QString redo;
};

const char* const kPaidReceipt = "CJ26030110001";

} // namespace

// The server ends the session on the way to COMMIT of a save that approves
// on save: the books are asked for the voucher, the operator is told what they
// hold, and the save is never run again on its own. Kept by the server, the
// voucher is there, approved, once; not kept, nothing is, and the operator's
// next save gets the number the message named.
TEST_F(LostSessionFinanceTest, SavesApprovedOnSaveCutOffAtCommitAreLookedUpInTheBooks)
{
    setXtcs("cs_shdj", 1);
    Head buy;
    buy.djh = kPaidReceipt;
    buy.date = "2026-03-01 09:00";
    buy.party = "200001";
    buy.due = 500;
    writeCgjh(approvedHead(buy), {});
    ASSERT_NO_FATAL_FAILURE(fundCashAccount());

    using fin::VoucherType;
    const auto voucher = [](VoucherType t, const char* party, const char* name) {
        return SaveKind{name,
                        [t, party] {
                            fin::VoucherInput in;
                            in.party = in.partyName = QString::fromLatin1(party);
                            in.date = QDate(2026, 3, 2);
                            in.amount = 12;
                            in.uSn = QStringLiteral("400001");
                            in.account = kCashAccount;
                            return fin::saveVoucher(fin::voucherKind(t), in);
                        },
                        [](const QString& v) { return QStringLiteral("保存单据") + v; }, QStringLiteral("重新保存")};
    };
    const std::vector<SaveKind> saves = {
        voucher(VoucherType::YS, "300001", "receivable voucher"),
        voucher(VoucherType::FK, "200001", "payment voucher"),
        {"payment of a receipt",
         [] {
             fin::PayInput in;
             in.djh = QString::fromLatin1(kPaidReceipt);
             in.date = QDate(2026, 3, 2);
             in.amount = 7;
             in.uSn = QStringLiteral("400001");
             in.account = kCashAccount;
             return fin::payDocument(false, in);
         },
         [](const QString&) { return QStringLiteral("单据") + QString::fromLatin1(kPaidReceipt) + QStringLiteral("付款"); },
         QStringLiteral("重新付款")},
    };
    enum class Fault { BeforeCommit, BeforeCommitServerDown, AnswerLost };
    std::vector<Fault> faults{Fault::BeforeCommit, Fault::BeforeCommitServerDown};
    // A lost answer needs the right to set the server's standby names.
    if (CommitAnswerLost::possible())
        faults.push_back(Fault::AnswerLost);
    // What the books hold of the saves: vouchers and the money they moved.
    const auto picture = [] {
        return queryRows("select gl_djh,k_check from jxc_ysyfk_dj order by gl_djh") + "#" +
               numText(getXjLjje(kCashAccount)) + "#" + getLjje("300001", "kh") + "#" + getLjje("200001", "ghs") +
               "#" + getSqlValue("select j_hkje from jxc_jhd where gl_djh=?", {QString::fromLatin1(kPaidReceipt)});
    };
    for (const SaveKind& k : saves) {
        for (const Fault fault : faults) {
            SCOPED_TRACE(std::string(k.name) + " fault " + std::to_string(int(fault)));
            const QString before = picture();
            QString number;
            {
                std::optional<EndAtCommit> end;
                std::optional<ServerDown> down;
                std::optional<CommitAnswerLost> lost;
                if (fault == Fault::AnswerLost) {
                    lost.emplace(m_other->db());
                } else {
                    end.emplace(QStringLiteral("jxc_ysyfk_dj"));
                    if (fault == Fault::BeforeCommitServerDown) {
                        down.emplace();
                        down->close();
                    }
                }
                m_prompt.clear();
                EXPECT_TRUE(guarded([&] { number = k.save(); }));
                if (lost)
                    EXPECT_TRUE(lost->ended()) << "the session did not wait in COMMIT";
            }
            ASSERT_EQ(m_prompt.records().size(), 1u) << m_prompt.texts().join("\n").toStdString();
            const QString told = m_prompt.lastText();
            if (fault == Fault::AnswerLost) {
                ASSERT_FALSE(number.isEmpty());
                EXPECT_EQ(told, k.lead(number) + QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n经查，单据") +
                                    number + QStringLiteral("已保存并审核完成。"));
                EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk_dj where gl_djh=? and k_check=1", {number}),
                          "1");
                EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk where gl_djh=?", {number}), "1");
                EXPECT_NE(picture(), before);
                continue;
            }
            EXPECT_TRUE(number.isEmpty());
            EXPECT_EQ(picture(), before);
            // The operator saves again: the number the cut-off save had, approved once.
            m_prompt.clear();
            const QString again = k.save();
            ASSERT_FALSE(again.isEmpty());
            EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk_dj where gl_djh=? and k_check=1", {again}), "1");
            const QString lead = k.lead(again) + QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n");
            EXPECT_EQ(told, fault == Fault::BeforeCommit
                                ? lead + QStringLiteral("经查，单据") + again + QStringLiteral("未保存，所有更改均已撤销，可以") +
                                      k.redo + QStringLiteral("。")
                                : lead + QStringLiteral("现在无法连接数据库服务器，不能确定单据") + again +
                                      QStringLiteral("是否已保存。\r\n\r\n请在服务器恢复后查看单据") + again +
                                      QStringLiteral("，再决定是否") + k.redo + QStringLiteral("。"));
        }
    }
}
