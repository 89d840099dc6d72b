#pragma once
// The application-wide error handler: every exception that reaches the
// event loop ends here.
#include <QApplication>
#include <QString>
#include <functional>

namespace velko {

// Shows `message` in lower case in a "系统提示" box. A message that names
// jxc.mdb shows "数据库格式不可识别！\r\n\r\n系统将退出！" and ends the program;
// returns true in that case.
bool ApplicationEvents1Exception(const QString& message);

// How the handler ends the program (tests replace it); the default exits the process.
void setProgramExit(std::function<void(int)> exitFn);

// Runs `fn`, sending any exception to ApplicationEvents1Exception; false when one was caught.
bool guarded(const std::function<void()>& fn);

// QApplication whose event dispatch passes exceptions to the handler.
class VelkoApplication : public QApplication {
public:
    VelkoApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace velko
