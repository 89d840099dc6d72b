/*
 * Shows a rendered report in a dialog with a zoom bar and a scrolling page view, and prints it on
 * request. The dialog holds the pages and the zoom; every zoom change ends in showPages, which
 * hands the zoom to the view. The view then sizes the pages, empties its image store and repaints,
 * calling back renderPage for each visible page it has no image of. Sizes are in logical pixels,
 * and the screen's pixel ratio comes in only where images are made or measured.
 */
#include "platform/report_preview.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

namespace velko::report {

namespace {

const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
constexpr int kGap = 12;              // around and between the pages, logical pixels
// Counted in device pixels: 16 << 20 is 16,777,216 pixels, at 4 bytes each 64 MB. A4 at 96 dpi,
// 200% and pixel ratio 2 is 3174 x 4490, about 14.3 million, and is still kept.
constexpr qint64 kHeldPixels = 16 << 20; // the largest page image kept (64 MB)

QPushButton* toolButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press one of them,
    // printing or closing by accident.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

// The pages one under another in a scrolled view. A page is drawn when it
// comes on the screen and its image kept while it stays there; a page too
// large to keep an image of is drawn straight onto the screen.
class PreviewPages : public QAbstractScrollArea {
public:
    PreviewPages(const ReportPreview& preview, const RenderedReport& pages, QWidget* parent)
        : QAbstractScrollArea(parent), m_preview(preview), m_pages(pages)
    {
        setBackgroundRole(QPalette::Dark);
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
    }

    // Lays the pages out at `zoom`, dropping the images drawn at another.
    void setZoom(double zoom)
    {
        m_zoom = zoom;
        const double perMm = logicalDpiX() / 25.4 * zoom;
        // At 96 logical dpi and zoom 1, an A4 page of 210 x 297 mm becomes 794 x 1123 pixels.
        m_pageSize = QSize(int(std::lround(m_pages.pageWidth * perMm)), int(std::lround(m_pages.pageHeight * perMm)));
        m_held.clear();
        updateBars();
        viewport()->update();
    }

    // The page in view coordinates (its frame outside).
    QRect pageRect(int page) const
    {
        const int contentW = m_pageSize.width() + 2 * kGap + 2;
        const int x = std::max(0, (viewport()->width() - contentW) / 2) - horizontalScrollBar()->value();
        // Each page takes its height, one gap and two frame pixels. With a height of 1123 the step
        // is 1137, so unscrolled page 0 starts at y = 13 and page 1 at 1150. updateBars and
        // paintEvent use the same step, and the three must change together.
        const qint64 y = kGap + 1 + qint64(page) * (m_pageSize.height() + kGap + 2) - verticalScrollBar()->value();
        return QRect(QPoint(x + kGap + 1, int(y)), m_pageSize);
    }

    // A null image means the page is not held; pageImage relies on that to draw it afresh.
    QImage heldImage(int page) const
    {
        const auto it = m_held.constFind(page);
        return it == m_held.constEnd() ? QImage() : it.value().toImage();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        updateBars();
    }

    // Nothing is shifted here: pageRect reads the scroll bars, so a full repaint puts the pages in
    // their new places, and held images keep that cheap.
    void scrollContentsBy(int, int) override { viewport()->update(); }

    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(viewport());
        const int count = int(m_pages.pages.size());
        const int step = m_pageSize.height() + kGap + 2;
        // Without pages the clamps below would get an upper bound of -1, under their lower bound
        // of 0.
        if (count == 0 || step <= 0)
            return;
        const QRect shown = viewport()->rect();
        const int top = verticalScrollBar()->value();
        // With a step of 1137, a scroll position of 1200 and a view 800 high, first is 1200 / 1137
        // = 1 and last is 2000 / 1137 = 1, so only the second page is visited.
        const int first = std::clamp(top / step, 0, count - 1);
        const int last = std::clamp((top + shown.height()) / step, 0, count - 1);
        const double dpr = devicePixelRatioF();
        const bool keep = qint64(std::lround(m_pageSize.width() * dpr)) * std::lround(m_pageSize.height() * dpr) <= kHeldPixels;
        for (int i = first; i <= last; ++i) {
            const QRect r = pageRect(i);
            if (!r.adjusted(-1, -1, 1, 1).intersects(e->rect()))
                continue;
            p.setPen(palette().color(QPalette::WindowText));
            p.setBrush(Qt::NoBrush);
            // A one-pixel outline is drawn one pixel wider and higher than its rectangle, so
            // growing only the left and top puts the frame just outside the page on all four
            // sides.
            p.drawRect(r.adjusted(-1, -1, 0, 0));
            if (keep) {
                auto it = m_held.find(i);
                if (it == m_held.end())
                    it = m_held.insert(i, QPixmap::fromImage(m_preview.renderPage(i, m_zoom)));
                p.drawPixmap(r.topLeft(), it.value());
            } else {
                p.save();
                // Limits drawing to the exposed part of the page, so that contents reaching past
                // the paper edge do not spill onto the background. It must be set before the
                // translate, while coordinates are still those of the view.
                p.setClipRect(r & e->rect());
                p.fillRect(r, Qt::white);
                p.translate(r.topLeft());
                Report::paintPage(p, m_pages, i, logicalDpiX() / 25.4 * m_zoom);
                p.restore();
            }
        }
        // Only the pages on the screen keep their images.
        for (auto it = m_held.begin(); it != m_held.end();)
            it = it.key() < first || it.key() > last ? m_held.erase(it) : std::next(it);
    }

private:
    void updateBars()
    {
        const qint64 count = qint64(m_pages.pages.size());
        const qint64 height = kGap + count * (m_pageSize.height() + kGap + 2);
        const int width = m_pageSize.width() + 2 * kGap + 2;
        const QSize view = viewport()->size();
        // The total is summed in 64 bits and clamped because scroll bars take int. Three pages of
        // height 1123 give 12 + 3 * 1137 = 3423, so a view 800 high scrolls from 0 to 2623.
        verticalScrollBar()->setRange(0, int(std::clamp<qint64>(height - view.height(), 0, INT_MAX)));
        verticalScrollBar()->setPageStep(view.height());
        verticalScrollBar()->setSingleStep(std::max(20, view.height() / 20));
        horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
        horizontalScrollBar()->setPageStep(view.width());
        horizontalScrollBar()->setSingleStep(20);
    }

    // References, not copies: the dialog passes itself and its own page list, and both must be
    // alive whenever the view paints.
    const ReportPreview& m_preview;
    const RenderedReport& m_pages;
    double m_zoom = 1.0;
    QSize m_pageSize;
    // Keyed by page number alone, so the images are valid for one zoom and one pixel ratio;
    // setZoom must clear them when either changes.
    QHash<int, QPixmap> m_held;
};

ReportPreview::ReportPreview(const Report& report, RenderedReport pages, QWidget* parent)
    : QDialog(parent), m_report(report), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(m_pages.title.isEmpty() ? QStringLiteral("打印预览") : m_pages.title);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnPrint = toolButton(this, bar, "btnPrint", QStringLiteral("打印(P)"));
    btnZoomOut = toolButton(this, bar, "btnZoomOut", QStringLiteral("缩小(-)"));
    comZoom = new QComboBox(this);
    comZoom->setObjectName(QStringLiteral("comZoom"));
    for (double z : kZooms)
        comZoom->addItem(QStringLiteral("%1%").arg(int(std::lround(z * 100))), z);
    bar->addWidget(comZoom);
    btnZoomIn = toolButton(this, bar, "btnZoomIn", QStringLiteral("放大(+)"));
    lblPages = new QLabel(this);
    lblPages->setObjectName(QStringLiteral("lblPages"));
    bar->addSpacing(12);
    bar->addWidget(lblPages);
    bar->addStretch();
    btnClose = toolButton(this, bar, "btnClose", QStringLiteral("关闭(Esc)"));
    root->addLayout(bar);

    m_view = new PreviewPages(*this, m_pages, this);
    m_view->setObjectName(QStringLiteral("previewPages"));
    root->addWidget(m_view, 1);
    lblPages->setText(QStringLiteral("共%1页").arg(pageCount()));
    Report::sayLeftOut(m_pages);

    connect(btnPrint, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { stepZoom(1); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { stepZoom(-1); });
    connect(comZoom, &QComboBox::activated, this, [this](int i) { setZoom(comZoom->itemData(i).toDouble()); });
    comZoom->setCurrentIndex(comZoom->findData(1.0));
    // Setting the index in code does not emit activated, so the first layout has to be asked for
    // here.
    showPages();
}

double ReportPreview::devicePixelsPerMm() const { return logicalDpiX() / 25.4 * devicePixelRatioF(); }

QImage ReportPreview::renderPage(int page, double zoom) const
{
    const double dpr = devicePixelRatioF();
    const double pxPerMm = logicalDpiX() / 25.4 * zoom; // logical pixels
    const QSize size(int(std::lround(m_pages.pageWidth * pxPerMm * dpr)),
                     int(std::lround(m_pages.pageHeight * pxPerMm * dpr)));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts: it then works in logical pixels on an image sized in device
    // pixels, which is why paintPage gets pxPerMm without the ratio.
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    QPainter p(&img);
    Report::paintPage(p, m_pages, page, pxPerMm);
    p.end();
    return img;
}

QImage ReportPreview::pageImage(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    const QImage held = m_view->heldImage(page);
    return held.isNull() ? renderPage(page, m_zoom) : held;
}

void ReportPreview::setZoom(double zoom)
{
    // The nearest of the offered zooms.
    int best = 0;
    // The strict comparison lets the smaller zoom win a tie: 1.1 picks 100%, and 0.875, midway
    // between 75% and 100%, picks 75%.
    for (int i = 1; i < comZoom->count(); ++i)
        if (std::abs(comZoom->itemData(i).toDouble() - zoom) < std::abs(comZoom->itemData(best).toDouble() - zoom))
            best = i;
    comZoom->setCurrentIndex(best);
    const double z = comZoom->itemData(best).toDouble();
    // Tested after the combo box is set, so the box shows the zoom in force even when nothing
    // needs redrawing.
    if (std::abs(z - m_zoom) < 1e-9)
        return;
    m_zoom = z;
    showPages();
}

void ReportPreview::stepZoom(int step)
{
    // Clamped, so a step past either end picks the same entry again and setZoom returns early.
    const int i = std::clamp(comZoom->currentIndex() + step, 0, comZoom->count() - 1);
    setZoom(comZoom->itemData(i).toDouble());
}

void ReportPreview::showPages()
{
    // Remembers the device scale of this layout, which event() compares to notice a change of
    // screen.
    m_shownScale = devicePixelsPerMm() * m_zoom;
    m_view->setZoom(m_zoom);
}

void ReportPreview::printReport()
{
    // A cancelled or failed print leaves the preview open.
    if (m_report.print(true, this))
        accept();
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        stepZoom(1);
        return;
    case Qt::Key_Minus:
        stepZoom(-1);
        return;
    case Qt::Key_P:
        // P with other modifiers, such as Alt, goes on to QDialog, as does Esc, which closes the
        // dialog there.
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::ControlModifier) {
            printReport();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

bool ReportPreview::event(QEvent* e)
{
    const bool done = QDialog::event(e);
    // Moved to a screen of another resolution: drawn again for it.
    if ((e->type() == QEvent::Show || e->type() == QEvent::ScreenChangeInternal) &&
        std::abs(devicePixelsPerMm() * m_zoom - m_shownScale) > 1e-6)
        showPages();
    return done;
}

} // namespace velko::report
