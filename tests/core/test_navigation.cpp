/*
 * Checks which window a navigation button opens, for which rights, and what follows once that
 * window closes. No dialog is really shown: a modal handler records its object name and accepts it
 * at once, and the registered factories build empty dialogs named after their form key. A test
 * registers forms, gives the operator's role at most one right through useRoleWith, clicks with
 * runNavButton, and compares the recorded names and the last prompt. Rights, operator, document
 * hand-offs and the form registry live outside the fixture, so a test sets what it depends on
 * before the click.
 */
#include "core/navigation.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/rights.h"
#include "fixture.h"
#include "platform/modal.h"

#include <QDialog>
#include <QPointer>
#include <QSet>

using namespace velko;

namespace {

// useRoleWith deletes and rewrites this role's row, so a test can change the rights between two
// clicks. The number must differ from 100001, the one role that may open TF_Role.
const QString kRole = QStringLiteral("100005");

class NavigationTest : public test::BooksTest {
protected:
    // gCsCgyh starts empty, so the warehouse binding plays no part until a test sets it to "1".
    void SetUp() override
    {
        test::BooksTest::SetUp();
        gCsCgyh.clear();
        // The name is recorded before onOpen runs, and onOpen runs before the dialog counts as
        // accepted. A test can thus use onOpen for what a user would do inside the window, such as
        // leaving a document number for the next one.
        setModalHandler([this](QDialog& d) {
            opened << d.objectName();
            if (onOpen)
                onOpen(d.objectName());
            return int(QDialog::Accepted);
        });
    }
    // The handler and the factories from makeFactory hold a pointer to this fixture. Both are
    // dropped here, while it still exists, so that no later test can call into a destroyed object.
    void TearDown() override
    {
        setModalHandler({});
        clearFormRegistry();
        gCsCgyh.clear();
        test::BooksTest::TearDown();
    }

    // A role holding exactly `position` of `group` (0: nothing at all).
    void useRoleWith(const QString& group, int position)
    {
        // Removing the old row first lets one test call this many times and still leaves a single
        // row for the role.
        execSql(QStringLiteral("delete from jxc_role where r_sn=?"), {kRole});
        // One character stands for one right and positions count from 1, so position 3 sets index
        // 2 and gives "00100...". Sixty characters leave room above the highest position used
        // here, 20; a position over 60 would index past the text.
        const QString none(60, QLatin1Char('0'));
        QString rights = none;
        if (position > 0)
            rights[position - 1] = QLatin1Char('1');
        // scjg, scjh and rcgl stay all zeros, and a group name not compared below grants nothing
        // at all.
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
                               "values (?,'测试',?,?,?,?,?,?,?,?,?)"),
                {kRole, group == QLatin1String("cggl") ? rights : none, group == QLatin1String("xsgl") ? rights : none,
                 none, none, group == QLatin1String("kcgl") ? rights : none,
                 group == QLatin1String("wlzk") ? rights : none, group == QLatin1String("tjgl") ? rights : none, none,
                 group == QLatin1String("qtcz") ? rights : none});
        // Only the globals are switched. No jxc_admin row is written for this operator, so a test
        // that needs one inserts it itself.
        gRoleSn = kRole;
        gOperatorSn = QStringLiteral("100002");
    }
    // Every window of the table registered, each a dialog named after its class.
    void registerAll()
    {
        // Several buttons can share a form, as btn_Menu1_Btn1 and btn_Menu1_Btn8 share TF_Cgjh, so
        // one key may be registered more than once with an equivalent factory.
        for (const NavButton& b : navButtons())
            if (!b.form.isEmpty())
                registerForm(b.form, makeFactory(b.form), b.keep);
    }
    // The key is captured by value because the factory runs long after this call has returned. The
    // counter goes up when a dialog is built, not when it is shown, which is how reuse becomes
    // visible.
    FormFactory makeFactory(const QString& key)
    {
        return [this, key](QWidget* parent) {
            ++made[key];
            auto* d = new QDialog(parent);
            d->setObjectName(key);
            return d;
        };
    }
    // The same text answers a missing right and an operator bound to no warehouse. It is compared
    // as a whole, including the full-width exclamation mark and the line breaks.
    static QString refusal(const QString& label)
    {
        return QStringLiteral("您没有权限进行") + label + QStringLiteral("！\r\n\r\n或者没有可用的仓库。");
    }

    // Object names in order of opening. It grows until a test clears it, so loops empty it before
    // each click.
    QStringList opened;
    // Dialogs built per form key; a kept window that is shown twice still counts 1.
    QHash<QString, int> made;
    // Called with the name of each dialog as it opens; while empty, nothing happens inside the
    // window.
    std::function<void(const QString&)> onOpen;
};

// The rights of the main window's buttons: the granted position opens the
// window, a neighbouring position of the same group is refused by name.
TEST_F(NavigationTest, ButtonRights)
{
    // One click by a role that holds a single right. A row with granted 0 holds none and still
    // opens, which marks a button without a right test; its group then has no effect. The label is
    // compared in refused rows only.
    struct Case {
        const char* button;
        const char* group;
        int granted;
        const char* opens; // nullptr: refused
        const char* label;
    } cases[] = {
        {"btn_Menu1_Btn1", "cggl", 1, "TF_Cgjh", "采购进货"},
        {"btn_Menu1_Btn8", "cggl", 3, "TF_Cgjh", "采购进货"},
        {"btn_Menu1_Btn1", "cggl", 4, nullptr, "采购进货"},
        {"btn_Menu1_Btn2", "cggl", 5, "TF_Cgth", "采购退货"},
        {"btn_Menu1_Btn9", "cggl", 3, nullptr, "采购退货"},
        {"btn_Menu1_Btn3", "cggl", 13, "TF_Rktj", "入库统计"},
        {"btn_Menu1_Btn3", "cggl", 14, nullptr, "入库统计"},
        {"btn_Menu1_Btn4", "cggl", 12, "TF_Sctk", "生产退库"},
        {"btn_Menu1_Btn5", "cggl", 7, "TF_Scrk", "生产入库"},
        {"btn_Menu1_Btn6", "cggl", 14, "TF_Rkthtj", "退货统计"},
        {"btn_Menu1_Btn7", "cggl", 19, "TF_Cgd", "采购订单"},
        {"btn_Menu1_Btn7", "cggl", 17, nullptr, "采购订单"},
        {"img_Menu1_Cangku", "kcgl", 1, "TF_Kccx", "库存商品变动查询"},
        {"img_Menu1_Cangku", "cggl", 1, nullptr, "库存商品变动查询"},
        {"btn_Menu2_Btn1", "xsgl", 2, "TF_Spxs", "商品销售"},
        {"btn_Menu2_Btn2", "xsgl", 11, "TF_Bmth", "部门退回"},
        {"btn_Menu2_Btn3", "xsgl", 20, "TF_Spdd", "销售订单"},
        {"btn_Menu2_Btn9", "xsgl", 6, "TF_Xsth", "销售退货"},
        {"btn_Menu2_Btn5", "xsgl", 9, "TF_Bmly", "部门领用"},
        {"btn_Menu2_Btn6", "xsgl", 13, "TF_Cktj", "出库统计"},
        {"btn_Menu2_Btn7", "xsgl", 14, "TF_Cktktj", "退库统计"},
        {"btn_Menu2_Btn7", "xsgl", 13, nullptr, "退库统计"},
        {"btn_Menu3_Btn1", "kcgl", 4, "TF_Kcdb", "库存调拨"},
        {"btn_Menu3_Btn3", "kcgl", 8, "TF_Bsby", "报损报溢"},
        {"btn_Menu3_Btn4", "kcgl", 5, "TF_Kcpd", "库存盘点"},
        {"btn_Menu3_Btn6", "kcgl", 11, "TF_Kcbj", "库存报警查询"},
        {"btn_Menu4_Btn1", "tjgl", 1, "TF_Jxcmx", "进销存明细"},
        {"btn_Menu4_Btn2", "tjgl", 2, "TF_Jxchz", "进销存汇总"},
        {"btn_Menu4_Btn3", "tjgl", 4, "TF_Shdzd", "收货对账单"},
        {"btn_Menu4_Btn3", "tjgl", 3, nullptr, "收货对账单"},
        {"btn_Menu4_Btn4", "tjgl", 3, "TF_Fhdzd", "发货对账单"},
        {"btn_Menu4_Btn5", "tjgl", 5, "TF_Fhcb", "发货成本"},
        {"btn_Menu4_Btn6", "tjgl", 6, "TF_Xsmltj", "销售毛利"},
        {"btn_Menu4_Btn7", "tjgl", 7, "TF_Ywyxstj", "业务员销售统计"},
        {"btn_Menu6_Btn1", "qtcz", 1, "TF_Spxxgl", "商品信息管理"},
        {"btn_Menu6_Btn2", "qtcz", 2, "TF_Ghsgl", "供货商管理"},
        {"btn_Menu6_Btn3", "qtcz", 3, "TF_Khgl", "客户管理"},
        {"btn_Menu6_Btn4", "qtcz", 8, "TF_Dept", "部门管理"},
        {"btn_Menu6_Btn5", "qtcz", 7, "TF_Xtcs", "系统设置"},
        {"btn_Menu6_Btn6", "qtcz", 6, "TF_Admin", "操作员设置"},
        {"btn_Menu6_Btn8", "qtcz", 5, "TF_Ckgl", "仓库设置"},
        {"btn_Menu6_Btn9", "qtcz", 4, "TF_User", "员工管理"},
        {"btn_Menu6_BtnA", "qtcz", 12, "TF_Qcjz", "期初建账"},
        {"btn_Menu6_BtnB", "qtcz", 9, "TF_Backup", "备份/恢复数据库"},
        {"btn_Menu6_BtnC", "qtcz", 13, "TF_Ztgl", "帐套管理"},
        {"btn_Menu6_BtnC", "qtcz", 12, nullptr, "帐套管理"},
        {"btn_Menu8_Btn1", "wlzk", 7, "TF_Yskdj", "应收登记"},
        {"btn_Menu8_Btn7", "wlzk", 15, "TF_Xjyh", "现金银行"},
        {"btn_Menu8_Btn8", "wlzk", 12, "TF_Fyjsr", "费用及收入"},
        {"btn_Djcx", "tjgl", 8, "TF_Djcx", "单据查询"},
        {"btn_Djcx", "tjgl", 7, nullptr, "单据查询"},
        {"btn_Bqjl", "qtcz", 1, "TF_Spxxgl", "商品信息管理"},
        // Open to every operator.
        {"btn_Menu6_BtnD", "qtcz", 0, "TF_Xtwh", ""},
        // The requisition query checks inside who may un-approve.
        {"btn_Menu4_Btn8", "tjgl", 0, "TF_Bmlycx", ""},
        {"btn_ModiPwd", "qtcz", 0, "TF_PwdModi", ""},
    };
    registerAll();
    for (const Case& c : cases) {
        useRoleWith(QString::fromLatin1(c.group), c.granted);
        opened.clear();
        // Without this, a refusal left from the row before could satisfy the text check or spoil
        // the check for an empty prompt list.
        m_prompt.clear();
        const bool shown = runNavButton(QString::fromLatin1(c.button));
        const QString what = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.button), QString::fromLatin1(c.group)).arg(c.granted);
        if (c.opens) {
            EXPECT_TRUE(shown) << what.toStdString();
            // value(0) yields an empty string when nothing opened, so the comparison fails cleanly
            // instead of indexing an empty list.
            EXPECT_EQ(opened.value(0), QString::fromLatin1(c.opens)) << what.toStdString();
            EXPECT_TRUE(m_prompt.records().empty()) << what.toStdString();
        } else {
            EXPECT_FALSE(shown) << what.toStdString();
            EXPECT_TRUE(opened.isEmpty()) << what.toStdString();
            EXPECT_EQ(m_prompt.lastText(), refusal(QString::fromUtf8(c.label))) << what.toStdString();
        }
    }
}

TEST_F(NavigationTest, RoleWindowIsForTheAdministratorOnly)
{
    registerAll();
    useRoleWith(QStringLiteral("qtcz"), 0);
    // All sixty positions are granted, so the refusal below cannot come from a missing right.
    execSql(QStringLiteral("update jxc_role set qtcz=? where r_sn=?"), {QString(60, QLatin1Char('1')), kRole});
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_jy,a_jyt) values (?,'张三',?,0,0)"),
            {gOperatorSn, kRole});
    EXPECT_FALSE(runNavButton(QStringLiteral("btn_Menu6_Btn7")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("只有系统管理员才能使用此功能！"));
    EXPECT_TRUE(opened.isEmpty());

    // The role is the one the books hold at the click, not the one read before.
    gRoleSn = QStringLiteral("100001");
    // Cleared so that the second refusal has to produce its own message.
    m_prompt.clear();
    EXPECT_FALSE(runNavButton(QStringLiteral("btn_Menu6_Btn7")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("只有系统管理员才能使用此功能！"));
    EXPECT_TRUE(opened.isEmpty());
    // gRoleSn already held 100001 at the last refusal, so the change to this row alone turns the
    // refusal into an opened window.
    execSql(QStringLiteral("update jxc_admin set r_sn='100001' where a_sn=?"), {gOperatorSn});
    EXPECT_TRUE(runNavButton(QStringLiteral("btn_Menu6_Btn7")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("TF_Role")});
}

TEST_F(NavigationTest, WarehouseBindingRefusesOperatorsWithoutWarehouse)
{
    registerAll();
    useRoleWith(QStringLiteral("cggl"), 1);
    // No warehouse lists any operator now. The role does hold position 1 of cggl, so the refusal
    // comes from the binding alone.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn=''"));
    gCsCgyh = QStringLiteral("1");
    EXPECT_FALSE(runNavButton(QStringLiteral("btn_Menu1_Btn1")));
    EXPECT_EQ(m_prompt.lastText(), refusal(QStringLiteral("采购进货")));
    // Buttons without a right test still open.
    EXPECT_TRUE(runNavButton(QStringLiteral("btn_Menu6_BtnD")));
    // Listed by a warehouse, the operator gets the role's rights again.
    execSql(QStringLiteral("update jxc_ckxx set ck_asn=?"), {QStringLiteral("100002,")});
    // The list entry is the operator's number followed by a comma, here "100002," for gOperatorSn
    // 100002.
    EXPECT_TRUE(runNavButton(QStringLiteral("btn_Menu1_Btn1")));
}

TEST_F(NavigationTest, WindowNotThereYetSaysSo)
{
    // Nothing is registered in this test. The fixture's own operator passes the right test, so the
    // click gets as far as the missing window.
    EXPECT_FALSE(runNavButton(QStringLiteral("btn_Menu3_Btn4")));
    EXPECT_EQ(m_prompt.lastText(), notAvailableMessage(QStringLiteral("库存盘点")));
    EXPECT_TRUE(opened.isEmpty());
    // The right test comes first.
    useRoleWith(QStringLiteral("cggl"), 1);
    m_prompt.clear();
    EXPECT_FALSE(runNavButton(QStringLiteral("btn_Menu3_Btn4")));
    EXPECT_EQ(m_prompt.lastText(), refusal(QStringLiteral("库存盘点")));
}

TEST_F(NavigationTest, KeptWindowsAreReusedFreedOnesAreNot)
{
    // The table's lifetimes hold whatever the registration asks for.
    QPointer<QDialog> freed;
    // Both registrations ask for the opposite of the table: TF_Kcdb is kept although false is
    // passed, TF_Kcbj is freed although true is passed.
    registerForm(QStringLiteral("TF_Kcdb"), makeFactory(QStringLiteral("TF_Kcdb")), false);
    registerForm(QStringLiteral("TF_Kcbj"),
                 [&](QWidget* parent) {
                     // Written out instead of using makeFactory because the test needs a pointer
                     // to the dialog. The lambda refers to locals, so it may run only while this
                     // test body does.
                     ++made[QStringLiteral("TF_Kcbj")];
                     freed = new QDialog(parent);
                     freed->setObjectName(QStringLiteral("TF_Kcbj"));
                     return freed.data();
                 },
                 true);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(runNavButton(QStringLiteral("btn_Menu3_Btn1")));
        EXPECT_TRUE(runNavButton(QStringLiteral("btn_Menu3_Btn6")));
        // QPointer turns null when its object is destroyed, so the dialog has to be gone by the
        // time runNavButton returns.
        EXPECT_TRUE(freed.isNull()); // freed after closing
    }
    // Two rounds of clicks build the kept window once and the freed one twice.
    EXPECT_EQ(made.value(QStringLiteral("TF_Kcdb")), 1);
    EXPECT_EQ(made.value(QStringLiteral("TF_Kcbj")), 2);
    ASSERT_NE(keptForm(QStringLiteral("TF_Kcdb")), nullptr);
    QPointer<QDialog> kept = keptForm(QStringLiteral("TF_Kcdb"));
    releaseKeptForms();
    EXPECT_TRUE(kept.isNull());
}

TEST_F(NavigationTest, WholeDocumentChain)
{
    registerAll();
    // One click and the chain it starts. After the first form closes, the hand-off number it left
    // decides whether a second window follows.
    struct Case {
        const char* button;
        const char* sets;     // hand-off the first form sets: "th", "ly", "xs" or ""
        QStringList expected; // windows in order
    } cases[] = {
        {"btn_Menu1_Btn1", "", {QStringLiteral("TF_Cgjh")}},
        {"btn_Menu1_Btn1", "xs", {QStringLiteral("TF_Cgjh"), QStringLiteral("TF_Spxs")}},
        {"btn_Menu1_Btn8", "th", {QStringLiteral("TF_Cgjh"), QStringLiteral("TF_Cgth")}},
        {"btn_Menu1_Btn1", "ly", {QStringLiteral("TF_Cgjh"), QStringLiteral("TF_Bmly")}},
        {"btn_Menu1_Btn5", "xs", {QStringLiteral("TF_Scrk"), QStringLiteral("TF_Spxs")}},
        {"btn_Menu1_Btn5", "th", {QStringLiteral("TF_Scrk")}}, // production hands no return on
        {"btn_Menu2_Btn1", "th", {QStringLiteral("TF_Spxs"), QStringLiteral("TF_Xsth")}},
        {"btn_Menu2_Btn8", "", {QStringLiteral("TF_Spxs")}},
    };
    for (const Case& c : cases) {
        // The result is dereferenced unchecked, so each button named above must have a row in the
        // table.
        const QString first = findNavButton(QString::fromLatin1(c.button))->form;
        const QString sets = QString::fromLatin1(c.sets);
        // The lambda refers to this pass's first and sets, so it is assigned anew before each
        // click.
        onOpen = [&](const QString& form) {
            // A follow-up window must not set a number again, or it could prolong the chain.
            if (form != first)
                return;
            if (sets == QLatin1String("th"))
                gZdthDjh = QStringLiteral("CJ23111910001");
            if (sets == QLatin1String("ly"))
                gZdlyDjh = QStringLiteral("CJ23111910001");
            if (sets == QLatin1String("xs"))
                gZdxsDjh = QStringLiteral("CJ23111910001");
        };
        // A number left from before never opens a window.
        gZdthDjh = gZdlyDjh = gZdxsDjh = QStringLiteral("OLD");
        // A value other than "0" shows that the run itself resets gPrinDjh.
        gPrinDjh = QStringLiteral("X");
        opened.clear();
        EXPECT_TRUE(runNavButton(QString::fromLatin1(c.button)));
        // The whole list is compared, so a surplus window fails as well as a missing one.
        EXPECT_EQ(opened, c.expected) << c.button << " " << c.sets;
        EXPECT_EQ(gPrinDjh, QStringLiteral("0"));
    }
    // The sale's hand-off is cleared once the return has opened.
    EXPECT_TRUE(gZdthDjh.isEmpty());
}

TEST_F(NavigationTest, TableIsComplete)
{
    // Every panel button the main window shows has a row, and the names are unique.
    QSet<QString> names;
    for (const NavButton& b : navButtons()) {
        EXPECT_FALSE(names.contains(b.name)) << b.name.toStdString();
        names.insert(b.name);
        // A row that asks for a right needs a known group and at least one position, or the right
        // test would have nothing to look up.
        if (b.access == NavAccess::Right) {
            EXPECT_TRUE(isRightGroup(b.group)) << b.name.toStdString();
            EXPECT_FALSE(b.positions.isEmpty()) << b.name.toStdString();
        }
    }
    // These counts are fixed numbers: adding or removing a button on one of these panels means
    // changing its count here.
    EXPECT_EQ(panelButtons(1).size(), 10);
    EXPECT_EQ(panelButtons(2).size(), 10);
    EXPECT_EQ(panelButtons(3).size(), 5);
    EXPECT_EQ(panelButtons(4).size(), 9);
    EXPECT_EQ(panelButtons(6).size(), 14); // with its stock query, as the other panels
}

} // namespace
