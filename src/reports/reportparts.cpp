/*
 * Builds the shared parts of the report windows and runs their common cycle. Showing a stock
 * report calls FormActivate, which sets up the filters with searching held back and then searches
 * once. Later searches from F2, the search button, a date preset or a confirmed class all pass
 * through btnSearch1Click. Each window's search works on the result set behind the grid, and a
 * reset of that set runs the window's column design. Printing and exporting start from the grid,
 * while document previews take their lines through the shared Q_GoodsPrin.
 */
#include "reports/reportparts.h"
#include "platform/gridbands.h"

#include "core/classtree.h"
#include "core/apperror.h"
#include "core/combo.h"
#include "core/dataset.h"
#include "core/datasetmodel.h"
#include "core/datamodule.h"
#include "core/formats.h"
#include "core/globals.h"
#include "platform/clock.h"
#include "core/navigation.h"
#include "core/params.h"
#include "docframe/docprint.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "docframe/datemenu.h"
#include "posting/prindj.h"
#include "reports/reportsql.h"

#include <QComboBox>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko::reports {

// ---- Class panel -------------------------------------------------------------------

ClassPanel::ClassPanel(QLineEdit* box, QWidget* window)
    : QFrame(window), m_box(box)
{
    setObjectName(QStringLiteral("RzPanel_GClass"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(this);
    DBTreeView = new ClassTree(ClassTree::MenuStyle::List, this);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    // Read-only here: no class menu, no renaming.
    DBTreeView->setContextMenuPolicy(Qt::NoContextMenu);
    lay->addWidget(DBTreeView, 1);
    auto* row = new QHBoxLayout;
    btnOk2 = new QPushButton(QStringLiteral("确定"), this);
    btnOk2->setObjectName(QStringLiteral("btnOk2"));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    btnOk2->setAutoDefault(false);
    btnExit2 = new QPushButton(QStringLiteral("退出"), this);
    btnExit2->setObjectName(QStringLiteral("btnExit2"));
    btnExit2->setAutoDefault(false);
    row->addStretch();
    row->addWidget(btnOk2);
    row->addWidget(btnExit2);
    lay->addLayout(row);
    // No layout holds the panel, so it needs a size of its own here and a position in showPanel.
    resize(280, 340);
    hide();
    // The user cannot type a class; the box shows the name that btnOk2Click puts there.
    m_box->setReadOnly(true);
    installKeyFilter(m_box);
    m_box->installEventFilter(this);
    connect(btnOk2, &QPushButton::clicked, this, [this] { btnOk2Click(); });
    connect(btnExit2, &QPushButton::clicked, this, [this] { btnExit2Click(); });
    // The first click of a double click has already made the node current, and the current node is
    // what btnOk2Click reads.
    connect(DBTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { btnOk2Click(); });
}

void ClassPanel::reset()
{
    DBTreeView->reload();
    // The first class without children, expanded into view, then the root.
    for (int i = 0; i < DBTreeView->nodeCount(); ++i) {
        DBTreeView->selectNth(i);
        QTreeWidgetItem* it = DBTreeView->currentItem();
        if (it && it->childCount() == 0)
            break;
    }
    DBTreeView->selectNth(0);
    // Only the code is dropped here. The name in the box is cleared by resetFilters, so a caller
    // that uses reset alone must clear the box too.
    m_sn.clear();
}

void ClassPanel::showPanel()
{
    // The lower left corner of the box in the window's coordinates: a box at (300, 40) that is 24
    // high puts the panel at (300, 64). mapTo needs the window to be an ancestor of the box.
    const QPoint at = m_box->mapTo(parentWidget(), QPoint(0, m_box->height()));
    move(at);
    show();
    // Widgets created after the panel, such as the report grid, would otherwise lie on top of it.
    raise();
    DBTreeView->setFocus();
}

void ClassPanel::btnOk2Click()
{
    const auto c = DBTreeView->currentClass();
    // With no current class the name and code stay as they were, but the panel still closes and
    // the signal still goes out.
    if (c) {
        m_box->setText(c->name);
        m_sn = c->sn;
    }
    // Hidden before the signal, because the connected search runs inside the emit.
    hide();
    emit confirmed();
}

void ClassPanel::btnExit2Click() { hide(); }

bool ClassPanel::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_box && e->type() == QEvent::MouseButtonPress)
        showPanel();
    // The press is not swallowed; the box still receives it after the panel has opened.
    return QFrame::eventFilter(o, e);
}

// ---- Filter bar and grid -------------------------------------------------------------

QPushButton* addToolButton(QWidget* parent, QBoxLayout* bar, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
}

QCheckBox* addToolCheck(QWidget* parent, QBoxLayout* bar, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    bar->addWidget(c);
    return c;
}

StockFilterBar addStockFilterBar(QBoxLayout* root, QWidget* w, std::function<void()> search)
{
    // The struct holds plain pointers to widgets that belong to `w`, so copying it copies no
    // widget and it must not be used once the window is gone.
    StockFilterBar f;
    auto* fb = new QHBoxLayout;
    fb->addWidget(new QLabel(QStringLiteral("查询日期："), w));
    const DateRangeBar dr = addDateRange(fb, w, search);
    f.from = dr.from;
    f.to = dr.to;
    f.menuButton = dr.button;
    f.menu = dr.menu;
    fb->addWidget(new QLabel(QStringLiteral("商品类别："), w));
    f.classBox = new QLineEdit(w);
    f.classBox->setObjectName(QStringLiteral("tsplb"));
    f.classBox->setMaximumWidth(150);
    fb->addWidget(f.classBox);
    fb->addWidget(new QLabel(QStringLiteral("仓库："), w));
    f.warehouse = new QComboBox(w);
    f.warehouse->setObjectName(QStringLiteral("comCk"));
    f.warehouse->setMinimumWidth(120);
    fb->addWidget(f.warehouse);
    fb->addWidget(new QLabel(QStringLiteral("商品相关信息："), w));
    f.key = makeKeyEdit(w);
    // The stretch gives the key box the spare width of the row.
    fb->addWidget(f.key, 1);
    f.search = addToolButton(w, fb, "btnSearch1", QStringLiteral("查询(F2)"));
    root->addLayout(fb);
    f.classPanel = new ClassPanel(f.classBox, w);
    // The callback is captured by copy, because the parameter no longer exists when the signals
    // fire.
    QObject::connect(f.classPanel, &ClassPanel::confirmed, w, guardedSlot([search] { search(); }));
    QObject::connect(f.search, &QPushButton::clicked, w, guardedSlot([search] { search(); }));
    return f;
}

void ReportWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Setting up on those would throw away the filters the user has chosen.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void ReportWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        guarded([this] { btnSearch1Click(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // close() goes through closeEvent, whereas QDialog's own handling of Esc would call
        // reject().
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ReportDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void ReportDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        // Nothing here closes the dialog after F5; that is left to confirm().
        guarded([this] { confirm(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool ReportWindow::resetFilters(const StockFilterBar& f, QCheckBox* exact)
{
    setFormFont(this);
    f.classBox->clear();
    f.key->clear();
    exact->setChecked(false);
    // Remembered before the global is cleared, since it is also the return value.
    const bool handed = !gMxGoodsSn.isEmpty();
    if (handed) {
        f.key->setText(gMxGoodsSn);
        exact->setChecked(true);
        // Cleared at once so that the goods filters this opening only; the next one starts with an
        // empty key.
        gMxGoodsSn.clear();
    }
    // Read once, so both dates come from the same day even around midnight. On 17 May the period
    // becomes 1 May to 17 May.
    const QDate t = today();
    f.from->setDate(QDate(t.year(), t.month(), 1));
    f.to->setDate(t);
    fillReportCk(f.warehouse);
    f.classPanel->reset();
    // The panel may still be open from the last time the window was used.
    f.classPanel->hide();
    return handed;
}

StockReportWindow::StockReportWindow(const char* objectName, const QString& title, const QString& listName,
                                     QWidget* parent)
    : ReportWindow(parent), m_listName(listName)
{
    // No widgets exist yet: the public pointers and m_grid stay null until addRows has run.
    setObjectName(QLatin1String(objectName));
    setWindowTitle(title);
}

// The grid's model reads the result: it goes before the result does.
StockReportWindow::~StockReportWindow()
{
    // m_result is destroyed with the members, but the grid is a child widget that the QWidget base
    // deletes later, so its model would outlive the data set. m_grid is null if addRows was never
    // called.
    if (m_grid)
        m_grid->setModel(nullptr);
}

StockReportWindow::Tool StockReportWindow::printTool()
{
    // The address of the member is handed over, and addRows stores the new button through it. In a
    // window that does not list this tool the member stays null.
    return {&btn_Prin, "btn_Prin", QStringLiteral("打印"), [this] { btn_PrinClick(); }};
}

StockReportWindow::Tool StockReportWindow::exportTool()
{
    return {&btn_Export, "btn_Export", QStringLiteral("导出"), [this] { btn_ExportClick(); }};
}

StockReportWindow::Tool StockReportWindow::exitTool()
{
    return {&btn_Exit, "btn_Exit", QStringLiteral("退出"), [this] { close(); }};
}

void StockReportWindow::addRows(const QList<Tool>& tools, const QList<Check>& checks, const char* gridName,
                                std::function<void()> design)
{
    // To be called once per window, as a widget takes only one top-level layout.
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    for (const Tool& t : tools) {
        QPushButton* b = *t.into = addToolButton(this, bar, t.name, t.text);
        connect(b, &QPushButton::clicked, this, guardedSlot(t.click));
    }
    bar->addSpacing(16);
    // The check boxes are only created and placed; reacting to a change is up to the window.
    for (const Check& c : checks)
        *c.into = addToolCheck(this, bar, c.name, c.text);
    bar->addStretch();
    root->addLayout(bar);

    // Goes through btnSearch1Click and not straight to search(), so that m_settingUp can hold back
    // searches set off during the set-up.
    m_filters = addStockFilterBar(root, this, [this] { btnSearch1Click(); });
    const StockFilterBar& f = m_filters;
    tdate1 = f.from;
    tdate2 = f.to;
    btnMenu = f.menuButton;
    dateMenu = f.menu;
    tsplb = f.classBox;
    classPanel = f.classPanel;
    comCk = f.warehouse;
    tkey = f.key;
    btnSearch1 = f.search;

    m_grid = makeReportGrid(this, gridName, m_result);
    // Hooked up after m_grid is set, so a design that uses grid() finds it from the first reset
    // on.
    m_result.onReset(std::move(design));
    root->addWidget(m_grid, 1);
}

void StockReportWindow::readFilters(GoodsFilter& q, const QCheckBox* exact) const
{
    // Only the fields assigned here change; whatever else the caller has put into `q` is kept.
    q.from = tdate1->date();
    q.to = tdate2->date();
    q.key = tkey->text();
    q.exact = exact->isChecked();
    q.ckSn = reportCkCode(comCk);
    // The confirmed class, not the node selected in the tree, which may have moved without a
    // confirmation.
    q.classSn = classPanel->classSn();
}

void StockReportWindow::FormActivate()
{
    // setUp changes filters whose signals can ask for a search; with the flag on, those requests
    // do nothing and no query runs on half-set filters.
    m_settingUp = true;
    setUp();
    // Must be cleared before the call below, which would otherwise return without searching.
    m_settingUp = false;
    btnSearch1Click();
}

void StockReportWindow::btnSearch1Click()
{
    if (!m_settingUp)
        search();
}

void StockReportWindow::btn_PrinClick()
{
    // The list name serves twice: "abc" would print with the template "abc.fr3" and the dataset
    // "abc". The dates go in as text in a fixed form, whatever the date boxes display.
    printReportGrid(m_grid, m_listName + QStringLiteral(".fr3"), m_listName,
                    {{QStringLiteral("ckName"), comCk->currentText()},
                     {QStringLiteral("date1"), tdate1->date().toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral("date2"), tdate2->date().toString(QStringLiteral("yyyy-MM-dd"))}},
                    this);
}

void StockReportWindow::btn_ExportClick() { exportReportGrid(m_grid); }

Grid* makeReportGrid(QWidget* parent, const char* name, DataSet& ds)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    g->setModel(new DataSetModel(ds, g));
    g->setFooterVisible(true);
    return g;
}

// ---- Warehouse and key ---------------------------------------------------------------

void fillReportCk(QComboBox* combo)
{
    const QString all = QStringLiteral("所有仓库");
    if (!warehouseBound())
        fillComCode(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                    QStringLiteral("id"), all);
    else
        fillComCk(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                  QStringLiteral("id"), operatorCkWhere(), all);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void fillDialogCk(QComboBox* combo)
{
    if (!warehouseBound())
        fillComCode(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                    QStringLiteral("id"), QStringLiteral("所有仓库"));
    else
        fillComCodeWhere(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                         QStringLiteral("id"), operatorCkWhere());
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

QString reportCkCode(QComboBox* combo)
{
    // With nothing selected there is no code to look up, and "-1" stands for every warehouse.
    if (combo->currentIndex() < 0)
        return QStringLiteral("-1");
    return getComCode(combo);
}

QLineEdit* makeKeyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    installKeyFilter(e);
    return e;
}

// ---- Document preview ----------------------------------------------------------------

PreviewKind previewKindOf(const QString& prefix)
{
    // Lower-case prefixes match too. The values below come in the order template, print kind, line
    // kind: "ct" without the cost right gives "cgth2.fr3", "cgth", "CT".
    const QString p = prefix.toUpper();
    // Without the cost right the "2" template, which prints no cost prices.
    auto cost = [](const char* with, const char* without) {
        return QLatin1String(gCanSeeCbj ? with : without);
    };
    // A template name from the settings wins; an empty setting falls back to the built-in name.
    auto orDefault = [](const QString& v, const char* d) { return v.isEmpty() ? QString::fromLatin1(d) : v; };
    if (p == QLatin1String("XS"))
        return {orDefault(gPrinSpxs, "spxs.fr3"), QStringLiteral("spxs"), QStringLiteral("XS")};
    if (p == QLatin1String("XT"))
        return {orDefault(gPrinXsth, "xsth.fr3"), QStringLiteral("xsth"), QStringLiteral("XT")};
    if (p == QLatin1String("XH"))
        return {QStringLiteral("xshh.fr3"), QStringLiteral("xshh"), QStringLiteral("XH")};
    if (p == QLatin1String("CJ"))
        return {orDefault(gPrinCgjh, "cgjh.fr3"), QStringLiteral("cgjh"), QStringLiteral("CJ")};
    if (p == QLatin1String("CT"))
        return {cost("cgth.fr3", "cgth2.fr3"), QStringLiteral("cgth"), QStringLiteral("CT")};
    if (p == QLatin1String("DB"))
        return {orDefault(gPrinKcdbd, "kcdbd.fr3"), QStringLiteral("kcdb"), QStringLiteral("DB")};
    if (p == QLatin1String("BS"))
        return {cost("bsby.fr3", "bsby2.fr3"), QStringLiteral("spbs"), QStringLiteral("BS")};
    // Shares its templates with BS; only the print kind and the line kind tell the two apart.
    if (p == QLatin1String("BY"))
        return {cost("bsby.fr3", "bsby2.fr3"), QStringLiteral("spby"), QStringLiteral("BY")};
    if (p == QLatin1String("CF"))
        return {cost("cfd.fr3", "cfd2.fr3"), QStringLiteral("spcf"), QStringLiteral("CF")};
    if (p == QLatin1String("KB"))
        return {cost("kbd.fr3", "kbd2.fr3"), QStringLiteral("spkb"), QStringLiteral("KB")};
    if (p == QLatin1String("PD"))
        return {QStringLiteral("kcpdd.fr3"), QStringLiteral("kcpd"), QStringLiteral("PD")};
    // Both prefixes give the same result, and the line kind here is "khjh", not the prefix.
    if (p == QLatin1String("JH") || p == QLatin1String("HH"))
        return {QStringLiteral("khjh.fr3"), QStringLiteral("khjh"), QStringLiteral("khjh")};
    if (p == QLatin1String("SC"))
        return {cost("scrkd.fr3", "scrkd2.fr3"), QStringLiteral("SC"), QStringLiteral("SC")};
    // Has templates of its own but uses the print kind and line kind of SC.
    if (p == QLatin1String("ST"))
        return {cost("sctkd.fr3", "sctkd2.fr3"), QStringLiteral("SC"), QStringLiteral("SC")};
    if (p == QLatin1String("JG"))
        return {cost("cpjgd.fr3", "cpjgd2.fr3"), QStringLiteral("JG"), QStringLiteral("JG")};
    if (p == QLatin1String("WF"))
        return {cost("wfjgd.fr3", "wfjgd2.fr3"), QStringLiteral("WF"), QStringLiteral("WF")};
    if (p == QLatin1String("LY"))
        return {cost("bmlyd.fr3", "bmlyd2.fr3"), QStringLiteral("LY"), QStringLiteral("LY")};
    if (p == QLatin1String("LT"))
        return {cost("bmthd.fr3", "bmthd2.fr3"), QStringLiteral("LY"), QStringLiteral("LT")};
    // Combines its own templates with the print kind LY and the line kind LT.
    if (p == QLatin1String("LF"))
        return {cost("bmbfd.fr3", "bmbfd2.fr3"), QStringLiteral("LY"), QStringLiteral("LT")};
    // An empty template name is the sign for "no preview" that previewListedDocument tests.
    return {};
}

bool previewListedDocument(const QString& djh, QWidget* parent, bool askStyle)
{
    const QString prefix = djh.left(2).toUpper();
    const bool chooseSale = askStyle && prefix == QLatin1String("XS") && isParaOn(gCsCs010);
    const bool chooseReceipt = askStyle && prefix == QLatin1String("CJ") && isParaOn(gCsCs011);
    // At most one of the two flags is set, as they need different prefixes. If the chooser is not
    // registered, the preview opens directly.
    if ((chooseSale || chooseReceipt) && isFormRegistered(QStringLiteral("TF_PrinSele"))) {
        // Tells the chooser which document kind it is for; cleared afterwards so that the value
        // does not linger in the global.
        gPrinType = chooseSale ? QStringLiteral("spxs") : QStringLiteral("cgjh");
        openForm(QStringLiteral("TF_PrinSele"), parent, QStringLiteral("选择打印单据样式"));
        gPrinType.clear();
    }
    // Looked up after the chooser, because the XS and CJ templates come from gPrinSpxs and
    // gPrinCgjh and a value changed in between should count.
    const PreviewKind k = previewKindOf(prefix);
    if (k.templateFile.isEmpty())
        return false;
    report::Report rep;
    DataSetReportData lines(Q_GoodsPrin);
    try {
        // The line kind goes before the print kind here, the reverse of their order in
        // PreviewKind. Both are strings, so the compiler would not notice a swap.
        prepareDocumentPrint(rep, lines, k.templateFile, djh, k.lineKind, k.printKind);
    } catch (const report::ReportError&) {
        // A missing template: an empty preview, no message. A damaged one is said.
        if (QFileInfo::exists(reportFile(k.templateFile)))
            throw;
        Q_GoodsPrin.close();
        report::Report empty;
        empty.preview(parent);
        // Still true: false is reserved for a prefix that has no preview.
        return true;
    }
    rep.preview(parent);
    // Closed only after the preview, since `lines` refers to this data set.
    Q_GoodsPrin.close();
    return true;
}

// ---- Print and export ----------------------------------------------------------------

bool printReportGrid(const Grid* grid, const QString& templateFile, const QString& datasetName,
                     const QMap<QString, QString>& vars, QWidget* parent)
{
    if (!grid || grid->rowCount() == 0)
        return false;
    doc::printGridList(templateFile, datasetName, *grid, vars, parent);
    return true;
}

void exportReportGrid(Grid* grid, bool evenEmpty)
{
    // `evenEmpty` lifts only the row check; a null grid is ignored either way.
    if (!grid || (!evenEmpty && grid->rowCount() == 0))
        return;
    grid->exportToExcel();
}

void showColumn(Grid* g, const QString& field, bool on)
{
    // A negative index means that the grid has no such field; the functions below use the same
    // test.
    if (g->sourceColumn(field) >= 0)
        g->setColumnVisible(field, on);
}

void applyReportColumns(Grid* g, const ReportColumns& c)
{
    QStringList wanted;
    // Both sides are compared in lower case, so a field whose case differs from the list is not
    // hidden by mistake.
    for (const auto& col : c.columns)
        wanted << col.first.toLower();
    for (const QString& f : g->fields())
        if (!wanted.contains(f.toLower()))
            g->setColumnVisible(f, false);
    // Counts only the columns the grid has, so an absent field leaves no gap: with a, b, c listed
    // and b absent, a goes to 0 and c to 1.
    int pos = 0;
    for (const auto& col : c.columns) {
        if (g->sourceColumn(col.first) < 0)
            continue;
        g->setCaption(col.first, col.second);
        // For a field without a band, value() yields an empty caption.
        setColumnBand(g, col.first, c.bands.value(col.first));
        g->moveColumn(col.first, pos++);
    }
    for (const QString& f : c.qty) {
        if (g->sourceColumn(f) < 0)
            continue;
        setSlColumn(g, f);
        setSlFooter(g, f);
    }
    for (const QString& f : c.amount) {
        if (g->sourceColumn(f) < 0)
            continue;
        setJeColumn(g, f);
        setJeFooter(g, f);
    }
    // Prices share the amount format but get no footer, as a sum of unit prices means nothing.
    for (const QString& f : c.price)
        if (g->sourceColumn(f) >= 0)
            setJeColumn(g, f);
    if (!c.countField.isEmpty() && g->sourceColumn(c.countField) >= 0)
        g->setFooterCount(c.countField, c.countPrefix);
    // Done last, because captions and number formats affect the width a column needs.
    if (g->autoColumnWidth())
        g->fitColumns();
}

ReportColumns bandedColumns(const QList<ReportBand>& bands)
{
    ReportColumns c;
    for (const ReportBand& b : bands)
        for (const auto& col : b.columns) {
            // Bands A (x, y) and B (z) give the columns x, y, z, with x and y mapped to A and z to
            // B. A field listed in two bands ends up under the later one, as insert replaces the
            // entry. The format lists and countField stay empty for the caller to fill.
            c.columns << col;
            c.bands.insert(col.first, b.caption);
        }
    return c;
}

} // namespace velko::reports
