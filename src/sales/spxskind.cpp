/*
 * Describes the sale to the document frame: makeSaleKind fills one structure with labels, columns,
 * rights and functions, and spxsKind hands out its single instance. The frame reaches the
 * file-local functions through that structure. Lines enter jxc_lsxssp by several routes: written
 * directly, copied from the staging table jxc_tempspxf2, scanned, imported from a sheet, taken
 * from a kit's parts or copied from a source document. Cost, shipped quantity, retail price and
 * unit factor have to mean the same on each route, so a change to one of them touches several
 * functions here.
 */
#include "sales/spxskind.h"

#include "sales/spxs_add2.h"
#include "sales/salesparty.h"

#include "core/datamodule.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/dxje.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/barcodeentry.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/dockind.h"
#include "docframe/lineeditor.h"
#include "docframe/lineimport.h"
#include "docframe/staging.h"
#include "docframe/stockquestion.h"
#include "docframe/tradekind.h"
#include "platform/clock.h"
#include "platform/formatfloat.h"
#include "platform/numtext.h"
#include "platform/prompt.h"
#include "posting/balance.h"
#include "posting/ledger.h"
#include "posting/postdoc.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"

namespace velko {

namespace {

using doc::DocEntry;
using doc::DocHeader;
using doc::HeadRow;
using doc::LineValues;

// On, the picker also lists goods whose stock is zero or below; off, it lists only goods with
// stock above zero.
bool kcOn() { return isParaOn(gCsKc); }
// On, a sale line is written with shipped quantity 0; off, the whole sold quantity counts as
// shipped at once.
bool spck() { return isParaOn(gCsSpck); }
// Base units in one unit of the line: 24 base units on a quantity of 2 give 12. A zero quantity
// gives 1, which avoids the division by zero.
double factorOf(const LineValues& v) { return v.sl != 0 ? v.zsl / v.sl : 1.0; }
double priceRound(double v) { return roundRule(v, doc::priceDecimals()); }

const doc::ShortStockTexts kSaleShort{QStringLiteral("库存数量小于销售数量，不能出库！"),
                                      QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?")};

// The customer's prepayment must cover what the sale leaves on account.
bool askPrepayment(const QString& khSn, double rest)
{
    // The balance up to the last possible date is what the customer owes, so a prepayment is its
    // negative: a balance of -500 gives 500.
    const double prepay = 0.0 - textNum(getLjjeAt(khSn, QStringLiteral("kh"), QStringLiteral("0"), QStringLiteral("9999-12-31")));
    // The small tolerance absorbs binary rounding, so a prepayment of 500 covers a rest of 500
    // even if the subtraction left a tiny remainder.
    if (prepay >= rest - 0.0000001)
        return true;
    return prompt().question(kCaptionRemind, QStringLiteral("该客户当前的预付款余额为：") + numText(prepay) +
                                                 QStringLiteral("，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？"));
}

// Head columns of the sale that the frame does not write itself.
void spxsHeadRow(HeadRow& row, const DocHeader& h)
{
    doc::tradeHeadRow(row, h, QStringLiteral("ls_"));
    doc::feeHeadRow(row, h, QStringLiteral("ls_"));
    // A new head starts with these amounts and flags at 0. A header discount of zero or below is
    // stored as 1, which is no discount, because the amounts are multiplied by it.
    row << qMakePair(QStringLiteral("ls_yhje"), QVariant(0)) << qMakePair(QStringLiteral("ls_kmmc"), QVariant(h.kmmc))
        << qMakePair(QStringLiteral("ls_th"), QVariant(0)) << qMakePair(QStringLiteral("ls_hkje"), QVariant(0))
        << qMakePair(QStringLiteral("ls_dhbz"), QVariant(0))
        << qMakePair(QStringLiteral("ls_dzl"), QVariant(h.dzl > 0 ? h.dzl : 1.0));
}

// Cost, shipped quantity, retail price, first price and factor of a line written by a writer.
// The cost per base unit of a line: typed in the editor, else the warehouse's at the document date.
double lineCost(const LineValues& v, const DocHeader& h)
{
    // A typed cost of 0 is a real cost; only a negative value sends the lookup to the warehouse.
    return v.cbj2 >= 0 ? v.cbj2 : getCkCbj(v.gSn, h.ckSn, h.date);
}

// Adds the sale's own columns to a line written straight into the sale table. With base cost 2,
// quantity 3 and 36 base units the factor is 12, so ls_cbj2 is 2, ls_cbj is 24 and ls_zcb is 72
// before storedAmount. An empty t_zp makes it an ordinary line, not a gift.
void spxsLineExtra(HeadRow& x, const LineValues& v, const DocHeader& h)
{
    const double f = factorOf(v);
    const double k = lineCost(v, h);
    x << qMakePair(QStringLiteral("ls_cbj2"), QVariant(k)) << qMakePair(QStringLiteral("ls_cbj"), QVariant(k * f))
      << qMakePair(QStringLiteral("ls_zcb"), QVariant(doc::storedAmount(k * f * v.sl)))
      << qMakePair(QStringLiteral("ls_cksl"), QVariant(spck() ? 0.0 : v.sl))
      << qMakePair(QStringLiteral("ls_lsj"), QVariant(spxsRetailPrice(v.gSn, v.dwName)))
      << qMakePair(QStringLiteral("ls_zhje"), QVariant(v.dj)) << qMakePair(QStringLiteral("g_zhxs"), QVariant(f))
      << qMakePair(QStringLiteral("t_zp"), QVariant(QString()));
}

// Stages the same cost figures under ts_ names, with the factor in ts_zhdj. spxsStagedCopy maps
// them back to the sale's columns, so the two have to change together. The shipped quantity is not
// staged here; it is decided at the copy.
void spxsStagedExtra(HeadRow& x, const LineValues& v, const DocHeader& h)
{
    const double f = factorOf(v);
    const double k = lineCost(v, h);
    x << qMakePair(QStringLiteral("ts_cbj2"), QVariant(k)) << qMakePair(QStringLiteral("ts_cbj"), QVariant(k * f))
      << qMakePair(QStringLiteral("ts_zcb"), QVariant(doc::storedAmount(k * f * v.sl)))
      << qMakePair(QStringLiteral("ts_lsj"), QVariant(spxsRetailPrice(v.gSn, v.dwName)))
      << qMakePair(QStringLiteral("ts_zhdj"), QVariant(f));
}

// Pairs each column of the sale line with the SQL expression that fills it from a staged row.
// Nulls become 0 or empty text in the coalesced columns, and a null or zero factor becomes 1,
// since later updates multiply quantities and costs by it. The shipping parameter is read at this
// moment, not when the line was staged.
QVector<QPair<QString, QString>> spxsStagedCopy()
{
    return {{QStringLiteral("ls_cbj"), QStringLiteral("coalesce(ts_cbj,0)")},
            {QStringLiteral("ls_zcb"), QStringLiteral("coalesce(ts_zcb,0)")},
            {QStringLiteral("ls_cbj2"), QStringLiteral("coalesce(ts_cbj2,0)")},
            {QStringLiteral("g_zhxs"), QStringLiteral("coalesce(nullif(ts_zhdj,0),1)")},
            {QStringLiteral("ls_lsj"), QStringLiteral("coalesce(ts_lsj,0)")},
            {QStringLiteral("ls_zhje"), QStringLiteral("ts_zje")},
            {QStringLiteral("ls_cksl"), spck() ? QStringLiteral("0") : QStringLiteral("ts_sl")},
            {QStringLiteral("t_zp"), QStringLiteral("coalesce(t_zp,'')")},
            {QStringLiteral("gl_djh3"), QStringLiteral("coalesce(gl_djh2,'')")},
            {QStringLiteral("idck"), QStringLiteral("coalesce(idck,0)")}};
}

// The goods lists of the sale picker: by negative stock allowed, the
// customer's goods and the warehouse's goods.
void spxsGoodsList(const doc::GoodsListFilter& f, doc::GoodsListSql& s)
{
    static const QString cols =
        QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_sj,a.g_xspl");
    const QString cls = f.classSn.isEmpty() ? QString() : QStringLiteral(" and a.gc_sn=?");
    // Starting from an empty structure keeps parameters of an earlier call from piling up in front
    // of the new ones.
    s = {};
    s.mode = QStringLiteral("2");
    s.orderBy = QStringLiteral("a.g_xspl desc,a.g_sn");
    // Goods that occur in an approved sale. The text ends inside its where clause, so the uses
    // below can append their own conditions with "and".
    const QString sold = QStringLiteral("select distinct x.g_sn from jxc_lsxssp x,jxc_lsxsd y where x.gl_djh=y.gl_djh "
                                        "and y.ls_status=1");
    // Without negative stock the inner join on jxc_kcsp drops goods that have no stock row in the
    // warehouse, and kc_sl>0 drops those that have run out.
    if (!kcOn()) {
        if (f.bySupplier) {
            s.base = QStringLiteral("select %1,b.kc_sl from jxc_goods a,(%2 and y.ck_sn=? and y.kh_sn=?) d,jxc_kcsp b "
                                    "where a.g_sn=d.g_sn and a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and "
                                    "b.ck_sn=?%3 and b.kc_sl>0")
                         .arg(cols, sold, cls);
            // The parameters follow the placeholders from left to right: the warehouse and party
            // of the earlier sales, then the warehouse whose stock is listed. In a sale ghsSn
            // carries the customer, as it is compared with kh_sn.
            s.params = {f.ckSn, f.ghsSn, f.ckSn};
        } else {
            s.base = QStringLiteral("select %1,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 "
                                    "and a.g_sn<>'00000000' and b.ck_sn=?%2 and b.kc_sl>0")
                         .arg(cols, cls);
            s.params = {f.ckSn};
        }
    } else {
        // The outer join keeps goods that have no stock row in this warehouse and shows them with
        // stock 0; the inner join limits the list to goods that have one, whatever its quantity.
        const QString join = f.byWarehouse ? QStringLiteral("inner join") : QStringLiteral("left outer join");
        const QString from =
            f.bySupplier ? QStringLiteral("(select m.* from jxc_goods m inner join (%1 and y.kh_sn=?) n on "
                                          "m.g_sn=n.g_sn) a")
                               .arg(sold)
                         : QStringLiteral("jxc_goods a");
        s.base = QStringLiteral("select %1,coalesce(b.kc_sl,0) as kc_sl from %2 %3 (select g_sn,kc_sl from jxc_kcsp "
                                "where ck_sn=?) b on a.g_sn=b.g_sn where a.g_jy=0 and a.g_sn<>'00000000'%4")
                     .arg(cols, from, join, cls);
        // The party's placeholder stands in the from clause, before the one for the warehouse, so
        // it has to be bound first.
        if (f.bySupplier)
            s.params << f.ghsSn;
        s.params << f.ckSn;
    }
    // In each of the statements above the class condition holds the last placeholder, so its value
    // is appended last.
    if (!f.classSn.isEmpty())
        s.params << f.classSn;
}

// One goods staged with defaults: a listed stock below 1 is refused or
// asked once per add action.
bool spxsStageCheck(const QString& gSn, double, const QString& ckSn, QString& answer)
{
    return doc::outboundStageOk(textNum(getKcSl(ckSn, gSn)), answer,
                                {QStringLiteral("库存数量小于销售数量，不能销售！"), kSaleShort.question});
}

} // namespace

bool belowLowestDiscount(double d)
{
    // An empty parameter switches the limit off. The comparison is strict: with a limit of 0.8 a
    // discount of 0.8 passes and 0.79 does not.
    return !gCsZdzk.trimmed().isEmpty() && d < textNum(gCsZdzk);
}

QString lowestDiscountText()
{
    return QStringLiteral("商品的最低折扣为：“") + gCsZdzk + QStringLiteral("”，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("打折率不能低于最低折扣！");
}

namespace {

// The line editor of sales: a document discount other than 1 is the
// discount the line opens (and is written) with.
void spxsEditorLoaded(doc::LineEditor& ed, DocEntry* e)
{
    // A missing header counts as discount 1. With 1, or with a value of zero or below, the editor
    // keeps the discount it already has.
    const DocHeader* h = ed.documentHeader(e);
    const double dd = h ? h->dzl : 1.0;
    if (dd > 0 && dd != 1.0)
        ed.setDiscount(dd);
}

// The checks and questions of the line editor's OK, in order.
bool spxsEditorCheck(doc::LineEditor& ed, DocEntry* e)
{
    // Plain refusals come before the questions, so the operator is not asked to confirm a line
    // that would be turned down anyway. The first refusal or negative answer ends the check and
    // the line is not accepted.
    if (ed.D <= 0) {
        prompt().information(kCaptionSystem, QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    if (belowLowestDiscount(ed.D)) {
        prompt().information(kCaptionSystem, lowestDiscountText());
        return false;
    }
    const QString g = ed.goods();
    const DocHeader* h = ed.documentHeader(e);
    const QString ck = h ? h->ckSn : QString();
    const QString date = h ? h->date : QString();
    // Stock and both cost figures are kept per base unit, so the quantity and the prices below are
    // converted by this factor: 2 boxes of 12 need 24 in stock. With the unit parameter off the
    // factor is 1.
    const double f = isParaOn(gCsFzdw) ? getZhxs(g, ed.unit) : 1.0;
    if (!doc::outboundStockOk(textNum(getKcSl(ck, g)), ed.Q * f, kSaleShort))
        return false;
    // The price compared is per line unit, after the discount and without tax. Both sides of each
    // comparison are rounded to the price decimals, so a difference too small to be seen raises no
    // question.
    const double sold = priceRound(ed.P * ed.D);
    const double jj = getSqlNumber(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {g});
    // Example: price 30 at discount 0.8 gives 24; a purchase price of 2.1 with factor 12 gives
    // 25.2, so the question appears.
    if (sold < priceRound(jj * f) &&
        !prompt().question(kCaptionRemind, QStringLiteral("打折后售价小于进价，继续销售吗?")))
        return false;
    // This is the same choice as in lineCost: a cost in the editor wins, 0 included, and a
    // negative one means the warehouse's cost at the document date. It is a second question beside
    // the purchase price, as the two figures can differ.
    const double cost = (ed.cost >= 0 ? ed.cost : getCkCbj(g, ck, date)) * f;
    if (sold < priceRound(cost) &&
        !prompt().question(kCaptionRemind, QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?")))
        return false;
    return true;
}

void spxsCellTyped(doc::LineField f, QString& typed)
{
    // Only the discount cell is examined; text typed in other columns passes through unchanged.
    if (f != doc::LineField::Dzl)
        return;
    const double v = textNum(typed);
    if (v > 0 && belowLowestDiscount(v)) {
        // Typed on the pending list, the cell is written within an operation.
        tellAfterOperation(lowestDiscountText() + QStringLiteral("\r\n\r\n") + QStringLiteral("已恢复到无折扣状态！"));
        // The text is replaced in place, so the caller goes on with 1: with a limit of 0.8 a typed
        // 0.7 turns into 1, not into 0.8.
        typed = QStringLiteral("1");
    }
}

// A quantity edited in the grid: the line cost follows it, and the shipped quantity.
void spxsCellEdited(const QString& table, qint64 id, doc::LineField f)
{
    if (f != doc::LineField::Sl)
        return;
    // The updates below read the quantity from the row itself, so the new quantity has to be
    // stored before this runs. A unit cost of 24 with a new quantity of 5 gives a cost total of
    // 120.
    const QString t = QString::number(doc::totalDecimals());
    // Staged rows have no shipped quantity to adjust. In a document table it becomes the new
    // quantity, or 0 when the shipping parameter is on, by multiplying with 1 or 0.
    if (table == QLatin1String("jxc_tempspxf2"))
        execSql(QStringLiteral("update jxc_tempspxf2 set ts_zcb=roundrule(ts_cbj*ts_sl,%1) where id=?").arg(t), {id});
    else
        execSql(QStringLiteral("update %2 set ls_zcb=roundrule(ls_cbj*ls_sl,%1),ls_cksl=ls_sl*? where id=?")
                    .arg(t, table),
                {spck() ? 0 : 1, id});
}

// A scanned sale line: an extra barcode with a note keeps the base unit and
// notes the line, a unit's barcode gives that unit; the customer's price of
// it, the default tax rate, the header's discount. Orders take no stock
// question: nothing leaves the warehouse.
bool spxsScannedLine(DocEntry& e, LineValues& v)
{
    const QString& g = v.gSn;
    const QString& c = v.sptm;
    doc::ScannedUnit u;
    // The note is looked up for this goods and barcode together. With the unit parameter off it
    // stays null, and the plain unit lookup below is used.
    const QString tm =
        isParaOn(gCsFzdw)
            ? getSqlValue(QStringLiteral("select g_tmbz from jxc_goodstm where g_sn=? and g_sptm=?"), {g, c})
            : QString();
    // A non-null note is required here, but an empty one is enough: it also takes the base unit.
    if (isParaOn(gCsFzdw) && hasFieldValue(QStringLiteral("jxc_goodstm"), QStringLiteral("g_sptm"), c) &&
        !tm.isNull()) {
        u = doc::baseUnit(g);
        v.tmbz = QStringLiteral(" ") + tm;
    } else {
        u = doc::scannedUnit(g, c);
    }
    // One scanned unit is checked as its factor in base units, so scanning a box of 12 needs 12 in
    // stock. A kind without a stockCheck skips this test.
    if (e.kind().stockCheck && !doc::outboundStockOk(textNum(getKcSl(e.header.ckSn, g)), u.factor, kSaleShort))
        return false;
    const double dj = priceRound(spxsDefaultPrice(g, u.priceUnit()));
    const double tax = textNum(gCsTax);
    const double dzl = e.header.dzl > 0 ? e.header.dzl : 1.0;
    // The amounts are those of one unit. With price 10, tax 13 and discount 0.9 the taxed price is
    // 11.3, je is 9, taxje is 1.17 and zje is 10.17. The unit prices stay undiscounted; the
    // discount goes into the amounts alone.
    v.dj = dj;
    v.zsl = u.factor;
    v.dzl = dzl;
    v.tax = tax;
    v.taxdj = priceRound(dj * (1 + tax / 100.0));
    v.je = doc::storedAmount(dj * dzl);
    v.taxje = doc::storedAmount(dj * tax / 100.0 * dzl);
    v.zje = doc::storedAmount(dj * (1 + tax / 100.0) * dzl);
    v.dwName = u.unit;
    return true;
}

// One more of the line's unit; its cost and, with shipping at the sale, the shipped quantity follow.
void spxsCountUp(DocEntry& e, qint64 id, const LineValues&)
{
    const QString t = QString::number(doc::totalDecimals());
    // Amounts are rounded in SQL only with this parameter on; otherwise the bare product is
    // stored.
    const bool r = isParaOn(gCsZjews);
    auto amt = [&](const QString& x) { return r ? QStringLiteral("roundrule(%1,%2)").arg(x, t) : x; };
    // In an SQL update the right-hand sides read the row as it was before, so each amount has to
    // say ls_sl+1 itself. The base quantity grows by the line's factor: a box of 12 goes from
    // quantity 1 and 12 base units to 2 and 24.
    execSql(QStringLiteral("update %6 set ls_sl=ls_sl+1,ls_zsl=ls_zsl+g_zhxs,ls_je=%1,ls_taxje=%2,"
                           "ls_zje=%3,ls_zcb=%4%5 where id=?")
                .arg(amt(QStringLiteral("ls_dj*ls_dzl*(ls_sl+1)")),
                     amt(QStringLiteral("(ls_taxdj-ls_dj)*ls_dzl*(ls_sl+1)")),
                     amt(QStringLiteral("ls_dj*ls_dzl*(1+ls_tax/100.00)*(ls_sl+1)")),
                     amt(QStringLiteral("ls_cbj*(ls_sl+1)")), spck() ? QString() : QStringLiteral(",ls_cksl=ls_cksl+1"))
                .arg(e.kind().lineTable),
            {id});
}

// Turns a kit into one sale line per component. The stock of the whole kit is tested first, so a
// refusal leaves the document unchanged. The lines are then written in one transaction, and the
// window is refreshed after its commit.
void spxsKit(DocEntry& e, const QString& kitSn, const QString& kitName, double qty)
{
    const QString w = e.header.ckSn;
    if (!doc::kitStockOk(kitSn, w, qty))
        return;
    const DataSet parts = openQuerySelect(QStringLiteral("select c.pl_gsn,c.pl_sl,d.dw_name,d.g_sptm from jxc_plxx c,"
                                                         "jxc_goods d where c.pl_gsn=d.g_sn and c.g_sn=? order by c.id"),
                                          {kitSn});
    const QString t = QString::number(doc::totalDecimals());
    {
        Transaction tx;
        // Runs inside the transaction and before the first insert, so the number is checked before
        // a line is stored under it.
        e.number().ensureFree(e.header.date);
        for (int i = 0; i < parts.rowCount(); ++i) {
            const QString comp = parts.textAt(i, QStringLiteral("pl_gsn"));
            // Components are priced for the current customer held in gKhSn, not at a price of the
            // kit itself.
            const double s = textNum(getKhPrice(gKhSn, comp));
            // The recipe's quantity is per kit: 2 of a component in each of 5 kits gives 10.
            const double q = parts.numberAt(i, QStringLiteral("pl_sl")) * qty;
            LineValues v;
            v.gSn = comp;
            v.dj = s;
            // Both quantities are equal because the line uses the unit from the goods record, so
            // its factor is 1. Discount is 1 and the taxed price equals the price, which leaves
            // the line without tax.
            v.sl = v.zsl = q;
            v.dzl = 1;
            v.taxdj = s;
            v.je = v.zje = s * q;
            v.dwName = parts.textAt(i, QStringLiteral("dw_name"));
            v.sptm = parts.textAt(i, QStringLiteral("g_sptm"));
            const qint64 id = e.insertLine(v);
            // The insert has stored the product as it came; the sale total and the cost total are
            // rounded here to the total decimals, by the SQL rounding that the grid updates also
            // use.
            execSql(QStringLiteral("update %2 set ls_zje=roundrule(ls_zje,%1),ls_zcb=roundrule(ls_zcb,%1) "
                                   "where id=?")
                        .arg(t, e.kind().lineTable),
                    {id});
        }
        tx.commit();
    }
    // The kit's text replaces the note already in the header; it is not appended to it.
    e.header.note = kitName + QStringLiteral("：【数量：") + numText(qty) + QStringLiteral("】 配料出库。");
    // The grid is loaded again before the totals are updated, after the commit, so both steps
    // follow the stored lines.
    e.openGridViewData();
    e.updateBottomJe();
}

bool spxsSaveCheck(DocEntry& e)
{
    // Asked only for settlement 1 with the parameter on. What must be covered is the unpaid part:
    // 500 due with 200 received leaves 300. In the other cases the save goes on without a
    // question.
    if (e.header.jsfs == 1 && isParaOn(gCsCs001))
        return askPrepayment(e.header.partySn, e.header.due - e.header.paid);
    return true;
}

// Asked before the approval's operation opens; a head gone is refused inside it.
bool spxsApproveQuestion(const QString& djh)
{
    const DataSet h = openQuerySelect(QStringLiteral("select ck_sn,kh_sn,ls_jsfs,ls_yfje,ls_sfje from jxc_lsxsd where "
                                                     "gl_djh=? order by id"),
                                      {djh});
    if (h.isEmpty())
        return true;
    // The same rule as in spxsSaveCheck, but taken from the stored head, because approval can
    // start from a list where no entry header is loaded. The mode is compared as text here.
    if (h.text(QStringLiteral("ls_jsfs")) == QLatin1String("1") && isParaOn(gCsCs001))
        return askPrepayment(h.text(QStringLiteral("kh_sn")),
                             h.number(QStringLiteral("ls_yfje")) - h.number(QStringLiteral("ls_sfje")));
    return true;
}

// The variables of the entry's print, from the window's header (no head is saved yet).
QHash<QString, QString> spxsEntryPrintVars(const DocEntry& e)
{
    const DocHeader& h = e.header;
    QHash<QString, QString> v;
    v.insert(QStringLiteral("comName"), gCName);
    v.insert(QStringLiteral("comTele"), gCTele);
    v.insert(QStringLiteral("comLxr"), gCLxr);
    v.insert(QStringLiteral("comNote"), gCNote);
    v.insert(QStringLiteral("comAddress"), gCAddress);
    v.insert(QStringLiteral("khName"), h.partyName.trimmed());
    const DataSet kh = openQuerySelect(QStringLiteral("select kh_lxr,kh_tele,kh_address,kh_note from jxc_khxx where "
                                                      "kh_sn=?"),
                                       {h.partySn});
    // Builds both names from one word: "Tele" reads kh_tele and fills khTele. If the customer's
    // record is gone the variables are still set, with empty text, so a template that uses them
    // finds them.
    for (const char* f : {"Lxr", "Tele", "Address", "Note"}) {
        const QString col = QStringLiteral("kh_") + QString::fromLatin1(f).toLower();
        v.insert(QStringLiteral("kh") + QLatin1String(f), kh.isEmpty() ? QString() : kh.text(col));
    }
    v.insert(QStringLiteral("ckName"), h.ckName);
    // This balance does not contain the sale being printed, because its head has not been saved;
    // ljqkje below adds it.
    const double balance = textNum(getLjje(h.partySn, QStringLiteral("kh")));
    v.insert(QStringLiteral("khqk"), numText(balance));
    // With the parameter on, the current time is added to the document's date, so printing the
    // same entry twice can show different times.
    v.insert(QStringLiteral("jhDate"), isParaOn(gCsCs014)
                                           ? h.date + now().toString(QStringLiteral(" HH:mm:ss"))
                                           : h.date);
    v.insert(QStringLiteral("Note"), h.note);
    v.insert(QStringLiteral("aName"), gOperatorName);
    v.insert(QStringLiteral("gldjh2"), h.ref.trimmed());
    v.insert(QStringLiteral("uName"), h.uName);
    v.insert(QStringLiteral("Kmmc"), h.kmmc);
    v.insert(QStringLiteral("yunfei"), numText(h.yf));
    v.insert(QStringLiteral("baozfei"), numText(h.bzf));
    v.insert(QStringLiteral("fpje"), numText(h.fpje));
    v.insert(QStringLiteral("fpno"), h.fpno.trimmed());
    // No value exists for these before the document is saved, but the names are entered so that a
    // template shared with saved documents still finds them.
    for (const char* n : {"checker", "chkrq", "xxyh"})
        v.insert(QLatin1String(n), QString());
    v.insert(QStringLiteral("xxyf"), numText(h.due));
    v.insert(QStringLiteral("xxsf"), numText(h.paid));
    // The customer's balance after this sale: 1000 owed before, 500 due and 200 received give
    // 1300.
    v.insert(QStringLiteral("ljqkje"), numText(balance + h.due - h.paid));
    // ls_je holds the discounted amount without tax, so this sum can differ from the due amount,
    // which comes from the header.
    const double je = getSqlNumber(QStringLiteral("select sum(ls_je) from jxc_lsxssp where gl_djh=?"), {e.djh()});
    const QString mask = QStringLiteral("#.00");
    // getDxJe receives text with exactly two decimals, such as 12.50 for 12.5, so the conversion
    // does not meet binary rounding digits.
    v.insert(QStringLiteral("yf"), getDxJe(formatFloat(mask, h.due)));
    v.insert(QStringLiteral("sf"), getDxJe(formatFloat(mask, h.paid)));
    v.insert(QStringLiteral("yf2"), getDxJe(formatFloat(mask, je)));
    return v;
}

// The sale's Excel import: goods with a stock row in the warehouse, the
// customer's price where the sheet has none, the default tax, the
// warehouse's cost; the status in ghs_sn (ts_dzl holds the discount).
int spxsStageImportRows(const QVector<QStringList>& rows, const doc::ImportContext& ctx)
{
    // The result has one element per sheet row at the same index, which the loop below relies on.
    const QVector<doc::SheetGoods> goods = doc::importStockedGoods(rows, ctx);
    QStringList unpriced;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        double price = 0;
        // Goods are collected when the row's goods were found and its price reads as 0. Rows with
        // an unreadable price are left out, since they are refused further down.
        if (goods.at(i).found && doc::importNumber(rows.at(i).value(2), price) && price == 0)
            unpriced << goods.at(i).gSn;
    }
    // The customer's prices are fetched together before staging, so the row function only looks
    // them up by codeKey.
    const QHash<QString, double> prices = doc::importCustomerPrices(unpriced, ctx.partySn);
    const double t = textNum(gCsTax) / 100.0;
    // The values returned by the row function are matched to this column list by position, so a
    // column added here needs its value at the same place below.
    return doc::stageSheet(
        rows, goods,
        {QStringLiteral("g_sn"), QStringLiteral("ts_dj"), QStringLiteral("ts_sl"), QStringLiteral("ts_zje"),
         QStringLiteral("ts_dzl"), QStringLiteral("a_name"), QStringLiteral("t_zp"), QStringLiteral("ts_je"),
         QStringLiteral("ts_tax"), QStringLiteral("ts_taxdj"), QStringLiteral("ts_taxje"), QStringLiteral("ts_lsj"),
         QStringLiteral("ts_zsl"), QStringLiteral("dw_name"), QStringLiteral("g_sptm"), QStringLiteral("ts_cbj"),
         QStringLiteral("ts_cbj2"), QStringLiteral("ts_zcb"), QStringLiteral("ts_zhdj"), QStringLiteral("t_ph"),
         QStringLiteral("ts_note"), QStringLiteral("ghs_sn"), QStringLiteral("gl_djh2"), QStringLiteral("idck")},
        [&](const QStringList& cells, const doc::SheetGoods& g, doc::RowVerdict& v) -> std::vector<QVariant> {
            double price = 0, dzl = 1, qty = 0;
            // Cells are read by position: 2 is the price, 3 the discount, 4 the quantity and 5 the
            // remark, in the order of the template's headings.
            const bool priceOk = doc::importNumber(cells.value(2), price);
            // An empty, zero or unreadable discount is no discount.
            if (!doc::importNumber(cells.value(3), dzl) || dzl == 0)
                dzl = 1;
            // Judges the quantity and writes its finding into the row's status and note; the price
            // checks below can still refuse the row afterwards.
            doc::importQuantity(cells.value(4), qty, v.status, v.note);
            // A refused row is still staged with its status and note. An unreadable price is set
            // to 0 so that the amounts can be computed.
            if (!priceOk) {
                v.refuse(QStringLiteral("单价不是有效的数字"));
                price = 0;
            } else if (price < 0) {
                v.refuse(QStringLiteral("单价不能为负数"));
            } else if (price == 0 && g.found) {
                // The lookup gives 0 for goods without a customer price, so the row keeps price 0
                // and is not refused for it.
                price = prices.value(codeKey(g.gSn));
            }
            const double c = g.cost;
            // With price 100, quantity 3, discount 0.9 and tax 13 the row gets je 270, taxje 35.1
            // and zje 305.1. Imported lines use factor 1, so both quantities are equal and the
            // unit cost is the same as the base cost.
            return {doc::importText(g.gSn), price, qty, doc::storedAmount(qty * price * (1 + t) * dzl), dzl,
                    gOperatorName, QStringLiteral(""), doc::storedAmount(dzl * price * qty), t * 100, price * (1 + t),
                    doc::storedAmount(dzl * qty * price * t), g.lsj, qty, doc::importText(g.dwName),
                    doc::importText(g.gSptm), c, c, doc::storedAmount(qty * c), 1, doc::importText(cells.value(5)),
                    v.note, QString::number(v.status), QStringLiteral(""), 0};
        });
}

int spxsInsertImportLines(const doc::ImportContext& ctx)
{
    // Copies only staged rows with status 0 or 1 that belong to this operator, in sheet order;
    // rows with another status stay behind. The sheet's remark travels in t_ph and becomes the
    // line's ls_bz, while the verdict in ts_note is not copied. The document number is bound first
    // because its placeholder opens the select. The result is the number of rows inserted.
    return execSqlRows(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,a_key,ls_dzl,ls_zhje,"
                                      "t_zp,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_lsj,ls_cksl,ls_zsl,dw_name,g_sptm,ls_cbj,"
                                      "ls_zcb,ls_cbj2,g_zhxs,ls_bz,g_tmbz,gl_djh3,idck) select ?,ts_dj,ts_sl,ts_zje,g_sn,a_name,a_key,"
                                      "ts_dzl,ts_zje,coalesce(t_zp,''),ts_je,ts_tax,ts_taxdj,ts_taxje,ts_lsj,%1,ts_zsl,"
                                      "dw_name,g_sptm,ts_cbj,ts_zcb,ts_cbj2,ts_zhdj,coalesce(t_ph,''),'',"
                                      "coalesce(gl_djh2,''),coalesce(idck,0) from jxc_tempspxf2 where (ghs_sn='0' or "
                                      "ghs_sn='1') and %2 order by id")
                           .arg(spck() ? QStringLiteral("0") : QStringLiteral("ts_sl"), ownRows()),
                       SqlParams{ctx.djh} + ownParams());
}

// Fills the structure once for the whole program. Plain texts and numbers stay as they are set
// here, while the small lambdas read their parameter at the moment of the call, so a changed
// setting takes effect without building the kind again.
doc::DocKind makeSaleKind()
{
    doc::DocKind k;
    k.prefix = QStringLiteral("XS");
    k.tag = QStringLiteral("spxs");
    k.caption = QStringLiteral("商品销售");
    k.pickerCaption = QStringLiteral("增加商品(商品销售)");
    k.editorCaption = QStringLiteral("商品信息(商品销售)");
    k.pendingCaption = QStringLiteral("待审核销售单");
    k.headTable = QStringLiteral("jxc_lsxsd");
    k.lineTable = QStringLiteral("jxc_lsxssp");
    k.lp = QStringLiteral("ls_");
    doc::setTradeColumns(k, QStringLiteral("ls_"), QStringLiteral("ls_xsrq"));
    k.hDiscount = QStringLiteral("ls_yhje");
    setSalesParty(k);
    k.pickerTag = QStringLiteral("xs");
    k.warehouseLabel = QStringLiteral("出货仓库：");
    k.dateLabel = QStringLiteral("出货日期：");
    k.rightEntry = 1;
    k.rightCheck = 2;
    k.rightUncheck = 3;
    k.rightNewGoods = 1;
    k.saveApproveQuestion = doc::approveSaveQuestion(QStringLiteral("销售退货查询"));
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("销售单"), QStringLiteral("待审核销"),
                                           QStringLiteral("售单"));
    k.logPending = QStringLiteral("增加未审核销售单");
    // An empty setting falls back to the standard template name.
    k.templateFile = [] { return gPrinSpxs.isEmpty() ? QStringLiteral("spxs.fr3") : gPrinSpxs; };
    k.prinKindWord = QStringLiteral("spxs");
    k.headRow = spxsHeadRow;
    k.defaultPrice = spxsDefaultPrice;
    // Only "0" and "False" switch this off, so an empty parameter counts as on. The same holds for
    // historyByParty below.
    k.approveOnSave = [] { return gCsShdj != QLatin1String("0") && gCsShdj != QLatin1String("False"); };
    k.printOnSave = [] { return isParaOn(gCsDjzddy); };
    k.balance = balanceSpxsJe;
    k.balanceSpreads = balanceSpxsSpreads;
    k.post = postSpxs;
    k.orderImportOn = [] { return isParaOn(gCsCs008); };
    // The address is stored rather than the value, so the frame sees the parameter as it stands
    // when it looks.
    k.orderParam = &gCsCs008;
    k.queryMargins = true;
    k.hProfit = QStringLiteral("ls_lr");
    k.warehouseLockedByLines = true;
    k.lineEditorForm = giftLineEditor;
    k.headerChangeForm = QStringLiteral("TF_ModiDateXs");
    k.printStyleOn = [] { return isParaOn(gCsCs010); };
    k.printStyleType = QStringLiteral("spxs");

    // Pending and approved tabs.
    doc::setFeeColumns(k, QStringLiteral("ls_"));
    k.ledgerFlag = QStringLiteral("xs");
    k.typeName = QStringLiteral("商品销售");
    k.rightLineAdd = 16;
    k.rightDelete = 17;
    k.logDelete = QStringLiteral("删除商品销售单：");
    k.logDeleteEmpty = QStringLiteral("因删除单据的所有商品而删除商品销售单：");
    k.unCheck = unCheckSpxs;
    k.listTemplates = QStringLiteral("spxs");
    k.docTableTitle = QStringLiteral("销售单据");
    // The lambda inside calls spxsKind() only when it runs. Calling it directly while this
    // function is still building the static kind would enter its initialization a second time.
    k.handOffs = {{QStringLiteral("btn_Zdth"), QStringLiteral("整单退货"), QStringLiteral("xsgl"), {4, 5, 6}, &gZdthDjh,
                   QStringLiteral("整单退货只能在单据表进行！"),
                   // Refused here, before the sale window closes for the return.
                   [](const QString& djh) { return doc::returnedWholeRefusal(spxsKind(), djh); }}};
    k.hDocDiscount = QStringLiteral("ls_dzl");
    k.hPendingHold = QStringLiteral("ls_dhbz");
    // With the rest on account, a changed pending sale keeps what was received.
    k.paidStaysOnAccount = [] { return isParaOn(gCsXsje); };
    k.headerChangeForm = QStringLiteral("TF_ModiDateXs");
    k.headerChangeMode = QStringLiteral("cgjh");
    k.historyByParty = [] { return gCsActivate != QLatin1String("0") && gCsActivate != QLatin1String("False"); };
    k.historyRows = 20;
    k.historyPick = doc::HistoryPick::PriceAndQuantity;
    k.retailPrice = spxsRetailPrice;
    k.editorDiscounted = true;
    k.dateTimeShown = [] { return isParaOn(gCsCs014); };
    // The goods' latest approved receipts beside the customer's history; their prices by the cost right.
    k.quotes.caption = QStringLiteral("该商品进货记录");
    // The second argument is ignored, so receipts are not narrowed by customer. The latest ones
    // are those with the highest document number, then the highest line id, at most ten.
    k.quotes.query = [](const QString& gSn, const QString&, QString& sql, SqlParams& p) {
        sql = QStringLiteral("select b.j_jhrq,a.gl_djh,a.jh_dj,a.jh_sl,a.jh_zje from jxc_jhsp a,jxc_jhd b "
                             "where a.gl_djh=b.gl_djh and b.j_status=1 and a.g_sn=? "
                             "order by a.gl_djh desc,a.id desc limit 10");
        p = {gSn};
    };
    k.quotes.columns = {{QStringLiteral("j_jhrq"), QStringLiteral("采购日期")},
                        {QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                        {QStringLiteral("jh_dj"), QStringLiteral("采购单价")},
                        {QStringLiteral("jh_sl"), QStringLiteral("数量")},
                        {QStringLiteral("jh_zje"), QStringLiteral("总金额")}};
    k.quotes.priceColumns = {QStringLiteral("jh_dj"), QStringLiteral("jh_zje")};
    k.quotes.quantityField = QStringLiteral("jh_sl");
    k.quotes.alwaysShown = true;
    k.quotes.pricesSeen = [] { return gCanSeeCbj; };
    k.entryPrintVars = spxsEntryPrintVars;
    k.lineImport.caption = QStringLiteral("销售单数据导入");
    k.lineImport.menuText = QStringLiteral("从Excel导入商品销售单(&E)");
    k.lineImport.templateFile = QStringLiteral("商品销售单模板.xlsx");
    // Names the column where spxsStageImportRows writes the row's status and by which
    // spxsInsertImportLines selects; the three have to agree.
    k.lineImport.statusColumn = QStringLiteral("ghs_sn");
    // The order of the headings is the order in which spxsStageImportRows reads the cells. Moving
    // a heading means changing the indexes there. The goods name stands second and its cell is not
    // read by the row function.
    k.lineImport.templateHeadings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                                     QStringLiteral("折扣"),     QStringLiteral("数量"),     QStringLiteral("备注")};
    k.lineImport.templateSample = {QStringLiteral("10000001"), QStringLiteral("示例商品"), 12.5, 1, 10, QString()};
    k.lineImport.stageRows = spxsStageImportRows;
    k.lineImport.insertLines = spxsInsertImportLines;

    k.priceRight = QStringLiteral("xs");
    k.texts = {{QStringLiteral("partyPanel"), QStringLiteral("查找客户(F2)：")},
               {QStringLiteral("btnAddOld"), QStringLiteral("商品添加(F2)")},
               {QStringLiteral("menuAdd"), QStringLiteral("增加商品(&V)")},
               {QStringLiteral("import"), QStringLiteral("从Excel导入商品销售单(&E)")},
               {QStringLiteral("export"), QStringLiteral("导出商品销售单到Excel(&X)")},
               {QStringLiteral("btnImportCl"), QStringLiteral("材料套料销售")},
               {QStringLiteral("due"), QStringLiteral("应收金额：")},
               {QStringLiteral("paid"), QStringLiteral("实收金额：")},
               {QStringLiteral("account"), QStringLiteral("同时选择收款账户：")},
               {QStringLiteral("partyAdd"), QStringLiteral("添加客户")},
               {QStringLiteral("partyModi"), QStringLiteral("修改客户")},
               {QStringLiteral("chkCk"), QStringLiteral("显示当前仓库的商品")},
               {QStringLiteral("chkGhs"), QStringLiteral("显示当前客户的商品")},
               {QStringLiteral("goodsPrice"), QStringLiteral("预设售价")},
               {QStringLiteral("stagedPrice"), QStringLiteral("单价")},
               {QStringLiteral("queryLxdy"), QStringLiteral("连续打印")},
               {QStringLiteral("djbTitleAll"), QStringLiteral("所有客户")},
               {QStringLiteral("lastPrice"), QString()},
               {QStringLiteral("editorPrice"), QStringLiteral("参考售价：")},
               {QStringLiteral("historyDate"), QStringLiteral("销售日期")},
               {QStringLiteral("historyPrice"), QStringLiteral("销售单价")},
               {QStringLiteral("history"), QStringLiteral("客户消费该商品记录")}};
    k.goodsList = spxsGoodsList;
    k.goodsPriceCol = QStringLiteral("g_sj");
    k.ownLinesTotal = true;
    // Compared with the exact text "0", so an empty parameter does not switch it on.
    k.paidFollowsDue = [] { return gCsXsje == QLatin1String("0"); };
    k.defaultTax = [] { return textNum(gCsTax); };
    k.lineExtra = spxsLineExtra;
    k.stagedExtra = spxsStagedExtra;
    k.stagedCopy = spxsStagedCopy;
    // Runs before the two assignments below, so that the sale's own functions for a new line and
    // for a repeated scan are the ones that remain.
    doc::scanStockedGoods(k.barcode);
    k.barcode.line = spxsScannedLine;
    k.barcode.countUp = spxsCountUp;
    k.kit = spxsKit;
    k.stageCheck = spxsStageCheck;
    // This covers the whole document, after the earlier checks on staging and in the editor looked
    // at one goods each. Its presence also makes spxsScannedLine test the stock.
    k.stockCheck = askSaleStock;
    k.saveCheck = spxsSaveCheck;
    k.approveQuestion = spxsApproveQuestion;
    k.editorLoaded = spxsEditorLoaded;
    k.editorCheck = spxsEditorCheck;
    k.cellTyped = spxsCellTyped;
    k.cellEdited = spxsCellEdited;
    return k;
}

} // namespace

// Gives the price for the customer in gKhSn, which therefore has to be set before lines are
// priced. An empty unit means the base unit. Other units have a customer price of their own; it is
// not the base price times the factor.
double spxsDefaultPrice(const QString& gSn, const QString& dwName)
{
    const QString base = getSqlValue(QStringLiteral("select dw_name from jxc_goods where g_sn=?"), {gSn});
    if (dwName.isEmpty() || dwName == base)
        return textNum(getKhPrice(gKhSn, gSn));
    return textNum(getKhPriceByDw(gKhSn, gSn, dwName));
}

// The retail price depends on goods and unit, not on the customer. The base unit's price is in the
// goods record, that of another unit in jxc_goodsdw, so a unit's price need not be a multiple of
// the base price.
double spxsRetailPrice(const QString& gSn, const QString& dwName)
{
    const QString base = getSqlValue(QStringLiteral("select dw_name from jxc_goods where g_sn=?"), {gSn});
    if (dwName.isEmpty() || dwName == base)
        return getSqlNumber(QStringLiteral("select g_lsj from jxc_goods where g_sn=?"), {gSn});
    return getSqlNumber(QStringLiteral("select g_lsj from jxc_goodsdw where g_sn=? and dw_name=?"), {gSn, dwName});
}

bool askSaleStock(const QString& djh, const QString& ckSn)
{
    // checkKcSl looks for shortages among the lines of this document, and stockShortageOk turns
    // its result into the yes or no that the frame waits for.
    return doc::stockShortageOk(checkKcSl(djh, ckSn, QStringLiteral("XS")));
}

// Sets one discount for the header and for the operator's own lines of the document, replacing
// discounts given line by line. Later scanned lines take it from the header.
void applyDocDiscount(DocEntry& e, double v)
{
    // Written as a negated test so that a value that is not a number is turned away too, along
    // with zero and negative ones.
    if (!(v > 0))
        return;
    e.header.dzl = v;
    const QString t = QString::number(doc::totalDecimals());
    // The discount is bound four times because the right-hand sides of an update still see the old
    // ls_dzl. With price 10, quantity 3, tax 13 and discount 0.9 the line gets je 27, taxje 3.51
    // and zje 30.51. The two statements differ only in the rounding.
    if (isParaOn(gCsZjews))
        execSql(QStringLiteral("update jxc_lsxssp set ls_dzl=?,ls_je=roundrule(ls_dj*?*ls_sl,%1),"
                               "ls_taxje=roundrule((ls_taxdj-ls_dj)*?*ls_sl,%1),"
                               "ls_zje=roundrule(ls_dj*?*(1+ls_tax/100.00)*ls_sl,%1) where gl_djh=? and %2")
                    .arg(t, ownRows()),
                SqlParams{v, v, v, v, e.djh()} + ownParams());
    else
        execSql(QStringLiteral("update jxc_lsxssp set ls_dzl=?,ls_je=ls_dj*?*ls_sl,ls_taxje=(ls_taxdj-ls_dj)*?*ls_sl,"
                               "ls_zje=ls_dj*?*(1+ls_tax/100.00)*ls_sl where gl_djh=? and ") +
                    ownRows(),
                SqlParams{v, v, v, v, e.djh()} + ownParams());
    // The rows were changed in the database behind the grid, so it is loaded again before the
    // totals are updated.
    e.openGridViewData();
    e.updateBottomJe();
}

// Fills the sale with the lines of another document, then takes over that document's note,
// warehouse and employee and sets the received amount to the due one. The steps after the insert
// also run when no line was copied; the result tells whether there was one.
bool copyWholeSale(DocEntry& e, const QString& srcDjh)
{
    const QString p = QString::number(doc::priceDecimals());
    const QString t = QString::number(doc::totalDecimals());
    // The number's prefix decides which pair of tables is read: CJ means jxc_jhsp and jxc_jhd, and
    // other numbers are looked up in jxc_scrksp and jxc_scrkd.
    const bool fromReceipt = srcDjh.startsWith(QLatin1String("CJ"));
    QString sel;
    if (fromReceipt) {
        // Each line in its own unit: the sales price of the base unit times
        // the factor, the receipt's price per base unit times the factor as
        // cost; amounts as the grid computes them.
        const QString f = QStringLiteral("(case when coalesce(a.jh_sl,0)=0 or coalesce(a.jh_zsl,0)=0 then 1 "
                                         "else a.jh_zsl/a.jh_sl end)");
        // A base price of 3 with factor 12 gives 36 for the line's unit. The receipt supplies the
        // tax rate and the discount, but not the selling price.
        const QString dj = QStringLiteral("roundrule(coalesce(b.g_sj,0)*%1,%2)").arg(f, p);
        const QString taxdj = QStringLiteral("roundrule(%1*(1+coalesce(a.jh_tax,0)/100.00),%2)").arg(dj, p);
        // Rounding comes before the factor is applied again: a receipt price of 25 with factor 12
        // gives 2.08 at two decimals, and the unit cost is then 24.96, not 25.
        const QString cbj2 = QStringLiteral("roundrule(coalesce(a.jh_dj,0)/%1,%2)").arg(f, p);
        const QString dzl = QStringLiteral("coalesce(a.jh_dzl,1)");
        // The select list supplies the columns from ls_dj to idck of the insert below, by
        // position. Both branches have to yield the same number of values in the same order.
        sel = QStringLiteral("%1,a.jh_sl,roundrule(%2*a.jh_sl*%3,%4),roundrule(%2*a.jh_sl*%3,%4),%3,"
                             "roundrule(%1*a.jh_sl*%3,%4),coalesce(a.jh_tax,0),%2,roundrule((%2-%1)*a.jh_sl*%3,%4),"
                             "roundrule(coalesce(b.g_lsj,0)*%5,%6),%7,a.jh_zsl,a.dw_name,a.g_sptm,"
                             "%8,roundrule(%8*a.jh_sl,%4),%9,%5,coalesce(a.jh_bz,''),"
                             "coalesce(a.id2,0) from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? "
                             "order by a.id")
                  .arg(dj, taxdj, dzl, t, f, p, spck() ? QStringLiteral("0") : QStringLiteral("a.jh_sl"),
                       QStringLiteral("roundrule(%1*%2,%3)").arg(cbj2, f, p), cbj2);
    } else {
        // These lines are in the base unit, with factor 1, no tax and no discount, so one product
        // serves as all three amounts: price 3 and quantity 10 give 30. The source's sc_dj becomes
        // the cost.
        const QString dj = QStringLiteral("roundrule(coalesce(b.g_sj,0),%1)").arg(p);
        sel = QStringLiteral("%1,a.sc_sl,roundrule(%1*a.sc_sl,%2),roundrule(%1*a.sc_sl,%2),1,roundrule(%1*a.sc_sl,%2),"
                             "0,%1,0,coalesce(b.g_lsj,0),%3,a.sc_sl,b.dw_name,b.g_sptm,coalesce(a.sc_dj,0),"
                             "roundrule(coalesce(a.sc_dj,0)*a.sc_sl,%2),coalesce(a.sc_dj,0),1,coalesce(a.sc_bz,''),0 "
                             "from jxc_scrksp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
                  .arg(dj, t, spck() ? QStringLiteral("0") : QStringLiteral("a.sc_sl"));
    }
    int n = 0;
    {
        // The check of the number and the copy share one transaction, so the number is tested
        // before lines are stored under it.
        Transaction tx;
        e.number().ensureFree(e.header.date);
        // The values are bound in the order document number, operator's name and key, then the
        // source number twice: once as gl_djh3, which keeps the origin on each line, and once to
        // select the source lines. ownParams has to give exactly two values here.
        n = execSqlRows(QStringLiteral("insert into jxc_lsxssp (gl_djh,a_name,a_key,g_sn,gl_djh3,t_zp,g_tmbz,ls_dj,"
                                       "ls_sl,ls_zje,ls_zhje,ls_dzl,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_lsj,ls_cksl,ls_zsl,"
                                       "dw_name,g_sptm,ls_cbj,ls_zcb,ls_cbj2,g_zhxs,ls_bz,idck) select ?,?,?,a.g_sn,?,'','',") +
                            sel,
                        SqlParams{e.djh()} + ownParams() + SqlParams{srcDjh, srcDjh});
        tx.commit();
    }
    // The left joins keep the head even if its warehouse or employee record no longer exists. Both
    // branches name the note column "note", so the code below need not know the source.
    const DataSet h =
        fromReceipt
            ? openQuerySelect(QStringLiteral("select a.j_note as note,a.ck_sn,b.ck_name,a.u_sn,c.u_name from jxc_jhd a "
                                             "left join jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user c on "
                                             "a.u_sn=c.u_sn where a.gl_djh=? order by a.id"),
                              {srcDjh})
            : openQuerySelect(QStringLiteral("select a.sc_note as note,a.ck_sn,b.ck_name,a.u_sn,c.u_name from jxc_scrkd a "
                                             "left join jxc_ckxx b on a.ck_sn=b.ck_sn left join jxc_user c on "
                                             "a.u_sn=c.u_sn where a.gl_djh=? order by a.id"),
                              {srcDjh});
    // If the source head is not found, the note, warehouse and employee already in the header stay
    // as they are.
    if (!h.isEmpty()) {
        e.header.note = h.text(QStringLiteral("note"));
        e.header.takeWarehouseAndEmployee(h);
    }
    e.openGridViewData();
    e.updateBottomJe();
    // Comes after the totals are updated, so the received amount is taken from a due amount that
    // already follows the copied lines.
    e.header.paid = e.header.due;
    return n > 0;
}

const doc::DocKind& spxsKind()
{
    // Built on the first call and kept until the program ends, so references to it stay valid and
    // callers share the same object.
    static const doc::DocKind k = makeSaleKind();
    return k;
}

} // namespace velko
