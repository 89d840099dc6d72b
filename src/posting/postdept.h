#pragma once
// What department requisitions (LY) and department returns (LT) share in
// the posting engine: their lines' open quantity, the one insert-select of
// their stock-ledger rows and the walk over those rows. Both kinds live in
// jxc_bmlyd / jxc_bmlysp; quantities there are counted in base units
// (ly_zsl), returned (ly_hhsl) and written-off (ly_qxsl) ones too.
#include <QString>
#include <functional>

namespace velko {

// The base quantity of requisition line `a` (an alias of jxc_bmlysp) still
// out with the department: drawn minus returned minus written off.
QString deptOpenQtySql(const QString& a);
// The condition that the line is open for a return: that quantity is above 0.
QString deptLineOpenSql(const QString& a);
// A line's unit factor, 0 or empty counting as 1.
QString deptFactorSql(const QString& a);

// One ledger row of kind `flag` per line of `djh` (every operator's, in
// line order): base quantity and cost signed by `sign` (+1 'ly' out of
// stock, -1 'lt' back into it), cost per base unit, the department in
// ghs_sn/ghs_name, the source line in id2. The approved head is joined.
void insertDeptLedgerRows(const QString& djh, const QString& flag, int sign, const QString& deName);

struct DeptLedgerRow {
    qint64 id = 0, id2 = 0;
    QString gSn;
    double sl = 0, dj = 0;
};
// Per ledger row of `djh`/`flag` in id order: the stock row of warehouse
// `ckSn` and the goods' total stock change by -gl_sl (a missing stock row
// inserted at the row's price), `each` runs, then the running costs are
// walked (through StockLines: on a server written back per document, so
// `each` must not read stock, goods or ledger rows). The number of rows.
int moveDeptLedgerRows(const QString& djh, const QString& flag, const QString& ckSn,
                       const std::function<void(const DeptLedgerRow&)>& each = {});

} // namespace velko
