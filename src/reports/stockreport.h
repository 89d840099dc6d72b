#pragma once
// The purchase-sales-stock summary, its ledger detail and the repair of a
// summary that does not add up, without widgets: the windows TF_Jxchz,
// TF_Jxcmx and TF_Jxctj_Cehd gather the filters and show what these return.
#include "core/dataset.h"
#include "reports/reportsql.h"

#include <QString>

namespace velko::reports {

// A statement with its bound values.
struct BoundStmt {
    QString sql;
    SqlParams params;
};

// ---- Summary ---------------------------------------------------------------------

struct JxchzQuery : GoodsFilter {
    bool costMode = false;   // 按成本价统计
    bool thisPeriod = false; // 统计本期
};

// One row per goods over the chosen warehouses, by goods code: g_sn, gl_kc,
// gl_kczje (opening), rksl, rkzje (received), cksl, ckzje (issued), glkc,
// glkczje (closing), gc_name, g_name, dw_name, gg_name, color_name, g_sccs,
// and in cost mode cesl and ceje (the difference). It writes nothing and
// reads one consistent picture of the books.
void runJxchz(DataSet& out, const JxchzQuery& q);
// On a server the rows are one statement.
BoundStmt jxchzSql(const JxchzQuery& q);
// On SQLite the figures are one pass over the ledger, a row per goods (its
// code as on the ledger and the eight figures as ledger_sums gives them),
// joined in code to the goods' own columns.
BoundStmt jxchzPassSql(const JxchzQuery& q);

// ---- Detail ----------------------------------------------------------------------

struct JxcmxQuery : GoodsFilter {
    bool openingView = false;   // 查看期初建账信息
    bool hideZero = false;      // 数量为0不显示 (opening view only)
};

// The statement of the detail: one row per ledger row with its kind name
// (dnote) and its receipt (rkdj, rksl, rkje) or issue side (ckdj, cksl,
// ckje).
BoundStmt jxcmxSql(const JxcmxQuery& q);

// The 26 kinds of the movement view: the rows they take and their name.
struct MovementKind {
    QString rows;   // condition over the ledger alias l
    QString dnote;
    bool receipt;
    QString price, qty, amount; // expressions over l
};
const QVector<MovementKind>& movementKinds();

// ---- Difference check ------------------------------------------------------------

// Repairs the ledger of goods gSn in warehouse ckSn from `from`
// ("yyyy-MM-dd") on: deletes the opening entries carried forward by the
// stock tools (qc rows of "期初结转" or "库存同步") of that period and
// re-costs from the first remaining row, the source documents too with
// rewriteDocs "1". One transaction: on an error nothing of this pair
// changes and DbError propagates.
void repairLedger(const QString& gSn, const QString& ckSn, const QString& rewriteDocs, const QString& from);

// Whether a summary row takes part in the check: never the pseudo goods;
// otherwise with `alsoZero`, or when |ceje| > 1.
bool qualifiesForCheck(const QString& gSn, double ceje, bool alsoZero);

// The goods and warehouses a check repairs, in order: the current row of
// the summary or every row, in the chosen warehouse, or with "-1" in every
// warehouse of the books by id (whatever the operator's binding).
struct CheckScope {
    bool allGoods = false;
    QString ckSn = QStringLiteral("-1");
    bool alsoZero = false;
};
QVector<QPair<QString, QString>> checkPairs(const DataSet& summary, int currentRow, const CheckScope& s);

} // namespace velko::reports
