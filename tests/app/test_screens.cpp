// Every window of the program on a 1024 x 768 screen: it opens inside the
// screen with the buttons and fields of each of its pages in view at their
// height (or in a scroll area that brings them there by scrolling up and
// down, never sideways).
#include "app/registerforms.h"
#include "core/globals.h"
#include "core/mainform.h"
#include "core/navforms.h"
#include "core/navigation.h"
#include "core/params.h"
#include "fixture.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/shellopen.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace velko;

namespace {

// The test program's offscreen screen (read before the application starts).
[[maybe_unused]] const bool kSmallScreen = [] {
    qputenv("VELKO_TEST_SCREEN", "1024x768");
    return true;
}();

QString nameOf(const QWidget* w)
{
    QString n = w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        n += QLatin1Char('"') + b->text() + QLatin1Char('"');
    return n.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : n;
}

// The part of `w` that its window shows: its rectangle cut by every parent's.
// A widget inside a scroll area counts as shown (it scrolls into view).
bool inView(const QWidget* w, const QWidget* window, QString* why)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
        if (!QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(r)) {
            *why = QStringLiteral("cut by ") + nameOf(p);
            return false;
        }
    }
    if (!window->rect().contains(r)) {
        *why = QStringLiteral("outside the window");
        return false;
    }
    return true;
}

// What is wrong with the shown window `d` on the screen `avail`.
QStringList problemsOf(const QWidget* d, const QRect& avail)
{
    QStringList out;
    if (!avail.contains(d->frameGeometry()))
        out << QStringLiteral("window %1 outside the screen").arg(QString::fromLatin1("%1,%2 %3x%4")
                                                                     .arg(d->frameGeometry().x())
                                                                     .arg(d->frameGeometry().y())
                                                                     .arg(d->frameGeometry().width())
                                                                     .arg(d->frameGeometry().height()));
    for (const QScrollArea* area : d->findChildren<QScrollArea*>()) {
        if (area->window() != d || !area->isVisibleTo(d) || area->horizontalScrollBar()->maximum() <= 0)
            continue;
        out << nameOf(area) + QStringLiteral(" scrolls sideways (%1 px wider than its view)")
                                  .arg(area->horizontalScrollBar()->maximum());
    }
    for (const QWidget* w : d->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(d) || w->window() != d)
            continue;
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                             qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
        if (!control || qobject_cast<const QScrollBar*>(w->parentWidget()))
            continue;
        // Editors inside a spin box or combo box are checked with their box.
        if (qobject_cast<const QLineEdit*>(w) &&
            (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<const QComboBox*>(w->parentWidget())))
            continue;
        QString why;
        if (!inView(w, d, &why))
            out << nameOf(w) + QLatin1Char(' ') + why;
        // Nor pressed flat by a row that took less height than it needs.
        if (w->height() < w->minimumSizeHint().height())
            out << nameOf(w) + QStringLiteral(" squeezed to %1 px high").arg(w->height());
        // A button's caption is not cut.
        if (const auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty() && b->icon().isNull()) {
            QString text = b->text();
            text.remove(QLatin1Char('&'));
            if (b->fontMetrics().horizontalAdvance(text) > b->width() - 4)
                out << nameOf(w) + QStringLiteral(" caption cut (") + QString::number(b->width()) + QStringLiteral(" px)");
        }
    }
    return out;
}

class ScreenTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        gClosing.clear();
        loadXtcs();
        registerAllForms();
        m_oldHook = report::Report::setOutputHook([](const report::Report&, report::OutputKind) { return true; });
        setShellOpenHandler([](const QString&) { return true; });
    }
    void TearDown() override
    {
        setModalHandler({});
        setShellOpenHandler({});
        report::Report::setOutputHook(m_oldHook);
        clearFormRegistry();
        test::BooksTest::TearDown();
    }
    report::OutputHook m_oldHook;
};

TEST_F(ScreenTest, EveryWindowOpensInsideA1024x768Screen)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->availableGeometry(), QRect(0, 0, 1024, 768)) << "the test screen is not 1024 x 768";
    const QRect avail = screen->availableGeometry();

    TF_MainForm main;
    main.fitTo(avail);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    QMap<QString, QStringList> problems; // window -> what is wrong
    int shown = 0;
    QString current;
    // VELKO_SCREENSHOT_DIR keeps a picture of the whole screen with each window
    // the issue of small screens named (run on a real 1024 x 768 X server to look).
    const QString shots = qEnvironmentVariable("VELKO_SCREENSHOT_DIR");
    const QStringList pictured{"TF_Kcdb", "TF_Bsby", "TF_Kcpd", "TF_Cgjh", "TF_Spxs", "TF_Scrk", "TF_Bmly", "TF_Bmth",
                               "TF_Xtcs", "TF_Qcjz", "TF_Jxchz", "TF_Jxcmx", "TF_Yskgl", "TF_Xjyh", "TF_Kccx", "TF_Djcx"};
    setModalHandler([&](QDialog& d) {
        d.show();
        QApplication::processEvents();
        if (!shots.isEmpty() && pictured.contains(current) && d.parentWidget() == &main) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            QTest::qWait(300);
            d.screen()->grabWindow(0).save(shots + QStringLiteral("/velko-1024-") + current + QStringLiteral(".png"));
        }
        const QString name = d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()) : d.objectName();
        ++shown;
        const QString title = name + QStringLiteral(" (") + d.windowTitle() + QLatin1Char(')');
        problems[title] << problemsOf(&d, avail);
        // Every page of its tabs in turn.
        for (QTabWidget* tabs : d.findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(&d))
                continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == was || !tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                for (const QString& p : problemsOf(&d, avail))
                    if (!problems[title].contains(p)) // the window's own, seen on its first page
                        problems[title] << tabs->tabText(i) + QStringLiteral(": ") + p;
            }
            tabs->setCurrentIndex(was);
        }
        if (problems.value(title).isEmpty())
            problems.remove(title);
        d.hide();
        return int(QDialog::Rejected);
    });
    const QStringList forms = registeredForms();
    ASSERT_GT(forms.size(), 100);
    QStringList notShown;
    for (const QString& key : forms) {
        m_prompt.clear();
        const int before = shown;
        current = key;
        openForm(key, &main, key);
        QApplication::processEvents();
        if (shown == before)
            notShown << key;
    }
    // Every navigation window was among them, and shown.
    for (const NavButton& b : navButtons())
        if (!b.form.isEmpty() && isFormRegistered(b.form))
            EXPECT_FALSE(notShown.contains(b.form)) << b.form.toStdString();
    QString report;
    for (auto it = problems.cbegin(); it != problems.cend(); ++it)
        report += it.key() + QStringLiteral(":\n  ") + it.value().join(QStringLiteral("\n  ")) + QLatin1Char('\n');
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " windows do not fit:\n" << report.toStdString();
}

} // namespace
