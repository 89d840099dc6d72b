/*
 * Tests the database layer from single statements up to the program's error handler. getSqlValue
 * and getSqlNumber read one value, execSql binds its parameters, Transaction ties statements
 * together by scope, and DataSet holds rows under a cursor. Failures travel as DbError until
 * guarded or ApplicationEvents1Exception turns them into a box. Tests on BooksTest find the books
 * already open, while those on ProgramDirTest start from a program folder and open or damage the
 * file themselves.
 */
#include "core/apperror.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/firststart.h"
#include "fixture.h"

#include <QFile>
#include <QSqlDatabase>

using namespace velko;
using velko::test::BooksTest;
using velko::test::ProgramDirTest;

namespace {
// Holds one column of each kind the tests need. The table also gets an id that counts from 1 in
// the order of the inserts, and the tests pick their rows by it.
void makeScratchTable()
{
    test::createTestTable("t_scratch", {{"n", "numeric(28,8)"}, {"s", "varchar(8)"}, {"b", "bit"}, {"i", "int"}});
}
} // namespace

TEST_F(BooksTest, GetSqlValueGivesTextOrEmpty)
{
    makeScratchTable();
    // No row at all reads the same as a NULL, so a caller who must tell them apart has to count.
    EXPECT_EQ(getSqlValue("select s from t_scratch"), "");
    execSql("insert into t_scratch (n,s,b,i) values (?,?,?,?)", {3.0, QVariant(), 1, 7});
    execSql("insert into t_scratch (n,s,b,i) values (?,?,?,?)", {2.5, "abc", 0, 0});
    EXPECT_EQ(getSqlValue("select s from t_scratch where id=1"), "") << "NULL gives empty text";
    EXPECT_EQ(getSqlValue("select n from t_scratch where id=1"), "3") << "3.0 reads as 3";
    EXPECT_EQ(getSqlValue("select n from t_scratch where id=2"), "2.5");
    EXPECT_EQ(getSqlValue("select b from t_scratch where id=1"), "True");
    EXPECT_EQ(getSqlValue("select b from t_scratch where id=2"), "False");
    EXPECT_EQ(getSqlValue("select i from t_scratch where id=1"), "7");
    // Held as whole numbers, 3/2 would give 1.
    EXPECT_EQ(getSqlValue("select n/2 from t_scratch where id=1"), "1.5") << "numbers are stored as REAL";
    EXPECT_EQ(getSqlValue("select count(*) from t_scratch where s=?", {"ABC"}), "1") << "text compares without case";
    EXPECT_DOUBLE_EQ(getSqlNumber("select sum(n) from t_scratch"), 5.5);
    // Where the text form gives empty text for a missing row, the number form gives 0.
    EXPECT_DOUBLE_EQ(getSqlNumber("select n from t_scratch where id=99"), 0);
}

TEST_F(BooksTest, BoundParametersKeepQuotesAsTyped)
{
    makeScratchTable();
    // Pasted into the statement, the quote would end the text and the rest would run as SQL;
    // bound, it is merely a value.
    const QString evil = "a'); drop table jxc_goods; --";
    execSql("insert into t_scratch (s) values (?)", {evil});
    EXPECT_EQ(getSqlValue("select s from t_scratch"), evil);
    EXPECT_TRUE(tableExists("jxc_goods"));
}

TEST_F(BooksTest, ControlCharactersNeverReachTheStatement)
{
    // A NUL cut a server's statement in two ("unterminated quoted string");
    // the other controls no text box shows go with it, tab and line breaks stay.
    makeScratchTable();
    struct Case {
        QString typed, stored;
    };
    // Added as a character of its own, because a text made from a plain C literal would end at the
    // NUL.
    const QChar nul(0);
    const Case cases[] = {
        {QString("螺") + nul + "丝", "螺丝"},
        {QString(nul) + "'x" + nul, "'x"},
        {QString("a") + QChar(0x01) + QChar(0x1b) + QChar(0x7f) + QChar(0x85) + "b", "ab"},
        {"行一\r\n行二\t列", "行一\r\n行二\t列"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The read below names no row, so the table may hold the current case alone.
        execSql("delete from t_scratch");
        execSql("insert into t_scratch (s) values (?)", {c.typed});
        EXPECT_EQ(getSqlValue("select s from t_scratch"), c.stored);
        // A search key typed with the same characters finds it.
        EXPECT_EQ(getSqlValue("select count(*) from t_scratch where s=? and s like ?", {c.typed, "%" + c.typed + "%"}),
                  "1");
    }
}

TEST_F(BooksTest, ErrorsThrowAndDropOfMissingTableIsQuiet)
{
    EXPECT_THROW(execSql("select * from no_such_table"), DbError);
    EXPECT_THROW(getSqlValue("select nonsense from jxc_goods"), DbError);
    EXPECT_NO_THROW(dropTableIfExists("jxc_no_such"));
    // Quiet means no box for the user either, not just no exception.
    EXPECT_TRUE(m_prompt.records().empty());
    dropTableIfExists("jxc_skin");
    EXPECT_FALSE(tableExists("jxc_skin"));
    // Only a table name: anything else is refused before it reaches SQL.
    EXPECT_THROW(dropTableIfExists("jxc_goods; drop table jxc_admin"), DbError);
    EXPECT_THROW(dropTableIfExists("jxc_goods,jxc_admin"), DbError);
    // jxc_goods stands first in both refused texts, so dropping whatever comes before the
    // separator would show here.
    EXPECT_TRUE(tableExists("jxc_goods"));
    EXPECT_TRUE(tableExists("jxc_admin"));
}

TEST_F(BooksTest, TransactionRollsBackUnlessCommitted)
{
    makeScratchTable();
    {
        // Leaving the block without commit() rolls back in the destructor, so the inserted row is
        // gone.
        Transaction tx;
        execSql("insert into t_scratch (s) values ('a')");
    }
    EXPECT_EQ(getSqlValue("select count(*) from t_scratch"), "0");
    {
        Transaction tx;
        execSql("insert into t_scratch (s) values ('a')");
        tx.commit();
    }
    EXPECT_EQ(getSqlValue("select count(*) from t_scratch"), "1");
    EXPECT_FALSE(inTransaction());
}

TEST_F(BooksTest, NestedTransactionJoinsOuter)
{
    makeScratchTable();
    {
        Transaction outer;
        {
            Transaction inner;
            EXPECT_FALSE(inner.isOuter());
            execSql("insert into t_scratch (s) values ('in')");
            // An inner commit does not end the transaction; it reports that its part is done, and
            // the outer commit writes both rows.
            inner.commit();
        }
        execSql("insert into t_scratch (s) values ('out')");
        // Nothing is visible to another connection before the outer commit.
        outer.commit();
    }
    EXPECT_EQ(getSqlValue("select count(*) from t_scratch"), "2");

    // An inner step that did not finish spoils the whole operation.
    {
        Transaction outer;
        execSql("insert into t_scratch (s) values ('x')");
        { Transaction inner; }
        // The inner transaction ended without a commit, so the outer one refuses to commit and
        // rolls back when it goes out of scope. The row x is lost and the count stays 2.
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(getSqlValue("select count(*) from t_scratch"), "2");
    EXPECT_FALSE(inTransaction());
}

TEST_F(BooksTest, FailureInsideTransactionLeavesNothing)
{
    makeScratchTable();
    try {
        Transaction tx;
        execSql("insert into t_scratch (s) values ('a')");
        // The exception destroys tx before the handler below runs, so the first insert is already
        // undone when the count is read.
        execSql("insert into no_such_table values (1)");
        tx.commit();
        FAIL() << "expected an error";
    } catch (const DbError&) {
    }
    EXPECT_EQ(getSqlValue("select count(*) from t_scratch"), "0");
}

struct SqlFnCase {
    const char* expr;
    const char* expected;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of SqlFnCase. It
// prints the expression where the raw bytes of the struct would otherwise appear.
void PrintTo(const SqlFnCase& c, std::ostream* os) { *os << c.expr; }

class SqlFunctions : public BooksTest, public ::testing::WithParamInterface<SqlFnCase> {};

TEST_P(SqlFunctions, GiveTheOldEngineResults)
{
    // A negative start counts from the end on SQLite only; the program's SQL does not use it.
    if (test::testOnServer() && QByteArray(GetParam().expr).contains(",-"))
        GTEST_SKIP() << "SQLite's own substr form";
    // Both sides are read as UTF-8 because some expressions hold Chinese text. A NULL result
    // arrives as empty text, which is what the cases for a junk date and a null number expect.
    EXPECT_EQ(getSqlValue(QStringLiteral("select ") + QString::fromUtf8(GetParam().expr)),
              QString::fromUtf8(GetParam().expected))
        << GetParam().expr;
}

// datediff counts the borders crossed, not the time passed: two minutes around midnight are 1 day,
// and 31 December to 1 January is 1 year. len counts characters, so 商品abc is 5. Positions start at
// 1, so mid from 3 for 6 takes 231119 out of CJ23111910001. val reads the number a text begins
// with, or gives 0. roundrule falls back to two places when asked for nine, so 1.23456789 becomes
// 1.23.
INSTANTIATE_TEST_SUITE_P(
    Db, SqlFunctions,
    ::testing::Values(SqlFnCase{"datediff('d','2023-11-19','2023-11-25')", "6"},
                      SqlFnCase{"datediff('d','2023-11-25','2023-11-19')", "-6"},
                      SqlFnCase{"datediff('d','2023-11-19 23:59','2023-11-20 00:01')", "1"},
                      SqlFnCase{"datediff('m','2023-01-31','2023-02-01')", "1"},
                      SqlFnCase{"datediff('yyyy','2022-12-31','2023-01-01')", "1"},
                      SqlFnCase{"datediff('d','junk','2023-01-01')", ""},
                      SqlFnCase{"isnumeric('12.5')", "1"}, SqlFnCase{"isnumeric('12a')", "0"},
                      SqlFnCase{"isnumeric('')", "0"}, SqlFnCase{"isnumeric(7)", "1"},
                      SqlFnCase{"len('商品abc')", "5"}, SqlFnCase{"substr('CJ23111910001',1,2)", "CJ"},
                      SqlFnCase{"substr('CJ23111910001',-5)", "10001"}, SqlFnCase{"mid('CJ23111910001',3,6)", "231119"},
                      SqlFnCase{"val('12.5kg')", "12.5"}, SqlFnCase{"val('kg')", "0"},
                      SqlFnCase{"roundrule(2.675,2)", "2.68"}, SqlFnCase{"roundrule(2.5,0)", "3"},
                      SqlFnCase{"roundrule(1.005,2)", "1.01"}, SqlFnCase{"roundrule(1.23456789,9)", "1.23"},
                      SqlFnCase{"roundrule(0.123456785,8)", "0.12345679"}, SqlFnCase{"roundrule(null,2)", ""}));

TEST(RoundRule, AddsTheSmallAmountThenRounds)
{
    // The small amount is added whatever the sign, so halves go up: 2.5 gives 3 but -2.5 gives -2.
    // It also lifts 1.005, held in binary as slightly less, to 1.01, and 0.000000004 to a full
    // step at eight places, where plain rounding gives 0. A count of places of -1 is taken as two.
    struct C {
        double v;
        int d;
        double r;
    } cases[] = {{2.675, 2, 2.68}, {1.005, 2, 1.01}, {2.5, 0, 3}, {-2.5, 0, -2}, {0.1 + 0.2, 2, 0.3},
                 {123.456, -1, 123.46}, {0.000000004, 8, 0.00000001}, {-0.0000000001, 2, 0}};
    for (const C& c : cases)
        EXPECT_DOUBLE_EQ(roundRule(c.v, c.d), c.r) << c.v << " to " << c.d;
    // The comparison above takes -0 and 0 as equal, so the text is needed to show that no minus
    // sign is left.
    EXPECT_EQ(numText(roundRule(-0.0000000001, 2)), "0");
}

TEST(NumText, ShortestForm)
{
    EXPECT_EQ(numText(3.0), "3");
    EXPECT_EQ(numText(-2.5), "-2.5");
    // The sum is really 0.30000000000000004; the text drops such a tail, and the small number
    // below is written without an exponent.
    EXPECT_EQ(numText(0.1 + 0.2), "0.3");
    EXPECT_EQ(numText(1234567.891), "1234567.891");
    EXPECT_EQ(numText(0.00001), "0.00001");
    EXPECT_DOUBLE_EQ(textNum(" 12.5 "), 12.5);
    // Text that is no number counts as 0, just as empty text does, and never throws.
    EXPECT_DOUBLE_EQ(textNum("abc"), 0);
    EXPECT_DOUBLE_EQ(textNum(""), 0);
}

TEST_F(BooksTest, DataSetCursorFilterLocate)
{
    DataSet ds = openQuerySelect("select ck_sn, ck_name, ck_default from jxc_ckxx order by ck_sn");
    // The books start with one warehouse. The test stops here if that fails, since the rows added
    // later are counted on top of it.
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text("ck_name"), "主仓库");
    EXPECT_EQ(ds.text("CK_DEFAULT"), "True") << "field names without case, bits as True/False";
    EXPECT_TRUE(ds.flag("ck_default"));
    // A wrong field name is an error, unlike a NULL or a missing row, which read as empty text.
    EXPECT_THROW(ds.text("no_field"), DbError);

    execSql("insert into jxc_ckxx (ck_sn, ck_name, ck_default) values ('100002','二号仓',0)");
    execSql("insert into jxc_ckxx (ck_sn, ck_name, ck_default) values ('100003','Abc库',0)");
    int resets = 0;
    // Registered after the first open, so the requery is the one reset counted.
    ds.onReset([&] { ++resets; });
    ds.requery();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_TRUE(ds.locate("ck_name", "abc库"));
    EXPECT_EQ(ds.text("ck_sn"), "100003");
    EXPECT_FALSE(ds.locate("ck_name", "无此仓"));
    EXPECT_EQ(ds.text("ck_sn"), "100003") << "a failed locate keeps the cursor";

    // The filter sees the text of the bit, so it compares with False and not 0. It leaves the two
    // added warehouses, and both rowCount and the cursor follow it.
    ds.setFilter([](const DataSet& d, int row) { return d.textAt(row, "ck_default") == "False"; });
    EXPECT_EQ(ds.rowCount(), 2);
    int seen = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++seen;
    EXPECT_EQ(seen, 2);
    ds.clearFilter();
    EXPECT_EQ(ds.rowCount(), 3);

    DataSet empty = openQuerySelect("select * from jxc_ckxx where 1>2");
    // With no rows the cursor is at the end from the start, and a known field reads as empty text.
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.text("ck_name"), "");
}

TEST_F(BooksTest, DataSetKeepsEachRowsTextNullOrEmptyWhenRowsRepeatTheirNeighbours)
{
    // The same text on consecutive rows, a NULL after it, an empty text after the NULL, and a NULL after that.
    const char* notes[] = {"甲", "甲", nullptr, "", "", nullptr, "乙"};
    int i = 0;
    for (const char* n : notes) {
        // A null pointer in the list becomes a real NULL of text type, so it stays apart from the
        // empty texts. The codes run from 200000 to 200006.
        execSql("insert into jxc_ckxx (ck_sn, ck_name, ck_note) values (?,?,?)",
                {QString::number(200000 + i), QStringLiteral("仓") + QString::number(i),
                 n ? QVariant(QString::fromUtf8(n)) : QVariant(QMetaType::fromType<QString>())});
        ++i;
    }
    // The codes are equally long, so comparing them as text keeps their number order and leaves
    // out the warehouse the books came with.
    DataSet ds = openQuerySelect("select ck_note from jxc_ckxx where ck_sn>='200000' order by ck_sn");
    ASSERT_EQ(ds.rowCount(), 7);
    // textAt gives empty text for NULL too, so isNull decides first and the quotes mark the texts
    // that are there.
    QStringList seen;
    for (int r = 0; r < ds.rowCount(); ++r)
        seen << (ds.valueAt(r, ds.fieldIndex("ck_note")).isNull() ? QStringLiteral("NULL") : "'" + ds.textAt(r, "ck_note") + "'");
    EXPECT_EQ(seen.join(' ').toStdString(), "'甲' '甲' NULL '' '' NULL '乙'");
}

TEST_F(ProgramDirTest, OpeningAMissingOrForeignFileNamesIt)
{
    try {
        openDatabase("jxc.mdb");
        FAIL() << "expected an error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().toLower().contains("jxc.mdb"));
    }
    // SQLite creates a missing file by default, which would turn a wrong name into empty books.
    EXPECT_FALSE(QFile::exists(path("data/jxc.mdb"))) << "opening must not create the file";
    QDir().mkpath(path("data"));
    QFile f(path("data/jxc.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file of x's has no SQLite header, so it exists and can be read but is not a database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        openDatabase("jxc.mdb");
        FAIL() << "expected an error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().toLower().contains("jxc.mdb"));
    }
}

TEST_F(ProgramDirTest, ReadOnlyDatabaseIsMadeWritable)
{
    VELKO_SQLITE_ONLY();
    ensureProgramData();
    // Closed first, so that the open below has to deal with the changed rights.
    closeDatabase();
    const QString file = path("data/jxc.mdb");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    openDatabase("jxc.mdb");
    // The right itself is checked as well, because root could write to the file even without it.
    EXPECT_TRUE(QFileInfo(file).permissions() & QFile::WriteOwner);
    EXPECT_NO_THROW(execSql("update jxc_ckxx set ck_note='x'"));
}

TEST_F(ProgramDirTest, ErrorHandlerLowerCasesAndEndsOnlyForTheBuiltinFile)
{
    int exitCode = -1;
    // Takes the place of really ending the program, which would end the test run. It refers to a
    // local variable, so it is cleared at the end of the test.
    setProgramExit([&](int c) { exitCode = c; });
    // Upper case in the path does not hide the built-in file's name, so JXC.MDB ends the program
    // with a fixed text. jxc_100002.mdb does not contain jxc.mdb, so that message is just shown.
    struct C {
        const char* message;
        bool ends;
        const char* shown;
    } cases[] = {
        {"Disk I/O ERROR", false, "disk i/o error"},
        {"Cannot open C:\\DATA\\JXC.MDB", true, "数据库格式不可识别！\r\n\r\n系统将退出！"},
        {"cannot open data/jxc_100002.mdb", false, "cannot open data/jxc_100002.mdb"},
    };
    for (const C& c : cases) {
        // -1 is no code the handler gives, so it still stands afterwards if the program was not
        // ended.
        exitCode = -1;
        m_prompt.clear();
        EXPECT_EQ(ApplicationEvents1Exception(QString::fromUtf8(c.message)), c.ends) << c.message;
        EXPECT_EQ(exitCode, c.ends ? 1 : -1) << c.message;
        ASSERT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(m_prompt.records()[0].caption, "系统提示");
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.shown));
    }
    // guarded catches the error, passes it to the same handler and returns false, so the box shows
    // the text in lower case.
    EXPECT_FALSE(guarded([] { throw DbError("Boom"); }));
    EXPECT_EQ(m_prompt.lastText(), "boom");
    setProgramExit({});
}
