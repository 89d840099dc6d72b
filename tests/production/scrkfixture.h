#pragma once
// A book for production receipts and returns through the document frame:
// two departments, an employee flagged for purchase work, goods with their
// three cost prices and barcodes, stock of G1 in the main warehouse.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "platform/clock.h"
#include "posting/postdoc.h"
#include "production/scrkkind.h"

#include <memory>

namespace velko::test {

inline const QString kMainCk = QStringLiteral("100001");

class ScrkTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj='0',cs_zjews=0,cs_xsws=2,cs_jews=2,cs_djrq=0,cs_kc=0,cs_cgdj='0',cs_cgyh=0");
        loadXtcs();
        gCanSeeCbj = true;
        const struct {
            const char* sn;
            const char* name;
            double pjjj, scjj, jj;
            const char* code;
        } goods[] = {{"G1", "成品甲", 10, 11, 12, "690001"}, {"G2", "成品乙", 5, 6, 7, "690002"},
                     {"G3", "成品丙", 2, 3, 4, "690003"}};
        for (const auto& g : goods) {
            addGoods(GoodsSpec{g.sn, g.name, g.pjjj});
            execSql("update jxc_goods set g_scjj=?,g_jj=?,g_sptm=? where g_sn=?", {g.scjj, g.jj, g.code, g.sn});
        }
        addEmployee("400001", "张三");
        execSql("insert into jxc_dept (de_sn,de_name) values ('D01','一车间'),('D02','二车间')");
        mainName = getSqlValue("select ck_name from jxc_ckxx where ck_sn=?", {kMainCk});
        // 8 of G1 at 10 in the main warehouse.
        Head h{"CJ26063010001", "2026-06-30 08:00"};
        h.ckSn = kMainCk;
        writeCgjh(h, {{"G1", 8, 10}});
        postCgjh(h.djh);
    }

    static QString today() { return velko::today().toString("yyyy-MM-dd"); }

    // A new entry set up as the window's activation does, with the header complete.
    std::unique_ptr<doc::DocEntry> newEntry(const doc::DocKind& kind) const
    {
        auto e = std::make_unique<doc::DocEntry>(kind);
        e->header.date = today();
        e->initTab();
        e->header.ckSn = kMainCk;
        e->header.ckName = mainName;
        e->header.uSn = "400001";
        e->header.uName = "张三";
        e->header.partySn = "D01";
        e->header.partyName = "一车间";
        return e;
    }

    static void addLine(doc::DocEntry& e, const QString& gSn, double qty, double dj)
    {
        doc::LineValues v;
        v.gSn = gSn;
        v.sl = qty;
        v.dj = dj;
        v.zje = qty * dj;
        e.insertLine(v);
        e.openGridViewData();
    }

    // A document saved through the frame (pending unless cs_shdj is on); its number.
    QString saved(const doc::DocKind& kind, const std::vector<std::pair<QString, double>>& lines, double dj = 9)
    {
        auto e = newEntry(kind);
        for (const auto& [g, q] : lines)
            addLine(*e, g, q, dj);
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        return e->savedNumber();
    }

    static int status(const QString& djh)
    {
        return int(getSqlNumber("select coalesce(max(sc_status),-1) from jxc_scrkd where gl_djh=?", {djh}));
    }
    static double stock(const QString& gSn, const QString& ck = kMainCk)
    {
        return getSqlNumber("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {gSn, ck});
    }

    QString mainName;
};

} // namespace velko::test
