#pragma once
// What the salesman statistics (TF_Ywyxstj) read and compute, without
// widgets: the approved sales and returns per salesman (documents, goods
// totals, goods lines and the lines under them) and the commissions, as a
// summary per salesman and kind or as the ledger rows behind it.
#include "core/dataset.h"
#include "reports/stockreport.h"

#include <QDate>
#include <QString>

namespace velko::reports {

// ---- Sales per salesman ----------------------------------------------------------

struct YwyQuery {
    QDate from, to;
    QString salesman; // name; empty or "所有员工" for all
    QString khSn;     // a customer picked in the query dialog
    QString ckName;   // warehouse name of the query dialog; empty for all
    QString kind;     // "销售单", "退货单" or empty
    QString key;      // goods key of the goods-lines page
};

// 销售单据表: sales and returns, newest first.
BoundStmt ywyDocumentsSql(const YwyQuery& q);
// 销售商品汇总: per goods and salesman (customer, warehouse, kind and key do not apply).
BoundStmt ywyGoodsTotalsSql(const YwyQuery& q);
// 销售商品明细: one row per goods line of the ledger.
BoundStmt ywyGoodsLinesSql(const YwyQuery& q);
// The ledger lines of one document.
BoundStmt ywyDocLinesSql(const QString& djh);
// The ledger lines of one goods in the period, of the salesman of the query.
BoundStmt ywyGoodsLedgerSql(const YwyQuery& q, const QString& gSn);

// ---- Commissions -------------------------------------------------------------------

struct TcQuery {
    QDate from, to;
    QString uSn = QStringLiteral("-1"); // salesman code, "-1" for all
    int kind = 0;        // 0 all, 1 sales amount, 2 profit, 3 per piece, 4 goods amount, 5 goods profit
    bool noGifts = false; // 赠品不参与提成
};

// The summary (rows 1001, 1002, 2001, 3001, 4001, 5001 per salesman with
// g_sn, hz_txt1, hz_txt2, hz_flag and the eight figures), by salesman and
// kind. The work rows carry the operator's name and a key of this run and
// are built, read and removed in one transaction, intermediate rows
// included.
void runCommissionSummary(DataSet& out, const TcQuery& q);
// The detail: the ledger and customer-ledger rows behind the summary.
BoundStmt commissionDetailSql(const TcQuery& q);

} // namespace velko::reports
