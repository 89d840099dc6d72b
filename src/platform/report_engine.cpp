#include "platform/report_engine.h"
#include "platform/report_preview.h"
#include "platform/appdir.h"
#include "platform/barcode.h"
#include "platform/clock.h"
#include "platform/formatfloat.h"
#include "platform/modal.h"
#include "platform/numtext.h"
#include "platform/prompt.h"
#include "platform/variantnum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QPageLayout>
#include <QPainter>
#include <QGuiApplication>
#include <QScreen>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace velko::report {

namespace {

OutputHook& outputHook()
{
    static OutputHook hook;
    return hook;
}

// Marks the page count until the layout knows it.
const QString kTotalPagesMark = QStringLiteral("\x01TP\x01");

// What one report may lay out before it is refused: beyond any real document
// (a page holds a few thousand objects at most; a document of ten thousand
// lines, or a list of ten thousand rows of twenty columns, fits), and within
// what the preview and the printer draw in seconds and a few hundred MB. A
// damaged template reaches a bound early and is refused before anything is
// drawn.
constexpr int kMaxPages = 5000;
constexpr qsizetype kMaxItems = 200'000;
constexpr qsizetype kMaxPageItems = 10'000;
// Characters of the template's texts read and of the texts printed.
constexpr qint64 kMaxChars = 8'000'000;
constexpr qint64 kMaxPageChars = 1'000'000;
// The largest picture read: a photograph of 32 megapixels, 128 MB decoded.
// The image reader decodes a picture whole before it scales it, so a larger
// one would cost its whole size however small it prints.
constexpr qint64 kMaxPicturePixels = 32'000'000;

QString picturePath(const QString& file)
{
    return QFileInfo(file).isRelative() ? programPath(file) : file;
}

// The size a bitmap's header gives. The image reader gives none beyond
// 16384 pixels a side: such a bitmap is too large, not damaged.
QSize bitmapHeaderSize(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(26);
    if (head.size() < 26 || !head.startsWith("BM"))
        return {};
    auto le32 = [&](int at) {
        return qint32(quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8 |
                      quint32(quint8(head[at + 2])) << 16 | quint32(quint8(head[at + 3])) << 24);
    };
    const qint64 w = le32(18), h = std::abs(qint64(le32(22)));
    return w > 0 && h > 0 && w <= INT_MAX && h <= INT_MAX ? QSize(int(w), int(h)) : QSize();
}

// Why the picture `file` cannot be drawn, from its header alone; empty when
// it can, or when there is no such file (a picture left to be supplied).
QString pictureProblem(const QString& file)
{
    const QString path = picturePath(file);
    if (!QFileInfo::exists(path))
        return {};
    QImageReader reader(path);
    QSize size = reader.size();
    if (!size.isValid())
        size = bitmapHeaderSize(path);
    if (!size.isValid() || (qint64(size.width()) * size.height() <= kMaxPicturePixels && !reader.canRead()))
        return QStringLiteral("图片“%1”没有打印：文件不是能读取的图片").arg(file);
    if (qint64(size.width()) * size.height() > kMaxPicturePixels)
        return QStringLiteral("图片“%1”没有打印：图片太大（%2×%3像素，最多%4万像素）")
            .arg(file)
            .arg(size.width())
            .arg(size.height())
            .arg(kMaxPicturePixels / 10000);
    return {};
}

// Every field of the row is empty: a blank row that fills a page.
bool isBlankRow(const ReportData& d, int row)
{
    const int fields = int(d.fieldNames().size());
    for (int f = 0; f < fields; ++f)
        if (!variantText(d.value(row, f)).isEmpty()) return false;
    return fields > 0;
}

struct Context {
    const Report* report = nullptr;
    QMap<const ReportData*, int> rows; // current row per dataset
    QMap<const ReportData*, int> headRows; // the row shown before the rows print
    QMap<QPair<const ReportData*, int>, double> sums; // totals by dataset and field
    int page = 1;
    int line = 0;
    bool blankRow = false; // every field of the current row is empty
    bool heading = false;  // placing a band that heads a page
    QDateTime now;
};

} // namespace

// Expression evaluation lives in a class of its own so that it may reach the
// report's datasets through the friend-free public interface.
class Evaluator {
public:
    Evaluator(const Report& r, std::function<const ReportData*(const QString&)> lookup)
        : m_report(r), m_lookup(std::move(lookup)) {}

    QString evalText(const QString& text, const ReportObject& obj, Context& ctx) const
    {
        QString out;
        int i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('[')) {
                const int end = text.indexOf(QLatin1Char(']'), i + 1);
                if (end < 0) { out += text.mid(i); break; }
                out += evalToken(text.mid(i + 1, end - i - 1), obj, ctx);
                i = end + 1;
            } else {
                out += c;
                ++i;
            }
        }
        return out;
    }

private:
    QString evalToken(QString tok, const ReportObject& obj, Context& ctx) const
    {
        // "a??b??text": the first of a, b that is not empty, else the text.
        const int fb = tok.indexOf(QLatin1String("??"));
        if (fb >= 0) {
            QStringList parts = tok.split(QStringLiteral("??"));
            const QString literal = parts.takeLast();
            for (const QString& part : parts) {
                const QString v = evalToken(part, obj, ctx);
                if (!v.isEmpty()) return v;
            }
            return literal;
        }
        QString mask = obj.mask;
        const int bar = tok.indexOf(QLatin1Char('|'));
        if (bar >= 0) { mask = tok.mid(bar + 1).trimmed(); tok = tok.left(bar); }
        const QString core = tok.trimmed();
        const QString up = core.toUpper();

        QVariant value;
        bool number = false;
        if (up == QLatin1String("PAGE#") || up == QLatin1String("PAGE")) {
            return QString::number(ctx.page);
        } else if (up == QLatin1String("TOTALPAGES#") || up == QLatin1String("TOTALPAGES")) {
            return kTotalPagesMark;
        } else if (up == QLatin1String("DATE")) {
            return ctx.now.date().toString(QStringLiteral("yyyy-MM-dd"));
        } else if (up == QLatin1String("TIME")) {
            return ctx.now.time().toString(QStringLiteral("HH:mm:ss"));
        } else if (up == QLatin1String("LINE#")) {
            // The blank rows that fill a last page carry no number.
            if (ctx.blankRow) return {};
            value = ctx.line;
            number = true;
        } else if (up.startsWith(QLatin1String("SUM(")) && up.endsWith(QLatin1Char(')'))) {
            const QString arg = core.mid(4, core.size() - 5).trimmed();
            const int dot = arg.indexOf(QLatin1Char('.'));
            const ReportData* d = dot > 0 ? m_lookup(arg.left(dot)) : nullptr;
            double sum = 0;
            if (d) {
                const int f = d->fieldIndex(arg.mid(dot + 1));
                // A total on every row or page is summed once, not once a row.
                const auto key = qMakePair(d, f);
                auto known = ctx.sums.constFind(key);
                if (known != ctx.sums.constEnd()) {
                    sum = known.value();
                } else {
                    for (int r = 0; f >= 0 && r < d->rowCount(); ++r) {
                        bool ok = false;
                        const double v = d->value(r, f).toString().toDouble(&ok);
                        if (ok) sum += v;
                    }
                    ctx.sums.insert(key, sum);
                }
            }
            value = sum;
            number = true;
        } else if (up.startsWith(QLatin1String("COUNT(")) && up.endsWith(QLatin1Char(')'))) {
            const ReportData* d = m_lookup(core.mid(6, core.size() - 7).trimmed());
            value = d ? d->rowCount() : 0;
            number = true;
        } else {
            const int dot = core.indexOf(QLatin1Char('.'));
            const ReportData* d = dot > 0 ? m_lookup(core.left(dot)) : nullptr;
            if (d) {
                const int f = d->fieldIndex(core.mid(dot + 1));
                // A page's heading never reads a blank row that fills a page:
                // the document's number stands on every page.
                const bool current = ctx.rows.contains(d) && !(ctx.heading && isBlankRow(*d, ctx.rows.value(d)));
                const int row = current ? ctx.rows.value(d) : headRow(*d, ctx);
                if (f >= 0 && row < d->rowCount()) {
                    value = d->value(row, f);
                    number = isNumericVariant(value);
                }
            } else {
                value = m_report.variable(core);
            }
        }

        QString s = variantText(value);
        if (!s.isEmpty() && (!mask.isEmpty() || obj.hideZeros)) {
            bool ok = number;
            double v = 0;
            if (number) v = value.toDouble();
            else v = s.toDouble(&ok);
            if (ok) {
                if (obj.hideZeros && v == 0) s.clear();
                else if (!mask.isEmpty()) s = formatFloat(mask, v);
            }
        }
        return s;
    }

    // Before its rows print, a dataset shows its first row that is not blank
    // (blank rows that fill a page may sort first).
    static int headRow(const ReportData& d, Context& ctx)
    {
        auto it = ctx.headRows.constFind(&d);
        if (it != ctx.headRows.constEnd()) return it.value();
        int found = 0;
        while (found < d.rowCount() - 1 && isBlankRow(d, found)) ++found;
        ctx.headRows.insert(&d, found);
        return found;
    }

    const Report& m_report;
    std::function<const ReportData*(const QString&)> m_lookup;
};

// --- Report -----------------------------------------------------------------

void Report::loadFromFile(const QString& path)
{
    ReportTemplate t = loadTemplateFile(path);
    setTemplate(t);
    m_file = path;
}

void Report::setTemplate(const ReportTemplate& t)
{
    m_tmpl = t;
    m_loaded = true;
    m_file.clear();
    m_vars.clear();
    for (auto it = t.variables.begin(); it != t.variables.end(); ++it)
        setVariable(it.key(), it.value());
}

void Report::setVariable(const QString& name, const QString& value)
{
    m_vars.insert(name.toLower(), qMakePair(name, value));
}

QString Report::variable(const QString& name) const
{
    return m_vars.value(name.toLower()).second;
}

bool Report::hasVariable(const QString& name) const
{
    return m_vars.contains(name.toLower());
}

QStringList Report::variableNames() const
{
    QStringList out;
    for (const auto& p : m_vars) out << p.first;
    return out;
}

void Report::clearVariables() { m_vars.clear(); }

void Report::setDataSet(const QString& name, const ReportData* data)
{
    if (data) m_data.insert(name.toLower(), data);
    else m_data.remove(name.toLower());
}

const ReportData* Report::dataSet(const QString& name) const
{
    const ReportData* d = m_data.value(name.trimmed().toLower(), nullptr);
    if (!d && m_data.size() == 1 && !name.trimmed().isEmpty()) {
        // A template made for one window's dataset name still prints the
        // rows of another caller that hands it a single dataset.
        d = m_data.first();
    }
    return d;
}

namespace {

// Column layout of an automatic detail band.
struct AutoColumn { int field; QString caption; QString band; double x; double w; bool number; bool decimals; bool right; };

QVector<AutoColumn> autoColumns(const ReportData& d, double width)
{
    const QStringList fields = d.fieldNames();
    const QStringList caps = d.captions();
    const QStringList bands = d.bands();
    const QVector<Qt::Alignment> aligns = d.alignments();
    QVector<AutoColumn> cols;
    QVector<double> weight;
    for (int f = 0; f < fields.size(); ++f) {
        QString cap = fields.at(f);
        if (!caps.isEmpty()) {
            if (f >= caps.size() || caps.at(f).isEmpty()) continue;
            cap = caps.at(f);
        }
        AutoColumn c{f, cap, bands.value(f).trimmed(), 0, 0, false, false, false};
        auto textWidth = [](const QString& s) {
            double w = 0;
            for (QChar ch : s) w += ch.unicode() > 0x2e80 ? 2 : 1;
            return w;
        };
        double wmax = textWidth(cap);
        bool allNumbers = d.rowCount() > 0;
        const int sample = std::min(d.rowCount(), 200);
        for (int r = 0; r < sample; ++r) {
            const QVariant v = d.value(r, f);
            const QString s = variantText(v);
            wmax = std::max(wmax, textWidth(s));
            if (!s.isEmpty()) {
                if (!isNumericVariant(v)) allNumbers = false;
                else if (std::fabs(v.toDouble() - std::round(v.toDouble())) > 1e-9) c.decimals = true;
            }
        }
        c.number = allNumbers;
        c.right = f < aligns.size() ? aligns.at(f).testFlag(Qt::AlignRight) : allNumbers;
        cols.push_back(c);
        weight.push_back(std::clamp(wmax, 4.0, 30.0));
    }
    double total = 0;
    for (double w : weight) total += w;
    double x = 0;
    for (int i = 0; i < cols.size(); ++i) {
        cols[i].x = x;
        cols[i].w = total > 0 ? width * weight[i] / total : 0;
        x += cols[i].w;
    }
    return cols;
}

} // namespace

RenderedReport Report::render() const
{
    if (!m_loaded)
        throw ReportError(QStringLiteral("报表模板未载入"));
    RenderedReport out;
    out.title = m_tmpl.title;
    out.pageWidth = m_tmpl.pageWidth;
    out.pageHeight = m_tmpl.pageHeight;
    out.fontFamily = m_tmpl.fontFamily;
    out.fontSize = m_tmpl.fontSize;

    Evaluator ev(*this, [this](const QString& n) { return dataSet(n); });
    Context ctx;
    ctx.report = this;
    ctx.now = m_printTime.isValid() ? m_printTime : now();

    QVector<const ReportBand*> titles, headers, colHeaders, details, summaries, footers;
    for (const ReportBand& b : m_tmpl.bands) {
        switch (b.type) {
        case BandType::Title: titles << &b; break;
        case BandType::PageHeader: headers << &b; break;
        case BandType::ColumnHeader: colHeaders << &b; break;
        case BandType::Detail: details << &b; break;
        case BandType::Summary: summaries << &b; break;
        case BandType::PageFooter: footers << &b; break;
        }
    }
    double footerH = 0;
    for (auto* b : footers) footerH += b->height;
    const double left = m_tmpl.marginLeft;
    const double top = m_tmpl.marginTop;
    const double limit = m_tmpl.pageHeight - m_tmpl.marginBottom - footerH;
    double y = top;

    const QString name = !m_file.isEmpty() ? QFileInfo(m_file).fileName()
                         : !m_tmpl.title.isEmpty() ? m_tmpl.title : QStringLiteral("报表");
    auto refuse = [&](const QString& what) {
        throw ReportError(QStringLiteral("报表 %1 %2，无法预览或打印").arg(name, what));
    };
    qsizetype items = 0;
    qint64 chars = 0;
    int at = 0; // the page place() appends to
    QVector<qint64> pageChars;

    auto place = [&](const ReportBand& band, double dx = 0, bool advance = true) {
        RenderedPage& page = out.pages.last();
        if (page.items.size() + band.objects.size() > kMaxPageItems)
            refuse(QStringLiteral("第%1页要打印的对象超过%2个").arg(at + 1).arg(kMaxPageItems));
        items += band.objects.size();
        if (items > kMaxItems)
            refuse(QStringLiteral("要打印的对象超过%1个").arg(kMaxItems));
        for (const ReportObject& o : band.objects) {
            RenderedItem it;
            it.object = o;
            it.object.rect.translate(left + dx, y);
            if (it.object.fontFamily.isEmpty()) it.object.fontFamily = m_tmpl.fontFamily;
            if (it.object.fontSize <= 0) it.object.fontSize = m_tmpl.fontSize;
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode)
                it.text = ev.evalText(o.text, o, ctx);
            else if (o.kind == ObjectKind::Picture)
                it.text = o.file.isEmpty() ? ev.evalText(o.text, o, ctx) : o.file;
            chars += o.text.size() + it.text.size();
            pageChars[at] += it.text.size();
            if (chars > kMaxChars)
                refuse(QStringLiteral("的文字超过%1个字符").arg(kMaxChars));
            if (pageChars[at] > kMaxPageChars)
                refuse(QStringLiteral("第%1页的文字超过%2个字符").arg(at + 1).arg(kMaxPageChars));
            page.items.push_back(it);
        }
        if (advance) y += band.height;
    };
    auto startPage = [&]() {
        if (out.pages.size() >= kMaxPages)
            refuse(QStringLiteral("超过%1页").arg(kMaxPages));
        out.pages.push_back({});
        pageChars.push_back(0);
        at = int(out.pages.size()) - 1;
        ctx.page = int(out.pages.size());
        y = top;
        ctx.heading = true;
        if (out.pages.size() == 1)
            for (auto* b : titles) place(*b);
        for (auto* b : headers) place(*b);
        for (auto* b : colHeaders) place(*b);
        ctx.heading = false;
    };

    startPage();
    for (const ReportBand* band : details) {
        const ReportData* d = band->dataset.isEmpty() ? nullptr : dataSet(band->dataset);
        const int rows = band->dataset.isEmpty() ? 1 : (d ? d->rowCount() : 0);
        QVector<AutoColumn> cols;
        ReportBand autoHeader, autoRow, autoTotals;
        // Captions and footers are plain texts, not expressions.
        auto plain = [](QString t) {
            t.replace(QLatin1Char('['), QLatin1Char('('));
            t.replace(QLatin1Char(']'), QLatin1Char(')'));
            return t;
        };
        if (band->autoColumns && d) {
            cols = autoColumns(*d, m_tmpl.contentWidth());
            autoHeader.height = autoRow.height = autoTotals.height = band->height;
            const QStringList footers = d->footers();
            const bool totals = std::any_of(footers.begin(), footers.end(),
                                            [](const QString& f) { return !f.trimmed().isEmpty(); });
            // A banded grid prints its band row above the captions: one cell
            // over each run of neighbouring columns of a band; a column under
            // no band takes both rows for its caption.
            const bool banded = std::any_of(cols.begin(), cols.end(), [](const AutoColumn& c) { return !c.band.isEmpty(); });
            const double capTop = banded ? band->height : 0;
            if (banded) autoHeader.height = 2 * band->height;
            auto headCell = [&](const QRectF& rect, const QString& caption) {
                ReportObject h;
                h.rect = rect;
                h.text = plain(caption);
                h.bold = true;
                h.align = Qt::AlignCenter;
                h.borders = QStringLiteral("all");
                h.fill = QColor(0xee, 0xee, 0xee);
                autoHeader.objects << h;
            };
            for (int i = 0; i < cols.size(); ++i) {
                const AutoColumn& c = cols.at(i);
                if (c.band.isEmpty() || (i > 0 && cols.at(i - 1).band == c.band)) continue;
                int last = i;
                while (last + 1 < cols.size() && cols.at(last + 1).band == c.band) ++last;
                headCell(QRectF(c.x, 0, cols.at(last).x + cols.at(last).w - c.x, band->height), c.band);
            }
            for (const AutoColumn& c : cols) {
                const QRectF rect(c.x, 0, c.w, band->height);
                if (c.band.isEmpty()) headCell(QRectF(c.x, 0, c.w, capTop + band->height), c.caption);
                else headCell(rect.translated(0, capTop), c.caption);
                ReportObject cell;
                cell.rect = rect;
                cell.text = QStringLiteral("[%1.%2]").arg(band->dataset, d->fieldNames().at(c.field));
                cell.borders = QStringLiteral("all");
                if (c.right)
                    cell.align = Qt::AlignRight | Qt::AlignVCenter;
                if (c.number)
                    cell.mask = c.decimals ? QStringLiteral("#,0.00") : QStringLiteral("0");
                autoRow.objects << cell;
                if (totals) {
                    ReportObject f;
                    f.rect = rect;
                    f.text = plain(footers.value(c.field));
                    f.bold = true;
                    f.borders = QStringLiteral("all");
                    f.align = c.right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
                    autoTotals.objects << f;
                }
            }
        }
        const ReportBand& rowBand = band->autoColumns && d ? autoRow : *band;
        if (band->autoColumns && d) {
            if (y + autoHeader.height > limit) startPage();
            place(autoHeader);
        }
        const int across = band->autoColumns ? 1 : band->columns;
        int lineNo = 0;
        const double colWidth = m_tmpl.contentWidth() / across;
        for (int r = 0; r < rows; ++r) {
            const int col = r % across;
            if (col == 0 && y + rowBand.height > limit + 1e-6 && y > top) {
                startPage();
                if (band->autoColumns && d) place(autoHeader);
            }
            if (d) ctx.rows[d] = r;
            ctx.blankRow = d && isBlankRow(*d, r);
            // Blank rows (sorted first or last) are not counted: the lines keep 1, 2, 3 ...
            if (!ctx.blankRow) ++lineNo;
            ctx.line = lineNo;
            place(rowBand, col * colWidth, col == across - 1 || r == rows - 1);
        }
        if (!autoTotals.objects.isEmpty()) {
            if (y + autoTotals.height > limit + 1e-6) {
                startPage();
                place(autoHeader);
            }
            ctx.blankRow = false;
            place(autoTotals);
        }
    }
    ctx.blankRow = false;
    for (const ReportBand* b : summaries) {
        // Totals that move to a page of their own keep the column heads they total.
        if (y + b->height > limit + 1e-6) startPage();
        place(*b);
    }

    // Page footers, now that the page count is known.
    const int total = int(out.pages.size());
    for (int p = 0; p < total; ++p) {
        ctx.page = p + 1;
        at = p;
        y = limit;
        RenderedPage& page = out.pages[p];
        // place() appends to the last page: point it at this one by swapping.
        std::swap(page, out.pages.last());
        for (auto* b : footers) place(*b);
        std::swap(page, out.pages.last());
        for (RenderedItem& it : page.items)
            it.text.replace(kTotalPagesMark, QString::number(total));
    }
    QSet<QString> probed;
    for (const RenderedPage& page : out.pages)
        for (const RenderedItem& it : page.items)
            if (it.object.kind == ObjectKind::Picture && !it.text.isEmpty() && !probed.contains(it.text)) {
                probed.insert(it.text);
                const QString problem = pictureProblem(it.text);
                if (!problem.isEmpty())
                    out.leftOut << QStringLiteral("报表 %1 的").arg(name) + problem;
            }
    return out;
}

QString RenderedReport::toText() const
{
    QStringList pagesText;
    for (const RenderedPage& page : pages) {
        QVector<const RenderedItem*> items;
        for (const RenderedItem& it : page.items)
            if ((it.object.kind == ObjectKind::Text || it.object.kind == ObjectKind::Barcode) && !it.text.isEmpty())
                items << &it;
        std::stable_sort(items.begin(), items.end(), [](const RenderedItem* a, const RenderedItem* b) {
            const long ya = std::lround(a->object.rect.top() * 10), yb = std::lround(b->object.rect.top() * 10);
            if (ya != yb) return ya < yb;
            return a->object.rect.left() < b->object.rect.left();
        });
        QStringList lines;
        long lastY = -1;
        for (const RenderedItem* it : items) {
            const long yy = std::lround(it->object.rect.top() * 10);
            QString t = it->text;
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (lines.isEmpty() || yy != lastY) lines << t;
            else lines.last() += QLatin1Char('\t') + t;
            lastY = yy;
        }
        pagesText << lines.join(QLatin1Char('\n'));
    }
    return pagesText.join(QStringLiteral("\n\f\n"));
}

// --- Painting ---------------------------------------------------------------

namespace {

// Painting works in tenths of a millimetre so that fonts can be given in
// whole pixel sizes on every device.
constexpr double kUnitsPerMm = 10.0;

QFont itemFont(const ReportObject& o)
{
    QFont f(o.fontFamily);
    f.setPixelSize(std::max(1, int(std::lround(o.fontSize * 25.4 / 72.0 * kUnitsPerMm))));
    f.setBold(o.bold);
    f.setItalic(o.italic);
    f.setUnderline(o.underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QRectF units(const QRectF& mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm,
                  mm.height() * kUnitsPerMm);
}

void drawBorders(QPainter& p, const QRectF& r, const ReportObject& o)
{
    if (o.borders.isEmpty()) return;
    QPen pen(o.color);
    pen.setWidthF(o.lineWidth * kUnitsPerMm);
    p.setPen(pen);
    const bool all = o.borders == QLatin1String("all");
    if (all || o.borders.contains(QLatin1Char('l'))) p.drawLine(r.topLeft(), r.bottomLeft());
    if (all || o.borders.contains(QLatin1Char('t'))) p.drawLine(r.topLeft(), r.topRight());
    if (all || o.borders.contains(QLatin1Char('r'))) p.drawLine(r.topRight(), r.bottomRight());
    if (all || o.borders.contains(QLatin1Char('b'))) p.drawLine(r.bottomLeft(), r.bottomRight());
}

void drawText(QPainter& p, const QRectF& r, const RenderedItem& it)
{
    const ReportObject& o = it.object;
    if (o.fill.isValid()) p.fillRect(r, o.fill);
    drawBorders(p, r, o);
    if (it.text.isEmpty()) return;
    const double pad = 0.6 * kUnitsPerMm;
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    QFont f = itemFont(o);
    int flags = int(o.align);
    if (o.wordWrap) {
        flags |= Qt::TextWordWrap;
    } else {
        // A text wider than its box is shrunk a little, then cut.
        QFontMetricsF fm(f);
        double w = fm.horizontalAdvance(it.text);
        int px = f.pixelSize();
        const int minPx = std::max(1, px * 6 / 10);
        while (w > inner.width() && px > minPx) {
            px = std::max(minPx, px * 9 / 10);
            f.setPixelSize(px);
            w = QFontMetricsF(f).horizontalAdvance(it.text);
        }
    }
    p.setFont(f);
    p.setPen(o.color);
    p.save();
    p.setClipRect(r);
    p.drawText(inner, flags, it.text);
    p.restore();
}

void drawPicture(QPainter& p, const QRectF& r, const RenderedItem& it)
{
    if (it.text.isEmpty()) return;
    QImageReader reader(picturePath(it.text));
    const QSize full = reader.size();
    if (!full.isValid() || qint64(full.width()) * full.height() > kMaxPicturePixels) return;
    const QSizeF s = QSizeF(full).scaled(r.size(), Qt::KeepAspectRatio);
    const QRectF target(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                        s.width(), s.height());
    // Read at the size it is drawn on this device, never larger than it is:
    // a printer's page then holds what it prints, not the whole photograph.
    const QSize shown = p.transform().mapRect(target).size().toSize().expandedTo(QSize(1, 1));
    if (shown.width() < full.width() && shown.height() < full.height())
        reader.setScaledSize(shown);
    const QImage img = reader.read();
    if (img.isNull()) return;
    p.drawImage(target, img);
    drawBorders(p, r, it.object);
}

QPageLayout layoutFor(double w, double h)
{
    const bool landscape = w > h;
    const QPageSize size(landscape ? QSizeF(h, w) : QSizeF(w, h), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void Report::paintPage(QPainter& p, const RenderedReport& r, int page, double pxPerMm)
{
    if (page < 0 || page >= r.pages.size()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.scale(pxPerMm / kUnitsPerMm, pxPerMm / kUnitsPerMm);
    for (const RenderedItem& it : r.pages.at(page).items) {
        const ReportObject& o = it.object;
        const QRectF rect = units(o.rect);
        switch (o.kind) {
        case ObjectKind::Text:
            drawText(p, rect, it);
            break;
        case ObjectKind::Line: {
            QPen pen(o.color);
            pen.setWidthF(o.lineWidth * kUnitsPerMm);
            p.setPen(pen);
            p.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        }
        case ObjectKind::Rect: {
            QPen pen(o.color);
            pen.setWidthF(o.lineWidth * kUnitsPerMm);
            p.setPen(o.lineWidth > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            p.drawRect(rect);
            p.setBrush(Qt::NoBrush);
            break;
        }
        case ObjectKind::Picture:
            drawPicture(p, rect, it);
            break;
        case ObjectKind::Barcode:
            paintBarcode(p, rect, o.symbology, it.text, o.showBarcodeText, itemFont(o));
            break;
        }
    }
    p.restore();
}

void Report::paintPages(QPainter& p, QPagedPaintDevice& device, const RenderedReport& r)
{
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < r.pages.size(); ++i) {
        if (i > 0) device.newPage();
        paintPage(p, r, i, pxPerMm);
    }
}

void Report::exportPdf(const QString& path) const
{
    const RenderedReport r = render();
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(r.title);
    writer.setCreator(QStringLiteral("Velko"));
    writer.setPageLayout(layoutFor(r.pageWidth, r.pageHeight));
    QPainter p;
    if (!p.begin(&writer))
        throw ReportError(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path)));
    paintPages(p, writer, r);
    p.end();
    sayLeftOut(r);
}

void Report::sayLeftOut(const RenderedReport& r)
{
    if (r.leftOut.isEmpty()) return;
    showError(ErrorBox::Warning, r.leftOut.join(QLatin1Char('\n')));
}

bool Report::print(bool showDialog, QWidget* parent) const
{
    if (outputHook())
        return outputHook()(*this, showDialog ? OutputKind::PrintDialog : OutputKind::Print);
    const RenderedReport r = render();
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(r.pageWidth, r.pageHeight));
    printer.setDocName(r.title);
    if (showDialog) {
        QPrintDialog dlg(&printer, parent);
        if (runModal(dlg) != QDialog::Accepted) return false;
    }
    QPainter p;
    if (!p.begin(&printer)) return false;
    paintPages(p, printer, r);
    p.end();
    sayLeftOut(r);
    return true;
}

void Report::preview(QWidget* parent) const
{
    if (outputHook()) {
        outputHook()(*this, OutputKind::Preview);
        return;
    }
    ReportPreview dlg(*this, render(), parent);
    // Within the screen's usable area (a 1366x768 screen less its panels).
    QSize size(1000, 760);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    dlg.resize(size);
    runModal(dlg);
}

OutputHook Report::setOutputHook(OutputHook hook)
{
    OutputHook old = outputHook();
    outputHook() = std::move(hook);
    return old;
}

} // namespace velko::report
