/*
 * Gathers, as pairs of strings, the keys of what a posting is about to write, and hands them to
 * lockKeys in a single call. The dialect is read once at construction: on anything but PostgreSQL
 * the list stays empty and the methods that look up lines run no query.
 */
#include "posting/postlocks.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/helpers.h"
#include "posting/sourcelinks.h"

#include <QSqlQuery>

namespace velko {

namespace {
const QString kPseudoGoods = QStringLiteral("00000000");
}

PostingLocks::PostingLocks() : m_server(currentDialect() == SqlDialect::PostgreSQL) {}

PostingLocks& PostingLocks::add(const char* kind, const QString& value)
{
    // A blank value adds no key. One with text is stored as given, untrimmed.
    if (m_server && !value.trimmed().isEmpty())
        m_keys.append({QLatin1String(kind), value});
    return *this;
}

PostingLocks& PostingLocks::goods(const QString& gSn, const QString& ckSn)
{
    if (!m_server || gSn.isEmpty() || gSn == kPseudoGoods)
        return *this;
    // Two keys per goods: the same goods posted in warehouses 01 and 02 differs in this one but
    // shares the next, so both postings still queue for the goods' total row.
    m_keys.append({gSn, ckSn});
    return add("velko goods", gSn);
}

PostingLocks& PostingLocks::goodsOfLines(const QString& lineTable, const QString& djh, const QString& ckSn)
{
    if (!m_server)
        return *this;
    // A table name cannot be bound as a parameter, so it is checked before it is pasted into the
    // SQL.
    requireSqlName(lineTable);
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select distinct g_sn from %1 where gl_djh=?").arg(lineTable), {djh});
    while (q.next())
        goods(q.value(0).toString(), ckSn);
    return *this;
}

PostingLocks& PostingLocks::goodsOfLedger(const QString& djh)
{
    if (!m_server)
        return *this;
    // The warehouse comes from each row, as the ledger rows of one document may name more than
    // one.
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select distinct g_sn,ck_sn from jxc_goodslist where gl_djh=?"),
                         {djh});
    while (q.next())
        goods(q.value(0).toString(), q.value(1).toString());
    return *this;
}

PostingLocks& PostingLocks::party(const QString& type, const QString& sn)
{
    // The type is part of the value, so supplier 001 and customer 001 get separate keys, "ghs 001"
    // and "kh 001".
    return sn.trimmed().isEmpty() ? *this : add("velko party", type + QLatin1Char(' ') + sn);
}

PostingLocks& PostingLocks::employee(const QString& uSn) { return add("velko employee", uSn); }
PostingLocks& PostingLocks::cashAccount(const QString& account) { return add("velko cash", account); }
PostingLocks& PostingLocks::member(const QString& hySn) { return add("velko member", hySn); }
PostingLocks& PostingLocks::order(const QString& orderDjh) { return add("velko order", orderDjh); }

PostingLocks& PostingLocks::ordersOfLines(bool receipt, const QString& djh)
{
    if (!m_server)
        return *this;
    for (const QString& o : sourcesOfLines(receipt ? TakenFrom::PurchaseOrder : TakenFrom::SalesOrder, djh))
        order(o);
    return *this;
}

void lockDocumentGoods(const PostingLocks& locks) { lockKeys(locks.keys()); }

} // namespace velko
