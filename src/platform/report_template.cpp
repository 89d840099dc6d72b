/*
 * Looks up fields and cells of report data, and turns report templates from JSON into
 * ReportTemplate and back. Reading runs from loadTemplateFile, which bounds the size, to
 * parseTemplate, which checks format, version and page, counts the parts and then builds the
 * bands, with parseObject for what they hold. The first thing refused throws ReportError, so a
 * caller never gets a half-read template. Writing mirrors this through templateToJson and
 * objectJson, which leave out many values equal to the reader's defaults: a default changed on one
 * side has to change on the other.
 */
#include "platform/report_template.h"
#include "platform/report_data.h"
#include "platform/textcut.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace velko::report {

// Compares without regard to case, so a template may write a field name in other letters than the
// data does. When two names differ only in case, the first one wins.
int ReportData::fieldIndex(const QString& name) const
{
    const QStringList f = fieldNames();
    for (int i = 0; i < f.size(); ++i)
        if (f.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A row or field outside the data gives an invalid QVariant instead of failing. Rows may differ in
// length: field 3 of a row holding two values reads as empty.
QVariant ReportTable::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const auto& r = m_rows.at(row);
    return field >= 0 && field < r.size() ? r.at(field) : QVariant();
}

namespace {

// What a template may hold before it is refused: far beyond any designed
// template, small enough that reading and laying one out stays cheap.
constexpr qint64 kMaxTemplateBytes = qint64(4) << 20;
// Compared with the sum of both, not with either alone: 100 bands of 100 objects make 10100 parts
// and are refused.
constexpr int kMaxTemplateParts = 10000; // bands and objects together
constexpr double kMaxMm = 2000;          // the designer's largest size
constexpr double kMaxLineMm = 100;
constexpr double kMaxPoints = 1000;
constexpr double kMaxColumns = 1000;
constexpr int kTemplateVersion = 1;

// One table serves both directions, parseTemplate from name to type and bandTypeName from type to
// name. A band type added to the enum needs a row here, or it is written with an empty name that
// parseTemplate then refuses.
struct BandName { BandType type; const char* name; };
constexpr BandName kBandNames[] = {
    {BandType::Title, "title"},           {BandType::PageHeader, "pageHeader"},
    {BandType::ColumnHeader, "columnHeader"}, {BandType::Detail, "detail"},
    {BandType::Summary, "summary"},       {BandType::PageFooter, "pageFooter"},
};

// Read by parseObject and written by objectJson. A kind without a row here would be saved with no
// type and come back as text.
struct KindName { ObjectKind kind; const char* name; };
constexpr KindName kKindNames[] = {
    {ObjectKind::Text, "text"}, {ObjectKind::Line, "line"}, {ObjectKind::Rect, "rect"},
    {ObjectKind::Picture, "picture"}, {ObjectKind::Barcode, "barcode"},
};

// An absent or unknown word falls to left and vertically centred, the same pair ReportObject
// starts with, so a misspelt alignment does not refuse the template. Exactly one horizontal and
// one vertical flag is set.
Qt::Alignment parseAlign(const QString& h, const QString& v)
{
    Qt::Alignment a;
    if (h == QLatin1String("center")) a |= Qt::AlignHCenter;
    else if (h == QLatin1String("right")) a |= Qt::AlignRight;
    else a |= Qt::AlignLeft;
    if (v == QLatin1String("top")) a |= Qt::AlignTop;
    else if (v == QLatin1String("bottom")) a |= Qt::AlignBottom;
    else a |= Qt::AlignVCenter;
    return a;
}

// Reverse of the horizontal half of parseAlign; flags other than centre and right count as left,
// which objectJson then leaves out.
QString hAlignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    return QStringLiteral("left");
}

// The fallback here is "center", not an edge, because that is what parseAlign gives when "valign"
// is absent.
QString vAlignName(Qt::Alignment a)
{
    if (a & Qt::AlignTop) return QStringLiteral("top");
    if (a & Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("center");
}

// A value of the template as the message quotes it.
QString quoted(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return cutText(v.toString(), 20);
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Array: return QStringLiteral("[…]");
    case QJsonValue::Object: return QStringLiteral("{…}");
    // Numbers end here. An absent value would too and read as 0, but sizeOf returns its fallback
    // before quoting one.
    default: return QString::number(v.toDouble());
    }
}

// A size of the template: absent gives `fallback`; anything but a number
// (text such as "NaN", true, null) or one beyond `most` either way refuses
// the template, `where` and `what` naming the place.
double sizeOf(const QJsonValue& v, double fallback, double most, const QString& where, const QString& what)
{
    if (v.isUndefined())
        return fallback;
    // An explicit null is not undefined, so it is refused here and does not take the fallback.
    if (!v.isDouble())
        throw ReportError(QStringLiteral("报表格式错误：%1 %2“%3”不是数字").arg(where, what, quoted(v)));
    const double d = v.toDouble();
    // The limit holds for the magnitude, so negative sizes pass: with a limit of 2000, -5 is
    // accepted and -2001 refused. A caller that cannot use a negative value has to test for it
    // itself, as parseTemplate does for the band height.
    if (!std::isfinite(d) || std::abs(d) > most)
        throw ReportError(QStringLiteral("报表格式错误：%1 %2“%3”超出范围（最大%4）").arg(where, what, quoted(v)).arg(most));
    return d;
}

// Builds one object from its JSON. Sizes and an unknown type can refuse it; other values of the
// wrong JSON type quietly become their default. `where` names the band and object for the message.
ReportObject parseObject(const QJsonObject& o, const QString& where)
{
    ReportObject r;
    // Absent or not a string means text, unlike a band, whose type has to be given.
    const QString type = o.value("type").toString("text");
    bool known = false;
    for (const auto& k : kKindNames)
        if (type == QLatin1String(k.name)) { r.kind = k.kind; known = true; }
    if (!known)
        throw ReportError(QStringLiteral("报表格式错误：%1 未知的对象类型 %2").arg(where, type));
    const double x = sizeOf(o.value("x"), 0, kMaxMm, where, QStringLiteral("横坐标"));
    const double y = sizeOf(o.value("y"), 0, kMaxMm, where, QStringLiteral("纵坐标"));
    const double w = sizeOf(o.value("w"), 0, kMaxMm, where, QStringLiteral("宽度"));
    const double h = sizeOf(o.value("h"), 0, kMaxMm, where, QStringLiteral("高度"));
    // Width and height keep their sign, so a line with w = -10 runs to the left of its x.
    r.rect = QRectF(x, y, w, h);
    r.text = o.value("text").toString();
    r.file = o.value("file").toString();
    r.name = o.value("name").toString();
    // Without a "font" this is an empty object, and the lookups below yield an empty family and
    // size 0, which stand for the template's own font.
    const QJsonObject font = o.value("font").toObject();
    r.fontFamily = font.value("family").toString();
    r.fontSize = sizeOf(font.value("size"), 0, kMaxPoints, where, QStringLiteral("字号"));
    r.bold = font.value("bold").toBool();
    r.italic = font.value("italic").toBool();
    r.underline = font.value("underline").toBool();
    r.align = parseAlign(o.value("align").toString(), o.value("valign").toString());
    r.wordWrap = o.value("wrap").toBool();
    r.borders = o.value("border").toString();
    // The fallback 0.2 also stands in ReportObject and in objectJson, which omits a width equal to
    // it; the three have to agree.
    r.lineWidth = sizeOf(o.value("lineWidth"), 0.2, kMaxLineMm, where, QStringLiteral("线宽"));
    // Tested for presence first, since building a colour from an absent value would replace the
    // default black with an invalid colour.
    if (o.contains("color")) r.color = QColor(o.value("color").toString());
    if (o.contains("fill")) r.fill = QColor(o.value("fill").toString());
    r.mask = o.value("mask").toString();
    r.hideZeros = o.value("hideZeros").toBool();
    // The presence test keeps the default "code128", which an absent value would overwrite with an
    // empty string.
    if (o.contains("symbology")) r.symbology = o.value("symbology").toString();
    r.showBarcodeText = o.value("showText").toBool(true);
    return r;
}

// Writes position and size in any case and most other properties only where they differ from what
// parseObject assumes for an absent key, which keeps the file short and still reads back to the
// same values.
QJsonObject objectJson(const ReportObject& r)
{
    QJsonObject o;
    for (const auto& k : kKindNames)
        if (k.kind == r.kind) o["type"] = QLatin1String(k.name);
    if (!r.name.isEmpty()) o["name"] = r.name;
    o["x"] = r.rect.x();
    o["y"] = r.rect.y();
    o["w"] = r.rect.width();
    o["h"] = r.rect.height();
    if (!r.text.isEmpty()) o["text"] = r.text;
    if (!r.file.isEmpty()) o["file"] = r.file;
    // Gathered apart so that an object using the template's font gets no empty "font" entry.
    QJsonObject font;
    if (!r.fontFamily.isEmpty()) font["family"] = r.fontFamily;
    if (r.fontSize > 0) font["size"] = r.fontSize;
    if (r.bold) font["bold"] = true;
    if (r.italic) font["italic"] = true;
    if (r.underline) font["underline"] = true;
    if (!font.isEmpty()) o["font"] = font;
    if (hAlignName(r.align) != QLatin1String("left")) o["align"] = hAlignName(r.align);
    if (vAlignName(r.align) != QLatin1String("center")) o["valign"] = vAlignName(r.align);
    if (r.wordWrap) o["wrap"] = true;
    if (!r.borders.isEmpty()) o["border"] = r.borders;
    if (r.lineWidth != 0.2) o["lineWidth"] = r.lineWidth;
    if (r.color != QColor(Qt::black)) o["color"] = r.color.name();
    if (r.fill.isValid()) o["fill"] = r.fill.name();
    if (!r.mask.isEmpty()) o["mask"] = r.mask;
    if (r.hideZeros) o["hideZeros"] = true;
    // The symbology of a barcode is written even when it is the default; for other kinds it is not
    // kept in the file.
    if (r.kind == ObjectKind::Barcode) {
        o["symbology"] = r.symbology;
        if (!r.showBarcodeText) o["showText"] = false;
    }
    return o;
}

// What the JSON reader found, as the operator reads it.
QString jsonErrorText(QJsonParseError::ParseError e)
{
    switch (e) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("对象没有结束（缺少“}”或名称不正确）");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("名称后缺少冒号“:”");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("数组没有结束（缺少“]”）");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("两个值之间缺少逗号“,”");
    case QJsonParseError::IllegalValue: return QStringLiteral("不能识别的值");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("文件在数字处意外结束");
    case QJsonParseError::IllegalNumber: return QStringLiteral("数字写法不正确");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("转义字符不正确");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("文字不是有效的UTF-8编码");
    case QJsonParseError::UnterminatedString: return QStringLiteral("字符串没有结束（缺少“\"”）");
    case QJsonParseError::MissingObject: return QStringLiteral("逗号后缺少内容");
    case QJsonParseError::DeepNesting: return QStringLiteral("嵌套层数太多");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("内容太多");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("结尾有多余的内容");
    // Leaves the switch for the general text below, which also serves an error code not listed
    // here.
    case QJsonParseError::NoError: break;
    }
    return QStringLiteral("内容不能识别");
}

// Line and column (from 1; the column in characters) of a byte offset, and
// the offset itself, so that the place can be found in any editor.
QString placeOf(const QByteArray& json, int offset)
{
    // Keeps the loop inside the text whatever offset arrives; one past the end gives the place
    // just after the last byte.
    const int at = std::clamp(offset, 0, int(json.size()));
    int line = 1;
    int column = 1;
    for (int i = 0; i < at; ++i) {
        const char c = json.at(i);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column; // a continuation byte belongs to the character before it
        }
    }
    return QStringLiteral("第%1行第%2列（第%3字节）").arg(line).arg(column).arg(at);
}

} // namespace

// Gives the name used in the file, not one for display; a type missing from the table gives an
// empty string.
QString bandTypeName(BandType t)
{
    for (const auto& b : kBandNames)
        if (b.type == t) return QLatin1String(b.name);
    return {};
}

ReportTemplate parseTemplate(const QByteArray& json, const QString& origin)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        throw ReportError(QStringLiteral("报表格式错误：%1 %2：%3").arg(origin, placeOf(json, err.offset), jsonErrorText(err.error)),
                          QStringLiteral("JSON: %1 at offset %2").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject())
        throw ReportError(QStringLiteral("报表格式错误：%1 不是报表模板").arg(origin));
    const QJsonObject root = doc.object();
    // Tested before the version, so that some other JSON file is reported as not being a template
    // and not as having a wrong version.
    if (root.value("format").toString() != QLatin1String("velko-report"))
        throw ReportError(QStringLiteral("报表格式错误：%1 不是报表模板").arg(origin));
    // Only the version this program writes is read: another may mean its fields
    // otherwise. A template without one is of this version.
    const QJsonValue version = root.value("version");
    // The value has to be a JSON number: 1 passes, while "1" in quotes, null or 2 is refused.
    if (!version.isUndefined() && !(version.isDouble() && version.toDouble() == kTemplateVersion))
        throw ReportError(QStringLiteral("报表格式错误：%1 版本“%2”不能识别（本程序读取版本%3）")
                              .arg(origin, quoted(version))
                              .arg(kTemplateVersion));
    ReportTemplate t;
    t.title = root.value("title").toString();
    const QJsonObject page = root.value("page").toObject();
    t.pageWidth = sizeOf(page.value("width"), 210, kMaxMm, origin, QStringLiteral("页面宽度"));
    t.pageHeight = sizeOf(page.value("height"), 297, kMaxMm, origin, QStringLiteral("页面高度"));
    // The order is left, top, right, bottom, as templateToJson writes it. A list of any other
    // length is passed over and the margins stay at 10 mm each.
    const QJsonArray m = page.value("margins").toArray();
    if (m.size() == 4) {
        const QString what = QStringLiteral("页边距");
        t.marginLeft = sizeOf(m.at(0), 0, kMaxMm, origin, what);
        t.marginTop = sizeOf(m.at(1), 0, kMaxMm, origin, what);
        t.marginRight = sizeOf(m.at(2), 0, kMaxMm, origin, what);
        t.marginBottom = sizeOf(m.at(3), 0, kMaxMm, origin, what);
    }
    // Something has to remain between the margins: 210 wide with 10 and 10 leaves 190, while 105
    // and 105 leave 0 and are refused. contentWidth() is thereby above zero for a template that
    // was read.
    if (t.pageWidth <= t.marginLeft + t.marginRight || t.pageHeight <= t.marginTop + t.marginBottom)
        throw ReportError(QStringLiteral("报表格式错误：%1 页面尺寸不正确").arg(origin));
    const QJsonObject font = root.value("font").toObject();
    if (font.contains("family")) t.fontFamily = font.value("family").toString();
    t.fontSize = sizeOf(font.value("size"), 9, kMaxPoints, origin, QStringLiteral("字号"));
    // Values are kept as text, so a number 12 in the file becomes "12" and is written back as a
    // string.
    const QJsonObject vars = root.value("variables").toObject();
    for (auto it = vars.begin(); it != vars.end(); ++it)
        t.variables.insert(it.key(), it.value().toVariant().toString());
    const QJsonArray bands = root.value("bands").toArray();
    // Counted before a single band is built, so an oversized template is refused without the cost
    // of its objects.
    qsizetype parts = bands.size();
    for (const QJsonValue& b : bands)
        parts += b.toObject().value("objects").toArray().size();
    if (parts > kMaxTemplateParts)
        throw ReportError(QStringLiteral("报表格式错误：%1 区域和对象太多（超过%2个）").arg(origin).arg(kMaxTemplateParts));
    for (int i = 0; i < bands.size(); ++i) {
        const QJsonObject b = bands.at(i).toObject();
        // Counts from 1 for the reader of the message; parseObject gets this text with the
        // object's number added.
        const QString where = QStringLiteral("%1 第%2个区域").arg(origin).arg(i + 1);
        ReportBand band;
        const QString type = b.value("type").toString();
        bool known = false;
        for (const auto& n : kBandNames)
            if (type == QLatin1String(n.name)) { band.type = n.type; known = true; }
        // An absent type is an empty string, matches no name and is refused too.
        if (!known)
            throw ReportError(QStringLiteral("报表格式错误：%1 未知的区域类型 %2").arg(origin, type));
        band.height = sizeOf(b.value("height"), 6, kMaxMm, where, QStringLiteral("高度"));
        // Needed because sizeOf lets negative numbers through; a height of 0 is accepted.
        if (band.height < 0)
            throw ReportError(QStringLiteral("报表格式错误：%1 区域高度不正确").arg(origin));
        band.dataset = b.value("dataset").toString();
        band.autoColumns = b.value("auto").toBool();
        // The fraction is cut off and the result raised to at least 1: 2.7 gives 2, and 0 or -3
        // gives 1, so later code can divide by the column count.
        band.columns = std::max(1, int(sizeOf(b.value("columns"), 1, kMaxColumns, where, QStringLiteral("列数"))));
        const QJsonArray objs = b.value("objects").toArray();
        for (int j = 0; j < objs.size(); ++j)
            band.objects.push_back(parseObject(objs.at(j).toObject(), QStringLiteral("%1第%2个对象").arg(where).arg(j + 1)));
        t.bands.push_back(band);
    }
    return t;
}

ReportTemplate loadTemplateFile(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw ReportError(QStringLiteral("报表文件不存在：%1").arg(QFileInfo(path).fileName()));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("报表文件无法读取：%1").arg(QFileInfo(path).fileName()));
    // One byte more than allowed is asked for, which shows an oversized file without reading it
    // whole: 4194304 bytes pass, 4194305 are refused.
    const QByteArray json = f.read(kMaxTemplateBytes + 1);
    if (json.size() > kMaxTemplateBytes)
        throw ReportError(QStringLiteral("报表文件太大（超过%1 MB）：%2")
                              .arg(kMaxTemplateBytes >> 20)
                              .arg(QFileInfo(path).fileName()));
    return parseTemplate(json, QFileInfo(path).fileName());
}

ReportTemplate loadTemplateForDesign(const QString& path, bool* read)
{
    // Cleared first, so it stays false when loadTemplateFile throws; it turns true only after the
    // template has been read.
    if (read) *read = false;
    // A dangling link is not a missing file: what it names is not ours to create.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
        // The struct's defaults make the empty page, with no bands. For "a.b.json" the title is
        // "a.b", as only the last suffix is dropped.
        ReportTemplate t;
        t.title = QFileInfo(path).completeBaseName();
        return t;
    }
    ReportTemplate t = loadTemplateFile(path);
    if (read) *read = true;
    return t;
}

// Uses the keys parseTemplate looks for; a key renamed in one of them is lost or defaulted on the
// next load.
QByteArray templateToJson(const ReportTemplate& t)
{
    QJsonObject root;
    root["format"] = QStringLiteral("velko-report");
    // Has to equal kTemplateVersion, the one number parseTemplate accepts.
    root["version"] = 1;
    root["title"] = t.title;
    QJsonObject page;
    page["width"] = t.pageWidth;
    page["height"] = t.pageHeight;
    page["margins"] = QJsonArray{t.marginLeft, t.marginTop, t.marginRight, t.marginBottom};
    root["page"] = page;
    root["font"] = QJsonObject{{"family", t.fontFamily}, {"size", t.fontSize}};
    QJsonObject vars;
    for (auto it = t.variables.begin(); it != t.variables.end(); ++it)
        vars[it.key()] = it.value();
    root["variables"] = vars;
    QJsonArray bands;
    for (const ReportBand& b : t.bands) {
        QJsonObject o;
        o["type"] = bandTypeName(b.type);
        o["height"] = b.height;
        // The three optional keys are left out at their defaults: no dataset, no automatic
        // columns, one column.
        if (!b.dataset.isEmpty()) o["dataset"] = b.dataset;
        if (b.autoColumns) o["auto"] = true;
        if (b.columns > 1) o["columns"] = b.columns;
        QJsonArray objs;
        for (const ReportObject& r : b.objects)
            objs.append(objectJson(r));
        o["objects"] = objs;
        bands.append(o);
    }
    root["bands"] = bands;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void saveTemplateFile(const ReportTemplate& t, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves the earlier template as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("报表文件无法保存：%1").arg(QFileInfo(path).fileName()));
    f.write(templateToJson(t));
    // An error during the write above also makes commit fail, so this one test covers both.
    if (!f.commit())
        throw ReportError(QStringLiteral("报表文件无法保存：%1").arg(QFileInfo(path).fileName()));
}

} // namespace velko::report
