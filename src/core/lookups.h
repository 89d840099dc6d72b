#pragma once
// Look-ups every form shares: default records, prices, stock, party
// balances, and the small maintenance routines that keep derived rows in
// step. Values are bound parameters; table and column names are the code's
// own (checked, DbError otherwise). Database errors propagate.
#include "core/datamodule.h"
#include "core/sqlwhere.h"

#include <QString>

namespace velko {

// Defaults; each is empty when the table has no row.
QString getDefaultUserSn();   // first employee without a name, else the first employee
QString getDefaultUserName();
QString getDefaultGhsSn();    // first default supplier not forbidden, else the first not forbidden
QString getDefaultGhsName();
QString getDefaultKhSn();     // the same for customers
QString getDefaultKhName();
QString getDefaultCkSn();     // first default warehouse, else the first warehouse
QString getDefaultCkName();

// kc_sl of the goods' stock row in the warehouse as text, "0" without a row.
QString getKcSl(const QString& ckSn, const QString& gSn);
// Default sales price of the goods' base unit for the customer, as text
// rounded to gCsXsws decimals; never empty.
QString getKhPrice(const QString& khSn, const QString& gSn);
// The same for a unit of the goods (agreed prices take no part).
QString getKhPriceByDw(const QString& khSn, const QString& gSn, const QString& dwName);
// Price-level column of a customer type: g_sj for "1000", g_sj1 .. g_sj5 for
// "1001" .. "1005". A type outside the six levels prices at g_sj.
QString levelPriceColumn(const QString& khType);
// The customer's type kt_sn when price levels (cs_cs013) are on and it has
// one, else "1000".
QString getKhType(const QString& khSn);
// i_fieldid of the import field catalogue.
QString getImportField(const QString& fieldName, const QString& tableName);
// True when "select field from table where ..." (limited to one row) gives a
// non-empty value.
bool hasRecord(const QString& table, const QString& field, const SqlWhere& where);
// True when a row of `table` holds `value` in `field`.
bool hasFieldValue(const QString& table, const QString& field, const QString& value);
// id of the first row (by id) holding `value` in `field`; empty when none.
QString getFirstId(const QString& table, const QString& field, const QString& value);

// Party ledger jxc_ysyfk; kind "kh" (customer) or "ghs" (supplier).
// Current balance: k_ljje of the newest row, rounded to gCsJews decimals; "0" when none.
QString getLjje(const QString& code, const QString& kind);
// Balance as of `date`: k_ljje of the newest row with k_rq <= date (and, when
// beforeId is neither empty nor "0", id < beforeId); not rounded; "0" when none.
QString getLjjeAt(const QString& code, const QString& kind, const QString& beforeId, const QString& date);
// Re-chains the running balance of the party from `fromDate` on and writes
// the final balance into kh_lwje / ghs_lwje. One transaction.
void updateLjje(const QString& code, const QString& kind, const QString& fromDate);
// Writes `balance` into the party's own row (kh_lwje, ghs_lwje).
void storePartyBalance(const QString& code, const QString& kind, double balance);

// Inserts the missing stock rows of the pseudo goods "00000000", one per
// warehouse; safe to repeat. The month is not used.
void initYhspKcsp(const QString& month = {});
// Does nothing; kept as the hook after stock updates.
void afterKcUpdate(const QString& ckSn, const QString& month);
// Deletes the operator's rows of jxc_tempspxf and jxc_tempspxf2 in this running
// copy, and those copies no longer running left there.
void clearTempSpxf();
// Copies the goods' first auxiliary unit (g_zhxs > 0) into dw_name2 and
// g_zhxs of the goods, or the base unit with factor 1 when it has none.
void setGoodsDw2(const QString& gSn);

// The shared supplier and customer lists Q_Ghsxx and Q_Khxx (datamodule.h).
// Re-points Q_Ghsxx / Q_Khxx at the list ordered by id ("1": descending, else
// ascending), under the warehouse binding, and opens it.
void openGhsList(const QString& sort);
void openKhList(const QString& sort);
// Reopens Q_Ghsxx / Q_Khxx with the SQL they hold (at first their design SQL).
void openGhsQuery();
void openKhQuery();

} // namespace velko
