#pragma once
// Message and question boxes. The program shows QMessageBox; tests install a
// scripted prompt that records every message and answers from a queue.
#include <QString>
#include <exception>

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

// Every error the program shows goes through showError: `text` in a
// "系统提示" box of the kind given, and to the error log set by
// setErrorLog (the core's error.log) with the exception that caused it,
// when there is one, and `detail`: what an outside program said, which the
// box does not show. Refusals of what the operator typed or chose are not
// errors and are shown as they are.
enum class ErrorBox { Information, Warning, Error };
void showError(ErrorBox box, const QString& text, const std::exception* cause = nullptr, const QString& detail = {});
using ErrorLog = void (*)(const QString& text, const std::exception* cause, const QString& detail);
void setErrorLog(ErrorLog log);

} // namespace velko
