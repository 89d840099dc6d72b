// Where the focus is when a dialog opens.
#include "platform/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace velko;

namespace {

// A card as the frames build it: the buttons made first, then the fields.
struct Card : QDialog {
    QPushButton* save;
    QLineEdit* code;
    QLineEdit* name;
    QComboBox* kind;
    // Empty unless a case sets it. It runs inside the show event, before the handler reads the
    // focus.
    std::function<void()> onShow;
    Card()
    {
        // Qt's tab chain starts in the order of creation, so save comes before code, name and kind
        // although the layout below puts it last. Taking merely the first widget of the chain
        // would give the button.
        save = new QPushButton(QStringLiteral("保存(F5)"), this);
        code = new QLineEdit(this);
        name = new QLineEdit(this);
        kind = new QComboBox(this);
        auto* v = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(code), static_cast<QWidget*>(name), static_cast<QWidget*>(kind),
                           static_cast<QWidget*>(save)})
            v->addWidget(w);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        if (onShow)
            onShow();
    }
};

// Opens `d` through the modal runner and hands back the widget typing goes to.
QWidget* focusAtOpening(QDialog& d)
{
    QWidget* focus = nullptr;
    // The handler takes the place of the blocking modal loop: it shows the dialog, waits until it
    // is active and returns a result by itself. The focus is read before hide(), since a hidden
    // dialog no longer holds it.
    const ModalHandler old = setModalHandler([&](QDialog& dlg) {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        focus = QApplication::focusWidget();
        dlg.hide();
        return int(QDialog::Rejected);
    });
    runModal(d);
    // The handler captures the local focus by reference, so it must not stay installed after this
    // function returns.
    setModalHandler(old);
    return focus;
}

TEST(ModalFocus, ADialogOpensWithTheFocusInItsFirstField)
{
    struct Case {
        const char* what;
        std::function<void(Card&)> setUp;
        std::function<QWidget*(Card&)> expected;
    };
    // Focus set while showing counts only if it lands on a field: kind keeps it, but save gives
    // way to code.
    const Case cases[] = {
        {"buttons first in tab order", [](Card&) {}, [](Card& c) -> QWidget* { return c.code; }},
        {"a read-only first field", [](Card& c) { c.code->setReadOnly(true); },
         [](Card& c) -> QWidget* { return c.name; }},
        {"a hidden first field", [](Card& c) { c.code->hide(); }, [](Card& c) -> QWidget* { return c.name; }},
        {"a tab widget and a scroll area before the fields",
         [](Card& c) {
             auto* tabs = new QTabWidget(&c);
             tabs->addTab(new QWidget, QStringLiteral("公司信息"));
             auto* area = new QScrollArea(&c);
             c.layout()->addWidget(tabs);
             c.layout()->addWidget(area);
             // Made after the card's own widgets, tabs and area would sit at the end of the chain.
             // These calls order it save, tabs, area, code, so containers come before the first
             // field.
             QWidget::setTabOrder(c.save, tabs);
             QWidget::setTabOrder(tabs, area);
             QWidget::setTabOrder(area, c.code);
         },
         [](Card& c) -> QWidget* { return c.code; }},
        {"the set-up chooses a field", [](Card& c) { c.onShow = [&c] { c.kind->setFocus(); }; },
         [](Card& c) -> QWidget* { return c.kind; }},
        {"the set-up focuses a button", [](Card& c) { c.onShow = [&c] { c.save->setFocus(); }; },
         [](Card& c) -> QWidget* { return c.code; }},
    };
    for (const Case& k : cases) {
        Card c;
        k.setUp(c);
        EXPECT_EQ(focusAtOpening(c), k.expected(c)) << k.what;
    }
    // Without a field the dialog's own focus stays.
    QDialog d;
    auto* ok = new QPushButton(QStringLiteral("确定"), &d);
    (new QVBoxLayout(&d))->addWidget(ok);
    EXPECT_EQ(focusAtOpening(d), ok);
}

TEST(ModalFocus, AReopenedDialogStartsAgainInItsFirstField)
{
    Card c;
    const ModalHandler old = setModalHandler([&](QDialog& dlg) {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // Qt remembers name as the dialog's focus widget across hide(), and the same c is opened
        // twice, so without a reset the second opening would start there.
        c.name->setFocus(); // the last use ended in the second field
        dlg.hide();
        return int(QDialog::Rejected);
    });
    runModal(c);
    setModalHandler(old);
    EXPECT_EQ(focusAtOpening(c), c.code);
}

} // namespace
