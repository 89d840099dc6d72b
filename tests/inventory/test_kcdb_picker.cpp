// Goods a transfer's picker stages: the base unit at the source's cost with
// the sales price beside it, the price rule's amount, the stock question
// once per add, and the copy into the lines of the entry or of a pending
// transfer.
#include "kcdbfixture.h"

#include "docframe/doclists.h"
#include "docframe/staging.h"
#include "docframe/stockpicker.h"

namespace velko::test {
namespace {

struct StagedRow {
    QString gSn;
    double dj, sl, zje, dzl, zsl;
};

TEST_F(KcdbTest, StagedAtTheSourceCostAndCopiedInTheOrderStaged)
{
    // G1: cost 10, sales price 5; G2: cost 5 and no sales price, which a
    // trade kind's staged list would hide (its ts_dzl is a discount).
    execSql("update jxc_goods set g_sj=5 where g_sn='G1'");
    execSql("update jxc_goods set g_sj=0 where g_sn='G2'");
    const struct {
        const char* dbdj;
        double zje1, zje2;
    } cases[] = {{"0", 30, 15}, {"1", 15, 0}, {"2", 30, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dbdj);
        gCsDbdj = QLatin1String(c.dbdj);
        auto e = newEntry();
        doc::Staging st(kcdbKind());
        st.open();
        st.setDocNumber(e->djh());
        st.setWarehouse(kSourceCk);
        st.header = &e->header;
        ASSERT_TRUE(st.addBatch({"G1", "G2"}, 3));
        const StagedRow want[] = {{"G1", 10, 3, c.zje1, 5, 3}, {"G2", 5, 3, c.zje2, 0, 3}};
        DataSet& rows = st.rows();
        ASSERT_EQ(rows.rowCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(rows.textAt(i, "g_sn"), want[i].gSn);
            EXPECT_DOUBLE_EQ(rows.numberAt(i, "ts_dj"), want[i].dj);
            EXPECT_DOUBLE_EQ(rows.numberAt(i, "ts_zje"), want[i].zje);
            EXPECT_DOUBLE_EQ(rows.numberAt(i, "ts_dzl"), want[i].dzl);
            EXPECT_DOUBLE_EQ(rows.numberAt(i, "ts_zsl"), want[i].zsl);
            EXPECT_EQ(rows.textAt(i, "dw_name"), QStringLiteral("个"));
        }

        EXPECT_EQ(st.commit(*e), 2);
        const DataSet lines = openQuerySelect("select g_sn,db_sl,db_dj,db_sj,db_zje,db_zsl,dw_name,g_sptm,gl_djh2,idck,"
                                              "a_name from jxc_dbsp where gl_djh=? order by id",
                                              {e->djh()});
        ASSERT_EQ(lines.rowCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(lines.textAt(i, "g_sn"), want[i].gSn);
            EXPECT_DOUBLE_EQ(lines.numberAt(i, "db_sl"), want[i].sl);
            EXPECT_DOUBLE_EQ(lines.numberAt(i, "db_dj"), want[i].dj);
            EXPECT_DOUBLE_EQ(lines.numberAt(i, "db_sj"), want[i].dzl);
            EXPECT_DOUBLE_EQ(lines.numberAt(i, "db_zje"), want[i].zje);
            EXPECT_DOUBLE_EQ(lines.numberAt(i, "db_zsl"), want[i].zsl);
            EXPECT_EQ(lines.textAt(i, "gl_djh2"), QString());
            EXPECT_EQ(lines.textAt(i, "idck"), QStringLiteral("0"));
            EXPECT_EQ(lines.textAt(i, "a_name"), gOperatorName);
        }
        EXPECT_EQ(lines.textAt(0, "g_sptm"), QStringLiteral("690001"));
        EXPECT_TRUE(st.rows().isEmpty());
        e->discardLines();
    }
}

TEST_F(KcdbTest, QuickAddAsksOncePerAddAndOnlyBelowOneInStock)
{
    // Stock 2 against a default of 3 asks nothing; 0.5 and 0 are short.
    execSql("update jxc_kcsp set kc_sl=2 where g_sn='G1' and ck_sn=?", {kSourceCk});
    execSql("update jxc_kcsp set kc_sl=0.5 where g_sn='G2' and ck_sn=?", {kSourceCk});
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values ('G3',?,0,0,2)", {kSourceCk});
    const struct {
        const char* kc;
        std::vector<Answer> answers;
        QStringList staged;
        QString box;
    } cases[] = {
        {"0", {}, {"G1"}, "调拨数量不能大于库存数量，重新输入！"},
        {"1", {Answer::No}, {"G1"}, "调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?"},
        {"1", {Answer::Yes}, {"G1", "G2", "G3"}, "调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?"},
    };
    auto e = newEntry();
    doc::Staging st(kcdbKind());
    st.open();
    st.setDocNumber(e->djh());
    st.setWarehouse(kSourceCk);
    st.header = &e->header;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kc);
        gCsKc = QLatin1String(c.kc);
        // Two adds in a row: the answer of one does not carry into the next.
        for (int add = 0; add < 2; ++add) {
            m_prompt.clear();
            for (Answer a : c.answers)
                m_prompt.answer(a);
            st.deleteAll();
            ASSERT_TRUE(st.addBatch({"G1", "G2", "G3"}, 3));
            QStringList got;
            for (int i = 0; i < st.rows().rowCount(); ++i)
                got << st.rows().textAt(i, "g_sn");
            EXPECT_EQ(got, c.staged) << add;
            ASSERT_EQ(m_prompt.texts().size(), 1) << add;
            EXPECT_EQ(m_prompt.texts().first(), c.box);
        }
    }
}

TEST_F(KcdbTest, PendingTransferTakesStagedLinesUnderItsNumber)
{
    const QString djh = savedPending(2);
    const doc::DocHeader h = doc::savedHeader(kcdbKind(), djh);
    EXPECT_EQ(h.ckSn, kSourceCk);
    EXPECT_EQ(h.ckSn2, kTargetCk);
    EXPECT_EQ(h.date, today());
    doc::Staging st(kcdbKind());
    st.open();
    st.setDocNumber(djh);
    st.setWarehouse(h.ckSn);
    st.header = &h;
    st.beginAdd();
    ASSERT_TRUE(st.addGoods("G2", 4));
    EXPECT_EQ(st.commitTo(djh), 1);
    const DataSet lines = openQuerySelect("select g_sn,db_sl,db_dj,db_zje from jxc_dbsp where gl_djh=? order by id", {djh});
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.textAt(1, "g_sn"), QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(lines.numberAt(1, "db_dj"), 5);
    EXPECT_DOUBLE_EQ(lines.numberAt(1, "db_zje"), 20);
    // It approves with both lines: 2 of G1 and 4 of G2 reach the target.
    m_prompt.answerYes();
    doc::DocEntry approver(kcdbKind());
    ASSERT_TRUE(approver.checkDj(djh));
    EXPECT_DOUBLE_EQ(stock("G1", kTargetCk), 2);
    EXPECT_DOUBLE_EQ(stock("G2", kTargetCk), 4);
}

TEST_F(KcdbTest, PickerListsOnlyEnabledGoodsStockedInTheSourceAndSortsOnTheServer)
{
    // G4 is disabled and the pseudo goods has a stock row too; G3 and the target hold nothing.
    addGoods(GoodsSpec{"G4", "停用件", 1});
    execSql("update jxc_goods set g_jy=1 where g_sn='G4'");
    addGoods(GoodsSpec{"00000000", "虚拟商品", 0});
    for (const char* g : {"G4", "00000000"})
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values (?,?,5,5,1)", {QString::fromLatin1(g), kSourceCk});
    execSql("update jxc_goods set gc_sn='1000001' where g_sn='G2'");
    auto list = [](const QString& ck, const QString& cls, const QString& order) {
        const doc::BoundSql s = doc::stockGoodsSql(ck, cls, order);
        QStringList out;
        const DataSet d = openQuerySelect(s.sql, s.params);
        for (int i = 0; i < d.rowCount(); ++i)
            out << d.textAt(i, "g_sn") + "|" + d.textAt(i, "kc_sl");
        return out;
    };
    EXPECT_EQ(list(kSourceCk, {}, "b.id"), (QStringList{"G1|50", "G2|20"}));
    EXPECT_EQ(list(kSourceCk, {}, doc::stockGoodsSortExpr("kc_sl", false)), (QStringList{"G2|20", "G1|50"}));
    EXPECT_EQ(list(kSourceCk, {}, doc::stockGoodsSortExpr("g_sn", true)), (QStringList{"G2|20", "G1|50"}));
    EXPECT_EQ(list(kSourceCk, "1000001", "b.id"), QStringList{"G2|20"});
    EXPECT_TRUE(list(kTargetCk, {}, "b.id").isEmpty());
    EXPECT_EQ(doc::stockGoodsSortExpr("kc_cbj", true), QStringLiteral("b.kc_cbj desc"));
    // A sort column is a plain name, never SQL text.
    EXPECT_ANY_THROW(doc::stockGoodsSortExpr("g_sn;delete from jxc_goods", false));
}

TEST_F(KcdbTest, EditorStagesTheUnitsQuantityAndThePriceRulesAmount)
{
    // 2 boxes of 12 at 120.004 (kept to 2 decimals) and a sales price of 170.005 typed.
    const struct {
        const char* dbdj;
        double zje;
    } cases[] = {{"0", 240.0}, {"1", 340.02}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dbdj);
        gCsDbdj = QLatin1String(c.dbdj);
        const doc::HeadRow row = kcdbStagedLine("G1", 2, 120.004, 170.005, QStringLiteral("箱"));
        QHash<QString, QVariant> v;
        for (const auto& [k, x] : row)
            v.insert(k, x);
        EXPECT_DOUBLE_EQ(v.value("ts_dj").toDouble(), 120);
        EXPECT_DOUBLE_EQ(v.value("ts_zsl").toDouble(), 24);
        EXPECT_DOUBLE_EQ(v.value("ts_zje").toDouble(), c.zje);
        EXPECT_DOUBLE_EQ(v.value("ts_dzl").toDouble(), 170.005); // the sales price stays as typed
        EXPECT_EQ(v.value("g_sptm").toString(), QStringLiteral("690012"));
    }
}

} // namespace
} // namespace velko::test
