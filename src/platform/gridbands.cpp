/*
 * Draws a row of band captions above a grid's column headers and keeps the columns of a band side
 * by side. A grid has at most one such row, a child widget made when its first non-empty band is
 * set and looked up again by object name. Which columns share a cell is not stored: bandSpans
 * works it out from the shown order for painting, dragging and export alike. A header drag arrives
 * through sectionMoved in keepTogether, which moves the column again if it broke a band, unless
 * holds is above zero.
 */
#include "platform/gridbands.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

namespace velko {

// The band row of one grid: the bands of its columns, painted over the
// column headers' positions, kept in the grid's layout above the view.
class GridBands : public QWidget {
public:
    explicit GridBands(Grid* grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("gridBands"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        if (auto* lay = qobject_cast<QVBoxLayout*>(grid->layout()))
            lay->insertWidget(0, this);
        QHeaderView* h = grid->view()->horizontalHeader();
        connect(h, &QHeaderView::sectionMoved, this,
                [this](int logical, int, int newVisual) { keepTogether(logical, newVisual); });
        connect(h, &QHeaderView::sectionResized, this, [this] { update(); });
        connect(h, &QHeaderView::geometriesChanged, this, [this] { update(); });
        connect(grid->view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
        // Hiding or showing a column repaints the headers: the bands follow.
        h->installEventFilter(this);
    }

    // Clearing a band stores an empty string instead of removing the key, so any() has to test the
    // values and not the size.
    QHash<QString, QString> band; // lower-case field -> band
    // A counter and not a flag, so that holds can nest; keepTogether does nothing until it is back
    // at zero.
    int holds = 0;

    bool any() const
    {
        for (const QString& b : band)
            if (!b.isEmpty())
                return true;
        return false;
    }
    QString of(const QString& field) const { return band.value(field.toLower()); }

    QSize sizeHint() const override { return {100, m_grid->view()->horizontalHeader()->sizeHint().height()}; }

    struct Cell {
        int span = -1;
        QRect rect;
    };
    // Left edge of the grid's columns in this widget.
    int columnsX() const { return mapFrom(m_grid, m_grid->view()->viewport()->mapTo(m_grid, QPoint(0, 0))).x(); }
    // Takes only the left edge of a span's first column and the right edge of its last, which
    // works because a span is a run of shown neighbours. With x0 30, the first at 100 and the last
    // at 180 with width 60, the cell runs from 130 to 270.
    QVector<Cell> cells(const QList<GridBandSpan>& spans) const
    {
        QVector<Cell> out;
        const QHeaderView* h = m_grid->view()->horizontalHeader();
        const int x0 = columnsX();
        for (int i = 0; i < spans.size(); ++i) {
            const int first = m_grid->sourceColumn(spans[i].fields.first());
            const int last = m_grid->sourceColumn(spans[i].fields.last());
            const int left = x0 + h->sectionViewportPosition(first);
            const int right = x0 + h->sectionViewportPosition(last) + h->sectionSize(last);
            out.push_back({i, QRect(left, 0, right - left, height())});
        }
        return out;
    }

    void keepTogether(int logical, int newVisual);

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            update();
        return QWidget::eventFilter(o, e);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        // Columns scrolled partly out of view give cells that start left of the viewport; the clip
        // keeps them off the space above the row numbers.
        p.setClipRect(QRect(columnsX(), 0, m_grid->view()->viewport()->width(), height()));
        const QList<GridBandSpan> spans = bandSpans(m_grid);
        for (const Cell& c : cells(spans)) {
            QStyleOptionHeader opt;
            opt.initFrom(this);
            opt.rect = c.rect;
            opt.section = c.span;
            opt.text = spans.at(c.span).caption;
            opt.textAlignment = Qt::AlignCenter;
            opt.orientation = Qt::Horizontal;
            opt.position = QStyleOptionHeader::Middle;
            style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        }
    }

    // A band dragged by its cell takes its columns to where it is let go:
    // before or after the column (or the whole band) it is let go over.
    void mousePressEvent(QMouseEvent* e) override
    {
        m_dragged.clear();
        if (e->button() != Qt::LeftButton)
            return;
        const QList<GridBandSpan> spans = bandSpans(m_grid);
        for (const Cell& c : cells(spans))
            if (c.rect.contains(e->position().toPoint()) && !spans.at(c.span).caption.isEmpty())
                m_dragged = spans.at(c.span).fields;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QStringList fields = std::exchange(m_dragged, {});
        if (fields.isEmpty() || e->button() != Qt::LeftButton)
            return;
        QHeaderView* h = m_grid->view()->horizontalHeader();
        const int target = h->logicalIndexAt(e->position().toPoint().x() - columnsX());
        const QString targetField = m_grid->fieldAt(target);
        if (target < 0 || fields.contains(targetField, Qt::CaseInsensitive))
            return;
        int targetVisual = h->visualIndex(target);
        const bool right = targetVisual > h->visualIndex(m_grid->sourceColumn(fields.first()));
        // Over another band the target becomes that band's far edge, its last column on the way
        // right and its first on the way left, so that the dropped block does not split it.
        if (!of(targetField).isEmpty())
            for (const GridBandSpan& s : bandSpans(m_grid))
                if (s.fields.contains(targetField, Qt::CaseInsensitive))
                    targetVisual = h->visualIndex(m_grid->sourceColumn(right ? s.fields.last() : s.fields.first()));
        // moveSection emits sectionMoved for each column, and keepTogether would pull the first
        // ones back to those not yet moved. Dragging A B over D in A B C D E moves A to 3 (B C D A
        // E), then B to 3 (C D A B E); leftward the fields run backwards to keep their order.
        ++holds;
        // Each column in turn to the target: the block keeps its order.
        if (right)
            for (const QString& f : fields)
                h->moveSection(h->visualIndex(m_grid->sourceColumn(f)), targetVisual);
        else
            for (auto it = fields.crbegin(); it != fields.crend(); ++it)
                h->moveSection(h->visualIndex(m_grid->sourceColumn(*it)), targetVisual);
        --holds;
        update();
    }

private:
    Grid* m_grid;
    QStringList m_dragged;
};

namespace {

// The cast rests on the object name alone, so no other direct child widget of a grid may be called
// gridBands.
GridBands* bandsOf(const Grid* grid)
{
    return grid ? static_cast<GridBands*>(grid->findChild<QWidget*>(QStringLiteral("gridBands"), Qt::FindDirectChildrenOnly))
                : nullptr;
}

} // namespace

// A column dragged out of its band goes back to the nearer edge of its band;
// one without a band dropped inside a band goes to that band's right.
void GridBands::keepTogether(int logical, int newVisual)
{
    if (holds > 0 || !any())
        return;
    QHeaderView* h = m_grid->view()->horizontalHeader();
    auto bandAt = [&](int vis) { return vis >= 0 && vis < h->count() ? of(m_grid->fieldAt(h->logicalIndex(vis))) : QString(); };
    // The visual range of band `b`'s columns other than the moved one.
    auto range = [&](const QString& b, int& lo, int& hi) {
        lo = hi = -1;
        for (int c = 0; c < h->count(); ++c) {
            if (c == logical || of(m_grid->fieldAt(c)) != b)
                continue;
            const int vis = h->visualIndex(c);
            lo = lo < 0 ? vis : std::min(lo, vis);
            hi = std::max(hi, vis);
        }
    };
    const QString own = of(m_grid->fieldAt(logical));
    int lo, hi, to;
    if (own.isEmpty()) {
        const QString around = bandAt(newVisual - 1);
        // Both neighbours must be in the same band for the column to be inside it. With the band
        // at 1 and 3 and the column dropped at 2, hi is 3, and moving 2 to 3 closes the band.
        if (around.isEmpty() || around != bandAt(newVisual + 1))
            return;
        range(around, lo, hi);
        to = hi;
    } else {
        range(own, lo, hi);
        if (lo < 0)
            return;
        bool whole = true;
        for (int vis = std::min(lo, newVisual); vis <= std::max(hi, newVisual); ++vis)
            whole = whole && bandAt(vis) == own;
        if (whole || (newVisual > lo && newVisual < hi))
            return;
        // Taking the column out shifts what lies right of it one to the left, hence lo - 1 when it
        // was dropped left of the band. With the others at 3 and 4, a column dropped at 0 goes to
        // 2; with them at 1 and 2, one dropped at 5 goes to 3.
        to = newVisual < lo ? lo - 1 : hi + 1;
    }
    ++holds;
    h->moveSection(newVisual, to);
    --holds;
    update();
}

void setColumnBand(Grid* grid, const QString& field, const QString& band)
{
    GridBands* b = bandsOf(grid);
    if (!b) {
        // Clearing a band on a grid that never had one must not create the row.
        if (band.isEmpty())
            return;
        b = new GridBands(grid);
    }
    b->band.insert(field.toLower(), band);
    b->setVisible(b->any());
    b->update();
}

QString columnBand(const Grid* grid, const QString& field)
{
    const GridBands* b = bandsOf(grid);
    return b ? b->of(field) : QString();
}

bool hasBands(const Grid* grid)
{
    const GridBands* b = bandsOf(grid);
    return b && b->any();
}

QList<GridBandSpan> bandSpans(const Grid* grid)
{
    QList<GridBandSpan> out;
    const GridBands* b = bandsOf(grid);
    if (!b || !b->any())
        return out;
    for (const QString& f : grid->visibleFields()) {
        const QString band = b->of(f);
        // A new span starts wherever the caption changes, so columns with bands X, X, none, X give
        // three spans, two of them X.
        if (out.isEmpty() || out.last().caption != band)
            out.push_back({band, {}});
        out.last().fields << f;
    }
    return out;
}

// Spans of 2, 1 and 3 columns start at 0, 2 and 3; those without a band are included with an empty
// caption.
QList<WorkbookBand> exportBands(const Grid* grid)
{
    QList<WorkbookBand> out;
    int at = 0;
    for (const GridBandSpan& s : bandSpans(grid)) {
        out.push_back({s.caption, at, int(s.fields.size())});
        at += int(s.fields.size());
    }
    return out;
}

// The row is looked up once: one made while the hold lives is not held, and the grid must outlive
// the hold, whose destructor writes to the row.
GridBandsHold::GridBandsHold(const Grid* grid) : m_bands(bandsOf(grid))
{
    if (m_bands)
        ++m_bands->holds;
}

GridBandsHold::~GridBandsHold()
{
    if (m_bands)
        --m_bands->holds;
}

} // namespace velko
