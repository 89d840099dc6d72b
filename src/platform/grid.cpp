/*
 * Shows a table model through a sorting and filtering proxy, with a strip of totals under the
 * columns. Settings are stored per field, so they can be made before the model has the column;
 * applyColumns() resolves them into the proxy's per-column array, which painting, filtering and
 * editing read. A change of the shown rows drops the cached totals, and width fits wait for a
 * paint, a width read or the event loop. Callers meet source rows and shown rows, which
 * sourceRow() and shownRow() convert. Export reads through the proxy, so a file gets the shown
 * rows and columns in their shown order.
 */
#include "platform/grid.h"
#include "platform/filedialog.h"
#include "platform/variantnum.h"

#include "platform/appdir.h"
#include "platform/formatfloat.h"
#include "platform/gridbands.h"
#include "platform/modal.h"
#include "platform/numtext.h"
#include "platform/prompt.h"
#include "platform/workbook.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace velko {

namespace {

// Field names match without regard to case: the column settings, the hidden flags and the cached
// sums are all keyed by this form, and an entry stored under another spelling would not be found.
QString key(const QString& field) { return field.toLower(); }

// A number from a cell value: numbers as they are, texts when they read as one
// (thousands separators allowed).
bool toNumber(const QVariant& v, double& out)
{
    if (isNumericVariant(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? 1 : 0;
        return true;
    }
    QString s = v.toString().trimmed();
    if (s.isEmpty())
        return false;
    // Commas go wherever they stand, so "1,234.5" reads as 1234.5. A failed read still writes to
    // `out`, so callers must go by the return value.
    s.remove(QLatin1Char(','));
    bool ok = false;
    out = s.toDouble(&ok);
    return ok;
}

} // namespace

// ---- proxy: filter, sort, masks and captions ----

class GridProxy : public QSortFilterProxyModel {
public:
    explicit GridProxy(Grid* grid) : QSortFilterProxyModel(grid), m_grid(grid) {}

    // A copy of the grid's settings for one column. applyColumns() rebuilds it from the stored
    // settings, so a value written only here is lost at the next call.
    struct ColInfo {
        QString field;
        bool editable = false;
        QString caption;
        QString mask;
        bool hasAlign = false;
        Qt::Alignment align;
    };
    // Indexed by column number, which is the same in the source and the proxy because only rows
    // are sorted and filtered. Readers check the size, since the array follows a change of the
    // model's columns only once applyColumns() has run.
    QVector<ColInfo> cols;
    // A filter field the model lacks stays in the list as -1. Dropping it could empty the list,
    // and the filter would then search all columns instead of matching nothing.
    QVector<int> filterCols; // empty: all
    QString filter;          // trimmed

    void refilter();

    QVariant rawValue(const QModelIndex& src) const
    {
        // A model may give a value for sorting that differs from its text. Sorting, masks, sums
        // and export all start from this value; without one the display value serves.
        const QVariant v = src.data(kSortValueRole);
        return v.isValid() ? v : src.data(Qt::DisplayRole);
    }

    // The text a cell shows: masked numbers formatted, check boxes as "√".
    QString cellText(const QModelIndex& src) const
    {
        // The filter, the grid's cellText() and export take their text from here, but data() does
        // so only for masked columns. A value that is no number falls through the mask and shows
        // as it stands.
        const int c = src.column();
        if (c < cols.size() && !cols[c].mask.isEmpty()) {
            const QVariant raw = rawValue(src);
            double v = 0;
            if (!raw.isNull() && toNumber(raw, v))
                return formatFloat(cols[c].mask, v);
        }
        const QVariant d = src.data(Qt::DisplayRole);
        if (!d.isValid()) {
            const QVariant cs = src.data(Qt::CheckStateRole);
            if (cs.isValid())
                return cs.toInt() == Qt::Checked ? QStringLiteral("√") : QString();
        }
        if (isNumericVariant(d))
            return numText(d.toDouble());
        return d.toString();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The styler is asked with the source row, so its answer does not depend on sort or
        // filter. An invalid answer leaves the color or font to the source model.
        const QModelIndex src = mapToSource(index);
        const int c = index.column();
        if (role == Qt::DisplayRole && c < cols.size() && !cols[c].mask.isEmpty())
            return cellText(src);
        if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::FontRole) && m_grid->m_styler &&
            c < cols.size()) {
            const QVariant v = m_grid->m_styler(src.row(), cols[c].field, role);
            if (v.isValid())
                return v;
        }
        // An alignment set on the column wins, then a mask puts the column to the right, and only
        // then does the model's own alignment count.
        if (role == Qt::TextAlignmentRole && c < cols.size()) {
            if (cols[c].hasAlign)
                return int(cols[c].align);
            if (!cols[c].mask.isEmpty())
                return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QSortFilterProxyModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // The column setting alone decides: the editable flag is added even where the source does
        // not give it, and taken away where the column is not marked editable.
        Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
        if (index.column() < cols.size() && cols[index.column()].editable)
            return f | Qt::ItemIsEditable;
        return f & ~Qt::ItemIsEditable;
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Numbers the shown position, so the row header reads 1, 2, 3 after a sort or a filter
        // too.
        if (o == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < cols.size() && !cols[section].caption.isEmpty())
            return cols[section].caption;
        return QSortFilterProxyModel::headerData(section, o, role);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (filter.isEmpty())
            return true;
        const QAbstractItemModel* m = sourceModel();
        // The search runs on the shown text: 1234 under the mask "#,0.00" is found by "1,234" but
        // not by "1234".
        auto hit = [&](int c) {
            return cellText(m->index(row, c, parent)).contains(filter, Qt::CaseInsensitive);
        };
        if (filterCols.isEmpty()) {
            // Without filter fields the hidden columns are searched as well, so a row can match on
            // text that is not on screen.
            for (int c = 0; c < m->columnCount(parent); ++c)
                if (hit(c))
                    return true;
            return false;
        }
        for (int c : filterCols)
            if (c >= 0 && hit(c))
                return true;
        return false;
    }

    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override
    {
        const QVariant va = rawValue(a), vb = rawValue(b);
        // Null and empty values sort before everything else when ascending. Two of them count as
        // equal, which keeps the order consistent as sorting requires.
        const bool na = va.isNull() || (va.typeId() == QMetaType::QString && va.toString().isEmpty());
        const bool nb = vb.isNull() || (vb.typeId() == QMetaType::QString && vb.toString().isEmpty());
        if (na || nb)
            return na && !nb;
        // Values compare as numbers only when both are numbers or booleans. Digits held as text
        // compare as text, so "10" comes before "9".
        if ((isNumericVariant(va) || va.typeId() == QMetaType::Bool) && (isNumericVariant(vb) || vb.typeId() == QMetaType::Bool))
            return va.toDouble() < vb.toDouble();
        if (va.typeId() == QMetaType::QDate || va.typeId() == QMetaType::QDateTime)
            return va.toDateTime() < vb.toDateTime();
        return va.toString().compare(vb.toString(), Qt::CaseInsensitive) < 0;
    }

private:
    Grid* m_grid;
};

// ---- footer: one cell under each shown column ----

class GridFooter : public QWidget {
public:
    explicit GridFooter(Grid* grid) : QWidget(grid), m_grid(grid)
    {
        setAutoFillBackground(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }

    // A reload, a new footer or fitColumns() asks for one fit of the
    // columns, done before the grid is next painted or its widths are read,
    // so a list set up in several steps is measured once. A fit asked by
    // the grid itself holds only while the widths follow the contents.
    bool fitPending = false;
    bool fitAsked = false; // by fitColumns(): whatever the width mode
    // The asked flag is kept even when a fit is already pending. A fitColumns() that follows the
    // grid's own request therefore still counts as asked, and no second timer is started.
    void requestFit(bool asked = false)
    {
        fitAsked = fitAsked || asked;
        if (fitPending)
            return;
        fitPending = true;
        // Also done without a paint (a hidden grid), once the event loop runs.
        QTimer::singleShot(0, this, [this] { flushFit(); });
    }
    void flushFit()
    {
        if (!fitPending)
            return;
        // Both flags are cleared before the fit runs, so a paint or width read that the fit sets
        // off finds nothing pending and does not start another.
        const bool asked = fitAsked;
        fitPending = false;
        fitAsked = false;
        if (asked || m_grid->m_autoWidth)
            fitNow();
    }
    void fitNow();
    // The totals of the sum footers (and of any field summed since), read in
    // one pass over the shown rows and kept until the rows change.
    bool sumsValid = false;
    // dropSums() only clears the flag; the old entries stay until sum() next runs and empties the
    // table. Read totals through sum(), not from here.
    QHash<QString, double> sums; // by lower-case field
    void dropSums() { sumsValid = false; }

protected:
    // The rows or the captions are painted after a pending fit.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Installed on the view's viewport and its header. It only acts ahead of the paint; the
        // event itself goes on to its widget.
        if (e->type() == QEvent::Paint && fitPending)
            flushFit();
        return QWidget::eventFilter(watched, e);
    }

    void paintEvent(QPaintEvent*) override
    {
        flushFit();
        QPainter p(this);
        const QTableView* v = m_grid->m_view;
        const QHeaderView* h = v->horizontalHeader();
        // The left edge of the cell area in the footer's coordinates. It moves right when the row
        // numbers are shown, and the footer cells must move with it to stay under their columns.
        const int x0 = mapFrom(m_grid, v->viewport()->mapTo(m_grid, QPoint(0, 0))).x();
        const QColor line = palette().color(QPalette::Mid);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);
        const int clipRight = x0 + v->viewport()->width();
        p.setClipRect(QRect(x0, 0, clipRight - x0, height()));
        for (int vis = 0; vis < h->count(); ++vis) {
            const int logical = h->logicalIndex(vis);
            if (h->isSectionHidden(logical))
                continue;
            // The section's viewport position already includes horizontal scrolling, so a column
            // scrolled partly out has a cell that begins left of x0; the clip above cuts it off
            // there.
            const QRect cell(x0 + h->sectionViewportPosition(logical), 1, h->sectionSize(logical), height() - 1);
            if (cell.right() < x0 || cell.left() > clipRight)
                continue;
            p.setPen(line);
            p.drawLine(cell.topRight(), cell.bottomRight());
            const QString field = m_grid->fieldAt(logical);
            const Grid::Column* c = m_grid->findCol(field);
            if (!c || c->footer == Grid::FooterKind::None)
                continue;
            p.setPen(c->footerRed ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
            const bool number = c->footer == Grid::FooterKind::Sum || c->footer == Grid::FooterKind::Total;
            const Qt::Alignment a = number ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(cell.adjusted(4, 0, -4, 0), int(a | Qt::AlignVCenter),
                       fontMetrics().elidedText(m_grid->footerText(field), Qt::ElideRight, cell.width() - 8));
        }
    }

private:
    Grid* m_grid;
};

// The sums are dropped before the filter runs, so a total read while rows come and go is not taken
// from the old set. The row signals of the proxy drop them again afterwards.
void GridProxy::refilter()
{
    m_grid->m_footer->dropSums();
    invalidateFilter();
}

// ---- the grid ----

Grid::Grid(QWidget* parent) : QWidget(parent)
{
    m_view = new QTableView(this);
    m_proxy = new GridProxy(this);
    m_footer = new GridFooter(this);
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->verticalHeader()->setVisible(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* h = m_view->horizontalHeader();
    h->setSectionsMovable(true);
    // Clicks have to be switched on for sectionClicked to arrive. The view's own sorting is not
    // used: onHeaderClicked() decides the order and sortBy() can hand the work to a sort handler.
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setHighlightSections(false);
    h->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view);
    lay->addWidget(m_footer);
    m_footer->hide(); // shown by the first footer cell

    // The footer draws from the header's positions and sizes but gets no event when they change,
    // so resizing, moving and scrolling each have to ask for a repaint.
    auto repaintFooter = [this] { m_footer->update(); };
    connect(h, &QHeaderView::sectionResized, this, repaintFooter);
    connect(h, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(h, &QHeaderView::geometriesChanged, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(h, &QHeaderView::sectionClicked, this, &Grid::onHeaderClicked);
    connect(h, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        for (const QString& f : fields()) {
            QAction* a = menu.addAction(caption(f));
            a->setCheckable(true);
            a->setChecked(isColumnVisible(f));
            // Connected after setChecked(), so that ticking the columns already visible does not
            // count as a choice by the user.
            connect(a, &QAction::toggled, this, [this, f](bool on) { setColumnVisible(f, on); });
        }
        menu.addSeparator();
        connect(menu.addAction(QStringLiteral("列选择...")), &QAction::triggered, this, &Grid::showColumnChooser);
        menu.exec(m_view->horizontalHeader()->mapToGlobal(pos));
    });
    connect(m_view, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit contextMenuRequested(m_view->viewport()->mapToGlobal(pos)); });
    // The row signals carry source rows, which fit the caller's model whatever the sort or filter;
    // shownRow() turns one into a position on screen.
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit rowDoubleClicked(m_proxy->mapToSource(i).row()); });

    // The proxy stays the view's model, so its selection model lives as long as the grid.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { emit currentRowChanged(cur.isValid() ? m_proxy->mapToSource(cur).row() : -1); });
    // Any change of the shown rows makes the totals stale. The source's
    // signals reach the grid before the proxy has re-mapped its rows, so
    // the proxy's are watched.
    auto rowsChanged = [this] {
        // applyColumns() emits the proxy's dataChanged too, so a new caption or mask also ends
        // here and costs a fresh sum when there are rows.
        m_footer->dropSums();
        refreshFooter();
    };
    connect(m_proxy, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, rowsChanged);
    // Lets the footer carry out a pending fit before the rows or the captions are painted, so they
    // do not appear first with the old widths.
    m_view->viewport()->installEventFilter(m_footer);
    h->installEventFilter(m_footer);
}

Grid::~Grid()
{
    // ~QWidget hides and deletes the children only after this object's members
    // are gone; a header or model signal sent on the way would reach a half
    // destroyed grid. Cut every connection into the grid and delete the view
    // (which owns the header) while the grid is still whole.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_proxy, nullptr, this, nullptr);
    disconnect(m_view->horizontalHeader(), nullptr, this, nullptr);
    disconnect(m_view->horizontalScrollBar(), nullptr, this, nullptr);
    disconnect(m_view->selectionModel(), nullptr, this, nullptr);
    disconnect(m_view, nullptr, this, nullptr);
    // The source model may already be half gone (a window's member dies
    // before its child widgets); deleting the view must not ask it for data.
    m_proxy->setSourceModel(nullptr);
    delete m_view;
    m_view = nullptr;
}

void Grid::setModel(QAbstractItemModel* model)
{
    // Cuts only the grid's own connections to the old model; the proxy replaces its own in
    // setSourceModel(). The model is not adopted here, and null is allowed: the grid then has no
    // columns and no rows.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_proxy->setSourceModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &Grid::onModelReset);
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { applyColumns(); });
        connect(model, &QAbstractItemModel::columnsInserted, this, [this] { applyColumns(); });
        connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { applyColumns(); });
    }
    onModelReset();
}

void Grid::onModelReset()
{
    applyColumns();
    // The proxy and the sort indicator know a column number only. When the sorted field has left
    // the model, that number may belong to another field, so the sort is given up.
    if (!m_sortField.isEmpty() && sourceColumn(m_sortField) < 0)
        clearSort();
    refreshFooter();
    if (m_autoWidth)
        m_footer->requestFit();
}

QStringList Grid::fields() const
{
    QStringList out;
    if (!m_model)
        return out;
    for (int c = 0; c < m_model->columnCount(); ++c)
        out << fieldAt(c);
    return out;
}

QString Grid::fieldAt(int c) const
{
    if (!m_model || c < 0 || c >= m_model->columnCount())
        return {};
    // A model without a field name role is addressed by its header text, which then serves as the
    // field name in settings and saved layouts.
    const QVariant f = m_model->headerData(c, Qt::Horizontal, kFieldNameRole);
    if (f.isValid() && !f.toString().isEmpty())
        return f.toString();
    return m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
}

int Grid::sourceColumn(const QString& field) const
{
    if (!m_model)
        return -1;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (fieldAt(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Adds an entry when there is none, which is how a setting can precede its column. Code that only
// reads uses findCol(), which returns null instead of adding one.
Grid::Column& Grid::col(const QString& field) { return m_cols[key(field)]; }

const Grid::Column* Grid::findCol(const QString& field) const
{
    auto it = m_cols.constFind(key(field));
    return it == m_cols.constEnd() ? nullptr : &it.value();
}

void Grid::applyColumns()
{
    // Has to run after a change of the model's columns or of a stored caption, mask, alignment or
    // editable flag; until then the proxy works with the old copy. Without a model the array
    // becomes empty.
    const int n = m_model ? m_model->columnCount() : 0;
    m_proxy->cols.resize(n);
    // Another query may bring other columns: the filter follows the fields.
    QVector<int> filterCols;
    for (const QString& f : std::as_const(m_filterFields))
        filterCols << sourceColumn(f);
    // Filtering again visits the rows, so it is done only when the fields now stand in other
    // columns than before.
    if (filterCols != m_proxy->filterCols) {
        m_proxy->filterCols = filterCols;
        m_proxy->refilter();
    }
    for (int c = 0; c < n; ++c) {
        const QString f = fieldAt(c);
        GridProxy::ColInfo info;
        info.field = f;
        if (const Column* col = findCol(f)) {
            info.editable = col->editable;
            info.caption = col->caption;
            info.mask = col->mask;
            info.hasAlign = col->hasAlign;
            info.align = col->align;
        }
        m_proxy->cols[c] = info;
        // The view keeps its hidden flags by column number, so each column gets its flag anew,
        // shown ones included. Otherwise a field could inherit the state of one that stood there
        // before.
        m_view->setColumnHidden(c, m_hidden.value(key(f), false));
    }
    if (n > 0) {
        // Captions and masks live in the proxy and the source knows nothing of them, so the
        // proxy's change signals are sent by hand to make the view read them again.
        emit m_proxy->headerDataChanged(Qt::Horizontal, 0, n - 1);
        if (m_proxy->rowCount() > 0)
            emit m_proxy->dataChanged(m_proxy->index(0, 0), m_proxy->index(m_proxy->rowCount() - 1, n - 1));
    }
    m_footer->update();
}

void Grid::setCaption(const QString& field, const QString& caption)
{
    col(field).caption = caption;
    applyColumns();
}

QString Grid::caption(const QString& field) const
{
    const Column* c = findCol(field);
    if (c && !c->caption.isEmpty())
        return c->caption;
    // Falls back from the set caption to the model's header, and to the field name itself when the
    // model has no such column.
    const int sc = sourceColumn(field);
    return sc >= 0 ? m_model->headerData(sc, Qt::Horizontal, Qt::DisplayRole).toString() : field;
}

void Grid::setColumnVisible(const QString& field, bool visible)
{
    // Stored even when the model lacks the field; applyColumns() applies it once the column
    // appears.
    m_hidden[key(field)] = !visible;
    const int c = sourceColumn(field);
    if (c >= 0)
        m_view->setColumnHidden(c, !visible);
    m_footer->update();
}

bool Grid::isColumnVisible(const QString& field) const
{
    const int c = sourceColumn(field);
    return c >= 0 && !m_view->isColumnHidden(c);
}

void Grid::hideColumns(const QStringList& fields)
{
    for (const QString& f : fields)
        setColumnVisible(f, false);
}

// Goes from left to right as the columns stand on screen. The export builds its header, rows,
// footer and widths from this same list, which keeps them in line with each other.
QStringList Grid::visibleFields() const
{
    QStringList out;
    const QHeaderView* h = m_view->horizontalHeader();
    for (int vis = 0; vis < h->count(); ++vis) {
        const int logical = h->logicalIndex(vis);
        if (!h->isSectionHidden(logical))
            out << fieldAt(logical);
    }
    return out;
}

void Grid::setColumnWidth(const QString& field, int width)
{
    // A fit still pending is done first; run later, it would overwrite the width set here.
    m_footer->flushFit();
    const int c = sourceColumn(field);
    if (c >= 0)
        m_view->setColumnWidth(c, width);
}

int Grid::columnWidth(const QString& field) const
{
    m_footer->flushFit();
    const int c = sourceColumn(field);
    return c >= 0 ? m_view->columnWidth(c) : 0;
}

void Grid::moveColumn(const QString& field, int visualIndex)
{
    const int c = sourceColumn(field);
    if (c < 0)
        return;
    QHeaderView* h = m_view->horizontalHeader();
    // The caller places the column where it says, bands or not.
    GridBandsHold hold(this);
    // moveSection() takes positions on screen, not column numbers. The target is held within the
    // header: with five columns, 9 becomes 4 and -1 becomes 0.
    h->moveSection(h->visualIndex(c), std::clamp(visualIndex, 0, h->count() - 1));
}

void Grid::setColumnMask(const QString& field, const QString& mask)
{
    col(field).mask = mask;
    applyColumns();
    // A sum or total without a mask of its own uses the column's, so the footer changes too.
    refreshFooter();
}

QString Grid::columnMask(const QString& field) const
{
    const Column* c = findCol(field);
    return c ? c->mask : QString();
}

void Grid::setColumnAlignment(const QString& field, Qt::Alignment a)
{
    Column& c = col(field);
    c.hasAlign = true;
    c.align = a;
    applyColumns();
}

void Grid::setColumnEditable(const QString& field, bool editable)
{
    col(field).editable = editable;
    // The edit triggers belong to the whole view, so all columns are looked at: switching one off
    // must not stop editing in another. The proxy's flags then limit editing to the marked
    // columns.
    bool any = false;
    for (const Column& c : std::as_const(m_cols))
        any = any || c.editable;
    m_view->setEditTriggers(any ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                : QAbstractItemView::NoEditTriggers);
    applyColumns();
}

bool Grid::isColumnEditable(const QString& field) const
{
    const Column* c = findCol(field);
    return c && c->editable;
}

void Grid::setRowNumbersVisible(bool on)
{
    m_view->verticalHeader()->setVisible(on);
    if (on)
        m_view->verticalHeader()->setMinimumWidth(30);
}

void Grid::setCellStyler(CellStyler styler)
{
    // The styler is asked while cells are painted, so a repaint is enough to bring in the new one.
    m_styler = std::move(styler);
    m_view->viewport()->update();
}

void Grid::showColumnChooser()
{
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("列选择"));
    auto* list = new QListWidget(&dlg);
    // Lists the visible columns first, in screen order, and then the hidden ones in the model's
    // order.
    QStringList order = visibleFields();
    for (const QString& f : fields())
        if (!order.contains(f))
            order << f;
    for (const QString& f : order) {
        auto* item = new QListWidgetItem(caption(f), list);
        // The field travels with the item because two columns may have the same caption.
        item->setData(Qt::UserRole, f);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(isColumnVisible(f) ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(list);
    lay->addWidget(buttons);
    if (runModal(dlg) != QDialog::Accepted)
        return;
    for (int i = 0; i < list->count(); ++i)
        setColumnVisible(list->item(i)->data(Qt::UserRole).toString(), list->item(i)->checkState() == Qt::Checked);
}

// ---- footer ----

void Grid::setFooterVisible(bool on) { m_footer->setVisible(on); }
// Asks whether the strip was hidden on purpose, not whether it is on screen. In a grid whose
// window is not open yet it still counts as visible, which fits and exports depend on.
bool Grid::isFooterVisible() const { return !m_footer->isHidden(); }

// `arg` is read by kind: a mask for Sum and Total, a prefix for Count, the text itself for Text.
// The color goes back to red and the strip is shown, so setFooterRed(false) and
// setFooterVisible(false) have to come after this call.
void Grid::setFooter(const QString& field, FooterKind kind, const QString& arg)
{
    Column& c = col(field);
    c.footer = kind;
    c.footerArg = arg;
    c.footerRed = true;
    m_footer->show();
    refreshFooter();
    if (m_autoWidth)
        m_footer->requestFit();
}

void Grid::setFooterSum(const QString& field, const QString& mask) { setFooter(field, FooterKind::Sum, mask); }

void Grid::setFooterCount(const QString& field, const QString& prefix) { setFooter(field, FooterKind::Count, prefix); }

void Grid::setFooterText(const QString& field, const QString& text) { setFooter(field, FooterKind::Text, text); }

void Grid::setFooterTotal(const QString& field, double total, const QString& mask)
{
    col(field).footerTotal = total;
    setFooter(field, FooterKind::Total, mask);
}

void Grid::setFooterMask(const QString& field, const QString& mask)
{
    Column& c = col(field);
    // A column without a footer becomes a sum. Unlike setFooter(), this does not show the strip.
    if (c.footer == FooterKind::None) {
        c.footer = FooterKind::Sum;
        c.footerRed = true;
    }
    // For a count or a text the argument is the prefix or the text, which a mask would overwrite.
    if (c.footer == FooterKind::Sum || c.footer == FooterKind::Total)
        c.footerArg = mask;
    refreshFooter();
}

void Grid::clearFooter(const QString& field)
{
    Column& c = col(field);
    c.footer = FooterKind::None;
    c.footerArg.clear();
    refreshFooter();
}

void Grid::setFooterRed(const QString& field, bool red)
{
    col(field).footerRed = red;
    m_footer->update();
}

bool Grid::isFooterRed(const QString& field) const
{
    const Column* c = findCol(field);
    return c && c->footerRed;
}

Grid::FooterKind Grid::footerKind(const QString& field) const
{
    const Column* c = findCol(field);
    return c ? c->footer : FooterKind::None;
}

// Adds up the shown rows only, through a cache that lasts until the rows change. With three sum
// footers, the first one read sums all three in a single pass and the other two come from the
// cache. An unknown field gives 0.
double Grid::sum(const QString& field) const
{
    const int sc = sourceColumn(field);
    if (sc < 0)
        return 0;
    const QString k = key(field);
    QHash<QString, double>& m_sums = m_footer->sums;
    if (!m_footer->sumsValid) {
        m_sums.clear();
        m_footer->sumsValid = true;
    }
    auto it = m_sums.constFind(k);
    if (it != m_sums.constEnd())
        return it.value();
    // Every sum footer not yet summed, with this field, in one pass.
    QVector<int> cols{sc};
    QStringList keys{k};
    for (auto c = m_cols.constBegin(); c != m_cols.constEnd(); ++c) {
        // Skips the field asked for, which already stands first in the list, and the columns whose
        // sum is still valid.
        if (c->footer != FooterKind::Sum || c.key() == k || m_sums.contains(c.key()))
            continue;
        const int other = sourceColumn(c.key());
        if (other >= 0) {
            cols << other;
            keys << c.key();
        }
    }
    QVector<double> totals(cols.size(), 0.0);
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex row = m_proxy->mapToSource(m_proxy->index(r, 0));
        for (int i = 0; i < cols.size(); ++i) {
            double v = 0;
            // Cells that do not read as a number are left out, so empty cells and words do not
            // disturb the total.
            if (toNumber(m_proxy->rawValue(row.siblingAtColumn(cols[i])), v))
                totals[i] += v;
        }
    }
    for (int i = 0; i < cols.size(); ++i)
        m_sums.insert(keys[i], totals[i]);
    return totals[0];
}

double Grid::footerValue(const QString& field) const
{
    switch (footerKind(field)) {
    case FooterKind::Sum: return sum(field);
    // The kind came from this same entry, so findCol() cannot return null here.
    case FooterKind::Total: return findCol(field)->footerTotal;
    case FooterKind::Count: return rowCount();
    default: return 0;
    }
}

QString Grid::footerText(const QString& field) const
{
    const Column* c = findCol(field);
    if (!c)
        return {};
    switch (c->footer) {
    case FooterKind::Sum:
    case FooterKind::Total: {
        const double v = c->footer == FooterKind::Sum ? sum(field) : c->footerTotal;
        // The footer's own mask comes first, then the column's; with neither, numText() writes the
        // number.
        const QString mask = !c->footerArg.isEmpty() ? c->footerArg : c->mask;
        return mask.isEmpty() ? numText(v) : formatFloat(mask, v);
    }
    case FooterKind::Count: return c->footerArg + QString::number(rowCount());
    case FooterKind::Text: return c->footerArg;
    default: return {};
    }
}

void Grid::refreshFooter() { m_footer->update(); }

// ---- rows ----

int Grid::rowCount() const { return m_proxy->rowCount(); }

int Grid::sourceRow(int shownRow) const
{
    if (shownRow < 0 || shownRow >= m_proxy->rowCount() || m_proxy->columnCount() == 0)
        return -1;
    return m_proxy->mapToSource(m_proxy->index(shownRow, 0)).row();
}

int Grid::shownRow(int sourceRow) const
{
    if (!m_model || sourceRow < 0 || sourceRow >= m_model->rowCount() || m_model->columnCount() == 0)
        return -1;
    // A row the filter leaves out maps to an invalid index, whose row() is -1, so the caller gets
    // the same answer as for a row that does not exist.
    return m_proxy->mapFromSource(m_model->index(sourceRow, 0)).row();
}

QString Grid::cellText(int shownRow, const QString& field) const
{
    const int sc = sourceColumn(field);
    if (sc < 0 || shownRow < 0 || shownRow >= m_proxy->rowCount())
        return {};
    return m_proxy->cellText(m_proxy->mapToSource(m_proxy->index(shownRow, sc)));
}

Qt::Alignment Grid::cellAlignment(const QString& field) const
{
    const int sc = sourceColumn(field);
    if (sc < 0 || m_proxy->rowCount() == 0)
        return Qt::AlignLeft;
    // The first shown row stands for the whole column, so a grid without shown rows answers left
    // even for a masked column. The vertical part of the alignment is cut off.
    const QVariant a = m_proxy->data(m_proxy->index(0, sc), Qt::TextAlignmentRole);
    return a.isValid() ? Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask : Qt::Alignment(Qt::AlignLeft);
}

QVariant Grid::cellValue(int shownRow, const QString& field) const
{
    const int sc = sourceColumn(field);
    if (sc < 0 || shownRow < 0 || shownRow >= m_proxy->rowCount())
        return {};
    return m_proxy->rawValue(m_proxy->mapToSource(m_proxy->index(shownRow, sc)));
}

int Grid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? m_proxy->mapToSource(i).row() : -1;
}

void Grid::setCurrentRow(int sourceRow)
{
    // A row that is filtered out or does not exist leaves the current row and the selection as
    // they are.
    const int r = shownRow(sourceRow);
    if (r < 0)
        return;
    int c = 0;
    const QStringList vis = visibleFields();
    // The current cell goes into the first visible column; column 0 may be hidden, and scrolling
    // to it would not lead to a cell on screen.
    if (!vis.isEmpty())
        c = sourceColumn(vis.first());
    const QModelIndex i = m_proxy->index(r, c);
    m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(i);
}

void Grid::setMultiSelect(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> Grid::selectedRows() const
{
    QList<int> out;
    if (QItemSelectionModel* sm = m_view->selectionModel()) {
        // A selection can consist of several ranges that cover the same row, so each source row is
        // taken once. The result follows the order of the ranges, not of the rows.
        QSet<int> seen;
        for (const QItemSelectionRange& range : sm->selection())
            for (int r = range.top(); r <= range.bottom(); ++r) {
                const int src = m_proxy->mapToSource(m_proxy->index(r, 0)).row();
                if (!seen.contains(src)) {
                    seen.insert(src);
                    out << src;
                }
            }
    }
    // With nothing selected the current row stands in, so an action on the selection still has its
    // row; the list is empty only when there is no current row either.
    if (out.isEmpty() && currentRow() >= 0)
        out << currentRow();
    return out;
}

// ---- filter ----

void Grid::setFilterFields(const QStringList& fields)
{
    // The names are kept beside the column numbers, because applyColumns() has to look the numbers
    // up again when the model's columns change.
    m_filterFields = fields;
    m_proxy->filterCols.clear();
    for (const QString& f : fields)
        m_proxy->filterCols << sourceColumn(f);
    m_proxy->refilter();
    refreshFooter();
}

void Grid::setFilterText(const QString& text)
{
    const QString t = text.trimmed();
    // The same text after trimming does nothing and sends no signal.
    if (t == m_proxy->filter)
        return;
    m_proxy->filter = t;
    m_proxy->refilter();
    refreshFooter();
    // Sent last, so a listener already sees the filtered rows and their count.
    emit filterChanged();
}

QString Grid::filterText() const { return m_proxy->filter; }

// ---- sort ----

void Grid::setSortingEnabled(bool on)
{
    // Governs header clicks only; sortBy() still works from code and from a loaded layout while
    // this is off.
    m_sorting = on;
    if (!on)
        clearSort();
}

void Grid::onHeaderClicked(int section)
{
    if (!m_sorting)
        return;
    const QString f = fieldAt(section);
    // A click on the column already sorted ascending turns it descending; any other click sorts
    // ascending.
    const Qt::SortOrder order = f.compare(m_sortField, Qt::CaseInsensitive) == 0 && m_sortOrder == Qt::AscendingOrder
                               ? Qt::DescendingOrder
                               : Qt::AscendingOrder;
    sortBy(f, order);
}

void Grid::sortBy(const QString& field, Qt::SortOrder order)
{
    const int c = sourceColumn(field);
    if (c < 0)
        return;
    m_sortField = fieldAt(c);
    m_sortOrder = order;
    // A handler that returns true has taken over the sorting, so the proxy goes back to the
    // source's order with sort(-1); sorting again here could break up the order the handler made.
    if (m_sortHandler && m_sortHandler(m_sortField, order))
        m_proxy->sort(-1);
    else
        m_proxy->sort(c, order);
    QHeaderView* h = m_view->horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(c, order);
}

void Grid::clearSort()
{
    m_sortField.clear();
    m_sortOrder = Qt::AscendingOrder;
    m_proxy->sort(-1);
    m_view->horizontalHeader()->setSortIndicatorShown(false);
}

// ---- widths and layout ----

void Grid::setAutoColumnWidth(bool on)
{
    // A pending fit is settled under the old mode first. Switching the mode off leaves the widths
    // as they are.
    m_footer->flushFit();
    m_autoWidth = on;
    if (on)
        fitColumns();
}

void Grid::fitColumns()
{
    // Measured once the list is set up: before the next paint or read of a width.
    m_footer->requestFit(true);
}

void GridFooter::fitNow()
{
    QTableView* v = m_grid->m_view;
    v->resizeColumnsToContents();
    QHeaderView* h = v->horizontalHeader();
    const QFontMetrics fm = fontMetrics();
    for (int c = 0; c < h->count(); ++c) {
        // Totals must be readable without widening the column by hand.
        const int footerWidth =
            m_grid->isFooterVisible() ? fm.horizontalAdvance(m_grid->footerText(m_grid->fieldAt(c))) + 12 : 0;
        // Takes the wider of contents plus 6 and footer text plus 12, up to 400 pixels: contents
        // of 80 with a total 100 wide give max(86, 112) = 112.
        h->resizeSection(c, std::min(400, std::max(h->sectionSize(c) + 6, footerWidth)));
    }
}

void Grid::saveLayout(QSettings& s) const
{
    // Without this the file would get the widths from before a fit that is still waiting.
    m_footer->flushFit();
    const QHeaderView* h = m_view->horizontalHeader();
    s.beginGroup(QStringLiteral("Grid"));
    s.setValue(QStringLiteral("Version"), 1);
    s.setValue(QStringLiteral("SortField"), m_sortField);
    s.setValue(QStringLiteral("SortOrder"), m_sortOrder == Qt::DescendingOrder ? QStringLiteral("desc") : QStringLiteral("asc"));
    s.endGroup();
    s.beginWriteArray(QStringLiteral("Columns"));
    for (int c = 0; c < h->count(); ++c) {
        s.setArrayIndex(c);
        s.setValue(QStringLiteral("Field"), fieldAt(c));
        // Entries are written in the model's column order, so the place on screen is stored as a
        // value of its own.
        s.setValue(QStringLiteral("Index"), h->visualIndex(c));
        s.setValue(QStringLiteral("Width"), h->sectionSize(c));
        s.setValue(QStringLiteral("Visible"), !h->isSectionHidden(c));
        if (!columnBand(this, fieldAt(c)).isEmpty())
            s.setValue(QStringLiteral("Band"), columnBand(this, fieldAt(c)));
    }
    s.endArray();
}

void Grid::loadLayout(QSettings& s)
{
    // Settles a pending fit before the saved widths are set, as it would otherwise replace them at
    // the next paint.
    m_footer->flushFit();
    struct Saved {
        int col;
        int index;
    };
    QVector<Saved> order;
    const int n = s.beginReadArray(QStringLiteral("Columns"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        const int c = sourceColumn(s.value(QStringLiteral("Field")).toString());
        // A saved column that the model no longer has is passed over; a column the file does not
        // know keeps its width and visibility.
        if (c < 0)
            continue;
        const int w = s.value(QStringLiteral("Width")).toInt();
        // A hidden section reports size 0, so a column saved while hidden has no usable width and
        // keeps the one it has.
        if (w > 0)
            m_view->setColumnWidth(c, w);
        setColumnVisible(fieldAt(c), s.value(QStringLiteral("Visible"), true).toBool());
        if (s.contains(QStringLiteral("Band")))
            setColumnBand(this, fieldAt(c), s.value(QStringLiteral("Band")).toString());
        order << Saved{c, s.value(QStringLiteral("Index"), i).toInt()};
    }
    s.endArray();
    // Entries with equal saved positions keep the order of the file.
    std::stable_sort(order.begin(), order.end(), [](const Saved& a, const Saved& b) { return a.index < b.index; });
    QHeaderView* h = m_view->horizontalHeader();
    {
        GridBandsHold hold(this);
        // Fills the positions from the left, so a later move starts at or right of its target and
        // does not disturb the columns already placed. Saved positions 0, 2 and 5 become 0, 1 and
        // 2, and columns unknown to the file end up behind them.
        for (int target = 0; target < order.size(); ++target)
            h->moveSection(h->visualIndex(order[target].col), target);
    }

    s.beginGroup(QStringLiteral("Grid"));
    const QString sortField = s.value(QStringLiteral("SortField")).toString();
    const bool desc = s.value(QStringLiteral("SortOrder")).toString() == QLatin1String("desc");
    s.endGroup();
    // Goes through sortBy(), so a sort handler is asked here as well. Without a saved sort field
    // the present sort stays.
    if (!sortField.isEmpty() && sourceColumn(sortField) >= 0)
        sortBy(sortField, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_footer->update();
}

// ---- export ----

QStringList Grid::exportHeader() const
{
    QStringList out;
    for (const QString& f : visibleFields())
        out << caption(f);
    return out;
}

namespace {

// A cell that shows a date in the form the books store it ("yyyy-MM-dd",
// with " HH:mm" or " HH:mm:ss"), as a date; an invalid value when it is none.
QVariant storedDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
    if (!form.match(text).hasMatch())
        return {};
    if (text.size() == 10) {
        // The pattern checks only the form: "2024-13-45" passes it and is turned away here, so it
        // stays text.
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    // Read as a clock time, apart from any time zone: a time that a change to
    // summer time skips is still the time the books hold.
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // Sixteen characters mean hours and minutes only; the pattern leaves 19, with seconds, as the
    // other length.
    const QTime t = QTime::fromString(text.mid(11), text.size() == 16 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    return d.isValid() && t.isValid() ? QVariant(QDateTime(d, t, Qt::UTC)) : QVariant();
}

// The number a cell or footer shows, without a mask's currency sign.
bool shownNumber(const QString& text, double& v)
{
    // Keeps digits, points, minus signs and commas: "￥1,234.50" gives 1234.5 and "12.50%" gives
    // 12.5, not 0.125. A text without digits is no number.
    QString number;
    for (const QChar ch : text)
        if (ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('-') || ch == QLatin1Char(','))
            number += ch;
    return toNumber(number, v);
}

} // namespace

QList<QVariantList> Grid::exportRows() const
{
    QVector<int> cols;
    for (const QString& f : visibleFields())
        cols << sourceColumn(f);
    QList<QVariantList> out;
    out.reserve(m_proxy->rowCount());
    // A column goes out as dates when the model gives dates, or when every
    // cell that is not empty shows a stored date; one other text keeps the
    // whole column text (a code that merely looks like a date stays as typed).
    QVector<bool> dates(cols.size(), true), anyDate(cols.size(), false);
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        QVariantList line;
        line.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            const QModelIndex src = m_proxy->mapToSource(m_proxy->index(r, cols[i]));
            const QString text = m_proxy->cellText(src);
            const QVariant raw = m_proxy->rawValue(src);
            double v = 0;
            // The rounded value goes out, so 2.675 under "0.00" is written as 2.68. A zero that
            // "#" shows as nothing is no number here and goes out as empty text, without settling
            // whether the column holds dates.
            if (isNumericVariant(raw) && shownNumber(text, v)) {
                // Numbers go out as numbers, with the value the cell shows.
                line << v;
                dates[i] = false;
                continue;
            }
            line << text;
            // Once a cell has ruled dates out, the later cells of the column stay text; the ones
            // converted earlier are put back after the loop.
            if (text.isEmpty() || !dates[i])
                continue;
            if ((raw.typeId() == QMetaType::QDate || raw.typeId() == QMetaType::QDateTime) && raw.toDateTime().isValid()) {
                line.last() = raw;
                anyDate[i] = true;
            } else if (const QVariant d = storedDate(text); d.isValid()) {
                line.last() = d;
                anyDate[i] = true;
            } else {
                dates[i] = false;
            }
        }
        out << line;
    }
    for (int i = 0; i < cols.size(); ++i) {
        // Only a column with both a converted date and a cell that is none needs the way back.
        if (dates[i] || !anyDate[i])
            continue;
        // Dates of a column that turned out not to be one go back to their text.
        for (int r = 0; r < out.size(); ++r) {
            const QVariant& v = out[r][i];
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                out[r][i] = m_proxy->cellText(m_proxy->mapToSource(m_proxy->index(r, cols[i])));
        }
    }
    return out;
}

QVariantList Grid::exportFooter() const
{
    const QStringList fields = visibleFields();
    const bool any = std::any_of(fields.begin(), fields.end(),
                                 [this](const QString& f) { return footerKind(f) != FooterKind::None; });
    // An empty list when the strip is hidden or no visible column has a footer; otherwise one
    // entry for each visible column, blank where it has none, to stay in line with the rows.
    if (!isFooterVisible() || !any)
        return {};
    QVariantList out;
    for (const QString& f : fields) {
        const FooterKind kind = footerKind(f);
        const QString text = kind == FooterKind::None ? QString() : footerText(f);
        double v = 0;
        // Sums, totals and bare counts as numbers; a count with its caption and texts as shown.
        const bool number = kind == FooterKind::Sum || kind == FooterKind::Total
                            || (kind == FooterKind::Count && text == QString::number(rowCount()));
        if (number && shownNumber(text, v))
            out << v;
        else
            out << text;
    }
    return out;
}

bool Grid::exportToFile(const QString& path, QString* error) const
{
    WorkbookLayout layout;
    layout.bands = exportBands(this);
    layout.footer = exportFooter();
    // Widths on screen in characters of the grid's font.
    const double digit = std::max(1, m_view->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    for (const QString& f : visibleFields())
        layout.widths << columnWidth(f) / digit;
    return writeWorkbook(path, exportHeader(), exportRows(), error, QStringLiteral("Sheet1"), layout);
}

QString Grid::exportToExcel(const QString& suggestedName)
{
    const QString xlsx = QStringLiteral("(*.xlsx)"), xls = QStringLiteral("(*.xls)");
    QFileDialog dlg(this);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({xlsx, xls});
    // A folder the file could not be written in is not where the next export opens.
    QString path = runFileDialog(dlg, FileKind::Export, suggestedName, false);
    if (path.isEmpty())
        return {};
    // The chosen filter decides the ending only when the typed name has neither: "list" under
    // (*.xls) becomes "list.xls", while "list.XLSX" stays as it is.
    const bool wantXls = dlg.selectedNameFilter() == xls;
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) && !path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        path += wantXls ? QStringLiteral(".xls") : QStringLiteral(".xlsx");
    QString error;
    // On failure the operator sees the reason and the caller gets an empty path, the same as after
    // a cancel.
    if (!exportToFile(path, &error)) {
        showError(ErrorBox::Warning, error);
        return {};
    }
    // Kept only now that the file is written, and from the final path with its ending.
    rememberFolder(FileKind::Export, path);
    tellExported(path);
    return path;
}

} // namespace velko
