#pragma once
// Runs a piece of work, or a program, in a child process, measuring its time
// and its peak memory, and killing it when it overruns: how the tests judge
// what a hostile file costs without risking the test process.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velko::test {

struct ChildOutcome {
    bool finished = false;  // within the time allowed
    bool succeeded = false; // the child said it succeeded (exit code 0)
    QString message;        // what the child wrote
    double seconds = 0;
    long peakKb = 0; // the child's peak beyond what it was started with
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

// How many times the time and the memory a measured child may take are
// multiplied when the tests are built with the address sanitizer: its
// allocator maps, clears and unmaps every large block (Qt's PDF writer takes
// several a page), and its quarantine keeps freed memory resident.
#if defined(__SANITIZE_ADDRESS__)
#define VELKO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELKO_TEST_ASAN 1
#endif
#endif
#ifdef VELKO_TEST_ASAN
inline constexpr int kSanitizerSlowdown = 10;
inline constexpr int kSanitizerMemory = 4;
#else
inline constexpr int kSanitizerSlowdown = 1;
inline constexpr int kSanitizerMemory = 1;
#endif

namespace detail {

// The peak resident memory of the running process `pid`'s own image.
inline long highWaterKb(pid_t pid)
{
    FILE* f = std::fopen(QByteArray("/proc/" + QByteArray::number(pid) + "/status").constData(), "r");
    long kb = 0;
    if (f) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb;
}

// Waits for `pid`, killed after `limitSeconds` (or, started, beyond
// `limitKb`), and reads what it wrote to `readFd`. A started program's peak is read from its image while it runs
// (its rusage would hold the peak of the process it was started from);
// a forked child's is its rusage less `inheritedKb`.
inline ChildOutcome awaitChild(pid_t pid, int readFd, std::chrono::steady_clock::time_point start, long inheritedKb,
                               int limitSeconds, bool started, long limitKb = 0)
{
    ChildOutcome o;
    int status = 0;
    rusage ru{};
    long highWater = 0;
    for (;;) {
        if (started)
            highWater = std::max(highWater, highWaterKb(pid));
        const pid_t done = wait4(pid, &status, WNOHANG, &ru);
        if (done == pid) {
            o.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(limitSeconds) ||
            (limitKb > 0 && highWater > limitKb)) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &ru);
            break;
        }
        usleep(10'000);
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.peakKb = started ? highWater : ru.ru_maxrss - inheritedKb;
    QByteArray msg;
    char buf[4096];
    for (ssize_t n; (n = ::read(readFd, buf, sizeof buf)) > 0;)
        msg.append(buf, n);
    close(readFd);
    o.succeeded = o.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    o.message = QString::fromUtf8(msg);
    return o;
}

} // namespace detail

// Runs `work` in a forked child, killed after `limitSeconds`; `work` returns
// whether it succeeded and sets its message. Only for work that starts no
// threads of Qt's: a forked copy of a process that drew has its drawing
// threads' pool without the threads.
inline ChildOutcome runInChild(const std::function<bool(QString&)>& work, int limitSeconds)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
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
    return detail::awaitChild(pid, fds[0], start, inherited, limitSeconds, false);
}

// Starts `program` with `args` as a process of its own, killed after
// `limitSeconds` or beyond `limitKb` of memory, so that a runaway does not
// take the machine's; its standard output is the message. Its whole peak
// counts, sampled as it runs.
inline ChildOutcome runProgram(const QString& program, const QStringList& args, int limitSeconds, long limitKb)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::vector<QByteArray> bytes{program.toLocal8Bit()};
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (err != 0) {
        close(fds[0]);
        ChildOutcome o;
        o.message = QStringLiteral("cannot start %1").arg(program);
        return o;
    }
    return detail::awaitChild(pid, fds[0], start, 0, limitSeconds, true, limitKb);
}

} // namespace velko::test
