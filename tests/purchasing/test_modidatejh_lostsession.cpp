// The server ends the session while a header change is on its way to
// COMMIT: the change is never written again on its own; the books are asked
// whether they hold the head as it was or as the change wrote it, and the
// operator is told which. For a pending receipt rewritten and for an
// approved one un-approved, rewritten and posted again.
#include "returnfixture.h"
#include "../support/serverfaults.h"

#include "purchasing/modidatejh.h"

#include <optional>
#include <vector>

using namespace velko;
using namespace velko::test;

namespace {

class LostSessionHeaderChangeTest : public ServerSessionTest<ReturnTest> {};

// How the change is cut off: the session ended by COMMIT before the server
// kept anything; the same with the server down after it; or the server kept
// the commit and its answer was lost.
enum class Fault { BeforeCommit, BeforeCommitServerDown, AnswerLost };

} // namespace

TEST_F(LostSessionHeaderChangeTest, AChangeCutOffAtCommitIsLookedUpInTheBooksAndNotWrittenAgain)
{
    std::vector<Fault> faults{Fault::BeforeCommit, Fault::BeforeCommitServerDown};
    // A lost answer needs the right to set the server's standby names.
    if (CommitAnswerLost::possible())
        faults.push_back(Fault::AnswerLost);
    int serial = 0;
    for (const char* mode : {"cgjh", "jthcx"}) {
        for (const Fault fault : faults) {
            const bool jthcx = QLatin1String(mode) == QLatin1String("jthcx");
            SCOPED_TRACE(std::string(mode) + " fault " + std::to_string(int(fault)));
            const QString cj = "CJ" + velko::today().toString("yyMMdd") + QString::number(10001 + serial++);
            if (jthcx) {
                receipt(cj, {{"G1", 4, 10}, {"G2", 2, 5}});
            } else {
                Head h{cj, today() + " 09:00"};
                h.party = "200001";
                h.ckSn = "300001";
                h.uSn = "400001";
                writeCgjh(h, {{"G1", 4, 10}, {"G2", 2, 5}});
            }
            const QString before = books();
            const QString head = rows("select * from jxc_jhd where gl_djh=?", {cj});

            int posts = 0;
            doc::HeaderChangeKind kind = *purchaseHeaderKinds().at(0);
            kind.post = [&](const QString& n) {
                ++posts;
                postCgjh(n);
            };
            doc::HeaderChange change({&kind});
            ASSERT_TRUE(change.load(cj, mode));
            ASSERT_TRUE(change.changeDate(day(-1)));
            change.head.note = "改后";
            const QString moved = change.head.number;
            ASSERT_NE(moved, cj);
            gModiDateMode = mode;
            if (jthcx)
                m_prompt.answerYes(); // the un-approval's question
            std::optional<ServerDown> down;
            std::optional<EndAtCommit> end;
            std::optional<CommitAnswerLost> lost;
            if (fault == Fault::BeforeCommitServerDown) {
                down.emplace();
                down->close();
            }
            if (fault == Fault::AnswerLost)
                lost.emplace(m_other->db());
            else
                end.emplace("jxc_jhd");
            m_prompt.clear();
            const bool saved = change.save();
            if (lost)
                EXPECT_TRUE(lost->ended()) << "the session did not wait in COMMIT";
            lost.reset();
            down.reset();
            end.reset();
            EXPECT_EQ(posts, jthcx ? 1 : 0) << "the change was posted again on its own";

            const QString lead = "修改单据" + cj + "时与数据库服务器的连接中断。\r\n\r\n";
            switch (fault) {
            case Fault::BeforeCommit:
                EXPECT_FALSE(saved);
                EXPECT_EQ(m_prompt.lastText(), lead + "经查，单据" + cj + "保持原样，所有更改均已撤销，可以重新修改。");
                break;
            case Fault::BeforeCommitServerDown:
                EXPECT_FALSE(saved);
                EXPECT_EQ(m_prompt.lastText(), lead + "现在无法连接数据库服务器，不能确定修改是否已保存。\r\n\r\n"
                                                      "请在服务器恢复后查看单据" + cj + "（或" + moved +
                                                      "），再决定是否重新修改。");
                break;
            case Fault::AnswerLost:
                EXPECT_TRUE(saved);
                EXPECT_EQ(change.savedNumber(), moved);
                EXPECT_EQ(m_prompt.lastText(), lead + "经查，单据" + cj + "的修改已保存，单号改为" + moved +
                                                   (jthcx ? "，并已重新审核" : "") + "。");
                break;
            }
            EXPECT_EQ(m_prompt.records().size(), size_t(jthcx ? 2 : 1)) << m_prompt.texts().join("\n").toStdString();
            if (fault == Fault::AnswerLost) {
                EXPECT_EQ(rows("select j_note,j_status from jxc_jhd where gl_djh=?", {moved}),
                          QString("改后|") + (jthcx ? "1" : "0"));
                EXPECT_EQ(val("select count(*) from jxc_jhd where gl_djh=?", {cj}), "0");
                EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {moved}), jthcx ? "2" : "0");
                EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {cj}), "0");
            } else {
                EXPECT_EQ(books(), before);
                EXPECT_EQ(rows("select * from jxc_jhd where gl_djh=?", {cj}), head);
                EXPECT_EQ(val("select count(*) from jxc_jhd where gl_djh=?", {moved}), "0");
            }
        }
    }
}
