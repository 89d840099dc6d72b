// Posting of production receipts and returns: one ledger row per line with
// the department as partner, the warehouse's stock, the goods' total stock
// and its average cost over its warehouses; approved once; refused without
// a trace when the document is no longer pending, of the other kind, or
// names what no longer exists.
#include "core/oplog.h"
#include "posting/postcommon.h"
#include "posting/postprod.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

// The receipt number goes with flag 1 and the return number with flag -1 in writeDoc; the refusal
// cases reuse the receipt number throughout.
const QString kSc = QStringLiteral("SC26121510001");
const QString kSt = QStringLiteral("ST26121510001");

// A line as it is entered: goods, quantity and price. Quantities are positive for returns too; the
// posting turns the sign when it writes the ledger.
struct ProdLine {
    QString gSn;
    double sl, dj;
};

// Documents are put straight into their tables by writeDoc and then posted. The results are read
// back from the ledger, the warehouse stock (expectStock) and the goods' own totals (goods),
// because a posting has to keep these three in step.
class PostProdTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addGoods(QStringLiteral("G001"), 0);
        addGoods(QStringLiteral("G002"), 0);
        addWarehouse(kSecond, QStringLiteral("二号库"));
        execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values (?,'一车间')"), {kDept});
        // The second warehouse holds 10 of G002 at 4.
        Head h{QStringLiteral("CJ26121410001"), QStringLiteral("2026-12-14 09:00")};
        // Replaces the head's default warehouse, so G002 has stock outside the main one. Without
        // that, an average over one warehouse and an average over all of them would give the same
        // figure.
        h.ckSn = kSecond;
        writeCgjh(h, {{QStringLiteral("G002"), 10, 4}});
        // Posted through the purchase routine instead of inserted by hand, so that stock and goods
        // totals already agree when a case starts.
        postCgjh(h.djh);
    }
    // Writes a pending document. The defaults name existing records; the refusal cases pass codes
    // that have no row. kMain serves as both warehouse and employee code, so the two arguments are
    // easy to mix up without a test failing.
    static void writeDoc(const QString& djh, int flag, const std::vector<ProdLine>& lines, const QString& ck = kMain,
                         const QString& uSn = kMain, const QString& deSn = kDept)
    {
        // The note holds a doubled quote and a percent sign and must reach the ledger as one quote
        // and a percent sign. A posting that built its SQL by splicing the note in would break on
        // it.
        execSql(QStringLiteral("insert into jxc_scrkd (gl_djh,ghs_sn,ck_sn,de_sn,u_sn,a_name,sc_flag,sc_rq,sc_note,"
                               "sc_yfje,sc_sfje,sc_status,sc_checker,sc_chkrq) values (?,'',?,?,?,?,?,"
                               "'2026-12-15 10:00','返工''5%',0,0,0,'','')"),
                {djh, ck, deSn, uSn, gOperatorName, flag});
        for (const ProdLine& l : lines)
            execSql(QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,sc_bz,a_name,gl_djh2,"
                                   "idck) values (?,?,?,?,?,?,'行',?,'',0)"),
                    {djh, l.gSn, l.dj, l.sl, l.sl * l.dj, flag, gOperatorName});
    }
    static Snapshot books() { return snapshot({QStringLiteral("jxc_scrkd"), QStringLiteral("jxc_log")}); }
    static double goods(const char* col, const char* gSn)
    {
        return num(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(QLatin1String(col)), {QLatin1String(gSn)});
    }
    // Expects kc_sl and kc_zsl to be equal, as nothing here separates them. The ASSERT leaves this
    // helper alone, not the calling test, so a missing row is reported and the remaining checks
    // still run.
    static void expectStock(const char* gSn, const QString& ck, double sl, double cbj)
    {
        SCOPED_TRACE(std::string(gSn) + " in " + ck.toStdString());
        const StockState st = stockState(QLatin1String(gSn), ck);
        ASSERT_TRUE(st.found);
        EXPECT_DOUBLE_EQ(st.sl, sl);
        EXPECT_DOUBLE_EQ(st.zsl, sl);
        EXPECT_NEAR(st.cbj, cbj, 1e-6);
    }
};

TEST_F(PostProdTest, ReceiptPostsLinesWithTheDepartmentAndAveragesOverTheWarehouses)
{
    // G001 is new to both warehouses, while G002 already lies in the second one, so one posting
    // covers a plain cost and an averaged one.
    writeDoc(kSc, 1, {{QStringLiteral("G001"), 5, 12}, {QStringLiteral("G002"), 10, 7}});
    // Another operator's pending copy of the number goes with the approval.
    execSql(QStringLiteral("insert into jxc_scrkd (gl_djh,ck_sn,de_sn,u_sn,a_name,sc_flag,sc_rq,sc_status) values "
                           "(?,?,?,?,'other',1,'2026-12-15 10:00',0)"),
            {kSc, kMain, kDept, kMain});

    postScrk(kSc);

    const QString t = todayText();
    const QString user = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {kMain});
    const QString ckName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {kMain});
    // Ordered by id so that the ledger rows can be compared in the order of the document's lines.
    const QString sql = QStringLiteral(
        "select gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,ck_name,ghs_sn,ghs_name,gl_dj,gl_sl,gl_zje,gl_je,gl_taxdj,gl_sysl,"
        "gl_kc,gl_pjjj,gl_kczje,gl_dzl,gl_lr,gl_tax,gl_taxje,u_name,a_name,gl_checker,gl_chkrq,gl_bz,gl_note "
        "from jxc_goodslist where gl_djh=? order by id");
    // Builds the expected ledger row. The figures passed in are the nine columns from gl_dj to
    // gl_kczje; discount, profit and tax are the same for both lines and stand in the fixed part,
    // followed by the names, the approval and the notes.
    auto row = [&](const char* goods, const char* figures) {
        return QStringLiteral("sc|") + kSc + QStringLiteral("|2026-12-15 10:00|") + QLatin1String(goods) +
               QLatin1Char('|') + kMain + QLatin1Char('|') + ckName + QStringLiteral("|D01|一车间|") +
               QLatin1String(figures) + QStringLiteral("|1.000000|0.000000|0.000000|0.000000|") + user +
               QStringLiteral("|admin|admin|") + t + QStringLiteral("|行|返工'5%");
    };
    // For G001, 5 × 12 gives the amount 60. The balance columns of G002 read 10, 7 and 70, not the
    // total of 20 at 5.5: the ledger records the document's own warehouse, while the goods record
    // averages over both.
    EXPECT_EQ(queryRows(sql, {kSc}).toStdString(),
              QStringList({row("G001", "12.000000|5.000000|60.000000|60.000000|12.000000|5.000000|5.000000|12.000000|"
                                       "60.000000"),
                           row("G002", "7.000000|10.000000|70.000000|70.000000|7.000000|10.000000|10.000000|7.000000|"
                                       "70.000000")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // Both goods had no stock row in the main warehouse: inserted at the line's cost.
    expectStock("G001", kMain, 5, 12);
    expectStock("G002", kMain, 10, 7);
    expectStock("G002", kSecond, 10, 4);
    EXPECT_DOUBLE_EQ(goods("g_kc", "G001"), 5);
    EXPECT_DOUBLE_EQ(goods("g_pjjj", "G001"), 12);
    // (10 × 4 + 10 × 7) / 20 over the two warehouses.
    EXPECT_DOUBLE_EQ(goods("g_kc", "G002"), 20);
    EXPECT_DOUBLE_EQ(goods("g_pjjj", "G002"), 5.5);
    // One row is expected, which also proves that the other operator's pending copy is gone; had
    // it stayed, a second row with status 0 would appear.
    EXPECT_EQ(queryRows(QStringLiteral("select sc_status,sc_checker,sc_chkrq from jxc_scrkd where gl_djh=?"), {kSc}),
              QStringLiteral("1|admin|") + t);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加生产加入库商品") + kSc + QStringLiteral("，共2种商品"));

    // A second receipt into the existing stock row: (5 × 12 + 5 × 18) / 10.
    const QString sc2 = QStringLiteral("SC26121510002");
    // G001 lies in the main warehouse alone, so its stock row and its goods record must reach the
    // same average of 15.
    writeDoc(sc2, 1, {{QStringLiteral("G001"), 5, 18}});
    postScrk(sc2);
    expectStock("G001", kMain, 10, 15);
    EXPECT_DOUBLE_EQ(goods("g_kc", "G001"), 10);
    EXPECT_DOUBLE_EQ(goods("g_pjjj", "G001"), 15);
}

TEST_F(PostProdTest, ReturnTakesOutAndABalanceOfNothingTakesTheLinesCost)
{
    // Brings in 5 units first, so that the return of 3 leaves a positive rest: (60 - 36) / 2 keeps
    // the cost at 12.
    writeDoc(kSc, 1, {{QStringLiteral("G001"), 5, 12}});
    postScrk(kSc);
    // Out of stock held and out of a warehouse without a stock row of the goods.
    writeDoc(kSt, -1, {{QStringLiteral("G001"), 3, 12}, {QStringLiteral("G002"), 4, 6}});
    postSctk(kSt);

    // Quantity and amounts go into the ledger negative, 3 × 12 as -36, while gl_sysl stays
    // positive. Code that sums these columns has to keep the two conventions apart.
    EXPECT_EQ(queryRows(QStringLiteral("select gl_flag,g_sn,ghs_name,gl_dj,gl_sl,gl_zje,gl_je,gl_sysl from jxc_goodslist "
                                       "where gl_djh=? order by id"),
                        {kSt})
                  .toStdString(),
              "st|G001|一车间|12.000000|-3.000000|-36.000000|-36.000000|3.000000\n"
              "st|G002|一车间|6.000000|-4.000000|-24.000000|-24.000000|4.000000");
    expectStock("G001", kMain, 2, 12);
    // The missing row is made with the negative quantity at the line's cost.
    expectStock("G002", kMain, -4, 6);
    EXPECT_DOUBLE_EQ(goods("g_kc", "G001"), 2);
    EXPECT_DOUBLE_EQ(goods("g_kc", "G002"), 6);
    // G002: (10 × 4 − 4 × 6) / 6 over both warehouses, to the price decimals.
    EXPECT_NEAR(goods("g_pjjj", "G002"), 2.67, 1e-9);
    EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("增加生产退库单") + kSt + QStringLiteral("，共2种商品"));

    // Back to a book quantity of 0 over the warehouses: the average is undefined and the line's cost is taken.
    const QString sc2 = QStringLiteral("SC26121510002");
    // The second warehouse holds 10, so -14 here plus the 4 of the next receipt makes exactly 0.
    // Both quantity columns are set, since the total below is summed from kc_zsl.
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=-14,kc_zsl=-14 where g_sn='G002' and ck_sn=?"), {kMain});
    writeDoc(sc2, 1, {{QStringLiteral("G002"), 4, 9}});
    postScrk(sc2);
    EXPECT_DOUBLE_EQ(num("select sum(kc_zsl) from jxc_kcsp where g_sn='G002'"), 0);
    EXPECT_DOUBLE_EQ(goods("g_pjjj", "G002"), 9);
}

TEST_F(PostProdTest, PostsOnceAndUnApprovesToTheStateBefore)
{
    // Both into and out of the warehouse that holds the goods, so un-approval can give back every row.
    writeDoc(kSc, 1, {{QStringLiteral("G002"), 10, 7}}, kSecond);
    writeDoc(kSt, -1, {{QStringLiteral("G002"), 2, 4}}, kSecond);
    // The receipt is posted and un-approved before the return starts, so the return meets the
    // original 10 units at 4. The functions travel in the tuple with the number they belong to.
    for (const auto& [djh, post, uncheck] :
         {std::tuple{kSc, &postScrk, &unCheckScrk}, std::tuple{kSt, &postSctk, &unCheckSctk}}) {
        SCOPED_TRACE(djh.toStdString());
        // Taken with the document written but still pending, which is the state un-approval has to
        // restore.
        const Snapshot before = snapshot();
        post(djh);
        const Snapshot once = books();
        try {
            post(djh);
            ADD_FAILURE() << "the second approval went through";
        } catch (const PostRefused& e) {
            EXPECT_EQ(e.message(), QStringLiteral("单据") + djh + QStringLiteral("已审核，不能重复审核！"));
        }
        expectSame(once, books());
        // The un-approval asks for confirmation, so the answer has to be in place before the call.
        m_prompt.answerYes();
        // Cleared so that the "ok" below comes from this call and not from the previous round.
        gUnChkResult.clear();
        uncheck(djh);
        ASSERT_EQ(gUnChkResult, QStringLiteral("ok"));
        expectSame(before, snapshot());
    }
}

TEST_F(PostProdTest, RefusedWithoutWritingAnything)
{
    const QString start = QStringLiteral("单据") + kSc;
    // Each entry prepares its own data, names the routine and gives the exact text. An approved
    // head and a missing one are refused with different messages, so the posting has to look again
    // at why it found nothing pending.
    const struct {
        const char* what;
        std::function<void()> prepare;
        void (*post)(const QString&);
        QString message;
    } cases[] = {
        {"no longer pending",
         [] {
             writeDoc(kSc, 1, {{QStringLiteral("G001"), 1, 10}});
             execSql(QStringLiteral("update jxc_scrkd set sc_status=1,sc_checker='other' where gl_djh=?"), {kSc});
         },
         postScrk, start + QStringLiteral("已审核，不能重复审核！")},
        {"deleted meanwhile", [] {}, postScrk, start + QStringLiteral("不存在或不是未审核的单据，不能审核！")},
        {"a receipt posted as a return", [] { writeDoc(kSc, 1, {{QStringLiteral("G001"), 1, 10}}); }, postSctk,
         start + QStringLiteral("不是生产退库单，不能审核！")},
        {"goods gone",
         [] { writeDoc(kSc, 1, {{QStringLiteral("G001"), 1, 10}, {QStringLiteral("G404"), 1, 10}}); }, postScrk,
         start + QStringLiteral("不能审核：商品（G404）已不存在！")},
        {"employee gone", [] { writeDoc(kSc, 1, {{QStringLiteral("G001"), 1, 10}}, kMain, QStringLiteral("999999")); },
         postScrk, start + QStringLiteral("不能审核：经办人（999999）已不存在！")},
        {"warehouse gone", [] { writeDoc(kSc, 1, {{QStringLiteral("G001"), 1, 10}}, QStringLiteral("900001")); },
         postScrk, start + QStringLiteral("不能审核：仓库（900001）已不存在！")},
        {"department gone",
         [] { writeDoc(kSc, 1, {{QStringLiteral("G001"), 1, 10}}, kMain, kMain, QStringLiteral("D99")); }, postScrk,
         start + QStringLiteral("不能审核：生产部门（D99）已不存在！")},
        {"no lines", [] { writeDoc(kSc, 1, {}); }, postScrk, start + QStringLiteral("中没有业务发生，不能审核！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use the same number. Heads and lines left from the previous one would give
        // "deleted meanwhile" a document to find and "no lines" some lines to post.
        execSql(QStringLiteral("delete from jxc_scrkd"));
        execSql(QStringLiteral("delete from jxc_scrksp"));
        c.prepare();
        // Taken after the preparation, so the comparison sees the posting's writes and not the
        // set-up's.
        const Snapshot before = books();
        try {
            c.post(kSc);
            ADD_FAILURE() << "posted";
        } catch (const PostRefused& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        expectSame(before, books());
        // Matters most for the missing goods: the first line there is valid and the second is not,
        // so a posting that wrote line by line without undoing it would leave one row here.
        EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {kSc}), 0);
    }
}

} // namespace
} // namespace velko::test
