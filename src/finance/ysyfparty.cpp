/*
 * Lets the user pick a customer or supplier and turns the choice into a search of the list window.
 * PartyPicker loads the parties that are not forbidden, narrows them in memory while a name is
 * typed, and emits picked with code and name. PartyListWindow stores these, writes the code to the
 * side's global and runs btnSearch1Click. addSearchRow creates the picker and the boxes, so it
 * must run before resetSearch or any key press, which use them unchecked.
 */
#include "finance/ysyfparty.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "docframe/datemenu.h"
#include "docframe/docui.h"
#include "platform/clock.h"
#include "platform/grid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "platform/keyfilter.h"
#include <QVBoxLayout>

namespace velko::fin {

// Builds the widgets hidden and without a query; the parties are read on the first open or filter,
// or by an explicit reload.
PartyPicker::PartyPicker(const PartySide& side, QWidget* parent) : QWidget(parent), m_side(side)
{
    setObjectName(side.customer ? QStringLiteral("RzPanel_Kh") : QStringLiteral("RzPanel_Ghs1"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_model = new DataSetModel(m_parties, this);
    m_model->setCaptions({{side.sn, QStringLiteral("编号")},
                          {side.name, side.noun + QStringLiteral("名称")},
                          {side.prefix + QStringLiteral("lxr"), QStringLiteral("联系人")},
                          {side.prefix + QStringLiteral("tele"), QStringLiteral("联系电话")},
                          {side.prefix + QStringLiteral("address"), QStringLiteral("联系地址")}});
    m_grid = new Grid(this);
    m_grid->setObjectName(side.customer ? QStringLiteral("cxGridKh") : QStringLiteral("cxGridGhs"));
    m_grid->setModel(m_model);
    m_grid->setMinimumHeight(200);
    // The query selects every column of the party table, so the grid is cut down to these five and
    // put in this order when the data set is reset.
    m_parties.onReset([this] {
        const QStringList shown{m_side.sn, m_side.name, m_side.prefix + QStringLiteral("lxr"),
                                m_side.prefix + QStringLiteral("tele"), m_side.prefix + QStringLiteral("address")};
        for (const QString& f : m_grid->fields())
            m_grid->setColumnVisible(f, shown.contains(f, Qt::CaseInsensitive));
        // Advances only for columns that exist, so a missing one leaves no gap in the order.
        int pos = 0;
        for (const QString& f : shown)
            if (m_grid->sourceColumn(f) >= 0)
                m_grid->moveColumn(f, pos++);
    });
    v->addWidget(m_grid);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnOK = doc::docButton(this, side.customer ? "btnKhOK" : "btnGhsOK", QStringLiteral("确定(F5)"));
    btnExit = doc::docButton(this, side.customer ? "btnKhExit" : "btnGhsExit", QStringLiteral("退出(Esc)"));
    h->addWidget(btnOK);
    h->addWidget(btnExit);
    v->addLayout(h);
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { confirm(); }));
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_grid, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { confirm(); }));
    hide();
}

// The grid is deleted by hand because QWidget would delete it as a child only after this class's
// own members, the party data among them, are gone.
PartyPicker::~PartyPicker()
{
    delete m_grid;
    m_grid = nullptr;
}

// Table and column names come from the fixed texts of PartySide, while the warehouse value is
// bound. The clause and its value are added together, and before the order by, so that
// placeholders and parameters match.
void PartyPicker::reload()
{
    SqlParams p;
    QString sql = QStringLiteral("select * from %1 where %2=0").arg(m_side.table, m_side.forbid);
    if (warehouseBindingOn()) {
        sql += QStringLiteral(" and ") + warehouseBindingClause();
        p << warehouseBindingValue();
    }
    m_parties.open(sql + QStringLiteral(" order by id"), p);
}

// Shows the full list, dropping what an earlier typed name had filtered. Parties already loaded
// are reused, so one added since then appears only after reload.
void PartyPicker::open()
{
    if (!m_parties.isOpen())
        reload();
    m_parties.clearFilter();
    show();
    m_grid->setFocus();
}

// Runs on each edit of the name box. It shows the picker without moving the focus, so typing can
// go on.
void PartyPicker::filter(const QString& text)
{
    if (!m_parties.isOpen())
        reload();
    show();
    const QString k = text.trimmed();
    // An empty box, or one holding only spaces, lists all loaded parties again.
    if (k.isEmpty()) {
        m_parties.clearFilter();
        return;
    }
    const QStringList cols = m_side.filterFields;
    // Text and columns are captured by value because the filter stays in use after this call
    // returns. One matching column is enough, case ignored: "ab" finds a supplier with code AB01.
    // A column the data lacks is skipped.
    m_parties.setFilter([k, cols](const DataSet& ds, int row) {
        for (const QString& c : cols) {
            const int i = ds.fieldIndex(c);
            if (i >= 0 && ds.sourceRow(row).at(i).toString().contains(k, Qt::CaseInsensitive))
                return true;
        }
        return false;
    });
}

// Shared by the OK button, a double click and F5. Without a current row, for example when the
// filter matches nothing, it returns and leaves the picker open.
void PartyPicker::confirm()
{
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_parties.rowCount())
        return;
    const QString sn = m_parties.textAt(r, m_side.sn), name = m_parties.textAt(r, m_side.name);
    hide();
    emit picked(sn, name);
}

// Adds the widgets to the row from left to right and wires the name box and the pick button to the
// picker, which must outlive them. The search button is returned unconnected; the caller has to
// connect it.
PartyKeyRow addPartyKeyRow(QBoxLayout* row, QWidget* owner, const PartySide& side, PartyPicker* picker)
{
    PartyKeyRow r;
    auto box = [owner](const QString& name, int width) {
        auto* e = new QLineEdit(owner);
        e->setObjectName(name);
        e->setPlaceholderText(QStringLiteral("回车键开始查询"));
        e->setMinimumWidth(width);
        installKeyFilter(e);
        return e;
    };
    row->addSpacing(12);
    row->addWidget(new QLabel(side.noun + QStringLiteral("名称："), owner));
    // The object names differ by side: tkey is the number and note box for customers but the name
    // box for suppliers, whose second box is tkey2.
    r.name = box(side.customer ? QStringLiteral("tKhName1") : QStringLiteral("tkey"), 160);
    row->addWidget(r.name);
    r.pickButton = doc::docButton(owner, "btnGhsSele", QStringLiteral("…"));
    r.pickButton->setMaximumWidth(30);
    row->addWidget(r.pickButton);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("单据号/备注："), owner));
    r.key = box(side.customer ? QStringLiteral("tkey") : QStringLiteral("tkey2"), 140);
    row->addWidget(r.key);
    r.search = doc::docButton(owner, "btnSearch1", QStringLiteral("查询(F2)"));
    row->addWidget(r.search);
    row->addStretch();
    QObject::connect(r.pickButton, &QPushButton::clicked, owner, guardedSlot([picker] { picker->open(); }));
    // textEdited fires only for typing by the user, so the setText after a pick does not filter
    // again and reopen the picker.
    QObject::connect(r.name, &QLineEdit::textEdited, owner,
                     guardedSlot([picker](const QString& t) { picker->filter(t); }));
    return r;
}

// Returns true when the key is used up. An open picker comes first, so Esc closes it and not the
// whole dialog; F2 searches whether it is open or not.
bool handleFinanceKeys(QKeyEvent* e, PartyPicker* picker, const std::function<void()>& search)
{
    if (picker->isVisible()) {
        if (e->key() == Qt::Key_Escape) {
            picker->hide();
            return true;
        }
        if (e->key() == Qt::Key_F5) {
            guarded([picker] { picker->confirm(); });
            return true;
        }
    }
    if (e->key() == Qt::Key_F2) {
        guarded(search);
        return true;
    }
    // Enter is swallowed, since QDialog would otherwise press its default button.
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

PartyListWindow::PartyListWindow(const PartySide& side, QWidget* parent) : QDialog(parent), m_side(side) {}

PartyListWindow::~PartyListWindow()
{
    delete m_picker;
    m_picker = nullptr;
}

// The button is also stored in m_buttons under its name, so names should be unique within a
// window.
QPushButton* PartyListWindow::addButton(QBoxLayout* bar, const char* name, const QString& text,
                                        std::function<void()> click)
{
    QPushButton* b = doc::docButton(this, name, text);
    m_buttons.insert(QLatin1String(name), b);
    bar->addWidget(b);
    connect(b, &QPushButton::clicked, this, guardedSlot(std::move(click)));
    return b;
}

void PartyListWindow::addSearchRow(QVBoxLayout* root)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    const DateRangeBar range = addDateRange(row, this, [this] { btnSearch1Click(); });
    tdate11 = range.from;
    tdate12 = range.to;
    tdate11->setObjectName(QStringLiteral("tdate11"));
    tdate12->setObjectName(QStringLiteral("tdate12"));
    range.button->setObjectName(QStringLiteral("btnMenu1"));
    m_picker = new PartyPicker(m_side, this);
    const PartyKeyRow pk = addPartyKeyRow(row, this, m_side, m_picker);
    tKhName1 = pk.name;
    tkey = pk.key;
    // This button comes from addPartyKeyRow and not from addButton, so it is registered and
    // connected here.
    m_buttons.insert(QStringLiteral("btnSearch1"), pk.search);
    connect(pk.search, &QPushButton::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    root->addLayout(row);

    root->addWidget(m_picker);
    connect(m_picker, &PartyPicker::picked, this, guardedSlot([this](const QString& sn, const QString& name) {
                // Code, name and global are all set before the search starts, so it runs with the
                // new party in place.
                m_pickedSn = sn;
                m_pickedName = name;
                *m_side.global = sn;
                tKhName1->setText(name);
                btnSearch1Click();
            }));
}

// Back to the starting state: no party, empty boxes, and dates from the first of this month to
// today, so on 17 May the range is 1 May to 17 May. The parties are read again, which brings in
// changes made meanwhile.
void PartyListWindow::resetSearch()
{
    m_pickedSn.clear();
    m_pickedName.clear();
    m_side.global->clear();
    m_picker->hide();
    {
        // Keeps the two setDate calls from emitting date changes while the range is half set; the
        // blockers end with this brace block.
        const QSignalBlocker b1(tdate11), b2(tdate12);
        tdate11->setDate(QDate(today().year(), today().month(), 1));
        tdate12->setDate(today());
    }
    tKhName1->clear();
    tkey->clear();
    m_picker->reload();
}

void PartyListWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and must not activate the form again. Each show by the program does.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void PartyListWindow::keyPressEvent(QKeyEvent* e)
{
    if (!handleFinanceKeys(e, m_picker, [this] { btnSearch1Click(); }))
        QDialog::keyPressEvent(e);
}

} // namespace velko::fin
