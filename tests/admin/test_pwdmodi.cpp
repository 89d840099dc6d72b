/*
 * Follows a password change through three layers: the function that checks and stores it, the
 * window driven by keys, mouse and clipboard, and the login that has to accept the result. Each
 * step compares the raw a_pwd column with what checkOperatorPassword or the login dialog takes,
 * because a change is right only if both agree. The case tables are chains in which the password
 * accepted last is the current one for the next case, so their order matters. m_prompt records the
 * messages, and a modal handler plays the user while the window is open.
 */
#include "admin/pwdmodi.h"

#include "admin/register.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/login.h"
#include "core/mainform.h"
#include "core/navigation.h"
#include "fixture.h"
#include "platform/modal.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velko;

namespace {

class PwdModiTest : public test::BooksTest {
protected:
    // The window test's handler captures a local counter by reference, which is gone once the test
    // body has ended, so it must be removed before another dialog can reach it. The form registry
    // is emptied before the base fixture tears down.
    void TearDown() override
    {
        setModalHandler({});
        clearFormRegistry();
        test::BooksTest::TearDown();
    }
    // Returns the column as it stands: a hash, an old plain password or empty.
    QString stored(const QString& name = QStringLiteral("admin"))
    {
        return getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {name});
    }
    // Writes the password unhashed, which adminAdd would not do. The code is fixed at 100002, so a
    // second call in one test would repeat it.
    void addOperator(const QString& name, const QString& storedPwd)
    {
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_pos,a_jy,a_jyt) "
                               "values ('100002',?,'100001',?,0,0,0)"),
                {name, storedPwd});
    }
};

TEST_F(PwdModiTest, ChecksThenStoresTheHashOfTheNewPassword)
{
    // Admin's password goes from empty to s3cret, k(+-/)9, it's and back to empty; a refused case
    // leaves the one before it in force. The second case has both faults and expects Mismatch, so
    // the repetition is compared before the current password.
    struct Case {
        const char* what;
        const char* current;
        const char* newPwd;
        const char* newPwd2;
        PwdChange result;
        const char* loginWith; // logs in afterwards (Done) or still with the old one
    } cases[] = {
        {"repetition differs", "", "abc", "abd", PwdChange::Mismatch, ""},
        {"repetition differs, current also wrong", "nope", "abc", "abd", PwdChange::Mismatch, ""},
        {"wrong current password", "nope", "abc", "abc", PwdChange::WrongCurrent, ""},
        {"from the empty first password", "", "s3cret", "s3cret", PwdChange::Done, "s3cret"},
        {"current with blanks around", "  s3cret ", " k(+-/)9 ", "k(+-/)9", PwdChange::Done, "k(+-/)9"},
        {"old password no longer counts", "s3cret", "x", "x", PwdChange::WrongCurrent, "k(+-/)9"},
        {"apostrophe as the login stores it", "k(+-/)9", "it's", "it's", PwdChange::Done, "it's"},
        {"back to an empty password", "it's", "", "  ", PwdChange::Done, ""},
    };
    for (const Case& c : cases) {
        const QString before = stored();
        // Blanks around any of the three texts are dropped: "  s3cret " passes for s3cret, "
        // k(+-/)9 " equals its repetition without blanks, and a new password of nothing but blanks
        // counts as empty.
        const PwdChange r = changeOwnPassword(QStringLiteral("admin"), QString::fromUtf8(c.current),
                                              QString::fromUtf8(c.newPwd), QString::fromUtf8(c.newPwd2));
        EXPECT_EQ(r, c.result) << c.what;
        if (r != PwdChange::Done)
            EXPECT_EQ(stored(), before) << c.what;
        const QString now = stored();
        const QString login = QString::fromUtf8(c.loginWith);
        // Never the plain text; empty stays empty so that "初始密码为空" holds.
        EXPECT_EQ(now.isEmpty(), login.isEmpty()) << c.what;
        if (!now.isEmpty())
            EXPECT_TRUE(isPasswordHash(now)) << c.what;
        // Checked after refusals too, which shows that the old password still opens the account.
        EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), login)) << c.what;
        // Left out for an empty password, since there the empty text is the right one.
        if (!login.isEmpty())
            EXPECT_FALSE(checkOperatorPassword(QStringLiteral("admin"), QString())) << c.what;
    }
    EXPECT_EQ(pwdChangeMessage(PwdChange::Mismatch), QStringLiteral("两次密码输入不一致，不能修改密码！"));
    EXPECT_EQ(pwdChangeMessage(PwdChange::WrongCurrent), QStringLiteral("当前密码错误，不能修改密码！"));
    EXPECT_EQ(pwdChangeMessage(PwdChange::Done), QStringLiteral("密码修改成功！"));
}

TEST_F(PwdModiTest, OnlyTheOperatorsOwnRowChanges)
{
    // An operator of an older database still holding its plain password.
    addOperator(QStringLiteral("张三"), QStringLiteral("old"));
    // Kept to show that a change for one operator leaves the other row alone.
    const QString adminBefore = stored();
    EXPECT_EQ(changeOwnPassword(QStringLiteral("张三"), QStringLiteral("old"), QStringLiteral("new"),
                                QStringLiteral("new")),
              PwdChange::Done);
    // The plain "old" was accepted as the current password, and the change turned the row into a
    // hash.
    EXPECT_TRUE(isPasswordHash(stored(QStringLiteral("张三"))));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("张三"), QStringLiteral("new")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("张三"), QStringLiteral("old")));
    EXPECT_EQ(stored(), adminBefore);
    // Nobody of that name: the current password cannot be right.
    EXPECT_EQ(changeOwnPassword(QStringLiteral("李四"), QString(), QStringLiteral("a"), QStringLiteral("a")),
              PwdChange::WrongCurrent);
}

TEST_F(PwdModiTest, WindowFromTheMainWindowButtonForEveryOperator)
{
    // Must come before the button is used, as the window is reached through the form registry.
    registerAdminForms();
    // An operator whose role holds no right at all still reaches the window.
    execSql(QStringLiteral("update jxc_role set qtcz=? where r_sn='100001'"), {QString(60, QLatin1Char('0'))});
    // Counts the openings and selects the script: the first one types and changes, the second
    // looks at the boxes and leaves with Escape.
    int shown = 0;
    setModalHandler([&](QDialog& d) {
        ++shown;
        auto* w = dynamic_cast<TF_PwdModi*>(&d);
        EXPECT_NE(w, nullptr);
        // A failed EXPECT does not stop the code, so a wrong dialog has to be left here before w
        // is used. ASSERT is no choice, as it returns without a value and this lambda returns int.
        if (!w)
            return int(QDialog::Rejected);
        // Focus and visibility are checked below, and both need a window that is shown.
        d.show();
        EXPECT_EQ(w->lOperator->text(), QStringLiteral("admin"));
        // On the second opening this is the check that "left over" has been removed.
        EXPECT_TRUE(w->tOldPwd->text().isEmpty());
        EXPECT_TRUE(w->tnewpwd->text().isEmpty());
        EXPECT_EQ(w->tOldPwd->echoMode(), QLineEdit::Password);
        if (shown == 1) {
            // Typed as a user would: Enter moves from box to box, F5 changes.
            w->tOldPwd->setFocus();
            QTest::keyClick(w->tOldPwd, Qt::Key_Return);
            EXPECT_EQ(w->focusWidget(), w->tnewpwd);
            // Every box keeps what is typed, as the login's does.
            QTest::keyClicks(w->tnewpwd, QStringLiteral("p!w%1"));
            EXPECT_EQ(w->tnewpwd->text(), QStringLiteral("p!w%1"));
            QTest::keyClicks(w->tOldPwd, QStringLiteral("!"));
            EXPECT_EQ(w->tOldPwd->text(), QStringLiteral("!"));
            // Admin's current password is still empty, so the typed "!" has to go or the change
            // would end as WrongCurrent.
            w->tOldPwd->clear();
            QTest::keyClick(w->tnewpwd, Qt::Key_Return);
            EXPECT_EQ(w->focusWidget(), w->tnewpwd2);
            // Differs from p!w%1 in the box above, so F5 ends in the mismatch message.
            QTest::keyClicks(w->tnewpwd2, QStringLiteral("pw2"));
            QTest::keyClick(w->tnewpwd2, Qt::Key_F5);
            EXPECT_TRUE(w->isVisible()); // refused: stays open
            w->tnewpwd->setText(QStringLiteral("pw1"));
            w->tnewpwd2->setText(QStringLiteral("pw1"));
            // The button has to lead to the same change as F5, this time with matching boxes.
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
        } else {
            QTest::keyClick(w, Qt::Key_Escape);
        }
        return d.result();
    });
    TF_MainForm f;
    f.navClick(QStringLiteral("btn_ModiPwd"));
    EXPECT_EQ(shown, 1);
    // Comparing the full list also catches an extra prompt or a wrong order, which the last text
    // alone would not.
    EXPECT_EQ(m_prompt.texts(), (QStringList{kPwdMismatchMsg, kPwdDoneMsg}));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QStringLiteral("pw1")));
    // The window is kept, and emptied when it opens again.
    QDialog* kept = keptForm(QStringLiteral("TF_PwdModi"));
    // Stops here on null, because the next line uses the pointer.
    ASSERT_NE(kept, nullptr);
    static_cast<TF_PwdModi*>(kept)->tOldPwd->setText(QStringLiteral("left over"));
    f.navClick(QStringLiteral("btn_ModiPwd"));
    EXPECT_EQ(shown, 2);
    // The same pointer means the window was reused, not built again.
    EXPECT_EQ(keptForm(QStringLiteral("TF_PwdModi")), kept);
}

// A password pasted whole, of Chinese and of the characters the search boxes
// refuse: the change takes it as the login takes it, or refuses it beyond
// the boxes' one limit; either way the operator logs in afterwards with the
// password the change last said it took.
TEST_F(PwdModiTest, APastedPasswordIsTakenAsTheLoginTakesItOrRefused)
{
    const QString mix = QStringLiteral("密码L%_'口令!a\"");
    QString paste;
    // The text has 11 characters, so the loop stops at 10,010 and the cut below brings it to
    // exactly 10,000.
    while (paste.size() < 10000)
        paste += mix;
    paste.truncate(10000);
    // Uses the clipboard and Ctrl+V, the way a user's paste arrives. The texts are compared inside
    // EXPECT_TRUE so that a failure prints the two lengths instead of thousands of characters.
    auto pasteInto = [](QLineEdit* e, const QString& text) {
        e->setFocus();
        e->clear();
        QApplication::clipboard()->setText(text);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(e->text() == text) << e->objectName().toStdString() << " holds " << e->text().size() << " of "
                                       << text.size() << " characters";
    };
    // Logs in through a new dialog each time. It is not shown, so FormActivate is called by hand
    // before admin is looked up in the list; a name not found would give index -1 and leave nobody
    // selected.
    auto login = [&](const QString& text) {
        TF_Login dlg;
        dlg.FormActivate();
        dlg.comAdmin->setCurrentIndex(dlg.comAdmin->findText(QStringLiteral("admin")));
        pasteInto(dlg.tpwd2, text);
        dlg.btnOKClick();
        return dlg.loggedIn();
    };
    // The limit counts after blanks are dropped: the limit plus three blanks is taken, while one
    // character more than the limit is refused with or without a blank in front. The second
    // accepted text starts at another offset, so it differs from the first.
    const struct {
        const char* what;
        QString pwd;
        bool taken;
    } cases[] = {
        {"10,000 characters", paste, false},
        {"at the limit", paste.left(kPasswordMaxChars), true},
        {"one beyond", QLatin1Char(' ') + paste.left(kPasswordMaxChars + 1), false},
        {"at the limit with blanks around", QStringLiteral("  ") + paste.mid(3, kPasswordMaxChars) + QLatin1Char(' '), true},
        {"10,000 of one letter", QString(10000, QLatin1Char('a')), false},
    };
    TF_PwdModi w;
    // The password accepted last, empty at the start as admin's is.
    QString current;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        const QString before = stored();
        // A successful change closes the window and a refused one leaves it open.
        if (!w.isVisible())
            w.show();
        pasteInto(w.tOldPwd, current);
        pasteInto(w.tnewpwd, c.pwd);
        pasteInto(w.tnewpwd2, c.pwd);
        QTest::keyClick(w.tnewpwd2, Qt::Key_F5);
        if (c.taken) {
            EXPECT_EQ(m_prompt.texts(), QStringList{kPwdDoneMsg});
            // Kept with its blanks, so the next change and the login both have to drop them in the
            // same way.
            current = c.pwd;
        } else {
            EXPECT_EQ(m_prompt.texts(), QStringList{kPasswordTooLongMsg});
            EXPECT_EQ(stored(), before);
            EXPECT_TRUE(w.isVisible());
            // The login refuses it too, saying why.
            m_prompt.clear();
            EXPECT_FALSE(login(c.pwd));
            EXPECT_EQ(m_prompt.texts(), QStringList{kPasswordTooLongMsg});
        }
        // Runs for refused cases as well: the password from before must still log in.
        EXPECT_TRUE(login(current));
    }
}

} // namespace
