// One walk per goods and warehouse in a posting or un-approval, and the
// posting batched per document, leave exactly the ledger, stock rows and
// goods averages of the walk per line, on randomised books: several goods
// and warehouses, back-dated documents, rows at the same time as existing
// ones, goods repeated within a document.
#include "posting/ledger.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

#include <random>

namespace velko::test {
namespace {

class WalkOnceTest : public UnCheckTest {
protected:
    void TearDown() override
    {
        LedgerWalker::setOncePerPairEnabled(true);
        setPostingWay(PostingWay::ByEngine);
        UnCheckTest::TearDown();
    }

    // A random book, then random documents posted and some un-approved,
    // inside a transaction the caller rolls back. Returns the end state.
    static QStringList play(unsigned seed)
    {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const QStringList goods = {"G1", "G2", "G3", "G4", "G5"};
        const QStringList cks = {"100001", "200002", "200003"};
        auto date = [&](int day, int hour) {
            return QStringLiteral("2026-11-%1 %2:00").arg(day, 2, 10, QLatin1Char('0')).arg(hour, 2, 10, QLatin1Char('0'));
        };
        // Earlier business straight into the ledger, walked as the book would be.
        for (int i = 0; i < 40; ++i) {
            const bool in = pick(3) != 0;
            const double qty = 1 + pick(9);
            const double price = 4 + pick(600) / 100.0;
            addLedgerRow(in ? "cj" : "xs", QStringLiteral("OLD%1").arg(i), date(1 + pick(28), 8 + pick(3)),
                         goods[pick(goods.size())], cks[pick(cks.size())], qty, qty * price * (in ? 1 : 1.3), price,
                         in ? 0 : qty * 5);
        }
        // Ample stock everywhere, so that no un-approval stops at a shortage.
        execSql("delete from jxc_kcsp where g_sn like 'G%'");
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) select g.g_sn,c.ck_sn,"
                "100000,100000,0,5,0 from jxc_goods g,jxc_ckxx c where g.g_sn like 'G%'");
        // Cells a step leaves alone must stay as they are, NULL included.
        execSql("update jxc_kcsp set kc_xssl=null,kc_zcb=null where ck_sn='200003'");
        execSql("update jxc_goods set g_cgpl=null,g_xspl=null,g_scjj=null where g_sn in ('G3','G6')");
        for (const QString& id : QStringList{"G1", "G2", "G3", "G4", "G5"}) {
            const QString first = getSqlValue("select min(id) from jxc_goodslist where g_sn=?", {id});
            if (!first.isEmpty())
                for (const QString& ck : cks) {
                    const QString f = getSqlValue("select min(id) from jxc_goodslist where g_sn=? and ck_sn=?", {id, ck});
                    if (!f.isEmpty())
                        updateGlistPjjj(f.toLongLong());
                }
        }
        QStringList posted;
        for (int d = 0; d < 8; ++d) {
            const int kind = pick(4);
            const QString prefix = QStringList{"CJ", "CT", "XS", "XT"}[kind];
            const QString djh = prefix + QStringLiteral("2611%1").arg(d, 5, 10, QLatin1Char('0'));
            // Back-dated, or exactly at the time of earlier rows (hours 8 to 10).
            Head h{djh, date(1 + pick(28), 8 + pick(3))};
            h.ckSn = cks[pick(cks.size())];
            h.paid = pick(50);
            std::vector<Line> lines;
            const int n = 2 + pick(6);
            for (int i = 0; i < n; ++i)
                // G6 has no earlier business: its walks start from the goods' average.
                lines.push_back({pick(5) ? goods[pick(3)] : QStringLiteral("G6"), double(1 + pick(6)),
                                 4 + pick(600) / 100.0, 3 + pick(300) / 100.0});
            switch (kind) {
            case 0: writeCgjh(h, lines); postCgjh(djh); break;
            case 1: writeCgth(h, lines); postCgth(djh); break;
            case 2: writeSpxs(h, lines); postSpxs(djh); break;
            default: writeXsth(h, lines); postXsth(djh); break;
            }
            posted << djh;
        }
        for (const QString& djh : posted)
            if (pick(2) == 0)
                unCheckByPrefix(djh);
        // Without the ids and the links by id: a server's counters do not go
        // back with the rollback of the run before. The rows stay in id order.
        const QSet<QString> ids{QStringLiteral("id"), QStringLiteral("id2"), QStringLiteral("idck")};
        return rows("jxc_goodslist", ids, true) + rows("jxc_kcsp", ids, true) + rows("jxc_goods", ids, true);
    }
};

TEST_F(WalkOnceTest, SameResultAsTheWalkPerLine)
{
    addWarehouse("200002", "二号库");
    addWarehouse("200003", "三号库");
    for (const char* g : {"G1", "G2", "G3", "G4", "G5"})
        addGoods(QString::fromLatin1(g), 5);
    addGoods(QStringLiteral("G6"), 7.25);
    gDlgResult = QStringLiteral("kcpd"); // bulk: no questions
    gCsKc = QStringLiteral("1");
    // The walk per line is the reference; each other way must match it row for row.
    struct Way {
        const char* name;
        bool oncePerPair, batched;
    };
    const Way ways[] = {{"once per pair", true, false}, {"batched", true, true}, {"batched, every walk", false, true}};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        QStringList perLine;
        {
            Transaction tx;
            LedgerWalker::setOncePerPairEnabled(false);
            setPostingWay(PostingWay::PerLine);
            perLine = play(seed);
        } // rolled back
        EXPECT_GT(perLine.size(), 40);
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            QStringList other;
            {
                Transaction tx;
                LedgerWalker::setOncePerPairEnabled(way.oncePerPair);
                setPostingWay(way.batched ? PostingWay::Batched : PostingWay::PerLine);
                other = play(seed);
            }
            ASSERT_EQ(perLine.size(), other.size());
            for (int i = 0; i < perLine.size(); ++i)
                EXPECT_EQ(perLine[i].toStdString(), other[i].toStdString());
        }
    }
}

} // namespace
} // namespace velko::test
