#pragma once
// The saved documents of a kind without widgets: the pending list and its
// lines, changes to a pending document (totals, deleting a line or the whole
// document), approval and un-approval of many documents one by one, the
// approved documents of a period as a document table, a goods summary and
// a line detail over the stock ledger, and the whole-document hand-offs.
// The pending and approved tabs of the document window call these; tests
// call them directly.
#include "core/dataset.h"
#include "docframe/docentry.h"
#include "docframe/datemenu.h"
#include "docframe/dockind.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace velko::doc {

class DocEntry;

// A statement with its bound values.
struct BoundSql {
    QString sql;
    SqlParams params;
};

// ---- Pending documents -------------------------------------------------------------

struct PendingSearch {
    QString partyKey; // supplier or customer key; the kind's "all" texts mean none
    QString key;      // number, warehouse or note
    bool descending = false; // "倒序"
};

// Pending heads of every operator with party, warehouse and employee names
// and the unpaid amount `wfje`; the warehouse binding applies.
BoundSql pendingListSql(const DocKind& kind, const PendingSearch& s);
// Every line of a pending document (all operators, the pseudo goods too),
// with the price after discount `dj` and the goods' names.
BoundSql pendingLinesSql(const DocKind& kind, const QString& djh);

// After the lines of pending `djh` changed: payable := lines without the
// pseudo goods; paid := all lines, unless the rest goes on account
// (settlement 1) and cs_cgje is on.
void updateCheckShdjYfje(const DocKind& kind, const QString& djh);


// Deletes pending `djh`: its pending heads and, unless an approved head
// holds the number, the lines of the operators who saved it (another
// operator's unsaved lines under the number stay); the log entry and the
// contract file. One transaction. False when no pending head was there.
bool deletePendingDoc(const DocKind& kind, const QString& djh);

// Deletes one line of a pending document. When no line of the number is
// left, the pending head goes too (log entry); otherwise the totals are
// recomputed. True when the head went. A document no longer pending is
// refused (message shown) and keeps its lines.
bool deletePendingLine(const DocKind& kind, const QString& djh, qint64 lineId);

// Party, warehouse, date ("yyyy-MM-dd"), settlement and whole-document
// discount (kinds with hDocDiscount) of saved `djh`, as a header.
DocHeader savedHeader(const DocKind& kind, const QString& djh);

// The operators whose saved pending heads carry `djh` (their lines are the document's).
QStringList pendingMakers(const DocKind& kind, const QString& djh);
// The refusal of a change (`what`: 修改, 删除) to `djh` that is no longer
// pending (approved or deleted by another operator since the list was loaded).
QString notPendingRefusal(const QString& djh, const QString& what = QStringLiteral("修改"));
// The refusal of `what` (审核, 删除, 修改) of `djh`, which the books no longer
// hold under that number: deleted, or moved to another by a header change.
QString goneRefusal(const QString& djh, const QString& what);
// The refusal of `what` (整单退货) of `djh`, which another operator
// un-approved since the list was loaded.
QString notApprovedRefusal(const QString& djh, const QString& what);
// Inside the open operation: takes the lock of `djh` (core/dbtx.h
// lockDocuments) and finds it again under it. The refusal, naming the
// document, when it is no longer pending or (with `lineId`) line `lineId` is
// no longer one of its lines; empty when the change may go on. One statement
// besides the lock.
QString lockPending(const DocKind& kind, const QString& djh, qint64 lineId = 0);
// One operation on the lines of pending `djh`: lockPending, then `write`
// (false: it declined, and all of it is rolled back), then the head's totals
// (updateCheckShdjYfje), so that no approval sees the lines without them.
// The refusal of lockPending, told to the operator once the operation is
// rolled back (no box waits while the document is locked); empty otherwise.
QString writePendingLines(const DocKind& kind, const QString& djh, qint64 lineId, const std::function<bool()>& write);

// ---- Many documents ------------------------------------------------------------------

// What a run over many documents did.
struct BatchResult {
    int total = 0;
    int done = 0;
    QStringList failed; // numbers that did not go through
};

// Approves the listed pending documents one by one, each in its own
// transaction: canCheckDj first (its refusal shown, the document skipped),
// then DocEntry::checkDj. A document approved meanwhile is not posted again.
BatchResult approveAll(DocEntry& entry, const QStringList& numbers, const QStringList& dates);
// Un-approves the listed documents one by one without the question
// (gDlgResult "kcpd"); a refusal leaves that document approved and the run
// goes on. Every document runs in its own transaction (the un-approval's).
BatchResult unapproveAll(const DocKind& kind, const QStringList& numbers);
// The closing messages: the counts and the numbers that did not go through.
QString approveAllMessage(const BatchResult& r);
QString unapproveAllMessage(const BatchResult& r);

// ---- Approved documents ----------------------------------------------------------------


struct QuerySearch {
    QDate from, to;   // the whole last day counts
    QString partyKey; // supplier or customer key
    QString key;      // number or note (document table); goods (summary, detail)
    bool showVoid = false; // void documents too (kinds with hVoid)
    QString ckSn;          // the documents of this warehouse only; empty: all
};
// The bounds as compared with the stored date texts: "yyyy-MM-dd" and
// "yyyy-MM-dd 23:59:00".
QString periodFrom(const QDate& d);
QString periodTo(const QDate& d);

// Approved heads of the period: djh, rq, yfje, sfje, wfje, yhje, gtype,
// checker, chkrq, hkje, dnote, party and names, and the kind's optional
// columns under their own names.
BoundSql docTableSql(const DocKind& kind, const QuerySearch& s);
// Per goods: received quantity `sl` and amounts `je`, `taxje`, `zje` of
// the kind's ledger rows in the period, with the goods' names, stock and class.
BoundSql summarySql(const DocKind& kind, const QuerySearch& s);
// The kind's ledger rows of the period with the goods class.
BoundSql lineDetailSql(const DocKind& kind, const QuerySearch& s);
// Ledger rows of one approved document.
BoundSql docDetailSql(const QString& djh);
// Kinds without ledger rows: the lines of one approved document with the
// price after discount `dj` and the open quantity `dsl`; the lines of the
// approved documents of the period (key over number, notes, party and
// goods), with the head's date, names and void flag.
BoundSql docLinesSql(const DocKind& kind, const QString& djh);
BoundSql lineTableSql(const DocKind& kind, const QuerySearch& s);
// Ledger rows of one goods in the period for the party key (not the goods key).
BoundSql summaryDetailSql(const DocKind& kind, const QuerySearch& s, const QString& gSn,
                          const QString& partySn = {});
// Per party (summaryByParty kinds' fourth table): the party's name under
// its own column, the code as ghs_sn, base quantity `sl` and `zje`.
BoundSql partyTotalsSql(const DocKind& kind, const QuerySearch& s);

// A kind's own 汇总表, lines behind one of its rows and 部门表
// (DocKind::summary). Each statement gives the columns of the frame's one
// it replaces (summarySql, summaryDetailSql, partyTotalsSql); a null one
// leaves the frame's. The column lists (field, caption) are what the
// approved tab shows of the summary, of the lines behind a row and of the
// ledger rows (明细表, lineDetailSql); empty: the frame's.
struct SummaryQueries {
    std::function<BoundSql(const DocKind&, const QuerySearch&)> goods;
    std::function<BoundSql(const DocKind&, const QuerySearch&, const QString& gSn, const QString& partySn)> lines;
    std::function<BoundSql(const DocKind&, const QuerySearch&)> parties;
    QList<QPair<QString, QString>> goodsColumns, lineColumns, ledgerColumns;
};

// The warehouse binding of the lists on the warehouse table aliased `alias`:
// an operator who is not the administrator sees the warehouses naming him.
void bindWarehouse(QString& sql, SqlParams& params, const QString& alias);

// The refusal of handing approved `djh` on through `h`, empty when it may go.
QString handOffRefusal(const HandOff& h, const QString& djh);
// The whole-return refusal of documents returned whole already (hReturned = 1).
QString returnedWholeRefusal(const DocKind& kind, const QString& djh);

} // namespace velko::doc
