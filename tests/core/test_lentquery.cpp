#include "core/db.h"
#include "core/lentquery.h"
#include "fixture.h"

#include <QFileInfo>

using namespace velko;
using velko::test::BooksTest;

namespace {

void makeNumbers()
{
    test::createTestTable("t_lent", {{"n", "int"}, {"s", "varchar(8)"}});
    for (int n = 1; n <= 5; ++n)
        execSql("insert into t_lent (n,s) values (?,?)", {n, QStringLiteral("s%1").arg(n)});
}

// Statements the server holds prepared on this connection whose text has `marker`.
int preparedWith(const QString& marker)
{
    return getSqlValue("select count(*) from pg_prepared_statements where strpos(statement,?)>0", {marker}).toInt();
}

class LentQueryTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        if (!test::testOnServer())
            GTEST_SKIP() << "statements are kept prepared on a server only";
        makeNumbers();
    }
};

} // namespace

// Runs of one text get their own values' answers from one statement prepared
// once; two holders at once get two, and neither sees the other's values.
TEST_F(LentQueryTest, OneTextIsPreparedOnceAndEachHolderKeepsItsOwnRun)
{
    const QString sql = "select s from t_lent where n=? and 'lent-once'<>''";
    for (int n = 1; n <= 7; ++n) // past the runs after which a server may plan for any value
        EXPECT_EQ(getSqlValue(sql, {1 + n % 5}), QStringLiteral("s%1").arg(1 + n % 5));
    EXPECT_EQ(preparedWith("lent-once"), 1);
    EXPECT_EQ(getSqlValue("show plan_cache_mode"), "force_custom_plan");

    const QString rows = "select n from t_lent where n>=? and 'lent-two'<>'' order by n";
    const int idleBefore = idleLentQueries(mainDb());
    {
        LentQuery a(rows, mainDb());
        LentQuery b(rows, mainDb());
        a.query().bindValue(0, 4);
        ASSERT_TRUE(a.query().exec());
        b.query().bindValue(0, 2);
        ASSERT_TRUE(b.query().exec());
        QList<int> seen;
        while (b.query().next())
            seen << b.query().value(0).toInt();
        EXPECT_EQ(seen, QList<int>({2, 3, 4, 5}));
        seen.clear();
        ASSERT_TRUE(a.query().exec());
        while (a.query().next())
            seen << a.query().value(0).toInt();
        EXPECT_EQ(seen, QList<int>({4, 5}));
    }
    EXPECT_EQ(idleLentQueries(mainDb()), idleBefore + 2);
    EXPECT_EQ(preparedWith("lent-two"), 2);
    execSqlRows(rows, {1});
    EXPECT_EQ(preparedWith("lent-two"), 2) << "an idle statement is lent again";
}

// A run that failed, a table changed under a kept "select *", and a
// connection opened again leave nothing behind that a later run trips on.
TEST_F(LentQueryTest, FailuresChangedTablesAndReopenedConnectionsStartAfresh)
{
    const QString divide = "select 10/(n-?) from t_lent where n=5";
    EXPECT_EQ(getSqlValue(divide, {3}), "5");
    EXPECT_THROW(getSqlValue(divide, {5}), DbError);
    EXPECT_EQ(getSqlValue(divide, {0}), "2") << "the failed statement is not lent again";

    const QString all = "select * from t_lent where n=?";
    EXPECT_EQ(getSqlValue(all, {3}), "3");
    execSql("alter table t_lent add extra int");
    execSql("update t_lent set extra=7");
    EXPECT_NO_THROW(getSqlValue(all, {3}));
    EXPECT_EQ(getSqlValue("select extra from t_lent where n=?", {3}), "7");

    const QString file = QFileInfo(currentDatabasePath()).fileName();
    closeDatabase();
    openDatabase(file);
    EXPECT_EQ(idleLentQueries(mainDb()), 0);
    EXPECT_EQ(getSqlValue("select s from t_lent where n=?", {4}), "s4");
    EXPECT_EQ(preparedWith("from t_lent"), 1);
}
