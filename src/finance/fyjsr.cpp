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

const FieldCaptions kPendingCols{{"gl_djh", "单据号"},  {"fy_rq", "日期"},       {"fy_je", "金额"},
                                 {"de_name", "部门"},   {"fy_kmmc", "账户名称"}, {"fy_lx", "费用类型"},
                                 {"u_name", "经办人"},  {"a_name", "操作员"},    {"fy_note", "备注"}};
const FieldCaptions kDetailCols{{"gl_djh", "单据号"},    {"fy_rq", "日期"},       {"fy_je", "金额"},
                                {"de_name", "部门名称"}, {"fy_kmmc", "账户名称"}, {"fy_lx", "费用类型"},
                                {"a_name", "操作员"},    {"u_name", "经办人"},    {"fy_note", "备注"}};
const FieldCaptions kSummaryCols{
    {"de_name", "部门名称"}, {"fy_lx", "项目名称"}, {"fyje", "总金额"}, {"fy_note", "附加说明"}};

QString comboCode(QComboBox* c) { return c->currentIndex() < 0 ? QStringLiteral("-1") : c->currentData().toString(); }

} // namespace

TF_Fyjsr::TF_Fyjsr(QWidget* parent) : CashTwoPageWindow("TF_Fyjsr", QStringLiteral("费用及收入"), parent)
{
    addPages(buildPending(), QStringLiteral("费用及收入"), buildStatistics(), QStringLiteral("费用及收入统计"));
}

TF_Fyjsr::~TF_Fyjsr() = default;

QWidget* TF_Fyjsr::buildPending()
{
    const Page p = newPage();
    addButtonRow(p, {{&btn_Zjsr, "btn_Zjsr", QStringLiteral("增加收入"), [this] { btn_ZjsrClick(); }},
                     {&btn_Zjfy, "btn_Zjfy", QStringLiteral("增加费用"), [this] { btn_ZjfyClick(); }},
                     {&btn_Modi, "btn_Modi", QStringLiteral("修改"), [this] { btn_ModiClick(); }},
                     {&btn_Dele, "btn_Dele", QStringLiteral("删除"), [this] { btn_DeleClick(); }},
                     {&btn_Check, "btn_Check", QStringLiteral("审核全部"), [this] { btn_CheckClick(); }},
                     {&btn_ChaKan, "btn_ChaKan", QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); }},
                     {&btn_Export0, "btn_Export0", QStringLiteral("导出"), [this] { btn_Export0Click(); }},
                     {&btn_Prin, "btn_Prin", QStringLiteral("打印"), [this] { btn_PrinClick(); }},
                     {&btn_Exit, "btn_Exit", QStringLiteral("退出"), [this] { reject(); }}});
    addSearchRow(p, 1, filterFields(comFylx, "comFylx", comDept, "comDept"));
    pending = std::make_unique<BoundGrid>(Q_Fysr2, kPendingCols, p.widget, "cxGrid2");
    amountFooters(pending->grid, QStringLiteral("gl_djh"), {QStringLiteral("fy_je")});
    addPendingGrid(p, [this] { btnRChkClick(); }, [this] { btn_ModiClick(); });
    return p.widget;
}

QWidget* TF_Fyjsr::buildStatistics()
{
    const Page p = newPage();
    addButtonRow(p,
                 {{&btn_ChaKan2, "btn_ChaKan2", QStringLiteral("查看单据"), [this] { btn_ChaKan2Click(); }},
                  {&btn_UnChk, "btn_UnChk", QStringLiteral("取消审核"), [this] { btn_UnChkClick(); }},
                  {&btn_Export, "btn_Export", QStringLiteral("导出"), [this] { btn_ExportClick(); }},
                  {&cxButton2, "cxButton2", QStringLiteral("打印"), [this] { btn_Prin2Click(); }},
                  {&cxButton1, "cxButton1", QStringLiteral("退出"), [this] { reject(); }}},
                 Views::SummaryFirst);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("单据号/账户/备注："), p.widget));
    tkey = new QLineEdit(p.widget);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tkey->setMinimumWidth(200);
    installKeyFilter(tkey);
    connect(tkey, &QLineEdit::returnPressed, this, [this] { guarded([this] { btnSearch2Click(); }); });
    keyRow->addWidget(tkey);
    keyRow->addWidget(new QLabel(QStringLiteral("明细表可以查询经办人"), p.widget));
    keyRow->addStretch();
    p.rows->addLayout(keyRow);

    addSearchRow(p, 2, filterFields(comFylx2, "comFylx2", comDept2, "comDept2"));
    detail = std::make_unique<BoundGrid>(Q_Fysr1, kDetailCols, p.widget, "cxGrid1");
    amountFooters(detail->grid, QStringLiteral("gl_djh"), {QStringLiteral("fy_je")});
    summary = std::make_unique<BoundGrid>(Q_DhxsHZ, kSummaryCols, p.widget, "cxGrid3");
    amountFooters(summary->grid, QStringLiteral("de_name"), {QStringLiteral("fyje")});
    addStatisticsGrids(p, [this] { btn_UnChkClick(); });
    return p.widget;
}

// "项目类型：" and "部门名称：" with their combos on a search row.
QList<CashTwoPageWindow::SearchField> TF_Fyjsr::filterFields(QComboBox*& type, const char* typeName, QComboBox*& dept,
                                                             const char* deptName)
{
    return {{QStringLiteral("项目类型："),
             [&type, typeName](QWidget* page) { return type = filterCombo(page, typeName, 120); }},
            {QStringLiteral("部门名称："),
             [&dept, deptName](QWidget* page) { return dept = filterCombo(page, deptName, 120); }}};
}

void TF_Fyjsr::FormActivate()
{
    resetPeriods();
    tkey->clear();
    for (QComboBox* c : {comFylx, comFylx2, comDept, comDept2}) {
        fillFilter(c);
        c->setCurrentIndex(0);
    }
    applyApprovalRight(14, {btn_Check, btn_UnChk});
    showStatistics();
}

void TF_Fyjsr::fillFilter(QComboBox* c)
{
    if (c == comFylx || c == comFylx2)
        fillComCode(c, QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx"), QStringLiteral("id"), QStringLiteral("id"),
                    QStringLiteral("全部项目"));
    else
        fillComCode(c, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"),
                    QStringLiteral("id"), QStringLiteral("所有部门"));
}

// The entry dialog reaches the type and department lists: what they changed
// shows in the filters, the choice kept.
void TF_Fyjsr::refillFilters()
{
    for (QComboBox* c : {comFylx, comFylx2, comDept, comDept2})
        refillKeepingChoice(c, [this, c] { fillFilter(c); });
}

void TF_Fyjsr::btnSearch1Click()
{
    pending->open(fyPendingSql(range1.from->date(), range1.to->date(), comFylx->currentText(), comboCode(comDept)));
}

void TF_Fyjsr::btnSearch2Click()
{
    const auto q = rMxb->isChecked() ? fyDetailSql : fySummarySql;
    shownStatistics().open(
        q(range2.from->date(), range2.to->date(), comFylx2->currentText(), comboCode(comDept2), tkey->text()));
}

void TF_Fyjsr::checkDj(const QString& number) { checkFyEntry(number); }

void TF_Fyjsr::printAfterDialog()
{
    const qint64 id = gPrinDjh.toLongLong();
    if (id > 0)
        printCashVoucher(QStringLiteral("fyd.fr3"), fyVoucherVars(id), this);
}

void TF_Fyjsr::addEntry(bool income) { runEntry(QStringLiteral("fy_add"), income, 0); }

void TF_Fyjsr::btn_ModiClick()
{
    if (pending->hasRows())
        runEntry(QStringLiteral("fy_modi"), pending->current(QStringLiteral("fy_flag")) == QLatin1String("2"),
                 pending->current(QStringLiteral("id")).toLongLong());
}

void TF_Fyjsr::runEntry(const QString& mode, bool income, qint64 id)
{
    gOpenMode = mode;
    gDlgResult.clear();
    gPrinDjh.clear();
    {
        TF_Fyjsr_Add dlg(income, id, this);
        runModal(dlg);
    }
    // A new entry saved leaves its number in gOpenMode.
    if (id == 0 && isParaOn(gCsShdj) && gDlgResult == QLatin1String("ok"))
        checkDj(gOpenMode);
    printAfterDialog();
    gPrinDjh.clear();
    gOpenMode.clear();
    refillFilters();
    btnSearch1Click();
}

void TF_Fyjsr::btn_DeleClick()
{
    if (!pending->current(QStringLiteral("fy_flag")).isEmpty())
        deletePending([](const QString& number) { deleteFyEntry(number); });
}

void TF_Fyjsr::btn_CheckClick()
{
    if (!btn_Check->isEnabled() || !pending->hasRows())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n"
                                                          "（如需审核某个单据，请按右键！）")))
        return;
    QStringList numbers;
    for (int r = 0; r < pending->ds.rowCount(); ++r)
        numbers << pending->ds.textAt(r, QStringLiteral("gl_djh"));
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

void TF_Fyjsr::btn_ChaKanClick()
{
    if (pending->hasRows())
        printCashVoucher(QStringLiteral("fyd.fr3"), fyVoucherVars(pending->current(QStringLiteral("id")).toLongLong()),
                         this);
}

void TF_Fyjsr::btn_ChaKan2Click()
{
    if (rMxb->isChecked() && detail->hasRows())
        printCashVoucher(QStringLiteral("fyd.fr3"), fyVoucherVars(detail->current(QStringLiteral("id")).toLongLong()),
                         this);
}

void TF_Fyjsr::btn_PrinClick() { printPendingList(QStringLiteral("fyjsr")); }
void TF_Fyjsr::btn_Prin2Click() { printStatistics(QStringLiteral("fyjsr")); }
void TF_Fyjsr::btn_Export0Click() { exportGrid(*pending, QStringLiteral("费用及收入")); }
void TF_Fyjsr::btn_ExportClick() { exportGrid(shownStatistics(), QStringLiteral("费用及收入统计")); }

} // namespace velko
