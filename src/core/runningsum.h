#pragma once
// Running balances stored on every row of an account (the cash and bank
// book, the party ledger, the invoice register): after an entry dated back,
// every later row of the account gets the balance before it plus its own
// movement, summed one row after the other in date and id order.
#include "core/db.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace velko {

struct RunningBalance {
    QString table;
    QString balance;      // the column holding the row's running balance
    QString date;         // rows are summed in (date, id) order
    // The row's movement: the first column, then each further one added,
    // or taken off when written with a leading '-'; NULL counts as 0.
    QStringList movement;
    QString where;        // the account's rows, with `params` bound in order
    SqlParams params;
};

// Stores in every row of the account dated `from` on whose stored balance
// differs (or is NULL): `start` plus the movements up to and including the
// row's own. Returns the balance after the last row, `start` when there is
// none. Names must be plain SQL names; `where` is the caller's own SQL.
double rechainBalances(const RunningBalance& b, const QString& from, double start);

// The counted rows of one cash or bank account, and the ledger of one party
// of kind "kh" (customer) or "ghs" (supplier).
RunningBalance cashBookBalance(const QString& account);
RunningBalance partyLedgerBalance(const QString& code, const QString& kind);
// The balance after the account's last row dated before `date`; 0 when none.
double balanceBefore(const RunningBalance& b, const QString& date);

// Registers the SQL functions the re-chain of an SQLite book runs on.
void registerRunningSumFunctions(sqlite3* db);

} // namespace velko
