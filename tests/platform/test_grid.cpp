/*
 * Drives Grid over small models held in memory and checks what it shows and what it writes to
 * files. The goods tests share four rows whose totals are known; the document tests bring rows of
 * their own and attach the model themselves once it is filled. A test changes the grid or its
 * model, then reads the result through the grid's own calls, through the model behind its view, or
 * from a saved layout or exported workbook. Files go through path(), so they stay in the folder of
 * the test fixture. Sorting and filtering change what is shown and not the model, so shown rows
 * and source rows must be kept apart in every expectation.
 */
#include "fixture.h"
#include "qtprint.h"
#include "outsidesheet.h"
#include "xlsxmerges.h"
#include "platform/grid.h"
#include "platform/gridbands.h"
#include "platform/modal.h"
#include "platform/workbook.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

using namespace velko;


namespace {

// Goods rows: code (text), name, quantity and amount (numbers), a remark.
void fillGoods(QStandardItemModel& m)
{
    const QStringList fields{"g_sn", "g_name", "gl_sl", "gl_je", "g_bz"};
    const QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                               QStringLiteral("金额"), QStringLiteral("备注")};
    // clear() drops the headers along with the rows, so captions and field names are set again
    // below. That lets a test call this function a second time on a model a grid already shows, as
    // a reload.
    m.clear();
    m.setColumnCount(int(fields.size()));
    for (int c = 0; c < fields.size(); ++c) {
        m.setHeaderData(c, Qt::Horizontal, captions[c]);
        // The tests address columns by this field name, while the caption above is what the user
        // reads.
        m.setHeaderData(c, Qt::Horizontal, fields[c], kFieldNameRole);
    }
    struct R {
        const char* sn;
        QString name;
        double sl;
        double je;
        QString bz;
    };
    // The expectations below rest on these numbers: the quantities add up to 9 + 10 - 2.5 + 100 =
    // 116.5 and the amounts to 1234.5 + 20.25 - 3 + 0.125 = 1251.875. The amount 0.125 tells a
    // stored value from a shown one, since two decimals make it 0.13. A001 has 苹果 in its remark
    // but not in its name, which tells a filter on the name from one on both. Changing a row means
    // working all of this out again.
    const QList<R> rows{{"0009", QStringLiteral("红富士苹果"), 9, 1234.5, "Fresh"},
                        {"0010", QStringLiteral("香蕉"), 10, 20.25, QStringLiteral("进口")},
                        {"0100", QStringLiteral("苹果汁"), -2.5, -3, QString()},
                        {"A001", "Apple Pie", 100, 0.125, QStringLiteral("苹果")}};
    for (const R& r : rows) {
        QList<QStandardItem*> items;
        items << new QStandardItem(QString::fromLatin1(r.sn)) << new QStandardItem(r.name);
        auto* sl = new QStandardItem;
        // Stored as a double under the display role; the constructor that takes a string would
        // keep text, and the column would then sort as text.
        sl->setData(r.sl, Qt::DisplayRole);
        auto* je = new QStandardItem;
        je->setData(r.je, Qt::DisplayRole);
        items << sl << je << new QStandardItem(r.bz);
        // The model takes ownership of the items, so nothing here deletes them.
        m.appendRow(items);
    }
}

class GridTest : public velko::test::ProgramDirTest {
protected:
    void SetUp() override
    {
        // The base class sets up first, and in TearDown it goes last, so the test's own parts live
        // inside its folder.
        ProgramDirTest::SetUp();
        fillGoods(m_model);
        m_grid.setModel(&m_model);
    }
    void TearDown() override
    {
        // The modal handler is global and may hold references to this test or to its locals, so it
        // must be gone before the next test runs.
        setModalHandler({});
        ProgramDirTest::TearDown();
    }
    // Reads the code column from top to bottom as shown, so one comparison checks both which rows
    // pass the filter and how they are sorted.
    QStringList shownCodes() const
    {
        QStringList out;
        for (int r = 0; r < m_grid.rowCount(); ++r)
            out << m_grid.cellText(r, "g_sn");
        return out;
    }
    // Declared before the grid and so destroyed after it: the grid works on this model through a
    // pointer.
    QStandardItemModel m_model;
    Grid m_grid;
};

} // namespace

TEST_F(GridTest, QuickFilterMatchesTrimmedTextInAnyChosenColumn)
{
    m_grid.setFilterFields({"g_sn", "g_name", "g_bz"});
    struct Case {
        QString text;
        QStringList codes;
    };
    // Worked through for "01": it stands inside 0010, 0100 and A001 but not in 0009. For 苹果, the
    // first two rows match by name and A001 by its remark alone.
    const QList<Case> cases{
        {QStringLiteral("  苹果 "), {"0009", "0100", "A001"}}, // name or remark, trimmed
        {"apple", {"A001"}},                                    // letter case ignored
        {"FRESH", {"0009"}},
        {"01", {"0010", "0100", "A001"}},                      // anywhere in the code
        {"1234", {}},                                          // amount is not a filtered column
        {"%", {}},                                             // no pattern characters
        {"", {"0009", "0010", "0100", "A001"}},
    };
    for (const Case& c : cases) {
        m_grid.setFilterText(c.text);
        EXPECT_EQ(shownCodes(), c.codes) << c.text.toStdString();
    }
    // The same "1234" that found nothing above now finds 0009 through its amount of 1234.5.
    m_grid.setFilterFields({});
    m_grid.setFilterText("1234");
    EXPECT_EQ(shownCodes(), QStringList{"0009"}); // no chosen columns: all of them
}

TEST_F(GridTest, FooterSumsCountsAndTextsFollowTheShownRows)
{
    // The footer row starts hidden, and the first footer given to a column brings it up.
    EXPECT_FALSE(m_grid.isFooterVisible());
    m_grid.setFooterText("g_sn", QStringLiteral("商品合计:"));
    EXPECT_TRUE(m_grid.isFooterVisible());
    m_grid.setFooterCount("g_name", QStringLiteral("记录数："));
    m_grid.setFooterSum("gl_sl", "#,0.00;-#,0.00");
    m_grid.setFooterSum("gl_je");
    m_grid.setColumnMask("gl_je", "#,0.00;-#,0.00");

    EXPECT_EQ(m_grid.footerText("g_sn"), QStringLiteral("商品合计:"));
    EXPECT_EQ(m_grid.footerText("g_name"), QStringLiteral("记录数：4"));
    // 9 + 10 - 2.5 + 100, formatted with the mask given to the footer itself.
    EXPECT_EQ(m_grid.footerText("gl_sl"), "116.50");
    EXPECT_EQ(m_grid.footerText("gl_je"), "1,251.88"); // the column's mask when the footer has none
    // The value behind the footer is not rounded: 1251.875 here, while the text above shows
    // 1,251.88.
    EXPECT_DOUBLE_EQ(m_grid.footerValue("gl_je"), 1251.875);
    EXPECT_TRUE(m_grid.isFooterRed("gl_sl"));
    EXPECT_EQ(m_grid.footerText("g_bz"), "");

    m_grid.setFilterFields({"g_name"});
    // Leaves 0009 and 0100, so the quantities give 9 - 2.5 = 6.5 and the amounts 1234.5 - 3 =
    // 1231.5. A001 drops out because the remark is not searched here.
    m_grid.setFilterText(QStringLiteral("苹果"));
    EXPECT_EQ(m_grid.footerText("g_name"), QStringLiteral("记录数：2"));
    EXPECT_EQ(m_grid.footerText("gl_sl"), "6.50");
    EXPECT_EQ(m_grid.footerText("gl_je"), "1,231.50");

    // New rows in the model count at once.
    m_model.appendRow({new QStandardItem("B"), new QStandardItem(QStringLiteral("苹果干"))});
    // The appended row holds a code and a name and no numbers; its name contains 苹果, so it passes
    // the filter still in force and the count goes from 2 to 3.
    EXPECT_EQ(m_grid.footerText("g_name"), QStringLiteral("记录数：3"));

    m_grid.setFooterRed("gl_sl", false);
    EXPECT_FALSE(m_grid.isFooterRed("gl_sl"));
    // Taking one column's footer away leaves its text empty.
    m_grid.clearFooter("gl_sl");
    EXPECT_EQ(m_grid.footerText("gl_sl"), "");
}

TEST_F(GridTest, MaskedColumnsShowFormattedNumbersAndSortByValue)
{
    m_grid.setColumnMask("gl_je", "#,0.00;-#,0.00");
    EXPECT_EQ(m_grid.cellText(0, "gl_je"), "1,234.50");
    // The view's model is the one the grid puts over the source, so it yields the masked text; -3
    // takes the negative section and shows as -3.00.
    EXPECT_EQ(m_grid.view()->model()->index(2, 3).data().toString(), "-3.00");

    m_grid.sortBy("gl_sl", Qt::AscendingOrder); // numbers, not texts: -2.5, 9, 10, 100
    EXPECT_EQ(shownCodes(), (QStringList{"0100", "0009", "0010", "A001"}));
    m_grid.sortBy("g_name", Qt::DescendingOrder);
    EXPECT_EQ(m_grid.cellText(0, "g_name"), QStringLiteral("香蕉"));

    // A handler that sorts elsewhere leaves the model's order.
    QString askedField;
    Qt::SortOrder askedOrder = Qt::AscendingOrder;
    // Returning true tells the grid that the sorting has been done elsewhere, so it must not sort
    // the rows itself.
    m_grid.setSortHandler([&](const QString& f, Qt::SortOrder o) {
        askedField = f;
        askedOrder = o;
        return true;
    });
    // Field names are matched whatever their letter case, and the handler is given the name as the
    // model spells it.
    m_grid.sortBy("GL_JE", Qt::DescendingOrder);
    EXPECT_EQ(askedField, "gl_je");
    EXPECT_EQ(askedOrder, Qt::DescendingOrder);
    // The earlier sort by name is dropped as well: with the handler in charge, the rows stand as
    // the source holds them.
    EXPECT_EQ(shownCodes(), (QStringList{"0009", "0010", "0100", "A001"}));
}

TEST_F(GridTest, ColumnVisibilityCaptionsAndExportRows)
{
    m_grid.hideColumns({"g_bz"});
    m_grid.setCaption("gl_sl", QStringLiteral("入库数量"));
    m_grid.moveColumn("g_name", 0);
    m_grid.setColumnMask("gl_je", "#,0.00;-#,0.00");
    EXPECT_FALSE(m_grid.isColumnVisible("g_bz"));
    EXPECT_TRUE(m_grid.isColumnVisible("G_NAME"));
    // Lists the shown columns from left to right, so the moved name comes first and the hidden
    // remark is missing. The header and the rows of the export follow this same order.
    EXPECT_EQ(m_grid.visibleFields(), (QStringList{"g_name", "g_sn", "gl_sl", "gl_je"}));
    EXPECT_EQ(m_grid.exportHeader(),
              (QStringList{QStringLiteral("商品名称"), QStringLiteral("商品编号"), QStringLiteral("入库数量"), QStringLiteral("金额")}));
    const QList<QVariantList> rows = m_grid.exportRows();
    ASSERT_EQ(rows.size(), 4);
    // The quantity has no mask and goes out as stored; the code stays text, or its leading zeros
    // would be lost.
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("红富士苹果"), "0009", 9.0, 1234.5}));
    EXPECT_EQ(rows[3][3].toDouble(), 0.13); // the value the cell shows
    EXPECT_EQ(rows[3][1].typeId(), QMetaType::QString);

    m_grid.setColumnVisible("g_bz", true);
    EXPECT_EQ(m_grid.visibleFields().size(), 5);
}

// Amounts shown with a currency sign go out as the numbers they show.
TEST_F(GridTest, ExportRowsDropTheCurrencySign)
{
    struct Case { QString mask; double first, last; };
    // The last amount, 0.125, shows how the mask decides the exported number: 0.13 with two
    // decimals, 0.1 with one. The first, 1234.5, needs a single decimal and is the same under all
    // three masks.
    for (const Case& c : {Case{QStringLiteral("￥,0.00;-￥,0.00"), 1234.5, 0.13},
                          Case{QStringLiteral("$,0.0;-$,0.0"), 1234.5, 0.1},
                          Case{QStringLiteral("#,0.00;-#,0.00"), 1234.5, 0.13}}) {
        SCOPED_TRACE(c.mask.toStdString());
        m_grid.setColumnMask("gl_je", c.mask);
        // An exported row holds the visible columns in their shown order, so the position has to
        // be looked up among those and not in the model.
        const int col = int(m_grid.visibleFields().indexOf("gl_je"));
        ASSERT_GE(col, 0);
        const QList<QVariantList> rows = m_grid.exportRows();
        ASSERT_EQ(rows.size(), 4);
        // The type matters as much as the value: text such as "￥1,234.50" could not be added up in
        // a spreadsheet.
        EXPECT_EQ(rows[0][col].typeId(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(rows[0][col].toDouble(), c.first);
        EXPECT_DOUBLE_EQ(rows[2][col].toDouble(), -3); // "-￥3.00"
        EXPECT_DOUBLE_EQ(rows[3][col].toDouble(), c.last);
    }
}

TEST_F(GridTest, ExportThenReadBackBothFormats)
{
    m_grid.hideColumns({"g_bz"});
    m_grid.setColumnMask("gl_je", "#,0.00;-#,0.00");
    m_grid.setFilterFields({"g_name"});
    m_grid.setFilterText(QStringLiteral("苹果"));
    for (const char* suffix : {"xlsx", "xls"}) {
        const QString file = path(QStringLiteral("导出.") + QLatin1String(suffix));
        QString error;
        // The suffix of the file name decides the format, so one grid is written twice and both
        // files must read back the same.
        ASSERT_TRUE(m_grid.exportToFile(file, &error)) << error.toStdString();
        SheetData s;
        ASSERT_TRUE(readWorkbookSheet(file, s, &error)) << error.toStdString();
        EXPECT_EQ(s.header, (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                                         QStringLiteral("金额")}));
        ASSERT_EQ(s.rows.size(), 2) << suffix;
        // The amount reads back as 1234.5 and not 1,234.50: the cell holds a number, without the
        // thousands separator of the mask. The code is a text cell and keeps its zeros.
        EXPECT_EQ(s.rows[0], (QStringList{"0009", QStringLiteral("红富士苹果"), "9", "1234.5"}));
        EXPECT_EQ(s.rows[1], (QStringList{"0100", QStringLiteral("苹果汁"), "-2.5", "-3"}));
    }
}

TEST_F(GridTest, ExportDialogAddsTheSuffixOfTheChosenFilter)
{
    // Takes the place of the user: the handler gets the dialog, makes the choices and returns the
    // result. The name chosen has no suffix, so the one in the written path can come only from the
    // selected filter.
    setModalHandler([this](QDialog& d) {
        auto& fd = dynamic_cast<QFileDialog&>(d);
        EXPECT_EQ(fd.nameFilters(), (QStringList{"(*.xlsx)", "(*.xls)"}));
        fd.selectNameFilter("(*.xls)");
        fd.selectFile(path("list"));
        return int(QDialog::Accepted);
    });
    const QString written = m_grid.exportToExcel();
    EXPECT_EQ(written, path("list.xls"));
    SheetData s;
    EXPECT_TRUE(readWorkbookSheet(written, s));
    EXPECT_EQ(s.rows.size(), 4);
}

TEST_F(GridTest, LayoutRoundTripThroughTheIniFile)
{
    m_grid.setColumnVisible("g_bz", false);
    m_grid.setColumnWidth("g_name", 217);
    m_grid.moveColumn("gl_je", 0);
    m_grid.sortBy("gl_sl", Qt::DescendingOrder);
    QString error;
    ASSERT_TRUE(saveGridLayoutFile("spxxgl", m_grid, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(path("Layout/spxxgl.ini")));

    Grid other;
    // A second grid over the same model starts with the default look, so whatever differs below
    // was read from the file.
    other.setModel(&m_model);
    ASSERT_TRUE(loadGridLayoutFile("spxxgl", other));
    // Loading a layout ends the automatic widths; a later fit would otherwise replace the saved
    // width of 217.
    EXPECT_FALSE(other.autoColumnWidth());
    EXPECT_FALSE(other.isColumnVisible("g_bz"));
    EXPECT_EQ(other.columnWidth("g_name"), 217);
    EXPECT_EQ(other.visibleFields(), (QStringList{"gl_je", "g_sn", "g_name", "gl_sl"}));
    // The sort is part of the layout too: by quantity from high to low, A001 with 100 comes first.
    EXPECT_EQ(other.cellText(0, "g_sn"), "A001");

    // Saving again replaces the file: a column shown again stays shown.
    m_grid.setColumnVisible("g_bz", true);
    ASSERT_TRUE(saveGridLayoutFile("spxxgl", m_grid));
    // The second grid has already hidden g_bz, so a fresh one is needed to show what the new file
    // alone does.
    Grid third;
    third.setModel(&m_model);
    ASSERT_TRUE(loadGridLayoutFile("spxxgl", third));
    EXPECT_TRUE(third.isColumnVisible("g_bz"));
}

TEST_F(GridTest, LoadWithoutASavedLayoutKeepsTheDesign)
{
    m_grid.setColumnVisible("g_bz", false);
    // With no such file the call returns false and changes nothing: the automatic widths and the
    // hidden column stay as they were.
    EXPECT_FALSE(loadGridLayoutFile("nosuchgrid", m_grid));
    EXPECT_TRUE(m_grid.autoColumnWidth());
    EXPECT_FALSE(m_grid.isColumnVisible("g_bz"));
    // Path characters in a name stay inside the Layout folder.
    EXPECT_EQ(gridLayoutPath("../x"), path("Layout/__x.ini"));
}

TEST_F(GridTest, TipsDialogReportsOkAndAlwaysStopsAutomaticWidths)
{
    for (const bool ok : {false, true}) {
        // A new grid for both rounds, because the dialog turns the automatic widths off and the
        // check below needs them on at the start.
        Grid g;
        g.setModel(&m_model);
        ASSERT_TRUE(g.autoColumnWidth());
        // Clicks the button that ends the dialog, then passes on the result the click left in it.
        // That result is what runGridMsg turns into true or false.
        setModalHandler([ok](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("列表信息界面布局调整操作提示"));
            auto* btn = d.findChild<QPushButton*>(ok ? "btnOK" : "btnExit");
            EXPECT_NE(btn, nullptr);
            btn->click();
            return d.result();
        });
        EXPECT_EQ(runGridMsg(g), ok);
        EXPECT_FALSE(g.autoColumnWidth());
    }
    // Both calls must give the same object, hence the comparison of addresses.
    EXPECT_EQ(&F_GridMsg(), &F_GridMsg());
}

TEST_F(GridTest, MultiSelectReturnsSourceRows)
{
    m_grid.setMultiSelect(true);
    m_grid.sortBy("gl_sl", Qt::DescendingOrder); // A001, 0010, 0009, 0100
    EXPECT_EQ(m_grid.selectedRows(), QList<int>{});
    auto* sm = m_grid.view()->selectionModel();
    auto* pm = m_grid.view()->model();
    // Shown row 3 is 0100, row 2 of the source, and shown row 0 is A001, source row 3. The
    // selection is therefore reported as 2 and 3, and not as 0 and 3.
    sm->select(pm->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sm->select(pm->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(m_grid.selectedRows(), (QList<int>{2, 3}));
    // Making a row current replaces the selection of two rows. Row 1 is 0010 in the sorted view
    // and in the source alike.
    m_grid.setCurrentRow(1);
    EXPECT_EQ(m_grid.currentRow(), 1);
    EXPECT_EQ(m_grid.selectedRows(), QList<int>{1});
}

// Goods columns under 商品信息, amounts under 本期, the remark under none.
static void setGoodsBands(Grid& g)
{
    // Bands are set a column at a time by field name; columns given the same caption side by side
    // form one span.
    for (const char* f : {"g_sn", "g_name"})
        setColumnBand(&g, f, QStringLiteral("商品信息"));
    for (const char* f : {"gl_sl", "gl_je"})
        setColumnBand(&g, f, QStringLiteral("本期"));
}

// Writes the spans from left to right as caption:field,field with a space between them. A span
// without a band has an empty caption, so the remark alone reads ":g_bz".
static QString spansText(const Grid& g)
{
    QStringList out;
    for (const GridBandSpan& b : bandSpans(&g))
        out << b.caption + QLatin1Char(':') + b.fields.join(QLatin1Char(','));
    return out.join(QLatin1Char(' '));
}

TEST_F(GridTest, BandsSpanTheirShownColumnsAndMoveAndHideWithThem)
{
    EXPECT_FALSE(hasBands(&m_grid));
    // The widget of the band row is made when the first band is set; until then there is none to
    // find.
    EXPECT_EQ(m_grid.findChild<QWidget*>("gridBands"), nullptr);
    EXPECT_EQ(spansText(m_grid), "");
    setGoodsBands(m_grid);
    // Asks whether it is visible relative to the grid, because the grid itself has not been shown
    // in this test and isVisible() would be false.
    EXPECT_TRUE(m_grid.findChild<QWidget*>("gridBands")->isVisibleTo(&m_grid));
    EXPECT_EQ(spansText(m_grid), QStringLiteral("商品信息:g_sn,g_name 本期:gl_sl,gl_je :g_bz"));
    // Captions stay the column's own.
    EXPECT_EQ(m_grid.exportHeader().first(), QStringLiteral("商品编号"));

    m_grid.setColumnVisible("g_name", false);
    EXPECT_EQ(spansText(m_grid), QStringLiteral("商品信息:g_sn 本期:gl_sl,gl_je :g_bz"));
    m_grid.setColumnVisible("g_sn", false);
    // With its last shown column gone, the whole span disappears.
    EXPECT_EQ(spansText(m_grid), QStringLiteral("本期:gl_sl,gl_je :g_bz"));
    m_grid.setColumnVisible("g_sn", true);
    m_grid.setColumnVisible("g_name", true);

    // Dragged by its header out of its band, a column goes back to its band's edge.
    QHeaderView* h = m_grid.view()->horizontalHeader();
    // moveSection counts in positions on screen, so visualIndex first turns the model's column
    // number into one. Dropped at the far left, gl_je returns to the left edge of its band and now
    // stands before gl_sl.
    h->moveSection(h->visualIndex(3), 0); // gl_je to the front
    EXPECT_EQ(spansText(m_grid), QStringLiteral("商品信息:g_sn,g_name 本期:gl_je,gl_sl :g_bz"));
    // The same to the right: g_sn comes back as the last column of its band, behind g_name.
    h->moveSection(h->visualIndex(0), 4); // g_sn to the end
    EXPECT_EQ(spansText(m_grid), QStringLiteral("商品信息:g_name,g_sn 本期:gl_je,gl_sl :g_bz"));
    // A column of no band dropped inside a band goes to the band's right.
    h->moveSection(h->visualIndex(4), 3); // g_bz between gl_je and gl_sl
    EXPECT_EQ(spansText(m_grid), QStringLiteral("商品信息:g_name,g_sn 本期:gl_je,gl_sl :g_bz"));
    // Within its band it moves freely.
    h->moveSection(h->visualIndex(0), 0);
    // g_sn stood at position 1 after the drag above; a move to 0 stays inside its band, so nothing
    // pulls it back.
    EXPECT_EQ(spansText(m_grid), QStringLiteral("商品信息:g_sn,g_name 本期:gl_je,gl_sl :g_bz"));
}

TEST_F(GridTest, ABandDraggedByItsCellTakesItsColumnsAlong)
{
    setGoodsBands(m_grid);
    m_grid.resize(700, 200);
    // Widths of exactly 100 make the pixel positions below predictable, and automatic fitting
    // would change them. The five columns take 500 of the 700 pixels, so they need no scrolling.
    m_grid.setAutoColumnWidth(false);
    for (const QString& f : m_grid.fields())
        m_grid.setColumnWidth(f, 100);
    m_grid.show();
    // The positions mapped below exist only after the grid has been laid out, which showing it and
    // handling the pending events brings about.
    QApplication::processEvents();
    auto* bands = m_grid.findChild<QWidget*>("gridBands");
    ASSERT_NE(bands, nullptr);
    ASSERT_GT(bands->height(), 0);
    // The band row lies above the column headers.
    EXPECT_LT(bands->mapTo(&m_grid, QPoint(0, 0)).y(), m_grid.view()->horizontalHeader()->mapTo(&m_grid, QPoint(0, 0)).y());
    // The left edge of the first column in the band row's coordinates. Whatever stands to the left
    // of the cells is thereby taken into account, and x0 + 250 falls in the third column.
    const int x0 = bands->mapFrom(&m_grid, m_grid.view()->viewport()->mapTo(&m_grid, QPoint(0, 0))).x();
    const int y = bands->height() / 2;
    // 本期 (columns 3 and 4) over the first column: before 商品信息.
    QTest::mousePress(bands, Qt::LeftButton, {}, QPoint(x0 + 250, y));
    // The press at 250 lies in 本期, which covers 200 to 400, and the release at 30 lies in the
    // first column.
    QTest::mouseRelease(bands, Qt::LeftButton, {}, QPoint(x0 + 30, y));
    EXPECT_EQ(spansText(m_grid), QStringLiteral("本期:gl_sl,gl_je 商品信息:g_sn,g_name :g_bz"));
    // And back over the remark: after it.
    QTest::mousePress(bands, Qt::LeftButton, {}, QPoint(x0 + 50, y));
    // 本期 now covers 0 to 200, so 50 picks it up, and 450 lies over the remark, which is still the
    // fifth column.
    QTest::mouseRelease(bands, Qt::LeftButton, {}, QPoint(x0 + 450, y));
    EXPECT_EQ(spansText(m_grid), QStringLiteral("商品信息:g_sn,g_name :g_bz 本期:gl_sl,gl_je"));
    const QImage img = m_grid.grab().toImage();
    const QString dir = qEnvironmentVariable("VELKO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(img.save(dir + "/velko-grid-bands.png"));
}

TEST_F(GridTest, BandsAreSavedWithTheLayout)
{
    setGoodsBands(m_grid);
    m_grid.moveColumn("g_bz", 0);
    m_grid.setColumnVisible("gl_sl", false);
    ASSERT_TRUE(saveGridLayoutFile("bands", m_grid));
    Grid other;
    other.setModel(&m_model);
    ASSERT_TRUE(loadGridLayoutFile("bands", other));
    // No band was set on this grid by hand, so the captions come from the file, together with the
    // order and the hidden column.
    EXPECT_EQ(spansText(other), QStringLiteral(":g_bz 商品信息:g_sn,g_name 本期:gl_je"));
    // A hidden column keeps its band in the file and would return to its place under it when shown
    // again.
    EXPECT_EQ(columnBand(&other, "gl_sl"), QStringLiteral("本期"));
}

TEST_F(GridTest, ABandedGridExportsTwoHeaderRowsWithMergedBands)
{
    setGoodsBands(m_grid);
    m_grid.moveColumn("g_bz", 2); // splits nothing: between the two bands
    // No filter columns were chosen, so all are searched, and the row of 0010 alone is left.
    m_grid.setFilterText(QStringLiteral("香蕉"));
    for (const char* suffix : {"xlsx", "xls"}) {
        SCOPED_TRACE(suffix);
        const QString file = path(QStringLiteral("bands.") + QLatin1String(suffix));
        QString error;
        ASSERT_TRUE(m_grid.exportToFile(file, &error)) << error.toStdString();
        SheetData s;
        ASSERT_TRUE(readWorkbookSheet(file, s, &error)) << error.toStdString();
        // The bands take the first row, which the reader returns as the header. A caption stands
        // in the first cell of its band and the other cells are empty; the third is empty because
        // the remark has no band.
        EXPECT_EQ(s.header, (QStringList{QStringLiteral("商品信息"), "", "", QStringLiteral("本期"), ""}));
        // The column captions have moved down to the first row below the header, followed by the
        // one row of data.
        ASSERT_EQ(s.rows.size(), 2);
        EXPECT_EQ(s.rows[0], (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("备注"),
                                          QStringLiteral("数量"), QStringLiteral("金额")}));
        EXPECT_EQ(s.rows[1], (QStringList{"0010", QStringLiteral("香蕉"), QStringLiteral("进口"), "10", "20.25"}));
    }
    // In the order code, name, remark, quantity, amount the bands cover columns A to B and D to E,
    // and C stays unmerged.
    EXPECT_EQ(test::xlsxMerges(path("bands.xlsx")), (QStringList{"A1:B1", "D1:E1"}));
    // The .xls holds one MERGEDCELLS record with both ranges (rows 0-0, columns 0-1 and 3-4).
    QFile xls(path("bands.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray merged = QByteArray::fromHex("e5001200" "0200" "0000000000000100" "0000000003000400");
    EXPECT_TRUE(xls.readAll().contains(merged));
    // Without bands: one header row, nothing merged.
    Grid plain;
    // Bands belong to the grid and not to the model, so a second grid over the same model has
    // none.
    plain.setModel(&m_model);
    ASSERT_TRUE(plain.exportToFile(path("plain.xlsx")));
    EXPECT_TRUE(test::xlsxMerges(path("plain.xlsx")).isEmpty());
    SheetData s;
    ASSERT_TRUE(readWorkbookSheet(path("plain.xlsx"), s));
    EXPECT_EQ(s.header.first(), QStringLiteral("商品编号"));
}

// Renders a grid with data and footer; VELKO_SCREENSHOT_DIR keeps the picture for a look by eye.
TEST_F(GridTest, Screenshot)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSize(10);
    m_grid.setFont(f);
    m_grid.setFooterText("g_sn", QStringLiteral("合计:"));
    m_grid.setFooterCount("g_name", QStringLiteral("记录数："));
    m_grid.setFooterSum("gl_sl", "#,0.00;-#,0.00");
    m_grid.setFooterSum("gl_je", "#,0.00;-#,0.00");
    m_grid.setColumnMask("gl_sl", "#,0.00;-#,0.00");
    m_grid.setColumnMask("gl_je", "#,0.00;-#,0.00");
    m_grid.resize(560, 200);
    m_grid.fitColumns();
    m_grid.setCurrentRow(1);
    m_grid.show();
    QApplication::processEvents();
    const QImage img = m_grid.grab().toImage();
    const QString dir = qEnvironmentVariable("VELKO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(img.save(dir + "/velko-grid.png"));
    // Footer totals are painted in red.
    bool red = false;
    // Looks through the lowest 30 pixel rows, where the footer lies, and stops at the first red
    // pixel found.
    for (int y = img.height() - 30; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width() && !red; ++x) {
            const QColor c = img.pixelColor(x, y);
            // A range and not one exact colour, because the smoothed edges of letters mix the red
            // with the background.
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
}

// The totals are summed once for all sum footers and kept; every change of
// the shown rows (the source's values, rows taken away, a reload, the
// filter) gives the new totals, and a sort keeps them.
TEST_F(GridTest, FooterTotalsFollowEveryChangeOfTheRows)
{
    m_grid.setFooterSum("gl_sl");
    m_grid.setFooterSum("gl_je");
    m_grid.setFooterCount("g_name");
    struct Step {
        const char* what;
        std::function<void()> change;
        double sl, je;
        int count;
    };
    // The steps build on each other and must stay in this order. Raising 10 to 30 gives 136.5;
    // removing source row 0, which is 0009 however the view is sorted, leaves 127.5 and 17.375;
    // the filter then leaves 0100 alone. The reload restores the first rows with the filter still
    // on, hence 9 - 2.5 = 6.5 over two rows.
    const QList<Step> steps{
        {"as loaded", [] {}, 116.5, 1251.875, 4},
        {"a value changed in the source", [&] { m_model.setData(m_model.index(1, 2), 30.0); }, 136.5, 1251.875, 4},
        {"sorted", [&] { m_grid.sortBy("gl_je", Qt::DescendingOrder); }, 136.5, 1251.875, 4},
        {"a row taken away", [&] { m_model.removeRow(0); }, 127.5, 17.375, 3},
        {"filtered", [&] {
             m_grid.setFilterFields({"g_name"});
             m_grid.setFilterText(QStringLiteral("苹果"));
         },
         -2.5, -3, 1},
        {"reloaded", [&] { fillGoods(m_model); }, 6.5, 1231.5, 2},
        {"unfiltered", [&] { m_grid.setFilterText({}); }, 116.5, 1251.875, 4},
    };
    for (const Step& st : steps) {
        st.change();
        EXPECT_DOUBLE_EQ(m_grid.footerValue("gl_sl"), st.sl) << st.what;
        EXPECT_DOUBLE_EQ(m_grid.footerValue("gl_je"), st.je) << st.what;
        // For a count footer the value is the number of shown rows.
        EXPECT_EQ(m_grid.footerValue("g_name"), st.count) << st.what;
        EXPECT_DOUBLE_EQ(m_grid.sum("gl_sl"), st.sl) << st.what; // a field summed by hand agrees
    }
}

// Widths are fitted once the list is set up, and any read of a width sees them.
TEST_F(GridTest, ColumnsFitTheirFootersBeforeAWidthIsRead)
{
    const QString text = QStringLiteral("这是一段很长的合计说明文字，列必须放得下");
    m_grid.setFooterText("g_sn", text);
    // No events are handled between setting the footer and this read, so the width returned must
    // already take the new text into account.
    EXPECT_GE(m_grid.columnWidth("g_sn"), m_grid.fontMetrics().horizontalAdvance(text));
    m_grid.setAutoColumnWidth(false);
    // Far too narrow for the footer text, so a fit that ran when it should not would be noticed at
    // once.
    m_grid.setColumnWidth("g_sn", 40);
    m_grid.setFooterText("g_name", text); // no fit while the widths are set by hand
    EXPECT_EQ(m_grid.columnWidth("g_sn"), 40);
    m_grid.fitColumns(); // asked for: fits in any case
    EXPECT_GE(m_grid.columnWidth("g_sn"), m_grid.fontMetrics().horizontalAdvance(text));
}

TEST_F(GridTest, EditingInPlaceOnlyInEditableColumnsAndTotalsFollow)
{
    m_grid.setFooterSum("gl_sl");
    // Edits go through the model behind the view, as those of a user would; the source model alone
    // would not show what the grid permits.
    QAbstractItemModel* shown = m_grid.view()->model();
    EXPECT_FALSE(shown->flags(shown->index(0, 2)) & Qt::ItemIsEditable); // the model allows it, the grid not
    m_grid.setColumnEditable("gl_sl");
    EXPECT_TRUE(shown->flags(shown->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(shown->flags(shown->index(0, 1)) & Qt::ItemIsEditable);
    // Writes 19 over the 9 of the first row, so the total must rise by 10, from 116.5 to 126.5.
    // The footer has no mask and shows the plain number.
    ASSERT_TRUE(shown->setData(shown->index(0, 2), 19.0));
    EXPECT_EQ(m_grid.footerText("gl_sl"), "126.5");
}

TEST_F(GridTest, CellStylerAndRowNumbers)
{
    // Asked for a role of a cell by source row and field; an empty QVariant leaves the cell as it
    // would be without a styler.
    m_grid.setCellStyler([](int row, const QString& field, int role) -> QVariant {
        if (role == Qt::ForegroundRole && field == "g_name" && row == 2)
            return QColor(Qt::red);
        return {};
    });
    m_grid.sortBy("gl_sl"); // the source row, not the shown one, decides
    QAbstractItemModel* shown = m_grid.view()->model();
    // Sorted by quantity, 0100 with -2.5 is shown first. It is row 2 of the source, so its name is
    // red although it stands in row 0 of the view.
    EXPECT_EQ(shown->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(shown->index(1, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(shown->index(0, 0).data(Qt::ForegroundRole).isValid());
    m_grid.setRowNumbersVisible(true);
    // Row numbers start at 1 and count the rows as shown, whatever their place in the source.
    EXPECT_EQ(shown->headerData(0, Qt::Vertical).toInt(), 1);
    EXPECT_EQ(shown->headerData(3, Qt::Vertical).toInt(), 4);
}

namespace {

// A list of documents as the document windows show it: the stored texts of
// numbers and dates, amounts as numbers.
struct DocListTest : velko::test::ProgramDirTest {
    // Prepares columns and captions but no rows, and does not attach the model: the tests call
    // setModel themselves after adding their rows.
    void SetUp() override
    {
        ProgramDirTest::SetUp();
        const QStringList fields{"djh", "rq", "je", "note"};
        m_model.setColumnCount(int(fields.size()));
        for (int c = 0; c < fields.size(); ++c) {
            m_model.setHeaderData(c, Qt::Horizontal, fields[c], kFieldNameRole);
            m_model.setHeaderData(c, Qt::Horizontal, fields[c]);
        }
        m_grid.setCaption("djh", QStringLiteral("单据号"));
        m_grid.setCaption("rq", QStringLiteral("开单日期"));
        m_grid.setCaption("je", QStringLiteral("金额"));
        m_grid.setCaption("note", QStringLiteral("备注"));
    }
    void addRow(const QVariantList& values)
    {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            auto* it = new QStandardItem;
            // The value keeps its type, so a double exports as a number and text has to be
            // recognised as a date by the export; an invalid value makes an empty cell.
            it->setData(v, Qt::DisplayRole);
            items << it;
        }
        m_model.appendRow(items);
    }
    // Both files of one export, read by the other program; VELKO_SCREENSHOT_DIR
    // keeps a copy for a look in a spreadsheet.
    QList<QPair<QString, test::OutsideSheet>> exportBoth(const QString& name)
    {
        QList<QPair<QString, test::OutsideSheet>> out;
        for (const char* suffix : {"xlsx", "xls"}) {
            const QString file = path(name + QLatin1Char('.') + QLatin1String(suffix));
            QString error;
            // EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions that
            // return void.
            EXPECT_TRUE(m_grid.exportToFile(file, &error)) << error.toStdString();
            if (const QString keep = qEnvironmentVariable("VELKO_SCREENSHOT_DIR"); !keep.isEmpty()) {
                // QFile::copy does not overwrite, so the copy left by an earlier run has to go
                // first.
                QFile::remove(keep + "/velko-export-" + QFileInfo(file).fileName());
                QFile::copy(file, keep + "/velko-export-" + QFileInfo(file).fileName());
            }
            test::OutsideSheet s = test::readOutsideSheet(file);
            EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
            out << qMakePair(QString::fromLatin1(suffix), s);
        }
        return out;
    }
    QStandardItemModel m_model;
    Grid m_grid;
};

} // namespace

// Each column as wide as on screen, and never so narrow that a number or a
// document number shows cut or rounded.
TEST_F(DocListTest, ExportedColumnsAreAsWideAsOnScreenAndFitTheirTexts)
{
    addRow({"CJ26063010001", "2026-06-30 10:15", 3704659.67, QStringLiteral("备注")});
    m_grid.setModel(&m_model);
    // Turned off before the widths are set; the 10 pixels are meant to be too narrow for the
    // texts, and a fit would undo them.
    m_grid.setAutoColumnWidth(false);
    m_grid.setColumnWidth("djh", 10);
    m_grid.setColumnWidth("rq", 10);
    m_grid.setColumnWidth("je", 10);
    m_grid.setColumnWidth("note", 400);
    // Widths in a sheet count characters, so pixels on screen are divided by the width of one
    // digit to compare the two.
    const double digit = m_grid.view()->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const auto& [suffix, s] : exportBoth(QStringLiteral("widths"))) {
        SCOPED_TRACE(suffix.toStdString());
        ASSERT_EQ(s.widths.size(), 4);
        // The text's characters and a margin: 13 for the number, 16 for the time, 10 for the amount.
        EXPECT_GE(s.widths[0], 15);
        EXPECT_GE(s.widths[1], 18);
        EXPECT_GE(s.widths[2], 12);
        // The upper bound keeps the margin small: the ten characters of 3704659.67 may take 12 to
        // 14 and no more.
        EXPECT_LE(s.widths[2], 14);
        EXPECT_NEAR(s.widths[3], 400 / digit, 1.5); // widened on screen: as wide in the sheet
    }
}

// Dates and times stored as text go out as date cells with a date format,
// a column at a time; a column with one text that is no stored date stays
// text entirely, and so do numbers and codes that merely look like dates.
TEST_F(DocListTest, ExportedDateColumnsAreDateCellsAndOtherTextsStayText)
{
    // One case is one column of three values, and all cases go out together in one sheet, so the
    // columns must be judged independently of each other.
    struct Col {
        const char* what;
        QVariantList values;
        QString type;   // of every non-empty cell
        QString format; // of the date cells
        QStringList texts;
    };
    // The finest value decides the format of a whole column: a bare 2026-06-30 beside 2026-06-30
    // 10:15 gets hours and minutes and stands at midnight. Days before March 1900 stay text
    // because spreadsheets disagree on their numbers, some counting a 29 February 1900 that did
    // not exist. Impossible days such as 2026-02-30 stay text as well.
    const QList<Col> cols{
        {"date and time", {"2026-06-30 10:15", "2026-07-01 08:05", ""}, "date", "yyyy-mm-dd hh:mm",
         {"2026-06-30T10:15:00", "2026-07-01T08:05:00", ""}},
        {"date", {"2026-06-30", "", "2026-12-31"}, "date", "yyyy-mm-dd",
         {"2026-06-30T00:00:00", "", "2026-12-31T00:00:00"}},
        {"log time", {"2026-06-30 10:15:07", "2026-06-30 10:15:00", "2026-06-30 23:59:59"}, "date", "yyyy-mm-dd hh:mm:ss",
         {"2026-06-30T10:15:07", "2026-06-30T10:15:00", "2026-06-30T23:59:59"}},
        {"dates beside dates with times", {"2026-06-30", "2026-06-30 10:15", "2026-07-01"}, "date", "yyyy-mm-dd hh:mm",
         {"2026-06-30T00:00:00", "2026-06-30T10:15:00", "2026-07-01T00:00:00"}},
        {"dates from the model", {QDate(2026, 6, 30), QDateTime(QDate(2026, 7, 1), QTime(9, 30)), QVariant()}, "date",
         "yyyy-mm-dd hh:mm", {"2026-06-30T00:00:00", "2026-07-01T09:30:00", ""}},
        {"document numbers", {"CJ26063010001", "XS26063010002", "DB26063010003"}, "text", "",
         {"CJ26063010001", "XS26063010002", "DB26063010003"}},
        {"one text among dates", {"2026-06-30", "2026-07-01", QStringLiteral("见附件")}, "text", "",
         {"2026-06-30", "2026-07-01", QStringLiteral("见附件")}},
        {"digits", {"20260630", "20260701", "20260702"}, "text", "", {"20260630", "20260701", "20260702"}},
        {"no such day", {"2026-02-30", "2026-06-31", "2026-13-01"}, "text", "", {"2026-02-30", "2026-06-31", "2026-13-01"}},
        {"before March 1900", {"1900-01-01", "1899-12-31", ""}, "text", "", {"1900-01-01", "1899-12-31", ""}},
        // The hour that Berlin's clocks skip in spring is still a time of the books.
        {"summer time", {"2026-03-29 02:30", "2026-03-29 03:30", ""}, "date", "yyyy-mm-dd hh:mm",
         {"2026-03-29T02:30:00", "2026-03-29T03:30:00", ""}},
    };
    // Runs the export in Berlin's time zone, where the clocks go from 02:00 to 03:00 on
    // 2026-03-29. A conversion through local time would move 02:30, and the test would see it.
    struct Berlin {
        // Read before the constructor's body changes the variable, so the destructor can restore
        // what was there, even when a check ends the test early.
        QByteArray old = qgetenv("TZ");
        Berlin() { setTz("Europe/Berlin"); }
        ~Berlin() { setTz(old); }
        static void setTz(const QByteArray& tz)
        {
            // A null array means the variable was not set at all; restoring it as an empty one
            // would not be the same.
            if (tz.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", tz);
            // Makes the C library read the changed variable again; it may otherwise keep using the
            // old zone.
            tzset();
        }
    } berlin;
    // Removes the four columns made by SetUp, since this test needs one for every case.
    m_model.clear();
    m_model.setColumnCount(int(cols.size()));
    for (int c = 0; c < cols.size(); ++c) {
        m_model.setHeaderData(c, Qt::Horizontal, QStringLiteral("c%1").arg(c), kFieldNameRole);
        m_model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(cols[c].what));
    }
    // Turns the cases on their side: model row r takes the value at r from every column.
    for (int r = 0; r < 3; ++r) {
        QVariantList line;
        for (const Col& c : cols)
            line << c.values[r];
        addRow(line);
    }
    m_grid.setModel(&m_model);
    for (const auto& [suffix, s] : exportBoth(QStringLiteral("dates"))) {
        // One header row and the three rows of values; this grid has no footer to add another.
        ASSERT_EQ(s.rows.size(), 4) << suffix.toStdString();
        for (int c = 0; c < cols.size(); ++c) {
            SCOPED_TRACE(suffix.toStdString() + ": " + cols[c].what);
            EXPECT_EQ(s.cell(0, c).text, QString::fromLatin1(cols[c].what));
            for (int r = 0; r < 3; ++r) {
                // Row 0 of the sheet holds the captions, so the values begin one row further down.
                const test::OutsideCell cell = s.cell(r + 1, c);
                // A missing value must leave a truly empty cell, even in a date column, and not an
                // empty text or a day zero.
                if (cols[c].texts[r].isEmpty()) {
                    EXPECT_EQ(cell.type, "empty") << r;
                    continue;
                }
                EXPECT_EQ(cell.type, cols[c].type) << r;
                EXPECT_EQ(cell.text, cols[c].texts[r]) << r;
                if (cols[c].type == "date")
                    EXPECT_EQ(cell.format, cols[c].format) << r;
            }
        }
    }
}

// The footer is the last row, in bold as on the printed lists: its caption,
// the bare count and the sums as numbers (the values they show), a count
// with its caption as text. A hidden footer is no row.
TEST_F(DocListTest, ExportEndsWithTheFooterRow)
{
    addRow({"CJ26063010001", "2026-06-30 10:15", 3704659.67, QStringLiteral("一")});
    addRow({"CJ26063010002", "2026-06-30 11:00", 0.125, QStringLiteral("二")});
    addRow({"XS26063010001", "2026-07-01 09:00", -100.0, QStringLiteral("三")});
    m_grid.setModel(&m_model);
    m_grid.setFooterText("djh", QStringLiteral("单据合计："));
    m_grid.setFooterCount("rq");
    m_grid.setFooterSum("je", "#,0.00;-#,0.00");
    m_grid.setFooterCount("note", QStringLiteral("记录数："));
    m_grid.setFilterFields({"djh"});
    // Drops the XS row and its -100, which leaves 3704659.67 + 0.125 = 3704659.795; the footer's
    // mask rounds that to 3704659.80.
    m_grid.setFilterText("CJ"); // the totals of the shown rows
    ASSERT_EQ(m_grid.rowCount(), 2);
    // One entry for every column, in their order: text for a caption, a number for a count without
    // a caption and for a sum, and text for a count with one.
    EXPECT_EQ(m_grid.exportFooter(), (QVariantList{QStringLiteral("单据合计："), 2.0, 3704659.8, QStringLiteral("记录数：2")}));
    for (const auto& [suffix, s] : exportBoth(QStringLiteral("footer"))) {
        SCOPED_TRACE(suffix.toStdString());
        // The header, the two rows that pass the filter, and the footer.
        ASSERT_EQ(s.rows.size(), 4);
        const QVector<test::OutsideCell>& last = s.rows.last();
        ASSERT_EQ(last.size(), 4);
        EXPECT_EQ(last[0].type, "text");
        EXPECT_EQ(last[0].text, QStringLiteral("单据合计："));
        // The count stands under a column of date cells and must still be a plain number, not day
        // 2 of the calendar.
        EXPECT_EQ(last[1].type, "number");
        EXPECT_EQ(last[1].number, 2);
        EXPECT_EQ(last[2].type, "number");
        EXPECT_DOUBLE_EQ(last[2].number, 3704659.8);
        EXPECT_EQ(last[3].text, QStringLiteral("记录数：2"));
        for (const test::OutsideCell& c : last)
            EXPECT_TRUE(c.bold);
        // Bold belongs to the footer alone; the first row of data must not have it.
        EXPECT_FALSE(s.cell(1, 0).bold);
        EXPECT_EQ(s.cell(2, 0).text, "CJ26063010002");
    }
    // Hiding keeps the footers defined, but the export must follow what is shown: the sheet ends
    // with the second document, one row shorter.
    m_grid.setFooterVisible(false);
    EXPECT_TRUE(m_grid.exportFooter().isEmpty());
    for (const auto& [suffix, s] : exportBoth(QStringLiteral("nofooter"))) {
        ASSERT_EQ(s.rows.size(), 3) << suffix.toStdString();
        EXPECT_EQ(s.cell(2, 0).text, "CJ26063010002");
    }
}
