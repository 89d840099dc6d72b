#pragma once
// The preview window of a report: its pages drawn straight at the screen's
// resolution (logical dots per inch times the device pixel ratio) at the
// chosen zoom, so text is drawn at the size it shows and stays sharp; a
// page drawn at the printer's resolution and scaled down smears thin and
// bold strokes alike.
#include "platform/report_engine.h"

#include <QDialog>
#include <QImage>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace velko::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const Report& report, RenderedReport pages, QWidget* parent = nullptr);

    int pageCount() const { return int(m_pages.pages.size()); }
    // 1 is the paper's own size on the screen; one of the offered zooms.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void stepZoom(int step); // to the next larger (1) or smaller (-1) zoom
    // The image of page `page` (0-based) as the preview shows it.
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
    double m_shownScale = 0; // screen pixels per millimetre the labels were drawn at
    QScrollArea* m_scroll = nullptr;
    QList<QLabel*> m_labels;
};

} // namespace velko::report
