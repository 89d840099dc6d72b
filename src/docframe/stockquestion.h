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

// A kit of `qty` times kit `kitSn` taken out of warehouse `ckSn`: the first
// component whose stock there is short, or that has no stock row there, is
// named in the refusal or the question. True when the kit may go out.
bool kitStockOk(const QString& kitSn, const QString& ckSn, double qty);

// The picker's test of staging one goods at quantity `wanted` with `stock`:
// below it asks at most once per add. `answer` is the add's flag (empty at
// its start); after a refusal every further goods short of stock is skipped
// without a word, after a Yes every one is staged.
bool outboundStageOk(double stock, QString& answer, const ShortStockTexts& t, double wanted = 1);

// The kind's line editor test (lineCheck) and picker test (stageCheck) over
// the stock of the goods in the document's warehouse.
void setOutboundStockChecks(DocKind& k, const ShortStockTexts& t);

} // namespace velko::doc
