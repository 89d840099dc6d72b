/*
 * Runs one dialog that queries approved documents in up to four views, with a QuerySpec supplying
 * the texts, columns, templates and callbacks that separate purchases from sales. Buttons, menus
 * and radio buttons end in search(), which packs the filter fields into a QueryFilter, opens the
 * dataset of the visible view and then applies the rights to the columns. Dataset resets restyle
 * the grids, and row changes in the list and summary reload the dataset below them. FormActivate()
 * has to run before the window is used. Results pass to and from other windows through globals
 * such as gZdthDjh and gUnChkResult, cleared before each use.
 */
#include "docframe/docquerywindow.h"

#include "docframe/datemenu.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/listwindow.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/rights.h"
#include "core/sqlwhere.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/wraprow.h"
#include "posting/prindj.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::doc {

namespace {
const QString kSys = QStringLiteral("系统提示");
const QString kAsk = QStringLiteral("信息提醒");

// The match is case-sensitive, unlike the field comparison in applyColumns, so a spec has to write
// these names in lower case to get the money format.
bool isAmountField(const QString& f)
{
    static const QStringList amounts{"gl_dj", "gl_zje", "gl_taxdj", "gl_je", "gl_taxje", "zje", "je", "taxje",
                                     "yfje", "sfje", "wfje", "yhje", "hkje", "j_yf", "j_bzf", "ls_yf", "ls_bzf",
                                     "gl_cbj", "gl_zcb", "gl_lsj", "lr", "ls_lr"};
    return amounts.contains(f);
}
bool isQtyField(const QString& f) { return f == QLatin1String("gl_sl") || f == QLatin1String("sl") || f == QLatin1String("g_kc"); }
// A subset of the amount fields: unit prices get the money format, but adding them up over rows
// means nothing, so applyColumns gives them no footer.
bool isPrice(const QString& f)
{
    return f == QLatin1String("gl_dj") || f == QLatin1String("gl_taxdj") || f == QLatin1String("gl_cbj")
        || f == QLatin1String("gl_lsj");
}
} // namespace

// The spec is moved into m_spec first because buildLayout reads it throughout. The kind pointer
// must be set and must outlive the window: it is dereferenced without a check here and again on
// each search.
DocQueryWindow::DocQueryWindow(QuerySpec spec, QWidget* parent) : QDialog(parent), m_spec(std::move(spec))
{
    setWindowTitle(m_spec.title);
    buildLayout();
    // As wide as the tool bar on one line where the screen has room (the
    // fitting narrows it, and the bar wraps, where it has not).
    resize(std::max(1100, sizeHint().width()), 680);
}

// The datasets are members, so they are destroyed before the QDialog base deletes its child
// widgets. Without the detach the grids would still hold models over datasets that are gone.
DocQueryWindow::~DocQueryWindow()
{
    // Grids let go of their models before the datasets go.
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid3, cxGrid4, cxGrid5})
        if (g)
            g->setModel(nullptr);
}

// Builds a grid with its model over one of the member datasets and hands the model back through
// the reference. The columns are captured by value, so the grid keeps the layout it was made with.
Grid* DocQueryWindow::makeGrid(DataSet& ds, DataSetModel*& model, const Columns& cols)
{
    auto* g = new Grid(this);
    model = new DataSetModel(ds, this);
    model->setCaptions(cols);
    g->setModel(model);
    g->setFooterVisible(true);
    g->setSortingEnabled(true);
    // The column set-up is repeated at each reset, since opening a query can bring a new set of
    // fields.
    ds.onReset([this, g, cols] { applyColumns(g, cols); });
    return g;
}

// Hides the fields the spec doesn't list, then orders, captions and formats those it does. It does
// not show a listed column that is hidden; applyVisibility decides that by rights and parameters.
void DocQueryWindow::applyColumns(Grid* g, const Columns& cols)
{
    QStringList wanted;
    for (const auto& c : cols)
        wanted << c.first.toLower();
    for (const QString& f : g->fields())
        if (!wanted.contains(f.toLower()))
            g->setColumnVisible(f, false);
    // The position advances for fields that exist in the result. With columns A, B, C and no B in
    // the data, A goes to 0 and C to 1, leaving no gap.
    int pos = 0;
    for (const auto& c : cols) {
        if (g->sourceColumn(c.first) < 0)
            continue;
        g->setCaption(c.first, c.second);
        g->moveColumn(c.first, pos++);
        if (isAmountField(c.first)) {
            setJeColumn(g, c.first);
            if (!isPrice(c.first))
                setJeFooter(g, c.first);
        } else if (isQtyField(c.first)) {
            setSlColumn(g, c.first);
            setSlFooter(g, c.first);
        }
    }
    // The record count sits under the first listed column, and is left out when the query didn't
    // return that field.
    if (!cols.isEmpty() && g->sourceColumn(cols.first().first) >= 0)
        g->setFooterCount(cols.first().first, QStringLiteral("记录数："));
    // The widths fitted at the reset measured the values before their formats ("￥", places).
    if (g->autoColumnWidth())
        g->fitColumns();
}

// Creates the widgets first and connects the signals last, so that filling the combo boxes and
// checking the first radio button here does not start a search. The first search comes from
// FormActivate.
void DocQueryWindow::buildLayout()
{
    auto* root = new QVBoxLayout(this);
    // Tool bar; from 打印 on under the rest on a narrow screen.
    auto* tools = new WrapRow;
    QHBoxLayout* bar = tools->line();
    // The first string is both the object name and the key in m_buttons. The code looks buttons up
    // with operator[], which inserts a null pointer for an unknown key, so a renamed button must
    // be renamed at each lookup too.
    const QList<QPair<QString, QString>> buttons{
        {"btn_ChaKan", "查看单据"}, {"btn_UnChk", "取消审核"}, {"btn_UnChkAll", "全部取消"}, {"btn_Lxdy", "连续打印"},
        {"btn_Zdth", "整单退货"}, {"btn_Date", "修改"}, {"btn_Filter", "数据过滤"}, {"btn_Gjcx", "高级查询"},
        {"btn_Prin", "打印"}, {"btn_Export", "导出"}, {"btn_Fukuan", m_spec.payLabel}, {"btn_Exit", "退出"}};
    for (const auto& b : buttons) {
        auto* btn = new QPushButton(b.second, this);
        btn->setObjectName(b.first);
        // In a QDialog, Enter presses an auto-default button. Enter in the key field is meant to
        // start the search, so the buttons must not take it as well.
        btn->setAutoDefault(false);
        if (b.first == QLatin1String("btn_Prin"))
            tools->breakHere();
        bar->addWidget(btn);
        m_buttons.insert(b.first, btn);
    }
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    comRq = new QComboBox(this);
    comRq->addItems({QStringLiteral("开单日期"), QStringLiteral("审核日期")});
    bar->addWidget(comRq);
    bar->addWidget(new QLabel(QStringLiteral("日期排列："), this));
    comSort = new QComboBox(this);
    comSort->addItems({QStringLiteral("倒序"), QStringLiteral("顺序")});
    bar->addWidget(comSort);
    root->addLayout(tools);

    // Kind filter menu.
    m_kindMenu = new QMenu(this);
    // Pairs of caption and the value given to setKindFilter. An empty caption makes a separator,
    // while an empty value under a real caption lifts the kind filter.
    const QList<QPair<QString, QString>> kinds{{"所有单据(&W)", ""},
                                               {m_spec.inName + "(&X)", m_spec.kind->flagIn},
                                               {m_spec.outName + "(&Y)", m_spec.kind->flagOut},
                                               {"", ""},
                                               {"欠款单据查询(&Z)", "qk"}};
    for (const auto& k : kinds) {
        if (k.first.isEmpty()) {
            m_kindMenu->addSeparator();
            continue;
        }
        const QString v = k.second;
        m_kindMenu->addAction(k.first, this, guardedSlot([this, v] { setKindFilter(v); }));
    }
    // With a menu set, a click opens it, which is why btn_Filter has no click handler in the
    // wiring below.
    m_buttons["btn_Filter"]->setMenu(m_kindMenu);

    // Search bar.
    auto* sb = new QHBoxLayout;
    sb->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    {
        const DateRangeBar bar = addDateRange(sb, this, [this] { search(); });
        tdate1 = bar.from;
        tdate2 = bar.to;
        btnMenu = bar.button;
        m_dateMenu = bar.menu;
    }
    sb->addWidget(new QLabel(m_spec.keyLabel, this));
    tchkKey = new QLineEdit(this);
    tchkKey->setObjectName(QStringLiteral("tchkKey"));
    tchkKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    installKeyFilter(tchkKey);
    sb->addWidget(tchkKey, 1);
    auto* btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    m_buttons.insert(QStringLiteral("btnSearch"), btnSearch);
    sb->addWidget(btnSearch);
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rDjb->setChecked(true);
    for (QRadioButton* r : {rDjb, rHzb, rMxb})
        sb->addWidget(r);
    root->addLayout(sb);

    // Views.
    m_stack = new QStackedWidget(this);
    cxGrid2 = makeGrid(m_list, m_listModel, m_spec.listCols);
    cxGrid3 = makeGrid(m_lines, m_linesModel, m_spec.linesCols);
    cxGrid4 = makeGrid(m_sum, m_sumModel, m_spec.sumCols);
    cxGrid1 = makeGrid(m_drill, m_drillModel, m_spec.drillCols);
    cxGrid5 = makeGrid(m_detail, m_detailModel, m_spec.detailCols);
    // Stacks a master grid over a detail grid with a red label between them, sharing extra height
    // 3 to 2. The label is returned through the reference so that refreshLines or refreshDrill can
    // fill it.
    const auto pane = [this](Grid* top, QLabel*& label, Grid* bottom) {
        auto* split = new QSplitter(Qt::Vertical, this);
        split->addWidget(top);
        auto* box = new QWidget(split);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("单据详细信息："), box));
        label = new QLabel(box);
        label->setStyleSheet(QStringLiteral("color:red"));
        h->addWidget(label, 1);
        v->addLayout(h);
        v->addWidget(bottom);
        split->addWidget(box);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        return split;
    };
    // The pages must be added in the order of the View enum, because setView uses the enum value
    // as the page index: list 0, summary 1, detail 2. An extra view is appended as 3.
    m_stack->addWidget(pane(cxGrid2, m_linesLabel, cxGrid3));
    auto* hzPage = pane(cxGrid4, m_drillLabel, cxGrid1);
    cxGrid4->setToolTip(m_spec.kind->sales ? QStringLiteral("已做过“整单退货”的单据，“类型”字段显示为红色文字。")
                                           : QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
    m_stack->addWidget(hzPage);
    m_stack->addWidget(cxGrid5);
    root->addWidget(m_stack, 1);

    // The red and blue cells of the list.
    const QString thField = m_spec.kind->sales ? QStringLiteral("ls_th") : QStringLiteral("j_th");
    const QString inType = m_spec.kind->sales ? QStringLiteral("商品销售") : QStringLiteral("采购进货");
    // The row is used as an index into m_list, so it is range-checked first. The type turns red
    // when the return flag is "1" and the document is of the incoming type, so a return document
    // itself keeps the normal colour. An empty QVariant leaves the cell's default style.
    cxGrid2->setCellStyler([this, thField, inType](int row, const QString& f, int role) -> QVariant {
        if (role != Qt::ForegroundRole || row < 0 || row >= m_list.rowCount())
            return {};
        if (f == QLatin1String("gtype") && m_list.textAt(row, thField) == QLatin1String("1")
            && m_list.textAt(row, "gtype") == inType)
            return QColor(Qt::red);
        if (f == QLatin1String("hkje") && m_list.numberAt(row, "hkje") != 0)
            return QColor(Qt::blue);
        if (f == QLatin1String("wfje") && m_list.numberAt(row, "wfje") != 0)
            return QColor(Qt::red);
        return {};
    });

    // Wiring.
    const auto on = [this](const QString& name, std::function<void()> fn) {
        connect(m_buttons[name], &QPushButton::clicked, this, guardedSlot(std::move(fn)));
    };
    on("btn_ChaKan", [this] { btn_ChaKanClick(); });
    on("btn_UnChk", [this] { btn_UnChkClick(); });
    on("btn_UnChkAll", [this] { btn_UnChkAllClick(); });
    on("btn_Lxdy", [this] { btn_LxdyClick(); });
    on("btn_Zdth", [this] { btn_ZdthClick(); });
    on("btn_Date", [this] { btn_DateClick(); });
    on("btn_Gjcx", [this] { btnGjcxClick(); });
    on("btn_Prin", [this] { btn_PrinClick(); });
    on("btn_Export", [this] { btn_ExportClick(); });
    on("btn_Fukuan", [this] { btn_FukuanClick(); });
    on("btn_Exit", [this] { close(); });
    on("btnSearch", [this] { search(); });
    connect(tchkKey, &QLineEdit::returnPressed, this, guardedSlot([this] { search(); }));
    connect(comRq, &QComboBox::currentIndexChanged, this, guardedSlot([this] { search(); }));
    connect(comSort, &QComboBox::currentIndexChanged, this, guardedSlot([this] { search(); }));
    // toggled fires for the button being switched off as well as the one switched on. Acting on
    // the checked one alone gives one search per change.
    connect(rDjb, &QRadioButton::toggled, this, guardedSlot([this](bool c) { if (c) setView(Djb); }));
    connect(rHzb, &QRadioButton::toggled, this, guardedSlot([this](bool c) { if (c) setView(Hzb); }));
    connect(rMxb, &QRadioButton::toggled, this, guardedSlot([this](bool c) { if (c) setView(Mxb); }));
    connect(cxGrid2, &Grid::currentRowChanged, this, guardedSlot([this](int) { refreshLines(); }));
    connect(cxGrid4, &Grid::currentRowChanged, this, guardedSlot([this](int) { refreshDrill(); }));
    // These three are the grids currentNumber reads, one for each view. The summary grid is left
    // out because its rows are goods, not documents.
    for (Grid* g : {cxGrid2, cxGrid1, cxGrid5})
        connect(g, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { btn_ChaKanClick(); }));
    // The menu entries copy the state of the matching buttons, so the rights set in FormActivate
    // hold here too. For payment the visibility of the button is the state that counts.
    connect(cxGrid2, &Grid::contextMenuRequested, this, guardedSlot([this](const QPoint& pos) {
                if (m_list.isEmpty())
                    return;
                QMenu menu(this);
                menu.addAction(QStringLiteral("取消审核(&W)"), this, guardedSlot([this] { btn_UnChkClick(); }))
                    ->setEnabled(m_buttons["btn_UnChk"]->isEnabled());
                menu.addAction(QStringLiteral("整单退货(&X)"), this, guardedSlot([this] { btn_ZdthClick(); }))
                    ->setEnabled(m_buttons["btn_Zdth"]->isEnabled());
                menu.addAction(m_spec.payMenu, this, guardedSlot([this] { btn_FukuanClick(); }))
                    ->setEnabled(m_buttons["btn_Fukuan"]->isVisible());
                menu.exec(pos);
            }));
    // The purchase query returns the document of the lines shown from their grid too.
    if (!m_spec.kind->sales)
        connect(cxGrid3, &Grid::contextMenuRequested, this, guardedSlot([this](const QPoint& pos) {
                    QMenu menu(this);
                    // btn_ZdthClick takes the number from the list grid, not from this one. That
                    // fits because refreshLines keeps these lines on the current document of the
                    // list.
                    menu.addAction(QStringLiteral("退货(&Z)"), this, guardedSlot([this] { btn_ZdthClick(); }))
                        ->setEnabled(!m_lines.isEmpty() && m_buttons["btn_Zdth"]->isEnabled());
                    menu.exec(pos);
                }));
}

// Meant to be called once, after the base constructor has built the layout. The panel must become
// page 3 to match Extra; a second call would replace rExtra and the callback while its panel
// landed on page 4.
void DocQueryWindow::addExtraView(const QString& caption, QWidget* panel, std::function<void()> onSearch)
{
    rExtra = new QRadioButton(caption, this);
    // Item 1 of the root layout is the search bar, between the tool bar at 0 and the view stack at
    // 2. Inserting a row above it in buildLayout would break this lookup.
    auto* sb = qobject_cast<QBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(1)->layout());
    sb->addWidget(rExtra);
    m_stack->addWidget(panel);
    m_extraSearch = std::move(onSearch);
    connect(rExtra, &QRadioButton::toggled, this, guardedSlot([this](bool c) { if (c) setView(Extra); }));
}

// Gives null for Extra until addExtraView has been called, so callers have to check the result.
QRadioButton* DocQueryWindow::viewRadio(View v) const
{
    switch (v) {
    case Djb: return rDjb;
    case Hzb: return rHzb;
    case Mxb: return rMxb;
    case Extra: return rExtra;
    }
    return nullptr;
}

// Sets the window up on its first show. FormActivate sets m_activated too, so a caller that has
// already run it does not get its dates and filters reset by the show.
void DocQueryWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void DocQueryWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        guarded([this] { search(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Brings the window to its opening state: no filters, list view, current month, buttons by rights,
// then a first search. The key text, the date kind and the sort order are left as they stand.
// Clearing gZdthDjh lets the opener tell a chosen document from a window that was just closed.
void DocQueryWindow::FormActivate()
{
    m_activated = true;
    setFormFont(this);
    gZdthDjh.clear();
    m_directPrint = m_continuous = false;
    m_kindFilter.clear();
    m_ckFilter.clear();
    m_opFilter.clear();
    m_classFilter.clear();
    const QDate t = velko::today();
    // From the first of the month to today: opened on the 17th, the range covers days 1 to 17.
    setDates(QDate(t.year(), t.month(), 1), t);
    {
        // If another view was checked, the toggled signal would run setView and search before the
        // rights below have been applied. The blocker holds that back, so m_view and the stack
        // page are set by hand.
        const QSignalBlocker b(rDjb);
        rDjb->setChecked(true);
    }
    m_view = Djb;
    m_stack->setCurrentIndex(Djb);
    const QString g = m_spec.rightGroup;
    m_buttons["btn_UnChk"]->setEnabled(checkRight(g, {3, 6}));
    // Un-approving the whole list needs rights 3 and 6 together, tested with two separate calls.
    m_buttons["btn_UnChkAll"]->setEnabled(checkRight(g, 3) && checkRight(g, 6));
    m_buttons["btn_Zdth"]->setEnabled(checkRight(g, 2));
    m_buttons["btn_Date"]->setEnabled(gCanModiDjrq);
    const bool canPrint = m_spec.kind->sales ? (gCanSeeCbj && gCanSeeSj) : gCanSeeCbj;
    m_buttons["btn_Prin"]->setEnabled(canPrint);
    // This button is hidden rather than disabled. Its visibility then serves as the payment right
    // in btn_FukuanClick, the context menu and the hkje column.
    const bool pay = isParaOn(gCsBarunique) && checkRight(QStringLiteral("wlzk"), m_spec.payRight);
    m_buttons["btn_Fukuan"]->setVisible(pay);
    // Has to stay last, because search ends in applyVisibility, which reads the visibility of the
    // payment button set just above.
    search();
}

// Shows or hides columns by the user's rights and the system parameters, after each search. Sales
// amounts depend on gCanSeeSj and purchase amounts on gCanSeeCbj; profit columns need both.
void DocQueryWindow::applyVisibility()
{
    const bool sales = m_spec.kind->sales;
    const bool cost = gCanSeeCbj, price = sales ? gCanSeeSj : gCanSeeCbj;
    const bool tax = checkPriceRight(gCsHs, sales ? QStringLiteral("xs") : QStringLiteral("cj"));
    // Prefix of the freight fields, joined with each name below: "ls_" and "yf" give ls_yf for
    // sales, where purchases have j_yf.
    const QString yf = sales ? "ls_" : "j_";
    for (const char* f : {"yf", "bzf", "yffs"})
        cxGrid2->setColumnVisible(yf + f, isParaOn(gCsKddy));
    for (const char* f : {"yfje", "sfje", "wfje", "yhje"})
        cxGrid2->setColumnVisible(f, price);
    // Follows the payment button. isVisible() is true only while the window itself is shown as
    // well, not merely when the button has been allowed.
    cxGrid2->setColumnVisible("hkje", m_buttons["btn_Fukuan"]->isVisible());
    cxGrid2->setColumnVisible("ht_sn", isParaOn(gCsHt));
    cxGrid2->setColumnVisible("gl_djh2", isParaOn(gCsYsdh) || !sales);
    if (sales)
        cxGrid2->setColumnVisible("ls_lr", cost && gCanSeeSj);
    for (Grid* g : {cxGrid1, cxGrid3, cxGrid5}) {
        g->setColumnVisible("gl_dj", price);
        g->setColumnVisible("gl_zje", price);
        for (const char* f : {"gl_tax", "gl_taxdj", "gl_je", "gl_taxje"})
            g->setColumnVisible(f, tax);
        if (sales) {
            g->setColumnVisible("gl_lsj", isParaOn(gCsLsj));
            g->setColumnVisible("gl_cbj", cost);
            g->setColumnVisible("gl_zcb", cost);
        }
    }
    cxGrid4->setColumnVisible("zje", price);
    cxGrid4->setColumnVisible("je", tax);
    cxGrid4->setColumnVisible("taxje", tax);
    cxGrid5->setColumnVisible("gl_djh2", isParaOn(gCsYsdh));
    cxGrid3->setColumnVisible("gl_dzl", sales ? checkPriceRight(gCsJhzk, "xs") : (isParaOn(gCsJhzk) && cost));
    if (sales) {
        cxGrid5->setColumnVisible("lr", cost && gCanSeeSj);
        cxGrid5->setColumnVisible("lrl", cost && gCanSeeSj);
    }
}

void DocQueryWindow::setDates(const QDate& from, const QDate& to)
{
    tdate1->setDate(from);
    tdate2->setDate(to);
}

// Collects the current state of the search widgets and stored filters, and changes nothing. Both
// refreshDrill and search call it, so the drill-down is limited by the same period and filters as
// the summary.
QueryFilter DocQueryWindow::filter() const
{
    QueryFilter f;
    f.kind = m_kindFilter;
    f.ckSn = m_ckFilter;
    f.aName = m_opFilter;
    f.gcSn = m_classFilter;
    f.key = tchkKey->text();
    f.date1 = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.date2 = tdate2->date().toString(QStringLiteral("yyyy-MM-dd"));
    // These indexes depend on the order of addItems in buildLayout: entry 1 of comRq is the
    // approval date, and entry 0 of comSort is descending.
    f.byCheckDate = comRq->currentIndex() == 1;
    f.descending = comSort->currentIndex() == 0;
    return f;
}

// The kind stays in force for later searches, including one from the advanced dialog, until
// another kind is chosen or FormActivate clears it.
void DocQueryWindow::setKindFilter(const QString& kind)
{
    m_kindFilter = kind;
    search();
}

// Entry point for both the radio buttons and code. When code calls it the radio button isn't
// checked yet; it is checked with signals blocked, or its toggled handler would call setView again
// and run the query twice.
void DocQueryWindow::setView(View v)
{
    m_view = v;
    m_stack->setCurrentIndex(int(v));
    if (QRadioButton* r = viewRadio(v); r && !r->isChecked()) {
        const QSignalBlocker b(r);
        r->setChecked(true);
    }
    search();
}

// Queries the visible view and leaves the datasets of the others as they were. They can't be seen
// out of date, because setView searches again on each switch.
void DocQueryWindow::search()
{
    const QueryFilter f = filter();
    switch (m_view) {
    case Djb: {
        const QuerySql q = docListSql(*m_spec.kind, f);
        m_list.open(q.sql, q.params);
        // Called directly instead of relying on currentRowChanged, since a new result may leave
        // the current row number unchanged while the document behind it is a different one.
        refreshLines();
        cxGrid2->setFocus();
        break;
    }
    case Hzb: {
        const QuerySql q = summarySql(*m_spec.kind, f);
        m_sum.open(q.sql, q.params);
        refreshDrill();
        cxGrid4->setFocus();
        break;
    }
    case Mxb: {
        const QuerySql q = detailSql(*m_spec.kind, f);
        m_detail.open(q.sql, q.params);
        break;
    }
    case Extra:
        if (m_extraSearch)
            m_extraSearch();
        break;
    }
    applyVisibility();
}

// Loads the lines of the current document and puts its number and party name in the label. A grid
// without a current row reports a negative index, which is taken as the first row.
void DocQueryWindow::refreshLines()
{
    m_linesLabel->clear();
    const int row = cxGrid2->currentRow();
    if (m_list.isEmpty()) {
        const QuerySql q = docLinesSql(*m_spec.kind, QString());
        m_lines.open(q.sql, q.params); // no document: no lines
        return;
    }
    const int r = row >= 0 ? row : 0;
    // The dataset has its own current record, which is moved to match the row of the grid.
    m_list.moveTo(r);
    const QString djh = m_list.textAt(r, m_spec.kind->numberField);
    m_linesLabel->setText(djh + QStringLiteral("  ") + m_list.textAt(r, m_spec.partyColumn));
    const QuerySql q = docLinesSql(*m_spec.kind, djh);
    m_lines.open(q.sql, q.params);
}

// Loads the documents behind the current goods row of the summary. With an empty summary the goods
// number is empty and the query is still opened, replacing the rows of an earlier search.
void DocQueryWindow::refreshDrill()
{
    m_drillLabel->clear();
    const int row = cxGrid4->currentRow();
    const int r = row >= 0 ? row : 0;
    const QString gSn = m_sum.isEmpty() ? QString() : m_sum.textAt(r, "g_sn");
    if (!m_sum.isEmpty()) {
        m_sum.moveTo(r);
        m_drillLabel->setText(m_sum.textAt(r, "g_name"));
    }
    const QuerySql q = drillSql(*m_spec.kind, filter(), gSn);
    m_drill.open(q.sql, q.params);
}

// In the summary view the number comes from the drill-down grid, because a summary row stands for
// goods and has no document. Without a current row the first one counts, so a non-empty grid gives
// a number even before a row is picked.
QString DocQueryWindow::currentNumber() const
{
    const auto at = [](const DataSet& ds, Grid* g, const QString& field) -> QString {
        if (ds.isEmpty())
            return {};
        const int r = g->currentRow();
        return ds.textAt(r >= 0 ? r : 0, field);
    };
    switch (m_view) {
    case Djb: return at(m_list, cxGrid2, m_spec.kind->numberField);
    case Hzb: return at(m_drill, cxGrid1, "gl_djh");
    case Mxb: return at(m_detail, cxGrid5, "gl_djh");
    case Extra: return {};
    }
    return {};
}

// Prints or previews one document. The template is chosen by the first two characters of the
// number in upper case, so "xh" and "XH" lead to the same one; prefixIn has to be upper case for
// the comparison below.
void DocQueryWindow::printDocument(const QString& djh, bool direct)
{
    const QString prefix = djh.left(2).toUpper();
    auto tk = m_spec.docTemplate(prefix);
    // A prefix without a template prints nothing and gives no message.
    if (tk.first.isEmpty())
        return;
    // The style chooser when the parameter asks for it, not during a run.
    const bool styleIn = prefix == m_spec.kind->prefixIn;
    const QString styleParam = m_spec.kind->sales ? gCsCs010 : gCsCs011;
    if (styleIn && isParaOn(styleParam) && !m_continuous && isFormRegistered(QStringLiteral("TF_PrinSele"))) {
        gPrinType = m_spec.kind->sales ? QStringLiteral("spxs") : QStringLiteral("cgjh");
        openForm(QStringLiteral("TF_PrinSele"), this);
        gPrinType.clear();
        // Asked again because the choice made in the style window can change which template
        // applies.
        tk = m_spec.docTemplate(prefix);
    }
    report::Report rep;
    // This adapter reads Q_GoodsPrin while the report runs, so the dataset is closed only after
    // the print or preview call has returned.
    DataSetReportData lines(Q_GoodsPrin);
    prepareDocumentPrint(rep, lines, tk.first, djh, prefix, tk.second);
    if (direct)
        rep.print(false, this);
    else
        rep.preview(this);
    Q_GoodsPrin.close();
}

// Opens the current document, as a preview unless m_directPrint is set. The flag counts for one
// call and is dropped afterwards.
void DocQueryWindow::btn_ChaKanClick()
{
    if (m_view == Extra)
        return;
    const QString djh = currentNumber();
    if (djh.isEmpty())
        return;
    printDocument(djh, m_directPrint);
    m_directPrint = false;
}

// Prints each document of the list straight to the printer. m_continuous keeps the style chooser
// from opening for each one.
void DocQueryWindow::btn_LxdyClick()
{
    if (m_view != Djb) {
        prompt().information(kSys, QStringLiteral("连续打印只能在“单据表”进行。"));
        return;
    }
    if (m_list.isEmpty())
        return;
    if (!prompt().question(kAsk, QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？")))
        return;
    m_continuous = true;
    // Resets both flags on leaving the function, even by an exception; a flag left set would make
    // the next single view print without a preview.
    struct Reset {
        DocQueryWindow* w;
        ~Reset() { w->m_continuous = w->m_directPrint = false; }
    } reset{this};
    QStringList numbers;
    for (int i = 0; i < m_list.rowCount(); ++i)
        numbers << m_list.textAt(i, m_spec.kind->numberField);
    for (const QString& djh : numbers) {
        m_directPrint = true;
        printDocument(djh, true);
    }
}

// Prints the visible view as a report. The data comes from the grid and not from the dataset, and
// the data set name must match the one used in the template.
void DocQueryWindow::btn_PrinClick()
{
    if (!m_buttons["btn_Prin"]->isEnabled() || m_view == Extra)
        return;
    QString file, name;
    Grid* g = nullptr;
    switch (m_view) {
    case Djb: file = m_spec.listTemplate; name = m_spec.listDataName; g = cxGrid2; break;
    case Hzb: file = m_spec.sumTemplate; name = m_spec.sumDataName; g = cxGrid4; break;
    default: file = m_spec.detailTemplate; name = m_spec.detailDataName; g = cxGrid5; break;
    }
    report::Report r;
    r.loadFromFile(reportTemplatePath(file));
    setCompanyVars(r);
    r.setVariable(QStringLiteral("date1"), tdate1->date().toString(QStringLiteral("yyyy-MM-dd")));
    r.setVariable(QStringLiteral("date2"), tdate2->date().toString(QStringLiteral("yyyy-MM-dd")));
    // The report gets a pointer to this local, so it has to live until the preview call returns.
    GridReportData data(*g);
    r.setDataSet(name, &data);
    r.preview(this);
}

// With the default -1 the user picks from a menu under the button; 0 takes the upper grid and
// another non-negative value the lower one, without asking. The detail view has a single grid and
// ignores the item.
void DocQueryWindow::btn_ExportClick(int item)
{
    if (m_view == Extra)
        return;
    Grid* g = cxGrid5;
    if (m_view != Mxb) {
        const QStringList& names = m_view == Djb ? m_spec.exportMenu1 : m_spec.exportMenu2;
        if (item < 0) {
            QMenu menu(this);
            QAction* a1 = menu.addAction(names.value(0));
            QAction* a2 = menu.addAction(names.value(1));
            QPushButton* b = m_buttons["btn_Export"];
            QAction* chosen = menu.exec(b->mapToGlobal(QPoint(0, b->height())));
            if (!chosen)
                return;
            item = chosen == a1 ? 0 : (chosen == a2 ? 1 : -1);
            if (item < 0)
                return;
        }
        g = m_view == Djb ? (item == 0 ? cxGrid2 : cxGrid3) : (item == 0 ? cxGrid4 : cxGrid1);
    }
    if (g->rowCount() == 0)
        return;
    g->exportToExcel();
}

void DocQueryWindow::btn_UnChkClick()
{
    if (!m_buttons["btn_UnChk"]->isEnabled())
        return;
    if (m_view != Djb) {
        prompt().information(kSys, QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    const QString djh = currentNumber();
    if (djh.isEmpty())
        return;
    // The callback returns nothing and reports through this global. Clearing it first keeps an
    // "ok" from an earlier document from being taken for this one.
    gUnChkResult.clear();
    m_spec.unCheck(djh);
    if (gUnChkResult == QLatin1String("ok"))
        search();
}

void DocQueryWindow::btn_UnChkAllClick()
{
    if (!m_buttons["btn_UnChk"]->isEnabled())
        return;
    if (m_view != Djb) {
        prompt().information(kSys, QStringLiteral("取消审核只能在单据表进行！"));
        return;
    }
    if (m_list.isEmpty())
        return;
    if (!prompt().question(kAsk, QStringLiteral("您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，"
                                                "请按【否(N)】！），\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，"
                                                "\r\n\r\n请单独取消审核！")))
        return;
    // The numbers are copied out before the first un-approval, so the loop works on the list the
    // user confirmed.
    QStringList numbers;
    for (int i = 0; i < m_list.rowCount(); ++i)
        numbers << m_list.textAt(i, m_spec.kind->numberField);
    int done = 0;
    // Held at this value while the callbacks run. The guard below clears it even if one of them
    // throws.
    gDlgResult = QStringLiteral("kcpd");
    struct Reset {
        ~Reset() { gDlgResult.clear(); }
    } reset;
    for (const QString& djh : numbers) {
        // Cleared for each document, so a refused one is not counted on the strength of the one
        // before. With 5 documents and 3 answers of "ok", the closing message gives 5 and 3.
        gUnChkResult.clear();
        m_spec.unCheck(djh);
        if (gUnChkResult == QLatin1String("ok"))
            ++done;
    }
    gDlgResult.clear();
    search();
    prompt().information(kSys, QStringLiteral("取消审核完成，共 %1 个单据，\r\n\r\n取消审核 %2 个单据，\r\n\r\n"
                                              "如果有未取消审核的单据，\r\n\r\n请单独取消审核！")
                                   .arg(numbers.size())
                                   .arg(done));
}

// Checks the right, the view, the number's prefix and an earlier whole return, in that order, and
// then closes the window with the number as its result. Return documents fail the prefix test.
void DocQueryWindow::btn_ZdthClick()
{
    if (!m_buttons["btn_Zdth"]->isEnabled())
        return;
    if (m_view == Extra) {
        prompt().information(kSys, QStringLiteral("整单退货不能在统计图界面完成！"));
        return;
    }
    const QString djh = currentNumber();
    if (djh.isEmpty())
        return;
    if (!djh.startsWith(m_spec.kind->prefixIn, Qt::CaseInsensitive)) {
        prompt().information(kSys, QStringLiteral("单据") + djh + m_spec.returnNotAllowed);
        return;
    }
    if (isReturnedWhole(*m_spec.kind, djh)) {
        prompt().information(kSys, QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
        return;
    }
    // The return window that opened the query copies the document when it
    // gets the number back.
    gZdthDjh = djh;
    accept();
}

// Opens the payment window for the current document if something is still open on it. The number
// goes out in gPickedSn, and a non-empty gZdxsDjh afterwards is the sign to reload the list.
void DocQueryWindow::btn_FukuanClick()
{
    if (!m_buttons["btn_Fukuan"]->isVisible())
        return;
    const bool sales = m_spec.kind->sales;
    if (m_view != Djb) {
        prompt().information(kSys, sales ? QStringLiteral("收款只能在“单据表”进行！") : QStringLiteral("付款只能在“单据表”进行！"));
        return;
    }
    if (m_list.isEmpty())
        return;
    const int r = std::max(0, cxGrid2->currentRow());
    const QString djh = m_list.textAt(r, m_spec.kind->numberField);
    if (djh.startsWith(QLatin1String("XH"), Qt::CaseInsensitive))
        return;
    const double yf = m_list.numberAt(r, "yfje"), sf = m_list.numberAt(r, "sfje"), yh = m_list.numberAt(r, "yhje"),
                 hk = m_list.numberAt(r, "hkje");
    const bool isIn = djh.startsWith(m_spec.kind->prefixIn, Qt::CaseInsensitive);
    // For an incoming purchase with yf 100, sf 60 and yh 10, an hk of 30 reaches 100 and is
    // refused, while 20 gives 90 and goes on. Sales compare absolute values, so -100 against -100
    // is refused too. Other documents leave yh out and turn the comparison round: with yf -100, a
    // paid sum of -40 goes on and -100 is refused.
    const bool noNeed = isIn ? (sales ? std::abs(yf) <= std::abs(sf + yh + hk) : sf + yh + hk >= yf) : sf + hk <= yf;
    if (noNeed) {
        prompt().information(kSys, m_spec.payRefusal);
        return;
    }
    gPickedSn = djh;
    gZdxsDjh.clear();
    openForm(m_spec.payForm, this, m_spec.payLabel);
    if (!gZdxsDjh.isEmpty())
        search();
}

// Tells the header window what to edit through two globals, which the guard clears on the way out,
// after the search. The list is reloaded when openForm returns true.
void DocQueryWindow::btn_DateClick()
{
    if (!m_buttons["btn_Date"]->isEnabled() || m_list.isEmpty() || m_view != Djb)
        return;
    const int r = std::max(0, cxGrid2->currentRow());
    gModiDateMode = QStringLiteral("jthcx");
    gModiDateDjh = m_list.textAt(r, m_spec.kind->numberField);
    struct Reset {
        ~Reset()
        {
            gModiDateMode.clear();
            gModiDateDjh.clear();
        }
    } reset;
    if (openForm(m_spec.headerForm, this, QStringLiteral("修改")))
        search();
}

// Fills the stored filters from a dialog and searches. Cancelling returns before anything is
// written, so the earlier filters stay.
void DocQueryWindow::btnGjcxClick()
{
    if (m_view == Extra)
        return;
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("高级查询"));
    auto* form = new QFormLayout(&dlg);
    auto* party = new QLineEdit(&dlg);
    party->setObjectName(m_spec.kind->sales ? QStringLiteral("tkh") : QStringLiteral("tghs"));
    installKeyFilter(party);
    auto* d1 = makeDateEdit(&dlg, "");
    auto* d2 = makeDateEdit(&dlg, "");
    const QDate t = velko::today();
    // Starts at the first of the previous month: on 15 January that is 1 December of the year
    // before.
    d1->setDate(QDate(t.year(), t.month(), 1).addMonths(-1));
    d2->setDate(t);
    auto* comCk = new QComboBox(&dlg);
    comCk->setObjectName(QStringLiteral("comCk"));
    // With this parameter on, a user outside role 100001 gets the warehouses whose ck_asn matches
    // the operator number, and no entry for all warehouses.
    if (gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"))
        fillComCodeWhere(comCk, "jxc_ckxx", "ck_name", "ck_sn", "id", SqlWhere::like("ck_asn", likeEscaped(gOperatorSn)));
    else
        fillComCode(comCk, "jxc_ckxx", "ck_name", "ck_sn", "id", QStringLiteral("所有仓库"));
    auto* comAdmin = new QComboBox(&dlg);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    fillComCode(comAdmin, "jxc_admin", "a_name", "a_sn", "id", QStringLiteral("所有操作员"));
    auto* comClass = new QComboBox(&dlg);
    comClass->setObjectName(QStringLiteral("tsplb"));
    fillComCode(comClass, "jxc_goodsclass", "gc_name", "gc_sn", "gc_sn");
    comClass->setCurrentIndex(0);
    form->addRow(m_spec.kind->sales ? QStringLiteral("客户名称：") : QStringLiteral("供  货  商："), party);
    auto* dates = new QHBoxLayout;
    dates->addWidget(d1);
    dates->addWidget(new QLabel(QStringLiteral("至："), &dlg));
    dates->addWidget(d2);
    form->addRow(QStringLiteral("开单日期："), dates);
    form->addRow(QStringLiteral("仓库名称："), comCk);
    form->addRow(QStringLiteral("操  作  员："), comAdmin);
    form->addRow(QStringLiteral("商品类别："), comClass);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("查询(F5)"), &dlg);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setShortcut(Qt::Key_F5);
    auto* cancel = new QPushButton(QStringLiteral("退出(Esc)"), &dlg);
    row->addWidget(ok);
    row->addWidget(cancel);
    form->addRow(row);
    connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    if (runModal(dlg) != QDialog::Accepted)
        return;
    setDates(d1->date(), d2->date());
    // The party name shares the key field of the search bar, so it replaces what was typed there,
    // and an empty one clears it.
    tchkKey->setText(party->text().trimmed());
    // The index test covers a combo box without entries, which the restricted list can be. A code
    // of "-1" is turned into an empty filter.
    const QString ck = comCk->currentIndex() >= 0 ? getComCode(comCk) : QString();
    m_ckFilter = ck == QLatin1String("-1") ? QString() : ck;
    // Entry 0 stands for all operators and sets no filter. The filter takes the displayed name,
    // not the code as for warehouse and class.
    m_opFilter = comAdmin->currentIndex() <= 0 ? QString() : comAdmin->currentText();
    const QString gc = comClass->currentIndex() >= 0 ? getComCode(comClass) : QString();
    m_classFilter = gc == QLatin1String("-1") ? QString() : gc;
    search();
}

} // namespace velko::doc
