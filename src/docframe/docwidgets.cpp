/*
 * Builds and drives the dialogs for one kind of document: the main window with its entry, pending
 * and query tabs, the goods picker with its staged rows, and the editor of a single line. A
 * DocKind decides which controls exist, so optional ones stay null and are tested before use. The
 * window copies its controls into the entry's header with readHeader before a step that needs
 * them, and shows the result with openGridViewData and updateBottomJe. The dialogs find one
 * another through two registries and pass choices in globals such as gDjMode, gOpenMode and
 * gPickedSn, set before openForm. Cell edits go through EditableDataSetModel to a writer function
 * and not straight into the data set.
 */
#include "docframe/docwidgets.h"
#include "docframe/pricerules.h"

#include "docframe/docui.h"
#include "platform/keyfilter.h"
#include "docframe/doctabs.h"
#include "docframe/docprint.h"
#include "docframe/stockpicker.h"
#include "docframe/doclists.h"
#include "docframe/datemenu.h"
#include "core/pickback.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/dbtx.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/oplog.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/rights.h"
#include "platform/grid.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "platform/wraprow.h"
#include "posting/balance.h"
#include "posting/prindj.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

// Open windows by kind tag, for DocWindow::of. The pointers are not owned: a window enters itself
// in its constructor and leaves in its destructor, and a second window with the same tag takes the
// place of the first.
QHash<QString, DocWindow*>& windows()
{
    static QHash<QString, DocWindow*> w;
    return w;
}
// Keyed by the address of the DocKind, unlike windows(), which goes by tag. A picker is found only
// through the very object it was built with; a copy of that kind would find nothing.
QHash<const DocKind*, DocPicker*>& pickers()
{
    static QHash<const DocKind*, DocPicker*> p;
    return p;
}


QLineEdit* moneyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    setJeEdit(e);
    e->setText(QStringLiteral("0"));
    e->setMinimumWidth(90);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) { return docButton(parent, name, text); }

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// Runs a handler and sends any exception to the application's error box.
template <class F> auto slot(F f)
{
    return [f]() { guarded(f); };
}

// Falls back to the first item when the text is not in the list, and to no selection (-1) when the
// list is empty.
void selectItemNamed(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
}

// An empty code stands for "nothing selected", so getComCode is asked only when there is a current
// item.
QString codeOf(QComboBox* c)
{
    return c->currentIndex() >= 0 ? getComCode(c) : QString();
}


// Dresses the document's line grid in three passes: captions and order, number formats and
// footers, then visibility by rights and parameters. The bare field dj is the price after
// discount, while k.col("dj") is the unit price, so both appear in the list. It has to run again
// after the lines are reread, which openGridViewData sees to.
void setLineColumns(Grid* g, const DocKind& k)
{
    const QList<QPair<QString, QString>> caps = {
        {"g_sn", "商品编号"},      {"g_name", "商品名称"},      {"dw_name", "单位"},
        {"gg_name", "规格型号"},   {"color_name", "颜色"},      {k.col("lsj"), "零售价"}, {k.col("dj"), "单价"},
        {k.col("sl"), k.text("lineQty", QStringLiteral("数量"))}, {k.col("tax"), "税率"}, {k.col("taxdj"), "含税单价"},
        {k.col("dzl"), "折扣"},    {"dj", "折后价"},            {k.col("je"), "金额"},
        {k.col("taxje"), "税额"},  {k.col("zje"), k.text("lineZje", QStringLiteral("总金额"))},
        {"gl_djh2", k.text("lineRef", QStringLiteral("订单编号"))},
        {k.text("lineNoteField", k.col("bz")), "备注"}};
    QStringList order;
    for (const auto& [f, c] : caps) {
        g->setCaption(f, c);
        order << f;
    }
    // This pass only hides. Whether a listed column is seen is settled further down by the rights,
    // so nothing here may switch one on.
    for (const QString& f : g->fields())
        if (!order.contains(f, Qt::CaseInsensitive))
            g->setColumnVisible(f, false);
    for (int i = 0; i < order.size(); ++i)
        g->moveColumn(order[i], i);
    setEditableCells(g, k, k.lp);
    setJeColumn(g, k.col("lsj"));
    setJeColumn(g, k.col("dj"));
    setJeColumn(g, k.col("taxdj"));
    setJeColumn(g, QStringLiteral("dj"));
    for (const char* f : {"je", "taxje", "zje"}) {
        setJeColumn(g, k.col(f));
        setJeFooter(g, k.col(f));
    }
    setSlColumn(g, k.col("sl"));
    setSlFooter(g, k.col("sl"));
    g->setColumnMask(k.col("tax"), QStringLiteral("0.0000;-0.0000"));
    g->setColumnMask(k.col("dzl"), QStringLiteral("0.0000;-0.0000"));
    g->setFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    // The plain amount je is shown and hidden together with the tax columns; without the tax right
    // the reader sees only the total zje, and that only if prices may be seen.
    const bool tax = checkPriceRight(gCsHs, k.priceRight);
    for (const char* f : {"je", "tax", "taxdj", "taxje"})
        g->setColumnVisible(k.col(f), tax);
    // Three conditions must hold together: the kind's lines have a discount, the discount
    // parameter is on, and the user may see prices. The discounted price dj follows the same
    // answer, since beside a hidden discount it would have no explanation.
    const bool disc = k.hasLineField("dzl") && isParaOn(gCsJhzk) && seesPrices(k);
    g->setColumnVisible(k.col("dzl"), disc);
    g->setColumnVisible(QStringLiteral("dj"), disc);
    g->setColumnVisible(k.col("dj"), seesPrices(k));
    g->setColumnVisible(k.col("zje"), seesPrices(k));
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    // orderParam is tested before it is followed, so a kind without one simply hides the column. A
    // kind can also switch it off by giving lineRef an empty text.
    g->setColumnVisible(QStringLiteral("gl_djh2"),
                        k.orderParam && isParaOn(*k.orderParam) && !k.text("lineRef", QStringLiteral("订单编号")).isEmpty());
    applyPriceRules(g, k);
    // Captions came after the model's reset: an empty grid would keep widths fitted to the field names.
    if (g->autoColumnWidth())
        g->fitColumns();
}

// The picker's staged rows: the listed columns only, formatted and shown by
// the same rights and parameters as the document's lines.
const QList<QPair<QString, QString>>& stagedCaptions()
{
    // One list serves both as captions for the staged model and as the column order in
    // setStagedColumns. It is shared by the pickers of all kinds, so a kind's own wording has to
    // be applied to a copy.
    static const QList<QPair<QString, QString>> c = {
        {"g_name", "商品名称"}, {"dw_name", "单位"},   {"gg_name", "规格型号"}, {"color_name", "颜色"},
        {"ts_dj", "进价"},      {"ts_sl", "数量"},     {"ts_tax", "税率"},      {"ts_taxdj", "含税单价"},
        {"ts_dzl", "打折率"},   {"g_sj", "折后价"},    {"ts_zje", "总金额"}};
    return c;
}

// Runs whenever the staged rows are read again, so it must set the whole state of the grid each
// time and not rely on what an earlier call left.
void setStagedColumns(Grid* g, const DocKind& k)
{
    QStringList shown;
    for (const auto& [f, c] : stagedCaptions())
        shown << f;
    for (const QString& f : g->fields())
        g->setColumnVisible(f, shown.contains(f, Qt::CaseInsensitive));
    for (int i = 0; i < shown.size(); ++i)
        g->moveColumn(shown[i], i);
    setEditableCells(g, k, QStringLiteral("ts_"));
    for (const char* f : {"ts_dj", "ts_taxdj", "g_sj", "ts_zje"})
        setJeColumn(g, QLatin1String(f));
    setJeFooter(g, QStringLiteral("ts_zje"));
    setSlColumn(g, QStringLiteral("ts_sl"));
    setSlFooter(g, QStringLiteral("ts_sl"));
    g->setColumnMask(QStringLiteral("ts_tax"), QStringLiteral("0.0000;-0.0000"));
    g->setColumnMask(QStringLiteral("ts_dzl"), QStringLiteral("0.0000;-0.0000"));
    g->setFooterCount(QStringLiteral("g_name"), QStringLiteral("记录数："));
    // The rights come after the loop that shows every listed column. In the other order that loop
    // would bring hidden prices back into view.
    const bool prices = seesPrices(k);
    g->setColumnVisible(QStringLiteral("ts_dj"), prices);
    g->setColumnVisible(QStringLiteral("ts_zje"), prices);
    const bool tax = checkPriceRight(gCsHs, k.priceRight);
    g->setColumnVisible(QStringLiteral("ts_tax"), tax);
    g->setColumnVisible(QStringLiteral("ts_taxdj"), tax);
    const bool disc = isParaOn(gCsJhzk) && prices;
    g->setColumnVisible(QStringLiteral("ts_dzl"), disc);
    g->setColumnVisible(QStringLiteral("g_sj"), disc);
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    applyPriceRules(g, k);
    if (g->autoColumnWidth())
        g->fitColumns();
}

// Turns a grid column into the short tag that lineFieldFromTag understands, for the document's
// prefix as well as the picker's ts_. The whole name is compared, so ts_taxdj gives taxdj and is
// not taken for tax or dj. A null result means the column cannot be edited, and both writers
// refuse it.
const char* fieldTag(const DocKind& k, const QString& field)
{
    for (const char* f : {"dj", "sl", "taxdj", "tax", "dzl"})
        if (field.compare(k.col(f), Qt::CaseInsensitive) == 0 ||
            field.compare(QStringLiteral("ts_") + QLatin1String(f), Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

// The grids' models read data sets that are members of the dialog, and
// members die before the base class deletes the child widgets (hiding them
// on the way, which repaints from the models): take the widgets down first.
void takeDownChildWidgets(QWidget* w)
{
    w->hide();
    // Only direct children are collected. Deleting one takes its own children with it, so a deeper
    // search would leave pointers in the list that are dead when their turn comes.
    qDeleteAll(w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

} // namespace

// ---- EditableDataSetModel ----------------------------------------------------------

EditableDataSetModel::EditableDataSetModel(DataSet& ds, Writer w, QObject* parent)
    : DataSetModel(ds, parent), m_writer(std::move(w))
{
}

// Passes an edited cell on as line id, field name and text. The id is looked up before the writer
// runs, so the writer can find its line without depending on the row position. A data set without
// an id column cannot be edited, and a writer that throws leaves ok false, so the view is told the
// edit failed.
bool EditableDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const DataSet& ds = dataSet();
    const int idCol = ds.fieldIndex(QStringLiteral("id"));
    if (idCol < 0)
        return false;
    const qint64 id = ds.valueAt(index.row(), idCol).toLongLong();
    const QString field = ds.fieldNames().at(index.column());
    bool ok = false;
    guarded([&] { ok = m_writer(id, field, value.toString()); });
    return ok;
}

// ---- DocWindow ----------------------------------------------------------------------

DocWindow::DocWindow(const DocKind& kind, const DocForms& forms, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_forms(forms), m_entry(kind)
{
    // Registered before the tabs are built, so that DocWindow::of already answers for this tag
    // while the rest of the constructor runs.
    windows().insert(kind.tag, this);
    setObjectName(forms.window);
    setWindowTitle(kind.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setFormFont(this);
    resize(1180, 720);
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(cxPage);
    // The tab texts fall back on the kind's caption: without texts of its own a kind captioned X
    // gets X for the entry tab and X查询 for the query tab.
    const QString captions[] = {kind.text("entryTab", kind.caption), kind.pendingCaption,
                                kind.text("queryTab", kind.caption + QStringLiteral("查询"))};
    for (int i = 0; i < 3; ++i) {
        m_tabs[i] = new QWidget;
        m_tabs[i]->setObjectName(QStringLiteral("cxTab%1").arg(i + 1));
        cxPage->addTab(m_tabs[i], captions[i]);
    }
    buildEntryTab(m_tabs[0]);
    // The stock lists come with their specs from the window (setStockTabs).
    if (!kind.pieces.stockLayout) {
        buildPendingTab(m_tabs[1]);
        buildQueryTab(m_tabs[2]);
    }
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        guarded([&] {
            if (RzPanelGhs)
                RzPanelGhs->hide();
            // While a stock window is being set up, a page change made by code must not load the
            // lists.
            if (m_kind.pieces.stockLayout && m_settingUp)
                return;
            // The stock layout leaves pendingTab and queryTab null, and the call then goes to the
            // tabs that setStockTabs made.
            if (i == 1)
                pendingTab ? pendingTab->activate() : pendingShown();
            else if (i == 2)
                queryTab ? queryTab->activate() : queryShown();
        });
    });
}

// Makes another entry the current one; the window does not take ownership, so e has to outlive its
// use here. Only the grid follows at once. The header controls keep showing the former entry until
// showHeader or initTab runs.
void DocWindow::setEntry(DocEntry& e)
{
    m_cur = &e;
    showLineSet(e.lines());
}

// The window owns the entry through a unique_ptr, so the returned reference stays good when more
// entries are added.
DocEntry& DocWindow::addEntry(const DocKind& k) { return *m_moreEntries.emplace_back(std::make_unique<DocEntry>(k)); }

// Owned by the window in the same way as addEntry's entries: the grid models built by showLineSet
// keep a reference to the data set.
DataSet& DocWindow::addLineSet() { return *m_moreLineSets.emplace_back(std::make_unique<DataSet>()); }

// Keeps one model per data set, made on first use and found again by the data set's address, so
// the data set must live as long as the window. The reference into the map lets the new model be
// stored directly. Switching between two line sets therefore only swaps models, and setting the
// same one twice leaves the grid alone.
void DocWindow::showLineSet(DataSet& ds)
{
    EditableDataSetModel*& m = m_lineModels[&ds];
    if (!m)
        m = new EditableDataSetModel(
            ds, [this](qint64 id, const QString& f, const QString& t) { return writeCell(id, f, t); }, this);
    m_shownLines = &ds;
    if (cxGridView->model() != m)
        cxGridView->setModel(m);
}

namespace {

// A spec's field the window left unset takes the kind's value.
void unlessSet(QString& field, const QString& value)
{
    if (field.isEmpty())
        field = value;
}

// The same rule for callbacks, where an empty function counts as unset. Callers name F themselves,
// because a lambda argument cannot be deduced as a std::function.
template <class F>
void unlessSet(std::function<F>& field, std::function<F> value)
{
    if (!field)
        field = std::move(value);
}

} // namespace

// Completes both specs and then builds the two stock tabs from them. The order matters: later
// defaults are made from earlier ones, and pending is moved away at the end.
void DocWindow::setStockTabs(StockPendingSpec pending, StockQuerySpec query)
{
    // What the window leaves unsaid is its kind's: the approval right, the
    // heads' date and note, the one kind and entry, the picker, the prints
    // named by the tag, the preview and un-approval of a saved number, and
    // a date change that moves the entry's number on.
    const DocKind* k = &m_kind;
    if (pending.checkRight == 0)
        pending.checkRight = k->rightCheck;
    unlessSet(pending.dateField, k->hDate);
    unlessSet(pending.noteField, k->hNote);
    unlessSet(pending.pickerForm, m_forms.picker);
    unlessSet(pending.entryMode, k->tag);
    unlessSet(pending.printDataset, k->tag + QStringLiteral("dsh"));
    // Built on printDataset, so that must be filled first: a tag of abc gives abcdsh and then
    // abcdsh.fr3. A window that names only its own dataset gets a template to match.
    unlessSet(pending.printTemplate, pending.printDataset + QStringLiteral(".fr3"));
    unlessSet<const DocKind&(const QString&)>(pending.kindOf, [k](const QString&) -> const DocKind& { return *k; });
    unlessSet<DocEntry&(const QString&)>(pending.entryOf, [this](const QString&) -> DocEntry& { return entry(); });
    unlessSet<void()>(pending.dateChanged, [this] {
        runTransaction([this] { entry().number().moveToDate(entry().header.date); });
        openGridViewData();
    });
    // kindOf is copied into the closure after its default is in place, because pending itself is
    // moved into the tab below. The same preview then serves the pending and the query list.
    const auto preview = [this, kindOf = pending.kindOf](const QString& djh) {
        printSavedDocument(kindOf(djh), djh, PrintTarget::Preview, this, false);
    };
    unlessSet<void(const QString&)>(pending.view, preview);
    unlessSet<void(const QString&)>(query.view, preview);
    unlessSet<void(const QString&)>(query.unCheck, [kindOf = pending.kindOf](const QString& djh) { kindOf(djh).unCheck(djh); });
    // Only the first name is tested: a window that brings its own query prints has to fill that
    // one, or all of them are set from the tag.
    if (query.printDataset[0].isEmpty())
        query.setPrints(k->tag);
    stockPending = new StockPendingTab(this, m_tabs[1], m_stockHeads, m_stockLines, std::move(pending));
    stockQuery = new StockQueryTab(this, m_tabs[2], std::move(query));
}

// Needs setStockTabs to have run, since stockPending is created there.
void DocWindow::pendingShown() { stockPending->shown(); }

void DocWindow::queryShown() { stockQuery->shown(); }

// The registry entry is removed only if it still names this window. If a newer window with the
// same tag has taken the place, that one must stay findable.
DocWindow::~DocWindow()
{
    if (windows().value(m_kind.tag) == this)
        windows().remove(m_kind.tag);
    takeDownChildWidgets(this);
}

// Null when no window of that tag exists, which callers have to test.
DocWindow* DocWindow::of(const QString& tag) { return windows().value(tag); }

// Builds the entry page piece by piece as the kind's DocPieces say; what a kind lacks is never
// created and its pointer stays null. Creation order counts: the party panel copies the tooltip of
// tghs, the money footer places comUser and btnUser, and the connections at the end need all of
// them.
void DocWindow::buildEntryTab(QWidget* tab)
{
    const DocPieces& pc = m_kind.pieces;
    const bool stock = pc.stockLayout;
    auto* v = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(m_kind.text("entryTab", m_kind.caption), tab);
    titleLabel = title;
    title->setObjectName(QStringLiteral("Label1"));
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 8);
    tf.setBold(true);
    title->setFont(tf);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(label(tab, stock ? QStringLiteral("单号：") : QStringLiteral("单号")));
    jsn = new QLabel(tab);
    jsn->setObjectName(stock ? QStringLiteral("gldjh") : QStringLiteral("jsn"));
    if (stock) {
        jsn->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    } else {
        QFont jf = jsn->font();
        jf.setBold(true);
        jsn->setFont(jf);
    }
    top->addWidget(jsn);
    v->addLayout(top);

    // From the date on, the header row goes under the party and warehouse on a narrow screen.
    auto* headLines = new WrapRow;
    headRow = headLines->line();
    QHBoxLayout* head = headRow;
    const int gap = stock ? 12 : 16;
    if (pc.party) {
        head->addWidget(label(tab, m_kind.partyLabel));
        tghs = new QLineEdit(tab);
        tghs->setObjectName(QStringLiteral("tghs"));
        tghs->setMaxLength(32);
        tghs->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
        tghs->setMinimumWidth(220);
        // Without partyTyped the edit only displays the name, and the party can be chosen through
        // the panel alone.
        tghs->setReadOnly(!pc.partyTyped);
        installKeyFilter(tghs);
        head->addWidget(tghs);
        btnSeleGhs = button(tab, "btnSeleGhs", QStringLiteral("…"));
        btnSeleGhs->setFixedWidth(32);
        head->addWidget(btnSeleGhs);
        head->addSpacing(gap);
    }
    auto addCombo = [&](const QString& caption, const char* name) {
        head->addWidget(label(tab, caption));
        auto* c = new QComboBox(tab);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(150);
        head->addWidget(c);
        head->addSpacing(gap);
        return c;
    };
    // comCk is created either here or after the date when dateFirst is set, never in both places.
    // A second warehouse exists only in this branch and only for kinds with a column for it.
    if (!pc.dateFirst) {
        comCk = addCombo(m_kind.warehouseLabel, "comCk");
        if (!m_kind.hWarehouse2.isEmpty())
            comCk2 = addCombo(m_kind.warehouse2Label, "comCk2");
    }
    headLines->breakHere();
    dateLabel = label(tab, m_kind.dateLabel);
    head->addWidget(dateLabel);
    if (stock) {
        dateCg = makeDateEdit(tab, "dateCg");
    } else {
        // The time is for display only: readHeader and the date handler take just the yyyy-MM-dd
        // part.
        if (m_kind.dateTimeShown && m_kind.dateTimeShown()) {
            dateCg = new QDateTimeEdit(now(), tab);
            dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else {
            dateCg = new QDateEdit(tab);
            dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        }
        dateCg->setObjectName(QStringLiteral("dateCg"));
        dateCg->setCalendarPopup(true);
        // A typed date counts when it is complete (Enter or leaving the edit),
        // not digit by digit, each of which would renumber or be refused.
        dateCg->setKeyboardTracking(false);
    }
    head->addWidget(dateCg);
    if (pc.dateFirst) {
        head->addSpacing(gap);
        comCk = new QComboBox(tab);
        comCk->setObjectName(QStringLiteral("comCk"));
        comCk->setMinimumWidth(150);
        head->addWidget(label(tab, m_kind.warehouseLabel));
        head->addWidget(comCk);
    }
    // Both layouts create these two here, but only the stock layout puts them into the header row.
    // Otherwise buildMoneyFooter gives them their place.
    comUser = new QComboBox(tab);
    comUser->setObjectName(QStringLiteral("comUser"));
    btnUser = userPickButton(tab);
    if (stock) {
        showWhileFocused(btnUser, {comUser});
        // The stock documents name their employee in the header row.
        head->addSpacing(gap);
        head->addWidget(label(tab, QStringLiteral("经办人：")));
        comUser->setMinimumWidth(150);
        head->addWidget(comUser);
        head->addWidget(btnUser);
    }
    head->addStretch();
    v->addLayout(headLines);

    if (pc.party)
        buildPartyPanel(tab, v);

    auto* btns = new QGroupBox(tab);
    btns->setObjectName(QStringLiteral("RzGroupBox_Btns"));
    lineButtons = new QHBoxLayout(btns);
    auto* bh = lineButtons;
    btnAddOld = button(btns, "btnAddOld", m_kind.text("btnAddOld", QStringLiteral("老商品添加(F2)")));
    bh->addWidget(btnAddOld);
    if (pc.newGoods) {
        btnAddNew = button(btns, "btnAddNew", QStringLiteral("新商品添加(F9)"));
        bh->addWidget(btnAddNew);
    }
    if (pc.importExport) {
        btnInOut = button(btns, "btnInOut", QStringLiteral("导入、导出"));
        btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
        auto* inOut = new QMenu(btnInOut);
        // The import form writes lines behind the window's back, so the grid is reread before the
        // totals are worked out again.
        inOut->addAction(m_kind.text("import", QStringLiteral("从Excel导入采购进货单(&E)")), this, slot([this] {
                             openForm(m_forms.window + QStringLiteral("_Import"), this, QStringLiteral("Excel导入"));
                             openGridViewData();
                             updateBottomJe();
                         }));
        inOut->addAction(m_kind.text("export", QStringLiteral("导出采购进货单到Excel(&X)")), this,
                         slot([this] { cxGridView->exportToExcel(m_kind.caption); }));
        btnInOut->setMenu(inOut);
        bh->addWidget(btnInOut);
    }
    btnModi = button(btns, "btnModi", QStringLiteral("修改"));
    btnDel = button(btns, "btnDel", QStringLiteral("删除"));
    btnPrin = button(btns, "btnPrin", QStringLiteral("打印"));
    if (pc.printMenu) {
        auto* prin = new QMenu(btnPrin);
        prin->addAction(QStringLiteral("打印单据(&W)"), this, slot([this] { btnPrinClick(false); }));
        prin->addAction(QStringLiteral("预览单据(&X)"), this, slot([this] { btnPrinClick(true); }));
        btnPrin->setMenu(prin);
    } else {
        // Without a menu to choose from, the button opens the preview and does not print at once.
        connect(btnPrin, &QPushButton::clicked, this, slot([this] { btnPrinClick(true); }));
    }
    for (QPushButton* b : {btnModi, btnDel, btnPrin})
        bh->addWidget(b);
    if (pc.orders) {
        btnCgdImport = button(btns, "btnCgdImport", QStringLiteral("导入订单"));
        bh->addWidget(btnCgdImport);
    }
    if (pc.kits) {
        btnImportCl = button(btns, "btnImportCl", m_kind.text("btnImportCl", QStringLiteral("材料套料入库")));
        bh->addWidget(btnImportCl);
    }
    bh->addStretch();
    v->addWidget(btns);

    cxGridView = new Grid(tab);
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    // Must follow the creation of cxGridView, on which showLineSet sets the model.
    showLineSet(m_entry.lines());
    v->addWidget(cxGridView, 1);

    if (pc.barcode)
        buildBarcodePanel(tab, v);

    footRow = new QHBoxLayout;
    if (stock) {
        footRow->addWidget(label(tab, QStringLiteral("备         注：")));
        tnote = new QLineEdit(tab);
        tnote->setObjectName(QStringLiteral("tnote"));
        tnote->setMaxLength(100);
        installKeyFilter(tnote);
        footRow->addWidget(tnote, 1);
        footRow->addSpacing(24);
    } else {
        // Also creates tnote, which the stock branch makes itself. The code after this relies on
        // tnote existing in both layouts.
        buildMoneyFooter(tab, v);
        footRow->addStretch();
    }
    btnOK = button(tab, "btnOK", QStringLiteral("保存(F5)"));
    btnCancel = button(tab, "btnCancel", QStringLiteral("退出(Esc)"));
    footRow->addWidget(btnOK);
    footRow->addWidget(btnCancel);
    v->addLayout(footRow);

    // Connections.
    connect(btnAddOld, &QPushButton::clicked, this, slot([this] { btnAddOldClick(); }));
    if (btnAddNew)
        connect(btnAddNew, &QPushButton::clicked, this, slot([this] { btnAddNewClick(); }));
    connect(btnModi, &QPushButton::clicked, this, slot([this] { btnModiClick(); }));
    connect(btnDel, &QPushButton::clicked, this, slot([this] { btnDelClick(); }));
    connect(btnOK, &QPushButton::clicked, this, slot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    if (btnImportCl)
        connect(btnImportCl, &QPushButton::clicked, this, slot([this] { btnImportClClick(); }));
    if (btnCgdImport)
        connect(btnCgdImport, &QPushButton::clicked, this, slot([this] {
                    // gZdlyDjh is emptied before the form opens and again afterwards, so no
                    // earlier order number reaches the import and none stays behind. gZdthDjh, the
                    // source of a whole return, is dropped as well.
                    gZdlyDjh.clear();
                    openForm(m_forms.window + QStringLiteral("_ImportDD"), this, QStringLiteral("导入订单"));
                    gZdlyDjh.clear();
                    gZdthDjh.clear();
                    openGridViewData();
                    updateBottomJe();
                }));
    // Code sets this date too, in FormActivate, initTab and when a refused date is put back.
    // m_settingUp keeps those from being handled like a date chosen by the user, which would
    // renumber the document.
    connect(dateCg, &QDateTimeEdit::dateChanged, this, slot([this] {
                if (!m_settingUp)
                    dateCgChange();
            }));
    // The data set's cursor follows the grid's row. currentLineId and the edit and delete commands
    // read that cursor, so without this they would act on another line than the one highlighted.
    // m_shownLines is used because the grid may be showing a different line set than the first.
    connect(cxGridView, &Grid::currentRowChanged, this, [this](int r) { m_shownLines->moveTo(r); });
    connect(cxGridView, &Grid::rowDoubleClicked, this, slot([this] { btnModiClick(); }));
    if (pc.lineMenu) {
        cxGridView->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(cxGridView->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
            guarded([&] { entryMenu()->popup(cxGridView->view()->viewport()->mapToGlobal(pos)); });
        });
    }
    if (stock) {
        connect(btnUser, &QPushButton::clicked, this, slot([this] {
                    // The employees of the kind again, the chosen one selected.
                    PickBackEntry back(QStringLiteral("TF_User2"), m_kind.pickerTag, [this](const QString& name) {
                        fillComUser(comUser, m_kind.userFlag);
                        comUser->setCurrentIndex(comUser->findText(name));
                    });
                    // Tells the picker form on whose behalf it was opened. It is emptied
                    // afterwards so that the next form opened does not take this kind for its
                    // caller.
                    gPickCaller = m_kind.pickerTag;
                    openForm(QStringLiteral("TF_User2"), this, QStringLiteral("选择经办人"));
                    gPickCaller.clear();
                }));
    } else {
        connect(btnUser, &QPushButton::clicked, this, slot([this] {
                    gPickCaller = m_kind.pickerTag;
                    openForm(QStringLiteral("TF_User2"), this, QStringLiteral("选择经办人"));
                    gPickCaller.clear();
                }));
        // eventFilter uses the focus on these controls to decide which helper buttons and panels
        // to show. Kinds differ in which of them exist, hence the null test.
        for (QWidget* w : {static_cast<QWidget*>(tsfje), static_cast<QWidget*>(comUser),
                           static_cast<QWidget*>(comJsfs), static_cast<QWidget*>(tnote), static_cast<QWidget*>(tghs),
                           static_cast<QWidget*>(comCk), static_cast<QWidget*>(tkey)})
            if (w)
                w->installEventFilter(this);
        btnUser->hide();
    }
}

// Builds the hidden party list that opens under the header. It needs tghs and btnSeleGhs to exist.
// The list itself is m_ghs, whose cursor follows the grid row, and btnGhsOKClick takes the party
// from that cursor.
void DocWindow::buildPartyPanel(QWidget* tab, QVBoxLayout* v)
{
    const DocPieces& pc = m_kind.pieces;
    RzPanelGhs = new QFrame(tab);
    RzPanelGhs->setObjectName(QStringLiteral("RzPanelGhs"));
    RzPanelGhs->setFrameShape(QFrame::StyledPanel);
    auto* gv = new QVBoxLayout(RzPanelGhs);
    auto* gh = new QHBoxLayout;
    gh->addWidget(label(RzPanelGhs, m_kind.text("partyPanel", QStringLiteral("查找供货商(F2)："))));
    tkey = new QLineEdit(RzPanelGhs);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(tghs->toolTip());
    installKeyFilter(tkey);
    gh->addWidget(tkey, 1);
    comSx = new QComboBox(RzPanelGhs);
    comSx->setObjectName(QStringLiteral("comSx"));
    comSx->addItems({QStringLiteral("编号顺序"), QStringLiteral("编号倒序")});
    gh->addWidget(comSx);
    auto* btnGhsAdd = button(RzPanelGhs, "btnGhsAdd", QStringLiteral("添加(F8)"));
    QPushButton* btnGhsModi = pc.partyModify ? button(RzPanelGhs, "btnGhsModi", QStringLiteral("修改(F9)")) : nullptr;
    auto* btnGhsOK = button(RzPanelGhs, "btnGhsOK", QStringLiteral("确定(F5)"));
    auto* btnGhsExit = button(RzPanelGhs, "btnGhsExit", QStringLiteral("退出(Esc)"));
    // btnGhsModi is null for kinds that do not let the party be modified here.
    for (QPushButton* b : {btnGhsAdd, btnGhsModi, btnGhsOK, btnGhsExit})
        if (b)
            gh->addWidget(b);
    gv->addLayout(gh);
    cxGridGhsView = new Grid(RzPanelGhs);
    cxGridGhsView->setObjectName(QStringLiteral("cxGridGhsView"));
    m_ghsModel = new DataSetModel(m_ghs, this);
    m_ghsModel->setCaptions({{"ghs_sn", "编号"},
                             {"ghs_name", "供货商名称"},
                             {"ghs_lxr", "联系人"},
                             {"ghs_tele", "联系电话"},
                             {"ghs_address", "联系地址"},
                             {"gt_name", "供货商类型"}});
    cxGridGhsView->setModel(m_ghsModel);
    cxGridGhsView->setMinimumHeight(220);
    gv->addWidget(cxGridGhsView);
    RzPanelGhs->hide();
    v->addWidget(RzPanelGhs);

    connect(btnSeleGhs, &QPushButton::clicked, this, slot([this] {
                if (RzPanel_Yhzh)
                    RzPanel_Yhzh->hide();
                ghsFilter(QString());
                RzPanelGhs->show();
                // The last search stays, selected: what is typed replaces it.
                tkey->setFocus();
                tkey->selectAll();
            }));
    // textEdited fires for typing only. btnGhsOKClick and showHeader write the name with setText,
    // which with textChanged would open the panel again right after a pick.
    connect(tghs, &QLineEdit::textEdited, this, slot([this] {
                RzPanelGhs->show();
                ghsFilter(tghs->text().trimmed());
            }));
    connect(tkey, &QLineEdit::textChanged, this, slot([this] { ghsFilter(tkey->text().trimmed()); }));
    // The add button switches the order by code and then loads the list itself; the flag prevents
    // a second load.
    connect(comSx, &QComboBox::currentIndexChanged, this, slot([this] {
                if (!m_settingUp)
                    openPartyList(QString::number(comSx->currentIndex()));
            }));
    connect(btnGhsOK, &QPushButton::clicked, this, slot([this] { btnGhsOKClick(); }));
    connect(cxGridGhsView, &Grid::rowDoubleClicked, this, slot([this] { btnGhsOKClick(); }));
    connect(cxGridGhsView, &Grid::currentRowChanged, this, [this](int r) { m_ghs.moveTo(r); });
    connect(btnGhsExit, &QPushButton::clicked, RzPanelGhs, &QWidget::hide);
    connect(btnGhsAdd, &QPushButton::clicked, this, slot([this] {
                // gDlgResult carries the kind's pickerTag to the add form, and a saved party is
                // reported as that tag with a 9 behind it: tag ab comes back as ab9.
                if (!m_kind.partyAddForm.isEmpty())
                    gDlgResult = m_kind.pickerTag;
                if (!m_kind.partyAddCaller.isEmpty())
                    gPickCaller = m_kind.partyAddCaller;
                openForm(m_kind.partyAddForm.isEmpty() ? QStringLiteral("TF_Ghsgl_Add") : m_kind.partyAddForm, this,
                         m_kind.text("partyAdd", QStringLiteral("添加供货商")));
                if (!m_kind.partyAddCaller.isEmpty())
                    gPickCaller.clear();
                // Has to be read before gDlgResult is cleared on the next line.
                const bool saved = gDlgResult == m_kind.pickerTag + QLatin1Char('9');
                gDlgResult.clear();
                // The list is switched to descending numbers, so the party just added should stand
                // first, where first() below takes it. The flag keeps the combo's own handler from
                // loading the list in between.
                m_settingUp = true;
                comSx->setCurrentIndex(1);
                m_settingUp = false;
                openPartyList(QStringLiteral("1"));
                // A customer just added is the one picked.
                if (saved && !m_ghs.isEmpty()) {
                    m_ghs.first();
                    btnGhsOKClick();
                }
            }));
    if (btnGhsModi)
        connect(btnGhsModi, &QPushButton::clicked, this, slot([this] {
                    if (m_ghs.isEmpty())
                        return;
                    // A kind with a modify form of its own goes this way and returns; the code
                    // after the block serves the shared supplier list.
                    if (!m_kind.partyModiForm.isEmpty()) {
                        // The modify dialog edits the shared list's current party: the one of the panel.
                        if (m_kind.partyLocate)
                            m_kind.partyLocate(m_ghs.text(m_kind.partyCol));
                        openForm(m_kind.partyModiForm, this, m_kind.text("partyModi", QStringLiteral("修改供货商")));
                        openPartyList(QString::number(comSx->currentIndex()));
                        return;
                    }
                    // The supplier dialog works on the current row of Q_Ghsxx, while the panel's
                    // cursor is in m_ghs, so the shared query is moved to the same supplier first.
                    // Both are reread afterwards to show the change.
                    Q_Ghsxx.locate(QStringLiteral("ghs_sn"), m_ghs.value(QStringLiteral("ghs_sn")));
                    openForm(QStringLiteral("TF_Ghsgl_Modi"), this, QStringLiteral("修改供货商"));
                    openGhsQuery();
                    m_ghs.open(Q_Ghsxx.sql());
                }));
}

// Builds the scan panel with its option menu. Hiding it, by the X or by the menu, does not destroy
// it; the line grid's pop-up menu can show it again.
void DocWindow::buildBarcodePanel(QWidget* tab, QVBoxLayout* v)
{
    const DocPieces& pc = m_kind.pieces;
    RzPanel_Tm = new QFrame(tab);
    RzPanel_Tm->setObjectName(QStringLiteral("RzPanel_Tm"));
    RzPanel_Tm->setFrameShape(QFrame::StyledPanel);
    auto* th = new QHBoxLayout(RzPanel_Tm);
    th->addWidget(label(RzPanel_Tm, QStringLiteral("条码：")));
    tSptm = new QLineEdit(RzPanel_Tm);
    tSptm->setObjectName(QStringLiteral("tSptm"));
    tSptm->setMinimumWidth(260);
    th->addWidget(tSptm);
    auto* btnPanelMenu = button(RzPanel_Tm, "btnPanelMenu", QStringLiteral("选项"));
    th->addWidget(btnPanelMenu);
    if (pc.barcodeClose) {
        auto* btnPanelClose = button(RzPanel_Tm, "btnPanelClose", QStringLiteral("X"));
        btnPanelClose->setFixedWidth(28);
        th->addWidget(btnPanelClose);
        connect(btnPanelClose, &QPushButton::clicked, RzPanel_Tm, &QWidget::hide);
    }
    th->addStretch();
    PopupMenu_Tm = new QMenu(this);
    PopupMenu_Tm->addAction(QStringLiteral("隐藏条码输入面板(&X)"), RzPanel_Tm, &QWidget::hide);
    // For other kinds actNoDup stays null, which tSptmEnter reads as "duplicates allowed".
    if (pc.barcodeNoDuplicate) {
        actNoDup = PopupMenu_Tm->addAction(QStringLiteral("同一条码不能重复添加商品(&Y)"));
        actNoDup->setCheckable(true);
    }
    actOpenEditor = PopupMenu_Tm->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    actOpenEditor->setCheckable(true);
    v->addWidget(RzPanel_Tm);
    connect(tSptm, &QLineEdit::returnPressed, this, slot([this] { tSptmEnter(); }));
    connect(btnPanelMenu, &QPushButton::clicked, this,
            [this, btnPanelMenu] { PopupMenu_Tm->popup(btnPanelMenu->mapToGlobal(QPoint(-40, 13))); });
}

// Lays out the amounts, employee, note, invoice and freight controls on a fixed grid. Each has its
// own cell, so a missing piece leaves a gap and does not shift the others. Captions added through
// the add helper are remembered in m_captions, so that applyRights can hide a control together
// with its text.
void DocWindow::buildMoneyFooter(QWidget* tab, QVBoxLayout* v)
{
    const DocPieces& pc = m_kind.pieces;
    auto* foot = new QGridLayout;
    // A caption at (row, col) right-aligned, its widget beside it; the caption goes with the widget.
    auto add = [&](int row, int col, const QString& text, QWidget* w) {
        QLabel* l = label(tab, text);
        m_captions.insert(w, l);
        foot->addWidget(l, row, col, Qt::AlignRight);
        foot->addWidget(w, row, col + 1);
    };
    if (pc.due) {
        tyfje = moneyEdit(tab, "tyfje");
        tyfje->setReadOnly(true);
        add(0, 0, m_kind.text("due", QStringLiteral("应付金额：")), tyfje);
    }
    if (pc.paid) {
        tsfje = moneyEdit(tab, "tsfje");
        tsfje->setReadOnly(!pc.paidTyped);
        add(0, 2, m_kind.text("paid", QStringLiteral("实付金额：")), tsfje);
        // Typing goes straight into the header. showHeader and updateBottomJe write the field with
        // setText, which does not raise textEdited, so there is no loop.
        connect(tsfje, &QLineEdit::textEdited, this, [this] { entry().header.paid = textNum(tsfje->text()); });
    }
    if (pc.settlement) {
        comJsfs = new QComboBox(tab);
        comJsfs->setObjectName(QStringLiteral("comJsfs"));
        // Wide enough for its longest item ("余款记入应付帐") whatever the window's width.
        comJsfs->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        foot->addWidget(comJsfs, 0, 4);
    }
    comUser->setMinimumWidth(120);
    auto* userBox = new QHBoxLayout;
    userBox->addWidget(comUser, 1);
    userBox->addWidget(btnUser);
    foot->addWidget(label(tab, QStringLiteral("经办人：")), 0, 5, Qt::AlignRight);
    foot->addLayout(userBox, 0, 6);
    if (pc.originalNumber) {
        tsn2 = new QLineEdit(tab);
        tsn2->setObjectName(QStringLiteral("tsn2"));
        tsn2->setMaxLength(16);
        installKeyFilter(tsn2);
        add(1, 0, QStringLiteral("原始单号："), tsn2);
    }
    tnote = new QLineEdit(tab);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(200);
    installKeyFilter(tnote);
    btnDjbz = button(tab, "btnDjbz", QStringLiteral("…"));
    btnDjbz->setFixedWidth(28);
    auto* noteBox = new QHBoxLayout;
    noteBox->addWidget(tnote, 1);
    noteBox->addWidget(btnDjbz);
    foot->addWidget(label(tab, QStringLiteral("备         注：")), 1, 2, Qt::AlignRight);
    // The note starts in column 3 and spans four columns, so it ends under the employee box in
    // column 6.
    foot->addLayout(noteBox, 1, 3, 1, 4);
    if (pc.invoice) {
        tfpno = new QLineEdit(tab);
        tfpno->setObjectName(QStringLiteral("tfpno"));
        tfpno->setMaxLength(32);
        installKeyFilter(tfpno);
        tfpje = moneyEdit(tab, "tfpje");
        add(2, 0, QStringLiteral("发票号："), tfpno);
        // Placed without a caption of its own beside the invoice number, so showWithCaption finds
        // no label for it and hides just the field.
        foot->addWidget(tfpje, 2, 2);
    }
    if (pc.freight) {
        tyf = moneyEdit(tab, "tyf");
        tbzf = moneyEdit(tab, "tbzf");
        add(2, 3, QStringLiteral("运         费："), tyf);
        add(2, 5, QStringLiteral("包装费："), tbzf);
    }
    v->addLayout(foot);

    if (pc.settlement) {
        // Starts hidden. eventFilter shows it when the paid amount gets the focus, provided the
        // gCsXjyh parameter is on, and hides it again when another watched control is entered.
        RzPanel_Yhzh = new QFrame(tab);
        RzPanel_Yhzh->setObjectName(QStringLiteral("RzPanel_Yhzh"));
        auto* yh = new QHBoxLayout(RzPanel_Yhzh);
        yh->addWidget(label(RzPanel_Yhzh, m_kind.text("account", QStringLiteral("同时选择付款账户："))));
        comYhzh = new QComboBox(RzPanel_Yhzh);
        comYhzh->setObjectName(QStringLiteral("comYhzh"));
        comYhzh->setMinimumWidth(160);
        yh->addWidget(comYhzh);
        auto* btnYhzhClose = button(RzPanel_Yhzh, "btnYhzhClose", QStringLiteral("X"));
        btnYhzhClose->setFixedWidth(28);
        yh->addWidget(btnYhzhClose);
        yh->addStretch();
        RzPanel_Yhzh->hide();
        v->addWidget(RzPanel_Yhzh);
        connect(btnYhzhClose, &QPushButton::clicked, RzPanel_Yhzh, &QWidget::hide);
    }
    connect(btnDjbz, &QPushButton::clicked, this, slot([this] {
                gPickCaller = m_kind.pickerTag;
                openForm(QStringLiteral("TF_Djbz"), this, QStringLiteral("单据备注信息设置"));
                gPickCaller.clear();
            }));
    // Appears once the note has had the focus; see eventFilter.
    btnDjbz->hide();
}

// Not called for the stock layout. A null pendingTab is how other methods recognise that layout,
// as F5 in keyPressEvent does.
void DocWindow::buildPendingTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(0, 0, 0, 0);
    pendingTab = new PendingTab(*this, tab);
    v->addWidget(pendingTab);
}

void DocWindow::buildQueryTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(0, 0, 0, 0);
    queryTab = new QueryTab(*this, tab);
    v->addWidget(queryTab);
}

// The number selected in whichever pending list this window has, or an empty string without one.
// The picker uses it to know which saved document it is adding to.
QString DocWindow::pendingDjh() const
{
    if (stockPending)
        return stockPending->djh();
    return pendingTab ? pendingTab->currentDjh() : QString();
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Resetting the form then would throw away a half-entered document, so only a show made
// by the program counts.
void DocWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Brings the window to a fresh state each time it is opened, as one instance may be shown
// repeatedly. Globals that link to an earlier source document are emptied, the combos are filled
// again from the database, and initTab then starts a new document. Change handlers that test
// m_settingUp stay quiet until the lists are filled.
void DocWindow::FormActivate()
{
    m_settingUp = true;
    btnOK->setEnabled(true);
    gDjMode = m_kind.tag;
    gDlgFlag.clear();
    gZdthDjh.clear();
    gZdlyDjh.clear();
    gZdxsDjh.clear();
    cxPage->setCurrentIndex(0);
    // Set before initTab, which for the ordinary layout takes the new document's date from this
    // control.
    dateCg->setDate(today());
    entry().header.date = today().toString(QStringLiteral("yyyy-MM-dd"));
    fillComUser(comUser, m_kind.userFlag);
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    if (comJsfs)
        fillComJsfs(comJsfs, m_kind.jsfsKind);
    fillOperatorCk(comCk);
    if (comCk2) {
        // Any warehouse may receive; the second one is the first guess.
        fillComCode(comCk2, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                    QStringLiteral("id"));
        // With three warehouses this selects index 1, with a single one index 0, and with none -1,
        // which is no selection.
        comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : comCk2->count() - 1);
    }
    if (comYhzh) {
        fillComCode(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                    QStringLiteral("id"));
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    }
    if (m_kind.pieces.party)
        showPartyList();
    m_settingUp = false;
    // Comes after the combos are filled, because it looks up the default warehouse by name in
    // comCk. Rights are applied last, on the finished form.
    initTab();
    applyRights();
}

// Loads the parties and then sets the columns, either the kind's own partyColumns or the six
// supplier fields. The count goes under the first column shown.
void DocWindow::showPartyList()
{
    openPartyList(QString::number(comSx->currentIndex()));
    if (!m_kind.partyColumns.isEmpty()) {
        QStringList shown;
        for (const auto& [f, c] : m_kind.partyColumns) {
            cxGridGhsView->setCaption(f, c);
            shown << f;
        }
        for (const QString& f : cxGridGhsView->fields())
            cxGridGhsView->setColumnVisible(f, shown.contains(f, Qt::CaseInsensitive));
        cxGridGhsView->setFooterCount(shown.first(), QStringLiteral("记录数："));
    } else {
    cxGridGhsView->hideColumns({QStringLiteral("id"), QStringLiteral("ghs_jm"), QStringLiteral("z_name"),
                                QStringLiteral("ghs_lwje2"), QStringLiteral("ghs_default"),
                                QStringLiteral("ghs_forbid"), QStringLiteral("ghs_note"), QStringLiteral("ghs_pl")});
    // Fields that are not one of the six are hidden even if the list above does not name them, so
    // a new database column does not turn up in the panel.
    for (const QString& f : cxGridGhsView->fields())
        if (!QStringList{"ghs_sn", "ghs_name", "ghs_lxr", "ghs_tele", "ghs_address", "gt_name"}.contains(f))
            cxGridGhsView->setColumnVisible(f, false);
    cxGridGhsView->setFooterCount(QStringLiteral("ghs_sn"), QStringLiteral("记录数："));
    }
}

// Applies the user's rights and the system parameters to controls that already exist. It runs on
// every activation, so a changed right takes effect the next time the window is opened. Rights on
// entry disable the button group, while price rights and parameters hide controls with their
// captions.
void DocWindow::applyRights()
{
    const bool entryRight = checkRight(m_kind.rightGroup, m_kind.rightEntry);
    findChild<QGroupBox*>(QStringLiteral("RzGroupBox_Btns"))->setEnabled(entryRight);
    if (btnAddNew)
        btnAddNew->setVisible(entryRight && checkRight(m_kind.rightGroup, m_kind.rightNewGoods));
    if (RzPanelGhs) {
        // A partyRight of 0 means the kind asks for no right at all.
        const bool ghsRight = m_kind.partyRight == 0 || checkRight(QStringLiteral("qtcz"), m_kind.partyRight);
        findChild<QPushButton*>(QStringLiteral("btnGhsAdd"))->setVisible(ghsRight && m_kind.partyAddable);
        if (auto* modi = findChild<QPushButton*>(QStringLiteral("btnGhsModi")))
            modi->setVisible(ghsRight);
    }
    showWithCaption(tyfje, seesPrices(m_kind));
    showWithCaption(tsfje, seesPrices(m_kind));
    // How the rest of the amount is settled means nothing beside hidden amounts.
    if (comJsfs)
        comJsfs->setVisible(seesPrices(m_kind));
    showWithCaption(tsn2, isParaOn(gCsYsdh));
    if (btnCgdImport)
        btnCgdImport->setVisible(m_kind.orderImportOn && m_kind.orderImportOn());
    showWithCaption(tyf, isParaOn(gCsKddy));
    showWithCaption(tbzf, isParaOn(gCsKddy));
    showWithCaption(tfpno, isParaOn(gCsKp));
    showWithCaption(tfpje, isParaOn(gCsKp));
    if (stockPending) {
        stockPending->btnCheckAll->setEnabled(checkRight(m_kind.rightGroup, m_kind.rightCheck));
        stockPending->btnDate->setEnabled(gCanModiDjrq);
        stockQuery->btnUncheck->setEnabled(checkRight(m_kind.rightGroup, m_kind.rightUncheck));
    }
    if (RzPanel_Tm) {
        // A kind without barcodeByRight shows the panel even to users who may not enter lines;
        // tSptmEnter asks for the right again before adding anything.
        const bool shown = entryRight || !m_kind.pieces.barcodeByRight;
        RzPanel_Tm->setVisible(shown);
        if (shown)
            tSptm->setFocus();
    }
}

// Takes a null widget, so callers need not know which controls the kind has. A control without a
// stored caption is shown or hidden alone.
void DocWindow::showWithCaption(QWidget* w, bool on)
{
    if (!w)
        return;
    w->setVisible(on);
    if (QLabel* l = m_captions.value(w))
        l->setVisible(on);
}

// Sort is the index of comSx as text, 0 for ascending and 1 for descending numbers. Without a list
// of the kind's own, the shared supplier query is opened and m_ghs runs the same statement
// separately. The panel's filter and cursor then leave Q_Ghsxx untouched.
void DocWindow::openPartyList(const QString& sort)
{
    if (m_kind.partyList) {
        m_ghs.open(m_kind.partyList(sort));
        return;
    }
    openGhsList(sort);
    m_ghs.open(Q_Ghsxx.sql());
}

// Starts an empty document, both on opening and after a save. Header and controls are brought into
// line while m_settingUp is on, so setting the date is not taken for a change by the user.
void DocWindow::initTab()
{
    m_settingUp = true;
    btnOK->setEnabled(true);
    if (tsn2)
        tsn2->clear();
    if (RzPanelGhs)
        RzPanelGhs->hide();
    // A stock document starts today, whatever the last one was dated.
    if (m_kind.pieces.stockLayout)
        dateCg->setDate(today());
    entry().header.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Needs the date in the header first and may adjust it, so the control is set again from the
    // header on the next line.
    entry().initTab();
    dateCg->setDate(QDate::fromString(entry().header.date, QStringLiteral("yyyy-MM-dd")));
    // Keeps the index inside the list: a stored settlement of 5 in a list of three items selects
    // index 2.
    if (comJsfs)
        comJsfs->setCurrentIndex(qBound(0, entry().header.jsfs, comJsfs->count() - 1));
    selectItemNamed(comCk, getDefaultCkName());
    // The last document's lines may have locked the warehouse. openGridViewData below locks it
    // again if the new entry has lines.
    comCk->setEnabled(true);
    if (comYhzh)
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    m_settingUp = false;
    showHeader();
    openGridViewData();
    // Sent last, so listeners find number, header and grid complete.
    emit entryReset();
}

// Copies the controls into the entry's header; commands call it before they use or pass on that
// header. Text typed into tghs reaches only partyName. The party's code, partySn, is not touched
// here and changes through a pick in the panel.
void DocWindow::readHeader()
{
    DocHeader& h = entry().header;
    if (tghs)
        h.partyName = tghs->text();
    h.ckSn = codeOf(comCk);
    h.ckName = comCk->currentText();
    if (comCk2) {
        h.ckSn2 = codeOf(comCk2);
        h.ckName2 = comCk2->currentText();
    }
    h.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    h.uSn = codeOf(comUser);
    h.uName = comUser->currentText();
    // No selection is index -1 in the combo and is stored as 0, the first way of settling.
    if (comJsfs)
        h.jsfs = qMax(0, comJsfs->currentIndex());
    if (comYhzh)
        h.kmmc = comYhzh->currentText();
    if (tsfje)
        h.paid = textNum(tsfje->text());
    if (tsn2)
        h.ref = tsn2->text();
    h.note = tnote->text();
    // tfpno and tfpje are always created together, so one test covers both. The same holds for tyf
    // and tbzf below.
    if (tfpno) {
        h.fpno = tfpno->text();
        h.fpje = textNum(tfpje->text());
    }
    if (tyf) {
        h.yf = textNum(tyf->text());
        h.bzf = textNum(tbzf->text());
    }
    h.fileSn = gFileSn;
}

// The way back from header to controls, for the text fields only. Combos and the date are left as
// they are, so a method that changes those in the header must set the controls itself, as initTab
// does.
void DocWindow::showHeader()
{
    const DocHeader& h = entry().header;
    jsn->setText(entry().djh());
    if (tghs)
        tghs->setText(h.partyName);
    if (tyfje)
        tyfje->setText(jeText(h.due));
    if (tsfje)
        tsfje->setText(numText(h.paid));
    tnote->setText(h.note);
    if (tfpno) {
        tfpno->setText(h.fpno);
        tfpje->setText(numText(h.fpje));
    }
    if (tyf) {
        tyf->setText(numText(h.yf));
        tbzf->setText(numText(h.bzf));
    }
}

// The usual refresh after anything that may have changed lines: number, rows, columns, then
// buttons. The number is shown again because opening a picker or saving a line may have moved the
// entry to another one. Columns come after the rows, since rereading them resets the model.
void DocWindow::openGridViewData()
{
    jsn->setText(entry().djh());
    entry().openGridViewData();
    // A window of two kinds shows the columns of the entry's kind.
    if (entry().kind().pieces.lineColumns)
        entry().kind().pieces.lineColumns(*cxGridView);
    else
        setLineColumns(cxGridView, m_kind);
    showLineButtons();
}

// Edit, delete and print are offered only when there are lines. For kinds with
// warehouseLockedByLines, the first line also fixes the warehouse until the last line is gone.
void DocWindow::showLineButtons()
{
    const bool rows = entry().hasLines();
    btnModi->setVisible(rows);
    btnDel->setVisible(rows);
    btnPrin->setVisible(rows && !isParaOn(gCsBcqdy));
    if (m_kind.warehouseLockedByLines) {
        comCk->setEnabled(!rows);
        // Without lines the party is always released. With lines it is locked only if the kind has
        // partyLockedByLines; otherwise its state is left unchanged.
        if (btnSeleGhs && (!rows || m_kind.partyLockedByLines)) {
            btnSeleGhs->setEnabled(!rows);
            tghs->setEnabled(!rows);
        }
    }
}

// The typed paid amount goes into the header first, because the entry's calculation works from the
// header and may replace it. What comes out is then shown. Skipping the first step would bring
// back an older amount over what the user has just typed.
void DocWindow::updateBottomJe()
{
    if (tsfje)
        entry().header.paid = textNum(tsfje->text());
    entry().updateBottomJe();
    if (tyfje)
        tyfje->setText(jeText(entry().header.due));
    if (tsfje)
        tsfje->setText(numText(entry().header.paid));
    jsn->setText(entry().djh());
}

// The writer behind the line grid's cells. Columns without a field tag are refused. After a
// successful change the totals are redone and the grid is put back on the row where the data set
// now stands, as the change may have reread the lines.
bool DocWindow::writeCell(qint64 id, const QString& field, const QString& text)
{
    const char* tag = fieldTag(m_kind, field);
    LineField f;
    if (!tag || !lineFieldFromTag(QLatin1String(tag), f))
        return false;
    const bool ok = entry().setChange(id, f, text);
    if (ok) {
        updateBottomJe();
        cxGridView->setCurrentRow(entry().lines().recNo());
    }
    return ok;
}

// 0 when there is no line or the cursor is past the end. It reads the cursor, which the grid's row
// change keeps in step.
qint64 DocWindow::currentLineId() const
{
    const DataSet& l = m_cur->lines();
    return l.isEmpty() || l.eof() ? 0 : l.value(QStringLiteral("id")).toLongLong();
}

// The right is asked here as well, because F2 arrives without passing through the button. The
// header is read first, since the picker takes warehouse and party from it. Setting gDjMode to the
// bare tag tells the picker that its rows belong to the entry and not to a pending document.
void DocWindow::btnAddOldClick()
{
    if (!checkRight(m_kind.rightGroup, m_kind.rightEntry))
        return;
    readHeader();
    gDjMode = m_kind.tag;
    openForm(m_forms.picker, this, entry().kind().pickerCaption);
    openGridViewData();
    updateBottomJe();
}

void DocWindow::btnAddNewClick()
{
    // F9 comes here directly. The button is hidden when the right is missing and also counts as
    // not visible while another tab is in front, so this one test covers both.
    if (!btnAddNew || !btnAddNew->isVisible())
        return;
    readHeader();
    gPickedSn.clear();
    openForm(QStringLiteral("TF_Spxxgl_Add"), this, QStringLiteral("增加商品"));
    // The form reports the new goods in gPickedSn; still empty, it was closed without adding one.
    // The line editor then opens for that goods with the mode tag_new.
    if (!gPickedSn.isEmpty()) {
        gOpenMode = m_kind.tag + QStringLiteral("_new");
        openForm(m_forms.editor, this, m_kind.editorCaption);
        gOpenMode.clear();
        gPickedSn.clear();
    }
    openGridViewData();
    updateBottomJe();
}

void DocWindow::btnModiClick()
{
    if (!entry().hasLines())
        return;
    readHeader();
    // The id is kept because openGridViewData rereads the lines; afterwards the same line is found
    // by it and selected again.
    const qint64 id = currentLineId();
    gOpenMode = m_kind.tag;
    gPickedSn = entry().lines().text(QStringLiteral("g_sn"));
    const QString own = m_kind.lineEditorForm ? m_kind.lineEditorForm(m_kind.lineTable, id) : QString();
    // lineEditorForm may name another form for a particular line; an empty answer means the usual
    // editor.
    openForm(own.isEmpty() ? m_forms.editor : own, this, entry().kind().editorCaption);
    gOpenMode.clear();
    gPickedSn.clear();
    openGridViewData();
    entry().lines().locate(QStringLiteral("id"), id);
    cxGridView->setCurrentRow(entry().lines().recNo());
    updateBottomJe();
}

void DocWindow::btnDelClick()
{
    if (!entry().hasLines())
        return;
    if (!prompt().question(kCaptionRemind, m_kind.text("deleteLine", QStringLiteral("您确定要删除当前选中的商品吗！"))))
        return;
    entry().deleteLine(currentLineId());
    openGridViewData();
    updateBottomJe();
}

// Handles Enter in the scan field. The goods is added without leaving the panel, and the focus
// returns to the field at the end so that the next code can be scanned at once.
void DocWindow::tSptmEnter()
{
    if (!checkRight(m_kind.rightGroup, m_kind.rightEntry))
        return;
    readHeader();
    const BarcodeResult r = entry().addByBarcode(tSptm->text(), actNoDup && actNoDup->isChecked());
    // The field is emptied when the code was dealt with, a reported duplicate included. After any
    // other result the text stays, so it can be corrected.
    if (r == BarcodeResult::Duplicate || r == BarcodeResult::Added || r == BarcodeResult::CountedUp)
        tSptm->clear();
    openGridViewData();
    cxGridView->setCurrentRow(entry().lines().rowCount() - 1);
    // The cursor has to be on that row, not only the grid's highlight, because btnModiClick below
    // opens the line under the cursor.
    entry().lines().last();
    updateBottomJe();
    if ((r == BarcodeResult::Added || r == BarcodeResult::CountedUp) && actOpenEditor->isChecked())
        btnModiClick();
    tSptm->setFocus();
}

// The adding step alone, for callers that do the rest themselves: it neither refreshes the grid
// nor updates the totals. The shortened code is written back to the field. With an empty code the
// result is Empty and lineId keeps its value.
BarcodeResult DocWindow::addScannedCode(bool noDuplicate, qint64& lineId)
{
    readHeader();
    const QString code = cutBarcode(tSptm->text());
    tSptm->setText(code);
    if (code.isEmpty())
        return BarcodeResult::Empty;
    return entry().addByBarcode(code, noDuplicate, &lineId);
}

// Adds a kit of goods chosen in another form. The form answers ok through gDlgResult, which is
// emptied before and after so that an old answer cannot count.
void DocWindow::btnImportClClick()
{
    if (!checkRight(m_kind.rightGroup, m_kind.rightEntry))
        return;
    readHeader();
    gDlgResult.clear();
    gOpenMode = m_kind.tag;
    const bool shown = openForm(QStringLiteral("TF_Spxs_Clsele"), this, QStringLiteral("商品套料选择"));
    gOpenMode.clear();
    if (shown && gDlgResult == QLatin1String("ok")) {
        // The kit picker's controls hold the choice; it is kept alive after closing.
        QDialog* kit = keptForm(QStringLiteral("TF_Spxs_Clsele"));
        // Reads a control of the kit form by name, trying a label first and then an edit. A
        // missing form or control gives an empty text, and an empty kit number ends the command
        // without adding anything.
        auto text = [kit](const char* name) {
            if (!kit)
                return QString();
            if (auto* l = kit->findChild<QLabel*>(QLatin1String(name)))
                return l->text();
            if (auto* e = kit->findChild<QLineEdit*>(QLatin1String(name)))
                return e->text();
            return QString();
        };
        const QString kitSn = text("gsn");
        if (!kitSn.isEmpty()) {
            entry().addKit(kitSn, text("gname"), textNum(text("tsl")));
            // addKit may have changed the note in the header. Without this line the next
            // readHeader would overwrite it with the old text of the field.
            tnote->setText(entry().header.note);
            openGridViewData();
            updateBottomJe();
        }
    }
    gDlgResult.clear();
}

// The header is read first so that the other fields are up to date before the number changes with
// the date. A refused date is replaced by the entry's last valid one.
void DocWindow::dateCgChange()
{
    readHeader();
    const QString d = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!entry().changeDate(d)) {
        // The flag keeps putting the old date back from calling this handler again.
        m_settingUp = true;
        dateCg->setDate(QDate::fromString(entry().lastDate(), QStringLiteral("yyyy-MM-dd")));
        m_settingUp = false;
        return;
    }
    // Renumbered lines only: the amounts stay as typed (an 实付金额 of 0 too).
    openGridViewData();
}

// Saves and starts the next document. The button is off while saving, so a second click cannot
// start another save; if the save is refused, everything stays as typed.
void DocWindow::btnOKClick()
{
    readHeader();
    btnOK->setEnabled(false);
    const bool saved = entry().save();
    btnOK->setEnabled(true);
    if (!saved)
        return;
    // Taken before initTab, which starts a new document. The kind's printOnSave then decides
    // whether it is printed under this saved number.
    const QString djh = entry().savedNumber();
    if (m_kind.printOnSave && m_kind.printOnSave())
        printSavedDocument(m_kind, djh, PrintTarget::Printer, this);
    initTab();
}

void DocWindow::btnPrinClick(bool preview)
{
    readHeader();
    // Only a missing party stops printing; other things that would prevent saving do not. The test
    // for an empty answer comes first because a kind may have no partyRefusal text, and two empty
    // strings would be equal.
    if (!entry().checkBeforeSave().isEmpty() && entry().checkBeforeSave() == m_kind.partyRefusal) {
        prompt().information(kCaptionSystem, m_kind.partyRefusal);
        return;
    }
    // The entry tab prints its lines under the tentative number.
    askPrintStyle(m_kind, this);
    report::Report rep;
    // Reads from the shared Q_GoodsPrin, which prepareEntryPrint sets up. It must stay open until
    // the preview or print call returns.
    DataSetReportData lines(Q_GoodsPrin);
    prepareEntryPrint(rep, lines, entry());
    if (preview)
        rep.preview(this);
    else
        rep.print(true, this);
    Q_GoodsPrin.close();
}

// Builds the menu once and brings its state up to date on every call, so callers must fetch it
// here each time and not keep the pointer for later.
QMenu* DocWindow::entryMenu()
{
    if (!barPopupMenu) {
        barPopupMenu = new QMenu(this);
        barPopupMenu->setObjectName(QStringLiteral("barPopupMenu"));
        btnRAdd = barPopupMenu->addAction(m_kind.text("menuAdd", QStringLiteral("新增商品(&V)")), this,
                                          slot([this] { btnAddOldClick(); }));
        btnRModi = barPopupMenu->addAction(m_kind.text("menuModi", QStringLiteral("修改商品(&W)")), this,
                                           slot([this] { btnModiClick(); }));
        btnRDel = barPopupMenu->addAction(m_kind.text("menuDel", QStringLiteral("删除商品(&X)")), this,
                                          slot([this] { btnDelClick(); }));
        btnPrinSub = barPopupMenu->addMenu(m_kind.text("menuPrint", QStringLiteral("打印单据(&Y)")));
        btnPrinSub->addAction(m_kind.text("menuPrintDoc", QStringLiteral("打印单据(&Y)")), this,
                              slot([this] { btnPrinClick(false); }));
        btnPrinSub->addAction(QStringLiteral("预览单据(&Z)"), this, slot([this] { btnPrinClick(true); }));
        if (RzPanel_Tm) {
            if (!m_kind.pieces.stockLayout)
                barPopupMenu->addSeparator();
            // The one way back for a barcode panel once closed.
            btnRTm = barPopupMenu->addAction(QString(), this, slot([this] {
                                                 // isHidden tells whether the panel itself was
                                                 // switched off, even if the whole tab is out of
                                                 // sight, which isVisible could not tell apart.
                                                 RzPanel_Tm->setVisible(RzPanel_Tm->isHidden());
                                                 if (RzPanel_Tm->isVisible())
                                                     tSptm->setFocus();
                                             }));
        }
    }
    const bool rows = entry().hasLines();
    const bool entryRight = checkRight(m_kind.rightGroup, m_kind.rightEntry);
    btnRAdd->setEnabled(entryRight);
    btnRModi->setEnabled(rows);
    btnRDel->setEnabled(rows);
    btnPrinSub->setEnabled(rows && !isParaOn(gCsBcqdy));
    // The item exists only with a barcode panel. Its text is chosen anew each time, so it names
    // what a click will do: hide the panel or show it.
    if (btnRTm) {
        btnRTm->setEnabled(entryRight);
        const QString key = m_kind.text("menuPanelKey", QStringLiteral("(&Z)"));
        btnRTm->setText((!RzPanel_Tm->isHidden() ? QStringLiteral("隐藏条码输入面板") : QStringLiteral("显示条码输入面板")) +
                        key);
    }
    return barPopupMenu;
}

// Filters the rows already loaded and runs no query, so it can follow each keystroke. An empty key
// shows all parties again.
void DocWindow::ghsFilter(const QString& key)
{
    const QString k = key.trimmed();
    if (k.isEmpty()) {
        m_ghs.clearFilter();
        return;
    }
    const QStringList search = !m_kind.partySearch.isEmpty()
                                   ? m_kind.partySearch
                                   : QStringList{"ghs_name", "ghs_jm", "ghs_sn", "ghs_tele", "ghs_address"};
    // The field positions are looked up at the first row and kept in the closure, which spares a
    // search by name for each row. A field the list does not have gives -1 and is skipped. A row
    // stays if any of the fields contains the key, whatever its case.
    m_ghs.setFilter([k, search, cols = std::vector<int>()](const DataSet& ds, int row) mutable {
        if (cols.empty())
            for (const QString& f : search)
                cols.push_back(ds.fieldIndex(f));
        for (int c : cols)
            if (c >= 0 && ds.sourceRow(row).at(c).toString().contains(k, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

// Takes the party under the panel's cursor into the header, both code and name, using the kind's
// own column names. With nothing in the filtered list the panel stays open and the header
// unchanged.
void DocWindow::btnGhsOKClick()
{
    if (m_ghs.isEmpty() || m_ghs.eof())
        return;
    entry().header.partySn = m_ghs.text(m_kind.partyCol);
    entry().header.partyName = m_ghs.text(m_kind.partyNameCol);
    if (m_kind.partyGlobal)
        *m_kind.partyGlobal = entry().header.partySn;
    tghs->setText(entry().header.partyName);
    RzPanelGhs->hide();
    emit partyPicked();
}

bool DocWindow::eventFilter(QObject* o, QEvent* e)
{
    // In the party edits the open party panel answers Enter (pick, as F5)
    // and the arrows (move through the list).
    if (e->type() == QEvent::KeyPress && RzPanelGhs && (o == tghs || o == tkey) && RzPanelGhs->isVisible()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const int rows = cxGridGhsView->rowCount();
        int r = cxGridGhsView->currentRow();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With nothing selected, Enter takes the first match. Selecting the row also moves the
            // cursor of m_ghs, from which btnGhsOKClick reads.
            if (rows > 0 && r < 0)
                cxGridGhsView->setCurrentRow(0);
            guarded([this] { btnGhsOKClick(); });
            return true;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_PageUp: {
            if (rows == 0)
                return true;
            // One row for the arrows, ten for the page keys, kept inside the list: from row 3 of
            // 8, PageDown aims at 13 and stops at 7. Without a current row the first one is taken.
            const int step = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : key == Qt::Key_PageDown ? 10 : -10;
            r = qBound(0, r < 0 ? 0 : r + step, rows - 1);
            cxGridGhsView->setCurrentRow(r);
            return true;
        }
        default: break;
        }
    }
    if (e->type() == QEvent::FocusIn) {
        // The account is asked for only beside the paid amount: entering tsfje shows the panel if
        // the parameter is on, and entering another watched control hides it.
        if (RzPanel_Yhzh) {
            if (o == tsfje)
                RzPanel_Yhzh->setVisible(gCsXjyh != QLatin1String("0") && gCsXjyh != QLatin1String("False"));
            else
                RzPanel_Yhzh->hide();
        }
        // btnUser itself is not watched, so moving the focus to it leaves it visible and it can be
        // clicked.
        btnUser->setVisible(o == comUser || (comJsfs && o == comJsfs));
        if (o == tnote && btnDjbz)
            btnDjbz->show();
    }
    return QDialog::eventFilter(o, e);
}

void DocWindow::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        // While the party panel is open, these keys belong to it. Escape then closes the panel and
        // not the window, and F5 picks a party and does not save.
        if (RzPanelGhs && RzPanelGhs->isVisible()) {
            switch (e->key()) {
            case Qt::Key_F2:
                tkey->setFocus();
                tkey->selectAll();
                return;
            case Qt::Key_F5: btnGhsOKClick(); return;
            case Qt::Key_F8:
            case Qt::Key_F9:
                // The keys do what the buttons shown do, and nothing the right hides.
                if (auto* b = findChild<QPushButton*>(e->key() == Qt::Key_F8 ? QStringLiteral("btnGhsAdd")
                                                                             : QStringLiteral("btnGhsModi"));
                    b && b->isVisibleTo(RzPanelGhs))
                    b->click();
                return;
            case Qt::Key_Escape: RzPanelGhs->hide(); return;
            default: break;
            }
        }
        // F2 means adding goods on the entry tab and searching on the other two, through whichever
        // pair of tab widgets the layout has.
        switch (e->key()) {
        case Qt::Key_F2:
            if (cxPage->currentIndex() == 0)
                btnAddOldClick();
            else if (cxPage->currentIndex() == 1)
                pendingTab ? pendingTab->btnSearch2Click() : stockPending->search();
            else
                queryTab ? queryTab->btnSearch3Click() : stockQuery->search();
            return;
        case Qt::Key_F5:
            // The stock lists have no party panels: F5 saves the entry from any tab.
            if (cxPage->currentIndex() == 0 || !pendingTab)
                btnOKClick();
            else if (pendingTab->RzPanel_Ghs2->isVisible())
                pendingTab->RzPanel_Ghs2->btnGhs2OK->click();
            else if (queryTab->RzPanel_Ghs2->isVisible())
                queryTab->RzPanel_Ghs2->btnGhs2OK->click();
            return;
        case Qt::Key_F9: btnAddNewClick(); return;
        case Qt::Key_Escape: close(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

void DocWindow::closeEvent(QCloseEvent* e)
{
    // Starts as true, so that an error thrown while asking does not leave a window that cannot be
    // closed. The entry's closeQuery normally decides.
    bool may = true;
    guarded([&] {
        readHeader();
        gCanClose = entry().closeQuery();
        may = gCanClose;
        // Only once closing is certain are the shared queries closed and the file named by gFileSn
        // deleted; a refused close keeps them for the document still open.
        if (may) {
            Q_Ghsxx.close();
            Q_GoodsPrin.close();
            if (!gFileSn.isEmpty())
                deleteHtFile(gFileSn);
        }
    });
    if (may) {
        e->accept();
        QDialog::closeEvent(e);
    } else {
        e->ignore();
    }
}

// ---- DocPicker ---------------------------------------------------------------------

DocPicker::DocPicker(const DocKind& kind, const DocForms& forms, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_forms(forms), m_staging(kind)
{
    // Registered by kind so that DocLineEditor can reach the staged rows when it opens on one of
    // them.
    pickers().insert(&kind, this);
    setObjectName(forms.picker);
    setWindowTitle(kind.pickerCaption);
    setFormFont(this);
    resize(1240, 680);
    auto* h = new QHBoxLayout(this);
    auto* left = new QGroupBox(QStringLiteral("查询商品列表"), this);
    auto* lv = new QVBoxLayout(left);
    lv->addWidget(label(left, QStringLiteral("步骤一：请输入商品编号或名称查询商品,双击列表或按回车键可以选择商品")));
    lv->addWidget(label(left, QStringLiteral("步骤二：可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选")));
    auto* step3 = new QHBoxLayout;
    step3->addWidget(label(left, QStringLiteral("步骤三：如果是新的商品,即商品名称不在列表中,请点")));
    btnAdd = button(left, "btnAdd", QStringLiteral("添加新商品"));
    btnAdd->setStyleSheet(QStringLiteral("color: red;"));
    step3->addWidget(btnAdd);
    step3->addStretch();
    lv->addLayout(step3);
    auto* sh = new QHBoxLayout;
    Label5 = label(left, QStringLiteral("输入商品编号或名称查询商品："));
    Label5->setObjectName(QStringLiteral("Label5"));
    sh->addWidget(Label5);
    tkey = new QLineEdit(left);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    installKeyFilter(tkey);
    sh->addWidget(tkey, 1);
    btnSele = button(left, "btnSele", QStringLiteral("加入所选商品"));
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8"));
    sh->addWidget(btnSele);
    lv->addLayout(sh);
    // The default quantity goes under the two filters on a narrow screen.
    auto* filters = new WrapRow;
    QHBoxLayout* fh = filters->line();
    chkCk = new QCheckBox(m_kind.text("chkCk", QStringLiteral("只显示所选仓库的商品信息")), left);
    chkGhs = new QCheckBox(m_kind.text("chkGhs", QStringLiteral("只显示当前供货商的商品信息")), left);
    fh->addWidget(chkCk);
    fh->addWidget(chkGhs);
    // A kind without a party to filter by names no such filter.
    if (chkGhs->text().isEmpty())
        chkGhs->hide();
    filters->breakHere();
    fh->addStretch();
    fh->addWidget(label(left, QStringLiteral("默认添加数量：")));
    tsl = new QLineEdit(left);
    tsl->setObjectName(QStringLiteral("tsl"));
    setSlEdit(tsl);
    tsl->setMaximumWidth(80);
    fh->addWidget(tsl);
    lv->addLayout(filters);
    cxPage = new QTabWidget(left);
    auto* t1 = new QWidget;
    auto* t2 = new QWidget;
    cxPage->addTab(t1, QStringLiteral("商品清单"));
    cxPage->addTab(t2, QStringLiteral("商品列表"));
    auto* t1l = new QVBoxLayout(t1);
    goodsGrid = new Grid(t1);
    goodsGrid->setObjectName(QStringLiteral("goodsGrid"));
    // Several rows may be selected; btnSeleClick then stages them together with the default
    // quantity.
    goodsGrid->setMultiSelect(true);
    m_goodsModel = new DataSetModel(m_goods, this);
    m_goodsModel->setCaptions({{"g_sn", "商品编号"},
                               {"g_name", "商品名称"},
                               {"dw_name", "单位"},
                               {"gg_name", "规格型号"},
                               {"color_name", "颜色"},
                               {m_kind.goodsPriceCol, m_kind.text("goodsPrice", QStringLiteral("参考进价"))},
                               {"kc_sl", "库存数"}});
    goodsGrid->setModel(m_goodsModel);
    goodsGrid->setAutoColumnWidth(false);
    t1l->addWidget(goodsGrid);
    auto* t2l = new QHBoxLayout(t2);
    DBTreeView = new QTreeWidget(t2);
    DBTreeView->setHeaderHidden(true);
    DBTreeView->setMaximumWidth(180);
    t2l->addWidget(DBTreeView);
    t2l->addWidget(label(t2, QStringLiteral("选择左侧商品类别，商品在“商品清单”中列出")), 1);
    lv->addWidget(cxPage, 1);
    h->addWidget(left, 1);

    auto* right = new QGroupBox(QStringLiteral("所选商品"), this);
    right->setMinimumWidth(509);
    auto* rv = new QVBoxLayout(right);
    cxGrid1View = new Grid(right);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    // Cells of the staged grid are written to the staging rows and not to the document. The edit
    // succeeds only if the column has a tag, the tag names a line field and the staging accepts
    // the value.
    m_stagedModel = new EditableDataSetModel(
        m_staging.rows(),
        [this](qint64 id, const QString& f, const QString& t) {
            const char* tag = fieldTag(m_kind, f);
            LineField lf;
            return tag && lineFieldFromTag(QLatin1String(tag), lf) && m_staging.setChange(id, lf, t);
        },
        this);
    // A copy, because the price caption may be replaced for this kind and the shared list must
    // keep its wording for the others.
    auto staged = stagedCaptions();
    for (auto& [f, c] : staged)
        if (f == QLatin1String("ts_dj"))
            c = m_kind.text("stagedPrice", c);
    m_stagedModel->setCaptions(staged);
    cxGrid1View->setModel(m_stagedModel);
    // Whenever the staging rows are read again.
    connect(m_stagedModel, &QAbstractItemModel::modelReset, this,
            [this] { guarded([this] { setStagedColumns(cxGrid1View, m_kind); }); });
    rv->addWidget(cxGrid1View, 1);
    auto* bh = new QHBoxLayout;
    btnModi = button(right, "btnModi", QStringLiteral("修改(F9)"));
    btnDel = button(right, "btnDel", QStringLiteral("删除(Del)"));
    btnOK = button(right, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = button(right, "btnCancel", QStringLiteral("取消(Esc)"));
    for (QPushButton* b : {btnModi, btnDel, btnOK, btnCancel})
        bh->addWidget(b);
    rv->addLayout(bh);
    h->addWidget(right);

    // With gCsHcj off the list narrows at each keystroke; with it on, the search waits for Enter,
    // which the next handler answers.
    connect(tkey, &QLineEdit::textChanged, this, slot([this] {
                if (!isParaOn(gCsHcj))
                    hcjSx();
            }));
    connect(tkey, &QLineEdit::returnPressed, this, slot([this] {
                if (isParaOn(gCsHcj))
                    hcjSx();
                // One goods left: Enter picks it, as the window's hint says.
                if (m_goods.rowCount() == 1) {
                    goodsGrid->setCurrentRow(0);
                    btnSeleClick();
                    return;
                }
                // The release of this Enter in the grid is not a pick.
                m_enterMarker = true;
                goodsGrid->view()->setFocus();
            }));
    goodsGrid->view()->installEventFilter(this);
    goodsGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* goodsMenu = new QMenu(this);
    goodsMenu->setObjectName(QStringLiteral("goodsMenu"));
    goodsMenu->addAction(QStringLiteral("加入选中商品(&Z)"), this, slot([this] { btnSeleClick(); }));
    connect(goodsGrid->view(), &QWidget::customContextMenuRequested, this, [this, goodsMenu](const QPoint& pos) {
        goodsMenu->popup(goodsGrid->view()->viewport()->mapToGlobal(pos));
    });
    cxGrid1View->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    stagedMenu = new QMenu(this);
    stagedMenu->setObjectName(QStringLiteral("stagedMenu"));
    stagedMenu->addAction(QStringLiteral("修改(&X)"), this, slot([this] { btnModiClick(); }));
    stagedMenu->addAction(QStringLiteral("删除(&Y)"), this, slot([this] { btnDelClick(); }));
    stagedMenu->addAction(QStringLiteral("删除全部(&Z)"), this, slot([this] { btnRDelAllClick(); }));
    connect(cxGrid1View->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        stagedMenu->popup(cxGrid1View->view()->viewport()->mapToGlobal(pos));
    });
    connect(btnSele, &QPushButton::clicked, this, slot([this] { btnSeleClick(); }));
    connect(goodsGrid, &Grid::rowDoubleClicked, this, slot([this] {
                // With gCsTmzdsc on, a double click stages the goods at once with the default
                // quantity. Otherwise it does what the add button does and opens the editor.
                if (isParaOn(gCsTmzdsc)) {
                    m_staging.beginAdd();
                    const double q = textNum(tsl->text());
                    if (q <= 0) {
                        prompt().information(kCaptionSystem, QStringLiteral("默认添加数量必须大于0！"));
                        return;
                    }
                    // The goods grid does not move the cursor of m_goods by itself, so it is set
                    // to the double-clicked row before the number is read.
                    m_goods.moveTo(goodsGrid->currentRow());
                    m_staging.addGoods(m_goods.text(QStringLiteral("g_sn")), q);
                    m_staging.reload();
                } else {
                    btnSeleClick();
                }
            }));
    connect(chkCk, &QCheckBox::toggled, this, slot([this] { cxPageChange(); }));
    connect(chkGhs, &QCheckBox::toggled, this, slot([this] { cxPageChange(); }));
    // Choosing a class brings the goods tab to the front, where the narrowed list appears.
    connect(DBTreeView, &QTreeWidget::currentItemChanged, this, slot([this] {
                cxPage->setCurrentIndex(0);
                cxPageChange();
            }));
    connect(cxGrid1View, &Grid::currentRowChanged, this, [this](int r) { m_staging.rows().moveTo(r); });
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, slot([this] { btnModiClick(); }));
    connect(btnModi, &QPushButton::clicked, this, slot([this] { btnModiClick(); }));
    connect(btnDel, &QPushButton::clicked, this, slot([this] { btnDelClick(); }));
    connect(btnOK, &QPushButton::clicked, this, slot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    // Adds goods to the catalogue and, if one was saved, stages it through the editor. The goods
    // list is then loaded again so that the new goods is in it.
    connect(btnAdd, &QPushButton::clicked, this, slot([this] {
                gPickedSn.clear();
                openForm(QStringLiteral("TF_Spxxgl_Add"), this, QStringLiteral("增加商品"));
                if (!gPickedSn.isEmpty()) {
                    gOpenMode = m_kind.tag + QStringLiteral("_add");
                    openForm(m_forms.editor, this, m_kind.editorCaption);
                }
                gOpenMode.clear();
                gPickedSn.clear();
                cxPageChange();
                m_staging.reload();
            }));
    // Sorting is done by the database: the order is put into the kept statement and the list
    // opened anew. The search text has to be applied again to the new rows. The result tells the
    // grid whether the order took effect; an error leaves it false.
    goodsGrid->setSortHandler([this](const QString& field, Qt::SortOrder order) {
        bool done = false;
        guarded([&] {
            m_sql.orderBy = goodsSortExpr(m_sql.mode, field, order == Qt::DescendingOrder);
            m_goods.open(m_sql.sql(), m_sql.params);
            hcjSx();
            done = true;
        });
        return done;
    });
}

// The event filter is removed before the widgets go, so that no late event of the grid reaches a
// picker half taken down. goodsGrid is cleared because eventFilter tests it.
DocPicker::~DocPicker()
{
    if (pickers().value(&m_kind) == this)
        pickers().remove(&m_kind);
    goodsGrid->view()->removeEventFilter(this);
    takeDownChildWidgets(this);
    goodsGrid = nullptr;
}

DocPicker* DocPicker::of(const DocKind& kind) { return pickers().value(&kind); }

// Looked up on each call and not stored, as the window may be closed or replaced. It returns the
// window's current entry, or null without a window.
DocEntry* DocPicker::entry() const
{
    DocWindow* w = DocWindow::of(m_kind.tag);
    return w ? &w->entry() : nullptr;
}

// As in the main window, only a show made by the program prepares the picker anew, so restoring it
// keeps the staged rows in view.
void DocPicker::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Prepares the picker for one use: search emptied, staging opened, and the target settled, which
// is either the window's entry or its selected pending document. The target gives the staging its
// number, warehouse and header, and cxPageChange then loads goods to match.
void DocPicker::FormActivate()
{
    m_closingByOk = false;
    m_enterMarker = false;
    Label5->setText(isParaOn(gCsHcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                     : QStringLiteral("输入商品编号或名称查询商品："));
    tkey->clear();
    tkey->setFocus();
    gDlgFlag = QStringLiteral("1");
    fillGoodsClassTree(DBTreeView, false);
    cxPage->setCurrentIndex(0);
    // The signals are held back because each toggle would load the goods list, and that at a point
    // where the target is not yet known. The list is loaded once the target is set.
    chkCk->blockSignals(true);
    // With gCsCgyh at 1 the list is tied to the chosen warehouse: the box is ticked and cannot be
    // changed.
    chkCk->setChecked(gCsCgyh == QLatin1String("1"));
    chkCk->setEnabled(gCsCgyh != QLatin1String("1"));
    chkCk->blockSignals(false);
    chkGhs->blockSignals(true);
    chkGhs->setChecked(false);
    chkGhs->blockSignals(false);
    m_staging.open();
    m_staging.header = nullptr;
    // The tag with sh behind it marks work on a saved pending document: tag ab gives absh. The
    // caller sets gDjMode before opening the picker.
    m_pending = gDjMode == m_kind.tag + QStringLiteral("sh");
    if (m_pending) {
        if (DocWindow* w = DocWindow::of(m_kind.tag)) {
            m_staging.setDocNumber(w->pendingDjh());
            // Kept in a member, because m_staging.header points to it for as long as the picker is
            // in use.
            m_pendingHeader = savedHeader(m_kind, w->pendingDjh());
            m_staging.setWarehouse(m_pendingHeader.ckSn);
            m_staging.header = &m_pendingHeader;
        }
    } else if (DocEntry* e = entry()) {
        m_staging.setDocNumber(e->djh());
        m_staging.setWarehouse(e->header.ckSn);
        m_staging.header = &e->header;
    }
    cxPageChange();
    btnAdd->setVisible(checkRight(QStringLiteral("qtcz"), 1));
    // A kind that names no caption for the goods' price never shows it.
    goodsGrid->setColumnVisible(m_kind.goodsPriceCol,
                                seesPrices(m_kind) && !m_kind.text("goodsPrice", QStringLiteral("参考进价")).isEmpty());
    tsl->setText(QStringLiteral("1"));
}

// Loads the goods list for the present choice. Warehouse and party come from the pending
// document's stored head or from the entry's header, the two check boxes say whether to filter by
// them, and the class comes from the tree. A kind may supply its own statement; either way it is
// kept in m_sql for sorting later.
void DocPicker::cxPageChange()
{
    GoodsListFilter f;
    if (m_pending) {
        if (DocWindow* w = DocWindow::of(m_kind.tag)) {
            const QString djh = w->pendingDjh();
            f.ckSn = headValue(m_kind, djh, QStringLiteral("ck_sn"));
            f.ghsSn = headValue(m_kind, djh, m_kind.partyCol);
        }
    } else if (DocEntry* e = entry()) {
        f.ckSn = e->header.ckSn;
        f.ghsSn = e->header.partySn;
    }
    f.byWarehouse = chkCk->isChecked();
    f.bySupplier = chkGhs->isChecked();
    if (QTreeWidgetItem* it = DBTreeView->currentItem())
        f.classSn = it->data(0, Qt::UserRole).toString();
    if (m_kind.goodsList)
        m_kind.goodsList(f, m_sql);
    else
        m_sql = goodsListSql(m_kind, f);
    gDlgFlag = m_sql.mode;
    m_goods.open(m_sql.sql(), m_sql.params);
    for (const QString& fl : goodsGrid->fields())
        if (!QStringList{"g_sn", "g_name", "dw_name", "gg_name", "color_name", m_kind.goodsPriceCol, "kc_sl"}.contains(fl))
            goodsGrid->setColumnVisible(fl, false);
    // Fixed widths (fitting 50,000 rows would cost seconds), every listed column in view.
    for (const auto& [fl, w] : QList<QPair<QString, int>>{{"g_sn", 90}, {"g_name", 170}, {"dw_name", 50},
                                                          {"gg_name", 80}, {"color_name", 60},
                                                          {m_kind.goodsPriceCol, 80}, {"kc_sl", 70}})
        goodsGrid->setColumnWidth(fl, w);
    setJeColumn(goodsGrid, m_kind.goodsPriceCol);
    setSlColumn(goodsGrid, QStringLiteral("kc_sl"));
    goodsGrid->setFooterText(QStringLiteral("g_sn"), QStringLiteral("合计："));
    goodsGrid->setFooterCount(QStringLiteral("g_name"), QStringLiteral("记录数："));
    goodsGrid->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    // Opening the list brought in new rows, so the text still in the search field is applied to
    // them.
    hcjSx();
}

// Narrows the loaded rows only; warehouse, party and class are part of the query in cxPageChange.
void DocPicker::hcjSx()
{
    m_goods.setFilter(goodsSearchFilter(tkey->text()));
}

// Stages the selected goods. Several are added in one go without the editor; a single one opens
// the editor for price and quantity.
void DocPicker::btnSeleClick()
{
    m_staging.beginAdd();
    if (m_goods.isEmpty())
        return;
    const QList<int> rows = goodsGrid->selectedRows();
    if (rows.size() > 1) {
        QStringList sns;
        for (int r : rows)
            sns << m_goods.textAt(r, QStringLiteral("g_sn"));
        m_staging.addBatch(sns, textNum(tsl->text()));
        return;
    }
    // Without a selection the current row counts; with neither, nothing is staged.
    const int r = rows.isEmpty() ? goodsGrid->currentRow() : rows.first();
    if (r < 0)
        return;
    gPickedSn = m_goods.textAt(r, QStringLiteral("g_sn"));
    // Asked only for kinds that want it; returns, for instance, stage the same goods again without
    // a question. Saying no empties gPickedSn, so no later form takes it for a pick.
    if (m_kind.pickerAsksDuplicate && m_staging.isDuplicate(gPickedSn) &&
        !prompt().question(kCaptionRemind, QStringLiteral("该商品已添加，需要重复添加吗？"))) {
        gPickedSn.clear();
        return;
    }
    // The mode and gPickedSn together tell the editor what to do, so both must stand before
    // openForm and are emptied once the rows have been reread.
    gOpenMode = m_kind.tag + QStringLiteral("_add");
    openForm(m_forms.editor, this, m_kind.editorCaption);
    m_staging.reload();
    tkey->setFocus();
    gOpenMode.clear();
    gPickedSn.clear();
}

// The mode tag_modi makes the editor open the staged row under the cursor, which it fetches
// through the picker registry. gPickedSn supplies the goods shown with it.
void DocPicker::btnModiClick()
{
    DataSet& rows = m_staging.rows();
    if (rows.isEmpty())
        return;
    gOpenMode = m_kind.tag + QStringLiteral("_modi");
    gPickedSn = rows.text(QStringLiteral("g_sn"));
    openForm(m_forms.editor, this, m_kind.editorCaption);
    m_staging.reload();
    tkey->setFocus();
    gOpenMode.clear();
    gPickedSn.clear();
}

void DocPicker::btnDelClick()
{
    DataSet& rows = m_staging.rows();
    if (rows.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    m_staging.deleteRow(rows.value(QStringLiteral("id")).toLongLong());
}

void DocPicker::btnRDelAllClick()
{
    if (!m_staging.hasRows())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前全部商品吗！")))
        return;
    // Empties the staging only; lines already in the document are not touched.
    m_staging.deleteAll();
}

// Enter in the goods grid picks on key release, not on press.
bool DocPicker::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyRelease && goodsGrid && o == goodsGrid->view()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // An Enter pressed in the search field moves the focus to the grid, so its release
            // arrives here though nothing was chosen. The marker swallows that one release and the
            // next Enter picks. Releasing another key drops the marker as well.
            if (m_enterMarker)
                m_enterMarker = false;
            else
                guarded([this] { btnSeleClick(); });
            return true;
        }
        m_enterMarker = false;
    }
    return QDialog::eventFilter(o, e);
}

// Writes the staged rows to the target. For a pending document a negative result of commitTo means
// it was refused, and that is the only way this returns false; callers then keep the picker open.
bool DocPicker::commitStaged()
{
    if (m_pending) {
        if (DocWindow* w = DocWindow::of(m_kind.tag)) {
            const QString djh = w->pendingDjh();
            if (!djh.isEmpty())
                return m_staging.commitTo(djh) >= 0;
        }
    } else if (DocEntry* e = entry()) {
        m_staging.commit(*e);
    }
    return true;
}

// Commits and closes. For the entry, the window's grid and totals are refreshed before the picker
// goes, and the focus is set on the employee.
void DocPicker::btnOKClick()
{
    if (m_pending) {
        // A document approved or deleted meanwhile keeps the picker open with its rows.
        if (!commitStaged())
            return;
    } else if (DocEntry* e = entry()) {
        m_staging.commit(*e);
        if (DocWindow* w = DocWindow::of(m_kind.tag)) {
            w->openGridViewData();
            w->updateBottomJe();
            w->comUser->setFocus();
        }
    }
    // Tells closeEvent that the rows have been dealt with, so it does not ask about saving them.
    m_closingByOk = true;
    close();
}

// Keys that the focused control leaves unused arrive here. Guarded like the button handlers, since
// each of these commands can throw.
void DocPicker::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_Delete: btnDelClick(); return;
        case Qt::Key_F9: btnModiClick(); return;
        case Qt::Key_F8: btnSeleClick(); return;
        case Qt::Key_F5: btnOKClick(); return;
        case Qt::Key_Escape: close(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

// Guards rows that are staged but not yet taken over. Nothing is asked after OK or when the
// staging is empty.
void DocPicker::closeEvent(QCloseEvent* e)
{
    bool may = true;
    guarded([&] {
        if (m_closingByOk || !m_staging.hasRows())
            return;
        // Yes commits, and a refused commit keeps the picker open; No discards the rows; any other
        // answer cancels the closing. The outcome also goes into gCanClose for the caller.
        switch (prompt().questionYesNoCancel(kCaptionRemind, QStringLiteral("当前单据还未保存，是否保存？"))) {
        case Answer::Yes: may = commitStaged(); break;
        case Answer::No: m_staging.deleteAll(); break;
        default: may = false;
        }
    });
    gCanClose = may;
    if (may) {
        gDlgFlag.clear();
        e->accept();
        QDialog::closeEvent(e);
    } else {
        e->ignore();
    }
}

// ---- DocLineEditor ------------------------------------------------------------------

DocLineEditor::~DocLineEditor() { takeDownChildWidgets(this); }

// Builds the editor for one line. The figures and the rules between them live in m_ed; the edits
// only pass typed numbers to it and show what it makes of them. Kinds differ in price captions,
// retail price, history and quotes, so some widgets stay null or hidden.
DocLineEditor::DocLineEditor(const DocKind& kind, QWidget* parent) : QDialog(parent), m_kind(kind), m_ed(kind)
{
    setWindowTitle(kind.editorCaption);
    setFormFont(this);
    resize(760, 560);
    auto* v = new QVBoxLayout(this);
    auto* info = new QGridLayout;
    auto mk = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    gsn = mk("gsn");
    gname = mk("gname");
    ggname = mk("ggname");
    dwname = mk("dwname");
    gkc = mk("gkc");
    gscjj = mk("gscjj");
    info->addWidget(label(this, QStringLiteral("商品编号：")), 0, 0);
    info->addWidget(gsn, 0, 1);
    info->addWidget(label(this, QStringLiteral("商品名称：")), 0, 2);
    info->addWidget(gname, 0, 3);
    info->addWidget(label(this, QStringLiteral("规格型号：")), 1, 0);
    info->addWidget(ggname, 1, 1);
    info->addWidget(label(this, QStringLiteral("单位：")), 1, 2);
    info->addWidget(dwname, 1, 3);
    gsccs = mk("gsccs");
    colorname = mk("colorname");
    gbz = mk("gbz");
    lcolor = label(this, QStringLiteral("颜色："));
    info->addWidget(label(this, QStringLiteral("生产厂商：")), 2, 0);
    info->addWidget(gsccs, 2, 1);
    info->addWidget(lcolor, 2, 2);
    info->addWidget(colorname, 2, 3);
    info->addWidget(label(this, QStringLiteral("当前库存：")), 3, 0);
    info->addWidget(gkc, 3, 1);
    // The latest purchase price: purchase kinds show it; a kind that names no caption shows none.
    const QString lastPrice = m_kind.text("lastPrice", QStringLiteral("上次进价："));
    if (!lastPrice.isEmpty()) {
        info->addWidget(label(this, lastPrice), 3, 2);
        info->addWidget(gscjj, 3, 3);
    } else {
        gscjj->hide();
    }
    info->addWidget(label(this, QStringLiteral("备注：")), 4, 0);
    info->addWidget(gbz, 4, 1, 1, 3);
    v->addLayout(info);

    auto* form = new QGridLayout;
    auto edit = [this](const char* name, int maxLen) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLen);
        return e;
    };
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    tgpjjj = edit("tgpjjj", 9);
    ttax = edit("ttax", 9);
    ttaxdj = edit("ttaxdj", 9);
    tdzl = edit("tdzl", 6);
    tsl = edit("tsl", 9);
    tzje = edit("tzje", 14);
    tnote = edit("tnote", 64);
    int r = 0;
    // Adds a captioned row and remembers caption and hint under the widget, so that setRowVisible
    // can later hide the row as a whole.
    auto row = [&](const QString& text, QWidget* w, const QString& tail = {}) {
        QLabel* caption = label(this, text);
        form->addWidget(caption, r, 0, Qt::AlignRight);
        form->addWidget(w, r, 1);
        m_rowLabels[w] << caption;
        if (!tail.isEmpty()) {
            QLabel* hint = label(this, tail);
            form->addWidget(hint, r, 2);
            m_rowLabels[w] << hint;
        }
        ++r;
    };
    row(QStringLiteral("单位："), comDw);
    row(m_kind.text("editorPrice", QStringLiteral("参考进价：")), tgpjjj);
    row(QStringLiteral("税率："), ttax, QStringLiteral("%"));
    row(QStringLiteral("含税单价："), ttaxdj);
    row(QStringLiteral("打折率："), tdzl, QStringLiteral("1为不打折,0.8为打8折"));
    if (m_kind.editorDiscounted) {
        lzhj = new QLabel(this);
        lzhj->setObjectName(QStringLiteral("lzhj"));
        row(QStringLiteral("折后价："), lzhj);
    }
    row(QStringLiteral("数量："), tsl);
    row(QStringLiteral("总计："), tzje);
    // Shown for information only: the field is disabled, and showValues fills it from the kind's
    // retailPrice callback, which exists whenever tlsj does.
    if (m_kind.retailPrice) {
        tlsj = edit("tlsj", 9);
        tlsj->setEnabled(false);
        tlsj->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        row(QStringLiteral("零售价："), tlsj);
    }
    row(QStringLiteral("备注："), tnote);
    v->addLayout(form);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    historyGrid = new Grid(tabs);
    m_historyModel = new DataSetModel(m_history, this);
    // The history may come from another kind's documents. Column names are then taken from hk,
    // while the captions stay with the kind being edited.
    const DocKind& hk = kind.historyKind ? *kind.historyKind : kind;
    m_historyModel->setCaptions({{hk.hDate, m_kind.text("historyDate", QStringLiteral("供货日期"))},
                                 {"gl_djh", "单据号"},
                                 {hk.col("dj"), m_kind.text("historyPrice", QStringLiteral("采购单价"))},
                                 {hk.col("sl"), "数量"},
                                 {hk.col("zje"), "总金额"}});
    historyGrid->setModel(m_historyModel);
    tabs->addTab(historyGrid, m_kind.text("history", QStringLiteral("该商品进货记录")));
    // A kind that names no history has none.
    tabs->setTabVisible(0, !m_kind.text("history", QStringLiteral("该商品进货记录")).isEmpty());
    if (!kind.quotes.isEmpty()) {
        quotesGrid = new Grid(tabs);
        quotesGrid->setObjectName(QStringLiteral("quotesGrid"));
        m_quotesModel = new DataSetModel(m_quotes, this);
        m_quotesModel->setCaptions(kind.quotes.columns);
        quotesGrid->setModel(m_quotesModel);
        tabs->addTab(quotesGrid, kind.quotes.caption);
        // Takes over a quoted price by double click. It does nothing for quotes without a price
        // field or for users who may not see prices, since the price would otherwise appear
        // through the editor.
        connect(quotesGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int r) {
                    if (m_kind.quotes.priceField.isEmpty() || r < 0 || r >= m_quotes.rowCount() ||
                        !seesPrices(m_kind))
                        return;
                    m_ed.setPrice(m_quotes.numberAt(r, m_kind.quotes.priceField));
                    showValues();
                }));
    }
    connect(historyGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int r) { takeHistoryRow(r); }));
    v->addWidget(tabs, 1);
    // Without a history or quotes the editor is the fields alone.
    const bool noTabs = m_kind.text("history", QStringLiteral("该商品进货记录")).isEmpty() && !quotesGrid;
    if (noTabs) {
        tabs->hide();
        v->addStretch();
    }

    auto* bh = new QHBoxLayout;
    btnPic = button(this, "btnPic", QStringLiteral("查看图片(F4)"));
    btnOK = button(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = button(this, "btnCancel", QStringLiteral("退出(Esc)"));
    bh->addWidget(btnPic);
    bh->addStretch();
    bh->addWidget(btnOK);
    bh->addWidget(btnCancel);
    v->addLayout(bh);
    // With no tabs to fill the height, the dialog shrinks to what its fields need.
    if (noTabs)
        resize(760, sizeHint().height());

    for (QLineEdit* e : {tgpjjj, ttaxdj, tzje, tlsj})
        if (e)
            setJeEdit(e);
    setSlEdit(tsl);
    // The minus key cannot be typed into the quantity.
    tsl->setValidator(new QDoubleValidator(0, 1e12, 8, tsl));

    // Connects an edit to the rule that handles its number. After each keystroke the other fields
    // are worked out again, but not the one being typed in: rewriting it could turn a half-typed
    // 1. into 1 before the 5 of 1.5 is reached.
    auto typed = [this](QLineEdit* e, auto rule) {
        connect(e, &QLineEdit::textEdited, this, [this, e, rule] {
            if (m_guard)
                return;
            guarded([&] {
                rule(textNum(e->text()));
                showValues(e);
            });
        });
    };
    typed(tgpjjj, [this](double x) { m_ed.setPrice(x); });
    typed(ttax, [this](double x) { m_ed.setTax(x); });
    typed(tsl, [this](double x) { m_ed.setQuantity(x); });
    typed(tdzl, [this](double x) { m_ed.setDiscount(x); });
    // The tax price and the total normally follow from the other figures. Typing one of them goes
    // through methods of its own, so that the other values are adjusted to it.
    typed(ttaxdj, [this](double x) { m_ed.typeTaxPrice(x); });
    typed(tzje, [this](double x) { m_ed.typeTotal(x); });
    // Filling the combo also changes its text. m_guard keeps that from being taken for a new unit
    // and converting the figures just loaded.
    connect(comDw, &QComboBox::currentTextChanged, this, [this](const QString& u) {
        if (m_guard)
            return;
        guarded([&] {
            m_ed.setUnit(u);
            showValues();
        });
    });
    connect(btnOK, &QPushButton::clicked, this, slot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPic, &QPushButton::clicked, this, slot([this] {
                // Names the picture to show. It is emptied straight after, because DocWindow
                // copies gFileSn into the header and on closing deletes the file it names.
                gFileSn = m_ed.goods() + QStringLiteral(".jpg");
                openForm(QStringLiteral("TF_Spxxgl_Pic2"), this, QStringLiteral("图片查看"));
                gFileSn.clear();
            }));
}

// Only a show made by the program loads a line, so restoring the dialog keeps what was typed.
void DocLineEditor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Works out from the globals and the open window what is to be edited, loads it into m_ed and then
// shows goods data, history and quotes. Rights are applied last, before the values are written
// into the fields.
void DocLineEditor::FormActivate()
{
    // gOpenMode is compared with the kind's tag to find the mode; a text that matches none counts
    // as adding a staged row.
    EditorMode mode = EditorMode::New;
    if (!editorModeFromTag(m_kind.tag, gOpenMode, mode))
        mode = EditorMode::Add;
    qint64 id = 0;
    QString ckSn, ghsSn;
    if (DocWindow* w = DocWindow::of(m_kind.tag)) {
        ckSn = w->entry().header.ckSn;
        ghsSn = w->entry().header.partySn;
        // For a line of the entry the id comes from the cursor, which btnModiClick left on the
        // line to edit. It stays 0 for the modes that create something new.
        if (mode == EditorMode::Line && !w->entry().lines().isEmpty())
            id = w->entry().lines().value(QStringLiteral("id")).toLongLong();
        // The pending document's own lines, and the picker's rows staged for it.
        m_ed.header = nullptr;
        // When the work belongs to a pending document, its stored warehouse and party replace
        // those of the entry tab, which may be for a different document. The header is kept in a
        // member because m_ed points to it.
        if (mode == EditorMode::ModiPending || gDjMode == m_kind.tag + QStringLiteral("sh")) {
            m_pendingHeader = savedHeader(m_kind, w->pendingDjh());
            ckSn = m_pendingHeader.ckSn;
            ghsSn = m_pendingHeader.partySn;
            m_ed.header = &m_pendingHeader;
        }
        if (mode == EditorMode::ModiPending)
            id = w->pendingTab->currentLineId();
    }
    // Editing a staged row needs the id from the picker that holds it. The ordinary picker is
    // tried first, then the stock picker; with neither, the id stays 0.
    if (mode == EditorMode::Modi) {
        // The staged row the picker of the kind stands on, whichever picker serves it.
        Staging* st = nullptr;
        if (DocPicker* p = DocPicker::of(m_kind))
            st = &p->staging();
        else if (StockPicker* sp = StockPicker::of(m_kind))
            st = &sp->staging();
        if (st && !st->rows().isEmpty())
            id = st->rows().value(QStringLiteral("id")).toLongLong();
    }
    // Loading and filling the unit list raise change signals. With the guard on, they do not reach
    // m_ed and alter what load has just read.
    m_guard = true;
    m_ed.ckSn = ckSn;
    DocWindow* win = DocWindow::of(m_kind.tag);
    m_ed.load(mode, gPickedSn, id, win ? &win->entry() : nullptr);
    fillComDw(comDw, gPickedSn);
    // A unit missing from the list selects the first item and not none.
    comDw->setCurrentIndex(qMax(0, comDw->findText(m_ed.unit)));
    m_guard = false;
    // The goods may be gone from the catalogue; the labels are then left blank and the rest of the
    // editor still works.
    const DataSet g = openQuerySelect(QStringLiteral("select * from jxc_goods where g_sn=?"), {gPickedSn});
    gsn->setText(gPickedSn);
    gname->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("g_name")));
    ggname->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("gg_name")));
    gsccs->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("g_sccs")));
    colorname->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("color_name")));
    gbz->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("g_bz")));
    colorname->setVisible(isParaOn(gCsCs026));
    lcolor->setVisible(isParaOn(gCsCs026));
    dwname->setText(m_ed.unit);
    gkc->setText(getKcSl(ckSn, gPickedSn));
    // A goods never bought has no latest price: shown as 0.
    gscjj->setText(gCsHbfh + numText(g.isEmpty() ? 0.0 : g.number(QStringLiteral("g_scjj"))) + QStringLiteral("元"));
    // Whether the history is limited to the present party: the kind's own rule decides if it has
    // one, otherwise the gCsEmploy parameter, where 0 and False mean no.
    const bool bySupplier = m_kind.historyByParty ? m_kind.historyByParty()
                                                  : gCsEmploy != QLatin1String("0") && gCsEmploy != QLatin1String("False");
    const DocKind& hk = m_kind.historyKind ? *m_kind.historyKind : m_kind;
    // Reads the newest lines of this goods from approved documents, at most historyRows of them.
    // The party condition and its parameter must come and go together: with it there are two
    // question marks and two values, without it one of each. The row count needs a second arg
    // call, as the first one takes strings only.
    m_history.open(QStringLiteral("select b.%1,a.gl_djh,a.%2,a.%3,a.%4 from %5 a,%6 b where a.gl_djh=b.gl_djh and "
                                  "b.%7=1 and a.g_sn=?%8 order by a.gl_djh desc,a.id desc limit %9")
                       .arg(hk.hDate, hk.col("dj"), hk.col("sl"), hk.col("zje"), hk.lineTable, hk.headTable,
                            hk.hStatus,
                            bySupplier ? QStringLiteral(" and b.") + hk.partyCol + QStringLiteral("=?") : QString())
                       .arg(m_kind.historyRows),
                   bySupplier ? SqlParams{gPickedSn, ghsSn} : SqlParams{gPickedSn});
    const bool cost = seesPrices(m_kind);
    setJeColumn(historyGrid, hk.col("dj"));
    setJeColumn(historyGrid, hk.col("zje"));
    setSlColumn(historyGrid, hk.col("sl"));
    setSlFooter(historyGrid, hk.col("sl"));
    // Unit price and total are hidden together, as either one with the quantity would give away
    // the other.
    historyGrid->setColumnVisible(hk.col("dj"), cost);
    historyGrid->setColumnVisible(hk.col("zje"), cost);
    if (historyGrid->autoColumnWidth())
        historyGrid->fitColumns();
    setRowVisible(tgpjjj, cost);
    setRowVisible(tzje, cost);
    // Kinds whose lines carry no tax or discount never show them.
    const bool tax = m_kind.hasLineField("tax") && checkPriceRight(gCsHs, m_kind.priceRight);
    setRowVisible(ttax, tax);
    setRowVisible(ttaxdj, tax);
    setRowVisible(tdzl, m_kind.hasLineField("dzl") && checkPriceRight(gCsJhzk, m_kind.priceRight));
    if (quotesGrid) {
        QString sql;
        SqlParams params;
        m_kind.quotes.query(gPickedSn, ghsSn, sql, params);
        m_quotes.open(sql, params);
        const EditorQuotes& q = m_kind.quotes;
        // Quotes may have their own rule for who sees prices; without one the kind's price right
        // applies. Price columns are then left out of the shown list, which hides them below.
        const bool prices = q.pricesSeen ? q.pricesSeen() : cost;
        QStringList shown;
        for (const auto& [f, c] : q.columns)
            if (prices || !q.priceColumns.contains(f))
                shown << f;
        for (const QString& f : quotesGrid->fields())
            quotesGrid->setColumnVisible(f, shown.contains(f, Qt::CaseInsensitive));
        for (const QString& f : q.priceColumns)
            setJeColumn(quotesGrid, f);
        if (!q.quantityField.isEmpty()) {
            setSlColumn(quotesGrid, q.quantityField);
            setSlFooter(quotesGrid, q.quantityField);
        }
        // The formats came after the rows: widths fitted to the raw numbers would clip the formatted ones.
        if (quotesGrid->autoColumnWidth())
            quotesGrid->fitColumns();
        const int at = tabs->indexOf(quotesGrid);
        tabs->setTabVisible(at, q.alwaysShown || !m_quotes.isEmpty());
        // A quotes tab that appears only when it has rows is brought to the front when it does.
        // One that is always there leaves the first tab in front.
        tabs->setCurrentIndex(q.alwaysShown || m_quotes.isEmpty() ? 0 : at);
    }
    if (tlsj)
        setRowVisible(tlsj, isParaOn(gCsLsj));
    if (lzhj)
        setRowVisible(lzhj, m_kind.hasLineField("dzl") && checkPriceRight(gCsJhzk, m_kind.priceRight));
    comDw->setEnabled(isParaOn(gCsFzdw));
    showValues();
    // The quantity is what is most often typed, so it gets the focus with its text selected and
    // the first digit replaces it.
    tsl->setFocus();
    tsl->selectAll();
}

// Hides the edit together with its caption and hint. The labels were stored when the row was
// built; a widget without any is handled alone.
void DocLineEditor::setRowVisible(QWidget* edit, bool on)
{
    edit->setVisible(on);
    for (QWidget* l : m_rowLabels.value(edit))
        l->setVisible(on);
}

// Writes the figures of m_ed into the fields, except the one being typed in. It ends with m_guard
// off, so a caller that still needs the guard must set it again.
void DocLineEditor::showValues(QLineEdit* except)
{
    m_guard = true;
    const QList<QPair<QLineEdit*, double>> vals = {{tgpjjj, m_ed.P}, {ttax, m_ed.T}, {ttaxdj, m_ed.TP},
                                                   {tdzl, m_ed.D},   {tsl, m_ed.Q},  {tzje, m_ed.Z}};
    for (const auto& [e, x] : vals)
        if (e != except)
            e->setText(numText(x));
    // The note is written only on a full refresh. It does not reach m_ed while typing, so
    // refreshing it along with the numbers would wipe out what was typed.
    if (except == nullptr)
        tnote->setText(m_ed.note);
    if (lzhj)
        lzhj->setText(numText(m_ed.P * m_ed.D));
    if (tlsj)
        tlsj->setText(numText(m_kind.retailPrice(m_ed.goods(), m_ed.unit)));
    m_guard = false;
}

// Takes price and quantity from a history row, if the kind allows it and the user may see prices.
// The row is read before anything in the editor is changed.
void DocLineEditor::takeHistoryRow(int r)
{
    if (m_kind.historyPick == HistoryPick::Nothing || r < 0 || r >= m_history.rowCount() || !seesPrices(m_kind))
        return;
    const DocKind& hk = m_kind.historyKind ? *m_kind.historyKind : m_kind;
    const double price = m_history.numberAt(r, hk.col("dj"));
    const double qty = m_history.numberAt(r, hk.col("sl"));
    m_guard = true;
    // The combo is moved under the guard and the unit is then given to m_ed by hand, so the change
    // is made exactly once, even if the combo already showed the base unit.
    comDw->setCurrentIndex(qMax(0, comDw->findText(m_ed.baseUnit)));
    m_guard = false;
    m_ed.setUnit(m_ed.baseUnit);
    if (m_kind.historyPick == HistoryPick::PriceAndQuantityUntaxed)
        m_ed.setTax(0);
    // Price and quantity come after unit and tax, so they stand as read from the history and are
    // not converted by a change of unit.
    m_ed.setPrice(price);
    m_ed.setQuantity(qty);
    showValues();
}

void DocLineEditor::btnOKClick()
{
    // A typed text that is no number reads 0 while typing; here it is refused.
    // The tax price and the total follow the others, so only their own
    // figures are judged (ok() tells a total beyond the bound).
    for (QLineEdit* e : {tgpjjj, ttax, tsl, tdzl, ttaxdj, tzje})
        if (double v = 0; e && !((e == ttaxdj || e == tzje) ? parseNumberText(e->text(), v)
                                                             : parseAmountText(e->text(), v))) {
            prompt().information(kCaptionSystem, amountRangeRefusal());
            e->setFocus();
            return;
        }
    // The note has no typing handler and is fetched only here.
    m_ed.note = tnote->text();
    DocWindow* w = DocWindow::of(m_kind.tag);
    // The window's controls may have changed since the header was last read, and ok() works with
    // that header.
    if (w)
        w->readHeader();
    const QString refusal = m_ed.ok(w ? &w->entry() : nullptr);
    // An empty answer means the line was accepted. kEditorKeepOpen keeps the editor open without a
    // message; any other text is shown. In both cases what was typed stays.
    if (!refusal.isEmpty()) {
        if (refusal != kEditorKeepOpen)
            prompt().information(kCaptionSystem, refusal);
        return;
    }
    // Refreshes the window's lines before the editor closes, since ok() may have written to the
    // entry.
    if (w)
        w->openGridViewData();
    accept();
}

// Enter moves to the next field as Tab does, so a line can be filled in from the keyboard without
// closing the dialog; F5 is the key that accepts.
void DocLineEditor::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: focusNextChild(); return;
        case Qt::Key_F5: btnOKClick(); return;
        case Qt::Key_F4: btnPic->click(); return;
        case Qt::Key_Escape: reject(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

} // namespace velko::doc
