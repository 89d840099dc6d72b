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

QComboBox* filterCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(120);
    return c;
}

QString comboCode(QComboBox* c) { return c->currentIndex() < 0 ? QStringLiteral("-1") : c->currentData().toString(); }

// "项目类型：" and "部门名称：" with their combos on a search row.
void addFilterCombos(QHBoxLayout* row, QWidget* page, QComboBox* type, QComboBox* dept)
{
    row->addWidget(new QLabel(QStringLiteral("项目类型："), page));
    row->addWidget(type);
    row->addWidget(new QLabel(QStringLiteral("部门名称："), page));
    row->addWidget(dept);
}

} // namespace

TF_Fyjsr::TF_Fyjsr(QWidget* parent) : CashTwoPageWindow("TF_Fyjsr", QStringLiteral("费用及收入"), parent)
{
    addPages(buildPending(), QStringLiteral("费用及收入"), buildStatistics(), QStringLiteral("费用及收入统计"));
}

TF_Fyjsr::~TF_Fyjsr() = default;

QWidget* TF_Fyjsr::buildPending()
{
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    btn_Zjsr = addCashButton(buttons, this, "btn_Zjsr", QStringLiteral("增加收入"), [this] { btn_ZjsrClick(); });
    btn_Zjfy = addCashButton(buttons, this, "btn_Zjfy", QStringLiteral("增加费用"), [this] { btn_ZjfyClick(); });
    btn_Modi = addCashButton(buttons, this, "btn_Modi", QStringLiteral("修改"), [this] { btn_ModiClick(); });
    btn_Dele = addCashButton(buttons, this, "btn_Dele", QStringLiteral("删除"), [this] { btn_DeleClick(); });
    btn_Check = addCashButton(buttons, this, "btn_Check", QStringLiteral("审核全部"), [this] { btn_CheckClick(); });
    btn_ChaKan = addCashButton(buttons, this, "btn_ChaKan", QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
    btn_Export0 = addCashButton(buttons, this, "btn_Export0", QStringLiteral("导出"), [this] { btn_Export0Click(); });
    btn_Prin = addCashButton(buttons, this, "btn_Prin", QStringLiteral("打印"), [this] { btn_PrinClick(); });
    btn_Exit = addCashButton(buttons, this, "btn_Exit", QStringLiteral("退出"), [this] { reject(); });
    buttons->addStretch();
    lay->addLayout(buttons);

    auto* search = new QHBoxLayout;
    range1 = addPeriod(search, page, 1, [this] { btnSearch1Click(); });
    comFylx = filterCombo(page, "comFylx");
    comDept = filterCombo(page, "comDept");
    addFilterCombos(search, page, comFylx, comDept);
    addCashButton(search, this, "btnSearch1", QStringLiteral("查询(F2)"), [this] { btnSearch1Click(); });
    search->addStretch();
    lay->addLayout(search);

    pending = std::make_unique<BoundGrid>(Q_Fysr2, kPendingCols, page, "cxGrid2");
    amountFooters(pending->grid, QStringLiteral("gl_djh"), {QStringLiteral("fy_je")});
    pending->setPopup(this, {{QStringLiteral("审核(&Z)"), [this] { btnRChkClick(); }}});
    connect(pending->grid, &Grid::rowDoubleClicked, this, [this](int) { guarded([this] { btn_ModiClick(); }); });
    lay->addWidget(pending->grid, 1);
    return page;
}

QWidget* TF_Fyjsr::buildStatistics()
{
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    btn_ChaKan2 = addCashButton(buttons, this, "btn_ChaKan2", QStringLiteral("查看单据"), [this] { btn_ChaKan2Click(); });
    btn_UnChk = addCashButton(buttons, this, "btn_UnChk", QStringLiteral("取消审核"), [this] { btn_UnChkClick(); });
    btn_Export = addCashButton(buttons, this, "btn_Export", QStringLiteral("导出"), [this] { btn_ExportClick(); });
    cxButton2 = addCashButton(buttons, this, "cxButton2", QStringLiteral("打印"), [this] { btn_Prin2Click(); });
    cxButton1 = addCashButton(buttons, this, "cxButton1", QStringLiteral("退出"), [this] { reject(); });
    buttons->addSpacing(24);
    addViewRadios(buttons, page, true);
    buttons->addStretch();
    lay->addLayout(buttons);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("单据号/账户/备注："), page));
    tkey = new QLineEdit(page);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tkey->setMinimumWidth(200);
    installKeyFilter(tkey);
    connect(tkey, &QLineEdit::returnPressed, this, [this] { guarded([this] { btnSearch2Click(); }); });
    keyRow->addWidget(tkey);
    keyRow->addWidget(new QLabel(QStringLiteral("明细表可以查询经办人"), page));
    keyRow->addStretch();
    lay->addLayout(keyRow);

    auto* search = new QHBoxLayout;
    range2 = addPeriod(search, page, 2, [this] { btnSearch2Click(); });
    comFylx2 = filterCombo(page, "comFylx2");
    comDept2 = filterCombo(page, "comDept2");
    addFilterCombos(search, page, comFylx2, comDept2);
    addCashButton(search, this, "btnSearch2", QStringLiteral("查询(F2)"), [this] { btnSearch2Click(); });
    search->addStretch();
    lay->addLayout(search);

    detail = std::make_unique<BoundGrid>(Q_Fysr1, kDetailCols, page, "cxGrid1");
    amountFooters(detail->grid, QStringLiteral("gl_djh"), {QStringLiteral("fy_je")});
    detail->setPopup(this, {{QStringLiteral("取消审核(&Z)"), [this] { btn_UnChkClick(); }}});
    summary = std::make_unique<BoundGrid>(Q_DhxsHZ, kSummaryCols, page, "cxGrid3");
    amountFooters(summary->grid, QStringLiteral("de_name"), {QStringLiteral("fyje")});
    lay->addWidget(statisticsStack(page), 1);
    return page;
}

void TF_Fyjsr::FormActivate()
{
    resetPeriods();
    tkey->clear();
    for (QComboBox* c : {comFylx, comFylx2, comDept, comDept2}) {
        fillFilter(c);
        c->setCurrentIndex(0);
    }
    const bool may = checkRight(QStringLiteral("wlzk"), 14);
    btn_Check->setEnabled(may);
    btn_UnChk->setEnabled(may);
    for (BoundGrid* g : {pending.get(), detail.get()})
        for (QAction* a : g->popup->actions())
            a->setEnabled(may);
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

void TF_Fyjsr::addEntry(bool income)
{
    gOpenMode = QStringLiteral("fy_add");
    gDlgResult.clear();
    gPrinDjh.clear();
    {
        TF_Fyjsr_Add dlg(income, 0, this);
        runModal(dlg);
    }
    if (isParaOn(gCsShdj) && gDlgResult == QLatin1String("ok"))
        checkDj(gOpenMode);
    printAfterDialog();
    gPrinDjh.clear();
    gOpenMode.clear();
    refillFilters();
    btnSearch1Click();
}

void TF_Fyjsr::btn_ModiClick()
{
    if (!pending->hasRows())
        return;
    gOpenMode = QStringLiteral("fy_modi");
    gDlgResult.clear();
    gPrinDjh.clear();
    {
        TF_Fyjsr_Add dlg(pending->current(QStringLiteral("fy_flag")) == QLatin1String("2"),
                         pending->current(QStringLiteral("id")).toLongLong(), this);
        runModal(dlg);
    }
    printAfterDialog();
    gPrinDjh.clear();
    gOpenMode.clear();
    refillFilters();
    btnSearch1Click();
}

void TF_Fyjsr::btn_DeleClick()
{
    if (!pending->hasRows() || pending->current(QStringLiteral("fy_flag")).isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该信息吗！")))
        return;
    deleteFyEntry(pending->current(QStringLiteral("gl_djh")));
    pending->reopen();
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
    if (!btn_Check->isEnabled() || !pending->hasRows())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要审核当前信息吗！")))
        return;
    checkDj(pending->current(QStringLiteral("gl_djh")));
    pending->reopen();
}

void TF_Fyjsr::btn_UnChkClick()
{
    if (!btn_UnChk->isEnabled() || !rMxb->isChecked() || !detail->hasRows())
        return;
    const QString flag = detail->current(QStringLiteral("fy_flag"));
    if (flag != QLatin1String("1") && flag != QLatin1String("2"))
        return;
    const QString number = detail->current(QStringLiteral("gl_djh"));
    if (!isFyNumber(number)) {
        unCheckFyEntry(number); // names the document to un-approve
        return;
    }
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要取消审核当前信息吗！")))
        return;
    unCheckFyEntry(number);
    detail->reopen();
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
