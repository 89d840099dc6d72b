// Warehouse stock, goods totals and the stock ledger stay equal through a
// random story of stocktakes, losses, gains, transfers and trade documents,
// many of them back-dated, approved, un-approved in random order (refusals
// included) and approved again. Checked after every step.
#include "core/dbtx.h"
#include "posting/postdoc.h"
#include "posting/postkcpd.h"
#include "posting/poststock.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

#include <QDateTime>
#include <algorithm>
#include <random>

namespace velko::test {
namespace {

const QStringList kGoods = {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")};
const QStringList kCks = {QStringLiteral("100001"), QStringLiteral("200002")};

class StockAgreesTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addWarehouse(kCks[1], QStringLiteral("二号库"));
        for (const QString& g : kGoods)
            addGoods(g, 5);
        // Refusals only: a shortage is never a question.
        gCsKc = QStringLiteral("0");
        // No confirmation question.
        gDlgResult = QStringLiteral("kcpd");
    }

    // The ledger's signed quantity of a goods in a warehouse: outbound kinds
    // hold the quantity that left.
    static double ledgerQty(const QString& g, const QString& ck)
    {
        return num("select coalesce(sum(case when gl_flag in ('xs','xt','ly','lt','dh','jh') then -gl_sl else gl_sl "
                   "end),0) from jxc_goodslist where g_sn=? and ck_sn=?",
                   {g, ck});
    }

    // Every stock row equals its ledger (sum and closing running quantity,
    // on hand and book quantity alike), every goods total its warehouses.
    static void expectAgree()
    {
        for (const QString& g : kGoods) {
            double total = 0;
            for (const QString& ck : kCks) {
                SCOPED_TRACE(g.toStdString() + " in " + ck.toStdString());
                const StockState st = stockState(g, ck);
                const double ledger = ledgerQty(g, ck);
                EXPECT_NEAR(st.sl, ledger, 1e-6);
                EXPECT_NEAR(st.zsl, ledger, 1e-6);
                const QString closing = getSqlValue(
                    QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc,id desc "
                                   "limit 1"),
                    {g, ck});
                if (!closing.isEmpty())
                    EXPECT_NEAR(closing.toDouble(), ledger, 1e-6);
                total += st.sl;
            }
            EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn=?", {g}), total, 1e-6) << g.toStdString();
        }
    }
};

TEST_F(StockAgreesTest, ThroughRandomApprovalsAndUnApprovals)
{
    std::mt19937 rng(51);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QDateTime start(QDate(2026, 11, 1), QTime(8, 0));
    int serial = 0, clock = 0; // hours since start of the latest document

    // Opening stock: a receipt of each goods in each warehouse.
    for (const QString& ck : kCks) {
        Head h{QStringLiteral("CJ2611%1").arg(++serial, 5, 10, QLatin1Char('0')), start.toString("yyyy-MM-dd HH:mm")};
        h.ckSn = ck;
        std::vector<Line> lines;
        for (const QString& g : kGoods)
            lines.push_back({g, 12, 5});
        writeCgjh(h, lines);
        postCgjh(h.djh);
    }
    expectAgree();

    struct Doc {
        QString djh, date, ck;
    };
    std::vector<Doc> approved, pending;
    const QStringList kinds = {"CJ", "CT", "XS", "XT", "DB", "BS", "BY", "PD"};
    // Stocktakes twice as often as each other kind.
    const QStringList drawn = kinds + QStringList{QStringLiteral("PD")};
    // Outbound documents are approved only when the stock suffices, as their
    // forms do without negative stock; a stocktake only without later business.
    const auto approve = [](const Doc& d) -> bool {
        const QString p = d.djh.left(2);
        if (p == QLatin1String("PD")) {
            if (!getPdMsg(d.djh, d.date, d.ck).isEmpty())
                return false;
            postKcpd(d.djh);
            return true;
        }
        if ((p == QLatin1String("CT") || p == QLatin1String("XS") || p == QLatin1String("DB")
             || p == QLatin1String("BS"))
            && !checkKcSl(d.djh, d.ck, p).isEmpty())
            return false;
        using Fn = void (*)(const QString&);
        static const QHash<QString, Fn> posts = {
            {QStringLiteral("CJ"), postCgjh}, {QStringLiteral("CT"), postCgth}, {QStringLiteral("XS"), postSpxs},
            {QStringLiteral("XT"), postXsth}, {QStringLiteral("DB"), postKcdb}, {QStringLiteral("BS"), postBs},
            {QStringLiteral("BY"), postBy},
        };
        posts.value(p)(d.djh);
        return true;
    };

    QMap<QString, int> unApproved, refused;
    int countsTakenBackAfterBackDated = 0;
    const int steps = 160;
    for (int step = 0; step < steps; ++step) {
        const int what = pick(10);
        QString told;
        if (what < 6) {
            // A new document, every other one back-dated by up to ten days.
            const QString p = drawn[pick(drawn.size())];
            clock += 1 + pick(20);
            const bool back = pick(2) == 0;
            const int at = back ? std::max(1, clock - 1 - pick(240)) : clock;
            Doc d{p + QStringLiteral("2611%1").arg(++serial, 5, 10, QLatin1Char('0')),
                  start.addSecs(3600LL * at + 60 * pick(60)).toString("yyyy-MM-dd HH:mm"), kCks[pick(kCks.size())]};
            // Often just before the last approved stocktake, in its warehouse.
            const auto lastPd = std::find_if(approved.rbegin(), approved.rend(),
                                             [](const Doc& a) { return a.djh.startsWith(QLatin1String("PD")); });
            if (back && lastPd != approved.rend() && pick(2)) {
                d.date = QDateTime::fromString(lastPd->date, "yyyy-MM-dd HH:mm")
                             .addSecs(-60LL * (1 + pick(48 * 60)))
                             .toString("yyyy-MM-dd HH:mm");
                d.ck = lastPd->ck;
            }
            Head h{d.djh, d.date};
            h.ckSn = d.ck;
            std::vector<Line> lines;
            QStringList goods = kGoods;
            std::shuffle(goods.begin(), goods.end(), rng);
            goods = goods.mid(0, 1 + pick(goods.size()));
            for (const QString& g : goods)
                lines.push_back({g, double(1 + pick(8)), 4 + pick(300) / 100.0, 5});
            if (p == QLatin1String("CJ"))
                writeCgjh(h, lines);
            else if (p == QLatin1String("CT"))
                writeCgth(h, lines);
            else if (p == QLatin1String("XS"))
                writeSpxs(h, lines);
            else if (p == QLatin1String("XT"))
                writeXsth(h, lines);
            else if (p == QLatin1String("DB"))
                writeKcdb(h, kCks[1 - kCks.indexOf(d.ck)], lines);
            else if (p == QLatin1String("BS"))
                writeBsby("bs", h, lines);
            else if (p == QLatin1String("BY"))
                writeBsby("by", h, lines);
            else {
                // Counted around the stock as the line is entered.
                std::vector<CountLine> counted;
                for (const QString& g : goods) {
                    const double book = stockState(g, d.ck).sl;
                    counted.push_back({g, std::max(0.0, book + pick(9) - 4), book, 5 + pick(300) / 100.0});
                }
                writeKcpd(h, counted);
            }
            const bool ok = approve(d);
            (ok ? approved : pending).push_back(d);
            told = QStringLiteral("new ") + d.djh + QLatin1Char(' ') + d.date + (ok ? " approved" : " left pending");
        } else if (what < 9 && !approved.empty()) {
            // Often one of the last approved (a document with later business
            // is refused), or the last stocktake.
            const int n = int(approved.size());
            size_t i = size_t(pick(2) ? n - 1 - pick(std::min(n, 3)) : pick(n));
            if (pick(3) == 0)
                for (size_t j = approved.size(); j-- > 0;)
                    if (approved[j].djh.startsWith(QLatin1String("PD"))) {
                        i = j;
                        break;
                    }
            const Doc d = approved[i];
            const QString p = d.djh.left(2);
            // The case the stocktake's reversal must get right: a document
            // dated before it, approved after it, of one of its goods.
            bool backDatedSince = false;
            if (p == QLatin1String("PD"))
                backDatedSince = num("select count(*) from jxc_goodslist where ck_sn=? and gl_kdrq<? and id>"
                                     "(select max(id) from jxc_goodslist where gl_djh=?) and g_sn in "
                                     "(select g_sn from jxc_goodslist where gl_djh=?)",
                                     {d.ck, d.date, d.djh, d.djh})
                    > 0;
            gUnChkResult.clear();
            if (p == QLatin1String("PD") && pick(2))
                unCheckKcpd(d.djh);
            else
                unCheckByPrefix(d.djh);
            const bool ok = gUnChkResult == QLatin1String("ok");
            if (ok) {
                approved.erase(approved.begin() + std::ptrdiff_t(i));
                pending.push_back(d);
                ++unApproved[p];
                countsTakenBackAfterBackDated += backDatedSince;
            } else {
                ++refused[p];
            }
            told = QStringLiteral("un-approve ") + d.djh + (ok ? " done" : " refused");
        } else if (!pending.empty()) {
            const size_t i = size_t(pick(int(pending.size())));
            const Doc d = pending[i];
            const bool ok = approve(d);
            if (ok) {
                pending.erase(pending.begin() + std::ptrdiff_t(i));
                approved.push_back(d);
            }
            told = QStringLiteral("approve again ") + d.djh + (ok ? " done" : " left pending");
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + told.toStdString());
        expectAgree();
        if (HasFailure())
            break;
    }
    // The story met what it is for: every kind taken back, stocktakes among
    // them after a back-dated document, and refusals too.
    for (const QString& p : kinds)
        EXPECT_GT(unApproved.value(p), 0) << p.toStdString();
    EXPECT_GT(countsTakenBackAfterBackDated, 0);
    EXPECT_GT(refused.value(QStringLiteral("PD")) + refused.value(QStringLiteral("BY")), 0);
}

} // namespace
} // namespace velko::test
