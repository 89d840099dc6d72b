/*
 * Provides the partner picker, the filter, copy and print helpers, and the window the partner
 * reports are derived from. FormActivate() resets the filters, loads the picker and starts the
 * first search. btnSearch2Click() gathers the widgets into a PartnerQuery, asks the derived class
 * for the statement of the visible page and opens that page's data set, whose reset hook then sets
 * columns and rights. The picked partner's code lives in a global, gKhSn or gGhsSn, and not in the
 * window.
 */
#include "reports/partnerparts.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/helpers.h"
#include "core/sqlwhere.h"
#include "docframe/datemenu.h"
#include "docframe/docprint.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/wraprow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::reports {

// ---- Picker ---------------------------------------------------------------------------

PickerPanel::PickerPanel(QWidget* window, const char* name, Columns cols, QLineEdit* outerBox,
                         const QString& keyLabel)
    : QFrame(window), m_cols(std::move(cols)), m_outer(outerBox)
{
    setObjectName(QLatin1String(name));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(this);
    // Without an outer box the panel makes its own key box, whose text changes filter directly.
    // With one, m_key stays null and the event filter installed below does that work.
    if (!m_outer) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(keyLabel, this));
        m_key = new QLineEdit(this);
        m_key->setObjectName(QStringLiteral("tbmkey"));
        installKeyFilter(m_key);
        row->addWidget(m_key, 1);
        lay->addLayout(row);
        connect(m_key, &QLineEdit::textChanged, this, [this](const QString& t) { setFilterText(t); });
    }
    m_grid = new Grid(this);
    m_grid->setObjectName(QLatin1String(name) + QStringLiteral("Grid"));
    m_grid->setModel(new DataSetModel(m_list, m_grid));
    // The columns come from the query, so each load has to hide, caption and order them again.
    m_list.onReset([this] {
        QStringList keep;
        for (const auto& c : m_cols.shown)
            keep << c.first;
        // Fields outside the shown list are hidden but stay in m_list, so currentText() can still
        // read them. The comparison ignores case, so the spelling of the SQL does not matter.
        for (const QString& f : m_grid->fields())
            m_grid->setColumnVisible(f, keep.contains(f, Qt::CaseInsensitive));
        int pos = 0;
        // Columns are moved in list order, the first pair to position 0, the second to 1, and so
        // on.
        for (const auto& c : m_cols.shown) {
            m_grid->setCaption(c.first, c.second);
            m_grid->moveColumn(c.first, pos++);
        }
        m_grid->setFilterFields(m_cols.filterOn);
    });
    lay->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    m_ok->setAutoDefault(false);
    m_exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    m_exit->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    lay->addLayout(buttons);
    resize(560, 320);
    hide();
    // currentRow() falls back to the first shown row, so confirming without a selection picks that
    // one; with no row shown nothing is emitted and the panel stays open.
    connect(m_ok, &QPushButton::clicked, this, guardedSlot([this] {
                if (currentRow() >= 0)
                    emit picked();
            }));
    connect(m_grid, &Grid::rowDoubleClicked, this, guardedSlot([this] { emit picked(); }));
    connect(m_exit, &QPushButton::clicked, this, &QWidget::hide);
    if (m_outer)
        m_outer->installEventFilter(this);
}

// The grid lets go of its model before the list goes.
PickerPanel::~PickerPanel() { m_grid->setModel(nullptr); }

void PickerPanel::load(const QString& sql, const SqlParams& params)
{
    // The old search text is dropped first, or it would go on hiding rows of the new list.
    m_grid->setFilterText(QString());
    m_list.open(sql, params);
}

void PickerPanel::showPanel()
{
    // Places the panel's top left corner at the lower left corner of the box. mapTo needs the box
    // to be inside the panel's parent window.
    if (m_outer)
        move(m_outer->mapTo(parentWidget(), QPoint(0, m_outer->height())));
    show();
    // The panel overlaps its sibling widgets and would be covered by those later in the stacking
    // order.
    raise();
    // The last search stays, selected: what is typed replaces it.
    if (m_key) {
        m_key->setFocus();
        m_key->selectAll();
    }
}

void PickerPanel::setFilterText(const QString& text)
{
    m_grid->setFilterText(text.trimmed());
    // With no current row the first match becomes current. sourceRow turns a shown position into a
    // list row: if only list row 5 matches, position 0 gives 5.
    if (m_grid->rowCount() > 0 && m_grid->currentRow() < 0)
        m_grid->setCurrentRow(m_grid->sourceRow(0));
}

// Returns a row of m_list, not a position in the grid. A current row that the filter hides does
// not count: with row 2 current and only rows 4 and 7 shown, the answer is 4. -1 means that no row
// is shown.
int PickerPanel::currentRow() const
{
    const int r = m_grid->currentRow();
    if (r >= 0 && m_grid->shownRow(r) >= 0)
        return r;
    return m_grid->rowCount() > 0 ? m_grid->sourceRow(0) : -1;
}

QString PickerPanel::currentText(const QString& field) const
{
    const int r = currentRow();
    return r < 0 ? QString() : m_list.textAt(r, field);
}

bool PickerPanel::eventFilter(QObject* o, QEvent* e)
{
    // On release the typed character is already in the box, so text() below is complete; on key
    // press it would lag one character behind.
    if (o == m_outer && e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // The window's own keys keep their meaning.
        if (k != Qt::Key_Escape && k != Qt::Key_F2 && k != Qt::Key_F5) {
            showPanel();
            setFilterText(m_outer->text());
        }
    }
    // The event is passed on, so the panel only listens and the box handles its keys as usual.
    return QFrame::eventFilter(o, e);
}

// ---- Kind filter, number copy, print -------------------------------------------------

QMenu* addKindFilter(QPushButton* button, Grid* grid, const QList<QPair<QString, QString>>& items,
                     std::function<bool()> enabled)
{
    auto* menu = new QMenu(button);
    for (const auto& it : items) {
        // The flag is copied because the action outlives the loop variable.
        const QString flag = it.second;
        menu->addAction(it.first, button, guardedSlot([grid, flag, enabled] {
                            // An empty function means there is no condition; otherwise it is asked
                            // at each click, so it follows the window's current state.
                            if (enabled && !enabled())
                                return;
                            grid->setFilterFields({QStringLiteral("gl_flag")});
                            grid->setFilterText(flag);
                        }));
    }
    button->setMenu(menu);
    return menu;
}

void clearKindFilter(Grid* grid) { grid->setFilterText(QString()); }

void copyNumber(const QString& djh)
{
    // An empty number leaves the clipboard's content alone.
    if (!djh.isEmpty())
        QApplication::clipboard()->setText(djh);
}

// `number` is asked when the menu is requested, so it gives the row current at that moment. The
// grid is the connection's context object, so the connection ends with it.
void installNumberCopy(Grid* grid, std::function<QString()> number)
{
    QObject::connect(grid, &Grid::contextMenuRequested, grid, guardedSlot([grid, number](const QPoint& at) {
                         if (number().isEmpty())
                             return;
                         QMenu menu(grid);
                         QAction* copy = menu.addAction(QStringLiteral("复制单据号(&Z)"));
                         copy->setObjectName(QStringLiteral("btnCopy"));
                         // exec returns null when the menu is dismissed, which does not equal the
                         // copy action, so nothing is copied.
                         if (menu.exec(at) == copy)
                             copyNumber(number());
                     }));
}

// Lifts the text filter for the duration of the print and then puts it back. Returns whether the
// print was called, which with `evenEmpty` is also true for a grid without rows.
bool printAllRows(Grid* grid, const QString& templateFile, const QString& datasetName,
                  const QMap<QString, QString>& vars, QWidget* parent, bool evenEmpty)
{
    if (!grid)
        return false;
    const QString kept = grid->filterText();
    grid->setFilterText(QString());
    // Counted after the filter is lifted: with 40 rows loaded and a filter that matches none, the
    // list still prints.
    const bool any = grid->rowCount() > 0;
    if (any || evenEmpty)
        doc::printGridList(templateFile, datasetName, *grid, vars, parent);
    grid->setFilterText(kept);
    return any || evenEmpty;
}

// ---- The partner window ---------------------------------------------------------------

PartnerReportWindow::PartnerReportWindow(PartnerReportSpec spec, QWidget* parent)
    : ReportWindow(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.name);
    setWindowTitle(m_spec.title);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btn_ChaKan = addToolButton(this, bar, "btn_ChaKan", QStringLiteral("查看单据"));
    btn_GuoLv = addToolButton(this, bar, "btn_GuoLv", QStringLiteral("数据过滤"));
    btn_Export = addToolButton(this, bar, "btn_Export", QStringLiteral("导出"));
    btn_Prin = addToolButton(this, bar, "btn_Prin", QStringLiteral("打印"));
    btn_Exit = addToolButton(this, bar, "btn_Exit", QStringLiteral("退出"));
    bar->addSpacing(20);
    // Without pages both radio buttons stay null and summaryPage() is always false, so only the
    // detail query runs.
    if (m_spec.pages) {
        rDjb = new QRadioButton(QStringLiteral("单据表"), this);
        rDjb->setObjectName(QStringLiteral("rDjb"));
        rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
        rHzb->setObjectName(QStringLiteral("rHzb"));
        rDjb->setChecked(true);
        bar->addWidget(rDjb);
        bar->addWidget(rHzb);
    }
    bar->addStretch();
    root->addLayout(bar);

    // The partner's fields lead; the rest goes under them on a narrow screen.
    auto* filters = new WrapRow;
    QHBoxLayout* fb = filters->line();
    fb->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    const DateRangeBar dr = addDateRange(fb, this, [this] { btnSearch2Click(); });
    tdate1 = dr.from;
    tdate2 = dr.to;
    btnMenu = dr.button;
    dateMenu = dr.menu;
    fb->addWidget(new QLabel(m_spec.partnerLabel, this));
    tGhsName = new QLineEdit(this);
    tGhsName->setObjectName(QStringLiteral("tGhsName"));
    tGhsName->setMinimumWidth(130);
    installKeyFilter(tGhsName);
    fb->addWidget(tGhsName);
    btnGhsSele = addToolButton(this, fb, "btnGhsSele", QStringLiteral("…"));
    btnGhsSele->setMaximumWidth(28);
    // Optional widgets that the spec leaves out stay null; later code tests the pointer and not
    // the spec.
    if (m_spec.classFilter) {
        fb->addWidget(new QLabel(QStringLiteral("商品类别："), this));
        tsplb = new QLineEdit(this);
        tsplb->setObjectName(QStringLiteral("tsplb"));
        tsplb->setMaximumWidth(130);
        fb->addWidget(tsplb);
    }
    filters->breakHere();
    if (m_spec.warehouse) {
        fb->addWidget(new QLabel(QStringLiteral("仓库："), this));
        comCk = new QComboBox(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        comCk->setMinimumWidth(110);
        fb->addWidget(comCk);
    }
    if (m_spec.employee) {
        fb->addWidget(new QLabel(QStringLiteral("经办人："), this));
        comUser = new QComboBox(this);
        comUser->setObjectName(QStringLiteral("comUser"));
        comUser->setMinimumWidth(100);
        fb->addWidget(comUser);
    }
    fb->addWidget(new QLabel(m_spec.keyLabel, this));
    tKey = makeKeyEdit(this, "tKey");
    fb->addWidget(tKey, 1);
    btnSearch2 = addToolButton(this, fb, "btnSearch2", QStringLiteral("查询(F2)"));
    root->addLayout(filters);

    m_stack = new QStackedWidget(this);
    cxGrid1View = makeReportGrid(m_stack, "cxGrid1View", Q_Rktj);
    cxGrid2View = makeReportGrid(m_stack, "cxGrid2View", Q_Sum);
    // The order fixes the stack index used by setPage() and FormActivate(): 0 is the detail page,
    // 1 the summary page.
    m_stack->addWidget(cxGrid1View);
    m_stack->addWidget(cxGrid2View);
    root->addWidget(m_stack, 1);
    // Runs whenever the data set is reset. Rights follow the column setup, so that the setup
    // cannot bring back a column they hide.
    Q_Rktj.onReset([this] {
        detailColumns();
        applyRights();
    });
    Q_Sum.onReset([this] {
        summaryColumns();
        applyRights();
    });

    const QString nameCaption =
        m_spec.side == PartnerSide::Customer ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");
    // The prefix forms the field names, "kh" giving "kh_sn" and "kh_name". btnKhOKClick() builds
    // the same names, and a derived pickerSql() has to deliver them.
    const QString p = m_spec.side == PartnerSide::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
    PickerPanel::Columns pc;
    pc.shown = {{p + "_sn", QStringLiteral("编号")},
                {p + "_name", nameCaption},
                {p + "_lxr", QStringLiteral("联系人")},
                {p + "_tele", QStringLiteral("联系电话")},
                {p + "_address", QStringLiteral("联系地址")}};
    pc.filterOn = {p + "_name", p + "_jm"};
    if (m_spec.filterOnCode)
        pc.filterOn << p + "_sn";
    m_picker = new PickerPanel(this, m_spec.side == PartnerSide::Customer ? "RzPanelKh" : "RzPanel_Ghs", pc,
                               tGhsName);
    connect(m_picker, &PickerPanel::picked, this, guardedSlot([this] { btnKhOKClick(); }));
    if (tsplb) {
        classPanel = new ClassPanel(tsplb, this);
        connect(classPanel, &ClassPanel::confirmed, this, guardedSlot([this] { btnSearch2Click(); }));
    }

    // The filter works on the detail grid, so its items do nothing while the summary page is
    // showing.
    m_kindMenu = addKindFilter(btn_GuoLv, cxGrid1View, m_spec.kinds, [this] { return !summaryPage(); });
    installNumberCopy(cxGrid1View, [this] { return currentNumber(); });
    installNumberCopy(cxGrid2View, [this] { return currentNumber(); });

    connect(btn_ChaKan, &QPushButton::clicked, this, guardedSlot([this] { btn_ChaKanClick(); }));
    connect(btn_Prin, &QPushButton::clicked, this, guardedSlot([this] { btn_PrinClick(); }));
    connect(btn_Export, &QPushButton::clicked, this, guardedSlot([this] { btn_ExportClick(); }));
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(btnGhsSele, &QPushButton::clicked, this, guardedSlot([this] {
                m_picker->setFilterText(QString());
                m_picker->showPanel();
            }));
    connect(btnSearch2, &QPushButton::clicked, this, guardedSlot([this] { btnSearch2Click(); }));
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btn_ChaKanClick(); }));
    connect(cxGrid2View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btn_ChaKanClick(); }));
    if (rDjb) {
        // clicked is not emitted by setChecked, so FormActivate() can reset the page without
        // starting a search here.
        connect(rDjb, &QRadioButton::clicked, this, guardedSlot([this] { setPage(false); }));
        connect(rHzb, &QRadioButton::clicked, this, guardedSlot([this] { setPage(true); }));
    }
    resize(1320, 700);
}

PartnerReportWindow::~PartnerReportWindow()
{
    // The data sets are members and are destroyed before the child widgets, so the grids must let
    // go of their models first.
    cxGrid1View->setModel(nullptr);
    cxGrid2View->setModel(nullptr);
}

// Returns a writable reference to a global even though the method is const. Windows of the same
// side share it, so a pick in one changes the code the other would search with.
QString& PartnerReportWindow::partnerCode() const
{
    return m_spec.side == PartnerSide::Customer ? gKhSn : gGhsSn;
}

bool PartnerReportWindow::summaryPage() const { return rHzb && rHzb->isChecked(); }

QString PartnerReportWindow::pickerSql() const { return partnerListSql(m_spec.side, m_spec.departments); }

void PartnerReportWindow::FormActivate()
{
    // Setting the dates and boxes below may call btnSearch2Click(), which returns at once while
    // this is set. It is lifted before the last line, so activation ends in one search over the
    // finished filters.
    m_settingUp = true;
    setFormFont(this);
    const QDate t = today();
    // The period runs from the first of the current month to today; on the 17th it covers the 1st
    // to the 17th.
    tdate1->setDate(QDate(t.year(), t.month(), 1));
    tdate2->setDate(t);
    tGhsName->clear();
    tKey->clear();
    m_picker->hide();
    // The code is cleared together with the name box, since the global may still hold a pick from
    // another window.
    partnerCode().clear();
    if (classPanel) {
        tsplb->setText(m_spec.classBoxAtStart);
        classPanel->reset();
        classPanel->hide();
    }
    if (comCk)
        fillDialogCk(comCk);
    if (comUser) {
        fillComCodeWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                         QStringLiteral("id"), SqlWhere::eq(QStringLiteral("u_jy"), 0), QStringLiteral("所有经办人"));
        // Selects the last entry. In an empty box this gives index -1, which query() takes as no
        // employee condition.
        comUser->setCurrentIndex(comUser->count() - 1);
    }
    m_picker->load(pickerSql());
    if (rDjb)
        rDjb->setChecked(true);
    m_stack->setCurrentIndex(0);
    m_settingUp = false;
    btnSearch2Click();
}

PartnerQuery PartnerReportWindow::query() const
{
    PartnerQuery q;
    q.from = tdate1->date();
    q.to = tdate2->date();
    q.key = tKey->text();
    // The partner condition comes from the picked code; the text in the name box is not passed on.
    q.partner = partnerCode();
    if (classPanel)
        q.classSn = classPanel->classSn();
    q.ckSn = comCk ? reportCkCode(comCk) : QString();
    // The employee is passed by the name shown, while the code serves only to recognise "-1",
    // which sets no condition.
    if (comUser && comUser->currentIndex() >= 0 && getComCode(comUser) != QLatin1String("-1"))
        q.employee = comUser->currentText();
    return q;
}

void PartnerReportWindow::btnSearch2Click()
{
    if (m_settingUp)
        return;
    m_picker->hide();
    // Emptying the box is how the user drops the partner. This has to happen before query() reads
    // the code. Text typed without a pick leaves the earlier code in place.
    if (tGhsName->text().trimmed().isEmpty())
        partnerCode().clear();
    // A kind filter left from the last search would hide part of the new rows.
    clearKindFilter(cxGrid1View);
    const PartnerQuery q = query();
    // Only the visible page is queried; the other keeps its old rows until setPage() switches to
    // it and searches again.
    if (summaryPage()) {
        const BoundStmt b = summarySql(q);
        Q_Sum.open(b.sql, b.params);
    } else {
        const BoundStmt b = detailSql(q);
        Q_Rktj.open(b.sql, b.params);
    }
}

void PartnerReportWindow::setPage(bool summary)
{
    // The argument only turns the stack. The search asks summaryPage(), which reads the radio
    // button, so that button must already be checked, as it is after a click.
    m_stack->setCurrentIndex(summary ? 1 : 0);
    btnSearch2Click();
}

void PartnerReportWindow::btnKhOKClick()
{
    const QString p = m_spec.side == PartnerSide::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
    if (m_picker->currentRow() < 0)
        return;
    // The code must be stored before the search at the end reads it. Setting the name does not
    // reopen the panel, because the event filter reacts to key releases and not to text changes.
    partnerCode() = m_picker->currentText(p + "_sn");
    tGhsName->setText(m_picker->currentText(p + "_name"));
    m_picker->hide();
    btnSearch2Click();
}

// Empty on the summary page, without a valid row, or when the filter hides every row. Preview and
// copy both take empty as nothing to do.
QString PartnerReportWindow::currentNumber() const
{
    const int r = cxGrid1View->currentRow();
    if (summaryPage() || r < 0 || r >= Q_Rktj.rowCount() || cxGrid1View->rowCount() == 0)
        return {};
    return Q_Rktj.textAt(r, "gl_djh");
}

void PartnerReportWindow::btn_ChaKanClick()
{
    const QString djh = currentNumber();
    // The first two characters decide: "ab0012" is previewed only if the spec lists "AB". Prefixes
    // in the spec therefore have to be in upper case.
    if (djh.isEmpty() || !m_spec.previewPrefixes.contains(djh.left(2).toUpper()))
        return;
    previewListedDocument(djh, this);
}

void PartnerReportWindow::btn_PrinClick()
{
    // The method is public and can be called without the button, so the button's state is tested
    // here too.
    if (!btn_Prin->isEnabled())
        return;
    printList();
}

void PartnerReportWindow::btn_ExportClick() { exportReportGrid(summaryPage() ? cxGrid2View : cxGrid1View); }

QMap<QString, QString> PartnerReportWindow::dateVars() const
{
    return {{QStringLiteral("date1"), tdate1->date().toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("date2"), tdate2->date().toString(QStringLiteral("yyyy-MM-dd"))}};
}

} // namespace velko::reports
