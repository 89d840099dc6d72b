/*
 * Checks the operation log: that writeLog stores time, operator and note, how it cuts a long note,
 * and that an entry shares the fate of the surrounding transaction. The first three tests empty
 * jxc_log so that row counts are exact, then write and read back. The last test covers the
 * per-user counters and the two document check hooks.
 */
#include "core/oplog.h"
#include "platform/clock.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "fixture.h"

#include <QRegularExpression>

using namespace velko;

namespace {

class OpLogTest : public test::BooksTest {
protected:
    // Ordering by id returns entries in the order they were written, which lets the tests walk
    // through them with next().
    DataSet logRows() { return openQuerySelect(QStringLiteral("select * from jxc_log order by id")); }
};

TEST_F(OpLogTest, WritesTimeOperatorAndNote)
{
    execSql(QStringLiteral("delete from jxc_log"));
    gOperatorName = QStringLiteral("张三");
    // One second of slack on either side keeps the comparison from depending on the moment of the
    // call.
    const QDateTime before = velko::now().addSecs(-1);
    writeLog(QStringLiteral("登录系统"));
    writeLog(QStringLiteral("O'Brien \"引号\" %_; drop table jxc_log"));
    const QDateTime after = velko::now().addSecs(1);

    DataSet ds = logRows();
    ASSERT_EQ(ds.rowCount(), 2);
    const QString time = ds.text(QStringLiteral("log_time"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$")).match(time).hasMatch()) << time.toStdString();
    const QDateTime logged = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // log_time has no milliseconds, so the lower bound drops them too: 10:00:05.700 becomes
    // 10:00:05.000.
    EXPECT_TRUE(logged >= before.addMSecs(-before.time().msec()) && logged <= after) << time.toStdString();
    EXPECT_EQ(ds.text(QStringLiteral("a_name")), QStringLiteral("张三"));
    EXPECT_EQ(ds.text(QStringLiteral("log_note")), QStringLiteral("登录系统"));
    ds.next();
    // Stored exactly as given: the value is bound, not spliced into the SQL.
    EXPECT_EQ(ds.text(QStringLiteral("log_note")), QStringLiteral("O'Brien \"引号\" %_; drop table jxc_log"));
}

TEST_F(OpLogTest, NoteIsCutAt200Characters)
{
    execSql(QStringLiteral("delete from jxc_log"));
    QString note;
    // Three hundred different characters, so that keeping any other 200 than the first ones would
    // show.
    for (int i = 0; i < 300; ++i) note += QChar(u'一' + i);
    writeLog(note);
    // Exactly 200 characters must pass unshortened.
    writeLog(QString(200, u'x'));
    // A character outside the basic plane straddling the cut is dropped whole.
    writeLog(QString(199, u'y') + QString::fromUcs4(U"\U00020000") + QStringLiteral("z"));
    // A null note still writes an entry, which makes four rows.
    writeLog(QString());

    DataSet ds = logRows();
    ASSERT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(ds.text(QStringLiteral("log_note")), note.left(200));
    ds.next();
    EXPECT_EQ(ds.text(QStringLiteral("log_note")), QString(200, u'x'));
    ds.next();
    // The character takes two UTF-16 units, at 200 and 201. Cutting at 200 would leave half of it,
    // so 199 characters remain.
    EXPECT_EQ(ds.text(QStringLiteral("log_note")), QString(199, u'y'));
    ds.next();
    EXPECT_EQ(ds.text(QStringLiteral("log_note")), QString());
}

TEST_F(OpLogTest, EntryFallsWithTheOperationAndMissingTableThrows)
{
    execSql(QStringLiteral("delete from jxc_log"));
    {
        // Leaving the block destroys the transaction without a commit, and the entry is rolled
        // back with it.
        Transaction t;
        writeLog(QStringLiteral("审核"));
        // not committed
    }
    EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from jxc_log")), 0);
    {
        Transaction t;
        writeLog(QStringLiteral("审核"));
        t.commit();
    }
    EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from jxc_log")), 1);

    // A failure to log is reported to the caller as DbError and not swallowed.
    execSql(QStringLiteral("drop table jxc_log"));
    EXPECT_THROW(writeLog(QStringLiteral("退出系统")), DbError);
}

TEST_F(OpLogTest, UsageCountersAndHooks)
{
    // u_xspl starts as NULL, so the 1 expected below shows that NULL is counted as zero.
    execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_cgpl,u_xspl) values ('100002','李四',5,NULL)"));
    incUserCgpl(QStringLiteral("100001"));
    incUserCgpl(QStringLiteral("100001"));
    incUserXspl(QStringLiteral("100001"));
    incUserXspl(QStringLiteral("100002"));
    // The whole text is looked up as one user number. No user has it, so the counters stay at 2
    // and 5.
    incUserCgpl(QStringLiteral("100002' or '1'='1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select u_cgpl from jxc_user where u_sn='100001'")), QStringLiteral("2"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select u_xspl from jxc_user where u_sn='100001'")), QStringLiteral("1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select u_cgpl from jxc_user where u_sn='100002'")), QStringLiteral("5"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select u_xspl from jxc_user where u_sn='100002'")), QStringLiteral("1"));

    EXPECT_EQ(canCheckDj(QStringLiteral("CJ26121510001"), QStringLiteral("2026-12-15")), QStringLiteral("ok"));
    EXPECT_EQ(canUnCheckDj(QStringLiteral("CJ26121510001")), QStringLiteral("ok"));
}

} // namespace
