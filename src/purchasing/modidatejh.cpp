/*
 * Builds the three header change kinds of purchasing for the shared dialog. Each builder starts
 * from headerChangeKind with a number prefix, its document kind and the common captions, then adds
 * what differs: the receipt and the return get their cancel and post functions, the order only its
 * head rule with the refusal text.
 */
#include "purchasing/modidatejh.h"

#include "core/params.h"
#include "docframe/dockind.h"
#include "docframe/tradekind.h"
#include "posting/balance.h"
#include "posting/postdoc.h"
#include "posting/uncheck.h"
#include "purchasing/cgdkind.h"
#include "purchasing/cgjhkind.h"
#include "purchasing/cgthkind.h"

namespace velko {

namespace {

const doc::HeaderChangeCaptions& captions()
{
    static const doc::HeaderChangeCaptions c{QStringLiteral("供货商名称："), QStringLiteral("进货仓库："),
                                             QStringLiteral("付款账户："), QStringLiteral("应付金额："),
                                             QStringLiteral("实付金额：")};
    return c;
}

doc::HeaderChangeKind receipt()
{
    doc::HeaderChangeKind s = doc::headerChangeKind(QStringLiteral("CJ"), cgjhKind, captions());
    doc::setFeeHead(s, QStringLiteral("j_"));
    s.unCheck = unCheckCgjh;
    s.post = postCgjh;
    s.balance = balanceCgjhJe;
    doc::setTakenBackShortage(s, QStringLiteral("CJ"));
    return s;
}

doc::HeaderChangeKind purchaseReturn()
{
    doc::HeaderChangeKind s = doc::headerChangeKind(QStringLiteral("CT"), cgthKind, captions());
    doc::setReturnHead(s);
    s.unCheck = unCheckCgth;
    s.post = postCgth;
    // A return takes goods out of the warehouse, so its change carries a stock check.
    s.stockOk = returnStockOk;
    return s;
}

doc::HeaderChangeKind order()
{
    doc::HeaderChangeKind s = doc::headerChangeKind(QStringLiteral("CD"), cgdKind, captions());
    doc::setOrderHead(s, QStringLiteral("只能修改“待审核”的采购订单！"));
    return s;
}

} // namespace

const QList<const doc::HeaderChangeKind*>& purchaseHeaderKinds()
{
    // Static because the list holds only their addresses and is itself returned by reference;
    // plain locals would leave both dangling after the return.
    static const doc::HeaderChangeKind cj = receipt(), ct = purchaseReturn(), cd = order();
    static const QList<const doc::HeaderChangeKind*> kinds{&cj, &ct, &cd};
    return kinds;
}

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : doc::HeaderChangeDialog(purchaseHeaderKinds(), parent)
{
    setObjectName(QStringLiteral("TF_ModiDateJh"));
}

} // namespace velko
