/*
 * Checks the lookup, price, balance and list functions against a real database: rows are planted
 * with plain SQL, the function under test is called, and its result or the changed table is
 * compared with a worked-out value. The fixture's setup runs before each test and supplies the
 * default records that many expectations rest on, such as code 100001. Behaviour is steered
 * through global settings like gCsCs013 and gCsXsdj, so a test must assign them before the call
 * they affect. The party lists come back in the global datasets Q_Khxx and Q_Ghsxx rather than as
 * return values.
 */
#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"

#include "fixture.h"

#include <QDateTime>
#include <random>

using namespace velko;
using velko::test::BooksTest;

namespace {

// Adds short row builders for goods, sales and ledger entries, so a test states just the values
// its case depends on.
class LookupsTest : public BooksTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called explicitly, and
        // before loadXtcs.
        BooksTest::SetUp();
        loadXtcs();
    }
    // The goods name is built from the code. sj is the preset price; sj2 goes to g_sj2, the level
    // price that a customer of type 1002 gets in the price tests below.
    void addGoods(const QString& sn, double sj, double sj2 = 0, const QString& dw = QStringLiteral("个"))
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_sj,g_sj2,dw_name,g_jy) values (?,?,?,?,?,0)"),
                {sn, QStringLiteral("商品") + sn, sj, sj2, dw});
    }
    void addSale(const QString& djh, const QString& kh, const QString& g, double dj, int status,
                 const QString& dw = QStringLiteral("个"), const QString& rq = QStringLiteral("2023-11-19"))
    {
        // The header is written only when the number is new. A second call with the same djh adds
        // just another goods line, and its kh, status and rq are ignored.
        if (getSqlValue(QStringLiteral("select gl_djh from jxc_lsxsd where gl_djh=?"), {djh}).isEmpty())
            execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ls_status,ls_xsrq) values (?,?,?,?)"),
                    {djh, kh, status, rq});
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,dw_name) values (?,?,?,?)"),
                {djh, g, dj, dw});
    }
    // Stores the running balance lj exactly as given and does not derive it from the amounts,
    // which lets a test plant wrong balances for updateLjje to repair.
    void addLedger(const QString& kind, const QString& code, const QString& rq, double qc, double yf, double sf,
                   double lj)
    {
        execSql(QStringLiteral("insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_qcje,k_yfje,k_sfje,k_ljje) "
                               "values (?,?,?,?,?,?,?)"),
                {kind, code, rq, qc, yf, sf, lj});
    }
    // Returns the balances in date and id order. There is no filter on k_type, so customer and
    // supplier rows sharing a code appear mixed in one list.
    QStringList ledger(const QString& code)
    {
        QStringList out;
        DataSet ds = openQuerySelect(
            QStringLiteral("select k_ljje from jxc_ysyfk where k_ghskh=? order by k_rq,id"), {code});
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.text(QStringLiteral("k_ljje"));
        return out;
    }
};

} // namespace

// Inserts nothing itself: the expected codes and names are those of the records the setup leaves
// behind.
TEST_F(LookupsTest, DefaultRecordsOfANewSet)
{
    EXPECT_EQ(getDefaultCkSn(), "100001");
    EXPECT_EQ(getDefaultCkName(), QStringLiteral("主仓库"));
    EXPECT_EQ(getDefaultKhSn(), "100001");
    EXPECT_EQ(getDefaultKhName(), QStringLiteral("普通客户"));
    EXPECT_EQ(getDefaultGhsSn(), "100001");
    EXPECT_EQ(getDefaultGhsName(), QStringLiteral("普通供货商"));
    EXPECT_EQ(getDefaultUserSn(), "100001");
    EXPECT_EQ(getDefaultUserName(), QStringLiteral("默认员工"));
}

TEST_F(LookupsTest, DefaultsFallBackAndSkipForbiddenRecords)
{
    // Forbids the seeded customer as well, so the default can only come from the two rows added
    // next.
    execSql(QStringLiteral("update jxc_khxx set kh_forbid=1"));
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values ('100002','乙',0,0)"));
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values ('100003','丙',1,0)"));
    EXPECT_EQ(getDefaultKhSn(), "100003");
    // With no default flag left, the choice falls to the first customer that is not forbidden.
    // 100001 is still forbidden, which leaves 100002.
    execSql(QStringLiteral("update jxc_khxx set kh_default=0"));
    EXPECT_EQ(getDefaultKhName(), QStringLiteral("乙")); // first not forbidden
    // An empty table gives an empty name, not an error. The row added afterwards is returned
    // although its ck_default is 0, because it is the only one.
    execSql(QStringLiteral("delete from jxc_ckxx"));
    EXPECT_EQ(getDefaultCkName(), "");
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_default) values ('100005','B',0)"));
    EXPECT_EQ(getDefaultCkName(), "B");
}

TEST_F(LookupsTest, StockAndSmallLookups)
{
    // A missing stock row reads as "0", not as an empty string. The same holds further down for
    // warehouse 100002, which has no row for these goods.
    EXPECT_EQ(getKcSl(QStringLiteral("100001"), QStringLiteral("10000001")), "0");
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('10000001','100001',12.5)"));
    EXPECT_EQ(getKcSl(QStringLiteral("100001"), QStringLiteral("10000001")), "12.5");
    EXPECT_EQ(getKcSl(QStringLiteral("100002"), QStringLiteral("10000001")), "0");
    EXPECT_TRUE(hasRecord(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn"),
                          SqlWhere::eq(QStringLiteral("ck_sn"), QStringLiteral("100001"))
                              .andEq(QStringLiteral("g_sn"), QStringLiteral("10000001"))));
    EXPECT_FALSE(hasRecord(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn"),
                           SqlWhere::eq(QStringLiteral("ck_sn"), QStringLiteral("100002"))));
    // The quote has to stay part of the compared value. If the text became part of the statement,
    // "or 1=1" would match the row and the result would be true.
    EXPECT_FALSE(hasRecord(QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn"),
                           SqlWhere::eq(QStringLiteral("ck_sn"), QStringLiteral("100001"))
                               .andEq(QStringLiteral("g_sn"), QStringLiteral("' or 1=1 --"))));
    EXPECT_TRUE(hasFieldValue(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("主仓库")));
    EXPECT_FALSE(hasFieldValue(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("' or 1=1 --")));
    // When several records could match, the lowest id is wanted; an unknown key gives an empty
    // string.
    EXPECT_EQ(getFirstId(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), QStringLiteral("100001")),
              getSqlValue(QStringLiteral("select min(id) from jxc_ckxx")));
    EXPECT_EQ(getFirstId(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), QStringLiteral("999")), "");
    // A table name is not a value that can be bound, so a name carrying extra SQL is expected to
    // raise DbError.
    EXPECT_THROW(hasFieldValue(QStringLiteral("jxc_ckxx where 1=1"), QStringLiteral("id"), {}), DbError);
    // The column heading is resolved per table: the goods heading gives g_name for jxc_goods and
    // an empty string for jxc_khxx.
    EXPECT_EQ(getImportField(QStringLiteral("商品名称"), QStringLiteral("jxc_goods")), "g_name");
    EXPECT_EQ(getImportField(QStringLiteral("商品名称"), QStringLiteral("jxc_khxx")), "");
}

// With the switch off the answer is 1000 whatever kt_sn holds. With it on the stored type is used,
// and a customer who does not exist still gets 1000.
TEST_F(LookupsTest, CustomerTypeFollowsThePriceLevelSwitch)
{
    execSql(QStringLiteral("update jxc_khxx set kt_sn='1003'"));
    gCsCs013 = QStringLiteral("False");
    EXPECT_EQ(getKhType(QStringLiteral("100001")), "1000");
    gCsCs013 = QStringLiteral("True");
    EXPECT_EQ(getKhType(QStringLiteral("100001")), "1003");
    EXPECT_EQ(getKhType(QStringLiteral("999999")), "1000");
}

// Walks up the order of precedence on one goods record: preset price, level price, last sale,
// agreed price. The steps build on each other's rows and settings, so their order matters.
TEST_F(LookupsTest, CustomerPrice)
{
    const QString kh = QStringLiteral("100001");
    const QString g = QStringLiteral("10000001");
    // 10.004 rounded to the two places of gCsXsws is 10.00, which is returned as "10" without
    // trailing zeros.
    addGoods(g, 10.004, 8.5);
    gCsXsws = 2;
    gCsXsdj = QStringLiteral("0");
    gCsCs013 = QStringLiteral("False");
    EXPECT_EQ(getKhPrice(kh, g), "10"); // preset price, rounded
    // Level prices apply only with price levels on and a type other than 1000.
    execSql(QStringLiteral("update jxc_khxx set kt_sn='1002'"));
    // The type is already 1002, but the switch is still off, so the preset price stays in force.
    EXPECT_EQ(getKhPrice(kh, g), "10");
    gCsCs013 = QStringLiteral("True");
    EXPECT_EQ(getKhPrice(kh, g), "8.5");
    // The customer's last approved sale in the base unit.
    gCsXsdj = QStringLiteral("1");
    // Of these four sales only this one qualifies. 9.125 lies exactly halfway between two cents
    // and is expected to round up to 9.13.
    addSale(QStringLiteral("XS23111910001"), kh, g, 9.125, 1);
    addSale(QStringLiteral("XS23111910002"), kh, g, 7, 0);                     // pending: not counted
    addSale(QStringLiteral("XS23111910003"), kh, g, 6, 1, QStringLiteral("箱")); // another unit
    addSale(QStringLiteral("XS23111910004"), QStringLiteral("100002"), g, 5, 1);
    EXPECT_EQ(getKhPrice(kh, g), "9.13");
    // Without sales the level price.
    EXPECT_EQ(getKhPrice(QStringLiteral("100009"), g), "10"); // unknown customer: type 1000
    // An agreed price wins over any sale.
    execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_bj) values (?,?,4.2)"), {g, kh});
    // This sale is approved, in the base unit and for the same customer, so it would qualify as a
    // last sale; the agreed 4.2 must still be returned.
    addSale(QStringLiteral("XS23111910005"), kh, g, 11, 1);
    EXPECT_EQ(getKhPrice(kh, g), "4.2");
    // Unknown goods: 0.
    EXPECT_EQ(getKhPrice(kh, QStringLiteral("nothing")), "0");
}

// Prices in a named unit come from that unit's own row. The unit price 110 deliberately differs
// from 12 × 10 = 120, so a price converted from the base unit would fail the test.
TEST_F(LookupsTest, CustomerPriceInAUnit)
{
    const QString kh = QStringLiteral("100001");
    const QString g = QStringLiteral("10000001");
    addGoods(g, 10, 8);
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sj,g_sj1) values (?,'箱',12,110,100.555)"),
            {g});
    gCsXsdj = QStringLiteral("0");
    gCsCs013 = QStringLiteral("True");
    EXPECT_EQ(getKhPriceByDw(kh, g, QStringLiteral("箱")), "110");
    // Type 1001 selects g_sj1, and 100.555 is rounded to 100.56.
    execSql(QStringLiteral("update jxc_khxx set kt_sn='1001'"));
    EXPECT_EQ(getKhPriceByDw(kh, g, QStringLiteral("箱")), "100.56");
    gCsXsdj = QStringLiteral("1");
    // The sale with the later date is inserted first. Choosing by id or by insertion order would
    // return 97 instead of 95.
    addSale(QStringLiteral("XS23111910001"), kh, g, 95, 1, QStringLiteral("箱"), QStringLiteral("2023-11-20"));
    addSale(QStringLiteral("XS23111910002"), kh, g, 97, 1, QStringLiteral("箱"), QStringLiteral("2023-11-18"));
    EXPECT_EQ(getKhPriceByDw(kh, g, QStringLiteral("箱")), "95"); // the latest by sale date
    execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_bj) values (?,?,1)"), {g, kh});
    EXPECT_EQ(getKhPriceByDw(kh, g, QStringLiteral("箱")), "95"); // agreed prices take no part
    // A unit with no row for these goods gives "0"; the base unit price of 10 is not used in its
    // place.
    EXPECT_EQ(getKhPriceByDw(kh, g, QStringLiteral("包")), "0");
}

// Separates date order from id order: the 10:00 row is inserted before the 09:00 row. The newest
// balance is therefore 150.555, although the row with the highest customer id holds 80.
TEST_F(LookupsTest, PartyBalances)
{
    const QString kh = QStringLiteral("100001");
    EXPECT_EQ(getLjje(kh, QStringLiteral("kh")), "0");
    addLedger(QStringLiteral("kh"), kh, QStringLiteral("2023-11-01"), 100, 0, 0, 100);
    addLedger(QStringLiteral("kh"), kh, QStringLiteral("2023-11-05 10:00:00"), 0, 50.555, 0, 150.555);
    addLedger(QStringLiteral("kh"), kh, QStringLiteral("2023-11-05 09:00:00"), 0, 0, 20, 80);
    // Its date is later than every customer row, so a lookup that ignored k_type would return 7
    // for the customer.
    addLedger(QStringLiteral("ghs"), kh, QStringLiteral("2023-12-01"), 7, 0, 0, 7); // a supplier of the same code
    // gCsJews sets the number of decimals: 150.555 becomes 150.56 with "2" and 151 with "0".
    gCsJews = QStringLiteral("2");
    EXPECT_EQ(getLjje(kh, QStringLiteral("kh")), "150.56"); // newest by date, then id
    gCsJews = QStringLiteral("0");
    EXPECT_EQ(getLjje(kh, QStringLiteral("kh")), "151");
    EXPECT_EQ(getLjje(kh, QStringLiteral("ghs")), "7");

    // At 09:30 the 10:00 row does not count yet, so the balance is 80. The setting is still "0"
    // here, yet the next line expects 150.555: getLjjeAt does not round as getLjje does.
    EXPECT_EQ(getLjjeAt(kh, QStringLiteral("kh"), QStringLiteral("0"), QStringLiteral("2023-11-05 09:30:00")), "80");
    EXPECT_EQ(getLjjeAt(kh, QStringLiteral("kh"), {}, QStringLiteral("2023-11-05 23:59:59")), "150.555");
    // Before the party's first row the balance is "0".
    EXPECT_EQ(getLjjeAt(kh, QStringLiteral("kh"), QStringLiteral("0"), QStringLiteral("2023-10-31")), "0");
    // A date without a time counts as its day's start.
    EXPECT_EQ(getLjjeAt(kh, QStringLiteral("kh"), QStringLiteral("0"), QStringLiteral("2023-11-05")), "100");
    // The ids are looked up by amounts that occur in just one row, so the test does not depend on
    // the numbers the database assigns.
    const QString secondId = getSqlValue(QStringLiteral("select id from jxc_ysyfk where k_yfje>50"));
    const QString thirdId = getSqlValue(QStringLiteral("select id from jxc_ysyfk where k_sfje=20"));
    // A real id limits the search to rows with a smaller id, on top of the date limit. For the
    // second row that leaves only the first, hence 100; leaving out just the second row itself
    // would give 80 from the third.
    EXPECT_EQ(getLjjeAt(kh, QStringLiteral("kh"), thirdId, QStringLiteral("2023-11-30")), "150.555");
    EXPECT_EQ(getLjjeAt(kh, QStringLiteral("kh"), secondId, QStringLiteral("2023-11-30")), "100");
}

TEST_F(LookupsTest, UpdateLjjeRechainsFromADate)
{
    const QString kh = QStringLiteral("100001");
    // Running balances gone wrong after an edit.
    addLedger(QStringLiteral("kh"), kh, QStringLiteral("2023-11-01"), 100, 0, 0, 100);
    // The 999 balances are wrong on purpose, and the rows are not inserted in date order. Two
    // share 2023-11-03, so their ids decide which comes first.
    addLedger(QStringLiteral("kh"), kh, QStringLiteral("2023-11-03"), 0, 30, 0, 999);
    addLedger(QStringLiteral("kh"), kh, QStringLiteral("2023-11-02"), 0, 0, 40.25, 999);
    addLedger(QStringLiteral("kh"), kh, QStringLiteral("2023-11-03"), 0, 10, 5, 999);
    addLedger(QStringLiteral("ghs"), kh, QStringLiteral("2023-11-02"), 0, 1000, 0, 1000); // other kind: untouched
    // Rows before the given date are not recomputed; the last of them supplies the opening balance
    // of 100.
    updateLjje(kh, QStringLiteral("kh"), QStringLiteral("2023-11-02"));
    // In date and id order: 100 stays, 100 - 40.25 = 59.75, the supplier row keeps 1000, 59.75 +
    // 30 = 89.75, and 89.75 + 10 - 5 = 94.75.
    EXPECT_EQ(ledger(kh), (QStringList{"100", "59.75", "1000", "89.75", "94.75"}));
    // The last balance of the chain is also copied to the customer record.
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {kh}), "94.75");

    // From a date after the last row only the balance before it is copied.
    execSql(QStringLiteral("update jxc_khxx set kh_lwje=0"));
    updateLjje(kh, QStringLiteral("kh"), QStringLiteral("2024-01-01"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {kh}), "94.75");

    // Suppliers write ghs_lwje; NULL amounts count as 0.
    execSql(QStringLiteral("insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_yfje) values ('ghs',?,'2023-11-05',null)"),
            {kh});
    // The start date lies before every row, so the chain begins at 0: 0 + 1000 = 1000, and the
    // NULL row leaves it there.
    updateLjje(kh, QStringLiteral("ghs"), QStringLiteral("2000-01-01"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn=?"), {kh}), "1000");
    EXPECT_EQ(getLjje(kh, QStringLiteral("ghs")), "1000");
}

// Randomised books: the re-chain from a date leaves every later row of the
// party and kind at the balance before the date plus the rows up to it, in
// date and id order (summed one row after the other, as a person would),
// and touches nothing else. Enough rows to need several write statements.
TEST_F(LookupsTest, UpdateLjjeMatchesARowByRowSumOnRandomBooks)
{
    // The fixed seed makes every run produce the same books, so a failure can be repeated.
    std::mt19937 rng(20261215);
    // Each size is the least number of rows the tested party gets, since every second insert is
    // certainly its own. The values just below, at and above 500 exercise the edges of a batch.
    for (const int rows : {1, 7, 499, 500, 501, 1333}) {
        SCOPED_TRACE(rows);
        execSql(QStringLiteral("delete from jxc_ysyfk"));
        const QString kh = QStringLiteral("100001");
        const QStringList codes{kh, QStringLiteral("100002")};
        const QStringList kinds{QStringLiteral("kh"), QStringLiteral("ghs")};
        // Groups the inserts of one round; the commit below comes before updateLjje and the reads
        // that follow.
        Transaction tx;
        for (int i = 0; i < rows * 2; ++i) {
            // Few distinct moments, so that many rows share one and their ids decide.
            const QString rq = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(qint64(rng() % 40) * 3600 * 7)
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // One draw in ten gives NULL. The others run from -1000 to 1000 in steps of 0.001; a
            // draw of 1234567, for example, gives 234.567.
            const auto amount = [&rng]() -> QVariant {
                const int r = int(rng() % 10);
                return r == 0 ? QVariant() : QVariant(int(rng() % 2000001) / 1000.0 - 1000.0);
            };
            // Even rows belong to the tested customer. Odd ones take a random kind and code, so
            // some share only the code or only the kind and must stay untouched. The stored
            // balance is arbitrary in either case.
            const bool ours = i % 2 == 0;
            execSql(QStringLiteral("insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_qcje,k_yfje,k_sfje,k_ljje) "
                                   "values (?,?,?,?,?,?,?)"),
                    {ours ? kinds[0] : kinds[int(rng() % 2)], ours ? kh : codes[int(rng() % 2)], rq, amount(),
                     amount(), amount(), int(rng() % 1000) / 7.0});
        }
        tx.commit();
        // Drawn from the same 40 moments as the rows, so the start date can fall exactly on a row,
        // and such a row must be recomputed.
        const QString from =
            QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(qint64(rng() % 40) * 3600 * 7).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

        struct Row {
            qint64 id;
            QString type, code, rq;
            double q, y, s, lj;
        };
        // Reads the whole ledger in the order the balances are chained. The same order before and
        // after the update lets the two snapshots be compared by position.
        const auto all = [] {
            std::vector<Row> out;
            DataSet ds = openQuerySelect(QStringLiteral(
                "select id,k_type,k_ghskh,k_rq,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk order by k_rq,id"));
            for (ds.first(); !ds.eof(); ds.next())
                out.push_back({ds.value(QStringLiteral("id")).toLongLong(), ds.text(QStringLiteral("k_type")),
                               ds.text(QStringLiteral("k_ghskh")), ds.text(QStringLiteral("k_rq")),
                               ds.number(QStringLiteral("k_qcje")), ds.number(QStringLiteral("k_yfje")),
                               ds.number(QStringLiteral("k_sfje")), ds.number(QStringLiteral("k_ljje"))});
            return out;
        };
        // Taken before updateLjje runs, then turned into the expected state by the loop below.
        // Rows of other parties or kinds keep their old balance here, so the final comparison also
        // proves they were not changed.
        std::vector<Row> want = all();
        double b = 0;
        for (Row& r : want) {
            if (r.type != QLatin1String("kh") || r.code != kh)
                continue;
            // Dates in the form yyyy-MM-dd HH:mm:ss sort as text in time order. Each earlier row
            // overwrites b, so the last one before the start date supplies the opening balance;
            // with none, b stays 0.
            if (r.rq < from)
                b = r.lj;
            else
                r.lj = b += r.q + r.y - r.s;
        }
        updateLjje(kh, QStringLiteral("kh"), from);
        const std::vector<Row> got = all();
        // Stops the test on a size mismatch, since the loop below indexes both vectors.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].id, want[i].id);
            // The doubles are compared exactly, not within a tolerance, so a change in the order
            // in which updateLjje adds the amounts can fail here through rounding alone.
            EXPECT_EQ(got[i].lj, want[i].lj) << "row " << got[i].id << " " << got[i].rq.toStdString();
        }
        // b now holds the party's final balance, also when the start date lies after its last row
        // and nothing was recomputed.
        EXPECT_EQ(getSqlNumber(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=?"), {kh}), b);
    }
}

TEST_F(LookupsTest, PseudoGoodsStockRowsAreAddedOnce)
{
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号库')"));
    // Warehouse 100002 already has its row, so only 100001 lacks one. Two rows in the end show
    // that neither the existing row nor the repeated call, this time with a month, led to a
    // duplicate.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('00000000','100002',0)"));
    initYhspKcsp();
    initYhspKcsp(QStringLiteral("2023-11"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcsp where g_sn='00000000'")), "2");
    // Adding the columns also checks that they are filled: a NULL in any of the four would make
    // the whole sum NULL.
    EXPECT_EQ(getSqlValue(QStringLiteral("select kc_sl+kc_cbj+kc_xssl+kc_zsl from jxc_kcsp where ck_sn='100001'")),
              "0");
}

TEST_F(LookupsTest, ClearTempSpxfKeepsOtherOperatorsRows)
{
    // Plants one row per operator in both tables. A table name cannot be a bound parameter, so it
    // is joined into the text, while the operator name is bound.
    for (const char* t : {"jxc_tempspxf", "jxc_tempspxf2"})
        for (const char* who : {"admin", "clerk"})
            execSql(QStringLiteral("insert into ") + QString::fromLatin1(t) + QStringLiteral(" (g_sn,a_name) values ('1',?)"),
                    {QString::fromLatin1(who)});
    clearTempSpxf();
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf where a_name='clerk'")), "1");
    // Counted without a name filter: of the two rows in the second table, one must be gone.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf2")), "1");
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf where a_name='admin'")), "0");
}

TEST_F(LookupsTest, SetGoodsDw2CopiesTheFirstAuxiliaryUnit)
{
    const QString g = QStringLiteral("10000001");
    addGoods(g, 1);
    // Goods without auxiliary units get their own base unit as the second unit, with factor 1.
    setGoodsDw2(g);
    EXPECT_EQ(getSqlValue(QStringLiteral("select dw_name2 from jxc_goods where g_sn=?"), {g}), QStringLiteral("个"));
    EXPECT_EQ(getSqlNumber(QStringLiteral("select g_zhxs from jxc_goods where g_sn=?"), {g}), 1.0);
    // Comes first but has factor 0, so it must be passed over. The next row, with 24, is the first
    // usable one, and the later 480 must not replace it.
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values (?,'包',0)"), {g});
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values (?,'箱',24)"), {g});
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values (?,'托',480)"), {g});
    setGoodsDw2(g);
    EXPECT_EQ(getSqlValue(QStringLiteral("select dw_name2 from jxc_goods where g_sn=?"), {g}), QStringLiteral("箱"));
    EXPECT_EQ(getSqlNumber(QStringLiteral("select g_zhxs from jxc_goods where g_sn=?"), {g}), 24);
}

TEST_F(LookupsTest, SetGoodsDw2PassesOverOnlyAnOlderLayout)
{
    const QString g = QStringLiteral("10000001");
    addGoods(g, 1);
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs) values (?,'箱',24)"), {g});
    // Any other failure of the copy reaches the operator.
    velko::test::addFailingTrigger(QStringLiteral("goods_locked"), QStringLiteral("jxc_goods"), {}, QStringLiteral("goods locked"),
                      QStringLiteral("update"));
    // The trigger makes the update of jxc_goods fail for a reason other than a missing column, and
    // that error must not be swallowed.
    EXPECT_THROW(setGoodsDw2(g), DbError);
    // Removed before the second half, so that the missing column is the only obstacle left there.
    velko::test::dropFailingTrigger(QStringLiteral("goods_locked"), QStringLiteral("jxc_goods"));
    // A goods table without the second unit: nothing to copy, no error.
    const QString before = getSqlValue(QStringLiteral("select g_zhxs from jxc_goods where g_sn=?"), {g});
    execSql(QStringLiteral("alter table jxc_goods drop column dw_name2"));
    EXPECT_NO_THROW(setGoodsDw2(g));
    // The factor column still exists, but it must not take the 24 on its own when the unit name
    // cannot be stored.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_zhxs from jxc_goods where g_sn=?"), {g}), before);
}

TEST_F(LookupsTest, PartyListsFollowTheWarehouseBinding)
{
    // The operator codes bound to a warehouse are kept in ck_asn, each followed by a comma.
    // Operator 100002 is thus bound to this warehouse and not to 100003.
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100002','二号库','100002,')"));
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100003','三号库','100003,')"));
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kt_sn,kh_forbid,ck_sn) values "
                           "('100002','二号客户','1001',0,'100002'),('100003','三号客户','1001',0,'100003'),"
                           "('100004','停用客户','1001',1,'-1'),('100005','无类型','9999',0,'-1')"));
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_forbid,ck_sn) values "
                           "('100002','二号供货商',0,'100002'),('100003','三号供货商',0,'100003')"));
    // Leaves the dataset past its last row, so the caller must call first() again before reading a
    // field.
    const auto codes = [](DataSet& ds, const QString& f) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.text(f);
        return out;
    };
    openKhList(QStringLiteral("0"));
    // 100004 is missing because it is forbidden, and 100005 because its type 9999 has no type
    // record. The argument "0" lists codes upwards, "1" downwards.
    EXPECT_EQ(codes(Q_Khxx, QStringLiteral("kh_sn")), (QStringList{"100001", "100002", "100003"}));
    Q_Khxx.first();
    EXPECT_EQ(Q_Khxx.text(QStringLiteral("ktname")), QStringLiteral("零售客户"));
    openKhList(QStringLiteral("1"));
    EXPECT_EQ(codes(Q_Khxx, QStringLiteral("kh_sn")), (QStringList{"100003", "100002", "100001"}));

    // Turns the warehouse binding on. The operator and role must be set before the list is opened,
    // since the filter depends on them.
    gCsShtc = QStringLiteral("True");
    gOperatorSn = QStringLiteral("100002");
    gRoleSn = QStringLiteral("100002");
    openKhList(QString());
    // 100003 belongs to a warehouse this operator is not bound to and drops out, while 100001
    // stays visible.
    EXPECT_EQ(codes(Q_Khxx, QStringLiteral("kh_sn")), (QStringList{"100001", "100002"}));
    openGhsList(QStringLiteral("1"));
    EXPECT_EQ(codes(Q_Ghsxx, QStringLiteral("ghs_sn")), (QStringList{"100002", "100001"}));
    // 100002 was visible in the list just before, so its absence from openGhsQuery is due to the
    // forbidden flag alone.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100002'"));
    openGhsQuery();
    EXPECT_EQ(codes(Q_Ghsxx, QStringLiteral("ghs_sn")), (QStringList{"100001"}));
    // The administrator role is not bound.
    gRoleSn = QStringLiteral("100001");
    openKhList(QString());
    EXPECT_EQ(Q_Khxx.rowCount(), 3);
    // Both datasets are global and outlive the test, so they are closed here rather than left open
    // for the next one.
    Q_Khxx.close();
    Q_Ghsxx.close();
}
