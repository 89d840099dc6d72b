// Purchase returns through the document frame: entry by picker and editor,
// the whole return of a receipt, stock checks in base units, save, approval
// and un-approval through the posting engine, pending deletions.
#include "returnfixture.h"

#include "docframe/doclists.h"
#include "docframe/lineeditor.h"
#include "docframe/staging.h"
#include "posting/uncheck.h"

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

const QString kPendingQ = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n退货单”面板中，进行修改及"
    "审核操作！");
const QString kShortRefusal = QStringLiteral("库存数量小于退货数量，不能退货！");
const QString kShortQuestion = QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?");

} // namespace

TEST_F(ReturnTest, PickerAndEditorMakeAReturnThatSavesNegativeAndPostsBack)
{
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 10, 10}, {"G2", 8, 5}});
    auto e = newReturn();
    EXPECT_EQ(e->djh(), "CT" + velko::today().toString("yyMMdd") + "10001");

    // Picker: G1 and G3 with defaults; G3 has no stock, refused once for the action.
    Staging st(cgthKind());
    st.open();
    st.setDocNumber(e->djh());
    st.setWarehouse("300001");
    ASSERT_TRUE(st.addBatch({"G3", "G1"}, 1));
    EXPECT_EQ(m_prompt.texts(), QStringList{kShortRefusal});
    ASSERT_EQ(st.rows().rowCount(), 1);
    EXPECT_EQ(st.rows().text("g_sn"), "G1");
    EXPECT_EQ(st.commit(*e), 1);

    // Editor: 3 of G2 at 5, 10 % off.
    LineEditor ed(cgthKind());
    ed.ckSn = "300001";
    ed.load(EditorMode::New, "G2");
    ed.setPrice(5);
    ed.setQuantity(3);
    ed.setDiscount(0.9);
    EXPECT_EQ(ed.ok(e.get()), QString());
    ASSERT_EQ(e->lines().rowCount(), 2);
    EXPECT_DOUBLE_EQ(e->header.due, 10 + 13.5);

    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    EXPECT_EQ(m_prompt.lastText(), kPendingQ);
    const QString ct = e->savedNumber();
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_thd where gl_djh=?", {ct}), -23.5);
    EXPECT_DOUBLE_EQ(num("select th_sfje from jxc_thd where gl_djh=?", {ct}), -23.5);
    EXPECT_EQ(val("select th_jsfs from jxc_thd where gl_djh=?", {ct}), "1");
    EXPECT_EQ(val("select count(*) from jxc_log where log_note=?", {"增加未审核采购退货单" + ct + "，共2种商品"}), "1");

    ASSERT_TRUE(e->checkDj(ct));
    EXPECT_EQ(val("select th_status from jxc_thd where gl_djh=?", {ct}), "1");
    EXPECT_DOUBLE_EQ(stock("G1"), 9);
    EXPECT_DOUBLE_EQ(stock("G2"), 5);
    EXPECT_DOUBLE_EQ(num("select sum(gl_sl) from jxc_goodslist where gl_djh=? and gl_flag='ct'", {ct}), -4);
}

TEST_F(ReturnTest, ApprovalAndUnapprovalRoundTripExactly)
{
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 10, 10}, {"G2", 4, 6}});
    receipt("CJ" + velko::today().toString("yyMMdd") + "10002", {{"G1", 10, 12}});
    const QString before = books();
    auto e = newReturn();
    LineEditor ed(cgthKind());
    ed.ckSn = "300001";
    ed.load(EditorMode::New, "G1");
    ed.setPrice(11);
    ed.setQuantity(6);
    ASSERT_EQ(ed.ok(e.get()), QString());
    ed.load(EditorMode::New, "G2");
    ed.setPrice(6);
    ed.setQuantity(4);
    ASSERT_EQ(ed.ok(e.get()), QString());
    e->header.paid = 20;
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString ct = e->savedNumber();
    ASSERT_TRUE(e->checkDj(ct));
    const QString posted = books();
    EXPECT_NE(posted, before);
    EXPECT_DOUBLE_EQ(stock("G1"), 14);
    EXPECT_DOUBLE_EQ(stock("G2"), 0);
    // The supplier owes back what was returned; the refund came in cash.
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where gl_djh=?", {ct}), 20);

    m_prompt.answerYes();
    unCheckCgth(ct);
    EXPECT_EQ(gUnChkResult, "ok");
    EXPECT_EQ(val("select th_status from jxc_thd where gl_djh=?", {ct}), "0");
    EXPECT_EQ(books(), before);

    // Approved again, the same books as the first time.
    ASSERT_TRUE(e->checkDj(ct));
    EXPECT_EQ(books(), posted);
}

TEST_F(ReturnTest, WholeReturnOfAReceiptMarksItAndIsRefusedTheSecondTime)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}, {"G3", 2, 2.5}});
    execSql("update jxc_jhd set j_sfje=30,j_note='原单' where gl_djh=?", {cj});
    auto e = newReturn();
    e->header.partySn.clear();
    e->header.partyName.clear();
    ASSERT_TRUE(takeOverReceipt(*e, cj));
    EXPECT_EQ(gZdthDjh, cj);
    EXPECT_EQ(e->header.partySn, "200001");
    EXPECT_EQ(e->header.ckSn, "300001");
    EXPECT_EQ(e->header.uName, "张三");
    EXPECT_EQ(e->header.note, "原单");
    EXPECT_DOUBLE_EQ(e->header.due, 55);
    EXPECT_DOUBLE_EQ(e->header.paid, 30);
    ASSERT_EQ(e->lines().rowCount(), 2);
    EXPECT_EQ(rows("select a.g_sn,a.th_sl,a.th_zsl,a.th_zje,a.id2,a.gl_djh2,a.idck-b.id2 from jxc_thsp a,jxc_jhsp b "
                   "where a.gl_djh=? and b.gl_djh=a.gl_djh2 and b.g_sn=a.g_sn order by a.id",
                   {e->djh()}),
              QString("G1|5.000000|5.000000|50.000000|0|%1|0\n"
                      "G3|2.000000|2.000000|5.000000|0|%1|0")
                  .arg(cj));

    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString ct = e->savedNumber();
    EXPECT_EQ(rows("select j_th,j_dhdid from jxc_jhd where gl_djh=?", {cj}), "1|" + ct);
    EXPECT_TRUE(gZdthDjh.isEmpty());
    EXPECT_DOUBLE_EQ(num("select th_sfje from jxc_thd where gl_djh=?", {ct}), -30);

    m_prompt.clear();
    auto again = newReturn();
    EXPECT_FALSE(takeOverReceipt(*again, cj));
    EXPECT_EQ(m_prompt.lastText(), "该单据已经进行过整单退货，不能重复退货！");
    EXPECT_FALSE(again->hasLines());

    // Deleting the pending return takes the mark back; the receipt can be returned again.
    ASSERT_TRUE(deletePendingDoc(cgthKind(), ct));
    EXPECT_EQ(rows("select j_th,j_dhdid from jxc_jhd where gl_djh=?", {cj}), "0|");
    EXPECT_EQ(val("select count(*) from jxc_thsp where gl_djh=?", {ct}), "0");
    EXPECT_EQ(val("select count(*) from jxc_log where log_note=?", {"删除采购退货单：" + ct}), "1");
    EXPECT_TRUE(takeOverReceipt(*again, cj));
}

// The approved list that offered the receipt is older than another PC's
// un-approval, then deletion, of it: the whole return is refused, naming
// the receipt, and the entry takes nothing.
TEST_F(ReturnTest, WholeReturnOfAReceiptNoLongerApprovedIsRefusedNamingIt)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}});
    m_prompt.answerYes();
    unCheckCgjh(cj);
    auto e = newReturn();
    const QString party = e->header.partySn;
    m_prompt.clear();
    EXPECT_FALSE(takeOverReceipt(*e, cj));
    EXPECT_EQ(m_prompt.texts(), QStringList{"单据" + cj + "已不是已审核的单据（可能已被他人取消审核），不能整单退货！"});
    EXPECT_FALSE(e->hasLines());
    EXPECT_EQ(e->header.partySn, party);

    ASSERT_TRUE(deletePendingDoc(cgjhKind(), cj));
    m_prompt.clear();
    EXPECT_FALSE(takeOverReceipt(*e, cj));
    EXPECT_EQ(m_prompt.texts(), QStringList{"单据" + cj + "已不存在（可能已被他人删除或更改了单据号），不能整单退货！"});
    EXPECT_FALSE(e->hasLines());
    EXPECT_EQ(val("select count(*) from jxc_thsp"), "0");
}

TEST_F(ReturnTest, DeletingTheLastPendingLineDeletesTheReturnAndItsMark)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}, {"G2", 2, 5}});
    auto e = newReturn();
    ASSERT_TRUE(takeOverReceipt(*e, cj));
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString ct = e->savedNumber();
    const qint64 g1 = qint64(num("select id from jxc_thsp where gl_djh=? and g_sn='G1'", {ct}));
    const qint64 g2 = qint64(num("select id from jxc_thsp where gl_djh=? and g_sn='G2'", {ct}));
    deletePendingLine(cgthKind(), ct, g1);
    // The head's amounts follow the remaining line, stored negative.
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_thd where gl_djh=?", {ct}), -10);
    EXPECT_EQ(val("select j_th from jxc_jhd where gl_djh=?", {cj}), "1");
    deletePendingLine(cgthKind(), ct, g2);
    EXPECT_EQ(val("select count(*) from jxc_thd where gl_djh=?", {ct}), "0");
    EXPECT_EQ(val("select j_th from jxc_jhd where gl_djh=?", {cj}), "0");

    // An approved return is not deleted.
    auto r = newReturn();
    ASSERT_TRUE(takeOverReceipt(*r, cj));
    m_prompt.answerYes();
    ASSERT_TRUE(r->save());
    ASSERT_TRUE(r->checkDj(r->savedNumber()));
    m_prompt.clear();
    EXPECT_FALSE(deletePendingDoc(cgthKind(), r->savedNumber()));
    EXPECT_EQ(val("select count(*) from jxc_thd where gl_djh=?", {r->savedNumber()}), "1");
}

TEST_F(ReturnTest, ReturningMoreThanTheReceiptHeldIsRefused)
{
    const QString cj = receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 5, 10}});
    receipt("CJ" + velko::today().toString("yyMMdd") + "10002", {{"G1", 20, 10}});
    auto e = newReturn();
    ASSERT_TRUE(takeOverReceipt(*e, cj));
    const qint64 id = e->lines().value("id").toLongLong();
    const QString refusal = "“G1”的退货数量大于进货单" + cj + "的进货数量，不能退货！";

    // The editor refuses 6 on a line of a receipt of 5, though 25 are in stock.
    LineEditor ed(cgthKind());
    ed.ckSn = "300001";
    ed.load(EditorMode::Line, "G1", id);
    ed.setQuantity(6);
    EXPECT_EQ(ed.ok(e.get()), kEditorKeepOpen);
    EXPECT_EQ(m_prompt.lastText(), refusal);
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_thsp where id=?", {id}), 5);

    // So does the save when the grid raised it.
    ASSERT_TRUE(e->setChange(id, LineField::Sl, "6"));
    m_prompt.clear();
    EXPECT_FALSE(e->save());
    EXPECT_EQ(m_prompt.texts(), QStringList{refusal});
    ASSERT_TRUE(e->setChange(id, LineField::Sl, "5"));
    m_prompt.answerYes();
    EXPECT_TRUE(e->save());
}

// The stock check counts base units: a line of one box of 12 needs 12 in
// stock, at the editor and at the save; negative stock allowed asks instead.
TEST_F(ReturnTest, StockCheckInBaseUnitsWithAndWithoutNegativeStock)
{
    setXtcs("cs_fzdw", 1);
    execSql("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_scjj,g_pjjj) values ('G1','箱','',12,0,0,120)");
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 10, 10}});

    struct Case {
        const char* name;
        bool negative;
        double stockAdd; // added to the 10 in stock
        std::vector<Answer> answers;
        bool editorOk, saved;
        QString text;
    };
    const Case cases[] = {
        {"short, refused", false, 0, {}, false, false, kShortRefusal},
        {"short, negative allowed, Yes", true, 0, {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes}, true, true,
         QStringLiteral("单据保存后处于")},
        {"short, negative allowed, No", true, 0, {Answer::No}, false, false, kShortQuestion},
        {"enough with 12", false, 2, {Answer::Yes}, true, true, QStringLiteral("单据保存后处于")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setXtcs("cs_kc", c.negative ? 1 : 0);
        execSql("update jxc_kcsp set kc_sl=? where g_sn='G1' and ck_sn='300001'", {10 + c.stockAdd});
        m_prompt.clear();
        for (Answer a : c.answers)
            m_prompt.answer(a);
        auto e = newReturn();
        LineEditor ed(cgthKind());
        ed.ckSn = "300001";
        ed.load(EditorMode::New, "G1");
        ed.setUnit("箱");
        ed.setQuantity(1);
        const bool editorOk = ed.ok(e.get()).isEmpty();
        EXPECT_EQ(editorOk, c.editorOk);
        if (!editorOk) {
            EXPECT_TRUE(m_prompt.lastText().startsWith(c.text)) << m_prompt.lastText().toStdString();
            EXPECT_FALSE(e->hasLines());
            continue;
        }
        ASSERT_EQ(e->lines().rowCount(), 1);
        EXPECT_DOUBLE_EQ(e->lines().number("th_zsl"), 12);
        const bool saved = e->save();
        EXPECT_EQ(saved, c.saved);
        if (c.negative)
            EXPECT_TRUE(m_prompt.saw("该单据中至少一种商品库存不足，\r\n\r\n“G1”：退货将会出现负库存，是否继续？"));
        EXPECT_TRUE(m_prompt.lastText().startsWith(c.text)) << m_prompt.lastText().toStdString();
        if (saved) {
            const QString ct = e->savedNumber();
            // Approval checks again (asks again when negative stock is allowed).
            EXPECT_TRUE(e->checkDj(ct));
            EXPECT_DOUBLE_EQ(stock("G1"), 10 + c.stockAdd - 12);
            m_prompt.answerYes();
            unCheckCgth(ct);
            EXPECT_EQ(gUnChkResult, "ok");
            gUnChkResult.clear();
            deletePendingDoc(cgthKind(), ct);
        }
        e->discardLines();
    }

    // At the save, in base units too: the grid turned a line of 10 pieces into one of 1 box.
    setXtcs("cs_kc", 0);
    execSql("update jxc_kcsp set kc_sl=10 where g_sn='G1' and ck_sn='300001'");
    auto e = newReturn();
    LineEditor ed(cgthKind());
    ed.ckSn = "300001";
    ed.load(EditorMode::New, "G1");
    ed.setQuantity(10);
    ASSERT_EQ(ed.ok(e.get()), QString());
    execSql("update jxc_thsp set dw_name='箱',th_sl=1,th_zsl=12 where gl_djh=?", {e->djh()});
    e->openGridViewData();
    m_prompt.clear();
    EXPECT_FALSE(e->save());
    EXPECT_EQ(m_prompt.texts(), QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能退货！"});
}

// With the supplier restriction the picker lists only goods received from
// the supplier; without negative stock only goods in stock there.
TEST_F(ReturnTest, PickerListsByParameters)
{
    addSupplier("200002", "乙供货商");
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 3, 10}});
    Head other{"CJ" + velko::today().toString("yyMMdd") + "10002", today() + " 10:00"};
    other.party = "200002";
    other.ckSn = "300001";
    other.uSn = "400001";
    writeCgjh(other, {{"G2", 4, 5}});
    postCgjh(other.djh);
    // G3 received from the supplier into another warehouse only.
    receipt("CJ" + velko::today().toString("yyMMdd") + "10003", {{"G3", 2, 2}}, "100001");

    struct Case {
        int ct, kc;
        QString listed;
    };
    const Case cases[] = {
        {1, 1, "G1:3|G3:0"},
        {1, 0, "G1:3"},
        {0, 1, "G1:3|G2:4|G3:0"},
        {0, 0, "G1:3|G2:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("ct %1 kc %2").arg(c.ct).arg(c.kc).toStdString());
        setXtcs("cs_ct", c.ct);
        setXtcs("cs_kc", c.kc);
        GoodsListFilter f;
        f.ckSn = "300001";
        f.ghsSn = "200001";
        GoodsListSql s;
        cgthKind().goodsList(f, s);
        s.orderBy = "a.g_sn";
        DataSet ds;
        ds.open(s.sql(), s.params);
        QStringList got;
        for (int i = 0; i < ds.rowCount(); ++i)
            if (ds.textAt(i, "g_sn") != "00000000")
                got << ds.textAt(i, "g_sn") + ":" + QString::number(ds.numberAt(i, "kc_sl"));
        EXPECT_EQ(got.join('|'), c.listed);
    }
}

// A staged goods short of stock with negative stock allowed: one question
// for the whole add action; No skips the short ones only.
TEST_F(ReturnTest, OneStockQuestionPerAddAction)
{
    setXtcs("cs_kc", 1);
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 3, 10}});
    auto e = newReturn();
    Staging st(cgthKind());
    st.open();
    st.setDocNumber(e->djh());
    st.setWarehouse("300001");
    m_prompt.answerNo();
    ASSERT_TRUE(st.addBatch({"G2", "G1", "G3"}, 1));
    EXPECT_EQ(m_prompt.texts(), QStringList{kShortQuestion});
    EXPECT_EQ(st.rows().rowCount(), 1);
    st.deleteAll();
    m_prompt.clear();
    m_prompt.answerYes();
    ASSERT_TRUE(st.addBatch({"G2", "G1", "G3"}, 1));
    EXPECT_EQ(m_prompt.texts(), QStringList{kShortQuestion});
    EXPECT_EQ(st.rows().rowCount(), 3);
}

// The return's picker stages a goods already staged or on the return
// again without the receipt picker's duplicate question.
TEST_F(ReturnTest, PickerStagesAGoodsAgainWithoutAsking)
{
    receipt("CJ" + velko::today().toString("yyMMdd") + "10001", {{"G1", 10, 10}});
    auto e = newReturn();
    Staging st(cgthKind());
    st.open();
    st.setDocNumber(e->djh());
    st.setWarehouse("300001");
    ASSERT_TRUE(st.addBatch({"G1"}, 1));
    ASSERT_TRUE(st.addBatch({"G1"}, 2));
    EXPECT_EQ(m_prompt.texts(), QStringList{});
    EXPECT_EQ(st.rows().rowCount(), 2);
    EXPECT_EQ(st.commit(*e), 2);
    ASSERT_TRUE(st.addBatch({"G1"}, 1));
    EXPECT_EQ(m_prompt.texts(), QStringList{});
    EXPECT_EQ(st.rows().rowCount(), 1);
}
