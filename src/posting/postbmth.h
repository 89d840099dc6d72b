#pragma once
// Posting of department returns (LT) and the approval of department scrap
// reports (LF), documents of jxc_bmlyd / jxc_bmlysp with ly_flag -1.
//
// The contract is that of the trade postings (postdoc.h): the routine
// approves the pending head itself, first thing in its transaction, and
// refuses with PostRefused, writing nothing, a document that is no longer
// pending, of another kind, or whose employee, warehouse, department or the
// goods of a line no longer exists.
#include "posting/postdoc.h"

#include <QString>

namespace velko {

// Per line (every operator's, in line order) one "lt" ledger row with the
// negative base quantity and cost at the cost per base unit; the warehouse's
// stock row (a missing one inserted), the goods' total stock and the source
// requisition line's returned quantity grow by the base quantity; one walk
// of the running costs, the log, the placeholder stock rows and the income
// row "退回单…成本收入" of the returned cost. The head's total is its lines'
// cost, negative. A line that would return more than its requisition line
// still has out (written-off quantities and other returns counted) refuses
// the whole return: "退回数量不能大于剩余数量！" naming the goods.
void postBmth(const QString& djh);

// A scrap report's approval: its pending head becomes approved by the
// operator today; nothing else changes.
void approveBmbf(const QString& djh);

} // namespace velko
