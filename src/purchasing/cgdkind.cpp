/*
 * Builds the two constant descriptions from which the document frame runs purchase orders: the
 * kind (tables, captions, rights, hooks) and the link to the receipts that take order lines. The
 * frame reads them through cgdKind and cgdLink, which build them at the first call. Kind and link
 * refer to each other through function pointers, so neither needs the other to be finished first.
 * Un-approving, voiding and finding receipts pass the link on to the frame, while deleting asks
 * its own question first.
 */
#include "purchasing/cgdkind.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/rights.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/doclists.h"
#include "docframe/docorder.h"
#include "docframe/lineimport.h"
#include "docframe/tradekind.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "posting/postdoc.h"
#include "purchasing/cgjhkind.h"
#include "purchasing/purchaseparty.h"

namespace velko {

namespace {

// The shared trade columns come first, then those an order fills with fixed values. The 0 in j_qk
// matters most: makePurchaseOrderKind names that column as hVoid, so a new order starts out not
// void.
void cgdHeadRow(doc::HeadRow& row, const doc::DocHeader& h)
{
    doc::tradeHeadRow(row, h, QStringLiteral("j_"));
    row << qMakePair(QStringLiteral("j_yhje"), QVariant(0)) << qMakePair(QStringLiteral("j_hkje"), QVariant(0))
        << qMakePair(QStringLiteral("j_th"), QVariant(0)) << qMakePair(QStringLiteral("j_qk"), QVariant(0))
        << qMakePair(QStringLiteral("j_kmmc"), QVariant(h.kmmc));
}

doc::DocKind makePurchaseOrderKind()
{
    // The shared setters fill groups of fields, and the assignments after them add or replace
    // single ones. Keep a setter ahead of the fields that specialise it, or it may overwrite them.
    doc::DocKind k;
    setPurchaseParty(k);
    k.prefix = QStringLiteral("CD");
    k.tag = QStringLiteral("cgd");
    k.caption = QStringLiteral("采购订单");
    k.pickerCaption = QStringLiteral("增加商品(采购订单)");
    k.editorCaption = QStringLiteral("商品信息(采购订单)");
    k.pendingCaption = QStringLiteral("待审核采购订单");
    k.headTable = QStringLiteral("jxc_cgd");
    k.lineTable = QStringLiteral("jxc_cgsp");
    k.lp = QStringLiteral("jh_");
    doc::setTradeColumns(k, QStringLiteral("j_"), QStringLiteral("j_jhrq"));
    // Lines carry the received quantity; approval sets it to 0 for the receipts to fill.
    k.receivedQty = true;
    k.pickerTag = QStringLiteral("cgd");
    k.warehouseLabel = QStringLiteral("收货仓库：");
    k.dateLabel = QStringLiteral("订购日期：");
    k.rightEntry = 18;
    k.rightCheck = 19;
    k.rightUncheck = 20;
    k.rightNewGoods = 18;
    k.saveApproveQuestion = doc::approveSaveQuestion(QStringLiteral("采购订单查询"));
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("采购订单"), QStringLiteral("待审核"),
                                           QStringLiteral("采购订单"));
    k.logPending = QStringLiteral("增加未审核采购订单");
    // A lambda, because the kind is built once for the whole run: gCanSeeCbj is read at each call,
    // not frozen at the value it had when the kind was built. The same holds for printOnSave
    // below.
    k.templateFile = [] { return gCanSeeCbj ? QStringLiteral("cgd.fr3") : QStringLiteral("cgd2.fr3"); };
    k.prinKindWord = QStringLiteral("cgd");
    k.headRow = cgdHeadRow;
    k.printOnSave = [] { return isParaOn(gCsDjzddy); };
    doc::setOrderLife(k, cgdLink);

    // Pending and approved tabs: an order has no ledger rows; its lines
    // show what was received. Deleting and voiding ask for no right.
    k.typeName = QStringLiteral("采购订单");
    k.logDelete = QStringLiteral("删除采购订单：");
    k.logDeleteEmpty = QStringLiteral("因删除单据的所有商品而删除采购订单：");
    k.headerChangeForm = QStringLiteral("TF_Cgd_Modi");
    // cgdKind is handed over as a function and must not be called here. Its static is still being
    // initialised by this very function, and a call would re-enter that initialisation.
    doc::setPurchaseLineImport(k.lineImport, cgdKind);
    k.receivedCaption = QStringLiteral("采购数量");
    // An order's lines come from no other document.
    k.texts.insert(QStringLiteral("lineRef"), QString());
    // Texts are inserted one by one, so entries already in the map under other keys stay.
    k.texts.insert(QStringLiteral("lineQty"), QStringLiteral("订单数量"));
    // An order pays nothing yet: its pending list shows no debt and no account.
    k.texts.insert(QStringLiteral("pendingOwed"), QString());
    k.texts.insert(QStringLiteral("pendingAccount"), QString());
    k.texts.insert(QStringLiteral("queryWarehouse"), QStringLiteral("收货仓库："));
    k.hVoid = QStringLiteral("j_qk");
    // The supplier's quotes for the goods, beside the order history.
    k.quotes = doc::partyQuotes(QStringLiteral("jxc_ghsbj"), QStringLiteral("gb_"), QStringLiteral("ghs_sn"), false, true);
    return k;
}

} // namespace

// Built at the first call and kept until the program ends, so windows and dialogs may hold the
// reference. Since it is const and shared, what varies at run time has to sit in a lambda or
// behind a pointer.
const doc::DocKind& cgdKind()
{
    static const doc::DocKind k = makePurchaseOrderKind();
    return k;
}

namespace {

// Settings are held by address and kinds by function, so the link can be built before either kind
// exists and follows later changes of a parameter.
doc::OrderLink makeLink()
{
    doc::OrderLink l;
    l.order = cgdKind;
    l.target = cgjhKind;
    l.doneFlag = QStringLiteral("jh_qxsl");
    // The same parameter switches on orderImportOn in the receipt kind, so offering the import and
    // counting what was received go together.
    l.takenPosted = &gCsCs007;
    l.voidQuestion = QStringLiteral("单据作废后不能继续导入到采购进货，确认吗？");
    l.takenText = QStringLiteral("已有进货单入库：");
    l.takenHint = QStringLiteral("请先取消这些进货单的审核，然后再取消审核！");
    l.uncheckRefusal = QStringLiteral("您没有取消审核采购订单的权限！");
    // copyCols and copyValues pair up by position, 19 each, so a column added to one needs its
    // value at the same place in the other. %1 is the quantity taken and the two ? are the receipt
    // number and a_name. With price 10, taxed price 11.3, jh_dzl 1 and 4 taken, jh_je is 40,
    // jh_zje 45.2 and jh_taxje 5.2. The base quantity is scaled: 10 ordered with jh_zsl 120 gives
    // 48 for 4, and the case avoids dividing by a zero jh_sl.
    l.copyCols = QStringLiteral("gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_rksl,"
                                "jh_zsl,dw_name,g_sptm,jh_dzl,jh_bz,gl_djh2,id3,g_tmbz");
    // The columns of a receipt line copied from an order line.
    l.copyValues = QStringLiteral("?,jh_dj,%1,jh_taxdj*%1*jh_dzl,g_sn,?,jh_dj*%1*jh_dzl,jh_tax,jh_taxdj,"
                                  "(jh_taxdj-jh_dj)*%1*jh_dzl,%2,case when jh_sl=0 then %1 else (jh_zsl/jh_sl)*%1 end,"
                                  "dw_name,g_sptm,jh_dzl,jh_bz,gl_djh,id2,''");
    l.takenLater = &gCsSprk;
    l.wholeClearsInvoice = true;
    l.listOrder = QStringLiteral(" order by a.gl_djh desc,a.id desc");
    l.dialogCaption = QStringLiteral("导入采购订单");
    l.keyLabel = QStringLiteral("供货商/单据号：");
    l.partyCaption = QStringLiteral("供货商名称");
    l.amountCaption = QStringLiteral("订单金额");
    l.warehouseCaption = QStringLiteral("入库仓库");
    l.targetWord = QStringLiteral("进货单");
    return l;
}

} // namespace

const doc::OrderLink& cgdLink()
{
    static const doc::OrderLink l = makeLink();
    return l;
}

QStringList receiptsOfOrder(const QString& djh) { return doc::documentsOfOrder(cgdLink(), djh); }
void unCheckCgd(const QString& djh) { doc::unCheckOrder(cgdLink(), djh); }
bool voidCgd(const QString& djh, bool toVoid) { return doc::voidOrder(cgdLink(), djh, toVoid); }

// Declining the question returns false without a message. A false from deletePendingDoc is told as
// "not pending", which is what the user sees when the order was approved while the question stood
// open.
bool deleteCgd(const QString& djh)
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除“待审核”单据吗！")))
        return false;
    if (doc::deletePendingDoc(cgdKind(), djh))
        return true;
    prompt().information(kCaptionSystem, QStringLiteral("单据") + djh + QStringLiteral("不是“待审核”单据，不能删除！"));
    return false;
}

} // namespace velko
