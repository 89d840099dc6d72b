/*
 * Builds the pending and the statistics page of the cash book and supplies what is special to cash
 * entries. Each page has its own account and key filters, and listQuery turns them into the query
 * of the grid being loaded. The approve, un-approve and delete handlers pass the base class a
 * function that acts on one entry number. New entries take a common path through addEntry, where
 * gOpenMode carries the mode into the dialog and the new number back.
 */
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

const FieldCaptions kCashPendingCols{{"xj_rq", "日期"},       {"gl_djh", "单据号"},   {"xj_dlx", "单据类型"},
                                 {"xj_je", "发生金额"},   {"xj_kmmc", "账户名称"}, {"ghs_name", "往来单位"},
                                 {"u_name", "经办人"},     {"a_name", "操作员"},   {"xj_note", "备注"}};
// The pending columns plus xj_ljje, the running balance after the amount.
const FieldCaptions kCashDetailCols{{"xj_rq", "日期"},       {"gl_djh", "单据号"},   {"xj_dlx", "单据类型"},
                                {"xj_je", "发生金额"},   {"xj_ljje", "累计余额"}, {"xj_kmmc", "账户名称"},
                                {"ghs_name", "往来单位"}, {"u_name", "经办人"},   {"a_name", "操作员"},
                                {"xj_note", "备注"}};
const FieldCaptions kCashSummaryCols{{"xj_kmmc", "账户名称"}, {"sfje", "发生金额"}, {"ljje", "累计余额"}};
const QString kKeyHint = QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询");

QLineEdit* keyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(kKeyHint);
    // The placeholder disappears once something is typed; the tooltip still tells which fields are
    // searched.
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

TF_Xjyh::TF_Xjyh(QWidget* parent)
    : CashTwoPageWindow("TF_Xjyh", QStringLiteral("现金银行"), QStringLiteral("xjyh"), 15, parent)
{
    // The statistics page first, as the window always built them: the order of
    // two calls in one argument list would be the compiler's.
    QWidget* statistics = buildStatistics();
    addPages(buildPending(), statistics);
}

QWidget* TF_Xjyh::buildPending()
{
    // Beside the standard buttons, an entry gives the member that receives the button, its object
    // name, its caption and its handler.
    const Page p = newPage({standard(Std::View),
                            {&btn_Chuk, "btn_Chuk", QStringLiteral("出款"), [this] { btn_ChukClick(); }},
                            {&btn_Rukuan, "btn_Rukuan", QStringLiteral("进款"), [this] { btn_RukuanClick(); }},
                            {&btn_Yhzz, "btn_Yhzz", QStringLiteral("银行转账"), [this] { btn_YhzzClick(); }},
                            standard(Std::Modify), standard(Std::Delete), standard(Std::Approve),
                            {&btn_Qcjz, "btn_Qcjz", QStringLiteral("期初建账"), [this] { btn_QcjzClick(); }},
                            standard(Std::Export), standard(Std::Print), standard(Std::Exit)});
    addSearchRow(p, 1, searchFields(comYhzh, "comYhzh", tKey1, "tKey1"));
    pending = listGrid(Q_Xjyh2, kCashPendingCols, p, "cxGrid2", QStringLiteral("xj_rq"), {QStringLiteral("xj_je")});
    addPendingGrid(p, [this] { btn_CheckClick(); }, QStringLiteral("xjyh"));
    return p.widget;
}

QWidget* TF_Xjyh::buildStatistics()
{
    const Page p = newStatisticsPage({&btn_Cxjs, "btn_Cxjs", QStringLiteral("重新计算"), [this] { btn_CxjsClick(); }},
                                     &btn_Prin2, "btn_Prin2", &btn_Exit2, "btn_Exit2", Views::DetailFirst);
    addSearchRow(p, 2, searchFields(comYhzh2, "comYhzh2", tKey2, "tKey2"));
    detail = listGrid(Q_Dhxssp, kCashDetailCols, p, "cxGrid3", QStringLiteral("xj_rq"), {QStringLiteral("xj_je")});
    // xj_ljje is not in the field list given to listGrid above, so it is made an amount column
    // separately. In the summary below, ljje is in that list.
    setJeColumn(detail->grid, QStringLiteral("xj_ljje"));
    summary = listGrid(Q_Xjyh1, kCashSummaryCols, p, "cxGrid1", QStringLiteral("xj_kmmc"),
                       {QStringLiteral("sfje"), QStringLiteral("ljje")});
    addStatisticsGrids(p, QStringLiteral("xjyhtj"));
    return p.widget;
}

// "账户名称：" and "单号/单据类型等：" with their account combo and key edit on a search row.
QList<CashTwoPageWindow::SearchField> TF_Xjyh::searchFields(QComboBox*& account, const char* accountName,
                                                            QLineEdit*& key, const char* keyName)
{
    return {filterField(QStringLiteral("账户名称："), account, accountName, 130, fillAccountFilter),
            {QStringLiteral("单号/单据类型等："), [this, &key, keyName](QWidget* page) {
                 // key refers to the caller's member, tKey1 or tKey2. It is assigned when this
                 // function runs to build the field, not when searchFields returns.
                 addKey(key = keyEdit(page, keyName));
                 return key;
             }}};
}

ListQuery TF_Xjyh::listQuery(const BoundGrid& list, const QDate& from, const QDate& to) const
{
    // The grids are told apart by address, not by name. The pending grid reads the filters of the
    // first page; the other two read those of the second.
    if (&list == pending.get())
        return xjyhPendingSql(from, to, comYhzh->currentText(), tKey1->text());
    // Whatever is neither pending nor detail gets the summary query, so a further grid would need
    // its own case here. The two functions must keep the same signature.
    const auto q = &list == detail.get() ? xjyhDetailSql : xjyhSummarySql;
    return q(from, to, comYhzh2->currentText(), tKey2->text());
}

void TF_Xjyh::printVoucher(qint64 id) { printCashVoucher(QStringLiteral("xjyhd.fr3"), xjyhVoucherVars(id), this); }

void TF_Xjyh::checkDj(const QString& number)
{
    // Approves the one entry named by its number, without going through approvePending, so the
    // pending list has to be reloaded here.
    checkCashEntry(number);
    pending->reopen();
}

void TF_Xjyh::btn_CheckClick()
{
    // Only the step for a single entry is given here; which numbers it runs on is up to
    // approvePending.
    approvePending(btn_Check, [](const QString& number) { checkCashEntry(number); });
}

void TF_Xjyh::btn_UnChkClick()
{
    // The first function is the test, the second the action. The detail list can also show
    // movements that are not cash entries; for these the test tells the user itself and returns
    // false.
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
    // Recomputing starts at the lower date of the statistics range; the upper date plays no part.
    const QString from = range2.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!prompt().question(kCaptionRemind, QStringLiteral("当前账户：") + comYhzh2->currentText() +
                                               QStringLiteral("，开始计算日期：") + from +
                                               QStringLiteral("\r\n\r\n重新计算可能会修改期末金额，\r\n\r\n"
                                                              "并且不可恢复。现在是否重新计算？")))
        return;
    // The account is taken by name from the statistics filter, the same text the question has just
    // shown. Answering no returns before anything is changed.
    recomputeAccounts(comYhzh2->currentText(), from);
    showMsg(QStringLiteral("重新计算完成！"));
    // Reloads just the statistics grid now in view, detail or summary.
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
    // The first two letters of the number decide the dialog, in upper or lower case: "XC0012"
    // opens as a payment, "XJ0012" as a receipt. Any other prefix, or an empty number, is refused,
    // since TF_Xjyh_Cash is used here for these two kinds only.
    const QString prefix = number.left(2).toUpper();
    if (prefix != QLatin1String("XC") && prefix != QLatin1String("XJ")) {
        showMsg(QStringLiteral("只能修改出款和入款信息！"));
        return;
    }
    gOpenMode = QStringLiteral("modi");
    // The row's id makes the dialog load that entry; the handlers for new entries pass 0 instead.
    TF_Xjyh_Cash dlg(prefix == QLatin1String("XC") ? CashKind::Payment : CashKind::Receipt,
                     pending->current(QStringLiteral("id")).toLongLong(), this);
    runModal(dlg);
    gOpenMode.clear();
    // Runs after a cancelled dialog as well.
    pending->reopen();
}

void TF_Xjyh::addEntry(QDialog& dlg)
{
    // gOpenMode serves both ways: it goes in as "add" and is read afterwards as the number of the
    // saved entry.
    gOpenMode = QStringLiteral("add");
    runModal(dlg);
    // With gCsShdj on, a new entry is approved at once. A value still "add" or empty means that no
    // number came back, for example after cancelling, and nothing is approved.
    if (isParaOn(gCsShdj) && !gOpenMode.isEmpty() && gOpenMode != QLatin1String("add"))
        checkCashEntry(gOpenMode);
    // Cleared only after the approval above, which reads the number from it.
    gOpenMode.clear();
    btnSearch1Click();
}

void TF_Xjyh::btn_ChukClick()
{
    // The dialog is constructed before addEntry sets gOpenMode, so its constructor cannot rely on
    // "add"; code run from runModal can. The same holds for the two handlers below.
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
    // Accounts may have been added or renamed in the window just closed. The filters are refilled
    // before searching because the query uses the text of the account combo.
    refillFilters();
    btnSearch1Click();
}

} // namespace velko
