#include "platform/report_template.h"
#include "platform/report_data.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

namespace velko::report {

int ReportData::fieldIndex(const QString& name) const
{
    const QStringList f = fieldNames();
    for (int i = 0; i < f.size(); ++i)
        if (f.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportTable::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const auto& r = m_rows.at(row);
    return field >= 0 && field < r.size() ? r.at(field) : QVariant();
}

namespace {

struct BandName { BandType type; const char* name; };
constexpr BandName kBandNames[] = {
    {BandType::Title, "title"},           {BandType::PageHeader, "pageHeader"},
    {BandType::ColumnHeader, "columnHeader"}, {BandType::Detail, "detail"},
    {BandType::Summary, "summary"},       {BandType::PageFooter, "pageFooter"},
};

struct KindName { ObjectKind kind; const char* name; };
constexpr KindName kKindNames[] = {
    {ObjectKind::Text, "text"}, {ObjectKind::Line, "line"}, {ObjectKind::Rect, "rect"},
    {ObjectKind::Picture, "picture"}, {ObjectKind::Barcode, "barcode"},
};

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

QString hAlignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    return QStringLiteral("left");
}

QString vAlignName(Qt::Alignment a)
{
    if (a & Qt::AlignTop) return QStringLiteral("top");
    if (a & Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("center");
}

ReportObject parseObject(const QJsonObject& o, const QString& where)
{
    ReportObject r;
    const QString type = o.value("type").toString("text");
    bool known = false;
    for (const auto& k : kKindNames)
        if (type == QLatin1String(k.name)) { r.kind = k.kind; known = true; }
    if (!known)
        throw ReportError(QStringLiteral("报表格式错误：%1 未知的对象类型 %2").arg(where, type));
    r.rect = QRectF(o.value("x").toDouble(), o.value("y").toDouble(), o.value("w").toDouble(),
                    o.value("h").toDouble());
    r.text = o.value("text").toString();
    r.file = o.value("file").toString();
    r.name = o.value("name").toString();
    const QJsonObject font = o.value("font").toObject();
    r.fontFamily = font.value("family").toString();
    r.fontSize = font.value("size").toDouble();
    r.bold = font.value("bold").toBool();
    r.italic = font.value("italic").toBool();
    r.underline = font.value("underline").toBool();
    r.align = parseAlign(o.value("align").toString(), o.value("valign").toString());
    r.wordWrap = o.value("wrap").toBool();
    r.borders = o.value("border").toString();
    r.lineWidth = o.value("lineWidth").toDouble(0.2);
    if (o.contains("color")) r.color = QColor(o.value("color").toString());
    if (o.contains("fill")) r.fill = QColor(o.value("fill").toString());
    r.mask = o.value("mask").toString();
    r.hideZeros = o.value("hideZeros").toBool();
    if (o.contains("symbology")) r.symbology = o.value("symbology").toString();
    r.showBarcodeText = o.value("showText").toBool(true);
    return r;
}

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
    if (r.kind == ObjectKind::Barcode) {
        o["symbology"] = r.symbology;
        if (!r.showBarcodeText) o["showText"] = false;
    }
    return o;
}

} // namespace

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
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw ReportError(QStringLiteral("报表格式错误：%1 %2").arg(origin, err.errorString()));
    const QJsonObject root = doc.object();
    if (root.value("format").toString() != QLatin1String("velko-report"))
        throw ReportError(QStringLiteral("报表格式错误：%1 不是报表模板").arg(origin));
    ReportTemplate t;
    t.title = root.value("title").toString();
    const QJsonObject page = root.value("page").toObject();
    t.pageWidth = page.value("width").toDouble(210);
    t.pageHeight = page.value("height").toDouble(297);
    const QJsonArray m = page.value("margins").toArray();
    if (m.size() == 4) {
        t.marginLeft = m.at(0).toDouble();
        t.marginTop = m.at(1).toDouble();
        t.marginRight = m.at(2).toDouble();
        t.marginBottom = m.at(3).toDouble();
    }
    if (t.pageWidth <= t.marginLeft + t.marginRight || t.pageHeight <= t.marginTop + t.marginBottom)
        throw ReportError(QStringLiteral("报表格式错误：%1 页面尺寸不正确").arg(origin));
    const QJsonObject font = root.value("font").toObject();
    if (font.contains("family")) t.fontFamily = font.value("family").toString();
    if (font.contains("size")) t.fontSize = font.value("size").toDouble(9);
    const QJsonObject vars = root.value("variables").toObject();
    for (auto it = vars.begin(); it != vars.end(); ++it)
        t.variables.insert(it.key(), it.value().toVariant().toString());
    const QJsonArray bands = root.value("bands").toArray();
    for (int i = 0; i < bands.size(); ++i) {
        const QJsonObject b = bands.at(i).toObject();
        ReportBand band;
        const QString type = b.value("type").toString();
        bool known = false;
        for (const auto& n : kBandNames)
            if (type == QLatin1String(n.name)) { band.type = n.type; known = true; }
        if (!known)
            throw ReportError(QStringLiteral("报表格式错误：%1 未知的区域类型 %2").arg(origin, type));
        band.height = b.value("height").toDouble(6);
        if (band.height < 0)
            throw ReportError(QStringLiteral("报表格式错误：%1 区域高度不正确").arg(origin));
        band.dataset = b.value("dataset").toString();
        band.autoColumns = b.value("auto").toBool();
        band.columns = std::max(1, b.value("columns").toInt(1));
        const QJsonArray objs = b.value("objects").toArray();
        for (int j = 0; j < objs.size(); ++j)
            band.objects.push_back(parseObject(objs.at(j).toObject(), origin));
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
    return parseTemplate(f.readAll(), QFileInfo(path).fileName());
}

ReportTemplate loadTemplateForDesign(const QString& path, bool* read)
{
    if (read) *read = false;
    try {
        ReportTemplate t = loadTemplateFile(path);
        if (read) *read = true;
        return t;
    } catch (const ReportError&) {
        ReportTemplate t;
        t.title = QFileInfo(path).completeBaseName();
        return t;
    }
}

QByteArray templateToJson(const ReportTemplate& t)
{
    QJsonObject root;
    root["format"] = QStringLiteral("velko-report");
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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("报表文件无法保存：%1").arg(QFileInfo(path).fileName()));
    f.write(templateToJson(t));
    if (!f.commit())
        throw ReportError(QStringLiteral("报表文件无法保存：%1").arg(QFileInfo(path).fileName()));
}

} // namespace velko::report
