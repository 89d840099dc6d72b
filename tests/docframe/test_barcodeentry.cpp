// The barcode panel's entry as every kind runs it: what a kind's hooks see
// of the entry, and which line a second scan counts up.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/tradekind.h"
#include "platform/clock.h"

#include <algorithm>
#include <memory>

using namespace velko;
using namespace velko::doc;
using namespace velko::test;

namespace {

const QString kCode = QStringLiteral("6901234567892");

// A receipt-like kind on the receipt tables, priced at the goods' fixed cost.
DocKind scanKind()
{
    DocKind k;
    k.prefix = QStringLiteral("CJ");
    k.tag = QStringLiteral("cgjh");
    k.headTable = QStringLiteral("jxc_jhd");
    k.lineTable = QStringLiteral("jxc_jhsp");
    k.lp = QStringLiteral("jh_");
    setTradeColumns(k, QStringLiteral("j_"), QStringLiteral("j_jhrq"));
    k.defaultPrice = [](const QString& gSn, const QString&) {
        return getSqlNumber(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {gSn});
    };
    return k;
}

class BarcodeEntryTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_possk=0,cs_fzdw=0,cs_zjews=0,cs_xsws=2,cs_djrq=0");
        loadXtcs();
        addGoods(GoodsSpec{"G1", "螺丝", 0, false, 4});
        execSql("update jxc_goods set g_sptm=? where g_sn='G1'", {kCode});
    }

    static std::unique_ptr<DocEntry> newEntry(const DocKind& k)
    {
        auto e = std::make_unique<DocEntry>(k);
        e->header.date = velko::today().toString("yyyy-MM-dd");
        e->initTab();
        e->header.ckSn = kCk;
        return e;
    }
};

// Another PC saved a document under the entry's number after the entry's
// line was written: the scan moves the number and the operator's lines with
// it, and a kind's hook that reads the grid finds them under the new number.
TEST_F(BarcodeEntryTest, HooksSeeTheGridUnderTheNumberTheLinesMovedTo)
{
    for (const bool countUp : {false, true}) {
        SCOPED_TRACE(countUp ? "count-up" : "new line");
        execSql("delete from jxc_jhsp");
        execSql("delete from jxc_jhd");
        setXtcs("cs_possk", countUp ? 1 : 0);
        DocKind k = scanKind();
        QStringList seen; // the grid's rows' numbers when the hook ran, and the entry's number
        auto look = [&seen](DocEntry& e) {
            DataSet& l = e.lines();
            for (int i = 0; i < l.rowCount(); ++i)
                seen << l.textAt(i, QStringLiteral("gl_djh"));
            seen << QStringLiteral("entry ") + e.djh();
        };
        k.barcode.insert = [&look](DocEntry& e, const LineValues& v) {
            look(e);
            return e.insertLine(v);
        };
        k.barcode.countUp = [&look](DocEntry& e, qint64 id, const LineValues&) {
            look(e);
            execSql("update jxc_jhsp set jh_sl=jh_sl+1 where id=?", {id});
        };
        auto e = newEntry(k);
        const QString before = e->djh();
        LineValues v;
        v.gSn = QStringLiteral("G1");
        v.sptm = kCode;
        e->insertLine(v);
        e->openGridViewData();
        ASSERT_EQ(e->lines().rowCount(), 1);
        execSql("insert into jxc_jhd (gl_djh,j_jhrq,j_status) values (?,?,0)", {before, e->header.date});

        EXPECT_EQ(e->addByBarcode(kCode, false), countUp ? BarcodeResult::CountedUp : BarcodeResult::Added);
        const QString after = e->djh();
        ASSERT_NE(after, before);
        EXPECT_EQ(seen.join(QLatin1Char(',')).toStdString(), (after + QStringLiteral(",entry ") + after).toStdString());
        EXPECT_EQ(e->lines().rowCount(), countUp ? 1 : 2);
        EXPECT_EQ(getSqlNumber("select count(*) from jxc_jhsp where gl_djh=?", {before}), 0);
    }
}

// With cs_possk a scan counts up the operator's line of the code with the
// lowest id, every time, whatever order the engine keeps the rows in: here
// the line stored first carries the higher id on the server (whose ids come
// from a sequence) and the lower one in a file (ids after the highest).
TEST_F(BarcodeEntryTest, ScansCountUpTheLineOfTheCodeWithTheLowestId)
{
    setXtcs("cs_possk", 1);
    const DocKind k = scanKind();
    auto e = newEntry(k);
    LineValues v;
    v.gSn = QStringLiteral("G1");
    v.sptm = kCode;
    v.sl = 2;
    const qint64 stored = 900000;
    execSql("update jxc_jhsp set id=? where id=?", {stored, e->insertLine(v)});
    v.sl = 7;
    const qint64 later = e->insertLine(v);
    const qint64 first = std::min(stored, later);
    qint64 counted = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(e->addByBarcode(kCode, false, &counted), BarcodeResult::CountedUp) << i;
        EXPECT_EQ(counted, first) << i;
    }
    EXPECT_EQ(getSqlNumber("select jh_sl from jxc_jhsp where id=?", {first}), first == stored ? 5 : 10);
    EXPECT_EQ(getSqlNumber("select jh_sl from jxc_jhsp where id=?", {first == stored ? later : stored}),
              first == stored ? 7 : 2);
}

} // namespace
