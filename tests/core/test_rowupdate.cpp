// Rows written many to a statement: every row lands with its own values,
// whatever the chunk boundaries, and the statements stay few.
#include "core/db.h"
#include "core/rowupdate.h"
#include "core/sqlcount.h"
#include "fixture.h"

#include <QSqlQuery>

namespace velko::test {
namespace {

class RowUpdateTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        createTestTable("t_rows", {{"code", "varchar(20)"}, {"amount", "numeric(28,8)"}, {"cnt", "int"}});
    }
};

const QStringList kCols{QStringLiteral("code"), QStringLiteral("amount"), QStringLiteral("cnt")};

// Quotes, backslashes, braces, commas and blanks: what a statement or an array of texts must carry through.
QString code(int i)
{
    if (i % 5 == 1)
        return QStringLiteral("引\"号\\{a, b} NULL%1").arg(i);
    return i % 3 ? QStringLiteral("C%1").arg(i) : QStringLiteral("甲'乙%1").arg(i);
}

TEST_F(RowUpdateTest, EveryRowKeepsItsOwnValuesAcrossChunks)
{
    // One row, a statement's worth and a partial statement after full ones.
    for (const int n : {1, 750, 2203}) {
        SCOPED_TRACE(n);
        execSql(QStringLiteral("delete from t_rows"));
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back({code(i), i * 1.25 - 7.1, i});
        qint64 before = sqlStatementCount();
        insertRows(QStringLiteral("t_rows"), kCols, rows);
        EXPECT_LE(sqlStatementCount() - before, 1 + n / 500);

        QStringList want;
        std::vector<std::vector<QVariant>> changes;
        QSqlQuery q = prepareSql(QStringLiteral("select id,code,cnt from t_rows order by id"));
        execPrepared(q);
        int i = 0;
        while (q.next()) {
            ASSERT_EQ(q.value(1).toString(), code(i));
            ASSERT_EQ(q.value(2).toInt(), i);
            // Every other row changes; the rest must stay as inserted.
            if (i % 2) {
                changes.push_back({code(i).toLower() + QStringLiteral("x"), i * 0.5 + 0.125, i + 1000, q.value(0)});
                want << QStringLiteral("%1|%2|%3").arg(code(i).toLower() + QStringLiteral("x"))
                            .arg(i * 0.5 + 0.125, 0, 'f', 6)
                            .arg(i + 1000);
            } else {
                want << QStringLiteral("%1|%2|%3").arg(code(i)).arg(i * 1.25 - 7.1, 0, 'f', 6).arg(i);
            }
            ++i;
        }
        ASSERT_EQ(i, n);
        before = sqlStatementCount();
        updateRowsById(QStringLiteral("t_rows"), kCols, changes);
        EXPECT_LE(sqlStatementCount() - before, 1 + n / 500);
        EXPECT_EQ(queryRows(QStringLiteral("select code,amount,cnt from t_rows order by id")),
                  want.join(QLatin1Char('\n')));
    }
}

TEST_F(RowUpdateTest, NoRowsWriteNothing)
{
    const qint64 before = sqlStatementCount();
    insertRows(QStringLiteral("t_rows"), kCols, {});
    updateRowsById(QStringLiteral("t_rows"), kCols, {});
    EXPECT_EQ(sqlStatementCount(), before);
    EXPECT_THROW(updateRowsById(QStringLiteral("t_rows;drop"), kCols, {{QStringLiteral("a"), 1.0, 1, 1}}), DbError);
}

} // namespace
} // namespace velko::test
