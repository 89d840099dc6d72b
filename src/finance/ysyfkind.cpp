/*
 * Builds the two party sides and the four voucher kinds once, as function-local statics, and hands
 * them out by const reference or pointer. makeKind derives the flags, captions, questions and log
 * texts from the voucher type; makeYf and makeSk then overwrite the few texts that don't follow
 * the pattern. voucherKind picks a kind by enum value, and voucherKindOf finds one by its code by
 * going through voucherKind. Each kind points into partySide's statics, so callers may keep these
 * addresses while the program runs but own none of them.
 */
#include "finance/ysyfkind.h"

#include "core/globals.h"

namespace velko::fin {

const PartySide& partySide(bool customer)
{
    // The first call builds both sides, whichever one is asked for. The customer filter reads only
    // the name and kh_jm, so typing a kh_sn finds no customer.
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
    // Same field order as the customer side, because this is positional aggregate initialisation:
    // a field added to PartySide in the middle would shift the texts of both.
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

// A kind from what sets it apart; the rest follows from its side and whether
// it moves money. A customer's kinds receive (收), a supplier's pay (付); the
// texts name the kind ("应收款", "收款") and its party.
VoucherKind makeKind(VoucherType type, const QString& djlx, const QString& form, const QString& title, int checkRight,
                     const QString& list, const QString& voucherTemplate)
{
    // These two flags split the four types: YS is customer without money, SK customer with money,
    // YF supplier without money, FK supplier with money.
    const bool money = type == VoucherType::SK || type == VoucherType::FK;
    const bool customer = type == VoucherType::YS || type == VoucherType::SK;
    const QString verb = customer ? QStringLiteral("收") : QStringLiteral("付");
    // YS gives 应 + 收 + 款 = 应收款, while SK drops the 应 and gives 收款. Most texts below are built on
    // this noun.
    const QString noun = (money ? QString() : QStringLiteral("应")) + verb + QStringLiteral("款");
    VoucherKind k;
    k.type = type;
    k.djlx = djlx;
    k.money = money;
    k.party = &partySide(customer);
    k.form = form;
    k.dialog = form + QStringLiteral("_Sele");
    k.title = title;
    k.checkRight = checkRight;
    k.fkfs = money ? QString() : noun;
    // The sign depends on money alone, not on the party: YS and YF both get 1, SK and FK both get
    // -1.
    k.flag = money ? -1 : 1;
    k.amountField = money ? QStringLiteral("k_sfje") : QStringLiteral("k_yfje");
    k.balanceCaption = QStringLiteral("应") + verb + QStringLiteral("金额");
    // Needs balanceCaption set first. For YS both captions read 应收金额; for SK the balance stays
    // 应收金额 and the amount becomes 收款金额.
    k.amountCaption = money ? verb + QStringLiteral("款金额") : k.balanceCaption;
    // YS and YF leave the three account texts empty. The refusal is put together from
    // accountLabel, so the label has to be assigned before it.
    if (money) {
        k.accountCaption = verb + QStringLiteral("款方式");
        k.accountLabel = verb + QStringLiteral("款账户");
        k.accountRefusal = QStringLiteral("请选择") + k.accountLabel + QStringLiteral("！");
    }
    k.addCaption = QStringLiteral("增加") + noun;
    k.modiCaption = QStringLiteral("修改") + noun;
    k.djtxt = money ? noun : k.addCaption;
    k.zeroRefusal = noun + QStringLiteral("不能为0！");
    // Ends each log prefix so that the party name can follow directly, as in 增加应收款，客户： for YS.
    const QString party = QStringLiteral("，") + k.party->noun + QStringLiteral("：");
    k.logAdd = k.addCaption + party;
    k.logModi = k.modiCaption + party;
    k.logCheck = QStringLiteral("审核") + noun + party;
    k.logUnCheck = QStringLiteral("取消审核") + noun + party;
    k.askDelete = QStringLiteral("您确定要删除该") + noun + QStringLiteral("信息吗！");
    k.askCheck = QStringLiteral("您确定要审核该") + noun + QStringLiteral("信息吗！");
    k.askUnCheck = QStringLiteral("您确定要取消审核该") + noun + QStringLiteral("信息吗！");
    k.listTemplate = list + QStringLiteral(".fr3");
    k.listDataName = list;
    k.voucherTemplate = voucherTemplate;
    return k;
}

VoucherKind makeYs()
{
    return makeKind(VoucherType::YS, QStringLiteral("YS"), QStringLiteral("TF_Yskdj"), QStringLiteral("应收款登记"), 7,
                    QStringLiteral("yskdj"), QStringLiteral("ysyfysk.fr3"));
}

// The overrides come after makeKind, which would otherwise overwrite them with its derived texts.
VoucherKind makeYf()
{
    VoucherKind k = makeKind(VoucherType::YF, QStringLiteral("YF"), QStringLiteral("TF_Yfkdj"),
                             QStringLiteral("应付款登记"), 9, QStringLiteral("yfkdj"), QStringLiteral("ysyfyfk.fr3"));
    // The payable's log tells that what it added or changed is still pending.
    k.logAdd = QStringLiteral("增加未审核应付款，供货商：");
    k.logModi = QStringLiteral("修改未审核应付款，供货商：");
    return k;
}

VoucherKind makeSk()
{
    VoucherKind k = makeKind(VoucherType::SK, QStringLiteral("SK"), QStringLiteral("TF_Ysksk"), QStringLiteral("收款登记"),
                             8, QStringLiteral("ysksk"), QStringLiteral("ysyfskd.fr3"));
    // The receipt's un-approval is logged by its number; its delete question
    // is the receivable's.
    k.logUnCheck = QStringLiteral("取消审核收款，单据号：");
    k.askDelete = QStringLiteral("您确定要删除该应收款信息吗！");
    return k;
}

VoucherKind makeFk()
{
    return makeKind(VoucherType::FK, QStringLiteral("FK"), QStringLiteral("TF_Yfkfk"), QStringLiteral("付款登记"), 10,
                    QStringLiteral("yfkfk"), QStringLiteral("ysyffkd.fr3"));
}

} // namespace

// All four kinds are built on the first call, whatever type is asked for; later calls only return
// references.
const VoucherKind& voucherKind(VoucherType t)
{
    static const VoucherKind ys = makeYs(), sk = makeSk(), yf = makeYf(), fk = makeFk();
    switch (t) {
    case VoucherType::YS: return ys;
    case VoucherType::SK: return sk;
    case VoucherType::YF: return yf;
    case VoucherType::FK: return fk;
    }
    // Reached only by a value outside the four enumerators, such as a cast integer, which then
    // gets the receivable kind.
    return ys;
}

const VoucherKind* voucherKindOf(const QString& djlx)
{
    // A new voucher type must be added to this list as well as to the switch above, or its code
    // will not be found. Case is ignored but spaces are not: "sk" finds SK, " SK" finds nothing.
    for (VoucherType t : {VoucherType::YS, VoucherType::SK, VoucherType::YF, VoucherType::FK})
        if (voucherKind(t).djlx.compare(djlx, Qt::CaseInsensitive) == 0)
            return &voucherKind(t);
    return nullptr;
}

} // namespace velko::fin
