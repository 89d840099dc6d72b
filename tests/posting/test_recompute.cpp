// The recompute of the closing balances walks every goods and warehouse of
// the stock rows from its first ledger row on or after the date, and leaves
// exactly what the walk per goods and warehouse leaves: on a generated book
// of every movement kind whose running values and stock costs are out of
// step (stale, NULL), with pairs that start before the date and pairs that
// have no row before it, a stock row without any ledger row and ledger rows
// without a stock row.
#include "core/dbtx.h"
#include "posting/ledger.h"
#include "posting/stockquery.h"
#include "test_uncheck_fixture.h"

#include <random>

namespace velko::test {
namespace {

const QString kA = QStringLiteral("100001");
const QString kB = QStringLiteral("200001");

class RecomputeTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addWarehouse(kB, QStringLiteral("二号库"));
        for (int i = 1; i <= 6; ++i)
            addGoods(QStringLiteral("G%1").arg(i), 2.5 * i);
        execSql(QStringLiteral("update jxc_goods set g_pjjj=NULL where g_sn='G6'"));
    }

    // Random rows of every kind over a few days (several at the same time),
    // their running values left stale or NULL; stock rows for most goods and
    // warehouses, their quantities off the ledger and some costs NULL.
    static void generate(unsigned seed)
    {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        static const char* kinds[] = {"cj", "ct", "sc", "st", "pd", "qc", "db", "bs", "by", "xs", "xt", "ly", "lt",
                                      "kb", "bh", "cf", "pl", "dh", "jh", "zz"};
        for (int i = 0; i < 160; ++i) {
            const QString g = QStringLiteral("G%1").arg(1 + pick(5)); // G6: stock rows only
            const QString ck = pick(2) ? kA : kB;
            const QString date = QStringLiteral("2026-0%1-1%2 0%3:00").arg(3 + pick(4)).arg(pick(3)).arg(pick(3));
            const QString kind = QString::fromLatin1(kinds[pick(int(std::size(kinds)))]);
            const double qty = pick(6) == 0 ? 0 : pick(9) - 2 + pick(100) / 100.0; // 0: the price carries over
            const double dj = 1 + pick(900) / 100.0;
            const double je = pick(7) == 0 ? -qty * dj : qty * dj;
            const qint64 id = addLedgerRow(kind, QStringLiteral("D%1").arg(i), date, g, ck, qty, je, dj,
                                           qty * (dj - 0.5));
            if (pick(4) == 0)
                execSql(QStringLiteral("update jxc_goodslist set gl_kc=NULL,gl_pjjj=NULL where id=?"), {id});
            else if (pick(2) == 0)
                execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=?,gl_sqje=?,gl_kc=?,gl_pjjj=?,gl_kczje=? "
                                       "where id=?"),
                        {pick(50), pick(500), pick(50), pick(20), pick(900), id});
        }
        for (int i = 1; i <= 6; ++i)
            for (const QString& ck : {kA, kB}) {
                if (i == 3 && ck == kB)
                    continue; // ledger rows without a stock row: not walked
                execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) "
                                       "values (?,?,?,?,0,?,?)"),
                        {QStringLiteral("G%1").arg(i), ck, pick(30), pick(30), pick(10), pick(300)});
                if (pick(3) == 0)
                    execSql(QStringLiteral("update jxc_kcsp set kc_zcb=NULL where g_sn=? and ck_sn=?"),
                            {QStringLiteral("G%1").arg(i), ck});
            }
    }

    // The walk per goods and warehouse, as the recompute ran it before: the
    // walker from each stock row's first ledger row on or after the date.
    static void walkPerPair(const QString& from, const QString& ckSn)
    {
        Transaction tx;
        std::vector<qint64> ids;
        QSqlQuery q = prepareSql(QStringLiteral("select (select l.id from jxc_goodslist l where l.g_sn=k.g_sn and "
                                                "l.ck_sn=k.ck_sn and l.gl_kdrq>=? order by l.gl_kdrq,l.id limit 1) "
                                                "from jxc_kcsp k where k.g_sn<>'00000000' and (?='-1' or k.ck_sn=?)"));
        execPrepared(q, {from, ckSn, ckSn});
        while (q.next())
            if (!q.value(0).isNull())
                ids.push_back(q.value(0).toLongLong());
        q.finish();
        LedgerWalker walker;
        for (qint64 id : ids)
            walker.walk(id);
        tx.commit();
    }

    // The running values and stock costs exactly as stored, NULL as such.
    static QStringList stored()
    {
        QStringList out;
        for (const char* sql : {"select id,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje from jxc_goodslist order by id",
                                "select id,kc_cbj,kc_zcb from jxc_kcsp order by id"}) {
            QSqlQuery q = prepareSql(QString::fromLatin1(sql));
            execPrepared(q);
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? QStringLiteral("NULL")
                                                  : QString::number(q.value(i).toDouble(), 'g', 17));
                out << cells.join(QLatin1Char(','));
            }
        }
        return out;
    }

    // What the book holds now, to put back after the walk per pair.
    static std::vector<std::vector<QVariant>> saved()
    {
        std::vector<std::vector<QVariant>> rows;
        QSqlQuery q = prepareSql(QStringLiteral("select id,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje from jxc_goodslist"));
        execPrepared(q);
        while (q.next())
            rows.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
        QSqlQuery k = prepareSql(QStringLiteral("select id,kc_cbj,kc_zcb from jxc_kcsp"));
        execPrepared(k);
        while (k.next())
            rows.push_back({k.value(0), k.value(1), k.value(2)});
        return rows;
    }
    static void restore(const std::vector<std::vector<QVariant>>& rows)
    {
        for (const auto& r : rows) {
            if (r.size() == 6)
                execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=?,gl_sqje=?,gl_pjjj=?,gl_kc=?,gl_kczje=? "
                                       "where id=?"),
                        {r[1], r[2], r[3], r[4], r[5], r[0]});
            else
                execSql(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_zcb=? where id=?"), {r[1], r[2], r[0]});
        }
    }
};

TEST_F(RecomputeTest, LeavesWhatTheWalkPerGoodsAndWarehouseLeaves)
{
    const struct {
        const char* name;
        QDate from;
        QString ck;
        int prices, qtys, totals;
        bool walks;
    } cases[] = {
        {"every warehouse, from before the first row", QDate(2026, 1, 1), QStringLiteral("-1"), 2, 2, 2, true},
        {"every warehouse, from the middle", QDate(2026, 5, 1), QStringLiteral("-1"), 4, 0, 1, true},
        {"one warehouse, from the middle", QDate(2026, 4, 11), kB, 2, 3, 2, true},
        {"after the last row", QDate(2026, 12, 1), QStringLiteral("-1"), 2, 2, 2, false},
    };
    unsigned seed = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_goodslist"));
        execSql(QStringLiteral("delete from jxc_kcsp"));
        setDecimals(c.prices, c.qtys, c.totals);
        generate(++seed);
        const auto before = saved();
        const QString from = c.from.toString(QStringLiteral("yyyy-MM-dd"));
        walkPerPair(from, c.ck);
        const QStringList perPair = stored();
        restore(before);
        if (c.walks)
            ASSERT_NE(stored(), perPair) << "the generated book is already in step";
        else
            ASSERT_EQ(stored(), perPair);

        recomputeBalances(c.from, c.ck);

        const QStringList set = stored();
        ASSERT_EQ(set.size(), perPair.size());
        for (int i = 0; i < set.size(); ++i)
            EXPECT_EQ(set[i].toStdString(), perPair[i].toStdString());
    }
}

} // namespace
} // namespace velko::test
