/*
 * Builds the goods list window, with a class tree beside the grid, and starts what can be done to
 * goods from there. Queries go through listSql, whose text comes from goodsListQuery. A class or a
 * search key narrows the list either by a new query or by filtering the loaded rows, depending on
 * searchOnEnter(). selectGoods drops the class filter before it queries, while a bare selectData
 * keeps it. Dialogs get their input through shared globals or goodsListPick(), which must be
 * filled before the form opens. Price tags are queried afresh, and their barcodes are checked
 * before the report gets its rows.
 */
#include "masterdata/spxxgl.h"
#include "masterdata/goodsbatch.h"

#include "core/apperror.h"
#include "core/classtree.h"
#include "core/datamodule.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/picturestore.h"
#include "masterdata/goods.h"
#include "masterdata/spxxgl_add.h"
#include "platform/barcode.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velko {

namespace {

// Field names in the columns must match what the query delivers, because sorting, footers and the
// column switches in FormActivate all address a column by its field name.
ListSpec spxxglSpec()
{
    ListSpec s;
    s.title = QStringLiteral("商品信息管理");
    s.layoutName = QStringLiteral("spxxgl");
    s.searchLabel = QStringLiteral("输入商品相关信息查询商品(F6)：");
    s.searchHint = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
    s.filterFields = {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn"), QStringLiteral("gg_name"),
                      QStringLiteral("g_sptm"), QStringLiteral("color_name")};
    s.focusKey = Qt::Key_F6;
    // Field names are plain ASCII and read as Latin-1, while captions hold Chinese text and must
    // be decoded as UTF-8.
    auto c = [](const char* f, const char* cap) { return qMakePair(QString::fromLatin1(f), QString::fromUtf8(cap)); };
    s.columns = {c("g_sn", "商品编码"), c("g_name", "商品名称"), c("gc_name", "商品类别"), c("g_jy", "禁用"),
                 c("g_iszp", "赠品"), c("dw_name", "单位"), c("gg_name", "规格型号"), c("color_name", "颜色"),
                 c("hj_name", "所在货架"), c("g_zdkc", "最低库存"), c("g_kc", "当前库存"), c("dw_name2", "单位2"),
                 c("fzkc", "单位2库存"), c("g_zhxs", "转换系数"), c("g_jj", "预设进价"), c("g_sj", "预设售价"),
                 c("g_lsj", "零售价"), c("g_sj1", "一级价格"), c("g_sj2", "二级价格"), c("g_sj3", "三级价格"),
                 c("g_sj4", "四级价格"), c("g_sj5", "五级价格"), c("g_gdcbj", "销售成本价"), c("g_tc", "提成"),
                 c("g_sptm", "商品条码"), c("g_jm", "名称简码"), c("g_sccs", "生产厂商"), c("g_bz", "备注")};
    s.countField = QStringLiteral("g_name");
    s.countLabelField = QStringLiteral("g_sn");
    s.countLabel = QStringLiteral("商品合计:");
    s.size = QSize(1280, 720);
    return s;
}

} // namespace

// Builds the side panel, the check boxes, the actions and the floating picture, then connects
// them. State that depends on parameters or rights is left to FormActivate, which sets it again on
// every activation.
TF_Spxxgl::TF_Spxxgl(QWidget* parent) : ListWindow(spxxglSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl"));
    // Left: the class group.
    auto* left = new QGroupBox(QStringLiteral("商品类别"));
    auto* ll = new QVBoxLayout(left);
    auto* cs = new QHBoxLayout;
    tclass = new QLineEdit(left);
    tclass->setObjectName(QStringLiteral("tclass"));
    auto* btnClassSearch = new QPushButton(QStringLiteral("查找"), left);
    btnClassSearch->setAutoDefault(false);
    cs->addWidget(new QLabel(QStringLiteral("类别名称："), left));
    cs->addWidget(tclass, 1);
    cs->addWidget(btnClassSearch);
    ll->addLayout(cs);
    tree = new ClassTree(ClassTree::MenuStyle::List, left);
    ll->addWidget(tree, 1);
    auto* hint = new QLabel(QStringLiteral("单击右键,在弹出菜单中选择不同\n菜单项进行类别的添加,删除,修改\n等操作"), left);
    hint->setStyleSheet(QStringLiteral("color:#2050a0"));
    ll->addWidget(hint);
    left->setFixedWidth(250);
    setSidePanel(left);
    setGridTitle(QStringLiteral("商品列表"));

    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), this);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    chkPic = new QCheckBox(QStringLiteral("单击显示图片"), this);
    searchRow()->addWidget(chkJy);
    searchRow()->addWidget(chkPic);
    auto* gridHint = new QLabel(QStringLiteral("在右键菜单中禁用商品信息，打印商品信息"), this);
    gridHint->setStyleSheet(QStringLiteral("color:#2050a0"));
    searchRow()->addWidget(gridHint);

    // Either caption may be empty: "copy" has only a menu text and "export" only a button text.
    // The key is what menuAction(), button() and setModifyAction() look the action up by later.
    auto act = [this](const char* key, const char* button, const char* menu, bool rows, bool sep, std::function<void()> f) {
        addAction({QString::fromLatin1(key), QString::fromUtf8(button), QString::fromUtf8(menu), rows, sep, std::move(f)});
    };
    // The batch tools read the current goods, the selection and the tree's class from the hand-off.
    auto pick = [this] {
        GoodsListPick& p = goodsListPick();
        // The reset matters because treeClassKey is assigned only when the tree has a current
        // class; without it the key of an earlier call would survive.
        p = {};
        p.currentId = currentText(QStringLiteral("id"));
        p.currentSn = currentText(QStringLiteral("g_sn"));
        p.currentName = currentText(QStringLiteral("g_name"));
        p.currentJm = currentText(QStringLiteral("g_jm"));
        p.currentClassSn = currentText(QStringLiteral("gc_sn"));
        p.selectedIds = selectedIds();
        for (int r : selectedRows())
            p.selectedCodes << dataSet().textAt(r, QStringLiteral("g_sn"));
        if (const auto c = tree->currentClass())
            p.treeClassKey = c->key;
    };
    auto batch = [this, pick](const char* form, const char* label) {
        // The returned handler fills the hand-off at the moment of the click, so the dialog sees
        // the row and selection of that moment. Capturing the bare char pointers works because
        // callers pass string literals. The list is queried again whatever the dialog returned.
        return [this, pick, form, label] {
            pick();
            openForm(QString::fromLatin1(form), this, QString::fromUtf8(label));
            selectGoods();
        };
    };
    act("add", "增加", "增加(&I)", false, false, [this] { btnAdd2Click(); });
    act("modi", "修改", "修改(&L)", true, false, [this] { btnModi2Click(); });
    act("dele", "删除", "删除(&M)", true, false, [this] { btnDele2Click(); });
    act("copy", "", "复制(&N)", true, true, [this] { btnCopyClick(); });
    act("paste", "", "粘贴(&O)", false, false, [this] { btnPasteClick(); });
    act("class", "", "修改类别(&P)", true, true, [this] { btnClassModiClick(); });
    act("batchdele", "", "批量删除(&Q)", true, false, batch("TF_Spxxgl_Dele", "批量删除商品"));
    act("zdkc", "", "修改最低库存(&R)", true, false, batch("TF_Spxxgl_Zdkc", "批量设置库存下限"));
    act("forbid", "", "禁用(&S)", true, true, [this] { btnForbidClick(); });
    act("batchforbid", "", "批量禁用(&T)", true, false, [this] { btnBatchForbidClick(); });
    act("jm", "", "修改简码(&U)", true, true, batch("TF_Spxxgl_JmModi", "简码修改"));
    act("showclass", "", "显示该类别商品(&V)", true, false, [this] { btnShowClassClick(); });
    act("pfj", "", "批量定义批发价(&W)", true, false, batch("TF_Spxxgl_Pfj", "批量定义批发价"));
    act("gdcbj", "", "预设进价作为销售成本价(&G)", false, false, [this] { btnFixedCostClick(true); });
    act("ungdcbj", "", "取消预设进价作为销售成本价(&H)", false, false, [this] { btnFixedCostClick(false); });
    act("tagsel", "", "打印被选择商品的标价签(&X)", true, true, [this] { printTags(false); });
    act("tagall", "", "打印所有商品的标价签(&Y)", true, false, [this] { printTags(true); });
    act("print", "", "打印商品信息(&Z)", true, false, [this] { printGoods(); });
    act("pic", "", "查看图片(&D)", true, false, [this] { btnPicClick(); });
    act("import", "导入", "", false, false, [this] { openForm(QStringLiteral("TF_Spxxgl_Import"), this, QStringLiteral("商品导入")); selectGoods(); });
    act("export", "导出", "", true, false, [this] { exportList(); });
    act("cppl", "产品配料", "", false, false, [this] { openForm(QStringLiteral("TF_Cppl"), this, QStringLiteral("产品配料")); });
    act("exit", "退出", "", false, false, [this] { reject(); });
    setModifyAction(QStringLiteral("modi"));
    finishActions();
    // Checkable so that beforePopup can show the current goods' disabled flag as a tick.
    menuAction(QStringLiteral("forbid"))->setCheckable(true);

    // "其他导入操作" with its drop-down, after "导入".
    auto* other = new QToolButton(this);
    other->setObjectName(QStringLiteral("btnOtherImport"));
    other->setText(QStringLiteral("其他导入操作"));
    other->setPopupMode(QToolButton::InstantPopup);
    auto* om = new QMenu(other);
    QAction* fzdw = om->addAction(QStringLiteral("导入辅助单位(&X)"));
    // FormActivate finds this action by its object name to show or hide it by gCsFzdw, so the name
    // must stay the same in both places.
    fzdw->setObjectName(QStringLiteral("pmImportFzdw"));
    om->addAction(QStringLiteral("导入商品单价(&Y)"), this, [this] {
        guarded([this] { openForm(QStringLiteral("TF_Spxxgl_ImportDj"), this, QStringLiteral("导入商品单价")); selectGoods(); });
    });
    QAction* kw = om->addAction(QStringLiteral("导入商品库位(&Z)"));
    kw->setVisible(false);
    connect(fzdw, &QAction::triggered, this, [this] {
        guarded([this] { openForm(QStringLiteral("TF_Spxxgl_ImportFzdw"), this, QStringLiteral("导入辅助单位")); selectGoods(); });
    });
    other->setMenu(om);
    // The index of the import button plus one places the drop-down directly after it; with import
    // at index 3 it goes in at 4.
    buttonBar()->insertWidget(buttonBar()->indexOf(button(QStringLiteral("import"))) + 1, other);

    floatPic = new QLabel(this);
    floatPic->setObjectName(QStringLiteral("floatPic"));
    floatPic->setFrameShape(QFrame::Box);
    floatPic->setStyleSheet(QStringLiteral("background:white"));
    floatPic->setAlignment(Qt::AlignCenter);
    floatPic->resize(240, 180);
    floatPic->hide();
    // A QLabel has no clicked signal, so the press that dismisses the picture is caught in
    // eventFilter.
    floatPic->installEventFilter(this);

    // toggled also fires on setChecked from code. The two disable handlers rely on this: ticking
    // the box there is what runs their query.
    connect(chkJy, &QCheckBox::toggled, this, [this] { guarded([this] { selectGoods(); }); });
    // clicked fires only on a user's click, so FormActivate, which unticks the box from code,
    // hides the picture itself.
    connect(chkPic, &QCheckBox::clicked, floatPic, &QWidget::hide);
    connect(grid()->view(), &QTableView::clicked, this, [this] {
        if (chkPic->isChecked())
            guarded([this] { showFloatingPicture(); });
    });
    connect(tree, &ClassTree::classClicked, this, [this](const GoodsClass& c) {
        guarded([this, c] {
            {
                // Clearing the search text would otherwise emit its change signals and could start
                // a search of its own just before the class filter is applied. The blocker ends
                // with the inner braces, so later edits signal normally.
                const QSignalBlocker b(searchEdit());
                searchEdit()->clear();
            }
            // Drops any filter left from a search or from btnShowClassClick. With searchOnEnter()
            // filterGoods only queries and sets no row filter, so an old one would go on hiding
            // rows of the new result.
            setRowFilter({});
            filterGoods(c.sn);
        });
    });
    connect(tree, &ClassTree::classRenamed, this, [this] { guarded([this] { selectGoods(); }); });
    tree->setMoveHandler([this, pick] {
        const auto c = tree->currentClass();
        // The root is refused like a missing selection, before the hand-off is filled or the form
        // opened.
        if (!c || c->isRoot()) {
            prompt().information(kCaptionSystem, QStringLiteral("请选择类别！"));
            return;
        }
        pick();
        openForm(QStringLiteral("TF_Spxxgl_Move"), this, QStringLiteral("商品类别移动"));
        // The tree is read again before the goods, because afterRefresh takes the class for the
        // footer total from the tree.
        tree->reload();
        selectGoods();
    });
    // textEdited fires for typing only, not for setText. An unknown name leaves the tree's
    // selection as it is, whereas the search button falls back to the node at index 1.
    connect(tclass, &QLineEdit::textEdited, this, [this](const QString& t) {
        guarded([this, t] {
            const QString name = findClassName(t);
            if (!name.isEmpty())
                tree->selectName(name);
        });
    });
    connect(btnClassSearch, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const QString name = findClassName(tclass->text(), false);
            if (name.isEmpty() || name == QLatin1String("0"))
                tree->selectNth(1);
            else
                tree->selectName(name);
        });
    });
}

// The class filter goes into the query only while the key is empty, so a typed key searches across
// all classes. params is an output: it is replaced by the values that belong to the returned text.
SortableSql TF_Spxxgl::listSql(const QString& key, SqlParams& params)
{
    const GoodsQuery q = goodsListQuery(key, chkJy->isChecked(), key.isEmpty() ? m_classFilter : QString());
    params = q.params;
    return {q.base, q.orderBy};
}

// Maps a grid field to its order expression. The query joins tables, so plain columns need their
// alias: a field the base class returns as g_name becomes a.g_name. An empty answer is passed on
// as it is, since a lone "a." would not be a valid expression.
QString TF_Spxxgl::sortExpression(const QString& field) const
{
    // fzkc is sorted by the quotient itself: a stock of 24 with a factor of 12 sorts as 2, below a
    // stock of 9 with a factor of 3, which sorts as 3.
    if (field == QLatin1String("fzkc"))
        return QStringLiteral("a.g_kc/a.g_zhxs");
    if (field == QLatin1String("gc_name"))
        return QStringLiteral("b.gc_name");
    const QString f = ListWindow::sortExpression(field);
    return f.isEmpty() ? f : QStringLiteral("a.") + f;
}

// Resets the window for a new visit: the remembered copy, class filter and footer key go, and the
// floating picture is hidden. The tick for disabled goods is not touched here and keeps its state.
void TF_Spxxgl::FormActivate()
{
    m_footerKey.clear();
    m_copyId.clear();
    m_classFilter.clear();
    floatPic->hide();
    chkPic->setChecked(false);
    // Must come before anything that queries, because afterRefresh, filterGoods and hcjSx all
    // branch on this mode.
    setSearchOnEnter(isParaOn(gCsHcj));
    searchLabel()->setText(searchOnEnter() ? QStringLiteral("输入商品相关信息,回车查询(F6)：")
                                           : QStringLiteral("输入商品相关信息查询商品(F6)："));
    menuAction(QStringLiteral("pic")); // present in every mode
    if (auto* fzdw = findChild<QAction*>(QStringLiteral("pmImportFzdw")))
        fzdw->setVisible(isParaOn(gCsFzdw));
    tree->reload();
    // The first node is selected before the base activation, so that a refresh started there
    // already finds a class for the footer.
    tree->selectNth(0);
    ListWindow::FormActivate();
    // Columns by parameters and rights.
    Grid* g = grid();
    const bool fz = isParaOn(gCsCs003), levels = isParaOn(gCsCs013);
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    g->setColumnVisible(QStringLiteral("hj_name"), isParaOn(gCsCs012));
    // The stock column is hidden only when both conditions hold: gCsCgyh is "1" and the role is
    // not 100001. With any other gCsCgyh each role sees it.
    g->setColumnVisible(QStringLiteral("g_kc"), !(gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001")));
    for (const char* f : {"dw_name2", "fzkc", "g_zhxs"})
        g->setColumnVisible(QString::fromLatin1(f), fz);
    g->setColumnVisible(QStringLiteral("g_jj"), gCanSeeCbj);
    g->setColumnVisible(QStringLiteral("g_sj"), gCanSeeSj);
    g->setColumnVisible(QStringLiteral("g_lsj"), isParaOn(gCsLsj));
    for (int i = 1; i <= 5; ++i)
        g->setColumnVisible(QStringLiteral("g_sj%1").arg(i), levels);
    // Needs both rights, while g_jj and g_sj above need one each. A user with only gCanSeeCbj sees
    // g_jj but not this column.
    g->setColumnVisible(QStringLiteral("g_gdcbj"), gCanSeeCbj && gCanSeeSj);
    for (const char* f : {"g_jj", "g_sj", "g_lsj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"})
        setJeColumn(g, QString::fromLatin1(f));
    setSlColumn(g, QStringLiteral("g_kc"));
    setSlColumn(g, QStringLiteral("fzkc"));
    g->setColumnMask(QStringLiteral("g_tc"), QStringLiteral("0.0000;-0.0000"));
    afterRefresh();
}

void TF_Spxxgl::afterRefresh()
{
    // Footer of "当前库存": its own total of the enabled goods, by key and class.
    if (!searchOnEnter())
        m_footerKey = searchKey();
    // The total comes from goodsStockTotal and not from adding up the visible rows. In the mode
    // without Enter the key is taken from the search box each time; with Enter the value left by
    // filterGoods, hcjSx or FormActivate is used.
    const auto c = tree ? tree->currentClass() : std::nullopt;
    const double total = goodsStockTotal(m_footerKey, c ? c->sn : QString());
    grid()->setFooterTotal(QStringLiteral("g_kc"), total, slColumnMask());
}

// A query without the class filter. Use it where the result should not stay limited to a class
// chosen earlier; selectData alone keeps that limit.
void TF_Spxxgl::selectGoods()
{
    m_classFilter.clear();
    selectData();
}

// Shows one class together with the classes whose codes begin with its code. With searchOnEnter()
// the class goes into a new query; otherwise the loaded rows are filtered. The footer key is
// cleared first, because the total must follow the class and no longer an old search.
void TF_Spxxgl::filterGoods(const QString& gcsn)
{
    m_footerKey.clear();
    if (searchOnEnter()) {
        m_classFilter = gcsn;
        selectData();
        return;
    }
    if (gcsn.isEmpty()) {
        setRowFilter({});
        return;
    }
    // Class codes are compared by prefix: "01" keeps goods of "01" and "0102" but not of "02". The
    // code is captured by value, since the filter outlives this call.
    setRowFilter([gcsn](const DataSet& ds, int row) {
        return ds.textAt(row, QStringLiteral("gc_sn")).startsWith(gcsn, Qt::CaseInsensitive);
    });
}

// Applies the search box. With searchOnEnter() it removes the row filter and queries, so the
// result is not thinned out by an earlier class; otherwise it narrows the loaded rows without a
// query. In both cases m_footerKey is set first.
void TF_Spxxgl::hcjSx()
{
    if (searchOnEnter()) {
        m_footerKey.clear();
        setRowFilter({});
        selectGoods();
    } else {
        m_footerKey = searchKey();
        applyQuickFilter(m_footerKey);
    }
}

void TF_Spxxgl::beforePopup()
{
    menuAction(QStringLiteral("paste"))->setEnabled(pasteAllowed());
    // hasRows() is tested first so that the flag is not read from an empty list; the entry is then
    // simply unticked.
    menuAction(QStringLiteral("forbid"))->setChecked(hasRows() && dataSet().flag(QStringLiteral("g_jy")));
}

QString TF_Spxxgl::currentClassSn() const
{
    const auto c = tree->currentClass();
    return c ? c->sn : QString();
}

QList<QString> TF_Spxxgl::selectedIds() const
{
    QList<QString> ids;
    // dataSet() is not available on a const object, hence the cast; the rows are only read. The
    // ids follow the order of selectedRows().
    for (int r : selectedRows())
        ids << const_cast<TF_Spxxgl*>(this)->dataSet().textAt(r, QStringLiteral("id"));
    return ids;
}

// Runs the goods card for adding or modifying. gDjMode marks the caller for as long as the card
// exists: the inner braces destroy the card before the mode is cleared. The add card gets an empty
// id.
void TF_Spxxgl::openCard(bool add)
{
    gDjMode = QStringLiteral("spxxgl");
    // Read before the card opens, since each save queries the list again and the current row may
    // then be another one. After a modification this code leads back to the same goods.
    const QString keep = currentText(QStringLiteral("g_sn"));
    {
        TF_Spxxgl_Add card(add ? CardMode::Add : CardMode::Modify, this, add ? QString() : currentText(QStringLiteral("id")));
        card.setAfterSave([this] { selectData(); });
        runModal(card);
    }
    gDjMode.clear();
    tree->reload();
    if (!add)
        locateRow(QStringLiteral("g_sn"), keep);
}

void TF_Spxxgl::btnAdd2Click()
{
    // At least one warehouse must exist before goods are added. Pasting passes through here as
    // well, so the same condition applies to it.
    if (getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx limit 1")).isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("请先添加仓库信息！"));
        return;
    }
    openCard(true);
}

void TF_Spxxgl::btnModi2Click() { openCard(false); }

void TF_Spxxgl::btnDele2Click()
{
    if (deleteGoods(currentText(QStringLiteral("g_sn"))))
        selectData();
}

void TF_Spxxgl::btnCopyClick() { m_copyId = currentText(QStringLiteral("id")); }

void TF_Spxxgl::btnPasteClick()
{
    if (m_copyId.isEmpty())
        return;
    // The copied id is handed over in gDlgResult only while the add card runs and cleared
    // afterwards, so that a plain add does not start from it. m_copyId is emptied first, which
    // makes one copy good for one paste.
    gDlgResult = m_copyId;
    m_copyId.clear();
    btnAdd2Click();
    gDlgResult.clear();
}

void TF_Spxxgl::btnForbidClick()
{
    const bool nowOn = !dataSet().flag(QStringLiteral("g_jy"));
    setGoodsDisabled(currentText(QStringLiteral("id")), nowOn);
    // Disabled goods are shown afterwards, so that the row just disabled does not vanish. If the
    // box is already ticked, setChecked would emit nothing, hence the direct query in the other
    // branch.
    if (!chkJy->isChecked())
        chkJy->setChecked(true); // queries again
    else
        selectGoods();
}

void TF_Spxxgl::btnBatchForbidClick()
{
    // A false result leaves both the tick and the list untouched. Otherwise the list is shown
    // again with disabled goods, in the same way as for a single one.
    if (!toggleGoodsDisabled(selectedIds()))
        return;
    if (!chkJy->isChecked())
        chkJy->setChecked(true);
    else
        selectGoods();
}

void TF_Spxxgl::btnClassModiClick()
{
    // The ids are taken before the dialog opens, so the update covers the goods that were selected
    // when the command was given.
    const QList<QString> ids = selectedIds();
    // The dialog reads the count from gPickedSn and clears it; only its 确定 puts a class there.
    gPickedSn = QString::number(ids.size());
    const bool shown = openForm(QStringLiteral("TF_Spxxgl_Class"), this, QStringLiteral("修改商品类别"));
    // Copied out and cleared before the early returns, so the global does not keep a class code
    // for the next dialog that uses it.
    const QString code = gPickedSn;
    gPickedSn.clear();
    if (!shown || code.isEmpty())
        return;
    const auto c = findGoodsClassBySn(code);
    if (!c)
        return;
    // One transaction for all goods: with three selected, either all three change class or, if an
    // update throws, none. gc_sn and gc_cid are written together from the same class record, so
    // the two references stay in step.
    Transaction tx;
    for (const QString& id : ids)
        execSql(QStringLiteral("update jxc_goods set gc_sn=?,gc_cid=? where id=?"), {c->sn, c->cid, id});
    tx.commit();
    selectGoods();
}

void TF_Spxxgl::btnFixedCostClick(bool on)
{
    // Only a negative result skips the query; zero still refreshes. selectData is used instead of
    // selectGoods, so a class filter in force remains.
    if (setGoodsFixedCost(selectedIds(), on) >= 0)
        selectData();
}

void TF_Spxxgl::btnShowClassClick()
{
    const QString sn = currentText(QStringLiteral("gc_sn"));
    // Filters the rows already loaded, without a query and without moving the tree's selection. An
    // empty class code is contained in every text, so it hides nothing.
    setRowFilter([sn](const DataSet& ds, int row) { return ds.textAt(row, QStringLiteral("gc_sn")).contains(sn, Qt::CaseInsensitive); });
}

void TF_Spxxgl::btnPicClick()
{
    // The picture window gets its file name through gFileSn: goods 1001 give "1001.jpg". It is
    // cleared once the window returns.
    gFileSn = currentText(QStringLiteral("g_sn")) + QStringLiteral(".jpg");
    openForm(QStringLiteral("TF_Spxxgl_Pic2"), this, QStringLiteral("图片查看"));
    gFileSn.clear();
}

void TF_Spxxgl::showFloatingPicture()
{
    const QString code = currentText(QStringLiteral("g_sn"));
    QImage img;
    if (pictureExists(code + QStringLiteral(".jpg")))
        img.load(goodsPicturePath(code));
    // Covers both a missing file and one that cannot be decoded. The old picture is hidden in
    // either case, so it is not taken for that of the row just clicked.
    if (img.isNull()) {
        floatPic->hide();
        return;
    }
    // Four pixels less each way leave room for the frame: the 240 by 180 label gives 236 by 176,
    // and an 800 by 600 photo is limited by the height to about 234 by 176.
    floatPic->setPixmap(QPixmap::fromImage(img.scaled(floatPic->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Worked out anew at each showing, so it follows the window's size. At 1280 by 720 the label's
    // corner lands at 1020, 500.
    floatPic->move(width() - floatPic->width() - 20, height() - floatPic->height() - 40);
    floatPic->raise();
    floatPic->show();
}

bool TF_Spxxgl::eventFilter(QObject* o, QEvent* e)
{
    if (o == floatPic && e->type() == QEvent::MouseButtonPress)
        floatPic->hide();
    // The press is passed on and not swallowed; the base class also needs to see events of the
    // objects it watches itself.
    return ListWindow::eventFilter(o, e);
}

namespace {

// The price tag's barcode of g_sptm; null when it has none.
const report::ReportObject* priceTagBarcode(const report::ReportTemplate& t)
{
    // The first match in band order wins. The pointer leads into the template passed in and is
    // valid only while that template is alive and unchanged.
    for (const report::ReportBand& b : t.bands)
        for (const report::ReportObject& o : b.objects)
            if (o.kind == report::ObjectKind::Barcode && o.text.contains(QStringLiteral("g_sptm"), Qt::CaseInsensitive))
                return &o;
    return nullptr;
}

// The rows of `all` that print, in their order.
class KeptRows : public report::ReportData {
public:
    // Keeps a reference to the full data, which must outlive this object, but owns its row list.
    // With rows 0, 2 and 5 kept, row 1 here reads row 2 there.
    KeptRows(const report::ReportData& all, QVector<int> rows) : m_all(all), m_rows(std::move(rows)) {}
    QStringList fieldNames() const override { return m_all.fieldNames(); }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_all.value(m_rows.at(row), field); }

private:
    const report::ReportData& m_all;
    QVector<int> m_rows;
};

} // namespace

// Selects the goods, loads the template, leaves out goods whose barcode cannot be printed and
// hands the finished report to output. The output is a callback because the report's data are
// locals of this method: the report must not be used with them after it returns.
void TF_Spxxgl::preparePriceTags(report::Report& r, bool all, std::function<void(report::Report&)> output)
{
    // The first value belongs to the "? as company" in the select list. Later values must be
    // appended in the order in which their marks appear in the text.
    SqlParams p{gCJc};
    QString sql = QStringLiteral("select a.*,b.gc_name,? as company from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn "
                                 "and a.g_sn<>'00000000' ");
    // For all goods a search text takes precedence over the tree's class, and disabled goods are
    // left out unless chkJy is ticked. Goods selected by hand are taken by id, whether disabled or
    // not.
    if (all) {
        const QString t = searchEdit()->text().trimmed();
        if (!t.isEmpty())
            sql += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("a.g_name"), QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"),
                                                      QStringLiteral("a.gg_name")},
                                                     t, p);
        else if (!currentClassSn().isEmpty()) {
            sql += QStringLiteral(" and a.gc_sn=? ");
            p << currentClassSn();
        }
        if (!chkJy->isChecked())
            sql += QStringLiteral(" and a.g_jy=0 ");
    } else {
        QStringList marks;
        for (const QString& id : selectedIds()) {
            marks << QStringLiteral("?");
            p << id;
        }
        // Without a selection the list would read "in ()", which standard SQL does not allow; a
        // single mark bound to 0 keeps the statement well formed.
        if (marks.isEmpty()) {
            marks << QStringLiteral("?");
            p << 0;
        }
        sql += QStringLiteral(" and a.id in (") + marks.join(QLatin1Char(',')) + QStringLiteral(") ");
    }
    openQuerySql(Q_GoodsPrin, sql + QStringLiteral(" order by a.g_sn"), p);
    r.loadFromFile(reportTemplatePath(QStringLiteral("goodsprice.fr3")));
    setCompanyVars(r);
    // A barcode its bars cannot carry as it stands, or not within the tag's
    // room for them, would print as bare text or as another code: such goods
    // are named and left out, the others print.
    const report::ReportObject* barcode = priceTagBarcode(r.reportTemplate());
    QVector<RefusedCode> refused;
    QVector<int> kept;
    for (int row = 0; row < Q_GoodsPrin.rowCount(); ++row) {
        const QString code = Q_GoodsPrin.textAt(row, QStringLiteral("g_sptm"));
        // checkBarcode runs only when the template has a barcode for g_sptm and the goods have a
        // code. The size passed is that of the barcode object, so the same code may pass on a wide
        // tag and fail on a narrow one.
        const BarcodeCheck check =
            barcode && !code.isEmpty() ? checkBarcode(barcode->symbology, code, barcode->rect.size()) : BarcodeCheck();
        if (check.ok()) {
            kept << row;
            continue;
        }
        refused.push_back({Q_GoodsPrin.textAt(row, QStringLiteral("g_sn")) + QLatin1Char(' ') +
                               Q_GoodsPrin.textAt(row, QStringLiteral("g_name")),
                           code, check});
    }
    if (!refused.isEmpty()) {
        prompt().information(kCaptionSystem,
                             refusedCodesMessage(barcode->symbology, refused, QStringLiteral("标价签"), !kept.isEmpty()));
        // When every row was refused, nothing is output after the message. With some kept,
        // printing goes on with those.
        if (kept.isEmpty())
            return;
    }
    const DataSetReportData goods(Q_GoodsPrin);
    const KeptRows data(goods, kept);
    // The report receives the address of a local, so data, goods and the open Q_GoodsPrin behind
    // them must all last until output has returned.
    r.setDataSet(QStringLiteral("frxDBDataset1"), &data);
    output(r);
}

void TF_Spxxgl::printTags(bool all)
{
    report::Report r;
    // The preview runs inside the callback, while the rows prepared for it still exist.
    preparePriceTags(r, all, [this](report::Report& rep) { rep.preview(this); });
}

void TF_Spxxgl::printGoods()
{
    // The class name is only a heading variable for the report, left empty when the tree has no
    // current class.
    const auto c = tree->currentClass();
    printList(QStringLiteral("spxxgl.fr3"), QStringLiteral("frxDB_Goods"),
              {{QStringLiteral("goodsclass"), c ? c->name : QString()}, {QStringLiteral("bTitle"), QStringLiteral("商品基本信息")}});
}

} // namespace velko
