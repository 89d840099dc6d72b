/*
 * Runs a window of two pages, one listing pending entries and one showing statistics as detail or
 * summary. A subclass makes the pages, fills pending, detail and summary, places them with
 * addPendingGrid and addStatisticsGrids and then calls addPages; showing the window runs
 * FormActivate, which relies on all of these. A search takes the page's period, gets the statement
 * from listQuery and hands it to BoundGrid, which opens the dataset and arranges the columns. The
 * row handlers test, ask, act on the current row's number and reopen the list.
 */
#include "finance/cash_pages.h"

#include "core/apperror.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/gridlayout.h"
#include "core/listwindow.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"

#include "core/params.h"
#include "platform/clock.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velko {

// The model is a child of the grid and the grid a child of its Qt parent, so neither is deleted by
// this class. The dataset is held by reference and must outlive the object.
BoundGrid::BoundGrid(NamedDataSet& d, FieldCaptions columns, QWidget* parent, const char* objectName)
    : ds(d), m_columns(std::move(columns))
{
    grid = new Grid(parent);
    grid->setObjectName(QLatin1String(objectName));
    m_model = new DataSetModel(ds, grid);
    m_model->setCaptions(m_columns);
    grid->setModel(m_model);
    grid->setFooterVisible(true);
}

// Hides the fields that are not listed, moves the listed ones to the front and then lays the saved
// layout over that. With fields id, a, b and listed columns b, a, the grid shows b, then a, and id
// is hidden.
void BoundGrid::applyColumns()
{
    // The design goes on once per set of fields, so a saved layout, loaded
    // after it, is not undone by the next search.
    if (grid->fields() == m_designed) {
        // A repeated search may leave the grid without a current row, and current() would then
        // return empty texts to the handlers.
        if (hasRows() && grid->currentRow() < 0)
            grid->setCurrentRow(0);
        return;
    }
    m_designed = grid->fields();
    QSet<QString> shown;
    for (const auto& c : m_columns)
        shown.insert(c.first.toLower());
    for (const QString& f : grid->fields())
        grid->setColumnVisible(f, shown.contains(f.toLower()));
    // Counts just the columns that were found, so a listed field the query does not return leaves
    // no gap: of a, x, b without x, b goes to position 1.
    int i = 0;
    for (const auto& c : m_columns)
        if (grid->sourceColumn(c.first) >= 0)
            grid->moveColumn(c.first, i++);
    if (!m_layoutName.isEmpty())
        loadGridLayout(m_layoutName, *grid);
    // The buttons act on the current row: a fresh list starts on its first.
    if (hasRows() && grid->currentRow() < 0)
        grid->setCurrentRow(0);
}

void BoundGrid::open(const ListQuery& q)
{
    openQuerySql(ds, q.sql, q.params);
    applyColumns();
}

// Takes no new query, so a period or filter altered since the last search has no effect here. An
// open() must have come before.
void BoundGrid::reopen()
{
    ds.open();
    applyColumns();
}

bool BoundGrid::hasRows() const { return ds.isOpen() && !ds.isEmpty(); }

QString BoundGrid::current(const QString& field) const
{
    const int row = grid->currentRow();
    // The grid can have no current row (-1) or one past the end of the data; both give an empty
    // text.
    if (!hasRows() || row < 0 || row >= ds.rowCount())
        return {};
    return ds.textAt(row, field);
}

// Must run before the first open(): applyColumns loads the saved layout just when the set of
// fields changes, so a name set later would wait for the next such change.
void BoundGrid::setPopup(QWidget* owner, const QList<QPair<QString, std::function<void()>>>& items,
                         const QString& layoutName)
{
    m_layoutName = layoutName;
    popup = new QMenu(owner);
    for (const auto& it : items) {
        QAction* a = popup->addAction(it.first);
        // Copied, because the list of items may be a temporary that is gone by the time the entry
        // is chosen.
        auto fn = it.second;
        QObject::connect(a, &QAction::triggered, owner, [fn] { guarded(fn); });
    }
    QAction* layout = nullptr;
    if (!layoutName.isEmpty()) {
        popup->addSeparator();
        layout = popup->addAction(QStringLiteral("定义列表布局(&B)"));
        Grid* g = grid;
        QObject::connect(layout, &QAction::triggered, owner, [g, layoutName] {
            guarded([&] { defineGridLayout(layoutName, *g); });
        });
    }
    // The slot keeps a pointer to this object, so the object must not be freed while the grid can
    // still send the signal. Without rows no menu appears, as its commands act on a row.
    QObject::connect(grid, &Grid::contextMenuRequested, owner, [this, layout](const QPoint& pos) {
        if (!hasRows())
            return;
        // The setting is read at each opening, so the caption follows the state the layout editing
        // is in at that moment.
        if (layout)
            layout->setText(gGridLayoutEdit == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)")
                                                                  : QStringLiteral("定义列表布局(&B)"));
        popup->popup(pos);
    });
}

QPushButton* addCashButton(QBoxLayout* row, QWidget* owner, const char* name, const QString& text,
                           std::function<void()> fn)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QLatin1String(name));
    // QDialog lets auto-default buttons answer Enter, so without this a key pressed in a search
    // field could run one of these commands.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, owner, [fn] { guarded(fn); });
    row->addWidget(b);
    return b;
}

void amountFooters(Grid* g, const QString& countField, const QStringList& amounts)
{
    g->setFooterCount(countField, QStringLiteral("记录数："));
    for (const QString& f : amounts) {
        setJeColumn(g, f);
        g->setFooterSum(f);
        setJeFooter(g, f);
    }
}

QComboBox* filterCombo(QWidget* parent, const char* name, int minWidth)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(minWidth);
    return c;
}

void printCashList(const QString& file, const QString& dataset, const Grid& grid, const QDate& from, const QDate& to,
                   QWidget* parent)
{
    report::Report r;
    r.loadFromFile(reportTemplatePath(file));
    setCompanyVars(r);
    r.setVariable(QStringLiteral("date1"), QLocale().toString(from, QLocale::ShortFormat));
    r.setVariable(QStringLiteral("date2"), QLocale().toString(to, QLocale::ShortFormat));
    // The report receives the address of this local object, which is valid until the function
    // returns.
    GridReportData data(grid);
    r.setDataSet(dataset, &data);
    r.preview(parent);
}

void refillKeepingChoice(QComboBox* box, const std::function<void()>& fill)
{
    // Read before the refill, which replaces the items and their positions.
    const QVariant code = box->currentData();
    fill();
    // With codes 1, 2, 3 and 2 chosen, the refilled list is searched for 2 wherever it now stands;
    // if it is gone, or the chosen item carried no code, the first item is taken.
    const int at = code.isValid() ? box->findData(code) : -1;
    box->setCurrentIndex(at >= 0 ? at : 0);
}

void printCashVoucher(const QString& file, const QMap<QString, QString>& vars, QWidget* parent)
{
    report::Report r;
    r.loadFromFile(reportTemplatePath(file));
    // Has to come before the company variables and the loop over `vars`, or it would drop what
    // they set.
    r.clearVariables();
    setCompanyVars(r);
    for (auto it = vars.cbegin(); it != vars.cend(); ++it)
        r.setVariable(it.key(), it.value());
    r.preview(parent);
}

// Makes the frame and an empty tab widget. Buttons, grids and radio buttons stay null until the
// subclass builds its pages, so the window must not be shown earlier.
CashTwoPageWindow::CashTwoPageWindow(const char* objectName, const QString& title, const QString& listBase,
                                     int right, QWidget* parent)
    : QDialog(parent), m_title(title), m_listBase(listBase), m_right(right)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(cxPage);
    resize(1280, 700);
}

CashTwoPageWindow::~CashTwoPageWindow() = default;

void CashTwoPageWindow::addPages(QWidget* first, QWidget* second)
{
    first->setObjectName(QStringLiteral("cxTab1"));
    second->setObjectName(QStringLiteral("cxTab2"));
    cxPage->addTab(first, m_title);
    cxPage->addTab(second, m_title + QStringLiteral("统计"));
    // Connected after both tabs are in, since adding the first tab already changes the current
    // page and would start a search on a window that is still being built.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int page) {
        guarded([&] { page == 0 ? btnSearch1Click() : btnSearch2Click(); });
    });
}

// Looks the button up by its enum value: Approve is 2 and picks the third row, btn_Check with
// "审核". A new Std value therefore needs its row at the same position. The handlers are member
// pointers, and for the virtual ones the call reaches the subclass's override.
CashTwoPageWindow::Button CashTwoPageWindow::standard(Std which, const QString& text)
{
    using W = CashTwoPageWindow;
    struct Row {
        QPushButton* W::*into;
        const char* name;
        const char* text;
        void (W::*click)();
    };
    // In the order of Std.
    static const Row rows[] = {{&W::btn_Modi, "btn_Modi", "修改", &W::btn_ModiClick},
                               {&W::btn_Dele, "btn_Dele", "删除", &W::btn_DeleClick},
                               {&W::btn_Check, "btn_Check", "审核", &W::btn_CheckClick},
                               {&W::btn_ChaKan, "btn_ChaKan", "查看单据", &W::btn_ChaKanClick},
                               {&W::btn_Export0, "btn_Export0", "导出", &W::btn_Export0Click},
                               {&W::btn_Prin, "btn_Prin", "打印", &W::btn_PrinClick},
                               {&W::btn_Exit, "btn_Exit", "退出", &W::reject}};
    const Row& r = rows[int(which)];
    return {&(this->*r.into), r.name, text.isEmpty() ? QString::fromUtf8(r.text) : text,
            [this, click = r.click] { (this->*click)(); }};
}

CashTwoPageWindow::Page CashTwoPageWindow::newStatisticsPage(const Button& own, QPushButton** print,
                                                             const char* printName, QPushButton** exit,
                                                             const char* exitName, Views views)
{
    // Print and exit go into pointers the caller names, because btn_Prin and btn_Exit belong to
    // the standard buttons and would be overwritten.
    return newPage({own,
                    {&btn_UnChk, "btn_UnChk", QStringLiteral("取消审核"), [this] { btn_UnChkClick(); }},
                    {&btn_Export, "btn_Export", QStringLiteral("导出"), [this] { btn_ExportClick(); }},
                    {print, printName, QStringLiteral("打印"), [this] { btn_Prin2Click(); }},
                    {exit, exitName, QStringLiteral("退出"), [this] { reject(); }}},
                   views);
}

// Creates the buttons in list order and stores each through its `into` pointer. The window has one
// pair of radio buttons, so exactly one page is to be built with views; FormActivate and
// detailShown need them.
CashTwoPageWindow::Page CashTwoPageWindow::newPage(const QList<Button>& buttons, Views views)
{
    Page p;
    p.widget = new QWidget(this);
    p.rows = new QVBoxLayout(p.widget);
    auto* row = new QHBoxLayout;
    for (const Button& b : buttons)
        *b.into = addCashButton(row, this, b.name, b.text, b.click);
    if (views != Views::None) {
        row->addSpacing(24);
        rMxb = new QRadioButton(QStringLiteral("明细表"), p.widget);
        rMxb->setObjectName(QStringLiteral("rMxb"));
        rHzb = new QRadioButton(QStringLiteral("汇总表"), p.widget);
        rHzb->setObjectName(QStringLiteral("rHzb"));
        auto* group = new QButtonGroup(p.widget);
        group->addButton(rMxb);
        group->addButton(rHzb);
        // Detail is the starting view in both arrangements; `views` decides just which button
        // stands on the left.
        rMxb->setChecked(true);
        const bool summaryFirst = views == Views::SummaryFirst;
        row->addWidget(summaryFirst ? rHzb : rMxb);
        row->addWidget(summaryFirst ? rMxb : rHzb);
        const auto choose = [this] {
            guarded([this] {
                // Index 0 is the detail grid and 1 the summary, the order in which
                // addStatisticsGrids adds them. The view is switched before the search.
                m_stats->setCurrentIndex(detailShown() ? 0 : 1);
                btnSearch2Click();
            });
        };
        // The clicked signal comes from the operator, not from setChecked, so FormActivate can
        // reset the view without starting a search.
        connect(rMxb, &QRadioButton::clicked, this, choose);
        connect(rHzb, &QRadioButton::clicked, this, choose);
    }
    row->addStretch();
    p.rows->addLayout(row);
    return p;
}

// An `n` other than 1 is treated as the statistics page. The date bar is kept in range1 or range2,
// from where the searches and the list prints take their period.
void CashTwoPageWindow::addSearchRow(const Page& p, int n, const QList<SearchField>& fields)
{
    // One call serves both the date bar and the search button, so they search alike.
    const auto search = [this, n] { n == 1 ? btnSearch1Click() : btnSearch2Click(); };
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), p.widget));
    DateRangeBar r = addDateRange(row, this, search);
    r.from->setObjectName(QStringLiteral("tdate%11").arg(n));
    r.to->setObjectName(QStringLiteral("tdate%12").arg(n));
    r.button->setObjectName(QStringLiteral("btnMenu%1").arg(n));
    (n == 1 ? range1 : range2) = r;
    for (const SearchField& f : fields) {
        QWidget* w = f.second(p.widget);
        row->addWidget(new QLabel(f.first, p.widget));
        row->addWidget(w);
    }
    addCashButton(row, this, n == 1 ? "btnSearch1" : "btnSearch2", QStringLiteral("查询(F2)"), search);
    row->addStretch();
    p.rows->addLayout(row);
}

// The combo is made later, when addSearchRow calls the returned function. `into` is captured by
// reference and so has to be a member of the window, not a local. The combo joins m_filters at
// that moment and stays empty until the first fill.
CashTwoPageWindow::SearchField CashTwoPageWindow::filterField(const QString& label, QComboBox*& into,
                                                              const char* name, int minWidth,
                                                              std::function<void(QComboBox*)> fill)
{
    return {label, [this, &into, name, minWidth, fill = std::move(fill)](QWidget* page) {
                into = filterCombo(page, name, minWidth);
                m_filters.append({into, fill});
                return into;
            }};
}

void CashTwoPageWindow::addKey(QLineEdit* key) { m_keys.append(key); }

std::unique_ptr<BoundGrid> CashTwoPageWindow::listGrid(NamedDataSet& ds, FieldCaptions columns, const Page& p,
                                                       const char* name, const QString& countField,
                                                       const QStringList& amounts)
{
    auto g = std::make_unique<BoundGrid>(ds, std::move(columns), p.widget, name);
    amountFooters(g->grid, countField, amounts);
    return g;
}

void CashTwoPageWindow::addPendingGrid(const Page& p, std::function<void()> approve, const QString& layoutName)
{
    pending->setPopup(this, {{QStringLiteral("审核(&Z)"), std::move(approve)}}, layoutName);
    connect(pending->grid, &Grid::rowDoubleClicked, this, [this](int) { guarded([this] { btn_ModiClick(); }); });
    p.rows->addWidget(pending->grid, 1);
}

void CashTwoPageWindow::addStatisticsGrids(const Page& p, const QString& layoutName)
{
    // The summary grid gets no pop-up, since its rows are sums and not single entries to act on;
    // its popup pointer stays null.
    detail->setPopup(this, {{QStringLiteral("取消审核(&Z)"), [this] { btn_UnChkClick(); }}}, layoutName);
    m_stats = new QStackedWidget(p.widget);
    detail->grid->setParent(m_stats);
    summary->grid->setParent(m_stats);
    // Detail first, summary second: the radio buttons and FormActivate select the grids by these
    // positions.
    m_stats->addWidget(detail->grid);
    m_stats->addWidget(summary->grid);
    p.rows->addWidget(m_stats, 1);
}

// Changes the combos alone; the lists keep their rows until the next search.
void CashTwoPageWindow::refillFilters()
{
    for (const Filter& f : m_filters)
        refillKeepingChoice(f.box, [&f] { f.fill(f.box); });
}

// Resets the window to its starting state. It uses btn_Check, btn_UnChk, both pop-ups, the radio
// buttons and the grid stack without testing for null, so the pages must be complete.
void CashTwoPageWindow::FormActivate()
{
    const QDate first(today().year(), today().month(), 1);
    for (const DateRangeBar* r : {&range1, &range2}) {
        r->from->setDate(first);
        r->to->setDate(today());
    }
    for (QLineEdit* key : m_keys)
        key->clear();
    // Unlike refillFilters, this drops the earlier choice.
    for (const Filter& f : m_filters) {
        f.fill(f.box);
        f.box->setCurrentIndex(0);
    }
    // Sets the buttons and pop-up items for this opening; approvalRightHeld asks again before an
    // entry is changed. The items are found by "审核" in their caption, which "取消审核" contains too,
    // so a caption without it would escape the switch.
    const bool may = checkRight(QStringLiteral("wlzk"), m_right);
    for (QPushButton* b : {btn_Check, btn_UnChk})
        b->setEnabled(may);
    // Not the layout item: arranging the list needs no approval right.
    for (BoundGrid* g : {pending.get(), detail.get()})
        for (QAction* a : g->popup->actions())
            if (a->text().contains(QStringLiteral("审核")))
                a->setEnabled(may);
    rMxb->setChecked(true);
    m_stats->setCurrentIndex(0);
    // Without the block, moving from the first page to the second would run the tab's own search
    // and then the one below, querying twice.
    const QSignalBlocker block(cxPage);
    cxPage->setCurrentIndex(1);
    btnSearch2Click();
}

void CashTwoPageWindow::btnSearch1Click()
{
    pending->open(listQuery(*pending, range1.from->date(), range1.to->date()));
}

// Searches just the view that shows; the other keeps its older rows until the operator switches to
// it, which searches it.
void CashTwoPageWindow::btnSearch2Click()
{
    BoundGrid& shown = shownStatistics();
    shown.open(listQuery(shown, range2.from->date(), range2.to->date()));
}

// The voucher is found by the row's id, whereas deleting and approving go by gl_djh.
void CashTwoPageWindow::btn_ChaKanClick()
{
    if (pending->hasRows())
        printVoucher(pending->current(QStringLiteral("id")).toLongLong());
}

// If `remove` throws, the list is not read again and still shows the entry.
void CashTwoPageWindow::deletePending(const std::function<void(const QString&)>& remove)
{
    if (!pending->hasRows())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该信息吗！")))
        return;
    remove(pending->current(QStringLiteral("gl_djh")));
    pending->reopen();
}

void CashTwoPageWindow::approvePending(QPushButton* gate, const std::function<void(const QString&)>& approve)
{
    // The button is tested here as well, because a call may come from the pop-up menu and not from
    // the button itself.
    if (!gate->isEnabled() || !pending->hasRows())
        return;
    // The right was last read when the window opened and may have been withdrawn since. Asking
    // before the question spares the operator a confirmation that would lead nowhere.
    if (!approvalRightHeld(QStringLiteral("审核单据")))
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要审核当前信息吗！")))
        return;
    approve(pending->current(QStringLiteral("gl_djh")));
    pending->reopen();
}

void CashTwoPageWindow::unApproveDetail(QPushButton* gate, const std::function<bool(const QString&)>& mayAsk,
                                        const std::function<void(const QString&)>& unApprove)
{
    if (!gate->isEnabled() || !detailShown() || !detail->hasRows())
        return;
    if (!approvalRightHeld(QStringLiteral("取消审核")))
        return;
    // Read once, so that `mayAsk`, the question and the change all concern the same entry even if
    // the current row moves meanwhile.
    const QString number = detail->current(QStringLiteral("gl_djh"));
    if (!mayAsk(number))
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要取消审核当前信息吗！")))
        return;
    unApprove(number);
    detail->reopen();
}

bool CashTwoPageWindow::approvalRightHeld(const QString& what)
{
    if (rightStillHeld(QStringLiteral("wlzk"), m_right, what))
        return true;
    // Both buttons go off together, as one right covers both commands. Pop-up items stay enabled,
    // but a handler gated by one of these buttons then stops at its first test. The next opening
    // sets them anew.
    for (QPushButton* b : {btn_Check, btn_UnChk})
        b->setEnabled(false);
    return false;
}

// The radio button is what decides the view; searches, exports and prints ask it through here, and
// the grid stack follows it.
bool CashTwoPageWindow::detailShown() const { return rMxb->isChecked(); }

BoundGrid& CashTwoPageWindow::shownStatistics() const { return detailShown() ? *detail : *summary; }

void CashTwoPageWindow::exportGrid(BoundGrid& g, const QString& title)
{
    if (g.hasRows())
        g.grid->exportToExcel(title);
}

void CashTwoPageWindow::btn_Export0Click() { exportGrid(*pending, m_title); }
void CashTwoPageWindow::btn_ExportClick() { exportGrid(shownStatistics(), m_title + QStringLiteral("统计")); }

void CashTwoPageWindow::printList(const QString& name, BoundGrid& g, const DateRangeBar& period)
{
    if (g.hasRows())
        printCashList(name + QStringLiteral(".fr3"), name, *g.grid, period.from->date(), period.to->date(), this);
}

void CashTwoPageWindow::btn_PrinClick() { printList(m_listBase + QStringLiteral("dsh"), *pending, range1); }

void CashTwoPageWindow::btn_Prin2Click()
{
    printList(m_listBase + (detailShown() ? QStringLiteral("mxb") : QStringLiteral("hzb")), shownStatistics(), range2);
}

void CashTwoPageWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Resetting then would lose the period, keys and filters the operator had set.
    if (!e->spontaneous())
        guarded([this] {
            setFormFont(this);
            FormActivate();
        });
}

// Sees the keys the focused widget did not use itself. F2 searches the page in front, index 0
// being the pending one.
void CashTwoPageWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        guarded([this] { cxPage->currentIndex() == 0 ? btnSearch1Click() : btnSearch2Click(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
