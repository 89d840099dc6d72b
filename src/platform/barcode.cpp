#include "platform/barcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>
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

bool isAscii(const QString& data)
{
    for (const QChar c : data)
        if (c.unicode() > 127) return false;
    return true;
}

bool isControl(char32_t u) { return QChar::category(u) == QChar::Other_Control; }

// A control character as the operator can see it in a message.
QString controlName(char32_t u) { return QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper(); }

// The code with its control characters made visible.
QString shownCode(const QString& code)
{
    QString out;
    for (const char32_t u : code.toUcs4())
        out += isControl(u) ? QStringLiteral("[%1]").arg(controlName(u)) : QString::fromUcs4(&u, 1);
    return out;
}

// The characters a symbology carries as they are. zint takes more than
// these: Code 39 prints small letters as capitals, and Code 128 the Latin
// letters with accents through a shift that readers drop ("é" reads "i");
// either way a reader gets a code that is not the goods'.
bool carries(int symbology, char32_t c)
{
    // Code 128 and QR have room for control characters, but readers drop
    // them: "a<DEL>b" reads "ab".
    if (isControl(c)) return false;
    switch (symbology) {
    case BARCODE_EANX: return c >= '0' && c <= '9';
    case BARCODE_CODE39:
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')
               || std::u32string_view(U" -.$/+%").find(c) != std::u32string_view::npos;
    case BARCODE_QRCODE: return true;
    default: return c <= 127;
    }
}

QString eanCheckDigit(const QString& first12)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += first12.at(i).digitValue() * (i % 2 ? 3 : 1);
    return QString::number((10 - sum % 10) % 10);
}

// What zint would change of the data, found before it does: it adds a check
// digit to 12 digits, zeros in front and a check digit to 8 to 11, and makes
// an EAN-8 or an add-on symbol of shorter ones.
BarcodeCheck checkData(int symbology, const QString& data)
{
    BarcodeCheck c;
    for (const char32_t u : data.toUcs4()) {
        const QString ch = QString::fromUcs4(&u, 1);
        if (!carries(symbology, u) && !c.chars.contains(ch)) c.chars += ch;
    }
    if (!c.chars.isEmpty()) {
        c.problem = BarcodeCheck::Chars;
        return c;
    }
    if (symbology == BARCODE_EANX) {
        if (data.size() != 13) {
            c.problem = BarcodeCheck::Length;
        } else if (eanCheckDigit(data) != data.right(1)) {
            c.problem = BarcodeCheck::CheckDigit;
            c.checkDigit = eanCheckDigit(data);
        }
    }
    return c;
}

BarcodeBars encodeChecked(int symbology, const QString& data)
{
    BarcodeBars out;
    zint_symbol* sym = ZBarcode_Create();
    if (!sym) {
        out.error = QStringLiteral("out of memory");
        return out;
    }
    sym->symbology = symbology;
    sym->show_hrt = 0;
    sym->input_mode = UNICODE_MODE;
    sym->output_options |= BARCODE_QUIET_ZONES;
    sym->scale = 0.5f; // vector units of one module
    // Said to be UTF-8, so that a reader does not take it for Shift JIS or Latin-1.
    if (symbology == BARCODE_QRCODE && !isAscii(data)) sym->eci = 26;
    const QByteArray bytes = data.toUtf8();
    int rc = ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(sym, 0);
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromUtf8(sym->errtxt);
    } else if (sym->vector) {
        out.text = data;
        out.size = QSizeF(sym->vector->width, sym->vector->height);
        for (zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
            out.bars.push_back(QRectF(r->x, r->y, r->width, r->height));
    }
    ZBarcode_Delete(sym);
    return out;
}

// A QR symbol's modules as whole dots of the device (of a 300 dpi grid on a
// finer one, such as a PDF's), on that grid: a reader misses the symbol
// whose modules come out a dot wider or narrower across it. False when the
// painter is turned or the square has no room for a dot a module.
bool paintSquareOnDots(QPainter& p, const QRectF& area, const BarcodeBars& b)
{
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || !p.device()) return false;
    const QRectF dev = t.mapRect(area);
    const double dot = std::max(1.0, p.device()->logicalDpiX() / 300.0);
    const double n = b.size.width();
    const int k = int(std::floor(std::min(dev.width(), dev.height()) / (n * dot)));
    if (k < 1) return false;
    const double m = k * dot;
    const double x0 = std::round((dev.x() + (dev.width() - n * m) / 2) / dot) * dot;
    const double y0 = std::round((dev.y() + (dev.height() - n * m) / 2) / dot) * dot;
    p.resetTransform();
    for (const QRectF& r : b.bars)
        p.drawRect(QRectF(x0 + r.x() * m, y0 + r.y() * m, r.width() * m, r.height() * m));
    p.setTransform(t);
    return true;
}

// Code 39 tells its bars apart by width alone, and zint makes the wide
// ones only twice the narrow ones: stretched over the place, bars of 2.2
// dots a module come out narrow ones of 2 and 3 dots and wide ones of 4
// and 5, which a reader cannot tell apart. So the bars are laid out again
// in whole dots (of a 300 dpi grid on a finer device), on that grid: the
// widest narrow bars whose wide ones of twice as many dots fit with the
// quiet zones, then wide bars up to three times the narrow ones as room
// allows (what readers take best), centred. False when the painter is
// turned or there is no room for a dot a narrow bar.
bool paintCode39OnDots(QPainter& p, const QRectF& area, const BarcodeBars& b)
{
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || !p.device() || b.bars.isEmpty()) return false;
    const QRectF dev = t.mapRect(area);
    const double dot = std::max(1.0, p.device()->logicalDpiX() / 300.0);
    // The elements from the left bar on, bars and spaces by turns: wide or not.
    std::vector<bool> wide;
    for (int i = 0; i < b.bars.size(); ++i) {
        const QRectF& r = b.bars.at(i);
        if (i > 0) wide.push_back(r.x() - b.bars.at(i - 1).right() > 1.5);
        wide.push_back(r.width() > 1.5);
    }
    // The quiet zones as zint has them, in narrow bars.
    const int quietLeft = int(std::lround(b.bars.first().x()));
    const int quiet = quietLeft + int(std::lround(b.size.width() - b.bars.last().right()));
    const auto nWide = std::count(wide.begin(), wide.end(), true);
    const auto nNarrow = qsizetype(wide.size()) - nWide + quiet;
    const double room = dev.width() / dot + 1e-6; // in dots; the epsilon keeps a fit the print checks found exact
    const int narrow = int(std::floor(room / double(nNarrow + 2 * nWide)));
    if (narrow < 1) return false;
    int wideDots = 2 * narrow;
    while (wideDots < 3 * narrow && nNarrow * narrow + nWide * (wideDots + 1) <= room)
        ++wideDots;
    const double total = double(nNarrow * narrow + nWide * wideDots) * dot;
    double x = std::round((dev.x() + (dev.width() - total) / 2) / dot) * dot + quietLeft * narrow * dot;
    const double my = dev.height() / b.size.height();
    const QRectF& first = b.bars.first();
    p.resetTransform();
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const double w = (wide[i] ? wideDots : narrow) * dot;
        if (i % 2 == 0) p.drawRect(QRectF(x, dev.y() + first.y() * my, w, first.height() * my));
        x += w;
    }
    p.setTransform(t);
    return true;
}

} // namespace

BarcodeBars encodeBarcode(const QString& symbology, const QString& data)
{
    const int code = symbologyCode(symbology);
    BarcodeBars out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("empty");
        return out;
    }
    if (!checkData(code, data).ok()) {
        out.error = QStringLiteral("not carried as it stands");
        return out;
    }
    return encodeChecked(code, data);
}

BarcodeCheck checkBarcode(const QString& symbology, const QString& data, const QSizeF& sizeMm)
{
    const int code = symbologyCode(symbology);
    BarcodeCheck c = checkData(code, data);
    if (!c.ok()) return c;
    const BarcodeBars b = encodeChecked(code, data);
    if (!b.ok()) {
        // Everything it carries is in the data: what is left is too much of it.
        c.problem = BarcodeCheck::Length;
        return c;
    }
    if (!sizeMm.isValid()) return c;
    const double room = code == BARCODE_QRCODE ? std::min(sizeMm.width(), sizeMm.height()) : sizeMm.width();
    const double needed = b.size.width() * kBarcodeMinDots * kBarcodeDotMm;
    if (needed > room + 1e-9) {
        c.problem = BarcodeCheck::Width;
        c.neededMm = needed;
        c.roomMm = room;
    }
    return c;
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
    const int code = symbologyCode(symbology);
    QStringList lines;
    constexpr int kListed = 15;
    bool tooWide = false;
    for (int i = 0; i < refused.size() && i < kListed; ++i) {
        const RefusedCode& c = refused.at(i);
        QString why;
        switch (c.check.problem) {
        case BarcodeCheck::Chars: {
            QStringList chars;
            for (const char32_t u : c.check.chars.toUcs4())
                chars << (isControl(u) ? controlName(u) + QStringLiteral("（控制字符）")
                                       : QStringLiteral("“%1”").arg(QString::fromUcs4(&u, 1)));
            why = QStringLiteral("含有%1条码不能表示的字符%2").arg(name, chars.join(QStringLiteral("、")));
            break;
        }
        case BarcodeCheck::CheckDigit:
            why = QStringLiteral("校验位不对，%1条码的最后一位应为%2").arg(name, c.check.checkDigit);
            break;
        case BarcodeCheck::Width:
            why = QStringLiteral("条码太长，需要%1毫米宽，只有%2毫米宽")
                      .arg(QString::number(std::ceil(c.check.neededMm * 10) / 10, 'f', 1),
                           QString::number(std::floor(c.check.roomMm * 10) / 10, 'f', 1));
            tooWide = true;
            break;
        default:
            why = code == BARCODE_EANX ? QStringLiteral("位数不对，EAN-13条码是13位数字（现为%1位）").arg(c.code.size())
                                       : QStringLiteral("长度超出%1条码能表示的长度").arg(name);
            break;
        }
        lines << QStringLiteral("%1，条码 %2：%3").arg(c.what, shownCode(c.code), why);
    }
    if (refused.size() > kListed)
        lines << QStringLiteral("……共%1种商品。").arg(refused.size());
    if (code == BARCODE_CODE39)
        lines << QStringLiteral("Code 39条码只能表示数字、大写英文字母、空格和 - . $ / + % 这几个符号。");
    else if (code == BARCODE_EANX)
        lines << QStringLiteral("EAN-13条码只能表示13位数字，最后一位是校验位。");
    else if (code == BARCODE_CODE128)
        lines << QStringLiteral("Code 128条码只能表示英文字母、数字和英文符号。");
    if (tooWide)
        lines << QStringLiteral("可以在模板中把条码加宽。");
    return lines;
}

QString refusedCodesMessage(const QString& symbology, const QVector<RefusedCode>& refused, const QString& things,
                            bool othersPrint)
{
    QStringList lines{
        QStringLiteral("下列商品的条码不能打印成%1条码，不打印它们的%2：").arg(barcodeSymbologyName(symbology), things)};
    lines << refusedCodeLines(symbology, refused);
    lines << (othersPrint ? QStringLiteral("其余商品的%1照常打印。").arg(things)
                          : QStringLiteral("没有可以打印的%1。").arg(things));
    return lines.join(QLatin1Char('\n'));
}

void paintBarcode(QPainter& p, const QRectF& target, const QString& symbology, const QString& data, bool showText,
                  const QFont& font)
{
    const BarcodeBars b = encodeBarcode(symbology, data);
    p.save();
    p.setFont(font);
    if (!b.ok() || b.size.isEmpty() || target.isEmpty()) {
        p.drawText(target, Qt::AlignCenter, data);
        p.restore();
        return;
    }
    const int code = symbologyCode(symbology);
    const bool square = code == BARCODE_QRCODE;
    QRectF area = target;
    double textH = 0;
    if (showText && !square) {
        textH = QFontMetricsF(font, p.device()).height();
        if (textH > target.height() / 2) textH = target.height() / 2;
        area.setHeight(target.height() - textH);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (square && paintSquareOnDots(p, area, b)) {
        p.restore();
        return;
    }
    const bool onDots = code == BARCODE_CODE39 && paintCode39OnDots(p, area, b);
    // The bars with their quiet zones fill the width (a QR symbol the
    // square): modules as wide as the place allows, which the print checks
    // make at least kBarcodeMinDots wide.
    double mx = area.width() / b.size.width(), my = area.height() / b.size.height();
    double x0 = area.x(), y0 = area.y();
    if (square) {
        mx = my = std::min(area.width(), area.height()) / b.size.width();
        x0 += (area.width() - b.size.width() * mx) / 2;
        y0 += (area.height() - b.size.height() * my) / 2;
    }
    if (!onDots)
        for (const QRectF& r : b.bars)
            p.drawRect(QRectF(x0 + r.x() * mx, y0 + r.y() * my, r.width() * mx, r.height() * my));
    if (textH > 0) {
        p.setPen(Qt::black);
        p.drawText(QRectF(target.x(), area.bottom(), target.width(), textH), Qt::AlignCenter, b.text);
    }
    p.restore();
}

} // namespace velko
