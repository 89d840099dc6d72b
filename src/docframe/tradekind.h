#pragma once
// What the purchase and sales kinds share in their description: the head
// columns named after one prefix (j_ of purchases, ls_ of sales), the head
// row's amounts, the fees and invoice of a receipt or sale, an order's tab
// of the party's agreed prices, and the kinds of the header change.
#include "docframe/dockind.h"
#include "docframe/headerchange.h"

#include <QString>

namespace velko::doc {

struct DocHeader;

// The head columns under prefix `hp` ("j_"): due yfje, paid sfje, status,
// checker, chkrq, settlement jsfs, note, paid later hkje, account kmmc; the
// date column `date` ("j_jhrq"). The discount column is the kind's own.
void setTradeColumns(DocKind& k, const QString& hp, const QString& date);
// A receipt's or sale's freight yf, packing bzf, payer yffs and returned-whole mark th.
void setFeeColumns(DocKind& k, const QString& hp);

// The head row's due (what is paid, when the document is settled at the
// amount paid without a balancing line), paid and outside number.
void tradeHeadRow(HeadRow& row, const DocHeader& h, const QString& hp);
// A receipt's or sale's invoice, fees and contract: the payer is always
// ticked (we pay the freight) where there are fees; the goods move at
// approval (crk 1) and the document is valid (qk 1).
void feeHeadRow(HeadRow& row, const DocHeader& h, const QString& hp);

// The order line editor's "报价记录": the ten newest agreed prices of the
// goods for the order's party in `table` (its columns under `cp`: bjrq,
// bj, note; the party in `partyCol`), newest first or, without
// `newestFirst`, in the order they were agreed; a double-click takes the
// price. The goods' preset sale price goes with the prices the operator
// may see; the preset purchase price too where `costShown`, else never.
EditorQuotes partyQuotes(const QString& table, const QString& cp, const QString& partyCol, bool newestFirst,
                         bool costShown);

// The header change's captions of one side (supplier or customer).
struct HeaderChangeCaptions {
    QString party, warehouse, account, due, paid; // "供货商名称：", "进货仓库：", ...
};
// A header-change kind of document `prefix` of `kind` with the side's captions.
HeaderChangeKind headerChangeKind(const QString& prefix, const DocKind& (*kind)(), const HeaderChangeCaptions& c);
// A receipt's or sale's head: invoice, fees and payer under `hp`, outside number and contract.
void setFeeHead(HeaderChangeKind& s, const QString& hp);
// A return's head: amounts stored negative, the th_ invoice, the settlement not the operator's.
void setReturnHead(HeaderChangeKind& s);
// An order's: changed while pending only (`refusal` otherwise), with its outside number.
void setOrderHead(HeaderChangeKind& s, const QString& refusal);
// A document that brought goods into its warehouse (receipt, sales return):
// taking an approved one back may leave too little there, which is asked
// (or refused) before the rewrite's transaction, not inside it.
void setTakenBackShortage(HeaderChangeKind& s, const QString& prefix);

} // namespace velko::doc
