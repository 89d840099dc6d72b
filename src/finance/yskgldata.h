#pragma once
// The statements of the customer and supplier accounts windows: the
// document table, the summary and the detail of one date range, and the
// recompute of the running balances. Every value bound.
#include "core/db.h"
#include "finance/ysyfkind.h"

#include <QDate>
#include <QString>

namespace velko::fin {

// What the accounts window's search reads.
struct AccountFilter {
    QDate from, to;
    QString key;              // 单据号/备注, trimmed by the statements
    QString handler = QStringLiteral("-1"); // employee code, "-1" all
    QString handlerName;      // its name: the detail's goods lines carry only that
    bool byParty = false;     // the name box holds text: only `partySn` (none when empty)
    QString partySn;
    bool all = false;         // 所有客户 / 所有供货商 (summary)
    bool hideZero = false;    // 期末应收为零的客户不显示
};

// The texts of one side (row labels of the views).
struct AccountTexts {
    QString opening;   // 期初应收
    QString previous;  // 上期应收
    QString voucherDue; // 应收款
    QString voucherPay; // 收款
    QString goodsOut;  // 商品销售
    QString goodsBack; // 顾客退货
    QString closing;   // 期末应收
    QString dueKind, payKind;    // YS, SK
    QString outFlag, backFlag;   // xs, xt
};
const AccountTexts& accountTexts(bool customer);

// One row per ledger row of the range with its party's opening row first
// (no opening rows with a handler chosen).
QString accountDocumentSql(const PartySide& p, const AccountFilter& f, SqlParams& params);
// One row per party: qcje, yfje, sfje, wfje.
QString accountSummarySql(const PartySide& p, const AccountFilter& f, SqlParams& params);
// Writes the operator's work rows (the parties with movements of the
// range) and gives the detail statement over them.
QString accountDetailSql(const PartySide& p, const AccountFilter& f, SqlParams& params);

// Re-chains the running balances from `fromDate` on: every party of the
// side, or the party picked when a name was typed. A name typed without a
// party picked refuses with "请选择客户！" / "请选择供货商！" and changes
// nothing. One transaction. True when recomputed.
bool recomputeBalances(const PartySide& p, bool nameTyped, const QString& pickedSn, const QString& fromDate);

} // namespace velko::fin
