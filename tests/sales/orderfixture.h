#pragma once
// Sales orders on the sale book (goods G1 G2 G3 in warehouse 300001,
// customer 200001, employee 400001): orders entered and approved through
// the document frame, and rows of a query as text.
#include "salefixture.h"

#include "docframe/lineeditor.h"
#include "sales/spddkind.h"


namespace velko::test {

class SalesOrderTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        execSql("update jxc_xtcs set cs_cs008=1");
        loadXtcs();
        gUnChkResult.clear();
    }

    std::unique_ptr<doc::DocEntry> newDoc(const doc::DocKind& kind) { return newEntry(kind); }
    std::unique_ptr<doc::DocEntry> newOrder() { return newDoc(spddKind()); }

    // A line entered through the line editor at `price` (its questions answered Yes).
    void addLine(doc::DocEntry& e, const QString& gSn, double qty, double price, const QString& unit = {})
    {
        doc::LineEditor ed(e.kind());
        ed.ckSn = e.header.ckSn;
        ed.load(doc::EditorMode::New, gSn, 0, &e);
        if (!unit.isEmpty())
            ed.setUnit(unit);
        ed.setPrice(price);
        ed.setQuantity(qty);
        ASSERT_EQ(ed.ok(&e), QString());
    }

    // An approved order of customer `kh` with the given lines; its number.
    QString approvedOrder(const std::vector<std::pair<QString, double>>& lines, double price = 10,
                          const QString& kh = "200001")
    {
        auto e = newOrder();
        e->header.partySn = kh;
        e->header.partyName = val("select kh_name from jxc_khxx where kh_sn=?", {kh});
        gKhSn = kh;
        for (const auto& [g, q] : lines)
            addLine(*e, g, q, price);
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        const QString xd = e->savedNumber();
        EXPECT_TRUE(e->checkDj(xd));
        return xd;
    }

    static qint64 orderLine(const QString& xd, const QString& gSn)
    {
        return qint64(num("select id from jxc_xssp where gl_djh=? and g_sn=?", {xd, gSn}));
    }

    // Every row of a query as text, one line per row; real numbers with six places.
    static QString rows(const QString& sql, const SqlParams& p = {}) { return queryRows(sql, p); }

    // Stock, goods totals and ledger rows: what a posting would change.
    static QString books()
    {
        return rows("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp order by g_sn,ck_sn") + "\n#\n" +
               rows("select gl_flag,gl_djh,g_sn,gl_sl from jxc_goodslist order by gl_djh,g_sn") + "\n#\n" +
               rows("select k_ghskh,gl_djh,k_yfje,k_sfje from jxc_ysyfk order by gl_djh");
    }
};

} // namespace velko::test
