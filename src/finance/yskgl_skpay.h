#pragma once
// Pay this document: a receipt (SK) against one sale or sales return, or a
// payment (FK) against one purchase receipt or purchase return, saved as a
// voucher that names the document, with the amount added to the
// document's paid-back amount and a line appended to its note.
#include <QDate>
#include <QString>

namespace velko::fin {

struct PaidDocTable;

struct PayDocument {
    bool found = false;
    const PaidDocTable* table = nullptr;
    QString djh, party, partyName, uName, account, note;
    double yf = 0, sf = 0, yh = 0, hk = 0;
    // What is still open: due - paid - discount - paid back (returns have no discount).
    double open() const { return yf - sf - yh - hk; }
};

// The document `djh` (prefix XS, XT on the customer side; CJ, CT on the
// supplier side) with its party and handler; found false for any other.
PayDocument readPayDocument(bool customer, const QString& djh);

struct PayInput {
    QString djh;
    QDate date;
    double amount = 0;
    QString uSn;
    QString account;
    QString note;
};

// Checks (amount, handler, account), then in one transaction: the voucher,
// its approval when cs_shdj is on, the paid-back amount and the note line
// of the document. Returns the voucher's number; empty when refused. When
// the server ends the session at the COMMIT, the books are asked whether the
// voucher was saved before the operator is told; nothing is redone on its own.
QString payDocument(bool customer, const PayInput& in);

} // namespace velko::fin
