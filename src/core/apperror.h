#pragma once
// The application-wide error handler: every exception that reaches the
// event loop ends here.
#include <QApplication>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <utility>

namespace velko {

// Shows `message` in lower case in a "系统提示" box. A message that names
// jxc.mdb shows "数据库格式不可识别！\r\n\r\n系统将退出！" and ends the program;
// returns true in that case.
bool ApplicationEvents1Exception(const QString& message);
// The same for a caught exception: its message (lead + message when a lead
// is given) goes to the box, and the message with, for a statement the
// engine refused, the statement and its bound values goes to the error log.
bool ApplicationEvents1Exception(const std::exception& e, const QString& lead = {});

// The error log in the program folder. Each entry holds the time, the
// operator, the message and, for a refused statement, the statement and its
// bound values; values bound to a statement that touches a password column,
// and values that look like a password hash, are written as "***".
// showError (platform/prompt.h) writes here what it shows.
QString errorLogPath();
void writeErrorLog(const std::exception& e);
// An entry for `text`, as shown, with the statement of `cause` when a
// statement failed and `detail` (an outside program's own words).
void writeErrorLog(const QString& text, const std::exception* cause = nullptr, const QString& detail = {});

// How the handler ends the program (tests replace it); the default exits the process.
void setProgramExit(std::function<void(int)> exitFn);

// Runs `fn`, sending any exception to ApplicationEvents1Exception; false when one was caught.
bool guarded(const std::function<void()>& fn);

// Wraps a slot for connect(): the slot runs inside guarded(), so no exception
// unwinds through Qt's own frames (Qt is built without exceptions). Signal
// arguments the slot takes are passed on.
//   connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
template <typename F>
auto guardedSlot(F fn)
{
    return [fn = std::move(fn)]<typename... A>(A&&... args) -> void
        requires std::invocable<const F&, A...>
    {
        guarded([&] { fn(std::forward<A>(args)...); });
    };
}

// QApplication whose event dispatch passes exceptions to the handler: the
// last resort for an event handler that was not wrapped. It also keeps the
// memory freed by one large list or report for the next (see the
// constructor).
class VelkoApplication : public QApplication {
public:
    VelkoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace velko
