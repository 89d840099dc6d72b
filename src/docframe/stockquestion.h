#pragma once
// The question of a document that takes goods out of a warehouse (transfer,
// requisition) when the stock there is short: refused with negative stock
// not allowed (cs_kc off), asked with it allowed. One piece for the line
// editor's test, the picker's once-per-add test and the scanned line's.
#include "docframe/dockind.h"

#include <QString>

namespace velko::doc {

// What the kind says when stock is short.
struct ShortStockTexts {
    QString refusal;  // shown with negative stock not allowed
    QString question; // asked (Yes/No) with it allowed
};

// `wanted` (base quantity) against `stock`: true when enough, else the
// refusal (false) or the operator's answer.
bool outboundStockOk(double stock, double wanted, const ShortStockTexts& t);

// The picker's test of staging one goods at quantity 1 with `stock`: below
// 1 it asks at most once per add. `answer` is the add's flag (empty at its
// start); after a refusal every further goods short of stock is skipped
// without a word, after a Yes every one is staged.
bool outboundStageOk(double stock, QString& answer, const ShortStockTexts& t);

// The kind's line editor test (lineCheck) and picker test (stageCheck) over
// the stock of the goods in the document's warehouse.
void setOutboundStockChecks(DocKind& k, const ShortStockTexts& t);

} // namespace velko::doc
