/*
 * Rewrites the cost of a sale's stored lines from the warehouse's cost, with one lookup and one
 * update per distinct goods, and ties the order import dialog to the sales order link. setCbj only
 * supplies the entry's number and date.
 */
#include "sales/spxsimportdd.h"

#include "core/db.h"
#include "docframe/docentry.h"
#include "posting/ledger.h"
#include "sales/spddkind.h"

namespace velko {

void recostSaleLines(const QString& djh, const QString& ckSn, const QString& date)
{
    const DataSet goods =
        openQuerySelect(QStringLiteral("select distinct g_sn from jxc_lsxssp where gl_djh=? order by g_sn"), {djh});
    for (int i = 0; i < goods.rowCount(); ++i) {
        const QString g = goods.textAt(i, QStringLiteral("g_sn"));
        const double x = getCkCbj(g, ckSn, date);
        // With base cost 2, factor 12 and quantity 3 the line gets 2 per base unit, 24 per line
        // unit and 72 in total. A null factor counts as 1.
        execSql(QStringLiteral("update jxc_lsxssp set ls_cbj2=?,ls_cbj=coalesce(g_zhxs,1)*?,"
                               "ls_zcb=ls_sl*coalesce(g_zhxs,1)*? where gl_djh=? and g_sn=?"),
                {x, x, x, djh, g});
    }
}

void setCbj(doc::DocEntry& e, const QString& ckSn) { recostSaleLines(e.djh(), ckSn, e.header.date); }

TF_Spxs_ImportDD::TF_Spxs_ImportDD(QWidget* parent) : doc::OrderImportDialog(spddLink(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_ImportDD"));
}

} // namespace velko
