#pragma once
// The purchase order (CD) as a kind of the document frame: approval posts
// nothing, it prepares the lines for receipts (received and cancelled
// quantities 0, id2 = id); receipts take open lines (ordered minus
// received) through the order import, and their approval posts the
// received quantities back.
#include "docframe/docentry.h"

#include <QList>
#include <QString>

namespace velko::doc {
struct DocKind;
class DocEntry;
struct OrderLink;
} // namespace velko::doc

namespace velko {

const doc::DocKind& cgdKind();
// The order and the receipts that take its lines.
const doc::OrderLink& cgdLink();

// Un-approval of approved order `djh`: refused, naming the receipts, while
// approved receipts have received goods of its lines; otherwise asks and
// sets it pending again. gUnChkResult "ok" when done.
void unCheckCgd(const QString& djh);
// The approved receipts holding lines of order `djh`, by number.
QStringList receiptsOfOrder(const QString& djh);

// Void (true) or valid again (false) after the question; false when not asked or declined.
bool voidCgd(const QString& djh, bool toVoid);
// Deletes pending order `djh` after the question; false when not deleted.
bool deleteCgd(const QString& djh);

using doc::cutBarcode;

} // namespace velko
