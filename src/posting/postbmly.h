#pragma once
// Posting of department requisitions (LY): goods a department draws from a
// warehouse, lines in their own unit (ly_sl, ly_dj) with the factor g_zhxs
// and the base quantity ly_zsl, ledger rows in the base unit.
//
// The contract is that of the trade postings (postdoc.h): the routine
// approves the pending head itself, first thing in its transaction, and
// refuses with PostRefused, writing nothing, a document that is no longer
// pending, that is a return, that has no lines, or whose employee,
// warehouse, department or the goods of a line no longer exists. The
// caller runs the stock check (checkKcSl "LY") before.
#include "posting/postdoc.h"

#include <QString>

namespace velko {

// The lines keyed to themselves (id2 = id) with what was returned or
// consumed kept (0 when nothing yet); per line one 'ly' row of +ly_zsl at
// ly_dj / g_zhxs with the department as partner, stock and g_kc down by it
// (a missing stock row made negative at that price), the running costs
// (g_pjjj untouched), the log, the placeholder stock rows and the expense
// "领用单<number>成本支出" of minus the head's total. A conflict with another
// PC runs it again whole.
void postBmly(const QString& djh);

} // namespace velko
