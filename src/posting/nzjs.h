#pragma once
// The year-end closing: the statistics of what lay up to the closing date,
// the deletion of every document up to it, and one carried-forward row per
// goods and warehouse, party and account in the ledgers.
#include "platform/clock.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

namespace velko {

// The text every carried row bears.
inline const QString kNzjsText = QStringLiteral("数据结算结转");

// The closing bound of a date: "yyyy-MM-dd 23:59:00".
QString closingBound(const QDate& d);
// Whether the stock ledger's row `alias` is one a closing carried forward: an
// opening entry (qc) at a closing's bound, a time of day no other entry has
// (they carry a day or a minute). Read from the ledger's movement index alone.
QString carriedStockRow(const QString& alias);
// The date the window proposes: 31 December of the year before `today`.
QDate defaultClosingDate(const QDate& today = velko::today());
// True when a closing at `d` or later is recorded in jxc_nj.
bool closedOnOrAfter(const QDate& d);
// The closing's backup file: the backup folder of the settings (数据备份/ by
// default) + set name + "(数据结算)" + time + ".DAT".
QString closingBackupPath(const QDateTime& when = velko::now());

// The refusal of a closing at `d` after `today`: what is entered from today
// on would stand before the carried opening rows. Empty when `d` may be closed.
QString closingDateRefusal(const QDate& d, const QDate& today = velko::today());

struct NzjsResult {
    enum Status {
        Done,
        DateRefused,  // a date after today (closingDateRefusal): nothing started
        BackupFailed, // the backup asked for could not be made: nothing started
        HeldElsewhere, // another PC or program works in the books: nothing started
        Failed        // the closing failed and was rolled back: nothing changed
    };
    Status status = Done;
    QString backupFile; // the checked backup, when one was made
    QString error;
    // For the error log: what the server's programs said of a failed
    // backup, and what a failed closing threw.
    QString detail;
    std::exception_ptr failure;
    bool ok() const { return status == Done; }
};

// The closing at `d`, after the operator's questions; a date after the day
// of `now` is refused. It deletes what other PCs may be working on (pending
// documents too): while another PC or program works in the books, or a copy
// whose session the server ended still beats, it is refused (error
// bookHeldElsewhereText), before the backup and again inside the closing's
// operation under its locks (BooksAlone), so that no PC comes in between
// the last look and the deletion. With `backupFirst`
// the books are backed up and the backup checked before anything changes,
// and the closing does not start when that fails. The closing itself is one
// transaction that keeps other PCs' writes out while it runs: a failure
// changes nothing. Throws nothing.
NzjsResult runYearEndClosing(const QDate& d, bool backupFirst, const QDateTime& now = velko::now());

// Tests hold the closing here: after its look for other PCs before the backup
// and the backup itself, before it takes the books for itself. Empty: none.
void setClosingPause(std::function<void()> pause);

// Deletes one statistics row of jxc_nj.
void deleteNjRow(qint64 id);

} // namespace velko
