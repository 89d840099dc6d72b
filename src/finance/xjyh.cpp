#include "finance/xjyh.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/gridlayout.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/rights.h"
#include "finance/xjyh_entry.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velko {

namespace {

const FieldCaptions kPendingCols{{"xj_rq", "日期"},       {"gl_djh", "单据号"},   {"xj_dlx", "单据类型"},
                                 {"xj_je", "发生金额"},   {"xj_kmmc", "账户名称"}, {"ghs_name", "往来单位"},
                                 {"u_name", "经办人"},     {"a_name", "操作员"},   {"xj_note", "备注"}};
const FieldCaptions kDetailCols{{"xj_rq", "日期"},       {"gl_djh", "单据号"},   {"xj_dlx", "单据类型"},
                                {"xj_je", "发生金额"},   {"xj_ljje", "累计余额"}, {"xj_kmmc", "账户名称"},
                                {"ghs_name", "往来单位"}, {"u_name", "经办人"},   {"a_name", "操作员"},
                                {"xj_note", "备注"}};
const FieldCaptions kSummaryCols{{"xj_kmmc", "账户名称"}, {"sfje", "发生金额"}, {"ljje", "累计余额"}};
const QString kKeyHint = QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询");

QLineEdit* keyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(kKeyHint);
    e->setToolTip(kKeyHint);
    e->setMinimumWidth(180);
    installKeyFilter(e);
    return e;
}

void fillAccountFilter(QComboBox* c)
{
    fillComCode(c, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"),
                kAllAccounts);
}

} // namespace

TF_Xjyh::TF_Xjyh(QWidget* parent) : CashTwoPageWindow("TF_Xjyh", QStringLiteral("现金银行"), parent)
{
    addPages(buildPending(), QStringLiteral("现金银行"), buildStatistics(), QStringLiteral("现金银行统计"));
}

TF_Xjyh::~TF_Xjyh() = default;

QWidget* TF_Xjyh::buildPending()
{
    const Page p = newPage();
    addButtonRow(p, {{&btn_ChaKan, "btn_ChaKan", QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); }},
                     {&btn_Chuk, "btn_Chuk", QStringLiteral("出款"), [this] { btn_ChukClick(); }},
                     {&btn_Rukuan, "btn_Rukuan", QStringLiteral("进款"), [this] { btn_RukuanClick(); }},
                     {&btn_Yhzz, "btn_Yhzz", QStringLiteral("银行转账"), [this] { btn_YhzzClick(); }},
                     {&btn_Modi, "btn_Modi", QStringLiteral("修改"), [this] { btn_ModiClick(); }},
                     {&btn_Dele, "btn_Dele", QStringLiteral("删除"), [this] { btn_DeleClick(); }},
                     {&btn_Check, "btn_Check", QStringLiteral("审核"), [this] { btn_CheckClick(); }},
                     {&btn_Qcjz, "btn_Qcjz", QStringLiteral("期初建账"), [this] { btn_QcjzClick(); }},
                     {&btn_Export0, "btn_Export0", QStringLiteral("导出"), [this] { btn_Export0Click(); }},
                     {&btn_Prin, "btn_Prin", QStringLiteral("打印"), [this] { btn_PrinClick(); }},
                     {&btn_Exit, "btn_Exit", QStringLiteral("退出"), [this] { reject(); }}});
    addSearchRow(p, 1, searchFields(comYhzh, "comYhzh", tKey1, "tKey1"));
    pending = std::make_unique<BoundGrid>(Q_Xjyh2, kPendingCols, p.widget, "cxGrid2");
    amountFooters(pending->grid, QStringLiteral("xj_rq"), {QStringLiteral("xj_je")});
    addPendingGrid(p, [this] { btn_CheckClick(); }, [this] { btn_ModiClick(); }, QStringLiteral("xjyh"));
    return p.widget;
}

QWidget* TF_Xjyh::buildStatistics()
{
    const Page p = newPage();
    addButtonRow(p,
                 {{&btn_Cxjs, "btn_Cxjs", QStringLiteral("重新计算"), [this] { btn_CxjsClick(); }},
                  {&btn_UnChk, "btn_UnChk", QStringLiteral("取消审核"), [this] { btn_UnChkClick(); }},
                  {&btn_Export, "btn_Export", QStringLiteral("导出"), [this] { btn_ExportClick(); }},
                  {&btn_Prin2, "btn_Prin2", QStringLiteral("打印"), [this] { btn_Prin2Click(); }},
                  {&btn_Exit2, "btn_Exit2", QStringLiteral("退出"), [this] { reject(); }}},
                 Views::DetailFirst);
    addSearchRow(p, 2, searchFields(comYhzh2, "comYhzh2", tKey2, "tKey2"));
    detail = std::make_unique<BoundGrid>(Q_Dhxssp, kDetailCols, p.widget, "cxGrid3");
    amountFooters(detail->grid, QStringLiteral("xj_rq"), {QStringLiteral("xj_je")});
    setJeColumn(detail->grid, QStringLiteral("xj_ljje"));
    summary = std::make_unique<BoundGrid>(Q_Xjyh1, kSummaryCols, p.widget, "cxGrid1");
    amountFooters(summary->grid, QStringLiteral("xj_kmmc"), {QStringLiteral("sfje"), QStringLiteral("ljje")});
    addStatisticsGrids(p, [this] { btn_UnChkClick(); }, QStringLiteral("xjyhtj"));
    return p.widget;
}

// "账户名称：" and "单号/单据类型等：" with their account combo and key edit on a search row.
QList<CashTwoPageWindow::SearchField> TF_Xjyh::searchFields(QComboBox*& account, const char* accountName,
                                                            QLineEdit*& key, const char* keyName)
{
    return {{QStringLiteral("账户名称："),
             [&account, accountName](QWidget* page) { return account = filterCombo(page, accountName, 130); }},
            {QStringLiteral("单号/单据类型等："),
             [&key, keyName](QWidget* page) { return key = keyEdit(page, keyName); }}};
}

void TF_Xjyh::FormActivate()
{
    resetPeriods();
    tKey1->clear();
    tKey2->clear();
    for (QComboBox* c : {comYhzh, comYhzh2}) {
        fillAccountFilter(c);
        c->setCurrentIndex(0);
    }
    applyApprovalRight(15, {btn_Check, btn_UnChk});
    showStatistics();
}

void TF_Xjyh::btnSearch1Click()
{
    pending->open(xjyhPendingSql(range1.from->date(), range1.to->date(), comYhzh->currentText(), tKey1->text()));
}

void TF_Xjyh::btnSearch2Click()
{
    const auto q = rMxb->isChecked() ? xjyhDetailSql : xjyhSummarySql;
    shownStatistics().open(q(range2.from->date(), range2.to->date(), comYhzh2->currentText(), tKey2->text()));
}

void TF_Xjyh::checkDj(const QString& number)
{
    checkCashEntry(number);
    pending->reopen();
}

void TF_Xjyh::btn_CheckClick()
{
    approvePending(btn_Check, [](const QString& number) { checkCashEntry(number); });
}

void TF_Xjyh::btn_UnChkClick()
{
    unApproveDetail(
        btn_UnChk,
        [](const QString& number) {
            if (isCashEntryNumber(number))
                return true;
            showMsg(QStringLiteral("只能取消审核出款、入款和转账信息！"));
            return false;
        },
        [](const QString& number) { unCheckCashEntry(number); });
}

void TF_Xjyh::btn_CxjsClick()
{
    const QString from = range2.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!prompt().question(kCaptionRemind, QStringLiteral("当前账户：") + comYhzh2->currentText() +
                                               QStringLiteral("，开始计算日期：") + from +
                                               QStringLiteral("\r\n\r\n重新计算可能会修改期末金额，\r\n\r\n"
                                                              "并且不可恢复。现在是否重新计算？")))
        return;
    recomputeAccounts(comYhzh2->currentText(), from);
    showMsg(QStringLiteral("重新计算完成！"));
    shownStatistics().reopen();
}

void TF_Xjyh::btn_DeleClick()
{
    deletePending([](const QString& number) { deleteCashEntry(number); });
}

void TF_Xjyh::btn_ModiClick()
{
    if (!pending->hasRows())
        return;
    const QString number = pending->current(QStringLiteral("gl_djh"));
    const QString prefix = number.left(2).toUpper();
    if (prefix != QLatin1String("XC") && prefix != QLatin1String("XJ")) {
        showMsg(QStringLiteral("只能修改出款和入款信息！"));
        return;
    }
    gOpenMode = QStringLiteral("modi");
    TF_Xjyh_Cash dlg(prefix == QLatin1String("XC") ? CashKind::Payment : CashKind::Receipt,
                     pending->current(QStringLiteral("id")).toLongLong(), this);
    runModal(dlg);
    gOpenMode.clear();
    pending->reopen();
}

void TF_Xjyh::addEntry(QDialog& dlg)
{
    gOpenMode = QStringLiteral("add");
    runModal(dlg);
    if (isParaOn(gCsShdj) && !gOpenMode.isEmpty() && gOpenMode != QLatin1String("add"))
        checkCashEntry(gOpenMode);
    gOpenMode.clear();
    btnSearch1Click();
}

void TF_Xjyh::btn_ChukClick()
{
    TF_Xjyh_Cash dlg(CashKind::Payment, 0, this);
    addEntry(dlg);
}

void TF_Xjyh::btn_RukuanClick()
{
    TF_Xjyh_Cash dlg(CashKind::Receipt, 0, this);
    addEntry(dlg);
}

void TF_Xjyh::btn_YhzzClick()
{
    TF_Xjyh_Zz dlg(this);
    addEntry(dlg);
}

void TF_Xjyh::btn_QcjzClick()
{
    openForm(QStringLiteral("TF_Yhzh"), this, QStringLiteral("期初建账"));
    for (QComboBox* c : {comYhzh, comYhzh2})
        refillKeepingChoice(c, [c] { fillAccountFilter(c); });
    btnSearch1Click();
}

void TF_Xjyh::btn_ChaKanClick()
{
    if (!pending->hasRows())
        return;
    printCashVoucher(QStringLiteral("xjyhd.fr3"), xjyhVoucherVars(pending->current(QStringLiteral("id")).toLongLong()),
                     this);
}

void TF_Xjyh::btn_PrinClick() { printPendingList(QStringLiteral("xjyh")); }
void TF_Xjyh::btn_Prin2Click() { printStatistics(QStringLiteral("xjyh")); }
void TF_Xjyh::btn_Export0Click() { exportGrid(*pending, QStringLiteral("现金银行")); }
void TF_Xjyh::btn_ExportClick() { exportGrid(shownStatistics(), QStringLiteral("现金银行统计")); }

} // namespace velko
