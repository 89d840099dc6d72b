#pragma once
// The last look at a pending document before it is posted, inside the
// approval's transaction: between its save and its approval another copy
// of the program may have removed or changed its lines, and the posting
// would then post lines that are not the ones its head was made from.
// Every approval (one, all listed, on save) and the header change that
// posts an approved document again ask here, for every kind alike, from the
// kind's description (DocKind: hDue, negativeAmounts, dueTyped,
// headQuantities, headFromLines, balanceSpreads).
#include <QString>

namespace velko::doc {

struct DocKind;

// Why pending document `djh` of `kind` may not be posted as it stands, in
// the operator's words and naming the document; empty when it may. It is
// refused when it has no line left, when a number of its head or lines is
// out of range, and when its lines no longer sum to its head's amount or
// quantities as the save and the pending tab compute them (within the
// last stored decimal). A head the save does not make from the lines (a
// total typed by the operator and still standing, the amount paid standing
// as the due) is not compared. Without a pending head: empty (the posting refuses).
QString approvalRefusal(const DocKind& kind, const QString& djh);

} // namespace velko::doc
