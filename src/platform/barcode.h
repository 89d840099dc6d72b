#pragma once
// Barcode images through libzint: the bars of a symbol as rectangles, drawn
// by the caller's painter at any size (prints, labels, PDF).
#include <QRectF>
#include <QSizeF>
#include <QString>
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

// Draws the symbol into `target` (bars stretched to fill it; with
// `showText`, what the bars carry in `font` under them). Data that cannot
// be encoded draws as plain text, so a print never loses the code.
void paintBarcode(QPainter& p, const QRectF& target, const QString& symbology, const QString& data,
                  bool showText, const QFont& font);

} // namespace velko
