#pragma once
// The four voucher kinds of the party ledger: receivable (YS), receipt (SK),
// payable (YF) and payment (FK). One description per kind holds everything
// in which the kinds differ (party, rights, texts, logs, templates, posting);
// the list window, the entry dialog and the services read it.
#include <QString>

namespace velko::fin {

enum class VoucherType { YS, SK, YF, FK };

// The party side shared by vouchers, accounts and pay-this-document.
struct PartySide {
    bool customer = true;
    QString type;        // "kh" / "ghs" (k_type)
    QString table;       // jxc_khxx
    QString sn;          // kh_sn
    QString name;        // kh_name
    QString jm;          // kh_jm
    QString forbid;      // kh_forbid
    QString prefix;      // "kh_": lxr, tele, address
    QString noun;        // 客户 / 供货商
    QString refusal;     // 请选择客户！
    QString* global = nullptr; // gKhSn / gGhsSn
    // Columns the picker filter reads (the supplier side also the code).
    QStringList filterFields;
};
const PartySide& partySide(bool customer);

struct VoucherKind {
    VoucherType type;
    QString djlx;          // "YS"
    bool money = false;    // SK / FK: account, round-off, posting engine
    const PartySide* party = nullptr;
    QString form;          // "TF_Yskdj"
    QString dialog;        // "TF_Yskdj_Sele"
    QString title;         // "应收款登记"
    int checkRight = 7;    // wlzk position of 审核全部 and popup 审核
    QString fkfs;          // k_fkfs of YS / YF ("应收款")
    QString djtxt;         // k_djtxt
    int flag = 1;          // k_flag
    QString amountField;   // k_yfje / k_sfje
    QString amountCaption; // grid and dialog: 应收金额 / 收款金额
    QString balanceCaption; // 应收金额 / 应付金额
    QString accountCaption; // grid: 收款方式
    QString accountLabel;  // dialog: 收款账户
    QString accountRefusal; // 请选择收款账户！
    QString addCaption, modiCaption;
    QString zeroRefusal;   // 应收款不能为0！
    QString logAdd, logModi, logCheck, logUnCheck; // prefixes before the party name
    QString askDelete, askCheck, askUnCheck;
    QString listTemplate, listDataName; // yskdj.fr3, "yskdj"
    QString voucherTemplate;            // ysyfysk.fr3
};

const VoucherKind& voucherKind(VoucherType t);
// The kind of a voucher kind code ("YS", "SK", "YF", "FK"); nullptr otherwise.
const VoucherKind* voucherKindOf(const QString& djlx);

} // namespace velko::fin
