// Two copies of the program running under one login (small firms log every
// PC in as the built-in administrator) enter receipts at once: a second
// process of this test program is the other copy, under the same operator,
// taking commands one at a time on its standard input. Neither copy sees,
// moves or saves the other's unsaved lines, also while the server has ended
// the session of one that runs; what a copy gone left behind the next one
// finds, and shows.
#include "receiptfixture.h"

#include "core/runningcopy.h"
#include "docframe/staging.h"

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
//   key         the copy's key
//   beat        the heartbeat its timer writes; "ok"
//   stage G     opens the goods picker and stages goods G; the rows staged
//   staged      the rows its picker shows
//   told        what the copy told its operator since the last "told", " | " between boxes
// A failure is answered "error <message>".
int receiptCopy(const QStringList&)
{
    ScriptedPrompt told;
    loadXtcs();
    beatCopy();
    auto e = ReceiptEntries::newEntry();
    std::unique_ptr<doc::Staging> picker;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList w = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString reply;
        try {
            if (w.value(0) == QLatin1String("key")) {
                reply = copyKey();
            } else if (w.value(0) == QLatin1String("told")) {
                reply = told.texts().join(QStringLiteral(" | "));
                told.clear();
            } else if (w.value(0) == QLatin1String("beat")) {
                beatCopy();
                reply = QStringLiteral("ok");
            } else if (w.value(0) == QLatin1String("stage") && w.size() == 2) {
                picker = std::make_unique<doc::Staging>(cgjhKind());
                picker->open();
                picker->addGoods(w[1], 1);
                picker->reload();
                reply = QString::number(picker->rows().rowCount());
            } else if (w.value(0) == QLatin1String("staged") && picker) {
                picker->reload();
                reply = QString::number(picker->rows().rowCount());
            } else if (w.value(0) == QLatin1String("add") && w.size() == 4) {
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
        } catch (const std::exception& ex) {
            reply = QStringLiteral("error ") + QString::fromUtf8(ex.what());
        }
        std::cout << reply.simplified().toStdString() << std::endl;
    }
    return 0;
}

const bool registered = registerChildTask("receipt-copy", receiptCopy);

// A copy with the name of a PC, `pc`, runs as one of another PC.
std::unique_ptr<QProcess> startCopy(const QByteArray& pc)
{
    if (!pc.isEmpty())
        qputenv("VELKO_COPY_PC", pc);
    auto p = startChildTask("receipt-copy", {}, QProcess::ForwardedErrorChannel);
    qunsetenv("VELKO_COPY_PC");
    return p;
}

class OtherCopy {
public:
    explicit OtherCopy(const QByteArray& pc = {}) : m_p(startCopy(pc)) {}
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
// see this one running (on a server from another PC, a copy cut off longer
// than its heartbeat's limit): the save refuses, writing nothing, says where
// the lines went, and the grid shows what is left.
TEST_F(OneLoginCopies, ASaveWhoseLinesAnotherCopyTookWritesNoHead)
{
    auto mine = newEntry();
    mine->number().ensureFree(mine->header.date);
    mine->insertLine(lineOf(QStringLiteral("G1"), 2, 10));
    mine->openGridViewData();
    mine->updateBottomJe();
    execSql("update jxc_jhsp set a_key=?", {runningCopyKeyOnThisPc()});

    m_prompt.answerYes();
    m_prompt.clear();
    EXPECT_FALSE(mine->save());
    EXPECT_EQ(m_prompt.lastText(), "本机与服务器失去联系的时间较长，本单此前录入的1行商品已由另一台电脑接手，"
                                   "列入该电脑正在录入、尚未保存的单据：" + mine->djh() + "。");
    EXPECT_FALSE(m_prompt.saw("单据中没有业务发生，不能保存！"));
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

namespace {

// The lines under number `n` as "goods:quantity", by goods.
QString linesUnder(const QString& n)
{
    QStringList out;
    DataSet ds = openQuerySelect(QStringLiteral("select g_sn,jh_sl from jxc_jhsp where gl_djh=? order by g_sn"), {n});
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.text(QStringLiteral("g_sn")) + QLatin1Char(':') + QString::number(ds.number(QStringLiteral("jh_sl")));
    return out.join(QLatin1Char(','));
}

} // namespace

// The other copy runs on another PC, and the server ends its session while
// it runs (a restart of the server, a dropped network). Until it comes back
// it still runs: this copy neither takes its lines nor empties its staged
// goods, and once connected again it saves its own document.
TEST_F(OneLoginCopies, ACopyWhoseSessionTheServerEndedKeepsItsLinesAndStagedGoods)
{
    if (!testOnServer())
        GTEST_SKIP() << "sessions are the server's";
    OtherCopy other("another PC");
    const QString key = other.ask("key");
    ASSERT_EQ(copyKeyParts(key).size(), 5) << key.toStdString();
    ASSERT_NE(copyKeyParts(key)[0], copyKeyParts(copyKey())[0]) << "not a copy of another PC";
    const QString n = other.ask("add G1 1 10");
    ASSERT_FALSE(n.isEmpty());
    ASSERT_EQ(other.ask("add G2 2 5"), n);
    ASSERT_EQ(other.ask("add G3 3 2.5"), n);
    ASSERT_EQ(other.ask("stage G2"), "1");

    ASSERT_EQ(val("select count(*) from pg_stat_activity where application_name=?", {copySessionName(key)}), "1");
    ASSERT_EQ(val("select pg_terminate_backend(pid,5000) from pg_stat_activity where application_name=?",
                  {copySessionName(key)}),
              "True");
    ASSERT_EQ(val("select count(*) from pg_stat_activity where application_name=?", {copySessionName(key)}), "0");

    // This copy's entry comes to the number and its goods picker opens.
    auto mine = newEntry();
    EXPECT_EQ(mine->djh(), n);
    EXPECT_EQ(gridGoods(*mine), "");
    doc::Staging picker(cgjhKind());
    picker.open();
    EXPECT_EQ(val(QStringLiteral("select count(*) from %1 where a_key=?").arg(cgjhKind().staging.table), {key}), "1");
    for (const auto& [g, q] : {std::pair{"G1", 4}, std::pair{"G2", 5}, std::pair{"G3", 6}}) {
        mine->number().ensureFree(mine->header.date);
        mine->insertLine(lineOf(QString::fromLatin1(g), q, 1));
    }
    EXPECT_EQ(gridGoods(*mine), "G1,G2,G3");
    mine->updateBottomJe();
    m_prompt.answerYes();
    ASSERT_TRUE(mine->save()) << m_prompt.lastText().toStdString();
    const QString own = mine->savedNumber();
    EXPECT_NE(own, n);

    // The other copy's timer: the first beat meets the ended session, the next connects again.
    EXPECT_EQ(other.ask("beat"), "ok");
    EXPECT_EQ(other.ask("beat"), "ok");
    EXPECT_EQ(other.ask("lines"), n + " G1,G2,G3");
    EXPECT_EQ(other.ask("staged"), "1");
    EXPECT_EQ(other.ask("save"), "saved " + n);
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("%1 admin [G1,G2,G3]").arg(n),
                                    QStringLiteral("%1 admin [G1,G2,G3]").arg(own)}));
    EXPECT_EQ(linesUnder(n), "G1:1,G2:2,G3:3");
    EXPECT_EQ(linesUnder(own), "G1:4,G2:5,G3:6");
}

// Lines that a copy gone left under the entry's number join its document
// only as the operator is shown them: the grid shows them and a message
// says how many; a save that would take them in unseen is refused once.
TEST_F(OneLoginCopies, LinesTakenOverFromACopyGoneAreShownBeforeTheyAreSaved)
{
    const auto expectTakenShown = [&](int lines) {
        EXPECT_EQ(m_prompt.lastText(),
                  QStringLiteral("本单已列入此前同一单号下未保存的录入留下的%1行商品，请核对后再保存。").arg(lines));
    };
    const auto leftLine = [](const QString& n, const QString& g, const QString& key) {
        execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_zsl,jh_dj,jh_je,jh_zje,a_name,a_key) "
                "values (?,?,2,2,3,6,6,'admin',?)",
                {n, g, key});
    };
    struct Case {
        const char* what;
        QString key; // of the copy gone
        bool serverOnly;
    };
    const QString otherPcKey = makeCopyKey(QStringLiteral("0badc0de"), QStringLiteral("00000000"), 4242, 4242,
                                           QStringLiteral("abcdef"));
    const Case cases[] = {
        {"a copy killed on this PC", goneCopyKey(), false},
        // A copy of another PC without a session and silent longer than the limit.
        {"a copy of another PC long silent", otherPcKey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.serverOnly && !testOnServer())
            continue;
        execSql("delete from jxc_jhsp");
        execSql("delete from jxc_jhd");
        if (c.serverOnly)
            execSql(QStringLiteral("insert into %1 (cb_key,cb_beat) values (?,extract(epoch from clock_timestamp())-?)")
                        .arg(QLatin1String(kCopyBeatTable)),
                    {c.key, kCopyGoneSeconds + 60});

        // Found when the entry opens at the number.
        {
            auto probe = newEntry();
            const QString n = probe->djh();
            probe.reset();
            leftLine(n, QStringLiteral("G1"), c.key);
            leftLine(n, QStringLiteral("G2"), c.key);
            m_prompt.clear();
            auto e = newEntry();
            EXPECT_EQ(e->djh(), n);
            expectTakenShown(2);
            EXPECT_EQ(gridGoods(*e), "G1,G2");
            e->updateBottomJe();
            m_prompt.answerYes();
            ASSERT_TRUE(e->save()) << m_prompt.lastText().toStdString();
            EXPECT_EQ(linesUnder(n), "G1:2,G2:2");
        }
        // Left beside the entry's own line by a copy that checked the number at the same time and is gone since.
        {
            auto e = newEntry();
            const QString n = e->djh();
            ASSERT_FALSE(e->number().ensureFree(e->header.date));
            e->insertLine(lineOf(QStringLiteral("G3"), 1, 2.5));
            EXPECT_EQ(gridGoods(*e), "G3");
            e->updateBottomJe();
            leftLine(n, QStringLiteral("G1"), c.key);
            m_prompt.clear();
            m_prompt.answerYes();
            EXPECT_FALSE(e->save());
            expectTakenShown(1);
            EXPECT_EQ(val("select count(*) from jxc_jhd where gl_djh=?", {n}), "0");
            EXPECT_EQ(gridGoods(*e), "G1,G3");
            EXPECT_DOUBLE_EQ(e->header.due, 8.5);
            m_prompt.answerYes();
            ASSERT_TRUE(e->save()) << m_prompt.lastText().toStdString();
            EXPECT_EQ(e->savedNumber(), n);
            EXPECT_EQ(linesUnder(n), "G1:2,G3:1");
        }
        // Found when the entry's date moves to the day they stand under.
        {
            const QDate day = velko::today().addDays(-1);
            const QString n = QStringLiteral("CJ") + day.toString("yyMMdd") + QStringLiteral("10001");
            execSql("delete from jxc_jhsp where gl_djh=?", {n});
            execSql("delete from jxc_jhd where gl_djh=?", {n});
            leftLine(n, QStringLiteral("G2"), c.key);
            leftLine(n, QStringLiteral("G3"), c.key);
            leftLine(n, QStringLiteral("G1"), c.key);
            auto e = newEntry();
            m_prompt.clear();
            ASSERT_TRUE(e->changeDate(day.toString("yyyy-MM-dd")));
            EXPECT_EQ(e->djh(), n);
            EXPECT_EQ(m_prompt.records().size(), size_t(1));
            expectTakenShown(3);
            EXPECT_EQ(gridGoods(*e), "G1,G2,G3");
        }
    }
}

// The other copy on another PC falls silent for longer than the limit (its
// session gone, its heartbeat old): this copy's entry takes its lines and
// its picker its staged goods, each shown with how many. When it is back it
// is told where they went: saved here under their number, or in this PC's
// entry, not yet saved.
TEST_F(OneLoginCopies, ACopyBackAfterALongSilenceIsToldWhereItsLinesAndStagedGoodsWent)
{
    if (!testOnServer())
        GTEST_SKIP() << "the heartbeat is the server's";
    for (const bool savedHere : {true, false}) {
        SCOPED_TRACE(savedHere ? "saved here" : "still in the entry here");
        execSql("delete from jxc_jhsp");
        execSql("delete from jxc_jhd");
        OtherCopy other("another PC");
        const QString key = other.ask("key");
        const QString n = other.ask("add G1 1 10");
        ASSERT_FALSE(n.isEmpty());
        ASSERT_EQ(other.ask("add G2 2 5"), n);
        ASSERT_EQ(other.ask("add G3 3 2.5"), n);
        ASSERT_EQ(other.ask("stage G2"), "1");
        ASSERT_EQ(other.ask("lines"), n + " G1,G2,G3");
        ASSERT_EQ(other.ask("told"), "");

        ASSERT_EQ(val("select pg_terminate_backend(pid,5000) from pg_stat_activity where application_name=?",
                      {copySessionName(key)}),
                  "True");
        ASSERT_EQ(execSqlRows(QStringLiteral("update %1 set cb_beat=cb_beat-? where cb_key=?").arg(QLatin1String(kCopyBeatTable)),
                              {kCopyGoneSeconds + 60, key}),
                  1);

        m_prompt.clear();
        auto mine = newEntry();
        EXPECT_EQ(mine->djh(), n);
        EXPECT_EQ(m_prompt.texts(), QStringList{"本单已列入此前同一单号下未保存的录入留下的3行商品，请核对后再保存。"});
        EXPECT_EQ(gridGoods(*mine), "G1,G2,G3");
        doc::Staging picker(cgjhKind());
        m_prompt.clear();
        picker.open();
        ASSERT_EQ(picker.rows().rowCount(), 1);
        EXPECT_EQ(picker.rows().text("g_sn"), "G2");
        EXPECT_EQ(m_prompt.texts(), QStringList{"已选商品中列入了此前未保存的录入留下的1行商品，请核对后再确定。"});
        QString where = "列入该电脑正在录入、尚未保存的单据：" + n;
        if (savedHere) {
            mine->updateBottomJe();
            m_prompt.answerYes();
            ASSERT_TRUE(mine->save()) << m_prompt.lastText().toStdString();
            EXPECT_EQ(mine->savedNumber(), n);
            where = "已保存为单据：" + n;
        }

        // Back: its timer connects again, then its window reads its grid and its picker.
        EXPECT_EQ(other.ask("beat"), "ok");
        EXPECT_EQ(other.ask("beat"), "ok");
        EXPECT_EQ(other.ask("lines"), n);
        EXPECT_EQ(other.ask("told"),
                  "本机与服务器失去联系的时间较长，本单此前录入的3行商品已由另一台电脑接手，" + where + "。");
        EXPECT_EQ(other.ask("staged"), "0");
        EXPECT_EQ(other.ask("told"), "本机与服务器失去联系的时间较长，此前选好、尚未加入单据的1行商品已由另一台电脑接手。");
        // Told once: reading them again says nothing more.
        EXPECT_EQ(other.ask("lines"), n);
        EXPECT_EQ(other.ask("staged"), "0");
        EXPECT_EQ(other.ask("told"), "");
        EXPECT_EQ(other.ask("save"), "refused 单据中没有业务发生，不能保存！");
        EXPECT_EQ(linesUnder(n), "G1:1,G2:2,G3:3");
        EXPECT_EQ(val("select count(*) from jxc_jhd"), savedHere ? "1" : "0");
    }
}

// The goods picker of the next entry takes what a copy gone left staged and
// says how many, as the entry does with left lines; what the list would not
// show goes, and a running copy's staged goods stay its own.
TEST_F(OneLoginCopies, StagedGoodsOfACopyGoneAreTakenAndShownByTheNextPicker)
{
    const QString t = cgjhKind().staging.table;
    const auto stage = [&](const QString& g, double dzl, const QString& key) {
        execSql(QStringLiteral("insert into %1 (g_sn,ts_sl,ts_dj,ts_dzl,a_name,a_key) values (?,1,2,?,'admin',?)").arg(t),
                {g, dzl, key});
    };
    stage("G1", 1, goneCopyKey());
    stage("G3", 1, goneCopyKey());
    stage("G2", 0, goneCopyKey()); // not a row the list shows
    stage("G2", 1, runningCopyKeyOnThisPc());
    stage("G3", 1, copyKey()); // this copy's earlier pick
    doc::Staging picker(cgjhKind());
    m_prompt.clear();
    picker.open();
    EXPECT_EQ(m_prompt.texts(), QStringList{"已选商品中列入了此前未保存的录入留下的2行商品，请核对后再确定。"});
    EXPECT_EQ(queryRows(QStringLiteral("select g_sn from %1 where a_key=? order by g_sn").arg(t), {copyKey()}), "G1\nG3");
    EXPECT_EQ(picker.rows().rowCount(), 2);
    EXPECT_EQ(val(QStringLiteral("select count(*) from %1 where a_key=?").arg(t), {goneCopyKey()}), "0");
    EXPECT_EQ(val(QStringLiteral("select count(*) from %1 where a_key=?").arg(t), {runningCopyKeyOnThisPc()}), "1");

    // Opened again: its own earlier picks go, nothing more is taken or said.
    m_prompt.clear();
    picker.open();
    EXPECT_EQ(picker.rows().rowCount(), 0);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}
