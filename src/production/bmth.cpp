/*
 * Lets returned requisition goods be booked: a document window with an added tab of requisitions
 * still open, a picker that gathers lines to return, and a small editor for one line. The window
 * says which document is being filled; the picker fetches that when it is shown, stages the chosen
 * lines in jxc_tempspxf2 and moves them into the document on confirmation. The editor gets its
 * mode and line id through the globals gOpenMode and gPickedSn, then reads further data from the
 * window or the picker through their instance() pointers. Whole requisitions can also be returned
 * directly, without staging. The grids show member data sets whose cursor the buttons act on, so
 * cursor and selected row have to move together.
 */
#include "production/bmth.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/db.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/datemenu.h"
#include "docframe/doclists.h"
#include "docframe/docwindow.h"
#include "docframe/pendingtab.h"
#include "docframe/staging.h"
#include "docframe/stockpicker.h"
#include "docframe/docui.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/numtext.h"
#include "platform/prompt.h"
#include "posting/stockcheck.h"
#include "production/bmthkind.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velko {

namespace {

// Set by the constructors, so they name the form built last. A QPointer turns null when its object
// is destroyed, which is why callers of instance() test the result before using it.
QPointer<TF_Bmth> gBmth;
QPointer<TF_Bmth_Add> gBmthAdd;

// Shows `cols` (field, caption) in that order and hides the rest.
void showColumns(Grid* g, const QVector<QPair<QString, QString>>& cols)
{
    // The data set must be open by now: the columns are matched against the fields the grid
    // currently has.
    const QStringList fields = g->fields();
    for (const QString& f : fields)
        g->setColumnVisible(f, false);
    // The position advances only for fields that exist, so the visible columns stay adjacent. With
    // a, b and c asked for and b not in the data set, a is moved to 0 and c to 1.
    int i = 0;
    for (const auto& [f, c] : cols) {
        if (!fields.contains(f))
            continue;
        g->setColumnVisible(f, true);
        g->setCaption(f, c);
        g->moveColumn(f, i++);
    }
}

// Builds a grid over `ds` and hands its model back through the reference. Grid and model both
// belong to `parent`, while the data set does not, so `ds` has to outlive the parent's children;
// the two destructors that delete widgets by hand see to that.
Grid* makeGrid(QWidget* parent, const char* name, DataSet& ds, DataSetModel*& model)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    model = new DataSetModel(ds, parent);
    g->setModel(model);
    g->setFooterVisible(true);
    return g;
}

// Reads the global on each call, so target() follows whatever mode is current at that moment and
// not the one in force when the window was built.
bool pendingMode() { return gDjMode == QLatin1String("bmthsh"); }

} // namespace

// The static is built on the first call, which makes it usable from the base class initializer of
// TF_Bmth. The three names are the object names the form constructors set, and "TF_Bmth_Sele" is
// also the one openEditor() passes to openForm().
const doc::DocForms& bmthForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Bmth"), QStringLiteral("TF_Bmth_Add"), QStringLiteral("TF_Bmth_Sele")};
    return f;
}

// ---- TF_Bmth ------------------------------------------------------------------------

TF_Bmth::TF_Bmth(QWidget* parent) : ProdWindow(bmthKind(), bmthForms(), parent)
{
    setObjectName(QStringLiteral("TF_Bmth"));
    gBmth = this;
    cxTab4 = new QWidget(this);
    cxTab4->setObjectName(QStringLiteral("cxTab4"));
    cxPage->addTab(cxTab4, QStringLiteral("待退回单据查询"));
    auto* v = new QVBoxLayout(cxTab4);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("开单日期："), cxTab4));
    // A callback from the date bar runs the same search as the button, wrapped in guarded() like
    // the other handlers here.
    const DateRangeBar range = addDateRange(top, cxTab4, [this] { guarded([this] { btnSearch4Click(); }); });
    tdate41 = range.from;
    tdate42 = range.to;
    tdate41->setObjectName(QStringLiteral("tdate41"));
    tdate42->setObjectName(QStringLiteral("tdate42"));
    top->addWidget(new QLabel(QStringLiteral("领用部门："), cxTab4));
    tBmmc4 = new QLineEdit(cxTab4);
    tBmmc4->setObjectName(QStringLiteral("tBmmc4"));
    installKeyFilter(tBmmc4);
    top->addWidget(tBmmc4);
    top->addWidget(new QLabel(QStringLiteral("单据号/单据备注查询："), cxTab4));
    tKey4 = new QLineEdit(cxTab4);
    tKey4->setObjectName(QStringLiteral("tKey4"));
    installKeyFilter(tKey4);
    top->addWidget(tKey4, 1);
    btnSearch4 = doc::docButton(cxTab4, "btnSearch4", QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch4);
    v->addLayout(top);
    cxGrid41View = makeGrid(cxTab4, "cxGrid41View", Q_Bmlycx1, m_cx1Model);
    v->addWidget(cxGrid41View, 3);
    v->addWidget(new QLabel(QStringLiteral("单据的详细信息："), cxTab4));
    cxGrid42View = makeGrid(cxTab4, "cxGrid42View", Q_Bmlycx2, m_cx2Model);
    v->addWidget(cxGrid42View, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btn_Zdrk4 = doc::docButton(cxTab4, "btn_Zdrk4", QStringLiteral("整单退回"));
    btn_Qxck = doc::docButton(cxTab4, "btn_Qxck", QStringLiteral("取消退回"));
    btn_Export4 = doc::docButton(cxTab4, "btn_Export4", QStringLiteral("导出"));
    btn_Exit4 = doc::docButton(cxTab4, "btn_Exit4", QStringLiteral("退出"));
    for (QPushButton* b : {btn_Zdrk4, btn_Qxck, btn_Export4, btn_Exit4})
        bottom->addWidget(b);
    v->addLayout(bottom);

    connect(btnSearch4, &QPushButton::clicked, this, guardedSlot([this] { btnSearch4Click(); }));
    connect(tKey4, &QLineEdit::returnPressed, this, guardedSlot([this] { btnSearch4Click(); }));
    // The cursor of Q_Bmlycx1 has to move before showOpenLines(), which reads the requisition
    // number at the cursor. The two return buttons rely on the same cursor.
    connect(cxGrid41View, &Grid::currentRowChanged, this, [this](int r) {
        guarded([&] {
            Q_Bmlycx1.moveTo(r);
            showOpenLines();
        });
    });
    connect(btn_Zdrk4, &QPushButton::clicked, this, guardedSlot([this] { btn_Zdrk4Click(); }));
    connect(btn_Qxck, &QPushButton::clicked, this, guardedSlot([this] { btn_QxckClick(); }));
    connect(btn_Export4, &QPushButton::clicked, this, [this] {
        if (!Q_Bmlycx1.isEmpty())
            cxGrid41View->exportToExcel(QStringLiteral("待退回单据"));
    });
    connect(btn_Exit4, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the tab has been added, so building the window runs no search. Each later
    // switch to the tab queries again, which picks up returns booked in the meantime.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (cxPage->widget(i) == cxTab4)
            guarded([this] { btnSearch4Click(); });
    });
    // Each activation starts the period at the month's first day.
    connect(this, &doc::DocWindow::entryReset, this, [this] {
        tdate41->setDate(QDate(today().year(), today().month(), 1));
        tdate42->setDate(today());
        tKey4->clear();
        tBmmc4->clear();
    });
    // The same period as on activation, so that the date fields already hold a usable range before
    // the first entryReset. On 17 March it runs from 1 to 17 March.
    tdate41->setDate(QDate(today().year(), today().month(), 1));
    tdate42->setDate(today());
}

// The 待退回 grids read Q_Bmlycx1/2, members that die before the frame takes
// its widgets down (repainting them on the way): their tab goes first.
TF_Bmth::~TF_Bmth()
{
    // Both grids and their models are children of the tab, so this single delete takes them down,
    // and the tab widget drops the page by itself.
    delete cxTab4;
    cxTab4 = nullptr;
}

TF_Bmth* TF_Bmth::instance() { return gBmth; }

// Tells the picker and the editor which document they work for. A pending document is already
// stored, so its header is read back from the database by number. The entry's header is brought up
// to date with readHeader() before its fields are copied. The entry's number may still change when
// lines are written, so writeToTarget() asks for it again.
BmthTarget TF_Bmth::target()
{
    BmthTarget t;
    if (pendingMode()) {
        t.pending = true;
        t.djh = pendingDjh();
        const doc::DocHeader h = doc::savedHeader(kind(), t.djh);
        t.ckSn = h.ckSn;
        t.deSn = h.partySn;
        t.date = h.date;
    } else {
        readHeader();
        t.djh = entry().djh();
        t.ckSn = entry().header.ckSn;
        t.deSn = entry().header.partySn;
        t.date = entry().header.date;
    }
    return t;
}

// Reloads the requisitions with goods still out for the chosen period, department and key, then
// refreshes the detail grid. Also run after a write-off, so that the list reflects it.
void TF_Bmth::btnSearch4Click()
{
    const OpenLinesSql s =
        bmthPendingReturnsSql(dayText(tdate41->date()), dayText(tdate42->date()), tBmmc4->text().trimmed(),
                              getSafeStr(tKey4->text().trimmed()));
    // Opening comes before the column setup, because showColumns() skips fields the data set does
    // not have yet.
    Q_Bmlycx1.open(s.sql, s.params);
    showColumns(cxGrid41View, {{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                               {QStringLiteral("ly_rq"), QStringLiteral("领用日期")},
                               {QStringLiteral("zsl"), QStringLiteral("领用数量")},
                               {QStringLiteral("hhsl"), QStringLiteral("已退回数量")},
                               {QStringLiteral("dtsl"), QStringLiteral("剩余数量")},
                               {QStringLiteral("ck_name"), QStringLiteral("仓库名称")},
                               {QStringLiteral("de_name"), QStringLiteral("部门名称")},
                               {QStringLiteral("u_name"), QStringLiteral("经办人")},
                               {QStringLiteral("a_name"), QStringLiteral("操作员")},
                               {QStringLiteral("ly_checker"), QStringLiteral("审核人")},
                               {QStringLiteral("ly_chkrq"), QStringLiteral("审核日期")},
                               {QStringLiteral("ly_note"), QStringLiteral("备注")}});
    for (const char* f : {"zsl", "hhsl", "dtsl"})
        setSlColumn(cxGrid41View, QLatin1String(f));
    cxGrid41View->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    // Puts the cursor on the first row and fills the detail grid directly, so it does not depend
    // on the grid reporting a row change after the reload.
    Q_Bmlycx1.first();
    showOpenLines();
}

// Fills the lower grid with the open lines of the requisition at the cursor of Q_Bmlycx1.
void TF_Bmth::showOpenLines()
{
    // With no current requisition the detail set is closed; otherwise the lines of the one shown
    // before would stay on screen.
    if (Q_Bmlycx1.isEmpty() || Q_Bmlycx1.eof()) {
        Q_Bmlycx2.close();
        return;
    }
    const OpenLinesSql s = bmthOpenLinesOfSql(Q_Bmlycx1.text(QStringLiteral("gl_djh")));
    Q_Bmlycx2.open(s.sql, s.params);
    showColumns(cxGrid42View, {{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                               {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                               {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                               {QStringLiteral("dw_name"), QStringLiteral("单位")},
                               {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                               {QStringLiteral("color_name"), QStringLiteral("颜色")},
                               {QStringLiteral("ly_sl"), QStringLiteral("领用数量")},
                               {QStringLiteral("kysl"), QStringLiteral("剩余数量")},
                               {QStringLiteral("ly_dj"), QStringLiteral("单价")},
                               {QStringLiteral("ly_zje"), QStringLiteral("总金额")},
                               {QStringLiteral("t_ph"), QStringLiteral("备注")}});
    // These calls must follow showColumns(), which has just made every listed column visible.
    // Colour depends on a parameter, unit price and total on the right to see costs.
    cxGrid42View->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    cxGrid42View->setColumnVisible(QStringLiteral("ly_dj"), gCanSeeCbj);
    cxGrid42View->setColumnVisible(QStringLiteral("ly_zje"), gCanSeeCbj);
    setSlColumn(cxGrid42View, QStringLiteral("ly_sl"));
    setSlColumn(cxGrid42View, QStringLiteral("kysl"));
    setJeColumn(cxGrid42View, QStringLiteral("ly_dj"));
    setJeColumn(cxGrid42View, QStringLiteral("ly_zje"));
    cxGrid42View->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    setSlFooter(cxGrid42View, QStringLiteral("ly_sl"));
    setSlFooter(cxGrid42View, QStringLiteral("kysl"));
    setJeFooter(cxGrid42View, QStringLiteral("ly_zje"));
}

// Returns a whole requisition into the entry being edited. The header is filled from the
// requisition first, then the number is made free and the lines are written in one transaction,
// and last the screen is rebuilt from the result.
void TF_Bmth::btn_Zdrk4Click()
{
    if (Q_Bmlycx1.isEmpty() || Q_Bmlycx1.eof())
        return;
    const QString req = Q_Bmlycx1.text(QStringLiteral("gl_djh"));
    // Takes over the present header before part of it is replaced, so that fields not set below,
    // such as the date used for the number, keep their values.
    readHeader();
    doc::DocEntry& e = entry();
    // The requisition's department, warehouse and employee become the entry's.
    e.header.partySn = Q_Bmlycx1.text(QStringLiteral("de_sn"));
    e.header.partyName = Q_Bmlycx1.text(QStringLiteral("de_name"));
    // The global department is kept in step with the entry's header.
    gDeptSn = e.header.partySn;
    e.header.ckSn = Q_Bmlycx1.text(QStringLiteral("ck_sn"));
    e.header.ckName = Q_Bmlycx1.text(QStringLiteral("ck_name"));
    // findText() gives -1 when the requisition's employee is not in the combo box. Code and name
    // are then both left empty, so the header never holds an employee the box cannot show.
    const int u = comUser->findText(Q_Bmlycx1.text(QStringLiteral("u_name")));
    e.header.uSn = u >= 0 ? Q_Bmlycx1.text(QStringLiteral("u_sn")) : QString();
    e.header.uName = u >= 0 ? comUser->itemText(u) : QString();
    {
        Transaction tx;
        // Has to come before e.djh() is read on the next line: the lines must be stored under the
        // number the entry ends up with.
        e.number().ensureFree(e.header.date);
        bmthWholeReturn(req, e.djh(), true);
        tx.commit();
    }
    showHeader();
    // Set after showHeader() so that the index found above has the last word; -1 leaves no
    // employee selected.
    comUser->setCurrentIndex(u);
    openGridViewData();
    updateBottomJe();
    // Goes back to the first tab, where the lines just written are shown.
    cxPage->setCurrentIndex(0);
}

// Ends a requisition without a return: after confirmation the quantities still out count as
// consumed, as the question tells the user. The list is searched again afterwards so that it shows
// the new state.
void TF_Bmth::btn_QxckClick()
{
    if (Q_Bmlycx1.isEmpty() || Q_Bmlycx1.eof())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将取消当前单据所有未退回的商品，\r\n\r\n将当前单据未退回的商品"
                                                          "作为消耗品处理，\r\n\r\n无需退回，确认吗？")))
        return;
    bmthWriteOff(Q_Bmlycx1.text(QStringLiteral("gl_djh")));
    btnSearch4Click();
}

// ---- TF_Bmth_Add ----------------------------------------------------------------------

// Its grids read the data sets it holds as members: take them down first.
TF_Bmth_Add::~TF_Bmth_Add()
{
    // Only direct children are collected, because deleting one also deletes everything below it; a
    // recursive list would hold pointers already freed. Hiding first keeps the dialog from being
    // shown while it is taken apart.
    hide();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

TF_Bmth_Add::TF_Bmth_Add(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bmth_Add"));
    setWindowTitle(QStringLiteral("退回商品添加"));
    setFormFont(this);
    resize(1180, 640);
    gBmthAdd = this;
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label5 = new QLabel(this);
    top->addWidget(Label5);
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    installKeyFilter(tkey);
    top->addWidget(tkey, 1);
    v->addLayout(top);
    auto* mid = new QHBoxLayout;
    auto* left = new QWidget(this);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    cxPage = new QTabWidget(left);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxGridView = makeGrid(cxPage, "cxGridView", Q_GoodsJh, m_linesModel);
    // The tab positions carry meaning: 0 is the full list, 1 the list by class. lines(),
    // linesGrid(), loadLines() and the tree handler test for index 1, so a tab inserted before
    // these would break them.
    cxPage->addTab(cxGridView, QStringLiteral("商品清单"));
    auto* byClass = new QSplitter(Qt::Horizontal, cxPage);
    DBTreeView = new QTreeWidget(byClass);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->setHeaderHidden(true);
    cxGridGoods2View = makeGrid(byClass, "cxGridGoods2View", Q_Goods2, m_lines2Model);
    byClass->addWidget(DBTreeView);
    byClass->addWidget(cxGridGoods2View);
    byClass->setStretchFactor(1, 1);
    byClass->setSizes({180, 520});
    cxPage->addTab(byClass, QStringLiteral("商品列表"));
    // Several rows can be marked in the two source grids only; btnSeleClick() stages such a
    // selection in one go. The staged grid on the right works on its current row.
    for (Grid* g : {cxGridView, cxGridGoods2View})
        g->setMultiSelect(true);
    lv->addWidget(cxPage, 1);
    auto* lb = new QHBoxLayout;
    btnSele = doc::docButton(left, "btnSele", QStringLiteral("加入所选商品"));
    btnZdrk = doc::docButton(left, "btnZdrk", QStringLiteral("整单退回"));
    lb->addWidget(btnSele);
    lb->addWidget(btnZdrk);
    lb->addStretch();
    lv->addLayout(lb);
    mid->addWidget(left, 3);
    auto* right = new QGroupBox(QStringLiteral("所选商品"), this);
    auto* rv = new QVBoxLayout(right);
    cxGrid1View = makeGrid(right, "cxGrid1View", Q_Tempspxf, m_stagedModel);
    rv->addWidget(cxGrid1View);
    auto* rb = new QHBoxLayout;
    btnModi = doc::docButton(right, "btnModi", QStringLiteral("修改(F9)"));
    btnDel = doc::docButton(right, "btnDel", QStringLiteral("删除(Del)"));
    btnDelAll = doc::docButton(right, "btnDelAll", QStringLiteral("删除全部(&Z)"));
    rb->addWidget(btnModi);
    rb->addWidget(btnDel);
    rb->addWidget(btnDelAll);
    rb->addStretch();
    rv->addLayout(rb);
    right->setMinimumWidth(457);
    mid->addWidget(right, 2);
    v->addLayout(mid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = doc::docButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = doc::docButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    v->addLayout(bottom);

    // With the gCsHcj parameter on, typing alone does nothing and Enter starts the search. With it
    // off, each change of the text filters at once. Enter works in both cases.
    connect(tkey, &QLineEdit::textChanged, this, guardedSlot([this] {
                if (!isParaOn(gCsHcj))
                    search();
            }));
    connect(tkey, &QLineEdit::returnPressed, this, guardedSlot([this] { search(); }));
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this] { loadLines(); }));
    // The current item also changes while FormActivate() refills the tree. The first tab is
    // showing then, and the index test keeps that from loading lines.
    connect(DBTreeView, &QTreeWidget::currentItemChanged, this, guardedSlot([this] {
                if (cxPage->currentIndex() == 1)
                    loadLines();
            }));
    // Each grid moves the cursor of its own data set. The pointer is captured by value and refers
    // to a member, so it stays valid for as long as the grid exists.
    for (Grid* g : {cxGridView, cxGridGoods2View}) {
        DataSet* ds = g == cxGridView ? &Q_GoodsJh : &Q_Goods2;
        connect(g, &Grid::currentRowChanged, this, [ds](int r) { ds->moveTo(r); });
        // A double-click stages the full open quantity at once when gCsTmzdsc is on; otherwise it
        // takes the same way as the button and opens the editor.
        connect(g, &Grid::rowDoubleClicked, this, [this](int r) {
            guarded([&] {
                if (isParaOn(gCsTmzdsc)) {
                    quickAdd(r);
                    openStaged();
                } else {
                    btnSeleClick();
                }
            });
        });
        connect(g, &Grid::contextMenuRequested, this,
                [this](const QPoint& at) { doc::showGoodsListMenu(at, [this] { btnSeleClick(); }); });
    }
    // Changing and deleting staged lines act on this cursor, so it has to follow the grid.
    connect(cxGrid1View, &Grid::currentRowChanged, this, [this](int r) { Q_Tempspxf.moveTo(r); });
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(cxGrid1View, &Grid::contextMenuRequested, this, [this](const QPoint& at) {
        doc::showStagedMenu(at, [this] { btnModiClick(); }, [this] { btnDelClick(); }, [this] { btnDelAllClick(); });
    });
    connect(btnSele, &QPushButton::clicked, this, guardedSlot([this] { btnSeleClick(); }));
    connect(btnZdrk, &QPushButton::clicked, this, guardedSlot([this] { btnZdrkClick(); }));
    connect(btnModi, &QPushButton::clicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(btnDel, &QPushButton::clicked, this, guardedSlot([this] { btnDelClick(); }));
    connect(btnDelAll, &QPushButton::clicked, this, guardedSlot([this] { btnDelAllClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    // Leads to the overridden reject(), which asks about staged lines before closing.
    connect(btnCancel, &QPushButton::clicked, this, &TF_Bmth_Add::reject);
}

TF_Bmth_Add* TF_Bmth_Add::instance() { return gBmthAdd; }

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Running FormActivate() for those would clear the lines already staged, so only a show
// made by the program starts the picker anew.
void TF_Bmth_Add::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Starts a fresh picking session: fetches the target, empties the staging rows and the key,
// returns to the first tab and loads its lines. If no window exists the previous target stays in
// place.
void TF_Bmth_Add::FormActivate()
{
    if (TF_Bmth* w = TF_Bmth::instance())
        m_target = w->target();
    // A document number starting with LF, in upper or lower case, switches the wording from return
    // to scrap. Only the window title depends on it here.
    const bool scrap = m_target.djh.startsWith(QLatin1String("LF"), Qt::CaseInsensitive);
    setWindowTitle(scrap ? QStringLiteral("报废商品添加") : QStringLiteral("退回商品添加"));
    Label5->setText(isParaOn(gCsHcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                     : QStringLiteral("输入商品编号或名称查询商品："));
    {
        // Blocked so that clearing the key does not filter lines that belong to the previous
        // target.
        const QSignalBlocker b(tkey);
        tkey->clear();
    }
    tkey->setFocus();
    clearTempSpxf();
    {
        // Without the blocker a change of tab would call loadLines() here, before the class tree
        // is filled, and again below. Only the tab widget's own signals are held back, so the page
        // itself still changes.
        const QSignalBlocker b(cxPage);
        cxPage->setCurrentIndex(0);
    }
    doc::fillGoodsClassTree(DBTreeView, true);
    DBTreeView->expandAll();
    // Lines by class from an earlier target must not reappear; they are loaded once the second tab
    // is opened and a class is chosen.
    Q_Goods2.close();
    loadLines();
    openStaged();
}

// Chooses by the same test as linesGrid(). The two must agree, because row numbers taken from the
// grid are used to address this data set.
DataSet& TF_Bmth_Add::lines() { return cxPage->currentIndex() == 1 ? Q_Goods2 : Q_GoodsJh; }

Grid* TF_Bmth_Add::linesGrid() const { return cxPage->currentIndex() == 1 ? cxGridGoods2View : cxGridView; }

void TF_Bmth_Add::search()
{
    // The lines read for the tab, filtered as the key is typed.
    lines().setFilter(doc::goodsSearchFilter(getSafeStr(tkey->text().trimmed())));
}

void TF_Bmth_Add::loadLines()
{
    QString cls;
    if (cxPage->currentIndex() == 1) {
        const QTreeWidgetItem* it = DBTreeView->currentItem();
        cls = it ? it->data(0, Qt::UserRole).toString() : QString();
        // No class chosen: nothing listed (an empty class code would list every line).
        if (cls.isEmpty()) {
            Q_Goods2.close();
            return;
        }
    }
    // Only lines of the target's warehouse and department are offered. On the first tab `cls` is
    // still empty, which lists them without regard to class.
    const OpenLinesSql s = bmthOpenLinesSql(m_target.ckSn, m_target.deSn, cls);
    DataSet& ds = lines();
    Grid* g = linesGrid();
    ds.open(s.sql, s.params);
    // Applies the typed key to the rows just opened, so that list and search field agree after a
    // change of tab or class.
    search();
    showColumns(g, {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                    {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                             {QStringLiteral("u_name"), QStringLiteral("经办人")},
                             {QStringLiteral("dw_name"), QStringLiteral("单位")},
                             {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                             {QStringLiteral("ly_sl"), QStringLiteral("领用数")},
                             {QStringLiteral("thsl"), QStringLiteral("退回数")},
                             {QStringLiteral("kysl"), QStringLiteral("剩余数")},
                             {QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                             {QStringLiteral("color_name"), QStringLiteral("颜色")}});
    // Comes after showColumns(), which turned the colour column on with the others.
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    for (const char* f : {"ly_sl", "thsl", "kysl"})
        setSlColumn(g, QLatin1String(f));
    g->setFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数:"));
}

void TF_Bmth_Add::openStaged()
{
    // ownRows() narrows the shared staging table to the rows this session works with, and
    // ownParams() supplies the values for its placeholders. Descending ids put the line staged
    // last on top.
    Q_Tempspxf.open(QStringLiteral("select b.g_name,a.* from jxc_tempspxf2 a,jxc_goods b where ") +
                        ownRows(QStringLiteral("a")) + QStringLiteral(" and a.g_sn=b.g_sn order by a.id desc"),
                    ownParams());
    showColumns(cxGrid1View, {{QStringLiteral("g_name"), QStringLiteral("商品名称")},
                              {QStringLiteral("dw_name"), QStringLiteral("单位")},
                              {QStringLiteral("ts_dj"), QStringLiteral("成本价")},
                              {QStringLiteral("ts_sl"), QStringLiteral("数量")},
                              {QStringLiteral("ts_zje"), QStringLiteral("总金额")},
                              {QStringLiteral("t_ph"), QStringLiteral("备注")}});
    cxGrid1View->setColumnVisible(QStringLiteral("ts_dj"), gCanSeeCbj);
    cxGrid1View->setColumnVisible(QStringLiteral("ts_zje"), gCanSeeCbj);
    setSlColumn(cxGrid1View, QStringLiteral("ts_sl"));
    setJeColumn(cxGrid1View, QStringLiteral("ts_dj"));
    setJeColumn(cxGrid1View, QStringLiteral("ts_zje"));
    setSlFooter(cxGrid1View, QStringLiteral("ts_sl"));
    setJeFooter(cxGrid1View, QStringLiteral("ts_zje"));
    cxGrid1View->setFooterCount(QStringLiteral("g_name"), QStringLiteral("记录数："));
}

// Stages one source row without asking: the whole remaining quantity, the computed unit cost and
// an empty note. The row is addressed by number, so the cursor does not move. The caller refreshes
// the staged grid, which lets a batch do it once.
void TF_Bmth_Add::quickAdd(int row)
{
    const qint64 id = lines().textAt(row, QStringLiteral("id")).toLongLong();
    const double open = lines().numberAt(row, QStringLiteral("kysl"));
    bmthStage(id, open, bmthUnitCost(id, m_target.ckSn, m_target.date), {}, true);
}

void TF_Bmth_Add::btnSeleClick()
{
    DataSet& ds = lines();
    if (ds.isEmpty())
        return;
    const QList<int> rows = linesGrid()->selectedRows();
    // 300 marked rows are accepted and 301 refused, before anything has been staged.
    if (rows.size() > 300) {
        prompt().information(kCaptionSystem, QStringLiteral("批量添加不能超过300行！"));
        return;
    }
    // Several rows skip the editor and are staged with their full open quantities. They share one
    // transaction, so the batch is committed as a whole.
    if (rows.size() > 1) {
        Transaction tx;
        for (int r : rows)
            quickAdd(r);
        tx.commit();
        openStaged();
        return;
    }
    // With nothing marked the row at the cursor is used; a negative number means there is no such
    // row. A single line goes to the editor, where quantity and note can be changed.
    const int r = rows.isEmpty() ? ds.recNo() : rows.first();
    if (r < 0)
        return;
    openEditor(QStringLiteral("bmly_add"), ds.textAt(r, QStringLiteral("id")));
}

// Hands mode and requisition line id to the editor through globals. They must be set before
// openForm(), since the editor reads them as it is shown, and are cleared afterwards so that a
// later opening does not pick up old values.
void TF_Bmth_Add::openEditor(const QString& mode, const QString& reqId)
{
    gPickedSn = reqId;
    gOpenMode = mode;
    openForm(QStringLiteral("TF_Bmth_Sele"), this, QStringLiteral("退回商品设置"));
    gOpenMode.clear();
    gPickedSn.clear();
    openStaged();
    tkey->setFocus();
}

// Returns the whole requisition that the current line belongs to, straight into the target
// document and past the staging table.
void TF_Bmth_Add::btnZdrkClick()
{
    DataSet& ds = lines();
    if (ds.isEmpty() || ds.eof())
        return;
    const QString req = ds.text(QStringLiteral("gl_djh"));
    // A refused write leaves the picker open with its lines untouched.
    if (!writeToTarget([&req](const QString& djh) { bmthWholeReturn(req, djh, false); }))
        return;
    // Closes through the overridden reject(), so lines staged earlier still bring up the question
    // whether to save them.
    reject();
}

void TF_Bmth_Add::btnModiClick()
{
    if (Q_Tempspxf.isEmpty() || Q_Tempspxf.eof())
        return;
    // In a staged row the column ghs_sn holds the id of the requisition line, which is what the
    // editor expects.
    openEditor(QStringLiteral("bmly_modi"), Q_Tempspxf.text(QStringLiteral("ghs_sn")));
}

void TF_Bmth_Add::btnDelClick()
{
    if (Q_Tempspxf.isEmpty() || Q_Tempspxf.eof())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    // The id alone would identify the row; ownRows() additionally keeps the delete within this
    // session's rows. The id must stay first in the parameters, matching the order of the
    // placeholders.
    execSql(QStringLiteral("delete from jxc_tempspxf2 where id=? and ") + ownRows(),
            SqlParams{Q_Tempspxf.value(QStringLiteral("id"))} + ownParams());
    openStaged();
}

void TF_Bmth_Add::btnDelAllClick()
{
    if (Q_Tempspxf.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前全部商品吗！")))
        return;
    clearTempSpxf();
    openStaged();
}

// Runs `write` with the number of the document to fill and returns false if a pending document
// refused the lines. Callers close the picker only on true.
bool TF_Bmth_Add::writeToTarget(const std::function<void(const QString& djh)>& write)
{
    // A pending document takes the lines itself. Another PC may have
    // approved or deleted it since the picker opened: lines added then would
    // never be posted.
    if (m_target.pending)
        return doc::writePendingLines(bmthKind(), m_target.djh, 0, [&] {
                   // writePendingLines() answers with a text, and an empty one means success. The
                   // callback is run by that function, so whether the lines are written is decided
                   // there.
                   write(m_target.djh);
                   return true;
               }).isEmpty();
    // The entry's number is made free first.
    QString djh = m_target.djh;
    // Freeing the number and writing the lines belong to one transaction, so the number is not
    // settled without its lines.
    Transaction tx;
    if (TF_Bmth* w = TF_Bmth::instance()) {
        w->entry().number().ensureFree(m_target.date);
        // Read again after ensureFree(), because the number noted when the picker opened may no
        // longer be the entry's. Without a window the noted one is used.
        djh = w->entry().djh();
    }
    write(djh);
    tx.commit();
    return true;
}

// Moves the staged lines into the target document. If that is refused, the dialog stays open and
// the staged lines remain for another try.
void TF_Bmth_Add::btnOKClick()
{
    if (!writeToTarget([](const QString& djh) { bmthCommitStaged(djh); }))
        return;
    // Brings the data set in line with the table after the commit; reject() judges by this set
    // whether something is unsaved.
    openStaged();
    accept();
}

// Reached by the cancel button, Escape, closing the window and btnZdrkClick(). Staged lines bring
// up a question first.
void TF_Bmth_Add::reject()
{
    guarded([this] {
        if (!Q_Tempspxf.isEmpty()) {
            switch (prompt().questionYesNoCancel(kCaptionRemind, QStringLiteral("当前单据还未保存，是否保存？"))) {
            // btnOKClick() closes the dialog itself through accept(), so nothing more is done
            // here; if saving is refused the dialog stays open.
            case Answer::Yes: btnOKClick(); return;
            case Answer::No: clearTempSpxf(); break;
            // Cancelling the question keeps both the dialog and the staged lines.
            default: return;
            }
        }
        QDialog::reject();
    });
}

void TF_Bmth_Add::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_F5: btnOKClick(); return;
        case Qt::Key_F8: btnSeleClick(); return;
        case Qt::Key_F9: btnModiClick(); return;
        // Arrives here only if the focused widget did not use the key, so Delete inside the search
        // field still edits text.
        case Qt::Key_Delete: btnDelClick(); return;
        case Qt::Key_Escape: reject(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

// ---- TF_Bmth_Sele ---------------------------------------------------------------------

TF_Bmth_Sele::TF_Bmth_Sele(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bmth_Sele"));
    setWindowTitle(QStringLiteral("退回商品设置"));
    setFormFont(this);
    setMinimumWidth(440);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    gsn = label("gsn");
    gname = label("gname");
    ggname = label("ggname");
    dwname = label("dwname");
    gkc = label("gkc");
    tlysl = label("tlysl");
    thhsl = label("thhsl");
    tkysl = label("tkysl");
    tgldjh = label("tgldjh");
    gsccs = label("gsccs");
    colorname = label("colorname");
    gbz = label("gbz");
    // Kept because FormActivate() shows and hides whole rows, caption included, through the
    // layout.
    m_form = form;
    form->addRow(QStringLiteral("商品编号："), gsn);
    form->addRow(QStringLiteral("商品名称："), gname);
    form->addRow(QStringLiteral("规格型号："), ggname);
    form->addRow(QStringLiteral("单位："), dwname);
    form->addRow(QStringLiteral("生产厂商："), gsccs);
    form->addRow(QStringLiteral("颜色："), colorname);
    form->addRow(QStringLiteral("备注："), gbz);
    form->addRow(QStringLiteral("当前库存："), gkc);
    form->addRow(QStringLiteral("领用数量："), tlysl);
    form->addRow(QStringLiteral("已退回数："), thhsl);
    form->addRow(QStringLiteral("剩余数量："), tkysl);
    form->addRow(QStringLiteral("领用单号："), tgldjh);
    tgpjjj = new QLineEdit(this);
    tgpjjj->setObjectName(QStringLiteral("tgpjjj"));
    setJeEdit(tgpjjj);
    form->addRow(QStringLiteral("成本价："), tgpjjj);
    tsl = new QLineEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    setSlEdit(tsl);
    form->addRow(QStringLiteral("退回数量："), tsl);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(60);
    installKeyFilter(tnote);
    form->addRow(QStringLiteral("备注："), tnote);
    v->addLayout(form);
    // okExitRow() creates the two buttons and sets the members, so the connections below have to
    // come after it.
    v->addLayout(doc::okExitRow(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// As in the picker, a restored window is ignored; refilling the fields then would overwrite what
// the user had typed.
void TF_Bmth_Sele::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void TF_Bmth_Sele::FormActivate()
{
    // Copied because openEditor() clears the global later, while btnOKClick() still needs the
    // mode. It ends up as bmly_add (new staged line), bmly_modi (staged line changed), bmly (line
    // of the entry) or modish (line of a pending document).
    m_mode = gOpenMode;
    // The window's 修改, a double-click on a line and the pending tab's
    // 修改商品 open the editor in the frame's modes: the kind's tag, and
    // the tag + "_modish".
    if (m_mode == bmthKind().tag)
        m_mode = QStringLiteral("bmly");
    else if (m_mode == bmthKind().tag + QLatin1String("_modish"))
        m_mode = QStringLiteral("modish");
    // For the two picker modes this is the id of the requisition line. In the other two it is
    // replaced below by the id read from the return line.
    m_reqId = gPickedSn.toLongLong();
    m_rowId = 0;
    TF_Bmth* w = TF_Bmth::instance();
    TF_Bmth_Add* picker = TF_Bmth_Add::instance();
    BmthTarget t;
    // The modes opened from the picker use the target the picker holds, so stock and cost refer to
    // the document it is filling. Otherwise the window is asked for its present target.
    if (m_mode.startsWith(QLatin1String("bmly_")) && picker)
        t = picker->target();
    else if (w)
        t = w->target();
    // The row edited and, for a return line, its requisition line.
    double sl = 0, dj = 0;
    QString note;
    if (m_mode == QLatin1String("bmly_modi") && picker) {
        DataSet& s = picker->staged();
        // A staged line is taken from the picker's data set at its cursor, so the row selected
        // there is the one changed.
        m_rowId = s.value(QStringLiteral("id")).toLongLong();
        sl = s.number(QStringLiteral("ts_sl"));
        dj = s.number(QStringLiteral("ts_dj"));
        note = s.text(QStringLiteral("t_ph"));
    } else if ((m_mode == QLatin1String("bmly") || m_mode == QLatin1String("modish")) && w) {
        m_rowId = m_mode == QLatin1String("modish") ? w->pendingTab->currentLineId()
                                                     : w->entry().lines().value(QStringLiteral("id")).toLongLong();
        // Returns and requisitions are rows of the same table. The id2 of a return line holds the
        // id of the requisition line it came from.
        const DataSet l = openQuerySelect(QStringLiteral("select id2,ly_sl,ly_dj,t_ph from jxc_bmlysp where id=?"), {m_rowId});
        m_reqId = l.value(QStringLiteral("id2")).toLongLong();
        sl = l.number(QStringLiteral("ly_sl"));
        dj = l.number(QStringLiteral("ly_dj"));
        note = l.text(QStringLiteral("t_ph"));
    }
    // Reads the requisition line together with its goods data. The quantities from here are for
    // display; the return line's own figures were read above.
    const DataSet r = openQuerySelect(
        QStringLiteral("select a.g_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.* from jxc_goods a,jxc_bmlysp b where "
                       "a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn=b.g_sn and b.id=?"),
        {m_reqId});
    gsn->setText(r.text(QStringLiteral("g_sn")));
    gname->setText(r.text(QStringLiteral("g_name")));
    ggname->setText(r.text(QStringLiteral("gg_name")));
    gsccs->setText(r.text(QStringLiteral("g_sccs")));
    colorname->setText(r.text(QStringLiteral("color_name")));
    gbz->setText(r.text(QStringLiteral("g_bz")));
    m_form->setRowVisible(colorname, isParaOn(gCsCs026));
    dwname->setText(r.text(QStringLiteral("dw_name")));
    tlysl->setText(numText(r.number(QStringLiteral("ly_sl"))));
    // Returned base quantity shown in the line's unit.
    const double f = r.number(QStringLiteral("g_zhxs")) == 0 ? 1 : r.number(QStringLiteral("g_zhxs"));
    thhsl->setText(numText(r.number(QStringLiteral("ly_hhsl")) / f));
    tkysl->setText(numText(bmthOpenQty(m_reqId)));
    tgldjh->setText(r.text(QStringLiteral("gl_djh")));
    gkc->setText(getKcSl(t.ckSn, r.text(QStringLiteral("g_sn"))));
    // A new line proposes everything still open at the computed unit cost. The other modes keep
    // the quantity and cost stored with their row.
    if (m_mode == QLatin1String("bmly_add")) {
        sl = bmthOpenQty(m_reqId);
        dj = bmthUnitCost(m_reqId, t.ckSn, t.date);
    }
    tsl->setText(numText(sl));
    tgpjjj->setText(numText(dj));
    // Without the cost right the cost is not shown at all.
    m_form->setRowVisible(tgpjjj, gCanSeeCbj);
    tnote->setText(note);
    const bool scrap = t.djh.startsWith(QLatin1String("LF"), Qt::CaseInsensitive);
    setWindowTitle(scrap ? QStringLiteral("报废商品设置") : QStringLiteral("退回商品设置"));
    tsl->setFocus();
    // With the quantity selected, typing replaces the proposed figure.
    tsl->selectAll();
}

void TF_Bmth_Sele::btnOKClick()
{
    // textNum reads a text that is no number as 0 and takes any figure.
    if (!typedAmountsInRange({tsl, tgpjjj}))
        return;
    const double sl = textNum(tsl->text());
    // The cost field is filled even when its row is hidden, so a user who may not see costs still
    // saves the line with the cost set in FormActivate().
    const double dj = textNum(tgpjjj->text());
    // The product is checked as well, since two moderate figures can give a large total: 50000 at
    // 3000 makes 150000000.
    if (!lineAmountsInRange({dj * sl}))
        return;
    // These two modes change a stored document line directly. bmthWriteLine() returns the reason
    // for a refusal, which is shown while the dialog stays open for correction; an empty text
    // means the line was written.
    if (m_mode == QLatin1String("bmly") || m_mode == QLatin1String("modish")) {
        const QString r = bmthWriteLine(m_rowId, sl, dj, tnote->text(), m_mode == QLatin1String("modish"));
        if (!r.isEmpty()) {
            prompt().information(kCaptionSystem, r);
            return;
        }
        accept();
        return;
    }
    // Lines for the staging table are checked against the requisition line first, and a refusal
    // leaves the typed values in place.
    if (const QString r = bmthQtyRefusal(m_reqId, sl); !r.isEmpty()) {
        prompt().information(kCaptionSystem, r);
        return;
    }
    // Adding goes by the requisition line id, changing by the id of the staged row.
    if (m_mode == QLatin1String("bmly_add"))
        bmthStage(m_reqId, sl, dj, tnote->text(), false);
    else if (m_mode == QLatin1String("bmly_modi"))
        bmthUpdateStaged(m_rowId, sl, dj, tnote->text());
    accept();
}

void TF_Bmth_Sele::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_F5: btnOKClick(); return;
        case Qt::Key_Escape: reject(); return;
        case Qt::Key_Return:
        // Enter moves on to the next field and does not confirm the dialog; F5 does that.
        case Qt::Key_Enter: focusNextChild(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

} // namespace velko
