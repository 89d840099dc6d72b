#include "core/servertool.h"

#include "core/backupio.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace velko {

namespace {

// What libpq's words on a failed run say happened to the session. The
// program's messages are in English (LC_MESSAGES=C); the server's may be
// in another language, so its SQLSTATE-like phrases are matched as well.
ToolFailure sessionFailure(const QString& said)
{
    static const QRegularExpression cannotConnect(
        QStringLiteral("connection to server (at|on) .* failed|could not connect to server"));
    static const QRegularExpression lost(
        QStringLiteral("terminating connection|server closed the connection|connection to server was lost|"
                       "no connection to the server|could not receive data from server|"
                       "could not send data to server|connection has been closed unexpectedly"));
    if (cannotConnect.match(said).hasMatch())
        return ToolFailure::CannotConnect;
    if (lost.match(said).hasMatch())
        return ToolFailure::ConnectionLost;
    return ToolFailure::Failed;
}

} // namespace

ToolRun runServerTool(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs,
                      const char* startedStep, int inherit)
{
    ToolRun run;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    p.setProcessEnvironment(env);
#ifdef Q_OS_LINUX
    // The tool ends with the program: a dump or restore nobody waits for any
    // more would go on writing its file or database behind the next start.
    const pid_t parent = ::getpid();
    p.setChildProcessModifier([parent, inherit] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program died before the tool was told to follow it.
        if (::getppid() != parent)
            ::_exit(127);
        if (inherit >= 0)
            ::fcntl(inherit, F_SETFD, 0);
    });
#else
    Q_UNUSED(inherit);
#endif
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        run.failure = ToolFailure::NotStarted;
        run.said = program + QStringLiteral(": ") + p.errorString();
        return run;
    }
    if (startedStep)
        crashPoint(startedStep);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        run.failure = ToolFailure::TimedOut;
        run.said = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return run;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        run.said = why.isEmpty() ? QStringLiteral("%1: exit %2").arg(program).arg(p.exitCode()) : why;
        run.failure = sessionFailure(run.said);
    }
    return run;
}

QString toolFailureText(const QString& program, ToolFailure f, const QString& undone)
{
    switch (f) {
    case ToolFailure::None:
        return {};
    case ToolFailure::NotStarted:
        return QStringLiteral("无法运行数据库服务器的程序 %1，%2。\r\n\r\n请检查本机是否装有 PostgreSQL 的客户端程序。")
            .arg(program, undone);
    case ToolFailure::TimedOut:
        return QStringLiteral("%1 超时未完成，%2。").arg(program, undone);
    case ToolFailure::CannotConnect:
        return QStringLiteral("无法连接数据库服务器，%1。\r\n\r\n请检查网络连接和服务器是否已启动，然后再试。").arg(undone);
    case ToolFailure::ConnectionLost:
        return QStringLiteral("与数据库服务器的连接在 %1 运行时中断，%2。\r\n\r\n请检查网络连接和服务器后再试。")
            .arg(program, undone);
    case ToolFailure::Failed:
        break;
    }
    return QStringLiteral("数据库服务器的程序 %1 出错，%2。").arg(program, undone);
}

} // namespace velko
