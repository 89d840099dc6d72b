/*
 * Builds the constant description from which the document frame runs purchase receipts. Besides
 * tables, captions and rights it carries what an order lacks: balancing and posting functions, a
 * ledger flag, fee columns and the buttons that hand a whole receipt to another document. The
 * frame obtains it through cgjhKind, which builds it once, so settings that can change later are
 * read inside lambdas.
 */
#include "purchasing/cgjhkind.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/lineimport.h"
#include "docframe/dockind.h"
#include "docframe/tradekind.h"
#include "posting/balance.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"
#include "purchasing/purchaseparty.h"

namespace velko {

namespace {

// Head columns of the receipt that the frame does not write itself.
void cgjhHeadRow(doc::HeadRow& row, const doc::DocHeader& h)
{
    doc::tradeHeadRow(row, h, QStringLiteral("j_"));
    doc::feeHeadRow(row, h, QStringLiteral("j_"));
    // j_yhje is also the column makeReceiptKind names as hDiscount, so a receipt is first written
    // with discount 0.
    row << qMakePair(QStringLiteral("j_yhje"), QVariant(0)) << qMakePair(QStringLiteral("j_kmmc"), QVariant(h.kmmc))
        << qMakePair(QStringLiteral("j_hkje"), QVariant(0)) << qMakePair(QStringLiteral("j_th"), QVariant(0));
}

doc::DocKind makeReceiptKind()
{
    doc::DocKind k;
    // Orders, receipts and returns share this call, so a change to how the supplier is described
    // belongs there and reaches the three kinds.
    setPurchaseParty(k);
    k.prefix = QStringLiteral("CJ");
    k.tag = QStringLiteral("cgjh");
    k.caption = QStringLiteral("采购进货");
    k.pickerCaption = QStringLiteral("增加商品(采购进货)");
    k.editorCaption = QStringLiteral("商品信息(采购进货)");
    k.pendingCaption = QStringLiteral("待审核采购单");
    k.headTable = QStringLiteral("jxc_jhd");
    k.lineTable = QStringLiteral("jxc_jhsp");
    k.lp = QStringLiteral("jh_");
    doc::setTradeColumns(k, QStringLiteral("j_"), QStringLiteral("j_jhrq"));
    k.hDiscount = QStringLiteral("j_yhje");
    k.receivedQty = true;
    // Read at each call. cgdLink points at the same parameter for posting received quantities back
    // to the order.
    k.orderImportOn = [] { return isParaOn(gCsCs007); };
    k.pickerTag = QStringLiteral("jh");
    k.warehouseLabel = QStringLiteral("收货仓库：");
    k.dateLabel = QStringLiteral("收货日期：");
    k.rightEntry = 1;
    k.rightCheck = 2;
    k.rightUncheck = 3;
    k.rightNewGoods = 17;
    k.saveApproveQuestion = doc::approveSaveQuestion(QStringLiteral("进退货查询"));
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("采购单"), QStringLiteral("待审核采"),
                                           QStringLiteral("购单"));
    k.logPending = QStringLiteral("增加未审核进货单");
    // The configured template wins, and cgjh.fr3 serves when none is set.
    k.templateFile = [] { return gPrinCgjh.isEmpty() ? QStringLiteral("cgjh.fr3") : gPrinCgjh; };
    k.prinKindWord = QStringLiteral("cgjh");
    k.headRow = cgjhHeadRow;
    k.printOnSave = [] { return isParaOn(gCsCs016); };
    k.balance = balanceCgjhJe;
    k.balanceSpreads = balanceCgjhSpreads;
    k.post = postCgjh;
    k.printStyleOn = [] { return isParaOn(gCsCs011); };
    k.printStyleType = QStringLiteral("cgjh");

    // Pending and approved tabs.
    doc::setFeeColumns(k, QStringLiteral("j_"));
    k.ledgerFlag = QStringLiteral("cj");
    k.typeName = QStringLiteral("采购进货");
    k.rightLineAdd = 15;
    k.rightDelete = 16;
    k.logDelete = QStringLiteral("删除采购进货单：");
    k.logDeleteEmpty = QStringLiteral("因删除单据的所有商品而删除采购进货单：");
    k.unCheck = unCheckCgjh;
    k.listTemplates = QStringLiteral("cgjh");
    k.docTableTitle = QStringLiteral("供货商采购业务单据表");
    k.headerChangeForm = QStringLiteral("TF_ModiDateJh");
    // Passed as a function: calling cgjhKind() here would re-enter the static initialisation that
    // is running this code.
    doc::setPurchaseLineImport(k.lineImport, cgjhKind);
    k.lineImport.newGoodsNote = true;
    // Each entry names a button and the global that carries the receipt number to the target
    // window. For the whole return that is gZdthDjh, which cgthAfterSave later reads to mark the
    // receipt and then clears; the numbers 4, 5, 6 are the return kind's entry, approval and
    // un-approval rights. Its last member is a check that may refuse the hand-off, while the other
    // two entries leave it empty. That lambda may call cgjhKind() because it runs after the kind
    // is built.
    k.handOffs = {
        {QStringLiteral("btn_Zdth"), QStringLiteral("整单退货"), QStringLiteral("cggl"), {4, 5, 6}, &gZdthDjh,
         QStringLiteral("整单退货只能在单据表进行！"),
         // A receipt already returned whole is not returned again.
         [](const QString& djh) { return doc::returnedWholeRefusal(cgjhKind(), djh); }},
        {QStringLiteral("btn_Zdly"), QStringLiteral("整单领用"), QStringLiteral("xsgl"), {7, 8, 9}, &gZdlyDjh,
         QStringLiteral("整单领用只能在单据表进行！"), {}},
        {QStringLiteral("btn_Zdxs"), QStringLiteral("整单销售"), QStringLiteral("xsgl"), {1, 2, 3}, &gZdxsDjh,
         QStringLiteral("整单销售只能在单据表进行！"), {}},
    };
    return k;
}

} // namespace

// Built at the first call and alive until the program ends; cgthKind relies on this by storing its
// address.
const doc::DocKind& cgjhKind()
{
    static const doc::DocKind k = makeReceiptKind();
    return k;
}

} // namespace velko
