#pragma once
// Customers (jxc_khxx) and suppliers (jxc_ghsxx): one service for both
// kinds, told apart by a descriptor. The card's save with its checks, the
// opening balance (an approved YS / YF voucher with its ledger row), the
// rename carried into the ledgers, deletion with its checks, the customer
// types' rename and the copy of a customer into the suppliers. Refusals and
// questions go through the Prompt; every write is one transaction.
#include "masterdata/ckgl_service.h"

#include <QString>
#include <QStringList>

namespace velko {

enum class PartyKind { Customer, Supplier };

// What the add and modify cards of a customer or supplier hold.
struct PartyCard {
    QString name, lxr, tele, address, note, zone;
    double amount = 0; // opening receivable / payable
    bool isDefault = false;
    bool forbid = false;
    // The chosen type: customers a jxc_khtype code and name, suppliers a name
    // (possibly empty). Without a choice the add card takes the first type
    // (customers) or none, the modify card keeps the stored one.
    bool hasType = false;
    QString typeCode, typeName;
    // The chosen bound warehouse; without one the add card binds to all
    // warehouses and the modify card keeps the stored one.
    bool hasCk = false;
    QString ckSn, ckName;
    QStringList salesmen; // customers: ticked employee names in tree order
};

// Table and column names, texts and checks of one kind.
struct PartyDesc {
    PartyKind kind;
    const char* table;  // jxc_khxx
    const char* prefix; // kh_ (the party's own columns are prefix + name)
    const char* kType;  // k_type of the ledger: kh / ghs
    const char* djlx;   // opening voucher kind: YS / YF
    QString openingText; // k_djtxt and k_fkfs of the opening rows
    QString openingNote;
    const char* cashPrefix; // cash-book rows of the party's vouchers: SK / FK
    QString nameEmpty, dupAdd, dupModify, hasBusiness, builtIn, deleteQuestion;
    int noteMax; // characters of the note kept; 0 for all

    QString col(const char* name) const { return QLatin1String(prefix) + QLatin1String(name); }
};

const PartyDesc& partyDesc(PartyKind kind);

// The stored card of a party (empty card when there is none).
PartyCard partyLoad(PartyKind kind, const QString& code);

// The list's query under the warehouse binding (customers with their type name as ktname).
BoundSql partyListSql(PartyKind kind);
// The customers the copy dialog offers (enabled ones; under the binding every bound one).
BoundSql khCopyListSql();

// Adds a party; its new code, or empty after a refusal or a No. An opening
// amount out of range is refused (amountsInRange) before anything is written.
QString partyAdd(PartyKind kind, const PartyCard& card);
// Saves the party `code`; false after a refusal or a No. The opening amount
// is taken only while the opening row is the party's newest ledger row.
bool partyModify(PartyKind kind, const QString& code, const PartyCard& card);
// Deletes the party after the checks and the question; true when deleted.
bool partyDelete(PartyKind kind, const QString& code);
// Sets or clears the disabled flag.
void partySetForbid(PartyKind kind, const QString& code, bool forbid);
// Writes the short code (upper case, made safe).
void partySetJm(PartyKind kind, const QString& code, const QString& jm);

// The opening balance of a party: any earlier opening rows of the party
// replaced by an approved voucher numbered by getNewDjhByDate on `date` and
// the ledger row copied from it. Returns the voucher number, or empty with
// nothing written after refusing an amount out of range (amountsInRange).
QString writeOpeningBalance(PartyKind kind, const QString& code, double amount, const QString& date);
// True while the party's newest ledger row is its opening row.
bool openingEditable(PartyKind kind, const QString& code);
// Sets the opening amount on the opening rows and re-chains the balance;
// false (nothing written) when the opening row is no longer the newest or
// after refusing an amount out of range.
bool modifyOpeningBalance(PartyKind kind, const QString& code, double amount);

// Renames the customer type `ktSn` and the type name the customers keep;
// false after a refusal.
bool khTypeRename(const QString& ktSn, const QString& text);

// Makes a supplier of the customer `khSn`; the new supplier's code, or
// empty when a supplier of that name exists (refused).
QString ghsCopyFromKh(const QString& khSn);

} // namespace velko
