#pragma once
// Runs a piece of work in a forked child process, measuring its time and
// its peak memory, and killing it when it overruns: how the tests judge
// what a hostile file costs without risking the test process.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velko::test {

struct ChildOutcome {
    bool finished = false; // within the time allowed
    bool succeeded = false; // the work said it succeeded
    QString message;       // what the work said
    double seconds = 0;
    long peakKb = 0; // the child's peak beyond what it was forked with
};

// This process's resident memory now: a forked child starts with it resident
// too, and the sanitizers' quarantine and the earlier tests of a batch make
// it large enough to hide or fake the child's own use.
inline long residentKb()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `work` in a child, killed after `limitSeconds`; `work` returns whether
// it succeeded and sets its message.
inline ChildOutcome runInChild(const std::function<bool(QString&)>& work, int limitSeconds)
{
    ChildOutcome o;
    int fds[2];
    if (pipe(fds) != 0)
        return o;
    const auto start = std::chrono::steady_clock::now();
    const long inherited = residentKb();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QString message;
        const bool ok = work(message);
        const QByteArray msg = message.toUtf8();
        (void)!write(fds[1], msg.constData(), size_t(msg.size()));
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    int status = 0;
    rusage ru{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &ru);
        if (done == pid) {
            o.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(limitSeconds)) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &ru);
            break;
        }
        usleep(20'000);
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.peakKb = ru.ru_maxrss - inherited;
    QByteArray msg;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        msg.append(buf, n);
    close(fds[0]);
    o.succeeded = o.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    o.message = QString::fromUtf8(msg);
    return o;
}

} // namespace velko::test
