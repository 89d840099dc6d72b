#pragma once
// Opening stock: the quantity and cost a goods already has in a warehouse
// when the books start. Each entry is one opening row (gl_flag 'qc', no
// document number, dated five years back) from which the goods' stock row
// in that warehouse is built; it adds to the goods' total stock and sets
// its purchase and average prices to the cost.
//
// An entry may be changed or deleted only while its opening row is the
// goods' only ledger row in that warehouse: any other row (a posting, an
// adjusting opening row of the stock sync) is business. Every operation is
// one transaction that repeats its tests inside it, so two PCs adding the
// same goods write one opening row, and a failure writes nothing.
#include <QString>
#include <QStringList>

namespace velko {

// The date of opening rows: January 1st five years before today.
QString openingDate();

// Adds goods `gSn` to warehouse `ckSn` with quantity `qty` at cost `cost`.
// The refusal text, empty when done.
QString qcjzAdd(const QString& gSn, const QString& ckSn, double qty, double cost);

// Rewrites the entry of `gSn` in `ckSn` to `qty` at `cost`; the goods'
// total follows the difference to the old quantity. The refusal text, empty
// when done.
QString qcjzModify(const QString& gSn, const QString& ckSn, double qty, double cost);

// Sets up, at quantity `qty` and each goods' own purchase price, every
// goods of class `gcSn` (empty: all goods; disabled goods included) that
// has no stock row in `ckSn`. The number of goods set up.
int qcjzBatch(const QString& ckSn, const QString& gcSn, double qty);

struct QcjzDeleted {
    int deleted = 0;
    QStringList refusals; // one line per goods kept, naming its document
};

// Deletes the entries of `goods` in `ckSn`, each goods in its own
// transaction; goods with business there stay and are named.
QcjzDeleted qcjzDelete(const QString& ckSn, const QStringList& goods);

// The refusal of a change to the entry of `gSn` in `ckSn`: empty while its
// opening row is its only ledger row there.
QString qcjzBusinessRefusal(const QString& gSn, const QString& ckSn);

} // namespace velko
