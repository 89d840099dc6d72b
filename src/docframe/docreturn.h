#pragma once
// What the two return kinds share: the head row of a return (amounts stored
// negative, the rest always on account) and the mark a return leaves on
// the document it returns whole (a receipt or a sale), which a second whole
// return is refused by and which goes again when the return is deleted.
#include "core/dataset.h"
#include "docframe/dockind.h"

#include <QString>
#include <functional>

namespace velko::doc {

// The head columns of a return (th_ columns) beyond the frame's own.
void returnHeadRow(HeadRow& row, const DocHeader& h);
// What the return kinds share in their description: th_ columns of head and
// lines, amounts stored negative on the head (with returnHeadRow), no
// outside number, contract or barcode note, and a picker that stages a goods
// again without asking.
void setReturnColumns(DocKind& k);
// The returns' own letters on the line grid's pop-up menu (into k.texts).
void setReturnMenuTexts(DocKind& k);

// Where the source documents of a whole return keep their mark.
struct ReturnSource {
    QString headTable; // jxc_jhd
    QString markCol;   // j_th: 1 = returned whole
    QString returnCol; // j_dhdid: number of the return
};

// Purchase receipts (returned by purchase returns) and sales (by sales returns).
const ReturnSource& receiptSource();
const ReturnSource& saleSource();

// "该单据已经进行过整单退货，不能重复退货！"
QString returnedWholeText();
// `djh` is marked returned whole already.
bool isReturnedWhole(const ReturnSource& s, const QString& djh);
// Source `djh` marked as returned whole by return `returnDjh`.
void markReturnedWhole(const ReturnSource& s, const QString& djh, const QString& returnDjh);
// The source that return `returnDjh` marked is no longer marked.
void clearReturnMark(const ReturnSource& s, const QString& returnDjh);

// The whole return of approved `djh` of kind `source` into entry `e`. Refused
// (false, the operator told) when `mark` says it was returned whole already,
// and, naming it, when another PC un-approved or deleted it meanwhile. The
// header takes the source's party (and the kind's party global), warehouse,
// employee, note, payable and paid, and `more` may take further fields of the
// head row; `copyLines` inserts the lines (binds: the entry's number, the
// operator, this running copy's key, `djh`) under a free number. gZdthDjh := djh, which the save then marks on the source.
bool takeOverWhole(DocEntry& e, const DocKind& source, const ReturnSource& mark, const QString& djh,
                   const QString& copyLines, const std::function<void(const DataSet& head)>& more = {});

} // namespace velko::doc
