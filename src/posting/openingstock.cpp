/*
 * Keeps the opening stock of goods per warehouse in three places that must agree: an opening row
 * (gl_flag 'qc') in the ledger jxc_goodslist, the stock row in jxc_kcsp, and the total and prices
 * in jxc_goods. Adding one goods and adding a batch both go through setUpOpening; changing and
 * deleting are allowed only while the ledger holds nothing but the first opening row. Each
 * operation locks its goods first inside its transaction, checks after that and writes last.
 * Refusals come back as text, and an empty text means the work was done.
 */
#include "posting/openingstock.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "platform/clock.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postcommon.h"
#include "posting/postlocks.h"

#include <QDate>
#include <QSqlQuery>
#include <QPair>
#include <QVector>

namespace velko {

namespace {

// Also the answer when the goods has no opening row in the warehouse at all.
const QString kBusiness = QStringLiteral("该商品发生过业务，不能修改建账信息！");
const QString kExists = QStringLiteral("当前仓库中已存在该商品，不能重复建账！");

// Decimals of the opening amounts: the total decimals when they are on.
int amountDecimals() { return isParaOn(gCsZjews) ? gCsJews.toInt() : gCsXsws; }

// The goods that `where` selects from jxc_goods (alias a, its values
// `params`): their totals grow by `qty` and their prices become g_jj, and
// each gets an opening row in `ckSn` at quantity `qty` and that price, in
// code order, and its stock row built from it.
void setUpOpening(const QString& where, const SqlParams& params, const QString& ckSn, double qty)
{
    // The condition is evaluated anew in each of the four statements that use it, so nothing
    // before the last may change what it selects. In qcjzBatch it asks for goods without a stock
    // row, and the final insert is what creates that row. Each statement also has to bind `params`
    // again, after its own values.
    const QString inSet = QStringLiteral("g_sn in (select a.g_sn from jxc_goods a where %1)").arg(where);
    // Reads g_jj as it stands, so a new cost must already be stored there. The quantity is added
    // to the total because other warehouses may hold the goods too.
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_scjj=g_jj,g_pjjj=g_jj where ") + inSet,
            SqlParams{qty} << params);

    const QString ckName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {ckSn});
    const int d = amountDecimals();
    // Serves three columns and also marks them: the loop below recognises this text and binds two
    // values for it.
    const QString amount = QStringLiteral("roundrule(cast(? as double precision)*coalesce(a.g_jj,0),?)");
    const QVariant amountArgs[] = {qty, d};
    // Column, expression, bound values of the expression.
    const QVector<QPair<QString, QString>> cols = {
        {QStringLiteral("gl_flag"), QStringLiteral("'qc'")},
        {QStringLiteral("gl_djh"), QStringLiteral("''")},
        {QStringLiteral("gl_kdrq"), QStringLiteral("?")},
        {QStringLiteral("g_sn"), QStringLiteral("a.g_sn")},
        {QStringLiteral("g_name"), QStringLiteral("a.g_name")},
        {QStringLiteral("g_jm"), QStringLiteral("a.g_jm")},
        {QStringLiteral("dw_name"), QStringLiteral("a.dw_name")},
        {QStringLiteral("gl_dj"), QStringLiteral("a.g_jj")},
        {QStringLiteral("gl_sl"), QStringLiteral("?")},
        {QStringLiteral("gl_zje"), amount},
        {QStringLiteral("gl_lr"), QStringLiteral("0")},
        {QStringLiteral("gl_dzl"), QStringLiteral("1")},
        {QStringLiteral("u_name"), QStringLiteral("?")},
        {QStringLiteral("a_name"), QStringLiteral("?")},
        {QStringLiteral("ck_sn"), QStringLiteral("?")},
        {QStringLiteral("ck_name"), QStringLiteral("?")},
        {QStringLiteral("ghs_sn"), QStringLiteral("''")},
        {QStringLiteral("ghs_name"), QStringLiteral("'期初建账'")},
        {QStringLiteral("gg_name"), QStringLiteral("a.gg_name")},
        {QStringLiteral("color_name"), QStringLiteral("a.color_name")},
        {QStringLiteral("gl_sysl"), QStringLiteral("?")},
        {QStringLiteral("gl_fdmc"), QStringLiteral("''")},
        {QStringLiteral("gl_dqkc"), QStringLiteral("0")},
        {QStringLiteral("gl_kc"), QStringLiteral("?")},
        {QStringLiteral("gl_pjjj"), QStringLiteral("a.g_jj")},
        {QStringLiteral("gl_kczje"), amount},
        {QStringLiteral("gl_checker"), QStringLiteral("?")},
        {QStringLiteral("gl_chkrq"), QStringLiteral("?")},
        {QStringLiteral("gl_sqsl"), QStringLiteral("0")},
        {QStringLiteral("gl_sqje"), QStringLiteral("0")},
        {QStringLiteral("gl_note"), QStringLiteral("a.g_bz")},
        {QStringLiteral("gl_tax"), QStringLiteral("0")},
        {QStringLiteral("gl_taxdj"), QStringLiteral("a.g_jj")},
        {QStringLiteral("gl_taxje"), QStringLiteral("0")},
        {QStringLiteral("gl_je"), amount},
        {QStringLiteral("gl_lsj"), QStringLiteral("0")},
    };
    // Values for the columns whose expression is a bare placeholder. A column with a placeholder
    // but no entry here would be bound as null without any error.
    const QHash<QString, QVariant> values = {
        {QStringLiteral("gl_kdrq"), openingDate()},      {QStringLiteral("gl_sl"), qty},
        {QStringLiteral("u_name"), getDefaultUserName()}, {QStringLiteral("a_name"), gOperatorName},
        {QStringLiteral("ck_sn"), ckSn},                 {QStringLiteral("ck_name"), ckName},
        {QStringLiteral("gl_sysl"), qty},                {QStringLiteral("gl_kc"), qty},
        {QStringLiteral("gl_checker"), gOperatorName},   {QStringLiteral("gl_chkrq"), todayText()},
    };
    QStringList names, exprs;
    SqlParams p;
    // Binds exactly as many values as each expression has placeholders: gl_flag none, gl_kdrq one,
    // gl_zje two (quantity and decimals).
    for (const auto& [c, e] : cols) {
        names << c;
        exprs << e;
        if (e == amount)
            p << amountArgs[0] << amountArgs[1];
        else if (e == QLatin1String("?"))
            p << values.value(c);
    }
    // The values of the condition follow those of the select list, as their placeholders do in the
    // statement.
    execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from jxc_goods a where %3 order by a.g_sn")
                .arg(names.join(QLatin1Char(',')), exprs.join(QLatin1Char(',')), where),
            p << params);

    // The stock row of each from its first opening row in the warehouse.
    execSql(QStringLiteral("delete from jxc_kcsp where ck_sn=? and ") + inSet, SqlParams{ckSn} << params);
    // The text ends in "c." and inSet begins with g_sn, so together they read c.g_sn in (...);
    // inSet must keep starting with that column. The lowest id per goods is the same row that
    // firstOpeningRow finds.
    execSql(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,ck_sn,g_sn,kc_zsl,kc_zcb) "
                           "select coalesce(b.gl_sl,0),coalesce(b.gl_dj,0),0,b.ck_sn,b.g_sn,coalesce(b.gl_sl,0),"
                           "coalesce(b.gl_zje,0) from jxc_goodslist b where b.id in (select min(c.id) from "
                           "jxc_goodslist c where c.gl_flag='qc' and c.ck_sn=? and c.") +
                inSet + QStringLiteral(" group by c.g_sn)"),
            SqlParams{ckSn} << params);
}

// The first opening row of a goods in a warehouse: id and quantity; id 0 when none.
struct OpeningRow {
    // 0 stands for no row, and callers test it before they use the quantity.
    qint64 id = 0;
    double sl = 0;
};

// Ordered by id, so with several opening rows the oldest counts and the later ones are business to
// otherLedgerRow.
OpeningRow firstOpeningRow(const QString& gSn, const QString& ckSn)
{
    const DataSet r = openQuerySelect(QStringLiteral("select id,gl_sl from jxc_goodslist where gl_flag='qc' and "
                                                     "g_sn=? and ck_sn=? order by id limit 1"),
                                      {gSn, ckSn});
    OpeningRow o;
    if (!r.isEmpty()) {
        o.id = r.text(QStringLiteral("id")).toLongLong();
        o.sl = r.number(QStringLiteral("gl_sl"));
    }
    return o;
}

// The number (or, without one, the partner text) of the first ledger row
// of the goods in the warehouse besides its first opening row; empty when
// there is none.
QString otherLedgerRow(const QString& gSn, const QString& ckSn, qint64 openingId)
{
    // With an opening id of 0 no row is left out, so any ledger row of the goods in the warehouse
    // is reported.
    const DataSet r = openQuerySelect(QStringLiteral("select gl_djh,ghs_name from jxc_goodslist where g_sn=? and "
                                                     "ck_sn=? and id<>? order by id limit 1"),
                                      {gSn, ckSn, openingId});
    if (r.isEmpty())
        return {};
    const QString djh = r.text(QStringLiteral("gl_djh"));
    // Opening rows have an empty number, so the partner text stands in, for example 期初建账（期初）. The
    // suffix keeps the result from being empty when a row exists, which callers rely on.
    return djh.isEmpty() ? r.text(QStringLiteral("ghs_name")) + QStringLiteral("（期初）") : djh;
}

// The first step of each transaction for a single goods, so that its checks and writes run under
// one lock. qcjzBatch collects many goods in one PostingLocks instead.
void lockEntry(const QString& gSn, const QString& ckSn)
{
    PostingLocks locks;
    locks.goods(gSn, ckSn);
    lockDocumentGoods(locks);
}

} // namespace

// 1 January five years back: during 2024 it gives 2019-01-01.
QString openingDate() { return QString::number(today().year() - 5) + QStringLiteral("-01-01"); }

// Takes no lock itself, so an answer given outside a transaction can be out of date by the time of
// the change. qcjzModify therefore asks again under its lock.
QString qcjzBusinessRefusal(const QString& gSn, const QString& ckSn)
{
    const OpeningRow o = firstOpeningRow(gSn, ckSn);
    if (o.id == 0 || !otherLedgerRow(gSn, ckSn, o.id).isEmpty())
        return kBusiness;
    return {};
}

QString qcjzAdd(const QString& gSn, const QString& ckSn, double qty, double cost)
{
    QString refusal;
    runTransaction([&] {
        // Cleared inside the body, so that a repeated run would not keep the refusal of the run
        // before.
        refusal.clear();
        lockEntry(gSn, ckSn);
        // The stock row decides, not the ledger. The look comes after the lock, so two entries of
        // the same goods cannot both find the place free.
        if (!getSqlValue(QStringLiteral("select g_sn from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn}).isEmpty()) {
            refusal = kExists;
            return;
        }
        initYhspKcsp();
        // Must precede setUpOpening, which takes the cost from g_jj for the other prices, the
        // opening row and the stock row.
        execSql(QStringLiteral("update jxc_goods set g_jj=? where g_sn=?"), {cost, gSn});
        setUpOpening(QStringLiteral("a.g_sn=?"), {gSn}, ckSn, qty);
    });
    return refusal;
}

// Changes the opening row in place. The check leaves it as the sole ledger row of the goods in the
// warehouse, so no later running balance has to be recomputed.
QString qcjzModify(const QString& gSn, const QString& ckSn, double qty, double cost)
{
    QString refusal;
    runTransaction([&] {
        lockEntry(gSn, ckSn);
        refusal = qcjzBusinessRefusal(gSn, ckSn);
        if (!refusal.isEmpty())
            return;
        initYhspKcsp();
        const OpeningRow o = firstOpeningRow(gSn, ckSn);
        // Uses the same decimals as the SQL expression in setUpOpening, so a changed row is
        // rounded like a new one.
        const double amount = roundRule(qty * cost, amountDecimals());
        // The row is the first movement, so its running stock and stock value equal its own
        // quantity and amount; all of them have to be set together.
        execSql(QStringLiteral("update jxc_goodslist set gl_dj=?,gl_sl=?,gl_zje=?,gl_pjjj=?,gl_kc=?,gl_sysl=?,"
                               "gl_taxdj=?,gl_kczje=?,gl_je=? where id=?"),
                {cost, qty, amount, cost, qty, qty, cost, amount, amount, o.id});
        // The total moves by the difference: from 10 to 15 adds 5, and what other warehouses hold
        // stays in it. The prices belong to the goods, so they change for all warehouses.
        execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_jj=?,g_scjj=?,g_pjjj=? where g_sn=?"),
                {qty - o.sl, cost, cost, cost, gSn});
        resetKcspByQc(gSn, ckSn);
    });
    return refusal;
}

// Gives every goods without a stock row in the warehouse an opening at one quantity, each at its
// own g_jj. An empty gcSn means no restriction by gc_sn. Returns the number of goods set up, 0
// when there was none.
int qcjzBatch(const QString& ckSn, const QString& gcSn, double qty)
{
    QString where = QStringLiteral("a.g_sn<>'00000000' and not exists (select 1 from jxc_kcsp k where k.g_sn=a.g_sn "
                                   "and k.ck_sn=?)");
    // The values stand in the order of the placeholders in the condition, the warehouse first. A
    // further condition has to append its value at the same time.
    SqlParams params{ckSn};
    if (!gcSn.isEmpty()) {
        where += QStringLiteral(" and a.gc_sn=?");
        params << gcSn;
    }
    int n = 0;
    runTransaction([&] {
        // Every goods of the batch is locked before the first write.
        PostingLocks locks;
        {
            // Run in its own block, so the query is gone before the locks are taken and the writes
            // begin.
            QSqlQuery q = prepareSql(QStringLiteral("select a.g_sn from jxc_goods a where ") + where +
                                     QStringLiteral(" order by a.g_sn"));
            execPrepared(q, params);
            while (q.next())
                locks.goods(q.value(0).toString(), ckSn);
        }
        if (!locks.isEmpty())
            lockDocumentGoods(locks);
        // Counted again under the locks, since a goods read above may have received its stock row
        // before its lock was granted.
        n = int(getSqlNumber(QStringLiteral("select count(*) from jxc_goods a where ") + where, params));
        if (n == 0)
            return;
        initYhspKcsp();
        setUpOpening(where, params, ckSn, qty);
    });
    return n;
}

QcjzDeleted qcjzDelete(const QString& ckSn, const QStringList& goods)
{
    QcjzDeleted out;
    // Both statements are prepared once and run for each goods. They ask for no status, so a
    // purchase or sales document that is still pending, and so perhaps not in the ledger, also
    // prevents the deletion.
    FastStmt jh(QStringLiteral("select a.gl_djh from jxc_jhsp a,jxc_jhd b where a.gl_djh=b.gl_djh and a.g_sn=? and "
                               "b.ck_sn=? order by a.id limit 1"));
    FastStmt xs(QStringLiteral("select a.gl_djh from jxc_lsxssp a,jxc_lsxsd b where a.gl_djh=b.gl_djh and a.g_sn=? "
                               "and b.ck_sn=? order by a.id limit 1"));
    // Returns the first document number or an empty text, and finishes the statement so that it
    // can run again for the next goods.
    auto first = [&](FastStmt& q, const QString& gSn) {
        q.exec({gSn, ckSn});
        const QString v = q.next() ? q.text(0) : QString();
        q.finish();
        return v;
    };
    // One transaction per goods: a refusal for one leaves the deletions of the others in place.
    for (const QString& gSn : goods) {
        QString refusal;
        bool deleted = false;
        runTransaction([&] {
            refusal.clear();
            deleted = false;
            lockEntry(gSn, ckSn);
            // The left join still yields the name when the warehouse has no stock row for the
            // goods.
            const DataSet g = openQuerySelect(
                QStringLiteral("select a.g_name,b.kc_sl from jxc_goods a left join jxc_kcsp b on b.g_sn=a.g_sn and "
                               "b.ck_sn=? where a.g_sn=?"),
                {ckSn, gSn});
            const QString name = g.text(QStringLiteral("g_name"));
            QString djh = first(jh, gSn);
            if (djh.isEmpty())
                djh = first(xs, gSn);
            // Last, and only when no document was found, the rest of the ledger is searched.
            // Without an opening row the id passed is 0, so every ledger row then counts as
            // business.
            if (djh.isEmpty())
                djh = otherLedgerRow(gSn, ckSn, firstOpeningRow(gSn, ckSn).id);
            if (!djh.isEmpty()) {
                refusal = QStringLiteral("商品编号：") + gSn + QStringLiteral(" 商品名称：") + name +
                          QStringLiteral("  已发生过业务，单据号：") + djh + QStringLiteral(" 不能删除！");
                return;
            }
            // Taken before the stock row is deleted, because the total is reduced by it below: 30
            // in all with 10 here leaves 20.
            const double kcSl = g.number(QStringLiteral("kc_sl"));
            writeLog(QStringLiteral("删除期初建账商品数据商品编号：") + gSn + QStringLiteral("，商品名称：") + name +
                     QStringLiteral("，操作员：") + gOperatorName + QStringLiteral("，仓库编号：") + ckSn +
                     QStringLiteral("，库存数量：") + g.text(QStringLiteral("kc_sl")));
            execSql(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
            execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-? where g_sn=?"), {kcSl, gSn});
            // Needs no test of gl_flag: after the checks above, nothing but the first opening row
            // can be left for this goods and warehouse.
            execSql(QStringLiteral("delete from jxc_goodslist where g_sn=? and ck_sn=?"), {gSn, ckSn});
            deleted = true;
        });
        // Counted after the transaction has returned, so the figure covers finished deletions
        // only.
        if (deleted)
            ++out.deleted;
        else if (!refusal.isEmpty())
            out.refusals << refusal;
    }
    initYhspKcsp();
    return out;
}

} // namespace velko
