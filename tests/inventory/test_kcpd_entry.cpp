// A stocktake entered through the document frame: barcode entry by code or
// barcode with one line per goods, the save's refusals in their order,
// saving pending or approved at once, the count editor's write, approval of
// many with the later-business test, the closing question that keeps a
// refused save's lines, and deleting a line with the other lines of its goods.
#include "../posting/postfixture.h"
#include "biffbook.h"
#include "fixture.h"
#include "serverfaults.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/rowupdate.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/lineimport.h"
#include "docframe/staging.h"
#include "platform/workbook.h"
#include "inventory/kcpdkind.h"
#include "platform/clock.h"
#include "posting/postdoc.h"

#include <functional>
#include <limits>
#include <memory>

namespace velko::test {
namespace {

const QString kCk2 = QStringLiteral("300001");

class KcpdTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj='0',cs_zjews=0,cs_xsws=2,cs_jews=2,cs_djrq=0,cs_kc=0,cs_cgyh=0");
        loadXtcs();
        addGoods(GoodsSpec{"G1", "螺丝", 10});
        addGoods(GoodsSpec{"G2", "螺母", 5});
        addGoods(GoodsSpec{"G3", "垫片", 2});
        execSql("update jxc_goods set g_sptm='69000'||g_sn where g_sn<>'00000000'");
        addEmployee("400001", "张三");
        addWarehouse(kCk2, "二号仓");
        ckName = getSqlValue("select ck_name from jxc_ckxx where ck_sn=?", {kCk});
        // 50 of G1 at 10 and 20 of G2 at 5; G3 stocked nowhere.
        Head h{"CJ26062910001", "2026-06-29 08:00"};
        h.ckSn = kCk;
        writeCgjh(h, {{"G1", 50, 10}, {"G2", 20, 5}});
        postCgjh(h.djh);
    }
    std::unique_ptr<doc::DocEntry> newEntry(const QString& ck = kCk) const
    {
        auto e = std::make_unique<doc::DocEntry>(kcpdKind());
        e->header.date = today().toString("yyyy-MM-dd");
        e->initTab();
        e->header.ckSn = ck;
        e->header.ckName = ck == kCk ? ckName : QStringLiteral("二号仓");
        e->header.uSn = "400001";
        e->header.uName = "张三";
        return e;
    }
    static QString lines(const QString& djh)
    {
        return queryRows("select g_sn,pd_sl,kc_sl,kc_zsl,pd_dj,pd_zje,a_name from jxc_kcpdsp where gl_djh=? order by id",
                         {djh});
    }
    QString ckName;
};

TEST_F(KcpdTest, BarcodeFindsByCodeOrBarcodeOnceAndStartsTheCountAtTheBook)
{
    auto e = newEntry();
    using R = doc::BarcodeResult;
    const struct {
        const char* typed;
        R result;
        const char* message;
    } steps[] = {
        {"G1", R::Added, nullptr},
        {"69000G2，红色", R::Added, nullptr},
        {"G3", R::Added, nullptr},
        {"69000G1", R::Duplicate, "该商品已经存在，不能重复盘点！"},
        {"G1' or '1'='1", R::NotFound, "没有找到与该条码匹配的商品，请检查！"},
        {"  ", R::Empty, nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed);
        m_prompt.clear();
        EXPECT_EQ(e->addByBarcode(QString::fromUtf8(s.typed), true), s.result);
        if (s.message)
            EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(s.message));
        else
            EXPECT_TRUE(m_prompt.texts().isEmpty());
    }
    // Book and cost of the warehouse; a goods it never held counts 0 at 0.
    EXPECT_EQ(lines(e->djh()), "G1|50.000000|50.000000|50.000000|10.000000|0.000000|admin\n"
                               "G2|20.000000|20.000000|20.000000|5.000000|0.000000|admin\n"
                               "G3|0.000000|0.000000|0.000000|0.000000|0.000000|admin");
    // Another operator's line of the goods under the number refuses it too.
    auto other = newEntry();
    execSql("update jxc_kcpdsp set a_name='other' where g_sn='G1'");
    m_prompt.clear();
    EXPECT_EQ(other->addByBarcode("G1", true), R::Duplicate);
}

TEST_F(KcpdTest, SaveRefusesInOrderAndOtherWarehousesAreNoObstacle)
{
    const QString endOfToday = today().toString("yyyy-MM-dd") + " 23:59:59";
    const QString tomorrow = today().addDays(1).toString("yyyy-MM-dd") + " 08:00";
    const struct {
        const char* what;
        void (*setUp)(const QString& when);
        bool withLine;
        QString message;
    } cases[] = {
        {"no lines", [](const QString& w) {
             execSql("insert into jxc_kcpd (gl_djh,pd_rq,ck_sn,pd_status) values ('PD26070110001',?,?,0)", {w, kCk});
         },
         false, "单据中没有业务发生，不能保存！"},
        {"later stocktake of the warehouse", [](const QString& w) {
             execSql("insert into jxc_kcpd (gl_djh,pd_rq,ck_sn,pd_status) values ('PD26070110001',?,?,1)", {w, kCk});
             addLedgerRow("xs", "XS26070110001", w, "G1", kCk, -1, 10, 10);
         },
         true, "在【" + today().toString("yyyy-MM-dd") + "】日期之后已有盘点单，不能再次盘点！"},
        {"later business of a listed goods", [](const QString& w) {
             addLedgerRow("xs", "XS26070110001", w, "G1", kCk, -1, 10, 10);
         },
         true, "在【" + today().toString("yyyy-MM-dd") + "】日期之后盘点的商品已发生业务，不能盘点！"},
        {"later stocktake and business elsewhere", [](const QString& w) {
             execSql("insert into jxc_kcpd (gl_djh,pd_rq,ck_sn,pd_status) values ('PD26070110001',?,?,0)", {w, kCk2});
             addLedgerRow("xs", "XS26070110001", w, "G1", kCk2, -1, 10, 10);
             addLedgerRow("xs", "XS26070110002", w, "G2", kCk, -1, 5, 5);
         },
         true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql("delete from jxc_kcpd");
        execSql("delete from jxc_goodslist where gl_djh like 'XS%'");
        c.setUp(tomorrow);
        auto e = newEntry();
        if (c.withLine)
            e->addByBarcode("G1", true);
        EXPECT_EQ(e->checkBeforeSave(), c.message);
        e->discardLines();
    }
    // At the end of the day itself nothing is later.
    execSql("delete from jxc_goodslist where gl_djh like 'XS%'");
    addLedgerRow("xs", "XS26063010001", endOfToday.left(16), "G1", kCk, -1, 10, 10);
    auto e = newEntry();
    e->addByBarcode("G1", true);
    EXPECT_EQ(e->checkBeforeSave(), QString());
}

TEST_F(KcpdTest, SavesPendingOrApprovedAtOnceWithTheTotalsOfItsLines)
{
    for (const char* shdj : {"0", "1"}) {
        SCOPED_TRACE(shdj);
        execSql("update jxc_xtcs set cs_shdj=?", {QString::fromLatin1(shdj)});
        loadXtcs();
        auto e = newEntry();
        e->addByBarcode("G1", true);
        e->addByBarcode("G2", true);
        const qint64 g1 = qint64(getSqlNumber("select id from jxc_kcpdsp where g_sn='G1' and gl_djh=?", {e->djh()}));
        ASSERT_EQ(kcpdWriteCount(g1, 47, kCk, false), QString());
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        const QString n = e->savedNumber();
        const bool approved = QLatin1String(shdj) == QLatin1String("1");
        EXPECT_EQ(queryRows("select pd_sl,kc_sl,pd_status,ck_sn,u_sn from jxc_kcpd where gl_djh=?", {n}),
                  QStringLiteral("67.000000|70.000000|") + (approved ? "1" : "0") + "|" + kCk + "|400001");
        EXPECT_EQ(getSqlValue("select pd_rq from jxc_kcpd where gl_djh=?", {n}).left(10), today().toString("yyyy-MM-dd"));
        EXPECT_DOUBLE_EQ(getSqlNumber("select sum(gl_sl) from jxc_goodslist where gl_djh=?", {n}), approved ? -3 : 0);
        EXPECT_DOUBLE_EQ(getSqlNumber("select kc_sl from jxc_kcsp where g_sn='G1' and ck_sn=?", {kCk}), approved ? 47 : 50);
        if (approved) {
            // Un-approve for the next round.
            gDlgResult = "kcpd";
            kcpdKind().unCheck(n);
            gDlgResult.clear();
            ASSERT_EQ(gUnChkResult, "ok");
            gUnChkResult.clear();
        }
        EXPECT_TRUE(e->lines().isEmpty());
    }
}

TEST_F(KcpdTest, CountEditorRefreshesTheCostKeepsTheBookAndRefusesWhatIsNoLongerPending)
{
    auto e = newEntry();
    e->addByBarcode("G1", true);
    const qint64 id = e->lines().value("id").toLongLong();
    EXPECT_EQ(kcpdWriteCount(id, -1, kCk, false), QStringLiteral("数量不能为负数！"));
    // The warehouse's cost moved to 12 since the line was entered.
    execSql("update jxc_kcsp set kc_cbj=12 where g_sn='G1' and ck_sn=?", {kCk});
    const struct {
        double counted, amount;
    } cases[] = {{53, 36}, {0, -600}, {50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counted);
        ASSERT_EQ(kcpdWriteCount(id, c.counted, kCk, false), QString());
        EXPECT_EQ(queryRows("select pd_sl,kc_sl,pd_dj,pd_zje from jxc_kcpdsp where id=?", {id}),
                  QString::number(c.counted, 'f', 6) + "|50.000000|12.000000|" + QString::number(c.amount, 'f', 6));
    }
    // With cs_zjews on the amount is rounded to cs_jews decimals.
    execSql("update jxc_xtcs set cs_zjews=1,cs_jews=2");
    loadXtcs();
    EXPECT_DOUBLE_EQ(kcpdAmount(1.005, 3, 0), 3.02);
    execSql("update jxc_xtcs set cs_zjews=0");
    loadXtcs();
    EXPECT_NEAR(kcpdAmount(1.005, 3, 0), 3.015, 1e-12);

    // A saved stocktake: the head totals follow; once approved elsewhere it is refused.
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString n = e->savedNumber();
    ASSERT_EQ(kcpdWriteCount(id, 40, kCk, true), QString());
    EXPECT_EQ(queryRows("select pd_sl,kc_sl from jxc_kcpd where gl_djh=?", {n}), "40.000000|50.000000");
    execSql("update jxc_kcpd set pd_status=1 where gl_djh=?", {n});
    EXPECT_EQ(kcpdWriteCount(id, 41, kCk, true), doc::notPendingRefusal(n));
    EXPECT_DOUBLE_EQ(getSqlNumber("select pd_sl from jxc_kcpdsp where id=?", {id}), 40);
}

// A count beyond ±99,999,999,999.99, NaN or infinity, and a count whose
// amount at the warehouse's cost leaves the bound, are refused when the
// editor writes them, not first at the save: the line stays as it was.
TEST_F(KcpdTest, CountEditorRefusesACountOrAnAmountBeyondTheBound)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    auto e = newEntry();
    e->addByBarcode("G1", true);
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString n = e->savedNumber();
    const qint64 id = qint64(getSqlNumber("select id from jxc_kcpdsp where gl_djh=?", {n}));
    const struct {
        const char* what;
        double cost, counted;
        QString message;
    } cases[] = {
        {"count beyond", 10, 1e12, refusal},
        {"count of NaN", 10, std::numeric_limits<double>::quiet_NaN(), refusal},
        {"infinite count", 10, std::numeric_limits<double>::infinity(), refusal},
        {"10 x (2e10 - 50)", 10, 2e10, lineRefusal},
        {"a cost of 1e9 x 150 more", 1e9, 200, lineRefusal},
        {"a cost of 1e9 x 50 less", 1e9 * 2.1, 0, lineRefusal},
    };
    for (const bool pending : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (pending ? " pending" : ""));
            execSql("update jxc_kcsp set kc_cbj=? where g_sn='G1' and ck_sn=?", {c.cost, kCk});
            const auto before = booksSnapshot();
            EXPECT_EQ(kcpdWriteCount(id, c.counted, kCk, pending), c.message);
            EXPECT_EQ(booksSnapshot(), before);
        }
    }
    // Up to the bound the count is written: 10 x (9,999,999,999.999 - 50) is within it.
    execSql("update jxc_kcsp set kc_cbj=10 where g_sn='G1' and ck_sn=?", {kCk});
    ASSERT_EQ(kcpdWriteCount(id, 9999999999.999, kCk, true), QString());
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}

TEST_F(KcpdTest, ApproveAllApprovesTheFreeAndCollectsTheBlocked)
{
    QStringList numbers;
    for (const char* g : {"G1", "G2"}) {
        auto e = newEntry();
        e->addByBarcode(QString::fromLatin1(g), true);
        kcpdWriteCount(e->lines().value("id").toLongLong(), 1, kCk, false);
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        numbers << e->savedNumber();
    }
    // G2 was sold after the second stocktake.
    addLedgerRow("xs", "XS26070110001", today().addDays(1).toString("yyyy-MM-dd") + " 08:00", "G2", kCk, -1, 5, 5);
    auto e = newEntry();
    const QString collected = kcpdApproveAll(*e, numbers);
    EXPECT_TRUE(collected.contains("XS26070110001")) << collected.toStdString();
    EXPECT_TRUE(collected.contains(numbers[1]));
    EXPECT_EQ(getSqlValue("select pd_status from jxc_kcpd where gl_djh=?", {numbers[0]}), "1");
    EXPECT_EQ(getSqlValue("select pd_status from jxc_kcpd where gl_djh=?", {numbers[1]}), "0");
    EXPECT_DOUBLE_EQ(getSqlNumber("select kc_sl from jxc_kcsp where g_sn='G1' and ck_sn=?", {kCk}), 1);
}

// The server ends the session at the first stocktake's COMMIT and takes no
// new one: the operator is told once, and the rest is not tried one by one.
TEST_F(KcpdTest, ApproveAllStopsWhenTheServerCannotBeReached)
{
    if (!testOnServer())
        GTEST_SKIP() << "sessions that a server ends";
    QStringList numbers;
    for (const char* g : {"G1", "G2", "G3"}) {
        auto e = newEntry();
        e->addByBarcode(QString::fromLatin1(g), true);
        m_prompt.answerYes();
        ASSERT_TRUE(e->save());
        numbers << e->savedNumber();
    }
    auto e = newEntry();
    {
        EndAtCommit end(QStringLiteral("jxc_kcpd"));
        ServerDown down;
        down.close();
        m_prompt.clear();
        EXPECT_TRUE(guarded([&] { kcpdApproveAll(*e, numbers); }));
    }
    EXPECT_TRUE(e->lostConnection());
    ASSERT_EQ(m_prompt.records().size(), 1u) << m_prompt.texts().join("\n").toStdString();
    EXPECT_TRUE(m_prompt.lastText().startsWith("审核单据" + numbers[0] + "时与数据库服务器的连接中断。"))
        << m_prompt.lastText().toStdString();
    for (const QString& n : numbers)
        EXPECT_EQ(getSqlValue("select pd_status from jxc_kcpd where gl_djh=?", {n}), "0") << n.toStdString();
}

TEST_F(KcpdTest, ClosingWithARefusedSaveKeepsTheWindowAndTheLines)
{
    auto e = newEntry();
    e->addByBarcode("G1", true);
    addLedgerRow("xs", "XS26070110001", today().addDays(1).toString("yyyy-MM-dd") + " 08:00", "G1", kCk, -1, 10, 10);
    m_prompt.answer(Answer::Yes); // 是否保存
    EXPECT_FALSE(e->closeQuery());
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_kcpdsp where gl_djh=?", {e->djh()}), 1);
    m_prompt.answer(Answer::No);
    EXPECT_TRUE(e->closeQuery());
    EXPECT_EQ(getSqlNumber("select count(*) from jxc_kcpdsp"), 0);
}

TEST_F(KcpdTest, PickerStagesTheBookOncePerGoodsAndCopiesItIntoTheLines)
{
    auto e = newEntry();
    e->addByBarcode("G2", true); // on the stocktake already
    doc::Staging st(kcpdKind());
    st.open();
    st.setDocNumber(e->djh());
    st.setWarehouse(kCk);
    st.beginAdd();
    ASSERT_TRUE(st.addBatch({"G1", "G3"}, 1));
    // A second batch with a staged goods and one on the stocktake: one message, both skipped.
    m_prompt.clear();
    st.beginAdd();
    st.addBatch({"G1", "G2"}, 1);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！")});
    st.reload();
    EXPECT_EQ(st.rows().rowCount(), 2);
    EXPECT_EQ(st.commit(*e), 2);
    // Counted starts at the book, at the warehouse's cost; G3 was never stocked here.
    EXPECT_EQ(lines(e->djh()), "G2|20.000000|20.000000|20.000000|5.000000|0.000000|admin\n"
                               "G1|50.000000|50.000000|50.000000|10.000000|0.000000|admin\n"
                               "G3|0.000000|0.000000|0.000000|0.000000|0.000000|admin");
    EXPECT_DOUBLE_EQ(getSqlNumber("select count(*) from jxc_tempspxf where a_name=?", {gOperatorName}), 0);
}

TEST_F(KcpdTest, CountSheetStagesEveryRowWithItsVerdictAndImportsTheGoodOnes)
{
    execSql("update jxc_kcsp set kc_cbj=2.5,kc_sl=6,kc_zsl=6 where g_sn='G2' and ck_sn=?", {kCk});
    auto e = newEntry();
    e->addByBarcode("G1", true); // already on the stocktake
    const struct {
        QVariant qty;
        const char* code;
        const char* verdict;
        const char* note;
    } rows[] = {
        {4, "G2", "0", "可顺利导入"},
        {QString(), "G3", "2", "当前仓库中不存在该商品"}, // the later test's note wins over "数量不能为空"
        {-1, "G1", "2", "商品不能重复盘点"},
        {5, "NOPE'1", "2", "商品编号不正确"},
        {3, "G2", "2", "商品不能重复盘点"},
        {QStringLiteral("七"), "G1", "2", "商品不能重复盘点"},
        {QStringLiteral("abc"), "G2", "2", "商品不能重复盘点"},
    };
    QList<QVariantList> sheet;
    for (const auto& r : rows)
        sheet << QVariantList{r.qty, QString::fromUtf8(r.code)};
    const QString file = path("count.xlsx");
    ASSERT_TRUE(writeWorkbook(file, {"盘点数量", "商品编号"}, sheet));
    // Another operator's staging rows are neither read nor shown.
    execSql("insert into jxc_tempspxf2 (g_sn,ts_sl,ghs_sn,a_name) values ('G3',1,'0','other')");

    doc::LineImport imp(kcpdKind());
    ASSERT_TRUE(imp.read(file, {e->djh(), e->header.date, kCk, {}}));
    EXPECT_EQ(imp.total(), 7);
    EXPECT_EQ(imp.failures(), 6);
    DataSet preview;
    imp.openPreview(preview);
    ASSERT_EQ(preview.rowCount(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(preview.textAt(i, "g_sn"), QString::fromUtf8(rows[i].code));
        EXPECT_EQ(preview.textAt(i, "ghs_sn"), QLatin1String(rows[i].verdict));
        EXPECT_EQ(preview.textAt(i, "ts_note"), QString::fromUtf8(rows[i].note));
    }
    // Each failing test overrides the note: empty, negative and no number are reported too.
    const QString single = path("single.xlsx");
    const struct {
        QVariant qty;
        const char* note;
    } alone[] = {{QString(), "数量不能为空"}, {-2, "数量不能为负数"}, {QStringLiteral("x1"), "数量不是有效的数字"},
                 {0, "可顺利导入"}};
    for (const auto& a : alone) {
        SCOPED_TRACE(a.note);
        ASSERT_TRUE(writeWorkbook(single, {"盘点数量", "商品编号"}, {QVariantList{a.qty, "G2"}}));
        doc::LineImport one(kcpdKind());
        ASSERT_TRUE(one.read(single, {e->djh(), e->header.date, kCk, {}}));
        EXPECT_EQ(getSqlValue("select ts_note from jxc_tempspxf2 where a_name=?", {gOperatorName}),
                  QString::fromUtf8(a.note));
    }

    // 4 against a book of 6 at 2.5: one line of -5; the staging rows go.
    ASSERT_TRUE(imp.read(file, {e->djh(), e->header.date, kCk, {}}));
    const QString msg = imp.import(*e);
    EXPECT_EQ(msg, "导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入1条\r\n\r\n失败6条");
    EXPECT_EQ(queryRows("select g_sn,pd_sl,kc_sl,pd_dj,pd_zje from jxc_kcpdsp where gl_djh=? order by id", {e->djh()}),
              "G1|50.000000|50.000000|10.000000|0.000000\nG2|4.000000|6.000000|2.500000|-5.000000");
    EXPECT_DOUBLE_EQ(getSqlNumber("select count(*) from jxc_tempspxf2 where a_name=?", {gOperatorName}), 0);
    EXPECT_EQ(imp.import(*e), doc::kImportNoData);
}

// A count sheet saved as .xls with formula quantities: the results the file
// keeps are the counts; a formula without its result refuses the file.
TEST_F(KcpdTest, CountSheetOfFormulasImportsTheirResults)
{
    using test::BiffBook;
    auto e = newEntry();
    BiffBook b;
    b.text(0, 0, "盘点数量");
    b.text(0, 1, "商品编号");
    b.numberFormula(1, 0, BiffBook::tokInt(3) + BiffBook::tokInt(4) + BiffBook::tokAdd(), 7);
    b.text(1, 1, "G1");
    b.numberFormula(2, 0, BiffBook::tokNum(2.5) + BiffBook::tokInt(2) + BiffBook::tokMul(), 5);
    b.textFormula(2, 1, BiffBook::tokStr("G") + BiffBook::tokStr("2") + BiffBook::tokConcat(), "G2");
    const QString file = path("count.xls");
    ASSERT_TRUE(b.save(file));

    doc::LineImport imp(kcpdKind());
    ASSERT_TRUE(imp.read(file, {e->djh(), e->header.date, kCk, {}}));
    EXPECT_EQ(imp.total(), 2);
    EXPECT_EQ(imp.failures(), 0);
    EXPECT_EQ(imp.import(*e), "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条");
    EXPECT_EQ(queryRows("select g_sn,pd_sl,kc_sl from jxc_kcpdsp where gl_djh=? order by id", {e->djh()}),
              "G1|7.000000|50.000000\nG2|5.000000|20.000000");

    b.formulaWithoutResult(3, 0, BiffBook::tokStr("1"));
    b.text(3, 1, "G3");
    ASSERT_TRUE(b.save(file));
    QString error;
    EXPECT_FALSE(imp.read(file, {e->djh(), e->header.date, kCk, {}}, &error));
    // The operator is told which cell lacks its result, not only that the file failed.
    EXPECT_TRUE(error.contains("第4行")) << error.toStdString();
    EXPECT_TRUE(error.contains("count.xls")) << error.toStdString();
    EXPECT_DOUBLE_EQ(getSqlNumber("select count(*) from jxc_tempspxf2 where a_name=?", {gOperatorName}), 0);
}

// A count of NaN or infinity in an .xls (a NUMBER or an RK record) is no
// count of 0: the file is refused naming the sheet, the row and the column,
// and nothing is staged.
TEST_F(KcpdTest, ACountOfNaNOrInfinityInAnXlsRefusesTheFileNamingItsCell)
{
    using test::BiffBook;
    auto e = newEntry();
    const struct {
        const char* what;
        std::function<void(BiffBook&)> count;
        const char* said;
    } cases[] = {
        {"NaN", [](BiffBook& b) { b.number(2, 0, std::numeric_limits<double>::quiet_NaN()); },
         "工作表“盘点”第3行第A列（单元格A3）的数值“NaN”不是有效的数字"},
        {"infinity", [](BiffBook& b) { b.rk(2, 0, 0x7FF00000u); },
         "工作表“盘点”第3行第A列（单元格A3）的数值“INF”不是有效的数字"},
    };
    const QString file = path("count.xls");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BiffBook b;
        b.text(0, 0, "盘点数量");
        b.text(0, 1, "商品编号");
        b.number(1, 0, 3);
        b.text(1, 1, "G1");
        c.count(b);
        b.text(2, 1, "G2");
        ASSERT_TRUE(b.save(file, QStringLiteral("盘点")));
        doc::LineImport imp(kcpdKind());
        QString error;
        EXPECT_FALSE(imp.read(file, {e->djh(), e->header.date, kCk, {}}, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << error.toStdString();
        EXPECT_TRUE(error.contains("count.xls")) << error.toStdString();
        EXPECT_DOUBLE_EQ(getSqlNumber("select count(*) from jxc_tempspxf2 where a_name=?", {gOperatorName}), 0);
    }
}

// A count beyond the bound, or within it with an amount beyond it at the
// goods' cost, in a sheet saved by openpyxl or by LibreOffice: each row is
// refused with its reason and nothing of it reaches the stocktake.
TEST_F(KcpdTest, ACountOrItsAmountBeyondTheBoundIsRefused)
{
    for (const char* name : {"count-bounds.xlsx", "count-bounds.xls"}) {
        SCOPED_TRACE(name);
        auto e = newEntry();
        doc::LineImport imp(kcpdKind());
        ASSERT_TRUE(imp.read(QStringLiteral(VELKO_IMPORT_FIXTURES "/") + QLatin1String(name),
                             {e->djh(), e->header.date, kCk, {}}));
        EXPECT_EQ(imp.failures(), 2);
        DataSet preview;
        imp.openPreview(preview);
        ASSERT_EQ(preview.rowCount(), 2);
        EXPECT_EQ(preview.textAt(0, "ts_note"), QStringLiteral("数量超出范围"));
        EXPECT_EQ(preview.textAt(1, "ts_note"), QStringLiteral("盘点金额超出范围"));
        EXPECT_EQ(imp.import(*e), "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入0条\r\n\r\n失败2条");
        EXPECT_EQ(lines(e->djh()), QString());
        EXPECT_EQ(numbersOutOfRange(), QStringList());
    }
}

// A sheet longer than a statement's list: every row staged with the book of
// its goods (the first stock row in the warehouse), a repeat refused in any
// letter case and wherever it stands, and the verdicts as for a short sheet.
TEST_F(KcpdTest, LongCountSheetStagesEachRowWithItsGoodsBookAndRefusesRepeatsInAnyLetterCase)
{
    const int n = 900;
    const auto code = [](int i) { return QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')); };
    std::vector<std::vector<QVariant>> goods, stock;
    for (int i = 0; i < n; ++i) {
        goods.push_back({code(i), QStringLiteral("商品") + code(i), QStringLiteral("SP"), 1, QStringLiteral("个")});
        stock.push_back({code(i), kCk, double(i), 2.0 * i, i / 8.0});
    }
    insertRows("jxc_goods", {"g_sn", "g_name", "g_jm", "g_zhxs", "dw_name"}, goods);
    insertRows("jxc_kcsp", {"g_sn", "ck_sn", "kc_sl", "kc_zsl", "kc_cbj"}, stock);
    // A later stock row of C005 is not its book; C030 has a row without a quantity.
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values ('C005',?,99,99,99)", {kCk});
    execSql("update jxc_kcsp set kc_sl=null where g_sn='C030'");
    auto e = newEntry();
    e->addByBarcode("C020", true); // already on the stocktake

    QList<QVariantList> sheet;
    for (int i = 0; i < n; ++i)
        sheet << QVariantList{i % 3 == 2 ? QVariant(QString()) : QVariant(i % 5), i == 700 ? QStringLiteral("c700") : code(i)};
    sheet << QVariantList{1, QStringLiteral("c010")} << QVariantList{2, QStringLiteral("C700")}
          << QVariantList{3, QStringLiteral("C999")};
    const QString file = path("long.xlsx");
    ASSERT_TRUE(writeWorkbook(file, {"盘点数量", "商品编号"}, sheet));
    doc::LineImport imp(kcpdKind());
    ASSERT_TRUE(imp.read(file, {e->djh(), e->header.date, kCk, {}}));

    DataSet staged;
    imp.openPreview(staged);
    ASSERT_EQ(staged.rowCount(), n + 3);
    int refused = 0;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const QString note = i == 20    ? QStringLiteral("商品不能重复盘点")
                             : i == 30  ? QStringLiteral("当前仓库中不存在该商品")
                             : i % 3 == 2 ? QStringLiteral("数量不能为空")
                                        : QStringLiteral("可顺利导入");
        refused += note != QStringLiteral("可顺利导入");
        EXPECT_EQ(staged.textAt(i, "ts_note"), note);
        EXPECT_EQ(staged.textAt(i, "ghs_sn"), note == QStringLiteral("可顺利导入") ? "0" : "2");
        EXPECT_EQ(staged.valueAt(i, staged.fieldIndex("ts_sl")).isNull(), i % 3 == 2);
        if (i % 3 != 2)
            EXPECT_DOUBLE_EQ(staged.numberAt(i, "ts_sl"), i % 5);
        EXPECT_DOUBLE_EQ(staged.numberAt(i, "ts_zje"), i == 30 ? 0 : i);
        EXPECT_DOUBLE_EQ(staged.numberAt(i, "ts_je"), 2.0 * i);
        EXPECT_DOUBLE_EQ(staged.numberAt(i, "ts_dj"), i / 8.0);
    }
    EXPECT_EQ(staged.textAt(n, "ts_note"), "商品不能重复盘点");
    EXPECT_EQ(staged.textAt(n + 1, "ts_note"), "商品不能重复盘点");
    EXPECT_EQ(staged.textAt(n + 2, "ts_note"), "商品编号不正确");
    EXPECT_EQ(imp.total(), n + 3);
    EXPECT_EQ(imp.failures(), refused + 3);
}

TEST_F(KcpdTest, DeletingALineTakesTheOperatorsOtherLinesOfItsGoods)
{
    auto e = newEntry();
    ASSERT_EQ(e->addByBarcode("G1", false), doc::BarcodeResult::Added);
    ASSERT_EQ(e->addByBarcode("G2", false), doc::BarcodeResult::Added);
    // A second count of G1 (left by an import of an older build) and another operator's.
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name) values (?,'G1',3,50,?),(?,'G1',4,50,'李四')",
            {e->djh(), gOperatorName, e->djh()});
    e->openGridViewData();
    ASSERT_EQ(e->lines().rowCount(), 3);
    e->deleteLine(e->lines().value("id").toLongLong());
    ASSERT_EQ(e->lines().rowCount(), 1);
    EXPECT_EQ(e->lines().text("g_sn"), "G2");
    EXPECT_EQ(getSqlValue("select g_sn from jxc_kcpdsp where a_name='李四'"), "G1");
}

} // namespace
} // namespace velko::test
