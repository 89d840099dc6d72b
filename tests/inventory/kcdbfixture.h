#pragma once
// A book for transfers through the document frame: two warehouses, an
// employee flagged for stock work, goods with an auxiliary unit, stock in
// the source warehouse only.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/navigation.h"
#include "inventory/register.h"
#include "platform/modal.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "inventory/kcdbkind.h"
#include "platform/clock.h"
#include "posting/postdoc.h"

#include <QPushButton>
#include <QTest>
#include <memory>

namespace velko::test {

inline const QString kSourceCk = QStringLiteral("100001");
inline const QString kTargetCk = QStringLiteral("300001");

class KcdbTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj='0',cs_fzdw=1,cs_possk=0,cs_zjews=0,cs_xsws=2,cs_jews=2,cs_djrq=0,"
                "cs_kc=0,cs_dbdj='0',cs_cgyh=0");
        loadXtcs();
        addGoods(GoodsSpec{"G1", "螺丝", 10});
        addGoods(GoodsSpec{"G2", "螺母", 5});
        addGoods(GoodsSpec{"G3", "垫片", 2});
        const struct {
            const char* sn;
            const char* code;
            double sj;
        } codes[] = {{"G1", "690001", 15}, {"G2", "690002", 8}, {"G3", "690003", 3}};
        for (const auto& c : codes)
            execSql("update jxc_goods set g_sptm=?,g_sj=? where g_sn=?", {c.code, c.sj, c.sn});
        execSql("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_sj) values ('G1','箱','690012',12,100,170)");
        addEmployee("400001", "张三");
        addWarehouse(kTargetCk, "二号仓");
        sourceName = getSqlValue("select ck_name from jxc_ckxx where ck_sn=?", {kSourceCk});
        // 50 of G1 at 10 and 20 of G2 at 5 in the source; G3 stocked nowhere.
        Head h{"CJ26063010001", "2026-06-30 08:00"};
        h.ckSn = kSourceCk;
        writeCgjh(h, {{"G1", 50, 10}, {"G2", 20, 5}});
        postCgjh(h.djh);
    }

    static QString today() { return velko::today().toString("yyyy-MM-dd"); }

    // A new entry set up as the window's activation does, with the header complete.
    std::unique_ptr<doc::DocEntry> newEntry() const
    {
        auto e = std::make_unique<doc::DocEntry>(kcdbKind());
        e->header.date = today();
        e->initTab();
        e->header.ckSn = kSourceCk;
        e->header.ckName = sourceName;
        e->header.ckSn2 = kTargetCk;
        e->header.ckName2 = "二号仓";
        e->header.uSn = "400001";
        e->header.uName = "张三";
        return e;
    }

    // A line as the picker writes it: quantity in base units at cost.
    static void addLine(doc::DocEntry& e, const QString& gSn, double qty, double dj, double sj = 0)
    {
        doc::LineValues v;
        v.gSn = gSn;
        v.sl = v.zsl = qty;
        v.dj = dj;
        v.sj = sj;
        v.zje = kcdbAmount(dj, sj, qty);
        v.dwName = QStringLiteral("个");
        e.insertLine(v);
        e.openGridViewData();
    }

    // A pending transfer of `qty` of G1 saved through the frame; its number.
    QString savedPending(double qty, const QString& note = {})
    {
        auto e = newEntry();
        addLine(*e, "G1", qty, 10);
        e->header.note = note;
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        return e->savedNumber();
    }

    static int status(const QString& djh)
    {
        return int(getSqlNumber("select coalesce(max(db_status),-1) from jxc_kcdbd where gl_djh=?", {djh}));
    }
    static double stock(const QString& gSn, const QString& ck)
    {
        return getSqlNumber("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {gSn, ck});
    }

    QString sourceName;
};

// The same book with the inventory windows registered, for tests that
// drive them through their widgets with the modal runner.
class KcdbFormsTest : public KcdbTest {
protected:
    void SetUp() override
    {
        KcdbTest::SetUp();
        clearFormRegistry();
        registerInventoryForms();
    }
    void TearDown() override
    {
        setModalHandler({});
        clearFormRegistry();
        KcdbTest::TearDown();
    }
    static void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

} // namespace velko::test
