#include "platform/barcode.h"

#include <QFont>
#include <QPainter>
#include <zint.h>

namespace velko {

namespace {

int symbologyCode(const QString& s)
{
    const QString k = s.trimmed().toLower();
    if (k == QLatin1String("ean13") || k == QLatin1String("ean")) return BARCODE_EANX;
    if (k == QLatin1String("code39")) return BARCODE_CODE39;
    if (k == QLatin1String("qr") || k == QLatin1String("qrcode")) return BARCODE_QRCODE;
    return BARCODE_CODE128;
}

} // namespace

BarcodeBars encodeBarcode(const QString& symbology, const QString& data)
{
    BarcodeBars out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("empty");
        return out;
    }
    zint_symbol* sym = ZBarcode_Create();
    if (!sym) {
        out.error = QStringLiteral("out of memory");
        return out;
    }
    sym->symbology = symbologyCode(symbology);
    sym->show_hrt = 0;
    sym->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    int rc = ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(bytes.constData()),
                             int(bytes.size()));
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(sym, 0);
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromUtf8(sym->errtxt);
    } else if (sym->vector) {
        out.text = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
        // Code 39's start and stop characters are no part of what it carries.
        if (sym->symbology == BARCODE_CODE39 && out.text.size() >= 2 && out.text.startsWith(QLatin1Char('*'))
            && out.text.endsWith(QLatin1Char('*')))
            out.text = out.text.mid(1, out.text.size() - 2);
        if (out.text.isEmpty()) out.text = data;
        out.size = QSizeF(sym->vector->width, sym->vector->height);
        for (zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
            out.bars.push_back(QRectF(r->x, r->y, r->width, r->height));
    }
    ZBarcode_Delete(sym);
    return out;
}

QString barcodeRefusedChars(const QString& symbology, const QString& data)
{
    if (encodeBarcode(symbology, data).ok()) return {};
    QString out;
    for (const char32_t u : data.toUcs4()) {
        const QString c = QString::fromUcs4(&u, 1);
        if (!out.contains(c) && !encodeBarcode(symbology, c).ok()) out += c;
    }
    return out;
}

QString barcodeSymbologyName(const QString& symbology)
{
    switch (symbologyCode(symbology)) {
    case BARCODE_CODE39: return QStringLiteral("Code 39");
    case BARCODE_EANX: return QStringLiteral("EAN-13");
    case BARCODE_QRCODE: return QStringLiteral("QR");
    default: return QStringLiteral("Code 128");
    }
}

QStringList refusedCodeLines(const QString& symbology, const QVector<RefusedCode>& refused)
{
    const QString name = barcodeSymbologyName(symbology);
    QStringList lines;
    constexpr int kListed = 15;
    for (int i = 0; i < refused.size() && i < kListed; ++i) {
        const RefusedCode& c = refused.at(i);
        QString why;
        if (c.chars.isEmpty()) {
            why = QStringLiteral("长度或校验位不符合%1条码").arg(name);
        } else {
            QStringList chars;
            for (const char32_t u : c.chars.toUcs4())
                chars << QStringLiteral("“%1”").arg(QString::fromUcs4(&u, 1));
            why = QStringLiteral("含有%1条码不能表示的字符%2").arg(name, chars.join(QStringLiteral("、")));
        }
        lines << QStringLiteral("%1，条码 %2：%3").arg(c.what, c.code, why);
    }
    if (refused.size() > kListed)
        lines << QStringLiteral("……共%1种商品。").arg(refused.size());
    if (symbologyCode(symbology) == BARCODE_CODE39)
        lines << QStringLiteral("Code 39条码只能表示数字、英文字母（小写字母按大写打印）、空格和 - . $ / + % 这几个符号。");
    return lines;
}

void paintBarcode(QPainter& p, const QRectF& target, const QString& symbology, const QString& data,
                  bool showText, const QFont& font)
{
    const BarcodeBars b = encodeBarcode(symbology, data);
    p.save();
    p.setFont(font);
    if (!b.ok() || b.size.isEmpty()) {
        p.drawText(target, Qt::AlignCenter, data);
        p.restore();
        return;
    }
    const bool square = symbologyCode(symbology) == BARCODE_QRCODE;
    QRectF area = target;
    double textH = 0;
    if (showText && !square) {
        textH = QFontMetricsF(font, p.device()).height();
        if (textH > target.height() / 2) textH = target.height() / 2;
        area.setHeight(target.height() - textH);
    }
    if (square) {
        const double side = qMin(area.width(), area.height());
        area = QRectF(area.x() + (area.width() - side) / 2, area.y() + (area.height() - side) / 2, side, side);
    }
    const double sx = area.width() / b.size.width();
    const double sy = area.height() / b.size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& r : b.bars)
        p.drawRect(QRectF(area.x() + r.x() * sx, area.y() + r.y() * sy, r.width() * sx, r.height() * sy));
    if (textH > 0) {
        p.setPen(Qt::black);
        p.drawText(QRectF(target.x(), area.bottom(), target.width(), textH), Qt::AlignCenter, b.text);
    }
    p.restore();
}

} // namespace velko
