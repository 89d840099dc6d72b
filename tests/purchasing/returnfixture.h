#pragma once
// Purchase returns and header changes: the receipt book (goods G1 G2 G3,
// supplier 200001, warehouse 300001, employee 400001) with approved receipts
// to return from, and a text picture of every book the postings touch.
#include "receiptfixture.h"

#include "core/lookups.h"
#include "posting/postdoc.h"
#include "docframe/lineeditor.h"
#include "posting/uncheck.h"
#include "purchasing/cgdkind.h"
#include "purchasing/cgthkind.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velko::test {

class ReturnTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        execSql("update jxc_xtcs set cs_kc=0,cs_ct=0,cs_employ=0");
        loadXtcs();
        gZdthDjh.clear();
        gModiDateMode.clear();
        gDlgResult.clear();
        gUnChkResult.clear();
    }
    void TearDown() override
    {
        gZdthDjh.clear();
        gModiDateMode.clear();
        gDlgResult.clear();
        ReceiptTest::TearDown();
    }

    static QString day(int offset) { return velko::today().addDays(offset).toString("yyyy-MM-dd"); }

    // An approved receipt from supplier 200001 into warehouse `ck`.
    static QString receipt(const QString& djh, const std::vector<Line>& lines, const QString& ck = "300001",
                           const QString& date = {})
    {
        Head h{djh, (date.isEmpty() ? today() : date) + " 09:00"};
        h.party = "200001";
        h.ckSn = ck;
        h.uSn = "400001";
        writeCgjh(h, lines);
        postCgjh(djh);
        return djh;
    }

    // An approved return to supplier 200001 from warehouse 300001, dated today 10:00.
    static QString approvedReturn(const QString& djh, const std::vector<Line>& lines)
    {
        Head h{djh, today() + " 10:00"};
        h.party = "200001";
        h.ckSn = "300001";
        h.uSn = "400001";
        writeCgth(h, lines);
        postCgth(djh);
        return djh;
    }

    // A new return entry with the header complete.
    std::unique_ptr<doc::DocEntry> newReturn() { return newDoc(cgthKind()); }

    // A new entry of `kind` with the header complete.
    std::unique_ptr<doc::DocEntry> newDoc(const doc::DocKind& kind)
    {
        auto e = std::make_unique<doc::DocEntry>(kind);
        e->header.date = today();
        e->initTab();
        e->header.partySn = "200001";
        e->header.partyName = "甲供货商";
        e->header.ckSn = "300001";
        e->header.ckName = "二号仓";
        e->header.uSn = "400001";
        e->header.uName = "张三";
        e->header.kmmc = "现金";
        return e;
    }

    std::unique_ptr<doc::DocEntry> newOrder() { return newDoc(cgdKind()); }

    // A line entered through the line editor (mode "new").
    static void addLine(doc::DocEntry& e, const QString& gSn, double qty, double price)
    {
        doc::LineEditor ed(e.kind());
        ed.ckSn = e.header.ckSn;
        ed.load(doc::EditorMode::New, gSn);
        ed.setPrice(price);
        ed.setQuantity(qty);
        ASSERT_EQ(ed.ok(&e), QString());
    }

    // An approved purchase order of the given lines; its number.
    QString approvedOrder(const std::vector<std::pair<QString, double>>& lines, double price = 10,
                          const QString& supplier = "200001")
    {
        auto e = newOrder();
        if (supplier != "200001") {
            e->header.partySn = supplier;
            e->header.partyName = val("select ghs_name from jxc_ghsxx where ghs_sn=?", {supplier});
        }
        for (const auto& [g, q] : lines)
            addLine(*e, g, q, price);
        m_prompt.answerYes();
        EXPECT_TRUE(e->save());
        const QString cd = e->savedNumber();
        EXPECT_TRUE(e->checkDj(cd));
        return cd;
    }

    // Every row of a query as text, one line per row, in the query's order.
    static QString rows(const QString& sql, const SqlParams& p = {}) { return queryRows(sql, p); }

    // The books a posting writes: stock, goods totals and cost, ledger rows
    // (without their keys), party ledger, cash book, invoices.
    static QString books()
    {
        return rows("select g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj from jxc_kcsp where g_sn<>'00000000' and (kc_sl<>0 or kc_zsl<>0) order by g_sn,ck_sn") +
               "\n#\n" + rows("select g_sn,g_kc,g_pjjj,g_cgpl from jxc_goods order by g_sn") + "\n#\n" +
               rows("select gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_pjjj,gl_kc,gl_kczje,gl_checker "
                    "from jxc_goodslist order by gl_djh,g_sn,gl_sl") +
               "\n#\n" + rows("select k_ghskh,k_djlx,gl_djh,k_yfje,k_sfje,k_ljje,k_rq from jxc_ysyfk order by gl_djh,k_rq") +
               "\n#\n" + rows("select gl_djh,xj_dlx,xj_je,xj_kmmc,xj_rq from jxc_xjyh order by gl_djh,xj_dlx");
    }

    static double stock(const QString& gSn, const QString& ck = "300001")
    {
        return num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {gSn, ck});
    }
};

} // namespace velko::test
