#pragma once
// The voucher services of the four voucher windows and of pay-this-document:
// the list statement, save, approval, un-approval and deletion, each one
// transaction, every value bound. Refusals show their "系统提示" box through
// the prompt and change nothing.
#include "core/db.h"
#include "finance/ysyfkind.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

namespace velko {
class DbConnectionLost;
}

namespace velko::fin {

// The list of one kind: vouchers dated from..to (whole days), with byParty
// only those of `partySn` (none when it is empty), with `key` (trimmed) in
// the number or the note. Vouchers whose employee or party no longer exists
// are not listed.
QString voucherListSql(const VoucherKind& k, const QDate& from, const QDate& to, bool byParty,
                       const QString& partySn, const QString& key, SqlParams& params);

struct VoucherInput {
    QString party;     // code of the party picked
    QString partyName; // its name (log)
    QDate date;
    double amount = 0;
    double roundOff = 0; // SK / FK only
    QString uSn;
    QString account;     // SK / FK only: jxc_yhzh.yh_name
    QString note;
};

// Adds (modiDjh empty) or modifies a pending voucher after the checks of its
// kind (amount, employee, account). A new voucher takes the next number of
// its date at save; with cs_shdj on it is approved in the same transaction,
// whatever a list shows. A voucher approved meanwhile is not modified.
// Returns the number saved; empty when refused.
// A new voucher whose save the server cut off on its way to COMMIT is looked
// up in the books before the operator is told; it is never saved again on
// its own.
QString saveVoucher(const VoucherKind& k, const VoucherInput& in, const QString& modiDjh = {});

// The refusals a voucher of kind `k` and a document's payment share, in
// their order: an amount of 0, no employee, and where money moves (receipts
// and payments) no account. Shows the first; true when none applies.
bool voucherEntryOk(const VoucherKind& k, double amount, const QString& uSn, const QString& account);

// After the server ended the session at the COMMIT of an operation that
// saved new voucher `djh` of kind `k` for `party` (approved on save when
// cs_shdj is on): the voucher is read on a new session and the operator
// told, after the lead of `doing` ("保存单据…"), whether it was saved and
// approved, or that it may be done again (`redo`, "重新保存"). Whether the
// books hold it. `lost` is what the session's end threw.
bool voucherSavedAfterLostCommit(const VoucherKind& k, const QString& doing, const QString& djh, const QString& party,
                                 const QString& redo, const DbConnectionLost& lost);

// Approves a pending voucher: YS / YF into the ledger at their time and the
// party's balance re-chained; SK / FK through the posting engine. The
// approval flag flips guarded by its old value, so a voucher approved
// elsewhere is left alone: false, nothing written.
bool checkVoucher(const VoucherKind& k, const QString& djh);
// Un-approves an approved voucher (ledger rows, for SK / FK also the
// round-off rows, the cash row and both re-chains); false when it is
// pending already.
bool unCheckVoucher(const VoucherKind& k, const QString& djh);
// Deletes a pending voucher; a pay-this-document voucher takes its amount
// back off the document it names. False when the voucher is approved (or gone).
bool deleteVoucher(const VoucherKind& k, const QString& djh);
// The refusal of `what` (修改, 删除) of `djh`, which is no longer pending:
// approved or deleted by another PC since the list was loaded.
QString voucherNotPendingRefusal(const QString& djh, const QString& what);

struct CheckAllResult {
    int listed = 0;
    int approved = 0;
};
// Approves every pending voucher of `numbers` (the list as shown), each in
// its own transaction.
CheckAllResult checkAllVouchers(const VoucherKind& k, const QStringList& numbers);
// "审核完成，共 n 个单据，\r\n\r\n审核成功 m 个单据。"
QString checkAllMessage(const CheckAllResult& r);

// Variables of the single-voucher print: ysyfje (the party's balance, for a
// pending YS / YF plus its amount) and yf (the amount in capitals).
QMap<QString, QString> voucherPrintVars(const VoucherKind& k, const QString& djh);
// The voucher joined with its employee and party, for the print.
QString voucherPrintSql(const VoucherKind& k);

// The documents a pay-this-document voucher may settle, by number prefix.
struct PaidDocTable {
    QString prefix;  // XS, XT, CJ, CT
    bool customer;
    bool isReturn;
    QString table;   // jxc_lsxsd
    QString party;   // kh_sn / ghs_sn
    QString yf, sf, yh, hk, note, kmmc; // columns; yh empty for returns
};
// nullptr for any other prefix.
const PaidDocTable* paidDocTable(const QString& djh);
// Takes `amount` off the paid-back amount of document `djh`, stopping at 0
// (a return's amounts are negative: it stops there from below). Joins the
// caller's transaction.
void reducePaidBack(const QString& djh, double amount);

} // namespace velko::fin
