#pragma once
// The stock services behind the stock windows: the current stock per
// warehouse or over all warehouses with its footer sums, the stock at the
// end of a day, the list of goods whose stock differs from the ledger's
// closing balance, the recompute of the closing balances and the sync of
// stock and ledger. Typed text and numbers enter as bound values only; each
// write (recompute, sync) is one transaction.
#include "core/db.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace velko {

struct StockSql {
    QString sql;
    SqlParams params;
};

// True when "所有仓库" means the operator's own warehouses only.
bool stockWarehouseBound();

// The conditions of the current-stock list.
struct StockQuery {
    QString ckSn = QStringLiteral("-1"); // "-1": every warehouse (the binding applies)
    QString classSn;                     // class code, its subclasses too; empty: every class
    QString key;                         // as typed
    bool nonZero = false;                // 不显示库存为零的商品
    bool showDisabled = false;           // 显示禁用商品
    QString ghsSn;                       // the filter dialog's supplier; empty: any
    QString kcOp;                        // "=", ">=", "<=", "<>", ">", "<"; empty: no stock condition
    double kcValue = 0;
};

// The list: the goods columns it shows, searches and colours, with gc_name, kcsl, kczsl, xssl, cbjj, kczje,
// xszje and fzkc (stock in the second unit, 0 for a factor of 0), in goods
// order. One warehouse: its stock row, average cost its kc_cbj, value its
// kc_zcb; all warehouses: the sums over the warehouses that exist (and the
// operator's own when bound), average cost |Σkc_zcb/Σkc_zsl| or g_pjjj when
// Σkc_zsl is 0. An unknown stock operator counts as none.
StockSql currentStockSql(const StockQuery& q);

// Footer sums of exactly the rows currentStockSql lists.
struct StockTotals {
    int count = 0;
    double kcsl = 0, kczsl = 0, xssl = 0, kczje = 0, xszje = 0, fzkc = 0;
};
StockTotals currentStockTotals(const StockQuery& q);

// Stock of warehouse `ckSn` at the end of `day`: per goods with a ledger
// row there up to "day 23:59:00" the running values of the last one
// (gl_kc, gl_pjjj, gl_kczje) with the goods' names and class; enabled goods
// only.
StockSql stockAtDateSql(const QString& ckSn, const QDate& day, const QString& classSn, const QString& key);

// ---- Stock check ----

// One goods and warehouse whose stock differs from the ledger's closing balance.
struct StockDiff {
    QString gSn, gName, ckSn, ckName;
    double kcSl = 0, kcZsl = 0, glKc = 0, glKczje = 0;
};
// Book stock (kc_zsl) is held apart from the stock on hand.
bool bookStockApart();
// Goods and warehouses (ckSn "-1": all; the binding applies) whose stock
// (kc_zsl when book stock is apart, else kc_sl) differs from gl_kc of the
// last ledger row (greatest date, then id); key over goods code, name,
// mnemonic, specification, colour and warehouse name.
StockSql stockDiffSql(const QString& ckSn, const QString& key);
QVector<StockDiff> stockDiffs(const QString& ckSn, const QString& key);

// Rebuilds the running balances from `from` on, in one warehouse (ckSn) or
// in all ("-1"): removes that scope's carried-forward and synchronised
// opening rows, duplicate stock rows, re-walks every goods and warehouse
// from its first ledger row on or after `from`, sets every goods' g_kc to
// the sum of its stock rows and the sales quantities of every stock row to
// its 'xs'/'xt' ledger rows. The stock quantities stay as they are.
void recomputeBalances(const QDate& from, const QString& ckSn);

// The directions of a sync; which are offered depends on bookStockApart().
enum class SyncWay {
    LedgerToStock, // 用结存数量替换当前库存数量
    StockToLedger, // 用当前库存数量替换结存数量
    LedgerToBook,  // 用结存数量替换帐面库存数量
    BookToLedger,  // 用帐面库存数量替换结存数量
    StockToBook,   // 用当前库存数量替换帐面库存数量
    BookToStock,   // 用帐面库存数量替换当前库存数量
};
QVector<SyncWay> syncWays(bool bookApart);
QString syncWayText(SyncWay w);

// Applies `way` to every listed row; a ledger side that moves gets an
// adjusting opening row dated now ("yyyy-MM-dd HH:mm", "同步") and its goods
// and warehouse walked from it, so the row becomes the closing balance.
void syncStock(SyncWay way, const QVector<StockDiff>& rows);

} // namespace velko
