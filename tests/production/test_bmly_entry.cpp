// Department requisitions entered through the document frame: a barcode in
// an auxiliary unit posted with its expense, the stock test at the save and
// at approval under both negative-stock settings, the kit requisition, the
// whole requisition taken over from a purchase or production receipt and
// the Excel import's verdicts.
#include "bmlyfixture.h"
#include "importsheet.h"

#include "docframe/doclists.h"
#include "docframe/lineimport.h"
#include "platform/workbook.h"
#include "posting/ledger.h"
#include "posting/postcommon.h"

namespace velko::test {
namespace {

TEST_F(BmlyTest, BoxScannedAndApprovedOnSaveLeavesStockInPiecesAndBooksTheExpense)
{
    execSql("update jxc_xtcs set cs_shdj='1'");
    loadXtcs();
    auto e = newEntry();
    // A scanner's suffix after a full-width comma is cut off; the box's barcode picks the unit.
    ASSERT_EQ(e->addByBarcode("G1BOX，扫描", false), doc::BarcodeResult::Added);
    EXPECT_EQ(queryRows("select g_sn,dw_name,g_sptm,ly_sl,g_zhxs,ly_zsl,ly_dj,ly_zje,ly_flag from jxc_bmlysp").toStdString(),
              "G1|箱|G1BOX|1.000000|12.000000|12.000000|120.000000|120.000000|1");
    EXPECT_DOUBLE_EQ(e->header.paid, 120);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString djh = e->savedNumber();
    EXPECT_TRUE(djh.startsWith("LY"));
    EXPECT_EQ(status(djh), 1);
    EXPECT_EQ(queryRows("select ly_zje,ly_flag,de_sn from jxc_bmlyd where gl_djh=?", {djh}), "120.000000|1|D01");
    // 30 − 12 pieces at 10 a piece.
    EXPECT_EQ(queryRows("select gl_sl,gl_dj,gl_zje,ghs_name from jxc_goodslist where gl_djh=?", {djh}),
              "12.000000|10.000000|120.000000|一车间");
    EXPECT_DOUBLE_EQ(stock("G1"), 18);
    EXPECT_DOUBLE_EQ(getSqlNumber("select g_kc from jxc_goods where g_sn='G1'"), 18);
    EXPECT_DOUBLE_EQ(getSqlNumber("select fy_je from jxc_yyfy where gl_djh=?", {djh}), -120);

    // With cs_possk a second scan of the same box counts the line up.
    execSql("update jxc_xtcs set cs_possk=1");
    loadXtcs();
    ASSERT_EQ(e->addByBarcode("G1BOX", false), doc::BarcodeResult::Added);
    EXPECT_EQ(e->addByBarcode("G1BOX", false), doc::BarcodeResult::CountedUp);
    EXPECT_EQ(queryRows("select ly_sl,ly_zsl,ly_zje from jxc_bmlysp where gl_djh=?", {e->djh()}),
              "2.000000|24.000000|240.000000");
    // Goods without a stock row in the warehouse are not found.
    EXPECT_EQ(e->addByBarcode("G300", false), doc::BarcodeResult::NotFound);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
    e->discardLines();
}

TEST_F(BmlyTest, StockShortIsRefusedOrAskedAtTheSaveAndAgainAtApproval)
{
    const QString shortText = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：");
    const struct {
        const char* what;
        const char* kc;
        std::vector<Answer> answers; // the save's stock question, its question, the approval's stock question
        bool saved;
        int statusAfter;
        const char* tail;
    } cases[] = {
        {"negative stock off: refused at the save", "0", {}, false, -1, "不能领用！"},
        {"on, No at the save", "1", {Answer::No}, false, -1, "领用将会出现负库存，是否继续？"},
        {"on, Yes, then No at approval", "1", {Answer::Yes, Answer::Yes, Answer::No}, true, 0,
         "领用将会出现负库存，是否继续？"},
        {"on, Yes twice", "1", {Answer::Yes, Answer::Yes, Answer::Yes}, true, 1, "领用将会出现负库存，是否继续？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql("update jxc_xtcs set cs_shdj='1',cs_kc=?", {QString::fromLatin1(c.kc)});
        loadXtcs();
        auto e = newEntry();
        // 3 boxes: 36 pieces of the 30 held.
        doc::LineValues v;
        v.gSn = "G1";
        v.sl = 3;
        v.zsl = 36;
        v.dj = 120;
        v.zje = 360;
        v.dwName = "箱";
        e->insertLine(v);
        e->openGridViewData();
        m_prompt.clear();
        for (Answer a : c.answers)
            m_prompt.answer(a);
        EXPECT_EQ(e->save(), c.saved);
        EXPECT_TRUE(m_prompt.saw(shortText + QString::fromUtf8(c.tail)));
        EXPECT_EQ(status(e->savedNumber()), c.statusAfter);
        EXPECT_DOUBLE_EQ(stock("G1"), c.statusAfter == 1 ? -6 : 30);
        if (!c.saved) {
            EXPECT_EQ(getSqlNumber("select count(*) from jxc_bmlyd"), 0);
            // The refused save keeps the entry's lines.
            EXPECT_TRUE(e->hasLines());
        }
        execSql("delete from jxc_goodslist where gl_flag='ly'");
        execSql("update jxc_kcsp set kc_sl=30,kc_zsl=30 where g_sn='G1'");
        execSql("delete from jxc_bmlyd");
        execSql("delete from jxc_bmlysp");
    }
}

TEST_F(BmlyTest, ClosingWithYesClosesOnlyWhenTheSaveWent)
{
    auto e = newEntry();
    ASSERT_EQ(e->addByBarcode("G100", false), doc::BarcodeResult::Added);
    e->header.partyName.clear();
    // Yes to "当前单据还未保存，是否保存？": the save is refused for the department, the window stays open.
    m_prompt.answerYes();
    EXPECT_FALSE(e->closeQuery());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择领用部门！"));
    EXPECT_TRUE(e->hasLines());
    e->header.partyName = "一车间";
    m_prompt.answerYes();
    m_prompt.answerYes();
    EXPECT_TRUE(e->closeQuery());
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_bmlyd where ly_status=0"), 1);
}

TEST_F(BmlyTest, KitOfTwoDrawsThreeComponentsEachAtTheComponentsCost)
{
    auto e = newEntry();
    e->addKit("K", "支架套件", 2);
    // 3 × 2 of G2 at its outbound cost of 4 in the warehouse.
    EXPECT_EQ(queryRows("select g_sn,ly_sl,ly_dj,ly_zje,g_zhxs,ly_zsl,dw_name,ly_flag from jxc_bmlysp where gl_djh=?",
                        {e->djh()})
                  .toStdString(),
              "G2|6.000000|4.000000|24.000000|1.000000|6.000000|个|1");
    EXPECT_EQ(e->header.note, QStringLiteral("支架套件：【数量：2】  配料领用出库。"));
    EXPECT_DOUBLE_EQ(e->header.paid, 24);
    e->discardLines();

    // 4 kits want 12 of the 10 held: refused with negative stock off, nothing written.
    m_prompt.clear();
    EXPECT_FALSE(addBmlyKit(*e, "K", "支架套件", 4));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("至少一个配料：G2，库存数量小于出库数量，不能出库！"));
    EXPECT_FALSE(e->hasLines());
}

TEST_F(BmlyTest, WholeRequisitionKeepsTheReceiptsUnitAndPriceAndLeavesOutThePseudoLine)
{
    // An approved purchase receipt into the second warehouse: 2 boxes at 110 a box, a pseudo line and a line of 0.
    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos,ck_asn,ck_aname) values "
            "('200001','二号库','EHK',0,0,'','')");
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,u_sn,j_note,a_name,j_status) values "
            "('CJ26070110001','100001','200001','2026-07-01 09:00','400001','急用',?,1)",
            {gOperatorName});
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_je,jh_zsl,dw_name,g_sptm,jh_bz,id2,a_name) values "
            "('CJ26070110001','G1',110,2,220,24,'箱','G1BOX','首批',77,?),"
            "('CJ26070110001','00000000',0,0,5,0,'','','',78,?),"
            "('CJ26070110001','G2',4,0,0,0,'个','','',79,?)",
            {gOperatorName, gOperatorName, gOperatorName});
    // An approved production receipt of 3 at the production cost of 7.
    execSql("insert into jxc_scrkd (gl_djh,ghs_sn,de_sn,ck_sn,sc_rq,sc_flag,sc_status,u_sn,sc_note,a_name) values "
            "('SC26070110001','','D02',?,'2026-07-01 10:00',1,1,'400001','返工',?)",
            {kLyCk, gOperatorName});
    execSql("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,sc_bz,a_name) values "
            "('SC26070110001','G3',7,3,21,1,'成品',?)",
            {gOperatorName});
    const struct {
        const char* src;
        const char* lines;
        const char* head;
    } cases[] = {
        {"CJ26070110001", "G1|2.000000|110.000000|220.000000|12.000000|24.000000|箱|G1BOX|首批|CJ26070110001|77",
         "急用|200001|二号库|400001|张三"},
        {"SC26070110001", "G3|3.000000|7.000000|21.000000|1.000000|3.000000|个|G300|成品|SC26070110001|0",
         "返工|100001|主仓库|400001|张三"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.src);
        auto e = newEntry();
        e->header.note = "旧";
        ASSERT_TRUE(copyWholeRequisition(*e, QString::fromLatin1(c.src)));
        EXPECT_EQ(queryRows("select g_sn,ly_sl,ly_dj,ly_zje,g_zhxs,ly_zsl,dw_name,g_sptm,t_ph,gl_djh2,idck from "
                            "jxc_bmlysp where gl_djh=? and a_name=? order by id",
                            {e->djh(), gOperatorName})
                      .toStdString(),
                  c.lines);
        const doc::DocHeader& h = e->header;
        EXPECT_EQ(QStringList({h.note, h.ckSn, h.ckName, h.uSn, h.uName}).join('|').toStdString(),
                  QString::fromUtf8(c.head).replace("主仓库", mainName).toStdString());
        // The department stays the one shown.
        EXPECT_EQ(h.partySn, "D01");
        e->discardLines();
    }
    auto e = newEntry();
    EXPECT_FALSE(copyWholeRequisition(*e, "CJ99999999999"));
    EXPECT_FALSE(e->hasLines());
}

TEST_F(BmlyTest, ImportStagesEveryRowWithItsVerdictAndTakesTheGoodOnes)
{
    // G3 exists but has no stock row in the warehouse.
    const struct {
        QStringList cells;
        int status;
        const char* gSn;
        const char* note;
    } rows[] = {
        {{"G1", "", "5", "左"}, 0, "G1", "可顺利导入"},
        {{"X404", "螺栓", "2", ""}, 0, "G2", "可顺利导入"},
        {{"G3", "垫片", "1", ""}, 2, "", "商品不存在"},
        {{"G1", "", "0", ""}, 2, "G1", "数量不能为零或负数"},
        {{"G1", "", "", ""}, 2, "G1", "数量不能为空"},
        {{"G2", "", "两个", ""}, 2, "G2", "数量不是有效的数字"},
    };
    auto e = newEntry();
    const doc::ImportContext ctx{e->djh(), today(), kLyCk, "D01"};
    for (const auto& r : rows)
        EXPECT_EQ(stageBmlyRow(r.cells, ctx), r.status) << r.cells.join(',').toStdString();
    QStringList want;
    for (const auto& r : rows)
        want << QStringLiteral("%1|%2|%3").arg(QLatin1String(r.gSn), QString::number(r.status), QString::fromUtf8(r.note));
    EXPECT_EQ(queryRows("select g_sn,ghs_sn,ts_note from jxc_tempspxf2 where a_name=? order by id", {gOperatorName})
                  .toStdString(),
              want.join('\n').toStdString());
    EXPECT_EQ(insertBmlyLines(ctx), 2);
    // In the base unit at the warehouse's outbound cost.
    EXPECT_EQ(queryRows("select g_sn,ly_sl,ly_dj,ly_zje,g_zhxs,ly_zsl,t_ph,ly_flag from jxc_bmlysp where gl_djh=? "
                        "order by id",
                        {e->djh()})
                  .toStdString(),
              "G1|5.000000|10.000000|50.000000|1.000000|5.000000|左|1\n"
              "G2|2.000000|4.000000|8.000000|1.000000|2.000000||1");
    e->discardLines();
}

} // namespace
} // namespace velko::test

namespace velko::test {

// A sheet longer than a statement's list: every row staged in sheet order
// with its goods (stocked in the warehouse; by code in any letter case, else
// by name), the warehouse's outbound cost, the unit, the remark cut to 32
// characters and its verdict; a repeat is read like its first row; the
// importable rows become lines in order.
TEST_F(BmlyTest, LongSheetStagesEveryRowInOrderWithItsGoodsCostAndVerdict)
{
    const int fillers = 450;
    addFillerGoods(fillers, kLyCk);
    const QString longRemark = QString(40, QChar(0x957F));

    struct Case {
        QStringList cells; // code, name, quantity, remark
        const char *gSn, *note;
        double qty;
    };
    const char* ok = "可顺利导入";
    const Case cases[] = {
        {{"G1", "", "5", longRemark}, "G1", ok, 5},
        {{"g2", "", "2", ""}, "G2", ok, 2},
        {{"", "螺栓", "1", ""}, "G2", ok, 1},
        {{"G3", "", "1", ""}, "", "商品不存在", 1},   // no stock row in the warehouse
        {{"G3", "钢板", "1", ""}, "G1", ok, 1},       // … then its name
        {{"X1", "", "", ""}, "", "数量不能为空", 0},
        {{"G1", "", "0", ""}, "G1", "数量不能为零或负数", 0},
        {{"G1", "", "两个", ""}, "G1", "数量不是有效的数字", 0},
        {{"", "", "", ""}, "", "数量不能为空", 0},
        {{"g2", "", "2", ""}, "G2", ok, 2},
    };
    QList<QVariantList> sheet = sheetRowsOf(cases);
    for (int i = 0; i < fillers; ++i)
        sheet << QVariantList{i % 7 == 3 ? fillerGoods(i).toLower() : fillerGoods(i), QString(), 1 + i % 4, QString()};
    const QString file = path("long.xlsx");
    ASSERT_TRUE(writeWorkbook(file, {"商品编号", "商品名称", "数量", "备注"}, sheet));

    auto e = newEntry();
    doc::LineImport im(bmlyKind());
    const doc::ImportContext ctx{e->djh(), today(), kLyCk, "D01"};
    ASSERT_TRUE(im.read(file, ctx));
    DataSet pv;
    im.openPreview(pv);
    const int n = int(std::size(cases));
    ASSERT_EQ(pv.rowCount(), n + fillers);
    int refused = 0;
    QStringList wantLines;
    for (int i = 0; i < n; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const bool good = QString::fromUtf8(c.note) == QString::fromUtf8(ok);
        EXPECT_EQ(pv.textAt(i, "g_sn"), c.gSn);
        EXPECT_EQ(pv.textAt(i, "ts_note"), QString::fromUtf8(c.note));
        EXPECT_EQ(pv.textAt(i, "ghs_sn"), good ? "0" : "2");
        EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_sl"), c.qty);
        EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_zsl"), c.qty);
        const double cost = *c.gSn ? getCkCbj(c.gSn, kLyCk, today()) : 0.0;
        EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_dj"), cost);
        EXPECT_DOUBLE_EQ(pv.numberAt(i, "ts_zje"), cost * c.qty);
        EXPECT_EQ(pv.textAt(i, "dw_name"), *c.gSn ? "个" : "");
        EXPECT_EQ(pv.textAt(i, "t_ph"), c.cells[3].left(32));
        refused += !good;
        if (good)
            wantLines << QString(c.gSn);
    }
    for (int i = 0; i < fillers; ++i) {
        const int row = n + i;
        SCOPED_TRACE(fillerGoods(i).toStdString());
        EXPECT_EQ(pv.textAt(row, "g_sn"), fillerGoods(i));
        EXPECT_EQ(pv.textAt(row, "ghs_sn"), "0");
        EXPECT_EQ(pv.textAt(row, "dw_name"), "箱");
        EXPECT_EQ(pv.textAt(row, "g_sptm"), "TM" + fillerGoods(i));
        EXPECT_DOUBLE_EQ(pv.numberAt(row, "ts_sl"), 1 + i % 4);
        EXPECT_DOUBLE_EQ(pv.numberAt(row, "ts_dj"), 0.25 * i);
        wantLines << fillerGoods(i);
    }
    EXPECT_EQ(im.failures(), refused);
    im.import(*e);
    EXPECT_EQ(queryRows("select g_sn from jxc_bmlysp where gl_djh=? order by id", {e->djh()}), wantLines.join('\n'));
    e->discardLines();
}

} // namespace velko::test
