// Two copies of the program logged in under one name enter and approve
// receipts, sales, purchase returns and sales returns of the same goods at
// the same time, through the document entry and its line editor, as their
// windows do: a second process of this test program is the other copy. Both
// draw the same tentative numbers all the time. Every document must end
// under a head of its own with exactly the lines its copy entered, every
// approved one with its ledger rows, and stock, cash and party totals must
// equal those of the same documents entered one after the other.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/firststart.h"
#include "core/globals.h"
#include "core/login.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/lineeditor.h"
#include "platform/clock.h"
#include "posting/postdoc.h"
#include "purchasing/cgjhkind.h"
#include "purchasing/cgthkind.h"
#include "sales/spxskind.h"
#include "sales/xsthkind.h"

#include <QProcess>
#include <functional>
#include <iostream>
#include <string>

using namespace velko;
using namespace velko::test;

namespace {

constexpr int kRounds = 8;
const QString kWarehouse = QStringLiteral("300001");

struct Kind {
    const doc::DocKind& (*kind)();
    bool supplier; // the party is the supplier, else the customer
};
const Kind kKinds[] = {{cgjhKind, true}, {spxsKind, false}, {cgthKind, true}, {xsthKind, false}};

// Every purchase and return is at the goods' cost, so that the cost stays
// the same in whatever order the documents are approved.
double costOf(const QString& g) { return g == QLatin1String("G1") ? 5 : g == QLatin1String("G2") ? 3 : 2; }

struct ScriptLine {
    QString gSn;
    double qty, price;
};
struct ScriptDoc {
    int kind; // into kKinds
    QString note;
    QVector<ScriptLine> lines;
    bool approve;
};

// What the copy tagged `tag` enters: each round a receipt, a sale, a purchase
// return and a sales return, the last left pending every other round. The
// copies name their goods in opposite orders.
QVector<ScriptDoc> script(const QString& tag)
{
    const bool first = tag == QLatin1String("A");
    const QStringList goods = first ? QStringList{"G1", "G2", "G3"} : QStringList{"G3", "G2", "G1"};
    QVector<ScriptDoc> docs;
    for (int i = 0; i < kRounds; ++i) {
        const double k = 1 + i % 3;
        const auto note = [&](const char* what) { return QStringLiteral("%1-%2-%3").arg(tag).arg(i).arg(what); };
        docs.push_back({0, note("in"), {{goods[0], 4 * k, costOf(goods[0])}, {goods[1], 3, costOf(goods[1])},
                                        {goods[2], k, costOf(goods[2])}}, true});
        docs.push_back({1, note("sale"), {{goods[1], k, 2 * costOf(goods[1])}, {goods[2], 2, 1.5 * costOf(goods[2])}},
                        true});
        docs.push_back({2, note("back"), {{goods[2], 1, costOf(goods[2])}, {goods[0], k, costOf(goods[0])}}, true});
        docs.push_back({3, note("return"), {{goods[0], 1, 2 * costOf(goods[0])}}, i % 2 == 0});
    }
    return docs;
}

std::unique_ptr<doc::DocEntry> newDoc(const Kind& k)
{
    auto e = std::make_unique<doc::DocEntry>(k.kind());
    e->header.date = velko::today().toString(QStringLiteral("yyyy-MM-dd"));
    e->initTab();
    if (k.supplier) {
        e->header.partySn = QStringLiteral("200001");
        e->header.partyName = QStringLiteral("甲供货商");
    } else {
        e->header.partySn = QStringLiteral("500001");
        e->header.partyName = QStringLiteral("乙客户");
        gKhSn = e->header.partySn;
    }
    e->header.ckSn = kWarehouse;
    e->header.ckName = QStringLiteral("二号仓");
    e->header.uSn = QStringLiteral("400001");
    e->header.uName = QStringLiteral("张三");
    e->header.kmmc = QStringLiteral("现金");
    return e;
}

// Enters (and approves) the documents of `tag` as the windows do; the
// failures, each said on stderr. `firstLine` runs once, when the first
// line of the first document is in.
int enterDocuments(const QString& tag, std::function<void()> firstLine = {})
{
    int failures = 0;
    const auto fail = [&](const ScriptDoc& d, const QString& why) {
        ++failures;
        fprintf(stderr, "%s: %s\n", qPrintable(d.note), qPrintable(why));
    };
    for (const ScriptDoc& d : script(tag)) {
        try {
            ScriptedPrompt prompt;
            const Kind& k = kKinds[d.kind];
            auto e = newDoc(k);
            for (const ScriptLine& l : d.lines) {
                doc::LineEditor ed(k.kind());
                ed.ckSn = kWarehouse;
                ed.load(doc::EditorMode::New, l.gSn, 0, e.get());
                ed.setPrice(l.price);
                ed.setQuantity(l.qty);
                const QString r = ed.ok(e.get());
                if (!r.isEmpty())
                    fail(d, QStringLiteral("line %1: %2").arg(l.gSn, r));
                if (firstLine) {
                    firstLine();
                    firstLine = nullptr;
                }
            }
            e->header.note = d.note;
            prompt.answerYes();
            if (!e->save()) {
                fail(d, QStringLiteral("not saved: ") + prompt.lastText());
                continue;
            }
            if (d.approve && !e->checkDj(e->savedNumber()))
                fail(d, QStringLiteral("not approved: ") + prompt.lastText());
        } catch (const std::exception& ex) {
            fail(d, QString::fromUtf8(ex.what()));
        }
    }
    return failures;
}

// The other copy: logs in under args[0] with password args[1] and enters
// its documents (tag args[2]); with the first line of the first one in, it
// says "ready" and waits for the parent's line to go on.
int otherCopy(const QStringList& args)
{
    if (!performLogin({kBuiltinZtSn, kBuiltinZtName, kBuiltinDbFile}, args.value(0), args.value(1))) {
        fprintf(stderr, "the other copy could not log in\n");
        return 99;
    }
    return enterDocuments(args.value(2), [] {
        std::cout << "ready" << std::endl;
        std::string go;
        std::getline(std::cin, go);
    });
}

const bool registered = registerChildTask("enter-documents", otherCopy);

struct Login {
    const char* what;
    QString name, password;
};
void PrintTo(const Login& l, std::ostream* os) { *os << l.what; }

QString openingReceipt()
{
    return QStringLiteral("CJ") + velko::today().addDays(-1).toString("yyMMdd") + QStringLiteral("10001");
}

class OneLoginLoad : public BooksTest, public ::testing::WithParamInterface<Login> {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj=0,cs_sprk=0,cs_cgje=0,cs_cgdj=0,cs_fzdw=0,cs_possk=0,cs_zjews=0,"
                "cs_xsws=2,cs_jews=2,cs_djrq=0,cs_xsjgts=1,cs_activatets=1,cs_cs016=0,cs_spck=0,cs_xsje=0,"
                "cs_xsdj=0,cs_kc=0,cs_cbjs=2,cs_djzddy=0,cs_tax=0,cs_zdzk=null,cs_cs001=0,cs_cs013=0,cs_cs009=0,"
                "cs_ct=0,cs_employ=0");
        loadXtcs();
        for (const char* g : {"G1", "G2", "G3"})
            addGoods(GoodsSpec{QString::fromLatin1(g), QString::fromLatin1(g), costOf(QString::fromLatin1(g))});
        addSupplier("200001", "甲供货商");
        addCustomer("500001", "乙客户");
        addEmployee("400001", "张三");
        addWarehouse(kWarehouse, "二号仓");
        // Stock enough for every order of the documents, at the goods' cost.
        Head h{openingReceipt(), velko::today().addDays(-1).toString("yyyy-MM-dd") + QStringLiteral(" 08:00")};
        h.party = "200001";
        h.ckSn = kWarehouse;
        h.uSn = "400001";
        writeCgjh(h, {{"G1", 1000, 5}, {"G2", 1000, 3}, {"G3", 1000, 2}});
        postCgjh(h.djh);
        if (GetParam().name != QLatin1String("admin"))
            execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values ('100002',?,'100001',?,0,0)",
                    {GetParam().name, hashPassword(GetParam().password)});
    }

    static void logIn(const QString& dbFile)
    {
        ASSERT_TRUE(performLogin({kBuiltinZtSn, kBuiltinZtName, dbFile}, GetParam().name, GetParam().password));
        ASSERT_EQ(gOperatorName, GetParam().name);
    }

    // Each document by its note: status, payable and paid, and its lines
    // (goods, quantity, amount); stock, ledger, party and cash totals.
    static QString books()
    {
        QStringList parts;
        for (const Kind& k : kKinds) {
            const doc::DocKind& d = k.kind();
            QStringList docs;
            DataSet heads = openQuerySelect(QStringLiteral("select gl_djh,%1,%2,%3,%4 from %5 where %1<>'' order by %1")
                                                .arg(d.hNote, d.hStatus, d.hDue, d.hPaid, d.headTable));
            for (heads.first(); !heads.eof(); heads.next())
                docs << QStringList{heads.text(d.hNote), heads.text(d.hStatus), heads.text(d.hDue), heads.text(d.hPaid),
                                    queryRows(QStringLiteral("select g_sn,%1,%2 from %3 where gl_djh=? order by g_sn")
                                                  .arg(d.col("sl"), d.col("zje"), d.lineTable),
                                              {heads.text("gl_djh")})
                                        .replace(QLatin1Char('\n'), QLatin1Char(','))}
                            .join(QLatin1Char(' '));
            parts << docs.join(QLatin1Char('\n'));
        }
        parts << queryRows("select g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_zcb from jxc_kcsp order by g_sn,ck_sn")
              << queryRows("select g_sn,g_kc,g_pjjj,g_cgpl,g_xspl from jxc_goods order by g_sn")
              << queryRows("select g_sn,gl_flag,count(*),sum(gl_sl),sum(gl_zje),sum(gl_zcb) from jxc_goodslist "
                           "group by g_sn,gl_flag order by g_sn,gl_flag")
              << queryRows("select k_ghskh,k_type,k_djlx,count(*),sum(k_yfje),sum(k_sfje) from jxc_ysyfk "
                           "group by k_ghskh,k_type,k_djlx order by k_ghskh,k_type,k_djlx")
              << queryRows("select xj_dlx,count(*),sum(xj_je) from jxc_xjyh group by xj_dlx order by xj_dlx")
              << queryRows("select u_sn,u_cgpl,u_xspl from jxc_user order by u_sn");
        return parts.join(QStringLiteral("\n#\n"));
    }

    // Every head holds the lines and the payable its copy entered; an
    // approved one has a ledger row a line and its party row; no line
    // stands without a head.
    static void expectEveryHeadMatchesItsDocument()
    {
        QMap<QString, ScriptDoc> entered;
        for (const QString& tag : {QStringLiteral("A"), QStringLiteral("B")})
            for (const ScriptDoc& d : script(tag))
                entered.insert(d.note, d);
        int seen = 0;
        for (const Kind& k : kKinds) {
            const doc::DocKind& d = k.kind();
            DataSet heads = openQuerySelect(QStringLiteral("select gl_djh,%1,%2,%3 from %4 where gl_djh<>?")
                                                .arg(d.hNote, d.hStatus, d.hDue, d.headTable),
                                            {openingReceipt()});
            for (heads.first(); !heads.eof(); heads.next()) {
                const QString djh = heads.text("gl_djh"), note = heads.text(d.hNote);
                SCOPED_TRACE((djh + QLatin1Char(' ') + note).toStdString());
                ASSERT_TRUE(entered.contains(note));
                const ScriptDoc& want = entered[note];
                ++seen;
                EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(d.headTable), {djh}),
                          1);
                QStringList lines, wantLines;
                double sum = 0;
                for (const ScriptLine& l : want.lines) {
                    wantLines << QStringLiteral("%1:%2").arg(l.gSn).arg(l.qty);
                    sum += l.qty * l.price;
                }
                DataSet ls = openQuerySelect(
                    QStringLiteral("select g_sn,%1 from %2 where gl_djh=?").arg(d.col("sl"), d.lineTable), {djh});
                for (ls.first(); !ls.eof(); ls.next())
                    lines << QStringLiteral("%1:%2").arg(ls.text("g_sn")).arg(ls.number(d.col("sl")));
                lines.sort();
                wantLines.sort();
                EXPECT_EQ(lines.join(QLatin1Char(',')), wantLines.join(QLatin1Char(',')));
                EXPECT_NEAR(std::abs(heads.number(d.hDue)), sum, 0.005);
                EXPECT_NEAR(std::abs(getSqlNumber(QStringLiteral("select sum(%1) from %2 where gl_djh=?")
                                                      .arg(d.col("zje"), d.lineTable),
                                                  {djh})),
                            sum, 0.005);
                EXPECT_EQ(heads.text(d.hStatus), want.approve ? "1" : "0");
                if (want.approve) {
                    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=?", {djh}),
                              want.lines.size());
                    EXPECT_GE(getSqlNumber("select count(*) from jxc_ysyfk where gl_djh=?", {djh}), 1);
                } else {
                    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodslist where gl_djh=?", {djh}), 0);
                }
            }
            EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from %1 l where not exists (select 1 from %2 h "
                                                  "where h.gl_djh=l.gl_djh)")
                                       .arg(d.lineTable, d.headTable)),
                      0)
                << d.lineTable.toStdString() << ": lines without a head";
        }
        EXPECT_EQ(seen, entered.size());
    }
};

} // namespace

TEST_P(OneLoginLoad, DocumentsOfTwoCopiesAtOnceEqualThemOneAfterTheOther)
{
    ASSERT_TRUE(registered);
    // The same documents one after the other, on a copy of the books.
    copyOpenBooks(QStringLiteral("jxc_serial.mdb"));
    openDatabase(QStringLiteral("jxc_serial.mdb"));
    logIn(QStringLiteral("jxc_serial.mdb"));
    ASSERT_EQ(enterDocuments("A") + enterDocuments("B"), 0);
    const QString serial = books();
    openDatabase(kBuiltinDbFile);
    logIn(kBuiltinDbFile);
    auto other = startChildTask("enter-documents", {GetParam().name, GetParam().password, "B"},
                                QProcess::ForwardedErrorChannel);
    while (!other->canReadLine())
        ASSERT_TRUE(other->waitForReadyRead(60000)) << "the other copy did not start";
    ASSERT_EQ(other->readLine().trimmed(), "ready");
    // The other copy holds a line under the first free number: this copy's
    // first document draws that number too. From its first line on, both run.
    const int failures = enterDocuments("A", [&] {
        other->write("go\n");
        other->waitForBytesWritten(10000);
    });
    ASSERT_TRUE(other->waitForFinished(300000));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0) << "the other copy's documents failed (its messages above)";

    expectEveryHeadMatchesItsDocument();
    const QStringList got = books().split(QLatin1Char('\n')), want = serial.split(QLatin1Char('\n'));
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0, shown = 0; i < got.size() && shown < 10; ++i)
        if (got[i] != want[i]) {
            ++shown;
            ADD_FAILURE() << "row " << i << "\n  two copies: " << got[i].toStdString()
                          << "\n  one after the other: " << want[i].toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Logins, OneLoginLoad,
                         ::testing::Values(Login{"BuiltInAdministrator", QStringLiteral("admin"), QString()},
                                           Login{"AnOperator", QStringLiteral("李四"), QStringLiteral("pw")}),
                         [](const ::testing::TestParamInfo<Login>& i) { return std::string(i.param.what); });
