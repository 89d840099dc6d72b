#pragma once
// A book with goods in stock (received at cost by an approved receipt), a
// customer with an agreed price, a warehouse and an employee for entering
// sales through the document frame.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/lineeditor.h"
#include "platform/clock.h"
#include "posting/postdoc.h"
#include "sales/spxskind.h"

#include <QDate>
#include <memory>

namespace velko::test {

class SaleTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj=0,cs_spck=0,cs_xsje=0,cs_xsdj=0,cs_fzdw=0,cs_possk=0,cs_kc=0,"
                "cs_zjews=0,cs_xsws=2,cs_jews=2,cs_cbjs=2,cs_djrq=0,cs_xsjgts=1,cs_activatets=1,cs_djzddy=0,"
                "cs_tax=0,cs_zdzk=null,cs_cs001=0,cs_cs013=0,cs_cs009=0");
        loadXtcs();
        addGoods(GoodsSpec{"G1", "螺丝", 6});
        addGoods(GoodsSpec{"G2", "螺母", 3});
        addGoods(GoodsSpec{"G3", "垫片", 1.5});
        execSql("update jxc_goods set g_sj=10,g_lsj=12,g_jj=5,g_sptm='6900000000011' where g_sn='G1'");
        execSql("update jxc_goods set g_sj=4,g_lsj=5,g_jj=2,g_sptm='6900000000028' where g_sn='G2'");
        execSql("update jxc_goods set g_sj=2,g_lsj=2.5,g_jj=1,g_sptm='6900000000035' where g_sn='G3'");
        addCustomer("200001", "甲客户");
        addSupplier("500001", "甲供货商");
        addEmployee("400001", "张三");
        addWarehouse("300001", "二号仓");
        // The customer's agreed price of G1.
        execSql("insert into jxc_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,a_name) values ('G1',9,'200001',?,'admin')",
                {yesterday()});
        receive("CJ" + velko::today().addDays(-1).toString("yyMMdd") + "10001",
                {{"G1", 20, 6}, {"G2", 10, 3}, {"G3", 5, 1.5}});
    }

    static QString today() { return velko::today().toString("yyyy-MM-dd"); }
    static QString yesterday() { return velko::today().addDays(-1).toString("yyyy-MM-dd"); }

    // Goods come into warehouse 300001 at cost through an approved receipt dated yesterday.
    void receive(const QString& djh, const std::vector<Line>& lines)
    {
        Head h;
        h.djh = djh;
        h.date = yesterday() + " 08:00";
        h.party = "500001";
        h.ckSn = "300001";
        h.uSn = "400001";
        writeCgjh(h, lines);
        postCgjh(djh);
    }

    // A new sale (or another sales kind's document) set up as the window's
    // activation does, with the header complete.
    std::unique_ptr<doc::DocEntry> newEntry(const doc::DocKind& kind = spxsKind())
    {
        auto e = std::make_unique<doc::DocEntry>(kind);
        e->header.date = today();
        e->initTab();
        e->header.partySn = "200001";
        e->header.partyName = "甲客户";
        gKhSn = "200001";
        e->header.ckSn = "300001";
        e->header.ckName = "二号仓";
        e->header.uSn = "400001";
        e->header.uName = "张三";
        e->header.kmmc = "现金";
        return e;
    }

    // `n` pending sales of `qty` of goods `g`, each entered through the line editor; their numbers.
    QStringList pendingSales(const QString& g, double qty, int n)
    {
        QStringList numbers;
        for (int i = 0; i < n; ++i) {
            auto e = newEntry();
            doc::LineEditor ed(spxsKind());
            ed.load(doc::EditorMode::New, g, 0, e.get());
            ed.setQuantity(qty);
            EXPECT_TRUE(ed.ok(e.get()).isEmpty());
            m_prompt.answerYes();
            EXPECT_TRUE(e->save());
            numbers << e->savedNumber();
        }
        return numbers;
    }

    static double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }
    static QString val(const QString& sql, const SqlParams& p = {}) { return getSqlValue(sql, p); }
    static double stock(const QString& g) { return num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='300001'", {g}); }
};

} // namespace velko::test
