// The print of a purchase document before it is saved: its head is not in
// the table yet, so every head variable comes from the window's header,
// the same variables its saved print reads from the head.
#include "receiptfixture.h"

#include "core/datamodule.h"
#include "docframe/docprint.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "posting/prindj.h"
#include "purchasing/cgdkind.h"
#include "purchasing/cgthkind.h"

using namespace velko;
using namespace velko::test;

namespace {

class EntryPrintTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        report::installReportTemplates();
        execSql("update jxc_ghsxx set ghs_tele='0571-8888',ghs_address='杭州市文一路8号',ghs_lxr='李四' "
                "where ghs_sn='200001'");
        execSql("update jxc_user set u_tele='13900000000' where u_sn='400001'");
        // 100 owed to the supplier before this document.
        execSql("insert into jxc_ysyfk (k_type,k_ghskh,k_ljje,k_rq) values ('ghs','200001',100,?)",
                {velko::today().addDays(-1).toString("yyyy-MM-dd")});
    }
};

} // namespace

TEST_F(EntryPrintTest, UnsavedDocumentPrintsItsHeadFromTheWindow)
{
    struct Case {
        const doc::DocKind* kind;
        bool balances; // the kind prints the supplier's balance before and after
        bool employeePhone;
    };
    const Case cases[] = {{&cgjhKind(), true, false}, {&cgthKind(), false, false}, {&cgdKind(), false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->tag.toStdString());
        doc::DocEntry e(*c.kind);
        e.header.date = today();
        e.initTab();
        e.header.partySn = "200001";
        e.header.partyName = "甲供货商";
        e.header.ckSn = "300001";
        e.header.ckName = "二号仓";
        e.header.uSn = "400001";
        e.header.uName = "张三";
        e.header.kmmc = "现金";
        e.header.note = "整箱到货";
        e.header.jsfs = 1;
        // 20 x 10 + 54 x 5 = 470, 100 of it paid.
        for (const auto& [g, q, p] : {std::tuple{"G1", 20.0, 10.0}, std::tuple{"G2", 54.0, 5.0}}) {
            doc::LineValues v;
            v.gSn = g;
            v.sl = v.zsl = q;
            v.dj = v.taxdj = p;
            v.je = v.zje = q * p;
            v.dwName = "个";
            e.insertLine(v);
        }
        e.openGridViewData();
        e.updateBottomJe();
        ASSERT_DOUBLE_EQ(e.header.due, 470);
        e.header.paid = 100;
        ASSERT_EQ(val("select count(*) from " + c.kind->headTable + " where gl_djh=?", {e.djh()}), "0");

        report::Report r;
        DataSetReportData lines(Q_GoodsPrin);
        doc::prepareEntryPrint(r, lines, e);
        EXPECT_EQ(r.variable("djh"), e.djh());
        EXPECT_EQ(r.variable("ckName"), "二号仓");
        EXPECT_TRUE(r.variable("jhDate").startsWith(today())) << r.variable("jhDate").toStdString();
        EXPECT_EQ(r.variable("uName"), "张三");
        EXPECT_EQ(r.variable("Kmmc"), "现金");
        EXPECT_EQ(r.variable("Note"), "整箱到货");
        EXPECT_EQ(r.variable("yf"), "肆佰柒拾元整");
        EXPECT_EQ(r.variable("sf"), "壹佰元整");
        EXPECT_EQ(r.variable("ghsName"), "甲供货商");
        EXPECT_EQ(r.variable("ghsTele"), "0571-8888");
        EXPECT_EQ(r.variable("ghsAddress"), "杭州市文一路8号");
        EXPECT_EQ(r.variable("ghsLxr"), "李四");
        if (c.kind != &cgthKind()) {
            EXPECT_EQ(r.variable("xxyf"), "470");
            EXPECT_EQ(r.variable("xxsf"), "100");
            EXPECT_EQ(r.variable("aName"), gOperatorName);
        }
        if (c.balances) {
            // Before: what was owed; after: plus the 370 left on account.
            EXPECT_EQ(r.variable("khqk"), "100");
            EXPECT_EQ(r.variable("ljqkje"), "470");
        }
        if (c.employeePhone)
            EXPECT_EQ(r.variable("uTele"), "13900000000");
        Q_GoodsPrin.close();
        e.discardLines();
    }
}
