#pragma once
// The preview window of a report: its pages drawn straight at the screen's
// resolution (logical dots per inch times the device pixel ratio) at the
// chosen zoom, so text is drawn at the size it shows and stays sharp; a
// page drawn at the printer's resolution and scaled down smears thin and
// bold strokes alike. Only the pages on the screen are drawn and kept, so a
// document of thousands of pages opens at once and costs no more memory
// than a page.
#include "platform/report_engine.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QPushButton;

namespace velko::report {

class PreviewPages;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const Report& report, RenderedReport pages, QWidget* parent = nullptr);

    int pageCount() const { return int(m_pages.pages.size()); }
    // 1 is the paper's own size on the screen; one of the offered zooms.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void stepZoom(int step); // to the next larger (1) or smaller (-1) zoom
    // The image of page `page` (0-based) as the preview shows it: the one on
    // the screen, or drawn as it would show when it is scrolled off.
    QImage pageImage(int page) const;
    // Device pixels per millimetre of the shown pages.
    double devicePixelsPerMm() const;
    // Draws page `page` as the preview does, at `zoom` on this window's screen.
    QImage renderPage(int page, double zoom) const;

    QPushButton* btnPrint = nullptr;
    QPushButton* btnZoomIn = nullptr;
    QPushButton* btnZoomOut = nullptr;
    QComboBox* comZoom = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* lblPages = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    void showPages();
    void printReport();

    const Report& m_report;
    RenderedReport m_pages;
    double m_zoom = 1.0;
    double m_shownScale = 0; // screen pixels per millimetre the pages were laid out at
    PreviewPages* m_view = nullptr;
};

} // namespace velko::report
