/*
 * Builds the descriptions of trade documents by joining a caller's column prefix to fixed
 * suffixes, so one set of functions serves several kinds. The column setters fill a DocKind, the
 * row functions append name and value pairs for a document's head, and the rest fill a
 * HeaderChangeKind or the price quotes of an editor. The setters write nothing but their own
 * fields, so a kind is composed by calling those it needs. The same column names recur in the
 * setters and in the row functions and have to stay equal.
 */
#include "docframe/tradekind.h"

#include "core/globals.h"
#include "docframe/docentry.h"
#include "posting/stockcheck.h"

namespace velko::doc {

void setTradeColumns(DocKind& k, const QString& hp, const QString& date)
{
    k.hDate = date;
    k.hDue = hp + QStringLiteral("yfje");
    k.hPaid = hp + QStringLiteral("sfje");
    k.setApprovalColumns(hp);
    k.hJsfs = hp + QStringLiteral("jsfs");
    k.hPayback = hp + QStringLiteral("hkje");
    k.hKmmc = hp + QStringLiteral("kmmc");
}

void setFeeColumns(DocKind& k, const QString& hp)
{
    k.hFreight = hp + QStringLiteral("yf");
    k.hPacking = hp + QStringLiteral("bzf");
    k.hPayMode = hp + QStringLiteral("yffs");
    k.hReturned = hp + QStringLiteral("th");
}

void tradeHeadRow(HeadRow& row, const DocHeader& h, const QString& hp)
{
    // With jsfs 0 and gCsXsjgts "0", a document due 100 and paid 95 is stored as yfje 95 and sfje
    // 95, so no difference of 5 remains between them. With another jsfs or setting it is stored as
    // 100 and 95.
    const bool paidIsDue = h.jsfs == 0 && gCsXsjgts == QLatin1String("0");
    row << qMakePair(hp + QStringLiteral("yfje"), QVariant(paidIsDue ? h.paid : h.due))
        << qMakePair(hp + QStringLiteral("sfje"), QVariant(h.paid))
        << qMakePair(QStringLiteral("gl_djh2"), QVariant(h.ref.trimmed()));
}

void feeHeadRow(HeadRow& row, const DocHeader& h, const QString& hp)
{
    // One positive fee is enough to name the payer; with both at zero the column gets an empty
    // text.
    const bool fees = h.yf > 0 || h.bzf > 0;
    row << qMakePair(hp + QStringLiteral("fpno"), QVariant(h.fpno.trimmed()))
        << qMakePair(hp + QStringLiteral("fpje"), QVariant(h.fpje))
        << qMakePair(hp + QStringLiteral("yf"), QVariant(h.yf))
        << qMakePair(hp + QStringLiteral("bzf"), QVariant(h.bzf))
        << qMakePair(hp + QStringLiteral("crk"), QVariant(1))
        << qMakePair(hp + QStringLiteral("qk"), QVariant(1))
        << qMakePair(hp + QStringLiteral("yffs"), QVariant(fees ? QStringLiteral("我方付运费") : QString()))
        << qMakePair(QStringLiteral("ht_sn"), QVariant(h.fileSn));
}

EditorQuotes partyQuotes(const QString& table, const QString& cp, const QString& partyCol, bool newestFirst,
                         bool costShown)
{
    EditorQuotes q;
    q.caption = QStringLiteral("报价记录");
    // The newest ten: a party with many agreements still shows its current price.
    const QString newest = QStringLiteral("select a.g_jj,a.g_sj,b.%1bjrq,b.%1bj,b.%1note,c.u_name,b.id from jxc_goods a,"
                                          "%2 b,jxc_user c where a.g_sn=b.g_sn and b.u_sn=c.u_sn and b.g_sn=? and "
                                          "b.%3=? order by b.id desc limit 10")
                               .arg(cp, table, partyCol);
    // The limit must stay inside the subquery: of ids 1 to 12 it keeps 12 down to 3, and the outer
    // order turns them into 3 up to 12. Ordering upwards in the inner statement would keep 1 to
    // 10, the oldest.
    const QString sql = newestFirst ? newest : QStringLiteral("select * from (%1) q order by id").arg(newest);
    // Goods first, then party: the order of the two placeholders in the statement. Table and
    // column names cannot be bound, so they are already part of the text.
    q.query = [sql](const QString& gSn, const QString& partySn, QString& s, SqlParams& p) {
        s = sql;
        p = {gSn, partySn};
    };
    q.columns = {{cp + QStringLiteral("bjrq"), QStringLiteral("报价日期")}, {cp + QStringLiteral("bj"), QStringLiteral("报价")}};
    if (costShown)
        q.columns << qMakePair(QStringLiteral("g_jj"), QStringLiteral("预设进价"));
    q.columns << qMakePair(QStringLiteral("g_sj"), QStringLiteral("预设售价"))
              << qMakePair(QStringLiteral("u_name"), QStringLiteral("报价人"))
              << qMakePair(cp + QStringLiteral("note"), QStringLiteral("备注"));
    q.priceColumns = {cp + QStringLiteral("bj"), QStringLiteral("g_sj")};
    // Index 1 puts the purchase price between the agreed and the sale price. This test and the one
    // for the columns above have to agree, or a price would be offered without its column.
    if (costShown)
        q.priceColumns.insert(1, QStringLiteral("g_jj"));
    q.priceField = cp + QStringLiteral("bj");
    return q;
}

HeaderChangeKind headerChangeKind(const QString& prefix, const DocKind& (*kind)(), const HeaderChangeCaptions& c)
{
    HeaderChangeKind s;
    s.prefix = prefix;
    s.kind = kind;
    s.partyLabel = c.party;
    s.warehouseLabel = c.warehouse;
    s.accountLabel = c.account;
    s.dueLabel = c.due;
    s.paidLabel = c.paid;
    return s;
}

// The outside number and the contract carry no prefix, just as tradeHeadRow and feeHeadRow write
// them.
void setFeeHead(HeaderChangeKind& s, const QString& hp)
{
    s.fpno = hp + QStringLiteral("fpno");
    s.fpje = hp + QStringLiteral("fpje");
    s.yf = hp + QStringLiteral("yf");
    s.bzf = hp + QStringLiteral("bzf");
    s.yffs = hp + QStringLiteral("yffs");
    s.ref = QStringLiteral("gl_djh2");
    s.contract = QStringLiteral("ht_sn");
}

// Sets the same two invoice fields as setFeeHead, so where both run on one kind the later call
// decides.
void setReturnHead(HeaderChangeKind& s)
{
    s.negative = true;
    s.fpno = QStringLiteral("th_fpno");
    s.fpje = QStringLiteral("th_fpje");
    s.settlement = false;
}

void setOrderHead(HeaderChangeKind& s, const QString& refusal)
{
    s.pendingOnlyRefusal = refusal;
    s.ref = QStringLiteral("gl_djh2");
}

void setTakenBackShortage(HeaderChangeKind& s, const QString& prefix)
{
    // The prefix is captured by value, because the check runs long after this call has returned.
    s.shortage = [prefix](const QString& n0, const QString& ck0, const QString&) { return checkKcSl(n0, ck0, prefix); };
    s.shortagePendingToo = false;
}

} // namespace velko::doc
