/*
 * Tests the model that puts a data set into a grid, and the column layouts and skin choices kept
 * for the user. SetUp fills t_grid and opens m_ds on it; a DataSetModel follows m_ds through
 * filters and reloads, and a Grid on that model adds its own filter, sorting and totals. Dialogs
 * are answered by a modal handler that clicks a button, so no test waits for a user. That handler
 * and the skin callbacks outlive a test, so TearDown clears them.
 */
#include "core/datasetmodel.h"
#include "qtprint.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/gridlayout.h"
#include "core/skinstore.h"
#include "fixture.h"
#include "platform/modal.h"
#include "platform/skin.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velko;


namespace {

class DataSetModelTest : public velko::test::BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        velko::test::createTestTable("t_grid",
                                     {{"g_sn", "text"}, {"g_name", "text"}, {"g_kc", "numeric(28,8)"}, {"g_jy", "bit"}});
        // Chosen so that text and number order differ: as text 9.5 sorts above 10, as numbers
        // below it. The third row has no g_kc, and just the second has its bit set.
        const QList<QVariantList> rows{{"0009", QStringLiteral("苹果"), 9.5, 0},
                                       {"0010", QStringLiteral("香蕉"), 10.0, 1},
                                       {"0100", QStringLiteral("苹果汁"), QVariant(), 0}};
        for (const auto& r : rows)
            execSql("insert into t_grid (g_sn,g_name,g_kc,g_jy) values (?,?,?,?)", r);
        m_ds.open("select g_sn,g_name,g_kc,g_jy from t_grid order by id");
    }
    void TearDown() override
    {
        // A handler may hold references to a test's local variables, so it must not stay set once
        // that test has returned.
        setModalHandler({});
        F_Skin().setResetStoredSkins({});
        F_Skin().setStoreChoice({});
        BooksTest::TearDown();
    }
    DataSet m_ds;
};

} // namespace

TEST_F(DataSetModelTest, ExposesFieldsCaptionsTextsAndNumbers)
{
    DataSetModel model(m_ds);
    // The key G_NAME still captions the field g_name, so captions are matched without case.
    model.setCaptions({{"g_sn", QStringLiteral("商品编号")}, {"G_NAME", QStringLiteral("商品名称")}});
    ASSERT_EQ(model.columnCount(), 4);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, kFieldNameRole).toString(), "g_sn");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("商品名称"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "g_kc"); // no caption: the field
    EXPECT_EQ(model.index(0, 0).data().toString(), "0009");             // codes stay texts
    // The sort value stays a text too, since as a number 0009 would lose its zeros.
    EXPECT_EQ(model.index(0, 0).data(kSortValueRole).typeId(), QMetaType::QString);
    EXPECT_EQ(model.index(0, 2).data().toString(), "9.5");
    EXPECT_EQ(model.index(0, 2).data(kSortValueRole).toDouble(), 9.5);
    EXPECT_FALSE(model.index(2, 2).data(kSortValueRole).isValid()); // NULL
    EXPECT_EQ(model.index(1, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model.index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // A bit column speaks through its check state alone and gives no display text.
    EXPECT_FALSE(model.index(0, 3).data().isValid());
}

TEST_F(DataSetModelTest, FollowsReloadsAndFiltersOfTheDataSet)
{
    DataSetModel model(m_ds);
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    m_ds.setFilter([](const DataSet& ds, int row) { return ds.textAt(row, "g_name").contains(QStringLiteral("苹果")); });
    EXPECT_EQ(model.rowCount(), 2);
    execSql("insert into t_grid (g_sn,g_name,g_kc,g_jy) values ('0200','x',1,0)");
    // Dropping the filter shows the three rows read earlier; the inserted one arrives with the
    // requery, which makes four.
    m_ds.clearFilter();
    m_ds.requery();
    EXPECT_EQ(model.rowCount(), 4);
    // Setting the filter, clearing it and the requery each reset the model at least once; more
    // resets would do no harm.
    EXPECT_GE(resets, 3);
    {
        DataSetModel shortLived(m_ds);
    }
    m_ds.requery(); // the listener of a model that is gone does nothing
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(DataSetModelTest, GridOverTheModelFiltersSortsAndTotals)
{
    DataSetModel model(m_ds);
    Grid grid;
    grid.setModel(&model);
    grid.setFooterCount("g_sn", QStringLiteral("记录数："));
    grid.setFooterSum("g_kc", "#,0.00;-#,0.00");
    // 9.5 and 10 make 19.50, and the NULL adds nothing.
    EXPECT_EQ(grid.footerText("g_kc"), "19.50");
    grid.setFilterFields({"g_sn", "g_name"});
    // The leading blank is ignored. 苹果 is found in 苹果 and 苹果汁, so the count is 2 and the sum 9.50,
    // as the second of them has no g_kc.
    grid.setFilterText(QStringLiteral(" 苹果"));
    EXPECT_EQ(grid.footerText("g_sn"), QStringLiteral("记录数：2"));
    EXPECT_EQ(grid.footerText("g_kc"), "9.50");
    grid.setFilterText("");
    // Sorted by number, 10 stands above 9.5; sorted by text, 0009 would come first.
    grid.sortBy("g_kc", Qt::DescendingOrder);
    EXPECT_EQ(grid.cellText(0, "g_sn"), "0010");
    EXPECT_EQ(grid.cellText(2, "g_sn"), "0100"); // NULL last when descending
    grid.sortBy("g_jy", Qt::DescendingOrder);    // a true bit first
    EXPECT_EQ(grid.cellText(0, "g_sn"), "0010");
    EXPECT_EQ(grid.cellText(0, "g_jy"), QStringLiteral("√"));
    // A reload keeps the grid's settings.
    execSql("update t_grid set g_kc=100 where g_sn='0009'");
    m_ds.requery();
    // The footer is worked out again from the new rows, 100 + 10, without being set up a second
    // time.
    EXPECT_EQ(grid.footerText("g_kc"), "110.00");
}

TEST_F(DataSetModelTest, LayoutProtocolOfTheListForms)
{
    DataSetModel model(m_ds);
    Grid grid;
    grid.setModel(&model);
    gFontSize = 12;
    int shownFont = 0;
    setModalHandler([&](QDialog& d) {
        // The cast to a reference throws if another kind of dialog turns up, so this also checks
        // which dialog is shown.
        shownFont = dynamic_cast<TF_GridMsg&>(d).font().pointSize();
        d.findChild<QPushButton*>("btnExit")->click();
        return d.result();
    });
    // Cancel: automatic widths off, no layout being defined, so the tips come again.
    defineGridLayout("spxxgl", grid);
    EXPECT_EQ(gGridLayoutEdit, "");
    EXPECT_FALSE(grid.autoColumnWidth());
    setModalHandler([](QDialog& d) {
        d.findChild<QPushButton*>("btnOK")->click();
        return d.result();
    });
    defineGridLayout("spxxgl", grid);
    // "1" marks a layout being defined. OK sets it and saves nothing yet; the next call for the
    // list finds it set and writes the file.
    EXPECT_EQ(gGridLayoutEdit, "1");
    EXPECT_TRUE(m_prompt.records().empty());

    grid.setColumnVisible("g_jy", false);
    defineGridLayout("spxxgl", grid); // the second use saves
    EXPECT_EQ(gGridLayoutEdit, "");
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("布局调整成功！")));
    EXPECT_EQ(m_prompt.records().back().caption, QStringLiteral("系统提示"));
    EXPECT_TRUE(QFile::exists(path("Layout/spxxgl.ini")));

    Grid again;
    again.setModel(&model);
    // Set by hand to show that loading a layout ends the defining state.
    gGridLayoutEdit = "1";
    EXPECT_TRUE(loadGridLayout("spxxgl", again));
    EXPECT_EQ(gGridLayoutEdit, "");
    EXPECT_FALSE(again.isColumnVisible("g_jy"));
    // No layout was saved under this name, so there is nothing to load.
    EXPECT_FALSE(loadGridLayout("khxx", again));
    EXPECT_EQ(shownFont, 12);
    // The font size is shared by the whole program, so it is put back for the tests that follow.
    gFontSize = 0;
}

TEST_F(DataSetModelTest, SkinChoicesInTheAccountSet)
{
    installSkinStore();
    execSql("insert into jxc_skin (skin_name,a_name) values ('Blueprint','other')");
    storeSkinChoice("GlassOceans");
    EXPECT_EQ(getSqlValue("select skin_name from jxc_skin where a_name=?", {gOperatorName}), "GlassOceans");
    gOperatorName = "newcomer";
    storeSkinChoice("Blueprint");
    // An operator without a row gets one inserted, where one who has a row would have it changed.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_skin where a_name='newcomer'"), "1");

    installSkinFiles();
    F_Skin().ChangeSkin("NoSuchSkin");
    // A skin that does not exist sets the stored choices back to iMaginary, including the row of
    // the operator named other.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_skin where skin_name<>'iMaginary'"), "0");
    // The style sheet belongs to the application object and would carry over into later tests.
    qApp->setStyleSheet(QString());
}
