#include "platform/prompt.h"

#include <QApplication>
#include <QMessageBox>

namespace velko {
namespace {

QWidget* activeParent()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

class WidgetPrompt final : public Prompt {
public:
    void information(const QString& caption, const QString& text) override
    {
        QMessageBox::information(activeParent(), caption, text);
    }
    void warning(const QString& caption, const QString& text) override
    {
        QMessageBox::warning(activeParent(), caption, text);
    }
    void error(const QString& caption, const QString& text) override
    {
        QMessageBox::critical(activeParent(), caption, text);
    }
    bool question(const QString& caption, const QString& text) override
    {
        return QMessageBox::question(activeParent(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
            == QMessageBox::Yes;
    }
    Answer questionYesNoCancel(const QString& caption, const QString& text) override
    {
        const auto b = QMessageBox::question(activeParent(), caption, text,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                             QMessageBox::Cancel);
        return b == QMessageBox::Yes ? Answer::Yes : b == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
};

WidgetPrompt gWidgetPrompt;
Prompt* gPrompt = nullptr;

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

} // namespace velko
