// One walk per goods and warehouse in a posting or un-approval, and the
// postings and un-approvals batched per document, leave exactly the ledger,
// stock rows and goods averages of the walk per line, on randomised books:
// trade and stock documents, several goods and warehouses, back-dated
// documents, rows at the same time as existing ones, goods repeated within a
// document, NULL cells in stock and goods rows; and stocktakes among them,
// on a book whose stock rows agree with its ledger.
#include "posting/ledger.h"
#include "posting/postdoc.h"
#include "posting/postkcpd.h"
#include "posting/postprod.h"
#include "posting/poststock.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

#include <functional>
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

    void SetUp() override
    {
        UnCheckTest::SetUp();
        unApproved.clear();
        addWarehouse("200002", "二号库");
        addWarehouse("200003", "三号库");
        for (const char* g : {"G1", "G2", "G3", "G4", "G5"})
            addGoods(QString::fromLatin1(g), 5);
        addGoods(QStringLiteral("G6"), 7.25);
        execSql("insert into jxc_dept (de_sn,de_name) values ('D01','一车间')");
        gDlgResult = QStringLiteral("kcpd"); // bulk: no questions
        gCsKc = QStringLiteral("1");
    }

    // The kinds some run un-approved (a stocktake from the stocktake window
    // as "PD kcjs", from the ledger window as "PD").
    static inline QSet<QString> unApproved;

    // A pending stocktake of distinct goods in the head's warehouse: each
    // counted a little off the stock it holds now, its captured book
    // sometimes stale (moved since), so approval takes the book afresh.
    static void writeKcpd(const Head& h, const QStringList& goods, std::mt19937& rng)
    {
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        std::vector<CountLine> lines;
        for (const QString& g : goods) {
            const double now = stockState(g, h.ckSn).sl;
            const double book = std::max(0.0, now - pick(3));
            const double counted = std::max(0.0, now + pick(11) - 5);
            lines.push_back({g, counted, book, 4 + pick(600) / 100.0});
        }
        test::writeKcpd(h, lines);
    }

    // A pending production receipt (flag 1) or return (-1).
    static void writeProduction(const Head& h, int flag, const std::vector<Line>& lines)
    {
        execSql("insert into jxc_scrkd (gl_djh,ghs_sn,ck_sn,de_sn,u_sn,a_name,sc_flag,sc_rq,sc_note,sc_yfje,sc_sfje,"
                "sc_status,sc_checker,sc_chkrq) values (?,'',?,'D01','100001',?,?,?,'',0,0,0,'','')",
                {h.djh, h.ckSn, gOperatorName, flag, h.date});
        for (const Line& l : lines)
            execSql("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,sc_bz,a_name,gl_djh2,idck) "
                    "values (?,?,?,?,?,?,'',?,'',0)",
                    {h.djh, l.gSn, l.price, l.qty, l.qty * l.price, flag, gOperatorName});
    }

    // A random book, then random documents posted and some un-approved,
    // inside a transaction the caller rolls back. Returns the end state.
    // With `stocktakes` the book's stock is posted through its ledger (an
    // opening row per goods and warehouse, the stock rows as the ledger
    // closes them: a stocktake counts against them) and stocktakes are among
    // the documents.
    static QStringList play(unsigned seed, bool stocktakes = false)
    {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const QStringList goods = {"G1", "G2", "G3", "G4", "G5"};
        const QStringList cks = {"100001", "200002", "200003"};
        auto date = [&](int day, int hour) {
            return QStringLiteral("2026-11-%1 %2:00").arg(day, 2, 10, QLatin1Char('0')).arg(hour, 2, 10, QLatin1Char('0'));
        };
        if (stocktakes)
            for (const QString& g : goods + QStringList{QStringLiteral("G6")})
                for (const QString& ck : cks)
                    addLedgerRow("qc", QStringLiteral("QC") + g + ck, QStringLiteral("2026-10-31 08:00"), g, ck, 200, 1000, 5);
        // Earlier business straight into the ledger, walked as the book would be.
        for (int i = 0; i < 40; ++i) {
            const bool in = pick(3) != 0;
            const double qty = 1 + pick(9);
            const double price = 4 + pick(600) / 100.0;
            // One draw a statement: the order of a call's arguments is the compiler's to choose.
            const QString& ck = cks[pick(cks.size())];
            const QString& g = goods[pick(goods.size())];
            const int hour = 8 + pick(3);
            const QString when = date(1 + pick(28), hour);
            addLedgerRow(in ? "cj" : "xs", QStringLiteral("OLD%1").arg(i), when, g, ck, qty, qty * price * (in ? 1 : 1.3), price,
                         in ? 0 : qty * 5);
        }
        // Ample stock everywhere, so that no un-approval stops at a shortage.
        execSql("delete from jxc_kcsp where g_sn like 'G%'");
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) select g.g_sn,c.ck_sn,"
                "100000,100000,0,5,0 from jxc_goods g,jxc_ckxx c where g.g_sn like 'G%'");
        // Cells a step leaves alone must stay as they are, NULL included.
        execSql("update jxc_kcsp set kc_xssl=null,kc_zcb=null where ck_sn='200003'");
        execSql("update jxc_goods set g_cgpl=null,g_xspl=null,g_scjj=null where g_sn in ('G3','G6')");
        for (const QString& id : QStringList{"G1", "G2", "G3", "G4", "G5", "G6"}) {
            const QString first = getSqlValue("select min(id) from jxc_goodslist where g_sn=?", {id});
            if (!first.isEmpty())
                for (const QString& ck : cks) {
                    const QString f = getSqlValue("select min(id) from jxc_goodslist where g_sn=? and ck_sn=?", {id, ck});
                    if (!f.isEmpty())
                        updateGlistPjjj(f.toLongLong());
                }
        }
        if (stocktakes) {
            const QString closing = QStringLiteral("coalesce((select l.gl_kc from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn "
                                                   "and l.ck_sn=jxc_kcsp.ck_sn order by l.gl_kdrq desc,l.id desc limit 1),0)");
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=%1,kc_zsl=%1 where g_sn like 'G%'").arg(closing));
            execSql("update jxc_goods set g_kc=(select sum(kc_sl) from jxc_kcsp s where s.g_sn=jxc_goods.g_sn) "
                    "where g_sn like 'G%'");
            // A stocktake may count a goods the warehouse holds no row of.
            execSql("delete from jxc_kcsp where g_sn='G6' and ck_sn='200003'");
            // Settlement sums of the month (no routine writes them), one with NULL cells.
            execSql("insert into jxc_kcjs (js_rq,ck_sn,js_sl,js_zje) values ('2026-11','100001',50,510.5),"
                    "('2026-11','200003',null,null),('2026-10','100001',7,70)");
            // First in, first out books take a count back in the stocktake's warehouse.
            gCsCs032 = seed % 2 ? QStringLiteral("1") : QStringLiteral("0");
        }
        QStringList posted;
        for (int d = 0; d < 12; ++d) {
            const int kind = pick(stocktakes ? 10 : 9);
            const QString prefix = QStringList{"CJ", "CT", "XS", "XT", "DB", "BS", "BY", "SC", "ST", "PD"}[kind];
            const QString djh = prefix + QStringLiteral("2611%1").arg(d, 5, 10, QLatin1Char('0'));
            // Back-dated, or exactly at the time of earlier rows (hours 8 to 10).
            const int hour = 8 + pick(3);
            Head h{djh, date(1 + pick(28), hour)};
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
            case 3: writeXsth(h, lines); postXsth(djh); break;
            case 4: writeKcdb(h, cks[(cks.indexOf(h.ckSn) + 1 + pick(2)) % cks.size()], lines); postKcdb(djh); break;
            case 5: writeBsby("bs", h, lines); postBs(djh); break;
            case 6: writeBsby("by", h, lines); postBy(djh); break;
            case 9: {
                // One line per goods, any of the six.
                QStringList counted = goods + QStringList{QStringLiteral("G6")};
                std::shuffle(counted.begin(), counted.end(), rng);
                writeKcpd(h, counted.mid(0, 1 + pick(4)), rng);
                postKcpd(djh);
                break;
            }
            default: writeProduction(h, kind == 7 ? 1 : -1, lines); kind == 7 ? postScrk(djh) : postSctk(djh); break;
            }
            posted << djh;
        }
        for (const QString& djh : posted)
            if (pick(2) == 0) {
                gUnChkResult.clear();
                QString kind = djh.left(2);
                if (kind == QLatin1String("PD") && pick(2) == 0) {
                    unCheckKcpd(djh);
                    kind += QStringLiteral(" kcjs");
                } else {
                    unCheckByPrefix(djh);
                }
                if (gUnChkResult == QLatin1String("ok"))
                    unApproved.insert(kind);
            }
        // Without the ids and the links by id: a server's counters do not go
        // back with the rollback of the run before. The rows stay in id order,
        // but for the stock rows: a batched posting makes those of several
        // pairs in one statement, in the order the server's plan of the moment
        // gives, and no one reads their ids.
        const QSet<QString> ids{QStringLiteral("id"), QStringLiteral("id2"), QStringLiteral("idck")};
        QStringList stock = rows("jxc_kcsp", ids, true);
        stock.sort();
        QStringList out = rows("jxc_goodslist", ids, true) + stock + rows("jxc_goods", ids, true);
        if (stocktakes)
            for (const char* t : {"jxc_kcpdsp", "jxc_kcjs", "jxc_rklist", "jxc_yyfy"})
                out += rows(QLatin1String(t), ids, true);
        return out;
    }

    // The walk per line is the reference; each other way must match it row for row.
    static void compareWays(bool stocktakes)
    {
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
                perLine = play(seed, stocktakes);
            } // rolled back
            EXPECT_GT(perLine.size(), 40);
            for (const Way& way : ways) {
                SCOPED_TRACE(way.name);
                QStringList other;
                {
                    Transaction tx;
                    LedgerWalker::setOncePerPairEnabled(way.oncePerPair);
                    setPostingWay(way.batched ? PostingWay::Batched : PostingWay::PerLine);
                    other = play(seed, stocktakes);
                }
                ASSERT_EQ(perLine.size(), other.size());
                for (int i = 0; i < perLine.size(); ++i)
                    EXPECT_EQ(perLine[i].toStdString(), other[i].toStdString());
            }
        }
    }
};

TEST_F(WalkOnceTest, SameResultAsTheWalkPerLine)
{
    compareWays(false);
    // Every kind was posted and un-approved somewhere, each way.
    EXPECT_EQ(unApproved.size(), 9) << QStringList(unApproved.values()).join(QLatin1Char(',')).toStdString();
}

TEST_F(WalkOnceTest, StocktakesAmongTheOtherKindsSameResultAsTheWalkPerLine)
{
    // A count below what a later un-approval takes back out is refused, not asked.
    gCsKc = QStringLiteral("0");
    const QString fifo = gCsCs032;
    compareWays(true);
    gCsCs032 = fifo;
    // Every kind, and stocktakes from both windows, un-approved somewhere.
    EXPECT_EQ(unApproved.size(), 11) << QStringList(unApproved.values()).join(QLatin1Char(',')).toStdString();
}

// A receipt and a back-dated sale of more lines than one statement carries
// on SQLite, and the same documents where one goods code is held by two
// goods rows (each line then gives two ledger rows): batched they leave the
// ledger, stock and goods rows of the walk per line.
TEST_F(WalkOnceTest, LargeDocumentsAndDoubledGoodsSameResultAsTheWalkPerLine)
{
    struct Case {
        const char* name;
        int lines;
        std::function<void()> doubling; // a code the book holds twice
    };
    const Case cases[] = {
        {"1,100 lines", 1100, {}},
        {"a goods code held twice", 9, [] { addGoods(QStringLiteral("G2"), 6.5); }},
        {"the employee's code held twice", 9,
         [] { execSql("insert into jxc_user (u_sn,u_name) select u_sn,'另一个'||u_name from jxc_user"); }},
        {"the supplier's and customer's codes held twice", 9, [] {
             execSql("insert into jxc_ghsxx (ghs_sn,ghs_name) select ghs_sn,'另一家'||ghs_name from jxc_ghsxx");
             execSql("insert into jxc_khxx (kh_sn,kh_name) select kh_sn,'另一家'||kh_name from jxc_khxx");
         }},
    };
    const QStringList goods = {"G1", "G2", "G3", "G4", "G5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto play = [&](PostingWay way) {
            Transaction tx; // rolled back
            setPostingWay(way);
            if (c.doubling)
                c.doubling();
            for (int i = 0; i < 30; ++i)
                addLedgerRow(i % 3 ? "cj" : "xs", QStringLiteral("OLD%1").arg(i),
                             QStringLiteral("2026-11-%1 09:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                             goods[i % goods.size()], QStringLiteral("100001"), 2 + i % 5, (2 + i % 5) * (4.5 + i % 3),
                             4.5 + i % 3, i % 3 ? 0 : (2 + i % 5) * 5);
            for (const QString& g : goods)
                updateGlistPjjj(getSqlValue("select min(id) from jxc_goodslist where g_sn=?", {g}).toLongLong());
            execSql("update jxc_kcsp set kc_sl=100000,kc_zsl=100000 where g_sn like 'G%'");
            std::vector<Line> lines;
            for (int i = 0; i < c.lines; ++i) {
                Line l{goods[i % goods.size()], double(1 + i % 4), 4 + (i % 13) / 4.0, 3 + (i % 7) / 2.0};
                l.moved = i % 11 != 0; // some never received or shipped
                lines.push_back(l);
            }
            writeCgjh({QStringLiteral("CJ261100001"), QStringLiteral("2026-11-28 09:00")}, lines);
            postCgjh(QStringLiteral("CJ261100001"));
            writeSpxs({QStringLiteral("XS261100002"), QStringLiteral("2026-11-12 09:00")}, lines);
            postSpxs(QStringLiteral("XS261100002"));
            const QSet<QString> ids{QStringLiteral("id"), QStringLiteral("id2"), QStringLiteral("idck")};
            return rows("jxc_goodslist", ids, true) + rows("jxc_kcsp", ids, true) + rows("jxc_goods", ids, true);
        };
        const QStringList perLine = play(PostingWay::PerLine);
        const QStringList batched = play(PostingWay::Batched);
        EXPECT_GT(perLine.size(), c.doubling ? 50 : 2 * c.lines);
        ASSERT_EQ(perLine.size(), batched.size());
        for (int i = 0; i < perLine.size(); ++i)
            EXPECT_EQ(perLine[i].toStdString(), batched[i].toStdString());
    }
}

} // namespace
} // namespace velko::test
