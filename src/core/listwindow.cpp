/*
 * Builds a searchable list dialog from a ListSpec: a button bar, a search line, a grid over a
 * dataset and a context menu, with buttons and menu entries made from the same actions. The
 * constructor only lays the window out; actions are added next and turned into widgets by
 * finishActions, and showing the window runs FormActivate, which loads the data. Rows go from
 * listSql through m_ds and m_model to the grid, and the grid's current row moves the dataset's
 * cursor back. A search either runs the query again or filters the loaded rows, as searchOnEnter
 * tells.
 */
#include "core/listwindow.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/gridlayout.h"
#include "core/params.h"
#include "platform/appdir.h"
#include "platform/grid.h"
#include "platform/gridbands.h"
#include "platform/keyfilter.h"
#include "platform/report_engine.h"
#include "platform/wraprow.h"

#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace velko {

// Makes a "contains" pattern in which the key's own wildcards are plain characters: 5%_a becomes
// %5\%\_a%. The statement must name the backslash as its escape character, as likeAnyOf does with
// kLikeEscape.
QString likeEscaped(const QString& key)
{
    QString k = key;
    // The backslash comes first; done later, it would double the ones put before % and _.
    k.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    k.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    k.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + k + QLatin1Char('%');
}

// Open at the end only, so it matches texts that start with the key: 10% becomes 10\%%.
QString likePrefix(const QString& key)
{
    QString k = key;
    k.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    k.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    k.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return k + QLatin1Char('%');
}

// Adds one value to params for each field, in the order of the placeholders. The caller must
// therefore have added the values of earlier placeholders already, and add those of later ones
// afterwards.
QString likeAnyOf(const QStringList& fields, const QString& key, SqlParams& params)
{
    QStringList parts;
    for (const QString& f : fields) {
        // The name test admits no dot, so for "a.g_name" the part after the first dot is what is
        // tested.
        requireSqlName(f.contains(QLatin1Char('.')) ? f.section(QLatin1Char('.'), 1) : f);
        parts << QStringLiteral("upper(") + f + QStringLiteral(") like ?") + QLatin1String(kLikeEscape);
        params << likeEscaped(key.toUpper());
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void setCompanyVars(report::Report& r)
{
    r.setVariable(QStringLiteral("comName"), gCName);
    r.setVariable(QStringLiteral("comTele"), gCTele);
    r.setVariable(QStringLiteral("comLxr"), gCLxr);
    r.setVariable(QStringLiteral("comNote"), gCNote);
    r.setVariable(QStringLiteral("comAddress"), gCAddress);
}

QString reportTemplatePath(const QString& file) { return programPath(QStringLiteral("report/") + file); }

// ---- GridReportData ----------------------------------------------------------

GridReportData::GridReportData(const Grid& grid) : m_grid(grid)
{
    // Captions, footers, bands and alignments are copied here in the order of m_fields, so one
    // index means the same column in each list. The cells are read from the grid on demand, so the
    // grid must outlive this object.
    m_fields = grid.visibleFields();
    QHash<QString, QString> band;
    for (const GridBandSpan& s : bandSpans(&grid))
        for (const QString& f : s.fields)
            band.insert(f, s.caption);
    for (const QString& f : m_fields) {
        m_captions << grid.caption(f);
        // A column without a footer still adds an empty text, or the later entries would slip to
        // the wrong column.
        m_footers << (grid.footerKind(f) == Grid::FooterKind::None ? QString() : grid.footerText(f));
        m_bands << band.value(f);
        m_aligns << grid.cellAlignment(f);
    }
}

int GridReportData::rowCount() const { return m_grid.rowCount(); }

// Gives the cell's text from the grid rather than the dataset's value. A column out of range gives
// an invalid QVariant; the row is not checked here.
QVariant GridReportData::value(int row, int field) const
{
    if (field < 0 || field >= m_fields.size())
        return {};
    return m_grid.cellText(row, m_fields.at(field));
}

// ---- ListWindow --------------------------------------------------------------

ListWindow::ListWindow(ListSpec spec, QWidget* parent) : QDialog(parent), m_spec(std::move(spec))
{
    // The spec argument has been moved from by now; only m_spec may be read.
    setWindowTitle(m_spec.title);
    buildLayout();
}

ListWindow::~ListWindow()
{
    // The model reads m_ds, which dies before the child widgets: take the grid
    // and the model down while the dataset is still whole.
    delete m_grid;
    m_grid = nullptr;
    // The grid has to go before the model it displays.
    delete m_model;
    m_model = nullptr;
}

void ListWindow::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    m_buttonBar = new QHBoxLayout;
    outer->addLayout(m_buttonBar);

    m_body = new QHBoxLayout;
    outer->addLayout(m_body, 1);

    // Search line and grid share one box, so that setGridTitle can move both into a frame as one
    // piece.
    auto* box = new QWidget(this);
    m_gridBox = box;
    auto* right = new QVBoxLayout(box);
    right->setContentsMargins(0, 0, 0, 0);
    // What a window adds after the search goes under it on a narrow screen.
    auto* search = new WrapRow;
    m_searchRow = search->line();
    m_searchLabel = new QLabel(m_spec.searchLabel, box);
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("tsearch"));
    m_search->setPlaceholderText(m_spec.searchHint);
    m_search->setMinimumWidth(260);
    installKeyFilter(m_search);
    m_searchBtn = new QPushButton(QStringLiteral("查询"), box);
    m_searchBtn->setObjectName(QStringLiteral("btnSearch"));
    // Push buttons in a dialog are auto-default, so Enter could press this one besides the search
    // that returnPressed already runs.
    m_searchBtn->setAutoDefault(false);
    m_searchRow->addWidget(m_searchLabel);
    m_searchRow->addWidget(m_search, 1);
    m_searchRow->addWidget(m_searchBtn);
    search->breakHere();
    right->addLayout(search);
    // The search widgets are made even when the spec has no label for them and are merely hidden,
    // so searchKey and FormActivate can use m_search without a null test.
    const bool searchRow = !m_spec.searchLabel.isEmpty();
    m_searchLabel->setVisible(searchRow);
    m_search->setVisible(searchRow);
    m_searchBtn->setVisible(searchRow);

    m_grid = new Grid(box);
    m_grid->setObjectName(QStringLiteral("cxGrid"));
    m_model = new DataSetModel(m_ds, this);
    for (const auto& [field, caption] : m_spec.columns)
        m_model->setCaption(field, caption);
    m_grid->setModel(m_model);
    m_grid->setMultiSelect(true);
    m_grid->setFooterVisible(!m_spec.countField.isEmpty());
    right->addWidget(m_grid, 1);
    m_body->addWidget(box, 1);

    // The flag is read at each change of the text, not when connecting, so setSearchOnEnter works
    // at any time. With it on, typing runs no query.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        if (!m_spec.searchOnEnter)
            guarded([this] { runSearch(); });
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { guarded([this] { runSearch(); }); });
    connect(m_searchBtn, &QPushButton::clicked, this, [this] { guarded([this] { runSearch(); }); });
    // Keeps the dataset on the record the grid shows as current, which currentText and the actions
    // rely on. A row of -1 leaves the cursor where it was.
    connect(m_grid, &Grid::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_ds.moveTo(row);
    });
    // The cursor is moved before the action runs, because the action works on the current record.
    // An empty m_modifyKey means that a double click does nothing.
    connect(m_grid, &Grid::rowDoubleClicked, this, [this](int row) {
        if (row < 0 || m_modifyKey.isEmpty())
            return;
        m_ds.moveTo(row);
        runAction(m_modifyKey);
    });
    connect(m_grid, &Grid::contextMenuRequested, this, &ListWindow::showPopup);
    // done becomes true only after onSort has returned, so a sort that ends in an exception is
    // reported to the grid as not carried out.
    m_grid->setSortHandler([this](const QString& f, Qt::SortOrder o) {
        bool done = false;
        guarded([&] {
            onSort(f, o);
            done = true;
        });
        return done;
    });
    m_popup = new QMenu(this);
    resize(m_spec.size);
}

// Placed first and without stretch, so the panel keeps its own width and the grid's box takes the
// rest.
void ListWindow::setSidePanel(QWidget* panel)
{
    panel->setParent(this);
    m_body->insertWidget(0, panel, 0);
}

void ListWindow::setGridTitle(const QString& title)
{
    auto* group = new QGroupBox(title, this);
    auto* lay = new QVBoxLayout(group);
    // The position is read before the box is taken out, so the frame lands in the same place
    // whether or not a side panel stands before it.
    const int idx = m_body->indexOf(m_gridBox);
    m_body->removeWidget(m_gridBox);
    m_gridBox->setParent(group);
    lay->addWidget(m_gridBox);
    m_body->insertWidget(idx, group, 1);
}

// Only stores the action. One added after finishActions gets neither button nor menu entry, though
// runAction would still find it by its key.
void ListWindow::addAction(ListAction a) { m_actions.push_back(std::move(a)); }

// To be called once, after the last addAction: the stretch and the layout entry are appended
// behind everything else, and a second call would create the widgets again.
void ListWindow::finishActions()
{
    for (const ListAction& a : m_actions) {
        // The handlers capture a copy of the key and not the action, since a reference into
        // m_actions would dangle if the vector grew.
        const QString key = a.key;
        if (!a.button.isEmpty()) {
            auto* b = new QPushButton(a.button, this);
            b->setObjectName(QStringLiteral("btn_") + key);
            b->setAutoDefault(false);
            m_buttonBar->addWidget(b);
            m_buttons.insert(key, b);
            connect(b, &QPushButton::clicked, this, [this, key] { runAction(key); });
        }
        if (!a.menu.isEmpty()) {
            if (a.separatorBefore)
                m_popup->addSeparator();
            QAction* act = m_popup->addAction(a.menu);
            act->setObjectName(QStringLiteral("pm_") + key);
            m_menuActions.insert(key, act);
            connect(act, &QAction::triggered, this, [this, key] { runAction(key); });
        }
    }
    m_buttonBar->addStretch();
    if (!m_spec.layoutName.isEmpty()) {
        m_popup->addSeparator();
        m_layoutAction = m_popup->addAction(QStringLiteral("定义列表布局(&B)"));
        m_layoutAction->setObjectName(QStringLiteral("pm_layout"));
        connect(m_layoutAction, &QAction::triggered, this,
                [this] { guarded([this] { defineGridLayout(m_spec.layoutName, *m_grid); }); });
    }
}

QPushButton* ListWindow::button(const QString& key) const { return m_buttons.value(key); }
QAction* ListWindow::menuAction(const QString& key) const { return m_menuActions.value(key); }

// Button, menu entry and double click all end here, so the rules for running an action are kept in
// one place. An unknown key does nothing.
void ListWindow::runAction(const QString& key)
{
    for (const ListAction& a : m_actions)
        if (a.key == key) {
            // Tested again here because showPopup disables only menu entries; a button stays
            // enabled over an empty list.
            if (a.needsRows && m_ds.isEmpty())
                return;
            if (a.run)
                guarded(a.run);
            return;
        }
}

void ListWindow::showPopup(const QPoint& pos)
{
    guarded([&] {
        // The state is worked out at each opening, as the list may have been filled or emptied
        // since. beforePopup comes last, so what it sets is not overwritten.
        for (const ListAction& a : m_actions)
            if (QAction* act = m_menuActions.value(a.key))
                act->setEnabled(!a.needsRows || !m_ds.isEmpty());
        if (m_layoutAction)
            m_layoutAction->setText(gGridLayoutEdit == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)")
                                                                           : QStringLiteral("定义列表布局(&B)"));
        beforePopup();
    });
    m_popup->popup(pos);
}

// Blanks alone give an empty key, which applyQuickFilter takes as "show everything".
QString ListWindow::searchKey() const { return m_search->text().trimmed().toUpper(); }

void ListWindow::setSearchOnEnter(bool on) { m_spec.searchOnEnter = on; }

void ListWindow::selectData()
{
    SqlParams params;
    // The key goes into the statement only with searchOnEnter; otherwise the query gets an empty
    // key and the text is applied to the loaded rows.
    SortableSql s = listSql(m_spec.searchOnEnter ? searchKey() : QString(), params);
    // A sort chosen by column replaces the list's own order; it is not put in front of it.
    if (!m_orderBy.isEmpty())
        s.orderBy = m_orderBy;
    m_ds.open(s.sql(), params);
    afterRefresh();
}

void ListWindow::runSearch()
{
    if (m_spec.searchOnEnter) {
        // An old row filter would go on hiding rows of the new result. As both calls end in
        // afterRefresh, that runs twice for such a search.
        setRowFilter({});
        selectData();
    } else {
        applyQuickFilter(searchKey());
    }
}

void ListWindow::setRowFilter(DataSet::RowFilter f)
{
    m_ds.setFilter(std::move(f));
    afterRefresh();
}

void ListWindow::applyQuickFilter(const QString& key)
{
    if (key.isEmpty()) {
        setRowFilter({});
        return;
    }
    // Columns are looked up once here instead of for every row, and fields the dataset lacks are
    // left out. If none remains, a non-empty key matches no row.
    QVector<int> cols;
    for (const QString& f : m_spec.filterFields)
        if (m_ds.fieldIndex(f) >= 0)
            cols << m_ds.fieldIndex(f);
    // Columns and key are captured by value because the filter lives on after this function
    // returns.
    setRowFilter([cols, key](const DataSet& ds, int row) {
        for (int c : cols)
            if (ds.textAt(row, c).contains(key, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

// An empty dataset or a cursor past the end gives an empty text, so callers need no test of their
// own before asking.
QString ListWindow::currentText(const QString& field) const
{
    if (m_ds.isEmpty() || m_ds.eof())
        return {};
    return m_ds.text(field);
}

bool ListWindow::locateRow(const QString& field, const QString& value)
{
    if (!m_ds.locate(field, value))
        return false;
    // The dataset has already moved; the grid follows, so both stand on the same record. When
    // nothing is found the grid is left alone.
    m_grid->setCurrentRow(m_ds.recNo());
    return true;
}

QList<int> ListWindow::selectedRows() const
{
    if (m_ds.isEmpty())
        return {};
    QList<int> rows = m_grid->selectedRows();
    // Without a selection the current record stands in, so an action on the selected rows also
    // works on the row the cursor is on.
    if (rows.isEmpty() && m_ds.recNo() >= 0)
        rows << m_ds.recNo();
    return rows;
}

SortableSql ListWindow::listSql(const QString& key, SqlParams& params)
{
    if (!m_spec.sql)
        throw DbError(QStringLiteral("列表没有查询语句：") + m_spec.title);
    return m_spec.sql(key, params);
}

QString ListWindow::sortExpression(const QString& field) const
{
    // Only the list's own field names reach ORDER BY.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(field).hasMatch() && m_ds.hasField(field) ? field : QString();
}

// Sorts by running the query again with a new order: g_name descending gives "g_name desc". A
// field that sortExpression refuses leaves list and order as they were.
void ListWindow::onSort(const QString& field, Qt::SortOrder order)
{
    const QString expr = sortExpression(field);
    if (expr.isEmpty())
        return;
    m_orderBy = expr + (order == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
    // Read before the reload, which opens the dataset anew and loses the cursor; the same record
    // is then looked up by its id in the new order.
    const QString keep = currentText(QStringLiteral("id"));
    selectData();
    if (!keep.isEmpty())
        locateRow(QStringLiteral("id"), keep);
}

QString ListWindow::exportList() { return m_grid->exportToExcel(m_spec.title); }

void ListWindow::printList(const QString& file, const QString& datasetName, const QMap<QString, QString>& vars)
{
    report::Report r;
    r.loadFromFile(reportTemplatePath(file));
    setCompanyVars(r);
    // Set after the company's variables, so a caller's value under the same name is the later one.
    for (auto it = vars.begin(); it != vars.end(); ++it)
        r.setVariable(it.key(), it.value());
    // The report is given only this object's address, so it has to stay alive until preview has
    // returned.
    GridReportData data(*m_grid);
    r.setDataSet(datasetName, &data);
    r.preview(this);
}

// Starts afresh at each showing: search text, sort and filter are dropped before the data is
// loaded. The order matters, since applyDesign works on columns that come from the opened dataset,
// and the saved layout is loaded last so that it overrides the defaults.
void ListWindow::FormActivate()
{
    setFormFont(this);
    // Clearing the text would otherwise send textChanged and start a quick filter before the data
    // has been loaded.
    const QSignalBlocker block(m_search);
    m_search->clear();
    m_orderBy.clear();
    m_grid->clearSort();
    m_ds.clearFilter();
    selectData();
    applyDesign();
    if (!m_spec.layoutName.isEmpty())
        loadGridLayout(m_spec.layoutName, *m_grid);
}

void ListWindow::applyDesign()
{
    // A spec without columns leaves the visibility and order of all fields as they are.
    if (!m_spec.columns.isEmpty()) {
        // Names are kept in lower case, as the case of the dataset's field names may differ from
        // the spec's.
        QSet<QString> shown;
        for (const auto& c : m_spec.columns)
            shown.insert(c.first.toLower());
        for (const QString& f : m_grid->fields())
            m_grid->setColumnVisible(f, shown.contains(f.toLower()));
        // The position advances only for columns that exist: with a, b, c listed and b missing, a
        // goes to 0 and c to 1.
        int i = 0;
        for (const auto& c : m_spec.columns)
            if (m_grid->sourceColumn(c.first) >= 0)
                m_grid->moveColumn(c.first, i++);
    }
    // Comes after the columns have been shown, so a field named in both lists ends up hidden.
    m_grid->hideColumns(m_spec.hiddenFields);
    if (!m_spec.countField.isEmpty())
        m_grid->setFooterCount(m_spec.countField);
    if (!m_spec.countLabelField.isEmpty())
        m_grid->setFooterText(m_spec.countLabelField, m_spec.countLabel);
}

void ListWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored; reloading then would throw away the user's search and sort.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void ListWindow::keyPressEvent(QKeyEvent* e)
{
    // Returns without calling the base class, so the key has no second effect in the dialog. Keys
    // not handled here, Escape among them, keep the behaviour of QDialog.
    if (e->key() == m_spec.focusKey) {
        m_search->setFocus();
        m_search->selectAll();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return; // Enter belongs to the search edit, never to a default button
    QDialog::keyPressEvent(e);
}

} // namespace velko
