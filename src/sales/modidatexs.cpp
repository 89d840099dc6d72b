#include "sales/modidatexs.h"

#include "core/db.h"
#include "docframe/dockind.h"
#include "docframe/tradekind.h"
#include "posting/balance.h"
#include "posting/postdoc.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"
#include "sales/spddkind.h"
#include "sales/spxsimportdd.h"
#include "sales/spxskind.h"
#include "sales/xsthkind.h"

namespace velko {

namespace {

const doc::HeaderChangeCaptions& captions()
{
    static const doc::HeaderChangeCaptions c{QStringLiteral("客户名称："), QStringLiteral("出货仓库："),
                                             QStringLiteral("收款账户："), QStringLiteral("应收金额："),
                                             QStringLiteral("实收金额：")};
    return c;
}

doc::HeaderChangeKind sale()
{
    doc::HeaderChangeKind s = doc::headerChangeKind(QStringLiteral("XS"), spxsKind, captions());
    doc::setFeeHead(s, QStringLiteral("ls_"));
    s.unCheck = unCheckSpxs;
    s.post = postSpxs;
    s.balance = balanceSpxsJe;
    // The chosen warehouse must hold the goods; an approved sale is checked
    // once its reversal has put them back (a sale of the last units is no shortage).
    s.shortage = [](const QString& n0, const QString&, const QString& ck) {
        return checkKcSl(n0, ck, QStringLiteral("XS"));
    };
    s.shortageAfterReversal = true;
    // Moved to another date or warehouse, the lines cost what they would have cost there.
    s.afterMove = [](const QString& n, const doc::ModiDateHead& h) { recostSaleLines(n, h.ckSn, h.date); };
    return s;
}

doc::HeaderChangeKind salesReturn()
{
    doc::HeaderChangeKind s = doc::headerChangeKind(QStringLiteral("XT"), xsthKind, captions());
    doc::setReturnHead(s);
    s.unCheck = unCheckXsth;
    s.post = postXsth;
    doc::setTakenBackShortage(s, QStringLiteral("XT"));
    return s;
}

doc::HeaderChangeKind order()
{
    doc::HeaderChangeKind s = doc::headerChangeKind(QStringLiteral("XD"), spddKind, captions());
    doc::setOrderHead(s, QStringLiteral("只能修改“待审核”的销售订单！"));
    // Every goods of the order must have a stock row in the chosen warehouse.
    s.warehouseRefusal = [](const QString& n0, const QString& ck) {
        const QString g = getSqlValue(QStringLiteral("select g_sn from jxc_xssp where g_sn<>'00000000' and gl_djh=? and "
                                                     "g_sn not in (select g_sn from jxc_kcsp where ck_sn=?) order by id "
                                                     "limit 1"),
                                      {n0, ck});
        return g.isEmpty() ? QString()
                           : QStringLiteral("当前仓库中不存在商品：“") + g + QStringLiteral("”，不能更换仓库！");
    };
    return s;
}

} // namespace

const QList<const doc::HeaderChangeKind*>& salesHeaderKinds()
{
    static const doc::HeaderChangeKind xs = sale(), xt = salesReturn(), xd = order();
    static const QList<const doc::HeaderChangeKind*> kinds{&xs, &xt, &xd};
    return kinds;
}

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : doc::HeaderChangeDialog(salesHeaderKinds(), parent)
{
    setObjectName(QStringLiteral("TF_ModiDateXs"));
}

} // namespace velko
