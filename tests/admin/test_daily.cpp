/*
 * Checks the daily tools against a real test database: the log search, the tip of the day, the
 * stock alarm and the note. Searches come back as a bound query, which the fixture's column helper
 * runs so that both the rows and their order can be compared. Each test first puts in or clears
 * the rows it depends on, and the tip test also fixes the clock, so expected values can be written
 * out in full.
 */
#include "admin/daily_service.h"

#include "core/dataset.h"
#include "core/db.h"
#include "fixture.h"
#include "platform/clock.h"

using namespace velko;

namespace {

class DailyTest : public test::BooksTest {
protected:
    // Returns one column in the order the query gives its rows, so comparing the lists checks the
    // sorting as well.
    QStringList column(const BoundQuery& q, const char* field)
    {
        DataSet ds;
        ds.open(q.sql, q.params);
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.textAt(r, QString::fromLatin1(field));
        return out;
    }
    // kc is the total stock and zdkc the level it is measured against. The total is not worked out
    // from the stock rows, so a test must keep it equal to the sum of its stock() calls.
    void goods(const char* sn, const char* name, double kc, int zdkc, bool jy = false, const char* jm = "")
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_zdkc,g_jy,dw_name) values (?,?,?,?,?,?,'个')"),
                {QString::fromLatin1(sn), QString::fromUtf8(name), QString::fromLatin1(jm), kc, zdkc, jy ? 1 : 0});
    }
    void stock(const char* sn, const char* ck, double sl)
    {
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values (?,?,?)"),
                {QString::fromLatin1(sn), QString::fromLatin1(ck), sl});
    }
};

TEST_F(DailyTest, LogSearchTakesThePeriodUpTo235900AndTheKeyInTextOrOperator)
{
    // Entries already in the log would otherwise turn up among the expected notes.
    execSql(QStringLiteral("delete from jxc_log"));
    const char* rows[][3] = {
        {"2026-11-30 23:59:59", "admin", "上月最后"},
        {"2026-12-01 00:00:00", "admin", "月初"},
        {"2026-12-15 23:58:59", "张三", "登录系统"},
        {"2026-12-15 23:59:30", "admin", "太晚了"},
        {"2026-12-10 10:00:00", "admin", "删除客户：张家口"},
        {"2026-12-11 10:00:00", "admin", "100%完成"},
    };
    for (const auto& r : rows)
        execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
                {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    const QDate from(2026, 12, 1), to(2026, 12, 15);
    struct Case {
        const char* key;
        // Ids follow the insertion order, not the time: the entry of 12-11 was put in last and so
        // comes before the one of 12-15. The one at 23:59:30 on the last day falls outside the
        // period, the one at 23:58:59 inside.
        QStringList notes; // newest id first
    } cases[] = {
        {"", {"100%完成", "删除客户：张家口", "登录系统", "月初"}},
        {" 张 ", {"删除客户：张家口", "登录系统"}},
        {"ADMIN", {"100%完成", "删除客户：张家口", "月初"}},
        {"%", {}}, // the key in its safe form (full-width) does not match the ASCII sign
        {"无此内容", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(column(logSearchSql(from, to, QString::fromUtf8(c.key)), "log_note"), c.notes) << c.key;
    clearLog();
    // The widest period finds nothing, so clearing leaves no entry of its own behind.
    EXPECT_EQ(column(logSearchSql(QDate(2000, 1, 1), QDate(9999, 12, 31), {}), "log_note"), QStringList{});
}

TEST_F(DailyTest, TipsRotateByDayAndPageRoundBothWays)
{
    // With the clock fixed, the date written by recordTip is known, and it stays the same through
    // all four passes.
    ClockGuard clock(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    const QStringList ids = test::queryRows(QStringLiteral("select id from jxc_mryt order by id")).split('\n');
    ASSERT_GE(ids.size(), 3);
    // The seeded tips, all of state 0, show second, third, second, third.
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        const Tip t = tipForToday();
        shown << QString::number(t.id);
        // The box is ticked in passes 0 and 2 and unticked in 1 and 3, so the last stored value is
        // false.
        recordTip(t.id, i % 2 == 0);
        EXPECT_EQ(getSqlValue(QStringLiteral("select mr_rq from jxc_mryt where mr_state='1'")),
                  QStringLiteral("2026-12-15"));
    }
    EXPECT_EQ(shown, (QStringList{ids[1], ids[2], ids[1], ids[2]}));
    EXPECT_FALSE(tipShowAtStart()); // the last recording stored the box unticked
    // Four recordings leave a single marked row: marking a tip unmarks the one before.
    EXPECT_EQ(test::queryRows(QStringLiteral("select count(*) from jxc_mryt where mr_state='1'")), QStringLiteral("1"));

    const qint64 first = ids.first().toLongLong(), last = ids.last().toLongLong();
    EXPECT_EQ(neighbourTip(last, true).id, first);
    EXPECT_EQ(neighbourTip(first, false).id, last);
    EXPECT_EQ(neighbourTip(first, true).id, ids[1].toLongLong());
    EXPECT_FALSE(neighbourTip(first, true).text.isEmpty());

    execSql(QStringLiteral("delete from jxc_mryt"));
    // Id 0 stands for no tip when the table is empty.
    EXPECT_EQ(tipForToday().id, 0);
}

TEST_F(DailyTest, StockAlarmByTotalOrByOneWarehouse)
{
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100002','二号库','')"));
    goods("10000001", "螺丝刀", 12, 10, false, "LSD");   // 6 + 6: enough in total, short in each
    goods("10000002", "扳手", 3, 10);                      // short everywhere
    goods("10000003", "停用螺丝", 0, 10, true);            // disabled
    goods("10000004", "锤子", 20, 10);                     // enough
    goods("10000005", "钳子", 1, 5);                       // short in total, no stock row in 二号库
    stock("10000001", "100001", 6);
    stock("10000001", "100002", 6);
    stock("10000002", "100001", 3);
    stock("10000002", "100002", 0);
    stock("10000004", "100002", 20);
    stock("10000005", "100001", 1);
    struct Case {
        const char* ck;
        const char* key;
        // Item 10000001 has 12 against 10 in total, so "-1" leaves it out, but its 6 in either
        // warehouse is short. 10000005 is missing from 100002 because it has no stock row there.
        // The key finds 10000001 by part of its name or, in either case of letters, by its g_jm.
        QStringList codes; // lowest stock first
    } cases[] = {
        {"-1", "", {"10000005", "10000002"}},
        {"100001", "", {"10000005", "10000002", "10000001"}},
        {"100002", "", {"10000002", "10000001"}},
        {"100002", "螺丝", {"10000001"}},
        {"100001", "lsd", {"10000001"}},
        {"-1", "螺丝", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(column(stockAlarmSql(QString::fromLatin1(c.ck), QString::fromUtf8(c.key)), "g_sn"), c.codes)
            << c.ck << " " << c.key;
    // With a warehouse given, kc is the stock in that warehouse, 0 and 6, not the totals 3 and 12.
    EXPECT_EQ(column(stockAlarmSql(QStringLiteral("100002"), {}), "kc"), (QStringList{"0", "6"}));
}

TEST_F(DailyTest, NoteKeepsItsRichTextInOneRowAndEmptyBecomesNoContent)
{
    EXPECT_EQ(loadNote(), QString());
    const QString rich = QStringLiteral("<html><body><p><b>粗体</b> <i>斜体</i></p></body></html>");
    saveNote(rich, QStringLiteral("粗体 斜体"));
    EXPECT_EQ(loadNote(), rich);
    // The markup is not empty but the plain text is only blanks, and that counts as an empty note.
    saveNote(QStringLiteral("<p> </p>"), QStringLiteral("  "));
    EXPECT_EQ(loadNote(), kEmptyNote);
    // Two saves leave one row, so the second replaced the first.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bqjl")), QStringLiteral("1"));
}

} // namespace
