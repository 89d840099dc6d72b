#pragma once
// The other PC of a race: a second process of this test program on the same
// books, told a number (and a lag) a line at a time on its standard input,
// answering each on one line of its standard output, "ok" or "no", a
// number, the microseconds its operation took and the message it showed.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <exception>
#include <functional>
#include <iostream>
#include <string>

namespace velko::test {

// Spins for `micros` microseconds: the start of one PC's operation moved
// against the other's, round by round.
inline void lagFor(qint64 micros)
{
    QElapsedTimer t;
    t.start();
    while (t.nsecsElapsed() < micros * 1000)
        ;
}

// What one PC was told of its operation: done or not, and the number the
// document carries afterwards (a header change's new one).
struct Told {
    bool ok = false;
    QString number;
    QString text;
    qint64 micros = 0;
};

// The first line the other PC writes, once it is ready; empty when none came within a minute.
inline QString readyLine(QProcess& p)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(60000))
            return {};
    return QString::fromUtf8(p.readLine()).trimmed();
}

// Tells the other PC to quit; whether it then ended, and well.
inline bool quitOtherPc(QProcess& p)
{
    p.write("quit\n");
    p.waitForBytesWritten(10000);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The other PC's answer to the last number it was told.
inline Told readTold(QProcess& p)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(30000))
            return {false, {}, QStringLiteral("the other PC did not answer")};
    const QString line = QString::fromUtf8(p.readLine()).trimmed();
    Told t;
    t.ok = line.startsWith(QLatin1String("ok "));
    t.number = line.section(QLatin1Char(' '), 1, 1);
    t.micros = line.section(QLatin1Char(' '), 2, 2).toLongLong();
    t.text = line;
    return t;
}

// The line the other PC answers with.
inline QString toldLine(const Told& t, qint64 micros)
{
    QString reply = (t.ok ? QStringLiteral("ok ") : QStringLiteral("no ")) +
                    (t.number.isEmpty() ? QStringLiteral("-") : t.number) + QLatin1Char(' ') +
                    QString::number(micros) + QLatin1Char(' ') + t.text;
    reply.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return reply;
}

// The other PC's side: says "ready", then for each number read on its
// standard input (after it, the microseconds to wait first) runs `op` and
// answers with its toldLine, until "quit" or the end of the input. What
// `op` throws is its message.
inline int serveNumbers(const std::function<Told(const QString& djh)>& op)
{
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString read = QString::fromStdString(line).trimmed();
        const QString djh = read.section(QLatin1Char(' '), 0, 0);
        if (djh.isEmpty() || djh == QLatin1String("quit"))
            break;
        lagFor(read.section(QLatin1Char(' '), 1, 1).toLongLong());
        Told t;
        QElapsedTimer took;
        took.start();
        try {
            t = op(djh);
        } catch (const std::exception& e) {
            t.text = QString::fromUtf8(e.what());
        }
        std::cout << toldLine(t, took.nsecsElapsed() / 1000).toStdString() << std::endl;
    }
    return 0;
}

} // namespace velko::test
