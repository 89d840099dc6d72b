/*
 * Defines the sales order by taking a copy of the sale's kind and replacing or emptying what
 * differs, such as tables, texts, rights, checks and the Excel import. The import has two steps:
 * sheet rows are judged and staged, then the accepted ones are inserted as order lines. A second
 * object links orders to the sales that take their lines, and unchecking and voiding go through
 * it. Kind and link are each built once on first use and refer to one another by function, so
 * neither needs the other to be finished.
 */
#include "sales/spddkind.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/docorder.h"
#include "docframe/lineeditor.h"
#include "docframe/lineimport.h"
#include "docframe/tradekind.h"
#include "platform/prompt.h"
#include "core/helpers.h"
#include "posting/ledger.h"
#include "sales/spxsimportdd.h"
#include "sales/spxskind.h"

namespace velko {

namespace {

// Adds the order's flags to the common head columns, starting at 0. Two of them are read elsewhere
// under the same names: ls_dhbz is the link's done flag and ls_qk the kind's void column, so a
// rename must be made in both places.
void spddHeadRow(doc::HeadRow& row, const doc::DocHeader& h)
{
    doc::tradeHeadRow(row, h, QStringLiteral("ls_"));
    row << qMakePair(QStringLiteral("ls_th"), QVariant(0)) << qMakePair(QStringLiteral("ls_dhbz"), QVariant(0))
        << qMakePair(QStringLiteral("ls_qk"), QVariant(0)) << qMakePair(QStringLiteral("ls_kmmc"), QVariant(h.kmmc));
}

// Put on both sides of a price comparison, so that floating-point remainders past two decimals do
// not raise a question.
double round2(double v) { return roundRule(v, 2); }

// The sale editor's checks without the stock comparison (an order takes
// nothing out yet), prices compared at two decimals.
bool spddEditorCheck(doc::LineEditor& ed, doc::DocEntry* e)
{
    if (ed.D <= 0) {
        prompt().information(kCaptionSystem, QStringLiteral("打折率错误，重新输入！"));
        return false;
    }
    // A second, stricter limit after the plain check for zero and below; both refuse outright,
    // while the price comparisons further down only ask.
    if (belowLowestDiscount(ed.D)) {
        prompt().information(kCaptionSystem, lowestDiscountText());
        return false;
    }
    const QString g = ed.goods();
    // Brings purchase price and cost to the line's unit; it stays 1 when the unit parameter is
    // off. With a g_jj of 5 and a factor of 12 the limit is 60.00, so a sold price of 59.99 asks
    // and 60.00 does not.
    const double f = isParaOn(gCsFzdw) ? getZhxs(g, ed.unit) : 1.0;
    const double sold = round2(ed.P * ed.D);
    const double jj = getSqlNumber(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {g});
    // Answering yes only passes this comparison. The cost comparison below may ask again for the
    // same line.
    if (sold < round2(jj * f) && !prompt().question(kCaptionRemind, QStringLiteral("打折后售价小于进价，继续销售吗?")))
        return false;
    // A pending order's own warehouse and date, as the sale's editor does.
    const doc::DocHeader* h = ed.documentHeader(e);
    // Without a document header the editor's own warehouse and an empty date are used.
    const double cost = getCkCbj(g, h ? h->ckSn : ed.ckSn, h ? h->date : QString()) * f;
    if (sold < round2(cost) &&
        !prompt().question(kCaptionRemind, QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?")))
        return false;
    return true;
}

// The order's Excel import: goods with a stock row in the warehouse, a
// price of the sheet's own (an order takes no customer price in its place),
// no tax; the cost of an importable row; the status in ghs_sn.
int spddStageImportRows(const QVector<QStringList>& rows, const doc::ImportContext& ctx)
{
    // The values returned by the lambda match this column list by position, so both must change
    // together. The sheet's note from cell 5 travels in t_ph, while ts_note carries the verdict's
    // text.
    return doc::stageSheet(
        rows, doc::importStockedGoods(rows, ctx),
        {QStringLiteral("g_sn"), QStringLiteral("ts_dj"), QStringLiteral("ts_sl"), QStringLiteral("ts_zje"),
         QStringLiteral("ts_dzl"), QStringLiteral("ts_note"), QStringLiteral("ghs_sn"), QStringLiteral("a_name"),
         QStringLiteral("dw_name"), QStringLiteral("g_sptm"), QStringLiteral("ts_lsj"), QStringLiteral("ts_cbj"),
         QStringLiteral("t_ph")},
        [](const QStringList& cells, const doc::SheetGoods& g, doc::RowVerdict& v) -> std::vector<QVariant> {
            double price = 0, dzl = 1, qty = 0;
            // A discount that cannot be read, or is 0, counts as 1, meaning no discount; the row
            // is not refused for it.
            if (!doc::importNumber(cells.value(3), dzl) || dzl == 0)
                dzl = 1;
            // Quantity and price are judged before the return, because the returned list reads the
            // verdict's status and note.
            doc::importQuantity(cells.value(4), qty, v.status, v.note);
            const QString priceCell = cells.value(2).trimmed();
            if (priceCell.isEmpty()) {
                v.refuse(QStringLiteral("单价不能为空"));
            } else if (!doc::importNumber(priceCell, price)) {
                v.refuse(QStringLiteral("单价不是有效的数字"));
                // Keeps the staged amount at 0 when the price text is not a number.
                price = 0;
            } else if (price <= 0) {
                v.refuse(QStringLiteral("单价不能为零或负数"));
            }
            // The amount is quantity times price times discount: 3 pieces at 10 with 0.9 give 27
            // before storedAmount. Only a row with status 0 carries the goods' cost.
            return {doc::importText(g.gSn), price, qty, doc::storedAmount(qty * price * dzl), dzl, v.note,
                    QString::number(v.status), gOperatorName, doc::importText(g.dwName), doc::importText(g.gSptm),
                    g.lsj, v.status == 0 ? g.cost : 0.0, doc::importText(cells.value(5))};
        });
}

// Turns the operator's staged rows of status 0 or 1 into order lines, in the order of staging. Tax
// is 0, so the taxed price equals the price and ts_zje fills each of the three amount columns. The
// unit factor is 1, which makes the base quantity equal to the quantity.
int spddInsertImportLines(const doc::ImportContext& ctx)
{
    // The line's total cost is rounded in the SQL only when the parameter is on; otherwise the
    // plain product is stored.
    const QString cost = isParaOn(gCsZjews) ? QStringLiteral("roundrule(ts_cbj*ts_sl,%1)").arg(doc::totalDecimals())
                                            : QStringLiteral("ts_cbj*ts_sl");
    return execSqlRows(QStringLiteral("insert into jxc_xssp (gl_djh,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,g_sn,a_name,a_key,"
                                      "t_zp,ls_je,ls_tax,ls_taxdj,ls_taxje,ls_lsj,ls_cksl,ls_zsl,dw_name,g_sptm,ls_cbj,"
                                      "ls_zcb,g_zhxs,ls_bz) select ?,ts_dj,ts_sl,ts_zje,ts_dzl,ts_zje,g_sn,a_name,a_key,'',"
                                      "ts_zje,0,ts_dj,0,coalesce(ts_lsj,0),ts_sl,ts_sl,dw_name,g_sptm,ts_cbj,%1,1,"
                                      "coalesce(t_ph,'') from jxc_tempspxf2 where (ghs_sn='0' or ghs_sn='1') and %2 "
                                      "order by id")
                           .arg(cost, ownRows()),
                       SqlParams{ctx.djh} + ownParams());
}

// Works on a copy, so the sale's kind stays as it is. A field not set here keeps the sale's value,
// which means a new field or check given to the sale also reaches orders unless it is reset here.
doc::DocKind makeSalesOrderKind()
{
    // The sale's behaviour on the order tables; what an order does not have is taken out.
    doc::DocKind k = spxsKind();
    k.prefix = QStringLiteral("XD");
    k.tag = QStringLiteral("spdd");
    k.caption = QStringLiteral("销售订单");
    k.pickerCaption = QStringLiteral("增加商品(销售订单)");
    k.editorCaption = QStringLiteral("商品信息(销售订单)");
    k.pendingCaption = QStringLiteral("待审核销售订单");
    k.headTable = QStringLiteral("jxc_xsd");
    k.lineTable = QStringLiteral("jxc_xssp");
    k.hDiscount.clear();
    k.pickerTag = QStringLiteral("spdd");
    k.dateLabel = QStringLiteral("开单日期：");
    k.rightEntry = 18;
    k.rightCheck = 19;
    k.rightUncheck = 20;
    k.rightNewGoods = 18;
    k.saveApproveQuestion = doc::approveSaveQuestion(QStringLiteral("销售订单查询"));
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("销售订单"), QStringLiteral("待审核"),
                                           QStringLiteral("销售订单"));
    k.logPending = QStringLiteral("增加未审核销售订单");
    // Decided at each call, so the template follows the price right in force at printing and not
    // the one at the time the kind was built.
    k.templateFile = [] { return gCanSeeSj ? QStringLiteral("xsd.fr3") : QStringLiteral("xsd2.fr3"); };
    k.prinKindWord = QStringLiteral("spdd");
    k.printStyleOn = nullptr;
    k.printStyleType.clear();
    k.headRow = spddHeadRow;
    k.balance = nullptr;
    k.balanceSpreads = nullptr;
    // Passes the function, not its result, because the link in turn refers to this kind, which is
    // still being built. The assignments below run later and win where both set the same field.
    doc::setOrderLife(k, spddLink);
    k.orderImportOn = nullptr;
    k.warehouseLockedByLines = true;

    k.hFreight.clear();
    k.hPacking.clear();
    k.hPayMode.clear();
    k.hReturned.clear();
    k.ledgerFlag.clear();
    k.queryMargins = false;
    // The sale's own query-tab list print and batch print.
    k.texts.remove(QStringLiteral("queryLxdy"));
    k.texts.remove(QStringLiteral("djbTitleAll"));
    k.texts.insert(QStringLiteral("queryWarehouse"), QStringLiteral("收货仓库："));
    k.hProfit.clear();
    k.typeName = QStringLiteral("销售订单");
    k.rightLineAdd = 0;
    k.rightDelete = 0;
    k.logDelete = QStringLiteral("删除商品销售单：");
    k.logDeleteEmpty = QStringLiteral("因删除单据的所有商品而删除销售订单：");
    k.headerChangeForm = QStringLiteral("TF_Spdd_Modi");
    k.handOffs.clear();
    k.listTemplates.clear();
    k.docTableTitle.clear();
    k.receivedCaption = QStringLiteral("销售数量");
    k.receivedField = QStringLiteral("cksl");
    k.hVoid = QStringLiteral("ls_qk");
    k.paidStaysOnAccount = [] { return isParaOn(gCsXsje); };
    // The sale's sheet and template, the order's own rows and lines.
    k.lineImport.caption = QStringLiteral("销售订单数据导入");
    k.lineImport.stageRows = spddStageImportRows;
    k.lineImport.insertLines = spddInsertImportLines;

    // The order lines have no batch references.
    k.stagedCopy = [copy = k.stagedCopy] {
        // This is the sale's own function, captured before the assignment replaced it, so the call
        // does not come back to this lambda.
        auto cols = copy();
        cols.removeIf([](const QPair<QString, QString>& c) {
            return c.first == QLatin1String("gl_djh3") || c.first == QLatin1String("idck");
        });
        return cols;
    };
    // Emptied because the copy brought the sale's checks along, and they would otherwise run for
    // orders too.
    k.stockCheck = nullptr;
    k.saveCheck = nullptr;
    k.approveCheck = nullptr;
    // An existing line opens with its own discount.
    k.editorLoaded = nullptr;
    k.editorCheck = spddEditorCheck;

    k.dateTimeShown = nullptr; // cs_cs014 is the sale's
    // The customer's quotations beside the order history, in the place of the sale's purchases.
    // The preset purchase price is never shown on a sales order.
    k.quotes = doc::partyQuotes(QStringLiteral("jxc_khbj"), QStringLiteral("kb_"), QStringLiteral("kh_sn"), true, false);
    return k;
}

} // namespace

const doc::DocKind& spddKind()
{
    // Built on the first call and shared from then on. Plain values are fixed at that moment; what
    // may change later is held as a lambda or a pointer.
    static const doc::DocKind k = makeSalesOrderKind();
    return k;
}

namespace {

// Describes how sales take lines from orders. Order and target are stored as functions, so
// building the link does not build either kind.
doc::OrderLink makeLink()
{
    doc::OrderLink l;
    l.order = spddKind;
    l.target = spxsKind;
    l.doneFlag = QStringLiteral("ls_dhbz");
    // Held by address, so a parameter changed after the link was built still takes effect.
    l.takenPosted = &gCsCs008;
    l.voidQuestion = QStringLiteral("单据作废后不能继续导入到商品销售单，确认吗？");
    l.takenText = QStringLiteral("已有销售单出库：");
    l.takenHint = QStringLiteral("请先取消这些销售单的审核，然后再取消审核！");
    l.uncheckRefusal = QStringLiteral("您没有取消审核销售订单的权限！");
    // Pairs by position with the 28 expressions of copyValues, and gl_djh2 and id3 receive the
    // order's number and its id2 as the way back. For a quantity of 5, ls_dj 10, ls_taxdj 11.3 and
    // ls_dzl 0.9, ls_je becomes 45, ls_zje 50.85 and ls_taxje 5.85; a g_zhxs of 12 makes ls_zsl
    // 60.
    l.copyCols = QStringLiteral("gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_zp,ls_je,ls_tax,ls_taxdj,"
                                "ls_taxje,ls_lsj,ls_cksl,ls_zsl,dw_name,g_sptm,ls_cbj,ls_zcb,ls_cbj2,g_zhxs,ls_bz,"
                                "gl_djh2,id3,g_tmbz,gl_djh3,idck");
    // The columns of a sale line copied from an order line: the quantity in
    // the order's unit, its base quantity by the unit's factor.
    l.copyValues = QStringLiteral("?,ls_dj,%1,ls_taxdj*%1*ls_dzl,g_sn,?,ls_dzl,ls_zhje,'',ls_dj*%1*ls_dzl,ls_tax,"
                                  "ls_taxdj,(ls_taxdj-ls_dj)*%1*ls_dzl,ls_lsj,%2,coalesce(g_zhxs,1)*%1,dw_name,g_sptm,"
                                  "ls_cbj,ls_zcb,ls_cbj2,coalesce(g_zhxs,1),ls_bz,gl_djh,id2,'','',0");
    l.takenLater = &gCsSpck;
    l.afterImport = setCbj;
    l.warehouseFilter = false;
    l.listOrder = QStringLiteral(" order by a.id desc");
    l.dialogCaption = QStringLiteral("导入销售订单");
    l.keyLabel = QStringLiteral("客户/单据号：");
    l.partyCaption = QStringLiteral("客户名称");
    l.amountCaption = QStringLiteral("应收金额");
    l.warehouseCaption = QStringLiteral("仓库名称");
    l.targetWord = QStringLiteral("销售单");
    l.okNeedsSelection = true;
    return l;
}

} // namespace

const doc::OrderLink& spddLink()
{
    static const doc::OrderLink l = makeLink();
    return l;
}

// The frame does the work for both calls; the link tells it which order kind and which sales to
// look at.
void unCheckSpdd(const QString& djh) { doc::unCheckOrder(spddLink(), djh); }
bool voidSpdd(const QString& djh, bool toVoid) { return doc::voidOrder(spddLink(), djh, toVoid); }

} // namespace velko
