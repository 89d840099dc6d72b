#pragma once
// Stock ledger (jxc_goodslist) and cost: the moving-average walk over one
// goods and warehouse, the re-pricing walk and the cost look-ups.
//
// Every routine joins the caller's transaction (or opens its own), so a
// failure half-way leaves nothing behind.
#include "posting/faststmt.h"

#include <QString>
#include <functional>
#include <vector>

namespace velko {

// One stock-ledger row as the walk reads it: what moved, and the running
// values stored on it.
struct WalkRow {
    qint64 id = 0;
    QString flag;                              // gl_flag
    double qty = 0, je = 0, dj = 0, zcb = 0;   // gl_sl, gl_je, gl_dj, gl_zcb
    double sqsl = 0, sqje = 0, p = 0, q = 0, v = 0; // gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje
    bool anyNull = true;                       // one of the stored running values is NULL
};

// The row a walk's select gives: columns id, gl_flag, one of the caller's
// own (not read), gl_sl, gl_je, gl_dj, gl_zcb, gl_sqsl, gl_sqje, gl_pjjj,
// gl_kc, gl_kczje.
WalkRow walkRowOf(const FastStmt& q);

// The rules of the walk, the one implementation every walk runs: walks
// `rows` (one goods and warehouse, in ledger order) from the running
// quantity, price and value before them, with the decimals of prices,
// quantities and totals. Each row whose stored values do not already hold
// gets the new ones in place and is handed to `changed`. Gives the price and
// value after the last row.
struct WalkEnd {
    double p = 0, v = 0;
};
WalkEnd applyWalk(double q, double p, double v, std::vector<WalkRow>& rows, int priceDec, int qtyDec,
                  int totalDec, const std::function<void(const WalkRow&)>& changed);

// Re-walks the goods and warehouse of ledger row `id` from that row's date
// on, rewriting gl_sqsl/gl_sqje/gl_kc/gl_pjjj/gl_kczje of every walked row,
// and leaves the last cost price and stock value in jxc_kcsp (kc_cbj,
// kc_zcb). Mode "1" leaves out the rows of the row's own document (used by
// un-approval before those rows are deleted); any other value walks all.
// A missing id walks nothing and changes nothing.
void updateGlistPjjj(qint64 id, const QString& mode = QStringLiteral("0"));

// The re-pricing walk: like updateGlistPjjj, but outbound and adjustment
// rows are re-priced at the running cost before them; with rewriteDocs "1"
// their document lines (and sales/return head profits) follow.
void updateGlistCbj(qint64 id, const QString& rewriteDocs = QStringLiteral("0"));

// Cost price at which an outbound line of goods gSn in warehouse ckSn is
// entered on `date` ("yyyy-MM-dd" gets the current time appended), rounded
// to gCsXsws. Fixed-cost goods give g_jj.
double getCkCbj(const QString& gSn, const QString& ckSn, const QString& date);

// Cost price at a ledger position (date, id) of goods and warehouse,
// rounded to gCsXsws.
double getGlistCbj(const QString& gSn, const QString& ckSn, const QString& date, qint64 id);

// A join (" join ...", or " left join ..." with `left`) that gives, as
// `alias` with at least `columns` ("gl_kc,gl_kczje"), the last ledger row
// (greatest date, then greatest id) of the goods and warehouse of row `pair`
// (columns g_sn, ck_sn of the enclosing query) among those that meet `where`
// (" and ..." over alias x, e.g. " and x.gl_kdrq<=?"); without one the inner
// join drops the pair. Found by the ledger's index on goods, warehouse, date
// and id, not by reading the pair's earlier rows: on SQLite the row of the
// id a correlated subquery finds there, on a server a lateral subquery,
// which reads the row in the same step instead of joining the ledger again.
QString lastLedgerRowJoin(const QString& alias, const QString& pair, const QString& columns,
                          const QString& where = {}, bool left = false);

// `column` in a condition that must not choose an index of its own on
// SQLite (a unary plus), so that a grouped pass reads the ledger in the
// order of its index by goods (SQLite groups by sorting otherwise); as it
// is on a server, whose planner hashes the groups.
QString notIndexedOnSqlite(const QString& column);

// Rebuilds the jxc_kcsp row of goods and warehouse from the goods' opening
// ledger row (gl_flag 'qc'); without one the stock row is removed.
void resetKcspByQc(const QString& gSn, const QString& ckSn);

// The walk of updateGlistPjjj with its statements prepared once, for
// callers that walk many rows in a loop (postings, un-approvals, stock
// tools). Reads the decimals parameters when constructed. Must be used
// inside a transaction on the account-set connection.
//
// Every walk of the program goes through walk(): the one place where a
// goods and warehouse's running values are recomputed.
class LedgerWalker {
public:
    // OncePerPair: for one posting or un-approval, which walks the rows of
    // one document (one date) and changes no ledger row between its walks.
    // A second walk of the same goods, warehouse, date and mode from the
    // same starting state would rewrite exactly what the first one wrote,
    // so it is skipped; the stored result is that of the walk per row.
    enum Mode { EveryCall, OncePerPair };
    explicit LedgerWalker(Mode mode = EveryCall);
    // Same as updateGlistPjjj(id, excludeOwnDoc ? "1" : "0").
    void walk(qint64 id, bool excludeOwnDoc = false);

    // Tests and benchmarks compare against the plain walk per row: with
    // this off, OncePerPair walkers walk on every call.
    static void setOncePerPairEnabled(bool on);
    static bool oncePerPairEnabled();

private:
    FastStmt m_row, m_start, m_goods, m_rows, m_upd, m_kcsp;
    int m_priceDec, m_qtyDec, m_totalDec;
    Mode m_mode;
    struct Done;
    Done* m_done = nullptr;
public:
    ~LedgerWalker();
    LedgerWalker(const LedgerWalker&) = delete;
    LedgerWalker& operator=(const LedgerWalker&) = delete;
};

} // namespace velko
