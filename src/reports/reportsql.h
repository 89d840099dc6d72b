#pragma once
// The filters every stock report applies to its statements, as SQL
// fragments with their bound values: the goods key (contained, or equal with
// 精确查询), the warehouse or the operator's warehouse binding, the class
// prefix and the period. Typed text only ever enters as a bound value.
#include "core/db.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velko::reports {

// What the filter bar of a stock report holds.
struct GoodsFilter {
    QDate from, to;
    QString key;       // as typed; trimmed and made SQL-safe here
    bool exact = false; // 精确查询
    QString ckSn;      // empty or "-1": every warehouse (the binding still applies)
    QString classSn;   // the confirmed class; empty: every class
};

// The stored date texts bounding a period: "yyyy-MM-dd" and "yyyy-MM-dd 23:59:00".
QString periodStart(const QDate& d);
QString periodEnd(const QDate& d);

// True when "所有仓库" means the operator's own warehouses only.
bool warehouseBound();

// " and (<alias>.g_sn ... or <alias>.g_jm ... or <alias>.g_name ... or
// <alias>.gg_name ...)": equal with `exact`, else contained, without letter
// case; empty for an empty key.
QString goodsKeyClause(const QString& alias, const GoodsFilter& f, SqlParams& p);
// " and (<alias>.<col> like ? or ...)": the key contained in any of the
// columns, without letter case; empty for an empty key.
QString keyContainsClause(const QString& alias, const QStringList& columns, const QString& key, SqlParams& p);
// " and <ledger>.ck_sn=?" for a chosen warehouse; otherwise the binding on
// the warehouse table `ck` when the operator is bound.
QString warehouseClause(const QString& ledger, const QString& ck, const GoodsFilter& f, SqlParams& p);
// The binding alone (" and <ck>.ck_asn like ?"), empty when not bound.
QString bindingClause(const QString& ck, SqlParams& p);
// " and <goods>.gc_sn like '<class>%'" when a class is chosen.
QString classClause(const QString& goods, const GoodsFilter& f, SqlParams& p);
// " and <col>>=? and <col><=?" over the period.
QString periodClause(const QString& column, const GoodsFilter& f, SqlParams& p);

// "<col> in ('a','b')" of the code's own flag names.
QString flagIn(const QString& column, const QStringList& flags);

} // namespace velko::reports
