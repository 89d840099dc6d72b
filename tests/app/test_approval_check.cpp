// Approval looks once more, inside its transaction, at the document it
// posts. A pending document whose lines another connection removed or
// changed after its save is refused with a message naming it and nothing of
// it is posted: the books stay as they were, one by one, in the approve-all
// lists, on save and in the header change that posts again. A document as
// the program writes it (several lines, discounts, taxes, gifts, other
// units, kits, balanced payments, pending lines edited, approved again) is
// approved, for every kind.
#include "../posting/postfixture.h"
#include "docbuilders.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/dockind.h"
#include "docframe/lineeditor.h"
#include "inventory/bsbykind.h"
#include "inventory/kcdbkind.h"
#include "inventory/kcpdkind.h"
#include "platform/clock.h"
#include "posting/postdoc.h"
#include "production/bmlykind.h"
#include "production/bmthkind.h"
#include "production/scrkkind.h"
#include "purchasing/cgdkind.h"
#include "purchasing/cgjhkind.h"
#include "purchasing/cgthkind.h"
#include "purchasing/modidatejh.h"
#include "sales/modidatexs.h"
#include "sales/spddkind.h"
#include "sales/spxs_add2.h"
#include "sales/spxskind.h"
#include "sales/xsthkind.h"
#include "scriptedprompt.h"
#include "stagedpick.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <functional>
#include <memory>

using namespace velko;
using namespace velko::test;

namespace {

// Fixture for the whole suite. Each builder drives a real entry through edits to a save and hands
// back the number of a pending document; the tests then disturb it, approve it and compare. The
// builders are public because the case tables at namespace scope take their member pointers.
class ApprovalTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // Fixes the parameters the tests depend on, so each starts from the same state: amounts to
        // 2 decimals, cs_xsjgts 1, and both cs_kc and cs_shdj off. Builders and tests that need
        // another value set it with setXtcs afterwards.
        execSql("update jxc_xtcs set cs_shdj=0,cs_sprk=0,cs_spck=0,cs_cgje=0,cs_xsje=0,cs_cgdj=0,cs_xsdj=0,cs_fzdw=1,"
                "cs_possk=0,cs_kc=0,cs_ct=0,cs_employ=0,cs_zjews=0,cs_xsws=2,cs_jews=2,cs_cbjs=2,cs_djrq=0,"
                "cs_xsjgts=1,cs_activatets=1,cs_cs016=0,cs_djzddy=0,cs_tax=0,cs_cs001=0,cs_cs007=0,cs_cs008=0,"
                "cs_cgyh=0,cs_dbdj='0'");
        // The update above went straight to the table, so the parameters are loaded again before
        // anything uses them.
        loadXtcs();
        gCanSeeCbj = gCanSeeSj = true;
        // Cost, sales, retail and purchase price; G3 may be given away.
        const struct {
            // The fields follow the order of the comment above, but g_sj, g_lsj and g_jj are set
            // in a second step because GoodsSpec is given the cost alone here. K1 has no prices of
            // its own, as its value comes from the parts entered in jxc_plxx below.
            const char* sn;
            const char* name;
            double pjjj, sj, lsj, jj;
        } goods[] = {{"G1", "螺丝", 10, 15, 18, 10}, {"G2", "螺母", 4, 6, 7, 4}, {"G3", "垫片", 2, 3, 4, 2},
                     {"K1", "套件", 0, 0, 0, 0}};
        for (const auto& g : goods) {
            addGoods(GoodsSpec{g.sn, g.name, g.pjjj});
            // The barcode is made from the goods number, so G1 gets 69G1 and no two goods share
            // one.
            execSql("update jxc_goods set g_sj=?,g_lsj=?,g_jj=?,g_sptm='69'||g_sn where g_sn=?",
                    {g.sj, g.lsj, g.jj, QString::fromUtf8(g.sn)});
        }
        execSql("update jxc_goods set g_iszp=1 where g_sn='G3'");
        // Puts the goods into an existing class that has a parent, the one with the lowest number.
        execSql("update jxc_goods set gc_sn=(select min(gc_sn) from jxc_goodsclass where gc_pid<>0)");
        // The box of G1 has a factor of 12 and its own prices: it sells at 170, where twelve
        // pieces at 15 would come to 180. A document that mixed up the two prices would therefore
        // show a different amount.
        execSql("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_lsj) values "
                "('G1','箱','690012',12,100,170,200)");
        // One K1 is made of two G2 and one G3, so a kit line brings in goods that a document may
        // also hold on lines of their own.
        execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K1','G2',2),('K1','G3',1)");
        addSupplier("200001", "甲供货商");
        addCustomer("200001", "甲客户");
        addEmployee("400001", "张三");
        addWarehouse(kCk2, "二号仓");
        execSql("insert into jxc_dept (de_sn,de_name) values ('D01','一车间')");
        // Read before any builder runs, since entry() passes it on to complete the header.
        mainName = val("select ck_name from jxc_ckxx where ck_sn=?", {kMain});
        // Stock in both warehouses, received yesterday.
        const QString y = velko::today().addDays(-1).toString("yyMMdd");
        int n = 0;
        // Each warehouse gets its own receipt, numbered 10001 and 10002 behind yesterday's date.
        // The 600 pieces matter later: a sale of 700 exceeds them and a count of 590 falls short
        // of them.
        for (const QString& ck : {kCk2, kMain}) {
            Head h{"CJ" + y + QString::number(10001 + n++), yesterday() + " 08:00"};
            h.party = "200001";
            h.ckSn = ck;
            h.uSn = "400001";
            writeCgjh(h, {{"G1", 600, 10}, {"G2", 600, 4}, {"G3", 600, 2}});
            // Writing alone leaves the receipt off the stock; posting it is what gives the sales,
            // returns and counts something to work on.
            postCgjh(h.djh);
        }
    }

public:
    // Hides velko::today() inside the class and returns text instead of a date, which is why code
    // in here that needs the date itself writes the qualified name.
    static QString today() { return velko::today().toString("yyyy-MM-dd"); }
    static QString yesterday() { return velko::today().addDays(-1).toString("yyyy-MM-dd"); }
    static QString val(const QString& sql, const SqlParams& p = {}) { return getSqlValue(sql, p); }
    static double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }

    // A new entry of `k` with its header complete, as the window leaves it.
    std::unique_ptr<doc::DocEntry> entry(const doc::DocKind& k) const { return completeEntry(k, mainName); }
    // The discount is a factor: 1 takes nothing off and 0.9 takes off a tenth.
    static void edit(doc::DocEntry& e, const QString& g, double qty, double price = -1, double discount = 1,
                     const QString& unit = {}, double tax = 0)
    {
        editLine(e, g, qty, price, discount, unit, tax);
    }
    static void add(doc::DocEntry& e, const QString& g, double qty, double dj, double zsl = 0,
                    const QString& unit = QStringLiteral("个"))
    {
        addStockLine(e, g, qty, dj, zsl, unit);
    }

    // The queued yes answers the question the save asks. A failed expectation does not stop the
    // test here, so the tests that use the number first assert that it is not empty.
    QString save(doc::DocEntry& e)
    {
        m_prompt.answerYes();
        EXPECT_TRUE(e.save()) << m_prompt.lastText().toStdString();
        return e.savedNumber();
    }

    bool approve(const doc::DocKind& k, const QString& djh)
    {
        // A fresh entry has none of the document's lines or totals in memory, so the approval has
        // nothing but the number to start from.
        doc::DocEntry e(k);
        return e.checkDj(djh);
    }

    // ---- Documents as the program writes them; each builder gives a pending number.

    QString receipt()
    {
        auto e = entry(cgjhKind());
        // Two boxes at 100 with factor 0.9 make a discounted amount of 180. The next line adds a
        // price with odd cents, 7 × 3.33 = 23.31, and the kit adds lines that were not typed one
        // by one.
        edit(*e, "G1", 2, 100, 0.9, "箱", 13);
        edit(*e, "G2", 7, 3.33);
        e->addKit("K1", "套件", 3);
        return save(*e);
    }
    // Settled at an amount paid below the payable: a pseudo goods line
    // (cs_xsjgts "1") or the difference spread over the lines ("0").
    QString receiptPaidLess(const char* xsjgts)
    {
        // The setting has to be in place before the save, which acts on the difference. It stays
        // in force afterwards, so an approval later in the same test runs under it as well.
        setXtcs("cs_xsjgts", QString::fromLatin1(xsjgts));
        auto e = entry(cgjhKind());
        edit(*e, "G1", 3, 10.5);
        edit(*e, "G2", 4, 3.75);
        e->header.jsfs = 0;
        // Taken from the due after both lines are in: 3 × 10.5 + 4 × 3.75 = 46.5, so 39 is paid.
        e->header.paid = e->header.due - 7.5;
        return save(*e);
    }
    QString receiptPseudoLine() { return receiptPaidLess("1"); }
    QString receiptSpread() { return receiptPaidLess("0"); }
    // Totals kept to 2 decimals of prices of 4.
    QString receiptRounded()
    {
        setDecimals(4, 2, 2);
        auto e = entry(cgjhKind());
        // Its product has more decimals than an amount may keep: 3 × 3.3333 × 0.95 = 9.499905. The
        // approval's sum and the head have to agree in spite of such rounding.
        edit(*e, "G1", 3, 3.3333, 0.95);
        edit(*e, "G2", 7, 1.1111, 1, {}, 13);
        // A single piece at 0.0049 lies below half a cent, so its amount rounds to 0.00 and the
        // line still counts as a line.
        edit(*e, "G3", 1, 0.0049);
        return save(*e);
    }
    // Its pending lines changed on the pending tab.
    QString receiptEditedPending()
    {
        const QString n = receipt();
        const doc::DocKind& k = cgjhKind();
        // The lowest id is the first line entered and the highest the last, so the edit and the
        // delete below hit different lines.
        const qint64 first = qint64(getSqlNumber("select min(id) from jxc_jhsp where gl_djh=?", {n}));
        EXPECT_TRUE(doc::editKindCell(k, k.lineTable, first, doc::LineField::Sl, "5"));
        // The head is written again from the lines after the cell edit, because the approval
        // compares the two and would refuse an old total.
        doc::updateCheckShdjYfje(k, n);
        const qint64 last = qint64(getSqlNumber("select max(id) from jxc_jhsp where gl_djh=?", {n}));
        // Expected to return false with other lines of the receipt still left. No call to rewrite
        // the head follows, so the later approval succeeds only if head and lines still agree
        // after the delete.
        EXPECT_FALSE(doc::deletePendingLine(k, n, last));
        return n;
    }
    // Approved, un-approved and pending again.
    QString receiptUnapproved()
    {
        const QString n = receiptPseudoLine();
        EXPECT_TRUE(approve(cgjhKind(), n));
        // The balanced receipt goes through posting and its reversal, and done must count exactly
        // this one document. What the reversal leaves in head and lines has to pass the approval's
        // comparison a second time.
        EXPECT_EQ(doc::unapproveAll(cgjhKind(), {n}).done, 1);
        return n;
    }
    QString purchaseReturn()
    {
        auto e = entry(cgthKind());
        // One box at 95 with factor 0.95 is 90.25; with the 12 of the next line the return comes
        // to 102.25.
        edit(*e, "G1", 1, 95, 0.95, "箱");
        edit(*e, "G2", 3, 4);
        return save(*e);
    }
    // The whole return of a receipt balanced on a pseudo goods line.
    QString purchaseReturnWhole()
    {
        const QString cj = receiptPseudoLine();
        // The receipt is approved before the return takes it over, so the return is built from a
        // posted document, balancing line included.
        EXPECT_TRUE(approve(cgjhKind(), cj));
        auto e = entry(cgthKind());
        EXPECT_TRUE(takeOverReceipt(*e, cj));
        return save(*e);
    }
    QString purchaseOrder()
    {
        auto e = entry(cgdKind());
        // G1 stands on two lines, the second one in boxes, so the lines of this order cannot be
        // told apart by goods number alone.
        edit(*e, "G1", 5, 9.5, 0.9);
        edit(*e, "G1", 1, 100, 1, "箱");
        e->addKit("K1", "套件", 2);
        return save(*e);
    }
    // Settled at the amount paid with cs_xsjgts "0": an order's head takes the amount paid as its due.
    QString purchaseOrderPaidAsDue()
    {
        setXtcs("cs_xsjgts", QStringLiteral("0"));
        auto e = entry(cgdKind());
        edit(*e, "G1", 5, 9.5);
        edit(*e, "G2", 2, 4);
        e->header.jsfs = 0;
        // The lines as typed come to 5 × 9.5 + 2 × 4 = 55.5 and 43.5 is paid. Such an order must
        // still be approved although its head follows the payment.
        e->header.paid = e->header.due - 12;
        return save(*e);
    }
    int pickGifts(doc::DocEntry& e, const QStringList& goods, double qty)
    {
        const int n = pickStaged(spxsGiftKind(), e, goods, qty);
        // The gifts come in through the staged pick and not through the entry's own line calls, so
        // the grid and then the totals are brought up to date here. Callers read header.due right
        // afterwards.
        e.openGridViewData();
        e.updateBottomJe();
        return n;
    }
    QString sale()
    {
        auto e = entry(spxsKind());
        edit(*e, "G1", 1, 170, 0.95, "箱");
        edit(*e, "G2", 6, 6);
        EXPECT_EQ(pickGifts(*e, {"G3"}, 2), 1);
        e->addKit("K1", "套件", 2);
        // Set last, when the box, the plain line, the gift and the kit are all in the document. A
        // line added later would come after the discount had been applied.
        applyDocDiscount(*e, 0.9);
        return save(*e);
    }
    QString salePaidLess(const char* xsjgts)
    {
        setXtcs("cs_xsjgts", QString::fromLatin1(xsjgts));
        auto e = entry(spxsKind());
        edit(*e, "G1", 3, 15);
        edit(*e, "G2", 4, 6.25);
        EXPECT_EQ(pickGifts(*e, {"G3"}, 1), 1);
        e->header.jsfs = 0;
        // The two sold lines make 3 × 15 + 4 × 6.25 = 70 and the gift adds nothing, so 65 is paid.
        // With "1" the missing 5 goes to a pseudo goods line, with "0" it is spread over the sold
        // lines.
        e->header.paid = e->header.due - 5;
        return save(*e);
    }
    QString salePseudoLine() { return salePaidLess("1"); }
    QString saleSpreadPastGifts() { return salePaidLess("0"); }
    // Gifts only, an amount paid and nothing to spread it over: the head keeps the amount paid.
    QString saleGiftsOnlyPaid()
    {
        setXtcs("cs_xsjgts", QStringLiteral("0"));
        auto e = entry(spxsKind());
        EXPECT_EQ(pickGifts(*e, {"G3"}, 2), 1);
        e->header.jsfs = 0;
        // The lines add up to nothing while the head says 5, a difference the approval must
        // accept.
        e->header.paid = 5;
        return save(*e);
    }
    QString salesReturn()
    {
        auto e = entry(xsthKind());
        // Two pieces at 15 with factor 0.9 are 27; the box at its own price brings the return to
        // 197.
        edit(*e, "G1", 2, 15, 0.9);
        edit(*e, "G1", 1, 170, 1, "箱");
        return save(*e);
    }
    QString salesReturnWhole()
    {
        const QString xs = sale();
        // A whole return starts from an approved sale. This one carries a gift, a kit and a
        // document discount, so the return has to balance with them taken over.
        EXPECT_TRUE(approve(spxsKind(), xs));
        auto e = entry(xsthKind());
        EXPECT_TRUE(takeOverSale(*e, xs));
        return save(*e);
    }
    QString salesOrder()
    {
        auto e = entry(spddKind());
        // The lines come to 42.75, 170 and 12, so the order is worth 224.75 in two units of the
        // same goods and a second goods.
        edit(*e, "G1", 3, 15, 0.95);
        edit(*e, "G1", 1, 170, 1, "箱");
        edit(*e, "G2", 2, 6);
        return save(*e);
    }
    QString transfer()
    {
        auto e = entry(kcdbKind());
        // The factor is passed by hand and matches the 12 stored for the box of G1 in the set-up.
        add(*e, "G1", 1, 100, 12, "箱");
        add(*e, "G2", 5, 4);
        return save(*e);
    }
    QString stock(const doc::DocKind& k)
    {
        auto e = entry(k);
        add(*e, "G1", 2, 10);
        // Three pieces at 4.333 make 12.999, which has to be rounded to 13.00 under two-decimal
        // amounts.
        add(*e, "G2", 3, 4.333);
        return save(*e);
    }
    QString loss() { return stock(bsKind()); }
    QString gain() { return stock(byKind()); }
    QString stocktake()
    {
        auto e = entry(kcpdKind());
        e->addByBarcode("G1", true);
        e->addByBarcode("G2", true);
        // The line is looked up under the entry's number before the save: counted lines are
        // already in jxc_kcpdsp while the document is still being entered.
        const qint64 g1 = qint64(getSqlNumber("select id from jxc_kcpdsp where g_sn='G1' and gl_djh=?", {e->djh()}));
        // An empty text means the count was written. 590 against the 600 on the book gives a
        // shortage of 10 for G1.
        EXPECT_EQ(kcpdWriteCount(g1, 590, kCk2, false), QString());
        return save(*e);
    }
    // Approved after the book moved, un-approved and pending again: its
    // lines hold the book of that approval, its head the book at the save.
    QString stocktakeUnapproved()
    {
        const QString n = stocktake();
        // The number keeps clear of 10001 and 10002 from the set-up, and 09:00 places it after
        // those receipts. It is fixed, so a second call in the same test would write the same
        // number again.
        Head h{"CJ" + velko::today().addDays(-1).toString("yyMMdd") + "10009", yesterday() + " 09:00"};
        h.party = "200001";
        h.ckSn = kCk2;
        h.uSn = "400001";
        // Five more pieces lift the book of G1 in this warehouse from 600 to 605 between the save
        // of the count and its approval. The receipt must therefore be posted after stocktake()
        // and before approve().
        writeCgjh(h, {{"G1", 5, 10}});
        postCgjh(h.djh);
        EXPECT_TRUE(approve(kcpdKind(), n));
        EXPECT_EQ(doc::unapproveAll(kcpdKind(), {n}).done, 1);
        return n;
    }
    QString production(const doc::DocKind& k)
    {
        auto e = entry(k);
        add(*e, "G1", 4, 9);
        // With the 36 of the line above, 3 × 5.5 = 16.5 makes 52.5, the same for the receipt and
        // the return.
        add(*e, "G2", 3, 5.5);
        return save(*e);
    }
    QString productionReceipt() { return production(scrkKind()); }
    QString productionReturn() { return production(sctkKind()); }
    // Kit, another unit and a total typed by the operator.
    QString requisition()
    {
        auto e = entry(bmlyKind());
        edit(*e, "G1", 1, -1, 1, "箱");
        edit(*e, "G2", 5);
        EXPECT_TRUE(addBmlyKit(*e, "K1", "套件", 1));
        // The kit was added by a call beside the entry, so lines and totals are refreshed before
        // the due is read.
        e->openGridViewData();
        e->updateBottomJe();
        // Has to follow updateBottomJe(), which works out the due it builds on. The 20 on top is
        // what later tests use to tell the typed total from the sum of the lines.
        e->header.paid = e->header.due + 20;
        return save(*e);
    }
    QString departmentReturn()
    {
        const QString ly = requisition();
        // The return draws on an approved requisition. bmthWholeReturn puts its lines directly
        // under the new entry's number, which is why the grid and totals are refreshed before the
        // save.
        EXPECT_TRUE(approve(bmlyKind(), ly));
        auto e = entry(bmthKind());
        EXPECT_GT(bmthWholeReturn(ly, e->djh(), false), 0);
        e->openGridViewData();
        e->updateBottomJe();
        return save(*e);
    }

    QString mainName;
};

using Builder = QString (ApprovalTest::*)();

// Holds the function that yields the kind and not the kind itself, so filling the table calls none
// of them; the test body does. The builder must make a document of that same kind, since the
// checks read the kind's tables.
struct GoodCase {
    const char* name;
    const doc::DocKind& (*kind)();
    Builder make;
};

// ApprovalTest is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class GoodDocumentTest : public ApprovalTest, public ::testing::WithParamInterface<GoodCase> {};

const GoodCase kGood[] = {
    {"Receipt", cgjhKind, &ApprovalTest::receipt},
    {"ReceiptPseudoLine", cgjhKind, &ApprovalTest::receiptPseudoLine},
    {"ReceiptSpread", cgjhKind, &ApprovalTest::receiptSpread},
    {"ReceiptRounded", cgjhKind, &ApprovalTest::receiptRounded},
    {"ReceiptEditedPending", cgjhKind, &ApprovalTest::receiptEditedPending},
    {"ReceiptUnapproved", cgjhKind, &ApprovalTest::receiptUnapproved},
    {"PurchaseReturn", cgthKind, &ApprovalTest::purchaseReturn},
    {"PurchaseReturnWhole", cgthKind, &ApprovalTest::purchaseReturnWhole},
    {"PurchaseOrder", cgdKind, &ApprovalTest::purchaseOrder},
    {"PurchaseOrderPaidAsDue", cgdKind, &ApprovalTest::purchaseOrderPaidAsDue},
    {"Sale", spxsKind, &ApprovalTest::sale},
    {"SalePseudoLine", spxsKind, &ApprovalTest::salePseudoLine},
    {"SaleSpreadPastGifts", spxsKind, &ApprovalTest::saleSpreadPastGifts},
    {"SaleGiftsOnlyPaid", spxsKind, &ApprovalTest::saleGiftsOnlyPaid},
    {"SalesReturn", xsthKind, &ApprovalTest::salesReturn},
    {"SalesReturnWhole", xsthKind, &ApprovalTest::salesReturnWhole},
    {"SalesOrder", spddKind, &ApprovalTest::salesOrder},
    {"Transfer", kcdbKind, &ApprovalTest::transfer},
    {"Loss", bsKind, &ApprovalTest::loss},
    {"Gain", byKind, &ApprovalTest::gain},
    {"Stocktake", kcpdKind, &ApprovalTest::stocktake},
    {"StocktakeUnapproved", kcpdKind, &ApprovalTest::stocktakeUnapproved},
    {"ProductionReceipt", scrkKind, &ApprovalTest::productionReceipt},
    {"ProductionReturn", sctkKind, &ApprovalTest::productionReturn},
    {"Requisition", bmlyKind, &ApprovalTest::requisition},
    {"DepartmentReturn", bmthKind, &ApprovalTest::departmentReturn},
};

// What another connection does to a pending document's lines.
enum class Fault { LinesRemoved, AmountChanged, CountChanged };

// Writes to the line table and leaves the head alone, which is the mismatch the approval has to
// notice. It goes over the connection passed in, not the one the program under test uses.
void applyFault(QSqlDatabase other, const doc::DocKind& k, const QString& djh, Fault f)
{
    if (f == Fault::LinesRemoved) {
        execSqlOn(other, QStringLiteral("delete from %1 where gl_djh=?").arg(k.lineTable), {djh});
        return;
    }
    // The amount column depends on the kind, so the kind is asked for it. pd_sl is the stocktake's
    // counted quantity, which ties CountChanged to stocktakes.
    const QString col = f == Fault::CountChanged ? QStringLiteral("pd_sl") : k.col("zje");
    // One line is raised by 5, say from 12.00 to 17.00: the one with the lowest id whose goods
    // number is not 00000000. The document keeps all its lines, so just the sum gives the change
    // away.
    execSqlOn(other,
              QStringLiteral("update %1 set %2=%2+5 where id=(select min(id) from %1 where gl_djh=? and "
                             "g_sn<>'00000000')")
                  .arg(k.lineTable, col),
              {djh});
}

// Gives the start of the expected message. For the two sum faults the figures follow it, so
// callers compare with startsWith.
QString refusalOf(const QString& djh, Fault f)
{
    switch (f) {
    case Fault::LinesRemoved:
        return "单据" + djh + "中没有业务发生，不能审核！";
    case Fault::AmountChanged:
        return "单据" + djh + "的商品金额合计";
    case Fault::CountChanged:
        return "单据" + djh + "的商品数量合计";
    }
    // Not reached for the three values above. A new fault needs its own case, because an empty
    // text is a prefix of any message and the comparison would prove nothing.
    return {};
}

struct FaultCase {
    const char* name;
    const doc::DocKind& (*kind)();
    Builder make;
    Fault fault;
};

class FaultTest : public ApprovalTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // The approval of `djh` after the fault: refused, told by name, the books as they were.
    void expectRefused(const doc::DocKind& k, const QString& djh, Fault f, const std::function<bool()>& approval)
    {
        // Taken after the fault was applied, so the other connection's own change does not count
        // as a difference. The approval comes in as a function so that it runs between the two
        // snapshots.
        const QMap<QString, QString> before = booksSnapshot();
        m_prompt.clear();
        EXPECT_FALSE(approval());
        // Stops here when nothing was said, since the next line reads the last message.
        ASSERT_FALSE(m_prompt.texts().isEmpty());
        EXPECT_TRUE(m_prompt.lastText().startsWith(refusalOf(djh, f))) << m_prompt.lastText().toStdString();
        EXPECT_EQ(val(QStringLiteral("select max(%1) from %2 where gl_djh=?").arg(k.hStatus, k.headTable), {djh}), "0");
        EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {djh}), "0");
        EXPECT_EQ(booksSnapshot(), before);
    }
};

// Transfers, losses, gains, stocktakes and requisitions have no amount case. A requisition's head
// may rightly differ from its lines by a typed total, so its amounts have a test of their own
// further down.
const FaultCase kFaults[] = {
    {"ReceiptLinesRemoved", cgjhKind, &ApprovalTest::receipt, Fault::LinesRemoved},
    {"ReceiptAmountChanged", cgjhKind, &ApprovalTest::receipt, Fault::AmountChanged},
    {"ReceiptPseudoLineAmountChanged", cgjhKind, &ApprovalTest::receiptPseudoLine, Fault::AmountChanged},
    {"PurchaseReturnLinesRemoved", cgthKind, &ApprovalTest::purchaseReturn, Fault::LinesRemoved},
    {"PurchaseReturnAmountChanged", cgthKind, &ApprovalTest::purchaseReturn, Fault::AmountChanged},
    {"PurchaseOrderLinesRemoved", cgdKind, &ApprovalTest::purchaseOrder, Fault::LinesRemoved},
    {"PurchaseOrderAmountChanged", cgdKind, &ApprovalTest::purchaseOrder, Fault::AmountChanged},
    {"SaleLinesRemoved", spxsKind, &ApprovalTest::sale, Fault::LinesRemoved},
    {"SaleAmountChanged", spxsKind, &ApprovalTest::sale, Fault::AmountChanged},
    {"SaleSpreadAmountChanged", spxsKind, &ApprovalTest::saleSpreadPastGifts, Fault::AmountChanged},
    {"SalesReturnLinesRemoved", xsthKind, &ApprovalTest::salesReturn, Fault::LinesRemoved},
    {"SalesReturnAmountChanged", xsthKind, &ApprovalTest::salesReturn, Fault::AmountChanged},
    {"SalesOrderLinesRemoved", spddKind, &ApprovalTest::salesOrder, Fault::LinesRemoved},
    {"SalesOrderAmountChanged", spddKind, &ApprovalTest::salesOrder, Fault::AmountChanged},
    {"TransferLinesRemoved", kcdbKind, &ApprovalTest::transfer, Fault::LinesRemoved},
    {"LossLinesRemoved", bsKind, &ApprovalTest::loss, Fault::LinesRemoved},
    {"GainLinesRemoved", byKind, &ApprovalTest::gain, Fault::LinesRemoved},
    {"StocktakeLinesRemoved", kcpdKind, &ApprovalTest::stocktake, Fault::LinesRemoved},
    {"StocktakeCountChanged", kcpdKind, &ApprovalTest::stocktake, Fault::CountChanged},
    {"ProductionReceiptLinesRemoved", scrkKind, &ApprovalTest::productionReceipt, Fault::LinesRemoved},
    {"ProductionReceiptAmountChanged", scrkKind, &ApprovalTest::productionReceipt, Fault::AmountChanged},
    {"ProductionReturnAmountChanged", sctkKind, &ApprovalTest::productionReturn, Fault::AmountChanged},
    {"RequisitionLinesRemoved", bmlyKind, &ApprovalTest::requisition, Fault::LinesRemoved},
    {"DepartmentReturnLinesRemoved", bmthKind, &ApprovalTest::departmentReturn, Fault::LinesRemoved},
    {"DepartmentReturnAmountChanged", bmthKind, &ApprovalTest::departmentReturn, Fault::AmountChanged},
};

// Another PC, under operator args[0], sets line args[2] of pending
// requisition args[1] to 50 of its unit through the pending list's line editor.
int changeRequisitionLine(const QStringList& args)
{
    // This runs in a process of its own, which shares none of the test's globals; parameters and
    // operator have to be set here.
    loadXtcs();
    gOperatorName = args.value(0);
    ScriptedPrompt quiet;
    const qint64 id = args.value(2).toLongLong();
    const doc::DocHeader h = doc::savedHeader(bmlyKind(), args.value(1));
    doc::LineEditor ed(bmlyKind());
    ed.ckSn = h.ckSn;
    // The editor keeps a pointer to the header, so h is declared before ed and outlives it.
    ed.header = &h;
    ed.load(doc::EditorMode::ModiPending, getSqlValue("select g_sn from jxc_bmlysp where id=?", {id}), id, nullptr);
    ed.setQuantity(50);
    // An empty text means the line was written. Otherwise the reason goes to stderr and the exit
    // code 1 makes runOtherPc fail the test.
    const QString r = ed.ok(nullptr);
    if (r.isEmpty())
        return 0;
    fprintf(stderr, "the other PC's line edit stopped at: %s\n", qPrintable(r + quiet.lastText()));
    return 1;
}

// The same PC's pending list then rewrites the head of args[1] from its lines.
int sumRequisitionHead(const QStringList& args)
{
    loadXtcs();
    gOperatorName = args.value(0);
    doc::updateCheckShdjYfje(bmlyKind(), args.value(1));
    return 0;
}

// Evaluated during static initialisation, so both names are known before main runs. The second
// task is registered only if the first was, and the test that needs them asserts the combined
// result.
const bool requisitionTasks = registerChildTask("change-requisition-line", changeRequisitionLine) &&
                              registerChildTask("sum-requisition-head", sumRequisitionHead);

void runOtherPc(const char* task, const QStringList& args)
{
    auto p = startChildTask(task, args);
    // Waits up to 60 seconds, so that the child's change is in the database before the test reads
    // on. A failed ASSERT leaves this function but not the calling test.
    ASSERT_TRUE(p->waitForFinished(60000)) << task;
    // Checked beside the exit code because that code means something only after a normal exit.
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << task;
    EXPECT_EQ(p->exitCode(), 0) << task;
}

// The header change of approved `djh` that changes only its note; whether it was written.
template <class Change>
bool repost(const QString& djh)
{
    // ModiDateJh and ModiDateXs both offer load, head and save, so one template serves both and
    // each instance fits a plain function pointer in the case table.
    Change m;
    if (!m.load(djh, "jthcx")) {
        // The callers expect false as the sign of a refusal, so a document that could not be
        // loaded must be reported here or it would pass for one.
        ADD_FAILURE() << "no approved document " << djh.toStdString();
        return false;
    }
    m.head.note = QStringLiteral("改备注");
    return m.save();
}

// Google Test builds the test's name from this text, so each name in a table must be unique and
// made of letters and digits.
template <typename C>
std::string caseName(const ::testing::TestParamInfo<C>& i)
{
    return i.param.name;
}

} // namespace

TEST_P(GoodDocumentTest, IsApprovedAndPosted)
{
    const GoodCase& c = GetParam();
    const doc::DocKind& k = c.kind();
    const QString djh = (this->*c.make)();
    ASSERT_FALSE(djh.isEmpty());
    // Drops what the builder's own questions left behind, so the check for an empty list below
    // speaks for the approval alone.
    m_prompt.clear();
    EXPECT_TRUE(approve(k, djh)) << m_prompt.texts().join(" / ").toStdString();
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(" / ").toStdString();
    EXPECT_EQ(val(QStringLiteral("select min(%1) from %2 where gl_djh=?").arg(k.hStatus, k.headTable), {djh}), "1");
    // Kinds without a ledger flag are not asked for rows in jxc_goodslist; for the others a
    // changed status without ledger rows is not enough.
    if (!k.ledgerFlag.isEmpty())
        EXPECT_NE(val("select count(*) from jxc_goodslist where gl_djh=?", {djh}), "0");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, GoodDocumentTest, ::testing::ValuesIn(kGood), caseName<GoodCase>);

TEST_P(FaultTest, AnotherConnectionsChangeIsRefusedAndNothingIsPosted)
{
    const FaultCase& c = GetParam();
    const doc::DocKind& k = c.kind();
    const QString djh = (this->*c.make)();
    ASSERT_FALSE(djh.isEmpty());
    {
        // Lives in this block alone, so the other connection's change is complete before the
        // approval begins.
        OtherPc other;
        applyFault(other.db(), k, djh, c.fault);
    }
    expectRefused(k, djh, c.fault, [&] { return approve(k, djh); });
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FaultTest, ::testing::ValuesIn(kFaults), caseName<FaultCase>);

// 审核全部: the changed document is refused and named, the next one is approved.
TEST_F(ApprovalTest, ApproveAllRefusesTheChangedDocumentAndGoesOn)
{
    for (const Fault f : {Fault::LinesRemoved, Fault::AmountChanged}) {
        SCOPED_TRACE(int(f));
        // A new pair for each round, as the good one ends up approved. The bad one stands first in
        // the list, so the approval of the second shows that a refusal does not end the run.
        const QString bad = receipt(), good = receipt();
        {
            OtherPc other;
            applyFault(other.db(), cgjhKind(), bad, f);
        }
        m_prompt.clear();
        auto e = entry(cgjhKind());
        // The dates run parallel to the numbers, one for each document.
        const doc::BatchResult r = doc::approveAll(*e, {bad, good}, {today(), today()});
        EXPECT_EQ(r.done, 1);
        EXPECT_EQ(r.failed, QStringList{bad});
        ASSERT_EQ(m_prompt.texts().size(), 1);
        EXPECT_TRUE(m_prompt.lastText().startsWith(refusalOf(bad, f))) << m_prompt.lastText().toStdString();
        EXPECT_TRUE(doc::approveAllMessage(r).endsWith("未审核的单据：" + bad));
        EXPECT_EQ(val("select j_status from jxc_jhd where gl_djh=?", {bad}), "0");
        EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {bad}), "0");
        EXPECT_EQ(val("select j_status from jxc_jhd where gl_djh=?", {good}), "1");
        EXPECT_NE(val("select count(*) from jxc_goodslist where gl_djh=?", {good}), "0");
    }
}

// The stocktakes' own 审核全部 goes through the same approval.
TEST_F(ApprovalTest, StocktakesApprovedAllRefuseTheChangedOne)
{
    const QString bad = stocktake(), good = stocktake();
    {
        OtherPc other;
        applyFault(other.db(), kcpdKind(), bad, Fault::CountChanged);
    }
    m_prompt.clear();
    auto e = entry(kcpdKind());
    // The result stays empty even with one count refused; the refusal is told through the prompt,
    // which must show exactly one message for the two documents.
    EXPECT_EQ(kcpdApproveAll(*e, {bad, good}), QString());
    ASSERT_EQ(m_prompt.texts().size(), 1);
    EXPECT_TRUE(m_prompt.lastText().startsWith(refusalOf(bad, Fault::CountChanged)));
    EXPECT_EQ(val("select pd_status from jxc_kcpd where gl_djh=?", {bad}), "0");
    EXPECT_EQ(val("select pd_status from jxc_kcpd where gl_djh=?", {good}), "1");
}

// Approval on save: the lines change while the operator answers the
// approval's stock question, after the save and before the transaction
// of the approval: still refused, the sale saved and pending.
TEST_F(ApprovalTest, ApprovalOnSaveRefusesLinesChangedMeanwhile)
{
    // The set-up had both switched off. cs_kc brings the questions about short stock and cs_shdj
    // the approval as part of the save.
    setXtcs("cs_kc", 1);
    setXtcs("cs_shdj", 1);
    for (const Fault f : {Fault::LinesRemoved, Fault::AmountChanged}) {
        SCOPED_TRACE(int(f));
        auto e = entry(spxsKind());
        m_prompt.answerYes();
        edit(*e, "G1", 700, 15); // more than the warehouse holds: asked
        // The number exists before the save, so the hook below can use it; the check after the
        // save makes sure it was kept.
        const QString djh = e->djh();
        // The save's stock question, its own question, then the approval's stock question.
        m_prompt.answerYes();
        m_prompt.answerYes();
        m_prompt.answerYes();
        QMap<QString, QString> before;
        // Each hook fires at the next question and sets up the one for the question after it, so
        // the change falls on the third. The depth of the nesting and the number of queued answers
        // have to change together if the save asks more or less.
        m_prompt.meanwhile([&] {
            m_prompt.meanwhile([&] {
                m_prompt.meanwhile([&] {
                    OtherPc other;
                    applyFault(other.db(), spxsKind(), djh, f);
                    // The sale is saved by now and the fault applied, so any later difference in
                    // the books would come from the approval.
                    before = booksSnapshot();
                });
            });
        });
        m_prompt.clear();
        // The save itself still succeeds: the refused approval shows up as a message and a pending
        // status, not as a failed save.
        EXPECT_TRUE(e->save()) << m_prompt.lastText().toStdString();
        EXPECT_EQ(e->savedNumber(), djh);
        EXPECT_EQ(m_prompt.records().back().kind, "information");
        EXPECT_TRUE(m_prompt.lastText().startsWith(refusalOf(djh, f))) << m_prompt.lastText().toStdString();
        EXPECT_EQ(val("select ls_status from jxc_lsxsd where gl_djh=?", {djh}), "0");
        EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {djh}), "0");
        EXPECT_EQ(booksSnapshot(), before);
        // No answer left over proves that every expected question was asked, and with it that the
        // innermost hook had its turn.
        EXPECT_EQ(m_prompt.pendingAnswers(), 0u);
    }
}

// The header change of an approved document posts it again: lines that no
// longer sum to its head are refused there too, the document left approved
// and posted as it was.
TEST_F(ApprovalTest, HeaderChangeRefusesToPostChangedLinesAgain)
{
    struct Case {
        const char* what;
        const doc::DocKind& (*kind)();
        Builder make;
        Fault fault;
        bool (*repost)(const QString& djh);
    };
    const Case cases[] = {
        {"receipt lines removed", cgjhKind, &ApprovalTest::receipt, Fault::LinesRemoved, repost<ModiDateJh>},
        {"receipt amount changed", cgjhKind, &ApprovalTest::receiptPseudoLine, Fault::AmountChanged,
         repost<ModiDateJh>},
        {"sale amount changed", spxsKind, &ApprovalTest::sale, Fault::AmountChanged, repost<ModiDateXs>},
        {"sales return lines removed", xsthKind, &ApprovalTest::salesReturn, Fault::LinesRemoved, repost<ModiDateXs>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const doc::DocKind& k = c.kind();
        const QString djh = (this->*c.make)();
        ASSERT_TRUE(approve(k, djh)) << m_prompt.lastText().toStdString();
        {
            OtherPc other;
            applyFault(other.db(), k, djh, c.fault);
        }
        const QMap<QString, QString> before = booksSnapshot();
        m_prompt.clear();
        m_prompt.answerYes(); // the un-approval's question
        // Saving the header un-approves the document and posts it again. The refusal comes at the
        // posting, so the un-approval must be taken back too, or the two snapshots would differ.
        EXPECT_FALSE(c.repost(djh));
        EXPECT_TRUE(m_prompt.lastText().startsWith(refusalOf(djh, c.fault))) << m_prompt.lastText().toStdString();
        EXPECT_EQ(booksSnapshot(), before);
        EXPECT_EQ(m_prompt.pendingAnswers(), 0u);
    }
}

// A requisition's head holds the total typed at its save until a line of it
// changes in the pending list, which puts the lines' sum there in the same
// operation: what another PC's line editor changed is what the approval
// books. A line changed while its head stayed (by a copy that does not
// rewrite the head) is refused by name and nothing is booked; once the head
// follows, the lines' sum is booked.
TEST_F(ApprovalTest, RequisitionLineChangedElsewhereIsBookedOnlyWithItsHead)
{
    ASSERT_TRUE(requisitionTasks);
    // Another operator, and this login on another PC.
    for (const char* op : {"李四", "admin"}) {
        const QString other = QString::fromUtf8(op);
        SCOPED_TRACE(op);
        {
            SCOPED_TRACE("through the line editor");
            const QString n = requisition();
            const double saved = num("select ly_zje from jxc_bmlyd where gl_djh=?", {n});
            // The kit contains G2 as well, so the lowest id is taken: the line entered by hand
            // before the kit was added.
            const QString g2 = val("select min(id) from jxc_bmlysp where gl_djh=? and g_sn='G2'", {n});
            runOtherPc("change-requisition-line", {other, n, g2});
            ASSERT_DOUBLE_EQ(num("select ly_sl from jxc_bmlysp where id=?", {g2}), 50);
            const double lines = num("select sum(ly_zje) from jxc_bmlysp where gl_djh=?", {n});
            // A precondition: the typed total lay 20 above the old sum, so the change must move
            // the sum clearly away from it. Otherwise the checks below could not tell which of the
            // two was booked.
            ASSERT_GT(std::fabs(lines - saved), 1.0);
            EXPECT_NEAR(num("select ly_zje from jxc_bmlyd where gl_djh=?", {n}), lines, 0.005);
            m_prompt.clear();
            EXPECT_TRUE(approve(bmlyKind(), n)) << m_prompt.lastText().toStdString();
            EXPECT_NEAR(num("select sum(gl_zje) from jxc_goodslist where gl_djh=?", {n}), lines, 0.005);
            // The expense is kept as a negative amount, hence the sign.
            EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {n}), -lines, 0.005);
        }
        SCOPED_TRACE("its head left as it was");
        const QString n = requisition();
        const double saved = num("select ly_zje from jxc_bmlyd where gl_djh=?", {n});
        const QString g2 = val("select min(id) from jxc_bmlysp where gl_djh=? and g_sn='G2'", {n});
        {
            OtherPc pc;
            QSqlQuery q(pc.db());
            // Quantity and amount change together, so the line is right in itself at 50 times its
            // price, and only the comparison with the head can show the change.
            q.prepare("update jxc_bmlysp set ly_sl=50,ly_zje=ly_dj*50,a_name=?,a_key=? where id=?");
            q.addBindValue(other);
            q.addBindValue(runningCopyKeyOnThisPc());
            q.addBindValue(g2.toLongLong());
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        const double lines = num("select sum(ly_zje) from jxc_bmlysp where gl_djh=?", {n});
        ASSERT_GT(std::fabs(lines - saved), 1.0);

        const QMap<QString, QString> before = booksSnapshot();
        m_prompt.clear();
        EXPECT_FALSE(approve(bmlyKind(), n));
        ASSERT_FALSE(m_prompt.texts().isEmpty());
        // The message gives both sums with two decimals, the lines' first and then the head's.
        EXPECT_TRUE(m_prompt.lastText().startsWith("单据" + n + "的商品金额合计" + QString::number(lines, 'f', 2) +
                                                   "与单据金额" + QString::number(saved, 'f', 2)))
            << m_prompt.lastText().toStdString();
        EXPECT_EQ(val("select ly_status from jxc_bmlyd where gl_djh=?", {n}), "0");
        EXPECT_EQ(val("select count(*) from jxc_goodslist where gl_djh=?", {n}), "0");
        EXPECT_EQ(val("select count(*) from jxc_yyfy where gl_djh=?", {n}), "0");
        EXPECT_EQ(booksSnapshot(), before);

        // The other PC's list puts the lines' sum in the head: that is what is booked.
        runOtherPc("sum-requisition-head", {other, n});
        m_prompt.clear();
        EXPECT_TRUE(approve(bmlyKind(), n)) << m_prompt.lastText().toStdString();
        // The head has lost the typed 20 and holds the lines' sum, the same document being
        // approved now that was refused above.
        EXPECT_DOUBLE_EQ(num("select ly_zje from jxc_bmlyd where gl_djh=?", {n}), lines);
        EXPECT_NEAR(num("select sum(gl_zje) from jxc_goodslist where gl_djh=?", {n}), lines, 0.005);
        EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {n}), -lines, 0.005);
    }
}

// A total typed at the save, the lines untouched since: the expense is the
// typed total, the ledger the lines' costs.
TEST_F(ApprovalTest, RequisitionKeepsItsTypedTotal)
{
    const QString n = requisition();
    const double lines = num("select sum(ly_zje) from jxc_bmlysp where gl_djh=?", {n});
    // Makes sure the 20 typed in requisition() reached the head, so that a failure further down
    // points to the approval and not to the save.
    ASSERT_NEAR(num("select ly_zje from jxc_bmlyd where gl_djh=?", {n}), lines + 20, 0.005);
    m_prompt.clear();
    EXPECT_TRUE(approve(bmlyKind(), n)) << m_prompt.lastText().toStdString();
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(" / ").toStdString();
    // The typed 20 goes into the expense alone. The next check finds the ledger at the bare sum of
    // the lines, so the two bookings differ by 20 on purpose.
    EXPECT_NEAR(num("select fy_je from jxc_yyfy where gl_djh=?", {n}), -(lines + 20), 0.005);
    EXPECT_NEAR(num("select sum(gl_zje) from jxc_goodslist where gl_djh=?", {n}), lines, 0.005);
}
