#include "core/apperror.h"

#include "platform/prompt.h"

#include <cstdlib>
#include <exception>

namespace velko {
namespace {
std::function<void(int)>& exitFn()
{
    static std::function<void(int)> f = [](int code) { std::exit(code); };
    return f;
}
} // namespace

bool ApplicationEvents1Exception(const QString& message)
{
    const QString lower = message.toLower();
    if (lower.contains(QLatin1String("jxc.mdb"))) {
        prompt().error(kCaptionSystem, QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！"));
        exitFn()(1);
        return true;
    }
    prompt().error(kCaptionSystem, lower);
    return false;
}

void setProgramExit(std::function<void(int)> f)
{
    exitFn() = f ? std::move(f) : [](int code) { std::exit(code); };
}

bool guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        ApplicationEvents1Exception(QStringLiteral("未知错误"));
    }
    return false;
}

VelkoApplication::VelkoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VelkoApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace velko
