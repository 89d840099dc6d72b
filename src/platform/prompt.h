#pragma once
// Message and question boxes. The program shows QMessageBox; tests install a
// scripted prompt that records every message and answers from a queue.
#include <QString>

namespace velko {

enum class Answer { Yes, No, Cancel, Ok };

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void information(const QString& caption, const QString& text) = 0;
    virtual void warning(const QString& caption, const QString& text) = 0;
    virtual void error(const QString& caption, const QString& text) = 0;
    // Yes/No box: true for Yes.
    virtual bool question(const QString& caption, const QString& text) = 0;
    virtual Answer questionYesNoCancel(const QString& caption, const QString& text) = 0;
};

// The prompt in force; the widget one unless a test installed another.
Prompt& prompt();
// Installs `p` (not owned) and returns the previous one; nullptr restores the default.
Prompt* setPrompt(Prompt* p);

// The captions the system uses for its boxes.
inline const QString kCaptionSystem = QStringLiteral("系统提示");
inline const QString kCaptionRemind = QStringLiteral("信息提醒");

// Shorthands for the common "系统提示" boxes.
void showMsg(const QString& text);                 // information
void showWarn(const QString& text);                // warning
bool askYesNo(const QString& text);                // question, caption "系统提示"

} // namespace velko
