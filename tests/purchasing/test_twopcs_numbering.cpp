// Two PCs on one set of books enter receipts under the same tentative number:
// a second process of this test program is the other PC, with its own
// connection and its own operator. Whatever the timing, every saved receipt
// ends under a number of its own with exactly its operator's lines.
#include "receiptfixture.h"
#include "qtprint.h"

#include <QFile>
#include <QProcess>

using namespace velko;
using namespace velko::test;


namespace {

const QString kOther = QStringLiteral("李四");

// The receipt window's entry as the fixture sets it up, for the other PC too.
struct Entries : ReceiptTest {
    using ReceiptTest::newEntry;
};

doc::LineValues lineOf(const QString& gSn, double qty, double price)
{
    doc::LineValues v;
    v.gSn = gSn;
    v.sl = v.zsl = qty;
    v.dj = v.taxdj = price;
    v.je = v.zje = qty * price;
    v.dwName = QStringLiteral("个");
    return v;
}

// The other PC opens the receipt window and adds one line of G2 under the number it draws.
int enterLine(const QStringList&)
{
    loadXtcs();
    gOperatorName = kOther;
    auto e = Entries::newEntry();
    e->number().ensureFree(e->header.date);
    e->insertLine(lineOf(QStringLiteral("G2"), 3, 5));
    return 0;
}

// The other PC's receipt window, opened again while this PC's save was still
// open, shows its line under the number both drew; then it saves. The number
// is set, not drawn: a child slow to start (under a sanitizer) would draw after
// this PC's head is in and find no line under the number it drew.
int saveReceipt(const QStringList& args)
{
    loadXtcs();
    gOperatorName = kOther;
    ScriptedPrompt yes;
    yes.answerYes();
    auto e = Entries::newEntry();
    e->number().set(args.value(0));
    e->openGridViewData();
    e->updateBottomJe();
    if (e->save())
        return 0;
    // The parent sees only the exit code: say what stopped the save.
    fprintf(stderr, "the other PC's save stopped at: %s\n", qPrintable(yes.lastText()));
    return 1;
}

// The other PC approves the receipt of a number.
int approveReceipt(const QStringList& args)
{
    loadXtcs();
    gOperatorName = kOther;
    ScriptedPrompt yes;
    doc::DocEntry e(cgjhKind());
    return e.checkDj(args.value(0)) ? 0 : 1;
}

const bool registered = registerChildTask("enter-line", enterLine) && registerChildTask("save-receipt", saveReceipt) &&
                        registerChildTask("approve-receipt-lines", approveReceipt);

void expectFinished(QProcess& p)
{
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

class TwoPcsNumbering : public ReceiptTest {
protected:
    // Every head of the day with its operator and the operators and goods of its lines.
    static QStringList heads()
    {
        QStringList out;
        DataSet ds = openQuerySelect(QStringLiteral("select gl_djh,a_name,j_status from jxc_jhd order by gl_djh,id"));
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString n = ds.text(QStringLiteral("gl_djh"));
            QStringList lines;
            DataSet ls = openQuerySelect(QStringLiteral("select a_name,g_sn from jxc_jhsp where gl_djh=? order by g_sn"), {n});
            for (ls.first(); !ls.eof(); ls.next())
                lines << ls.text(QStringLiteral("a_name")) + QLatin1Char(':') + ls.text(QStringLiteral("g_sn"));
            out << QStringLiteral("%1 %2 %3 [%4]").arg(n, ds.text(QStringLiteral("a_name")),
                                                       ds.text(QStringLiteral("j_status")), lines.join(QLatin1Char(',')));
        }
        return out;
    }
};

} // namespace

TEST_F(TwoPcsNumbering, SavesUnderOneNumberEndUnderTwoAndApprovalRenumbersThePendingCopy)
{
    ASSERT_TRUE(registered);
    auto mine = newEntry();
    const QString n = mine->djh();

    // Both PCs check the number before either has written a line: both lines land under it.
    ASSERT_FALSE(mine->number().ensureFree(mine->header.date));
    auto other = startChildTask("enter-line");
    expectFinished(*other);
    mine->insertLine(lineOf(QStringLiteral("G1"), 2, 10));
    ASSERT_EQ(val("select count(*) from jxc_jhsp where gl_djh=?", {n}), "2");
    mine->openGridViewData();
    mine->updateBottomJe();

    // This PC saves first and, while its save is still open, the other PC saves
    // too: it has to wait, then finds the number its own.
    {
        Transaction tx;
        m_prompt.answerYes();
        ASSERT_TRUE(mine->save()) << m_prompt.lastText().toStdString();
        other = startChildTask("save-receipt", {n});
        EXPECT_FALSE(other->waitForFinished(1500)) << "the other PC's save did not wait for this one";
        tx.commit();
    }
    expectFinished(*other);
    const QString moved = mine->savedNumber();
    // The number is taken by the other PC's lines when this PC saves, so this one moves.
    EXPECT_NE(moved, n);
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("%1 李四 0 [李四:G2]").arg(n),
                                    QStringLiteral("%1 admin 0 [admin:G1]").arg(moved)}));
    // Each head holds the payable of its own lines, not of the lines that stood under the number before.
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd where gl_djh=?", {n}), 15);
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd where gl_djh=?", {moved}), 20);

    // An older copy of the program left a pending copy under the other PC's
    // number; the other PC's approval renumbers it, with its line.
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name,j_status,j_jsfs) "
            "values (?,'200001','300001',?,20,0,'400001','admin',0,1)",
            {n, today() + QStringLiteral(" 09:00")});
    mine->insertLine(lineOf(QStringLiteral("G3"), 1, 20));
    execSql("update jxc_jhsp set gl_djh=? where g_sn='G3'", {n});
    other = startChildTask("approve-receipt-lines", {n});
    expectFinished(*other);
    const QString fresh =
        val("select gl_djh from jxc_jhd where a_name='admin' and gl_djh<>? and gl_djh<>?", {n, moved});
    ASSERT_FALSE(fresh.isEmpty()) << heads().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("%1 李四 1 [李四:G2]").arg(n),
                                    QStringLiteral("%1 admin 0 [admin:G1]").arg(moved),
                                    QStringLiteral("%1 admin 0 [admin:G3]").arg(fresh)}));
    EXPECT_DOUBLE_EQ(num("select kc_sl from jxc_kcsp where g_sn='G2' and ck_sn='300001'"), 3);
}

namespace {

// Makes every insert of a receipt head fail: with a plain error, or (on a
// server) with a deadlock on the first insert only.
void refuseHeads(bool deadlockOnce)
{
    if (currentDialect() == SqlDialect::PostgreSQL) {
        execSql("create sequence t_refuse_seq");
        execSql(deadlockOnce ? "create function t_refuse() returns trigger language plpgsql as $$ begin "
                               "if nextval('t_refuse_seq') = 1 then raise exception 'deadlock detected' using "
                               "errcode = '40P01'; end if; return new; end $$"
                             : "create function t_refuse() returns trigger language plpgsql as $$ begin "
                               "raise exception 'refused'; end $$");
        execSql("create trigger t_refuse before insert on jxc_jhd for each row execute function t_refuse()");
    } else {
        execSql("create trigger t_refuse before insert on jxc_jhd begin select raise(abort, 'refused'); end");
    }
}

void allowHeads()
{
    execSql(currentDialect() == SqlDialect::PostgreSQL ? "drop trigger t_refuse on jxc_jhd"
                                                       : "drop trigger t_refuse");
}

} // namespace

TEST_F(TwoPcsNumbering, ASaveRolledBackAfterItsNumberMovedKeepsTheEntryWhereItsLinesAre)
{
    auto mine = newEntry();
    const QString n = mine->djh();
    mine->insertLine(lineOf(QStringLiteral("G1"), 2, 10));
    // The other PC's line under the same number makes the save move to another one.
    gOperatorName = kOther;
    Entries::newEntry()->insertLine(lineOf(QStringLiteral("G2"), 3, 5));
    execSql("update jxc_jhsp set gl_djh=? where a_name=?", {n, kOther});
    gOperatorName = QStringLiteral("admin");
    mine->openGridViewData();
    mine->updateBottomJe();

    refuseHeads(false);
    m_prompt.answerYes();
    EXPECT_THROW(mine->save(), DbError);
    // The move was rolled back with the save: the entry stays on the number its line is under.
    EXPECT_EQ(mine->djh(), n);
    EXPECT_EQ(mine->lines().rowCount(), 1);
    EXPECT_TRUE(mine->savedNumber().isEmpty());

    allowHeads();
    m_prompt.answerYes();
    ASSERT_TRUE(mine->save()) << m_prompt.lastText().toStdString();
    EXPECT_NE(mine->savedNumber(), n);
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("%1 admin 0 [admin:G1]").arg(mine->savedNumber())}));
}

TEST_F(TwoPcsNumbering, ASaveBrokenOffByADeadlockIsSavedWholeOnItsRetry)
{
    if (currentDialect() != SqlDialect::PostgreSQL)
        GTEST_SKIP() << "deadlocks happen on a server";
    auto mine = newEntry();
    const QString n = mine->djh();
    mine->insertLine(lineOf(QStringLiteral("G1"), 2, 10));
    gOperatorName = kOther;
    Entries::newEntry()->insertLine(lineOf(QStringLiteral("G2"), 3, 5));
    execSql("update jxc_jhsp set gl_djh=? where a_name=?", {n, kOther});
    gOperatorName = QStringLiteral("admin");
    mine->openGridViewData();
    mine->updateBottomJe();

    refuseHeads(true);
    m_prompt.answerYes();
    ASSERT_TRUE(mine->save()) << m_prompt.lastText().toStdString();
    // The retry moved from the number the lines were under, so the head has them.
    const QString saved = mine->savedNumber();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_NE(saved, n);
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("%1 admin 0 [admin:G1]").arg(saved)}));
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=? and a_name=?", {n, kOther}), "1");
}
