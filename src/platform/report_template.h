#pragma once
// Report templates: our own declarative format, stored as JSON (no scripts).
//
// A template is a page (size and margins in millimetres), default values of
// its variables and a list of bands. Band types:
//   title         once, at the top of the first page
//   pageHeader    at the top of every page
//   columnHeader  under the page header on every page (also one that
//                 holds only the summary, whose totals it heads)
//   detail        once per row of its dataset ("dataset": name); without a
//                 dataset it prints once. "auto": true lays out one column
//                 per field of the dataset (list prints of any grid);
//                 "columns": n prints n rows side by side (labels, tags).
//   summary       once, after the last row
//   pageFooter    at the bottom of every page
// Objects are placed in millimetres relative to their band:
//   text     "text" with expressions in square brackets:
//              [name]                 a report variable
//              [Dataset.field]        a field of the current row
//              [SUM(Dataset.field)]   total of a field over all rows
//              [COUNT(Dataset)]       number of rows
//              [Page#] [TotalPages#]  page number and page count
//              [Date] [Time]          date and time of the print
//              [Line#]                row number within the detail band
//                                     (empty on a row whose fields are all empty)
//            an expression may end with "|mask" (number mask of formatFloat)
//            and may give fallbacks: [bTitle??title??销售单据表] prints the
//            first of bTitle and title that is not empty, else the text.
//   line     from (x,y) to (x+w,y+h)
//   rect     a frame, optionally filled
//   picture  "file" (relative to the program folder or absolute) or "text"
//            giving the file through an expression
//   barcode  "text" (expressions allowed), "symbology" code128|ean13|code39|qr
#include <QColor>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QVector>
#include <stdexcept>

namespace velko::report {

class ReportError : public std::runtime_error {
public:
    // `detail`: what a library said of the cause, for the error log only.
    explicit ReportError(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_detail(detail)
    {
    }
    QString message() const { return QString::fromStdString(what()); }
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};

enum class ObjectKind { Text, Line, Rect, Picture, Barcode };
enum class BandType { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;                 // mm, relative to the band
    QString text;                // text, barcode data or picture expression
    QString file;                // picture file
    QString fontFamily;          // empty: the template's font
    double fontSize = 0;         // points; 0: the template's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    QString borders;             // any of "l", "t", "r", "b", or "all"
    double lineWidth = 0.2;      // mm
    QColor color = Qt::black;
    QColor fill;                 // invalid: no fill
    QString mask;                // number mask for every expression without its own
    bool hideZeros = false;      // a number that is 0 prints empty
    QString symbology = QStringLiteral("code128");
    bool showBarcodeText = true;
    QString name;                // for the designer
};

struct ReportBand {
    BandType type = BandType::Detail;
    double height = 6;           // mm
    QString dataset;             // detail bands
    bool autoColumns = false;    // detail bands: one column per field
    int columns = 1;             // detail bands: rows across before down (labels)
    QVector<ReportObject> objects;
};

struct ReportTemplate {
    QString title;               // name shown by the designer and preview
    double pageWidth = 210;      // mm
    double pageHeight = 297;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    double fontSize = 9;
    QMap<QString, QString> variables; // defaults; keys keep their case
    QVector<ReportBand> bands;

    double contentWidth() const { return pageWidth - marginLeft - marginRight; }
};

// Reads a template file; throws ReportError when it is missing or malformed.
ReportTemplate loadTemplateFile(const QString& path);
// For the designer: the template in `path`, or an empty page titled after
// the file when there is no such file, so that the designer opens all the
// same. A file that is there but is refused throws ReportError as
// loadTemplateFile does: the designer must not save over what it did not
// read. `read` tells whether the file was read.
ReportTemplate loadTemplateForDesign(const QString& path, bool* read = nullptr);
// Parses template text; throws ReportError with `origin` in the message.
ReportTemplate parseTemplate(const QByteArray& json, const QString& origin = {});
// The JSON form of a template (the designer saves it).
QByteArray templateToJson(const ReportTemplate& t);
void saveTemplateFile(const ReportTemplate& t, const QString& path);

QString bandTypeName(BandType t);

} // namespace velko::report
