/*
 * Holds the program's shared datasets and the in-memory copy of an Excel workbook that imports
 * query. Constructing a NamedDataSet registers it, which is what lookup by name and closing them
 * all work on; each opens on the main, the catalogue or the Excel connection. Setting a workbook
 * path reads nothing yet: the first xlsDb call copies each sheet into a table of an in-memory
 * SQLite database. Closing drops that database but keeps the path, so the next use loads the same
 * file again.
 */
#include "core/datamodule.h"

#include "platform/workbook.h"

#include <QSet>
#include <QSqlError>
#include <vector>

namespace velko {

namespace {

// Every shared dataset, in the order of definition (function-local, so that
// the datasets of this file can register while they are constructed).
std::vector<NamedDataSet*>& registry()
{
    // Plain pointers without ownership: a registered dataset must live as long as the registry is
    // used, as the global ones below do.
    static std::vector<NamedDataSet*> all;
    return all;
}

// Plain character constants are ready before any constructor runs, so the global datasets below
// can take them during static initialization.
const char* const kGoodsClasses = "select * from jxc_goodsclass order by gc_key";
const char* const kDepartments = "select * from jxc_dept order by id";

} // namespace

NamedDataSet::NamedDataSet(const char* name, const char* designSql, const char* connection)
    : m_name(QString::fromLatin1(name)), m_design(QString::fromUtf8(designSql)),
      m_connection(QString::fromLatin1(connection))
{
    registry().push_back(this);
    // A statement handed over by setQuerySql holds only until the dataset
    // opens again, whichever way it is opened.
    onReset([this] {
        // A reset while the dataset is closed keeps the pending statement; only one that finds it
        // open uses the statement up. The callback captures `this`, so a dataset must stay at its
        // address.
        if (isOpen())
            m_pending.reset();
    });
}

// Chosen anew at each open. For the Excel connection this may load the whole workbook, and so
// throw DbError.
QSqlDatabase NamedDataSet::database() const
{
    if (m_connection == QLatin1String(kXlsConnection))
        return xlsDb();
    if (m_connection == QLatin1String(kZtConnection))
        return ztDb();
    return mainDb();
}

void NamedDataSet::open(const QString& sql, const SqlParams& params) { DataSet::open(sql, params, database()); }

void NamedDataSet::open()
{
    // A statement from setQuerySql comes first, then the last one run, and the design statement
    // only when there is neither.
    if (m_pending) {
        // Copied, not referenced: the reset callback clears m_pending during the open, which would
        // leave references dangling.
        const auto [text, params] = *m_pending;
        open(text, params);
    } else if (!sql().isEmpty()) {
        requery();
    } else {
        open(m_design);
    }
}

// Follows the same precedence as open(), so it tells what open() would run without running it.
QString NamedDataSet::statement() const
{
    if (m_pending)
        return m_pending->first;
    return sql().isEmpty() ? m_design : sql();
}

// Nothing runs here, so an error in `sql` shows only when the dataset is opened.
void setQuerySql(NamedDataSet& query, const QString& sql, const SqlParams& params)
{
    query.close();
    query.m_pending = std::make_pair(sql, params);
}

void openQuerySql(NamedDataSet& query, const QString& sql, const SqlParams& params) { query.open(sql, params); }

// Letter case is ignored, the first one registered wins, and an unknown name gives nullptr, which
// the caller must check.
NamedDataSet* findDataSet(const QString& name)
{
    for (NamedDataSet* ds : registry())
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

void closeAllDataSets()
{
    for (NamedDataSet* ds : registry())
        ds->close();
}

// gc_pid is 0 for the root, so this list holds the classes without it.
NamedDataSet ADOQueryGoodsClass2("ADOQueryGoodsClass2", "select * from jxc_goodsclass where gc_pid<>0 order by gc_key");
NamedDataSet Q_GClass5("Q_GClass5", kGoodsClasses);
NamedDataSet Q_GClass6("Q_GClass6", kGoodsClasses);
NamedDataSet Q_GClass7("Q_GClass7", kGoodsClasses);
NamedDataSet Q_GClassA("Q_GClassA", kGoodsClasses);
// The join drops goods whose gc_sn has no class row; g_jy=0 narrows the list further.
NamedDataSet Q_GoodsCX("Q_GoodsCX", "select a.g_sn,a.g_name,a.g_jm,a.g_sccs,a.g_bz,a.dw_name,a.color_name,a.gg_name,"
                                    "b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn and a.g_jy=0 "
                                    "order by a.id");
NamedDataSet Q_Ghsxx("Q_Ghsxx", "select * from jxc_ghsxx where ghs_forbid=0 order by id");
NamedDataSet Q_Khxx("Q_Khxx", "select * from jxc_khxx order by id");
NamedDataSet Q_Dept("Q_Dept", kDepartments);
NamedDataSet Q_Dept2("Q_Dept2", kDepartments);
NamedDataSet Q_Yhzh("Q_Yhzh", "select * from jxc_yhzh order by id");
// Vouchers whose u_sn or k_ghskh has no match in the joined tables do not appear.
NamedDataSet Q_Yskdj("Q_Yskdj", "select a.*,b.u_name,c.kh_name from jxc_ysyfk_dj a,jxc_user b,jxc_khxx c where "
                                "a.u_sn=b.u_sn and a.k_ghskh=c.kh_sn");

// The datasets from here to Q_GoodsPrin are given no statement, so one has to come through
// setQuerySql or openQuerySql.
NamedDataSet Q_Tempspxf("Q_Tempspxf"), Q_JhImport("Q_JhImport"), Q_Goods2("Q_Goods2"), Q_GoodsJh("Q_GoodsJh"),
    Q_GoodsXs("Q_GoodsXs"), Q_GoodsTh("Q_GoodsTh");
NamedDataSet Q_Jhsp("Q_Jhsp"), Q_Thsp("Q_Thsp"), Q_Lsxssp("Q_Lsxssp"), Q_Xsth("Q_Xsth"), Q_Shdj("Q_Shdj"),
    Q_Shsp("Q_Shsp");
NamedDataSet Q_Jhd("Q_Jhd"), Q_Jhsp2("Q_Jhsp2"), Q_Thd("Q_Thd"), Q_Thsp2("Q_Thsp2"), Q_Cgd("Q_Cgd"),
    Q_Cgsp("Q_Cgsp"), Q_Cgsp2("Q_Cgsp2"), Q_Cgd3("Q_Cgd3"), Q_Cgsp3("Q_Cgsp3");
NamedDataSet Q_Xsthd("Q_Xsthd"), Q_Xsth2("Q_Xsth2"), Q_Lsxsd("Q_Lsxsd"), Q_Lsxssp2("Q_Lsxssp2"),
    Q_GoodsHZ("Q_GoodsHZ"), Q_GoodsList("Q_GoodsList"), Q_GoodsListTh("Q_GoodsListTh");
NamedDataSet Q_GoodsKhHZ("Q_GoodsKhHZ"), Q_GoodsXsth("Q_GoodsXsth"), Q_GXsHZ("Q_GXsHZ"), Q_GList("Q_GList"),
    Q_GList2("Q_GList2"), Q_GhsDJ("Q_GhsDJ"), Q_ChartXsdjcs("Q_ChartXsdjcs");
NamedDataSet Q_GCSpxs("Q_GCSpxs"), Q_GoodsClassXsth("Q_GoodsClassXsth"), Q_Dhxsd("Q_Dhxsd"), Q_Dhxssp("Q_Dhxssp"),
    Q_JhLs("Q_JhLs"), Q_XsLs("Q_XsLs"), Q_Zjbj("Q_Zjbj"), Q_Khbj("Q_Khbj");
NamedDataSet Q_Zjjh("Q_Zjjh"), Q_Zjsp("Q_Zjsp"), Q_GhsDjFk("Q_GhsDjFk"), Q_GoodsPrice("Q_GoodsPrice"),
    Q_GoodsRemind("Q_GoodsRemind"), Q_Sjtx1("Q_Sjtx1"), Q_Sjtx2("Q_Sjtx2");
NamedDataSet Q_BmlyDjb("Q_BmlyDjb"), Q_BmlyDjb2("Q_BmlyDjb2"), Q_BmlyHzb("Q_BmlyHzb"), Q_BmlyHzb2("Q_BmlyHzb2"),
    Q_BmlyMxb("Q_BmlyMxb");
NamedDataSet Q_Ysk("Q_Ysk"), Q_Yskhz("Q_Yskhz"), Q_Xjyh1("Q_Xjyh1"), Q_Xjyh2("Q_Xjyh2"), Q_Fysr1("Q_Fysr1"),
    Q_Fysr2("Q_Fysr2"), Q_DhxsHZ("Q_DhxsHZ"), Q_Fylx("Q_Fylx");
NamedDataSet Q_Rktj("Q_Rktj"), Q_Fhtj("Q_Fhtj"), Q_Mltj("Q_Mltj"), Q_Nzjs("Q_Nzjs");
NamedDataSet Q_GoodsPrin("Q_GoodsPrin");

NamedDataSet QueryXtzt("QueryXtzt", "select * from jxc_xtzt order by id", kZtConnection);
// 1>2 is never true, so this yields columns but no rows. The name follows connectExcel, where
// sheet ddd becomes table ddd$.
NamedDataSet Q_Excel("Q_Excel", "select * from [ddd$] where 1>2", kXlsConnection);

// XLSConn

namespace {

QString g_excelPath;
QStringList g_excelTables; // of the connected workbook, in workbook order

// A sheet heading as a column name: trimmed, without the characters that
// would end or break a bracketed name.
QString columnName(const QString& heading)
{
    // " Price.[USD] " becomes "Price##USD#". Different headings can end up equal and a blank one
    // empty, so callers must still make the names unique.
    QString s = heading.trimmed();
    for (QChar& c : s)
        if (c == u'[' || c == u']' || c == u'.' || c == u'`' || c == u'!')
            c = u'#';
    return s;
}

// `wanted` itself when no name of `taken` has it (letter case aside), else
// `fallback`, else `fallback` + "_2", "_3" ...; the name is then taken.
QString uniqueName(const QString& wanted, const QString& fallback, QSet<QString>& taken)
{
    // `taken` holds lower-case names because SQLite ignores letter case in table and column names;
    // code that adds to it must lower them too. If "F3" is taken, the loop tries "F3_2", then
    // "F3_3".
    QString name = wanted;
    if (name.isEmpty() || taken.contains(name.toLower()))
        name = fallback;
    for (int n = 2; taken.contains(name.toLower()); ++n)
        name = fallback + QLatin1Char('_') + QString::number(n);
    taken.insert(name.toLower());
    return name;
}

// More columns than the SQL engine holds in one table.
constexpr int kMaxSheetColumns = 2000;

void loadSheet(QSqlDatabase db, const QString& table, const SheetData& sheet)
{
    if (sheet.header.size() > kMaxSheetColumns)
        throw DbError(QStringLiteral("Excel文件的列太多（超过%1列）：").arg(kMaxSheetColumns) + g_excelPath);
    // Headings keep their names; an empty or repeated one becomes F + its
    // column number, never clashing with a heading further right.
    QSet<QString> taken;
    // The first pass reserves the headings that keep their names, the second names the rest.
    // Headings "A", "", "a", "F2" become A, F2_2, F3, F2: the second cannot be F2 because the
    // fourth owns it.
    QList<bool> own;
    for (const QString& h : sheet.header) {
        const QString c = columnName(h);
        own << (!c.isEmpty() && !taken.contains(c.toLower()));
        if (own.last())
            taken.insert(c.toLower());
    }
    QStringList cols;
    for (int i = 0; i < sheet.header.size(); ++i) {
        const QString c = own.at(i) ? columnName(sheet.header.at(i))
                                    : uniqueName({}, QStringLiteral("F") + QString::number(i + 1), taken);
        cols << QStringLiteral("[") + c + QStringLiteral("] text");
    }
    // SQLite cannot create a table without columns, so a sheet without headings gets one.
    if (cols.isEmpty())
        cols << QStringLiteral("[F1] text");
    execSqlOn(db, QStringLiteral("create table [") + table + QStringLiteral("] (") + cols.join(QLatin1Char(',')) +
                      QStringLiteral(")"));
    if (sheet.rows.isEmpty())
        return;
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery ins = prepareSql(QStringLiteral("insert into [") + table + QStringLiteral("] values (") +
                                   marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                               db);
    for (const QStringList& row : sheet.rows) {
        SqlParams values;
        // Every row is fitted to the column count: a short row is filled up with NULL and surplus
        // cells are dropped. Empty cells are stored as NULL too, so conditions must test "is
        // null", not ''.
        for (int i = 0; i < cols.size(); ++i) {
            const QString cell = i < row.size() ? row.at(i) : QString();
            values << (cell.isEmpty() ? QVariant() : QVariant(cell));
        }
        execPrepared(ins, values);
    }
}

void connectExcel()
{
    if (g_excelPath.isEmpty())
        throw DbError(QStringLiteral("没有选择要导入的Excel文件！"));
    QString error;
    const QStringList sheets = workbookSheetNames(g_excelPath, &error);
    if (sheets.isEmpty())
        throw DbError(error.isEmpty() ? QStringLiteral("Excel文件中没有工作表：") + g_excelPath : error);
    // From here on excelConnected() is true, so each failure below must remove the connection
    // again; otherwise the next xlsDb would skip the load and return an empty database.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kXlsConnection));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open()) {
        const QString msg = db.lastError().text();
        // removeDatabase expects no handle to the connection to be left, so the local one is
        // released first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QLatin1String(kXlsConnection));
        throw DbError(msg);
    }
    // Functions belong to a single SQLite connection, so this new one needs its own registration.
    registerSqlFunctions(db);
    try {
        // One transaction spans all sheets. A failure needs no rollback, since closing an
        // in-memory database discards its tables.
        db.transaction();
        QStringList tables;
        QSet<QString> taken;
        for (int i = 0; i < sheets.size(); ++i) {
            SheetData sheet;
            if (!readWorkbookSheet(g_excelPath, sheet, &error, i))
                throw DbError(error);
            // Two sheet names may clean to the same table name.
            const QString base = columnName(sheets.at(i));
            // Sheets "a.b" and "a!b" both clean to "a#b": the first becomes a#b$, the second
            // a#b_2$ from its position.
            tables << uniqueName(base + QStringLiteral("$"), base + QStringLiteral("_") + QString::number(i + 1) +
                                                                 QStringLiteral("$"), taken);
            loadSheet(db, tables.last(), sheet);
        }
        db.commit();
        // Set only after the commit, so the names never describe a half-loaded workbook.
        g_excelTables = tables;
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QLatin1String(kXlsConnection));
        throw;
    }
}

} // namespace

// Setting the same path again is the way to pick up changes in the file, because the loaded copy
// is dropped. A wrong path shows only at the first use.
void setExcelConn(const QString& path)
{
    closeExcelConn();
    g_excelPath = path;
}

void closeExcelConn(const QString& /*path*/)
{
    // The dataset must let go of its query before the connection under it is removed.
    Q_Excel.close();
    g_excelTables.clear();
    if (!QSqlDatabase::contains(QLatin1String(kXlsConnection)))
        return;
    // `false` keeps Qt from opening the connection just to close it. The temporary handle is gone
    // by the end of the statement, before removeDatabase runs.
    QSqlDatabase::database(QLatin1String(kXlsConnection), false).close();
    QSqlDatabase::removeDatabase(QLatin1String(kXlsConnection));
}

bool excelConnected() { return QSqlDatabase::contains(QLatin1String(kXlsConnection)); }

QSqlDatabase xlsDb()
{
    if (!excelConnected())
        connectExcel();
    return QSqlDatabase::database(QLatin1String(kXlsConnection));
}

QStringList excelTableNames()
{
    // Called for its side effect: it loads the workbook if needed, which fills g_excelTables.
    xlsDb();
    return g_excelTables;
}

} // namespace velko
