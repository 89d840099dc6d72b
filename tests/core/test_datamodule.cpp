/*
 * Runs the program's named data sets on test books, and reads workbook sheets as tables through a
 * second connection. A data set gets its statement from its design, from setQuerySql, which waits
 * for the next open, or from openQuerySql, which runs at once. setExcelConn just notes a workbook,
 * and the first query or table list opens it. Data sets and workbook connection are shared between
 * tests, so the fixture closes both after each one.
 */
#include "core/datamodule.h"

#include "fixture.h"
#include "platform/workbook.h"

#include <QFile>

using namespace velko;
using namespace velko::test;

namespace {

class DataModuleTest : public BooksTest {
protected:
    void TearDown() override
    {
        closeExcelConn();
        closeAllDataSets();
        BooksTest::TearDown();
    }

    // Moves the data set's own cursor and leaves it at the end. A NULL comes out as empty text,
    // and a set without rows gives an empty list.
    static QStringList column(DataSet& ds, const QString& field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.text(field);
        return out;
    }
};

TEST_F(DataModuleTest, SetQuerySqlRunsAtTheNextOpen)
{
    // The books already hold some departments, so the expectations count from here and skip them
    // with mid(seeded).
    const int seeded = int(getSqlNumber(QStringLiteral("select count(*) from jxc_dept")));
    execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values ('900001','销售部'),('900002','仓储部')"));
    // The first open runs the design statement.
    Q_Dept.close();
    Q_Dept.open();
    EXPECT_EQ(column(Q_Dept, QStringLiteral("de_name")).mid(seeded), (QStringList{"销售部", "仓储部"}));

    setQuerySql(Q_Dept, QStringLiteral("select de_name from jxc_dept where de_sn=?"), {QStringLiteral("900002")});
    EXPECT_FALSE(Q_Dept.isOpen());
    // The statement keeps its question mark; the value 900002 is held beside it and bound at the
    // open.
    EXPECT_EQ(Q_Dept.statement(), QStringLiteral("select de_name from jxc_dept where de_sn=?"));
    Q_Dept.open();
    EXPECT_EQ(column(Q_Dept, QStringLiteral("de_name")), (QStringList{"仓储部"}));

    // Reopening runs the same statement again and sees new rows.
    execSql(QStringLiteral("update jxc_dept set de_name='物流部' where de_sn='900002'"));
    Q_Dept.close();
    Q_Dept.open();
    EXPECT_EQ(column(Q_Dept, QStringLiteral("de_name")), (QStringList{"物流部"}));

    // A statement given and then overtaken by openQuerySql is not run later.
    setQuerySql(Q_Dept, QStringLiteral("select de_name from jxc_dept where 1>2"));
    openQuerySql(static_cast<DataSet&>(Q_Dept), QStringLiteral("select de_name from jxc_dept order by id"));
    Q_Dept.open();
    EXPECT_EQ(Q_Dept.rowCount(), seeded + 2);
}

TEST_F(DataModuleTest, DataSetsAreFoundByName)
{
    // The lower-case name still finds Q_Excel, and an unknown name gives a null pointer, not an
    // error.
    EXPECT_EQ(findDataSet(QStringLiteral("q_excel")), &Q_Excel);
    EXPECT_EQ(findDataSet(QStringLiteral("ADOQueryGoodsClass2")), &ADOQueryGoodsClass2);
    EXPECT_EQ(findDataSet(QStringLiteral("Q_Nothing")), nullptr);
    ADOQueryGoodsClass2.open();
    for (ADOQueryGoodsClass2.first(); !ADOQueryGoodsClass2.eof(); ADOQueryGoodsClass2.next())
        EXPECT_NE(ADOQueryGoodsClass2.text(QStringLiteral("gc_pid")), QStringLiteral("0"));
}

TEST_F(DataModuleTest, WorkbookSheetsAreTablesOfXlsConn)
{
    for (const QString suffix : {QStringLiteral(".xlsx"), QStringLiteral(".XLS")}) {
        const QString file = path(QStringLiteral("商品") + suffix);
        QString error;
        ASSERT_TRUE(writeWorkbook(file, {QStringLiteral("商品编号"), QStringLiteral("单价 "), QString(),
                                         QStringLiteral("商品编号")},
                                  {{QStringLiteral("0001"), 2.5, QStringLiteral("x"), QStringLiteral("y")},
                                   {QStringLiteral("0002"), QString(), QString(), QString()}},
                                  &error, QStringLiteral("商品信息")))
            << error.toStdString();
        setExcelConn(file);
        EXPECT_FALSE(excelConnected()) << "connects at its first use";
        EXPECT_EQ(excelTableNames(), QStringList{QStringLiteral("商品信息$")});
        EXPECT_TRUE(excelConnected());

        openQuerySql(Q_Excel, QStringLiteral("select * from [商品信息$]"));
        // Headers become unique field names: the blank after 单价 is trimmed, while the empty third
        // header and the repeated fourth one are named by position, F3 and F4.
        EXPECT_EQ(Q_Excel.fieldNames(), (QStringList{"商品编号", "单价", "F3", "F4"}));
        EXPECT_EQ(column(Q_Excel, QStringLiteral("商品编号")), (QStringList{"0001", "0002"}));
        EXPECT_EQ(column(Q_Excel, QStringLiteral("单价")), (QStringList{"2.5", ""}));
        // An empty cell is NULL to SQL, though column() shows it as empty text.
        EXPECT_EQ(getSqlValueOn(xlsDb(), QStringLiteral("select count(*) from [商品信息$] where [单价] is null")),
                  QStringLiteral("1"));

        // Closing the workbook also closes the data set that was reading from it.
        closeExcelConn(file);
        EXPECT_FALSE(excelConnected());
        EXPECT_FALSE(Q_Excel.isOpen());
    }
}

TEST_F(DataModuleTest, UnreadableWorkbookIsAnError)
{
    // Choosing a workbook never fails here, even with an empty name; the error comes when
    // something first needs the connection.
    setExcelConn(QString());
    EXPECT_THROW(excelTableNames(), DbError) << "no workbook chosen";
    setExcelConn(path(QStringLiteral("missing.xlsx")));
    EXPECT_THROW(excelTableNames(), DbError);
    QFile bad(path(QStringLiteral("bad.xls")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    setExcelConn(bad.fileName());
    EXPECT_THROW(openQuerySql(Q_Excel, QStringLiteral("select * from [Sheet1$]")), DbError);
    // A failed attempt leaves no half-open connection behind.
    EXPECT_FALSE(excelConnected());
}

} // namespace
