/*
 * Lets the operator collect goods in a staging list and writes them to a document on OK. The left
 * side shows m_goods, which cxPageChange queries by warehouse, party and class and hcjSx narrows
 * by the search text; the right side shows the rows of m_staging. FormActivate runs on each
 * showing and decides whether the target is the document being entered or a saved pending one,
 * which the later steps read from m_pending. The goods editor is told what to do through the
 * globals gOpenMode and gPickedSn, set just before it opens and cleared after it returns.
 */
#include "docframe/docpicker.h"

#include "core/apperror.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/rights.h"
#include "docframe/docgrids.h"
#include "docframe/doclists.h"
#include "docframe/docui.h"
#include "docframe/editablemodel.h"
#include "docframe/pickerparts.h"
#include "docframe/pricerules.h"
#include "docframe/stockpicker.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/wraprow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velko::doc {

// ---- DocPicker ---------------------------------------------------------------------

DocPicker::DocPicker(const DocKind& kind, const DocForms& forms, QWidget* parent)
    : GoodsPicker(kind, parent), m_kind(kind), m_forms(forms)
{
    setObjectName(forms.picker);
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
    goodsSearch(left, sh, Label5, tkey);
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
    goodsGrid->setMultiSelect(true);
    // The model stays bound to m_goods, so later queries reopen that same data set instead of
    // replacing it.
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

    // An edit in the staged grid arrives as a column name and is translated through the kind's tag
    // into a LineField. A column without a tag ends in false before setChange is reached.
    m_stagedModel = new EditableDataSetModel(
        m_staging.rows(),
        [this](qint64 id, const QString& f, const QString& t) {
            const char* tag = fieldTag(m_kind, f);
            LineField lf;
            return tag && lineFieldFromTag(QLatin1String(tag), lf) && m_staging.setChange(id, lf, t);
        },
        this);
    auto staged = stagedCaptions();
    for (auto& [f, c] : staged)
        if (f == QLatin1String("ts_dj"))
            c = m_kind.text("stagedPrice", c);
    m_stagedModel->setCaptions(staged);
    // Filled before stagedBox is called, since the box receives these actions for its buttons.
    m_actions = {[this] { btnSeleClick(); }, [this] { btnModiClick(); }, [this] { btnDelClick(); },
                 [this] { btnOKClick(); }};
    const StagedBox right = stagedBox(this, m_stagedModel, m_staging, m_actions);
    right.box->setMinimumWidth(509);
    cxGrid1View = right.grid;
    btnModi = right.modi;
    btnDel = right.del;
    btnOK = right.ok;
    btnCancel = right.cancel;
    // Whenever the staging rows are read again.
    connect(m_stagedModel, &QAbstractItemModel::modelReset, this,
            [this] { guarded([this] { setStagedColumns(cxGrid1View, m_kind); }); });
    h->addWidget(right.box);

    // With gCsHcj on, the list is narrowed only on Enter; otherwise it follows every change of the
    // text.
    connect(tkey, &QLineEdit::textChanged, this, slot([this] {
                if (!isParaOn(gCsHcj))
                    hcjSx();
            }));
    connect(tkey, &QLineEdit::returnPressed, this, slot([this] {
                // In Enter mode the typed text has not been applied yet, so the filter must run
                // before the remaining rows are counted.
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
    // The grid's key releases go through eventFilter, which turns Enter into a pick.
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
    // With gCsTmzdsc on, a double click stages the goods at once with the default quantity and
    // opens no editor; a quantity of 0 or less is refused. Otherwise it acts like the button.
    connect(goodsGrid, &Grid::rowDoubleClicked, this, slot([this] {
                if (isParaOn(gCsTmzdsc)) {
                    m_staging.beginAdd();
                    const double q = textNum(tsl->text());
                    if (q <= 0) {
                        prompt().information(kCaptionSystem, QStringLiteral("默认添加数量必须大于0！"));
                        return;
                    }
                    // The data set has its own current row, which must be put on the grid's row
                    // before text() reads the goods key.
                    m_goods.moveTo(goodsGrid->currentRow());
                    m_staging.addGoods(m_goods.text(QStringLiteral("g_sn")), q);
                    m_staging.reload();
                } else {
                    btnSeleClick();
                }
            }));
    connect(chkCk, &QCheckBox::toggled, this, slot([this] { cxPageChange(); }));
    connect(chkGhs, &QCheckBox::toggled, this, slot([this] { cxPageChange(); }));
    // Choosing a class first returns to the goods tab, because the resulting list is shown there.
    connect(DBTreeView, &QTreeWidget::currentItemChanged, this, slot([this] {
                cxPage->setCurrentIndex(0);
                cxPageChange();
            }));
    connect(btnAdd, &QPushButton::clicked, this, slot([this] {
                // Cleared first, so a key found after the form returns belongs to goods picked or
                // created in it; the editor then opens for those goods. Without a key the editor
                // is skipped, but both lists are still read again.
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
    // Sorting is done by the database: the order goes into the kept statement, which runs again
    // with the same parameters, and the search filter is then put back on. `done` turns true only
    // after the last step, so an interrupted sort is reported as not done.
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

DocPicker::~DocPicker()
{
    // The filter goes before the children are taken down, because eventFilter uses goodsGrid and
    // events may still arrive during the teardown. The pointer is cleared afterwards for whatever
    // the base destructors still send.
    goodsGrid->view()->removeEventFilter(this);
    takeDownChildWidgets(this);
    goodsGrid = nullptr;
}

DocEntry* DocPicker::entry() const
{
    // Null without a host, so callers test the result before using it.
    DocHost* w = host();
    return w ? &w->servedEntry() : nullptr;
}

void DocPicker::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Resetting then would wipe the search text and reopen the staging rows in the
    // middle of the work.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void DocPicker::FormActivate()
{
    // Everything a former showing left behind is reset here, as the dialog object may be shown
    // again. The staging rows are opened and the target document is set before the one call of
    // cxPageChange that loads the goods.
    m_closingByOk = false;
    m_enterMarker = false;
    Label5->setText(isParaOn(gCsHcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                     : QStringLiteral("输入商品编号或名称查询商品："));
    tkey->clear();
    tkey->setFocus();
    gDlgFlag = QStringLiteral("1");
    fillGoodsClassTree(DBTreeView, false);
    cxPage->setCurrentIndex(0);
    // Signals are blocked because toggled would run cxPageChange before the target document is
    // known. With gCsCgyh at "1" the warehouse filter is switched on and cannot be turned off.
    chkCk->blockSignals(true);
    chkCk->setChecked(gCsCgyh == QLatin1String("1"));
    chkCk->setEnabled(gCsCgyh != QLatin1String("1"));
    chkCk->blockSignals(false);
    chkGhs->blockSignals(true);
    chkGhs->setChecked(false);
    chkGhs->blockSignals(false);
    m_staging.open();
    // Cleared so that no header of an earlier showing remains when neither a host nor an entry is
    // found.
    m_staging.header = nullptr;
    // The mode text decides the target: for a kind with tag `xx`, `xxsh` means a saved pending
    // document and any other value the document being entered.
    m_pending = gDjMode == m_kind.tag + QStringLiteral("sh");
    if (m_pending) {
        if (DocHost* w = host()) {
            m_staging.setDocNumber(w->pendingDjh());
            // The header is loaded into a member because m_staging keeps a pointer to it, which
            // must stay valid after this method returns.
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

// Runs the goods query again for the current filters and then sets the grid's columns up anew.
// Call it whenever a filter other than the search text changes; for the search text hcjSx is
// enough.
void DocPicker::cxPageChange()
{
    GoodsListFilter f;
    if (m_pending) {
        if (DocHost* w = host()) {
            const QString djh = w->pendingDjh();
            // For a pending document, warehouse and party are looked up by its number on each
            // call; for one being entered they come from its live header.
            f.ckSn = headValue(m_kind, djh, QStringLiteral("ck_sn"));
            f.ghsSn = headValue(m_kind, djh, m_kind.partyCol);
        }
    } else if (DocEntry* e = entry()) {
        f.ckSn = e->header.ckSn;
        f.ghsSn = e->header.partySn;
    }
    // Both keys are handed over in any case, and these flags say whether the query should restrict
    // by them.
    f.byWarehouse = chkCk->isChecked();
    f.bySupplier = chkGhs->isChecked();
    // Without a current class the key stays empty.
    if (QTreeWidgetItem* it = DBTreeView->currentItem())
        f.classSn = it->data(0, Qt::UserRole).toString();
    // A kind may bring its own goods query; both ways fill m_sql, which the sort handler later
    // changes and runs again.
    if (m_kind.goodsList)
        m_kind.goodsList(f, m_sql);
    else
        m_sql = goodsListSql(m_kind, f);
    gDlgFlag = m_sql.mode;
    m_goods.open(m_sql.sql(), m_sql.params);
    // The query may return more fields than the operator should see, so everything outside this
    // list is hidden. A new visible column has to be added here as well as to the captions and
    // widths.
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
    // The freshly opened rows need the search text applied again.
    hcjSx();
}

void DocPicker::hcjSx()
{
    // Narrows the rows already opened and leaves the statement alone, which makes it cheap enough
    // to run at each keystroke.
    m_goods.setFilter(goodsSearchFilter(tkey->text()));
}

// Several selected rows are staged in one batch with the default quantity, without the editor or
// the duplicate question. A single row goes through the editor, where its details are entered.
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
    // With nothing selected the current row counts; a negative index means there is none.
    const int r = rows.isEmpty() ? goodsGrid->currentRow() : rows.first();
    if (r < 0)
        return;
    gPickedSn = m_goods.textAt(r, QStringLiteral("g_sn"));
    // The question appears only for kinds that ask for it and goods already staged. Declining
    // clears the key, so no later form finds it.
    if (m_kind.pickerAsksDuplicate && m_staging.isDuplicate(gPickedSn) &&
        !prompt().question(kCaptionRemind, QStringLiteral("该商品已添加，需要重复添加吗？"))) {
        gPickedSn.clear();
        return;
    }
    // The kind's tag and the suffix `_add` tell the editor to stage new goods. Its result is seen
    // only after the reload, and both globals are cleared so that the next form does not inherit
    // them.
    gOpenMode = m_kind.tag + QStringLiteral("_add");
    openForm(m_forms.editor, this, m_kind.editorCaption);
    m_staging.reload();
    tkey->setFocus();
    gOpenMode.clear();
    gPickedSn.clear();
}

// Works like the single pick above, but with the suffix `_modi` and the goods key of the current
// staged row.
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
    // Deletes by the row's id, not by the goods key, so goods staged twice lose only the chosen
    // row.
    m_staging.deleteRow(rows.value(QStringLiteral("id")).toLongLong());
}

void DocPicker::btnRDelAllClick()
{
    if (!m_staging.hasRows())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前全部商品吗！")))
        return;
    m_staging.deleteAll();
}

// Picks on the release of Enter, not on its press. Enter in the search box moves the focus to the
// grid, so its release arrives here: the marker absorbs it, and the next Enter picks.
bool DocPicker::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyRelease && goodsGrid && o == goodsGrid->view()) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (m_enterMarker)
                m_enterMarker = false;
            else
                guarded([this] { btnSeleClick(); });
            return true;
        }
        // Another key's release drops the marker, so one whose Enter release never arrived does
        // not swallow a later pick.
        m_enterMarker = false;
    }
    return QDialog::eventFilter(o, e);
}

// False only when commitTo returns a negative number for the pending document; every other path
// returns true.
bool DocPicker::commitStaged()
{
    if (m_pending) {
        if (DocHost* w = host()) {
            const QString djh = w->pendingDjh();
            if (!djh.isEmpty())
                return m_staging.commitTo(djh) >= 0;
        }
    } else if (DocEntry* e = entry()) {
        m_staging.commit(*e);
    }
    return true;
}

void DocPicker::btnOKClick()
{
    if (m_pending) {
        // A document approved or deleted meanwhile keeps the picker open with its rows.
        if (!commitStaged())
            return;
    } else if (DocEntry* e = entry()) {
        // The rows are committed to the entry first, so the host is told of the picked lines when
        // they are already there.
        m_staging.commit(*e);
        if (DocHost* w = host())
            w->linesPicked();
    }
    // Set before close() so that it already holds while the dialog closes; FormActivate resets it
    // at the next showing.
    m_closingByOk = true;
    close();
}

// FormActivate and cxPageChange set this global, and it must not outlast the dialog.
void DocPicker::closed() { gDlgFlag.clear(); }

} // namespace velko::doc
