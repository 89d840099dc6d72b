#include "core/apperror.h"

#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velko {
namespace {
std::function<void(int)>& exitFn()
{
    static std::function<void(int)> f = [](int code) { std::exit(code); };
    return f;
}

// A log that outgrows this is moved aside once, so it never fills the disk.
constexpr qint64 kLogLimit = 1024 * 1024;

bool touchesSecret(const QString& sql)
{
    static const QRegularExpression secret(QStringLiteral("pwd|passw|口令|密码"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(sql).hasMatch();
}

QString valueForLog(const QVariant& v, bool secret)
{
    if (secret)
        return QStringLiteral("***");
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    const QString s = v.toString();
    if (s.startsWith(QLatin1String("$argon2")))
        return QStringLiteral("***");
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString exceptionMessage(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

} // namespace

QString errorLogPath() { return programPath(QStringLiteral("error.log")); }

void writeErrorLog(const std::exception& e) { writeErrorLog(exceptionMessage(e), &e); }

void writeErrorLog(const QString& text, const std::exception* cause, const QString& detail)
{
    QString entry = now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!gOperatorName.isEmpty())
        entry += QStringLiteral(" [") + gOperatorName + QLatin1Char(']');
    entry += QLatin1Char(' ') + text.simplified() + QLatin1Char('\n');
    if (const auto* db = dynamic_cast<const DbError*>(cause); db && !db->sql().isEmpty()) {
        entry += QStringLiteral("  SQL: ") + db->sql().simplified() + QLatin1Char('\n');
        if (!db->params().isEmpty()) {
            const bool secret = touchesSecret(db->sql());
            QStringList values;
            for (const QVariant& v : db->params())
                values << valueForLog(v, secret);
            entry += QStringLiteral("  参数: ") + values.join(QStringLiteral(", ")) + QLatin1Char('\n');
        }
    }
    if (!detail.trimmed().isEmpty())
        entry += QStringLiteral("  详情: ") + detail.simplified() + QLatin1Char('\n');
    const QString path = errorLogPath();
    if (QFileInfo(path).size() > kLogLimit) {
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    QFile f(path);
    // The log serves the developer; a folder that cannot take it must not hide the error itself.
    // Owner-only, as the books are: the values are business data.
    if (f.open(QIODevice::Append | QIODevice::Text, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        f.write(entry.toUtf8());
}

namespace {

// The platform layers' errors reach the log through the hook.
[[maybe_unused]] const bool kLogHooked = (setErrorLog(static_cast<ErrorLog>(&writeErrorLog)), true);

bool showHandled(const QString& message)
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

void logQuietly(const QString& text, const std::exception* cause)
{
    try {
        writeErrorLog(text, cause);
    } catch (...) {
        // Showing the error matters more than logging it.
    }
}

} // namespace

bool ApplicationEvents1Exception(const QString& message)
{
    logQuietly(message, nullptr);
    return showHandled(message);
}

bool ApplicationEvents1Exception(const std::exception& e, const QString& lead)
{
    // A full disk, a lock or missing rights name the books too, but leave
    // them whole: said as they are, without ending the program, so that the
    // operator can mend the cause and go on.
    if (const auto* f = dynamic_cast<const ProgramFileError*>(&e); f && !f->meansFileIsBad()) {
        showError(ErrorBox::Error, lead + f->message(), &e);
        return false;
    }
    logQuietly(lead + exceptionMessage(e), &e);
    return showHandled(lead + exceptionMessage(e));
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
        ApplicationEvents1Exception(e);
    } catch (...) {
        ApplicationEvents1Exception(QStringLiteral("未知错误"));
    }
    return false;
}

VelkoApplication::VelkoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
#ifdef __GLIBC__
    // A report of a large book holds tens of MB in small pieces. By default
    // the C library hands the freed top of the heap back to the system at
    // once (and maps each large block afresh), so the next report touches
    // every page anew, a fault each: on a virtual machine a third of the
    // report's time. Up to 64 MB stays for reuse instead.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

bool VelkoApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace velko
