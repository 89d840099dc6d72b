#pragma once
// Small shared helpers of the document forms: the price-column test, the
// zone register, goods units and barcodes, and SQL names.
#include "core/combo.h"

#include <QString>

namespace velko {

// True when `param` is neither "0" nor "False" (an empty text counts as on)
// and, for kind "cj", the operator may see cost prices, for "xs" sales
// prices, for "all" both; any other kind tests the parameter alone.
bool checkPriceRight(const QString& param, const QString& kind);

// Adds a zone name to jxc_zone when it is not empty and not there yet.
void addZone(const QString& name);

// Fills the unit combo of a goods: its base unit, then (with cs_fzdw on)
// its auxiliary units.
void fillComDw(ComboRef combo, const QString& gSn);

// Factor of a unit of the goods to its base unit; 1 for the base unit.
double getZhxs(const QString& gSn, const QString& dwName);

// Barcode of a goods in a unit: with cs_fzdw on the first non-empty of the
// unit's barcode, the goods' own and its first extra barcode; otherwise the
// goods' own. Empty when none.
QString getDwSptm(const QString& gSn, const QString& dwName);

// 1-based position of the n-th occurrence of `sub` in `text`; the last one
// found when there are fewer; 0 when there is none or n <= 0.
int posOfNth(const QString& sub, const QString& text, int n);

// A statement and its ORDER BY kept apart, so that a grid's sort can replace
// the order without cutting SQL text.
struct SortableSql {
    QString base;    // the statement without its ORDER BY
    QString orderBy; // the clause after "order by", may be empty
    QString sql() const;
};

// Throws DbError unless `name` is a plain SQL name (letters, digits,
// underscore; with `allowList` also dots, commas, blanks for "a.id desc,b.x").
void requireSqlName(const QString& name, bool allowList = false);

} // namespace velko
