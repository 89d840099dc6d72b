#include "sales/xsthkind.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/barcodeentry.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/docreturn.h"
#include "docframe/staging.h"
#include "platform/prompt.h"
#include "posting/ledger.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"
#include "sales/salesparty.h"
#include "sales/spxskind.h"

namespace velko {

namespace {

using doc::DocEntry;
using doc::DocHeader;
using doc::HeadRow;
using doc::LineValues;

bool flagOn(const QString& v) { return v != QLatin1String("0") && v != QLatin1String("False"); }
// Returns only of goods sold to the customer (an empty value counts as on).
bool byCustomer() { return flagOn(gCsXt); }
double unitFactor(const LineValues& v) { return v.sl != 0 ? v.zsl / v.sl : 1.0; }

// Cost of a line per its own unit: a line taken from a sale comes back at
// that sale line's cost, any other at the warehouse's cost on the return's date.
double returnLineCost(const LineValues& v, const DocHeader& h)
{
    const double f = unitFactor(v);
    if (v.rowId > 0) {
        const DataSet src = openQuerySelect(
            QStringLiteral("select b.ls_cbj,b.g_zhxs from jxc_xsthsp a,jxc_lsxssp b where a.id=? and "
                           "b.gl_djh=a.gl_djh2 and b.id2=a.idck and b.g_sn=a.g_sn and a.idck>0 order by b.id"),
            {v.rowId});
        if (!src.isEmpty()) {
            const double zhxs = src.number(QStringLiteral("g_zhxs"));
            return src.number(QStringLiteral("ls_cbj")) / (zhxs != 0 ? zhxs : 1.0) * f;
        }
    }
    return getCkCbj(v.gSn, h.ckSn, h.date) * f;
}

// Cost, total cost, retail price and factor of a line (prefix th_) or staged row (ts_).
void costColumns(HeadRow& x, const LineValues& v, const DocHeader& h, const QString& p, const QString& factorCol)
{
    const double c = returnLineCost(v, h);
    x << qMakePair(p + QStringLiteral("cbj"), QVariant(c))
      << qMakePair(p + QStringLiteral("zcb"), QVariant(doc::storedAmount(c * v.sl)))
      << qMakePair(p + QStringLiteral("lsj"), QVariant(spxsRetailPrice(v.gSn, v.dwName)))
      << qMakePair(factorCol, QVariant(unitFactor(v)));
}

void xsthLineExtra(HeadRow& x, const LineValues& v, const DocHeader& h)
{
    costColumns(x, v, h, QStringLiteral("th_"), QStringLiteral("g_zhxs"));
    x << qMakePair(QStringLiteral("th_zhje"), QVariant(v.zje));
}

void xsthStagedExtra(HeadRow& x, const LineValues& v, const DocHeader& h)
{
    costColumns(x, v, h, QStringLiteral("ts_"), QStringLiteral("ts_zhdj"));
}

QVector<QPair<QString, QString>> xsthStagedCopy()
{
    return {{QStringLiteral("th_cbj"), QStringLiteral("coalesce(ts_cbj,0)")},
            {QStringLiteral("th_zcb"), QStringLiteral("coalesce(ts_zcb,0)")},
            {QStringLiteral("th_lsj"), QStringLiteral("coalesce(ts_lsj,0)")},
            {QStringLiteral("th_zhje"), QStringLiteral("ts_zje")},
            {QStringLiteral("g_zhxs"), QStringLiteral("coalesce(nullif(ts_zhdj,0),1)")},
            {QStringLiteral("gl_djh2"), QStringLiteral("coalesce(gl_djh2,'')")},
            {QStringLiteral("idck"), QStringLiteral("coalesce(idck,0)")}};
}

// A quantity edited in a grid: the line's total cost follows it.
void xsthCellEdited(const QString& table, qint64 id, doc::LineField f)
{
    if (f != doc::LineField::Sl)
        return;
    const QString t = QString::number(doc::totalDecimals());
    if (table == QLatin1String("jxc_tempspxf2"))
        execSql(QStringLiteral("update jxc_tempspxf2 set ts_zcb=roundrule(ts_cbj*ts_sl,%1) where id=?").arg(t), {id});
    else
        execSql(QStringLiteral("update jxc_xsthsp set th_zcb=roundrule(th_cbj*th_sl,%1) where id=?").arg(t), {id});
}

// The goods a customer may return into the warehouse: with the customer
// restriction only goods of his approved sales out of that warehouse that
// have a stock row there (its stock shown), otherwise every goods with the
// total stock. No stock condition: goods come in.
void xsthGoodsList(const doc::GoodsListFilter& f, doc::GoodsListSql& s)
{
    static const QString cols =
        QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_sj,a.g_jj,a.g_xspl");
    const QString cls = f.classSn.isEmpty() ? QString() : QStringLiteral(" and a.gc_sn=?");
    s = {};
    s.orderBy = QStringLiteral("a.g_xspl desc,a.g_sn");
    if (byCustomer()) {
        s.mode = QStringLiteral("2");
        s.base = QStringLiteral("select %1,b.kc_sl from jxc_goods a,(select distinct x.g_sn from jxc_lsxssp x,"
                                "jxc_lsxsd y where x.gl_djh=y.gl_djh and y.ls_status=1 and y.ck_sn=? and y.kh_sn=?) n,"
                                "jxc_kcsp b where a.g_sn=n.g_sn and a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' "
                                "and b.ck_sn=?%2")
                     .arg(cols, cls);
        s.params = {f.ckSn, f.ghsSn, f.ckSn};
    } else {
        s.mode = QStringLiteral("1");
        s.base = QStringLiteral("select %1,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000'%2")
                     .arg(cols, cls);
    }
    if (!f.classSn.isEmpty())
        s.params << f.classSn;
}

// The goods, not the barcode its sale lines carried: a barcode changed on
// the goods card since, or a line entered without one, still counts. With
// the restriction (cs_xt) only goods sold to the customer from this warehouse.
QString xsthScanRefusal(const DocEntry& e, const QString& g)
{
    if (isParaOn(gCsXt) &&
        getSqlValue(QStringLiteral("select x.g_sn from jxc_lsxssp x,jxc_lsxsd y where x.gl_djh=y.gl_djh and "
                                   "y.ls_status=1 and y.ck_sn=? and y.kh_sn=? and x.g_sn=? order by x.id limit 1"),
                    {e.header.ckSn, e.header.partySn, g})
            .isEmpty())
        return QStringLiteral("当前客户销售的商品没有找到与该条码匹配的商品，请检查！");
    return {};
}

// The customer's price of the unit scanned (an extra barcode with a note
// stays in the base unit), the default tax rate.
bool xsthScannedLine(DocEntry&, LineValues& v)
{
    const doc::ScannedUnit u =
        isParaOn(gCsFzdw) && getSqlValue(QStringLiteral("select g_tmbz from jxc_goodstm where g_sn=? and g_sptm=?"),
                                         {v.gSn, v.sptm})
                                 .isEmpty()
            ? doc::scannedUnit(v.gSn, v.sptm)
            : doc::baseUnit(v.gSn);
    const double dj = roundRule(spxsDefaultPrice(v.gSn, u.priceUnit()), doc::priceDecimals());
    const double tax = textNum(gCsTax);
    v.dj = dj;
    v.zsl = u.factor;
    v.tax = tax;
    v.taxdj = roundRule(dj * (1 + tax / 100.0), doc::priceDecimals());
    v.je = doc::storedAmount(dj);
    v.taxje = doc::storedAmount(dj * tax / 100.0);
    v.zje = doc::storedAmount(dj * (1 + tax / 100.0));
    v.dwName = u.unit;
    return true;
}

// A second scan is a quantity typed one higher: the line's own rules recompute it.
void xsthCountUp(DocEntry& e, qint64 id, const LineValues&)
{
    const double sl = getSqlNumber(QStringLiteral("select th_sl from jxc_xsthsp where id=?"), {id});
    e.setChange(id, doc::LineField::Sl, QString::number(sl + 1, 'g', 15));
}

// The save of a whole return: the sale may have been returned whole
// meanwhile (another window or computer).
bool xsthSaveCheck(DocEntry&)
{
    if (gZdthDjh.isEmpty() || !doc::isReturnedWhole(doc::saleSource(), gZdthDjh))
        return true;
    prompt().information(kCaptionSystem, doc::returnedWholeText());
    return false;
}

void xsthAfterSave(const QString& djh)
{
    if (gZdthDjh.isEmpty())
        return;
    doc::markReturnedWhole(doc::saleSource(), gZdthDjh, djh);
    gZdthDjh.clear();
}

doc::DocKind makeSalesReturnKind()
{
    const doc::DocKind& sale = spxsKind();
    doc::DocKind k;
    k.prefix = QStringLiteral("XT");
    k.tag = QStringLiteral("xsth");
    k.caption = QStringLiteral("销售退货");
    k.pickerCaption = QStringLiteral("增加商品(销售退货)");
    k.editorCaption = QStringLiteral("商品信息(销售退货)");
    k.pendingCaption = QStringLiteral("待审核退货单");
    k.headTable = QStringLiteral("jxc_xsthd");
    k.lineTable = QStringLiteral("jxc_xsthsp");
    doc::setReturnColumns(k);
    k.hDate = QStringLiteral("th_xsrq");

    // The customer, as on the sale.
    setSalesParty(k);
    k.partyAddable = false;
    k.orderParam = sale.orderParam;
    // Lines are costed for the customer and warehouse they were entered for.
    k.warehouseLockedByLines = true;
    k.partyLockedByLines = true;

    k.pickerTag = QStringLiteral("xsth");
    k.warehouseLabel = QStringLiteral("收货仓库：");
    k.dateLabel = QStringLiteral("收货日期：");
    k.rightEntry = 4;
    k.rightCheck = 5;
    k.rightUncheck = 6;

    k.saveApproveQuestion = doc::approveSaveQuestion(QStringLiteral("销售退货查询"));
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("退货单"), QStringLiteral("待审核"),
                                           QStringLiteral("退货单"));
    k.logPending = QStringLiteral("增加未审核销售退货单");
    k.templateFile = [] { return gPrinXsth.isEmpty() ? QStringLiteral("xsth.fr3") : gPrinXsth; };
    k.prinKindWord = QStringLiteral("xsth");

    k.defaultPrice = spxsDefaultPrice;
    k.approveOnSave = sale.approveOnSave;
    k.post = postXsth;
    k.saveCheck = xsthSaveCheck;
    k.afterSave = xsthAfterSave;
    k.afterDelete = [](const QString& djh) { doc::clearReturnMark(doc::saleSource(), djh); };
    k.goodsList = xsthGoodsList;
    k.historyKind = &sale;
    k.retailPrice = spxsRetailPrice;

    // Pending and approved tabs.
    k.ledgerFlag = QStringLiteral("xt");
    k.typeName = QStringLiteral("顾客退货");
    k.logDelete = QStringLiteral("删除销售退货单：");
    k.logDeleteEmpty = QStringLiteral("因删除单据的所有商品而删除销售退货单：");
    k.unCheck = unCheckXsth;
    k.listTemplates = QStringLiteral("xsth");
    k.docTableTitle = QStringLiteral("顾客退货单据表");
    k.headerChangeForm = QStringLiteral("TF_ModiDateXs");
    k.paidStaysOnAccount = [] { return isParaOn(gCsXsje); };

    // Sales prices and the sale's texts, with the return's own.
    k.priceRight = QStringLiteral("xs");
    k.texts = sale.texts;
    k.texts.insert(QStringLiteral("btnAddOld"), QStringLiteral("添加商品(F2)"));
    k.texts.insert(QStringLiteral("due"), QStringLiteral("应付金额："));
    k.texts.insert(QStringLiteral("paid"), QStringLiteral("实付金额："));
    k.texts.insert(QStringLiteral("account"), QStringLiteral("同时选择付款账户："));
    k.texts.insert(QStringLiteral("editorPrice"), QStringLiteral("退货单价："));
    k.texts.insert(QStringLiteral("restLabel"), QStringLiteral("余款记入应收帐款"));
    // The sale's own query-tab list print and batch print.
    k.texts.remove(QStringLiteral("queryLxdy"));
    k.texts.remove(QStringLiteral("djbTitleAll"));
    doc::setReturnMenuTexts(k);
    k.goodsPriceCol = QStringLiteral("g_sj");
    k.ownLinesTotal = true;
    k.paidFollowsDue = sale.paidFollowsDue;
    k.lineExtra = xsthLineExtra;
    k.stagedExtra = xsthStagedExtra;
    k.stagedCopy = xsthStagedCopy;
    k.barcode.notFoundText = QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！");
    k.barcode.refusal = xsthScanRefusal;
    k.barcode.line = xsthScannedLine;
    k.barcode.countUp = xsthCountUp;
    k.cellEdited = xsthCellEdited;
    return k;
}

} // namespace

const doc::DocKind& xsthKind()
{
    static const doc::DocKind k = makeSalesReturnKind();
    return k;
}

bool takeOverSale(DocEntry& e, const QString& sale, bool withInvoice)
{
    double paid = 0;
    const bool taken = doc::takeOverWhole(
        e, spxsKind(), doc::saleSource(), sale,
        QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_dzl,th_zje,a_name,a_key,th_je,th_tax,"
                       "th_taxdj,th_taxje,th_zsl,dw_name,g_sptm,th_lsj,th_cbj,th_zcb,g_zhxs,th_bz,th_zhje,id2,gl_djh2,idck) "
                       "select ?,g_sn,ls_dj,ls_sl,ls_dzl,ls_zje,?,?,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_zsl,dw_name,g_sptm,"
                       "ls_lsj,ls_cbj,ls_zcb,g_zhxs,ls_bz,ls_zje,0,gl_djh,id2 from jxc_lsxssp where gl_djh=? order by id"),
        [&](const DataSet& h) {
            paid = h.number(QStringLiteral("ls_sfje"));
            if (withInvoice) {
                e.header.fpno = h.text(QStringLiteral("ls_fpno"));
                e.header.fpje = h.number(QStringLiteral("ls_fpje"));
            }
        });
    if (!taken)
        return false;
    // The payable comes from the lines without the pseudo goods.
    e.header.paid = paid;
    e.updateBottomJe();
    return true;
}

} // namespace velko
