// Quantities, prices and amounts beyond what an amount editor takes (or no
// number at all) never reach a receipt's lines, its approval or the ledger,
// whichever way they are entered.
#include "receiptfixture.h"
#include "importsheet.h"

#include "docframe/lineeditor.h"
#include "docframe/staging.h"

#include <functional>
#include <limits>

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

// Tries to get out-of-range figures into a purchase receipt by grid cell, staging row, line
// editor, imported sheet and direct table writes, and checks the refusal text together with the
// stored rows. Two limits are told apart: a single figure outside the range, and a line whose
// figures are fine but whose computed amount is not. The last test goes past the entry checks and
// shows that save and approval test the document again.
const QString kRefusal =
    QStringLiteral("数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！");
// For a line whose quantity, price and tax each pass while the amount worked out from them does
// not.
const QString kLineRefusal =
    QStringLiteral("商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！");
// 100000000000 is the closest miss, one hundredth above 99,999,999,999.99. The list also holds
// texts that stand for no finite number.
const char* const kBadTexts[] = {"1e308", "99999999999999999999", "nan", "inf", "-1e12", "100000000000"};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class ReceiptBoundsTest : public ReceiptTest {
protected:
    // Moves the line cursor to the first row, so the entry must already have a line.
    static qint64 firstLineId(DocEntry& e)
    {
        e.lines().first();
        return e.lines().value("id").toLongLong();
    }
    // Takes the whole row as one text, so comparing two snapshots shows a change in any column.
    // Only the id is bound, because SQL does not allow a table name as a bound parameter.
    static QString lineRow(const QString& table, qint64 id)
    {
        return queryRows(QStringLiteral("select * from %1 where id=?").arg(table), {id});
    }
    // Warehouse stock and its ledger agree for every goods of the book.
    static void expectStockIsTheLedger()
    {
        for (const char* g : {"G1", "G2", "G3"}) {
            SCOPED_TRACE(g);
            const StockState st = stockState(g, "300001");
            // coalesce gives 0 for goods without ledger rows, where sum alone would give null.
            EXPECT_NEAR(st.sl, num("select coalesce(sum(gl_sl),0) from jxc_goodslist where g_sn=? and ck_sn='300001'", {g}),
                        1e-6);
            // The value is compared with the balance on the newest ledger row, not with a sum.
            // Among rows with equal gl_kdrq the one with the highest id counts.
            EXPECT_NEAR(st.zcb,
                        num("select gl_kczje from jxc_goodslist where g_sn=? and ck_sn='300001' order by gl_kdrq desc,"
                            "id desc limit 1",
                            {g}),
                        1e-6);
        }
    }
};

} // namespace

TEST_F(ReceiptBoundsTest, GridCellsRefuseNumbersBeyondTheBoundAndLinesWhoseAmountWouldLeaveIt)
{
    auto e = newEntry();
    e->addByBarcode("6901234567892", false); // G2 at 5, quantity 1
    const qint64 id = firstLineId(*e);
    Staging st(cgjhKind());
    st.open();
    ASSERT_TRUE(st.addBatch({"G1"}, 1));
    st.rows().first();
    const qint64 staged = st.rows().value("id").toLongLong();
    // Both rows are recorded before the refused edits and compared once after them, so a lasting
    // write by one of them shows.
    const QString line = lineRow("jxc_jhsp", id), stagedRow = lineRow("jxc_tempspxf2", staged);
    for (const char* text : kBadTexts)
        for (const LineField f : {LineField::Dj, LineField::Sl, LineField::Taxdj, LineField::Tax, LineField::Dzl}) {
            SCOPED_TRACE(std::string(text) + " in field " + std::to_string(int(f)));
            // Without the clear, the message of the previous attempt would satisfy the next check
            // even if this call said nothing.
            m_prompt.clear();
            EXPECT_FALSE(e->setChange(id, f, text));
            EXPECT_EQ(m_prompt.lastText(), kRefusal);
            m_prompt.clear();
            EXPECT_FALSE(st.setChange(staged, f, text));
            EXPECT_EQ(m_prompt.lastText(), kRefusal);
        }
    EXPECT_EQ(lineRow("jxc_jhsp", id), line);
    EXPECT_EQ(lineRow("jxc_tempspxf2", staged), stagedRow);

    // Each figure in range, their product not: 5 × 99,999,999,999 and the like.
    struct Product {
        LineField first;
        const char* firstText;
        LineField second;
        const char* secondText;
    };
    // The amounts that leave the range are 2 × 99,999,999,999 = 199,999,999,998, the same price
    // plus 10 % tax = 109,999,999,998.9, and 10,000,000,000 × 10 = 100,000,000,000. Quantity and
    // price are tried in both orders, because the check must hold whichever is entered last.
    for (const Product& p : {Product{LineField::Sl, "2", LineField::Dj, "99999999999"},
                             Product{LineField::Dj, "99999999999", LineField::Sl, "2"},
                             Product{LineField::Dj, "99999999999", LineField::Tax, "10"},
                             Product{LineField::Sl, "10000000000", LineField::Dj, "10"}}) {
        SCOPED_TRACE(std::string(p.firstText) + " then " + p.secondText);
        // All cases share one line, so it is reset first. The price of 99,999,999,999 left by the
        // third case would otherwise make the fourth case's first step, quantity 10,000,000,000,
        // fail.
        ASSERT_TRUE(e->setChange(id, LineField::Dj, "5"));
        ASSERT_TRUE(e->setChange(id, LineField::Sl, "1"));
        ASSERT_TRUE(e->setChange(id, LineField::Tax, "0"));
        ASSERT_TRUE(e->setChange(id, p.first, p.firstText));
        const QString before = lineRow("jxc_jhsp", id);
        m_prompt.clear();
        EXPECT_FALSE(e->setChange(id, p.second, p.secondText));
        EXPECT_EQ(m_prompt.lastText(), kLineRefusal);
        EXPECT_EQ(lineRow("jxc_jhsp", id), before);
        m_prompt.clear();
        // Either call may be the one that refuses, since && stops at the first false. The row
        // holds G1 at price 10, so quantity 99,999,999,999 already gives 999,999,999,990.
        EXPECT_FALSE(st.setChange(staged, LineField::Sl, "99999999999") && st.setChange(staged, LineField::Dj, "2"));
        EXPECT_EQ(m_prompt.lastText(), kLineRefusal);
    }
    // The bound itself is a price.
    ASSERT_TRUE(e->setChange(id, LineField::Sl, "1"));
    // With quantity 1 and tax 0 the amount equals the price, so both stand exactly on the bound:
    // the limit is inclusive.
    EXPECT_TRUE(e->setChange(id, LineField::Dj, "99999999999.99"));
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}

TEST_F(ReceiptBoundsTest, LineEditorRefusesFiguresBeyondTheBoundAndAmountsThatWouldLeaveIt)
{
    auto e = newEntry();
    // These setters take a double, so no text parsing stands between the bad value and the editor.
    const std::pair<const char*, std::function<void(LineEditor&, double)>> fields[] = {
        {"price", [](LineEditor& ed, double v) { ed.setPrice(v); }},
        {"quantity", [](LineEditor& ed, double v) { ed.setQuantity(v); }},
        {"tax", [](LineEditor& ed, double v) { ed.setTax(v); }},
        {"discount", [](LineEditor& ed, double v) { ed.setDiscount(v); }},
        {"tax price", [](LineEditor& ed, double v) { ed.typeTaxPrice(v); }},
        {"total", [](LineEditor& ed, double v) { ed.typeTotal(v); }},
    };
    for (const double v : {1e308, 1e20, kNaN, kInf, -kInf, -1e12})
        for (const auto& [what, type] : fields) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(v));
            // A new editor for each pair keeps a bad figure out of the next round. The refusal
            // comes as the text returned by ok, which is empty on success.
            LineEditor ed(cgjhKind());
            ed.load(EditorMode::New, "G1");
            type(ed, v);
            EXPECT_EQ(ed.ok(e.get()), kRefusal);
        }
    // Both factors are in range but the products are not: 199,999,999,998 and 3 × 40,000,000,000 =
    // 120,000,000,000.
    for (const auto& [price, qty] : {std::pair{99999999999.0, 2.0}, std::pair{3.0, 40000000000.0}}) {
        LineEditor ed(cgjhKind());
        ed.load(EditorMode::New, "G1");
        ed.setPrice(price);
        ed.setQuantity(qty);
        EXPECT_EQ(ed.ok(e.get()), kLineRefusal) << price << " x " << qty;
    }
    EXPECT_EQ(val("select count(*) from jxc_jhsp"), "0");
    EXPECT_EQ(val("select count(*) from jxc_tempspxf2"), "0");
}

TEST_F(ReceiptBoundsTest, ImportedRowsBeyondTheBoundAreRefusedAndNothingOfThemIsKept)
{
    struct Case {
        QStringList cells; // code, name, price, quantity, remark
        const char* note;
        // 0 marks a row that can be imported, 2 a row that import leaves out.
        int status;
    };
    const char* range = "数量、单价或金额超出范围";
    // 1e308 is a finite number and fails on range, while nan and inf are refused as not being
    // numbers. The X9 row has both an unknown code and a bad price, and the unknown code is what
    // gets reported.
    const Case cases[] = {
        {{"G1", "", "10", "2", ""}, "可顺利导入", 0},
        {{"G1", "", "1e308", "1", ""}, range, 2},
        {{"G1", "", "99999999999999999999", "1", ""}, range, 2},
        {{"G1", "", "nan", "1", ""}, "单价不是有效的数字", 2},
        {{"G1", "", "inf", "1", ""}, "单价不是有效的数字", 2},
        {{"G1", "", "5", "1e308", ""}, range, 2},
        {{"G1", "", "5", "inf", ""}, "数量不是有效的数字", 2},
        {{"G1", "", "-1e12", "1", ""}, range, 2},
        {{"G1", "", "99999999999", "2", ""}, range, 2},
        {{"X9", "", "1e308", "1", ""}, "商品不存在", 2},
    };
    auto e = newEntry();
    LineImport im(cgjhKind());
    DataSet pv;
    ASSERT_TRUE(readSheet(im, *e, sheetRowsOf(cases), pv));
    // Preview rows are matched to cases by position, so the counts must agree before the loop
    // indexes cases.
    ASSERT_EQ(pv.rowCount(), int(std::size(cases)));
    for (int i = 0; i < pv.rowCount(); ++i) {
        SCOPED_TRACE(cases[i].cells.join(' ').toStdString());
        EXPECT_EQ(pv.textAt(i, "ts_note"), cases[i].note);
        EXPECT_EQ(int(pv.numberAt(i, "ztv")), cases[i].status);
    }
    EXPECT_EQ(numbersOutOfRange(), QStringList()) << "not even in the staging rows";
    // Only the first row has status 0, so one line arrives: quantity 2 at 10, total 20.
    im.import(*e);
    EXPECT_EQ(queryRows("select g_sn,jh_sl,jh_zje from jxc_jhsp where gl_djh=?", {e->djh()}),
              "G1|2.000000|20.000000");
}

TEST_F(ReceiptBoundsTest, NoPathSavesOrApprovesADocumentWhoseFiguresLeaveTheBound)
{
    // A writer that forgot the bound: the save refuses the document.
    auto e = newEntry();
    // insertLine is called directly, without the editor's check in ok. The total is infinite
    // because 1e200 × 1e200 exceeds what a double can hold.
    LineValues v;
    v.gSn = "G1";
    v.dj = v.taxdj = 1e200;
    v.sl = v.zsl = 1e200;
    v.je = v.zje = kInf;
    v.dwName = "个";
    e->insertLine(v);
    e->openGridViewData();
    e->updateBottomJe();
    m_prompt.clear();
    EXPECT_FALSE(e->save());
    EXPECT_EQ(m_prompt.lastText(), "单据中有超出范围的数量、单价或金额，不能保存！\r\n\r\n" + kRefusal);
    EXPECT_EQ(val("select count(*) from jxc_jhd"), "0");
    // The bad line is removed so that the same entry can be used further and the final range check
    // does not meet it.
    e->discardLines();

    // A pending receipt whose line was changed behind the entry's back: the
    // approval refuses it and posts nothing.
    for (const double bad : {kInf, 1e300, -1e12}) {
        SCOPED_TRACE(bad);
        const QString djh = savedReceipt(velko::today(), "200001", "甲供货商", {{"G1", 2, 10}}, false);
        // Quantity 2 and price 10 stay valid and only the stored amounts are spoiled, so approval
        // has to look at the amounts themselves.
        execSql("update jxc_jhsp set jh_zje=?,jh_je=? where gl_djh=?", {bad, bad, djh});
        m_prompt.clear();
        EXPECT_FALSE(e->checkDj(djh));
        EXPECT_EQ(m_prompt.lastText(), "单据" + djh + "中有超出范围的数量、单价或金额，不能审核！");
        EXPECT_EQ(headValue(cgjhKind(), djh, "j_status"), "0");
        EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {djh}), "0");
        execSql("delete from jxc_jhsp where gl_djh=?", {djh});
        execSql("delete from jxc_jhd where gl_djh=?", {djh});
    }

    // The books go on in range: a receipt in range posts, stock is its ledger.
    savedReceipt(velko::today(), "200001", "甲供货商", {{"G1", 3, 10}, {"G2", 2, 49999999000}}, true);
    // The G2 line just posted comes to 2 × 49,999,999,000 = 99,999,998,000, close to the bound but
    // inside it, so the comparison also covers large amounts.
    expectStockIsTheLedger();
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}
