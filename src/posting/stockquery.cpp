#include "posting/stockquery.h"

#include "core/dataset.h"
#include "core/dbtx.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/params.h"
#include "core/rowupdate.h"
#include "core/safestr.h"
#include "platform/clock.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postlocks.h"

#include <QHash>
#include <QSet>

namespace velko {

namespace {

QString dec(int d) { return QString::number(d); }

// " and (upper(f) like ? ...)" over `fields` for a typed key, empty for none.
QString keyClause(const QStringList& fields, const QString& typed, SqlParams& p)
{
    const QString k = getSafeStr(typed.trimmed());
    if (k.isEmpty())
        return {};
    return QStringLiteral(" and ") + likeAnyOf(fields, k, p) + QLatin1Char(' ');
}

QString bindingClause(const QString& ck, SqlParams& p)
{
    if (!stockWarehouseBound())
        return {};
    p << likeEscaped(gOperatorSn);
    return QStringLiteral(" and ") + ck + QStringLiteral(".ck_asn like ?") + QLatin1String(kLikeEscape) + QLatin1Char(' ');
}

QString classClause(const QString& goods, const QString& classSn, SqlParams& p)
{
    if (classSn.isEmpty())
        return {};
    p << likePrefix(classSn);
    return QStringLiteral(" and ") + goods + QStringLiteral(".gc_sn like ?") + QLatin1String(kLikeEscape) + QLatin1Char(' ');
}

bool allWarehouses(const QString& ckSn) { return ckSn.isEmpty() || ckSn == QLatin1String("-1"); }

// The goods columns the list shows, searches and colours: the whole goods
// row of 50,000 goods would take seconds to read.
const QString kStockGoodsCols =
    QStringLiteral("a.id,a.g_sn,a.g_name,a.g_jm,a.g_sccs,a.g_sptm,a.gg_name,a.color_name,a.dw_name,a.dw_name2,a.g_zhxs,"
                   "a.g_scjj,a.g_sj,a.g_pjjj,a.g_zdkc,a.g_kc,a.g_bz,a.hj_name,a.gc_sn,a.ghs_sn,a.g_jy");

// The list without its order clause.
StockSql currentStockBody(const StockQuery& q)
{
    StockSql s;
    const QString d = dec(totalDecimals()), pr = dec(gCsXsws), qd = dec(gCsCbjs);
    // A second-unit factor of 0 shows 0 rather than failing the query.
    const QString fz = QStringLiteral("roundrule(case when coalesce(%1g_zhxs,0)=0 then 0 else %2kcsl/%1g_zhxs end,%3)");
    QString conds = classClause(QStringLiteral("a"), q.classSn, s.params);
    conds += keyClause({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                        QStringLiteral("a.g_sccs"), QStringLiteral("a.gg_name"), QStringLiteral("a.g_sptm"),
                        QStringLiteral("a.color_name")},
                       q.key, s.params);
    if (q.nonZero)
        conds += QStringLiteral(" and b.kcsl<>0 ");
    if (!q.showDisabled)
        conds += QStringLiteral(" and a.g_jy=0 ");
    if (!q.ghsSn.isEmpty()) {
        conds += QStringLiteral(" and a.ghs_sn=? ");
        s.params << q.ghsSn;
    }
    static const QSet<QString> ops{QStringLiteral("="),  QStringLiteral(">="), QStringLiteral("<="),
                                   QStringLiteral("<>"), QStringLiteral(">"),  QStringLiteral("<")};
    if (ops.contains(q.kcOp)) {
        conds += QStringLiteral(" and b.kcsl") + q.kcOp + QStringLiteral("? ");
        s.params << q.kcValue;
    }
    if (!allWarehouses(q.ckSn)) {
        SqlParams p{q.ckSn};
        p += s.params;
        s.params = p;
        s.sql = (QStringLiteral("select ") + kStockGoodsCols + QStringLiteral(",c.gc_name,b.kcsl,b.kczsl,b.xssl,b.cbjj,%1 as fzkc,roundrule(b.kc_zcb,%2) as kczje,"
                               "a.g_sj*b.kcsl as xszje from jxc_goods a,jxc_goodsclass c,(select g_sn,kc_sl as kcsl,"
                               "kc_zsl as kczsl,kc_xssl as xssl,roundrule(kc_cbj,%3) as cbjj,kc_zcb from jxc_kcsp "
                               "where ck_sn=?) b where a.g_sn=b.g_sn and a.g_sn<>'00000000' and a.gc_sn=c.gc_sn "))
                    .arg(fz.arg(QStringLiteral("a."), QStringLiteral("b."), qd), d, pr) +
                conds;
        return s;
    }
    SqlParams inner;
    const QString bind = bindingClause(QStringLiteral("y"), inner);
    inner += s.params;
    s.params = inner;
    s.sql = (QStringLiteral("select t.*,roundrule(t.zje,%1) as kczje,%2 as fzkc from (select ") + kStockGoodsCols +
             QStringLiteral(",c.gc_name,b.kcsl,b.kczsl,"
                           "b.xssl,case when b.kczsl<>0 then abs(roundrule(b.zje/b.kczsl,%3)) else a.g_pjjj end as cbjj,"
                           "a.g_sj*b.kcsl as xszje,b.zje from jxc_goods a,jxc_goodsclass c,(select x.g_sn,"
                           "sum(x.kc_sl) as kcsl,sum(x.kc_zsl) as kczsl,sum(x.kc_xssl) as xssl,sum(x.kc_zcb) as zje "
                           "from jxc_kcsp x,jxc_ckxx y where x.ck_sn=y.ck_sn and x.g_sn<>'00000000' %4group by x.g_sn) b "
                           "where a.g_sn=b.g_sn and a.g_sn<>'00000000' and a.gc_sn=c.gc_sn %5) t"))
                .arg(d, fz.arg(QStringLiteral("t."), QStringLiteral("t."), qd), pr, bind, conds);
    return s;
}

// Every stock row's goods and warehouse walked from its first ledger row on
// or after `from` (rows of one warehouse when `ckSn` is given), with the
// rules of the walk per row and the same results, in a fixed number of
// statements whatever the size of the book: the starting states of all
// pairs in one, every pair's rows in one ordered pass, then only the rows
// and stock rows whose stored values change, a few thousand to a statement.
// A walk per pair costs five statements, each a round trip on a server.
void walkEveryPair(const QString& from, const QString& ckSn)
{
    const int priceDec = gCsXsws, qtyDec = gCsCbjs, totalDec = totalDecimals();
    const QString scope = ckSn.isEmpty() ? QString() : QStringLiteral(" and k.ck_sn=?");
    struct Start {
        double q = 0, p = 0, v = 0;
        double cbj = 0, zcb = 0;
        bool stockNull = true; // kc_cbj or kc_zcb is NULL
    };
    QHash<qint64, Start> starts; // by stock row id
    {
        // The row before the date, else the goods' average cost, as each walk
        // starts. The goods row found by its code as the walk finds it, with
        // no order: "order by id" lets a server without statistics yet scan
        // every goods in id order for each stock row.
        FastStmt q(QStringLiteral("select k.id,s.id,s.gl_kc,s.gl_pjjj,s.gl_kczje,(select g.g_pjjj from jxc_goods g "
                                  "where g.g_sn=k.g_sn limit 1),k.kc_cbj,k.kc_zcb from jxc_kcsp k") +
                   lastLedgerRowJoin(QStringLiteral("s"), QStringLiteral("k"),
                                     QStringLiteral("id,gl_kc,gl_pjjj,gl_kczje"), QStringLiteral(" and x.gl_kdrq<?"),
                                     true) +
                   QStringLiteral(" where k.g_sn<>'00000000'") + scope);
        q.exec(ckSn.isEmpty() ? QVariantList{from} : QVariantList{from, ckSn});
        while (q.next()) {
            Start st;
            if (!q.isNull(1)) {
                st.q = q.num(2);
                st.p = q.num(3);
                st.v = q.num(4);
            } else {
                st.p = q.num(5);
            }
            st.cbj = q.num(6);
            st.zcb = q.num(7);
            st.stockNull = q.isNull(6) || q.isNull(7);
            starts.insert(q.int64(0), st);
        }
    }

    struct Changed {
        qint64 id;
        double sqsl, sqje, p, q, v;
    };
    std::vector<Changed> rows;
    std::vector<std::vector<QVariant>> stock;
    {
        // Stock row by stock row, each one's ledger rows in walk order. CROSS
        // JOIN keeps SQLite's loop over the stock rows outside, so the rows
        // come in that order through the ledger's index without a sort; on
        // a server it is a plain join.
        FastStmt q(QStringLiteral("select l.id,l.gl_flag,k.id,l.gl_sl,l.gl_je,l.gl_dj,l.gl_zcb,l.gl_sqsl,l.gl_sqje,"
                                  "l.gl_pjjj,l.gl_kc,l.gl_kczje from jxc_kcsp k cross join jxc_goodslist l where "
                                  "l.g_sn=k.g_sn and l.ck_sn=k.ck_sn and l.gl_kdrq>=? and k.g_sn<>'00000000'") +
                   scope + QStringLiteral(" order by k.id,l.gl_kdrq,l.id"));
        q.exec(ckSn.isEmpty() ? QVariantList{from} : QVariantList{from, ckSn});
        std::vector<WalkRow> pair;
        qint64 stockId = 0;
        const auto walkPair = [&] {
            if (pair.empty())
                return;
            const Start st = starts.value(stockId);
            const WalkEnd end = applyWalk(st.q, st.p, st.v, pair, priceDec, qtyDec, totalDec, [&rows](const WalkRow& r) {
                rows.push_back({r.id, r.sqsl, r.sqje, r.p, r.q, r.v});
            });
            if (st.stockNull || st.cbj != end.p || st.zcb != end.v)
                stock.push_back({end.p, end.v, stockId});
            pair.clear();
        };
        while (q.next()) {
            const qint64 k = q.int64(2);
            if (k != stockId) {
                walkPair();
                stockId = k;
            }
            pair.push_back(walkRowOf(q));
        }
        walkPair();
    }

    const QStringList running{QStringLiteral("gl_sqsl"), QStringLiteral("gl_sqje"), QStringLiteral("gl_pjjj"),
                              QStringLiteral("gl_kc"), QStringLiteral("gl_kczje")};
    // In parts, so a first recompute of a large book never holds all its rows as bound values at once.
    constexpr size_t kPart = 20000;
    std::vector<std::vector<QVariant>> part;
    for (size_t i = 0; i < rows.size(); i += kPart) {
        part.clear();
        for (size_t j = i; j < std::min(rows.size(), i + kPart); ++j) {
            const Changed& c = rows[j];
            part.push_back({c.sqsl, c.sqje, c.p, c.q, c.v, c.id});
        }
        updateRowsById(QStringLiteral("jxc_goodslist"), running, part);
    }
    updateRowsById(QStringLiteral("jxc_kcsp"), {QStringLiteral("kc_cbj"), QStringLiteral("kc_zcb")}, stock);
}

} // namespace

bool stockWarehouseBound() { return gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"); }

StockSql currentStockSql(const StockQuery& q)
{
    StockSql s = currentStockBody(q);
    s.sql += allWarehouses(q.ckSn) ? QStringLiteral(" order by t.g_sn") : QStringLiteral(" order by a.g_sn");
    return s;
}

StockTotals currentStockTotals(const StockQuery& q)
{
    const StockSql s = currentStockBody(q);
    const DataSet ds = openQuerySelect(QStringLiteral("select count(*) as n,sum(kcsl) as kcsl,sum(kczsl) as kczsl,"
                                                      "sum(xssl) as xssl,sum(kczje) as kczje,sum(xszje) as xszje,"
                                                      "sum(fzkc) as fzkc from (") +
                                           s.sql + QStringLiteral(") s"),
                                       s.params);
    StockTotals t;
    t.count = ds.integer(QStringLiteral("n"));
    t.kcsl = ds.number(QStringLiteral("kcsl"));
    t.kczsl = ds.number(QStringLiteral("kczsl"));
    t.xssl = ds.number(QStringLiteral("xssl"));
    t.kczje = ds.number(QStringLiteral("kczje"));
    t.xszje = ds.number(QStringLiteral("xszje"));
    t.fzkc = ds.number(QStringLiteral("fzkc"));
    return t;
}

StockSql stockAtDateSql(const QString& ckSn, const QDate& day, const QString& classSn, const QString& key)
{
    StockSql s;
    const QString end = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:00");
    s.params << end << ckSn;
    // Each stock row's last ledger row up to the end of the day.
    s.sql = QStringLiteral(
        "select a.g_sn,a.g_name,a.dw_name,a.g_pjjj,b.kc_sl,b.kc_zsl,b.ck_sn,d.ck_name,a.gg_name,a.color_name,d.gl_kc,"
        "d.gl_pjjj,d.gl_kczje,c.gc_name from jxc_kcsp b") +
        lastLedgerRowJoin(QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("gl_kc,gl_pjjj,gl_kczje,ck_name"),
                          QStringLiteral(" and x.gl_kdrq<=?")) +
        QStringLiteral(" join jxc_goods a on a.g_sn=b.g_sn join jxc_goodsclass c on a.gc_sn=c.gc_sn where b.ck_sn=? "
                       "and a.g_jy=0 and a.g_sn<>'00000000' ");
    s.sql += classClause(QStringLiteral("a"), classSn, s.params);
    s.sql += keyClause({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                        QStringLiteral("a.gg_name"), QStringLiteral("a.color_name"), QStringLiteral("d.ck_name")},
                       key, s.params);
    s.sql += QStringLiteral(" order by a.g_sn");
    return s;
}

bool bookStockApart() { return isParaOn(gCsSprk) || isParaOn(gCsSpck); }

StockSql stockDiffSql(const QString& ckSn, const QString& key)
{
    StockSql s;
    const bool one = !allWarehouses(ckSn);
    // Each stock row against its goods and warehouse's last ledger row.
    s.sql = QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.g_pjjj,b.kc_sl,b.kc_zsl,b.ck_sn,e.ck_name,"
                           "a.gg_name,a.color_name,d.gl_kc,d.gl_kczje from jxc_kcsp b") +
            lastLedgerRowJoin(QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("gl_kc,gl_kczje")) +
            QStringLiteral(" join jxc_goods a on a.g_sn=b.g_sn join jxc_ckxx e on b.ck_sn=e.ck_sn where 1=1 ");
    s.sql += bookStockApart() ? QStringLiteral(" and b.kc_zsl<>d.gl_kc ") : QStringLiteral(" and b.kc_sl<>d.gl_kc ");
    if (one) {
        s.sql += QStringLiteral(" and b.ck_sn=? ");
        s.params << ckSn;
    } else {
        s.sql += bindingClause(QStringLiteral("e"), s.params);
    }
    s.sql += keyClause({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                        QStringLiteral("a.gg_name"), QStringLiteral("a.color_name"), QStringLiteral("e.ck_name")},
                       key, s.params);
    s.sql += QStringLiteral(" order by a.g_sn,b.ck_sn");
    return s;
}

QVector<StockDiff> stockDiffs(const QString& ckSn, const QString& key)
{
    const StockSql s = stockDiffSql(ckSn, key);
    const DataSet ds = openQuerySelect(s.sql, s.params);
    QVector<StockDiff> out;
    out.reserve(ds.rowCount());
    for (int i = 0; i < ds.rowCount(); ++i)
        out.push_back({ds.textAt(i, QStringLiteral("g_sn")), ds.textAt(i, QStringLiteral("g_name")),
                       ds.textAt(i, QStringLiteral("ck_sn")), ds.textAt(i, QStringLiteral("ck_name")),
                       ds.numberAt(i, QStringLiteral("kc_sl")), ds.numberAt(i, QStringLiteral("kc_zsl")),
                       ds.numberAt(i, QStringLiteral("gl_kc")), ds.numberAt(i, QStringLiteral("gl_kczje"))});
    return out;
}

void recomputeBalances(const QDate& from, const QString& ckSn)
{
    const bool one = !allWarehouses(ckSn);
    const QString d = from.toString(QStringLiteral("yyyy-MM-dd"));
    runTransaction([&] {
        // Every goods and warehouse may be walked: the whole book is locked at
        // once, a fixed number of locks whatever its size, and the other PCs'
        // postings wait for the recompute before they write.
        lockWholeBook();
        // Only the chosen warehouse's carried-forward and synchronised rows go.
        QString del = QStringLiteral("delete from jxc_goodslist where (ghs_name='期初结转' or ghs_name='库存同步') and "
                                     "gl_flag='qc'");
        SqlParams dp;
        if (one) {
            del += QStringLiteral(" and ck_sn=?");
            dp << ckSn;
        }
        execSql(del, dp);

        // Duplicate stock rows: the oldest stays.
        {
            QString sql = QStringLiteral("select g_sn,ck_sn,min(id) as keep from jxc_kcsp %1 group by ck_sn,g_sn "
                                         "having count(*)>1 order by ck_sn,g_sn")
                              .arg(one ? QStringLiteral("where ck_sn=?") : QString());
            const DataSet dup = openQuerySelect(sql, one ? SqlParams{ckSn} : SqlParams{});
            for (int i = 0; i < dup.rowCount(); ++i)
                execSql(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=? and id<>?"),
                        {dup.textAt(i, QStringLiteral("g_sn")), dup.textAt(i, QStringLiteral("ck_sn")),
                         dup.numberAt(i, QStringLiteral("keep"))});
        }

        walkEveryPair(d, one ? ckSn : QString());

        execSql(QStringLiteral("update jxc_goods set g_kc=coalesce((select sum(s.kc_sl) from jxc_kcsp s where "
                               "s.g_sn=jxc_goods.g_sn),0)"));
        // The sums of every goods and warehouse in one grouped pass, not a sum per stock row.
        execSql(QStringLiteral("update jxc_kcsp set kc_xssl=b.xssl from (select g_sn,ck_sn,sum(gl_sl) as xssl from "
                               "jxc_goodslist where gl_flag='xs' or gl_flag='xt' group by g_sn,ck_sn) b where "
                               "b.g_sn=jxc_kcsp.g_sn and b.ck_sn=jxc_kcsp.ck_sn and b.xssl is not null and "
                               "coalesce(jxc_kcsp.kc_xssl,0)<>b.xssl"));
    });
}

QVector<SyncWay> syncWays(bool bookApart)
{
    if (bookApart)
        return {SyncWay::LedgerToBook, SyncWay::BookToLedger, SyncWay::StockToBook, SyncWay::BookToStock};
    return {SyncWay::LedgerToStock, SyncWay::StockToLedger};
}

QString syncWayText(SyncWay w)
{
    switch (w) {
    case SyncWay::LedgerToStock: return QStringLiteral("用结存数量替换当前库存数量");
    case SyncWay::StockToLedger: return QStringLiteral("用当前库存数量替换结存数量");
    case SyncWay::LedgerToBook: return QStringLiteral("用结存数量替换帐面库存数量");
    case SyncWay::BookToLedger: return QStringLiteral("用帐面库存数量替换结存数量");
    case SyncWay::StockToBook: return QStringLiteral("用当前库存数量替换帐面库存数量");
    case SyncWay::BookToStock: return QStringLiteral("用帐面库存数量替换当前库存数量");
    }
    return {};
}

void syncStock(SyncWay way, const QVector<StockDiff>& rows)
{
    const QString t = now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    runTransaction([&] {
        // Every listed goods and warehouse before the first write, in the one
        // order (buckets of them when the list is long).
        PostingLocks locks;
        for (const StockDiff& r : rows)
            locks.goods(r.gSn, r.ckSn);
        lockDocumentGoods(locks);
        FastStmt goodsTotal(QStringLiteral("update jxc_goods set g_kc=coalesce((select sum(s.kc_sl) from jxc_kcsp s where "
                                           "s.g_sn=jxc_goods.g_sn),0) where g_sn=?"));
        LedgerWalker walker;
        for (const StockDiff& r : rows) {
            lockGoodsWarehouse(r.gSn, r.ckSn);
            // The ledger's new closing balance, for the ways that move the ledger.
            double target = 0;
            bool ledger = false;
            switch (way) {
            case SyncWay::LedgerToStock:
                execSql(QStringLiteral("update jxc_kcsp set kc_sl=?,kc_zsl=? where ck_sn=? and g_sn=?"),
                        {r.glKc, r.glKc, r.ckSn, r.gSn});
                break;
            case SyncWay::StockToLedger:
                // The stock on hand is what the ledger must close with.
                execSql(QStringLiteral("update jxc_kcsp set kc_zsl=kc_sl where ck_sn=? and g_sn=?"), {r.ckSn, r.gSn});
                target = r.kcSl;
                ledger = true;
                break;
            case SyncWay::LedgerToBook:
                execSql(QStringLiteral("update jxc_kcsp set kc_zsl=? where ck_sn=? and g_sn=?"), {r.glKc, r.ckSn, r.gSn});
                break;
            case SyncWay::BookToLedger:
                target = r.kcZsl;
                ledger = true;
                break;
            case SyncWay::StockToBook:
                execSql(QStringLiteral("update jxc_kcsp set kc_zsl=? where ck_sn=? and g_sn=?"), {r.kcSl, r.ckSn, r.gSn});
                break;
            case SyncWay::BookToStock:
                execSql(QStringLiteral("update jxc_kcsp set kc_sl=? where ck_sn=? and g_sn=?"), {r.kcZsl, r.ckSn, r.gSn});
                break;
            }
            // The goods total follows its stock rows whichever side moved.
            goodsTotal.exec({r.gSn});
            const double b = target - r.glKc;
            if (!ledger || b == 0)
                continue;
            const double c = getCkCbj(r.gSn, r.ckSn, t);
            execSql(QStringLiteral(
                        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,"
                        "gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,"
                        "gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje,gl_checker,gl_chkrq,gl_note,gl_dzl,gl_tax,gl_taxdj,gl_taxje,"
                        "gl_je,gl_lsj) select 'qc','',?,g_sn,g_name,g_jm,dw_name,?,?,?,0,'',?,?,?,'',?,gg_name,"
                        "color_name,?,'',0,?,?,?,?,?,'',?,?,1,0,?,0,?,0 from jxc_goods where g_sn=?"),
                    {t, c, b, c * b, gOperatorName, r.ckSn, r.ckName, QStringLiteral("同步"), b, r.glKc, r.glKczje, c,
                     target, c * target, t, QStringLiteral("库存同步"), c, c * b, r.gSn});
            walker.walk(lastInsertId());
        }
    });
}

} // namespace velko
