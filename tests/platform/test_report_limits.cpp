// Report templates are the operator's own files: a damaged one is refused
// with a message naming it, and one built to exhaust the engine is refused,
// or laid out, previewed and written as a PDF, within seconds and bounded
// memory. Each of those runs in a program of its own (reportchild), whose
// time and peak memory are measured and which is killed when it overruns.
#include "platform/report_engine.h"
#include "childrun.h"
#include "pdftext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace velko;
using namespace velko::report;

// Named apart: the tests of a folder are compiled as one unit.
namespace reportlimits {

namespace {

// A template of one text per band kind, every size given.
QJsonObject soundTemplate()
{
    const QJsonObject text{{"type", "text"}, {"x", 0}, {"y", 0}, {"w", 60}, {"h", 6}, {"text", "[Q.name]"},
                           {"font", QJsonObject{{"size", 9}}}, {"lineWidth", 0.2}};
    return QJsonObject{
        {"format", "velko-report"},
        {"version", 1},
        {"title", "测试单"},
        {"page", QJsonObject{{"width", 210}, {"height", 297}, {"margins", QJsonArray{10, 10, 10, 10}}}},
        {"font", QJsonObject{{"family", "WenQuanYi Micro Hei"}, {"size", 9}}},
        {"bands", QJsonArray{QJsonObject{{"type", "detail"}, {"height", 6}, {"dataset", "Q"}, {"columns", 1},
                                         {"objects", QJsonArray{text}}}}},
    };
}

void writeJson(const QString& path, const QJsonObject& t)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(t).toJson(QJsonDocument::Compact));
}

// Sets the value at a path of keys and array positions ("page/margins/1").
void setAt(QJsonObject& root, const QString& path, const QJsonValue& v)
{
    const QStringList keys = path.split(QLatin1Char('/'));
    std::function<QJsonValue(const QJsonValue&, int)> set = [&](const QJsonValue& at, int i) -> QJsonValue {
        if (i == keys.size())
            return v;
        bool index = false;
        const int n = keys.at(i).toInt(&index);
        if (index) {
            QJsonArray a = at.toArray();
            a[n] = set(a.at(n), i + 1);
            return a;
        }
        QJsonObject o = at.toObject();
        o[keys.at(i)] = set(o.value(keys.at(i)), i + 1);
        return o;
    };
    root = set(root, 0).toObject();
}

} // namespace

// Every size of a template is a number within what the designer offers,
// and its version the one this program writes; anything else refuses the
// template with a message naming it, before anything is laid out.
TEST(ReportTemplateFile, DamagedSizesAndOtherVersionsAreRefusedNamingTheTemplate)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cgjh.fr3"));
    const struct {
        const char* path;
        QJsonValue value;
        const char* said; // empty: the template reads
    } cases[] = {
        {"version", 99, "版本“99”不能识别"},
        {"version", "1", "版本“1”不能识别"},
        {"version", 1.5, "版本“1.5”不能识别"},
        {"page/width", "NaN", "页面宽度“NaN”不是数字"},
        {"page/width", "Infinity", "页面宽度“Infinity”不是数字"},
        {"page/height", "297", "页面高度“297”不是数字"},
        {"page/height", QJsonValue::Null, "页面高度“null”不是数字"},
        {"page/width", 1e6, "页面宽度“1e+06”超出范围"},
        {"page/margins/1", "NaN", "页边距“NaN”不是数字"},
        {"font/size", "大", "字号“大”不是数字"},
        {"bands/0/height", "NaN", "第1个区域 高度“NaN”不是数字"},
        {"bands/0/columns", "two", "第1个区域 列数“two”不是数字"},
        {"bands/0/objects/0/w", "NaN", "第1个区域第1个对象 宽度“NaN”不是数字"},
        {"bands/0/objects/0/x", true, "第1个区域第1个对象 横坐标“true”不是数字"},
        {"bands/0/objects/0/h", 1e300, "第1个区域第1个对象 高度“1e+300”超出范围"},
        {"bands/0/objects/0/font/size", "-inf", "第1个区域第1个对象 字号“-inf”不是数字"},
        {"bands/0/objects/0/font/size", 1e9, "第1个区域第1个对象 字号“1e+09”超出范围"},
        {"bands/0/objects/0/lineWidth", "0.2mm", "第1个区域第1个对象 线宽“0.2mm”不是数字"},
        {"version", 1, ""},
        {"page/width", 2000, ""},
        {"bands/0/objects/0/x", 2000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " = " + QJsonDocument(QJsonArray{c.value}).toJson().toStdString());
        QJsonObject t = soundTemplate();
        setAt(t, QString::fromLatin1(c.path), c.value);
        writeJson(file, t);
        Report r;
        const QString said = QString::fromUtf8(c.said);
        try {
            r.loadFromFile(file);
            EXPECT_TRUE(said.isEmpty()) << "read";
        } catch (const ReportError& e) {
            EXPECT_FALSE(said.isEmpty()) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("cgjh.fr3"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(said)) << e.message().toStdString();
        }
    }
    // Templates saved before the version was written read as they did.
    QJsonObject old = soundTemplate();
    old.remove("version");
    writeJson(file, old);
    Report r;
    EXPECT_NO_THROW(r.loadFromFile(file));
}

// A template that is not JSON is refused in the operator's language, naming
// the template and the line and column where it breaks; the JSON reader's
// own words are kept for the error log.
TEST(ReportTemplateFile, BrokenJsonIsRefusedInChineseSayingWhereItBreaks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("nested.fr3"));
    // The damage is on the third line, after a text in Chinese: the column counts characters.
    const QByteArray head = "{\n\"format\":\"velko-report\",\n";
    const struct {
        QByteArray third;
        QJsonParseError::ParseError code;
        const char* said;
        int column; // 0: no place is said
    } cases[] = {
        {R"("title":"测试" "page":{}})", QJsonParseError::UnterminatedObject, "对象没有结束", 15},
        {R"("title" "测试"})", QJsonParseError::MissingNameSeparator, "缺少冒号", 10},
        {R"("bands":[{}, {}})", QJsonParseError::UnterminatedArray, "数组没有结束", 17},
        {R"("bands":[{} {}]})", QJsonParseError::MissingValueSeparator, "缺少逗号", 14},
        {R"("title":tru})", QJsonParseError::IllegalValue, "不能识别的值", 10},
        {R"("version":1)", QJsonParseError::TerminationByNumber, "文件在数字处意外结束", 12},
        {R"("version":1e})", QJsonParseError::IllegalNumber, "数字写法不正确", 13},
        {R"("title":"\uZZZZ"})", QJsonParseError::IllegalEscapeSequence, "转义字符不正确", 12},
        {"\"title\":\"\xff\"}", QJsonParseError::IllegalUTF8String, "不是有效的UTF-8编码", 10},
        {R"("title":"测试)", QJsonParseError::UnterminatedString, "字符串没有结束", 12},
        {R"("title":"测试",})", QJsonParseError::MissingObject, "逗号后缺少内容", 15},
        {"\"bands\":" + QByteArray(2000, '['), QJsonParseError::DeepNesting, "嵌套层数太多", 1033},
        {R"("title":"测试"} 多余)", QJsonParseError::GarbageAtEnd, "结尾有多余的内容", 15},
    };
    for (const auto& c : cases) {
        const QByteArray json = head + c.third;
        QJsonParseError qt;
        QJsonDocument::fromJson(json, &qt);
        SCOPED_TRACE(qt.errorString().toStdString());
        ASSERT_EQ(qt.error, c.code) << "the case breaks otherwise than meant";
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(json);
        }
        Report r;
        try {
            r.loadFromFile(file);
            ADD_FAILURE() << "read";
        } catch (const ReportError& e) {
            const QString said = e.message();
            EXPECT_TRUE(said.contains(QStringLiteral("nested.fr3"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("第3行第%1列").arg(c.column))) << said.toStdString();
            // Nothing in English but the template's name (and the name of the encoding).
            QString rest = said;
            rest.remove(QStringLiteral("nested.fr3")).remove(QStringLiteral("UTF-8"));
            EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << said.toStdString();
            EXPECT_TRUE(e.detail().contains(qt.errorString())) << e.detail().toStdString();
        }
    }
    // Good JSON that is not an object is no template, and said so in Chinese too.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[1, 2]");
    }
    Report r;
    try {
        r.loadFromFile(file);
        ADD_FAILURE() << "read";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nested.fr3 不是报表模板"))) << e.message().toStdString();
    }
}

namespace {

const QByteArray kHead = R"({"format":"velko-report","version":1,"title":"测试","page":{"width":210,"height":297,)"
                         R"("margins":[10,10,10,10]},)";

// A template of `head`, `unit` `times` times (separated by commas) and
// `tail`, written as it is made.
void writeRepeated(const QString& path, const QByteArray& head, const QByteArray& unit, qint64 times,
                   const QByteArray& tail)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray chunk = kHead + head;
    for (qint64 i = 0; i < times; ++i) {
        if (i > 0)
            chunk += ',';
        chunk += unit;
        if (chunk.size() > (1 << 20)) {
            ASSERT_EQ(f.write(chunk), chunk.size());
            chunk.clear();
        }
    }
    chunk += tail;
    ASSERT_EQ(f.write(chunk), chunk.size());
}

std::function<void(const QString&)> bands(const QByteArray& json, const QByteArray& variables = "{}")
{
    return [=](const QString& p) { writeRepeated(p, R"("variables":)" + variables + R"(,"bands":)", json, 1, "}"); };
}

const QByteArray kRowText = R"({"type":"text","x":0,"y":0,"w":40,"h":5,"text":"[Q.name]"})";

struct LimitCase {
    const char* name;
    std::function<void(const QString&)> make;
    int rows;         // rows of the dataset "Q"
    const char* word; // beside the template's name in the refusal; empty: it prints
    int pages;        // the pages it prints; 0: not counted
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

std::vector<LimitCase> limitCases()
{
    // A page header taller than the page: every row starts a page.
    const QByteArray pagePerRow =
        R"([{"type":"pageHeader","height":300,"objects":[{"type":"text","x":0,"y":0,"w":80,"h":6,"text":"第[Page#]页"}]},)"
        R"({"type":"detail","height":6,"dataset":"Q","objects":[)" + kRowText + "]}]";
    return {
        {"MillionTextObjects",
         [](const QString& p) {
             writeRepeated(p, R"("bands":[{"type":"title","height":10,"objects":[)",
                           R"({"type":"text","x":1,"y":1,"w":5,"h":5,"text":"字"})", 1'000'000, "]}]}");
         },
         0, "太大", 0},
        {"MillionObjectsInAFewBytes",
         [](const QString& p) { writeRepeated(p, R"("bands":[{"type":"title","objects":[)", "{}", 1'000'000, "]}]}"); },
         0, "太多", 0},
        // One text of 4,000 expressions, each a thousand characters.
        {"TextExpandingToMillions",
         [](const QString& p) {
             writeRepeated(p, R"("variables":{"note":")" + QByteArray(1000, 'x') +
                                  R"("},"bands":[{"type":"title","height":100,"objects":[{"type":"text","x":0,"y":0,"w":190,"h":100,"wrap":true,"text":")",
                           "[note]", 4000, R"("}]}]})");
         },
         0, "文字超过", 0},
        {"EveryRowOnAPageOfItsOwn", bands(pagePerRow), 20'000, "超过5000页", 0},
        {"AllRowsOnOnePage",
         bands(R"([{"type":"detail","height":0,"dataset":"Q","objects":[)" + kRowText + "," + kRowText + "," + kRowText +
               "]}]"),
         20'000, "第1页要打印的对象超过", 0},
        {"ThousandsOfObjectsEachRow",
         [](const QString& p) {
             writeRepeated(p, R"("bands":[{"type":"detail","height":100,"dataset":"Q","objects":[)", kRowText, 5000,
                           "]}]}");
         },
         1000, "要打印的对象超过", 0},
        // Within the bounds: printed whole, the preview drawing only what it shows.
        {"ThousandsOfPages", bands(pagePerRow), 2500, "", 2501},
        {"TotalOnEveryRow",
         bands(R"([{"type":"detail","height":5,"dataset":"Q","objects":[)"
               R"({"type":"text","x":40,"y":0,"w":40,"h":5,"text":"[SUM(Q.je)]"}]}])"),
         20'000, "", 0},
        {"PageOfTheLargestSize",
         [](const QString& p) {
             writeRepeated(p, R"("bands":[{"type":"title","height":1900,"objects":[)",
                           R"({"type":"text","x":0,"y":0,"w":1900,"h":1900,"font":{"size":72},"text":"大"})", 1, "]}]}");
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray json = f.readAll();
             json.replace(R"("width":210,"height":297)", R"("width":2000,"height":2000)");
             f.resize(0);
             f.write(json);
         },
         0, "", 1},
    };
}

enum class Output { Preview, Pdf };

struct LimitParam {
    LimitCase c;
    Output out;
};

void PrintTo(const LimitParam& p, std::ostream* os) { *os << p.c.name << (p.out == Output::Pdf ? "Pdf" : "Preview"); }

std::vector<LimitParam> limitParams()
{
    std::vector<LimitParam> out;
    for (const LimitCase& c : limitCases())
        for (Output o : {Output::Preview, Output::Pdf})
            out.push_back({c, o});
    return out;
}

class ReportLimits : public ::testing::TestWithParam<LimitParam> {};

} // namespace

TEST_P(ReportLimits, EndsWithinSecondsAndBoundedMemory)
{
    QTemporaryDir dir;
    const LimitCase& c = GetParam().c;
    const Output out = GetParam().out;
    const QString path = dir.filePath(QStringLiteral("%1.fr3").arg(QLatin1String(c.name)));
    c.make(path);
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const test::ChildOutcome o =
        test::runProgram(QStringLiteral(VELKO_REPORT_CHILD),
                         {path, QString::number(c.rows), out == Output::Pdf ? QStringLiteral("pdf") : QStringLiteral("preview"), pdf},
                         30 * test::kSanitizerSlowdown, 1024 * 1024 * test::kSanitizerMemory);
    ASSERT_TRUE(o.finished) << "stopped after " << o.seconds << " s at " << o.peakKb << " kB";
    EXPECT_LT(o.seconds, 5.0 * test::kSanitizerSlowdown);
    EXPECT_LT(o.peakKb, 300 * 1024 * test::kSanitizerMemory) << "peak " << o.peakKb << " kB";
    const QString word = QString::fromUtf8(c.word);
    if (!word.isEmpty()) {
        EXPECT_FALSE(o.succeeded);
        EXPECT_TRUE(o.message.contains(QStringLiteral("%1.fr3").arg(QLatin1String(c.name)))) << o.message.toStdString();
        EXPECT_TRUE(o.message.contains(word)) << o.message.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
        return;
    }
    ASSERT_TRUE(o.succeeded) << o.message.toStdString();
    const int pages = out == Output::Pdf ? int(test::pdfPages(pdf, false).size()) : o.message.toInt();
    EXPECT_GT(pages, 0);
    if (c.pages > 0)
        EXPECT_EQ(pages, c.pages);
}

INSTANTIATE_TEST_SUITE_P(Templates, ReportLimits, ::testing::ValuesIn(limitParams()), [](const auto& info) {
    return std::string(info.param.c.name) + (info.param.out == Output::Pdf ? "Pdf" : "Preview");
});

namespace {

// Pixels of the page, rendered by poppler, close to `colour`.
int pixelsOf(const QString& pdf, QColor colour, const QString& dir)
{
    QProcess p;
    const QString prefix = dir + QStringLiteral("/page");
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const QImage page(prefix + QStringLiteral(".png"));
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                 std::abs(c.blue() - colour.blue()) < 40;
        }
    return n;
}

} // namespace

// A picture is drawn at the size it prints; one whose decoded image would
// take more than the printing may (a bitmap of 20,000 by 20,000 pixels, 1.6 GB
// decoded, a few kB on disk) is left out, and the operator told which and why,
// within the time and memory of any other print.
TEST(ReportPictures, ATooLargePictureIsNamedAsLeftOutAndOthersAreDrawn)
{
    QTemporaryDir dir;
    const struct {
        const char* file;
        int side;
        QImage::Format format;
        QColor colour;
        bool drawn;
    } cases[] = {
        {"huge.png", 20000, QImage::Format_Mono, QColor(0, 0, 255), false},
        // The reported case: a bitmap of 50 MB on disk.
        {"huge.bmp", 20000, QImage::Format_Mono, QColor(0, 160, 0), false},
        {"photo.png", 3000, QImage::Format_RGB32, QColor(255, 0, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString picture = dir.filePath(QString::fromLatin1(c.file));
        {
            QImage img(c.side, c.side, c.format);
            if (c.format == QImage::Format_Mono)
                img.setColorTable({c.colour.rgb(), c.colour.rgb()});
            img.fill(c.format == QImage::Format_Mono ? 0u : c.colour.rgb());
            QImageWriter w(picture);
            ASSERT_TRUE(w.write(img)) << w.errorString().toStdString();
        }
        ASSERT_LT(QFileInfo(picture).size(), 60 << 20);
        QJsonObject t = soundTemplate();
        setAt(t, QStringLiteral("bands/0/objects/0"),
              QJsonObject{{"type", "picture"}, {"x", 10}, {"y", 10}, {"w", 80}, {"h", 80},
                          {"file", QDir::toNativeSeparators(picture)}});
        setAt(t, QStringLiteral("bands/0/type"), QStringLiteral("title"));
        setAt(t, QStringLiteral("bands/0/height"), 100);
        const QString path = dir.filePath(QStringLiteral("picture.fr3"));
        writeJson(path, t);
        for (Output out : {Output::Pdf, Output::Preview}) {
            SCOPED_TRACE(out == Output::Pdf ? "pdf" : "preview");
            const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
            QFile::remove(pdf);
            const test::ChildOutcome o = test::runProgram(
                QStringLiteral(VELKO_REPORT_CHILD),
                {path, QStringLiteral("0"), out == Output::Pdf ? QStringLiteral("pdf") : QStringLiteral("preview"), pdf},
                30 * test::kSanitizerSlowdown, 1024 * 1024 * test::kSanitizerMemory);
            ASSERT_TRUE(o.finished) << "stopped after " << o.seconds << " s at " << o.peakKb << " kB";
            EXPECT_LT(o.seconds, 5.0 * test::kSanitizerSlowdown);
            EXPECT_LT(o.peakKb, 300 * 1024 * test::kSanitizerMemory) << "peak " << o.peakKb << " kB";
            ASSERT_TRUE(o.succeeded) << o.message.toStdString();
            const QString leftOut = QStringLiteral("图片“%1”没有打印").arg(QDir::toNativeSeparators(picture));
            if (c.drawn) {
                EXPECT_FALSE(o.message.contains(leftOut)) << o.message.toStdString();
            } else {
                EXPECT_TRUE(o.message.contains(leftOut)) << o.message.toStdString();
                EXPECT_TRUE(o.message.contains(QStringLiteral("picture.fr3"))) << o.message.toStdString();
                EXPECT_TRUE(o.message.contains(QStringLiteral("图片太大（20000×20000像素"))) << o.message.toStdString();
            }
            if (out == Output::Pdf) {
                const int seen = pixelsOf(pdf, c.colour, dir.path());
                ASSERT_GE(seen, 0) << "pdftoppm";
                // 80 mm square at 30 dpi: some 8,900 pixels.
                if (c.drawn)
                    EXPECT_GT(seen, 8000);
                else
                    EXPECT_EQ(seen, 0);
                // The page holds the picture at the size it prints, not the whole of it.
                EXPECT_LT(QFileInfo(pdf).size(), 4 << 20);
            }
        }
    }
}

} // namespace reportlimits
