/*
 * Builds the constant description from which the document frame runs purchase returns, together
 * with the checks that keep a return within its receipt and the stock. The checks run at three
 * moments: when goods are staged, when a line is edited, and when the document is saved or
 * approved. A whole return starts from a receipt number in gZdthDjh; takeOverReceipt copies the
 * lines, and cgthAfterSave marks the receipt and empties the global. Lines remember their source
 * in gl_djh2 (receipt) and idck (the receipt line's id2), and the quantity checks depend on that
 * pair.
 */
#include "purchasing/cgthkind.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/docreturn.h"
#include "docframe/staging.h"
#include "docframe/stockquestion.h"
#include "platform/prompt.h"
#include "posting/postdoc.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"
#include "purchasing/cgjhkind.h"
#include "purchasing/purchaseparty.h"

namespace velko {

namespace {

// The first text refuses; the second asks whether to go on into negative stock.
const doc::ShortStockTexts kShort{QStringLiteral("库存数量小于退货数量，不能退货！"),
                                  QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?")};

// Only the exact texts "0" and "False" mean off. Anything else, an empty value included, counts as
// on.
bool flagOn(const QString& v) { return v != QLatin1String("0") && v != QLatin1String("False"); }

// Lines taken from a receipt may not return more than its line received.
QString overReceiptRefusal(const QString& djh)
{
    // Quantities are summed per goods and receipt line before comparing, because several return
    // lines may draw on one receipt line. With 10 received, lines of 6 and 5 each pass
    // cgthLineCheck, but their sum of 11 is refused here. Lines without a receipt (idck 0 or empty
    // gl_djh2) are left out, and the 0.000001 absorbs rounding in the stored quantities.
    const DataSet r = openQuerySelect(
        QStringLiteral("select a.g_sn,a.gl_djh2 from (select g_sn,gl_djh2,idck,sum(th_zsl) as sl from jxc_thsp "
                       "where gl_djh=? and idck>0 and gl_djh2<>'' group by g_sn,gl_djh2,idck) a,jxc_jhsp b "
                       "where b.gl_djh=a.gl_djh2 and b.id2=a.idck and b.g_sn=a.g_sn and a.sl>b.jh_zsl+0.000001 "
                       "order by a.g_sn"),
        {djh});
    // Only the first offending goods is named; the next one shows up at the following attempt.
    if (r.isEmpty())
        return {};
    return QStringLiteral("“") + r.text(QStringLiteral("g_sn")) + QStringLiteral("”的退货数量大于进货单") +
           r.text(QStringLiteral("gl_djh2")) + QStringLiteral("的进货数量，不能退货！");
}

// Save and approval: the receipt's quantities, then the warehouse's stock
// of the summed base quantities.
bool cgthStockCheck(const QString& djh, const QString& ckSn)
{
    // The receipt limit comes first because it cannot be overridden, while a stock shortage may
    // end in a question the user can accept.
    const QString over = overReceiptRefusal(djh);
    if (!over.isEmpty()) {
        prompt().information(kCaptionSystem, over);
        return false;
    }
    return returnStockOk(djh, ckSn);
}

void cgthAfterSave(const QString& djh)
{
    // Empty for an ordinary return, which marks nothing.
    if (gZdthDjh.isEmpty())
        return;
    // Mark before clearing, since the mark needs the receipt number. If the global kept its value,
    // the next ordinary return saved would be marked against the same receipt.
    doc::markReturnedWhole(doc::receiptSource(), gZdthDjh, djh);
    gZdthDjh.clear();
}

// The goods that may be returned from the warehouse: with the supplier
// restriction (cs_ct) only goods of the supplier's approved receipts, with
// negative stock not allowed (cs_kc off) only goods in stock there.
void cgthGoodsList(const doc::GoodsListFilter& f, doc::GoodsListSql& s)
{
    // The columns are qualified with a, so each of the four statements has to give the goods that
    // alias.
    const QString cols =
        QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_cgpl");
    // Two settings pick one of four statements. Goods with no stock in the warehouse show the
    // difference: they are listed with 0 when negative stock is allowed and missing when it is
    // not.
    const bool bySupplier = flagOn(gCsCt);
    const bool negative = isParaOn(gCsKc);
    const QString cls = f.classSn.isEmpty() ? QString() : QStringLiteral(" and a.gc_sn=?");
    // The stock column is b.kc_sl in every statement (sort mode "2").
    s.mode = QStringLiteral("2");
    s.orderBy = QStringLiteral("a.g_cgpl desc,a.g_sn");
    // The supplier's goods come from approved receipts into any warehouse. The left join keeps
    // goods that have no stock row here, and coalesce turns their missing quantity into 0.
    if (bySupplier && negative) {
        s.base = QStringLiteral("select %1,coalesce(b.kc_sl,0) as kc_sl from (select m.* from jxc_goods m inner join "
                                "(select distinct x.g_sn from jxc_jhsp x,jxc_jhd y where x.gl_djh=y.gl_djh and "
                                "y.j_status=1 and y.ghs_sn=?) n on m.g_sn=n.g_sn) a left outer join (select g_sn,kc_sl "
                                "from jxc_kcsp where ck_sn=?) b on a.g_sn=b.g_sn where a.g_jy=0 and a.g_sn<>'00000000'")
                     .arg(cols);
        // Values follow the order of the question marks in the text: the supplier sits in the
        // inner select, ahead of the warehouse.
        s.params = {f.ghsSn, f.ckSn};
    } else if (bySupplier) {
        // Here the receipts must also have gone into this warehouse, and the inner join drops
        // goods without positive stock. The warehouse is therefore bound twice, around the
        // supplier.
        s.base = QStringLiteral("select %1,b.kc_sl from jxc_goods a,(select distinct x.g_sn from jxc_jhsp x,jxc_jhd y "
                                "where x.gl_djh=y.gl_djh and y.j_status=1 and y.ck_sn=? and y.ghs_sn=?) n,jxc_kcsp b "
                                "where a.g_sn=n.g_sn and a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and "
                                "b.ck_sn=? and b.kc_sl>0")
                     .arg(cols);
        s.params = {f.ckSn, f.ghsSn, f.ckSn};
    } else if (negative) {
        // No supplier condition: every goods that is not disabled by g_jy is offered, apart from
        // the reserved number, with or without a stock row.
        s.base = QStringLiteral("select %1,coalesce(b.kc_sl,0) as kc_sl from jxc_goods a left outer join (select "
                                "g_sn,kc_sl from jxc_kcsp where ck_sn=?) b on a.g_sn=b.g_sn where a.g_jy=0 and "
                                "a.g_sn<>'00000000'")
                     .arg(cols);
        s.params = {f.ckSn};
    } else {
        s.base = QStringLiteral("select distinct %1,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and "
                                "a.g_jy=0 and a.g_sn<>'00000000' and b.ck_sn=? and b.kc_sl>0")
                     .arg(cols);
        s.params = {f.ckSn};
    }
    // The class condition goes on last, so its value must also be the last parameter. This works
    // because each statement above ends inside its where clause; one ending in group by or order
    // by would break it.
    s.base += cls;
    if (!f.classSn.isEmpty())
        s.params << f.classSn;
}

// A goods staged with defaults: one question (or refusal) per add action
// for the goods whose stock there is below the quantity.
bool cgthStageCheck(const QString& gSn, double qty, const QString& ckSn, QString& flag)
{
    // flag belongs to the caller and carries the outcome from one goods to the next, so it has to
    // be the same variable throughout one add action.
    return doc::outboundStageOk(textNum(getKcSl(ckSn, gSn)), flag, kShort, qty);
}

// The line editor's OK: a line taken from a receipt returns at most its
// receipt line; the line alone against the warehouse's stock.
bool cgthLineCheck(const QString& gSn, double zsl, const QString& ckSn, const QString& table, qint64 id)
{
    QString ck = ckSn;
    // Only rows of jxc_thsp have a head and a source to look up. An id from another table could
    // match an unrelated return line, hence the test of the table name.
    if (table == QLatin1String("jxc_thsp") && id > 0) {
        const DataSet line =
            openQuerySelect(QStringLiteral("select gl_djh,gl_djh2,idck from jxc_thsp where id=?"), {id});
        if (!line.isEmpty()) {
            // A line of a saved (pending) return: the warehouse of its head.
            const QString headCk = getSqlValue(QStringLiteral("select ck_sn from jxc_thd where gl_djh=? order by id"),
                                               {line.text(QStringLiteral("gl_djh"))});
            // The saved head decides over the warehouse passed in; without one the argument
            // stands.
            if (!headCk.isEmpty())
                ck = headCk;
            const QString src = line.text(QStringLiteral("gl_djh2"));
            const qint64 idck = line.value(QStringLiteral("idck")).toLongLong();
            // The same condition as in overReceiptRefusal: a line without a source is held to the
            // stock only.
            if (!src.isEmpty() && idck > 0) {
                const DataSet rl = openQuerySelect(
                    QStringLiteral("select jh_zsl from jxc_jhsp where gl_djh=? and id2=? and g_sn=?"), {src, idck, gSn});
                // Compares this line alone, in base units: against 12 received, 12 passes and 12.5
                // is refused. When no receipt line matches, there is no limit to apply and the
                // stock check decides.
                if (!rl.isEmpty() && zsl > rl.number(QStringLiteral("jh_zsl")) + 0.000001) {
                    prompt().information(kCaptionSystem, QStringLiteral("“") + gSn +
                                                              QStringLiteral("”的退货数量大于进货单") + src +
                                                              QStringLiteral("的进货数量，不能退货！"));
                    return false;
                }
            }
        }
    }
    // Other lines of the same goods are not counted here; cgthStockCheck looks at the whole
    // document on saving.
    return doc::outboundStockOk(textNum(getKcSl(ck, gSn)), zsl, kShort);
}

doc::DocKind makePurchaseReturnKind()
{
    // Setters and assignments run in order and a later one wins, so the shared setup stands before
    // the fields particular to returns.
    doc::DocKind k;
    setPurchaseParty(k);
    k.prefix = QStringLiteral("CT");
    k.tag = QStringLiteral("cgth");
    k.caption = QStringLiteral("采购退货");
    k.pickerCaption = QStringLiteral("增加商品(采购退货)");
    k.editorCaption = QStringLiteral("商品信息(采购退货)");
    k.pendingCaption = QStringLiteral("待审核退货单");
    k.headTable = QStringLiteral("jxc_thd");
    k.lineTable = QStringLiteral("jxc_thsp");
    doc::setReturnColumns(k);
    // Set after setReturnColumns so that this date column is the one that holds.
    k.hDate = QStringLiteral("th_thrq");
    k.pickerTag = QStringLiteral("th");
    k.warehouseLabel = QStringLiteral("出货仓库：");
    k.dateLabel = QStringLiteral("退货日期：");
    k.rightEntry = 4;
    k.rightCheck = 5;
    k.rightUncheck = 6;
    k.saveApproveQuestion = doc::approveSaveQuestion(QStringLiteral("进退货查询"));
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("退货单"), QStringLiteral("待审核"),
                                           QStringLiteral("退货单"));
    k.logPending = QStringLiteral("增加未审核采购退货单");
    // The cost right is tested first: a user who may not see costs gets cgth2.fr3 even when a
    // template of one's own is configured in gPrinCgth.
    k.templateFile = [] {
        if (!gCanSeeCbj)
            return QStringLiteral("cgth2.fr3");
        return gPrinCgth.isEmpty() ? QStringLiteral("cgth.fr3") : gPrinCgth;
    };
    k.prinKindWord = QStringLiteral("cgth");
    k.post = postCgth;
    // From here on the frame calls back into this code: stockCheck before a save or approval goes
    // through, afterSave once the number is known, afterDelete to undo the mark that afterSave
    // set.
    k.stockCheck = cgthStockCheck;
    k.afterSave = cgthAfterSave;
    k.afterDelete = clearReturnMark;
    k.goodsList = cgthGoodsList;
    k.stageCheck = cgthStageCheck;
    k.lineCheck = cgthLineCheck;
    // Calling cgjhKind() during this build is fine because the receipt kind does not call
    // cgthKind() while it is built. Its address stays valid as the kind is a static.
    k.historyKind = &cgjhKind();
    k.historyPick = doc::HistoryPick::PriceAndQuantityUntaxed;
    // The return's money comes in.
    k.texts = {{QStringLiteral("due"), QStringLiteral("应收金额：")},
               {QStringLiteral("paid"), QStringLiteral("实收金额：")},
               {QStringLiteral("account"), QStringLiteral("同时选择收款账户：")},
               // gl_djh2 holds the receipt of a whole return, not shown on the lines.
               {QStringLiteral("lineRef"), QString()}};
    // Must follow the assignment above, which replaces the whole map and would drop texts put in
    // earlier.
    doc::setReturnMenuTexts(k);

    // Pending and approved tabs. Deleting asks for no right.
    k.ledgerFlag = QStringLiteral("ct");
    k.typeName = QStringLiteral("采购退货");
    k.logDelete = QStringLiteral("删除采购退货单：");
    k.logDeleteEmpty = QStringLiteral("因删除单据的所有商品而删除采购退货单：");
    k.unCheck = unCheckCgth;
    k.listTemplates = QStringLiteral("cgth");
    k.docTableTitle = QStringLiteral("供货商采购退货单据表");
    k.headerChangeForm = QStringLiteral("TF_ModiDateJh");
    return k;
}

} // namespace

// Built at the first call and shared from then on, so the reference can be kept.
const doc::DocKind& cgthKind()
{
    static const doc::DocKind k = makePurchaseReturnKind();
    return k;
}

bool returnStockOk(const QString& djh, const QString& ckSn)
{
    // An empty text from checkKcSl means the stock suffices. Otherwise cs_kc decides: when on, the
    // text is put as a question and the answer is the result; when off, the return is refused.
    const QString m = checkKcSl(djh, ckSn, QStringLiteral("CT"));
    if (m.isEmpty())
        return true;
    if (isParaOn(gCsKc))
        return prompt().question(kCaptionRemind, m);
    // The approval asks within its operation: the refusal is told after it.
    tellAfterOperation(m);
    return false;
}

bool takeOverReceipt(doc::DocEntry& e, const QString& receipt)
{
    // Columns and values pair up by position. The four question marks are the new document number,
    // a_name, a_key and, last, the receipt number. Writing gl_djh into gl_djh2 and id2 into idck
    // is what ties each return line to its receipt line; without these two the quantity limits
    // would skip the lines. Sorting by id keeps the receipt's line order.
    return doc::takeOverWhole(e, cgjhKind(), doc::receiptSource(), receipt,
                              QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,a_key,th_je,"
                                             "th_tax,th_taxdj,th_taxje,th_zsl,dw_name,g_sptm,th_dzl,th_bz,id2,gl_djh2,idck) "
                                             "select ?,g_sn,jh_dj,jh_sl,jh_zje,?,?,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_zsl,"
                                             "dw_name,g_sptm,jh_dzl,jh_bz,0,gl_djh,id2 from jxc_jhsp where gl_djh=? "
                                             "order by id"));
}

// Fits the afterDelete hook, which passes only the number, by adding the receipt as the source
// whose mark is cleared.
void clearReturnMark(const QString& djh) { doc::clearReturnMark(doc::receiptSource(), djh); }

} // namespace velko
