// What the line imports read for a whole sheet at once: each row's goods (by
// code, else the first of its name, in any letter case, stocked or not),
// and the cost and customer price each goods gets, which must be what the
// look-ups of a single goods give in every setting.
#include "fixture.h"

#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "core/rowupdate.h"
#include "docframe/lineimport.h"
#include "posting/ledger.h"

#include <gtest/gtest.h>

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

const QString kOtherCk = QStringLiteral("100002");

class SheetReadTest : public BooksTest {
protected:
    // The settings the cases change go back as they were.
    void TearDown() override
    {
        gCsCs009 = m_cs009;
        gCsCs013 = m_cs013;
        gCsXsdj = m_xsdj;
        gCsXsws = m_xsws;
        BooksTest::TearDown();
    }
    const QString m_cs009 = gCsCs009, m_cs013 = gCsCs013, m_xsdj = gCsXsdj;
    const int m_xsws = gCsXsws;

    void addGoods(const QString& sn, const QString& name, const QString& stockedIn, const QString& dw = "个",
                  double lsj = 0)
    {
        execSql("insert into jxc_goods (g_sn,g_name,g_jm,g_zhxs,dw_name,g_sptm,g_lsj,g_jj,g_pjjj,g_sj,g_gdcbj) "
                "values (?,?,'',1,?,?,?,0,0,0,0)",
                {sn, name, dw, "TM" + sn, lsj});
        if (!stockedIn.isEmpty())
            execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values (?,?,1,1,1)", {sn, stockedIn});
    }
};

// A filler code of the long sheets: "F000".."F449".
QString filler(int i) { return QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')); }

} // namespace

TEST_F(SheetReadTest, EachRowGetsTheGoodsOfItsCodeElseTheFirstOfItsNameInAnyLetterCase)
{
    addGoods("A1", "螺栓", kCk, "个", 1.5);
    addGoods("A2", "螺栓", kCk, "盒", 2.5);
    addGoods("B3", "Nut", kOtherCk);
    addGoods("B4", "nut", kCk, "只");
    // More codes than one list of a statement holds.
    const int fillers = 450;
    std::vector<std::vector<QVariant>> goods, stock;
    for (int i = 0; i < fillers; ++i) {
        goods.push_back({filler(i), "填充" + filler(i), "", 1, "箱", "TM" + filler(i), double(i)});
        stock.push_back({filler(i), kCk, 1.0, 1.0});
    }
    insertRows("jxc_goods", {"g_sn", "g_name", "g_jm", "g_zhxs", "dw_name", "g_sptm", "g_lsj"}, goods);
    insertRows("jxc_kcsp", {"g_sn", "ck_sn", "kc_sl", "kc_zsl"}, stock);

    struct Case {
        const char *code, *name;
        const char *any, *stocked; // the goods found, "" for none
    };
    const Case cases[] = {
        {"A1", "", "A1", "A1"},
        {"a1", "", "A1", "A1"},           // the code in the other letter case
        {"", "螺栓", "A1", "A1"},          // by name: the first goods of it
        {"X9", "螺栓", "A1", "A1"},        // an unknown code falls back on the name
        {"A1", "无此名", "A1", "A1"},      // the code wins over the name
        {"A2", "螺栓", "A2", "A2"},
        {"B3", "", "B3", ""},             // not stocked in the warehouse
        {"B3", "NUT", "B3", "B4"},        // … then its name, in any case, among the stocked goods
        {"", "", "", ""},                 // empty cells
        {"X9", "", "", ""},
        {"", "无此名", "", ""},
        {"A1", "", "A1", "A1"},           // a repeat is read like the first
    };
    QVector<QStringList> rows;
    for (const Case& c : cases)
        rows << QStringList{c.code, QString::fromUtf8(c.name)};
    for (int i = 0; i < fillers; ++i)
        rows << QStringList{i % 7 == 3 ? filler(i).toLower() : filler(i), QString()};

    for (const QString& stockedIn : {QString(), kCk}) {
        SCOPED_TRACE(stockedIn.toStdString());
        const QVector<SheetGoods> got = importGoodsOfRows(rows, stockedIn);
        ASSERT_EQ(got.size(), rows.size());
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(i);
            const QString want = stockedIn.isEmpty() ? cases[i].any : cases[i].stocked;
            EXPECT_EQ(got[i].found, !want.isEmpty());
            EXPECT_EQ(got[i].gSn, want);
        }
        EXPECT_EQ(got[2].dwName, "个");
        EXPECT_EQ(got[5].dwName, "盒");
        EXPECT_EQ(got[5].gSptm, "TMA2");
        EXPECT_DOUBLE_EQ(got[5].lsj, 2.5);
        for (int i = 0; i < fillers; ++i) {
            const SheetGoods& g = got[int(std::size(cases)) + i];
            SCOPED_TRACE(filler(i).toStdString());
            ASSERT_TRUE(g.found);
            EXPECT_EQ(g.gSn, filler(i));
            EXPECT_EQ(g.dwName, "箱");
            EXPECT_EQ(g.gSptm, "TM" + filler(i));
            EXPECT_DOUBLE_EQ(g.lsj, i);
        }
    }
}

// The cost of each goods as getCkCbj gives it: a fixed cost, the ledger's
// latest average up to the date (a later one, another warehouse's, a NULL
// one left aside), the stock row's cost, the goods' average; with and
// without the ledger (cs_cs009), at two roundings; codes in any case.
TEST_F(SheetReadTest, CostsAreThoseOfTheSingleGoodsLookUpInEverySetting)
{
    const QString date = "2025-06-30";
    for (const char* g : {"P1", "P2", "P3", "P4", "P5", "P6"})
        addGoods(g, g, {});
    execSql("update jxc_goods set g_gdcbj=1,g_jj=7.123456 where g_sn='P1'");
    execSql("update jxc_goods set g_pjjj=1.754321");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values ('P1',?,1,1,2),('P2',?,1,1,2),"
            "('P3',?,1,1,2.5),('P5',?,1,1,3.3333),('P6',?,1,1,4)",
            {kCk, kCk, kCk, kCk, kCk});
    const auto ledger = [&](const char* g, const QString& ck, const char* at, const QVariant& pjjj) {
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_pjjj) values ('jh','L',?,?,?,1,?)",
                {at, g, ck, pjjj});
    };
    ledger("P1", kCk, "2025-01-01 08:00", 9.0);
    ledger("P2", kCk, "2025-03-01 08:00", 4.5);
    ledger("P2", kCk, "2025-05-01 08:00", 5.2567);
    ledger("P2", kCk, "2025-05-01 08:00", 5.3789); // same time, later id
    ledger("P2", kCk, "2025-07-01 08:00", 8.0);    // after the date
    ledger("P3", kCk, "2025-02-01 08:00", 6.0);
    ledger("P3", kCk, "2025-04-01 08:00", QVariant(QMetaType::fromType<double>()));
    ledger("P5", kOtherCk, "2025-02-01 08:00", 7.0);
    ledger("P6", kCk, "2025-06-30 00:00", 2.2222); // on the day
    const QStringList asked = {"P1", "p2", "P3", "P4", "P5", "p6"};
    for (const char* cs009 : {"0", "1"})
        for (int decimals : {2, 4}) {
            SCOPED_TRACE(std::string("cs009 ") + cs009 + " decimals " + std::to_string(decimals));
            gCsCs009 = cs009;
            gCsXsws = decimals;
            const QHash<QString, double> got = importCosts(asked, kCk, date);
            EXPECT_EQ(got.size(), asked.size());
            for (const QString& g : asked) {
                ASSERT_TRUE(got.contains(codeKey(g))) << g.toStdString();
                EXPECT_DOUBLE_EQ(got.value(codeKey(g)), getCkCbj(g.toUpper(), kCk, date)) << g.toStdString();
            }
        }
    EXPECT_TRUE(importCosts({}, kCk, date).isEmpty());
}

// The customer's price as getKhPrice gives it, for every way of choosing
// (cs_xsdj 0, 1, other), with and without price levels (cs_cs013), for a
// customer of a level and one of none: an agreed price (the latest), the
// last approved sale in the base unit, the level price (Q5 has no sale), the
// sales price.
TEST_F(SheetReadTest, CustomerPricesAreThoseOfTheSingleGoodsLookUpInEverySetting)
{
    for (const char* g : {"Q1", "Q2", "Q3", "Q4", "Q5"})
        addGoods(g, g, {});
    execSql("update jxc_goods set g_sj=10.129,g_sj2=6.5");
    execSql("update jxc_goods set g_sj2=null,g_sj=12.3456 where g_sn='Q4'");
    execSql("insert into jxc_khxx (kh_sn,kh_name,kt_sn) values ('K1','一级客户','1002'),('K2','普通客户','1000')");
    execSql("insert into jxc_khbj (kh_sn,g_sn,kb_bj) values ('K1','Q1',8),('K1','Q1',9.015)");
    execSql("insert into jxc_lsxsd (gl_djh,kh_sn,ls_status) values ('S1','K1',1),('S2','K1',0)");
    execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,dw_name) values ('S1','Q2',7.77,'个'),('S1','Q2',99,'箱'),"
            "('S2','Q2',55,'个'),('S1','Q3',3.3,'个')");
    const QStringList asked = {"Q1", "q2", "Q3", "Q4", "Q5"};
    for (const char* xsdj : {"0", "1", "2"})
        for (const char* cs013 : {"0", "1"})
            for (const char* kh : {"K1", "K2"}) {
                SCOPED_TRACE(std::string("xsdj ") + xsdj + " cs013 " + cs013 + " " + kh);
                gCsXsdj = xsdj;
                gCsCs013 = cs013;
                const QHash<QString, double> got = importCustomerPrices(asked, kh);
                EXPECT_EQ(got.size(), asked.size());
                for (const QString& g : asked)
                    EXPECT_DOUBLE_EQ(got.value(codeKey(g), -1), textNum(getKhPrice(kh, g.toUpper()))) << g.toStdString();
            }
}
