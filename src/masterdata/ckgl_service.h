#pragma once
// Warehouses (jxc_ckxx): the list's queries, the card's save with the
// operator lists, deletion with its checks, and a rename carried into the
// stock ledger and the cash book. Refusals and questions go through the
// Prompt; every write is one transaction.
#include "masterdata/boundsql.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace velko {

// What the add and modify cards of a warehouse hold.
struct CkCard {
    QString name, fzr, tele, address, note;
    bool isDefault = false;
    bool isPos = false;
    QStringList operators; // ticked operator names in tree order
};

// One operator node of the card's check tree.
struct CkOperator {
    QString sn;
    QString name;
};

// The operators of the check tree, by role code (then id).
QVector<CkOperator> ckOperatorTree();
// The ticks of the tree for the stored names of a warehouse.
QVector<bool> ckTickedOperators(const QVector<CkOperator>& tree, const QString& storedNames);
// The card of the stored warehouse (empty card when there is none).
CkCard ckLoad(const QString& code);

// The list's query: every warehouse, or those whose name, mnemonic, person in
// charge, phone or address contains the key. Warehouse texts are stored as
// typed, so the key is looked for as typed too.
BoundSql ckListSql(const QString& key);
// The search dialog's query: every given field must match; newest first.
BoundSql ckSearchSql(const QString& name, const QString& fzr, const QString& tele, const QString& address);

// Adds a warehouse; its new code, or empty after a refusal.
QString ckAdd(const CkCard& card);
// Saves the warehouse `code`; false after a refusal.
bool ckModify(const QString& code, const CkCard& card);
// Deletes the warehouse after the checks and the question; true when deleted.
bool ckDelete(const QString& code);

} // namespace velko
