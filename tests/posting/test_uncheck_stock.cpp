// Un-approval of the kinds whose forms post inline: transfers, loss and
// gain, stocktakes, lending, production and department documents. The
// approved state is built as those forms post it; un-approval must give
// back the state before approval.
#include "posting/ledger.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

// The goods moved in every test here. The helpers post, kcSl and the set-up are tied to it, so a
// test that involves a second goods, G002, writes that side's rows by hand.
const QString kG = QStringLiteral("G001");

// Each test follows one pattern: insert an approved head, take a snapshot, post the effects by
// hand, call the un-approval and compare a new snapshot with the first. Rows that must survive the
// reversal therefore have to exist before the snapshot, and rows it must remove have to come
// after. Document heads are not among the compared tables, so their status is checked separately.
class UnCheckStockTest : public UnCheckTest {
protected:
    // Leaves 12 units of G001 in the main warehouse, 10 at 5 and 2 at 8, worth 66 together, and
    // none in the second. Quantities in the tests build on that 12.
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addGoods(kG, 5);
        addWarehouse(kSecond, QStringLiteral("二号库"));
        // The second warehouse needs its stock row up front, because post only updates jxc_kcsp;
        // without the row, the update would match nothing and the transfer's incoming side would
        // be lost.
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,?,0,0,0,0,0)"),
                {kG, kSecond});
        Head h{QStringLiteral("CJ26121410001"), QStringLiteral("2026-12-14 09:00")};
        writeCgjh(h, {{kG, 10, 5}});
        postCgjh(h.djh);
        // A later receipt at another price: reversal must re-walk across it.
        Head l{QStringLiteral("CJ26121810001"), QStringLiteral("2026-12-18 09:00")};
        writeCgjh(l, {{kG, 2, 8}});
        postCgjh(l.djh);
    }

    // One posted row the way the inline postings write it: ledger row,
    // stock of its warehouse, goods total, then the walk.
    static qint64 post(const QString& flag, const QString& djh, const QString& ck, double sl, double dj,
                       double stockDelta, bool goods = true, qint64 id2 = 0)
    {
        // The date is fixed at 15 December, between the set-up's receipts of the 14th and the
        // 18th, so the row lands in the middle of the goods' history. sl and stockDelta are
        // separate because the ledger's sign depends on the kind: an issue of 3 is written as sl 3
        // with stockDelta -3, a transfer out of 4 as -4 with -4. The amount follows the stock, so
        // that issue at 5 gives -15, and the last argument is 15 for goods going out and 0 for
        // goods coming in.
        const qint64 id = addLedgerRow(flag, djh, QStringLiteral("2026-12-15 10:00"), kG, ck, sl,
                                       stockDelta * dj, dj, stockDelta < 0 ? -stockDelta * dj : 0);
        // id2 ties the ledger row to the document line it came from or draws on, such as the
        // lending line that a return gives back to. It stays 0 where a test needs no such link.
        execSql(QStringLiteral("update jxc_goodslist set id2=? where id=?"), {id2, id});
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?),kc_zsl=kc_zsl+(?) where g_sn=? and ck_sn=?"),
                {stockDelta, stockDelta, kG, ck});
        // A transfer passes false: its two rows cancel out over the warehouses, so the goods total
        // must not move.
        if (goods)
            execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+(?) where g_sn=?"), {stockDelta, kG});
        // The walk comes last, once the ledger row has its link and the stock figures include the
        // movement.
        updateGlistPjjj(id, QStringLiteral("0"));
        return id;
    }
    // Inserts a document head that is already approved, with status 1 and a checker. p is the
    // column prefix of the table, which can differ from the document's own kind: production
    // returns use sc, exchanges use ls. extraCols must begin with a comma and name its columns in
    // the order of extra, since the values are bound by position.
    static void head(const QString& table, const QString& p, const QString& djh, const QString& extraCols = {},
                     const SqlParams& extra = {})
    {
        SqlParams params{djh};
        params += extra;
        // One placeholder is added per extra value, so two values give ",?,?" after the fixed
        // columns.
        QString marks;
        for (int i = 0; i < extra.size(); ++i)
            marks += QStringLiteral(",?");
        // The four texts go into a single arg call, which replaces all markers in one pass and
        // does not look for markers inside the inserted text.
        execSql(QStringLiteral("insert into %1 (gl_djh,%2_status,%2_checker,%2_chkrq,a_name%3) values (?,1,'admin','2026-12-15','admin'%4)")
                    .arg(table, p, extraCols, marks),
                params);
    }
    static double kcSl(const QString& ck = kMain) { return stockState(kG, ck).sl; }
    // An empty stock row carries the cost a walk over no rows leaves there.
    static void settleEmptyRows()
    {
        // Call this before the snapshot. The set-up inserts empty rows with cost 0, which would
        // otherwise show up as a difference once a reversal has walked them. Rows of goods
        // 00000000 are left as they are.
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=(select g_pjjj from jxc_goods where g_sn=jxc_kcsp.g_sn)"
                               " where kc_sl=0 and g_sn<>'00000000'"));
    }
};

TEST_F(UnCheckStockTest, TransferRoundTripAndReceivingWarehouseCheck)
{
    const QString djh = QStringLiteral("DB26121510001");
    // Goods leave the main warehouse and enter the second one; the order of the values must match
    // ck_out, ck_in.
    head(QStringLiteral("jxc_kcdbd"), QStringLiteral("db"), djh, QStringLiteral(",ck_out,ck_in,db_dbrq"),
         {kMain, kSecond, QStringLiteral("2026-12-15 10:00")});
    execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_zsl) values (?,?,4,4)"), {djh, kG});
    settleEmptyRows();
    const Snapshot before = snapshot();
    // One transfer makes two ledger rows under the same number, -4 in the main warehouse and +4 in
    // the second, both at 5.
    post(QStringLiteral("db"), djh, kMain, -4, 5, -4, false);
    post(QStringLiteral("db"), djh, kSecond, 4, 5, 4, false);
    ASSERT_DOUBLE_EQ(kcSl(kSecond), 4);

    // Three of the four moved on: the receiving warehouse cannot give them back.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=1 where ck_sn=? and g_sn=?"), {kSecond, kG});
    // Taken after the stock was lowered by hand, so it holds the 1 remaining unit. Taking back 4
    // from 1 is impossible, and the refusal must leave precisely this state.
    const Snapshot moved = snapshot();
    m_prompt.answerYes();
    unCheckKcdb(djh);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G001”：不能出库！"));
    expectSame(moved, snapshot());
    EXPECT_TRUE(gUnChkResult.isEmpty());

    // With 4 units back in the second warehouse the reversal takes it down to 0, which is still
    // allowed.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=4 where ck_sn=? and g_sn=?"), {kSecond, kG});
    m_prompt.answerYes();
    unCheckKcdb(djh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot());
    // The head must be pending again; the snapshot cannot show this because jxc_kcdbd is not in
    // it.
    EXPECT_EQ(num("select db_status from jxc_kcdbd where gl_djh=?", {djh}), 0);
}

TEST_F(UnCheckStockTest, LossAndGainRoundTrip)
{
    const QString bs = QStringLiteral("BS26121510001");
    head(QStringLiteral("jxc_bsd"), QStringLiteral("bs"), bs, QStringLiteral(",ck_sn,bs_bsrq"), {kMain, QStringLiteral("2026-12-15 10:00")});
    const QString by = QStringLiteral("BY26121510001");
    head(QStringLiteral("jxc_byd"), QStringLiteral("by"), by, QStringLiteral(",ck_sn,by_byrq"), {kMain, QStringLiteral("2026-12-15 11:00")});
    // Both heads exist by now but neither document has been posted, so one snapshot serves as the
    // target for the two reversals together.
    const Snapshot before = snapshot();
    post(QStringLiteral("bs"), bs, kMain, -3, 5, -3);
    // The loss is booked as an expense under the document's own number, 3 units at 5 making -15.
    execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_lx,fy_je,fy_note) values (?,'报损',-15,'报损')"), {bs});
    post(QStringLiteral("by"), by, kMain, 2, 5, 2);
    // The gain's income row has a number of its own, SR1, and names the gain document only in
    // fy_note. The reversal has to find it through that text, or the row stays behind and the
    // comparison of jxc_yyfy fails.
    execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_lx,fy_je,fy_note) values ('SR1','报溢',10,?)"), {QStringLiteral("报溢单") + by});

    // The gain is undone first and the loss second, the reverse of posting. Stock runs 12, 9, 11
    // on the way in and 9, 12 on the way back.
    m_prompt.answerYes();
    unCheckBy(by);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    // Cleared between the two calls, otherwise the ok of the first would satisfy the check on the
    // second.
    gUnChkResult.clear();
    m_prompt.answerYes();
    unCheckBs(bs);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot());
}

TEST_F(UnCheckStockTest, DepartmentIssueReturnAndScrap)
{
    const QString ly = QStringLiteral("LY26121510001");
    head(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly"), ly, QStringLiteral(",ck_sn,ly_rq"), {kMain, QStringLiteral("2026-12-15")});
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_zsl,ly_hhsl) values (?,?,3,3,0)"), {ly, kG});
    // Read straight after the insert, before another insert changes the last id. The return below
    // refers to this issue line.
    const qint64 lyLine = lastInsertId();
    const Snapshot beforeIssue = snapshot();
    post(QStringLiteral("ly"), ly, kMain, 3, 5, -3);
    execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_lx,fy_je,fy_note) values (?,'领用',-15,'')"), {ly});

    const QString lt = QStringLiteral("LT26121610001");
    head(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly"), lt, QStringLiteral(",ck_sn,ly_rq"), {kMain, QStringLiteral("2026-12-16")});
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_zsl) values (?,?,1,1)"), {lt, kG});
    // jxc_bmlysp is added here because undoing the return must also lower ly_hhsl on the issue
    // line. The snapshot before the issue leaves the table out, since the return's own line was
    // inserted after it and remains.
    const Snapshot beforeReturn = snapshot({QStringLiteral("jxc_bmlysp")});
    // A return is a negative issue in the ledger, sl -1, while stock rises by 1. Its id2 points at
    // the issue line, whose returned quantity is raised in the next step as the approval does.
    post(QStringLiteral("lt"), lt, kMain, -1, 5, 1, true, lyLine);
    execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=ly_hhsl+1 where id=?"), {lyLine});

    // The department return is refused while its goods cannot leave again,
    // before any question.
    const double onHand = kcSl();
    // Stock is 12 - 3 + 1 = 10 at this point. It is set to 0 so that the returned unit cannot go
    // out again, and put back from onHand afterwards.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=0 where g_sn=? and ck_sn=?"), {kG, kMain});
    unCheckBmth(lt);
    // A single record means the refusal was the only box shown: a question before it would have
    // made two.
    EXPECT_EQ(m_prompt.records().size(), 1u);
    EXPECT_TRUE(gUnChkResult.isEmpty());
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=? where g_sn=? and ck_sn=?"), {onHand, kG, kMain});

    m_prompt.answerYes();
    unCheckBmth(lt);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(beforeReturn, snapshot({QStringLiteral("jxc_bmlysp")}));

    gUnChkResult.clear();
    m_prompt.answerYes();
    // The issue is undone only after its return. Stock goes from 10 to 9 with the return and then
    // to 12 with the issue.
    unCheckBmly(ly);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(beforeIssue, snapshot());

    // A scrap report moved no stock: no stock check, reset and its cost rows go.
    const QString lf = QStringLiteral("LF26121610001");
    head(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly"), lf, QStringLiteral(",ck_sn,ly_rq"), {kMain, QStringLiteral("2026-12-16")});
    // 500 units is far more than the 12 on hand, so a stock check on this document would refuse it
    // and the result could not be ok.
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_zsl) values (?,?,500,500)"), {lf, kG});
    execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_lx,fy_je,fy_note) values (?,'报废',-1,'')"), {lf});
    gUnChkResult.clear();
    m_prompt.answerYes();
    unCheckBmth(lf);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    EXPECT_EQ(num("select ly_status from jxc_bmlyd where gl_djh=?", {lf}), 0);
    EXPECT_EQ(num("select count(*) from jxc_yyfy where gl_djh=?", {lf}), 0);
    // The issue line's returned quantity was already brought back to 0 by undoing the return;
    // reversing the scrap report must not change it.
    EXPECT_EQ(num("select ly_hhsl from jxc_bmlysp where id=?", {lyLine}), 0);
}

TEST_F(UnCheckStockTest, ProductionReceiptRecostsAndChecksFirst)
{
    const QString sc = QStringLiteral("SC26121510001");
    head(QStringLiteral("jxc_scrkd"), QStringLiteral("sc"), sc, QStringLiteral(",ck_sn,sc_rq"), {kMain, QStringLiteral("2026-12-15")});
    execSql(QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_sl,sc_dj) values (?,?,5,11)"), {sc, kG});
    const Snapshot before = snapshot();
    // Five units at 11 raise the stock from 12 to 17.
    post(QStringLiteral("sc"), sc, kMain, 5, 11, 5);
    // The average is overwritten by hand. g_pjjj is part of the snapshot, so the reversal has to
    // restore it for the final comparison to hold.
    execSql(QStringLiteral("update jxc_goods set g_pjjj=7 where g_sn=?"), {kG});

    // Only 2 units are left where 5 have to be taken out, which triggers the refusal.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=2 where g_sn=? and ck_sn=?"), {kG, kMain});
    unCheckScrk(sc); // refused before the question: the prompt holds no answer
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G001”：不能出库！"));
    EXPECT_TRUE(gUnChkResult.isEmpty());
    // Back to the 17 units that the posting left, the 12 from before plus the 5 produced.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=17 where g_sn=? and ck_sn=?"), {kG, kMain});

    m_prompt.answerYes();
    unCheckScrk(sc);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot());
}

// Production returns and bundles re-cost like receipts: stock, goods total
// and the warehouse-weighted average come back as they were.
TEST_F(UnCheckStockTest, ProductionReturnAndBundleRoundTrip)
{
    const QString st = QStringLiteral("ST26121510001");
    head(QStringLiteral("jxc_scrkd"), QStringLiteral("sc"), st, QStringLiteral(",ck_sn,sc_rq"), {kMain, QStringLiteral("2026-12-15")});
    const Snapshot before = snapshot();
    // No jxc_scrksp line is written for this return, so the goods and quantity to give back can
    // only come from the ledger row.
    post(QStringLiteral("st"), st, kMain, -3, 5, -3);
    m_prompt.answerYes();
    unCheckSctk(st);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot());
    EXPECT_EQ(num("select sc_status from jxc_scrkd where gl_djh=?", {st}), 0);

    // A bundle: two of G001 go into one G002, which has stock of its own.
    addGoods(QStringLiteral("G002"), 2);
    // Dated before the bundle, so that G002 already has 4 units at 2 when the bundled unit comes
    // in.
    Head r{QStringLiteral("CJ26121410002"), QStringLiteral("2026-12-14 09:30")};
    writeCgjh(r, {{QStringLiteral("G002"), 4, 2}});
    postCgjh(r.djh);
    const QString kb = QStringLiteral("KB26121510001");
    head(QStringLiteral("jxc_kbd"), QStringLiteral("kb"), kb, QStringLiteral(",ck_sn,g_sn"), {kMain, QStringLiteral("G002")});
    gUnChkResult.clear();
    // Taken after the extra receipt, which is not part of the reversal and must remain.
    const Snapshot beforeKb = snapshot();
    // Two units at 5.5 leave as components, worth 11, and the one G002 made from them enters at
    // 11. post handles only G001, so the product's ledger row, stock, total and walk are written
    // out below.
    post(QStringLiteral("kb"), kb, kMain, -2, 5.5, -2);
    const qint64 in = addLedgerRow(QStringLiteral("kb"), kb, QStringLiteral("2026-12-15 10:00"), QStringLiteral("G002"), kMain, 1, 11, 11);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+1,kc_zsl=kc_zsl+1 where g_sn='G002' and ck_sn=?"), {kMain});
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+1 where g_sn='G002'"));
    updateGlistPjjj(in, QStringLiteral("0"));
    // Confirms that the bundle really changed the cost before it is undone: 4 units at 2 plus 1 at
    // 11 make 19 over 5 units, or 3.8.
    ASSERT_NEAR(stockState(QStringLiteral("G002"), kMain).cbj, 19.0 / 5.0, 1e-9);
    m_prompt.answerYes();
    unCheckSpkb(kb);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(beforeKb, snapshot());
}

TEST_F(UnCheckStockTest, StocktakeRestoresBookQuantitiesAndRefusesAfterLaterBusiness)
{
    const QString pd = QStringLiteral("PD26121510001");
    head(QStringLiteral("jxc_kcpd"), QStringLiteral("pd"), pd, QStringLiteral(",ck_sn,pd_rq"), {kMain, QStringLiteral("2026-12-15")});
    // The count found 8 where the books had 10, a shortage of 2.
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,pd_dj,kc_sl,kc_zsl) values (?,?,8,5,10,10)"), {pd, kG});
    const qint64 line = lastInsertId();
    execSql(QStringLiteral("update jxc_kcpdsp set id2=id"));
    // The month's closing row must exist before the snapshot, because the posting below only
    // updates it.
    execSql(QStringLiteral("insert into jxc_kcjs (js_rq,ck_sn,js_sl,js_zje) values ('2026-12',?,0,0)"), {kMain});
    // The later receipt of the set-up is before this count's rows: delete it
    // so that the count is the last business of the goods.
    const QString later = QStringLiteral("CJ26121810001");
    // Deleting the ledger row does not take its 2 units at 8 out of the stored figures. Stock and
    // goods total are therefore set to 10 and the average to 5, and the costs are walked again
    // from the first receipt.
    execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {later});
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=10,kc_zsl=10 where g_sn=? and ck_sn=?"), {kG, kMain});
    execSql(QStringLiteral("update jxc_goods set g_kc=10,g_pjjj=5 where g_sn=?"), {kG});
    updateGlistPjjj(ledgerIds(QStringLiteral("CJ26121410001")).front(), QStringLiteral("0"));
    const Snapshot before = snapshot();
    post(QStringLiteral("pd"), pd, kMain, -2, 5, -2, true, line);
    // The shortage lowers the month's figures by 2 units and by 2 x 5 = 10 in value. jxc_kcjs is
    // in the snapshot, so the reversal has to add both back.
    execSql(QStringLiteral("update jxc_kcjs set js_sl=js_sl-2,js_zje=js_zje-10"));

    // A sale after the count refuses the reversal.
    const qint64 sold = addLedgerRow(QStringLiteral("xs"), QStringLiteral("XS26121610001"), QStringLiteral("2026-12-16 09:00"),
                                     kG, kMain, 1, 9, 9, 5);
    m_prompt.answerYes();
    unCheckKcpd(pd);
    // The refusal names the date of the count and the number of the document that stands in the
    // way.
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("在【2026-12-15】日期之后盘点商品已发生业务，\r\n\r\n单号为：【XS26121610001】，\r\n\r\n该盘点单 ")
                                       + pd + QStringLiteral(" 不能撤销！"));
    EXPECT_TRUE(gUnChkResult.isEmpty());
    execSql(QStringLiteral("delete from jxc_goodslist where id=?"), {sold});

    m_prompt.answerYes();
    unCheckKcpd(pd);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot());
    // The newest log row is picked by id, and must carry the number of the stocktake.
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("取消审核库存盘点单：") + pd);
}

TEST_F(UnCheckStockTest, ReturnOfLentGoodsIsDeletedAndLendingReversed)
{
    const QString jh = QStringLiteral("JH26121510001");
    head(QStringLiteral("jxc_khjh"), QStringLiteral("jh"), jh, QStringLiteral(",ck_sn,jh_rq"), {kMain, QStringLiteral("2026-12-15")});
    execSql(QStringLiteral("insert into jxc_khjhsp (gl_djh,g_sn,jh_sl,jh_hhsl,jh_xssl) values (?,?,3,0,0)"), {jh, kG});
    const qint64 lendLine = lastInsertId();
    // Includes the lending lines, so that the return's own line and the returned quantity on the
    // lending line are both compared at the end.
    const Snapshot before = snapshot({QStringLiteral("jxc_khjhsp")});
    post(QStringLiteral("jh"), jh, kMain, 3, 5, -3);

    const QString hh = QStringLiteral("HH26121610001");
    head(QStringLiteral("jxc_khjh"), QStringLiteral("jh"), hh, QStringLiteral(",ck_sn,jh_rq"), {kMain, QStringLiteral("2026-12-16")});
    execSql(QStringLiteral("insert into jxc_khjhsp (gl_djh,g_sn,jh_sl) values (?,?,2)"), {hh, kG});
    // The return brings 2 of the 3 lent units back and points at the lending line through id2.
    const qint64 id = post(QStringLiteral("hh"), hh, kMain, 2, 5, 2, true, lendLine);
    execSql(QStringLiteral("update jxc_goodslist set gl_fdmc='hh' where id=?"), {id});
    execSql(QStringLiteral("update jxc_khjhsp set jh_hhsl=2 where id=?"), {lendLine});

    m_prompt.answerYes();
    unCheckKhhh(hh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    // Unlike the other kinds here, a return of lent goods does not go back to pending: its head
    // and lines are deleted, and the lending line counts nothing as returned.
    EXPECT_EQ(num("select count(*) from jxc_khjh where gl_djh=?", {hh}), 0);
    EXPECT_EQ(num("select count(*) from jxc_khjhsp where gl_djh=?", {hh}), 0);
    EXPECT_EQ(num("select jh_hhsl from jxc_khjhsp where id=?", {lendLine}), 0);

    gUnChkResult.clear();
    m_prompt.answerYes();
    // The lending can follow now that no return draws on it. Stock has gone 12, 9, 11 and now 9
    // and 12 again.
    unCheckKhjh(jh);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot({QStringLiteral("jxc_khjhsp")}));
    EXPECT_EQ(num("select jh_status from jxc_khjh where gl_djh=?", {jh}), 0);
}

TEST_F(UnCheckStockTest, SplitAndBundleRoundTrip)
{
    addGoods(QStringLiteral("G002"), 2);
    // G002 has never been received, so its stock row is made here for the later update to find.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values ('G002',?,0,0,0,0,0)"), {kMain});
    const QString cf = QStringLiteral("CF26121510001");
    head(QStringLiteral("jxc_cfd"), QStringLiteral("cf"), cf, QStringLiteral(",ck_sn,g_sn"), {kMain, QStringLiteral("G002")});
    // Gives the new empty G002 row the goods' average in place of the 0 it was inserted with.
    settleEmptyRows();
    const Snapshot before = snapshot();
    // Two of G001 are split into four G002 (rows as the form writes them:
    // the component out at 0 or less, the product in).
    post(QStringLiteral("cf"), cf, kMain, -2, 5, -2);
    // The product takes over the value of the components: 2 units at 5 are 10, spread over 4 units
    // at 2.5.
    const qint64 in = addLedgerRow(QStringLiteral("cf"), cf, QStringLiteral("2026-12-15 10:00"), QStringLiteral("G002"), kMain, 4, 10, 2.5);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+4,kc_zsl=kc_zsl+4 where g_sn='G002' and ck_sn=?"), {kMain});
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+4 where g_sn='G002'"));
    updateGlistPjjj(in, QStringLiteral("0"));
    m_prompt.answerYes();
    unCheckSpcf(cf);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    // g_pjjj of the product follows the warehouse-weighted cost (no stock left: the row's price).
    Snapshot after = snapshot();
    // With no G002 left to weigh, the average keeps the split's price and does not return to 2. It
    // is checked by itself, then set to 2 by hand so that the comparison covers all the remaining
    // columns.
    EXPECT_DOUBLE_EQ(num("select g_pjjj from jxc_goods where g_sn='G002'"), 2.5);
    execSql(QStringLiteral("update jxc_goods set g_pjjj=2 where g_sn='G002'"));
    expectSame(before, snapshot());
}

} // namespace
} // namespace velko::test

namespace velko::test {
namespace {

TEST_F(UnCheckStockTest, ExchangeRemovesItsGeneratedSaleAndMoney)
{
    const QString xh = QStringLiteral("XH26121510001");
    // The same code, kMain, serves as both customer and warehouse.
    head(QStringLiteral("jxc_xshhd"), QStringLiteral("ls"), xh, QStringLiteral(",ck_sn,kh_sn,ls_xsrq"),
         {kMain, kMain, QStringLiteral("2026-12-15 10:00")});
    // Must come before the snapshot, because jxc_xjyh is compared with all its columns, xj_chk
    // included.
    execSql(QStringLiteral("update jxc_xjyh set xj_chk='1'"));
    // The two sale tables are added so that the generated sale must disappear completely, head and
    // line.
    const Snapshot before = snapshot({QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_lsxssp")});
    // The approval: goods out as a sale, the sale generated under the same
    // number, its receivable and cash rows.
    const qint64 id = post(QStringLiteral("xs"), xh, kMain, 2, 5, -2);
    // Besides the stock, a sale also raises the sold quantity of the warehouse row and a counter
    // on the goods. Both columns are compared, so the reversal has to lower them by 2 and by 1.
    execSql(QStringLiteral("update jxc_kcsp set kc_xssl=kc_xssl+2 where g_sn=? and ck_sn=?"), {kG, kMain});
    execSql(QStringLiteral("update jxc_goods set g_xspl=g_xspl+1 where g_sn=?"), {kG});
    execSql(QStringLiteral("update jxc_goodslist set gl_zcb=10 where id=?"), {id});
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_status) values (?,?,?,'2026-12-15 10:00',1)"),
            {xh, kMain, kMain});
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_zsl) values (?,?,2,2)"), {xh, kG});
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_yfje,k_sfje,k_ljje,k_type,k_ghskh) values (?,'2026-12-15',18,0,18,'kh',?)"),
            {xh, kMain});
    execSql(QStringLiteral("insert into jxc_xjyh (gl_djh,xj_rq,xj_je,xj_kmmc,xj_chk,xj_ljje) values (?,'2026-12-15',5,'现金','1',5)"), {xh});

    m_prompt.answerYes();
    // Goes through the dispatcher, which picks the reversal from the start of the number and
    // returns true when it has one for it.
    EXPECT_TRUE(unCheckByPrefix(xh));
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    expectSame(before, snapshot({QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_lsxssp")}));
    EXPECT_EQ(num("select ls_status from jxc_xshhd where gl_djh=?", {xh}), 0);
    // A number beginning with XD has no reversal here, and the return value says so.
    EXPECT_FALSE(unCheckByPrefix(QStringLiteral("XD26121510001")));
}

TEST_F(UnCheckStockTest, StocktakeFromLedgerWindowUnderFifoRebuildsBatches)
{
    // Set in memory for this test only. The shared clean-up does not touch it, so it is cleared at
    // the end to keep it from reaching other tests.
    gCsCs032 = QStringLiteral("1");
    const QString pd = QStringLiteral("PD26121910001");
    head(QStringLiteral("jxc_kcpd"), QStringLiteral("pd"), pd, QStringLiteral(",ck_sn,pd_rq"), {kMain, QStringLiteral("2026-12-19")});
    // The line carries the batch it counted: the receipt number in gl_djh2, its date in pd_rkrq
    // and an id of 77 in idck. Book quantity is 12 and the count found 11.
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,pd_dj,kc_sl,kc_zsl,gl_djh2,pd_rkrq,idck) "
                           "values (?,?,11,5,12,12,'CJ26121410001','2026-12-14',77)"),
            {pd, kG});
    execSql(QStringLiteral("update jxc_kcpdsp set id2=id"));
    const qint64 line = getSqlNumber(QStringLiteral("select id from jxc_kcpdsp"));
    // Written by hand because post always dates its rows 15 December, while this count falls on
    // the 19th, after both receipts.
    const qint64 id = addLedgerRow(QStringLiteral("pd"), pd, QStringLiteral("2026-12-19 10:00"), kG, kMain, -1, -5, 5);
    execSql(QStringLiteral("update jxc_goodslist set id2=? where id=?"), {line, id});
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl-1,kc_zsl=kc_zsl-1 where g_sn=? and ck_sn=?"), {kG, kMain});
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc-1 where g_sn=?"), {kG});
    updateGlistPjjj(id, QStringLiteral("0"));
    ASSERT_DOUBLE_EQ(kcSl(), 11);
    // The hand-off global is filled before the call, and no answer is queued on the prompt.
    gDlgResult = QStringLiteral("kcpd");
    unCheckKcpdPc(pd);
    EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
    EXPECT_DOUBLE_EQ(kcSl(), 12);
    // The rebuilt batch has the flag of the stocktake but the receipt number and id kept on the
    // count line, not the number of the stocktake itself.
    EXPECT_EQ(getSqlValue(QStringLiteral("select gl_flag||'/'||gl_djh||'/'||id2 from jxc_rklist")).toStdString(),
              "pd/CJ26121410001/77");
    // The batch holds the book quantity of 12 from the count line, not the 11 that were counted.
    EXPECT_DOUBLE_EQ(num("select gl_sysl from jxc_rklist"), 12);
    gCsCs032.clear();
}

} // namespace
} // namespace velko::test
