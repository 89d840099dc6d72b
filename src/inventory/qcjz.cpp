/*
 * Runs the window that sets up opening stock for one warehouse at a time, with its dialogs for
 * adding or changing one goods, adding a batch and deleting. A change of warehouse, tab or class
 * reopens the lists from SQL built by qcjzGoodsSql and qcjzStockSql; a grid's current row is
 * passed on to its DataSet, and the button handlers read the goods from there. After a dialog the
 * handlers reopen what may have changed. The dialogs check the typed figures and leave the writing
 * to qcjzAdd, qcjzModify, qcjzBatch and qcjzDelete.
 */
#include "inventory/qcjz.h"

#include "core/apperror.h"
#include "core/classtree.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/params.h"
#include "core/navigation.h"
#include "core/numrange.h"
#include "docframe/docui.h"
#include "inventory/formrows.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "posting/openingstock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace velko {

using doc::docButton;

namespace {

// " order by a.<field>[ desc]" of a sortable column; the default when empty.
QString orderClause(const QString& order, const QString& byDefault)
{
    if (order.isEmpty())
        return QStringLiteral(" order by ") + byDefault;
    const QString field = order.section(QLatin1Char(' '), 0, 0);
    // The field becomes part of the statement and cannot be bound as a value, so its name is
    // checked before it is joined in. "kc_sl desc" gives " order by a.kc_sl desc".
    requireSqlName(field);
    return QStringLiteral(" order by a.") + field +
           (order.endsWith(QLatin1String(" desc")) ? QStringLiteral(" desc") : QString());
}

// Both qcjzGoodsSql and qcjzStockSql have to select these columns, since the goods grids and the
// stock grid search the same set.
const QStringList kSearchFields = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                   QStringLiteral("g_sptm"), QStringLiteral("gg_name")};

Grid* makeSearchGrid(QWidget* parent, const char* name, DataSet& ds)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    // The model belongs to the grid but reads a DataSet owned by the window, which is why the
    // window's destructor detaches it.
    g->setModel(new DataSetModel(ds, g));
    g->setFilterFields(kSearchFields);
    g->setSortingEnabled(true);
    return g;
}

// The search row opening a box of the window: `caption` and the key box `name`.
QHBoxLayout* addKeyRow(QVBoxLayout* v, QWidget* box, const QString& caption, const char* name, QLineEdit*& key)
{
    // The edit goes back through key so that the window's member is set, the row as the result so
    // that a button can still be added to it.
    auto* row = new QHBoxLayout;
    key = new QLineEdit(box);
    key->setObjectName(QLatin1String(name));
    installKeyFilter(key);
    row->addWidget(new QLabel(caption, box));
    row->addWidget(key, 1);
    v->addLayout(row);
    return row;
}

QLineEdit* namedEdit(QWidget* parent, const char* name, const QString& text = {})
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel* boldLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(QStringLiteral("color: #0000c0; font-weight: bold;"));
    return l;
}

// A small dialog of the opening stock: captions beside their fields, the
// notes under them (the last in red), 确定(F5) running `ok` and 取消(Esc).
void buildForm(QDialog* d, const QList<QPair<QString, QWidget*>>& rows, const QStringList& notes, QPushButton*& okButton,
               QPushButton*& cancelButton, const std::function<void()>& ok)
{
    auto* g = new QGridLayout(d);
    int row = 0;
    for (const auto& [caption, w] : rows) {
        g->addWidget(new QLabel(caption, d), row, 0);
        g->addWidget(w, row++, 1);
    }
    for (int i = 0; i < notes.size(); ++i) {
        auto* note = new QLabel(notes[i], d);
        if (i == notes.size() - 1)
            note->setStyleSheet(QStringLiteral("color: red;"));
        g->addWidget(note, row++, 0, 1, 2);
    }
    auto* buttons = doc::okExitRow(d, okButton, cancelButton, QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"));
    g->addLayout(buttons, row, 0, 1, 2);
    QObject::connect(okButton, &QPushButton::clicked, d, guardedSlot(ok));
}

// The number typed in `e`, `empty` when nothing is typed; none when the text is no number.
std::optional<double> typedNumber(const QLineEdit* e, std::optional<double> empty = std::nullopt)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty() && empty)
        return empty;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

// True means the key is used up and must not go on to QDialog. F5 runs ok under guarded(), as the
// button does through guardedSlot().
bool dialogKey(QDialog* d, QKeyEvent* e, const std::function<void()>& ok)
{
    if (e->key() == Qt::Key_F5) {
        guarded(ok);
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        d->reject();
        return true;
    }
    return false;
}

} // namespace

// Lists the warehouse's stock rows. The joins are wrapped in a select named a, so that
// orderClause() can put "a." before a column from whichever table, such as kc_sl or gc_name. ggsn
// holds the goods code when the ledger has a row with a document number for it in this warehouse
// and is NULL otherwise; the window colours entries by it and refuses to change those that have
// it.
doc::BoundSql qcjzStockSql(const QString& ckSn, const QString& order)
{
    // The business mark probes the ledger's goods-and-warehouse index per goods
    // instead of gathering every number of the warehouse first.
    return {QStringLiteral("select a.* from (select m.id,n.gc_sn,m.g_sn,m.g_name,n.gc_name,m.dw_name,m.gg_name,"
                           "m.color_name,p.kc_sl,p.kc_cbj,m.g_jm,m.g_sptm,case when exists (select 1 from jxc_goodslist l "
                           "where l.g_sn=m.g_sn and l.ck_sn=p.ck_sn and l.gl_djh<>'') then m.g_sn end as ggsn from "
                           "jxc_goods m,jxc_goodsclass n,jxc_kcsp p where m.gc_sn=n.gc_sn and m.g_sn=p.g_sn and "
                           "m.g_jy=0 and m.g_sn<>'00000000' and p.ck_sn=?) a") +
                orderClause(order, QStringLiteral("a.gc_sn,a.id")),
            {ckSn}};
}

// gsn is set when the goods already has a stock row in the warehouse. Its placeholder stands in
// the select list, ahead of the class condition, so ckSn must be the first parameter. An empty
// gcSn leaves the class out and lists goods of whatever class.
doc::BoundSql qcjzGoodsSql(const QString& ckSn, const QString& gcSn, const QString& order)
{
    // Only the columns the lists show and search: the catalogue is read whole.
    QString inner = QStringLiteral("select g.id,g.g_sn,g.g_name,g.g_jm,g.g_sptm,g.dw_name,g.gg_name,g.color_name,g.g_kc,"
                                   "g.gc_sn,case when exists (select 1 from jxc_kcsp k where k.g_sn=g.g_sn and "
                                   "k.ck_sn=?) then g.g_sn end as gsn from jxc_goods g where g.g_jy=0 and "
                                   "g.g_sn<>'00000000'");
    SqlParams p{ckSn};
    if (!gcSn.isEmpty()) {
        inner += QStringLiteral(" and g.gc_sn=?");
        p << gcSn;
    }
    return {QStringLiteral("select a.* from (%1) a").arg(inner) + orderClause(order, QStringLiteral("a.g_sn")), p};
}

// ---- The window ------------------------------------------------------------------------

TF_Qcjz::TF_Qcjz(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Qcjz"));
    setWindowTitle(QStringLiteral("库存商品期初建帐"));
    resize(1300, 700);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    comCkxx = addCkCombo(top, this, QStringLiteral("选择仓库："), "comCkxx", 180);
    top->addSpacing(16);
    btnAdd = docButton(this, "btnAdd", QStringLiteral("增加到仓库(F2)"));
    btnModi = docButton(this, "btnModi", QStringLiteral("修改数量或成本价(F3)"));
    btnPlAdd = docButton(this, "btnPlAdd", QStringLiteral("批量建账"));
    btnExit = docButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    for (QPushButton* b : {btnAdd, btnModi, btnPlAdd, btnExit})
        top->addWidget(b);
    top->addStretch();
    v->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QGroupBox(QStringLiteral("未建账商品信息"), split);
    auto* lv = new QVBoxLayout(left);
    addKeyRow(lv, left, QStringLiteral("商品编号或名称："), "tKey", tKey);
    cxPage = new QTabWidget(left);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    auto* t1 = new QWidget(cxPage);
    auto* t1v = new QVBoxLayout(t1);
    t1v->setContentsMargins(0, 0, 0, 0);
    cxGridGoods1View = makeSearchGrid(t1, "cxGridGoods1View", m_goods1);
    t1v->addWidget(cxGridGoods1View);
    auto* t2 = new QWidget(cxPage);
    auto* t2h = new QHBoxLayout(t2);
    t2h->setContentsMargins(0, 0, 0, 0);
    DBTreeView = new ClassTree(ClassTree::MenuStyle::List, t2);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    // Classes are only chosen here, never edited.
    DBTreeView->setContextMenuPolicy(Qt::NoContextMenu);
    DBTreeView->setMaximumWidth(200);
    t2h->addWidget(DBTreeView);
    cxGridGoods2View = makeSearchGrid(t2, "cxGridGoods2View", m_goods2);
    t2h->addWidget(cxGridGoods2View, 1);
    cxPage->addTab(t1, QStringLiteral("商品信息清单"));
    cxPage->addTab(t2, QStringLiteral("商品分类表"));
    lv->addWidget(cxPage, 1);

    auto* right = new QGroupBox(QStringLiteral("库存商品"), split);
    auto* rv = new QVBoxLayout(right);
    auto* srow = addKeyRow(rv, right, QStringLiteral("商品相关信息："), "tkey2", tkey2);
    btnSearch = docButton(right, "btnSearch", QStringLiteral("商品查询(F4)"));
    srow->addWidget(btnSearch);
    cxGridView = makeSearchGrid(right, "cxGridView", m_kcsp);
    // Several rows can be marked for deleteSelected(); changing an entry works on the current row
    // alone.
    cxGridView->setMultiSelect(true);
    rv->addWidget(cxGridView, 1);
    auto* hint = new QLabel(QStringLiteral("文字为绿色的商品，表示已经发生过业务。"), right);
    hint->setStyleSheet(QStringLiteral("color: rgb(0,174,174);"));
    rv->addWidget(hint);
    split->addWidget(left);
    split->addWidget(right);
    split->setSizes({650, 650});
    v->addWidget(split, 1);

    // Entries set up here show in a colour; those with business in another.
    auto styler = [](DataSet& ds, const QString& flag, QColor colour) {
        // The returned function keeps a reference to ds, a member of the window, but its own copy
        // of flag and colour, as the outer arguments are gone when the grid paints. A row beyond
        // the data or without the flag gets an empty value, which leaves the normal colour.
        return [&ds, flag, colour](int row, const QString&, int role) -> QVariant {
            if (role == Qt::ForegroundRole && row < ds.rowCount() && !ds.textAt(row, flag).isEmpty())
                return colour;
            return {};
        };
    };
    cxGridGoods1View->setCellStyler(styler(m_goods1, QStringLiteral("gsn"), QColor(245, 143, 152)));
    cxGridGoods2View->setCellStyler(styler(m_goods2, QStringLiteral("gsn"), QColor(Qt::red)));
    cxGridView->setCellStyler(styler(m_kcsp, QStringLiteral("ggsn"), QColor(0, 174, 174)));

    popup = new QMenu(this);
    popup->addAction(QStringLiteral("修改数量或成本价(&W)"), this, guardedSlot([this] { btnModiClick(); }));
    popup->addAction(QStringLiteral("显示该类别商品(&X)"), this, guardedSlot([this] {
        if (m_kcsp.isEmpty())
            return;
        tkey2->clear();
        // From here the filter looks at gc_sn alone until btnSearchClick() puts the search fields
        // back.
        cxGridView->setFilterFields({QStringLiteral("gc_sn")});
        cxGridView->setFilterText(m_kcsp.text(QStringLiteral("gc_sn")));
    }));
    popup->addAction(QStringLiteral("删除所选商品(&Y)"), this, guardedSlot([this] { deleteSelected(); }));
    popup->addAction(QStringLiteral("显示所有商品(&Z)"), this, guardedSlot([this] {
        tkey2->clear();
        cxGridView->setFilterText({});
    }));
    cxGridView->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridView, &Grid::contextMenuRequested, this, [this](const QPoint& pos) { popup->exec(pos); });

    connect(btnAdd, &QPushButton::clicked, this, guardedSlot([this] { btnAddClick(); }));
    connect(btnModi, &QPushButton::clicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(btnSearch, &QPushButton::clicked, this, guardedSlot([this] { btnSearchClick(); }));
    connect(btnPlAdd, &QPushButton::clicked, this, guardedSlot([this] { btnPlAddClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGridGoods1View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnAddClick(); }));
    connect(cxGridGoods2View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnAddClick(); }));
    connect(cxGridView, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnModiClick(); }));
    // Without these three connections the buttons would act on a stale record: the handlers read
    // the DataSet's current record, not the grid's row.
    connect(cxGridGoods1View, &Grid::currentRowChanged, this, [this](int r) { m_goods1.moveTo(r); });
    connect(cxGridGoods2View, &Grid::currentRowChanged, this, [this](int r) { m_goods2.moveTo(r); });
    connect(cxGridView, &Grid::currentRowChanged, this, [this](int r) { m_kcsp.moveTo(r); });
    // Only the grid of the visible tab is filtered; the other one gets the text when
    // openGoodsOrdered() runs on the change of tab.
    connect(tKey, &QLineEdit::textChanged, this, [this](const QString& t) {
        goodsGrid()->setFilterText(t.trimmed().toUpper());
    });
    // Both lists depend on the warehouse: the left one through the gsn mark, the right one through
    // its rows.
    connect(comCkxx, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                if (m_settingUp)
                    return;
                openGoods();
                seleGoods();
            }));
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    openGoods();
            }));
    // A click matters only while the class tab shows; switching to it opens the goods for the
    // class chosen then.
    connect(DBTreeView, &ClassTree::classClicked, this, guardedSlot([this](const GoodsClass&) {
                if (!m_settingUp && cxPage->currentIndex() == 1)
                    openGoods();
            }));
    // Sorting is the database's: the list opens again in the clicked order.
    auto sorter = [this](bool stock) {
        // Gives the text orderClause() expects: a descending click on kc_cbj becomes "kc_cbj
        // desc", an ascending one just the field. The result true tells the grid that the sorting
        // is done.
        return [this, stock](const QString& field, Qt::SortOrder o) {
            const QString order = field + (o == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
            guarded([&] { stock ? openStock(order) : openGoodsOrdered(order); });
            return true;
        };
    };
    cxGridView->setSortHandler(sorter(true));
    cxGridGoods1View->setSortHandler(sorter(false));
    cxGridGoods2View->setSortHandler(sorter(false));
}

TF_Qcjz::~TF_Qcjz()
{
    // The DataSets are members and are destroyed before QWidget deletes the child grids. Taking
    // the models off first keeps a grid from reading a DataSet that no longer exists.
    for (Grid* g : findChildren<Grid*>())
        g->setModel(nullptr);
}

void TF_Qcjz::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can be shown more than once; the set-up runs the first time only. The flag is set
    // before FormActivate(), whose message box runs an event loop in which this handler could be
    // entered again.
    if (m_activated)
        return;
    m_activated = true;
    bool ok = true;
    guarded([&] { ok = FormActivate(); });
    // Only the lack of a warehouse gives false. Closing waits for the event loop because the show
    // event is still being handled; the warehouse form then opens in this window's place.
    if (!ok)
        QTimer::singleShot(0, this, [this] {
            close();
            openForm(QStringLiteral("TF_Ckgl"), parentWidget(), QStringLiteral("仓库信息"));
        });
}

bool TF_Qcjz::FormActivate()
{
    // Filling the combo, the tree and the tabs can fire the change signals. While this is set
    // their handlers do nothing, and the lists are opened once at the end instead of several times
    // with half the choices made.
    m_settingUp = true;
    fillComCode(comCkxx, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                QStringLiteral("id"));
    if (comCkxx->count() == 0) {
        m_settingUp = false;
        prompt().information(kCaptionSystem, QStringLiteral("没有仓库信息，需要先添加仓库信息！"));
        return false;
    }
    comCkxx->setCurrentIndex(0);
    DBTreeView->reload();
    cxPage->setCurrentIndex(0);
    // The first class without sub-classes.
    for (int i = 1; i < DBTreeView->nodeCount(); ++i) {
        // The search really selects the nodes it passes, so when no class lacks sub-classes the
        // last one stays selected. Node 0 is skipped by starting at 1.
        DBTreeView->selectNth(i);
        if (DBTreeView->currentItem() && DBTreeView->currentItem()->childCount() == 0)
            break;
    }
    m_settingUp = false;
    openGoods();
    seleGoods();
    return true;
}

QString TF_Qcjz::ckSn() const { return comCkxx->currentIndex() >= 0 ? getComCode(comCkxx) : QString(); }
int TF_Qcjz::cxPageIndex() const { return cxPage->currentIndex(); }
Grid* TF_Qcjz::goodsGrid() const { return cxPage->currentIndex() == 0 ? cxGridGoods1View : cxGridGoods2View; }

QString TF_Qcjz::currentClassSn() const
{
    // The root of the tree counts as no class, so a click on it gives an empty code.
    const auto c = DBTreeView->currentClass();
    return c && !c->isRoot() ? c->sn : QString();
}

void TF_Qcjz::openGoods()
{
    // Clears the order: a new warehouse, tab or class starts in the default one. After a dialog
    // openGoodsOrdered(m_goodsOrder) is called instead, which keeps the order clicked last.
    m_goodsOrder.clear();
    openGoodsOrdered({});
}

void TF_Qcjz::openGoodsOrdered(const QString& order)
{
    m_goodsOrder = order;
    const bool byClass = cxPage->currentIndex() == 1;
    // The class tab lists nothing until a class is chosen.
    const QString gc = byClass ? currentClassSn() : QString();
    // An empty code would drop the class condition in qcjzGoodsSql() and list goods of whatever
    // class. "-" is passed as a code that no class is meant to have, so the tab stays empty.
    const doc::BoundSql s = qcjzGoodsSql(ckSn(), byClass && gc.isEmpty() ? QStringLiteral("-") : gc, order);
    DataSet& ds = byClass ? m_goods2 : m_goods1;
    Grid* g = byClass ? cxGridGoods2View : cxGridGoods1View;
    ds.open(s.sql, s.params);
    QList<QPair<QString, QString>> cols{{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                                        {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                                        {QStringLiteral("dw_name"), QStringLiteral("单位")},
                                        {QStringLiteral("gg_name"), QStringLiteral("规格")},
                                        {QStringLiteral("color_name"), QStringLiteral("颜色")}};
    if (byClass)
        cols << qMakePair(QStringLiteral("g_kc"), QStringLiteral("库存"));
    doc::showColumns(g, cols);
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    g->setFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    g->setFooterCount(QStringLiteral("g_name"));
    g->setFilterFields(kSearchFields);
    // The text in tKey outlives the reload and the change of tab, so it is applied again to the
    // grid just filled.
    g->setFilterText(tKey->text().trimmed().toUpper());
}

void TF_Qcjz::seleGoods()
{
    // Back to the default order, class and then id; openStock(m_stockOrder) is the way to keep a
    // clicked one.
    m_stockOrder.clear();
    openStock({});
}

void TF_Qcjz::openStock(const QString& order)
{
    m_stockOrder = order;
    const doc::BoundSql s = qcjzStockSql(ckSn(), order);
    m_kcsp.open(s.sql, s.params);
    doc::showColumns(cxGridView,
                     {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},  {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                      {QStringLiteral("gc_name"), QStringLiteral("类别")},   {QStringLiteral("dw_name"), QStringLiteral("单位")},
                      {QStringLiteral("gg_name"), QStringLiteral("规格型号")}, {QStringLiteral("color_name"), QStringLiteral("颜色")},
                      {QStringLiteral("kc_sl"), QStringLiteral("库存数量")},  {QStringLiteral("kc_cbj"), QStringLiteral("成本价")}});
    cxGridView->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    setSlColumn(cxGridView, QStringLiteral("kc_sl"));
    setJeColumn(cxGridView, QStringLiteral("kc_cbj"));
    cxGridView->setFooterText(QStringLiteral("g_sn"), QStringLiteral("合计："));
    cxGridView->setFooterCount(QStringLiteral("g_name"));
}

void TF_Qcjz::btnAddClick()
{
    DataSet& ds = goods();
    if (ds.isEmpty() || ckSn().isEmpty())
        return;
    // Copied now because the reload below moves the DataSet to other rows; the code is used
    // afterwards to find the goods again.
    const QString g = ds.text(QStringLiteral("g_sn"));
    // Asked of the database again: the gsn mark in the list is only as fresh as its last opening.
    if (!getSqlValue(QStringLiteral("select g_sn from jxc_kcsp where g_sn=? and ck_sn=?"), {g, ckSn()}).isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
        return;
    }
    TF_Qcjz_Add dlg(this, QStringLiteral("1"), g, ckSn());
    runModal(dlg);
    // The left list is read again for its gsn mark and keeps its order; the right one returns to
    // the default order.
    openGoodsOrdered(m_goodsOrder);
    seleGoods();
    if (ds.locate(QStringLiteral("g_sn"), g))
        goodsGrid()->setCurrentRow(ds.recNo());
}

void TF_Qcjz::btnModiClick()
{
    if (m_kcsp.isEmpty())
        return;
    const QString g = m_kcsp.text(QStringLiteral("g_sn"));
    if (!m_kcsp.text(QStringLiteral("ggsn")).isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("该商品发生过业务，不能修改建账信息！"));
        return;
    }
    TF_Qcjz_Add dlg(this, QStringLiteral("2"), g, ckSn());
    runModal(dlg);
    // Which goods have a stock row does not change here, so the marks on the left still hold and
    // only this list is read again, in its current order.
    openStock(m_stockOrder);
    if (m_kcsp.locate(QStringLiteral("g_sn"), g))
        cxGridView->setCurrentRow(m_kcsp.recNo());
}

void TF_Qcjz::btnSearchClick()
{
    const QString k = tkey2->text().trimmed().toUpper();
    cxGridView->setFilterFields(kSearchFields);
    cxGridView->setFilterText(k);
}

void TF_Qcjz::btnPlAddClick()
{
    DataSet& ds = goods();
    if (ds.isEmpty())
        return;
    gPickedSn = ds.text(QStringLiteral("g_sn"));
    TF_Qcjz_Pl dlg(this, gPickedSn, ckSn());
    runModal(dlg);
    gPickedSn.clear();
    // A cancelled dialog or a batch that added nothing leaves the lists as they are.
    if (dlg.done() > 0) {
        openGoodsOrdered(m_goodsOrder);
        seleGoods();
    }
}

void TF_Qcjz::deleteSelected()
{
    if (m_kcsp.isEmpty())
        return;
    QStringList goods;
    // The codes are copied before the dialog opens, so it does not depend on the list. Row indexes
    // outside the data are skipped.
    for (int r : cxGridView->selectedRows())
        if (r >= 0 && r < m_kcsp.rowCount())
            goods << m_kcsp.textAt(r, QStringLiteral("g_sn"));
    TF_Qcjz_Dele dlg(this, ckSn(), goods);
    runModal(dlg);
    gPickedSn.clear();
    seleGoods();
}

void TF_Qcjz::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        guarded([this] { btnAddClick(); });
        return;
    case Qt::Key_F3:
        guarded([this] { btnModiClick(); });
        return;
    case Qt::Key_F4:
        guarded([this] { btnSearchClick(); });
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// ---- One goods -------------------------------------------------------------------------

TF_Qcjz_Add::TF_Qcjz_Add(QWidget* parent, const QString& btnFlag, const QString& gSn, const QString& ckSn)
    : QDialog(parent), m_flag(btnFlag), m_gSn(gSn), m_ckSn(ckSn)
{
    // Flag "1" adds a new entry; another value changes the existing one. The same test picks the
    // title here, the starting figures below and the function saveValue() calls.
    setObjectName(QStringLiteral("TF_Qcjz_Add"));
    setWindowTitle(btnFlag == QLatin1String("1") ? QStringLiteral("增加期初建账商品") : QStringLiteral("修改期初建账商品"));
    gsn = boldLabel(this, "gsn");
    gname = boldLabel(this, "gname");
    dwname = boldLabel(this, "dwname");
    ckname = boldLabel(this, "ckname");
    tsl = namedEdit(this, "tsl");
    setSlEdit(tsl);
    tcbj = namedEdit(this, "tcbj");
    setJeEdit(tcbj);
    buildForm(this,
              {{QStringLiteral("商品编号："), gsn}, {QStringLiteral("商品名称："), gname},
               {QStringLiteral("单位："), dwname}, {QStringLiteral("仓库："), ckname},
               {QStringLiteral("期初数量："), tsl}, {QStringLiteral("成本单价："), tcbj}},
              {QStringLiteral("说明：成本单价在计算毛利时会用到，建议您正确填写！")}, btnOK, btnCancel,
              [this] { saveValue(); });

    const DataSet goods = openQuerySelect(QStringLiteral("select g_name,dw_name,g_jj from jxc_goods where g_sn=?"), {gSn});
    gsn->setText(gSn);
    gname->setText(goods.text(QStringLiteral("g_name")));
    dwname->setText(goods.text(QStringLiteral("dw_name")));
    ckname->setText(getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {ckSn}));
    if (btnFlag == QLatin1String("1")) {
        tsl->setText(QStringLiteral("0"));
        tcbj->setText(goods.text(QStringLiteral("g_jj")));
    } else {
        const DataSet st = openQuerySelect(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"),
                                           {gSn, ckSn});
        // Fifteen significant digits show the stored figure without the noise of binary fractions:
        // 0.1 + 0.2 appears as 0.3, not 0.30000000000000004.
        tsl->setText(QString::number(st.number(QStringLiteral("kc_sl")), 'g', 15));
        tcbj->setText(QString::number(st.number(QStringLiteral("kc_cbj")), 'g', 15));
    }
    tsl->selectAll();
    tsl->setFocus();
}

void TF_Qcjz_Add::saveValue()
{
    // The editors' texts are read as numbers and bound as values.
    const std::optional<double> q = typedNumber(tsl, 0), c = typedNumber(tcbj, 0);
    // A blank field has become 0 by now, so this catches only text that is no number.
    if (!q || !c) {
        prompt().information(kCaptionSystem, QStringLiteral("请输入正确的数量和成本单价！"));
        return;
    }
    // "nan", "inf" and figures beyond the bound read as numbers too.
    if (!typedAmountsInRange({tsl, tcbj}) || !lineAmountsInRange({*q * *c}))
        return;
    // Both functions answer with a refusal text, empty on success. A refusal leaves the dialog
    // open with the figures typed, so they can be corrected; accept() is reached only after a
    // write.
    const QString refusal =
        m_flag == QLatin1String("1") ? qcjzAdd(m_gSn, m_ckSn, *q, *c) : qcjzModify(m_gSn, m_ckSn, *q, *c);
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return;
    }
    accept();
}

void TF_Qcjz_Add::keyPressEvent(QKeyEvent* e)
{
    if (!dialogKey(this, e, [this] { saveValue(); }))
        QDialog::keyPressEvent(e);
}

// ---- The batch -------------------------------------------------------------------------

TF_Qcjz_Pl::TF_Qcjz_Pl(QWidget* parent, const QString& gSn, const QString& ckSn) : QDialog(parent), m_ckSn(ckSn)
{
    setObjectName(QStringLiteral("TF_Qcjz_Pl"));
    setWindowTitle(QStringLiteral("批量建账"));
    lClass = boldLabel(this, "lClass");
    lCk = boldLabel(this, "lCk");
    comFw = new QComboBox(this);
    comFw->setObjectName(QStringLiteral("comFw"));
    // The order is fixed: btnOKClick() takes index 1 as all goods.
    comFw->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    tsl = namedEdit(this, "tsl", QStringLiteral("1"));
    setSlEdit(tsl);
    buildForm(this,
              {{QStringLiteral("当前类别："), lClass}, {QStringLiteral("仓库："), lCk},
               {QStringLiteral("建账范围："), comFw}, {QStringLiteral("期初数量："), tsl}},
              {QStringLiteral("成本价=预设进价"), QStringLiteral("批量建账时间较长，请耐心等待！")}, btnOK, btnCancel,
              [this] { btnOKClick(); });

    // The window passes the goods picked in its list, and the class is taken from that goods. No
    // row means no class, which btnOKClick() allows for.
    const DataSet c = openQuerySelect(QStringLiteral("select a.gc_sn,b.gc_name from jxc_goods a,jxc_goodsclass b "
                                                     "where a.gc_sn=b.gc_sn and a.g_sn=?"),
                                      {gSn});
    m_gcSn = c.text(QStringLiteral("gc_sn"));
    lClass->setText(c.text(QStringLiteral("gc_name")));
    lCk->setText(getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {ckSn}));
}

void TF_Qcjz_Pl::btnOKClick()
{
    // No value is given for a blank field here, unlike in the dialog for one goods: an empty
    // quantity is refused rather than taken as 0.
    const std::optional<double> q = typedNumber(tsl);
    if (!q) {
        prompt().information(kCaptionSystem, QStringLiteral("请输入正确的期初数量！"));
        return;
    }
    if (!typedAmountsInRange({tsl}))
        return;
    // The class tab's goods always have a class; "全部商品" ignores it.
    const bool all = comFw->currentIndex() == 1;
    // qcjzBatch() is given an empty class to mean all goods. A missing class must not get that
    // far, or the choice of the current class would add the whole catalogue; the dialog closes
    // without writing and m_done is left as it was.
    if (!all && m_gcSn.isEmpty()) {
        accept();
        return;
    }
    // The window reads the result through done() to decide whether to reload.
    m_done = qcjzBatch(m_ckSn, all ? QString() : m_gcSn, *q);
    accept();
}

void TF_Qcjz_Pl::keyPressEvent(QKeyEvent* e)
{
    if (!dialogKey(this, e, [this] { btnOKClick(); }))
        QDialog::keyPressEvent(e);
}

// ---- The delete ------------------------------------------------------------------------

TF_Qcjz_Dele::TF_Qcjz_Dele(QWidget* parent, const QString& ckSn, const QStringList& goods)
    : QDialog(parent), m_ckSn(ckSn), m_goods(goods)
{
    setObjectName(QStringLiteral("TF_Qcjz_Dele"));
    setWindowTitle(QStringLiteral("批量删除期初建账商品"));
    resize(560, 380);
    auto* v = new QVBoxLayout(this);
    auto* r = new QHBoxLayout;
    r->addWidget(new QLabel(QStringLiteral("选中商品数："), this));
    lNum = boldLabel(this, "lNum");
    // The number of codes handed over, not of those that will be deleted; goods with business can
    // still be refused.
    lNum->setText(QString::number(goods.size()));
    r->addWidget(lNum);
    r->addStretch();
    v->addLayout(r);
    v->addWidget(new QLabel(QStringLiteral("已经发生业务的商品不会删除，"), this));
    v->addWidget(new QLabel(QStringLiteral("请确认无误后点击“确认删除”按钮。"), this));
    auto* box = new QGroupBox(QStringLiteral("删除结果提示"), this);
    auto* bv = new QVBoxLayout(box);
    tnote = new QPlainTextEdit(box);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setReadOnly(true);
    bv->addWidget(tnote);
    v->addWidget(box, 1);
    v->addLayout(doc::okExitRow(this, btnOK, btnCancel, QStringLiteral("确认删除(F5)")));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
}

void TF_Qcjz_Dele::btnOKClick()
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除选中期初建账商品信息吗！")))
        return;
    tnote->clear();
    const QcjzDeleted d = qcjzDelete(m_ckSn, m_goods);
    tnote->setPlainText(d.refusals.join(QLatin1Char('\n')));
    // The dialog stays open to show the result. With the list emptied, a second press of the
    // button or F5 does not try the same goods again.
    m_goods.clear();
    prompt().information(kCaptionSystem,
                         QStringLiteral("成功删除：") + QString::number(d.deleted) + QStringLiteral("  个商品信息。"));
}

void TF_Qcjz_Dele::keyPressEvent(QKeyEvent* e)
{
    if (!dialogKey(this, e, [this] { btnOKClick(); }))
        QDialog::keyPressEvent(e);
}

} // namespace velko
