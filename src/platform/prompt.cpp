#include "platform/prompt.h"

#include <QApplication>
#include <QAbstractButton>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>

namespace velko {
namespace {

// A window a box may stand over: shown, not minimised, not a pop-up.
bool canParent(const QWidget* w)
{
    if (!w || !w->isVisible() || w->isMinimized())
        return false;
    const Qt::WindowType t = w->windowType();
    return t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen;
}

// The window the box belongs over. Right after a dialog closes the window
// system has not yet made the window below it active again: the active
// window is then the hidden dialog, or none. A box without a parent, or over
// a hidden one, opens where the window manager puts it (the screen's
// corner) and dies with a dialog freed meanwhile.
QWidget* activeParent()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget* m = QApplication::activeModalWidget(); canParent(m))
        return m;
    for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (canParent(w))
            return w;
    // None active: a shown modal window, else the shown window opened
    // last in a chain of windows opening windows (a dialog over its form
    // over the main window).
    auto depth = [](const QWidget* w) {
        int n = 0;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            ++n;
        return n;
    };
    QWidget* best = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!canParent(w))
            continue;
        if (!best || (w->isModal() && !best->isModal()) ||
            (w->isModal() == best->isModal() && depth(w) > depth(best)))
            best = w;
    }
    return best;
}

// Boxes are built by hand so their buttons read in Chinese whether or not
// Qt's own translations are installed.
QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    QMessageBox box(icon, caption, text, buttons, activeParent());
    static const struct {
        QMessageBox::StandardButton b;
        const char* label;
    } labels[] = {{QMessageBox::Ok, "确定"}, {QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"},
                  {QMessageBox::Cancel, "取消"}};
    for (const auto& l : labels)
        if (QAbstractButton* btn = box.button(l.b))
            btn->setText(QString::fromUtf8(l.label));
    box.setDefaultButton(def);
    // A short text makes a narrow box whose title the window manager
    // elides ("系… 示"): keep the box wide enough for its caption and the
    // title bar's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int wanted = box.fontMetrics().horizontalAdvance(caption) * 2 + 160;
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

class WidgetPrompt final : public Prompt {
public:
    void information(const QString& caption, const QString& text) override
    {
        showBox(QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    void warning(const QString& caption, const QString& text) override
    {
        showBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    void error(const QString& caption, const QString& text) override
    {
        showBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
    }
    bool question(const QString& caption, const QString& text) override
    {
        return showBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }
    Answer questionYesNoCancel(const QString& caption, const QString& text) override
    {
        const auto b = showBox(QMessageBox::Question, caption, text,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
        return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
};

WidgetPrompt gWidgetPrompt;
Prompt* gPrompt = nullptr;
ErrorLog gErrorLog = nullptr;

} // namespace

Prompt& prompt() { return gPrompt ? *gPrompt : gWidgetPrompt; }

Prompt* setPrompt(Prompt* p)
{
    Prompt* old = gPrompt;
    gPrompt = p;
    return old;
}

void showMsg(const QString& text) { prompt().information(kCaptionSystem, text); }
void showWarn(const QString& text) { prompt().warning(kCaptionSystem, text); }
bool askYesNo(const QString& text) { return prompt().question(kCaptionSystem, text); }

void setErrorLog(ErrorLog log) { gErrorLog = log; }

void showError(ErrorBox box, const QString& text, const std::exception* cause, const QString& detail)
{
    if (gErrorLog) {
        try {
            gErrorLog(text, cause, detail);
        } catch (...) {
            // Showing the error matters more than logging it.
        }
    }
    switch (box) {
    case ErrorBox::Information:
        prompt().information(kCaptionSystem, text);
        break;
    case ErrorBox::Warning:
        prompt().warning(kCaptionSystem, text);
        break;
    case ErrorBox::Error:
        prompt().error(kCaptionSystem, text);
        break;
    }
}

} // namespace velko
