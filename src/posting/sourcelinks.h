#pragma once
// The approved documents another document's lines take from (not for other
// subsystems): purchase orders into receipts, sales orders into sales,
// requisitions into department returns. The taking document's approval
// posts what its lines take back to the source's lines; a source
// un-approved, changed or approved again while it waits would have that
// counted against lines it no longer offers, or lost by the source's next
// approval. So the approval looks at every source it takes from under that
// source's document lock, which the source's approval and un-approval take
// too.
#include <QString>
#include <QStringList>

namespace velko {

enum class TakenFrom {
    PurchaseOrder, // receipt lines (jxc_jhsp), id3 = the order line's id2, same goods
    SalesOrder,    // sale lines (jxc_lsxssp), id3 = the order line's id2, same goods
    Requisition,   // return lines (jxc_bmlysp, ly_flag -1), id2 = the requisition line's id
};

// The sources the lines of `djh` take from, by number.
QStringList sourcesOfLines(TakenFrom from, const QString& djh);

// Inside the approval of `djh`, with the lock of each source of `locked`
// held (lockDocuments): refuses (PostRefused, naming the document and the
// source) while a line takes from a source that is not approved, or from a
// source line that is gone. Sources beyond `locked` (the lines changed
// since they were read) are locked first and looked at again.
void refuseSourcesNotApproved(TakenFrom from, const QString& djh, QStringList locked);

} // namespace velko
