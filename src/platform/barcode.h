#pragma once
// Barcode images through libzint: the bars of a symbol as rectangles, drawn
// by the caller's painter at any size (prints, labels, PDF).
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;
class QFont;

namespace velko {

struct BarcodeBars {
    QVector<QRectF> bars;  // in the symbol's own units, origin top left
    QSizeF size;           // extent of the symbol in the same units
    QString error;         // empty when the data could be encoded
    QString text;          // what the bars carry, as a reader reads them
    bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

// Symbologies: "code128" (default), "ean13", "code39", "qr".
BarcodeBars encodeBarcode(const QString& symbology, const QString& data);

// The characters of `data` that the symbology cannot carry, each once, in
// their order. Empty when it carries every one (the data may still be
// refused as a whole, by its length or check digit).
QString barcodeRefusedChars(const QString& symbology, const QString& data);

// The symbology as an operator knows it: "Code 128", "EAN-13", "Code 39", "QR".
QString barcodeSymbologyName(const QString& symbology);

// A code that a print leaves out because its symbology cannot carry it.
struct RefusedCode {
    QString what;  // whose code it is, as the operator knows it ("A1 牛奶")
    QString code;
    QString chars; // barcodeRefusedChars of the code; empty when refused as a whole
};
// The lines of the operator's message that name them, each with why (the
// first 15, then how many), and for Code 39 what it can carry.
QStringList refusedCodeLines(const QString& symbology, const QVector<RefusedCode>& refused);

// Draws the symbol into `target` (bars stretched to fill it; with
// `showText`, what the bars carry in `font` under them). Data that cannot
// be encoded draws as plain text, so a print never loses the code.
void paintBarcode(QPainter& p, const QRectF& target, const QString& symbology, const QString& data,
                  bool showText, const QFont& font);

} // namespace velko
