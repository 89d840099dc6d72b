#pragma once
// The runs of the server's client programs (pg_dump, pg_restore) that back
// up and restore an account set on a server. A run that fails is told apart
// by what happened to it (the program missing, a timeout, no server, a
// session the server ended) so that the operator is told in Chinese what
// was not done and what to check, while the program's own words go to the
// error log; the program a run starts ends with this one, so that nothing
// goes on writing behind the next start.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velko {

// How a client program of the server failed.
enum class ToolFailure { None, NotStarted, TimedOut, CannotConnect, ConnectionLost, Failed };

struct ToolRun {
    ToolFailure failure = ToolFailure::None;
    QString said; // the program's own words, for the error log
    bool ok() const { return failure == ToolFailure::None; }
};

// Runs a client program of the server, or `timeoutMs` at most, with its
// standard output in `out` when given. A test may stop the program at
// `startedStep` once the tool runs (crashPoint). The descriptor `inherit`
// stays open in the tool.
ToolRun runServerTool(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs,
                      const char* startedStep = nullptr, int inherit = -1);

// The words for a failed run of pg_dump or pg_restore: `undone` says what
// did not happen ("没有做成备份").
QString toolFailureText(const QString& program, ToolFailure f, const QString& undone);

} // namespace velko
