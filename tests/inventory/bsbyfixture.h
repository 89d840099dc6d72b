#pragma once
// A book for losses and gains through the document frame: one warehouse
// with 20 of G1 at 10.00 and 10 of G2 at 4.50, an employee flagged for
// stock work, total decimals 2.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "inventory/bsbykind.h"
#include "platform/clock.h"
#include "posting/postdoc.h"

#include <memory>

namespace velko::test {

inline const QString kBsbyCk = QStringLiteral("100001");

class BsbyTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj='0',cs_zjews=1,cs_xsws=2,cs_jews=2,cs_djrq=0,cs_kc=0,cs_cgyh=0");
        loadXtcs();
        addGoods(GoodsSpec{"G1", "螺丝", 10});
        addGoods(GoodsSpec{"G2", "螺母", 4.5});
        // Goods always stand in a class; the lists join it.
        execSql("update jxc_goods set gc_sn=(select min(gc_sn) from jxc_goodsclass where gc_pid<>0)");
        addEmployee("400001", "张三");
        ckName = getSqlValue("select ck_name from jxc_ckxx where ck_sn=?", {kBsbyCk});
        Head h{"CJ26063010001", "2026-06-30 08:00"};
        writeCgjh(h, {{"G1", 20, 10}, {"G2", 10, 4.5}});
        postCgjh(h.djh);
    }

    static QString today() { return velko::today().toString("yyyy-MM-dd"); }

    std::unique_ptr<doc::DocEntry> newEntry(const doc::DocKind& k) const
    {
        auto e = std::make_unique<doc::DocEntry>(k);
        e->header.date = today();
        e->initTab();
        e->header.ckSn = kBsbyCk;
        e->header.ckName = ckName;
        e->header.uSn = "400001";
        e->header.uName = "张三";
        return e;
    }

    // A line as the picker writes it for the entry: price, quantity, amount rounded, note.
    static void addLine(doc::DocEntry& e, const QString& gSn, double qty, double dj, const QString& note = {})
    {
        const doc::DocKind& k = e.kind();
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name,gl_djh2,idck) values (?,?,?,?,?,?,?,'',0)")
                    .arg(k.lineTable, k.col("sl"), k.col("dj"), k.col("zje"), k.col("note")),
                {e.djh(), gSn, qty, dj, roundRule(qty * dj, 2), note, gOperatorName});
        e.openGridViewData();
    }

    // A pending document of `lines` (goods, quantity, price) saved through the frame; its number.
    QString savedPending(const doc::DocKind& k, const std::vector<std::tuple<const char*, double, double>>& lines,
                         const QString& note = {})
    {
        auto e = newEntry(k);
        for (const auto& [g, q, p] : lines)
            addLine(*e, QLatin1String(g), q, p);
        e->header.note = note;
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        return e->savedNumber();
    }

    static int status(const doc::DocKind& k, const QString& djh)
    {
        return int(getSqlNumber(QStringLiteral("select coalesce(max(%1),-1) from %2 where gl_djh=?")
                                    .arg(k.hStatus, k.headTable),
                                {djh}));
    }
    static double stock(const QString& gSn)
    {
        return getSqlNumber("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {gSn, kBsbyCk});
    }

    QString ckName;
};

} // namespace velko::test
