#include "purchasing/modidatejh.h"

#include "core/params.h"
#include "docframe/dockind.h"
#include "posting/balance.h"
#include "posting/postdoc.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"
#include "purchasing/cgdkind.h"
#include "purchasing/cgjhkind.h"
#include "purchasing/cgthkind.h"

namespace velko {

namespace {

void purchaseCaptions(doc::HeaderChangeKind& s)
{
    s.partyLabel = QStringLiteral("供货商名称：");
    s.warehouseLabel = QStringLiteral("进货仓库：");
    s.accountLabel = QStringLiteral("付款账户：");
    s.dueLabel = QStringLiteral("应付金额：");
    s.paidLabel = QStringLiteral("实付金额：");
}

doc::HeaderChangeKind receipt()
{
    doc::HeaderChangeKind s;
    s.prefix = QStringLiteral("CJ");
    s.kind = cgjhKind;
    s.fpno = QStringLiteral("j_fpno");
    s.fpje = QStringLiteral("j_fpje");
    s.yf = QStringLiteral("j_yf");
    s.bzf = QStringLiteral("j_bzf");
    s.yffs = QStringLiteral("j_yffs");
    s.ref = QStringLiteral("gl_djh2");
    s.contract = QStringLiteral("ht_sn");
    s.unCheck = unCheckCgjh;
    s.post = postCgjh;
    s.balance = balanceCgjhJe;
    // Taking an approved receipt back may leave too little stock in its warehouse.
    s.shortage = [](const QString& n0, const QString& ck0, const QString&) {
        return checkKcSl(n0, ck0, QStringLiteral("CJ"));
    };
    s.shortagePendingToo = false;
    purchaseCaptions(s);
    return s;
}

doc::HeaderChangeKind purchaseReturn()
{
    doc::HeaderChangeKind s;
    s.prefix = QStringLiteral("CT");
    s.kind = cgthKind;
    s.negative = true;
    s.fpno = QStringLiteral("th_fpno");
    s.fpje = QStringLiteral("th_fpje");
    s.settlement = false;
    s.unCheck = unCheckCgth;
    s.post = postCgth;
    s.stockOk = returnStockOk;
    purchaseCaptions(s);
    return s;
}

doc::HeaderChangeKind order()
{
    doc::HeaderChangeKind s;
    s.prefix = QStringLiteral("CD");
    s.kind = cgdKind;
    s.pendingOnlyRefusal = QStringLiteral("只能修改“待审核”的采购订单！");
    s.ref = QStringLiteral("gl_djh2");
    purchaseCaptions(s);
    return s;
}

} // namespace

const QList<const doc::HeaderChangeKind*>& purchaseHeaderKinds()
{
    static const doc::HeaderChangeKind cj = receipt(), ct = purchaseReturn(), cd = order();
    static const QList<const doc::HeaderChangeKind*> kinds{&cj, &ct, &cd};
    return kinds;
}

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : doc::HeaderChangeDialog(purchaseHeaderKinds(), parent)
{
    setObjectName(QStringLiteral("TF_ModiDateJh"));
}

} // namespace velko
