#pragma once
// The statements of the partner reports (document query, requisition query,
// shipment cost, delivery and receipt statements, gross profit, receipt and
// issue statistics), without widgets. Every typed value is bound.
//
// Partner codes: customers, suppliers and departments all count from
// "100001" and the ledger keeps every kind in ghs_sn, so a picker that offers
// departments lists them as "d" + de_sn; such a code selects the department
// kinds of a window, any other code its customer or supplier kinds.
#include "reports/reportsql.h"
#include "reports/stockreport.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velko::reports {

// ---- Partners -------------------------------------------------------------------

struct PartnerCode {
    bool department = false;
    QString sn; // without the "d"
    bool empty() const { return sn.isEmpty(); }
};
PartnerCode parsePartner(const QString& code);

// The lists of the partner pickers: enabled customers or suppliers, then
// with `departments` every department as "d" + de_sn, in code order.
// Columns kh_sn, kh_name, kh_tele, kh_address, kh_lxr, kh_jm (customers) or
// the same with ghs_ (suppliers).
enum class PartnerSide { Customer, Supplier };
QString partnerListSql(PartnerSide side, bool departments);

// " and <a>.gl_flag in (...)" of the kinds a partner selects (both lists
// with none; a department's kinds for a "d" code) and " and <a>.ghs_sn=?".
QString partnerKindClause(const QString& alias, const QString& partner, const QStringList& partnerFlags,
                          const QStringList& departmentFlags, SqlParams& p);

// ---- Ledger windows ---------------------------------------------------------------

struct PartnerQuery {
    QDate from, to;
    QString key;     // as typed
    QString partner; // gKhSn / gGhsSn
    QString classSn; // the confirmed class
    QString ckSn;    // "-1" or empty: every warehouse
    QString employee; // 出库统计表: part of u_name, empty for all
};

// 发货成本: sales and requisitions; the class itself (not its subclasses).
BoundStmt fhcbDetailSql(const PartnerQuery& q);
// Per goods and partner name (two customers of one name share a row):
// g_sn, ghs_name, zsl, zje (cost).
BoundStmt fhcbSummarySql(const PartnerQuery& q);

// 发货对帐单 (xs, xt / ly, lt) and 收货对帐单 (cj, ct / sc, st).
BoundStmt dzdSql(const PartnerQuery& q, bool receipt);

// 销售毛利: margin lrl = profit (before tax) over the total with tax, 0 when
// that is 0.
BoundStmt xsmlDetailSql(const PartnerQuery& q);
// Per goods and customer: zsl, zje, glzcb, zlr, lrl (zlr over zje).
BoundStmt xsmlSummarySql(const PartnerQuery& q);

// The four receipt and issue statistics.
enum class TjKind { Rk, Rkth, Ck, Cktk };
BoundStmt tjSql(TjKind kind, const PartnerQuery& q);

// ---- Document query -------------------------------------------------------------

// The approved documents of every kind: djh, rq, yfje, sfje, zflx, dnote,
// a_name, ghskh, u_name, ck_name, djh2, dsort.
BoundStmt djcxSql(const QDate& from, const QDate& to, const QString& key);
// The goods lines of one document (sl, g_sn, g_name, dw_name, gg_name,
// color_name); empty for a prefix without lines.
BoundStmt djcxLinesSql(const QString& djh);

// ---- Requisition query ----------------------------------------------------------

struct BmlyQuery {
    QDate from, to;
    QString key;
    QString deptSn; // "-1": every department
    QString kind;   // "LY", "LT", "LF" or empty
};
BoundStmt bmlyDjbSql(const BmlyQuery& q);
BoundStmt bmlyDjLinesSql(const QString& djh);
BoundStmt bmlyHzbSql(const BmlyQuery& q);
BoundStmt bmlyHzLinesSql(const BmlyQuery& q, const QString& deSn, const QString& gSn);
BoundStmt bmlyMxbSql(const BmlyQuery& q);

} // namespace velko::reports
