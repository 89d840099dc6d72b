// The designer on template files of the operator: one it cannot read whole
// is said why and never written; one it read is written only when changed.
#include "platform/report_designer.h"
#include "core/apperror.h"
#include "platform/modal.h"
#include "scriptedprompt.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velko;
using namespace velko::report;

// Named apart: the tests of a folder are compiled as one unit.
namespace reportdesigner {

namespace {

// A layout of 37 objects in three bands, written compactly (the designer
// writes indented JSON, so any write of its own changes the bytes).
QByteArray layoutOf37()
{
    QJsonArray bands;
    int made = 0;
    for (const char* type : {"title", "detail", "summary"}) {
        QJsonArray objects;
        const int count = made == 0 ? 13 : 12;
        for (int i = 0; i < count; ++i, ++made)
            objects.append(QJsonObject{{"type", "text"}, {"x", 2 + i * 5}, {"y", 1}, {"w", 5}, {"h", 5},
                                       {"text", QStringLiteral("字段%1").arg(made)}});
        bands.append(QJsonObject{{"type", type}, {"height", 8}, {"objects", objects}});
    }
    const QJsonObject t{{"format", "velko-report"},
                        {"version", 1},
                        {"title", "销售单"},
                        {"page", QJsonObject{{"width", 210}, {"height", 297}, {"margins", QJsonArray{10, 10, 10, 10}}}},
                        {"bands", bands}};
    return QJsonDocument(t).toJson(QJsonDocument::Compact);
}

struct FileState {
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState&) const = default;
};

// Writes `bytes` dated an hour ago, so that a write in the same second shows.
FileState writeAged(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {};
    f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    f.close();
    return {bytes, QFileInfo(path).lastModified()};
}

FileState stateOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return {f.readAll(), QFileInfo(path).lastModified()};
}

// What the error log was handed.
QStringList& logged()
{
    static QStringList entries;
    return entries;
}

void logEntry(const QString& text, const std::exception*, const QString& detail)
{
    logged() << text + QStringLiteral(" | ") + detail;
}

} // namespace

TEST(ReportDesigner, ATemplateItRefusesIsSaidWhyAndNeverWritten)
{
    QTemporaryDir dir;
    const QByteArray good = layoutOf37();
    QByteArray manyObjects = R"({"format":"velko-report","version":1,"bands":[{"type":"title","objects":[)";
    for (int i = 0; i < 250'000; ++i)
        manyObjects += i ? ",{}" : "{}";
    manyObjects += "]}]}";
    QByteArray otherVersion = good;
    otherVersion.replace(R"("version":1)", R"("version":99)");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"version99.fr3", otherVersion, "版本“99”不能识别"},
        {"half.fr3", good.left(good.size() / 2), "第1行第"},
        {"many.fr3", manyObjects, "区域和对象太多"},
    };
    test::ScriptedPrompt prompt;
    setErrorLog(&logEntry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const FileState before = writeAged(path, c.bytes);
        ASSERT_EQ(before.bytes, c.bytes);
        prompt.clear();
        logged().clear();
        TF_ReportDesigner d(path);
        // Told in Chinese, naming the template and why.
        EXPECT_FALSE(prompt.records().empty());
        const QString told = prompt.records().empty() ? QString() : prompt.records().front().text;
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.name))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.why))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("文件没有改动"))) << told.toStdString();
        EXPECT_FALSE(logged().isEmpty());
        EXPECT_TRUE(d.isRefused());
        // It does not open: the dialog returns at once, never shown.
        bool shown = false;
        QTimer::singleShot(0, &d, [&] {
            shown = d.isVisible();
            d.done(QDialog::Rejected);
        });
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        EXPECT_FALSE(shown);
        // Neither Ctrl+S nor the save routine writes it, changed or not.
        d.show();
        QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(stateOf(path), before);
        EXPECT_FALSE(d.save());
        EXPECT_EQ(stateOf(path), before);
        d.addBand(BandType::Summary);
        EXPECT_FALSE(d.save());
        QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(stateOf(path), before);
        d.hide();
    }
    setErrorLog(static_cast<ErrorLog>(&writeErrorLog));
}

TEST(ReportDesigner, ASaveWithoutAChangeWritesNothingAndAChangedOneSaves)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spxs.fr3"));
    const FileState before = writeAged(path, layoutOf37());
    test::ScriptedPrompt prompt;
    TF_ReportDesigner d(path);
    ASSERT_TRUE(d.wasRead());
    ASSERT_FALSE(d.isRefused());
    EXPECT_EQ(d.design().bands[0].objects.size(), 13);
    d.show();
    QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stateOf(path), before);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(stateOf(path), before);
    EXPECT_TRUE(prompt.records().empty()) << prompt.lastText().toStdString();

    // A change is saved, by the key as by the routine, and reads back.
    d.select(1, 3);
    d.moveSelected(0.5, 0);
    QTest::keyClick(&d, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(d.isModified());
    const FileState saved = stateOf(path);
    EXPECT_NE(saved.bytes, before.bytes);
    TF_ReportDesigner again(path);
    ASSERT_TRUE(again.wasRead());
    EXPECT_DOUBLE_EQ(again.design().bands[1].objects[3].rect.x(), d.design().bands[1].objects[3].rect.x());
    EXPECT_DOUBLE_EQ(again.design().bands[1].objects[3].rect.x(), 2 + 3 * 5 + 0.5);
    EXPECT_EQ(again.design().bands[2].objects.size(), 12);
    d.select(2, 0);
    d.moveSelected(0, 0.5);
    EXPECT_TRUE(d.save());
    EXPECT_NE(stateOf(path).bytes, saved.bytes);
    d.hide();
}

} // namespace reportdesigner
