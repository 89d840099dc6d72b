#pragma once
// The report engine: a loaded template, its variables and datasets, laid out
// into pages and drawn with QPainter to the preview, the printer or a PDF.
#include "platform/report_data.h"
#include "platform/report_template.h"

#include <QDateTime>
#include <QMap>
#include <functional>

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace velko::report {

// One object placed on a page, its expressions resolved.
struct RenderedItem {
    ReportObject object;  // style; rect in mm from the paper's top left corner
    QString text;         // resolved text (barcode data, picture file)
};

struct RenderedPage {
    QVector<RenderedItem> items;
};

struct RenderedReport {
    QString title;
    double pageWidth = 210;
    double pageHeight = 297;
    QString fontFamily;
    double fontSize = 9;
    QVector<RenderedPage> pages;
    // The pictures that are not drawn, each with why (for the operator).
    QStringList leftOut;

    // The texts of every page in reading order: items at the same height on
    // one line separated by tabs, pages separated by a form feed.
    QString toText() const;
};

enum class OutputKind { Preview, Print, PrintDialog };
class Report;
// Replaces the preview and the printer (tests, headless runs). Returns
// whether the output counts as done.
using OutputHook = std::function<bool(const Report&, OutputKind)>;

class Report {
public:
    Report() = default;

    // Loads a template file; throws ReportError when it is missing or malformed.
    void loadFromFile(const QString& path);
    void setTemplate(const ReportTemplate& t);
    const ReportTemplate& reportTemplate() const { return m_tmpl; }
    bool isLoaded() const { return m_loaded; }
    const QString& fileName() const { return m_file; }

    // Variables hold plain values: what is set prints as it stands (no
    // expression is evaluated from a value). Names ignore letter case.
    void setVariable(const QString& name, const QString& value);
    QString variable(const QString& name) const;
    bool hasVariable(const QString& name) const;
    QStringList variableNames() const;
    // Removes every variable, the template's defaults among them.
    void clearVariables();

    // Datasets by the names the template's bands use (not owned; must
    // outlive rendering). A band whose dataset is not registered reads the
    // only registered dataset when there is exactly one.
    void setDataSet(const QString& name, const ReportData* data);
    void clearDataSets() { m_data.clear(); }

    // Fixes the date and time that [Date] and [Time] print (tests).
    void setPrintTime(const QDateTime& t) { m_printTime = t; }

    RenderedReport render() const;
    QString text() const { return render().toText(); }

    // Writes the report as a PDF file; throws ReportError when it cannot.
    // Pictures left out are said after it is written, as after a print.
    void exportPdf(const QString& path) const;
    // Prints to the default printer, or after the print dialog; false when
    // cancelled or no printer could be opened.
    bool print(bool showDialog, QWidget* parent = nullptr) const;
    // The preview window (modal), from which the operator may print.
    void preview(QWidget* parent = nullptr) const;

    static OutputHook setOutputHook(OutputHook hook);

    // Draws every page on a started painter of `device` (one page per sheet).
    static void paintPages(QPainter& p, QPagedPaintDevice& device, const RenderedReport& r);
    // Draws one page; `pxPerMm` device pixels per millimetre.
    static void paintPage(QPainter& p, const RenderedReport& r, int page, double pxPerMm);
    // Tells the operator which pictures of `r` are left out, if any.
    static void sayLeftOut(const RenderedReport& r);

private:
    const ReportData* dataSet(const QString& name) const;

    ReportTemplate m_tmpl;
    bool m_loaded = false;
    QString m_file;
    QMap<QString, QPair<QString, QString>> m_vars; // lower-case name -> (name, value)
    QMap<QString, const ReportData*> m_data;        // lower-case name -> data
    QDateTime m_printTime;
};

} // namespace velko::report
