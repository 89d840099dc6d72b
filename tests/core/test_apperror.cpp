/*
 * Checks how errors reach the operator and the log: code run through guarded or guardedSlot
 * throws, the exception stops there, a prompt shows a cleaned message, and the failing SQL goes to
 * the error log. The fixture's m_prompt records the boxes, while readLog reads the log file back.
 */
#include "core/apperror.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/login.h"
#include "fixture.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

using namespace velko;
using velko::test::BooksTest;

namespace {

// Gives an empty string when the log cannot be opened, so a check that something is absent proves
// nothing unless another check finds text in the same log.
QString readLog()
{
    QFile f(errorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_F(BooksTest, FailingStatementShowsTheMessageAndLogsTheStatement)
{
    EXPECT_TRUE(errorLogPath().startsWith(path(QString())));
    EXPECT_FALSE(guarded([] {
        execSql(QStringLiteral("update jxc_goods set g_nosuch=? where g_sn=?"), {QStringLiteral("值1"), 10000001});
    }));
    ASSERT_EQ(m_prompt.records().size(), 1u);
    const QString shown = m_prompt.lastText();
    EXPECT_EQ(m_prompt.records()[0].caption, QStringLiteral("系统提示"));
    // The engine's words name the column ("no such column: g_nosuch", "column "g_nosuch" ... does not exist").
    EXPECT_TRUE(shown.contains(QStringLiteral("g_nosuch"))) << shown.toStdString();
    EXPECT_EQ(shown, shown.toLower());
    // The bound value must stay out of the box just as the SQL does; both are looked for in the
    // log below.
    for (const char* sqlText : {"update", "jxc_goods set", "where", "sql", "值1"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(sqlText))) << sqlText;

    const QString log = readLog();
    EXPECT_TRUE(log.contains(QStringLiteral("update jxc_goods set g_nosuch=? where g_sn=?"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("'值1', '10000001'"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[admin]")));
    EXPECT_EQ(QFile::permissions(errorLogPath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // Datasets report the same way.
    m_prompt.clear();
    // The log still holds the first failure, so this statement uses different text to prove that a
    // new entry was written.
    EXPECT_FALSE(guarded([] { openQuerySelect(QStringLiteral("select g_nosuch from jxc_goods where g_sn=?"), {7}); }));
    EXPECT_FALSE(m_prompt.lastText().contains(QStringLiteral("select")));
    EXPECT_TRUE(readLog().contains(QStringLiteral("select g_nosuch from jxc_goods where g_sn=?")));
}

TEST_F(BooksTest, ErrorLogNeverHoldsAPasswordOrItsHash)
{
    const QString hash = hashPassword(QStringLiteral("秘密Pw"));
    struct Case {
        QString sql;
        SqlParams params;
    } cases[] = {
        {QStringLiteral("update jxc_admin set a_pwd=?, a_nosuch=1 where a_name=?"), {hash, QStringLiteral("admin")}},
        {QStringLiteral("update jxc_admin set a_pwd=?, a_nosuch=1 where a_name=?"), {QStringLiteral("秘密Pw"), QStringLiteral("admin")}},
        {QStringLiteral("update jxc_admin set a_nosuch=? where a_name=?"), {hash, QStringLiteral("admin")}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(guarded([&] { execSql(c.sql, c.params); }));
    const QString log = readLog();
    EXPECT_TRUE(log.contains(QStringLiteral("a_pwd=?")));
    EXPECT_TRUE(log.contains(QStringLiteral("***")));
    EXPECT_FALSE(log.contains(QStringLiteral("秘密")));
    EXPECT_FALSE(log.contains(QStringLiteral("$argon2")));
    // Twenty characters from inside the hash catch a mask that hides only its start.
    EXPECT_FALSE(log.contains(hash.mid(30, 20)));
}

TEST_F(BooksTest, SlotThatThrowsShowsTheBoxAndTheProgramGoesOn)
{
    QPushButton button;
    int runs = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, guardedSlot([&] {
                         // Counted before the statement throws, so two clicks give 2 even though
                         // neither run finishes.
                         ++runs;
                         execSql(QStringLiteral("select * from jxc_nosuch"));
                     }));
    button.click();
    button.click();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(m_prompt.records().size(), 2u);
    EXPECT_EQ(m_prompt.records()[1].caption, QStringLiteral("系统提示"));
    EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("jxc_nosuch"))) << m_prompt.lastText().toStdString();

    // A slot that takes the signal's argument gets it.
    QComboBox combo;
    // Filling the empty combo already moves its index from -1 to 0. Connecting afterwards keeps
    // that change from reaching the slot, and setCurrentIndex(1) is then a real change.
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    int seen = -1;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, &combo, guardedSlot([&](int i) {
                         seen = i;
                         throw std::runtime_error("Bad Index");
                     }));
    combo.setCurrentIndex(1);
    EXPECT_EQ(seen, 1);
    // An exception that is not from the database is shown too, in lower case.
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("bad index"));
    EXPECT_EQ(combo.currentIndex(), 1);
}

} // namespace
