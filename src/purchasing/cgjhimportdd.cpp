/*
 * Binds the frame's order import to the link between purchase orders and receipts. Each function
 * adds cgdLink() and passes its arguments through unchanged, so list filters, copied columns and
 * texts are changed in the link, not here.
 */
#include "purchasing/cgjhimportdd.h"

#include "purchasing/cgdkind.h"

namespace velko {

void orderListSql(const OrderImportFilter& f, QString& sql, SqlParams& p) { doc::orderListSql(cgdLink(), f, sql, p); }

void orderLineListSql(const OrderImportFilter& f, QString& sql, SqlParams& p)
{
    doc::orderLineListSql(cgdLink(), f, sql, p);
}

bool importOrder(doc::DocEntry& e, const QString& order, bool original)
{
    return doc::importOrder(cgdLink(), e, order, original);
}

int importOrderLines(doc::DocEntry& e, const QList<qint64>& ids, bool original)
{
    return doc::importOrderLines(cgdLink(), e, ids, original);
}

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD(QWidget* parent) : doc::OrderImportDialog(cgdLink(), parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_ImportDD"));
}

} // namespace velko
