/*
 * Approves a stocktake by turning each counted quantity into a difference against the stock as it
 * stands now. postKcpd takes its locks, approves the head and refreshes the lines' book
 * quantities; the 'pd' ledger rows are then written from those lines, and stock, goods totals,
 * walks and the cash entry all follow from the ledger rows. Everything sits in one transaction, so
 * a refusal halfway also undoes the head's approval. The remaining functions serve the steps
 * around it: testing for later business, finding the last stocktake, and listing and un-approving
 * the documents after it.
 */
#include "posting/postkcpd.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postcommon.h"
#include "posting/postlocks.h"
#include "posting/stockbook.h"
#include "posting/uncheck.h"

#include <QSet>
#include <vector>

namespace velko {

namespace {

// What the insert-select joins would silently leave out: refused by name.
void refuseMissing(const QString& djh, const QString& uSn, const QString& ckSn)
{
    const QString start = QStringLiteral("单据") + djh + QStringLiteral("不能审核：");
    if (getSqlValue(QStringLiteral("select u_sn from jxc_user where u_sn=?"), {uSn}).isEmpty())
        throw PostRefused(start + QStringLiteral("经办人（") + uSn + QStringLiteral("）已不存在！"));
    if (getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_sn=?"), {ckSn}).isEmpty())
        throw PostRefused(start + QStringLiteral("盘点仓库（") + ckSn + QStringLiteral("）已不存在！"));
    // Ordered by line id, so the message names the first missing goods in the order the lines were
    // entered.
    const QString gone = getSqlValue(QStringLiteral("select b.g_sn from jxc_kcpdsp b where b.gl_djh=? and not exists "
                                                    "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id"),
                                     {djh});
    if (!gone.isEmpty())
        throw PostRefused(start + QStringLiteral("商品（") + gone + QStringLiteral("）已不存在！"));
    // One line per goods: approval sets the stock from a line, so a second
    // line of the same goods would move the goods total twice.
    const QString twice = getSqlValue(
        QStringLiteral("select g_sn from jxc_kcpdsp where gl_djh=? group by g_sn having count(*)>1 order by g_sn"), {djh});
    if (!twice.isEmpty())
        throw PostRefused(start + QStringLiteral("商品（") + twice + QStringLiteral("）重复盘点！"));
}

// One difference row of the ledger joined with its line: sl and zje are the signed difference and
// its amount, pdSl the absolute count. The goods total needs the first, the warehouse stock the
// last.
struct PdRow {
    qint64 id;
    QString gSn;
    double sl, zje, pdSl, dj;
};

} // namespace

void postKcpd(const QString& djh)
{
    Transaction tx;
    // The number is locked before anything is read, so a second approval of the same stocktake
    // waits here and then finds the head no longer pending.
    lockDocuments({djh});
    {
        // Read without a status test because the head is still pending at this point. With no head
        // or no warehouse there is nothing to lock, and the steps below refuse the document.
        const QString ck = getSqlValue(QStringLiteral("select ck_sn from jxc_kcpd where gl_djh=? order by id"), {djh});
        if (!ck.isEmpty()) {
            PostingLocks locks;
            locks.goodsOfLines(QStringLiteral("jxc_kcpdsp"), djh, ck);
            lockDocumentGoods(locks);
        }
    }
    approvePendingHead(QStringLiteral("jxc_kcpd"), QStringLiteral("pd_status"), QStringLiteral("pd_checker"),
                       QStringLiteral("pd_chkrq"), djh);
    // Read again after the approval, now by status 1, so that date, warehouse and employee come
    // from the very head that was approved.
    const DataSet head = openQuerySelect(
        QStringLiteral("select u_sn,pd_rq,ck_sn from jxc_kcpd where gl_djh=? and pd_status=1 order by id"), {djh});
    const QString ck = head.text(QStringLiteral("ck_sn")), pdRq = head.text(QStringLiteral("pd_rq"));
    const QString uSn = head.text(QStringLiteral("u_sn"));
    refuseMissing(djh, uSn, ck);
    const QString today = todayText();

    // Gives each line its own id as id2. The insert below copies it into the ledger row, which is
    // how a row finds its way back to its line's count.
    execSql(QStringLiteral("update jxc_kcpdsp set id2=id where gl_djh=?"), {djh});
    // The book as it stands now (the line's captured one may be stale: stock
    // moved by documents dated before the stocktake but entered after the
    // line). Amounts of lines whose book moved are worked out again.
    const QString fresh = QStringLiteral("coalesce((select s.%1 from jxc_kcsp s where s.g_sn=jxc_kcpdsp.g_sn and "
                                         "s.ck_sn=? order by s.id limit 1),0)");
    // Cost times counted minus book: at cost 5, counted 8 and book 10, the amount is 5 × (8 − 10)
    // = −10. The subquery carries one placeholder for the warehouse, so each use of it needs ck
    // bound once more, in text order.
    const QString amount = isParaOn(gCsZjews)
        ? QStringLiteral("roundrule(coalesce(pd_dj,0)*(coalesce(pd_sl,0)-%1),%2)")
              .arg(fresh.arg(QStringLiteral("kc_sl")), QString::number(totalDecimals()))
        : QStringLiteral("coalesce(pd_dj,0)*(coalesce(pd_sl,0)-%1)").arg(fresh.arg(QStringLiteral("kc_sl")));
    // Must run before the next update: it finds the moved lines by comparing the captured kc_sl
    // with the fresh one, and after that update the two would be equal everywhere. Lines whose
    // book did not move keep the amount they were saved with.
    execSql(QStringLiteral("update jxc_kcpdsp set pd_zje=%1 where gl_djh=? and coalesce(kc_sl,0)<>%2")
                .arg(amount, fresh.arg(QStringLiteral("kc_sl"))),
            {ck, djh, ck});
    execSql(QStringLiteral("update jxc_kcpdsp set kc_sl=%1,kc_zsl=%2 where gl_djh=?")
                .arg(fresh.arg(QStringLiteral("kc_sl")), fresh.arg(QStringLiteral("kc_zsl"))),
            {ck, ck, djh});

    // Lines counted equal to the book get no ledger row and so cause no stock change, walk or
    // cost. Otherwise gl_sl is the signed difference and gl_sysl the count itself: counted 8
    // against 10 gives −2 and 8.
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,"
                "gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,"
                "gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,gl_note,gl_tax,gl_taxdj,gl_taxje,gl_je,gl_lsj,id2) "
                "select 'pd',b.gl_djh,c.pd_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.pd_dj,b.pd_sl-b.kc_sl,b.pd_zje,0,1,"
                "e.u_name,b.a_name,c.ck_sn,f.ck_name,'',?,d.gg_name,d.color_name,b.pd_sl,'',0,0,b.pd_dj,0,?,?,0,0,"
                "c.pd_note,0,b.pd_dj,0,b.pd_zje,0,b.id2 from jxc_kcpdsp b,jxc_kcpd c,jxc_goods d,jxc_user e,"
                "jxc_ckxx f where b.gl_djh=c.gl_djh and c.pd_status=1 and b.g_sn=d.g_sn and c.u_sn=e.u_sn and "
                "c.ck_sn=f.ck_sn and b.pd_sl<>b.kc_sl and b.gl_djh=? order by b.id"),
            {QStringLiteral("库存盘点"), gOperatorName, today, djh});
    // The first seven characters are the year and month, "2024-03" from "2024-03-15 10:20".
    initYhspKcsp(pdRq.left(7));

    // The rows just written, each with its line's count, paired in memory:
    // a join of the two was planned without the document's fresh rows in
    // the statistics and ran through the document's rows once per line.
    std::vector<PdRow> rows;
    {
        const QHash<qint64, LineQty> counted = linesById(QStringLiteral("jxc_kcpdsp"), djh, QStringLiteral("pd_sl"));
        FastStmt q(QStringLiteral("select id,g_sn,gl_sl,gl_zje,gl_dj,id2 from jxc_goodslist where gl_djh=? and "
                                  "gl_flag='pd' order by id"));
        q.exec({djh});
        while (q.next()) {
            const auto line = counted.constFind(q.int64(5));
            // The id alone is not enough: the goods code must agree too, compared through codeKey,
            // before a row may set stock from that line's count.
            if (line != counted.constEnd() && line->gKey == codeKey(q.text(1)))
                rows.push_back({q.int64(0), q.text(1), q.num(2), q.num(3), line->q, q.num(4)});
        }
    }
    StockLines lines;
    double total = 0;
    for (const PdRow& r : rows) {
        total += r.zje;
        // A goods counted in a warehouse that never held it gets its stock row here.
        lines.countStock(r.gSn, ck, r.pdSl, r.dj);
        // The goods total moves by the difference while the warehouse stock is set to the count.
        // With 8 counted against 10, the warehouse becomes 8 and the total drops by 2, leaving
        // what other warehouses hold untouched.
        lines.addGoodsStock(r.gSn, r.sl);
        lines.walk(r.id);
    }
    lines.finish();
    // The number logged is that of the lines with a difference, not of all lines counted.
    writeLog(QStringLiteral("库存盘点单通过") + djh + QStringLiteral("审核，共") + QString::number(rows.size()) +
             QStringLiteral("个商品"));
    // Totals keep their own decimals only when cs_zjews says so; otherwise
    // the sum is kept as computed (to the column's 8 places, so that the
    // noise of summed doubles neither shows nor writes a row for a sum of 0).
    total = roundRule(total, isParaOn(gCsZjews) ? totalDecimals() : 8);
    // Gains and losses are netted first, so −10 on one goods and +10 on another leave no cash
    // entry at all.
    if (total != 0) {
        // A negative sum is booked as an expense with flag 1, a positive one as income with flag
        // 2. The amount keeps its sign, so a shortage of 10 is stored as −10.
        const bool expense = total < 0;
        const QString lx = expense ? QStringLiteral("费用") : QStringLiteral("收入");
        execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,fy_flag,de_sn,"
                               "fy_kmmc,fy_chk) values (?,?,?,?,?,?,?,?,?,'100001',?,'1')"),
                {djh, pdRq, lx, total, uSn, QStringLiteral("商品盘点单") + djh + QStringLiteral("成本差额"), gOperatorName,
                 lx, expense ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("现金")});
    }
    tx.commit();
}

QString getPdMsg(const QString& djh, const QString& pdRq, const QString& ckSn)
{
    // The comparison is strict, so a row dated exactly pdRq does not block. Flags are not filtered
    // here, unlike in documentsAfter: the difference row of a later stocktake counts as business
    // too. Only the earliest written row's number is reported.
    const QString later = getSqlValue(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_djh<>'' and ck_sn=? and gl_kdrq>? and g_sn in "
                       "(select distinct g_sn from jxc_kcpdsp where gl_djh=?) order by id limit 1"),
        {ckSn, pdRq, djh});
    if (later.isEmpty())
        return {};
    return QStringLiteral("在【") + pdRq + QStringLiteral("】日期之后盘点的商品已发生业务，，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("单号为：【") + later + QStringLiteral("】，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("不能盘点，该盘点单 ") + djh + QStringLiteral(" 已作废！");
}

LastStocktake lastApprovedStocktake()
{
    // The highest id decides between stocktakes of the same date.
    const DataSet ds = openQuerySelect(
        QStringLiteral("select gl_djh,pd_rq from jxc_kcpd where pd_status=1 order by pd_rq desc,id desc limit 1"));
    return {ds.text(QStringLiteral("gl_djh")), ds.text(QStringLiteral("pd_rq"))};
}

QStringList documentsAfter(const QString& pdRq)
{
    // A document has a ledger row per line, hence distinct: the caller gets each number once.
    const DataSet ds = openQuerySelect(QStringLiteral("select distinct gl_djh from jxc_goodslist where gl_flag<>'pd' and "
                                                      "gl_flag<>'qc' and gl_kdrq>? order by gl_djh"),
                                       {pdRq});
    QStringList out;
    for (int i = 0; i < ds.rowCount(); ++i)
        out << ds.textAt(i, QStringLiteral("gl_djh"));
    return out;
}

void unCheckAfterStocktake(const QString& djh)
{
    // Production, department and voucher numbers stay approved.
    static const QSet<QString> kinds{QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("XS"),
                                     QStringLiteral("XT"), QStringLiteral("XH"), QStringLiteral("DB"),
                                     QStringLiteral("CF"), QStringLiteral("KB"), QStringLiteral("BS"),
                                     QStringLiteral("BY"), QStringLiteral("JH"), QStringLiteral("HH")};
    // The prefix is compared in upper case, so "xs001" counts as XS, while the number is passed on
    // as it was given. Other kinds return silently, without an error.
    if (kinds.contains(djh.left(2).toUpper()))
        unCheckByPrefix(djh);
}

QString unCheckAfterStocktakeMessage(int total, int done)
{
    return QStringLiteral("取消审核完成，共") + QString::number(total) + QStringLiteral("个单据，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("取消审核 ") + QString::number(done) + QStringLiteral(" 个单据。");
}

} // namespace velko
