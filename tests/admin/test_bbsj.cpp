// Report design: the template list and the designer on real template files.
#include "admin/bbsj.h"
#include "qtprint.h"
#include "core/db.h"
#include "fixture.h"
#include "platform/appdir.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_designer.h"
#include "platform/report_install.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velko;
using namespace velko::report;

// Readable failures.

namespace {

// A file that cannot be opened or parsed gives an empty object, not a failure, so callers compare
// contents only after the designer has reported a read or a save.
QJsonObject readJson(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

class BbsjTest : public test::BooksTest {
protected:
    // The base set-up runs first, then the templates are installed, since the tests open them by
    // path through reportPath. TearDown goes the other way round.
    void SetUp() override
    {
        test::BooksTest::SetUp();
        installReportTemplates();
        // Every modal dialog ends up here instead of waiting for a user: its object name is noted,
        // a designer's path is kept too, and Rejected is returned at once. A click that opens a
        // window therefore comes straight back to the test.
        m_old = setModalHandler([this](QDialog& d) {
            opened << d.objectName();
            if (auto* des = qobject_cast<TF_ReportDesigner*>(&d))
                designedPath = des->path();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so the former one is put back before the base class
        // tears down.
        setModalHandler(m_old);
        test::BooksTest::TearDown();
    }
    ModalHandler m_old;
    QStringList opened;
    // Holds the path of the last designer opened; it is not reset between clicks, which is why the
    // tests clear and check opened to see that no window came up.
    QString designedPath;
};

TEST_F(BbsjTest, MovingAnObjectHalfAMillimetreChangesOnlyItsRectangleInTheFile)
{
    const QString file = reportPath(QStringLiteral("txm.fr3"));
    const QJsonObject before = readJson(file);
    TF_ReportDesigner d(file);
    ASSERT_TRUE(d.wasRead());
    // Band 0, object 1: the same two indices pick the object out of the JSON below.
    d.select(0, 1);
    d.moveSelected(0.5, 0);
    ASSERT_TRUE(d.save());
    QJsonObject after = readJson(file);
    QJsonArray bands = after["bands"].toArray();
    QJsonObject band = bands[0].toObject();
    QJsonArray objects = band["objects"].toArray();
    QJsonObject moved = objects[1].toObject();
    const double x = before["bands"].toArray()[0].toObject()["objects"].toArray()[1].toObject()["x"].toDouble();
    EXPECT_EQ(moved["x"].toDouble(), x + 0.5);
    // Put back, the rest of the file is as it was.
    moved["x"] = x;
    // Qt's JSON arrays and objects are values, so moved, objects and band are copies. The restored
    // x reaches after only by being written back level by level, from the object up to the bands.
    objects[1] = moved;
    band["objects"] = objects;
    bands[0] = band;
    after["bands"] = bands;
    EXPECT_EQ(after, before);
}

TEST_F(BbsjTest, CanvasSelectsMovesAndResizesInHalfMillimetres)
{
    const QString file = reportPath(QStringLiteral("txm.fr3"));
    TF_ReportDesigner d(file);
    d.show();
    const QRectF start = d.design().bands[0].objects[2].rect; // the barcode
    // The click needs canvas pixels, while the design's rectangle is in millimetres; objectRect
    // gives the object's place on the canvas.
    const QPoint centre = d.canvas->objectRect(0, 2).center().toPoint();
    QTest::mouseClick(d.canvas, Qt::LeftButton, {}, centre);
    EXPECT_EQ(d.selectedObject(), 2);
    EXPECT_EQ(d.pKind->text(), QStringLiteral("条码"));
    // Arrows move by 0.5 mm; with Shift they resize.
    QTest::keyClick(d.canvas, Qt::Key_Right);
    QTest::keyClick(d.canvas, Qt::Key_Down);
    // Shift+Left narrows the object by 0.5 and must leave x alone, so x still shows just the 0.5
    // of the plain Right key.
    QTest::keyClick(d.canvas, Qt::Key_Left, Qt::ShiftModifier);
    const QRectF r = d.design().bands[0].objects[2].rect;
    EXPECT_DOUBLE_EQ(r.x(), start.x() + 0.5);
    EXPECT_DOUBLE_EQ(r.y(), start.y() + 0.5);
    EXPECT_DOUBLE_EQ(r.width(), start.width() - 0.5);
    EXPECT_DOUBLE_EQ(d.pX->value(), r.x());
    // A drag moves by whole half millimetres.
    const QPoint from = d.canvas->objectRect(0, 2).center().toPoint();
    QTest::mousePress(d.canvas, Qt::LeftButton, {}, from);
    // The drag is 3 mm and up to one pixel more: at a scale of 10 it would be 31 pixels, 3.1 mm,
    // which has to snap to 3. With the 0.5 from the arrow key, x ends at start + 3.5. The event is
    // built by hand so that it carries the left button as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(int(d.canvas->scale() * 3 + 1), 0)),
                     d.canvas->mapToGlobal(QPointF(from + QPoint(int(d.canvas->scale() * 3 + 1), 0))), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(d.canvas, &move);
    QTest::mouseRelease(d.canvas, Qt::LeftButton, {}, from + QPoint(int(d.canvas->scale() * 3 + 1), 0));
    EXPECT_DOUBLE_EQ(d.design().bands[0].objects[2].rect.x(), start.x() + 3.5);
    // The properties edit the object.
    d.pW->setValue(20);
    EXPECT_DOUBLE_EQ(d.design().bands[0].objects[2].rect.width(), 20);
    EXPECT_TRUE(d.isModified());
}

TEST_F(BbsjTest, AddDeleteInsertAndSaveAnEmptyDesignOfAMissingFile)
{
    const QString file = reportPath(QStringLiteral("新报表.fr3"));
    TF_ReportDesigner d(file);
    EXPECT_FALSE(d.wasRead());
    d.setFieldNames(QStringLiteral("frxDBDataset1"), {QStringLiteral("g_name")});
    // The count is taken before adding, so the test does not depend on how many bands a design
    // without a file starts with.
    const int bands = int(d.design().bands.size());
    d.addBand(BandType::Summary);
    EXPECT_EQ(d.design().bands.size(), bands + 1);
    EXPECT_EQ(d.design().bands.last().type, BandType::Summary);
    d.select(0);
    d.addObject(ObjectKind::Text);
    ASSERT_EQ(d.design().bands[0].objects.size(), 1);
    d.insertExpression(QStringLiteral("[frxDBDataset1.g_name]"));
    EXPECT_EQ(d.design().bands[0].objects[0].text, QStringLiteral("文本[frxDBDataset1.g_name]"));
    d.addObject(ObjectKind::Barcode);
    // The object added last is the selected one, so this removes the barcode and leaves the text,
    // which the saved file must then hold as object 0.
    d.deleteSelected();
    EXPECT_EQ(d.design().bands[0].objects.size(), 1);
    ASSERT_TRUE(d.save());
    TF_ReportDesigner again(file);
    EXPECT_TRUE(again.wasRead());
    EXPECT_EQ(again.design().bands[0].objects[0].text, QStringLiteral("文本[frxDBDataset1.g_name]"));
    // This second designer got no setFieldNames call, yet it must still offer the field.
    EXPECT_TRUE(again.insertableExpressions().contains(QStringLiteral("[frxDBDataset1.g_name]")));

    // A file that cannot be written is named, and the design stays modified.
    TF_ReportDesigner nowhere(programPath(QStringLiteral("report/没有的文件夹/x.fr3")));
    // The band makes the design modified first; without a change, the isModified check after the
    // failed save would prove nothing.
    nowhere.addBand(BandType::Title);
    EXPECT_FALSE(nowhere.save());
    EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("x.fr3")));
    EXPECT_TRUE(nowhere.isModified());
}

TEST_F(BbsjTest, ListByKindRebuildAndDesign)
{
    TF_Bbsj w;
    w.show();
    struct Case {
        int item;
        // Item 0 lists every template: the other five counts, 13 + 6 + 28 + 32 + 17, add up to its
        // 96.
        int rows;
    } cases[] = {{0, 96}, {4, 13}, {5, 6}, {1, 28}, {2, 32}, {3, 17}};
    for (const Case& c : cases) {
        w.comLx->setCurrentIndex(c.item);
        EXPECT_EQ(w.cxGrid1View->rowCount(), c.rows) << c.item;
    }
    w.comLx->setCurrentIndex(4);
    EXPECT_EQ(w.cxGrid1View->cellText(0, QStringLiteral("b_file")), QStringLiteral("jxctjmxb.fr3"));
    QTest::mouseClick(w.btnDesign, Qt::LeftButton);
    EXPECT_EQ(designedPath, reportPath(QStringLiteral("jxctjmxb.fr3")));

    // Lost rows come back; with none, designing does nothing.
    execSql(QStringLiteral("delete from jxc_bbgl"));
    w.setBbList();
    // The earlier click left the designer's name here; it has to go for the empty check to speak
    // of the next click alone.
    opened.clear();
    QTest::mouseClick(w.btnDesign, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    // The answer is queued before the click because the question is asked and answered inside it.
    m_prompt.answerYes();
    QTest::mouseClick(w.btnRead, Qt::LeftButton);
    // The list still stands on item 4 and shows its 13 rows, while the table has all 96 back.
    EXPECT_EQ(w.cxGrid1View->rowCount(), 13);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bbgl")), QStringLiteral("96"));
}

} // namespace
