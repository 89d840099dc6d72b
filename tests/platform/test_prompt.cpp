// The program's message boxes open over the window they belong to, also in
// the moment after a dialog closed, when the window system has not yet
// made the window below it active again: never without a parent (placed at
// the screen's corner) nor over the hidden dialog.
#include "platform/prompt.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velko;

namespace {

struct Seen {
    bool shown = false;
    QWidget* parent = nullptr;
    QRect geometry;
};

// An information box shown as the program shows it; where it opened.
Seen showInformation()
{
    Seen s;
    QTimer::singleShot(0, [&s] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        s.shown = true;
        s.parent = box->parentWidget();
        s.geometry = box->frameGeometry();
        box->accept();
    });
    prompt().information(kCaptionSystem, QStringLiteral("保存成功！"));
    return s;
}

TEST(PromptTest, BoxOpensOverTheShownWindowAfterADialogCloses)
{
    enum class Active { None, HiddenDialog };
    const struct {
        const char* what;
        bool modal;
        Active active;
    } cases[] = {
        {"modal window, none active", true, Active::None},
        {"window, none active", false, Active::None},
        {"modal window, the hidden dialog still active", true, Active::HiddenDialog},
        {"window, the hidden dialog still active", false, Active::HiddenDialog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog w;
        // Away from the screen's centre, where a box without a parent opens.
        w.setGeometry(820, 380, 500, 360);
        if (c.modal)
            w.setWindowModality(Qt::ApplicationModal);
        w.show();
        QApplication::processEvents();
        {
            auto* d = new QDialog(&w);
            d->show();
            QApplication::processEvents();
            d->hide();
            QApplication::processEvents();
            if (c.active == Active::HiddenDialog)
                QApplication::setActiveWindow(d);
            else
                QApplication::setActiveWindow(nullptr);
            const Seen s = showInformation();
            ASSERT_TRUE(s.shown);
            EXPECT_EQ(s.parent, &w);
            EXPECT_TRUE(w.frameGeometry().contains(s.geometry.center())) << s.geometry.x() << "," << s.geometry.y();
            delete d;
        }
        // Over the window itself when it is active.
        QApplication::setActiveWindow(&w);
        const Seen s = showInformation();
        EXPECT_EQ(s.parent, &w);
    }
}

// None active: over the dialog a window opened and shows, not the window below.
TEST(PromptTest, BoxOpensOverTheShownDialogOfTheWindow)
{
    QDialog w, other;
    w.setGeometry(100, 100, 900, 600);
    other.setGeometry(10, 10, 300, 200);
    w.show();
    other.show();
    QDialog d(&w);
    d.setGeometry(700, 400, 400, 300);
    d.show();
    QApplication::processEvents();
    QApplication::setActiveWindow(nullptr);
    const Seen s = showInformation();
    ASSERT_TRUE(s.shown);
    EXPECT_EQ(s.parent, &d);
    EXPECT_TRUE(d.frameGeometry().contains(s.geometry.center()));
}

} // namespace
