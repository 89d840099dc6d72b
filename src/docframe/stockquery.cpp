/*
 * Builds the query tab's widgets from a spec and keeps a lower list in step with the row under the
 * cursor of the upper one. The radio buttons decide which table is current; search() turns to its
 * panel, runs the spec's statement into the matching data set and lets showLower() fill the lower
 * list. Grid signals move the data set cursors, and djh(), showLower() and the commands built on
 * them read the current row from there. Un-approval reports back through the global gUnChkResult,
 * and an "ok" there reads the tables again.
 */
#include "docframe/stockquery.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/stockpending.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/clock.h"
#include "platform/wraprow.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

} // namespace

// The window is the QObject parent, so the tab goes with it. The spec's statement and column
// functions are called without a test, so those of the tables in use must be set; the optional
// hooks are tested first.
StockQueryTab::StockQueryTab(QDialog* window, QWidget* tab, StockQuerySpec spec)
    : QObject(window), m_window(window), m_spec(std::move(spec))
{
    // Bound to the member, because the parameter spec has already been moved from.
    const StockQuerySpec::Names& n = m_spec.names;
    auto* v = new QVBoxLayout(tab);
    // The commands follow the period on its line, under it on a narrow screen.
    WrapRow* wrap = m_spec.commandsBelow ? nullptr : new WrapRow;
    QHBoxLayout* row = wrap ? wrap->line() : new QHBoxLayout;
    row->addWidget(new QLabel(m_spec.dateLabel, tab));
    period = addDateRange(row, window, [this] { search(); });
    if (m_spec.beforeKey)
        m_spec.beforeKey(row, tab);
    if (!m_spec.keyLabel.isEmpty()) {
        keyCaption = new QLabel(m_spec.keyLabel, tab);
        keyCaption->setObjectName(QLatin1String(n.keyCaption));
        row->addWidget(keyCaption);
        key = new QLineEdit(tab);
        key->setObjectName(QLatin1String(n.key));
        if (m_spec.keyMaxWidth > 0)
            key->setMaximumWidth(m_spec.keyMaxWidth);
        installKeyFilter(key);
        row->addWidget(key);
        if (m_spec.keyEnterSearches)
            connect(key, &QLineEdit::returnPressed, this, guardedSlot([this] { search(); }));
    }
    btnSearch = docButton(tab, n.search, QStringLiteral("查询(F2)"));
    row->addWidget(btnSearch);
    rbDocs = new QRadioButton(QStringLiteral("单据表"), tab);
    rbDocs->setObjectName(QLatin1String(n.docs));
    row->addWidget(rbDocs);
    if (m_spec.summary) {
        rbSummary = new QRadioButton(QStringLiteral("汇总表"), tab);
        rbSummary->setObjectName(QLatin1String(n.summary));
        row->addWidget(rbSummary);
    }
    rbDetail = new QRadioButton(QStringLiteral("明细表"), tab);
    rbDetail->setObjectName(QLatin1String(n.detail));
    row->addWidget(rbDetail);
    // Checked before the toggled signals are connected, so building the tab runs no search; the
    // first read comes from shown() or search().
    rbDocs->setChecked(true);

    QHBoxLayout* commands = row;
    if (wrap)
        wrap->breakHere();
    // Here there is no WrapRow: the period line goes into the tab now, and the commands get a
    // second layout that is added once it is filled.
    if (m_spec.commandsBelow) {
        row->addStretch();
        v->addLayout(row);
        commands = new QHBoxLayout;
    }
    btnView = docButton(tab, n.view, QStringLiteral("查看单据"));
    commands->addWidget(btnView);
    if (m_spec.filterButton) {
        btnFilter = docButton(tab, n.filter, QStringLiteral("高级查询"));
        commands->addWidget(btnFilter);
    }
    btnUncheck = docButton(tab, n.uncheck, QStringLiteral("取消审核"));
    btnPrint = docButton(tab, n.print, QStringLiteral("打印"));
    btnExport = docButton(tab, n.exportList, QStringLiteral("导出"));
    for (QPushButton* b : {btnUncheck, btnPrint, btnExport})
        commands->addWidget(b);
    btnExit = docButton(tab, n.exit, QStringLiteral("退出"));
    commands->addWidget(btnExit);
    connect(btnExit, &QPushButton::clicked, window, &QDialog::close);
    // The stretch must stay the last item of the row, since addCommand() inserts just in front of
    // it.
    commands->addStretch();
    m_commands = commands;
    v->addLayout(wrap ? static_cast<QLayout*>(wrap) : commands);

    panels = new QStackedWidget(tab);
    // Adds one page to the stack: the upper grid and, when lower is given, a second grid under it
    // in a splitter. Grids are handed back through the references, so a table without a lower list
    // passes null.
    auto panel = [&](Grid*& upper, const char* upperName, DataSet& upperDs, Grid** lower, const char* lowerName,
                     DataSet* lowerDs) {
        auto* split = new QSplitter(Qt::Vertical, panels);
        upper = stockListGrid(split, upperName, upperDs);
        split->addWidget(upper);
        if (lower) {
            *lower = stockListGrid(split, lowerName, *lowerDs);
            split->addWidget(*lower);
        }
        panels->addWidget(split);
    };
    // Pages are added in the order of the Table enum; search() relies on this when it picks the
    // page index.
    panel(docsGrid, n.docsGrid, docs, &docLinesGrid, n.docLinesGrid, &docLines);
    if (m_spec.summary)
        panel(summaryGrid, n.summaryGrid, summary, &summaryDocsGrid, n.summaryDocsGrid, &summaryDocs);
    panel(detailGrid, n.detailGrid, detail, nullptr, nullptr, nullptr);
    if (m_spec.queryLabel) {
        label = new QLabel(tab);
        label->setObjectName(QStringLiteral("LabelQuery"));
        v->addWidget(label);
    }
    v->addWidget(panels, 1);

    // Changing the table toggles two buttons, one off and one on; only the one switched on goes
    // further, so the new table is read once. m_quiet lets reset() switch without a read.
    for (QRadioButton* r : {rbDocs, rbSummary, rbDetail})
        if (r)
            connect(r, &QRadioButton::toggled, this, guardedSlot([this](bool on) {
                        if (!on || m_quiet)
                            return;
                        showKeyCaption();
                        if (m_spec.tableChanged)
                            m_spec.tableChanged();
                        search();
                    }));
    auto view = [this] {
        const QString d = djh();
        if (!d.isEmpty() && m_spec.view)
            m_spec.view(d);
    };
    connect(btnSearch, &QPushButton::clicked, this, guardedSlot([this] { search(); }));
    connect(btnView, &QPushButton::clicked, this, guardedSlot(view));
    // The summary grid is left out because its rows are goods, not documents; its lower grid is
    // null when the kind has no summary.
    for (Grid* g : {docsGrid, summaryDocsGrid, detailGrid})
        if (g)
            connect(g, &Grid::rowDoubleClicked, this, guardedSlot(view));
    connect(btnUncheck, &QPushButton::clicked, this, guardedSlot([this] { unCheck(); }));
    connect(btnPrint, &QPushButton::clicked, this, guardedSlot([this] { print(); }));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot([this] {
                Grid* g = shownGrid();
                if (g->rowCount() > 0)
                    g->exportToExcel(m_spec.exportTitle);
            }));
    // A filter that returns false, or none set, leaves the tables as they were read.
    if (btnFilter)
        connect(btnFilter, &QPushButton::clicked, this, guardedSlot([this] {
                    if (m_spec.filter && m_spec.filter())
                        search();
                }));
    if (m_spec.contextMenu) {
        auto* menu = new QMenu(window);
        menu->addAction(QStringLiteral("查看单据(&Y)"), this, guardedSlot(view));
        auto* actUnChk = menu->addAction(QStringLiteral("取消审核(&Z)"), this, guardedSlot([this] { unCheck(); }));
        for (Grid* g : {docsGrid, detailGrid}) {
            g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
            // The menu is shared by both grids, so the un-approval entry is set anew before each
            // showing: enabled only on the document table and while its button is enabled.
            connect(g, &Grid::contextMenuRequested, this, [this, menu, actUnChk](const QPoint& pos) {
                actUnChk->setEnabled(table() == Table::Docs && btnUncheck->isEnabled());
                menu->exec(pos);
            });
        }
    }
    // The data set moves first, since showLower() takes the document number from its current row.
    connect(docsGrid, &Grid::currentRowChanged, this, guardedSlot([this](int r) {
                docs.moveTo(r);
                showLower();
            }));
    if (summaryGrid) {
        connect(summaryGrid, &Grid::currentRowChanged, this, guardedSlot([this](int r) {
                    summary.moveTo(r);
                    showLower();
                }));
        connect(summaryDocsGrid, &Grid::currentRowChanged, this, [this](int r) { summaryDocs.moveTo(r); });
    }
    // These lists have nothing below them, so moving the cursor is enough; djh() reads the
    // detail's number from it.
    connect(docLinesGrid, &Grid::currentRowChanged, this, [this](int r) { docLines.moveTo(r); });
    connect(detailGrid, &Grid::currentRowChanged, this, [this](int r) { detail.moveTo(r); });
}

StockQueryTab::Table StockQueryTab::table() const
{
    // Without a summary button the answer is Docs or Detail, so shownGrid() never returns the null
    // summary grid.
    if (rbDocs->isChecked())
        return Table::Docs;
    return rbSummary && rbSummary->isChecked() ? Table::Summary : Table::Detail;
}

QDate StockQueryTab::from() const { return period.from->date(); }
QDate StockQueryTab::to() const { return period.to->date(); }

Grid* StockQueryTab::shownGrid() const
{
    switch (table()) {
    case Table::Docs:
        return docsGrid;
    case Table::Summary:
        return summaryGrid;
    default:
        return detailGrid;
    }
}

void StockQueryTab::showKeyCaption()
{
    if (keyCaption)
        keyCaption->setText(table() == Table::Docs ? m_spec.keyLabel : m_spec.keyLabelLines);
}

// Empty when the list that supplies the number has no rows; viewing and un-approving then do
// nothing.
QString StockQueryTab::djh() const
{
    const DataSet& ds = table() == Table::Docs ? docs : table() == Table::Summary ? summaryDocs : detail;
    return ds.isEmpty() ? QString() : ds.text(QStringLiteral("gl_djh"));
}

void StockQueryTab::search()
{
    // A tab without a key field searches with an empty key.
    const QString k = key ? key->text() : QString();
    const Table t = table();
    // Without a summary the stack holds two pages, documents at 0 and detail at 1, while
    // Table::Detail is 2, hence the special case. With a summary the enum value is the page index.
    panels->setCurrentIndex(t == Table::Detail && !m_spec.summary ? 1 : int(t));
    if (t == Table::Docs) {
        const BoundSql s = m_spec.docsSql(from(), to(), k);
        docs.open(s.sql, s.params);
        m_spec.docsColumns(*docsGrid);
        docsGrid->setCurrentRow(docs.recNo());
    } else if (t == Table::Summary) {
        const BoundSql s = m_spec.summarySql(from(), to(), k);
        summary.open(s.sql, s.params);
        m_spec.summaryColumns(*summaryGrid);
        summaryGrid->setCurrentRow(summary.recNo());
    } else {
        const BoundSql s = m_spec.detailSql(from(), to(), k);
        detail.open(s.sql, s.params);
        m_spec.detailColumns(*detailGrid);
    }
    // Called for an empty result too, which has no row to move to but must still clear the lower
    // list and its label.
    showLower();
    if (m_spec.searched)
        m_spec.searched();
}

void StockQueryTab::showLower()
{
    const Table t = table();
    if (t == Table::Detail) {
        if (label)
            label->clear();
        return;
    }
    DataSet& upper = t == Table::Docs ? docs : summary;
    DataSet& lower = t == Table::Docs ? docLines : summaryDocs;
    // With no upper row the lower list is closed, or the lines of the previous search would stay
    // on show.
    if (upper.isEmpty()) {
        lower.close();
        if (label)
            label->clear();
        return;
    }
    if (t == Table::Docs) {
        const QString d = docs.text(QStringLiteral("gl_djh"));
        const BoundSql s = m_spec.docLinesSql(d);
        docLines.open(s.sql, s.params);
        if (label)
            label->setText(m_spec.docLabel + d);
        m_spec.docLinesColumns(*docLinesGrid);
    } else {
        // The goods' documents are limited by the same period and key fields as the summary, plus
        // the goods of the current row.
        const BoundSql s =
            m_spec.summaryDocsSql(from(), to(), key ? key->text() : QString(), summary.text(QStringLiteral("g_sn")));
        summaryDocs.open(s.sql, s.params);
        if (label)
            label->setText(QStringLiteral("商品名称：") + summary.text(QStringLiteral("g_name")));
        m_spec.summaryDocsColumns(*summaryDocsGrid);
    }
}

void StockQueryTab::unCheck()
{
    // The pop-up menu and outside callers also come here, so the button's state is checked again
    // and a disabled button stops them all.
    if (!btnUncheck->isEnabled())
        return;
    if (table() != Table::Docs) {
        prompt().information(kCaptionSystem, QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    const QString d = djh();
    if (d.isEmpty() || !m_spec.unCheck)
        return;
    // Cleared before the call so that an "ok" left from earlier cannot pass for this one, and
    // after it so that nothing is left behind.
    gUnChkResult.clear();
    m_spec.unCheck(d);
    if (gUnChkResult == QLatin1String("ok"))
        search();
    gUnChkResult.clear();
}

void StockQueryTab::print()
{
    Grid* g = shownGrid();
    if (g->rowCount() == 0)
        return;
    // The table also indexes the spec's template and data set arrays. printVars runs after the
    // dates are set, so it can add to them or replace them.
    const Table t = table();
    QMap<QString, QString> vars{{QStringLiteral("date1"), dayText(from())}, {QStringLiteral("date2"), dayText(to())}};
    if (m_spec.printVars)
        m_spec.printVars(t, vars);
    printGridList(m_spec.printTemplate[t], m_spec.printDataset[t], *g, vars, m_window);
}

void StockQueryTab::reset()
{
    // If another table was shown, checking rbDocs would start a search; the flag stops the
    // handler, which is why the key caption is set by hand below. The visible page changes only
    // with the next search().
    m_quiet = true;
    rbDocs->setChecked(true);
    m_quiet = false;
    showKeyCaption();
}

void StockQueryTab::shown()
{
    // The table is reset and the key cleared before the single search, so that it runs with both
    // already in place.
    reset();
    if (m_spec.freshKey && key)
        key->clear();
    search();
}

void StockQueryTab::addCommand(QPushButton* b)
{
    m_commands->insertWidget(m_commands->count() - 1, b);
}

void StockQueryTab::lendTo(const Members& m) const
{
    // The date bar is copied as a value, the rest are pointers to the tab's own widgets. Those the
    // spec left out are handed over as null.
    if (m.period)
        *m.period = period;
    setGiven(std::pair{m.key, key}, std::pair{m.keyCaption, keyCaption}, std::pair{m.label, label},
             std::pair{m.docs, rbDocs}, std::pair{m.summary, rbSummary}, std::pair{m.detail, rbDetail},
             std::pair{m.panels, panels}, std::pair{m.docsGrid, docsGrid}, std::pair{m.docLinesGrid, docLinesGrid},
             std::pair{m.summaryGrid, summaryGrid}, std::pair{m.summaryDocsGrid, summaryDocsGrid},
             std::pair{m.detailGrid, detailGrid}, std::pair{m.uncheck, btnUncheck}, std::pair{m.print, btnPrint});
}

} // namespace velko::doc
