#pragma once
// The data module: the shared datasets that the grids and report datasets of
// the forms bind to, each known by its name (Q_Jhsp ...), and the connection
// XLSConn to the Excel workbook being imported.
//
// A shared dataset is a DataSet with a name, a design statement and a
// connection of its own. Forms re-point it with openQuerySql, or give it a
// statement with setQuerySql and open it later with open(); open() without
// a statement runs the last one again, or the design statement the first time.
#include "core/dataset.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velko {

// The workbook connection's name.
inline constexpr const char* kXlsConnection = "XLSConn";

class NamedDataSet : public DataSet {
public:
    explicit NamedDataSet(const char* name, const char* designSql = "", const char* connection = kMainConnection);
    NamedDataSet(const NamedDataSet&) = delete;
    NamedDataSet& operator=(const NamedDataSet&) = delete;

    const QString& name() const { return m_name; }
    const QString& designSql() const { return m_design; }
    // The dataset's connection; XLSConn connects at its first use.
    QSqlDatabase database() const;

    // Runs `sql` on the dataset's own connection.
    void open(const QString& sql, const SqlParams& params = {});
    // Runs the statement setQuerySql gave, else the last one again, else the design one.
    void open();
    // The statement open() would run.
    QString statement() const;

private:
    friend void setQuerySql(NamedDataSet& query, const QString& sql, const SqlParams& params);

    QString m_name;
    QString m_design;
    QString m_connection;
    std::optional<std::pair<QString, SqlParams>> m_pending;
};

// Closes the dataset and gives it `sql` for its next open(); does not run it.
void setQuerySql(NamedDataSet& query, const QString& sql, const SqlParams& params = {});
// Re-points the dataset at `sql` on its own connection and opens it.
void openQuerySql(NamedDataSet& query, const QString& sql, const SqlParams& params = {});

// The shared dataset of that name (letter case aside); nullptr when none.
NamedDataSet* findDataSet(const QString& name);
// Closes every shared dataset (another account set is opened).
void closeAllDataSets();

// Shared datasets on the account-set connection.
extern NamedDataSet ADOQueryGoodsClass2; // class trees of the goods pickers (classes below the root)
extern NamedDataSet Q_GClass5, Q_GClass6, Q_GClass7, Q_GClassA; // every goods class by gc_key
extern NamedDataSet Q_GoodsCX;            // goods with their class name, enabled goods
extern NamedDataSet Q_Ghsxx;              // suppliers (openGhsList)
extern NamedDataSet Q_Khxx;               // customers (openKhList)
extern NamedDataSet Q_Dept, Q_Dept2;      // departments
extern NamedDataSet Q_Yhzh;               // cash and bank accounts
extern NamedDataSet Q_Yskdj;              // receipt and payment vouchers with employee and customer
// Re-pointed by their users.
extern NamedDataSet Q_Tempspxf, Q_JhImport, Q_Goods2, Q_GoodsJh, Q_GoodsXs, Q_GoodsTh;
extern NamedDataSet Q_Jhsp, Q_Thsp, Q_Lsxssp, Q_Xsth, Q_Shdj, Q_Shsp;
extern NamedDataSet Q_Jhd, Q_Jhsp2, Q_Thd, Q_Thsp2, Q_Cgd, Q_Cgsp, Q_Cgsp2, Q_Cgd3, Q_Cgsp3;
extern NamedDataSet Q_Xsthd, Q_Xsth2, Q_Lsxsd, Q_Lsxssp2, Q_GoodsHZ, Q_GoodsList, Q_GoodsListTh;
extern NamedDataSet Q_GoodsKhHZ, Q_GoodsXsth, Q_GXsHZ, Q_GList, Q_GList2, Q_GhsDJ, Q_ChartXsdjcs;
extern NamedDataSet Q_GCSpxs, Q_GoodsClassXsth, Q_Dhxsd, Q_Dhxssp, Q_JhLs, Q_XsLs, Q_Zjbj, Q_Khbj;
extern NamedDataSet Q_Zjjh, Q_Zjsp, Q_GhsDjFk, Q_GoodsPrice, Q_GoodsRemind, Q_Sjtx1, Q_Sjtx2;
extern NamedDataSet Q_BmlyDjb, Q_BmlyDjb2, Q_BmlyHzb, Q_BmlyHzb2, Q_BmlyMxb;
extern NamedDataSet Q_Ysk, Q_Yskhz, Q_Xjyh1, Q_Xjyh2, Q_Fysr1, Q_Fysr2, Q_DhxsHZ, Q_Fylx;
extern NamedDataSet Q_Rktj, Q_Fhtj, Q_Mltj, Q_Nzjs;
// The print rows of a document that the report engine reads.
extern NamedDataSet Q_GoodsPrin;
// The account-set catalogue's list (the caller opens the catalogue).
extern NamedDataSet QueryXtzt;
// The sheet being imported, on XLSConn: "select * from [" + table name + "]".
extern NamedDataSet Q_Excel;

// Points XLSConn at a workbook (.xls or .xlsx, told apart by content) and
// leaves it disconnected; the first use (excelTableNames, Q_Excel) reads it.
void setExcelConn(const QString& path);
// Disconnects XLSConn (and closes Q_Excel); the argument is not used.
void closeExcelConn(const QString& path = {});
bool excelConnected();
// XLSConn, connected: every sheet of the workbook as a table named after the
// sheet + "$", its first row the column names (an empty or repeated heading
// becomes F + the column number), every cell text, empty cells NULL.
// DbError when no workbook is set or it cannot be read.
QSqlDatabase xlsDb();
// The tables of XLSConn ("Sheet1$", ...), in workbook order.
QStringList excelTableNames();

} // namespace velko
