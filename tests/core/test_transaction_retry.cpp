// Operations broken off by another PC (deadlock, serialisation failure, a
// busy file) run again whole; other errors are not retried; the locks of a
// posting are taken under the keys the walk's own lock uses.
#include "core/db.h"
#include "core/dbtx.h"
#include "fixture.h"

#include <QSqlDatabase>
#include <functional>

using namespace velko;
using velko::test::BooksTest;
using velko::test::OtherPc;
using velko::test::queryRows;

namespace {

void makeRetryTable() { test::createTestTable("t_retry", {{"s", "varchar(20)"}}); }

int rows() { return int(getSqlNumber("select count(*) from t_retry")); }

// What the engine says when another connection was in the way: on the
// server an error with the engine's own code, on SQLite the busy file.
void raiseConflict(const char* sqlState)
{
    if (currentDialect() == SqlDialect::PostgreSQL)
        execSql(QStringLiteral("do $$ begin raise exception 'conflict' using errcode = '%1'; end $$")
                    .arg(QLatin1String(sqlState)));
    else
        throw DbConflict(QStringLiteral("database is locked"));
}

struct ConflictCase {
    const char* name;
    const char* sqlState;
};

void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

class RetriedConflicts : public BooksTest, public ::testing::WithParamInterface<ConflictCase> {};

} // namespace

TEST_P(RetriedConflicts, RunTheOperationAgainWholeUntilItGoesThrough)
{
    makeRetryTable();
    int runs = 0;
    runTransaction([&] {
        ++runs;
        execSql("insert into t_retry (s) values (?)", {QStringLiteral("run %1").arg(runs)});
        if (runs < 3)
            raiseConflict(GetParam().sqlState);
    });
    EXPECT_EQ(runs, 3);
    // The broken-off runs left nothing; the last one is committed.
    EXPECT_EQ(queryRows("select s from t_retry"), "run 3");
    EXPECT_FALSE(inTransaction());
}

TEST_P(RetriedConflicts, GiveUpAfterTheLastTryWithNothingWrittenAndAMessageToTryAgain)
{
    makeRetryTable();
    int runs = 0;
    try {
        runTransaction(
            [&] {
                ++runs;
                execSql("insert into t_retry (s) values ('x')");
                raiseConflict(GetParam().sqlState);
            },
            QStringLiteral("单据CJ1未审核，可以重新审核。"));
        FAIL() << "a conflict on every try must reach the caller";
    } catch (const DbError& e) {
        EXPECT_TRUE(isConflict(e));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("单据CJ1未审核，可以重新审核。"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("所有更改均已撤销"))) << e.what();
    }
    EXPECT_EQ(runs, kConflictTries);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RetriedConflicts,
                         ::testing::Values(ConflictCase{"Deadlock", "40P01"}, ConflictCase{"Serialisation", "40001"},
                                           ConflictCase{"LockNotAvailable", "55P03"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BooksTest, OtherErrorsAreNotRetried)
{
    makeRetryTable();
    int runs = 0;
    EXPECT_THROW(runTransaction([&] {
                     ++runs;
                     execSql("insert into t_retry (s) values ('x')");
                     execSql("insert into no_such_table values (1)");
                 }),
                 DbError);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rows(), 0);
    try {
        execSql("select nonsense from t_retry");
    } catch (const DbError& e) {
        EXPECT_FALSE(isConflict(e)) << e.what();
    }
}

TEST_F(BooksTest, AConflictInsideAJoinedOperationRetriesTheOuterOneWhole)
{
    makeRetryTable();
    int outer = 0, inner = 0;
    runTransaction([&] {
        ++outer;
        execSql("insert into t_retry (s) values ('outer')");
        runTransaction([&] {
            ++inner;
            execSql("insert into t_retry (s) values ('inner')");
            if (inner == 1)
                raiseConflict("40P01");
        });
    });
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(queryRows("select s from t_retry order by id"), "outer\ninner");

    // A step that caught the conflict and went on spoils the operation all
    // the same; the outer run sees a conflict, not a plain failure, and retries.
    int runs = 0;
    runTransaction([&] {
        ++runs;
        try {
            Transaction step;
            if (runs == 1)
                raiseConflict("40001");
            step.commit();
        } catch (const DbError&) {
            // swallowed
        }
        execSql("insert into t_retry (s) values ('after')");
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(rows(), 3);
}

TEST_F(BooksTest, DocumentLocksUseTheWalksKeysAndHoldUntilTheOperationEnds)
{
    if (currentDialect() != SqlDialect::PostgreSQL)
        GTEST_SKIP() << "the write transaction locks the whole file";
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(mainDb(), QStringLiteral("retry_other"));
        ASSERT_TRUE(other.open());
        // Whether the other PC could take the walk's lock of a goods and warehouse now.
        const auto free = [&other](const char* g, const char* ck) {
            Transaction tx(other);
            const QString got = getSqlValueOn(
                other, QStringLiteral("select pg_try_advisory_xact_lock(hashtext(lower(?)),hashtext(lower(?)))"),
                {QString::fromLatin1(g), QString::fromLatin1(ck)});
            return got == QLatin1String("True") || got == QLatin1String("true") || got == QLatin1String("1");
        };
        {
            Transaction tx;
            lockKeys({{"G1", "CK1"}, {"g1", "ck1"}, {"G2", "CK1"}, {"velko employee", "100001"}});
            // Letter case does not make another key, and the walk's lock is the same lock.
            EXPECT_FALSE(free("g1", "CK1"));
            EXPECT_FALSE(free("G2", "ck1"));
            EXPECT_TRUE(free("G3", "CK1"));
            EXPECT_EQ(getSqlNumber("select count(*) from pg_locks where locktype='advisory' and "
                                   "objsubid=2 and pid=pg_backend_pid()"),
                      3);
            lockGoodsWarehouse("G1", "ck1"); // held: no second lock
            EXPECT_EQ(getSqlNumber("select count(*) from pg_locks where locktype='advisory' and "
                                   "objsubid=2 and pid=pg_backend_pid()"),
                      3);
            tx.commit();
        }
        EXPECT_TRUE(free("G1", "CK1")) << "the locks end with the operation";
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("retry_other"));
}

namespace {

// The lock keys of `n` goods from G<from> in one warehouse, as a posting
// names them: the goods and warehouse, and the goods' total row.
QVector<QPair<QString, QString>> goodsKeys(int from, int n)
{
    QVector<QPair<QString, QString>> keys;
    for (int i = from; i < from + n; ++i) {
        const QString g = QStringLiteral("G%1").arg(i);
        keys.append({g, QStringLiteral("CK1")});
        keys.append({QStringLiteral("velko goods"), g});
    }
    return keys;
}

int advisoryLocksOf(const QString& pid)
{
    return int(getSqlNumber("select count(*) from pg_locks where locktype='advisory' and pid=cast(? as integer)",
                            {pid}));
}

struct LockCase {
    const char* name;
    int heldFrom, heldCount;   // goods locked by this PC
    int otherFrom, otherCount; // goods the other PC then locks
    bool waits; // the other PC's first goods is among the held ones
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

// Locks between PCs on a server; on SQLite the write transaction locks the whole file.
class ServerLocksTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        if (currentDialect() != SqlDialect::PostgreSQL)
            GTEST_SKIP() << "the write transaction locks the whole file";
        m_pid = getSqlValue("select pg_backend_pid()");
    }
    QString m_pid; // this PC's server process
};

class LockOfManyGoods : public ServerLocksTest, public ::testing::WithParamInterface<LockCase> {};

} // namespace

// Few and many keys lock in two ways (each key, or buckets of keys); any two
// operations that share a key still wait for each other, whichever way each took it.
TEST_P(LockOfManyGoods, SharedKeysWaitWhateverTheDocumentsSize)
{
    const LockCase& c = GetParam();
    OtherPc other;
    Transaction tx;
    lockKeys(goodsKeys(c.heldFrom, c.heldCount));
    EXPECT_EQ(other.waits([&](QSqlDatabase db) { lockKeys(goodsKeys(c.otherFrom, c.otherCount), db); }), c.waits);
    // The walk's own lock of one goods and warehouse is the same lock.
    const QString g = QStringLiteral("g%1").arg(c.otherFrom);
    EXPECT_EQ(other.waits([&](QSqlDatabase db) { lockGoodsWarehouse(g, QStringLiteral("ck1"), db); }), c.waits);
    tx.commit();
    EXPECT_FALSE(other.waits([&](QSqlDatabase db) { lockKeys(goodsKeys(c.otherFrom, c.otherCount), db); }))
        << "the locks end with the operation";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LockOfManyGoods,
    ::testing::Values(LockCase{"FewHeldFewAsked", 1, 5, 5, 3, true},
                      LockCase{"ManyHeldFewAsked", 1, 600, 300, 2, true},
                      LockCase{"FewHeldManyAsked", 400, 2, 400, 600, true},
                      LockCase{"ManyHeldManyAsked", 1, 600, 600, 600, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerLocksTest, ADocumentOfThousandsOfGoodsTakesAFixedNumberOfLocks)
{
    OtherPc other;
    {
        Transaction tx;
        lockKeys(goodsKeys(1, 10000));
        const int taken = advisoryLocksOf(m_pid);
        EXPECT_GT(taken, 0);
        EXPECT_LE(taken, kLockBuckets);
        // Its goods are held: the walk's lock of one costs nothing more.
        lockGoodsWarehouse(QStringLiteral("G777"), QStringLiteral("ck1"));
        lockKeys(goodsKeys(5000, 10));
        EXPECT_EQ(advisoryLocksOf(m_pid), taken);
        EXPECT_TRUE(other.waits([](QSqlDatabase db) { lockGoodsWarehouse("G9999", "CK1", db); }));
        tx.commit();
    }
    EXPECT_EQ(advisoryLocksOf(m_pid), 0);
}

TEST_F(ServerLocksTest, DocumentsOfOtherGoodsPassEachOtherWithKeysInOneBucket)
{
    OtherPc other;
    Transaction tx;
    lockKeys(goodsKeys(1, 120));
    Transaction otx(other.db());
    execSqlOn(other.db(), QStringLiteral("set local lock_timeout='200ms'"));
    EXPECT_NO_THROW(lockKeys(goodsKeys(121, 120), other.db()));
    EXPECT_NO_THROW(lockGoodsWarehouse(QStringLiteral("G500"), QStringLiteral("CK1"), other.db()));
    // Buckets both operations hold at once (shared): the keys in them differ.
    EXPECT_GT(getSqlValueOn(other.db(),
                            "select count(*) from pg_locks a join pg_locks b on a.classid=b.classid and "
                            "a.objid=b.objid and a.objsubid=b.objsubid where a.locktype='advisory' and "
                            "b.locktype='advisory' and a.objsubid=1 and a.pid=pg_backend_pid() and "
                            "b.pid=cast(? as integer)",
                            {m_pid})
                  .toInt(),
              0);
}
