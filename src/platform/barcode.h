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
    bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

// Symbologies: "code128" (default), "ean13", "code39", "qr".
BarcodeBars encodeBarcode(const QString& symbology, const QString& data);

// Draws the symbol into `target` (bars stretched to fill it; with
// `showText`, the data in `font` under the bars). Data that cannot be
// encoded draws as plain text, so a print never loses the code.
void paintBarcode(QPainter& p, const QRectF& target, const QString& symbology, const QString& data,
                  bool showText, const QFont& font);

} // namespace velko
