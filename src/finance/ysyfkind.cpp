#include "finance/ysyfkind.h"

#include "core/globals.h"

namespace velko::fin {

const PartySide& partySide(bool customer)
{
    static const PartySide kh{true,
                              QStringLiteral("kh"),
                              QStringLiteral("jxc_khxx"),
                              QStringLiteral("kh_sn"),
                              QStringLiteral("kh_name"),
                              QStringLiteral("kh_jm"),
                              QStringLiteral("kh_forbid"),
                              QStringLiteral("kh_"),
                              QStringLiteral("客户"),
                              QStringLiteral("请选择客户！"),
                              &gKhSn,
                              {QStringLiteral("kh_name"), QStringLiteral("kh_jm")}};
    static const PartySide ghs{false,
                               QStringLiteral("ghs"),
                               QStringLiteral("jxc_ghsxx"),
                               QStringLiteral("ghs_sn"),
                               QStringLiteral("ghs_name"),
                               QStringLiteral("ghs_jm"),
                               QStringLiteral("ghs_forbid"),
                               QStringLiteral("ghs_"),
                               QStringLiteral("供货商"),
                               QStringLiteral("请选择供货商！"),
                               &gGhsSn,
                               {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")}};
    return customer ? kh : ghs;
}

namespace {

VoucherKind makeYs()
{
    VoucherKind k;
    k.type = VoucherType::YS;
    k.djlx = QStringLiteral("YS");
    k.party = &partySide(true);
    k.form = QStringLiteral("TF_Yskdj");
    k.dialog = QStringLiteral("TF_Yskdj_Sele");
    k.title = QStringLiteral("应收款登记");
    k.checkRight = 7;
    k.fkfs = QStringLiteral("应收款");
    k.djtxt = QStringLiteral("增加应收款");
    k.flag = 1;
    k.amountField = QStringLiteral("k_yfje");
    k.amountCaption = QStringLiteral("应收金额");
    k.balanceCaption = QStringLiteral("应收金额");
    k.addCaption = QStringLiteral("增加应收款");
    k.modiCaption = QStringLiteral("修改应收款");
    k.zeroRefusal = QStringLiteral("应收款不能为0！");
    k.logAdd = QStringLiteral("增加应收款，客户：");
    k.logModi = QStringLiteral("修改应收款，客户：");
    k.logCheck = QStringLiteral("审核应收款，客户：");
    k.logUnCheck = QStringLiteral("取消审核应收款，客户：");
    k.askDelete = QStringLiteral("您确定要删除该应收款信息吗！");
    k.askCheck = QStringLiteral("您确定要审核该应收款信息吗！");
    k.askUnCheck = QStringLiteral("您确定要取消审核该应收款信息吗！");
    k.listTemplate = QStringLiteral("yskdj.fr3");
    k.listDataName = QStringLiteral("yskdj");
    k.voucherTemplate = QStringLiteral("ysyfysk.fr3");
    return k;
}

VoucherKind makeYf()
{
    VoucherKind k = makeYs();
    k.type = VoucherType::YF;
    k.djlx = QStringLiteral("YF");
    k.party = &partySide(false);
    k.form = QStringLiteral("TF_Yfkdj");
    k.dialog = QStringLiteral("TF_Yfkdj_Sele");
    k.title = QStringLiteral("应付款登记");
    k.checkRight = 9;
    k.fkfs = QStringLiteral("应付款");
    k.djtxt = QStringLiteral("增加应付款");
    k.amountCaption = QStringLiteral("应付金额");
    k.balanceCaption = QStringLiteral("应付金额");
    k.addCaption = QStringLiteral("增加应付款");
    k.modiCaption = QStringLiteral("修改应付款");
    k.zeroRefusal = QStringLiteral("应付款不能为0！");
    k.logAdd = QStringLiteral("增加未审核应付款，供货商：");
    k.logModi = QStringLiteral("修改未审核应付款，供货商：");
    k.logCheck = QStringLiteral("审核应付款，供货商：");
    k.logUnCheck = QStringLiteral("取消审核应付款，供货商：");
    k.askDelete = QStringLiteral("您确定要删除该应付款信息吗！");
    k.askCheck = QStringLiteral("您确定要审核该应付款信息吗！");
    k.askUnCheck = QStringLiteral("您确定要取消审核该应付款信息吗！");
    k.listTemplate = QStringLiteral("yfkdj.fr3");
    k.listDataName = QStringLiteral("yfkdj");
    k.voucherTemplate = QStringLiteral("ysyfyfk.fr3");
    return k;
}

VoucherKind makeSk()
{
    VoucherKind k = makeYs();
    k.type = VoucherType::SK;
    k.djlx = QStringLiteral("SK");
    k.money = true;
    k.form = QStringLiteral("TF_Ysksk");
    k.dialog = QStringLiteral("TF_Ysksk_Sele");
    k.title = QStringLiteral("收款登记");
    k.checkRight = 8;
    k.fkfs.clear();
    k.djtxt = QStringLiteral("收款");
    k.flag = -1;
    k.amountField = QStringLiteral("k_sfje");
    k.amountCaption = QStringLiteral("收款金额");
    k.accountCaption = QStringLiteral("收款方式");
    k.accountLabel = QStringLiteral("收款账户");
    k.accountRefusal = QStringLiteral("请选择收款账户！");
    k.addCaption = QStringLiteral("增加收款");
    k.modiCaption = QStringLiteral("修改收款");
    k.zeroRefusal = QStringLiteral("收款不能为0！");
    k.logAdd = QStringLiteral("增加收款，客户：");
    k.logModi = QStringLiteral("修改收款，客户：");
    k.logCheck = QStringLiteral("审核收款，客户：");
    k.logUnCheck = QStringLiteral("取消审核收款，单据号：");
    k.askDelete = QStringLiteral("您确定要删除该应收款信息吗！");
    k.askCheck = QStringLiteral("您确定要审核该收款信息吗！");
    k.askUnCheck = QStringLiteral("您确定要取消审核该收款信息吗！");
    k.listTemplate = QStringLiteral("ysksk.fr3");
    k.listDataName = QStringLiteral("ysksk");
    k.voucherTemplate = QStringLiteral("ysyfskd.fr3");
    return k;
}

VoucherKind makeFk()
{
    VoucherKind k = makeSk();
    k.type = VoucherType::FK;
    k.djlx = QStringLiteral("FK");
    k.party = &partySide(false);
    k.form = QStringLiteral("TF_Yfkfk");
    k.dialog = QStringLiteral("TF_Yfkfk_Sele");
    k.title = QStringLiteral("付款登记");
    k.checkRight = 10;
    k.djtxt = QStringLiteral("付款");
    k.amountCaption = QStringLiteral("付款金额");
    k.balanceCaption = QStringLiteral("应付金额");
    k.accountCaption = QStringLiteral("付款方式");
    k.accountLabel = QStringLiteral("付款账户");
    k.accountRefusal = QStringLiteral("请选择付款账户！");
    k.addCaption = QStringLiteral("增加付款");
    k.modiCaption = QStringLiteral("修改付款");
    k.zeroRefusal = QStringLiteral("付款不能为0！");
    k.logAdd = QStringLiteral("增加付款，供货商：");
    k.logModi = QStringLiteral("修改付款，供货商：");
    k.logCheck = QStringLiteral("审核付款，供货商：");
    k.logUnCheck = QStringLiteral("取消审核付款，供货商：");
    k.askDelete = QStringLiteral("您确定要删除该付款信息吗！");
    k.askCheck = QStringLiteral("您确定要审核该付款信息吗！");
    k.askUnCheck = QStringLiteral("您确定要取消审核该付款信息吗！");
    k.listTemplate = QStringLiteral("yfkfk.fr3");
    k.listDataName = QStringLiteral("yfkfk");
    k.voucherTemplate = QStringLiteral("ysyffkd.fr3");
    return k;
}

} // namespace

const VoucherKind& voucherKind(VoucherType t)
{
    static const VoucherKind ys = makeYs(), sk = makeSk(), yf = makeYf(), fk = makeFk();
    switch (t) {
    case VoucherType::YS: return ys;
    case VoucherType::SK: return sk;
    case VoucherType::YF: return yf;
    case VoucherType::FK: return fk;
    }
    return ys;
}

const VoucherKind* voucherKindOf(const QString& djlx)
{
    for (VoucherType t : {VoucherType::YS, VoucherType::SK, VoucherType::YF, VoucherType::FK})
        if (voucherKind(t).djlx.compare(djlx, Qt::CaseInsensitive) == 0)
            return &voucherKind(t);
    return nullptr;
}

} // namespace velko::fin
