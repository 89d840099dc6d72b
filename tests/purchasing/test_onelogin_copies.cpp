// Two copies of the program running under one login (small firms log every
// PC in as the built-in administrator) enter receipts at once: a second
// process of this test program is the other copy, under the same operator,
// taking commands one at a time on its standard input. Neither copy sees,
// moves or saves the other's unsaved lines; what a copy killed left behind
// the next one finds.
#include "receiptfixture.h"

#include "core/runningcopy.h"

#include <QProcess>
#include <iostream>
#include <string>

using namespace velko;
using namespace velko::test;

namespace {

// The goods of the entry's grid, in order, after the grid is read again.
QString gridGoods(doc::DocEntry& e)
{
    e.openGridViewData();
    QStringList goods;
    DataSet& ds = e.lines();
    for (ds.first(); !ds.eof(); ds.next())
        goods << ds.text(QStringLiteral("g_sn"));
    goods.sort();
    return goods.join(QLatin1Char(','));
}

// The other copy: one receipt window's entry, driven by one command a line,
// each answered with one line.
//   add G Q P   checks the number as the window does and adds a line; the number
//   lines       the number and the goods its grid shows
//   save        saves; "saved <number>" or "refused <message>"
//   new         a new entry, as when the window opens again; the number
int receiptCopy(const QStringList&)
{
    loadXtcs();
    auto e = ReceiptEntries::newEntry();
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList w = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString reply;
        if (w.value(0) == QLatin1String("add") && w.size() == 4) {
            e->number().ensureFree(e->header.date);
            e->insertLine(lineOf(w[1], w[2].toDouble(), w[3].toDouble()));
            reply = e->djh();
        } else if (w.value(0) == QLatin1String("lines")) {
            reply = gridGoods(*e);
            reply = e->djh() + QLatin1Char(' ') + reply;
        } else if (w.value(0) == QLatin1String("save")) {
            ScriptedPrompt yes;
            yes.answerYes();
            e->openGridViewData();
            e->updateBottomJe();
            reply = e->save() ? QStringLiteral("saved ") + e->savedNumber() : QStringLiteral("refused ") + yes.lastText();
        } else if (w.value(0) == QLatin1String("new")) {
            e = ReceiptEntries::newEntry();
            reply = e->djh();
        } else {
            reply = QStringLiteral("unknown ") + QString::fromStdString(line);
        }
        std::cout << reply.simplified().toStdString() << std::endl;
    }
    return 0;
}

const bool registered = registerChildTask("receipt-copy", receiptCopy);

class OtherCopy {
public:
    OtherCopy() : m_p(startChildTask("receipt-copy", {}, QProcess::ForwardedErrorChannel)) {}
    ~OtherCopy()
    {
        if (m_p->state() != QProcess::NotRunning) {
            m_p->closeWriteChannel();
            if (!m_p->waitForFinished(30000))
                m_p->kill();
        }
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    QString ask(const QString& command)
    {
        m_p->write(command.toUtf8() + '\n');
        while (!m_p->canReadLine())
            if (!m_p->waitForReadyRead(60000)) {
                ADD_FAILURE() << "the other copy did not answer " << command.toStdString();
                return {};
            }
        return QString::fromUtf8(m_p->readLine()).trimmed();
    }
    // Ends the copy as a crash or the task manager would.
    void kill()
    {
        m_p->kill();
        m_p->waitForFinished(30000);
    }

private:
    std::unique_ptr<QProcess> m_p;
};

class OneLoginCopies : public ReceiptTest {
protected:
    // Every head with the goods of its lines.
    static QStringList heads()
    {
        QStringList out;
        DataSet ds = openQuerySelect(QStringLiteral("select gl_djh,a_name from jxc_jhd order by gl_djh"));
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString n = ds.text(QStringLiteral("gl_djh"));
            out << QStringLiteral("%1 %2 [%3]").arg(n, ds.text(QStringLiteral("a_name")),
                                                    queryRows("select g_sn from jxc_jhsp where gl_djh=? order by g_sn",
                                                              {n})
                                                        .replace(QLatin1Char('\n'), QLatin1Char(',')));
        }
        return out;
    }
};

} // namespace

TEST_F(OneLoginCopies, NeitherCopySeesOrSavesTheOthersLines)
{
    ASSERT_TRUE(registered);
    auto mine = newEntry();
    const QString n = mine->djh();
    // Both copies check the number before either has written a line: both lines land under it.
    ASSERT_FALSE(mine->number().ensureFree(mine->header.date));
    OtherCopy other;
    ASSERT_EQ(other.ask("add G2 3 5"), n);
    mine->insertLine(lineOf(QStringLiteral("G1"), 2, 10));
    ASSERT_EQ(val("select count(*) from jxc_jhsp where gl_djh=? and a_name='admin'", {n}), "2");

    EXPECT_EQ(gridGoods(*mine), "G1");
    EXPECT_EQ(other.ask("lines"), n + " G2");
    mine->updateBottomJe();
    EXPECT_DOUBLE_EQ(mine->header.due, 20);

    // This copy saves first: the other copy's line holds the number, so this one moves with its own line.
    m_prompt.answerYes();
    ASSERT_TRUE(mine->save()) << m_prompt.lastText().toStdString();
    const QString moved = mine->savedNumber();
    EXPECT_NE(moved, n);
    EXPECT_EQ(other.ask("lines"), n + " G2");
    EXPECT_EQ(other.ask("save"), "saved " + n);
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("%1 admin [G2]").arg(n), QStringLiteral("%1 admin [G1]").arg(moved)}));
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd where gl_djh=?", {n}), 15);
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd where gl_djh=?", {moved}), 20);
}

TEST_F(OneLoginCopies, LinesOfACopyKilledAreFoundByTheNextAndNotBefore)
{
    OtherCopy other;
    const QString n = other.ask("add G3 4 2.5");
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(other.ask("lines"), n + " G3");

    // While it runs, a window opened here draws the same number and shows nothing of it.
    auto mine = newEntry();
    EXPECT_EQ(mine->djh(), n);
    EXPECT_EQ(gridGoods(*mine), "");

    other.kill();
    // Opened again after the crash, the window finds the line under its number.
    auto again = newEntry();
    EXPECT_EQ(again->djh(), n);
    EXPECT_EQ(gridGoods(*again), "G3");
    again->updateBottomJe();
    m_prompt.answerYes();
    ASSERT_TRUE(again->save()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(again->savedNumber(), n);
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("%1 admin [G3]").arg(n)}));
    EXPECT_EQ(val("select a_key from jxc_jhd where gl_djh=?", {n}), copyKey());
}

// The grid still shows lines that another copy took over while it could not
// see this one running (on a server from another PC, a session cut off for a
// while): the save refuses, writing nothing, and the grid shows what is left.
TEST_F(OneLoginCopies, ASaveWhoseLinesAnotherCopyTookWritesNoHead)
{
    auto mine = newEntry();
    mine->number().ensureFree(mine->header.date);
    mine->insertLine(lineOf(QStringLiteral("G1"), 2, 10));
    mine->openGridViewData();
    mine->updateBottomJe();
    execSql("update jxc_jhsp set a_key=?", {runningCopyKeyOnThisPc()});

    m_prompt.answerYes();
    EXPECT_FALSE(mine->save());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("单据中没有业务发生，不能保存！"));
    EXPECT_EQ(val("select count(*) from jxc_jhd"), "0");
    EXPECT_FALSE(mine->hasLines());
    EXPECT_EQ(val("select a_key from jxc_jhsp"), runningCopyKeyOnThisPc());
}

// A scan that refuses goods already on the document looks at this copy's
// lines: another copy's line of the goods under the same number is not its.
TEST_F(OneLoginCopies, AScanOfGoodsAnotherCopyHasUnderTheNumberIsAdded)
{
    auto mine = newEntry();
    const QString n = mine->djh();
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_zsl,a_name,a_key) values (?,'G2',1,1,'admin',?)",
            {n, runningCopyKeyOnThisPc()});
    EXPECT_EQ(mine->addByBarcode("6901234567892", true), doc::BarcodeResult::Added) << m_prompt.lastText().toStdString();
    EXPECT_NE(mine->djh(), n);
    EXPECT_EQ(gridGoods(*mine), "G2");
    EXPECT_EQ(val("select count(*) from jxc_jhsp where gl_djh=? and a_key=?", {n, runningCopyKeyOnThisPc()}), "1");
}
