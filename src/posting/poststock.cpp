/*
 * Posts stock transfers, losses and gains: a pending document becomes rows of the goods ledger
 * jxc_goodslist plus the matching changes of stock. Both routines keep one order: lock the
 * document and its goods, approve the head, refuse missing references, insert the ledger rows with
 * one insert-select, then read those rows back by id and feed them one at a time to a StockLines.
 * The ledger rows are thus the only source of the quantities and prices that reach the stock.
 * Everything lies in one transaction, so a refusal on the way keeps nothing; the transfer opens
 * its own, while losses and gains run inside runTransaction.
 */
#include "posting/poststock.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postcommon.h"
#include "posting/postlocks.h"
#include "posting/stockbook.h"

#include <vector>

namespace velko {

// Changes the stock row of one goods in one warehouse by a signed quantity; a negative sl takes
// goods out. The price dj goes only into a newly inserted row, and the update of an existing row
// is not given it.
void StockRows::move(const QString& gSn, const QString& ckSn, double sl, double dj)
{
    // Before the stock row is looked up: another PC must not insert it, nor walk, meanwhile.
    lockGoodsWarehouse(gSn, ckSn);
    m_has.exec({gSn, ckSn});
    const bool exists = m_has.next();
    // Only the yes or no of the lookup is needed, so the read is ended before the row is written.
    m_has.finish();
    if (exists)
        m_upd.exec({sl, sl, gSn, ckSn});
    else
        m_ins.exec({sl, dj, gSn, ckSn, sl});
}

namespace {

// One ledger row of a transfer as read back after the insert. sl carries its sign: positive for
// the row into ck_in, negative for the row out of ck_out.
struct KcdbRow {
    qint64 id;
    QString gSn, ckSn;
    double sl, dj;
};

} // namespace

void postKcdb(const QString& djh)
{
    Transaction tx;
    lockDocuments({djh});
    {
        // Every lock of the transfer before its first write: both warehouses of every line.
        const DataSet h = openQuerySelect(QStringLiteral("select ck_out,ck_in from jxc_kcdbd where gl_djh=?"), {djh});
        // With no head row there is no warehouse to lock for; such a number goes on to
        // approvePendingHead.
        if (!h.isEmpty()) {
            PostingLocks locks;
            locks.goodsOfLines(QStringLiteral("jxc_dbsp"), djh, h.text(QStringLiteral("ck_out")))
                .goodsOfLines(QStringLiteral("jxc_dbsp"), djh, h.text(QStringLiteral("ck_in")));
            lockDocumentGoods(locks);
        }
    }
    approvePendingHead(QStringLiteral("jxc_kcdbd"), QStringLiteral("db_status"), QStringLiteral("db_checker"),
                       QStringLiteral("db_chkrq"), djh);
    // Read again after the approval, in the same transaction, so the filter db_status=1 already
    // sees the status just set.
    const DataSet head = openQuerySelect(
        QStringLiteral("select ck_out,ck_in,u_sn,db_dbrq from jxc_kcdbd where gl_djh=? and db_status=1"), {djh});
    const QString ckOut = head.text(QStringLiteral("ck_out")), ckIn = head.text(QStringLiteral("ck_in"));
    const QString date = head.text(QStringLiteral("db_dbrq"));
    // The insert below uses inner joins to the user, the warehouses and the goods. A missing one
    // would drop ledger rows without an error, so it has to be refused before that.
    refuseMissingReferences(
        djh, QStringLiteral("jxc_dbsp"),
        {{QStringLiteral("jxc_user"), QStringLiteral("u_sn"), head.text(QStringLiteral("u_sn")), QStringLiteral("经办人")},
         {QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ckOut, QStringLiteral("调出仓库")},
         {QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ckIn, QStringLiteral("调入仓库")}});
    // Thrown before the commit, so the approval made above does not stay either.
    if (getSqlNumber(QStringLiteral("select count(*) from jxc_dbsp where gl_djh=?"), {djh}) == 0)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("没有调拨商品，不能审核！"));

    // Price per base unit; a line whose quantities are 0 keeps its own price.
    const QString perBase = QStringLiteral(
        "case when b.db_sl=b.db_zsl or coalesce(b.db_sl,0)=0 or coalesce(b.db_zsl,0)=0 then b.db_dj "
        "else b.db_dj/(b.db_zsl/b.db_sl) end");
    // The select list built in the loop must match this list position by position. The caption of
    // the side lands in ghs_name, the unsigned document quantity in gl_sysl and the document's own
    // price in gl_taxdj.
    const QString cols = QStringLiteral(
        "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,"
        "ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
        "gl_sqsl,gl_sqje,gl_note,gl_tax,gl_taxdj,gl_taxje,gl_je,gl_lsj,gl_djh2,idck");
    // sign, warehouse column of the head, its caption, batch columns.
    const struct {
        const char* sign;
        const char* ck;
        QString caption;
        const char* batch;
    } sides[] = {{"", "ck_in", QStringLiteral("调拨入库"), "'',0"},
                 {"-", "ck_out", QStringLiteral("调拨出库"), "coalesce(b.gl_djh2,''),coalesce(b.idck,0)"}};
    // The rows into ck_in are inserted first for all lines and the rows out of ck_out after them;
    // the read by id further down relies on this to keep the receipts in front.
    for (const auto& s : sides) {
        const QString sign = QLatin1String(s.sign);
        // The ledger counts in base units while the amount stays as entered. A line with db_sl 2,
        // db_zsl 24 and db_dj 60 gets the price 60/(24/2)=5, the quantity 24 and the amount
        // 60*2=120, which is again 24*5. On the outgoing side the sign stands directly before
        // quantity and amount, giving -24 and -120, while the price stays positive.
        const QString sel =
            QStringLiteral("'db',b.gl_djh,c.db_dbrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,%1,%2b.db_zsl,%2b.db_dj*b.db_sl,"
                           "0,1,e.u_name,b.a_name,c.%3,f.ck_name,'',?,d.gg_name,d.color_name,b.db_sl,'',0,0,"
                           "coalesce(d.g_pjjj,0),0,?,?,0,0,c.db_note,0,b.db_dj,0,%2b.db_dj*b.db_sl,0,%4")
                .arg(perBase, sign, QLatin1String(s.ck), QLatin1String(s.batch));
        // The bound values follow the question marks from left to right: three in the select list
        // (caption, operator, today) and the document number in the where clause last.
        execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from jxc_dbsp b,jxc_kcdbd c,jxc_goods d,"
                               "jxc_user e,jxc_ckxx f where b.gl_djh=c.gl_djh and c.db_status=1 and b.g_sn=d.g_sn "
                               "and c.u_sn=e.u_sn and c.%3=f.ck_sn and b.gl_djh=? order by b.id")
                    .arg(cols, sel, QLatin1String(s.ck)),
                {s.caption, gOperatorName, todayText(), djh});
    }
    // The first seven characters of the document date are its year and month; 2024-05-17 gives
    // 2024-05. The month comes from the document, not from today.
    initYhspKcsp(date.left(7));

    // The rows are collected completely before any stock changes, so the ledger is not being read
    // while StockLines works on it.
    std::vector<KcdbRow> rows;
    {
        FastStmt q(QStringLiteral("select id,g_sn,ck_sn,gl_sl,gl_dj from jxc_goodslist where gl_djh=? and gl_flag='db' "
                                  "order by id"));
        q.exec({djh});
        while (q.next())
            rows.push_back({q.int64(0), q.text(1), q.text(2), q.num(3), q.num(4)});
    }
    StockLines lines;
    // Each row first moves its stock and then walks from its ledger id. There is no addGoodsStock
    // here, unlike for losses and gains: the two rows of a line, such as 24 and -24, cancel out in
    // the goods' total.
    for (const KcdbRow& r : rows) {
        lines.move(r.gSn, r.ckSn, r.sl, r.dj);
        lines.walk(r.id);
    }
    lines.finish();
    // Each line made two ledger rows, so six rows are logged as 3 goods.
    writeLog(QStringLiteral("增加已审核库存调拨单") + djh + QStringLiteral("，共") +
             QString::number(double(rows.size()) / 2.0) + QStringLiteral("种商品"));
    tx.commit();
}

namespace {

// What differs between a loss and a gain.
struct BsbyDef {
    const char* prefix; // BS, BY
    const char* head;
    const char* lines;
    // Column prefix shared by the head and line tables: with "bs_" the code forms bs_status,
    // bs_checker, bs_sl and so on.
    const char* lp; // bs_, by_
    const char* date;
    const char* flag;
    const char* sign; // of the ledger's quantity and amounts
    // partner fills ghs_name of the ledger rows, feeKind goes into both fy_lx and fy_sc of the fee
    // row, and feeStart begins that row's note.
    QString partner, logStart, feeKind, feeFlag, feeStart;
    bool batchColumns; // a loss carries the lines' batch columns
};

// With the sign "-" a loss of 3 at 10 enters the ledger as quantity -3 and amount -30. Stock,
// goods total and fee row all take these signed values.
const BsbyDef kBsDef{"BS", "jxc_bsd", "jxc_bssp", "bs_", "bs_bsrq", "bs", "-", QStringLiteral("商品报损"),
                     QStringLiteral("增加已审核商品报损单"), QStringLiteral("费用"), QStringLiteral("1"),
                     QStringLiteral("报损单"), true};
const BsbyDef kByDef{"BY", "jxc_byd", "jxc_bysp", "by_", "by_byrq", "by", "", QStringLiteral("商品报溢"),
                     QStringLiteral("增加已审核商品报溢单"), QStringLiteral("收入"), QStringLiteral("2"),
                     QStringLiteral("报溢单"), false};

// One ledger row of a loss or gain. It needs no warehouse, because the head has a single one for
// all lines.
struct BsbyRow {
    qint64 id;
    QString gSn;
    double sl, dj, zje;
};

// One attempt at the approval, inside the transaction of runTransaction. It may be run again from
// the start, so it must keep no result outside the database.
void postBsbyOnce(const BsbyDef& d, const QString& djh)
{
    const QString head = QLatin1String(d.head), lines = QLatin1String(d.lines), lp = QLatin1String(d.lp);
    const QString status = lp + QStringLiteral("status");
    lockDocuments({djh});
    {
        // Every lock of the document before its first write.
        const DataSet h = openQuerySelect(
            QStringLiteral("select ck_sn from %1 where gl_djh=? and %2=0 order by id limit 1").arg(head, status), {djh});
        // Only a head still pending (status 0) gives goods to lock; for any other the decision is
        // left to approvePendingHead.
        if (!h.isEmpty()) {
            PostingLocks locks;
            locks.goodsOfLines(lines, djh, h.text(QStringLiteral("ck_sn")));
            lockDocumentGoods(locks);
        }
    }
    approvePendingHead(head, status, lp + QStringLiteral("checker"), lp + QStringLiteral("chkrq"), djh);
    const DataSet h = openQuerySelect(
        QStringLiteral("select ck_sn,u_sn,%1 from %2 where gl_djh=? and %3=1").arg(QLatin1String(d.date), head, status),
        {djh});
    const QString ckSn = h.text(QStringLiteral("ck_sn")), uSn = h.text(QStringLiteral("u_sn"));
    const QString date = h.text(QLatin1String(d.date));
    refuseMissingReferences(djh, lines,
                            {{QStringLiteral("jxc_user"), QStringLiteral("u_sn"), uSn, QStringLiteral("经办人")},
                             {QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"), ckSn, QStringLiteral("仓库")}});
    if (!d.batchColumns)
        execSql(QStringLiteral("update %1 set idck=id where gl_djh=?").arg(lines), {djh});

    const QString sign = QLatin1String(d.sign);
    // Price and quantity are taken as entered, with no conversion to base units as in a transfer.
    // The line's note goes to gl_bz and the head's note to gl_note.
    const QString sel =
        QStringLiteral("'%1',b.gl_djh,c.%2,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.%3dj,%4b.%3sl,%4b.%3zje,0,1,e.u_name,"
                       "b.a_name,c.ck_sn,f.ck_name,'',?,d.gg_name,d.color_name,b.%3sl,'',0,0,d.g_pjjj,0,?,?,0,0,"
                       "b.%3note,c.%3note,0,b.%3dj,0,%4b.%3zje,0,%5,b.idck")
            .arg(QLatin1String(d.flag), QLatin1String(d.date), lp, sign,
                 d.batchColumns ? QStringLiteral("b.gl_djh2") : QStringLiteral("null"));
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,"
                           "gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,"
                           "gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,gl_bz,gl_note,"
                           "gl_tax,gl_taxdj,gl_taxje,gl_je,gl_lsj,gl_djh2,idck) select %1 from %2 b,%3 c,jxc_goods d,"
                           "jxc_user e,jxc_ckxx f where b.gl_djh=c.gl_djh and c.%4=1 and b.g_sn=d.g_sn and "
                           "c.u_sn=e.u_sn and c.ck_sn=f.ck_sn and b.gl_djh=? order by b.id")
                .arg(sel, lines, head, status),
            {d.partner, gOperatorName, todayText(), djh});
    initYhspKcsp(date.left(7));

    std::vector<BsbyRow> rows;
    {
        FastStmt q(QStringLiteral("select id,g_sn,gl_sl,gl_dj,gl_zje from jxc_goodslist where gl_djh=? and gl_flag=? "
                                  "order by id"));
        q.exec({djh, QLatin1String(d.flag)});
        while (q.next())
            rows.push_back({q.int64(0), q.text(1), q.num(2), q.num(3), q.num(4)});
    }
    StockLines stock;
    double total = 0;
    // Goods really leave or enter the stock here, so beside the warehouse row the goods' total
    // changes too, by the same signed quantity and before the walk.
    for (const BsbyRow& r : rows) {
        total += r.zje;
        stock.move(r.gSn, ckSn, r.sl, r.dj);
        stock.addGoodsStock(r.gSn, r.sl);
        stock.walk(r.id);
    }
    stock.finish();
    writeLog(d.logStart + djh + QStringLiteral("，共") + QString::number(rows.size()) + QStringLiteral("种商品"));
    // The sum keeps the sign of the ledger amounts, so a loss books a negative fy_je. The row
    // bears the document's date and employee, and a sum of exactly 0 books nothing.
    if (total != 0)
        execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,fy_flag,de_sn,"
                               "fy_kmmc,fy_chk) values (?,?,?,?,?,?,?,?,?,'100001',?,'1')"),
                {djh, date, d.feeKind, total, uSn, d.feeStart + djh + QStringLiteral("成本差额"), gOperatorName,
                 d.feeKind, d.feeFlag, QStringLiteral("现金")});
}

void postBsby(const BsbyDef& d, const QString& djh)
{
    // A conflict with another PC runs the whole approval again.
    runTransaction([&d, &djh] { postBsbyOnce(d, djh); },
                   QStringLiteral("单据") + djh + QStringLiteral("未审核，可以重新审核。"));
}

} // namespace

void postBs(const QString& djh) { postBsby(kBsDef, djh); }
void postBy(const QString& djh) { postBsby(kByDef, djh); }

} // namespace velko
