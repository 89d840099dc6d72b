// The pending and approved lists of production receipts and returns: each
// kind sees only its own documents of the shared tables, returns count
// negative in the document table, the summary and its lines, the summary's
// lines carry each line's own cost, the summary per goods and department
// with the pending lines behind a row; pending lines deleted, the last with
// its head; the line import's status table.
#include "scrkfixture.h"

#include "docframe/doclists.h"
#include "docframe/lineimport.h"
#include "platform/workbook.h"

#include <QTemporaryDir>

namespace velko::test {
namespace {

// Runs a list's statement with its parameters and returns one field as text, a string per row in
// the order of the result. Comparing such a list therefore checks the number and order of rows
// too; no rows give an empty list.
QStringList column(const doc::BoundSql& b, const char* field)
{
    DataSet d;
    d.open(b.sql, b.params);
    QStringList out;
    for (int i = 0; i < d.rowCount(); ++i)
        out << d.textAt(i, d.fieldIndex(QLatin1String(field)));
    return out;
}

class ScrkListsTest : public ScrkTest {
protected:
    // Starting yesterday keeps a document in the period even if midnight passes between its save
    // and this call.
    doc::QuerySearch period() const
    {
        doc::QuerySearch s;
        s.from = velko::today().addDays(-1);
        s.to = velko::today();
        return s;
    }
};

TEST_F(ScrkListsTest, EachKindListsItsOwnDocumentsWithSignedTotals)
{
    // The last argument is the cost of one unit for all lines, so this receipt comes to 5 × 10 + 2
    // × 10 = 70.
    const QString sc = saved(scrkKind(), {{"G1", 5}, {"G2", 2}}, 10);
    const QString st = saved(sctkKind(), {{"G1", 3}}, 10);
    const QString scPending = saved(scrkKind(), {{"G3", 1}}, 10);
    // Both receipts are still pending here; the return, though in the same tables, must not show
    // up.
    EXPECT_EQ(column(doc::pendingListSql(scrkKind(), {}), "gl_djh"), (QStringList{sc, scPending}));
    EXPECT_EQ(column(doc::pendingListSql(sctkKind(), {}), "gl_djh"), QStringList{st});
    EXPECT_EQ(column(doc::pendingListSql(sctkKind(), {}), "de_name"), QStringList{"一车间"});
    EXPECT_EQ(column(doc::pendingLinesSql(scrkKind(), sc), "dw_name"), (QStringList{"个", "个"}));

    doc::DocEntry e(scrkKind());
    ASSERT_TRUE(e.checkDj(sc));
    ASSERT_TRUE(doc::DocEntry(sctkKind()).checkDj(st));
    const doc::QuerySearch s = period();
    // scPending was never approved and so is missing from the document table.
    EXPECT_EQ(column(doc::docTableSql(scrkKind(), s), "djh"), QStringList{sc});
    EXPECT_EQ(column(doc::docTableSql(scrkKind(), s), "yfje"), QStringList{"70"});
    EXPECT_EQ(column(doc::docTableSql(sctkKind(), s), "djh"), QStringList{st});
    EXPECT_EQ(column(doc::docTableSql(sctkKind(), s), "yfje"), QStringList{"-30"});
    EXPECT_EQ(column(doc::docTableSql(sctkKind(), s), "zsl"), QStringList{"-3"});
    // The quantity is summed over the goods of the document: 5 + 2.
    EXPECT_EQ(column(doc::docTableSql(scrkKind(), s), "zsl"), QStringList{"7"});
    // The summary per goods over the ledger: a return's rows count negative.
    EXPECT_EQ(column(doc::summarySql(scrkKind(), s), "sl"), (QStringList{"5", "2"}));
    EXPECT_EQ(column(doc::summarySql(sctkKind(), s), "sl"), QStringList{"-3"});
    EXPECT_EQ(column(doc::summarySql(sctkKind(), s), "zje"), QStringList{"-30"});
    // The summary's lines of a goods, each with its own cost; the department key narrows them.
    const QString sc2 = saved(scrkKind(), {{"G1", 1}}, 4);
    ASSERT_TRUE(e.checkDj(sc2));
    // 5 × 10 and 1 × 4 stay two rows with their own amounts instead of an average cost.
    EXPECT_EQ(column(doc::summaryDetailSql(scrkKind(), s, "G1"), "gl_zje"), (QStringList{"50", "4"}));
    doc::QuerySearch other = s;
    // The key is a department's name here. All documents of this test belong to 一车间, so nothing
    // may be left.
    other.partyKey = "二车间";
    EXPECT_TRUE(column(doc::summaryDetailSql(scrkKind(), other, "G1"), "gl_zje").isEmpty());
    EXPECT_TRUE(column(doc::summarySql(scrkKind(), other), "sl").isEmpty());
    EXPECT_EQ(column(doc::lineDetailSql(sctkKind(), s), "ghs_name"), QStringList{"一车间"});
}

TEST_F(ScrkListsTest, SummarySumsPerGoodsAndDepartmentAndItsLinesTakeThePendingToo)
{
    // A document of department D02 ("二车间").
    auto ofD02 = [this](const doc::DocKind& kind, double qty) {
        auto e = newEntry(kind);
        // Code and name have to change together, since the save refuses a name that is not that of
        // the code's department.
        e->header.partySn = "D02";
        e->header.partyName = "二车间";
        addLine(*e, "G1", qty, 10);
        m_prompt.answerYes();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns the number.
        EXPECT_TRUE(e->save());
        return e->savedNumber();
    };
    const QString sc1 = saved(scrkKind(), {{"G1", 5}}, 10);
    const QString sc2 = ofD02(scrkKind(), 3);
    const QString st = ofD02(sctkKind(), 2);
    for (const QString& djh : {sc1, sc2})
        ASSERT_TRUE(doc::DocEntry(scrkKind()).checkDj(djh));
    ASSERT_TRUE(doc::DocEntry(sctkKind()).checkDj(st));
    // Saved after the approvals and left pending: the summaries below must leave out these 4 and
    // 6, while the lines behind a row must show them.
    const QString pending = saved(scrkKind(), {{"G1", 4}}, 10);
    const QString pendingD02 = ofD02(scrkKind(), 6);
    const doc::QuerySearch s = period();
    EXPECT_EQ(column(doc::summarySql(scrkKind(), s), "de_name"), (QStringList{"一车间", "二车间"}));
    EXPECT_EQ(column(doc::summarySql(scrkKind(), s), "ghs_sn"), (QStringList{"D01", "D02"}));
    // Approved quantities alone: 5 for D01, not 5 + 4, and 3 for D02, not 3 + 6.
    EXPECT_EQ(column(doc::summarySql(scrkKind(), s), "sl"), (QStringList{"5", "3"}));
    EXPECT_EQ(column(doc::summarySql(scrkKind(), s), "zje"), (QStringList{"50", "30"}));
    EXPECT_EQ(column(doc::summarySql(sctkKind(), s), "sl"), QStringList{"-2"});
    EXPECT_EQ(column(doc::summarySql(sctkKind(), s), "de_name"), QStringList{"二车间"});
    // Behind a row: its department's lines of the goods, the pending receipt among them.
    EXPECT_EQ(column(doc::summaryDetailSql(scrkKind(), s, "G1", "D01"), "gl_djh"), (QStringList{sc1, pending}));
    EXPECT_EQ(column(doc::summaryDetailSql(scrkKind(), s, "G1", "D02"), "gl_djh"), (QStringList{sc2, pendingD02}));
    EXPECT_EQ(column(doc::summaryDetailSql(scrkKind(), s, "G1", "D02"), "gl_sl"), (QStringList{"3", "6"}));
    EXPECT_EQ(column(doc::summaryDetailSql(sctkKind(), s, "G1", "D02"), "gl_sl"), QStringList{"-2"});
    // A department key that names no department leaves both empty.
    doc::QuerySearch none = s;
    // The detail call below still passes the valid code D01, so the search's own key must narrow
    // the lines as well.
    none.partyKey = "三车间";
    EXPECT_TRUE(column(doc::summarySql(scrkKind(), none), "sl").isEmpty());
    EXPECT_TRUE(column(doc::summaryDetailSql(scrkKind(), none, "G1", "D01"), "gl_djh").isEmpty());
}

TEST_F(ScrkListsTest, PendingLinesGoOneByOneAndTheLastTakesTheHead)
{
    // 2 × 10 + 1 × 10, so the head starts at -30 and has -10 left once the line of G1 is gone.
    const QString djh = saved(sctkKind(), {{"G1", 2}, {"G2", 1}}, 10);
    const QStringList ids = column(doc::pendingLinesSql(sctkKind(), djh), "id");
    ASSERT_EQ(ids.size(), 2);
    // False means that the document still exists; true comes back when the last line has taken the
    // head with it.
    EXPECT_FALSE(doc::deletePendingLine(sctkKind(), djh, ids[0].toLongLong()));
    // The head's cost follows, negative for a return.
    EXPECT_DOUBLE_EQ(headValue(sctkKind(), djh, "sc_yfje").toDouble(), -10);
    EXPECT_DOUBLE_EQ(headValue(sctkKind(), djh, "sc_sfje").toDouble(), -10);
    EXPECT_TRUE(doc::deletePendingLine(sctkKind(), djh, ids[1].toLongLong()));
    // No head is left to read a status from, which status() reports as -1.
    EXPECT_EQ(status(djh), -1);
    EXPECT_EQ(getSqlValue("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("删除未审核生产退库单：") + djh);
}

TEST_F(ScrkListsTest, ImportStagesEveryRowWithItsStatusAndTakesTheGoodOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scrk.xlsx");
    // One row per outcome: found by code, found by name under an unknown code, not found at all,
    // then quantity empty, zero, cost not a number and quantity not a number. The G3 rows have no
    // name, so the code alone must find the goods.
    ASSERT_TRUE(writeXlsx(path, {"商品编号", "商品名称", "单价", "数量", "备注"},
                          {{"G1", "成品甲", 12, 3, "批一"},
                           {"X404", "成品乙", 6, 2, "按名称"},
                           {"X405", "无此商品", 1, 1, ""},
                           {"G3", "", 2, "", ""},
                           {"G3", "", 2, 0, ""},
                           {"G3", "", "abc", 1, ""},
                           {"G3", "", 2, "两个", ""}}));
    auto e = newEntry(scrkKind());
    doc::LineImport imp(scrkKind());
    imp.reset();
    QString error;
    // The staged rows are read for this entry's number, date, warehouse and department.
    ASSERT_TRUE(imp.read(path, {e->djh(), e->header.date, e->header.ckSn, e->header.partySn}, &error))
        << error.toStdString();
    // Bad rows are staged too, in the order of the sheet: 0 marks a row that can be imported, 2
    // one that cannot, with the reason beside it. X404 has already been replaced by G2, and the
    // goods not found have an empty code.
    EXPECT_EQ(queryRows("select g_sn,cast(ts_dzl as integer),ts_note from jxc_tempspxf2 where a_name=? order by id", {gOperatorName})
                  .toStdString(),
              "G1|0|可顺利导入\n"
              "G2|0|可顺利导入\n"
              "|2|商品不存在\n"
              "G3|2|数量不能为空\n"
              "G3|2|数量不能为零或负数\n"
              "G3|2|单价不是有效的数字\n"
              "G3|2|数量不是有效的数字");
    EXPECT_EQ(imp.import(*e).toStdString(),
              "导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入2条\r\n\r\n失败5条");
    // Only the two good rows became entry lines: 12 × 3 = 36 and 6 × 2 = 12.
    EXPECT_EQ(queryRows("select g_sn,sc_dj,sc_sl,sc_zje,sc_flag,sc_bz from jxc_scrksp where gl_djh=? order by id",
                        {e->djh()})
                  .toStdString(),
              "G1|12.000000|3.000000|36.000000|1|批一\nG2|6.000000|2.000000|12.000000|1|按名称");
    // The entry's total follows the import: 36 + 12.
    EXPECT_DOUBLE_EQ(e->header.due, 48);
}

} // namespace
} // namespace velko::test
