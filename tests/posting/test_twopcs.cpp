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
