/*
 * Builds the document window from its DocKind and moves data between its controls, the current
 * DocEntry and the line grid. Showing the window runs FormActivate, which fills the lists and lets
 * initTab start a new document. A typical handler copies the controls into the header with
 * readHeader, lets the entry or a form opened through openForm do the work, then reloads with
 * openGridViewData and updateBottomJe. Other forms learn what is wanted from shared globals such
 * as gDjMode, gOpenMode and gPickedSn, so these are set before openForm. m_cur says which entry is
 * served, and m_settingUp keeps the date handler quiet while code sets the controls.
 */
#include "docframe/docwindow.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/dbtx.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/pickback.h"
#include "core/rights.h"
#include "docframe/datemenu.h"
#include "docframe/docgrids.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/editablemodel.h"
#include "docframe/partypane.h"
#include "docframe/pendingtab.h"
#include "docframe/pricerules.h"
#include "docframe/querytab.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "platform/wraprow.h"
#include "posting/balance.h"
#include "posting/prindj.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

// Selects the item with this text, else the first one; an empty list ends at -1. A default name
// that is no longer in the list therefore still leaves a valid choice.
void selectItemNamed(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
}

// With nothing selected the code is an empty string, and getComCode is not asked about index -1.
QString codeOf(QComboBox* c)
{
    return c->currentIndex() >= 0 ? getComCode(c) : QString();
}

} // namespace

// ---- DocWindow ----------------------------------------------------------------------

DocWindow::DocWindow(const DocKind& kind, const DocForms& forms, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_forms(forms), m_entry(kind)
{
    setObjectName(forms.window);
    setWindowTitle(kind.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setFormFont(this);
    resize(1180, 720);
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(cxPage);
    const QString captions[] = {kind.text("entryTab", kind.caption), kind.pendingCaption,
                                kind.text("queryTab", kind.caption + QStringLiteral("查询"))};
    // The pages are named cxTab1 to cxTab3, one more than their index, while the handlers below
    // count them from 0.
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
    // Connected after the pages are in place, so the index change that adding the first page
    // causes does not reach the handler. The party panel belongs to the entry tab and is closed on
    // each change of page.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        guarded([&] {
            if (RzPanelGhs)
                RzPanelGhs->hide();
            // In the stock layout a page change made during set-up starts no search. The trade
            // tabs have no such brake.
            if (m_kind.pieces.stockLayout && m_settingUp)
                return;
            // A null pendingTab or queryTab means the stock layout, whose work goes through the
            // virtual hooks so that a window can override it.
            if (i == 1)
                pendingTab ? pendingTab->activate() : pendingShown();
            else if (i == 2)
                queryTab ? queryTab->activate() : queryShown();
        });
    });
}

// Switches the entry and the grid's line set, nothing more. Header controls, number, columns and
// totals still show the previous entry until showHeader, openGridViewData and updateBottomJe have
// run.
void DocWindow::setEntry(DocEntry& e)
{
    m_cur = &e;
    showLineSet(e.lines());
}

// The entries are held by unique_ptr, so the reference handed out stays valid when the vector
// grows and moves its elements. addLineSet relies on the same.
DocEntry& DocWindow::addEntry(const DocKind& k) { return *m_moreEntries.emplace_back(std::make_unique<DocEntry>(k)); }

DataSet& DocWindow::addLineSet() { return *m_moreLineSets.emplace_back(std::make_unique<DataSet>()); }

// Keeps one model per data set, found by the set's address, so switching back and forth reuses the
// models. The data set must therefore live as long as the window. Whatever set is shown, a typed
// cell goes through writeCell to the current entry, so the row ids must be ones that entry knows.
void DocWindow::showLineSet(DataSet& ds)
{
    EditableDataSetModel*& m = m_lineModels[&ds];
    if (!m)
        m = new EditableDataSetModel(
            ds, [this](qint64 id, const QString& f, const QString& t) { return writeCell(id, f, t); }, this);
    // Set before the model is changed, because the grid's currentRowChanged handler moves the
    // cursor of m_shownLines and must find the new set there.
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

// The same for callbacks. F has to be named at the call, since a lambda passed as `value` gives
// the compiler nothing to deduce it from.
template <class F>
void unlessSet(std::function<F>& field, std::function<F> value)
{
    if (!field)
        field = std::move(value);
}

} // namespace

void DocWindow::setStockTabs(StockPendingSpec pending, StockQuerySpec query)
{
    // What the window leaves unsaid is its kind's: the approval right, the
    // heads' date and note, the one kind and entry, the picker, the prints
    // named by the tag, the preview and un-approval of a saved number, and
    // a date change that moves the entry's number on.
    const DocKind* k = &m_kind;
    // A right of 0 counts as not set.
    if (pending.checkRight == 0)
        pending.checkRight = k->rightCheck;
    unlessSet(pending.dateField, k->hDate);
    unlessSet(pending.noteField, k->hNote);
    unlessSet(pending.pickerForm, m_forms.picker);
    unlessSet(pending.entryMode, k->tag);
    unlessSet(pending.printDataset, k->tag + QStringLiteral("dsh"));
    // Depends on the line before: the template takes its name from the data set, whether that came
    // from the window or from the tag. With a tag of "xx" the two would be "xxdsh" and
    // "xxdsh.fr3"; a window that sets just the data set gets a matching template too.
    unlessSet(pending.printTemplate, pending.printDataset + QStringLiteral(".fr3"));
    unlessSet<const DocKind&(const QString&)>(pending.kindOf, [k](const QString&) -> const DocKind& { return *k; });
    // Asks for entry() when called instead of keeping a reference now, so it follows a later
    // setEntry.
    unlessSet<DocEntry&(const QString&)>(pending.entryOf, [this](const QString&) -> DocEntry& { return entry(); });
    // The number moves inside a transaction; the grid and the number label are refreshed once that
    // has ended.
    unlessSet<void()>(pending.dateChanged, [this] {
        runTransaction([this] { entry().number().moveToDate(entry().header.date); });
        openGridViewData();
    });
    // Copies kindOf, for `pending` is moved into its tab below. The copy must come after the
    // default for kindOf was filled in, or it would hold an empty function and fail when called.
    const auto preview = [this, kindOf = pending.kindOf](const QString& djh) {
        printSavedDocument(kindOf(djh), djh, PrintTarget::Preview, this, false);
    };
    unlessSet<void(const QString&)>(pending.view, preview);
    unlessSet<void(const QString&)>(query.view, preview);
    unlessSet<void(const QString&)>(query.unCheck, [kindOf = pending.kindOf](const QString& djh) { kindOf(djh).unCheck(djh); });
    // The first data set name alone decides: a window that names it must set the other prints of
    // the query itself.
    if (query.printDataset[0].isEmpty())
        query.setPrints(k->tag);
    // Both specs are moved from here on and must not be read afterwards.
    stockPending = new StockPendingTab(this, m_tabs[1], m_stockHeads, m_stockLines, std::move(pending));
    stockQuery = new StockQueryTab(this, m_tabs[2], std::move(query));
}

// A window with the stock layout must have called setStockTabs before its second or third page is
// opened, since these two hooks use the tabs without a test.
void DocWindow::pendingShown() { stockPending->shown(); }

void DocWindow::queryShown() { stockQuery->shown(); }

DocWindow::~DocWindow()
{
    // Has to happen in the destructor's body. The members, among them the data sets and entries
    // the grids' models read, are destroyed right after it, while the QObject base would delete
    // the child widgets later still and leave them reading dead data for a moment.
    takeDownChildWidgets(this);
}

// Builds the page from top to bottom: title and number, header row, party panel, line buttons,
// grid, barcode panel, footer. The signals are connected at the end, when the optional pieces are
// known to exist or to be null, and filling the controls meanwhile triggers no handler.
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
        // Where the kind does not let the party be typed, the edit just shows the name and the
        // party comes from the panel.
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
    // The warehouse box stands before the date here, or after it in the dateFirst branch below.
    // One of the two builds comCk, so the rest of the window uses it without a null test. A second
    // warehouse exists in this order only.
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
        // Asked once, while the window is built: a change of this setting shows in the next window
        // constructed, not in this one.
        if (m_kind.dateTimeShown && m_kind.dateTimeShown())
            dateCg = makeDateTimeEdit(tab, "dateCg", now());
        else
            dateCg = makeDateEdit(tab, "dateCg");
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
    // Made for both layouts because readHeader and FormActivate use it without a test. The stock
    // layout places it in the header row just below; otherwise its place is not in this row.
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
        // The import form may have written lines to the entry, so the grid and the totals are
        // loaded again whatever its outcome.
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
    // With the print menu the button opens a choice of printing or previewing; without it a click
    // goes straight to the preview.
    if (pc.printMenu) {
        auto* prin = new QMenu(btnPrin);
        prin->addAction(QStringLiteral("打印单据(&W)"), this, slot([this] { btnPrinClick(false); }));
        prin->addAction(QStringLiteral("预览单据(&X)"), this, slot([this] { btnPrinClick(true); }));
        btnPrin->setMenu(prin);
    } else {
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
    // Gives the grid its first model and sets m_shownLines, which the row handler connected
    // further down uses without a null test.
    showLineSet(m_entry.lines());
    v->addWidget(cxGridView, 1);

    if (pc.barcode)
        buildBarcodePanel(tab, v);

    footRow = new QHBoxLayout;
    // tnote is the one footer edit that readHeader and showHeader take for granted, so whichever
    // footer is built has to create it.
    if (stock) {
        footRow->addWidget(label(tab, QStringLiteral("备         注：")));
        tnote = new QLineEdit(tab);
        tnote->setObjectName(QStringLiteral("tnote"));
        tnote->setMaxLength(100);
        installKeyFilter(tnote);
        footRow->addWidget(tnote, 1);
        footRow->addSpacing(24);
    } else {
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
                    // gZdlyDjh is emptied before the form so that it starts without an earlier
                    // order, and again afterwards together with gZdthDjh so that no later step
                    // takes the order for its own.
                    gZdlyDjh.clear();
                    openForm(m_forms.window + QStringLiteral("_ImportDD"), this, QStringLiteral("导入订单"));
                    gZdlyDjh.clear();
                    gZdthDjh.clear();
                    openGridViewData();
                    updateBottomJe();
                }));
    connect(dateCg, &QDateTimeEdit::dateChanged, this, slot([this] {
                // setDate raises this signal as well. The flag separates the operator's change
                // from the dates that FormActivate, initTab and dateCgChange set themselves.
                if (!m_settingUp)
                    dateCgChange();
            }));
    // Keeps the data set's cursor on the grid's row. currentLineId and the handlers for changing
    // and deleting read that cursor, not the grid.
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
        // These edits and boxes share eventFilter, which shows and hides the helper buttons by
        // focus and lets the party edits steer the party panel. Pieces the kind did not ask for
        // are null and skipped. btnUser starts hidden and appears with the focus.
        for (QWidget* w : {static_cast<QWidget*>(tsfje), static_cast<QWidget*>(comUser),
                           static_cast<QWidget*>(comJsfs), static_cast<QWidget*>(tnote), static_cast<QWidget*>(tghs),
                           static_cast<QWidget*>(comCk), static_cast<QWidget*>(tkey)})
            if (w)
                w->installEventFilter(this);
        btnUser->hide();
    }
}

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

// The stock list is asked first, then the trade list; a window with neither gives an empty number.
QString DocWindow::pendingDjh() const
{
    if (stockPending)
        return stockPending->djh();
    return pendingTab ? pendingTab->currentDjh() : QString();
}

// 0 stands for no line, which is also the answer in the stock layout.
qint64 DocWindow::pendingLineId() const { return pendingTab ? pendingTab->currentLineId() : 0; }

void DocWindow::linesPicked()
{
    openGridViewData();
    updateBottomJe();
    // In the trade layout this focus also makes btnUser appear, by way of eventFilter.
    comUser->setFocus();
}

// Carries a header already filled from an order into the controls. It must run before the next
// readHeader, which would write the old contents of the controls over the order's values.
// showHeader comes first because updateBottomJe reads the paid amount back from tsfje.
void DocWindow::orderTaken()
{
    const DocHeader& h = entry().header;
    showHeader();
    // The order's choices where the lists hold them; the others stay as they were.
    auto select = [](QComboBox* c, const QString& text) {
        // A missing box and a text not in the list both give -1, and then nothing is changed.
        const int i = c ? c->findText(text) : -1;
        if (i >= 0)
            c->setCurrentIndex(i);
    };
    select(comCk, h.ckName);
    select(comUser, h.uName);
    select(comYhzh, h.kmmc);
    // jsfs is itself the index in the list, so a value beyond the last item is left alone.
    if (comJsfs && comJsfs->count() > h.jsfs)
        comJsfs->setCurrentIndex(h.jsfs);
    if (tsn2)
        tsn2->setText(h.ref);
    openGridViewData();
    updateBottomJe();
}

void DocWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Activating then would throw away the document being entered.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Runs on each show by the program. The lists must be filled before initTab, which selects the
// defaults in them, and applyRights comes last because it gives the focus to the barcode edit. The
// globals are emptied so that nothing chosen in an earlier window is taken for this document.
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
        // Two or more warehouses give index 1, a single one gives 0, and an empty list gives -1.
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
    initTab();
    applyRights();
}

// The columns are set after the query is open, since their names come from its result. A kind with
// partyColumns shows exactly those, with its captions and the record count under the first; other
// kinds get the fixed choice below.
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
    // Hides the columns not named here as well, so a field newly added to the query stays out of
    // sight until it is listed.
    for (const QString& f : cxGridGhsView->fields())
        if (!QStringList{"ghs_sn", "ghs_name", "ghs_lxr", "ghs_tele", "ghs_address", "gt_name"}.contains(f))
            cxGridGhsView->setColumnVisible(f, false);
    cxGridGhsView->setFooterCount(QStringLiteral("ghs_sn"), QStringLiteral("记录数："));
    }
}

// Applies rights and parameters to pieces already built and skips those that are null. It runs at
// activation, not for each new document, so a changed right or parameter counts from the next time
// the window is shown.
void DocWindow::applyRights()
{
    const bool entryRight = checkRight(m_kind.rightGroup, m_kind.rightEntry);
    findChild<QGroupBox*>(QStringLiteral("RzGroupBox_Btns"))->setEnabled(entryRight);
    if (btnAddNew)
        btnAddNew->setVisible(entryRight && checkRight(m_kind.rightGroup, m_kind.rightNewGoods));
    if (RzPanelGhs) {
        // A partyRight of 0 means that the kind asks for no right of its own here.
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
    // A kind that gives no orderImportOn callback keeps the button hidden.
    if (btnCgdImport)
        btnCgdImport->setVisible(m_kind.orderImportOn && m_kind.orderImportOn());
    showWithCaption(tyf, isParaOn(gCsKddy));
    showWithCaption(tbzf, isParaOn(gCsKddy));
    showWithCaption(tfpno, isParaOn(gCsKp));
    showWithCaption(tfpje, isParaOn(gCsKp));
    // setStockTabs creates both stock tabs together, so this one test covers stockQuery as well.
    if (stockPending) {
        stockPending->btnCheckAll->setEnabled(checkRight(m_kind.rightGroup, m_kind.rightCheck));
        stockPending->btnDate->setEnabled(gCanModiDjrq);
        stockQuery->btnUncheck->setEnabled(checkRight(m_kind.rightGroup, m_kind.rightUncheck));
    }
    if (RzPanel_Tm) {
        // Without barcodeByRight the panel stays visible to an operator who may not enter
        // documents; tSptmEnter then checks the right itself.
        const bool shown = entryRight || !m_kind.pieces.barcodeByRight;
        RzPanel_Tm->setVisible(shown);
        if (shown)
            tSptm->setFocus();
    }
}

void DocWindow::showWithCaption(QWidget* w, bool on)
{
    if (!w)
        return;
    w->setVisible(on);
    // A widget with no caption recorded in m_captions is simply shown or hidden alone.
    if (QLabel* l = m_captions.value(w))
        l->setVisible(on);
}

void DocWindow::openPartyList(const QString& sort)
{
    if (m_kind.partyList) {
        m_ghs.open(m_kind.partyList(sort));
        return;
    }
    // openGhsList prepares the shared query Q_Ghsxx, and its SQL is then opened once more in
    // m_ghs. The panel's filter and cursor thus work on the window's own data set. The SQL must be
    // read after the call, or the list would have the previous sort order.
    openGhsList(sort);
    m_ghs.open(Q_Ghsxx.sql());
}

// Starts a new document without filling the lists again, which is why btnOKClick can use it after
// each save. The trade layout keeps the date of the last document, so a series of them can be
// entered for one day.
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
    // The date makes a round trip: the control's date goes into the header, the entry sets itself
    // up with it, and the date the entry settled on goes back to the control. m_settingUp keeps
    // that from counting as a change by the operator.
    entry().header.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    entry().initTab();
    dateCg->setDate(QDate::fromString(entry().header.date, QStringLiteral("yyyy-MM-dd")));
    // The entry's value is held within the list: a jsfs of 5 with three items selects index 2.
    if (comJsfs)
        comJsfs->setCurrentIndex(qBound(0, entry().header.jsfs, comJsfs->count() - 1));
    selectItemNamed(comCk, getDefaultCkName());
    comCk->setEnabled(true);
    if (comYhzh)
        comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    m_settingUp = false;
    showHeader();
    openGridViewData();
    // Sent last, so that receivers find the new number, header and lines in place.
    emit entryReset();
}

// Has to run before anything that uses the header: the picker, the editor, a save or a print. A
// control that was not built leaves its header field as it was. Of the party just the name is
// read; its code partySn comes from btnGhsOKClick.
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
    // With nothing selected the index is -1, which is stored as 0.
    if (comJsfs)
        h.jsfs = qMax(0, comJsfs->currentIndex());
    if (comYhzh)
        h.kmmc = comYhzh->currentText();
    if (tsfje)
        h.paid = textNum(tsfje->text());
    if (tsn2)
        h.ref = tsn2->text();
    h.note = tnote->text();
    // tfpno and tfpje are built as a pair, as are tyf and tbzf below, so testing one of them is
    // enough.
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

// Not a full mirror of readHeader: the date, the boxes and tsn2 are left to initTab and
// orderTaken. The amount due goes this way only, since the entry works it out and readHeader does
// not take it back.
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

// Reads the lines again and then sets up the columns and buttons to suit them. A caller that wants
// the same line current afterwards must look it up again by id, as btnModiClick does. The totals
// are not touched; updateBottomJe does that.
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

void DocWindow::showLineButtons()
{
    const bool rows = entry().hasLines();
    btnModi->setVisible(rows);
    btnDel->setVisible(rows);
    // With gCsBcqdy on, a document not yet saved cannot be printed from here; entryMenu makes the
    // same test for its print items.
    btnPrin->setVisible(rows && !isParaOn(gCsBcqdy));
    // For such kinds the warehouse may not change while there are lines, and it is released when
    // the last one is deleted.
    if (m_kind.warehouseLockedByLines) {
        comCk->setEnabled(!rows);
        // Without lines the party is released in any case. With lines it is locked just for kinds
        // with partyLockedByLines; otherwise its state is left as it is.
        if (btnSeleGhs && (!rows || m_kind.partyLockedByLines)) {
            btnSeleGhs->setEnabled(!rows);
            tghs->setEnabled(!rows);
        }
    }
}

// The paid amount typed in tsfje goes to the entry first, because the entry works out the totals
// with it and may alter it. Both amounts are then shown from the header, so the edit ends with the
// value the entry holds.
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

// Finds the line field in two steps, from column name to the kind's tag and from the tag to
// LineField. A column that fails either step is refused, which makes the model reject the typed
// text.
bool DocWindow::writeCell(qint64 id, const QString& field, const QString& text)
{
    const char* tag = fieldTag(m_kind, field);
    LineField f;
    if (!tag || !lineFieldFromTag(QLatin1String(tag), f))
        return false;
    const bool ok = entry().setChange(id, f, text);
    if (ok) {
        updateBottomJe();
        // The row is taken from the cursor of the entry's lines after the change, so the grid and
        // the data set point at the same line again.
        cxGridView->setCurrentRow(entry().lines().recNo());
    }
    return ok;
}

// Gives 0 for no lines or a cursor past the end. It reads the current entry's lines even when
// showLineSet has put another set in the grid.
qint64 DocWindow::currentLineId() const
{
    const DataSet& l = m_cur->lines();
    return l.isEmpty() || l.eof() ? 0 : l.value(QStringLiteral("id")).toLongLong();
}

void DocWindow::btnAddOldClick()
{
    // Checked here too, since F2 reaches this handler without going through the button that
    // applyRights disables.
    if (!checkRight(m_kind.rightGroup, m_kind.rightEntry))
        return;
    readHeader();
    // The picker reads gDjMode to know whom it serves. While it is the tag with "sh" added, that
    // is the pending document, so the plain tag is set again for the entry.
    gDjMode = m_kind.tag;
    openForm(m_forms.picker, this, entry().kind().pickerCaption);
    openGridViewData();
    updateBottomJe();
}

void DocWindow::btnAddNewClick()
{
    // F9 comes here from any tab. The button's visibility answers for the right, the kind and the
    // tab at once: on another page it is not visible, and nothing happens.
    if (!btnAddNew || !btnAddNew->isVisible())
        return;
    readHeader();
    gPickedSn.clear();
    openForm(QStringLiteral("TF_Spxxgl_Add"), this, QStringLiteral("增加商品"));
    // The goods form leaves the new item's code in gPickedSn. It was emptied beforehand, so an
    // empty code now means that nothing was added and the line editor is not opened.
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
    const qint64 id = currentLineId();
    gOpenMode = m_kind.tag;
    gPickedSn = entry().lines().text(QStringLiteral("g_sn"));
    // A kind may name a special editor for this very line; an empty name means the usual one.
    const QString own = m_kind.lineEditorForm ? m_kind.lineEditorForm(m_kind.lineTable, id) : QString();
    openForm(own.isEmpty() ? m_forms.editor : own, this, entry().kind().editorCaption);
    gOpenMode.clear();
    gPickedSn.clear();
    openGridViewData();
    // Loading the lines again can move the cursor, so the edited line is found by the id kept from
    // before, and the grid then follows.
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

void DocWindow::tSptmEnter()
{
    if (!checkRight(m_kind.rightGroup, m_kind.rightEntry))
        return;
    readHeader();
    const BarcodeResult r = entry().addByBarcode(tSptm->text(), actNoDup && actNoDup->isChecked());
    // The edit is emptied when the code was dealt with. For other results the text stays, so that
    // the operator can see and correct it.
    if (r == BarcodeResult::Duplicate || r == BarcodeResult::Added || r == BarcodeResult::CountedUp)
        tSptm->clear();
    openGridViewData();
    cxGridView->setCurrentRow(entry().lines().rowCount() - 1);
    entry().lines().last();
    updateBottomJe();
    if ((r == BarcodeResult::Added || r == BarcodeResult::CountedUp) && actOpenEditor->isChecked())
        btnModiClick();
    // Back to the edit, so that the next code can be scanned without touching the mouse.
    tSptm->setFocus();
}

// Leaves the grid, the totals and the emptying of the edit to the caller. The edit shows the
// shortened code even when the entry then refuses it.
BarcodeResult DocWindow::addScannedCode(bool noDuplicate, qint64& lineId)
{
    readHeader();
    const QString code = cutBarcode(tSptm->text());
    tSptm->setText(code);
    if (code.isEmpty())
        return BarcodeResult::Empty;
    return entry().addByBarcode(code, noDuplicate, &lineId);
}

void DocWindow::btnImportClClick()
{
    if (!checkRight(m_kind.rightGroup, m_kind.rightEntry))
        return;
    readHeader();
    // Emptied first, so that an "ok" left by an earlier dialog is not taken as this one's answer.
    gDlgResult.clear();
    gOpenMode = m_kind.tag;
    const bool shown = openForm(QStringLiteral("TF_Spxs_Clsele"), this, QStringLiteral("商品套料选择"));
    gOpenMode.clear();
    if (shown && gDlgResult == QLatin1String("ok")) {
        // The kit picker's controls hold the choice; it is kept alive after closing.
        QDialog* kit = keptForm(QStringLiteral("TF_Spxs_Clsele"));
        // Reads a control of the kit form by its name, a label before an edit. With no form or no
        // such control the text is empty, and an empty "gsn" ends the import without a change.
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
            // addKit may have changed the note in the header. Unless the control shows it, the
            // next readHeader would put the old text back.
            tnote->setText(entry().header.note);
            openGridViewData();
            updateBottomJe();
        }
    }
    gDlgResult.clear();
}

void DocWindow::dateCgChange()
{
    readHeader();
    const QString d = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    // When the entry refuses the date, the control goes back to the last accepted one. The flag is
    // raised around setDate, or the restored date would call this handler again.
    if (!entry().changeDate(d)) {
        m_settingUp = true;
        dateCg->setDate(QDate::fromString(entry().lastDate(), QStringLiteral("yyyy-MM-dd")));
        m_settingUp = false;
        return;
    }
    // Renumbered lines only: the amounts stay as typed (an 实付金额 of 0 too).
    openGridViewData();
}

void DocWindow::btnOKClick()
{
    readHeader();
    // Disabled during the save, so that a second click cannot start another one while a message is
    // open; enabled again for both outcomes.
    btnOK->setEnabled(false);
    const bool saved = entry().save();
    btnOK->setEnabled(true);
    if (!saved) // the save may have found fewer lines than the grid showed
        return updateBottomJe();
    // Taken before initTab, which sets the entry up for the next document. The print below needs
    // the number under which this one was saved.
    const QString djh = entry().savedNumber();
    if (m_kind.printOnSave && m_kind.printOnSave())
        printSavedDocument(m_kind, djh, PrintTarget::Printer, this);
    initTab();
}

void DocWindow::btnPrinClick(bool preview)
{
    readHeader();
    // Of the reasons that would stop a save, a missing party alone stops the print. The test for
    // an empty text is needed for kinds without a partyRefusal: a passed check gives an empty text
    // too, the two would be equal, and the print would end in a blank message.
    if (!entry().checkBeforeSave().isEmpty() && entry().checkBeforeSave() == m_kind.partyRefusal) {
        prompt().information(kCaptionSystem, m_kind.partyRefusal);
        return;
    }
    // The entry tab prints its lines under the tentative number.
    askPrintStyle(m_kind, this);
    report::Report rep;
    DataSetReportData lines(Q_GoodsPrin);
    prepareEntryPrint(rep, lines, entry());
    if (preview)
        rep.preview(this);
    else
        rep.print(true, this);
    // Closed after the report has run, because `lines` reads from this shared query while
    // printing.
    Q_GoodsPrin.close();
}

QMenu* DocWindow::entryMenu()
{
    // Built on first use and kept. The states and the caption below are set on each call, since
    // lines, rights and the panel may have changed in between.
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
                                                 // hidden, whatever its parents do. isVisible would
                                                 // also be false when the panel merely stands on a
                                                 // page not in front.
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
    if (btnRTm) {
        btnRTm->setEnabled(entryRight);
        const QString key = m_kind.text("menuPanelKey", QStringLiteral("(&Z)"));
        btnRTm->setText((!RzPanel_Tm->isHidden() ? QStringLiteral("隐藏条码输入面板") : QStringLiteral("显示条码输入面板")) +
                        key);
    }
    return barPopupMenu;
}

// Keeps the parties that contain the key in at least one search column, without regard to case. A
// key of blanks alone shows the full list again.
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
    // The column numbers are looked up at the first row tested and kept in the lambda, which is
    // why it is mutable. A search field that the list lacks gets a negative number and is passed
    // over.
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

// Does nothing on an empty list or past its end, so the party chosen before stays. Code and name
// are set together, and partyGlobal too, before partyPicked tells the others.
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
            // After filtering there may be no current row; the first one is then taken, so that
            // typing a key and pressing Enter is enough.
            if (rows > 0 && r < 0)
                cxGridGhsView->setCurrentRow(0);
            guarded([this] { btnGhsOKClick(); });
            // The key ends here. Passed on, Enter could also press the dialog's default button.
            return true;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_PageUp: {
            if (rows == 0)
                return true;
            const int step = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : key == Qt::Key_PageDown ? 10 : -10;
            // Stops at the ends of the list: PageDown from row 3 of 12 aims at 13 and lands on 11.
            // With no current row the first arrow key selects row 0.
            r = qBound(0, r < 0 ? 0 : r + step, rows - 1);
            cxGridGhsView->setCurrentRow(r);
            return true;
        }
        default: break;
        }
    }
    if (e->type() == QEvent::FocusIn) {
        if (RzPanel_Yhzh) {
            // The account panel accompanies the paid amount, and the parameter can switch it off.
            // Focus on another of the watched controls hides it.
            if (o == tsfje)
                RzPanel_Yhzh->setVisible(gCsXjyh != QLatin1String("0") && gCsXjyh != QLatin1String("False"));
            else
                RzPanel_Yhzh->hide();
        }
        btnUser->setVisible(o == comUser || (comJsfs && o == comJsfs));
        if (o == tnote && btnDjbz)
            btnDjbz->show();
    }
    // Focus events are only observed, so the control still receives them.
    return QDialog::eventFilter(o, e);
}

// While the party panel is open its keys come first, and F2, F5, F8, F9 and Esc do not reach the
// window's own meanings below. Esc thus closes the panel first and the window at the next press.
void DocWindow::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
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
                // Returns even when there is no button to press, otherwise F9 would go on to add
                // new goods behind the open panel.
                return;
            case Qt::Key_Escape: RzPanelGhs->hide(); return;
            default: break;
            }
        }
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
        // Goes through closeEvent, where the entry may refuse, instead of QDialog's own handling
        // of Esc, which rejects the dialog.
        case Qt::Key_Escape: close(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

// The header is read first, so that closeQuery decides on what is in the controls now. The shared
// queries and the file under gFileSn are given up only when closing is allowed; after a refusal
// the document goes on unchanged.
void DocWindow::closeEvent(QCloseEvent* e)
{
    // Starts as true, so that a failure before the entry has answered does not leave a window that
    // cannot be closed.
    bool may = true;
    guarded([&] {
        readHeader();
        gCanClose = entry().closeQuery();
        may = gCanClose;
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

} // namespace velko::doc
