#pragma once
// This running copy of the program. Several copies may work on one set of
// books under one login (in small firms every PC logs in as the built-in
// administrator). What an operator has not saved yet, the lines of a
// document being entered and the rows of the work tables, stands under his
// name and the key of the copy that wrote it (a_key beside a_name; document
// heads keep the key of the copy that saved them), so that no copy reads,
// moves or deletes another copy's unsaved rows. The key is the data layer's
// own: a DataSet never carries the column, so no grid, print, report or
// export shows it.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace velko {

inline constexpr const char* kCopyKeyColumn = "a_key";
// The owner columns of an insert of such a row (a_name, a_key), with
// ownParams() for their values.
inline QStringList ownerColumns() { return {QStringLiteral("a_name"), QLatin1String(kCopyKeyColumn)}; }

// The key of this process, made once: the PC (host name and machine id),
// its boot, the process id and start time, and a random part.
const QString& copyKey();
// The key of a copy with these parts (parts of copyKey() and others).
QString makeCopyKey(const QString& host, const QString& boot, qint64 pid, qint64 startTicks, const QString& nonce);
// The parts of a key: host, boot, pid, start ticks, random; empty when it is no key.
QStringList copyKeyParts(const QString& key);
// The application name the server sessions of the copy of `key` carry.
QString copySessionName(const QString& key);

// The operator's own rows of this copy: "a_name=? and a_key=?" (the columns
// of `alias` when given), bound with ownParams().
QString ownRows(const QString& alias = {});
QVariantList ownParams();

// False only when the copy of `key` is certainly no longer running: on this
// PC, no process of its id with its start time, or the PC started again
// since; on a server, from another PC, no session of it and no heartbeat of
// it for kCopyGoneSeconds (a copy whose session the server ended, by a
// restart or a dropped network, keeps running and connects again). A copy
// on another PC that the engine cannot ask (SQLite books on a shared folder)
// counts as running, as does a key of another form. True for this copy's key.
bool copyRunning(const QString& key);

// On a server every copy writes its heartbeat into the books (the server's
// clock, so that the PCs' clocks do not matter) at login and then every
// kCopyBeatSeconds; kCopyGoneSeconds without one is a copy gone.
inline constexpr int kCopyBeatSeconds = 60;
inline constexpr int kCopyGoneSeconds = 600;
inline constexpr const char* kCopyBeatTable = "jxc_copybeat";

// True when a copy other than this one wrote its heartbeat within
// kCopyGoneSeconds and is not certainly gone (copyRunning): on a server a
// copy at work whose session the server ended is still there. False on SQLite.
bool otherCopyBeating();

// Writes this copy's heartbeat now (the login does). Never throws and never
// waits for an operation: a beat that cannot be written (no session, an
// operation under way) is left to the next, which also connects again a
// session the server ended. On a network that is gone a beat waits at most
// the connection's bound for an unanswered statement, once; after a
// connection that failed, only every kBeatsBetweenConnects-th beat tries
// again (at most the connect timeout), so the window the timer runs in does
// not stop every minute.
void beatCopy();
inline constexpr int kBeatsBetweenConnects = 5;
// The program's timer that beats every kCopyBeatSeconds from now on.
void keepCopyAlive();
// A clean exit: the heartbeat goes from the books (in a new session when the
// server ended the last one) and the timer stops.
void endCopyAlive();

// The operator's rows of `table` (those `where` selects too, bound with
// `params`) that a copy no longer running left behind, or that were written
// before copies had keys, become this copy's: the entry finds them as it did
// when one login was one copy. The number of rows taken. Two copies that
// take at once never split them: each row goes to one. `ids`, when given,
// gets the ids of the rows taken (and of any another copy took at the same
// moment: the caller tells by the key).
int adoptLeftRows(const QString& table, const QString& where = {}, const QVariantList& params = {},
                  QList<qint64>* ids = nullptr);

// Of the rows `ids` of `table`, which this copy had as its own, those that
// another copy has taken over since (on a server, this copy was silent for
// longer than kCopyGoneSeconds): their `column`, one value a row. Rows
// deleted since are not among them.
QVariantList rowsTakenFromThisCopy(const QString& table, const QSet<qint64>& ids,
                                   const QString& column = QStringLiteral("id"));

// Empties this copy's rows of the operator in a work table (those `where`
// selects), and what copies no longer running left there.
void clearOwnRows(const QString& table, const QString& where = {}, const QVariantList& params = {});

} // namespace velko
