#pragma once
// Around saving and approving receipts and sales: balancing a document
// settled at the amount actually paid, settling number clashes between
// operators' pending copies, and contract attachments (jxc_htgl).
#include <QString>

namespace velko {

// Brings the lines of receipt / sale `djh` in line with the amount paid
// when it differs from the payable by 0.000001 or more. gCsXsjgts "1": one
// line of the pseudo goods "00000000" carries paid - payable (rewritten when
// present). "0": the difference is spread over the lines with a positive
// quantity (sales: not gifts) until their total is within 0.001 of paid; a
// remainder the per-line share can no longer reach goes onto the largest
// lines, so the spread always ends. The head's due and paid amounts then
// both become the lines' total. Runs in one transaction.
void balanceCgjhJe(const QString& djh, double paid, double payable);
void balanceSpxsJe(const QString& djh, double paid, double payable);
// Whether the spread of gCsXsjgts "0" finds lines of `djh` to take the
// difference; without any the head keeps the amount paid as its payable.
bool balanceCgjhSpreads(const QString& djh);
bool balanceSpxsSpreads(const QString& djh);

// Settles several heads carrying number `djh` (prefix CJ, CT, XS, XT or XH)
// before the approving operator (gOperatorName) marks his copy approved.
// An approved copy keeps the number and its operator's pending copies go;
// otherwise the approving operator's copy keeps it (the oldest copy when he
// has none). Every other operator's pending copy, head and lines, gets a
// new number of its date. Returns the number the approving operator's copy
// carries afterwards: `djh`, unless another operator's copy of it is
// already approved, in which case his copy had to move and the new number
// is returned. One transaction.
QString fixDjhClash(const QString& djh, const QString& prefix);

// Writes party and document number into contract `htSn` of jxc_htgl.
void linkHtDj(const QString& htSn, const QString& partySn, const QString& djh);

// Folder of the contract attachments: programDir()/contract.
QString htFileDir();

// Deletes contract `htSn` and its attached file. A file outside the
// contract folder is never touched, nor one marked "远程FTP服务器"; a file
// that cannot be deleted is ignored.
void deleteHtFile(const QString& htSn);

} // namespace velko
