// The sales query's statements against hand-worked figures: documents,
// the summary per goods with its gross margin, the detail rows.
#include "salefixture.h"

#include "core/dataset.h"
#include "docframe/lineeditor.h"
#include "sales/spxsquery.h"

using namespace velko;
using namespace velko::test;

namespace {

class SaleQueryTest : public SaleTest {
protected:
    // A sale approved on save: lines of (goods, quantity, price) entered through the line editor.
    QString sell(const QString& kh, const QString& khName, const std::vector<std::tuple<QString, double, double>>& lines,
                 double paid = -1)
    {
        setXtcs("cs_shdj", 1);
        auto e = newEntry();
        e->header.partySn = kh;
        e->header.partyName = khName;
        gKhSn = kh;
        for (const auto& [g, q, p] : lines) {
            doc::LineEditor ed(spxsKind());
            ed.load(doc::EditorMode::New, g, 0, e.get());
            ed.setPrice(p);
            ed.setQuantity(q);
            EXPECT_TRUE(ed.ok(e.get()).isEmpty());
        }
        if (paid >= 0)
            e->header.paid = paid;
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        return e->savedNumber();
    }
    static DataSet open(const SaleQueryStmt& s)
    {
        DataSet d;
        d.open(s.sql, s.params);
        return d;
    }
};

} // namespace

TEST_F(SaleQueryTest, SummaryAndMarginAgainstHandWorkedFigures)
{
    addCustomer("200002", "乙客户");
    // G3 sold at 0 has no sales amount: its margin is 0, not a division by 0.
    execSql("update jxc_goods set g_jj=0 where g_sn='G3'");
    m_prompt.answerYes(); // G3 below cost
    const QString a = sell("200001", "甲客户", {{"G1", 3, 9}, {"G2", 2, 4}, {"G3", 1, 0}});
    const QString b = sell("200001", "甲客户", {{"G1", 2, 10}}, 15);
    const QString c = sell("200002", "乙客户", {{"G2", 1, 4}});
    SaleQuery q{today(), today(), {}, {}};

    DataSet sum = open(spxsSummarySql(q));
    ASSERT_EQ(sum.rowCount(), 3);
    ASSERT_TRUE(sum.locate("g_sn", "G1"));
    EXPECT_DOUBLE_EQ(sum.number("sl"), 5);
    EXPECT_DOUBLE_EQ(sum.number("je"), 47);       // 3 x 9 + 2 x 10
    EXPECT_DOUBLE_EQ(sum.number("lr"), 17);       // 47 - 5 x 6
    EXPECT_NEAR(sum.number("lrl"), 1700.0 / 47, 1e-9);
    ASSERT_TRUE(sum.locate("g_sn", "G2"));
    EXPECT_DOUBLE_EQ(sum.number("sl"), 3);
    EXPECT_DOUBLE_EQ(sum.number("je"), 12);
    EXPECT_NEAR(sum.number("lrl"), 25, 1e-9);     // (12 - 9) / 12
    ASSERT_TRUE(sum.locate("g_sn", "G3"));
    EXPECT_DOUBLE_EQ(sum.number("je"), 0);
    EXPECT_DOUBLE_EQ(sum.number("lr"), -1.5);
    EXPECT_DOUBLE_EQ(sum.number("lrl"), 0);

    // One customer: 乙客户's sale is left out.
    q.customer = "甲";
    sum = open(spxsSummarySql(q));
    ASSERT_TRUE(sum.locate("g_sn", "G2"));
    EXPECT_DOUBLE_EQ(sum.number("sl"), 2);

    // Detail: per ledger row, margin over the amount before tax.
    q.customer.clear();
    q.key = "G1";
    DataSet det = open(spxsDetailSql(q));
    ASSERT_EQ(det.rowCount(), 2);
    EXPECT_DOUBLE_EQ(det.numberAt(0, "lr"), 9);
    EXPECT_NEAR(det.numberAt(0, "lrl"), 100.0 / 3, 1e-9);
    EXPECT_NEAR(det.numberAt(1, "lrl"), 40, 1e-9);

    // Documents: the unpaid rest of the sale settled to account.
    q.key.clear();
    DataSet docs = open(spxsDocumentSql(q));
    ASSERT_EQ(docs.rowCount(), 3);
    ASSERT_TRUE(docs.locate("gl_djh", b));
    EXPECT_DOUBLE_EQ(docs.number("yfje"), 20);
    EXPECT_DOUBLE_EQ(docs.number("sfje"), 15);
    EXPECT_DOUBLE_EQ(docs.number("wfje"), 5);
    EXPECT_DOUBLE_EQ(docs.number("ls_lr"), 8);
    ASSERT_TRUE(docs.locate("gl_djh", a));
    EXPECT_DOUBLE_EQ(docs.number("ls_lr"), 9 + 2 - 1.5);
    q.key = c;
    EXPECT_EQ(open(spxsDocumentSql(q)).rowCount(), 1);
    EXPECT_EQ(open(spxsDocLinesSql(a)).rowCount(), 3);
    q.key.clear();
    EXPECT_EQ(open(spxsGoodsRowsSql("G1", q)).rowCount(), 2);

    // Yesterday's range holds none of them; a sale late today is inside today's.
    q.d1 = q.d2 = yesterday();
    EXPECT_EQ(open(spxsDocumentSql(q)).rowCount(), 0);
    execSql("update jxc_lsxsd set ls_xsrq=? where gl_djh=?", {today() + " 23:59", c});
    q.d1 = q.d2 = today();
    EXPECT_EQ(open(spxsDocumentSql(q)).rowCount(), 3);
}

TEST_F(SaleQueryTest, AQuoteInTheFiltersIsAValue)
{
    sell("200001", "甲客户", {{"G1", 1, 9}});
    SaleQuery q{today(), today(), "甲'\"", "x'%"};
    EXPECT_EQ(open(spxsDocumentSql(q)).rowCount(), 0);
    EXPECT_EQ(open(spxsSummarySql(q)).rowCount(), 0);
    EXPECT_EQ(open(spxsDetailSql(q)).rowCount(), 0);
}
