// The administrator's tools while the administrator is demoted on another PC:
// the maintenance window's openings, the clean-up, the year-end closing and
// the roles ask the books for the role when they run, and the log viewer's
// 清除日志 for its right.
#include "admin/nzjs.h"
#include "admin/register.h"
#include "admin/role.h"
#include "admin/sjql.h"
#include "admin/viewlog.h"
#include "admin/xtwh.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "fixture.h"
#include "platform/clock.h"
#include "platform/modal.h"

#include <QAbstractButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace velko;
using namespace velko::test;

namespace {

class DemotedAdminTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        clearFormRegistry();
        registerAdminForms();
        // The tools the maintenance window opens are only noted.
        m_old = setModalHandler([this](QDialog& d) {
            opened << d.objectName();
            return int(QDialog::Rejected);
        });
        // A role with every right, not the administrator's, and one held by nobody.
        const QString all(60, QLatin1Char('1'));
        for (const char* sn : {"100002", "100003"})
            execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?)"),
                    {QString::fromLatin1(sn), QStringLiteral("全权") + QString::fromLatin1(sn), all, all, all, all,
                     all, all, all, all, all});
        execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status,j_yfje) "
                               "values ('JH1','2025-06-01 10:00:00',1,50)"));
        execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) "
                               "values ('2025-01-05','2024-12-31','采购进货单',1,4,50)"));
    }
    void TearDown() override
    {
        setModalHandler(m_old);
        clearFormRegistry();
        BooksTest::TearDown();
    }
    static void setRole(const char* role)
    {
        OtherPc other;
        execSqlOn(other.db(), QStringLiteral("update jxc_admin set r_sn=? where a_sn='100001'"),
                  {QString::fromLatin1(role)});
    }

    ModalHandler m_old;
    QStringList opened;
};

// Each tool is opened by the administrator; the role is taken on another PC
// while it stands open; its command is refused at once, before any question,
// and the books stay as they were. With the role given back the same command
// goes on (to its question, its window or its save).
TEST_F(DemotedAdminTest, TheToolsAskTheBooksForTheAdministratorsRoleWhenTheyRun)
{
    struct Case {
        const char* what;
        std::function<QDialog*()> open;
        std::function<void(QDialog&)> press;
        int questions;                  // answered No when the role holds
        std::function<bool()> wentOn;   // the command ran on with the role held
    };
    auto click = [](const char* name) {
        return [name](QDialog& d) {
            if (auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(name)))
                QTest::mouseClick(b, Qt::LeftButton);
            else
                ADD_FAILURE() << name;
        };
    };
    auto asked = [this] { return !m_prompt.records().empty() && m_prompt.records().back().kind == "question"; };
    auto wasOpened = [this](const char* form) { return [this, form] { return opened == QStringList{form}; }; };
    const Case cases[] = {
        {"清理", [] { return new TF_Xtwh; }, click("btn_Menu6_BtnD"), 0, wasOpened("F_Sjql")},
        {"结算", [] { return new TF_Xtwh; }, click("btn_Menu6_BtnF"), 0, wasOpened("F_Nzjs")},
        {"清理确定", [] { return new TF_Sjql; }, click("btnOK2"), 2, asked},
        {"结算确定", [] { return new TF_Nzjs; }, click("btn_OK"), 1, asked},
        {"结算删除", [] { return new TF_Nzjs; }, click("btn_Dele"), 1, asked},
        {"角色删除",
         [] {
             auto* list = new TF_Role;
             list->show();
             list->locateRow(QStringLiteral("r_sn"), QStringLiteral("100003"));
             return list;
         },
         [](QDialog& d) { static_cast<TF_Role&>(d).runAction(QStringLiteral("dele")); }, 1, asked},
        {"角色保存",
         [] {
             gOpenMode = QStringLiteral("modi");
             auto* ed = new TF_Role_Add(
                 getSqlValue(QStringLiteral("select id from jxc_role where r_sn='100003'")).toLongLong());
             gOpenMode.clear();
             ed->show();
             ed->tname->setText(QStringLiteral("改名"));
             return ed;
         },
         click("btnOK"), 0,
         [] { return getSqlValue(QStringLiteral("select r_name from jxc_role where r_sn='100003'")) == "改名"; }},
    };
    for (const Case& c : cases) {
        setRole("100001");
        loginAdmin();
        std::unique_ptr<QDialog> w(c.open());
        w->show();
        setRole("100002");
        const auto books = booksSnapshot();
        opened.clear();
        m_prompt.clear();
        c.press(*w);
        EXPECT_EQ(m_prompt.texts(), QStringList{"只有系统管理员才能使用此功能！"}) << c.what;
        EXPECT_TRUE(opened.isEmpty()) << c.what;
        EXPECT_EQ(booksSnapshot(), books) << c.what;

        setRole("100001");
        m_prompt.clear();
        for (int i = 0; i < c.questions; ++i)
            m_prompt.answerNo();
        c.press(*w);
        EXPECT_TRUE(c.wentOn()) << c.what;
        EXPECT_FALSE(m_prompt.saw("只有系统管理员才能使用此功能！")) << c.what;
        EXPECT_EQ(m_prompt.pendingAnswers(), 0u) << c.what;
    }
}

// The role taken on another PC while the last question of the clean-up or
// the closing stands open: the answer Yes is refused, and nothing is deleted.
TEST_F(DemotedAdminTest, ARoleTakenWhileTheLastQuestionStandsIsRefusedAfterIt)
{
    const struct {
        const char* what;
        std::function<QDialog*()> open;
        const char* button;
        int questionsBefore; // answered No or Yes before the last one
    } cases[] = {
        {"清理", [] { return new TF_Sjql; }, "btnOK2", 1},
        {"结算", [] { return new TF_Nzjs; }, "btn_OK", 0},
    };
    for (const auto& c : cases) {
        setRole("100001");
        loginAdmin();
        std::unique_ptr<QDialog> w(c.open());
        w->show();
        const auto books = booksSnapshot();
        m_prompt.clear();
        for (int i = 0; i < c.questionsBefore; ++i)
            m_prompt.answerNo(); // no backup first
        m_prompt.answerYes();
        QAbstractButton* b = w->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr) << c.what;
        // Each question arms the next; the last one's stands while the role is taken.
        int asked = 0;
        std::function<void()> demoteAtLast = [&] {
            if (++asked <= c.questionsBefore) {
                m_prompt.meanwhile(demoteAtLast);
                return;
            }
            setRole("100002");
        };
        m_prompt.meanwhile(demoteAtLast);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(asked, c.questionsBefore + 1) << c.what;
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("只有系统管理员才能使用此功能！")) << c.what;
        setRole("100001"); // the role row aside, the books are as they were
        EXPECT_EQ(booksSnapshot(), books) << c.what;
        EXPECT_EQ(m_prompt.pendingAnswers(), 0u) << c.what;
    }
}

// 清除日志 is the right qtcz 11: a role without it, given on another PC while
// the viewer stands open, is refused at the press and the log stays.
TEST_F(DemotedAdminTest, ClearingTheLogAsksTheBooksForItsRightWhenItRuns)
{
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,qtcz) values ('100004','查看',?)"), {QString(60, '0')});
    // Dated today: the viewer opens on today's entries.
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,'admin','记录')"),
            {today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00")});
    setRole("100001");
    loginAdmin();
    TF_ViewLog log;
    log.show();
    ASSERT_TRUE(log.btn_Dele->isVisible());
    setRole("100004");
    m_prompt.clear();
    QTest::mouseClick(log.btn_Dele, Qt::LeftButton);
    EXPECT_EQ(m_prompt.texts(), QStringList{"您没有权限进行清除日志！"});
    EXPECT_NE(getSqlValue(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));

    setRole("100001");
    m_prompt.clear();
    m_prompt.answerYes();
    QTest::mouseClick(log.btn_Dele, Qt::LeftButton);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));
}

} // namespace
