#pragma once
// The stock summary's figures of one goods in one pass over its ledger rows
// on SQLite: the movement sums of a period and the balances of each
// warehouse's last row before and up to it, summed in the engine as it
// scans the ledger's index instead of by expressions per row and a look-up
// per warehouse.
//
//   ledger_sums(setup, g_sn, ck_sn, gl_kdrq, id, gl_flag, gl_sl, gl_je, gl_zcb, gl_kc, gl_kczje, carried)
//
// An aggregate over the rows of a goods; `setup` (ledgerSumSetup) gives
// the period, the rules and which balances count, the goods code of the
// first row whether the pseudo goods' own rules (without balances) apply.
// A row dated in the period adds to the eight figures (0 opening quantity,
// 1 opening amount, 2, 3 received, 4, 5 issued, 6, 7 closing) what the
// rules give for its flag, letter case aside, if its warehouse is among the
// setup's warehouses (letter case aside); with balances, a row whose
// `carried` is not 0 (the year-end closing's carried-forward stock) adds its
// gl_sl and gl_je to the opening figures instead. With balances 1 each such
// warehouse's last row (greatest date, then id) dated up to the period's
// end adds its gl_kc and gl_kczje to the closing figures 6 and 7, and its
// last row before the start to the opening figures 0 and 1; with 2 only
// the warehouses whose last row is dated in the period; with 0 none. NULL
// counts as 0. Gives the figures as a blob of eight doubles in that order,
// or NULL for a goods with nothing to list: with balances no such last row,
// without them no row of the period that a rule takes.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace velko {

// Which quantities a rule takes.
enum class QtySign { Any, Positive, Negative };

// One rule of ledger_sums: a row of `flag` whose quantity meets `sign` adds
// `column` ("gl_sl", "gl_je" or "gl_zcb"), its absolute value with
// `absolute`, to figure `figure`. Rules of one flag are tried in their order.
QString ledgerSumRule(const QString& flag, QtySign sign, int figure, const QString& column, bool absolute);

struct LedgerSumSetup {
    QString from, to; // the period, as the ledger's dates compare
    int balances = 0; // 0, 1 or 2 as above
    QStringList rules;
    QString pseudoCode;      // the goods summed by its own rules
    QStringList pseudoRules; // … without balances
    QStringList warehouses;  // the warehouses that count
};

// The setup argument.
QString ledgerSumSetup(const LedgerSumSetup& s);

void registerLedgerSumFunctions(sqlite3* db);

} // namespace velko
