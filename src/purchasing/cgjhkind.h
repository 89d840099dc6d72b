#pragma once
// The purchase receipt (CJ) as a kind of the document frame.
#include <QString>

namespace velko::doc {
struct DocKind;
}

namespace velko {

const doc::DocKind& cgjhKind();

// Purchase price of a goods in a unit by cs_cgdj: "1" the latest purchase
// price, "2" the preset purchase price, otherwise the average cost; the
// base unit (empty) reads the goods, another unit its row of jxc_goodsdw.
double cgjhDefaultPrice(const QString& gSn, const QString& dwName);

} // namespace velko
