// The salesman statistics window through its widgets: the pages of the
// first tab, the query dialog's filters that persist, the commissions tab
// and its print.
#include "reportfixture.h"

#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"
#include "posting/postdoc.h"
#include "reports/ywyxstj.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace velko;
using namespace velko::test;
using namespace velko::reports;

namespace {

// Works the salesman statistics window through its tabs, buttons and query dialog and checks the
// data sets behind the pages. SetUp enters two sales of one salesman, dated today, to different
// customers from different warehouses, so that a warehouse filter separates them. The first is
// fully paid and the second half paid, which gives the commission tab both money received and
// arrears. Query dialogs are answered by a modal handler, and printed text is collected in
// m_printed through an output hook that TearDown takes out again.
class YwyWindowTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        report::installReportTemplates();
        addCustomer("200001", "甲客户");
        addCustomer("200002", "乙客户");
        addEmployee("400001", "张三");
        execSql("update jxc_user set u_tcfs=0,u_tc=5 where u_sn='400001'");
        addWarehouse("300001", "二号仓");
        addGoods("N");
        const QString d = velko::today().toString("yyyy-MM-dd");
        // Puts the day into the document numbers so that they agree with the date of the sales.
        const QString ymd = velko::today().toString("yyMMdd");
        sell("XS" + ymd + "0001", "200001", "100001", d + " 09:00", 100);
        sell("XS" + ymd + "0002", "200002", "300001", d + " 10:00", 50);
        m_old = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            m_printed << r.text();
            return true;
        });
    }
    void TearDown() override
    {
        report::Report::setOutputHook(m_old);
        // Some handlers refer to local variables of a test and must not be called after it.
        setModalHandler({});
        BooksTest::TearDown();
    }
    void sell(const QString& djh, const QString& kh, const QString& ck, const QString& date, double paid)
    {
        Head h;
        h.djh = djh;
        h.date = date;
        h.party = kh;
        h.ckSn = ck;
        h.uSn = "400001";
        h.paid = paid;
        writeSpxs(h, {{"N", 1, 100, 60}});
        postSpxs(djh);
    }
    static QStringList col(const DataSet& d, const char* f)
    {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << d.textAt(r, f);
        return out;
    }
    report::OutputHook m_old;
    QStringList m_printed;
};

TEST_F(YwyWindowTest, PagesQueryDialogAndPrint)
{
    TF_Ywyxstj w;
    w.show();
    EXPECT_EQ(w.Q_Xstj.rowCount(), 2);
    // The lines of the current document below it.
    EXPECT_EQ(w.Q_Xstj1.rowCount(), 1);
    EXPECT_FALSE(w.tkey->isVisible());

    // The query dialog: a warehouse chosen stays in force.
    setModalHandler([](QDialog& d) {
        auto* cx = qobject_cast<TF_Ywyxstj_Cx*>(&d);
        EXPECT_NE(cx, nullptr);
        if (!cx)
            return int(QDialog::Rejected);
        cx->FormActivate();
        cx->comCk->setCurrentIndex(cx->comCk->findText("二号仓"));
        QTest::keyClick(cx, Qt::Key_F5);
        return cx->result();
    });
    QTest::mouseClick(w.btn_Search1, Qt::LeftButton);
    EXPECT_EQ(w.ckFilter(), "二号仓");
    EXPECT_EQ(col(w.Q_Xstj, "ckname"), QStringList({"二号仓"}));
    // Hiding and showing the window again must not reset the filter taken over from the dialog.
    w.hide();
    w.show();
    EXPECT_EQ(col(w.Q_Xstj, "ckname"), QStringList({"二号仓"}));

    // A cancelled dialog keeps the filters and is kept for the next time.
    setModalHandler([](QDialog& d) {
        auto* cx = qobject_cast<TF_Ywyxstj_Cx*>(&d);
        cx->FormActivate();
        // Index 0 differs from the warehouse in force. Since the dialog is rejected, the change
        // must not reach the window's filter.
        cx->comCk->setCurrentIndex(0);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w.btn_Search1, Qt::LeftButton);
    EXPECT_EQ(w.ckFilter(), "二号仓");
    EXPECT_NE(w.queryDialog(), nullptr);

    // Goods totals: the dialog's filters do not apply, the dialog does not open.
    w.cxPage2->setCurrentIndex(1);
    ASSERT_EQ(w.Q_Xstj2.rowCount(), 1);
    // One piece from each warehouse makes 2; with the filter on 二号仓 still applied it would be 1.
    EXPECT_NEAR(w.Q_Xstj2.numberAt(0, "sl"), 2, 1e-9);
    EXPECT_EQ(w.Q_Xstj3.rowCount(), 2);
    // Set only by the handler, so it shows whether the click on this page opened any dialog.
    bool opened = false;
    setModalHandler([&](QDialog&) {
        opened = true;
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w.btn_Search1, Qt::LeftButton);
    EXPECT_FALSE(opened);
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].contains("所有员工商品销售汇总表")) << m_printed[0].toStdString();

    // Goods lines with the key field.
    w.cxPage2->setCurrentIndex(2);
    EXPECT_TRUE(w.tkey->isVisible());
    // Both sales have a goods line, but the warehouse filter is in force again on this page and
    // leaves one.
    EXPECT_EQ(w.Q_Xstj4.rowCount(), 1);
}

TEST_F(YwyWindowTest, CommissionTabSummaryDetailAndPrint)
{
    TF_Ywyxstj w;
    w.show();
    // A new window without filters, so both sales count.
    w.cxPage->setCurrentIndex(1);
    EXPECT_TRUE(w.rBg->isChecked());
    ASSERT_TRUE(w.Q_Xstj5.locate("hz_flag", "1001"));
    EXPECT_NEAR(w.Q_Xstj5.number("hz_ckzje"), 7.5, 1e-9); // 150 received at 5 %
    ASSERT_TRUE(w.Q_Xstj5.locate("hz_flag", "1002"));
    // Billed are 200 and received 150; the 50 still owed takes back 5 %, which is 2.5.
    EXPECT_NEAR(w.Q_Xstj5.number("hz_ckzje"), -2.5, 1e-9);
    // The two rows are the one for money received and the one for arrears.
    EXPECT_EQ(w.cxGrid4->footerText("g_sn"), "记录数:2");
    QTest::mouseClick(w.btn_Prin2, Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_printed[0].contains("张三"));

    // Switches from the summary to the detail, which is read from a data set of its own.
    QTest::mouseClick(w.rLr, Qt::LeftButton);
    EXPECT_GT(w.Q_Ckjth1.rowCount(), 0);
    double tc = 0;
    for (int r = 0; r < w.Q_Ckjth1.rowCount(); ++r)
        tc += w.Q_Ckjth1.numberAt(r, "tcje");
    // The detail must reach the same total as the two summary rows: 7.5 − 2.5 = 5.
    EXPECT_NEAR(tc, 5, 1e-9);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz"), "0");
}

} // namespace
