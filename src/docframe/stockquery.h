#pragma once
// The query tab of the stock documents without a party (transfers, loss and
// gain, stocktakes): the approved documents of a period as the document
// table with the lines of the one under the cursor, the summary per goods
// with the documents of the goods under the cursor (where the kind has
// one) and the line detail; with 查看单据, 高级查询, 取消审核 (document
// table only), print and export of the table shown. The window says what
// differs: its statements, columns, texts, object names and the hooks below.
//
//   m_query = new doc::StockQueryTab(this, tab, spec);
//   rbDjb = m_query->rbDocs;  // the window keeps its widget names
#include "core/dataset.h"
#include "docframe/datemenu.h"
#include "docframe/doclists.h"
#include "docframe/docwidgetsfwd.h"

#include <QMap>
#include <QObject>
#include <functional>

namespace velko::doc {

// The columns that close a stock list of documents: employee, operator and
// note, under the list's own note name.
inline QList<QPair<QString, QString>> closingColumns(const QString& note)
{
    return {{QStringLiteral("u_name"), QStringLiteral("经办人")},
            {QStringLiteral("a_name"), QStringLiteral("操作员")},
            {note, QStringLiteral("备注")}};
}

// The columns that close a stock list of approved documents: approver and
// approval date, then the closing columns, under the list's own names.
inline QList<QPair<QString, QString>> approvalColumns(const QString& checker, const QString& chkrq, const QString& note)
{
    return QList<QPair<QString, QString>>{{checker, QStringLiteral("审核人")}, {chkrq, QStringLiteral("审核日期")}} +
           closingColumns(note);
}

struct StockQuerySpec {
    enum Table { Docs, Summary, Detail };
    // Texts.
    QString dateLabel = QStringLiteral("查询日期：");
    QString docLabel = QStringLiteral("单据号："); // above the lines of a document; "商品名称：" above a goods' documents
    QString exportTitle;                          // "库存调拨查询"
    // The key typed over the tables, its caption by the table shown; no key without captions.
    QString keyLabel, keyLabelLines;              // "单号或单据备注：", "单号或商品备注："
    int keyMaxWidth = 0;
    bool keyEnterSearches = false;
    bool freshKey = false; // the key is cleared whenever the tab is shown
    // What the tab has.
    bool summary = true;        // 汇总表
    bool filterButton = true;   // 高级查询
    bool queryLabel = true;     // the number or goods above the lower grid
    bool commandsBelow = false; // the commands on a row of their own under the period
    bool contextMenu = false;   // 查看单据(&Y) / 取消审核(&Z) on the document table and the detail
    // Object names, as the window's forms and tests know them.
    struct Names {
        const char *search = "btnQuery", *docs = "rbDjb", *summary = "rbHzb", *detail = "rbMxb",
                   *view = "btnQueryView", *filter = "btnFilter", *exportList = "btnQueryExport",
                   *print = "btnQueryPrin", *uncheck = "btnUncheck", *exit = "btnQueryExit", *key = "tkey3",
                   *keyCaption = "lDisp", *docsGrid = "cxGrid2View", *docLinesGrid = "cxGrid3View",
                   *summaryGrid = "cxGrid4View", *summaryDocsGrid = "cxGrid5View", *detailGrid = "cxGrid6View";
    } names;
    // The tables of the period [from, to] and the typed key, their columns
    // (captions, formats and footers); the lower lists of the row under the cursor.
    using PeriodSql = std::function<BoundSql(const QDate& from, const QDate& to, const QString& key)>;
    PeriodSql docsSql, summarySql, detailSql;
    std::function<BoundSql(const QString& djh)> docLinesSql;
    std::function<BoundSql(const QDate& from, const QDate& to, const QString& key, const QString& gSn)> summaryDocsSql;
    std::function<void(Grid&)> docsColumns, docLinesColumns, summaryColumns, summaryDocsColumns, detailColumns;
    // Print of the table shown: template and data set of each, the period
    // as date1/date2 and what `printVars` adds.
    QString printTemplate[3], printDataset[3];
    // The tables print the data sets <stem>djb, <stem>hzb and <stem>mxb, each with its .fr3 template.
    void setPrints(const QString& stem)
    {
        const char* tables[] = {"djb", "hzb", "mxb"};
        for (int i = 0; i < 3; ++i) {
            printDataset[i] = stem + QLatin1String(tables[i]);
            printTemplate[i] = printDataset[i] + QStringLiteral(".fr3");
        }
    }
    std::function<void(Table, QMap<QString, QString>&)> printVars;
    // The number's preview (查看单据) and its un-approval (gUnChkResult "ok" when done).
    std::function<void(const QString& djh)> view, unCheck;
    // 高级查询: true when a filter was chosen (the tables are read again).
    std::function<bool()> filter;
    // Widgets of the window's own between the period and the key.
    std::function<void(QHBoxLayout* row, QWidget* tab)> beforeKey;
    // Another table chosen (before it is read), and every read done.
    std::function<void()> tableChanged, searched;
};

class StockQueryTab : public QObject {
    Q_OBJECT
public:
    using Table = StockQuerySpec::Table;
    StockQueryTab(QDialog* window, QWidget* tab, StockQuerySpec spec);

    Table table() const;
    QDate from() const;
    QDate to() const;
    // The document under the cursor of the table shown (a goods' document on the summary).
    QString djh() const;

    void shown();      // the tab chosen: the document table searched again
    void search();     // 查询(F2): the table chosen again
    void showLower();  // the lines or documents of the upper row
    void unCheck();    // 取消审核 of the document table's current number
    void print();
    // The document table chosen without a read (the window reads afterwards).
    void reset();
    // A command of the window's own, after the tab's.
    void addCommand(QPushButton* b);

    // The window's members for the tab's widgets, under the names its forms
    // and tests know; each one given is set.
    struct Members {
        DateRangeBar* period = nullptr;
        QLineEdit** key = nullptr;
        QLabel **keyCaption = nullptr, **label = nullptr;
        QRadioButton **docs = nullptr, **summary = nullptr, **detail = nullptr;
        QStackedWidget** panels = nullptr;
        Grid **docsGrid = nullptr, **docLinesGrid = nullptr, **summaryGrid = nullptr, **summaryDocsGrid = nullptr,
             **detailGrid = nullptr;
        QPushButton **uncheck = nullptr, **print = nullptr;
    };
    void lendTo(const Members& m) const;

    DataSet docs, docLines, summary, summaryDocs, detail;
    DateRangeBar period;
    QLineEdit* key = nullptr;
    QLabel *keyCaption = nullptr, *label = nullptr;
    QRadioButton *rbDocs = nullptr, *rbSummary = nullptr, *rbDetail = nullptr;
    QStackedWidget* panels = nullptr;
    Grid *docsGrid = nullptr, *docLinesGrid = nullptr, *summaryGrid = nullptr, *summaryDocsGrid = nullptr,
         *detailGrid = nullptr;
    QPushButton *btnSearch = nullptr, *btnView = nullptr, *btnFilter = nullptr, *btnUncheck = nullptr,
                *btnPrint = nullptr, *btnExport = nullptr, *btnExit = nullptr;

private:
    Grid* shownGrid() const;
    void showKeyCaption();

    QDialog* m_window;
    StockQuerySpec m_spec;
    QHBoxLayout* m_commands = nullptr;
    bool m_quiet = false;
};

} // namespace velko::doc
