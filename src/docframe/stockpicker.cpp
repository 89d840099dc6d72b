/*
 * Lets the user pick goods of one warehouse into a staged list and hands that list to a document.
 * FormActivate prepares each showing: it asks the parent window for the target, fills the class
 * tree, loads the first list and opens the staging. The goods come in two lists, 0 for the whole
 * warehouse and 1 for the class chosen in the tree, and an index of 0 or 1 means the same list
 * throughout. Goods reach the staging through the line editor, a batch or quickAdd, and btnOKClick
 * commits them to the entry or the pending document.
 */
#include "docframe/stockpicker.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/navigation.h"
#include "core/params.h"
#include "docframe/docui.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/numtext.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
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

// Holds one picker per kind, keyed by the address of the DocKind. of() therefore finds a picker
// only when given the very object it was built with, not an equal copy.
QHash<const DocKind*, StockPicker*>& openPickers()
{
    static QHash<const DocKind*, StockPicker*> p;
    return p;
}

// The goods columns a list reads: what the grids show and search, not the whole goods row.
const QString kListCols = QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,"
                                         "a.g_sj,a.g_kc,b.kc_sl,b.ck_sn,b.kc_cbj");

} // namespace

// Builds the statement and its values side by side. For warehouse "01", class "0102" and
// inStockOnly the conditions end in b.ck_sn=?, b.kc_sl>0, a.gc_sn=?, with the values "01", "0102"
// in that order. An empty classSn leaves the class condition out and so gives every class.
BoundSql stockGoodsSql(const QString& ckSn, const QString& classSn, const QString& orderBy, bool inStockOnly)
{
    BoundSql s;
    s.sql = QStringLiteral("select %1 from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                           "a.g_sn<>'00000000' and b.ck_sn=?")
                .arg(kListCols);
    s.params << ckSn;
    if (inStockOnly)
        s.sql += QStringLiteral(" and b.kc_sl>0");
    if (!classSn.isEmpty()) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << classSn;
    }
    // orderBy goes in as plain text, not as a bound value, so it has to be an expression made by
    // the program, such as the result of stockGoodsSortExpr.
    s.sql += QStringLiteral(" order by ") + orderBy;
    return s;
}

QString stockGoodsSortExpr(const QString& field, bool descending)
{
    // Checked first, because the name becomes part of the statement's text.
    requireSqlName(field);
    const bool stockRow = QStringList{QStringLiteral("kc_sl"), QStringLiteral("kc_cbj"), QStringLiteral("ck_sn")}.contains(
        field, Qt::CaseInsensitive);
    // The query joins two tables, so the column needs the right alias: kc_sl descending gives
    // "b.kc_sl desc", g_name ascending gives "a.g_name".
    const QString e = (stockRow ? QStringLiteral("b.") : QStringLiteral("a.")) + field;
    return descending ? e + QStringLiteral(" desc") : e;
}

void fillGoodsClassTree(QTreeWidget* tree, bool selectFirstLeaf)
{
    // Clearing the tree and setting its current item would otherwise signal currentItemChanged and
    // could load a list while the tree is half built.
    const QSignalBlocker block(tree);
    tree->clear();
    const DataSet cls = openQuerySelect(QStringLiteral("select gc_key,gc_pid,gc_name,gc_sn from jxc_goodsclass where "
                                                       "gc_pid<>0 order by gc_key"));
    QHash<QString, QTreeWidgetItem*> byKey;
    QList<QTreeWidgetItem*> inOrder;
    for (int i = 0; i < cls.rowCount(); ++i) {
        auto* it = new QTreeWidgetItem(QStringList{cls.textAt(i, "gc_name")});
        it->setData(0, Qt::UserRole, cls.textAt(i, "gc_sn"));
        byKey.insert(cls.textAt(i, "gc_key"), it);
        inOrder << it;
        // A parent is found only if its gc_key sorted before the child's. Classes whose parent is
        // not in the result, such as those right under a gc_pid=0 row that the query leaves out,
        // go to the top level.
        if (QTreeWidgetItem* p = byKey.value(cls.textAt(i, "gc_pid")))
            p->addChild(it);
        else
            tree->addTopLevelItem(it);
    }
    tree->setCurrentItem(nullptr);
    // Walks inOrder because the hash keeps no order. With class A holding B and C, A has children
    // and is passed over, and B is chosen.
    if (selectFirstLeaf)
        for (QTreeWidgetItem* it : inOrder)
            if (it->childCount() == 0) {
                tree->setCurrentItem(it);
                break;
            }
}

void showGoodsListMenu(const QPoint& at, const std::function<void()>& add)
{
    // The menu can be local: exec() returns only once it has closed.
    QMenu m;
    QObject::connect(m.addAction(QStringLiteral("加入选中商品(&Z)")), &QAction::triggered, &m, guardedSlot(add));
    m.exec(at);
}

void showStagedMenu(const QPoint& at, const std::function<void()>& modi, const std::function<void()>& del,
                    const std::function<void()>& delAll)
{
    QMenu m;
    QObject::connect(m.addAction(QStringLiteral("修改(&X)")), &QAction::triggered, &m, guardedSlot(modi));
    QObject::connect(m.addAction(QStringLiteral("删除(&Y)")), &QAction::triggered, &m, guardedSlot(del));
    QObject::connect(m.addAction(QStringLiteral("删除全部(&Z)")), &QAction::triggered, &m, guardedSlot(delAll));
    m.exec(at);
}

StockPicker::StockPicker(const DocKind& kind, StockPickerSpec spec, QWidget* parent)
    : GoodsPicker(kind, parent), m_kind(kind), m_spec(std::move(spec))
{
    // A later picker of the same kind takes over this slot; the destructor allows for that.
    openPickers().insert(&kind, this);
    resize(1240, 660);
    auto* h = new QHBoxLayout(this);
    auto* left = new QGroupBox(QStringLiteral("查询商品列表"), this);
    auto* lv = new QVBoxLayout(left);
    lv->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), left));
    lv->addWidget(new QLabel(QStringLiteral("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选"), left));
    auto* sh = new QHBoxLayout;
    goodsSearch(left, sh, Label5, tkey);
    auto* qtyLabel = new QLabel(QStringLiteral("默认添加数量："), left);
    tsl = new QLineEdit(left);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setMaximumWidth(80);
    setSlEdit(tsl);
    sh->addWidget(qtyLabel);
    sh->addWidget(tsl);
    qtyLabel->setVisible(m_spec.defaultQuantity && m_spec.quantityBox);
    // Hidden rather than left out, so that tsl exists for every kind and FormActivate can set its
    // text.
    tsl->setVisible(m_spec.defaultQuantity && m_spec.quantityBox);
    btnSele = docButton(left, "btnSele", QStringLiteral("加入所选商品"));
    sh->addWidget(btnSele);
    lv->addLayout(sh);

    cxPage = new QTabWidget(left);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    auto makeList = [this](QWidget* in, int i, const char* name) {
        auto* g = new Grid(in);
        g->setObjectName(QLatin1String(name));
        g->setMultiSelect(true);
        g->setAutoColumnWidth(false);
        // The model is tied to m_list[i], so the grid and the data set must keep the same index: 0
        // for the plain list, 1 for the one beside the tree.
        m_listModel[i] = new DataSetModel(m_list[i], this);
        g->setModel(m_listModel[i]);
        return g;
    };
    auto* t1 = new QWidget;
    auto* t1l = new QVBoxLayout(t1);
    cxGridView = makeList(t1, 0, "cxGridView");
    t1l->addWidget(cxGridView);
    auto* t2 = new QSplitter(Qt::Horizontal);
    DBTreeView = new QTreeWidget(t2);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->setHeaderHidden(true);
    DBTreeView->setStyleSheet(QStringLiteral("QTreeView::item:selected { color: red; font-weight: bold; }"));
    cxGridGoods2View = makeList(t2, 1, "cxGridGoods2View");
    t2->addWidget(DBTreeView);
    t2->addWidget(cxGridGoods2View);
    t2->setStretchFactor(1, 1);
    t2->setSizes({180, 520});
    cxPage->addTab(t1, QStringLiteral("商品清单"));
    cxPage->addTab(t2, QStringLiteral("商品列表"));
    lv->addWidget(cxPage, 1);
    h->addWidget(left, 1);

    m_stagedModel = new DataSetModel(m_staging.rows(), this);
    m_actions = {[this] { btnSeleClick(); }, [this] { btnModiClick(); }, [this] { btnDelClick(); },
                 [this] { btnOKClick(); }};
    const StagedBox right = stagedBox(this, m_stagedModel, m_staging, m_actions);
    m_right = right.box;
    m_right->setFixedWidth(m_spec.stagedWidth);
    cxGrid1View = right.grid;
    btnModi = right.modi;
    btnDel = right.del;
    btnOK = right.ok;
    btnCancel = right.cancel;
    h->addWidget(m_right);

    // With gCsHcj on, typing does not filter and the user has to press Enter, as the text of
    // Label5 says.
    connect(tkey, &QLineEdit::textChanged, this, guardedSlot([this] {
                if (!isParaOn(gCsHcj))
                    hcjSx();
            }));
    connect(tkey, &QLineEdit::returnPressed, this, guardedSlot([this] {
                hcjSx();
                goodsGrid()->view()->setFocus();
            }));
    connect(btnSele, &QPushButton::clicked, this, guardedSlot([this] { btnSeleClick(); }));
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this] { cxPageChange(); }));
    connect(DBTreeView, &QTreeWidget::currentItemChanged, this, guardedSlot([this] {
                // While the plain list is in front a change of class loads nothing; cxPageChange
                // reads the class when the second tab is chosen.
                if (cxPage->currentIndex() == 1)
                    cxPageChange();
            }));
    for (int i = 0; i < 2; ++i) {
        Grid* g = i == 0 ? cxGridView : cxGridGoods2View;
        connect(g, &Grid::rowDoubleClicked, this, guardedSlot([this] {
                    // gCsTmzdsc makes a double click stage the goods at once, without opening the
                    // editor.
                    if (isParaOn(gCsTmzdsc))
                        quickAdd();
                    else
                        btnSeleClick();
                }));
        connect(g, &Grid::currentRowChanged, this, [this, i](int r) { m_list[i].moveTo(r); });
        connect(g, &Grid::contextMenuRequested, this,
                [this](const QPoint& at) { showGoodsListMenu(at, [this] { btnSeleClick(); }); });
        g->setSortHandler([this, i](const QString& field, Qt::SortOrder order) {
            // Becomes true only after loadList has returned, so a load that fails is reported to
            // the grid as not sorted.
            bool done = false;
            guarded([&] {
                loadList(i, stockGoodsSortExpr(field, order == Qt::DescendingOrder));
                done = true;
            });
            return done;
        });
    }
    connect(cxGrid1View, &Grid::contextMenuRequested, this, [this](const QPoint& at) {
        showStagedMenu(at, [this] { btnModiClick(); }, [this] { btnDelClick(); }, [this] { btnDelAllClick(); });
    });
    // A reset means the staged rows were read anew, so their captions, formats and footers are put
    // on again.
    connect(m_stagedModel, &QAbstractItemModel::modelReset, this, [this] { guarded([this] { showColumnsNow(); }); });
}

StockPicker::~StockPicker()
{
    // Another picker of the same kind may have replaced this one; its entry must stay.
    if (openPickers().value(&m_kind) == this)
        openPickers().remove(&m_kind);
}

StockPicker* StockPicker::of(const DocKind& kind) { return openPickers().value(&kind); }

DataSet& StockPicker::goods() { return m_list[cxPage->currentIndex() == 1 ? 1 : 0]; }

Grid* StockPicker::goodsGrid() const { return cxPage->currentIndex() == 1 ? cxGridGoods2View : cxGridView; }

void StockPicker::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Preparing again then would clear the search key and reload the lists in the middle
    // of the work.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Up to a width of 1300 the box keeps stagedWidth; beyond that it gets half the width less 100, so
// 1400 gives 600. The null test covers a resize that arrives before the box is built.
void StockPicker::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // A wide window gives the staged rows half of it.
    if (m_right)
        m_right->setFixedWidth(width() <= 1300 ? m_spec.stagedWidth : width() / 2 - 100);
}

void StockPicker::FormActivate()
{
    m_closingByOk = false;
    m_staging.beginAdd();
    tkey->clear();
    tkey->setFocus();
    Label5->setText(isParaOn(gCsHcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                     : QStringLiteral("输入商品编号或名称查询商品："));
    // Reset first, so that a parent which is no PickHost does not leave the target of an earlier
    // showing in place.
    m_target = {};
    if (auto* host = dynamic_cast<PickHost*>(parentWidget()))
        m_target = host->pickTarget();
    m_staging.setDocNumber(m_target.entry ? m_target.entry->djh() : m_target.djh);
    m_staging.setWarehouse(m_target.head().ckSn);
    // A pointer to the target's head, not a copy, so it has to be set again whenever m_target
    // changes. Number, warehouse and header are all in place before m_staging.open() below.
    m_staging.header = &m_target.head();
    {
        // Going back to the first tab would otherwise run cxPageChange and load the list here as
        // well as in loadList(0) below.
        const QSignalBlocker block(cxPage);
        cxPage->setCurrentIndex(0);
    }
    fillGoodsClassTree(DBTreeView, true);
    DBTreeView->expandAll();
    m_order[0] = m_order[1] = m_spec.orderBy;
    loadList(0, m_spec.orderBy);
    m_staging.open();
    tsl->setText(QStringLiteral("1"));
}

void StockPicker::loadList(int tab, const QString& orderBy)
{
    // Remembered per list, so that changing the tab or the class keeps the sort the user chose.
    m_order[tab] = orderBy;
    QString cls;
    if (tab == 1) {
        if (QTreeWidgetItem* it = DBTreeView->currentItem())
            cls = it->data(0, Qt::UserRole).toString();
        // No class chosen means an empty list. An empty class passed on to stockGoodsSql would
        // bring the whole warehouse instead.
        if (cls.isEmpty()) {
            m_list[1].close();
            showColumnsNow();
            return;
        }
    }
    // Goods without stock are left out only if the spec asks for it and gCsKc is off.
    const BoundSql s =
        stockGoodsSql(m_target.head().ckSn, cls, orderBy, m_spec.inStockUnlessNegative && !isParaOn(gCsKc));
    m_list[tab].open(s.sql, s.params);
    Grid* g = tab == 1 ? cxGridGoods2View : cxGridView;
    QList<QPair<QString, QString>> caps;
    for (const auto& c : m_spec.goodsColumns)
        caps << c;
    showColumns(g, caps);
    // Fixed widths: fitting 50,000 rows would cost seconds.
    for (const auto& [f, c] : caps)
        g->setColumnWidth(f, f == QLatin1String("g_name") ? 170 : 80);
    setSlColumn(g, QStringLiteral("kc_sl"));
    for (const char* f : {"g_jj", "g_sj", "kc_cbj"})
        setJeColumn(g, QLatin1String(f));
    g->setFooterText(QStringLiteral("g_sn"), m_spec.countCaption);
    g->setFooterCount(QStringLiteral("g_name"));
    showColumnsNow();
    // Comes last, so that the newly read rows obey the key still standing in tkey.
    hcjSx();
}

void StockPicker::showColumnsNow()
{
    QList<QPair<QString, QString>> caps;
    for (const auto& c : m_kind.staging.columns)
        caps << c;
    // Until the staged rows have been opened the grid has no g_sn column, and there is nothing to
    // caption yet.
    if (!caps.isEmpty() && cxGrid1View->sourceColumn(QStringLiteral("g_sn")) >= 0) {
        showColumns(cxGrid1View, caps);
        // The ts_ columns get the format of setJeColumn, except ts_sl, which has its own format
        // and footer below, and ts_note.
        for (const auto& [f, c] : caps)
            if (f.startsWith(QLatin1String("ts_")) && f != QLatin1String("ts_sl") && f != QLatin1String("ts_note"))
                setJeColumn(cxGrid1View, f);
        setSlColumn(cxGrid1View, QStringLiteral("ts_sl"));
        setSlFooter(cxGrid1View, QStringLiteral("ts_sl"));
        cxGrid1View->setFooterCount(caps.first().first, QStringLiteral("记录数:"));
    }
    for (Grid* g : {cxGridView, cxGridGoods2View, cxGrid1View})
        g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    // Runs after the general settings, so the kind's hook can override them.
    if (m_spec.columns)
        for (Grid* g : {cxGridView, cxGridGoods2View})
            m_spec.columns(*g, *cxGrid1View);
}

void StockPicker::cxPageChange()
{
    const int tab = cxPage->currentIndex() == 1 ? 1 : 0;
    loadList(tab, m_order[tab].isEmpty() ? m_spec.orderBy : m_order[tab]);
}

void StockPicker::hcjSx()
{
    const QString key = tkey->text().trimmed().toUpper();
    // Both lists are filtered, not just the visible one, so they agree on the key.
    for (DataSet& ds : m_list)
        ds.setFilter(goodsSearchFilter(key));
}

void StockPicker::btnSeleClick()
{
    m_staging.beginAdd();
    DataSet& ds = goods();
    if (ds.isEmpty())
        return;
    const QList<int> rows = goodsGrid()->selectedRows();
    // Several selected rows are staged as a batch without the editor, each with the quantity typed
    // in tsl, or 1 where the kind has no quantity box. A single row goes to the editor, and so
    // does the first of several when defaultQuantity is off.
    if (m_spec.defaultQuantity && rows.size() > 1) {
        QStringList sns;
        for (int r : rows)
            sns << ds.textAt(r, QStringLiteral("g_sn"));
        // The staged list shows each goods as the batch goes on.
        m_staging.addBatch(sns, m_spec.quantityBox ? textNum(tsl->text()) : 1.0);
        return;
    }
    // Without a selection the current row counts; -1 means there is none.
    const int r = rows.isEmpty() ? goodsGrid()->currentRow() : rows.first();
    if (r < 0)
        return;
    const QString gSn = ds.textAt(r, QStringLiteral("g_sn"));
    // Asked before the editor opens, so nobody fills in a line that would then be refused.
    if (m_staging.refusesDuplicate(gSn))
        return;
    openEditor(QStringLiteral("_add"), gSn);
}

void StockPicker::quickAdd()
{
    m_staging.beginAdd();
    DataSet& ds = goods();
    const int r = goodsGrid()->currentRow();
    if (ds.isEmpty() || r < 0)
        return;
    const double q = m_spec.defaultQuantity && m_spec.quantityBox ? textNum(tsl->text()) : 1.0;
    // A typed 0 ends here with a message and nothing is staged.
    if (q <= 0) {
        prompt().information(kCaptionSystem, QStringLiteral("默认添加数量必须大于0！"));
        return;
    }
    m_staging.addGoods(ds.textAt(r, QStringLiteral("g_sn")), q);
    m_staging.reload();
}

// Goods and mode reach the editor through the globals gPickedSn and gOpenMode, the latter being
// the kind's tag followed by "_add" or "_modi". They are set before openForm and emptied after it,
// so no later form finds them. The editor stages its row itself, and the reload then shows it.
void StockPicker::openEditor(const QString& mode, const QString& gSn)
{
    gPickedSn = gSn;
    gOpenMode = m_kind.tag + mode;
    openForm(m_spec.editorForm, this, m_kind.editorCaption);
    gOpenMode.clear();
    gPickedSn.clear();
    m_staging.reload();
    tkey->setFocus();
}

void StockPicker::btnModiClick()
{
    if (m_staging.rows().isEmpty())
        return;
    openEditor(QStringLiteral("_modi"), m_staging.rows().text(QStringLiteral("g_sn")));
}

void StockPicker::btnDelClick()
{
    const qint64 id = m_staging.currentId();
    // An id of 0 means no current row, and the question is not asked.
    if (id == 0 || !prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    m_staging.deleteRow(id);
}

void StockPicker::btnDelAllClick()
{
    if (!m_staging.hasRows() || !prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前全部商品吗！")))
        return;
    m_staging.deleteAll();
}

bool StockPicker::commit()
{
    // An open entry takes the rows directly. Otherwise they go to the pending document djh, and
    // with neither there is nothing to write and OK simply closes.
    if (m_target.entry) {
        m_staging.commit(*m_target.entry);
        return true;
    }
    if (m_target.djh.isEmpty())
        return true;
    // One approved or deleted meanwhile by another PC takes none.
    return m_staging.commitTo(m_target.djh) >= 0;
}

void StockPicker::btnOKClick()
{
    // On a refusal the window stays open and the staged rows can still be seen.
    if (!commit())
        return;
    // Set before close(), which delivers the close event at once; FormActivate resets it for the
    // next showing.
    m_closingByOk = true;
    close();
}

} // namespace velko::doc
