// Two PCs on one set of books: a second process of this test program posts
// while the first one's posting of the same goods and warehouse is still open.
// On a server the postings serialise per goods and warehouse; on SQLite the
// write lock of the open transaction does. Either way the books must equal
// those of the two postings run one after the other.
#include "core/dataset.h"
#include "core/db.h"
#include "core/params.h"
#include "postfixture.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>

using namespace velko;
using namespace velko::test;

namespace {

int approveReceipt(const QStringList& args)
{
    loadXtcs();
    postCgjh(args.value(0));
    return 0;
}
const bool registered = registerChildTask("approve-receipt", approveReceipt);

// Runs operations "P:<number>" (approve) and "U:<number>" (un-approve) in
// order; the failures are written to stderr and their number is the exit code.
int runOperations(const QStringList& ops)
{
    int failures = 0;
    for (const QString& op : ops) {
        const QString djh = op.mid(2);
        try {
            if (op.startsWith(QLatin1String("P:"))) {
                const QString p = djh.left(2);
                if (p == QLatin1String("CJ"))
                    postCgjh(djh);
                else if (p == QLatin1String("CT"))
                    postCgth(djh);
                else if (p == QLatin1String("XS"))
                    postSpxs(djh);
                else
                    postXsth(djh);
            } else {
                gUnChkResult.clear();
                gDlgResult = QStringLiteral("kcpd"); // no question
                unCheckByPrefix(djh);
                gDlgResult.clear();
                if (gUnChkResult != QLatin1String("ok"))
                    throw DbError(QStringLiteral("un-approval refused"));
            }
        } catch (const std::exception& e) {
            ++failures;
            fprintf(stderr, "%s failed: %s\n", qPrintable(op), e.what());
        }
    }
    return failures;
}

int operationsTask(const QStringList& args)
{
    loadXtcs();
    test::ScriptedPrompt prompt;
    prompt.answerYes();
    return runOperations(args);
}
const bool registeredOps = registerChildTask("run-operations", operationsTask);

class TwoPcsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addGoods("G1", 5); // new goods: no stock row in the warehouse yet
        addSupplier("200001", "甲供货商");
        addEmployee("400001", "张三");
        // The second receipt is back-dated before the first: its walk re-costs the first's rows.
        writeCgjh(head("CJ1", "2026-01-02 10:00"), {{"G1", 10, 10}});
        writeCgjh(head("CJ2", "2026-01-01 09:00"), {{"G1", 30, 20}});
    }
    static Head head(const QString& djh, const QString& date)
    {
        Head h;
        h.djh = djh;
        h.date = date;
        h.party = "200001";
        h.uSn = "400001";
        return h;
    }
    // The ledger of the goods, its stock rows and its totals, without ids
    // (which follow the order of the postings).
    static QString books()
    {
        QString out;
        const auto rows = [&out](const QString& sql) {
            DataSet ds = openQuerySelect(sql);
            for (ds.first(); !ds.eof(); ds.next()) {
                QStringList r;
                for (int i = 0; i < ds.fieldCount(); ++i)
                    r << ds.textAt(ds.recNo(), i);
                out += r.join(QLatin1Char(',')) + QLatin1Char(';');
            }
            out += QLatin1Char('|');
        };
        rows(QStringLiteral("select gl_djh,gl_kdrq,gl_sl,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje from jxc_goodslist "
                            "where g_sn='G1' order by gl_kdrq,gl_djh"));
        rows(QStringLiteral("select ck_sn,kc_sl,kc_zsl,kc_cbj,kc_zcb from jxc_kcsp where g_sn='G1' order by ck_sn"));
        rows(QStringLiteral("select g_kc,g_pjjj,g_cgpl from jxc_goods where g_sn='G1'"));
        return out;
    }
};

} // namespace

TEST_F(TwoPcsTest, ApprovalsOfOneGoodsAtOnceEqualASerialRun)
{
    ASSERT_TRUE(registered);
    // The serial run on a copy of the same books.
    copyOpenBooks(QStringLiteral("jxc_serial.mdb"));
    openDatabase(QStringLiteral("jxc_serial.mdb"));
    loadXtcs();
    postCgjh(QStringLiteral("CJ1"));
    postCgjh(QStringLiteral("CJ2"));
    const QString serial = books();
    openDatabase(QStringLiteral("jxc.mdb"));
    loadXtcs();

    std::unique_ptr<QProcess> other;
    {
        Transaction tx;
        postCgjh(QStringLiteral("CJ1"));
        // The other PC approves the back-dated receipt of the same goods and
        // warehouse now; it has to wait for this operation to end.
        other = startChildTask("approve-receipt", {QStringLiteral("CJ2")});
        EXPECT_FALSE(other->waitForFinished(1500)) << "the second posting did not wait for the first";
        tx.commit();
    }
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0);
    EXPECT_EQ(books(), serial);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_kcsp where g_sn='G1'")), QStringLiteral("1"));
}

namespace {

// Receipts, purchase returns and sales of the same three goods, one
// supplier, one customer and one employee; the lines of each kind in another
// order, so every pair of postings meets the goods in opposite orders.
class TwoPcsManyTest : public BooksTest {
protected:
    static constexpr int kRounds = 50;

    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        for (const char* g : {"G1", "G2", "G3"})
            addGoods(QString::fromLatin1(g), 5);
        addSupplier("200001", "甲供货商");
        addCustomer("300001", "乙客户");
        addEmployee("400001", "张三");
        for (int i = 0; i < kRounds; ++i) {
            const QString day = QDate(2026, 1, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd"));
            const double k = 1 + i % 4;
            writeCgjh(head(QStringLiteral("CJ%1").arg(i), day + " 09:00", "200001", 10 * k),
                      {{"G1", 10, 5 + k}, {"G2", 12, 6 + k}, {"G3", 8, 7}});
            writeSpxs(head(QStringLiteral("XSA%1").arg(i), day + " 10:00", "300001", 0),
                      {{"G3", 3, 12, 7}, {"G1", 4, 11, 6}, {"G2", 2, 13, 6}});
            writeCgth(head(QStringLiteral("CT%1").arg(i), day + " 11:00", "200001", 5),
                      {{"G3", 2, 7}, {"G2", 1, 6 + k}, {"G1", 2, 5 + k}});
            writeSpxs(head(QStringLiteral("XSB%1").arg(i), day + " 12:00", "300001", 20),
                      {{"G2", 5, 14, 6}, {"G3", 1, 15, 7}, {"G1", 3, 10, 6}});
        }
    }
    static Head head(const QString& djh, const QString& date, const QString& party, double paid)
    {
        Head h;
        h.djh = djh;
        h.date = date;
        h.party = party;
        h.uSn = "400001";
        h.paid = paid;
        return h;
    }
    // This PC: receipts and the first sale of each day, oldest first.
    static QStringList firstPc()
    {
        QStringList ops;
        for (int i = 0; i < kRounds; ++i)
            ops << QStringLiteral("P:CJ%1").arg(i) << QStringLiteral("P:XSA%1").arg(i);
        return ops;
    }
    // The other PC: returns and the second sale, newest first, so that its
    // back-dated walks run over the rows the first PC is writing; each
    // second sale approved, un-approved and approved again.
    static QStringList secondPc()
    {
        QStringList ops;
        for (int i = kRounds - 1; i >= 0; --i)
            ops << QStringLiteral("P:CT%1").arg(i) << QStringLiteral("P:XSB%1").arg(i)
                << QStringLiteral("U:XSB%1").arg(i) << QStringLiteral("P:XSB%1").arg(i);
        return ops;
    }
    // What every order of the same approvals must give: the stock ledger's
    // rows with their running quantity, price and value, stock with its cost,
    // goods totals, employee counters, the party and cash rows with their
    // running balances and the documents' states; without ids (which follow
    // the order of the postings), rows alike in their keys in the order of all
    // their columns. Each document has a time of its own, so the walk's order
    // does not depend on the order of the postings. The goods' average
    // (g_pjjj) does: it is the one at the last receipt posted.
    static QString books()
    {
        const QStringList parts{
            queryRows("select gl_djh,g_sn,gl_kdrq,gl_sl,gl_zcb,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje "
                      "from jxc_goodslist order by gl_kdrq,gl_djh,g_sn"),
            queryRows("select g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb from jxc_kcsp order by g_sn,ck_sn"),
            queryRows("select g_sn,g_kc,g_cgpl,g_xspl from jxc_goods order by g_sn"),
            queryRows("select u_sn,u_cgpl,u_xspl from jxc_user order by u_sn"),
            queryRows("select gl_djh,k_rq,k_type,k_yfje,k_sfje,k_ljje from jxc_ysyfk "
                      "order by k_rq,gl_djh,k_type,k_yfje,k_sfje,k_ljje"),
            queryRows("select gl_djh,xj_rq,xj_dlx,xj_chk,xj_je,xj_ljje from jxc_xjyh "
                      "order by xj_rq,gl_djh,xj_dlx,xj_chk,xj_je,xj_ljje"),
            queryRows("select gl_djh,j_status from jxc_jhd order by gl_djh"),
            queryRows("select gl_djh,th_status from jxc_thd order by gl_djh"),
            queryRows("select gl_djh,ls_status from jxc_lsxsd order by gl_djh")};
        return parts.join(QLatin1Char('\n'));
    }
};

} // namespace

TEST_F(TwoPcsManyTest, ReceiptsReturnsAndSalesOfTheSameGoodsOnTwoPcsNeverFailAndEqualASerialRun)
{
    ASSERT_TRUE(registeredOps);
    copyOpenBooks(QStringLiteral("jxc_serial.mdb"));
    openDatabase(QStringLiteral("jxc_serial.mdb"));
    loadXtcs();
    ASSERT_EQ(runOperations(firstPc() + secondPc()), 0);
    const QString serial = books();
    openDatabase(QStringLiteral("jxc.mdb"));
    loadXtcs();

    auto other = startChildTask("run-operations", secondPc());
    const int failures = runOperations(firstPc());
    ASSERT_TRUE(other->waitForFinished(300000));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0) << "approvals of the other PC failed (its messages above)";
    const QStringList got = books().split(QLatin1Char('\n')), want = serial.split(QLatin1Char('\n'));
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0, shown = 0; i < got.size() && shown < 10; ++i)
        if (got[i] != want[i]) {
            ++shown;
            ADD_FAILURE() << "row " << i << "\n  two PCs: " << got[i].toStdString() << "\n  serial:  "
                          << want[i].toStdString();
        }
}
