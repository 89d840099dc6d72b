#pragma once
// The money side kept by hand: cash and bank accounts with their opening
// rows, cash entries (payments XC, receipts XJ, transfers XZ) in the cash
// book jxc_xjyh, income and expense entries (FY, SR) of jxc_yyfy, their
// types (jxc_fylx) and the departments (jxc_dept).
//
// Accounts are referred to everywhere by name, types by name, departments
// by code. Every operation below is one transaction; refusals are shown
// through the prompt ("系统提示") and give false or an empty number, with
// nothing written. Questions are the windows' business, except where a
// routine says it asks.
#include "core/db.h"

#include <QDate>
#include <QMap>
#include <QString>

namespace velko {

inline const QString kCashAccount = QStringLiteral("现金");
inline const QString kNoAccount = QStringLiteral("不记入账户");
inline const QString kAllAccounts = QStringLiteral("全部账户");
inline const QString kNewDept = QStringLiteral("添加新部门...");

// ---- Accounts ---------------------------------------------------------------

struct AccountInput {
    QString type, name, note; // as typed; trimmed and made SQL-safe here
    double amount = 0;
    QDate date; // opening date (add only)
};

// A row of the account other than its opening row, pending or approved.
bool accountHasMovements(const QString& name);
// The account still has its "期初金额" row (year-end closing replaces it).
bool accountHasOpeningRow(const QString& name);

// Adds the account and its approved opening row; the new id, 0 after a refusal.
qint64 addAccount(const AccountInput& in);
// Saves account `id`. `withAmount`: the amount editor was shown (no
// movements, an opening row). A new name is carried to every row that names
// the account, and the account re-chained from its opening date.
bool modifyAccount(qint64 id, const AccountInput& in, bool withAmount);
// Whether "期初金额" may open for the account: refused when the account has
// no opening row any more; asks before changing an account with movements.
bool mayChangeOpening(const QString& name);
// Sets the opening amount and re-chains the account from its opening date.
bool setOpeningAmount(qint64 id, double amount);
// Deletes an account without movements and its opening row; asks first.
// Refused while a voucher, an income or expense entry or a document (pending
// ones too) names the account: approved later, it would book into no account.
bool deleteAccount(qint64 id);
// Carries an account's new name to the cash book, the vouchers, the income
// and expense entries and the documents' settlement accounts (inside the
// caller's transaction).
void renameAccountEverywhere(const QString& oldName, const QString& newName);

// ---- Cash entries -----------------------------------------------------------

enum class CashKind { Payment, Receipt };

struct CashEntry {
    CashKind kind = CashKind::Payment;
    QString account, uName, note;
    double amount = 0; // as typed: a payment's amount is stored negated
    QDate date;
    QString number; // of the entry modified: named when another PC deleted it meanwhile
};

// "yyyy-MM-dd HH:mm" of the chosen date and the program clock's time.
QString entryDateText(const QDate& d);

// Saves a new pending payment or receipt; its number, empty after a refusal.
QString addCashEntry(const CashEntry& e);
// Rewrites pending entry `id` (number kept); refused once it is approved.
bool modifyCashEntry(qint64 id, const CashEntry& e);

struct TransferEntry {
    QString from, to, uName, note;
    double amount = 0;
    QDate date;
};
// Checks and saves a pending transfer (two rows under one number).
QString addTransfer(const TransferEntry& t);

// A number of the cash book's own entries: prefix XC, XJ or XZ.
bool isCashEntryNumber(const QString& number);
// A number of this window's income and expense entries: prefix FY or SR.
bool isFyNumber(const QString& number);

// Approves every pending row of `number` and re-chains their accounts;
// refused when the entry is no longer pending (approved or deleted meanwhile).
bool checkCashEntry(const QString& number);
// Returns an approved XC, XJ or XZ entry to pending, re-chaining its accounts.
bool unCheckCashEntry(const QString& number);
// Deletes a pending entry (both rows of a transfer).
bool deleteCashEntry(const QString& number);
// Re-chains one account, or every account for "全部账户", from `date`.
void recomputeAccounts(const QString& account, const QString& date);

// SQL of the cash book's three lists (dates "yyyy-MM-dd"; account "全部账户"
// for all; key typed, made safe here).
struct ListQuery {
    QString sql;
    SqlParams params;
};
ListQuery xjyhPendingSql(const QDate& from, const QDate& to, const QString& account, const QString& key);
ListQuery xjyhDetailSql(const QDate& from, const QDate& to, const QString& account, const QString& key);
ListQuery xjyhSummarySql(const QDate& from, const QDate& to, const QString& account, const QString& key);

// ---- Vouchers ---------------------------------------------------------------

// The digit boxes of a printed voucher: "fen", "jiao", "yuan", "shi", "bai",
// "qian", "wan", "shiwan", "baiwan", "qianwan", "yi", "shiyi"; the box left
// of the highest digit holds the currency symbol gCsHbfh.
QMap<QString, QString> digitBoxes(double amount);
// Variables of the cash voucher xjyhd for cash-book row `id`.
QMap<QString, QString> xjyhVoucherVars(qint64 id);
// Variables of the voucher a payment or receipt dialog prints before saving.
QMap<QString, QString> cashDraftVoucherVars(const CashEntry& e);
// Variables of the income and expense voucher fyd for entry `id`.
QMap<QString, QString> fyVoucherVars(qint64 id);

// ---- Income and expense -------------------------------------------------------

struct FyEntry {
    bool income = false;
    QString type, uSn, deSn, account, note; // deSn "-1" or empty: none chosen
    double amount = 0;                     // as typed: an expense is stored negated
    QDate date;
    QString number; // of the entry rewritten: named when another PC deleted it meanwhile
};
// Saves a new pending entry (`id` 0) or rewrites pending entry `id`; the
// number, empty after a refusal.
QString saveFyEntry(const FyEntry& e, qint64 id = 0);
// Approves a pending entry: the flip guarded by its old value, then the cash
// row unless the account is "不记入账户". False when it is not pending.
bool checkFyEntry(const QString& number);
// Approves the pending ones of `numbers` in one transaction; the others
// (approved or deleted meanwhile) are skipped and named in one message.
// The number approved.
int checkFyEntries(const QStringList& numbers);
// Returns an approved FY or SR entry to pending and removes its cash row.
bool unCheckFyEntry(const QString& number);
// Deletes a pending entry.
bool deleteFyEntry(const QString& number);

ListQuery fyPendingSql(const QDate& from, const QDate& to, const QString& type, const QString& deSn);
ListQuery fyDetailSql(const QDate& from, const QDate& to, const QString& type, const QString& deSn,
                      const QString& key);
ListQuery fySummarySql(const QDate& from, const QDate& to, const QString& type, const QString& deSn,
                       const QString& key);

// ---- Types and departments ---------------------------------------------------

// Adds (`id` 0) or saves a type; `income` gives fy_fx of a new type. A new
// name is carried to the entries; the names postings write cannot change.
bool saveFylx(qint64 id, const QString& name, const QString& note, bool income);
// Deletes a type that is not built in and unused; asks first.
bool deleteFylx(qint64 id);

// Adds (`id` 0) or renames a department; the new code, or the code kept,
// empty after a refusal. A rename reaches the stock-ledger rows of the
// department documents (ly, lt, sc, st).
QString saveDept(qint64 id, const QString& name);
// Deletes a department that no entry, document or ledger row names; asks first.
bool deleteDept(qint64 id);

} // namespace velko
