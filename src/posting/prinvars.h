#pragma once
// The head variables of a printed document: company letterhead, document
// head, warehouse, employee and party, amounts in words and the party's
// balance before and after the document.
#include "platform/report_engine.h"

#include <QString>
#include <QVariantHash>

namespace velko {

// Sets the variables of `kindWord` (cgjh, cgth, spxs, xsth, xshh, kcdb, cgd,
// spdd, spcf, spkb, spbs, spby, kcpd, khjh, SC, LY) on a report that holds
// its template. cgjh, cgth, spxs, xsth, xshh, cgd, spdd and khjh first remove
// every variable of the template; the others set theirs over the template's.
// Every kind also sets "djh", the document number. Values are plain texts:
// a name or note prints exactly as typed. Any other kind word sets nothing.
void setPrinVars(report::Report& report, const QString& djh, const QString& kindWord);
// The same for a document not saved yet: `head` stands for the row its head
// query would return (lower-case column names, the joined ck_name, u_name
// and u_tele included).
void setPrinVars(report::Report& report, const QString& djh, const QString& kindWord, const QVariantHash& head);

// The balance rules of the receipts and sales: `balance` the party's current
// balance, `due` and `paid` the head amounts, `status` and `mode` the head's
// status and settlement mode. Before: balance - due + paid for an approved
// document settled on account (mode 1); after: balance + due - paid for a
// pending one; the current balance otherwise.
QString balanceBefore(const QString& balance, double due, double paid, const QString& status, const QString& mode);
QString balanceAfter(const QString& balance, double due, double paid, const QString& status, const QString& mode);

} // namespace velko
