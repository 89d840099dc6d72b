// Two PCs act on one document at the same moment: a second process of this
// test program is the other PC, on the same books. Round after round a fresh
// document is made and both act on it at once (approval and an edit of one
// of its lines; header change and un-approval; header change and approval;
// approval and deletion; header change and deletion), for the kinds that go
// through the shared approval, un-approval, header change and deletion.
// After every round each approved document holds exactly the ledger, party
// and cash rows an approval of it alone writes, a pending one none, no row
// stands under a number without an approved head, and what each PC was told
// is what the books hold: the one told it was done did it, the other was
// refused.
#include "../posting/postfixture.h"
#include "docbuilders.h"
#include "fixture.h"
#include "otherpc.h"

#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/dockind.h"
#include "docframe/headerchange.h"
#include "docframe/lineeditor.h"
#include "inventory/bsbykind.h"
#include "inventory/kcdbkind.h"
#include "inventory/kcpdkind.h"
#include "platform/clock.h"
#include "posting/postdoc.h"
#include "production/bmlykind.h"
#include "production/bmthkind.h"
#include "production/scrkkind.h"
#include "purchasing/cgjhkind.h"
#include "purchasing/cgthkind.h"
#include "purchasing/modidatejh.h"
#include "sales/modidatexs.h"
#include "sales/spxskind.h"
#include "sales/xsthkind.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QProcess>
#include <iostream>
#include <memory>
#include <string>

using namespace velko;
using namespace velko::test;

namespace document_race {

constexpr int kRounds = 40;

enum class Op { Approve, Unapprove, EditLine, ChangeApproved, ChangePending, Delete };

const char* opName(Op o)
{
    switch (o) {
    case Op::Approve: return "approve";
    case Op::Unapprove: return "unapprove";
    case Op::EditLine: return "edit";
    case Op::ChangeApproved: return "change-approved";
    case Op::ChangePending: return "change-pending";
    case Op::Delete: return "delete";
    }
    return "";
}

Op opNamed(const QString& s)
{
    for (Op o : {Op::Approve, Op::Unapprove, Op::EditLine, Op::ChangeApproved, Op::ChangePending, Op::Delete})
        if (s == QLatin1String(opName(o)))
            return o;
    return Op::Approve;
}

struct RaceKind {
    const char* name;
    const doc::DocKind& (*kind)();
    // The header change of a trade kind; null: the pending date change of the stock kinds.
    const QList<const doc::HeaderChangeKind*>& (*headerKinds)();
};

const RaceKind kKinds[] = {
    {"Receipt", cgjhKind, purchaseHeaderKinds},
    {"PurchaseReturn", cgthKind, purchaseHeaderKinds},
    {"Sale", spxsKind, salesHeaderKinds},
    {"SalesReturn", xsthKind, salesHeaderKinds},
    {"Transfer", kcdbKind, nullptr},
    {"Loss", bsKind, nullptr},
    {"Gain", byKind, nullptr},
    {"Stocktake", kcpdKind, nullptr},
    {"Requisition", bmlyKind, nullptr},
    {"DepartmentReturn", bmthKind, nullptr},
    {"ProductionReceipt", scrkKind, nullptr},
    {"ProductionReturn", sctkKind, nullptr},
};

const RaceKind& raceKind(const QString& name)
{
    for (const RaceKind& k : kKinds)
        if (name == QLatin1String(k.name))
            return k;
    return kKinds[0];
}

QString yesterdayText() { return velko::today().addDays(-1).toString("yyyy-MM-dd"); }

// One operation on `djh` as the window runs it, with the operator answering Yes.
Told runOp(const RaceKind& rk, Op op, const QString& djh)
{
    const doc::DocKind& k = rk.kind();
    ScriptedPrompt prompt;
    for (int i = 0; i < 6; ++i)
        prompt.answerYes();
    Told t;
    switch (op) {
    case Op::Approve: {
        doc::DocEntry e(k);
        t.ok = e.checkDj(djh);
        t.number = djh;
        break;
    }
    case Op::Unapprove:
        t.ok = doc::unapproveAll(k, {djh}).done == 1;
        t.number = djh;
        break;
    case Op::EditLine: {
        // The pending tab's line editor: one more of the first line, then back.
        const qint64 id = qint64(getSqlNumber(QStringLiteral("select min(id) from %1 where gl_djh=?").arg(k.lineTable),
                                              {djh}));
        const doc::DocHeader h = doc::savedHeader(k, djh);
        int done = 0;
        for (int step = 0; step < 2; ++step) {
            doc::LineEditor ed(k);
            ed.ckSn = h.ckSn;
            ed.header = &h;
            const QString g =
                getSqlValue(QStringLiteral("select g_sn from %1 where id=?").arg(k.lineTable), {id});
            ed.load(doc::EditorMode::ModiPending, g, id, nullptr);
            ed.setQuantity(ed.Q + (step == 0 ? 1 : -1));
            const QString r = ed.ok(nullptr);
            // The pending tab sums the head again once the editor closes.
            doc::updateCheckShdjYfje(k, djh);
            if (!r.isEmpty()) {
                t.text = r;
                break;
            }
            ++done;
        }
        t.ok = done == 2;
        t.number = QString::number(done);
        break;
    }
    case Op::ChangeApproved:
    case Op::ChangePending: {
        const bool approved = op == Op::ChangeApproved;
        if (rk.headerKinds) {
            doc::HeaderChange hc(rk.headerKinds());
            if (!hc.load(djh, approved ? QStringLiteral("jthcx")
                                       : (k.headerChangeMode.isEmpty() ? k.tag : k.headerChangeMode))) {
                // The dialog then shows the number with 保存 disabled.
                t.text = djh + QStringLiteral("：不能保存");
                break;
            }
            hc.changeDate(yesterdayText());
            t.ok = hc.save();
            t.number = t.ok ? hc.savedNumber() : QString();
        } else {
            doc::PendingDateChange pc;
            pc.load(djh, velko::today().toString("yyyy-MM-dd"), QString());
            pc.changeDate(yesterdayText());
            t.number = doc::rewritePendingDate(k, djh, pc.number, yesterdayText(), QStringLiteral("改日期"));
            t.ok = !t.number.isEmpty();
        }
        break;
    }
    case Op::Delete:
        t.ok = doc::deletePendingDoc(k, djh);
        t.number = djh;
        break;
    }
    if (t.text.isEmpty())
        t.text = prompt.lastText();
    return t;
}

// The other PC: kind args[0], operation args[1]; for every number read on
// its standard input it runs the operation and answers on one line "ok" or
// "no", the number (an edit: how many of its two steps were done), the
// microseconds it took and the message shown.
int otherPc(const QStringList& args)
{
    loadXtcs();
    gCanSeeCbj = gCanSeeSj = true;
    const RaceKind& rk = raceKind(args.value(0));
    const Op op = opNamed(args.value(1));
    return serveNumbers([&](const QString& djh) { return runOp(rk, op, djh); });
}

const bool raceRegistered = registerChildTask("document-race", otherPc);

struct Pair {
    const char* name;
    Op here, there; // this PC's operation, the other PC's
    bool startApproved;
};

const Pair kApproveEdit{"ApprovalAndLineEdit", Op::Approve, Op::EditLine, false};
const Pair kChangeUnapprove{"ApprovedChangeAndUnapproval", Op::ChangeApproved, Op::Unapprove, true};
const Pair kChangeApprove{"PendingChangeAndApproval", Op::ChangePending, Op::Approve, false};
const Pair kApproveDelete{"ApprovalAndDeletion", Op::Approve, Op::Delete, false};
const Pair kChangeDelete{"PendingChangeAndDeletion", Op::ChangePending, Op::Delete, false};

struct Case {
    Pair pair;
    const char* kind;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.pair.name << "/" << c.kind; }

// The rows of one number: ledger, party and cash.
struct Rows {
    int ledger = 0, party = 0, cash = 0;
    bool operator==(const Rows&) const = default;
};
void PrintTo(const Rows& r, std::ostream* os)
{
    *os << "ledger " << r.ledger << ", party " << r.party << ", cash " << r.cash;
}

class DocumentRace : public BooksTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj=0,cs_sprk=0,cs_spck=0,cs_cgje=0,cs_xsje=0,cs_cgdj=0,cs_xsdj=0,cs_fzdw=0,"
                "cs_possk=0,cs_kc=0,cs_ct=0,cs_employ=0,cs_zjews=0,cs_xsws=2,cs_jews=2,cs_cbjs=2,cs_djrq=0,"
                "cs_xsjgts=1,cs_activatets=1,cs_cs016=0,cs_djzddy=0,cs_tax=0,cs_cs001=0,cs_cs007=0,cs_cs008=0,"
                "cs_cgyh=0,cs_dbdj='0'");
        loadXtcs();
        gCanSeeCbj = gCanSeeSj = true;
        for (const char* g : {"G1", "G2"}) {
            addGoods(GoodsSpec{QString::fromLatin1(g), QString::fromLatin1(g), g[1] == '1' ? 10.0 : 4.0});
            execSql("update jxc_goods set g_sj=g_pjjj*1.5,g_lsj=g_pjjj*2,g_jj=g_pjjj where g_sn=?",
                    {QString::fromLatin1(g)});
        }
        execSql("update jxc_goods set gc_sn=(select min(gc_sn) from jxc_goodsclass where gc_pid<>0)");
        addSupplier("200001", "甲供货商");
        addCustomer("200001", "甲客户");
        addEmployee("400001", "张三");
        addWarehouse(kCk2, "二号仓");
        execSql("insert into jxc_dept (de_sn,de_name) values ('D01','一车间')");
        mainName = getSqlValue("select ck_name from jxc_ckxx where ck_sn=?", {kMain});
        const QString y = velko::today().addDays(-2).toString("yyMMdd");
        int n = 0;
        for (const QString& ck : {kCk2, kMain}) {
            Head h{"CJ" + y + QString::number(10001 + n++),
                   velko::today().addDays(-2).toString("yyyy-MM-dd") + " 08:00"};
            h.party = "200001";
            h.ckSn = ck;
            h.uSn = "400001";
            writeCgjh(h, {{"G1", 5000, 10}, {"G2", 5000, 4}});
            postCgjh(h.djh);
            m_opening << h.djh;
        }
    }

    const RaceKind& rk() const { return raceKind(QString::fromLatin1(GetParam().kind)); }
    const doc::DocKind& k() const { return rk().kind(); }

    std::unique_ptr<doc::DocEntry> entry(const doc::DocKind& kind) const { return completeEntry(kind, mainName); }
    static void edit(doc::DocEntry& e, const QString& g, double qty, double price = -1) { editLine(e, g, qty, price); }
    static void add(doc::DocEntry& e, const QString& g, double qty, double dj) { addStockLine(e, g, qty, dj); }

    QString save(doc::DocEntry& e)
    {
        m_prompt.answerYes();
        EXPECT_TRUE(e.save()) << m_prompt.lastText().toStdString();
        return e.savedNumber();
    }

    bool approve(const doc::DocKind& kind, const QString& djh)
    {
        doc::DocEntry e(kind);
        return e.checkDj(djh);
    }

    // A pending document of the kind, as its window writes it.
    QString makePending()
    {
        const doc::DocKind& kind = k();
        const QString p = kind.prefix;
        if (p == "CJ" || p == "CT" || p == "XS" || p == "XT") {
            auto e = entry(kind);
            edit(*e, "G1", 3, p == "XS" || p == "XT" ? 15 : 10);
            edit(*e, "G2", 2, p == "XS" || p == "XT" ? 6 : 4);
            return save(*e);
        }
        if (p == "PD") {
            auto e = entry(kind);
            e->addByBarcode("G1", true);
            e->addByBarcode("G2", true);
            // Ten short of the book, whatever the stocktakes before left.
            const qint64 g1 =
                qint64(getSqlNumber("select id from jxc_kcpdsp where g_sn='G1' and gl_djh=?", {e->djh()}));
            const double book = getSqlNumber("select kc_sl from jxc_kcpdsp where id=?", {g1});
            EXPECT_EQ(kcpdWriteCount(g1, book - 10, kCk2, false), QString());
            return save(*e);
        }
        if (p == "LY") {
            auto e = entry(kind);
            edit(*e, "G1", 2);
            edit(*e, "G2", 3);
            return save(*e);
        }
        if (p == "LT") {
            auto r = entry(bmlyKind());
            edit(*r, "G1", 2);
            edit(*r, "G2", 3);
            const QString ly = save(*r);
            EXPECT_TRUE(approve(bmlyKind(), ly));
            auto e = entry(kind);
            EXPECT_GT(bmthWholeReturn(ly, e->djh(), false), 0);
            e->openGridViewData();
            e->updateBottomJe();
            return save(*e);
        }
        auto e = entry(kind);
        add(*e, "G1", 2, 10);
        add(*e, "G2", 3, 4);
        return save(*e);
    }

    Rows rowsOf(const QString& djh) const
    {
        return {int(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=?", {djh})),
                int(getSqlNumber("select count(*) from jxc_ysyfk where gl_djh=?", {djh})),
                int(getSqlNumber("select count(*) from jxc_xjyh where gl_djh=?", {djh}))};
    }

    // The heads of the kind's numbers made here: number and status, one row each.
    QMap<QString, QStringList> heads() const
    {
        QMap<QString, QStringList> out;
        DataSet d = openQuerySelect(QStringLiteral("select gl_djh,%1 from %2 where gl_djh like ?")
                                        .arg(k().hStatus, k().headTable),
                                    {k().prefix + QLatin1Char('%')});
        for (d.first(); !d.eof(); d.next())
            if (!m_opening.contains(d.text("gl_djh")))
                out[d.text("gl_djh")] << d.text(k().hStatus);
        return out;
    }

    // Every approved document holds exactly what an approval of it alone
    // writes, its ledger rows the quantities of its lines; a pending one,
    // and any number without an approved head, none.
    void expectBooksWhole(const Rows& approvedRows) const
    {
        const doc::DocKind& kind = k();
        const QMap<QString, QStringList> h = heads();
        for (auto it = h.begin(); it != h.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(it.value().size(), 1) << "heads under one number";
            const bool approved = it.value().contains(QStringLiteral("1"));
            EXPECT_EQ(rowsOf(it.key()), approved ? approvedRows : Rows{});
            if (approved && kind.prefix != QLatin1String("PD") && kind.prefix != QLatin1String("DB"))
                EXPECT_NEAR(std::abs(getSqlNumber("select sum(gl_sl) from jxc_goodslist where gl_djh=?", {it.key()})),
                            std::abs(getSqlNumber(QStringLiteral("select sum(%1) from %2 where gl_djh=?")
                                                      .arg(kind.col("sl"), kind.lineTable),
                                                  {it.key()})),
                            0.0001)
                    << "the ledger holds other quantities than the lines";
        }
        for (const char* table : {"jxc_goodslist", "jxc_ysyfk", "jxc_xjyh"}) {
            DataSet d = openQuerySelect(QStringLiteral("select distinct gl_djh from %1 where gl_djh like ?")
                                            .arg(QLatin1String(table)),
                                        {kind.prefix + QLatin1Char('%')});
            for (d.first(); !d.eof(); d.next())
                if (!m_opening.contains(d.text("gl_djh")))
                    EXPECT_TRUE(h.value(d.text("gl_djh")).contains(QStringLiteral("1")))
                        << table << " rows under " << d.text("gl_djh").toStdString() << " without an approved head";
        }
    }

    QString mainName;
    QStringList m_opening;
};

// The status of `djh` as a word: "none", "pending", "approved".
std::string statusOf(const QMap<QString, QStringList>& heads, const QString& djh)
{
    if (!heads.contains(djh))
        return "none";
    return heads[djh].contains(QStringLiteral("1")) ? "approved" : "pending";
}

TEST_P(DocumentRace, EachPcIsToldWhatTheBooksHold)
{
    ASSERT_TRUE(raceRegistered);
    const Pair& pair = GetParam().pair;
    // What an approval of such a document alone writes.
    const QString ref = makePending();
    ASSERT_TRUE(approve(k(), ref));
    m_opening << ref;
    const Rows approvedRows = rowsOf(ref);
    ASSERT_GT(approvedRows.ledger, 0);

    auto other = startChildTask("document-race", {QString::fromLatin1(GetParam().kind), opName(pair.there)},
                                QProcess::ForwardedErrorChannel);
    ASSERT_EQ(readyLine(*other), "ready") << "the other PC did not start";

    QElapsedTimer clock;
    clock.start();
    // The rounds each PC's operation was done in.
    int hereDone = 0, thereDone = 0, rounds = 0;

    // How long this PC's operation takes when alone, and the longest the
    // other's took, in microseconds.
    qint64 span = 0, otherSpan = 0;
    {
        const QString alone = makePending();
        if (pair.startApproved)
            ASSERT_TRUE(approve(k(), alone));
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(runOp(rk(), pair.here, alone).ok);
        span = took.nsecsElapsed() / 1000;
    }
    for (int round = 0; round < kRounds && clock.elapsed() < 20000; ++round) {
        const QString n0 = makePending();
        ASSERT_FALSE(n0.isEmpty());
        if (pair.startApproved)
            ASSERT_TRUE(approve(k(), n0));
        const int before = int(heads().size());
        SCOPED_TRACE("round " + std::to_string(round) + " " + n0.toStdString());
        // One PC starts a little later than the other, by turns and by a
        // growing part of the time the longer of the two operations takes
        // (the longest seen: a loaded machine slows both), up to twice that,
        // so that the two meet at every point of their runs and each comes
        // first in some rounds.
        const qint64 lag = std::max(span, otherSpan) * (round / 2 % 8) / 4;
        other->write(QStringLiteral("%1 %2\n").arg(n0).arg(round % 2 ? lag : 0).toUtf8());
        other->waitForBytesWritten(10000);
        lagFor(round % 2 ? 0 : lag);
        QElapsedTimer took;
        took.start();
        const Told here = runOp(rk(), pair.here, n0);
        span = std::max(span, took.nsecsElapsed() / 1000);
        const Told there = readTold(*other);
        otherSpan = std::max(otherSpan, there.micros);
        ++rounds;

        hereDone += here.ok ? 1 : 0;
        // An edit counts once its first step was done.
        thereDone += there.ok || (pair.there == Op::EditLine && there.number != QLatin1String("0")) ? 1 : 0;
        SCOPED_TRACE("here: " + here.text.toStdString() + " / there: " + there.text.toStdString());
        // A refusal names the document (a deletion's is the tab's own message).
        if (!here.ok)
            EXPECT_TRUE(here.text.contains(n0)) << here.text.toStdString();
        if (!there.ok && pair.there != Op::Delete && there.number != QLatin1String("1"))
            EXPECT_TRUE(there.text.contains(n0)) << there.text.toStdString();
        const QMap<QString, QStringList> h = heads();
        switch (pair.here) {
        case Op::Approve:
            if (pair.there == Op::EditLine) {
                EXPECT_EQ(statusOf(h, n0), here.ok ? "approved" : "pending");
                // Both edits done: the line is as it was; one done: the approval came between.
                const double orig = getSqlNumber(QStringLiteral("select %1 from %2 where gl_djh=? order by id limit 1")
                                                     .arg(k().col("sl"), k().lineTable),
                                                 {ref});
                const double now = getSqlNumber(QStringLiteral("select %1 from %2 where gl_djh=? order by id limit 1")
                                                    .arg(k().col("sl"), k().lineTable),
                                                {n0});
                EXPECT_EQ(now, orig + (there.number == QLatin1String("1") ? 1 : 0));
            } else {
                // Approval and deletion: exactly one of the two was done.
                EXPECT_NE(here.ok, there.ok);
                EXPECT_EQ(statusOf(h, n0), here.ok ? "approved" : there.ok ? "none" : "pending");
                EXPECT_EQ(int(h.size()), there.ok ? before - 1 : before);
            }
            break;
        case Op::ChangeApproved:
            EXPECT_NE(here.ok, there.ok) << "header change and un-approval both or neither told done";
            if (here.ok) {
                EXPECT_EQ(statusOf(h, here.number), "approved");
                EXPECT_EQ(statusOf(h, n0), "none");
            } else {
                EXPECT_EQ(statusOf(h, n0), there.ok ? "pending" : "approved");
            }
            EXPECT_EQ(int(h.size()), before);
            break;
        case Op::ChangePending:
            EXPECT_NE(here.ok, there.ok) << "header change and the other both or neither told done";
            if (here.ok) {
                EXPECT_EQ(statusOf(h, here.number), "pending");
                EXPECT_EQ(statusOf(h, n0), "none");
                EXPECT_EQ(int(h.size()), before);
            } else if (pair.there == Op::Approve) {
                EXPECT_EQ(statusOf(h, n0), there.ok ? "approved" : "pending");
                EXPECT_EQ(int(h.size()), before);
            } else {
                EXPECT_EQ(statusOf(h, n0), there.ok ? "none" : "pending");
                EXPECT_EQ(int(h.size()), there.ok ? before - 1 : before);
            }
            break;
        default: break;
        }
        expectBooksWhole(approvedRows);
        if (HasFailure())
            break;
    }
    // Each PC came first in some rounds: the two met from both sides.
    if (!HasFailure()) {
        EXPECT_GT(thereDone, 0) << rounds << " rounds, the other PC's operation done in none";
        EXPECT_LT(thereDone, rounds) << "the other PC's operation done in every round: the two never met";
    }
    EXPECT_TRUE(quitOtherPc(*other));
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const char* trade : {"Receipt", "PurchaseReturn", "Sale", "SalesReturn"})
        for (const Pair& p : {kApproveEdit, kChangeUnapprove, kChangeApprove, kApproveDelete, kChangeDelete})
            out.push_back({p, trade});
    for (const char* stock : {"Transfer", "Loss", "Gain", "Stocktake", "Requisition", "DepartmentReturn",
                              "ProductionReceipt", "ProductionReturn"})
        for (const Pair& p : {kChangeApprove, kApproveDelete, kChangeDelete})
            out.push_back({p, stock});
    return out;
}


INSTANTIATE_TEST_SUITE_P(Kinds, DocumentRace, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.pair.name) + "_" + i.param.kind;
                         });

} // namespace document_race
