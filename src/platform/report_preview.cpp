#include "platform/report_preview.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace velko::report {

namespace {

const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

QPushButton* toolButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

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

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("previewPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto* holder = new QWidget(m_scroll);
    auto* pagesLay = new QVBoxLayout(holder);
    pagesLay->setSpacing(12);
    pagesLay->setContentsMargins(12, 12, 12, 12);
    for (int i = 0; i < pageCount(); ++i) {
        auto* l = new QLabel(holder);
        l->setObjectName(QStringLiteral("previewPage%1").arg(i + 1));
        l->setFrameShape(QFrame::Box);
        pagesLay->addWidget(l, 0, Qt::AlignHCenter);
        m_labels << l;
    }
    m_scroll->setWidget(holder);
    m_scroll->setWidgetResizable(false);
    root->addWidget(m_scroll, 1);
    lblPages->setText(QStringLiteral("共%1页").arg(pageCount()));

    connect(btnPrint, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { stepZoom(1); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { stepZoom(-1); });
    connect(comZoom, &QComboBox::activated, this, [this](int i) { setZoom(comZoom->itemData(i).toDouble()); });
    comZoom->setCurrentIndex(comZoom->findData(1.0));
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
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    QPainter p(&img);
    Report::paintPage(p, m_pages, page, pxPerMm);
    p.end();
    return img;
}

QImage ReportPreview::pageImage(int page) const
{
    if (page < 0 || page >= m_labels.size())
        return {};
    return m_labels.at(page)->pixmap().toImage();
}

void ReportPreview::setZoom(double zoom)
{
    // The nearest of the offered zooms.
    int best = 0;
    for (int i = 1; i < comZoom->count(); ++i)
        if (std::abs(comZoom->itemData(i).toDouble() - zoom) < std::abs(comZoom->itemData(best).toDouble() - zoom))
            best = i;
    comZoom->setCurrentIndex(best);
    const double z = comZoom->itemData(best).toDouble();
    if (std::abs(z - m_zoom) < 1e-9)
        return;
    m_zoom = z;
    showPages();
}

void ReportPreview::stepZoom(int step)
{
    const int i = std::clamp(comZoom->currentIndex() + step, 0, comZoom->count() - 1);
    setZoom(comZoom->itemData(i).toDouble());
}

void ReportPreview::showPages()
{
    m_shownScale = devicePixelsPerMm() * m_zoom;
    for (int i = 0; i < m_labels.size(); ++i) {
        QPixmap pm = QPixmap::fromImage(renderPage(i, m_zoom));
        m_labels[i]->setPixmap(pm);
        m_labels[i]->setFixedSize(pm.deviceIndependentSize().toSize() + QSize(2, 2));
    }
    if (QWidget* w = m_scroll->widget())
        w->adjustSize();
}

void ReportPreview::printReport()
{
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
