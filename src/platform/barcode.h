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
    QVector<QRectF> bars;  // in modules, quiet zones included, origin top left
    QSizeF size;           // extent of the symbol with its quiet zones, in modules
    QString error;         // empty when the data could be encoded
    QString text;          // what the bars carry, as a reader reads them
    bool ok() const { return error.isEmpty() && !bars.isEmpty(); }
};

// Symbologies: "code128" (default), "ean13", "code39", "qr". Data that the
// symbology cannot carry exactly as it stands (see checkBarcode) is refused.
BarcodeBars encodeBarcode(const QString& symbology, const QString& data);

// The narrowest module printed: two dots of a 300 dpi label printer.
inline constexpr double kBarcodeDotMm = 25.4 / 300;
inline constexpr int kBarcodeMinDots = 2;

// Whether the bars of a symbology carry a code exactly as it stands: no
// check digit added, no zeros put in front, no other symbol made of it.
struct BarcodeCheck {
    enum Problem { None, Chars, Length, CheckDigit, Width };
    Problem problem = None;
    QString chars;      // Chars: the characters it cannot carry, each once, in their order
    QString checkDigit; // CheckDigit: the digit the code would have to end with
    double neededMm = 0; // Width: the width the bars need with their quiet zones
    double roomMm = 0;   // Width: the width the barcode has
    bool ok() const { return problem == None; }
};
// With a valid `sizeMm` (the barcode's place on the print), also whether the
// bars fit there with their quiet zones and modules of kBarcodeMinDots.
BarcodeCheck checkBarcode(const QString& symbology, const QString& data, const QSizeF& sizeMm = QSizeF());

// The symbology as an operator knows it: "Code 128", "EAN-13", "Code 39", "QR".
QString barcodeSymbologyName(const QString& symbology);

// A code that a print leaves out because its barcode cannot carry it.
struct RefusedCode {
    QString what;  // whose code it is, as the operator knows it ("A1 牛奶")
    QString code;
    BarcodeCheck check;
};
// The lines of the operator's message that name them, each with why (the
// first 15, then how many), and what the symbology can carry.
QStringList refusedCodeLines(const QString& symbology, const QVector<RefusedCode>& refused);
// The whole message of a print of `things` (标签, 标价签) that leaves them out;
// `othersPrint` when something is still printed.
QString refusedCodesMessage(const QString& symbology, const QVector<RefusedCode>& refused, const QString& things,
                            bool othersPrint);

// Draws the symbol into `target` (with `showText`, what the bars carry in
// `font` under them): the bars with their quiet zones fill its width; a QR
// symbol takes the largest square in it whose modules are whole dots (of
// 300 dpi on a finer device), and Code 39 the widest bars of whole dots.
// Data that cannot be encoded draws as plain text, so a print never loses
// the code.
void paintBarcode(QPainter& p, const QRectF& target, const QString& symbology, const QString& data, bool showText,
                  const QFont& font);

} // namespace velko
