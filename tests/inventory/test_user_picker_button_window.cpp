// The employee-picker button beside 经办人 on the transfer, loss and gain,
// and stocktake windows (offscreen): readable, with its hint, shown only
// while the employee combo has the focus, and still there after the
// picker it opens has closed.
#include "../posting/postfixture.h"
#include "fixture.h"

#include "core/globals.h"
#include "core/navigation.h"
#include "inventory/register.h"
#include "platform/modal.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace velko::test {
namespace {

// Each window is opened by the name given as the parameter, and the test works inside the modal
// handler. Clicking the picker button calls that handler again for the employee list, so both
// dialogs are handled in one lambda.
class UserPickerButtonTest : public BooksTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        addEmployee("400001", "张三");
        clearFormRegistry();
        registerInventoryForms();
        // The employee list belongs to another folder: a stand-in records who asked.
        registerForm(
            QStringLiteral("TF_User2"),
            [](QWidget* p) -> QDialog* {
                auto* d = new QDialog(p);
                // The handler recognises the list by this name.
                d->setObjectName(QStringLiteral("TF_User2"));
                return d;
            },
            false);
    }
    void TearDown() override
    {
        setModalHandler({});
        clearFormRegistry();
        BooksTest::TearDown();
    }
};

// The handler sets seen and picked, which prove that its two branches ran; without them a window
// that never opened would pass unnoticed.
TEST_P(UserPickerButtonTest, ShownWhileTheEmployeeComboHasTheFocus)
{
    const QString form = QString::fromLatin1(GetParam());
    bool seen = false, picked = false;
    setModalHandler([&](QDialog& d) -> int {
        if (d.objectName() == form) {
            d.show();
            d.activateWindow();
            // Focus events reach the widgets of an active window, so the focus steps below depend
            // on this wait.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            auto* comUser = d.findChild<QComboBox*>(QStringLiteral("comUser"));
            auto* btnUser = d.findChild<QPushButton*>(QStringLiteral("btnUser"));
            auto* tnote = d.findChild<QLineEdit*>(QStringLiteral("tnote"));
            // An ASSERT cannot be used in a lambda that returns int, so the failure is added by
            // hand and the window closed before the null pointers are used.
            if (!comUser || !btnUser || !tnote) {
                ADD_FAILURE() << "widgets of " << form.toStdString();
                d.close();
                return int(QDialog::Rejected);
            }
            seen = true;
            EXPECT_EQ(btnUser->text(), QStringLiteral("..."));
            EXPECT_EQ(btnUser->toolTip(), QStringLiteral("选择经办人"));
            EXPECT_GE(btnUser->width(), btnUser->fontMetrics().horizontalAdvance(btnUser->text()) + 8)
                << "the caption fits";
            // The window may open with the focus on the combo; moving it away first gives a known
            // hidden state.
            tnote->setFocus();
            QCoreApplication::processEvents();
            EXPECT_FALSE(btnUser->isVisible());
            comUser->setFocus();
            QCoreApplication::processEvents();
            EXPECT_TRUE(btnUser->isVisible());
            QTest::mouseClick(btnUser, Qt::LeftButton);
            // Already true here because the nested handler has finished before mouseClick returns.
            EXPECT_TRUE(picked);
            EXPECT_TRUE(btnUser->isVisible()) << "the picker's closing is no focus elsewhere";
            tnote->setFocus();
            QCoreApplication::processEvents();
            EXPECT_FALSE(btnUser->isVisible());
            d.close();
        } else if (d.objectName() == QLatin1String("TF_User2")) {
            d.show();
            picked = true;
            // The caller is the form name without its first three characters, in lower case:
            // TF_Kcdb gives kcdb.
            EXPECT_EQ(gPickCaller, form.mid(3).toLower());
        }
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(openForm(form));
    EXPECT_TRUE(seen);
}

// A window added here must be registered by registerInventoryForms and have comUser, btnUser and
// tnote.
INSTANTIATE_TEST_SUITE_P(StockWindows, UserPickerButtonTest, ::testing::Values("TF_Kcdb", "TF_Bsby", "TF_Kcpd"));

} // namespace
} // namespace velko::test
