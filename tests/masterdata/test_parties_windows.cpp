// The warehouse, customer, supplier, employee and picker windows driven
// through their widgets along the main path.
#include "fixture.h"
#include "qtprint.h"
#include "masterdata/checktree.h"
#include "masterdata/ckgl.h"
#include "masterdata/djbz.h"
#include "masterdata/khgl.h"
#include "masterdata/pickers.h"
#include "masterdata/register.h"
#include "masterdata/user.h"

#include "core/navigation.h"
#include "core/numrange.h"
#include "core/params.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace velko;
using namespace velko::test;

namespace {

// Types any text, one key event per character (QTest's key clicks take ASCII only).
void typeChars(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Each modal dialog is handed to the next step of the script, shown first
// so that it sets itself up as an opening does.
class WindowTest : public BooksTest {
protected:
    using Step = std::function<void(QDialog&)>;
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        clearFormRegistry();
        registerMasterdataForms();
        setModalHandler([this](QDialog& d) {
            if (m_steps.empty()) {
                ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            Step s = m_steps.front();
            m_steps.pop_front();
            m_seen << d.objectName();
            d.show();
            s(d);
            if (d.isVisible())
                d.reject();
            return d.result();
        });
    }
    void TearDown() override
    {
        setModalHandler({});
        clearFormRegistry();
        EXPECT_TRUE(m_steps.empty());
        BooksTest::TearDown();
    }
    void then(Step s) { m_steps.push_back(std::move(s)); }
    std::deque<Step> m_steps;
    QStringList m_seen;
};

} // namespace

TEST_F(WindowTest, WarehouseAddedThroughTheCard)
{
    TF_Ckgl w;
    w.show();
    EXPECT_EQ(w.dataSet().rowCount(), 1);
    then([](QDialog& d) {
        auto& c = dynamic_cast<TF_Ckgl_Card&>(d);
        EXPECT_EQ(c.windowTitle(), "增加仓库");
        typeChars(c.tname, "二号'库");
        c.tfzr->setText("王");
        c.tree->setTicked(0, true);
        QTest::keyClick(&c, Qt::Key_F5);
    });
    QTest::mouseClick(w.button("add"), Qt::LeftButton);
    EXPECT_EQ(w.dataSet().rowCount(), 2);
    EXPECT_EQ(w.currentText("ck_name"), "二号'库");
    EXPECT_EQ(getSqlValue("select ck_aname||ck_asn from jxc_ckxx where ck_sn='100002'"), "admin,100001,");

    // Modify comes back with the operator ticked; saving without a tick is refused and the card stays.
    then([this](QDialog& d) {
        auto& c = dynamic_cast<TF_Ckgl_Card&>(d);
        EXPECT_EQ(c.tname->text(), "二号'库");
        EXPECT_EQ(c.tree->tickedNames(), QStringList{"admin"});
        c.tree->setTicked(0, false);
        c.btnSave->click();
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(m_prompt.lastText(), "必须选择操作员！");
        c.tree->setTicked(0, true);
        c.tname->setText("二号库");
        c.btnSave->click();
    });
    w.runAction("modi");
    EXPECT_EQ(w.currentText("ck_name"), "二号库");
    // The key query.
    w.searchEdit()->setText("二号");
    QTest::keyClick(w.searchEdit(), Qt::Key_Return);
    EXPECT_EQ(w.dataSet().rowCount(), 1);
}

TEST_F(WindowTest, CustomerWithOpeningReceivableAndSupplierCopiedFromIt)
{
    TF_PartyList kh(PartyKind::Customer);
    kh.show();
    gDlgResult = "xs";
    then([](QDialog& d) {
        auto& c = dynamic_cast<TF_PartyCard&>(d);
        EXPECT_EQ(c.windowTitle(), "增加客户");
        EXPECT_EQ(c.comType->currentText(), "零售客户");
        typeChars(c.tname, "华东商贸");
        c.tZone->setText("华东");
        c.tje->setValue(500);
        c.comType->setCurrentIndex(c.comType->findText("一级"));
        c.btnSave->click();
    });
    QTest::mouseClick(kh.button("add"), Qt::LeftButton);
    EXPECT_EQ(gDlgResult, "xs9");
    ASSERT_TRUE(kh.locateRow("kh_name", "华东商贸"));
    const QString code = kh.currentText("kh_sn");
    EXPECT_EQ(kh.currentText("ktname"), "一级");
    EXPECT_NEAR(kh.dataSet().number("kh_lwje"), 500, 1e-9);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ysyfk where k_ghskh=? and k_type='kh'", {code}), "1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_zone where z_name='华东'"), "1");
    // Quick search by the mnemonic, any letter case.
    typeChars(kh.searchEdit(), "hdsm");
    EXPECT_EQ(kh.dataSet().rowCount(), 1);

    TF_PartyList ghs(PartyKind::Supplier);
    ghs.show();
    then([code](QDialog& d) {
        auto& c = dynamic_cast<TF_Ghsgl_Copy&>(d);
        ASSERT_TRUE(c.locateRow("kh_sn", code));
        QTest::keyClick(&c, Qt::Key_F5);
    });
    QTest::mouseClick(ghs.button("copy"), Qt::LeftButton);
    ASSERT_TRUE(ghs.locateRow("ghs_name", "华东商贸"));
    EXPECT_EQ(ghs.currentText("gt_name"), "一级");
    // A second copy is refused and the dialog stays open.
    then([this, code](QDialog& d) {
        auto& c = dynamic_cast<TF_Ghsgl_Copy&>(d);
        ASSERT_TRUE(c.locateRow("kh_sn", code));
        c.runAction("ok");
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(m_prompt.lastText(), "供货商已经存在！");
    });
    ghs.runAction("copy");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ghsxx where ghs_name='华东商贸'"), "1");
}

// The opening amount of both cards takes what the books hold and no more:
// a figure beyond ±99,999,999,999.99 stops at the bound.
TEST_F(WindowTest, OpeningAmountOfBothCardsStopsAtTheBound)
{
    for (PartyKind kind : {PartyKind::Customer, PartyKind::Supplier}) {
        SCOPED_TRACE(kind == PartyKind::Customer ? "customer" : "supplier");
        TF_PartyList list(kind);
        list.show();
        then([](QDialog& d) {
            auto& c = dynamic_cast<TF_PartyCard&>(d);
            EXPECT_DOUBLE_EQ(c.tje->maximum(), kMaxAmount);
            EXPECT_DOUBLE_EQ(c.tje->minimum(), -kMaxAmount);
            typeChars(c.tname, "极大往来");
            c.tje->setValue(1e12);
            EXPECT_DOUBLE_EQ(c.tje->value(), kMaxAmount);
            c.tje->setValue(-1e12);
            EXPECT_DOUBLE_EQ(c.tje->value(), -kMaxAmount);
            c.btnSave->click();
        });
        QTest::mouseClick(list.button("add"), Qt::LeftButton);
        const QString table = kind == PartyKind::Customer ? "jxc_khxx" : "jxc_ghsxx";
        const QString p = kind == PartyKind::Customer ? "kh_" : "ghs_";
        const QString code = getSqlValue("select " + p + "sn from " + table + " where " + p + "name='极大往来'");
        ASSERT_FALSE(code.isEmpty());
        EXPECT_DOUBLE_EQ(getSqlNumber("select k_yfje from jxc_ysyfk where k_ghskh=? and k_type=?",
                                      {code, kind == PartyKind::Customer ? "kh" : "ghs"}),
                         -kMaxAmount);
    }
    EXPECT_EQ(numbersOutOfRange(), QStringList());
}

// Each card keeps its note to what the note may hold (the customer's to its
// column of 200 characters, the supplier's to its first 64), on either
// engine: typing stops there, and a longer note put into the edit is cut
// there at the save, never inside a character of two code units.
TEST_F(WindowTest, EachCardKeepsItsNoteToItsLength)
{
    QString typed;
    for (int i = 0; typed.size() < 5000; ++i)
        typed += QStringLiteral("备注%1；").arg(i);
    typed.truncate(5000);
    const struct {
        PartyKind kind;
        const char* table;
        const char* p;
        int max;
    } cards[] = {{PartyKind::Customer, "jxc_khxx", "kh_", 200}, {PartyKind::Supplier, "jxc_ghsxx", "ghs_", 64}};
    for (const auto& k : cards) {
        SCOPED_TRACE(k.table);
        const QString note = QStringLiteral("select %1note from %2 where %1name='长备注'").arg(k.p, k.table);
        TF_PartyList list(k.kind);
        list.show();
        then([&](QDialog& d) {
            auto& c = dynamic_cast<TF_PartyCard&>(d);
            typeChars(c.tname, "长备注");
            typeChars(c.tnote, typed);
            EXPECT_EQ(c.tnote->toPlainText(), typed.left(k.max));
            c.btnSave->click();
        });
        QTest::mouseClick(list.button("add"), Qt::LeftButton);
        EXPECT_EQ(getSqlValue(note), typed.left(k.max));

        // A note longer than that, put there whole, with a character of two
        // code units across the limit.
        const QString put = typed.left(k.max - 1) + QStringLiteral("😀") + typed;
        ASSERT_TRUE(list.locateRow(QString::fromLatin1(k.p) + "name", "长备注"));
        then([&](QDialog& d) {
            auto& c = dynamic_cast<TF_PartyCard&>(d);
            EXPECT_EQ(c.tnote->toPlainText(), typed.left(k.max));
            c.tnote->setPlainText(put);
            c.btnSave->click();
        });
        list.runAction("modi");
        EXPECT_EQ(getSqlValue(note), typed.left(k.max - 1));
    }
}

TEST_F(WindowTest, CustomerCardTakesTypeAndZoneFromTheirDialogs)
{
    then([this](QDialog& d) {
        auto& c = dynamic_cast<TF_PartyCard&>(d);
        c.tname->setText("乙");
        // The types dialog hands its current row back.
        then([](QDialog& t) {
            auto& types = dynamic_cast<TF_Khgl_Type&>(t);
            ASSERT_TRUE(types.locateRow("kt_sn", "1003"));
            types.runAction("ok");
        });
        c.btnType->click();
        EXPECT_EQ(c.comType->currentText(), "三级");
        // The zone panel picks a zone into the edit.
        c.btnZone->click();
        EXPECT_TRUE(c.zonePanel->isVisible());
        c.tZone->setText("SHDQ");
        QTest::keyClick(&c, Qt::Key_F5); // the panel's 确定 while it is shown
        EXPECT_FALSE(c.zonePanel->isVisible());
        EXPECT_EQ(c.tZone->text(), "省会地区");
        c.btnSave->click();
    });
    ASSERT_TRUE(openForm("TF_Khgl_Add"));
    EXPECT_EQ(getSqlValue("select kt_name||z_name from jxc_khxx where kh_name='乙'"), "三级省会地区");
}

TEST_F(WindowTest, EmployeeAddedAndPickedIntoACallersCombo)
{
    TF_User w;
    w.show();
    then([](QDialog& d) {
        auto& c = dynamic_cast<TF_User_Card&>(d);
        typeChars(c.tname, "张三");
        // The commission rate takes a plain number only: "5e1" would read as 50.
        c.ttc->clear();
        QTest::keyClicks(c.ttc, "5e");
        EXPECT_EQ(c.ttc->text(), "5");
        c.chkKc->setChecked(false);
        c.btnSave->click();
    });
    QTest::mouseClick(w.button("add"), Qt::LeftButton);
    ASSERT_TRUE(w.locateRow("u_name", "张三"));
    EXPECT_EQ(w.grid()->cellText(w.grid()->shownRow(w.dataSet().recNo()), "u_tc"), "5.00%");

    // A purchase receipt's handler combo through the picker.
    QComboBox comUser;
    comUser.addItem("旧");
    then([](QDialog& d) {
        auto& p = dynamic_cast<TF_User2&>(d);
        EXPECT_TRUE(p.button("add")->isVisible());
        ASSERT_TRUE(p.locateRow("u_name", "张三"));
        QTest::keyClick(&p, Qt::Key_F5);
    });
    openUserPicker("jh", &comUser, nullptr);
    EXPECT_EQ(comUser.currentText(), "张三");
    EXPECT_EQ(comUser.count(), 2);
    EXPECT_TRUE(gPickCaller.isEmpty());
    // Esc changes nothing.
    then([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    comUser.setCurrentIndex(0);
    openUserPicker("jh", &comUser, nullptr);
    EXPECT_EQ(comUser.currentText(), "默认员工");
}

TEST_F(WindowTest, RemarkPickedIntoTheNoteField)
{
    QLineEdit tnote;
    then([this](QDialog& d) {
        auto& p = dynamic_cast<TF_Djbz&>(d);
        EXPECT_EQ(p.tabs->currentIndex(), 0);
        then([](QDialog& a) {
            auto& add = dynamic_cast<TF_Djbz_Add&>(a);
            EXPECT_EQ(add.windowTitle(), "增加常用备注信息");
            typeChars(add.tname, "货到付款");
            QTest::keyClick(&add, Qt::Key_F5);
        });
        p.findChild<QPushButton*>("btnAdd")->click();
        ASSERT_EQ(p.notes().rowCount(), 1);
        p.findChild<QPushButton*>("btnOK")->click();
    });
    openRemarkPicker("xs", &tnote, nullptr);
    EXPECT_EQ(tnote.text(), "货到付款");
}
