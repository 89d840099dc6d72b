#pragma once
// Un-approval: takes an approved goods document back to pending, undoing
// what its approval posted (stock, goods totals and cost, stock-ledger rows
// and their running values, money rows, order links) and logging the act.
//
// Every routine takes the document number, talks to the operator itself
// (refusals and one question, through prompt()) and sets gUnChkResult to
// "ok" when it ran to its end; a refusal or a No leaves gUnChkResult as the
// caller left it and changes nothing at all. gDlgResult "kcpd" (bulk) skips
// the question; gModiDateMode "jthcx" (header-change dialog) keeps the
// approver of a receipt, purchase return, sale or sales return for the
// re-posting that follows, and keeps the receipt and payment vouchers
// raised against it.
//
// The work runs in one transaction (joining the caller's): a database error
// leaves nothing behind and propagates as DbError. That transaction repeats
// every check that decided the run and flips the head's status from 1 to 0
// guarded by the old value, so when two copies of the program un-approve
// one document at once, one reverses it and the other changes nothing and
// says the document is no longer approved. In a header-change run the head
// keeps approver, approval date and later payments; the re-posting makes it
// approved again.
#include <QString>

namespace velko {

void unCheckCgjh(const QString& djh);   // purchase receipt CJ
void unCheckCgth(const QString& djh);   // purchase return CT
void unCheckSpxs(const QString& djh);   // sale XS
void unCheckXsth(const QString& djh);   // sales return XT
void unCheckXshh(const QString& djh);   // exchange XH
void unCheckKcdb(const QString& djh);   // transfer DB
void unCheckKcpd(const QString& djh);   // stocktake PD, from the stocktake window
void unCheckKcpdPc(const QString& djh); // stocktake PD, from the stock-ledger detail window
void unCheckSpcf(const QString& djh);   // split CF
void unCheckSpkb(const QString& djh);   // bundle KB
void unCheckBs(const QString& djh);     // loss BS
void unCheckBy(const QString& djh);     // gain BY
void unCheckKhjh(const QString& djh);   // customer lending JH
void unCheckKhhh(const QString& djh);   // return of lent goods HH (the document is deleted)
void unCheckScrk(const QString& djh);   // production receipt SC
void unCheckSctk(const QString& djh);   // production return ST
void unCheckBmly(const QString& djh);   // department issue LY
void unCheckBmth(const QString& djh);   // department return LT and scrap LF

// Routes a number to the routine of its prefix (the stock-ledger detail
// window and bulk un-approval; a stocktake goes to unCheckKcpdPc). False
// for a prefix without an un-approval.
bool unCheckByPrefix(const QString& djh);

} // namespace velko
