#pragma once
// Stock sufficiency checks run before a document takes goods out of a
// warehouse (saving or approving an outbound document, un-approving an
// inbound one). They only build the message; the caller asks (negative
// stock allowed, gCsKc on) or refuses (gCsKc off).
#include <QString>

namespace velko {

// Compares the document's summed quantities per goods (the pseudo goods
// "00000000" left out) with kc_sl of warehouse ckSn. A goods without a stock
// row in the warehouse counts as having 0. Empty when the stock suffices,
// else the question or refusal text naming the first short goods by code.
// Prefixes: CJ CT XS XT DB JH BS BY LY LT SC ST, and JG WF (processing
// materials, each checked in its own warehouse; ckSn unused). Any other
// prefix gives an empty text.
QString checkKcSl(const QString& djh, const QString& ckSn, const QString& prefix);
void checkKcSl(const QString& djh, const QString& ckSn, const QString& prefix, QString& msg);

// The same contract against the remaining quantities (gl_sysl) of the
// inbound batches in jxc_rklist. JH, JG and WF fall back to checkKcSl.
QString checkKcPcSl(const QString& djh, const QString& ckSn, const QString& prefix);
void checkKcPcSl(const QString& djh, const QString& ckSn, const QString& prefix, QString& msg);

} // namespace velko
