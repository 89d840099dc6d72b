/*
 * Lists the vouchers of one kind by period, party and key, and carries out entry, deletion,
 * approval, preview, printing and export. The VoucherKind supplies the captions, fields, right and
 * templates, so one class serves all kinds. A search fills m_list, the grid shows it through
 * m_model, and the handlers read the number and approval state of the current row. After a change
 * they search again, so that the next decision rests on stored data. The enabled state of
 * btn_Check doubles as the memory of whether the user may approve.
 */
#include "finance/yskdj.h"

#include "core/apperror.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "docframe/datemenu.h"
#include "docframe/docui.h"
#include "finance/yskdj_sele.h"
#include "finance/ysyfdj.h"
#include "finance/ysyfparty.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko::fin {

// The kind is kept by reference and must outlive the window. Its party must be set, as it is
// dereferenced for the base class.
TF_Yskdj::TF_Yskdj(const VoucherKind& kind, QWidget* parent) : PartyListWindow(*kind.party, parent), m_kind(kind)
{
    setObjectName(kind.form);
    setWindowTitle(kind.title);
    buildLayout();
    resize(1180, 660);
}

// Members are destroyed before the QWidget base deletes its children, so a grid left to the base
// would outlive m_list. Deleting it here also takes it off the parent's list of children, so it is
// not deleted twice.
TF_Yskdj::~TF_Yskdj()
{
    // The grids read the data sets while they are taken down.
    delete cxGrid1View;
    cxGrid1View = nullptr;
}

// Builds the window once; nothing is loaded yet. The data arrives with the first search, which
// FormActivate starts.
void TF_Yskdj::buildLayout()
{
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    addButton(bar, "btn_Add", QStringLiteral("增加"), [this] { btn_AddClick(); });
    addButton(bar, "btn_Modi", QStringLiteral("修改"), [this] { btn_ModiClick(); });
    addButton(bar, "btn_Dele", QStringLiteral("删除"), [this] { btn_DeleClick(); });
    addButton(bar, "btn_Check", QStringLiteral("审核全部"), [this] { btn_CheckClick(); });
    addButton(bar, "btn_ChaKan", QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
    addButton(bar, "btn_Export", QStringLiteral("导出"), [this] { btn_ExportClick(); });
    addButton(bar, "btn_Prin", QStringLiteral("打印"), [this] { btn_PrinClick(); });
    addButton(bar, "btn_Exit", QStringLiteral("退出"), [this] { close(); });
    bar->addStretch();
    root->addLayout(bar);
    addSearchRow(root);

    m_model = new DataSetModel(m_list, this);
    cxGrid1View = new Grid(this);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->setModel(m_model);
    cxGrid1View->setFooterVisible(true);
    cxGrid1View->setSortingEnabled(true);
    // Registered before the first search, so that the columns are set up whenever the data set is
    // reset, including the first time.
    m_list.onReset([this] { applyColumns(); });
    root->addWidget(cxGrid1View, 1);

    m_popup = new QMenu(this);
    // Creates a popup entry and files it under its name, by which preparePopup finds it again. A
    // changed name here would make that lookup return null.
    auto item = [this](const char* name, const QString& text, std::function<void()> fn) {
        QAction* a = m_popup->addAction(text, this, guardedSlot(std::move(fn)));
        m_popupActions.insert(QLatin1String(name), a);
    };
    item("btnRAdd", QStringLiteral("增加(&W)"), [this] { btn_AddClick(); });
    item("btnRModi", QStringLiteral("修改(&X)"), [this] { btn_ModiClick(); });
    item("btnRDele", QStringLiteral("删除(&Y)"), [this] { btn_DeleClick(); });
    m_popup->addSeparator();
    item("btnRCheck", QStringLiteral("审核(&Z)"), [this] { btnRCheckClick(); });

    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { btn_ModiClick(); }));
    // Keeps the cursor of the data set on the row chosen in the grid.
    connect(cxGrid1View, &Grid::currentRowChanged, this, [this](int r) { m_list.moveTo(r); });
    connect(cxGrid1View, &Grid::contextMenuRequested, this, guardedSlot([this](const QPoint& pos) {
                if (m_list.isEmpty())
                    return;
                // Has to come before exec, which shows the menu and returns only once it is
                // closed.
                preparePopup();
                m_popup->exec(pos);
            }));
}

void TF_Yskdj::applyColumns()
{
    Grid* g = cxGrid1View;
    QList<QPair<QString, QString>> cols{{"gl_djh", "单据编号"}, {"k_rq", "开单日期"},
                                        {m_kind.party->name, m_kind.party->noun + QStringLiteral("名称")}};
    // Money kinds show the amount in k_sfje together with the rounding and the account; the others
    // have a single amount in k_yfje. The footer loop below makes the same choice of fields and
    // must be kept in step.
    if (m_kind.money)
        cols << qMakePair(QStringLiteral("k_sfje"), m_kind.amountCaption)
             << qMakePair(QStringLiteral("k_mlje"), QStringLiteral("抹零金额"))
             << qMakePair(QStringLiteral("k_fkfs"), m_kind.accountCaption);
    else
        cols << qMakePair(QStringLiteral("k_yfje"), m_kind.amountCaption);
    cols << qMakePair(QStringLiteral("k_check"), QStringLiteral("审核"))
         << qMakePair(QStringLiteral("u_name"), QStringLiteral("经办人"))
         << qMakePair(QStringLiteral("a_name"), QStringLiteral("操作员"))
         << qMakePair(QStringLiteral("k_note"), QStringLiteral("备注"));
    doc::showColumns(g, cols);
    g->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    for (const QString& f : m_kind.money ? QStringList{"k_sfje", "k_mlje"} : QStringList{"k_yfje"}) {
        // A field without a column in the grid is passed over.
        if (g->sourceColumn(f) < 0)
            continue;
        setJeColumn(g, f);
        setJeFooter(g, f);
        g->setFooterRed(f);
    }
    if (g->autoColumnWidth())
        g->fitColumns();
}

// The search fields are reset before the search, so an opening does not inherit the filter of the
// one before.
void TF_Yskdj::FormActivate()
{
    resetSearch();
    btnSearch1Click();
    // preparePopup and both approval handlers read this state instead of asking for the right
    // themselves.
    m_buttons.value("btn_Check")->setEnabled(checkRight(QStringLiteral("wlzk"), m_kind.checkRight));
}

void TF_Yskdj::btnSearch1Click()
{
    SqlParams p;
    // A name typed without a pick filters on the last party picked (none: nobody).
    const bool byName = !tKhName1->text().trimmed().isEmpty();
    // The SQL text and its parameters come from the same call and belong together; m_list.open
    // needs both.
    const QString sql = voucherListSql(m_kind, tdate11->date(), tdate12->date(), byName, m_pickedSn, tkey->text(), p);
    m_list.open(sql, p);
}

QString TF_Yskdj::currentText(const QString& field) const
{
    if (m_list.isEmpty())
        return {};
    // A grid with no current row reports -1, which becomes 0, so the first voucher is used; row 4
    // stays 4. The empty list has been dealt with above.
    const int r = std::max(0, cxGrid1View->currentRow());
    return m_list.textAt(r, field);
}

// For an addition the party comes from the picker, for a modification the number comes from the
// current row. The number saved is returned by the dialog itself, because gOpenMode is cleared
// before this method ends.
QString TF_Yskdj::runDialog(bool add, bool* printAfter)
{
    TF_Yskdj_Sele dlg(m_kind, add ? CardMode::Add : CardMode::Modify, this);
    if (add)
        dlg.setParty(m_pickedSn, m_pickedName);
    else
        dlg.setVoucher(currentText(QStringLiteral("gl_djh")));
    // Must be set before the dialog runs. A save in add mode overwrites it with the new number,
    // and clearing it afterwards keeps either value from lingering.
    gOpenMode = add ? QStringLiteral("add") : QStringLiteral("modi");
    runModal(dlg);
    gOpenMode.clear();
    *printAfter = dlg.printAfter();
    return dlg.savedNumber();
}

void TF_Yskdj::btn_AddClick()
{
    // The dialog shows the party only as a label and offers no way to choose one, so it has to be
    // picked beforehand.
    if (m_pickedSn.isEmpty()) {
        showMsg(m_kind.party->refusal);
        return;
    }
    bool print = false;
    const QString djh = runDialog(true, &print);
    if (djh.isEmpty())
        return;
    btnSearch1Click();
    if (print)
        prinDj(djh);
}

void TF_Yskdj::btn_ModiClick()
{
    if (m_list.isEmpty())
        return;
    // The state is compared as text: exactly "True" means approved, and anything else counts as
    // pending.
    if (currentText(QStringLiteral("k_check")) == QLatin1String("True")) {
        showMsg(QStringLiteral("该单据已审核，不能修改！"));
        return;
    }
    // Taken before the dialog, since the search after a save may put another voucher on the
    // current row.
    const QString djh = currentText(QStringLiteral("gl_djh"));
    bool print = false;
    const QString saved = runDialog(false, &print);
    if (!saved.isEmpty())
        btnSearch1Click();
    if (print)
        prinDj(djh);
}

void TF_Yskdj::btn_DeleClick()
{
    if (m_list.isEmpty())
        return;
    if (currentText(QStringLiteral("k_check")) == QLatin1String("True")) {
        showMsg(QStringLiteral("该单据已审核，不能删除！"));
        return;
    }
    if (!prompt().question(kCaptionRemind, m_kind.askDelete))
        return;
    const QString djh = currentText(QStringLiteral("gl_djh"));
    // The state tested above comes from the last search and may be out of date, so the deletion
    // can still be refused. The search below runs in both cases and shows how things now stand.
    if (!deleteVoucher(m_kind, djh))
        showMsg(voucherNotPendingRefusal(djh, QStringLiteral("删除")));
    btnSearch1Click();
}

// Asks no question and tests no right; btnRCheckClick does both before calling it. The result is
// kept over the search, which only refreshes the list.
bool TF_Yskdj::checkDJ(const QString& djh)
{
    const bool done = checkVoucher(m_kind, djh);
    btnSearch1Click();
    return done;
}

void TF_Yskdj::unCheck()
{
    if (m_list.isEmpty())
        return;
    const QString djh = currentText(QStringLiteral("gl_djh"));
    // A voucher that is not approved has nothing to take back; the list is just refreshed.
    if (currentText(QStringLiteral("k_check")) != QLatin1String("True")) {
        btnSearch1Click();
        return;
    }
    if (!prompt().question(kCaptionRemind, m_kind.askUnCheck))
        return;
    unCheckVoucher(m_kind, djh);
    btnSearch1Click();
}

// Only a pending voucher can be modified or deleted. The approval entry follows the toolbar button
// and changes its text, since the same entry approves a pending voucher and takes back an approved
// one.
void TF_Yskdj::preparePopup()
{
    const bool pending = currentText(QStringLiteral("k_check")) != QLatin1String("True");
    m_popupActions.value("btnRModi")->setEnabled(pending);
    m_popupActions.value("btnRDele")->setEnabled(pending);
    QAction* chk = m_popupActions.value("btnRCheck");
    chk->setEnabled(m_buttons.value("btn_Check")->isEnabled());
    chk->setText(pending ? QStringLiteral("审核(&Z)") : QStringLiteral("取消审核(&Z)"));
}

// Asks again at the moment of approval, because the right may have changed since the window
// opened. A refusal switches the button off, which also blocks the popup entry until FormActivate
// sets the state anew.
bool TF_Yskdj::approvalRightHeld(const QString& what)
{
    if (rightStillHeld(QStringLiteral("wlzk"), m_kind.checkRight, what))
        return true;
    m_buttons.value("btn_Check")->setEnabled(false);
    return false;
}

void TF_Yskdj::btnRCheckClick()
{
    if (m_list.isEmpty() || !m_buttons.value("btn_Check")->isEnabled())
        return;
    const bool approved = currentText(QStringLiteral("k_check")) == QLatin1String("True");
    if (!approvalRightHeld(approved ? QStringLiteral("取消审核") : QStringLiteral("审核单据")))
        return;
    // unCheck asks its own question, so the one below is put only for a pending voucher.
    if (currentText(QStringLiteral("k_check")) == QLatin1String("True")) {
        unCheck();
        return;
    }
    if (!prompt().question(kCaptionRemind, m_kind.askCheck))
        return;
    checkDJ(currentText(QStringLiteral("gl_djh")));
}

void TF_Yskdj::btn_CheckClick()
{
    if (m_list.isEmpty() || !m_buttons.value("btn_Check")->isEnabled())
        return;
    if (!approvalRightHeld(QStringLiteral("审核单据")))
        return;
    if (!prompt().question(kCaptionRemind,
                           QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n如需审核某个单据，请按右键！")))
        return;
    // Gathers the number of each listed voucher, approved or not, so the search filter decides how
    // far the operation reaches. The numbers are copied before the search below replaces the rows.
    QStringList numbers;
    for (int r = 0; r < m_list.rowCount(); ++r)
        numbers << m_list.textAt(r, QStringLiteral("gl_djh"));
    const CheckAllResult res = checkAllVouchers(m_kind, numbers);
    // The list is refreshed first, so it already shows the new states when the message appears.
    btnSearch1Click();
    showMsg(checkAllMessage(res));
}

// Previews one voucher read by its number, so it need not be in the current list. btn_AddClick
// relies on this when it prints a voucher the filter may leave out.
void TF_Yskdj::prinDj(const QString& djh)
{
    report::Report rep;
    rep.loadFromFile(reportFile(m_kind.voucherTemplate));
    // A shared data set, not one owned by this window. The report reads from it through data, so
    // it is closed only after the preview returns.
    DataSet& ds = Q_GoodsPrin;
    ds.open(voucherPrintSql(m_kind), {djh});
    DataSetReportData data(ds);
    // Both names lead to the same rows, so a template may use either.
    rep.setDataSet(QStringLiteral("ysyfkd"), &data);
    rep.setDataSet(QStringLiteral("frxDBDataset1"), &data);
    setCompanyVars(rep);
    const auto vars = voucherPrintVars(m_kind, djh);
    for (auto it = vars.begin(); it != vars.end(); ++it)
        rep.setVariable(it.key(), it.value());
    rep.setVariable(QStringLiteral("djh"), djh);
    if (!ds.isEmpty())
        rep.setVariable(QStringLiteral("jhDate"), ds.text(QStringLiteral("k_rq")));
    // Two choices give four titles: a customer with money gives 收款单 and without it 应收款单; a
    // supplier gives 付款单 or 应付款单.
    rep.setVariable(QStringLiteral("title"), m_kind.party->customer
                                                 ? (m_kind.money ? QStringLiteral("收款单") : QStringLiteral("应收款单"))
                                                 : (m_kind.money ? QStringLiteral("付款单") : QStringLiteral("应付款单")));
    rep.preview(this);
    ds.close();
}

void TF_Yskdj::btn_ChaKanClick()
{
    const QString djh = currentText(QStringLiteral("gl_djh"));
    // currentText returns an empty text for an empty list, so this test covers that case as well.
    if (!djh.isEmpty())
        prinDj(djh);
}

void TF_Yskdj::btn_PrinClick()
{
    if (m_list.isEmpty())
        return;
    report::Report r;
    r.loadFromFile(reportTemplatePath(m_kind.listTemplate));
    setCompanyVars(r);
    r.setVariable(QStringLiteral("date1"), tdate11->date().toString(QStringLiteral("yyyy-MM-dd")));
    r.setVariable(QStringLiteral("date2"), tdate12->date().toString(QStringLiteral("yyyy-MM-dd")));
    // The report takes its rows from the grid, not from a new query.
    GridReportData data(*cxGrid1View);
    r.setDataSet(m_kind.listDataName, &data);
    r.preview(this);
}

void TF_Yskdj::btn_ExportClick()
{
    // Counts the rows of the grid rather than those of m_list, because the grid is what gets
    // exported.
    if (cxGrid1View->rowCount() == 0)
        return;
    cxGrid1View->exportToExcel();
}

} // namespace velko::fin
