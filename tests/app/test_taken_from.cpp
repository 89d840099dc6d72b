// A document that takes from another approved document (a receipt from a
// purchase order, a sale from a sales order, a department return from a
// requisition) while the source is un-approved: one step after the other,
// and on two PCs at once (a second process of this test program is the
// other PC). No source ends with taken quantities that approved documents
// do not hold, no document is approved against a source that is not
// approved, and the refusals say what is there.
#include "../posting/postfixture.h"
#include "docbuilders.h"
#include "fixture.h"
#include "otherpc.h"

#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/dockind.h"
#include "docframe/docorder.h"
#include "docframe/orderimport.h"
#include "platform/clock.h"
#include "posting/postdoc.h"
#include "production/bmlykind.h"
#include "production/bmthkind.h"
#include "purchasing/cgdkind.h"
#include "purchasing/cgjhkind.h"
#include "sales/spddkind.h"
#include "sales/spxskind.h"
#include "scriptedprompt.h"

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

using namespace velko;
using namespace velko::test;

namespace taken_from {

struct Pair {
    const char* name;
    const doc::DocKind& (*order)();
    const doc::DocKind& (*target)();
    const doc::OrderLink& (*link)();
    double price;
    const char* doneFlag; // the order line's flag of a line fully taken
};

const Pair kPairs[] = {
    {"PurchaseOrderIntoReceipt", cgdKind, cgjhKind, cgdLink, 10, "jh_qxsl"},
    {"SalesOrderIntoSale", spddKind, spxsKind, spddLink, 15, "ls_dhbz"},
};

const Pair& pairNamed(const QString& name)
{
    for (const Pair& p : kPairs)
        if (name == QLatin1String(p.name))
            return p;
    return kPairs[0];
}

void PrintTo(const Pair& p, std::ostream* os) { *os << p.name; }

// An operation as its window runs it, the operator answering every question
// Yes: whether it was done, and the last message it showed.
Told asOperator(const std::function<bool()>& op)
{
    ScriptedPrompt prompt;
    for (int i = 0; i < 6; ++i)
        prompt.answerYes();
    Told t;
    t.ok = op();
    t.text = prompt.lastText();
    return t;
}

Told unapprove(const doc::DocKind& k, const QString& djh)
{
    return asOperator([&] { return doc::unapproveAll(k, {djh}).done == 1; });
}

Told approve(const doc::DocKind& k, const QString& djh)
{
    return asOperator([&] {
        doc::DocEntry e(k);
        return e.checkDj(djh);
    });
}

class TakenFrom : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj=0,cs_sprk=0,cs_spck=0,cs_cgje=0,cs_xsje=0,cs_fzdw=0,cs_kc=0,cs_ct=0,"
                "cs_employ=0,cs_zjews=0,cs_xsws=2,cs_jews=2,cs_cbjs=2,cs_djrq=0,cs_xsjgts=1,cs_djzddy=0,cs_tax=0,"
                "cs_cs007=1,cs_cs008=1");
        loadXtcs();
        gCanSeeCbj = gCanSeeSj = true;
        for (const char* g : {"G1", "G2"}) {
            addGoods(GoodsSpec{QString::fromLatin1(g), QString::fromLatin1(g), 10});
            execSql("update jxc_goods set g_sj=15,g_lsj=20,g_jj=10 where g_sn=?", {QString::fromLatin1(g)});
        }
        addSupplier("200001", "甲供货商");
        addCustomer("200001", "甲客户");
        addEmployee("400001", "张三");
        addWarehouse(kCk2, "二号仓");
        execSql("insert into jxc_dept (de_sn,de_name) values ('D01','一车间')");
        Head h{"CJ" + velko::today().addDays(-2).toString("yyMMdd") + "10001",
               velko::today().addDays(-2).toString("yyyy-MM-dd") + " 08:00"};
        h.party = "200001";
        h.ckSn = kCk2;
        h.uSn = "400001";
        writeCgjh(h, {{"G1", 5000, 10}, {"G2", 5000, 10}});
        postCgjh(h.djh);
    }

    QString save(doc::DocEntry& e)
    {
        e.openGridViewData();
        e.updateBottomJe();
        m_prompt.answerYes();
        EXPECT_TRUE(e.save()) << m_prompt.lastText().toStdString();
        return e.savedNumber();
    }

    // An approved order of 30 G1 and 5 G2.
    QString approvedOrder(const Pair& p)
    {
        auto e = completeEntry(p.order(), QString());
        editLine(*e, "G1", 30, p.price);
        editLine(*e, "G2", 5, p.price);
        const QString n = save(*e);
        EXPECT_TRUE(approve(p.order(), n).ok);
        return n;
    }

    // A pending document of the target kind that took the whole of `order`.
    QString pendingTaking(const Pair& p, const QString& order)
    {
        auto e = completeEntry(p.target(), QString());
        EXPECT_TRUE(doc::importOrder(p.link(), *e, order, false)) << m_prompt.lastText().toStdString();
        EXPECT_EQ(num(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(p.target().lineTable), {e->djh()}),
                  2);
        return save(*e);
    }

    static double num(const QString& sql, const SqlParams& params = {}) { return getSqlNumber(sql, params); }

    static QString status(const doc::DocKind& k, const QString& djh)
    {
        return getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(k.hStatus, k.headTable), {djh});
    }

    static double taken(const Pair& p, const QString& order)
    {
        const doc::DocKind& o = p.order();
        return num(QStringLiteral("select sum(%1) from %2 where gl_djh=?").arg(o.receivedCol(), o.lineTable), {order});
    }

    static int ledgerRows(const QString& djh)
    {
        return int(num("select count(*) from jxc_goodslist where gl_djh=?", {djh}));
    }

    // An approved order's lines hold as taken exactly what approved
    // documents took from them; no approved document holds lines of an
    // order that is not approved.
    static void expectTakenHeld(const Pair& p, const QString& order)
    {
        const doc::DocKind& o = p.order();
        const doc::DocKind& t = p.target();
        const bool approved = status(o, order) == QLatin1String("1");
        DataSet d = openQuerySelect(
            QStringLiteral("select a.g_sn,coalesce(a.%1,0) as taken,coalesce((select sum(b.%2) from %3 b,%4 c where "
                           "b.id3=a.id2 and b.g_sn=a.g_sn and b.gl_djh=c.gl_djh and c.%5=1),0) as held from %6 a "
                           "where a.gl_djh=? order by a.id")
                .arg(o.receivedCol(), t.col("sl"), t.lineTable, t.headTable, t.hStatus, o.lineTable),
            {order});
        ASSERT_GT(d.rowCount(), 0);
        for (d.first(); !d.eof(); d.next()) {
            SCOPED_TRACE(order.toStdString() + " " + d.text("g_sn").toStdString());
            if (approved)
                EXPECT_NEAR(d.number("taken"), d.number("held"), 0.000001) << "taken is not what approved documents hold";
            else
                EXPECT_EQ(d.number("held"), 0) << "an approved document took from an order that is not approved";
        }
    }
};

class OrderTaken : public TakenFrom, public ::testing::WithParamInterface<Pair> {};

// The order is un-approved (no approved document holds it yet) while a
// document that took all of it waits; that document's approval is refused,
// naming both, until the order is approved again, which then still offers
// what it had and lets the document take it once.
TEST_P(OrderTaken, DocumentWaitingOnAnUnapprovedOrderIsRefusedUntilTheOrderIsApprovedAgain)
{
    const Pair& p = GetParam();
    const QString order = approvedOrder(p);
    const QString doc = pendingTaking(p, order);
    ASSERT_TRUE(unapprove(p.order(), order).ok);

    const Told refused = approve(p.target(), doc);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.text.contains(doc) && refused.text.contains(order)) << refused.text.toStdString();
    EXPECT_TRUE(refused.text.contains(QStringLiteral("已不是已审核的单据"))) << refused.text.toStdString();
    EXPECT_EQ(status(p.target(), doc), "0");
    EXPECT_EQ(ledgerRows(doc), 0);
    expectTakenHeld(p, order);

    ASSERT_TRUE(approve(p.order(), order).ok);
    EXPECT_EQ(taken(p, order), 0);
    ASSERT_TRUE(approve(p.target(), doc).ok);
    EXPECT_EQ(taken(p, order), 35);
    expectTakenHeld(p, order);
    // Nothing of it is offered again.
    auto again = completeEntry(p.target(), QString());
    doc::importOrder(p.link(), *again, order, false);
    EXPECT_EQ(num(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(p.target().lineTable), {again->djh()}), 0);
    again->discardLines();
    // And the order stays approved while the document holds it.
    const Told kept = unapprove(p.order(), order);
    EXPECT_FALSE(kept.ok);
    EXPECT_TRUE(kept.text.contains(doc)) << kept.text.toStdString();
}

// Un-approved, the order lost a line the document took; approved again,
// the document's approval is refused naming the goods, the order and itself.
TEST_P(OrderTaken, DocumentTakingALineTheOrderNoLongerHasIsRefused)
{
    const Pair& p = GetParam();
    const QString order = approvedOrder(p);
    const QString doc = pendingTaking(p, order);
    ASSERT_TRUE(unapprove(p.order(), order).ok);
    const qint64 g2 = qint64(num(QStringLiteral("select id from %1 where gl_djh=? and g_sn='G2'").arg(p.order().lineTable),
                                 {order}));
    // The pending tab's deletion of the line; the order keeps its other one.
    EXPECT_FALSE(doc::deletePendingLine(p.order(), order, g2));
    ASSERT_EQ(num(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(p.order().lineTable), {order}), 1);
    ASSERT_TRUE(approve(p.order(), order).ok);

    const Told refused = approve(p.target(), doc);
    EXPECT_FALSE(refused.ok);
    for (const QString& named : {doc, order, QStringLiteral("G2"), QStringLiteral("已没有这一商品")})
        EXPECT_TRUE(refused.text.contains(named)) << refused.text.toStdString();
    EXPECT_EQ(status(p.target(), doc), "0");
    EXPECT_EQ(taken(p, order), 0);
    expectTakenHeld(p, order);
}

// Books where an order went back to pending under an approved document
// (as an earlier version let it): approving the order again keeps what the
// document took, and nothing of it is offered twice.
TEST_P(OrderTaken, ApprovalOfTheOrderKeepsWhatApprovedDocumentsTook)
{
    const Pair& p = GetParam();
    const QString order = approvedOrder(p);
    const QString doc = pendingTaking(p, order);
    ASSERT_TRUE(approve(p.target(), doc).ok);
    ASSERT_EQ(taken(p, order), 35);
    execSql(QStringLiteral("update %1 set %2=0 where gl_djh=?").arg(p.order().headTable, p.order().hStatus), {order});

    ASSERT_TRUE(approve(p.order(), order).ok);
    EXPECT_EQ(taken(p, order), 35);
    expectTakenHeld(p, order);
    EXPECT_EQ(num(QStringLiteral("select count(*) from %1 where gl_djh=? and %2=1")
                      .arg(p.order().lineTable, QLatin1String(p.doneFlag)),
                  {order}),
              2);
    auto again = completeEntry(p.target(), QString());
    doc::importOrder(p.link(), *again, order, false);
    EXPECT_EQ(num(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(p.target().lineTable), {again->djh()}), 0);
    again->discardLines();
}

// The other PC un-approves the order it is told, a line at a time (args: the pair).
int unapprovingPc(const QStringList& args)
{
    loadXtcs();
    gCanSeeCbj = gCanSeeSj = true;
    const Pair& p = pairNamed(args.value(0));
    return serveNumbers([&](const QString& order) { return unapprove(p.order(), order); });
}

const bool unapprovingRegistered = registerChildTask("order-unapproval", unapprovingPc);

// This PC approves a document that took a whole order while the other
// un-approves that order, round after round, one starting a little after
// the other by turns: exactly one of the two is done, and the order's
// taken quantities are what the approved documents hold.
TEST_P(OrderTaken, ApprovalAndTheOrdersUnapprovalOnTwoPcs)
{
    ASSERT_TRUE(unapprovingRegistered);
    const Pair& p = GetParam();
    auto other = startChildTask("order-unapproval", {QString::fromLatin1(p.name)}, QProcess::ForwardedErrorChannel);
    ASSERT_EQ(readyLine(*other), "ready") << "the other PC did not start";

    // How long an approval takes alone, and the longest the other's took, in microseconds.
    qint64 span = 0, otherSpan = 0;
    {
        const QString alone = pendingTaking(p, approvedOrder(p));
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(approve(p.target(), alone).ok);
        span = took.nsecsElapsed() / 1000;
    }
    QElapsedTimer clock;
    clock.start();
    int rounds = 0, thereDone = 0;
    for (int round = 0; round < 24 && clock.elapsed() < 25000; ++round) {
        const QString order = approvedOrder(p);
        const QString doc = pendingTaking(p, order);
        SCOPED_TRACE("round " + std::to_string(round) + " " + order.toStdString() + " " + doc.toStdString());
        const qint64 lag = std::max(span, otherSpan) * (round / 2 % 8) / 4;
        other->write(QStringLiteral("%1 %2\n").arg(order).arg(round % 2 ? lag : 0).toUtf8());
        other->waitForBytesWritten(10000);
        lagFor(round % 2 ? 0 : lag);
        QElapsedTimer took;
        took.start();
        const Told here = approve(p.target(), doc);
        span = std::max(span, took.nsecsElapsed() / 1000);
        const Told there = readTold(*other);
        otherSpan = std::max(otherSpan, there.micros);
        ++rounds;
        thereDone += there.ok ? 1 : 0;
        SCOPED_TRACE("here: " + here.text.toStdString() + " / there: " + there.text.toStdString());

        EXPECT_NE(here.ok, there.ok) << "approval and the order's un-approval both or neither told done";
        EXPECT_EQ(status(p.target(), doc), here.ok ? "1" : "0");
        EXPECT_EQ(status(p.order(), order), there.ok ? "0" : "1");
        EXPECT_EQ(ledgerRows(doc), here.ok ? 2 : 0);
        EXPECT_EQ(taken(p, order), here.ok ? 35 : 0);
        expectTakenHeld(p, order);
        if (!here.ok && there.ok) {
            // Approved again, the order offers the whole of itself to the document once.
            EXPECT_TRUE(approve(p.order(), order).ok);
            EXPECT_EQ(taken(p, order), 0);
            EXPECT_TRUE(approve(p.target(), doc).ok);
            EXPECT_EQ(taken(p, order), 35);
            expectTakenHeld(p, order);
        }
        if (HasFailure())
            break;
    }
    // Each PC came first in some rounds: the two met from both sides.
    if (!HasFailure()) {
        EXPECT_GT(thereDone, 0) << rounds << " rounds, the order's un-approval done in none";
        EXPECT_LT(thereDone, rounds) << "the order's un-approval done in every round: the two never met";
    }
    EXPECT_TRUE(quitOtherPc(*other));
}

INSTANTIATE_TEST_SUITE_P(Orders, OrderTaken, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<Pair>& i) { return std::string(i.param.name); });

class RequisitionTaken : public TakenFrom {
protected:
    // An approved requisition of 2 G1 and 3 G2 from warehouse kCk2 for department D01.
    QString approvedRequisition()
    {
        auto e = completeEntry(bmlyKind(), QString());
        editLine(*e, "G1", 2);
        editLine(*e, "G2", 3);
        const QString ly = save(*e);
        EXPECT_TRUE(approve(bmlyKind(), ly).ok);
        return ly;
    }
};

// The other PC enters a return of the whole of requisition args[0] and keeps
// it unsaved until told to quit; it says "ready" and the entry's number.
int returningPc(const QStringList& args)
{
    loadXtcs();
    gCanSeeCbj = gCanSeeSj = true;
    auto e = completeEntry(bmthKind(), QString());
    if (bmthWholeReturn(args.value(0), e->djh(), false) == 0)
        return 1;
    std::cout << "ready " << e->djh().toStdString() << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

const bool returningRegistered = registerChildTask("return-entry", returningPc);

// While another PC holds unsaved return lines taken from the requisition,
// its un-approval is refused naming what is there: a return being entered
// by that operator, not a return number that exists nowhere.
TEST_F(RequisitionTaken, UnapprovalRefusedWhileAReturnIsBeingEnteredNamingIt)
{
    ASSERT_TRUE(returningRegistered);
    const QString ly = approvedRequisition();
    auto other = startChildTask("return-entry", {ly}, QProcess::ForwardedErrorChannel);
    const QString ready = readyLine(*other);
    ASSERT_TRUE(ready.startsWith(QLatin1String("ready LT"))) << ready.toStdString();
    const QString entering = ready.section(QLatin1Char(' '), 1, 1);
    ASSERT_EQ(num("select count(*) from jxc_bmlysp where gl_djh=?", {entering}), 2);

    const Told refused = unapprove(bmlyKind(), ly);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text.toStdString(),
              ("部门领用单" + ly + "的商品正由操作员" + gOperatorName +
               "录入退回单（尚未保存），不能取消审核！\r\n\r\n请该操作员保存退回单后删除其中该领用单的商品，"
               "或在录入中删除这些商品，然后再取消审核！")
                  .toStdString());
    EXPECT_FALSE(refused.text.contains(entering));
    EXPECT_EQ(status(bmlyKind(), ly), "1");
    EXPECT_TRUE(quitOtherPc(*other));
}

// A goods picked for a return (staged) while the requisition was approved,
// the requisition un-approved, then the pick taken into the return and the
// return saved: its approval is refused, naming both, and returns nothing
// to the pending requisition; approved again, the requisition takes it.
TEST_F(RequisitionTaken, ReturnOfAnUnapprovedRequisitionIsRefused)
{
    const QString ly = approvedRequisition();
    const qint64 g1 = qint64(num("select id from jxc_bmlysp where gl_djh=? and g_sn='G1'", {ly}));
    auto e = completeEntry(bmthKind(), QString());
    bmthStage(g1, 2, bmthUnitCost(g1, kCk2, e->header.date), QString(), false);
    ASSERT_TRUE(unapprove(bmlyKind(), ly).ok);
    ASSERT_EQ(bmthCommitStaged(e->djh()), 1);
    const QString lt = save(*e);

    const Told refused = approve(bmthKind(), lt);
    EXPECT_FALSE(refused.ok);
    for (const QString& named : {lt, ly, QStringLiteral("已不是已审核的单据")})
        EXPECT_TRUE(refused.text.contains(named)) << refused.text.toStdString();
    EXPECT_EQ(status(bmthKind(), lt), "0");
    EXPECT_EQ(ledgerRows(lt), 0);
    EXPECT_EQ(num("select coalesce(ly_hhsl,0) from jxc_bmlysp where id=?", {g1}), 0);

    ASSERT_TRUE(approve(bmlyKind(), ly).ok);
    ASSERT_TRUE(approve(bmthKind(), lt).ok);
    EXPECT_EQ(num("select ly_hhsl from jxc_bmlysp where id=?", {g1}), 2);
}

} // namespace taken_from
