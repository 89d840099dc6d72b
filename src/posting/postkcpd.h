#pragma once
// Stocktakes (PD): the approval that sets a warehouse's stock of the counted
// goods to the counted quantities, the test for business after a stocktake,
// and the un-approval of every document after the last stocktake.
//
// The posting follows the contract of postdoc.h: it approves the pending
// head itself, first in its transaction, and refuses with PostRefused,
// writing nothing, a stocktake that is no longer pending or names an
// employee, warehouse or goods that no longer exists.
#include "posting/postdoc.h"

#include <QString>

namespace velko {

// Approves pending stocktake `djh`. The book quantity of every line is taken
// afresh from the warehouse's stock at this moment (0 without a stock row),
// so stock that moved after the line was entered is counted too; the line
// keeps that book quantity and the amount pd_dj × (counted − book), so that
// un-approval can take exactly the counted difference off again (and keep
// what documents dated before the count, approved after it, moved). Per
// line with a difference one 'pd' ledger row
// ("库存盘点"), the warehouse stock set to the counted quantity (a missing
// stock row inserted at the line's cost), g_kc moved by the difference, one
// walk per row; the log "库存盘点单通过…审核，共N个商品" and, for a summed
// difference other than 0, the expense or income row "商品盘点单…成本差额"
// (rounded to the total decimals only when cs_zjews is on).
void postKcpd(const QString& djh);

// The refusal of approving stocktake `djh` of warehouse `ckSn` dated `pdRq`
// ("yyyy-MM-dd HH:mm") because a listed goods had business in that
// warehouse after it; empty when there is none.
QString getPdMsg(const QString& djh, const QString& pdRq, const QString& ckSn);

// The last approved stocktake of any warehouse (by date, then id); empty
// number when there is none.
struct LastStocktake {
    QString djh, pdRq;
};
LastStocktake lastApprovedStocktake();

// The numbers with ledger rows dated after `pdRq` in any warehouse, other
// than stocktakes and opening stock, in ascending number order.
QStringList documentsAfter(const QString& pdRq);

// The un-approval of one document of the bulk run by its prefix (CJ CT XS
// XT XH DB CF KB BS BY JH HH); a number of any other kind is left approved.
void unCheckAfterStocktake(const QString& djh);

// "取消审核完成，共T个单据，\r\n\r\n取消审核 C 个单据。"
QString unCheckAfterStocktakeMessage(int total, int done);

} // namespace velko
