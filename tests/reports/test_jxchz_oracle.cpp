// The purchase-sales-stock summary against the statements it replaced: a
// movement statement per kind into the work table and the balances by
// numbering every ledger row. On a generated book of every kind of row
// (pseudo goods, signed transfers, negative sales, rows of a warehouse that
// is gone, of goods that are gone, renamed goods, rows sharing a date,
// flags in capitals, missing amounts), in both modes, over a year and all
// time, with the filters, the figures agree to the cent.
#include "reportfixture.h"

#include "formerjxchz.h"
#include "reports/stockreport.h"

#include <random>

using namespace velko;
using namespace velko::test;
using namespace velko::reports;

namespace {

class JxchzOracleTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addClass(2, "1001", "甲类");
        addClass(3, "1002", "乙类");
        addWarehouse("200001", "二号库");
        addWarehouse("300001", "三号库");
        Transaction tx;
        for (int i = 0; i < kGoods; ++i) {
            const QString g = QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0'));
            addGoods(g, 3);
            putInClass(g, i % 2 ? "1001" : "1002");
        }
        std::mt19937 rng(5);
        static const char* const flags[] = {"cj", "ct", "xs", "xs", "xs", "xt", "qc", "pd", "db", "cf", "kb", "bs",
                                            "by", "ly", "lt", "sc", "st", "jg", "pl", "ws", "wp", "wt", "dh", "bf",
                                            "jh", "hh", "zz"};
        static const char* const warehouses[] = {"100001", "200001", "300001", "900001"};
        const QDateTime base(QDate(2024, 6, 1), QTime(8, 0));
        for (int i = 0; i < kRows; ++i) {
            const int gi = int(rng() % (kGoods + 3)); // a few rows of goods not (or no longer) in the books
            QString g = gi < kGoods ? QStringLiteral("G%1").arg(gi, 3, 10, QLatin1Char('0')) : QStringLiteral("GONE%1").arg(gi);
            if (rng() % 25 == 0)
                g = QStringLiteral("00000000");
            QString flag = QLatin1String(flags[rng() % std::size(flags)]);
            const QString ck = QLatin1String(warehouses[rng() % (rng() % 40 == 0 ? 4 : 3)]);
            // Every third row shares its date with the one before.
            const QString date = base.addSecs(qint64(i / 3 * 3) * 3 * 3600 + (i % 3 == 2 ? 0 : i % 3))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            double sl = 1 + int(rng() % 900) / 100.0;
            if ((flag == "db" || flag == "cf" || flag == "kb" || flag == "xs") && rng() % 3 == 0)
                sl = -sl;
            const double je = sl * (5 + int(rng() % 700) / 100.0);
            const double kc = int(rng() % 20000) / 100.0 - 20;
            const double kczje = kc * (3 + int(rng() % 500) / 100.0);
            const double zcb = sl * (4 + int(rng() % 300) / 100.0);
            // Some flags written in capitals, some amounts missing.
            const QVariant amount = i % 17 == 5 ? QVariant() : QVariant(je);
            if (i % 13 == 4)
                flag = flag.toUpper();
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,gg_name,ck_sn,"
                                   "gl_sl,gl_je,gl_zje,gl_dj,gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr) "
                                   "values (?,?,?,?,?,'SP','',?,?,?,?,0,?,0,0,0,?,0,?,0)"),
                    {flag, QStringLiteral("D%1").arg(i), date, g,
                     // Some rows keep a name the goods had before.
                     (i % 11 == 0 ? QStringLiteral("旧名") : QStringLiteral("商品")) + g, ck, sl, amount, je, zcb, kc,
                     kczje});
        }
        tx.commit();
    }

    static constexpr int kGoods = 60;
    static constexpr int kRows = 4000;
};

QString rowText(DataSet& ds, int r, bool cost)
{
    QStringList cols{"g_sn", "gc_name", "g_name", "dw_name"};
    QStringList figures{"gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"};
    if (cost)
        figures << "cesl" << "ceje";
    QStringList out;
    for (const QString& c : cols)
        out << ds.textAt(r, c);
    for (const QString& f : figures) {
        // To the cent; a sum of doubles and one of the work table's decimals
        // may differ far below it.
        const double v = ds.numberAt(r, f);
        out << QString::number(std::round(v * 100 + (v < 0 ? -1e-6 : 1e-6)) / 100, 'f', 2);
    }
    return out.join(QLatin1Char('|'));
}

QStringList rowsOf(DataSet& ds, bool cost)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << rowText(ds, r, cost);
    return out;
}

struct Case {
    const char* name;
    QDate from, to;
    bool thisPeriod = false;
    const char* key = "";
    bool exact = false;
    const char* ck = "";
    const char* cls = "";
};

TEST_F(JxchzOracleTest, EveryModeAndFilterGivesTheFormerFiguresToTheCent)
{
    const Case cases[] = {
        {"a year", QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {"all time", QDate(2000, 1, 1), QDate(9999, 12, 31)},
        {"a year, this period only", QDate(2025, 1, 1), QDate(2025, 12, 31), true},
        {"a month", QDate(2025, 3, 1), QDate(2025, 3, 31)},
        {"before the first row", QDate(2020, 1, 1), QDate(2020, 12, 31)},
        {"the key on the ledger's own names", QDate(2025, 1, 1), QDate(2025, 12, 31), false, "旧名"},
        {"an exact code", QDate(2025, 1, 1), QDate(2025, 12, 31), false, "G007", true},
        {"one warehouse, this period", QDate(2025, 1, 1), QDate(2025, 6, 30), true, "", false, "200001"},
        {"one class", QDate(2024, 1, 1), QDate(2025, 12, 31), false, "", false, "", "1001"},
    };
    int compared = 0;
    for (const Case& c : cases) {
        for (bool cost : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (cost ? ", by cost" : ", document amounts"));
            JxchzQuery q;
            q.from = c.from;
            q.to = c.to;
            q.thisPeriod = c.thisPeriod;
            q.key = QString::fromUtf8(c.key);
            q.exact = c.exact;
            q.ckSn = QLatin1String(c.ck);
            q.classSn = QLatin1String(c.cls);
            q.costMode = cost;
            DataSet before, now;
            former::runJxchz(before, q);
            runJxchz(now, q);
            const QStringList want = rowsOf(before, cost), got = rowsOf(now, cost);
            EXPECT_EQ(got, want);
            compared += int(want.size());
        }
    }
    // The cases list goods, the pseudo goods among them.
    EXPECT_GT(compared, 500);
    DataSet all;
    JxchzQuery q;
    q.from = QDate(2000, 1, 1);
    q.to = QDate(9999, 12, 31);
    runJxchz(all, q);
    EXPECT_TRUE(all.locate("g_sn", "00000000"));
    EXPECT_FALSE(all.locate("g_sn", "GONE61"));
}

} // namespace
