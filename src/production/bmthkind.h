#pragma once
// Department returns (LT) as a kind of the document frame, with the scrap
// reports (LF) that share their lists: documents of jxc_bmlyd / jxc_bmlysp
// with ly_flag -1 whose party is the returning department. Every return
// line is made from an open line of an approved requisition of the same
// warehouse and department (gl_djh2 its number, id2 its line) and counts in
// that line's unit; quantities returned and written off are base
// quantities, and a requisition line is open while some of its base
// quantity is neither returned nor written off.
#include "docframe/dockind.h"

#include <QString>

namespace velko {

namespace doc {
class DocEntry;
}

const doc::DocKind& bmthKind();

// Open requisition lines of warehouse `ckSn` and department `deSn` (the
// picker's list): goods not disabled, the pseudo goods left out, only goods
// of class `gcSn` when it is given; `key` (upper case) in the goods' name,
// short name, code, model or barcode. Besides the line's columns and the
// goods' names: u_name (the requisition's employee) and kysl, the open
// quantity in the line's unit.
struct OpenLinesSql {
    QString sql;
    SqlParams params;
};
OpenLinesSql bmthOpenLinesSql(const QString& ckSn, const QString& deSn, const QString& gcSn = {},
                              const QString& key = {});

// What requisition line `reqId` still has out, in its own unit (written-off
// quantities and approved returns counted); 0 for a line not found.
double bmthOpenQty(qint64 reqId);

// The editor's refusal of a return of `sl` (in the line's unit) of
// requisition line `reqId`; empty when it may be written.
QString bmthQtyRefusal(qint64 reqId, double sl);

// The cost of one unit of requisition line `reqId`'s unit in warehouse
// `ckSn` on `date`: the warehouse's base-unit cost times the unit factor.
double bmthUnitCost(qint64 reqId, const QString& ckSn, const QString& date);

// Stages requisition line `reqId` for the operator with `sl` at `dj` and
// note `note` (jxc_tempspxf2: ghs_sn the line's id, t_zp its requisition).
// `quick` stages a row of the quick add (idck 0, gl_djh2 empty). Its id.
qint64 bmthStage(qint64 reqId, double sl, double dj, const QString& note, bool quick);
// Changes staged row `id` of the operator.
void bmthUpdateStaged(qint64 id, double sl, double dj, const QString& note);
// Copies the operator's staged rows into return `djh` in staging order and
// clears them; the number of lines.
int bmthCommitStaged(const QString& djh);

// A return line `id` of jxc_bmlysp changed by the editor (entry or pending
// document): quantity, cost, amount by cs_zjews, base quantity, note; a
// line of a saved document takes the operator's name and is refused when
// its document is no longer pending. The refusal, empty when written.
QString bmthWriteLine(qint64 id, double sl, double dj, const QString& note, bool pending);

// "整单退回": one return line per open line of requisition `reqDjh` for
// what it still has out, at the requisition's price, under number `djh`
// for the operator (`replace` first empties `djh`: the query tab's
// whole-document return). The number of lines.
int bmthWholeReturn(const QString& reqDjh, const QString& djh, bool replace);

// "取消退回": what requisition `reqDjh` still has out is written off as
// consumed; its lines are closed for returns. One transaction.
void bmthWriteOff(const QString& reqDjh);

} // namespace velko

namespace velko {

// "待退回单据查询": approved requisitions dated from `from` to `to`
// ("yyyy-MM-dd") that still have goods out, under the warehouse binding,
// department name containing `dept`, number or note containing `key`; with
// zsl, hhsl and dtsl the base quantities drawn, returned and still out over
// their open lines.
OpenLinesSql bmthPendingReturnsSql(const QString& from, const QString& to, const QString& dept, const QString& key);
// The open lines of requisition `reqDjh`.
OpenLinesSql bmthOpenLinesOfSql(const QString& reqDjh);

} // namespace velko
