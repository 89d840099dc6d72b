#pragma once
// Receipt lines from approved purchase orders ("导入采购订单"): the order
// import of the document frame on the purchase order and the receipt. Each
// copied line links its order line (id3 = the order line's id2) and its
// order (gl_djh2); the receipt's approval then posts the received
// quantities back to the order (cs_cs007).
#include "docframe/orderimport.h"

namespace velko {

using doc::OrderImportFilter;

// Approved orders offered (单据表): by default not void and with open lines.
void orderListSql(const OrderImportFilter& f, QString& sql, SqlParams& params);
// Order lines offered (明细表): by default only open lines.
void orderLineListSql(const OrderImportFilter& f, QString& sql, SqlParams& params);

// The whole order `order` replaces the lines of the receipt being entered
// (see doc::importOrder).
bool importOrder(doc::DocEntry& receipt, const QString& order, bool original);
// Order lines `ids` are appended to the receipt (see doc::importOrderLines).
int importOrderLines(doc::DocEntry& receipt, const QList<qint64>& ids, bool original);

class TF_Cgjh_ImportDD : public doc::OrderImportDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_ImportDD(QWidget* parent = nullptr);
};

} // namespace velko
