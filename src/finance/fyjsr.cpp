/*
 * Shows income and expense entries on two pages, pending ones on the first and a detail and a
 * summary list on the second, and starts the work on them. Each list gets its SQL from listQuery,
 * while approving, returning, deleting and saving go through the cash service, so the handlers
 * here mostly decide whether an action may run and on which number. Adding and modifying meet in
 * runEntry, which talks to the entry dialog through the globals gOpenMode, gDlgResult and
 * gPrinDjh. These must be cleared before the dialog opens and read before they are cleared again.
 */
#include "finance/fyjsr.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/rights.h"
#include "finance/fyjsr_add.h"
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

// With nothing selected the result is "-1", the code that also stands for no department chosen in
// FyEntry.
QString comboCode(QComboBox* c) { return c->currentIndex() < 0 ? QStringLiteral("-1") : c->currentData().toString(); }

// The ids are loaded as codes, but listQuery filters by the shown text, because entries refer to
// their type by name. Departments, in contrast, are filtered by code.
void fillTypeFilter(QComboBox* c)
{
    fillComCode(c, QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx"), QStringLiteral("id"), QStringLiteral("id"),
                QStringLiteral("全部项目"));
}

void fillDeptFilter(QComboBox* c)
{
    fillComCode(c, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"), QStringLiteral("id"),
                QStringLiteral("所有部门"));
}

const FieldCaptions kPendingCols{{"gl_djh", "单据号"},  {"fy_rq", "日期"},       {"fy_je", "金额"},
                                 {"de_name", "部门"},   {"fy_kmmc", "账户名称"}, {"fy_lx", "费用类型"},
                                 {"u_name", "经办人"},  {"a_name", "操作员"},    {"fy_note", "备注"}};
const FieldCaptions kDetailCols{{"gl_djh", "单据号"},    {"fy_rq", "日期"},       {"fy_je", "金额"},
                                {"de_name", "部门名称"}, {"fy_kmmc", "账户名称"}, {"fy_lx", "费用类型"},
                                {"a_name", "操作员"},    {"u_name", "经办人"},    {"fy_note", "备注"}};
const FieldCaptions kSummaryCols{
    {"de_name", "部门名称"}, {"fy_lx", "项目名称"}, {"fyje", "总金额"}, {"fy_note", "附加说明"}};

} // namespace

TF_Fyjsr::TF_Fyjsr(QWidget* parent)
    : CashTwoPageWindow("TF_Fyjsr", QStringLiteral("费用及收入"), QStringLiteral("fyjsr"), 14, parent)
{
    // The statistics page first, as the window always built them: the order of
    // two calls in one argument list would be the compiler's.
    QWidget* statistics = buildStatistics();
    addPages(buildPending(), statistics);
}

QWidget* TF_Fyjsr::buildPending()
{
    const Page p = newPage({{&btn_Zjsr, "btn_Zjsr", QStringLiteral("增加收入"), [this] { btn_ZjsrClick(); }},
                            {&btn_Zjfy, "btn_Zjfy", QStringLiteral("增加费用"), [this] { btn_ZjfyClick(); }},
                            standard(Std::Modify), standard(Std::Delete),
                            standard(Std::Approve, QStringLiteral("审核全部")), standard(Std::View),
                            standard(Std::Export), standard(Std::Print), standard(Std::Exit)});
    addSearchRow(p, 1, filterFields(comFylx, "comFylx", comDept, "comDept"));
    pending = listGrid(Q_Fysr2, kPendingCols, p, "cxGrid2", QStringLiteral("gl_djh"), {QStringLiteral("fy_je")});
    addPendingGrid(p, [this] { btnRChkClick(); });
    return p.widget;
}

QWidget* TF_Fyjsr::buildStatistics()
{
    const Page p =
        newStatisticsPage({&btn_ChaKan2, "btn_ChaKan2", QStringLiteral("查看单据"), [this] { btn_ChaKan2Click(); }},
                          &cxButton2, "cxButton2", &cxButton1, "cxButton1", Views::SummaryFirst);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("单据号/账户/备注："), p.widget));
    tkey = new QLineEdit(p.widget);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tkey->setMinimumWidth(200);
    installKeyFilter(tkey);
    addKey(tkey);
    connect(tkey, &QLineEdit::returnPressed, this, [this] { guarded([this] { btnSearch2Click(); }); });
    keyRow->addWidget(tkey);
    keyRow->addWidget(new QLabel(QStringLiteral("明细表可以查询经办人"), p.widget));
    keyRow->addStretch();
    p.rows->addLayout(keyRow);

    addSearchRow(p, 2, filterFields(comFylx2, "comFylx2", comDept2, "comDept2"));
    detail = listGrid(Q_Fysr1, kDetailCols, p, "cxGrid1", QStringLiteral("gl_djh"), {QStringLiteral("fy_je")});
    summary = listGrid(Q_DhxsHZ, kSummaryCols, p, "cxGrid3", QStringLiteral("de_name"), {QStringLiteral("fyje")});
    addStatisticsGrids(p);
    return p.widget;
}

// "项目类型：" and "部门名称：" with their combos on a search row.
QList<CashTwoPageWindow::SearchField> TF_Fyjsr::filterFields(QComboBox*& type, const char* typeName, QComboBox*& dept,
                                                             const char* deptName)
{
    // The combos come in by reference, so one routine builds the filters of both pages while each
    // page keeps its own pair.
    return {filterField(QStringLiteral("项目类型："), type, typeName, 120, fillTypeFilter),
            filterField(QStringLiteral("部门名称："), dept, deptName, 120, fillDeptFilter)};
}

// The list is recognised by its address. Pending has its own filters; detail and summary share the
// second page's combos and key, so both views answer the same question. Whatever is neither
// pending nor detail is treated as the summary.
ListQuery TF_Fyjsr::listQuery(const BoundGrid& list, const QDate& from, const QDate& to) const
{
    if (&list == pending.get())
        return fyPendingSql(from, to, comFylx->currentText(), comboCode(comDept));
    const auto q = &list == detail.get() ? fyDetailSql : fySummarySql;
    return q(from, to, comFylx2->currentText(), comboCode(comDept2), tkey->text());
}

// The result is dropped because checkFyEntry shows its own refusals, and the callers go on the
// same way in either case.
void TF_Fyjsr::checkDj(const QString& number) { checkFyEntry(number); }

// The variables are read by entry id, so an entry has to be saved before its voucher can be
// printed.
void TF_Fyjsr::printVoucher(qint64 id) { printCashVoucher(QStringLiteral("fyd.fr3"), fyVoucherVars(id), this); }

void TF_Fyjsr::addEntry(bool income) { runEntry(QStringLiteral("fy_add"), income, 0); }

// fy_flag "2" opens the row as income and any other value as an expense; the sign of the amount is
// not consulted.
void TF_Fyjsr::btn_ModiClick()
{
    if (pending->hasRows())
        runEntry(QStringLiteral("fy_modi"), pending->current(QStringLiteral("fy_flag")) == QLatin1String("2"),
                 pending->current(QStringLiteral("id")).toLongLong());
}

// An id of 0 means a new entry, and only that case can be approved automatically. Approval comes
// before printing, so the voucher is built from the entry as it stands afterwards.
void TF_Fyjsr::runEntry(const QString& mode, bool income, qint64 id)
{
    // gOpenMode carries two things in turn: "fy_add" on the way in and, after a save, the new
    // number on the way out. That is why the approval below also requires gDlgResult to be "ok";
    // after a cancel the mode word could be taken for a number.
    gOpenMode = mode;
    gDlgResult.clear();
    gPrinDjh.clear();
    {
        // The inner block destroys the dialog before approval and printing start, so neither runs
        // with it still alive.
        TF_Fyjsr_Add dlg(income, id, this);
        runModal(dlg);
    }
    // A new entry saved leaves its number in gOpenMode.
    if (id == 0 && isParaOn(gCsShdj) && gDlgResult == QLatin1String("ok"))
        checkDj(gOpenMode);
    // A save by the print button leaves the entry's id for its voucher.
    if (const qint64 printed = gPrinDjh.toLongLong(); printed > 0)
        printVoucher(printed);
    gPrinDjh.clear();
    gOpenMode.clear();
    // The entry dialog can lead to the department list, so the filter combos are refilled before
    // the search reads them. This happens after a cancel too, since a department may have been
    // added even though no entry was saved.
    refillFilters();
    btnSearch1Click();
}

void TF_Fyjsr::btn_DeleClick()
{
    // A current row without a flag is ignored, which also covers having no row at all.
    if (!pending->current(QStringLiteral("fy_flag")).isEmpty())
        deletePending([](const QString& number) { deleteFyEntry(number); });
}

// Takes the rows as listed, so the filters of the last search limit what gets approved. Entries
// another PC has handled since then are skipped and named by checkFyEntries.
void TF_Fyjsr::btn_CheckClick()
{
    if (!btn_Check->isEnabled() || !pending->hasRows())
        return;
    if (!approvalRightHeld(QStringLiteral("审核单据")))
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n"
                                                          "（如需审核某个单据，请按右键！）")))
        return;
    QStringList numbers;
    for (int r = 0; r < pending->ds.rowCount(); ++r)
        numbers << pending->ds.textAt(r, QStringLiteral("gl_djh"));
    // A number given twice would be approved the first time and then reported as no longer pending
    // the second time.
    numbers.removeDuplicates();
    checkFyEntries(numbers);
    pending->reopen();
}

void TF_Fyjsr::btnRChkClick()
{
    approvePending(btn_Check, [this](const QString& number) { checkDj(number); });
}

void TF_Fyjsr::btn_UnChkClick()
{
    unApproveDetail(
        btn_UnChk,
        [this](const QString& number) {
            // This first function decides whether the return to pending may go on, the second one
            // does it. A row with flag "1" and a number starting FY passes; the same flag with a
            // number starting XC stops here, after unCheckFyEntry has given its message.
            const QString flag = detail->current(QStringLiteral("fy_flag"));
            if (flag != QLatin1String("1") && flag != QLatin1String("2"))
                return false;
            if (isFyNumber(number))
                return true;
            unCheckFyEntry(number); // names the document to un-approve
            return false;
        },
        [](const QString& number) { unCheckFyEntry(number); });
}

void TF_Fyjsr::btn_ChaKan2Click()
{
    // Summary rows are totals by department and type with no single entry behind them, so a
    // voucher can be shown only from the detail list.
    if (detailShown() && detail->hasRows())
        printVoucher(detail->current(QStringLiteral("id")).toLongLong());
}

} // namespace velko
