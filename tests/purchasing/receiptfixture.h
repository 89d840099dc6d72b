#pragma once
// A book with goods, a supplier, a warehouse and an employee for entering
// purchase receipts through the document frame.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/params.h"
#include "platform/clock.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/lineimport.h"
#include "platform/workbook.h"
#include "purchasing/cgjhkind.h"

#include <QDate>

namespace velko::test {

class ReceiptTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        execSql("update jxc_xtcs set cs_shdj=0,cs_sprk=0,cs_cgje=0,cs_cgdj=0,cs_fzdw=0,cs_possk=0,"
                "cs_zjews=0,cs_xsws=2,cs_jews=2,cs_djrq=0,cs_xsjgts=1,cs_activatets=1,cs_cs016=0");
        loadXtcs();
        addGoods(GoodsSpec{"G1", "螺丝", 10});
        addGoods(GoodsSpec{"G2", "螺母", 5});
        addGoods(GoodsSpec{"G3", "垫片", 2.5});
        execSql("update jxc_goods set g_sptm=? where g_sn='G2'", {"6901234567892"});
        addSupplier("200001", "甲供货商");
        addEmployee("400001", "张三");
        addWarehouse("300001", "二号仓");
    }

    static QString today() { return velko::today().toString("yyyy-MM-dd"); }

    // A new entry set up as the window's activation does, with the header complete.
    static std::unique_ptr<doc::DocEntry> newEntry()
    {
        auto e = std::make_unique<doc::DocEntry>(cgjhKind());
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

    struct ReceiptLine {
        QString gSn;
        double qty, price;
    };
    // A receipt of `lines` dated `date` for `party`, saved pending and, with
    // `approve`, approved; its number.
    QString savedReceipt(const QDate& date, const QString& partySn, const QString& partyName,
                         const QVector<ReceiptLine>& lines, bool approve)
    {
        auto e = newEntry();
        if (date != velko::today())
            EXPECT_TRUE(e->changeDate(date.toString("yyyy-MM-dd")));
        e->header.partySn = partySn;
        e->header.partyName = partyName;
        e->header.ckSn = "300001";
        e->header.ckName = "二号仓";
        e->header.uSn = "400001";
        e->header.uName = "张三";
        e->header.kmmc = "现金";
        for (const ReceiptLine& l : lines) {
            doc::LineValues v;
            v.gSn = l.gSn;
            v.sl = v.zsl = l.qty;
            v.dj = v.taxdj = l.price;
            v.je = v.zje = l.qty * l.price;
            v.dwName = QStringLiteral("个");
            e->insertLine(v);
        }
        e->openGridViewData();
        e->updateBottomJe();
        m_prompt.answerYes();
        EXPECT_TRUE(e->save()) << m_prompt.lastText().toStdString();
        const QString djh = e->savedNumber();
        if (approve)
            EXPECT_TRUE(e->checkDj(djh));
        return djh;
    }

    // `sheet` (code, name, price, quantity, remark) written as a workbook,
    // read for entry `e` and its staged rows opened into `preview`.
    bool readSheet(doc::LineImport& im, doc::DocEntry& e, const QList<QVariantList>& sheet, DataSet& preview)
    {
        const QString file = path("sheet.xlsx");
        if (!writeWorkbook(file, {"商品编号", "商品名称", "单价", "数量", "备注"}, sheet) ||
            !im.read(file, {e.djh(), e.header.date, e.header.ckSn, e.header.partySn}))
            return false;
        im.openPreview(preview);
        return true;
    }

    static void loginAs(const QString& name)
    {
        gOperatorName = name;
    }

    static double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }
    static QString val(const QString& sql, const SqlParams& p = {}) { return getSqlValue(sql, p); }
};

// The receipt window's entry as the fixture sets it up, for the task of
// another PC or another copy of the program too.
struct ReceiptEntries : ReceiptTest {
    using ReceiptTest::newEntry;
};

// A line of `qty` units of goods `gSn` at `price` without tax.
inline doc::LineValues lineOf(const QString& gSn, double qty, double price)
{
    doc::LineValues v;
    v.gSn = gSn;
    v.sl = v.zsl = qty;
    v.dj = v.taxdj = price;
    v.je = v.zje = qty * price;
    v.dwName = QStringLiteral("个");
    return v;
}

} // namespace velko::test
