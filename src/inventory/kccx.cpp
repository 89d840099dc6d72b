/*
 * Runs the stock windows: current stock, stock at a past date, and the check that compares stock
 * with the computed balances. In the main window each tab has its own controls and data set, and
 * each search gathers the controls into a statement, opens the data set and lays out the columns
 * again. FormActivate fills the controls under m_settingUp, so that their change signals do not
 * query, and then queries once. The check dialog lists the differences and leads to two further
 * dialogs, one recomputing balances and one synchronising stock; it lists again when either
 * reports done().
 */
#include "inventory/kccx.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/globals.h"
#include "core/gridlayout.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/rights.h"
#include "core/sqlwhere.h"
#include "docframe/datemenu.h"
#include "inventory/formrows.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "reports/partnerparts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velko {

using reports::addToolButton;

namespace {

// A page of the window's tabs: its rows top down, the first one begun.
struct Page {
    QWidget* w;
    QVBoxLayout* v;
    // Belongs to no layout yet; it has to be added to `v`, or its widgets stay without a place on
    // the page.
    QHBoxLayout* row;
};

// The vertical layout is installed on the page at once, which addGridBelow relies on when it asks
// the layout for its parent widget.
Page addPage(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* t = new QWidget(tabs);
    t->setObjectName(QLatin1String(name));
    tabs->addTab(t, caption);
    return {t, new QVBoxLayout(t), new QHBoxLayout};
}

// `row` closed by a stretch into `v`, then the report grid `name` over `ds` filling the rest.
Grid* addGridBelow(QVBoxLayout* v, QHBoxLayout* row, const char* name, DataSet& ds)
{
    row->addStretch();
    v->addLayout(row);
    // The grid takes its parent from the layout, so `v` must already be installed on a widget.
    Grid* g = reports::makeReportGrid(v->parentWidget(), name, ds);
    // The stretch factor gives the grid all the height the rows above it leave free.
    v->addWidget(g, 1);
    return g;
}

// Read-only, because the class is chosen in the ClassPanel attached to the box; typed text would
// stand for no class code.
QLineEdit* classBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(QStringLiteral("所有类别"), parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setMinimumWidth(120);
    return e;
}

// The stock check's list of the shown warehouse and key.
void openDiffs(DataSet& ds, QComboBox* ck, QLineEdit* key)
{
    // Reads the controls at the moment of the call, so each refresh follows the warehouse and key
    // then on screen.
    const StockSql s = stockDiffSql(reports::reportCkCode(ck), key->text());
    ds.open(s.sql, s.params);
}

// The explanation of a stock tool: its group title, "说明：" and the lines.
void addExplanation(QVBoxLayout* v, QWidget* d, const QString& group, std::initializer_list<const char*> lines)
{
    v->addWidget(new QLabel(group, d));
    v->addWidget(new QLabel(QStringLiteral("说明："), d));
    // The lines arrive as plain char pointers, so their UTF-8 encoding has to be named explicitly.
    for (const char* l : lines)
        v->addWidget(new QLabel(QString::fromUtf8(l), d));
}

// 确定(F5) runs `confirm`, 退出(Esc) rejects.
void addConfirmRow(QVBoxLayout* v, QDialog* d, std::function<void()> confirm)
{
    // The captions mention F5 and Esc as text only; no key is bound here.
    auto* b = new QHBoxLayout;
    b->addStretch();
    auto* ok = addToolButton(d, b, "btnSave", QStringLiteral("确定(F5)"));
    auto* cancel = addToolButton(d, b, "btnExit", QStringLiteral("退出(Esc)"));
    v->addLayout(b);
    // `confirm` is moved into the slot and is empty afterwards. The dialog is the connection's
    // context, so the slot ends with it.
    QObject::connect(ok, &QPushButton::clicked, d, guardedSlot(std::move(confirm)));
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

} // namespace

// ---- TF_Kccx -------------------------------------------------------------------------------

TF_Kccx::TF_Kccx(QWidget* parent) : ReportWindow(parent)
{
    // Only builds and connects; the first query waits for FormActivate, when the warehouse boxes
    // are filled.
    setObjectName(QStringLiteral("TF_Kccx"));
    setWindowTitle(QStringLiteral("当前库存查询"));
    resize(1300, 700);
    auto* v = new QVBoxLayout(this);
    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("cxPage"));
    v->addWidget(page);

    const auto [t1, v1, r1] = addPage(page, "cxTab1", QStringLiteral("库存变动情况"));
    // The members are assigned inside the list, so each control exists when its label is placed,
    // and the order of the list is the order on screen. tsplb must be set here before the class
    // panel below takes it.
    addLabelledFields(r1, t1,
                      {{QStringLiteral("仓库："), comCk = ckCombo(t1, "comCk", 140)},
                       {QStringLiteral("商品类别："), tsplb = classBox(t1, "tsplb")},
                       {QStringLiteral("商品编号名称或规格："), tkey = reports::makeKeyEdit(t1)}});
    auto* btnCx1 = addToolButton(t1, r1, "btnCx1", QStringLiteral("查询(F2)"));
    chk0 = new QCheckBox(QStringLiteral("不显示库存为零的商品"), t1);
    chk0->setObjectName(QStringLiteral("chk0"));
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), t1);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    r1->addWidget(chk0);
    r1->addWidget(chkJy);
    r1->addStretch();
    v1->addLayout(r1);
    // The first page needs a second row, so its first row is closed by hand and this one is handed
    // to addGridBelow.
    auto* r2 = new QHBoxLayout;
    auto* btnAll = addToolButton(t1, r2, "btn_All", QStringLiteral("全部"));
    btn_Cz = addToolButton(t1, r2, "btn_Cz", QStringLiteral("查找"));
    btn_Ckmx = addToolButton(t1, r2, "btn_Ckmx", QStringLiteral("查看明细"));
    btnKchd = addToolButton(t1, r2, "btnKchd", QStringLiteral("库存核对"));
    btn_Prin = addToolButton(t1, r2, "btn_Prin", QStringLiteral("打印"));
    auto* btnExport = addToolButton(t1, r2, "btn_Export", QStringLiteral("导出"));
    auto* btnExit = addToolButton(t1, r2, "btn_Exit", QStringLiteral("退出"));
    cxGrid1View = addGridBelow(v1, r2, "cxGrid1View", m_list);
    cxGrid1View->setToolTip(QStringLiteral("红色代表当前库存小于最低库存"));
    // The panel works on the class box but is a child of the window, not of the tab page.
    classPanel = new reports::ClassPanel(tsplb, this);

    const auto [t2, v2, r3] = addPage(page, "cxTab2", QStringLiteral("历史库存查询"));
    addLabelledFields(r3, t2,
                      {{QStringLiteral("仓库："), comCk2 = ckCombo(t2, "comCk2", 140)},
                       {QStringLiteral("截止时间："), tdate1 = makeDateEdit(t2, "tdate1")},
                       {QStringLiteral("商品类别："), tsplb2 = classBox(t2, "tsplb2")},
                       {QStringLiteral("商品名称或编号："), tName = reports::makeKeyEdit(t2, "tName")}});
    auto* btnSearch2 = addToolButton(t2, r3, "btnSearch1", QStringLiteral("查询(F2)"));
    auto* btnExport2 = addToolButton(t2, r3, "btnExport1", QStringLiteral("导出"));
    auto* btnExit2 = addToolButton(t2, r3, "btnExit1", QStringLiteral("退出"));
    cxGrid2View = addGridBelow(v2, r3, "cxGrid2View", m_atDate);
    classPanel2 = new reports::ClassPanel(tsplb2, this);

    // A goods whose stock is below its minimum is drawn in the warning colour.
    cxGrid1View->setCellStyler([this](int row, const QString&, int role) -> QVariant {
        // An empty QVariant leaves the cell's normal look. The row is checked because the styler
        // reads m_list directly by that number.
        if (role != Qt::ForegroundRole || row < 0 || row >= m_list.rowCount())
            return {};
        // The comparison is strict: with a minimum of 5, a stock of 4 is coloured and 5 is not.
        // g_zdkc is not a shown column, so the query has to return it for this test alone.
        if (m_list.numberAt(row, QStringLiteral("kcsl")) < m_list.numberAt(row, QStringLiteral("g_zdkc")))
            return QColor(245, 143, 152);
        return {};
    });

    connect(btnCx1, &QPushButton::clicked, this, guardedSlot([this] { stockQuery(); }));
    connect(tkey, &QLineEdit::returnPressed, this, guardedSlot([this] { stockQuery(); }));
    // FormActivate, btnAllClick and btnCzClick also change this index; under the flag they do so
    // silently and query once themselves.
    connect(comCk, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    stockQuery();
            }));
    // QCheckBox sends clicked for the user's clicks but not for setChecked, so changing the boxes
    // from code would not query through this path.
    for (QCheckBox* c : {chk0, chkJy})
        connect(c, &QCheckBox::clicked, this, guardedSlot([this] {
                    if (!m_settingUp)
                        stockQuery();
                }));
    connect(classPanel, &reports::ClassPanel::confirmed, this, guardedSlot([this] { stockQuery(); }));
    connect(btnAll, &QPushButton::clicked, this, guardedSlot([this] { btnAllClick(); }));
    connect(btn_Cz, &QPushButton::clicked, this, guardedSlot([this] { btnCzClick(); }));
    connect(btn_Ckmx, &QPushButton::clicked, this, guardedSlot([this] { btnCkmxClick(); }));
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnCkmxClick(); }));
    // The check dialog can change stock figures through its own dialogs, so the list is queried
    // again however it was closed.
    connect(btnKchd, &QPushButton::clicked, this, guardedSlot([this] {
                TF_kccx_Hd hd(this);
                runModal(hd);
                stockQuery();
            }));
    connect(btn_Prin, &QPushButton::clicked, this, guardedSlot([this] { btnPrinClick(); }));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot([this] { reports::exportReportGrid(cxGrid1View); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    // Keeps the data set's current record on the grid's row. The detail form and the copy actions
    // read m_list at that record, so without this they would act on another goods.
    connect(cxGrid1View, &Grid::currentRowChanged, this, [this](int r) { m_list.moveTo(r); });
    cxGrid1View->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1View, &Grid::contextMenuRequested, this, [this](const QPoint& pos) {
        QMenu m(this);
        // Takes its state from the button, so the right is checked in one place for both.
        m.addAction(QStringLiteral("查看该商品变动情况(&X)"), this, guardedSlot([this] { btnCkmxClick(); }))
            ->setEnabled(btn_Ckmx->isEnabled());
        m.addAction(QStringLiteral("复制商品名称(&Y)"), this, [this] {
            if (!m_list.isEmpty())
                QGuiApplication::clipboard()->setText(m_list.text(QStringLiteral("g_name")));
        });
        m.addAction(QStringLiteral("复制商品编号(&Z)"), this, [this] {
            if (!m_list.isEmpty())
                QGuiApplication::clipboard()->setText(m_list.text(QStringLiteral("g_sn")));
        });
        m.addAction(QStringLiteral("导出为Excel(&E)"), this, guardedSlot([this] { reports::exportReportGrid(cxGrid1View); }));
        // One entry with two roles: outside layout editing it calls runGridMsg, and while
        // gGridLayoutEdit is "1" it saves the layout under "kccx", the name FormActivate loads.
        // The slot reads the flag again when it is triggered.
        m.addAction(gGridLayoutEdit == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)")
                                                           : QStringLiteral("定义列表布局(&B)"),
                    this, guardedSlot([this] {
                        if (gGridLayoutEdit == QLatin1String("1"))
                            saveGridLayout(QStringLiteral("kccx"), *cxGrid1View);
                        else
                            runGridMsg(*cxGrid1View);
                    }));
        // The menu lives on the stack, which works because exec returns only after it has closed.
        // QMenu::exec expects a global position, so the grid's signal must deliver one.
        m.exec(pos);
    });

    // The history list is queried each time its tab is opened. Going back to the first tab leaves
    // that list as it was.
    connect(page, &QTabWidget::currentChanged, this, guardedSlot([this](int i) {
                if (!m_settingUp && i == 1)
                    stockAtDate();
            }));
    connect(btnSearch2, &QPushButton::clicked, this, guardedSlot([this] { stockAtDate(); }));
    connect(comCk2, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    stockAtDate();
            }));
    connect(classPanel2, &reports::ClassPanel::confirmed, this, guardedSlot([this] { stockAtDate(); }));
    connect(btnExport2, &QPushButton::clicked, this, guardedSlot([this] { reports::exportReportGrid(cxGrid2View); }));
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::close);
}

void TF_Kccx::FormActivate()
{
    // Switching the page, filling the boxes and choosing an index all send change signals; the
    // flag holds back their queries until the controls are complete.
    m_settingUp = true;
    page->setCurrentIndex(0);
    reports::fillReportCk(comCk);
    fillOperatorCk(comCk2);
    // The box can be empty for an operator, and then there is no first entry to choose.
    if (comCk2->count() > 0)
        comCk2->setCurrentIndex(0);
    btnKchd->setEnabled(checkRight(QStringLiteral("kcgl"), 12));
    btn_Ckmx->setEnabled(checkRight(QStringLiteral("tjgl"), 1));
    // Printing needs the right to see both cost and sale prices, whereas the grid hides the two
    // groups of columns separately.
    btn_Prin->setEnabled(gCanSeeCbj && gCanSeeSj);
    tkey->clear();
    tName->clear();
    tdate1->setDate(today());
    classPanel->reset();
    classPanel2->reset();
    // Drops conditions that a filter dialog may have left, so the opening list is filtered by the
    // visible controls only.
    filterGhs.clear();
    filterOp.clear();
    loadGridLayout(QStringLiteral("kccx"), *cxGrid1View);
    m_settingUp = false;
    // The one query for the whole setup, made after the flag is down.
    stockQuery();
}

// One search command serves both tabs and runs the query of the tab in front.
void TF_Kccx::btnSearch1Click()
{
    if (page->currentIndex() == 0)
        stockQuery();
    else
        stockAtDate();
}

// Combines the visible controls with the conditions kept from the filter dialog. It changes
// nothing; stockQuery clears the conditions after using them.
StockQuery TF_Kccx::query() const
{
    StockQuery q;
    q.ckSn = reports::reportCkCode(comCk);
    q.classSn = classPanel->classSn();
    q.key = tkey->text();
    q.nonZero = chk0->isChecked();
    q.showDisabled = chkJy->isChecked();
    q.ghsSn = filterGhs;
    q.kcOp = filterOp;
    q.kcValue = filterKc;
    return q;
}

void TF_Kccx::stockQuery()
{
    // The conditions must be read before they are cleared, or they would never apply. They are
    // cleared before the open, so a query that fails does not carry them into the next one.
    const StockSql s = currentStockSql(query());
    // The filter dialog's conditions hold for this one query.
    filterGhs.clear();
    filterOp.clear();
    m_list.open(s.sql, s.params);
    applyColumns();
    // Puts the grid on the data set's record after reopening, so that the row shown as current is
    // the one the detail and copy actions use.
    cxGrid1View->setCurrentRow(m_list.recNo());
}

// Runs after each open, because captions, formats and visibility are applied to the columns of the
// data just loaded.
void TF_Kccx::applyColumns()
{
    reports::ReportColumns c;
    c.columns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},     {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                 {QStringLiteral("gc_name"), QStringLiteral("商品类别")},  {QStringLiteral("kcsl"), QStringLiteral("当前库存")},
                 {QStringLiteral("kczsl"), QStringLiteral("帐面库存")},    {QStringLiteral("xssl"), QStringLiteral("销售总数")},
                 {QStringLiteral("g_scjj"), QStringLiteral("上次进价")},   {QStringLiteral("cbjj"), QStringLiteral("平均成本")},
                 {QStringLiteral("kczje"), QStringLiteral("库存总值")},    {QStringLiteral("g_sj"), QStringLiteral("预设售价")},
                 {QStringLiteral("xszje"), QStringLiteral("售价总值")},    {QStringLiteral("dw_name"), QStringLiteral("单位")},
                 {QStringLiteral("gg_name"), QStringLiteral("规格型号")},  {QStringLiteral("color_name"), QStringLiteral("颜色")},
                 {QStringLiteral("dw_name2"), QStringLiteral("单位2")},    {QStringLiteral("fzkc"), QStringLiteral("单位2库存")},
                 {QStringLiteral("g_zhxs"), QStringLiteral("转换系数")},   {QStringLiteral("hj_name"), QStringLiteral("所在货架")},
                 {QStringLiteral("g_bz"), QStringLiteral("备注")}};
    // These three lists sort the number columns into quantities, amounts and prices; a new number
    // column belongs in one of them as well as in the list above.
    c.qty = {QStringLiteral("kcsl"), QStringLiteral("kczsl"), QStringLiteral("xssl"), QStringLiteral("fzkc")};
    c.amount = {QStringLiteral("kczje"), QStringLiteral("xszje")};
    c.price = {QStringLiteral("g_scjj"), QStringLiteral("cbjj"), QStringLiteral("g_sj")};
    reports::applyReportColumns(cxGrid1View, c);
    cxGrid1View->setFooterText(QStringLiteral("g_sn"), QStringLiteral("合计："));
    cxGrid1View->setFooterCount(QStringLiteral("g_name"));
    // The stock value is hidden together with the cost prices because it would give them away: a
    // value of 500 for 10 pieces means a cost of 50.
    for (const char* f : {"g_scjj", "cbjj", "kczje"})
        cxGrid1View->setColumnVisible(QLatin1String(f), gCanSeeCbj);
    // The same holds for the sale price and the value computed from it, under a right of their
    // own.
    for (const char* f : {"g_sj", "xszje"})
        cxGrid1View->setColumnVisible(QLatin1String(f), gCanSeeSj);
    // The second unit, its stock and the conversion factor make sense only together, so one
    // setting switches all three.
    for (const char* f : {"dw_name2", "fzkc", "g_zhxs"})
        cxGrid1View->setColumnVisible(QLatin1String(f), isParaOn(gCsCs003));
    cxGrid1View->setColumnVisible(QStringLiteral("kczsl"), bookStockApart());
    cxGrid1View->setColumnVisible(QStringLiteral("hj_name"), isParaOn(gCsCs012));
    cxGrid1View->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

void TF_Kccx::stockAtDate()
{
    const StockSql s = stockAtDateSql(reports::reportCkCode(comCk2), tdate1->date(), classPanel2->classSn(), tName->text());
    // A data set of its own, so the current stock list on the first tab keeps its rows and
    // position.
    m_atDate.open(s.sql, s.params);
    reports::ReportColumns c;
    c.columns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},    {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                 {QStringLiteral("gc_name"), QStringLiteral("商品类别")}, {QStringLiteral("dw_name"), QStringLiteral("单位")},
                 {QStringLiteral("gg_name"), QStringLiteral("规格型号")}, {QStringLiteral("color_name"), QStringLiteral("颜色")},
                 {QStringLiteral("gl_pjjj"), QStringLiteral("商品均价")}, {QStringLiteral("gl_kc"), QStringLiteral("库存数量")},
                 {QStringLiteral("gl_kczje"), QStringLiteral("库存总值")}};
    c.qty = {QStringLiteral("gl_kc")};
    c.amount = {QStringLiteral("gl_kczje")};
    c.price = {QStringLiteral("gl_pjjj")};
    c.countField = QStringLiteral("g_sn");
    reports::applyReportColumns(cxGrid2View, c);
    // Average price and stock value both reveal the cost, so both follow the right to see it.
    for (const char* f : {"gl_pjjj", "gl_kczje"})
        cxGrid2View->setColumnVisible(QLatin1String(f), gCanSeeCbj);
    cxGrid2View->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

// Resets warehouse, class and key but leaves the two check boxes as the user set them.
void TF_Kccx::btnAllClick()
{
    m_settingUp = true;
    if (comCk->count() > 0)
        comCk->setCurrentIndex(0);
    classPanel->reset();
    tkey->clear();
    // The right is looked up again here, not taken from the last activation.
    btnKchd->setEnabled(checkRight(QStringLiteral("kcgl"), 12));
    m_settingUp = false;
    stockQuery();
}

void TF_Kccx::btnCzClick()
{
    TF_Kccx_Cx dlg(this);
    runModal(dlg);
    // Closing the dialog without confirming leaves list, warehouse and conditions untouched.
    if (!dlg.done())
        return;
    m_settingUp = true;
    // The dialog fills its warehouse box by another function than this window does, so the entry
    // is matched by its text and not by its index. A name not found here leaves the current
    // warehouse.
    const int i = comCk->findText(dlg.comCk->currentText());
    if (i >= 0)
        comCk->setCurrentIndex(i);
    m_settingUp = false;
    // The box shows the supplier's name while the code is in gGhsSn. The code counts only as long
    // as the box holds text, so emptying the box drops the supplier condition.
    filterGhs = dlg.tGhs->text().trimmed().isEmpty() ? QString() : gGhsSn;
    filterOp = dlg.comKc->currentText();
    // A blank box converts to 0, so ">" without a number asks for a stock above 0.
    filterKc = dlg.tkc->text().trimmed().toDouble();
    // Changing the box under the flag did not query, so this single query has the warehouse and
    // the dialog's conditions together.
    stockQuery();
}

void TF_Kccx::btnCkmxClick()
{
    // A double click on the grid arrives here without passing the button, so the button's enabled
    // state, which carries the right, is tested again.
    if (!btn_Ckmx->isEnabled() || m_list.isEmpty())
        return;
    // The goods code reaches the detail form through this global. It is cleared once openForm
    // returns, so the form has to take it while it is being opened, and a later opening does not
    // inherit it.
    gMxGoodsSn = m_list.text(QStringLiteral("g_sn"));
    openForm(QStringLiteral("TF_Jxcmx"), this,
             QStringLiteral("商品库存明细表(") + m_list.text(QStringLiteral("g_name")) + QLatin1Char(')'));
    gMxGoodsSn.clear();
}

void TF_Kccx::btnPrinClick()
{
    if (m_list.isEmpty())
        return;
    reports::printReportGrid(cxGrid1View, QStringLiteral("kccx.fr3"), QStringLiteral("kccx"),
                             {{QStringLiteral("ckName"), comCk->currentText()}}, this);
}

// ---- TF_Kccx_Cx ----------------------------------------------------------------------------

TF_Kccx_Cx::TF_Kccx_Cx(QWidget* parent) : StockConfirmDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Cx"));
    setWindowTitle(QStringLiteral("查找"));
    auto* v = new QVBoxLayout(this);
    // Puts a caption, its field and an optional extra widget on one line. It captures by
    // reference, so it may be used only within this constructor.
    auto row = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        auto* r = new QHBoxLayout;
        auto* l = new QLabel(caption, this);
        l->setMinimumWidth(80);
        r->addWidget(l);
        r->addWidget(w, 1);
        if (extra)
            r->addWidget(extra);
        v->addLayout(r);
    };
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    row(QStringLiteral("仓库名称："), comCk);
    tGhs = new QLineEdit(this);
    tGhs->setObjectName(QStringLiteral("tGhs"));
    installKeyFilter(tGhs);
    btnGhs = new QPushButton(QStringLiteral("…"), this);
    btnGhs->setObjectName(QStringLiteral("btnGhs"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could open the
    // supplier list.
    btnGhs->setAutoDefault(false);
    btnGhs->setToolTip(QStringLiteral("选择供货商"));
    row(QStringLiteral("供货商："), tGhs, btnGhs);
    v->addWidget(new QLabel(QStringLiteral("查询此供货商所供商品的供货情况"), this));
    comKc = new QComboBox(this);
    comKc->setObjectName(QStringLiteral("comKc"));
    // The texts are comparison operators and are handed on as they stand through filterOp, so they
    // must not be translated or decorated. The blank first entry is the initial choice.
    comKc->addItems({QString(), QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>"),
                     QStringLiteral(">"), QStringLiteral("<")});
    tkc = new QLineEdit(this);
    tkc->setObjectName(QStringLiteral("tkc"));
    // Allows whole numbers, negative ones included; btnCzClick later reads the text as a double.
    tkc->setValidator(new QIntValidator(tkc));
    row(QStringLiteral("库存量："), comKc, tkc);
    auto* r = new QHBoxLayout;
    r->addStretch();
    auto* ok = addToolButton(this, r, "btnOK", QStringLiteral("确定(F5)"));
    auto* cancel = addToolButton(this, r, "btnCancel", QStringLiteral("退出(Esc)"));
    v->addLayout(r);
    connect(ok, &QPushButton::clicked, this, guardedSlot([this] { confirm(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Typing in the supplier box narrows the suppliers to those whose name,
    // short name or code holds the text.
    reports::PickerPanel::Columns pc;
    pc.shown = {{QStringLiteral("ghs_sn"), QStringLiteral("编号")}, {QStringLiteral("ghs_name"), QStringLiteral("供货商名称")}};
    pc.filterOn = {QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"), QStringLiteral("ghs_sn")};
    RzPanel_Ghs = new reports::PickerPanel(this, "RzPanel_Ghs", pc, tGhs);
    RzPanel_Ghs->resize(340, 220);
    connect(RzPanel_Ghs, &reports::PickerPanel::picked, this, guardedSlot([this] { btnGhsOKClick(); }));
    // The button opens the list already narrowed by the text in the box; with an empty box the
    // filter text is empty too.
    connect(btnGhs, &QPushButton::clicked, this, guardedSlot([this] {
                RzPanel_Ghs->setFilterText(tGhs->text());
                RzPanel_Ghs->showPanel();
            }));
    resize(460, 320);
}

// Code and name are taken from the same picked row: the code for the query, the name for the eye.
// Without a current row the earlier choice stays.
void TF_Kccx_Cx::btnGhsOKClick()
{
    if (RzPanel_Ghs->currentRow() < 0)
        return;
    gGhsSn = RzPanel_Ghs->currentText(QStringLiteral("ghs_sn"));
    tGhs->setText(RzPanel_Ghs->currentText(QStringLiteral("ghs_name")));
    RzPanel_Ghs->hide();
}

void TF_Kccx_Cx::FormActivate()
{
    // Forgets an earlier confirmation, so done() speaks only for the present run.
    m_done = false;
    reports::fillDialogCk(comCk);
    // The global may still hold a supplier from an earlier use, and btnCzClick would take it as
    // soon as the box had text.
    gGhsSn.clear();
    tGhs->clear();
    RzPanel_Ghs->hide();
    // Suppliers with ghs_forbid set are left out. The whole list is loaded once, and the panel
    // narrows it while the user types.
    RzPanel_Ghs->load(QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0 order by id"));
    comKc->setCurrentIndex(0);
    tkc->clear();
}

// Nothing is queried here. m_done tells btnCzClick that the values may be read from the controls,
// which still exist after the dialog has closed.
void TF_Kccx_Cx::confirm()
{
    gFileSn = QStringLiteral("1");
    m_done = true;
    accept();
}

// ---- TF_kccx_Hd ----------------------------------------------------------------------------

TF_kccx_Hd::TF_kccx_Hd(QWidget* parent) : ReportDialog(parent)
{
    setObjectName(QStringLiteral("TF_kccx_Hd"));
    setWindowTitle(QStringLiteral("库存核对"));
    resize(1100, 600);
    auto* v = new QVBoxLayout(this);
    auto* r = new QHBoxLayout;
    addLabelledFields(r, this,
                      {{QStringLiteral("当前仓库："), comCk = ckCombo(this, "comCk", 140)},
                       {QStringLiteral("请输入商品名称或编号或规格颜色或仓库名称："), tKey = reports::makeKeyEdit(this, "tKey")}});
    auto* btnSearch = addToolButton(this, r, "btnSearch1", QStringLiteral("查询(F2)"));
    auto* btnCxjs = addToolButton(this, r, "btn_Cxjs", QStringLiteral("重新计算"));
    auto* btnSync = addToolButton(this, r, "btnKchd", QStringLiteral("库存同步"));
    auto* btnExport = addToolButton(this, r, "btn_Export", QStringLiteral("导出"));
    auto* btnExit = addToolButton(this, r, "btn_Exit", QStringLiteral("退出"));
    cxGrid1View = addGridBelow(v, r, "cxGrid1View", m_list);
    for (const char* t : {"说明：", "下表中列出的是库存数量与进销存统计表中的结存数量不符的信息。",
                          "出现库存数量不符的信息时，可以通过重新计算功能，重新计算进销存统计表的结存数量。",
                          "重新计算后库存数量仍然不符时，可以使用库存同步功能进行库存调整。"})
        v->addWidget(new QLabel(QString::fromUtf8(t), this));
    connect(btnSearch, &QPushButton::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    connect(btnCxjs, &QPushButton::clicked, this, guardedSlot([this] { btnCxjsClick(); }));
    connect(btnSync, &QPushButton::clicked, this, guardedSlot([this] { btnKchdClick(); }));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot([this] { reports::exportReportGrid(cxGrid1View); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

void TF_kccx_Hd::FormActivate()
{
    reports::fillDialogCk(comCk);
    // Lists the differences at once for the warehouse the box starts with.
    btnSearch1Click();
}

void TF_kccx_Hd::btnSearch1Click()
{
    // The data set is opened first, since the column layout below applies to its fields.
    openDiffs(m_list, comCk, tKey);
    reports::ReportColumns c;
    c.columns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},    {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                 {QStringLiteral("dw_name"), QStringLiteral("单位")},     {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                 {QStringLiteral("color_name"), QStringLiteral("颜色")},  {QStringLiteral("ck_name"), QStringLiteral("所在仓库")},
                 {QStringLiteral("kc_sl"), QStringLiteral("当前库存")},
                 {QStringLiteral("kc_zsl"), QStringLiteral("帐面库存(含未入库)")},
                 {QStringLiteral("gl_kc"), QStringLiteral("结存数量")}};
    c.qty = {QStringLiteral("kc_sl"), QStringLiteral("gl_kc")};
    c.countField = QStringLiteral("g_sn");
    reports::applyReportColumns(cxGrid1View, c);
    cxGrid1View->setColumnVisible(QStringLiteral("kc_zsl"), bookStockApart());
    cxGrid1View->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

void TF_kccx_Hd::btnCxjsClick()
{
    TF_Kccx_Js js(this);
    runModal(js);
    // The balances changed only if the dialog was confirmed; otherwise the list still holds.
    if (js.done())
        btnSearch1Click();
}

void TF_kccx_Hd::btnKchdClick()
{
    // Without differences there is nothing to bring into line, so the dialog is not offered.
    if (m_list.isEmpty())
        return;
    QVector<StockDiff> rows;
    // Takes over the rows now listed, so a warehouse or key filter also limits what is
    // synchronised. The values are positional and must follow the order of StockDiff's fields.
    // ck_sn tells apart the same goods in several warehouses, and gl_kczje goes along although the
    // grid does not show it.
    for (int i = 0; i < m_list.rowCount(); ++i)
        rows.push_back({m_list.textAt(i, QStringLiteral("g_sn")), m_list.textAt(i, QStringLiteral("g_name")),
                        m_list.textAt(i, QStringLiteral("ck_sn")), m_list.textAt(i, QStringLiteral("ck_name")),
                        m_list.numberAt(i, QStringLiteral("kc_sl")), m_list.numberAt(i, QStringLiteral("kc_zsl")),
                        m_list.numberAt(i, QStringLiteral("gl_kc")), m_list.numberAt(i, QStringLiteral("gl_kczje"))});
    TF_Kccx_Tb tb(rows, this);
    runModal(tb);
    if (tb.done())
        btnSearch1Click();
}

// ---- TF_Kccx_Js ----------------------------------------------------------------------------

TF_Kccx_Js::TF_Kccx_Js(QWidget* parent) : StockConfirmDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kccx_Js"));
    setWindowTitle(QStringLiteral("重新计算结存数据"));
    auto* v = new QVBoxLayout(this);
    auto* r = new QHBoxLayout;
    addLabelledFields(r, this,
                      {{QStringLiteral("开始计算日期："), tdate1 = makeDateEdit(this, "tdate1")},
                       {QStringLiteral("当前仓库："), comCk = ckCombo(this, "comCk", 140)}});
    r->addStretch();
    v->addLayout(r);
    addExplanation(v, this, QStringLiteral("重新计算进销存统计说明"),
                   {"1、通常情况下不需要重新计算统计表，由于未知原因出现上期数、期末结存数、本期入库、",
                    "本期出库、销售数量、之间的计算值不一致时，可以使用本功能重新计算期末结存数。",
                    "2、或者库存查询中的商品数量与商品信息管理的商品库存数不一致时，可以使用本功能将",
                    "库存查询中的库存数同步到商品信息表中。",
                    "3、此功能用于期末结存数与上期数、本期入库、本期出库、销售数量之间的计算值不一致", "的情况。",
                    "4、也可用于商品的库存查询中的库存数是正确的，而商品信息表的商品库存数不正确的情况。",
                    "5、重新计算会修改数据，并且不可恢复。计算前请做好备份。"});
    addConfirmRow(v, this, [this] { confirm(); });
}

void TF_Kccx_Js::FormActivate()
{
    const QDate t = today();
    // Proposes the first day of the previous month: on 15 March this is 1 February, and in January
    // it is 1 December of the year before. Going back from the first avoids days the shorter month
    // does not have.
    tdate1->setDate(QDate(t.year(), t.month(), 1).addMonths(-1));
    reports::fillDialogCk(comCk);
}

void TF_Kccx_Js::confirm()
{
    // Refusing the question closes the dialog as rejected with m_done still false, so the check
    // list is not reloaded.
    if (!prompt().question(kCaptionRemind, QStringLiteral("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？"))) {
        reject();
        return;
    }
    recomputeBalances(tdate1->date(), reports::reportCkCode(comCk));
    // Set only after the recomputation has returned; if it throws, done() stays false.
    m_done = true;
    prompt().information(kCaptionSystem, QStringLiteral("重新计算完成！"));
    accept();
}

// ---- TF_Kccx_Tb ----------------------------------------------------------------------------

TF_Kccx_Tb::TF_Kccx_Tb(const QVector<StockDiff>& rows, QWidget* parent) : StockConfirmDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("TF_Kccx_Tb"));
    setWindowTitle(QStringLiteral("库存同步"));
    auto* v = new QVBoxLayout(this);
    auto* r = new QHBoxLayout;
    comKctb = new QComboBox(this);
    comKctb->setObjectName(QStringLiteral("comKctb"));
    addLabelled(r, this, QStringLiteral("选择数据同步方式："), comKctb);
    r->addStretch();
    v->addLayout(r);
    addExplanation(v, this, QStringLiteral("库存数据同步说明"),
                   {"1、本功能可以将结存数同步到对应仓库的当前库存中，即是用结存数量替",
                    "换对应仓库的当前库存数量。此方法适用于结存数量是正确的，而当前库存", "数量不正确。",
                    "2、也可以将当前库存同步到对应仓库的结存数中，即是用当前库存数量替",
                    "换对应仓库的结存数量。此方法适用于当前库存数量是正确的，而结存数量", "不正确。",
                    "3、库存同步会修改数据，并且不可恢复。同步前请做好备份。"});
    addConfirmRow(v, this, [this] { confirm(); });
}

void TF_Kccx_Tb::FormActivate()
{
    comKctb->clear();
    // Which ways are offered depends on whether book stock is kept apart. Each entry carries its
    // SyncWay as item data, so texts and order can change without affecting confirm().
    for (SyncWay w : syncWays(bookStockApart()))
        comKctb->addItem(syncWayText(w), int(w));
    comKctb->setCurrentIndex(0);
}

void TF_Kccx_Tb::confirm()
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？"))) {
        reject();
        return;
    }
    // Reads the way from the item data. With no current entry toInt would give 0, so syncWays must
    // offer at least one way.
    syncStock(SyncWay(comKctb->currentData().toInt()), m_rows);
    // As with the recomputation, the caller lists the differences again only once the work has
    // returned.
    m_done = true;
    prompt().information(kCaptionSystem, QStringLiteral("同步完成！"));
    accept();
}

} // namespace velko
