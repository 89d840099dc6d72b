// Approval of a stocktake: the counted quantity becomes the warehouse's
// stock, ledger and goods total move by the difference against the stock
// at approval, the cost difference is booked; the later-business test and
// the un-approval of everything after the last stocktake.
#include "core/dbtx.h"
#include "core/oplog.h"
#include "core/rowupdate.h"
#include "posting/postcommon.h"
#include "posting/postkcpd.h"
#include "posting/poststock.h"
#include "posting/uncheck.h"
#include "test_uncheck_fixture.h"

namespace velko::test {
namespace {

const QString kCk = QStringLiteral("100001");
const QString kCk2 = QStringLiteral("200001");
const QString kPd = QStringLiteral("PD26121510001");
const QString kPdRq = QStringLiteral("2026-12-15 10:00");

using PdLine = CountLine;

class PostKcpdTest : public UnCheckTest {
protected:
    void SetUp() override
    {
        UnCheckTest::SetUp();
        addGoods(QStringLiteral("G001"), 5);
        addGoods(QStringLiteral("G002"), 2.5);
        addWarehouse(kCk2, QStringLiteral("二号库"));
        // 10 of G001 at 5 in the first warehouse.
        receive(QStringLiteral("CJ26121410001"), kCk, {{QStringLiteral("G001"), 10, 5}});
    }
    static void receive(const QString& djh, const QString& ck, const std::vector<Line>& lines,
                        const QString& date = QStringLiteral("2026-12-14 09:00"))
    {
        Head h{djh, date};
        h.ckSn = ck;
        writeCgjh(h, lines);
        postCgjh(djh);
    }
    // A pending stocktake whose lines captured `book` and priced the difference at `dj`.
    static void writeKcpd(const QString& djh, const std::vector<PdLine>& lines, const QString& ck = kCk,
                          const QString& date = kPdRq)
    {
        Head h{djh, date};
        h.ckSn = ck;
        test::writeKcpd(h, lines);
    }
    // Ledger closing balance, warehouse stock and goods total of a goods agree.
    static void expectConsistent(const QString& gSn, const QString& ck)
    {
        SCOPED_TRACE(gSn.toStdString() + " " + ck.toStdString());
        const double closing = num("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq desc,id desc "
                                   "limit 1",
                                   {gSn, ck});
        EXPECT_NEAR(closing, stockState(gSn, ck).sl, 1e-9);
        EXPECT_NEAR(num("select g_kc from jxc_goods where g_sn=?", {gSn}),
                    num("select sum(kc_sl) from jxc_kcsp where g_sn=?", {gSn}), 1e-9);
    }
};

TEST_F(PostKcpdTest, CountedAgainstBookPostsTheDifferenceAndBooksItsCost)
{
    const struct {
        const char* name;
        double counted;
        int ledgerRows;
        double sl, zje;
        const char* yyfyLx;
        const char* yyfyFlag;
    } cases[] = {
        {"shortage", 7, 1, -3, -15, "费用", "1"},
        {"surplus", 13, 1, 3, 15, "收入", "2"},
        {"equal", 10, 0, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_kcpd"));
        execSql(QStringLiteral("delete from jxc_kcpdsp"));
        const Snapshot before = snapshot();
        const double goodsKc = num("select g_kc from jxc_goods where g_sn='G001'");
        writeKcpd(kPd, {{QStringLiteral("G001"), c.counted, 10, 5}});

        postKcpd(kPd);

        EXPECT_EQ(queryRows(QStringLiteral("select pd_status,pd_checker,pd_chkrq from jxc_kcpd where gl_djh=?"), {kPd}),
                  QStringLiteral("1|admin|") + todayText());
        const auto ids = ledgerIds(kPd);
        ASSERT_EQ(int(ids.size()), c.ledgerRows);
        if (c.ledgerRows) {
            EXPECT_EQ(queryRows(QStringLiteral("select gl_flag,gl_kdrq,ck_sn,gl_dj,gl_sl,gl_zje,gl_je,gl_sysl,ghs_name,"
                                               "gl_note from jxc_goodslist where id=?"),
                                {ids[0]}),
                      QStringLiteral("pd|") + kPdRq + QLatin1Char('|') + kCk + QStringLiteral("|5.000000|") +
                          QString::number(c.sl, 'f', 6) + QLatin1Char('|') + QString::number(c.zje, 'f', 6) +
                          QLatin1Char('|') + QString::number(c.zje, 'f', 6) + QLatin1Char('|') +
                          QString::number(c.counted, 'f', 6) + QStringLiteral("|库存盘点|盘点"));
            EXPECT_NEAR(ledgerState(ids[0]).kc, c.counted, 1e-9);
            EXPECT_EQ(queryRows(QStringLiteral("select fy_lx,fy_sc,fy_je,fy_flag,fy_note,fy_rq,de_sn,fy_kmmc,fy_chk "
                                               "from jxc_yyfy where gl_djh=?"),
                                {kPd}),
                      QString::fromUtf8(c.yyfyLx) + QLatin1Char('|') + QString::fromUtf8(c.yyfyLx) + QLatin1Char('|') +
                          QString::number(c.zje, 'f', 6) + QLatin1Char('|') + QLatin1String(c.yyfyFlag) +
                          QStringLiteral("|商品盘点单") + kPd + QStringLiteral("成本差额|") + kPdRq +
                          QStringLiteral("|100001|现金|1"));
        } else {
            EXPECT_DOUBLE_EQ(num("select count(*) from jxc_yyfy where gl_djh=?", {kPd}), 0);
        }
        EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, c.counted);
        EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G001'"), goodsKc + c.sl);
        EXPECT_EQ(getSqlValue(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
                  QStringLiteral("库存盘点单通过") + kPd + QStringLiteral("审核，共") + QString::number(c.ledgerRows) +
                      QStringLiteral("个商品"));
        expectConsistent(QStringLiteral("G001"), kCk);

        // Un-approval gives back the state before.
        gDlgResult = QStringLiteral("kcpd");
        unCheckKcpd(kPd);
        EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
        clearHandOff();
        expectSame(before, snapshot());
    }
}

TEST_F(PostKcpdTest, TakesTheBookAtApprovalWhenStockMovedAfterTheLineWasEntered)
{
    writeKcpd(kPd, {{QStringLiteral("G001"), 7, 10, 5}});
    // A sale dated before the stocktake, entered after its line: the book is now 8.
    Head sale{QStringLiteral("XS26121410001"), QStringLiteral("2026-12-14 12:00")};
    sale.party = QStringLiteral("100001");
    writeSpxs(sale, {{QStringLiteral("G001"), 2, 9, 5}});
    postSpxs(sale.djh);
    ASSERT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, 8);

    postKcpd(kPd);

    const auto ids = ledgerIds(kPd);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(queryRows(QStringLiteral("select gl_sl,gl_zje from jxc_goodslist where id=?"), {ids[0]}),
              QStringLiteral("-1.000000|-5.000000"));
    EXPECT_EQ(queryRows(QStringLiteral("select kc_sl,kc_zsl,pd_zje from jxc_kcpdsp where gl_djh=?"), {kPd}),
              QStringLiteral("8.000000|8.000000|-5.000000"));
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, 7);
    EXPECT_DOUBLE_EQ(num("select fy_je from jxc_yyfy where gl_djh=?", {kPd}), -5);
    expectConsistent(QStringLiteral("G001"), kCk);

    gDlgResult = QStringLiteral("kcpd");
    unCheckKcpd(kPd);
    ASSERT_EQ(gUnChkResult, QStringLiteral("ok"));
    EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, 8);
    expectConsistent(QStringLiteral("G001"), kCk);
}

// A document dated before the stocktake but approved after it is not later
// business: un-approving the stocktake takes only its own difference off, so
// what that document moved stays in the warehouse, as in the goods total
// and the ledger.
TEST_F(PostKcpdTest, UnApprovalKeepsWhatABackDatedDocumentMovedAfterTheCount)
{
    const struct {
        const char* name;
        void (*unCheck)(const QString&);
        const char* fifo;
    } routines[] = {
        {"stocktake window", unCheckKcpd, "0"},
        {"ledger window", unCheckKcpdPc, "0"},
        {"ledger window, first in first out", unCheckKcpdPc, "1"},
    };
    const struct {
        const char* name;
        const char* djh;
        double moved;
    } backDated[] = {
        {"loss of 2", "BS26121410001", -2},
        {"receipt of 3", "CJ26121410002", 3},
    };
    const QString fifo = gCsCs032;
    for (const auto& u : routines)
        for (const auto& b : backDated) {
            SCOPED_TRACE(std::string(u.name) + ", " + b.name);
            Transaction tx; // rolled back: every case starts from the receipt of 10
            gCsCs032 = QLatin1String(u.fifo);
            writeKcpd(kPd, {{QStringLiteral("G001"), 7, 10, 5}});
            postKcpd(kPd);
            ASSERT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, 7);

            // Dated the day before the count, approved after it.
            const QString djh = QLatin1String(b.djh);
            Head h{djh, QStringLiteral("2026-12-14 12:00")};
            if (b.moved < 0) {
                writeBsby("bs", h, {{QStringLiteral("G001"), -b.moved, 5}});
                postBs(djh);
            } else {
                writeCgjh(h, {{QStringLiteral("G001"), b.moved, 5}});
                postCgjh(djh);
            }
            ASSERT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, 7 + b.moved);

            gDlgResult = QStringLiteral("kcpd");
            u.unCheck(kPd);
            ASSERT_EQ(gUnChkResult, QStringLiteral("ok"));
            clearHandOff();
            const double want = 10 + b.moved;
            EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).sl, want);
            EXPECT_DOUBLE_EQ(stockState(QStringLiteral("G001"), kCk).zsl, want);
            EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G001'"), want);
            EXPECT_DOUBLE_EQ(num("select gl_kc from jxc_goodslist where g_sn='G001' and ck_sn=? "
                                 "order by gl_kdrq desc,id desc limit 1",
                                 {kCk}),
                             want);
            expectConsistent(QStringLiteral("G001"), kCk);
        }
    gCsCs032 = fifo;
}

// The cost difference is the sum of the ledger rows' amounts; it keeps the
// totals' own decimals only when cs_zjews is on.
TEST_F(PostKcpdTest, CostDifferenceIsRoundedOnlyWhenTotalsKeepTheirOwnDecimals)
{
    const struct {
        const char* name;
        int price, total; // decimals; equal: cs_zjews off
        double fyJe;
    } cases[] = {
        {"cs_zjews off", 2, 2, 268.245},
        {"cs_zjews on, 2 decimals", 3, 2, 268.25},
        {"cs_zjews on, 1 decimal", 2, 1, 268.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transaction tx; // rolled back
        setDecimals(c.price, 2, c.total);
        ASSERT_EQ(isParaOn(gCsZjews), c.price != c.total);
        // 1.5 more than the book at 178.83: 268.245.
        writeKcpd(kPd, {{QStringLiteral("G001"), 11.5, 10, 178.83}});
        postKcpd(kPd);
        EXPECT_NEAR(num("select gl_zje from jxc_goodslist where gl_djh=?", {kPd}), 268.245, 1e-9);
        EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {kPd}), c.fyJe, 1e-9);
    }
}

TEST_F(PostKcpdTest, GoodsWithoutAStockRowGetsOne)
{
    ASSERT_FALSE(stockState(QStringLiteral("G002"), kCk2).found && stockState(QStringLiteral("G002"), kCk2).sl != 0);
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn='G002' and ck_sn=?"), {kCk2});
    writeKcpd(kPd, {{QStringLiteral("G002"), 4, 0, 2.5}}, kCk2);

    postKcpd(kPd);

    const StockState st = stockState(QStringLiteral("G002"), kCk2);
    ASSERT_TRUE(st.found);
    EXPECT_DOUBLE_EQ(st.sl, 4);
    EXPECT_DOUBLE_EQ(st.zsl, 4);
    EXPECT_NEAR(st.cbj, 2.5, 1e-9);
    EXPECT_NEAR(st.zcb, 10, 1e-9);
    EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn='G002'"), 4);
    EXPECT_DOUBLE_EQ(num("select fy_je from jxc_yyfy where gl_djh=? and fy_flag='2'", {kPd}), 10);
    expectConsistent(QStringLiteral("G002"), kCk2);
}

TEST_F(PostKcpdTest, RefusesWhatIsNoLongerPendingOrCannotBePostedAndWritesNothing)
{
    writeKcpd(kPd, {{QStringLiteral("G001"), 7, 10, 5}});
    postKcpd(kPd);
    const Snapshot once = snapshot({QStringLiteral("jxc_kcpd"), QStringLiteral("jxc_log")});
    EXPECT_THROW(postKcpd(kPd), PostRefused);
    expectSame(once, snapshot({QStringLiteral("jxc_kcpd"), QStringLiteral("jxc_log")}));

    // A goods on two lines, or an employee gone, is refused by name.
    const struct {
        const char* name;
        std::vector<PdLine> lines;
        const char* employee;
        const char* refusal;
    } cases[] = {
        {"goods twice", {{QStringLiteral("G001"), 7, 10, 5}, {QStringLiteral("G001"), 8, 10, 5}}, "100001", "重复盘点"},
        {"employee gone", {{QStringLiteral("G001"), 7, 10, 5}}, "999999", "经办人（999999）已不存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString djh = QStringLiteral("PD26121510009");
        execSql(QStringLiteral("delete from jxc_kcpd where gl_djh=?"), {djh});
        execSql(QStringLiteral("delete from jxc_kcpdsp where gl_djh=?"), {djh});
        writeKcpd(djh, c.lines);
        execSql(QStringLiteral("update jxc_kcpd set u_sn=? where gl_djh=?"), {QLatin1String(c.employee), djh});
        const Snapshot before = snapshot({QStringLiteral("jxc_log")});
        try {
            postKcpd(djh);
            ADD_FAILURE() << "posted";
        } catch (const PostRefused& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
        expectSame(before, snapshot({QStringLiteral("jxc_log")}));
        EXPECT_EQ(getSqlValue(QStringLiteral("select pd_status from jxc_kcpd where gl_djh=?"), {djh}), QStringLiteral("0"));
    }
}

TEST_F(PostKcpdTest, LaterBusinessOfAListedGoodsInItsWarehouseBlocksApproval)
{
    writeKcpd(kPd, {{QStringLiteral("G001"), 7, 10, 5}});
    EXPECT_TRUE(getPdMsg(kPd, kPdRq, kCk).isEmpty());
    // One minute after the stocktake, in another warehouse: no obstacle.
    addLedgerRow(QStringLiteral("db"), QStringLiteral("DB26121510001"), QStringLiteral("2026-12-15 10:01"),
                 QStringLiteral("G001"), kCk2, 1, 5, 5);
    EXPECT_TRUE(getPdMsg(kPd, kPdRq, kCk).isEmpty());
    // Another goods in the same warehouse: none either.
    addLedgerRow(QStringLiteral("xs"), QStringLiteral("XS26121510001"), QStringLiteral("2026-12-15 10:01"),
                 QStringLiteral("G002"), kCk, -1, 5, 5);
    EXPECT_TRUE(getPdMsg(kPd, kPdRq, kCk).isEmpty());
    // The listed goods in its warehouse one minute after: blocked, naming the document.
    addLedgerRow(QStringLiteral("xs"), QStringLiteral("XS26121510002"), QStringLiteral("2026-12-15 10:01"),
                 QStringLiteral("G001"), kCk, -1, 5, 5);
    EXPECT_EQ(getPdMsg(kPd, kPdRq, kCk),
              QStringLiteral("在【") + kPdRq + QStringLiteral("】日期之后盘点的商品已发生业务，，\r\n\r\n单号为：【XS26121510002】，"
                                                          "\r\n\r\n不能盘点，该盘点单 ") +
                  kPd + QStringLiteral(" 已作废！"));
}

TEST_F(PostKcpdTest, UnApprovesTheDocumentsAfterTheLastStocktake)
{
    writeKcpd(kPd, {{QStringLiteral("G001"), 7, 10, 5}});
    postKcpd(kPd);
    const LastStocktake last = lastApprovedStocktake();
    EXPECT_EQ(last.djh, kPd);
    EXPECT_EQ(last.pdRq, kPdRq);
    // Nothing after it: 0 and 0.
    EXPECT_TRUE(documentsAfter(last.pdRq).isEmpty());
    EXPECT_EQ(unCheckAfterStocktakeMessage(0, 0), QStringLiteral("取消审核完成，共0个单据，\r\n\r\n取消审核 0 个单据。"));

    // A receipt after it goes back to pending; an opening row is not a document.
    receive(QStringLiteral("CJ26121610001"), kCk, {{QStringLiteral("G001"), 5, 5}}, QStringLiteral("2026-12-16 09:00"));
    addLedgerRow(QStringLiteral("qc"), QStringLiteral("QC001"), QStringLiteral("2026-12-16 09:00"), QStringLiteral("G002"),
                 kCk, 1, 1, 1);
    // A production receipt is listed but not a kind the run reverses.
    addLedgerRow(QStringLiteral("sc"), QStringLiteral("SC26121610001"), QStringLiteral("2026-12-16 10:00"),
                 QStringLiteral("G002"), kCk, 1, 1, 1);
    const QStringList after = documentsAfter(last.pdRq);
    EXPECT_EQ(after, (QStringList{QStringLiteral("CJ26121610001"), QStringLiteral("SC26121610001")}));
    gDlgResult = QStringLiteral("kcpd");
    QStringList done;
    for (const QString& n : after) {
        gUnChkResult.clear();
        unCheckAfterStocktake(n);
        if (gUnChkResult == QLatin1String("ok"))
            done << n;
    }
    EXPECT_EQ(done, QStringList{QStringLiteral("CJ26121610001")});
    EXPECT_EQ(getSqlValue(QStringLiteral("select j_status from jxc_jhd where gl_djh='CJ26121610001'")), QStringLiteral("0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select pd_status from jxc_kcpd where gl_djh=?"), {kPd}), QStringLiteral("1"));
    expectConsistent(QStringLiteral("G001"), kCk);
}

// A stocktake of ten thousand goods approves and is taken back on both
// engines. On a server it holds a fixed number of locks, far inside the lock
// table a default server has, and another PC's posting of one of its goods
// still waits until it ends.
TEST_F(PostKcpdTest, AStocktakeOfTenThousandGoodsHoldsAFixedNumberOfLocks)
{
    const int n = 10000;
    std::vector<std::vector<QVariant>> goods, lines;
    double counted = 0;
    int differing = 0;
    for (int i = 0; i < n; ++i) {
        const QString g = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
        goods.push_back({g, QStringLiteral("商品") + g, QStringLiteral("SP"), 0, 0, 1, 0, 2.0, 0, 0, 0,
                         QStringLiteral("个"), QString(), QString(), QStringLiteral("100001"), 2});
        const int c = i % 7;
        counted += c;
        differing += c != 0;
        lines.push_back({kPd, g, c, 0, 0, 2.0, 2.0 * c, gOperatorName});
    }
    insertRows(QStringLiteral("jxc_goods"),
               {"g_sn", "g_name", "g_jm", "g_jj", "g_kc", "g_zhxs", "g_gdcbj", "g_pjjj", "g_cgpl", "g_xspl", "g_jy",
                "dw_name", "gg_name", "color_name", "ghs_sn", "gc_cid"},
               goods);
    insertRows(QStringLiteral("jxc_kcpdsp"), {"gl_djh", "g_sn", "pd_sl", "kc_sl", "kc_zsl", "pd_dj", "pd_zje", "a_name"},
               lines);
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_sl,kc_sl,pd_rq,pd_note,pd_status,pd_checker,pd_chkrq,"
                           "ck_sn,u_sn,a_name) values (?,?,0,?,'盘点',0,'','',?,'100001',?)"),
            {kPd, counted, kPdRq, kCk, gOperatorName});

    const bool server = testOnServer();
    const QString pid = server ? getSqlValue(QStringLiteral("select pg_backend_pid()")) : QString();
    const auto heldLocks = [&pid] {
        return int(num("select count(*) from pg_locks where locktype='advisory' and pid=cast(? as integer)", {pid}));
    };
    OtherPc other;
    const auto lockedForOthers = [&] {
        if (!server)
            return;
        EXPECT_LE(heldLocks(), kLockBuckets + 8);
        EXPECT_TRUE(other.waits([](QSqlDatabase db) { lockGoodsWarehouse("B04242", kCk, db); }));
    };
    {
        Transaction tx;
        postKcpd(kPd);
        lockedForOthers();
        tx.commit();
    }
    const QString ours = QStringLiteral("g_sn like 'B%'");
    EXPECT_DOUBLE_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {kPd}), differing);
    EXPECT_DOUBLE_EQ(num("select sum(kc_sl) from jxc_kcsp where ck_sn=? and " + ours, {kCk}), counted);
    EXPECT_DOUBLE_EQ(num("select sum(g_kc) from jxc_goods where " + ours), counted);
    expectConsistent(QStringLiteral("B04243"), kCk);

    {
        Transaction tx;
        gDlgResult = QStringLiteral("kcpd");
        unCheckKcpd(kPd);
        EXPECT_EQ(gUnChkResult, QStringLiteral("ok"));
        lockedForOthers();
        tx.commit();
    }
    clearHandOff();
    EXPECT_DOUBLE_EQ(num("select count(*) from jxc_goodslist where gl_djh=?", {kPd}), 0);
    EXPECT_DOUBLE_EQ(num("select coalesce(sum(abs(kc_sl)),0) from jxc_kcsp where " + ours), 0);
    EXPECT_DOUBLE_EQ(num("select sum(abs(g_kc)) from jxc_goods where " + ours), 0);
}

} // namespace
} // namespace velko::test
