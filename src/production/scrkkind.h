#pragma once
// Production receipts (SC) and returns (ST) as kinds of the document frame:
// documents of jxc_scrkd / jxc_scrksp told apart by sc_flag (1, -1), whose
// party is the producing department, with a typed unit cost (its default by
// cs_cgdj), no money side and no line units.
#include "docframe/dockind.h"

#include <QString>

namespace velko {

const doc::DocKind& scrkKind();
const doc::DocKind& sctkKind();

// The default unit cost of a goods: g_pjjj, g_scjj with cs_cgdj "1", g_jj
// with "2"; 0 when empty; rounded to the price decimals.
double scrkDefaultCost(const QString& gSn);

// The line editor's write of line `id` of jxc_scrksp: cost (rounded to the
// price decimals), quantity, the line cost by cs_zjews and the safe note. A
// line of a saved document (`pending`) takes the operator's name and is
// refused when its document is no longer pending. The refusal text, empty
// when written; one transaction.
QString scrkWriteLine(const doc::DocKind& kind, qint64 id, double dj, double sl, const QString& note, bool pending);

// Lines of the operator's importable staging rows (status 0 or 1) under
// `djh`, in staging order, with the sheet's fifth column as line note.
int scrkInsertImported(const QString& djh);

} // namespace velko
