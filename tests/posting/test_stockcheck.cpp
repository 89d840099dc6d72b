// Stock sufficiency checks: every prefix, negative stock allowed or not,
// base units, goods without a stock row, batches.
#include "core/db.h"
#include "core/params.h"
#include "fixture.h"
#include "postfixture.h"
#include "posting/stockcheck.h"

namespace velko::test {
namespace {

// Documents and stock rows are written here by plain SQL, with nothing posted, so each test sets
// the needed and the available quantity on their own. A check answers with an empty string when
// the stock suffices, otherwise with a message naming a goods that is short. The tests compare the
// whole text, so a changed wording fails them too.
class StockCheckTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods(QStringLiteral("G001"));
        addGoods(QStringLiteral("G002"));
        addWarehouse(QStringLiteral("200001"), QStringLiteral("二号库"));
        // With "0" a shortage reads as a refusal (不能…), with "1" as a question (是否继续？). Tests that
        // switch to "1" get "0" back here.
        gCsKc = QStringLiteral("0");
    }
    void TearDown() override
    {
        // The setting is global and would otherwise carry over into the next test.
        gCsKc.clear();
        BooksTest::TearDown();
    }
    // Adds a row and replaces none, so loops clear jxc_kcsp before they call it again. Both
    // quantity columns start equal; later updates touch kc_sl alone, which shows that the check
    // reads that one.
    static void stock(const QString& g, const QString& ck, double sl)
    {
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,?,?,?,0,0,0)"),
                {g, ck, sl, sl});
    }
};

// One document kind: where its lines are stored and how its shortage message ends. Table and
// column names are pasted into the SQL text, so they must be plain identifiers.
struct LineTable {
    const char* prefix;
    const char* table;
    const char* qty;    // summed column
    const char* other;  // a second quantity column filled with a different value, or ""
    // Expected ending under gCsKc "1"; offEnd is the one under "0". Both start with the quotation
    // mark that closes the goods number.
    const char* onEnd;
    const char* offEnd;
};

// LY and LT share a table, as do SC and ST, yet their endings differ: the wording follows the
// prefix, not the table.
const LineTable kTables[] = {
    {"CJ", "jxc_jhsp", "jh_zsl", "jh_sl", "”：出库将会出现负库存，是否继续？", "”：不能出库！"},
    {"CT", "jxc_thsp", "th_zsl", "th_sl", "”：退货将会出现负库存，是否继续？", "”：不能退货！"},
    {"XS", "jxc_lsxssp", "ls_zsl", "ls_sl", "”：销售将会出现负库存，是否继续？", "”：不能销售！"},
    {"XT", "jxc_xsthsp", "th_zsl", "th_sl", "”：出库将会出现负库存，是否继续？", "”：不能出库！"},
    {"DB", "jxc_dbsp", "db_zsl", "db_sl", "”：出库将会出现负库存，是否继续？", "”：不能出库！"},
    {"JH", "jxc_khjhsp", "jh_sl", "", "”：借货将会出现负库存，是否继续？", "”：不能借货！"},
    {"BS", "jxc_bssp", "bs_sl", "", "”：报损将会出现负库存，是否继续？", "”：不能报损！"},
    {"LY", "jxc_bmlysp", "ly_zsl", "ly_sl", "”：领用将会出现负库存，是否继续？", "”：不能领用！"},
    {"LT", "jxc_bmlysp", "ly_zsl", "ly_sl", "”：出库将会出现负库存，是否继续？", "”：不能出库！"},
    {"SC", "jxc_scrksp", "sc_sl", "", "”：出库将会出现负库存，是否继续？", "”：不能出库！"},
    {"ST", "jxc_scrksp", "sc_sl", "", "”：退货将会出现负库存，是否继续？", "”：不能退货！"},
};

// Names cannot be bound as SQL parameters, so they go in through arg() while the values are bound.
// Without a second column `other` is ignored; t.other must then be "" and not null, because its
// first character is read.
void addLine(const LineTable& t, const QString& djh, const QString& g, double qty, double other)
{
    if (*t.other)
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,%3) values (?,?,?,?)")
                    .arg(QLatin1String(t.table), QLatin1String(t.qty), QLatin1String(t.other)),
                {djh, g, qty, other});
    else
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2) values (?,?,?)")
                    .arg(QLatin1String(t.table), QLatin1String(t.qty)),
                {djh, g, qty});
}

// Start of the shortage message up to the opening quotation mark. For XS with G001 short under "0"
// the whole text ends in “G001”：不能销售！
const QString kStart = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“");

// Each single line of 3 would fit into the 5 on hand; only their sum of 6 is short. Where a
// line-unit column exists it sums to 1 + 1 = 2, so a check that read it by mistake would find
// enough and fail here.
TEST_F(StockCheckTest, EveryPrefixSumsBaseQuantityPerGoodsAgainstTheWarehouse)
{
    for (const auto& t : kTables) {
        SCOPED_TRACE(t.prefix);
        const QString djh = QLatin1String(t.prefix) + QStringLiteral("26121510001");
        // Stock rows belong to no document, so those of the previous prefix would still stand
        // beside the new ones.
        execSql(QStringLiteral("delete from jxc_kcsp"));
        // G001: two lines of 3 (base) against 5 on hand; the line-unit column says 1.
        addLine(t, djh, QStringLiteral("G001"), 3, 1);
        addLine(t, djh, QStringLiteral("G001"), 3, 1);
        // Needs 1 with 1 on hand, which is enough, so G001 is the one goods the message can name
        // in the first warehouse.
        addLine(t, djh, QStringLiteral("G002"), 1, 1);
        stock(QStringLiteral("G001"), QStringLiteral("100001"), 5);
        stock(QStringLiteral("G001"), QStringLiteral("200001"), 100); // another warehouse does not help
        stock(QStringLiteral("G002"), QStringLiteral("100001"), 1);

        gCsKc = QStringLiteral("0");
        EXPECT_EQ(checkKcSl(djh, QStringLiteral("100001"), QLatin1String(t.prefix)),
                  kStart + QStringLiteral("G001") + QString::fromUtf8(t.offEnd));
        // The same shortage now ends in the question, this time fetched through the output
        // parameter. The setting stays at "1" until the top of the next pass.
        gCsKc = QStringLiteral("1");
        QString msg;
        checkKcSl(djh, QStringLiteral("100001"), QLatin1String(t.prefix), msg);
        EXPECT_EQ(msg, kStart + QStringLiteral("G001") + QString::fromUtf8(t.onEnd));
        // The other warehouse has plenty of G001 but no row of G002.
        EXPECT_EQ(checkKcSl(djh, QStringLiteral("200001"), QLatin1String(t.prefix)),
                  kStart + QStringLiteral("G002") + QString::fromUtf8(t.onEnd));
        // 6 needed and 6 on hand: equality passes, and no question is asked either. kc_zsl still
        // says 5 and does not matter.
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=6 where g_sn='G001' and ck_sn='100001'"));
        EXPECT_TRUE(checkKcSl(djh, QStringLiteral("100001"), QLatin1String(t.prefix)).isEmpty());
        execSql(QStringLiteral("delete from %1").arg(QLatin1String(t.table)));
    }
}

// A goods with no row must stay in the comparison with 0 on hand, where an inner join to the stock
// table would silently drop it. Needing 1 is then short, and needing 0 is not.
TEST_F(StockCheckTest, GoodsWithoutStockRowCountsAsZero)
{
    const QString djh = QStringLiteral("XS26121510001");
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl) values (?,'G002',1,1)"), {djh});
    EXPECT_EQ(checkKcSl(djh, QStringLiteral("100001"), QStringLiteral("XS")),
              kStart + QStringLiteral("G002") + QStringLiteral("”：不能销售！"));
    // A document taking nothing out passes even without a row.
    execSql(QStringLiteral("update jxc_lsxssp set ls_zsl=0"));
    EXPECT_TRUE(checkKcSl(djh, QStringLiteral("100001"), QStringLiteral("XS")).isEmpty());
}

// Neither goods has a stock row, so both documents would be short if they were checked like
// others: the first is spared by its goods number 00000000, the second by its prefix XD.
TEST_F(StockCheckTest, PseudoGoodsAndUnknownPrefixesAreLeftOut)
{
    const QString djh = QStringLiteral("CJ26121510001");
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_zsl) values (?,'00000000',0,5)"), {djh});
    EXPECT_TRUE(checkKcSl(djh, QStringLiteral("100001"), QStringLiteral("CJ")).isEmpty());
    execSql(QStringLiteral("insert into jxc_xssp (gl_djh,g_sn,ls_sl,ls_zsl) values ('XD26121510001','G001',9,9)"));
    EXPECT_TRUE(checkKcSl(QStringLiteral("XD26121510001"), QStringLiteral("100001"), QStringLiteral("XD")).isEmpty());
}

TEST_F(StockCheckTest, RequisitionComparesBaseUnits)
{
    // One box of 12 against 10 pieces on hand: short, although ly_sl says 1.
    const QString djh = QStringLiteral("LY26121510001");
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_zsl,g_zhxs) values (?,'G001',1,12,12)"), {djh});
    stock(QStringLiteral("G001"), QStringLiteral("100001"), 10);
    EXPECT_FALSE(checkKcSl(djh, QStringLiteral("100001"), QStringLiteral("LY")).isEmpty());
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=12"));
    EXPECT_TRUE(checkKcSl(djh, QStringLiteral("100001"), QStringLiteral("LY")).isEmpty());
}

// The goods checked is the material pl_gsn, not the line's g_sn, and the warehouse is the line's
// own ck_sn, not the argument. So 4 needed against 3 in 200001 is short although the warehouse
// passed in holds 50, and an empty argument works as well.
TEST_F(StockCheckTest, MaterialsAreCheckedInTheirOwnWarehouse)
{
    const QString start = QStringLiteral("该单据中至少一种配料库存不足，\r\n\r\n“");
    for (const QString& t : {QStringLiteral("JG"), QStringLiteral("WF")}) {
        SCOPED_TRACE(t.toStdString());
        const QString table = t == QLatin1String("JG") ? QStringLiteral("jxc_scjgdpl") : QStringLiteral("jxc_wfjgdpl");
        const QString djh = t + QStringLiteral("26121510001");
        execSql(QStringLiteral("delete from jxc_kcsp"));
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,pl_gsn,pl_zsl,ck_sn) values (?,'P1','G001',4,'200001')").arg(table),
                {djh});
        stock(QStringLiteral("G001"), QStringLiteral("100001"), 50);
        stock(QStringLiteral("G001"), QStringLiteral("200001"), 3);
        EXPECT_EQ(checkKcSl(djh, QStringLiteral("100001"), t), start + QStringLiteral("G001”：不能出库！"));
        gCsKc = QStringLiteral("1");
        // For these kinds the batch check also answers with the materials message, not the one
        // about batches.
        EXPECT_EQ(checkKcPcSl(djh, QString(), t), start + QStringLiteral("G001”：配料将会出现负库存，是否继续？"));
        gCsKc = QStringLiteral("0");
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=4 where ck_sn='200001'"));
        EXPECT_TRUE(checkKcSl(djh, QString(), t).isEmpty());
    }
}

// No row is put into jxc_kcsp, so every passing result here rests on the batches in jxc_rklist
// alone.
TEST_F(StockCheckTest, BatchCheckOfGainReportsAndSummedKinds)
{
    const QString batchStart = QStringLiteral("该单据中至少一种商品库存批次不足，\r\n\r\n“");
    // Gain line 5 against its batch (same document, idck = id2) of 4 remaining.
    execSql(QStringLiteral("insert into jxc_bysp (gl_djh,g_sn,by_sl,idck) values ('BY26121510001','G001',5,7)"));
    execSql(QStringLiteral("insert into jxc_rklist (gl_flag,gl_djh,g_sn,ck_sn,gl_sysl,id2) "
                           "values ('by','BY26121510001','G001','100001',4,7)"));
    EXPECT_EQ(checkKcPcSl(QStringLiteral("BY26121510001"), QStringLiteral("100001"), QStringLiteral("BY")),
              batchStart + QStringLiteral("G001”：不能出库！"));
    execSql(QStringLiteral("update jxc_rklist set gl_sysl=5"));
    EXPECT_TRUE(checkKcPcSl(QStringLiteral("BY26121510001"), QStringLiteral("100001"), QStringLiteral("BY")).isEmpty());

    // A sale summed against the batches of the warehouse.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl) values ('XS26121510001','G001',6,6)"));
    // The sale needs 6, while the one batch of G001, the gain raised to 5 above, leaves it 1
    // short.
    gCsKc = QStringLiteral("1");
    EXPECT_EQ(checkKcPcSl(QStringLiteral("XS26121510001"), QStringLiteral("100001"), QStringLiteral("XS")),
              batchStart + QStringLiteral("G001”：销售将会出现负库存，是否继续？"));
    // A batch from another document adds 1, and 5 + 1 covers the 6: unlike the gain line, a sale
    // is not tied to one batch.
    execSql(QStringLiteral("insert into jxc_rklist (gl_flag,gl_djh,g_sn,ck_sn,gl_sysl,id2) "
                           "values ('cj','CJ26121510001','G001','100001',1,8)"));
    EXPECT_TRUE(checkKcPcSl(QStringLiteral("XS26121510001"), QStringLiteral("100001"), QStringLiteral("XS")).isEmpty());
    EXPECT_TRUE(checkKcPcSl(QStringLiteral("XS26121510001"), QStringLiteral("100001"), QStringLiteral("QQ")).isEmpty());
}

} // namespace
} // namespace velko::test
