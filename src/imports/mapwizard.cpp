/*
 * Builds the import dialog and drives the operator through it, from opening a workbook to matching
 * its columns, ticking rows and importing them. The widgets hold little of the data: a change goes
 * to m_work, which writes the operator's mapping or offered rows to the database, and loadMapping
 * or loadRows reads them back for display. Goods pass through an introduction and a class choice
 * first, and that class travels with the later steps. m_filling silences the mapping table's
 * handlers while it is rebuilt, and m_running blocks a second start, row clicks and closing while
 * a pass runs.
 */
#include "imports/mapwizard.h"

#include "core/apperror.h"
#include "core/classtree.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "imports/importwidgets.h"
#include "imports/statusmodel.h"
#include "platform/grid.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velko {

namespace {

// The last branch has no test of its own, so a kind that is neither Goods nor Customer reads as
// suppliers.
QString itemsName(MapKind k)
{
    return k == MapKind::Goods ? QStringLiteral("商品资料") : k == MapKind::Customer ? QStringLiteral("客户资料")
                                                                                   : QStringLiteral("供货商资料");
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(96);
    return b;
}

QLabel* pageTitle(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px; color:#1d4f91"));
    return l;
}

} // namespace

// The pages are built once and their order of insertion fixes their index. m_work gets the same
// kind, so the dialog and the import work agree on the catalogue table they use.
TF_MapWizard::TF_MapWizard(MapKind kind, QWidget* parent) : QDialog(parent), m_kind(kind), m_work(kind)
{
    setWindowTitle(kind == MapKind::Goods ? QStringLiteral("导入商品信息")
                   : kind == MapKind::Customer ? QStringLiteral("导入客户数据")
                                               : QStringLiteral("导入供货商信息"));
    setObjectName(kind == MapKind::Goods ? QStringLiteral("TF_Spxxgl_Import")
                  : kind == MapKind::Customer ? QStringLiteral("TF_Khgl_Import")
                                              : QStringLiteral("TF_Ghsgl_Import"));
    resize(820, 600);
    auto* lay = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    lay->addWidget(pages);
    if (kind == MapKind::Goods) {
        pages->addWidget(buildIntro());
        pages->addWidget(buildClassPage());
        // Goods stack the introduction at 0, classes at 1, fields at 2 and rows at 3. The other
        // kinds add two pages, fields at 0 and rows at 1, so Next on the fields page and Back on
        // the rows page go through these members, not fixed numbers. Inserting a page means
        // adjusting them.
        m_fieldsPage = 2;
        m_rowsPage = 3;
    }
    pages->addWidget(buildFieldsPage());
    pages->addWidget(buildRowsPage());
}

TF_MapWizard::~TF_MapWizard()
{
    // Members are destroyed before the base class deletes the child widgets. Without this the grid
    // would outlive m_model and still point to it; m_model in turn reads m_rows.
    rowsGrid->setModel(nullptr);
}

// Goods only. The start button goes through showPage(1), not straight to the stack, because
// showPage also loads the class tree.
QWidget* TF_MapWizard::buildIntro()
{
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->addWidget(pageTitle(QStringLiteral("商品信息导入功能使用说明"), w));
    auto* text = new QLabel(QStringLiteral(
        "1、请按照软件提供的Excel模板整理商品信息，Excel表格的第一行为标题信息，即导入数据的项目名称；\n\n"
        "2、第一步选择导入的商品类别；选择“所有类别”时，每一行在“商品类别”列中写明它的类别；\n\n"
        "3、第二步打开Excel文件，确认Excel的每一列导入到哪一个字段；\n\n"
        "4、第三步选择要导入的商品，点击“导入”，导入完成后每一行显示它的导入状态。"), w);
    text->setWordWrap(true);
    v->addWidget(text);
    v->addWidget(templateLink(kTplGoods, w));
    v->addStretch();
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnStart = button("btnStart", QStringLiteral("准备开始"), w);
    auto* cancel = button("btnCancel0", QStringLiteral("取消"), w);
    h->addWidget(btnStart);
    h->addWidget(cancel);
    v->addLayout(h);
    connect(btnStart, &QPushButton::clicked, this, guardedSlot([this] { showPage(1); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

QWidget* TF_MapWizard::buildClassPage()
{
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->addWidget(pageTitle(QStringLiteral("第一步：选择导入类别"), w));
    tree = new ClassTree(ClassTree::MenuStyle::Card, w);
    v->addWidget(tree, 1);
    auto* h0 = new QHBoxLayout;
    h0->addWidget(new QLabel(QStringLiteral("所选类别："), w));
    lblClass = new QLabel(w);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    lblClass->setStyleSheet(QStringLiteral("color:#c02020; font-weight:bold"));
    h0->addWidget(lblClass, 1);
    v->addLayout(h0);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnPrev1 = button("btnPrev1", QStringLiteral("上一步"), w);
    btnNext1 = button("btnNext1", QStringLiteral("下一步"), w);
    auto* cancel = button("btnCancel1", QStringLiteral("取消"), w);
    h->addWidget(btnPrev1);
    h->addWidget(btnNext1);
    h->addWidget(cancel);
    v->addLayout(h);
    // The clicked class is ignored here because classChosen asks the tree for its current class.
    // The automatic choice in showPage can therefore use the same method.
    connect(tree, &ClassTree::classClicked, this, guardedSlot([this](const GoodsClass&) { classChosen(); }));
    connect(btnPrev1, &QPushButton::clicked, this, guardedSlot([this] { showPage(0); }));
    connect(btnNext1, &QPushButton::clicked, this, guardedSlot([this] {
        // Moving on from the class page discards the mapping of a workbook opened earlier. The
        // emptied rows are reloaded and Next is disabled, so the operator has to open a file again
        // before rows can be offered. Going back from the rows page to the fields page does not
        // clear anything.
        m_work.clearMapping();
        loadMapping();
        grpFields->setTitle(QStringLiteral("第二步：请选择要导入的字段"));
        btnNext2->setEnabled(false);
        showPage(2);
    }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

// Serves all three kinds. Goods have their template link on the introduction page, so here the
// header hint and link are added for the other two; chkAuto and btnPrev2 are created for goods
// alone.
QWidget* TF_MapWizard::buildFieldsPage()
{
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    grpFields = new QGroupBox(QStringLiteral("请选择要导入的字段"), w);
    auto* g = new QVBoxLayout(grpFields);
    if (m_kind != MapKind::Goods) {
        g->addWidget(new QLabel(QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称"), grpFields));
        g->addWidget(templateLink(m_kind == MapKind::Customer ? kTplCustomer : kTplSupplier, grpFields));
    }
    mapTable = new QTableWidget(0, 4, grpFields);
    mapTable->setObjectName(QStringLiteral("mapTable"));
    mapTable->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Excel文件的字段"), QStringLiteral("数据库的字段")});
    mapTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    mapTable->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    mapTable->setColumnWidth(0, 30);
    mapTable->setColumnWidth(1, 30);
    mapTable->verticalHeader()->setVisible(false);
    mapTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(mapTable, 1);
    v->addWidget(grpFields, 1);
    auto* h = new QHBoxLayout;
    btnOpen = button("btnOpen", QStringLiteral("打开文件"), w);
    h->addWidget(btnOpen);
    if (m_kind == MapKind::Goods) {
        chkAuto = new QCheckBox(QStringLiteral("自动编号"), w);
        chkAuto->setObjectName(QStringLiteral("chkAuto"));
        chkAuto->setChecked(true);
        h->addWidget(chkAuto);
    }
    h->addStretch();
    if (m_kind == MapKind::Goods) {
        btnPrev2 = button("btnPrev2", QStringLiteral("上一步"), w);
        h->addWidget(btnPrev2);
        connect(btnPrev2, &QPushButton::clicked, this, guardedSlot([this] { showPage(1); }));
    }
    btnNext2 = button("btnNext2", QStringLiteral("下一步"), w);
    // Stays disabled until btnOpenClick has read a workbook, since there is no sheet to offer rows
    // from before that.
    btnNext2->setEnabled(false);
    auto* cancel = button("btnCancel2", QStringLiteral("取消"), w);
    h->addWidget(btnNext2);
    h->addWidget(cancel);
    v->addLayout(h);
    connect(btnOpen, &QPushButton::clicked, this, guardedSlot([this] { btnOpenClick(); }));
    connect(btnNext2, &QPushButton::clicked, this, guardedSlot([this] { btnNext2Click(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged also fires for changes made by code and for the other columns, so just the
    // operator's change in the tick column passes.
    connect(mapTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (m_filling || it->column() != 0)
            return;
        guarded([this, it] {
            const int r = it->row();
            auto* box = qobject_cast<QComboBox*>(mapTable->cellWidget(r, 3));
            const bool ticked = it->checkState() == Qt::Checked;
            // Index -1 makes currentData() an invalid value, whose toString() is empty, so
            // unticking stores an empty target. The change also fires the combo's own handler,
            // which writes the same empty target and unticked state; the setMapping call below is
            // still needed when the combo was already blank.
            if (!ticked)
                box->setCurrentIndex(-1);
            box->setEnabled(ticked);
            m_work.setMapping(it->data(Qt::UserRole).toString(), box->currentData().toString(), ticked);
            // A newly ticked column may have no target yet, so the focus moves to the list where
            // the operator picks one.
            if (ticked)
                box->setFocus();
        });
    });
    return w;
}

// chkName, chkBarcode and comCk are created for goods alone, so code that reads them must test the
// kind first, as btnImportClick does.
QWidget* TF_MapWizard::buildRowsPage()
{
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    grpRows = new QGroupBox(QStringLiteral("选择要导入的 ") + itemsName(m_kind), w);
    auto* g = new QVBoxLayout(grpRows);
    rowsGrid = new Grid(grpRows);
    rowsGrid->setObjectName(QStringLiteral("rowsGrid"));
    g->addWidget(rowsGrid, 1);
    if (m_kind != MapKind::Goods)
        g->addWidget(new QLabel(m_kind == MapKind::Customer ? QStringLiteral("说明：不能导入重复的客户名称")
                                                            : QStringLiteral("说明：不能导入重复的供货商名称"),
                                grpRows));
    progress = new QProgressBar(grpRows);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setVisible(false);
    g->addWidget(progress);
    v->addWidget(grpRows, 1);
    auto* opts = new QHBoxLayout;
    chkAll = new QCheckBox(QStringLiteral("全选"), w);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setChecked(true);
    opts->addWidget(chkAll);
    if (m_kind == MapKind::Goods) {
        chkName = new QCheckBox(QStringLiteral("商品名称不允许重复"), w);
        chkName->setObjectName(QStringLiteral("chkName"));
        chkBarcode = new QCheckBox(QStringLiteral("条码不能重复"), w);
        chkBarcode->setObjectName(QStringLiteral("chkBarcode"));
        opts->addWidget(chkName);
        opts->addWidget(chkBarcode);
        opts->addWidget(new QLabel(QStringLiteral("导入仓库："), w));
        comCk = new QComboBox(w);
        comCk->setObjectName(QStringLiteral("comCk"));
        comCk->setMinimumWidth(140);
        opts->addWidget(comCk);
    }
    opts->addStretch();
    v->addLayout(opts);
    auto* h = new QHBoxLayout;
    btnExport = button("btnExport", QStringLiteral("导出Excel"), w);
    h->addWidget(btnExport);
    h->addStretch();
    btnPrev3 = button("btnPrev3", QStringLiteral("上一步"), w);
    btnImport = button("btnImport", QStringLiteral("导入"), w);
    auto* cancel = button("btnCancel3", QStringLiteral("取消"), w);
    h->addWidget(btnPrev3);
    h->addWidget(btnImport);
    h->addWidget(cancel);
    v->addLayout(h);
    // clicked comes from the operator and not from setChecked, so setting the box in code does not
    // rewrite the selection. The new state is stored for the offered rows first, then the grid is
    // read again to show it.
    connect(chkAll, &QCheckBox::clicked, this, guardedSlot([this](bool on) {
        m_work.setAllSelected(on);
        btnImport->setEnabled(on);
        loadRows();
    }));
    connect(rowsGrid->view(), &QTableView::clicked, this, [this](const QModelIndex& ix) {
        if (m_running)
            return;
        // The column is recognised by its field name rather than its position or caption, so
        // hidden columns and changed captions do not matter. Clicks in other columns change
        // nothing.
        const QString field = rowsGrid->view()->model()->headerData(ix.column(), Qt::Horizontal, kFieldNameRole).toString();
        if (field.compare(QLatin1String("id_sele"), Qt::CaseInsensitive) != 0)
            return;
        guarded([this, ix] {
            // A view row need not be the same row in m_rows, so it is translated first. Moving
            // m_rows there serves twice: the id and the current tick are read from that record,
            // and loadRows then keeps it as the current one.
            const int src = rowsGrid->sourceRow(ix.row());
            m_rows.moveTo(src);
            m_work.setSelected(m_rows.text(QStringLiteral("id")), !m_rows.flag(QStringLiteral("id_sele")));
            loadRows();
        });
    });
    connect(btnExport, &QPushButton::clicked, this, guardedSlot([this] { rowsGrid->exportToExcel(); }));
    connect(btnPrev3, &QPushButton::clicked, this, guardedSlot([this] { showPage(m_fieldsPage); }));
    connect(btnImport, &QPushButton::clicked, this, guardedSlot([this] { btnImportClick(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return w;
}

// Qt sends this at each showing, not just the first, so a dialog that was hidden and shown again
// starts from its first page.
void TF_MapWizard::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

// Resets the dialog for a new import. Goods do not clear the mapping here because leaving the
// class page does it; the other kinds have no such page and start directly on the fields page, so
// their mapping is emptied now.
void TF_MapWizard::FormActivate()
{
    m_rows.close();
    m_last.reset();
    if (m_kind == MapKind::Goods) {
        fillOperatorCk(comCk);
        // With no warehouse in the list the index is -1, and btnImportClick then leaves the
        // warehouse code and name empty.
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
        showPage(0);
    } else {
        m_work.clearMapping();
        loadMapping();
        btnNext2->setEnabled(false);
        showPage(0);
    }
}

// The window's close button arrives here too, since QDialog's close event calls reject and ignores
// the close if the dialog is still visible afterwards.
void TF_MapWizard::reject()
{
    // A running pass finishes first; the wizard takes no second start and does not close under it.
    if (m_running)
        return;
    guarded([this] {
        if (m_kind == MapKind::Goods)
            m_work.clearAll();
    });
    QDialog::reject();
}

// The kind is tested as well as the number because page 1 is the class page for goods but the rows
// page for the others. Each entry to the class page reloads the tree and replaces an earlier
// choice with the default one.
void TF_MapWizard::showPage(int page)
{
    pages->setCurrentIndex(page);
    if (m_kind == MapKind::Goods && page == 1) {
        tree->reload();
        // The first class without children is chosen on entry.
        for (int n = 1; n < tree->nodeCount(); ++n) {
            // Selecting is how a node's class is read, so the loop leaves its last tried node
            // selected. If node 1 has a class with its key in gc_pid and node 2 has none, it stops
            // at 2. When no node qualifies, the last one stays selected and classChosen disables
            // Next if it has children.
            tree->selectNth(n);
            const auto c = tree->currentClass();
            if (c && !hasRecord(QStringLiteral("jxc_goodsclass"), QStringLiteral("id"),
                                SqlWhere::eq(QStringLiteral("gc_pid"), c->key)))
                break;
        }
        classChosen();
    }
}

// Accepts the root or a class without children. A class with children shows its name but disables
// Next, and the members keep the last accepted class.
void TF_MapWizard::classChosen()
{
    const auto c = tree->currentClass();
    if (!c)
        return;
    // The root is let through without a query, though other classes may hang below it, because it
    // stands for all classes.
    const bool hasChildren = !c->isRoot() && hasRecord(QStringLiteral("jxc_goodsclass"), QStringLiteral("id"),
                                                       SqlWhere::eq(QStringLiteral("gc_pid"), c->key));
    btnNext1->setEnabled(!hasChildren);
    lblClass->setText(c->name);
    if (hasChildren)
        return;
    // An empty classSn with cid 0 tells the import that the rows name their own class.
    m_classSn = c->isRoot() ? QString() : c->sn;
    m_classCid = c->isRoot() ? 0 : c->cid;
    m_className = c->name;
}

// Rebuilds the table from the operator's mapping rows, with one combo per row filled from the
// catalogue in id order. The former items and combos are destroyed, so pointers to them must not
// be kept across a call.
void TF_MapWizard::loadMapping()
{
    // Placing an item emits itemChanged. Without this flag the tick handler would run before the
    // row's combo exists and use a null pointer.
    m_filling = true;
    mapTable->setRowCount(0);
    DataSet cat = openQuerySelect(QStringLiteral("select i_fieldid,i_fieldname from jxc_import where i_tablename=? order by id"),
                                  {m_work.table()});
    DataSet rows = openQuerySelect(m_work.mappingSql(), m_work.mappingParams());
    mapTable->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The flag is compared as text, so a value other than "True", empty included, leaves the
        // column unticked.
        const bool ticked = rows.textAt(r, QStringLiteral("i_sele")) == QLatin1String("True");
        tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        // The row id is kept inside the tick item, so the handler can address the mapping row
        // without a visible id column.
        tick->setData(Qt::UserRole, rows.textAt(r, QStringLiteral("id")));
        mapTable->setItem(r, 0, tick);
        auto* icon = new QTableWidgetItem;
        icon->setIcon(importMarkIcon(ticked ? ImportMark::Ok : ImportMark::Listed));
        mapTable->setItem(r, 1, icon);
        mapTable->setItem(r, 2, new QTableWidgetItem(rows.textAt(r, QStringLiteral("i_excelfield"))));
        auto* box = new QComboBox(mapTable);
        for (int c = 0; c < cat.rowCount(); ++c)
            box->addItem(cat.textAt(c, QStringLiteral("i_fieldname")), cat.textAt(c, QStringLiteral("i_fieldid")));
        // findData gives -1 for a field the catalogue does not list, which leaves the combo blank.
        box->setCurrentIndex(box->findData(rows.textAt(r, QStringLiteral("i_fieldid"))));
        box->setEnabled(ticked);
        const QString id = rows.textAt(r, QStringLiteral("id"));
        // Connected after the initial index is set, so filling the combo writes nothing back. The
        // tick state is read at the time of the change, not captured when the row was built.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, tick, id] {
            if (m_filling)
                return;
            guarded([&] { m_work.setMapping(id, box->currentData().toString(), tick->checkState() == Qt::Checked); });
        });
        mapTable->setCellWidget(r, 3, box);
    }
    m_filling = false;
}

// A given file name skips the file dialog. Cancelling the dialog or failing to read the workbook
// returns early, leaving the table on screen and the Next button as they were.
void TF_MapWizard::btnOpenClick(const QString& file)
{
    const QString path = file.isEmpty() ? chooseWorkbook(this) : file;
    if (path.isEmpty())
        return;
    const QString error = m_work.openFile(path);
    if (!error.isEmpty()) {
        prompt().information(kCaptionSystem, error);
        return;
    }
    grpFields->setTitle(QStringLiteral("请选择要导入的字段（共") + QString::number(m_work.sheet().header.size()) +
                        QStringLiteral("个字段）"));
    // openFile has written new mapping rows to the database, so they must be read before the
    // operator can go on.
    loadMapping();
    btnNext2->setEnabled(true);
}

// Offers the sheet's rows afresh each time, so ticks and outcomes from an earlier visit to the
// rows page are replaced.
void TF_MapWizard::btnNext2Click()
{
    showPage(m_rowsPage);
    // chkAuto is null for customers and suppliers, hence the pointer test. The class goes as text:
    // cid 12 becomes "12", and the choice of all classes becomes "0".
    const int n = m_work.offerRows(chkAll->isChecked(), chkAuto && chkAuto->isChecked(), QString::number(m_classCid));
    grpRows->setTitle(QStringLiteral("选择要导入的 ") + itemsName(m_kind) + QStringLiteral("（共") + QString::number(n) +
                      QStringLiteral("条记录）"));
    btnImport->setEnabled(chkAll->isChecked());
    loadRows();
}

// Queries the offered rows again and returns to the record that was current, so a tick or a
// finished import does not throw the operator back to the top.
void TF_MapWizard::loadRows()
{
    if (!m_model) {
        // Built once and kept, since it refers to m_rows itself and not to one result. In
        // id_image, 1 shows as listed, 2 as imported and 3 as refused.
        m_model = std::make_unique<StatusModel>(m_rows, QStringLiteral("id_image"),
                                                QHash<int, ImportMark>{{1, ImportMark::Listed}, {2, ImportMark::Ok},
                                                                       {3, ImportMark::Refused}});
    }
    const int keep = m_rows.isOpen() ? m_rows.recNo() : 0;
    m_rows.open(m_work.offeredSql(), m_work.offeredParams());
    // True on the first load; later loads reuse the attached model with its captions. It comes
    // after open so that the query's columns exist when they are hidden or named. The hidden id is
    // still read from m_rows when a tick is toggled.
    if (rowsGrid->model() != m_model.get()) {
        rowsGrid->setModel(m_model.get());
        rowsGrid->hideColumns({QStringLiteral("id")});
        rowsGrid->setCaption(QStringLiteral("id_sele"), QStringLiteral("选择"));
        rowsGrid->setCaption(QStringLiteral("id_image"), QStringLiteral(" "));
        rowsGrid->setCaption(QStringLiteral("id_exceldata"), m_kind == MapKind::Goods      ? QStringLiteral("商品编号")
                                                             : m_kind == MapKind::Customer ? QStringLiteral("客户名称")
                                                                                           : QStringLiteral("供货商名称"));
        rowsGrid->setCaption(QStringLiteral("id_status"), QStringLiteral("导入状态"));
    }
    m_rows.moveTo(keep);
}

// Collects the goods choices, locks the page, runs the pass and shows the outcomes. For the other
// kinds the options keep their defaults, which the import ignores.
void TF_MapWizard::btnImportClick()
{
    if (m_running)
        return;
    GoodsImportOptions o;
    if (m_kind == MapKind::Goods) {
        o.autoCode = chkAuto->isChecked();
        o.uniqueName = chkName->isChecked();
        o.uniqueBarcode = chkBarcode->isChecked();
        o.classSn = m_classSn;
        o.classCid = m_classCid;
        if (comCk->currentIndex() >= 0) {
            o.ckSn = getComCode(comCk);
            o.ckName = comCk->currentText();
        }
    }
    m_running = true;
    for (QPushButton* b : {btnImport, btnPrev3, btnExport})
        b->setEnabled(false);
    chkAll->setEnabled(false);
    // The destructor unlocks the page on every way out, an exception included. As a local of the
    // whole method it also keeps m_running set during the reload and the query calls below.
    struct Done {
        TF_MapWizard* w;
        ~Done()
        {
            w->m_running = false;
            w->progress->setVisible(false);
            for (QPushButton* b : {w->btnImport, w->btnPrev3, w->btnExport})
                b->setEnabled(true);
            w->chkAll->setEnabled(true);
        }
    } done{this};
    // The result is empty when there was nothing to import or the pass was rolled back. The rows
    // are read again in either case, so the grid shows what the database now holds.
    m_last = m_work.run(o, progressTo(progress));
    loadRows();
    if (m_kind == MapKind::Customer)
        openKhQuery();
    else if (m_kind == MapKind::Supplier)
        openGhsQuery();
}

} // namespace velko
