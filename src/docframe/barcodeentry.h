#pragma once
// The pieces of barcode entry that the kinds' BarcodeSpec hooks share: how
// a code names a goods and which unit it was scanned in. The entry itself
// (DocEntry::addByBarcode) runs the same steps for every kind, so a kind
// that scans differently gives a hook, never a copy of the steps.
#include "docframe/dockind.h"

#include <QString>

namespace velko::doc {

class DocEntry;

// The goods whose own barcode is `code`, or with auxiliary units on (cs_fzdw)
// whose unit or extra barcode it is; the first by code, empty when none.
QString goodsOfBarcode(const QString& code);

// goodsOfBarcode among the goods stocked in warehouse `ckSn`; with negative
// stock not allowed only goods in stock there.
QString stockedGoodsOfBarcode(const QString& code, const QString& ckSn);
// A kind whose scanned goods must be stocked in the entry's warehouse, and
// whose refusal says so.
void scanStockedGoods(BarcodeSpec& s);

// The unit a goods was scanned in: its base unit, or with auxiliary units on
// the unit whose barcode `code` is, with its factor and its retail price.
struct ScannedUnit {
    QString unit;
    double factor = 1;
    double retail = 0;   // g_sj of the goods or of the unit
    bool ofUnit = false; // the code is a unit's barcode
    // The unit as the price hooks name it: empty for the base unit.
    QString priceUnit() const { return ofUnit ? unit : QString(); }
};
ScannedUnit scannedUnit(const QString& gSn, const QString& code);
// The base unit alone (an extra barcode that keeps it).
ScannedUnit baseUnit(const QString& gSn);

} // namespace velko::doc
