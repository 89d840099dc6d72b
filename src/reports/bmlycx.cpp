/*
 * Queries the department documents by period, department, key text and kind, and shows them as
 * documents, totals or single lines. A change of view or kind and the search button lead to
 * btnSearch5Click, which opens the data set of the current view and then fills the lower grid
 * where the view has one. The flag m_settingUp keeps signals from starting queries meanwhile.
 * FormActivate has to run before use: it loads the departments, sets the period and makes the
 * first search. The chosen department lives in the global gDeptSn.
 */
#include "reports/bmlycx.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/prompt.h"
#include "core/rights.h"
#include "docframe/datemenu.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "posting/uncheck.h"
#include "reports/partnerparts.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velko::reports {

namespace {

// Builds a panel with a caption above a grid that takes the remaining height, and hands label and
// grid back through the pointers. Both belong to the panel, so the caller does not delete them.
QFrame* lowerPanel(QWidget* parent, const char* name, QLabel** label, const QString& text, Grid** grid,
                   const char* gridName, DataSet& ds)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(0, 0, 0, 0);
    *label = new QLabel(text, f);
    l->addWidget(*label);
    *grid = makeReportGrid(f, gridName, ds);
    l->addWidget(*grid, 1);
    return f;
}

} // namespace

TF_Bmlycx::TF_Bmlycx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(QStringLiteral("TF_Bmlycx"));
    setWindowTitle(QStringLiteral("部门领用查询"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btn_Chakan5 = addToolButton(this, bar, "btn_Chakan5", QStringLiteral("查看单据"));
    btn_Guolv5 = addToolButton(this, bar, "btn_Guolv5", QStringLiteral("单据过滤"));
    btn_UnChk5 = addToolButton(this, bar, "btn_UnChk5", QStringLiteral("取消审核"));
    btn_Prin5 = addToolButton(this, bar, "btn_Prin5", QStringLiteral("打印"));
    btn_Export5 = addToolButton(this, bar, "btn_Export5", QStringLiteral("导出"));
    btn_Exit5 = addToolButton(this, bar, "btn_Exit5", QStringLiteral("退出"));
    bar->addStretch();
    root->addLayout(bar);
    PopupMenu_FilterLy = new QMenu(btn_Guolv5);
    for (const auto& it : QList<QPair<QString, QString>>{{QStringLiteral("部门领用单(&W)"), QStringLiteral("LY")},
                                                        {QStringLiteral("部门退回单(&X)"), QStringLiteral("LT")},
                                                        {QStringLiteral("部门报废单(&Y)"), QStringLiteral("LF")},
                                                        {QStringLiteral("所有单据(&Z)"), QString()}}) {
        // A copy for the lambda, because the action fires long after the temporary list behind
        // `it` is gone.
        const QString k = it.second;
        PopupMenu_FilterLy->addAction(it.first, this, guardedSlot([this, k] { setKind(k); }));
    }
    btn_Guolv5->setMenu(PopupMenu_FilterLy);

    auto* fb = new QHBoxLayout;
    fb->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    const DateRangeBar dr = addDateRange(fb, this, [this] { btnSearch5Click(); });
    tdate51 = dr.from;
    tdate52 = dr.to;
    btnMenu5 = dr.button;
    dateMenu = dr.menu;
    fb->addWidget(new QLabel(QStringLiteral("部门："), this));
    tBmmc5 = new QLineEdit(this);
    tBmmc5->setObjectName(QStringLiteral("tBmmc5"));
    tBmmc5->setMaximumWidth(140);
    fb->addWidget(tBmmc5);
    btnBm5 = addToolButton(this, fb, "btnBm5", QStringLiteral("…"));
    btnBm5->setMaximumWidth(28);
    fb->addWidget(new QLabel(QStringLiteral("单据编号信息："), this));
    tkey5 = makeKeyEdit(this, "tkey5");
    fb->addWidget(tkey5, 1);
    rHzb5 = new QRadioButton(QStringLiteral("汇总表"), this);
    rMxb5 = new QRadioButton(QStringLiteral("明细表"), this);
    rDjb5 = new QRadioButton(QStringLiteral("单据表"), this);
    rHzb5->setObjectName(QStringLiteral("rHzb5"));
    rMxb5->setObjectName(QStringLiteral("rMxb5"));
    rDjb5->setObjectName(QStringLiteral("rDjb5"));
    rDjb5->setChecked(true);
    for (QRadioButton* r : {rHzb5, rMxb5, rDjb5})
        fb->addWidget(r);
    btnSearch5 = addToolButton(this, fb, "btnSearch5", QStringLiteral("查询(F2)"));
    root->addLayout(fb);

    m_stack = new QStackedWidget(this);
    QLabel* djLabel = nullptr;
    auto* dj = new QFrame(m_stack);
    dj->setObjectName(QStringLiteral("RzPanel_Dj5"));
    {
        auto* l = new QVBoxLayout(dj);
        l->setContentsMargins(0, 0, 0, 0);
        cxGrid51 = makeReportGrid(dj, "cxGrid51", m_djb);
        l->addWidget(cxGrid51, 1);
        // This caption is fixed, so its label stays local; the label of RzPanel4 goes to lName,
        // which setHzb5 rewrites for each total.
        RzPanel3 = lowerPanel(dj, "RzPanel3", &djLabel, QStringLiteral("单据详细信息："), &cxGrid52, "cxGrid52", m_djb2);
        l->addWidget(RzPanel3);
    }
    auto* hz = new QFrame(m_stack);
    hz->setObjectName(QStringLiteral("RzPanel_Hz5"));
    {
        auto* l = new QVBoxLayout(hz);
        l->setContentsMargins(0, 0, 0, 0);
        cxGrid53 = makeReportGrid(hz, "cxGrid53", m_hzb);
        l->addWidget(cxGrid53, 1);
        RzPanel4 = lowerPanel(hz, "RzPanel4", &lName, QString(), &cxGrid54, "cxGrid54", m_hzb2);
        lName->setObjectName(QStringLiteral("lName"));
        l->addWidget(RzPanel4);
    }
    auto* mx = new QFrame(m_stack);
    mx->setObjectName(QStringLiteral("RzPanel_Mx5"));
    {
        auto* l = new QVBoxLayout(mx);
        l->setContentsMargins(0, 0, 0, 0);
        cxGrid5 = makeReportGrid(mx, "cxGrid5", m_mxb);
        l->addWidget(cxGrid5, 1);
    }
    // The order of the pages has to match the values of View, since setView passes int(v) as the
    // page index.
    m_stack->addWidget(dj);
    m_stack->addWidget(hz);
    m_stack->addWidget(mx);
    root->addWidget(m_stack, 1);

    PickerPanel::Columns pc;
    pc.shown = {{QStringLiteral("de_sn"), QStringLiteral("编号")}, {QStringLiteral("de_name"), QStringLiteral("部门名称")}};
    pc.filterOn = {QStringLiteral("de_name"), QStringLiteral("de_sn")};
    cxPanelBm = new PickerPanel(this, "cxPanelBm", pc, nullptr, QStringLiteral("查找部门F2)："));
    connect(cxPanelBm, &PickerPanel::picked, this, guardedSlot([this] { btnBmOKClick(); }));

    for (DataSet* ds : {&m_djb, &m_djb2, &m_hzb, &m_hzb2, &m_mxb})
        ds->onReset([this] { applyColumns(); });

    connect(btnSearch5, &QPushButton::clicked, this, guardedSlot([this] { btnSearch5Click(); }));
    connect(btnBm5, &QPushButton::clicked, this, guardedSlot([this] {
                cxPanelBm->setFilterText(QString());
                cxPanelBm->move(tBmmc5->mapTo(this, QPoint(0, tBmmc5->height())));
                cxPanelBm->showPanel();
            }));
    connect(rDjb5, &QRadioButton::clicked, this, guardedSlot([this] { setView(View::Djb); }));
    connect(rHzb5, &QRadioButton::clicked, this, guardedSlot([this] { setView(View::Hzb); }));
    connect(rMxb5, &QRadioButton::clicked, this, guardedSlot([this] { setView(View::Mxb); }));
    connect(btn_Chakan5, &QPushButton::clicked, this, guardedSlot([this] { btn_Chakan5Click(); }));
    connect(btn_UnChk5, &QPushButton::clicked, this, guardedSlot([this] { btn_UnChk5Click(); }));
    connect(btn_Prin5, &QPushButton::clicked, this, guardedSlot([this] { btn_Prin5Click(); }));
    connect(btn_Export5, &QPushButton::clicked, this, guardedSlot([this] { btn_Export5Click(); }));
    connect(btn_Exit5, &QPushButton::clicked, this, &QDialog::close);
    // The search moves the current row itself while m_settingUp is set. Without the test the lines
    // would be queried then and once more by the search's own call of setDjb5.
    connect(cxGrid51, &Grid::currentRowChanged, this, guardedSlot([this](int) {
                if (!m_settingUp)
                    setDjb5();
            }));
    connect(cxGrid53, &Grid::currentRowChanged, this, guardedSlot([this](int) {
                if (!m_settingUp)
                    setHzb5();
            }));
    // A double click previews whether the button is enabled or not.
    for (Grid* g : {cxGrid51, cxGrid54, cxGrid5})
        connect(g, &Grid::rowDoubleClicked, this, guardedSlot([this] {
                    const QString djh = currentNumber();
                    if (!djh.isEmpty())
                        previewListedDocument(djh, this, false);
                }));
    resize(1320, 720);
}

// The data sets are members and are destroyed before the base class deletes the child grids.
// Taking the models off first keeps a grid from reaching a data set that no longer exists.
TF_Bmlycx::~TF_Bmlycx()
{
    for (Grid* g : {cxGrid51, cxGrid52, cxGrid53, cxGrid54, cxGrid5})
        g->setModel(nullptr);
}

// Brings the window back to its start state: no kind, department or key, the current month up to
// today, the document view. On the 17th the period runs from the 1st to the 17th, on the 1st it is
// that single day.
void TF_Bmlycx::FormActivate()
{
    setFormFont(this);
    // Signals from the fields below must not start a search. The flag has to be lowered before
    // setView, whose search would otherwise return at once and leave the window without its first
    // list.
    m_settingUp = true;
    m_kind.clear();
    cxPanelBm->hide();
    gDeptSn.clear();
    tBmmc5->clear();
    cxPanelBm->load(QStringLiteral("select * from jxc_dept order by id"));
    tkey5->clear();
    const QDate t = today();
    tdate51->setDate(QDate(t.year(), t.month(), 1));
    tdate52->setDate(t);
    btn_UnChk5->setEnabled(checkRight(QStringLiteral("xsgl"), 9) || checkRight(QStringLiteral("xsgl"), 12));
    btn_Chakan5->setEnabled(gCanSeeCbj);
    m_settingUp = false;
    setView(View::Djb);
}

void TF_Bmlycx::setKind(const QString& kind)
{
    m_kind = kind;
    btnSearch5Click();
}

void TF_Bmlycx::setView(View v)
{
    m_view = v;
    m_stack->setCurrentIndex(int(v));
    QRadioButton* r = v == View::Djb ? rDjb5 : v == View::Hzb ? rHzb5 : rMxb5;
    // setChecked does not emit clicked, the signal the handlers hang on, so marking the button
    // here does not call setView again. The mark is needed when the call comes from FormActivate.
    r->setChecked(true);
    btnSearch5Click();
}

// Gathers the search terms and also changes state: with a blank department box it writes -1 to
// gDeptSn, so clearing the text drops the department picked before.
BmlyQuery TF_Bmlycx::query()
{
    if (tBmmc5->text().trimmed().isEmpty())
        gDeptSn = QStringLiteral("-1");
    BmlyQuery q;
    q.from = tdate51->date();
    q.to = tdate52->date();
    q.key = tkey5->text();
    // A name typed without picking keeps the department taken last (none: nothing listed).
    q.deptSn = gDeptSn;
    q.kind = m_kind;
    return q;
}

void TF_Bmlycx::btnSearch5Click()
{
    if (m_settingUp)
        return;
    const BmlyQuery q = query();
    m_settingUp = true;
    if (m_view == View::Djb) {
        // Kept in a member because btn_UnChk5Click reruns this very statement after cancelling an
        // approval.
        m_djbStmt = bmlyDjbSql(q);
        m_djb.open(m_djbStmt.sql, m_djbStmt.params);
        if (m_djb.rowCount() > 0)
            cxGrid51->setCurrentRow(0);
    } else if (m_view == View::Hzb) {
        const BoundStmt b = bmlyHzbSql(q);
        m_hzb.open(b.sql, b.params);
        if (m_hzb.rowCount() > 0)
            cxGrid53->setCurrentRow(0);
    } else {
        const BoundStmt b = bmlyMxbSql(q);
        m_mxb.open(b.sql, b.params);
    }
    m_settingUp = false;
    // The row signals were ignored above, so the lower grid is filled here, once. This also covers
    // an empty result, where setDjb5 or setHzb5 closes the old lines.
    if (m_view == View::Djb)
        setDjb5();
    else if (m_view == View::Hzb)
        setHzb5();
}

// Shows the lines of the current document. With no current row (-1) the first is taken; with no
// documents the lines are closed, as there is no number to ask for.
void TF_Bmlycx::setDjb5()
{
    const int r = cxGrid51->currentRow();
    if (m_djb.rowCount() == 0) {
        m_djb2.close();
        return;
    }
    const BoundStmt b = bmlyDjLinesSql(m_djb.textAt(r < 0 ? 0 : r, "gl_djh"));
    m_djb2.open(b.sql, b.params);
}

// Shows the lines behind the current total. A total is identified by department and goods
// together, so both de_sn and g_sn go into the statement along with the search terms. An empty
// result clears the caption too, or it would name a total no longer listed.
void TF_Bmlycx::setHzb5()
{
    if (m_hzb.rowCount() == 0) {
        m_hzb2.close();
        lName->clear();
        return;
    }
    int r = cxGrid53->currentRow();
    if (r < 0)
        r = 0;
    lName->setText(m_hzb.textAt(r, "de_name") + QStringLiteral("--") + m_hzb.textAt(r, "g_name"));
    const BoundStmt b = bmlyHzLinesSql(query(), m_hzb.textAt(r, "de_sn"), m_hzb.textAt(r, "g_sn"));
    m_hzb2.open(b.sql, b.params);
}

// Reached by the picked signal and by F5. The code goes to gDeptSn for the query, the name to the
// box, where query() only tests whether it is blank. No search is started here.
void TF_Bmlycx::btnBmOKClick()
{
    if (cxPanelBm->currentRow() < 0)
        return;
    gDeptSn = cxPanelBm->currentText(QStringLiteral("de_sn"));
    tBmmc5->setText(cxPanelBm->currentText(QStringLiteral("de_name")));
    cxPanelBm->keyBox()->clear();
}

Grid* TF_Bmlycx::mainGrid() const
{
    return m_view == View::Djb ? cxGrid51 : m_view == View::Hzb ? cxGrid53 : cxGrid5;
}

// Gives the number that preview and cancelling act on, or an empty text. The totals have no
// document number of their own, so that view takes it from the current line in cxGrid54; the other
// two use their main grid.
QString TF_Bmlycx::currentNumber() const
{
    if (mainGrid()->rowCount() == 0)
        return {};
    auto at = [](const Grid* g, const DataSet& ds) {
        if (ds.rowCount() == 0)
            return QString();
        const int r = g->currentRow();
        // Falls back to the first row when none is current or the row lies past the end: with 3
        // rows, both -1 and 3 give 0.
        return ds.textAt(r < 0 || r >= ds.rowCount() ? 0 : r, "gl_djh");
    };
    if (m_view == View::Djb)
        return at(cxGrid51, m_djb);
    if (m_view == View::Hzb)
        return at(cxGrid54, m_hzb2);
    return at(cxGrid5, m_mxb);
}

void TF_Bmlycx::btn_Chakan5Click()
{
    if (!btn_Chakan5->isEnabled())
        return;
    const QString djh = currentNumber();
    if (!djh.isEmpty())
        previewListedDocument(djh, this, false);
}

void TF_Bmlycx::btn_UnChk5Click()
{
    if (!btn_UnChk5->isEnabled())
        return;
    if (m_view != View::Djb) {
        prompt().information(kCaptionSystem, QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    const QString djh = currentNumber();
    if (djh.isEmpty())
        return;
    // The result comes back through this global, so it is emptied first; an ok left by an earlier
    // call would otherwise pass for success of this one.
    gUnChkResult.clear();
    const QString prefix = djh.left(2).toUpper();
    // Scrap reports are not taken back from here.
    if (prefix == QLatin1String("LY"))
        unCheckBmly(djh);
    else if (prefix == QLatin1String("LT"))
        unCheckBmth(djh);
    else
        return;
    if (gUnChkResult == QLatin1String("ok")) {
        m_settingUp = true;
        // Repeats the stored statement instead of building a new one, so filter fields edited
        // since the last search do not change the list.
        m_djb.open(m_djbStmt.sql, m_djbStmt.params);
        if (m_djb.rowCount() > 0)
            cxGrid51->setCurrentRow(0);
        m_settingUp = false;
        setDjb5();
    }
}

void TF_Bmlycx::btn_Prin5Click()
{
    const QMap<QString, QString> vars{{QStringLiteral("date1"), tdate51->date().toString(QStringLiteral("yyyy-MM-dd"))},
                                      {QStringLiteral("date2"), tdate52->date().toString(QStringLiteral("yyyy-MM-dd"))}};
    if (m_view == View::Djb)
        printReportGrid(cxGrid51, QStringLiteral("bmlydjb.fr3"), QStringLiteral("bmlydjb"), vars, this);
    else if (m_view == View::Hzb)
        printReportGrid(cxGrid53, QStringLiteral("bmlyhzb.fr3"), QStringLiteral("bmlyhzb"), vars, this);
    else
        printReportGrid(cxGrid5, QStringLiteral("bmlymxb.fr3"), QStringLiteral("bmlymxb"), vars, this);
}

void TF_Bmlycx::btn_Export5Click() { exportReportGrid(mainGrid()); }

// Sets the columns of all five grids, then the visibility of costs. The names in qty, amount,
// price and countField repeat names from the columns of the same grid, so a renamed field has to
// be changed in both places.
void TF_Bmlycx::applyColumns()
{
    auto apply = [](Grid* g, ReportColumns c) { applyReportColumns(g, c); };
    ReportColumns d;
    d.columns = {{"gl_djh", "单据号"},   {"ly_rq", "开单日期"},  {"lynote", "单据类型"},  {"zsl", "数量"},
                 {"ly_zje", "总成本"},   {"de_name", "部门名称"}, {"ck_name", "仓库"},     {"ly_checker", "审核人"},
                 {"ly_chkrq", "审核日期"}, {"u_name", "经办人"},  {"a_name", "操作员"},    {"ly_note", "备注"}};
    d.qty = {"zsl"};
    d.amount = {"ly_zje"};
    d.countField = QStringLiteral("gl_djh");
    apply(cxGrid51, d);
    ReportColumns dl;
    dl.columns = {{"gl_djh", "单据号"}, {"g_sn", "商品编号"},  {"g_name", "商品名称"}, {"gg_name", "规格型号"},
                  {"color_name", "颜色"}, {"dw_name", "单位"}, {"ly_dj", "单价"},       {"ly_sl", "数量"},
                  {"ly_zje", "总成本"}, {"t_ph", "备注"}};
    dl.qty = {"ly_sl"};
    dl.amount = {"ly_zje"};
    dl.price = {"ly_dj"};
    dl.countField = QStringLiteral("gl_djh");
    apply(cxGrid52, dl);
    ReportColumns h;
    h.columns = {{"de_name", "单位名称"}, {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "商品类别"},
                 {"dw_name", "单位"},     {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"zsl", "总数量"},
                 {"zje", "总成本"}};
    h.qty = {"zsl"};
    h.amount = {"zje"};
    h.countField = QStringLiteral("de_name");
    apply(cxGrid53, h);
    // The lines behind a total add up to it: signed as the total signs
    // them, in base units.
    ReportColumns hl;
    hl.columns = {{"gl_djh", "单据号"},   {"ly_rq", "开单日期"},  {"ck_name", "仓库"},   {"de_name", "部门名称"},
                  {"lydj", "单价"},       {"lysl", "数量"},       {"lycb", "总成本"},    {"ly_checker", "审核人"},
                  {"ly_chkrq", "审核日期"}, {"gc_name", "商品类别"}, {"u_name", "经办人"}, {"a_name", "操作员"},
                  {"t_ph", "备注"}};
    hl.qty = {"lysl"};
    hl.amount = {"lycb"};
    hl.price = {"lydj"};
    hl.countField = QStringLiteral("gl_djh");
    apply(cxGrid54, hl);
    ReportColumns m;
    // This result names most line fields with gl_ and carries the department in ghs_name, so its
    // keys cannot be copied from the lists above.
    m.columns = {{"gl_djh", "单据号"},   {"gl_kdrq", "开单日期"},   {"g_sn", "商品编号"},    {"g_name", "商品名称"},
                 {"dw_name", "单位"},    {"gg_name", "规格型号"},   {"color_name", "颜色"},  {"lynote", "单据类型"},
                 {"gl_dj", "单价"},      {"gl_sl", "数量"},         {"gl_zje", "总成本"},    {"ghs_name", "部门名称"},
                 {"ck_name", "仓库"},    {"gc_name", "商品类别"},   {"gl_checker", "审核人"}, {"gl_chkrq", "审核日期"},
                 {"u_name", "经办人"},   {"a_name", "操作员"},      {"gl_bz", "商品备注"},   {"gl_note", "备注"}};
    m.qty = {"gl_sl"};
    m.amount = {"gl_zje"};
    m.price = {"gl_dj"};
    m.countField = QStringLiteral("gl_djh");
    apply(cxGrid5, m);
    // Unit costs and costs only for operators who may see costs.
    const struct {
        Grid* grid;
        const char *price, *cost;
    } costs[] = {{cxGrid5, "gl_dj", "gl_zje"}, {cxGrid52, "ly_dj", "ly_zje"}, {cxGrid54, "lydj", "lycb"}};
    for (const auto& c : costs) {
        showColumn(c.grid, QLatin1String(c.price), gCanSeeCbj);
        showColumn(c.grid, QLatin1String(c.cost), gCanSeeCbj);
    }
    // These two grids have a cost column but no unit price, so they stand outside the table above.
    showColumn(cxGrid53, QStringLiteral("zje"), gCanSeeCbj);
    showColumn(cxGrid51, QStringLiteral("ly_zje"), gCanSeeCbj);
}

// While the department picker is open, Escape, F2 and F5 belong to it and are not passed on, so
// Escape hides the picker and not the window. Other keys, and these three once the picker is
// hidden, go to the base class.
void TF_Bmlycx::keyPressEvent(QKeyEvent* e)
{
    if (cxPanelBm->isVisible()) {
        if (e->key() == Qt::Key_Escape) {
            cxPanelBm->hide();
            return;
        }
        if (e->key() == Qt::Key_F2) {
            cxPanelBm->keyBox()->setFocus();
            return;
        }
        if (e->key() == Qt::Key_F5) {
            guarded([this] { btnBmOKClick(); });
            return;
        }
    }
    ReportWindow::keyPressEvent(e);
}

void TF_Bmlycx::resizeEvent(QResizeEvent* e)
{
    ReportWindow::resizeEvent(e);
    const int h = e->size().height();
    // Up to a window height of 650 the lower panels get 245; above it, half of what remains after
    // 260, so 720 gives (720 - 260) / 2 = 230. The height is fixed, and the main grid with its
    // stretch takes the rest.
    const int ph = h <= 650 ? 245 : (h - 260) / 2;
    RzPanel3->setFixedHeight(ph);
    RzPanel4->setFixedHeight(ph);
}

} // namespace velko::reports
