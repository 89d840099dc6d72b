// The postings' fast statements refused by the engine: said in the
// operator's words as every other statement is, the statement itself kept
// for the error log, and the operation undone.
#include "postfixture.h"

#include "core/apperror.h"
#include "core/dbtx.h"
#include "fixture.h"
#include "posting/faststmt.h"
#include "posting/postdoc.h"

#include <QFile>
#include <sqlite3.h>

using namespace velko;
using namespace velko::test;

namespace {

class FastStmtErrorTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
    }
    void TearDown() override
    {
        morePages();
        BooksTest::TearDown();
    }
    // From here on the engine refuses every page the books would grow by,
    // with the result a full disk gives (SQLITE_FULL).
    static void noMorePages() { getSqlValue(QStringLiteral("PRAGMA max_page_count=1")); }
    static void morePages()
    {
        if (!testOnServer() && QSqlDatabase::contains(QString::fromLatin1(kMainConnection)))
            getSqlValue(QStringLiteral("PRAGMA max_page_count=1073741823"));
    }
    static QString errorLog()
    {
        QFile f(errorLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(FastStmtErrorTest, RefusalsAreSaidAsForEveryStatementAndTheStatementGoesToTheLog)
{
    // SQLite's own refusals; on a server the statements go through QSqlQuery.
    VELKO_SQLITE_ONLY();
    createTestTable(QStringLiteral("t_fill"), {{"note", "text"}});
    const QString insert = QStringLiteral("insert into t_fill (note) values (?)");
    const QString note(2000, QLatin1Char('x'));
    // Another connection's write lock, which the fast statement waits for only a moment.
    QSqlDatabase other;
    struct Case {
        const char* what;
        std::function<void()> stage;
        std::function<void()> run;
        QString sql;        // the statement the error keeps for the log
        SqlParams params;   // and its values
        QString startsWith; // the operator's words
        bool conflict;      // tried again as a clash with another PC
        bool inOperation;   // run inside an operation (which could not begin under the lock)
    } cases[] = {
        {"no room for the rows", noMorePages,
         [&] {
             FastStmt ins(insert);
             for (int i = 0; i < 1000; ++i)
                 ins.exec({note});
         },
         insert, {note}, QStringLiteral("磁盘空间不足"), false, true},
        {"a statement the engine cannot prepare", [] {},
         [] { FastStmt q(QStringLiteral("select no_such_column from t_fill")); },
         QStringLiteral("select no_such_column from t_fill"), {}, QStringLiteral("no such column"), false, true},
        {"the books locked by another connection",
         [&] {
             other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other_pc"));
             other.setDatabaseName(currentDatabasePath());
             ASSERT_TRUE(other.open());
             execSqlOn(other, QStringLiteral("begin immediate"));
             sqlite3_busy_timeout(sqliteHandle(mainDb()), 100);
         },
         [&] {
             FastStmt ins(insert);
             ins.exec({QStringLiteral("locked out")});
         },
         insert, {QStringLiteral("locked out")}, QStringLiteral("database is locked"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.stage();
        m_prompt.clear();
        try {
            if (c.inOperation) {
                Transaction tx;
                c.run();
                tx.commit();
            } else {
                c.run();
            }
            ADD_FAILURE() << "went through";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(c.startsWith)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(c.sql)) << e.message().toStdString();
            EXPECT_EQ(e.sql(), c.sql);
            EXPECT_EQ(e.params(), c.params);
            EXPECT_EQ(isConflict(e), c.conflict);
            EXPECT_FALSE(ApplicationEvents1Exception(e));
            EXPECT_EQ(m_prompt.lastText(), e.message().toLower());
            EXPECT_TRUE(errorLog().contains(QStringLiteral("SQL: ") + c.sql)) << errorLog().toStdString();
        }
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from t_fill")), QStringLiteral("0"));
    }
    execSqlOn(other, QStringLiteral("rollback"));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other_pc"));
}

// An approval refused half-way, by the disk or by the books, is undone
// whole and said in the operator's words, the statement kept for the log;
// once the cause is gone it goes through.
TEST_F(FastStmtErrorTest, AnApprovalRefusedHalfWayIsUndoneInWordsAndGoesThroughLater)
{
    addSupplier(QStringLiteral("200001"), QStringLiteral("甲供货商"));
    std::vector<Line> lines;
    for (int i = 0; i < 300; ++i) {
        const QString sn = QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'));
        addGoods(sn);
        lines.push_back({sn, 1, 2});
    }
    Head h;
    h.djh = QStringLiteral("CJ260101");
    h.date = QStringLiteral("2026-01-01 10:00");
    h.party = QStringLiteral("200001");
    writeCgjh(h, lines);
    const auto books = [] {
        QString s;
        for (const char* t : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_ysyfk", "jxc_jhd", "jxc_jhsp"})
            s += tableFingerprint(QString::fromLatin1(t)) + QLatin1Char(';');
        return s;
    };
    const QString before = books();
    struct Case {
        const char* what;
        std::function<void()> stage, undo;
        QString startsWith;
        QString sqlStartsWith; // empty: whichever statement meets it first
    } cases[] = {
        {"no room", noMorePages, morePages, QStringLiteral("磁盘空间不足"), {}},
        // The stock rows of goods new to the warehouse go in through a fast statement.
        {"the stock rows refused",
         [] { addFailingTrigger(QStringLiteral("t_no_stock"), QStringLiteral("jxc_kcsp"), {}, QStringLiteral("库存行被拒绝")); },
         [] { dropFailingTrigger(QStringLiteral("t_no_stock"), QStringLiteral("jxc_kcsp")); },
         QStringLiteral("库存行被拒绝"), QStringLiteral("insert into jxc_kcsp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (testOnServer() && c.sqlStartsWith.isEmpty())
            continue; // a server's disk is not the test's to fill
        c.stage();
        try {
            postCgjh(h.djh);
            ADD_FAILURE() << "approved";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(c.startsWith)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("jxc_"))) << e.message().toStdString();
            EXPECT_TRUE(e.sql().startsWith(c.sqlStartsWith)) << e.sql().toStdString();
            EXPECT_FALSE(e.sql().isEmpty());
        }
        c.undo();
        EXPECT_EQ(books(), before);
    }
    postCgjh(h.djh);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {h.djh}),
              QStringLiteral("300"));
}

} // namespace
