#pragma once
// Department requisitions (LY) as a kind of the document frame: documents
// of jxc_bmlyd / jxc_bmlysp with ly_flag 1 whose party is the requisitioning
// department, lines in their own unit (ly_sl, g_zhxs, ly_zsl) at the
// warehouse's outbound cost, no money side.
#include "docframe/dockind.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace velko {

namespace doc {
class DocEntry;
}

const doc::DocKind& bmlyKind();

// Copies the lines of an approved purchase receipt (CJ…) or production
// receipt (any other prefix) into the entry under its number, each line in
// the source's unit at the source's price (a purchase line's factor is its
// base quantity over its quantity; the pseudo goods and lines of quantity 0
// are left out), and takes over the source's note, warehouse and employee.
// False, and nothing copied, when the source head is not found.
bool copyWholeRequisition(doc::DocEntry& e, const QString& srcDjh);

// The kit requisition: `qty` kits of `kitSn` as one line per component of
// its bill in the component's base unit at its outbound cost, after the
// shortage question; the note rewritten. False when the operator stopped.
bool addBmlyKit(doc::DocEntry& e, const QString& kitSn, const QString& kitName, double qty);

// The rows of the import sheet (code, name, base quantity, note) staged for
// the operator in sheet order with their status (0 importable, 2 refused)
// in ghs_sn; the number refused. stageBmlyRow stages one row, its status.
int stageBmlyRows(const QVector<QStringList>& rows, const doc::ImportContext& ctx);
int stageBmlyRow(const QStringList& cells, const doc::ImportContext& ctx);
// The importable staged rows as lines under ctx.djh; their count.
int insertBmlyLines(const doc::ImportContext& ctx);

} // namespace velko
