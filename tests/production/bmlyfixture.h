/*
 * Seeds a fresh book for each requisition test and gives the tests an entry to fill and readers
 * for the outcome. SetUp stores the settings before loading them and creates the goods before the
 * receipt that stocks them. Tests take an entry from newEntry, add lines and save, then check the
 * tables through stock and status.
 */
#pragma once
// A book for department requisitions through the document frame: two
// departments, an employee, goods G1 with a box of 12 (its own barcode),
// G2 and a kit K of 3 × G2, 30 of G1 at 10 and 10 of G2 at 4 in the main
// warehouse.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "platform/clock.h"
#include "posting/postdoc.h"
#include "production/bmlykind.h"

#include <memory>

namespace velko::test {

inline const QString kLyCk = QStringLiteral("100001");

class BmlyTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj='0',cs_zjews=0,cs_xsws=2,cs_jews=2,cs_djrq=0,cs_kc=0,cs_cgyh=0,cs_fzdw=1,"
                "cs_possk=0");
        // Has to follow the update, since the program works from the loaded settings; a test that
        // changes jxc_xtcs loads them again.
        loadXtcs();
        gCanSeeCbj = true;
        addGoods(GoodsSpec{"G1", "钢板", 10});
        addGoods(GoodsSpec{"G2", "螺栓", 4});
        addGoods(GoodsSpec{"G3", "垫片", 1});
        addGoods(GoodsSpec{"K", "支架套件", 0});
        // G1 scans as G100; the box keeps its own code, G1BOX.
        execSql("update jxc_goods set g_sptm=g_sn||'00' where g_sn in ('G1','G2','G3')");
        execSql("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm) values ('G1','箱',12,'G1BOX')");
        execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K','G2',3)");
        addEmployee("400001", "张三");
        execSql("insert into jxc_dept (de_sn,de_name) values ('D01','一车间'),('D02','二车间')");
        mainName = getSqlValue("select ck_name from jxc_ckxx where ck_sn=?", {kLyCk});
        Head h{"CJ26063010001", "2026-06-30 08:00"};
        h.ckSn = kLyCk;
        // G3 is left out on purpose: without a stock row here, its barcode G300 is not found.
        writeCgjh(h, {{"G1", 30, 10}, {"G2", 10, 4}});
        postCgjh(h.djh);
    }

    static QString today() { return velko::today().toString("yyyy-MM-dd"); }

    std::unique_ptr<doc::DocEntry> newEntry() const
    {
        auto e = std::make_unique<doc::DocEntry>(bmlyKind());
        e->header.date = today();
        e->initTab();
        e->header.ckSn = kLyCk;
        e->header.ckName = mainName;
        e->header.uSn = "400001";
        e->header.uName = "张三";
        e->header.partySn = "D01";
        e->header.partyName = "一车间";
        return e;
    }

    static double stock(const QString& gSn)
    {
        // In base units: one box of 12 drawn from 30 leaves 18.
        return getSqlNumber("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {gSn, kLyCk});
    }
    static int status(const QString& djh)
    {
        // max over no rows is null, so a document never saved gives -1, distinct from 0 for
        // pending and 1 for approved.
        return int(getSqlNumber("select coalesce(max(ly_status),-1) from jxc_bmlyd where gl_djh=?", {djh}));
    }

    QString mainName;
};

} // namespace velko::test
