/*
 * Maintains the component lists of products and offers a picker for kits. The list window shows
 * the products with the lines of the current one below; its editor pairs candidate goods with the
 * lines already there, and both pass a single line to a small quantity dialog. The forms talk
 * through globals: gPickedSn carries a goods code, gOpenMode and gDjMode the purpose of the call,
 * so the list and the editor set them before running a dialog and clear them after it. Changes are
 * written at once through the bom functions, and the callers then query their rows again.
 */
#include "masterdata/cppl.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/numrange.h"
#include "core/params.h"
#include "masterdata/bom.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace velko {

namespace {

ListSpec cpplSpec()
{
    ListSpec s;
    s.title = QStringLiteral("产品配料");
    s.searchLabel = QStringLiteral("商品编号或名称：");
    s.searchOnEnter = true;
    s.columns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                 {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                 {QStringLiteral("dw_name"), QStringLiteral("单位")},
                 {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                 {QStringLiteral("color_name"), QStringLiteral("颜色")}};
    s.hiddenFields = {QStringLiteral("id")};
    s.countField = QStringLiteral("g_name");
    s.countLabelField = QStringLiteral("g_sn");
    s.countLabel = QStringLiteral("商品合计:");
    s.size = {1100, 700};
    return s;
}

// Connects a model to a grid, hides the fields that are not in shown and puts the columns in
// caption order. The data set must be open beforehand, because the field names are taken from it.
// Hidden fields can still be read from the data set by name; the line's id is reached that way.
void bindGrid(Grid* g, DataSetModel* m, const QList<QPair<QString, QString>>& cols, const QStringList& shown)
{
    m->setCaptions(cols);
    g->setModel(m);
    QStringList hide;
    // Case is ignored, so a field reported as G_NAME still counts as g_name.
    for (const QString& f : m->dataSet().fieldNames())
        if (!shown.contains(f, Qt::CaseInsensitive))
            hide << f;
    g->hideColumns(hide);
    // The captions' order, whatever order the statement selects in.
    for (int i = 0; i < cols.size(); ++i)
        g->moveColumn(cols[i].first, i);
}

// Rows whose name, mnemonic, code or specification holds the key (any of them).
DataSet::RowFilter nameCodeFilter(const QString& key)
{
    // An empty key gives an empty function instead of one that would test each row.
    if (key.isEmpty())
        return {};
    // The key is captured by value, because the filter lives on in the data set after this call.
    // With the key "m8", a row stays if "M8" occurs in at least one of the four fields.
    return [key](const DataSet& ds, int r) {
        for (const char* f : {"g_name", "g_jm", "g_sn", "gg_name"})
            if (ds.textAt(r, QLatin1String(f)).contains(key, Qt::CaseInsensitive))
                return true;
        return false;
    };
}

// Passed to bindGrid() as the shown list, this makes exactly the captioned columns visible.
QStringList fieldsOf(const QList<QPair<QString, QString>>& cols)
{
    QStringList f;
    for (const auto& c : cols)
        f << c.first;
    return f;
}

// The order here is the order on screen. A captioned field can still be hidden later, as
// FormActivate() does with hj_name depending on a setting.
const QList<QPair<QString, QString>> kBillCols = {
    {QStringLiteral("pl_gsn"), QStringLiteral("配料编号")},  {QStringLiteral("g_name"), QStringLiteral("配料名称")},
    {QStringLiteral("dw_name"), QStringLiteral("单位")},     {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
    {QStringLiteral("pl_sl"), QStringLiteral("数量")},       {QStringLiteral("kc_sl"), QStringLiteral("当前库存")},
    {QStringLiteral("ck_name"), QStringLiteral("仓库名称")}, {QStringLiteral("hj_name"), QStringLiteral("库位")},
    {QStringLiteral("g_sccs"), QStringLiteral("生产厂商")},  {QStringLiteral("pl_note"), QStringLiteral("备注")}};

} // namespace

// ---- TF_Cppl ------------------------------------------------------------------------

TF_Cppl::TF_Cppl(QWidget* parent) : ListWindow(cpplSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Cppl"));
    addAction({QStringLiteral("add"), QStringLiteral("增加"), QString(), false, false, [this] { openEditor(true); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), QString(), true, false, [this] {
                   if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前产品及配料吗？")))
                       return;
                   deleteBomProduct(currentText(QStringLiteral("g_sn")));
                   selectData();
               }});
    addAction({QStringLiteral("export"), QStringLiteral("导出"), QString(), true, false, [this] { exportList(); }});
    addAction({QStringLiteral("import"), QStringLiteral("导入"), QString(), true, false, [this] {
                   openForm(QStringLiteral("TF_Cppl_Import2"), this, QStringLiteral("产品配料导入"));
                   // Cleared so that a code left over from the import cannot pass for a choice in
                   // a dialog opened later.
                   gPickedSn.clear();
                   selectData();
               }});
    addAction({QStringLiteral("addline"), QString(), QStringLiteral("添加配料(&V)"), true, false, [this] { openEditor(false); }});
    addAction({QStringLiteral("copy"), QString(), QStringLiteral("复制该商品的配料(&W)"), true, false, [this] { btnCopyClick(); }});
    addAction({QStringLiteral("exportall"), QStringLiteral("导出全部"), QString(), false, false,
               [this] { btnExportAllClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), QString(), false, false, [this] { reject(); }});
    setModifyAction(QStringLiteral("addline"));
    finishActions();
    auto* hint = new QLabel(QStringLiteral("点击鼠标右键可以复制、粘贴现有成品或半成品的配料"), this);
    hint->setStyleSheet(QStringLiteral("color:#2050a0"));
    searchRow()->addWidget(hint);

    auto* box = new QGroupBox(this);
    auto* v = new QVBoxLayout(box);
    lblCaption = new QLabel(box);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setStyleSheet(QStringLiteral("font-weight:bold; color:#1d4f91"));
    v->addWidget(lblCaption);
    auto* bar = new QHBoxLayout;
    // Adds a button to the bar and runs its click through guardedSlot. The capture by reference
    // holds because mk is called only within this constructor; the handlers passed in capture this
    // and nothing local.
    auto mk = [&](const char* name, const QString& text, std::function<void()> f) {
        auto* b = new QPushButton(text, box);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, guardedSlot(std::move(f)));
        return b;
    };
    mk("btnAddLine", QStringLiteral("添加配料"), [this] { if (hasRows()) openEditor(false); });
    mk("btnModiLine", QStringLiteral("修改配料"), [this] { openLine(); });
    mk("btnDeleLine", QStringLiteral("删除配料"), [this] {
        // The empty test comes first, so no question is asked when there is nothing to delete.
        if (m_bill.isEmpty() || !prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的配料吗！")))
            return;
        deleteBomLine(billId());
        setPlxxDetail();
    });
    mk("btnClearLine", QStringLiteral("全部清除"), [this] {
        if (m_bill.isEmpty() ||
            !prompt().question(kCaptionRemind, QStringLiteral("您的操作将删除当前产品的全部配料，确认吗？")))
            return;
        // The product is taken from the lines on display, so the clearing applies to the list the
        // user was asked about.
        clearBom(m_bill.text(QStringLiteral("g_sn")));
        setPlxxDetail();
    });
    auto* io = new QPushButton(QStringLiteral("导入、导出"), box);
    io->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    auto* iom = new QMenu(io);
    iom->addAction(QStringLiteral("从Excel导入配料(&E)"), this, guardedSlot([this] {
        if (!hasRows())
            return;
        // The import form is given its product through this global. It is set just for the call
        // and emptied afterwards, and the lines are then read again because the import may have
        // changed them.
        gPickedSn = currentText(QStringLiteral("g_sn"));
        openForm(QStringLiteral("TF_Cppl_Import"), this, QStringLiteral("产品配料导入"));
        gPickedSn.clear();
        setPlxxDetail();
    }));
    iom->addAction(QStringLiteral("导出到Excel(&X)"), this, guardedSlot([this] {
        if (!m_bill.isEmpty())
            billGrid->exportToExcel();
    }));
    io->setMenu(iom);
    bar->addWidget(io);
    bar->addStretch();
    v->addLayout(bar);
    billGrid = new Grid(box);
    billGrid->setObjectName(QStringLiteral("billGrid"));
    v->addWidget(billGrid, 1);
    // The box is placed only if the base window uses a box layout; with another kind of layout it
    // would remain a child without a place.
    if (auto* l = qobject_cast<QBoxLayout*>(layout()))
        l->addWidget(box, 1);
    // The model refers to m_bill, but the grid is not bound to it yet: the columns are known only
    // after the first query, so setPlxxDetail() does the binding.
    m_billModel = std::make_unique<DataSetModel>(m_bill);
    billGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(billGrid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Built anew for each click, so the paste entry reflects whether a copy is pending at that
        // moment.
        QMenu m;
        m.addAction(QStringLiteral("修改(&Y)"), this, guardedSlot([this] { openLine(); }));
        QAction* paste = m.addAction(QStringLiteral("粘贴商品配料(&Z)"), this, guardedSlot([this] { btnPasteClick(); }));
        paste->setEnabled(m_copyArmed);
        // A scroll area reports this position relative to its viewport, so the viewport is the
        // widget that has to map it to the screen.
        m.exec(billGrid->view()->viewport()->mapToGlobal(p));
    });
    connect(billGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { openLine(); }));
    // Moving to another product loads its lines.
    connect(grid(), &Grid::currentRowChanged, this, guardedSlot([this](int) { setPlxxDetail(); }));
}

// The model is a member and is destroyed before the base class deletes the child grid. Detaching
// it first keeps the grid from reaching a model that is already gone.
TF_Cppl::~TF_Cppl() { billGrid->setModel(nullptr); }

SortableSql TF_Cppl::listSql(const QString& key, SqlParams& params)
{
    // Cuts the statement so that the list can sort it by other columns. " order by " has 10
    // characters, so "select a from t order by g_sn" gives "select a from t" and "g_sn". The last
    // occurrence is taken, which leaves one inside a subquery alone. bomProductsSql() must go on
    // ending in such a clause, in lower case and with single blanks.
    const QString sql = bomProductsSql(key, params);
    const int at = sql.lastIndexOf(QStringLiteral(" order by "));
    return {sql.left(at), sql.mid(at + 10)};
}

void TF_Cppl::FormActivate()
{
    // A pending copy does not survive a new activation of the window.
    m_copyArmed = false;
    m_copySn.clear();
    ListWindow::FormActivate();
    billGrid->setColumnVisible(QStringLiteral("hj_name"), isParaOn(gCsCs012));
}

void TF_Cppl::done(int r)
{
    // Runs whichever way the dialog finishes, because accept and reject both pass through done(),
    // and before the base class closes it.
    guarded([] { clearEmptyBomLines(); });
    ListWindow::done(r);
}

// Shows the component lines of the current product, or an empty list when there is none. The grid
// is bound on the first call that has a product, since bindGrid() needs an open query; column
// formats and footers are set along with it. Later calls just reopen m_bill under the same model.
void TF_Cppl::setPlxxDetail()
{
    lblCaption->clear();
    if (!hasRows()) {
        m_bill.close();
        return;
    }
    lblCaption->setText(currentText(QStringLiteral("g_name")) + QStringLiteral(" 的配料信息"));
    SqlParams p;
    m_bill.open(bomLinesSql(currentText(QStringLiteral("g_sn")), p), p);
    if (billGrid->model() != m_billModel.get()) {
        bindGrid(billGrid, m_billModel.get(), kBillCols, fieldsOf(kBillCols));
        setSlColumn(billGrid, QStringLiteral("pl_sl"));
        setSlColumn(billGrid, QStringLiteral("kc_sl"));
        billGrid->setFooterCount(QStringLiteral("g_name"), QStringLiteral("品种合计:"));
        billGrid->setFooterSum(QStringLiteral("pl_sl"));
        billGrid->setFooterSum(QStringLiteral("kc_sl"));
    }
}

// The id of the current line, or an empty string when no line is selected.
QString TF_Cppl::billId() const
{
    const int r = billGrid->currentRow();
    return r < 0 ? QString() : m_bill.textAt(r, QStringLiteral("id"));
}

// Opens the editor for a new product or for the current one. For an existing product the code goes
// in through gPickedSn and is kept here to find the row again. For a new one gPickedSn starts
// empty, and the editor's done() puts the chosen product there.
void TF_Cppl::openEditor(bool newProduct)
{
    const QString keep = newProduct ? QString() : currentText(QStringLiteral("g_sn"));
    gDjMode = newProduct ? QStringLiteral("new") : QStringLiteral("1");
    gPickedSn = keep;
    {
        TF_Cppl_Add2 ed(this);
        runModal(ed);
    }
    gDjMode.clear();
    // Must be read before the next line clears the global, or a newly chosen product could not be
    // located in the reloaded list.
    const QString picked = newProduct ? gPickedSn : keep;
    gPickedSn.clear();
    selectData();
    if (!picked.isEmpty())
        locateRow(QStringLiteral("g_sn"), picked);
    // Called directly, because the current row may have the same number as before and then need
    // not report a change.
    setPlxxDetail();
}

void TF_Cppl::openLine()
{
    const int r = billGrid->currentRow();
    if (r < 0)
        return;
    // Kept in a local because the reload below replaces the rows; the id is what finds the line
    // again afterwards.
    const QString id = m_bill.textAt(r, QStringLiteral("id"));
    // TF_Cppl_Sele treats each mode other than "cppl_add" as a modification, and hands the mode on
    // to saveBomLine().
    gOpenMode = QStringLiteral("cppl");
    gPickedSn = m_bill.textAt(r, QStringLiteral("pl_gsn"));
    {
        TF_Cppl_Sele dlg(this);
        // The dialog does not read the line itself, so each value it shows or needs for saving is
        // copied in before it runs. g_sn is the product the line belongs to, pl_gsn the component.
        dlg.product = m_bill.textAt(r, QStringLiteral("g_sn"));
        dlg.rowId = id;
        dlg.rowCk = m_bill.textAt(r, QStringLiteral("ck_name"));
        dlg.rowSl = m_bill.numberAt(r, QStringLiteral("pl_sl"));
        dlg.rowNote = m_bill.textAt(r, QStringLiteral("pl_note"));
        runModal(dlg);
    }
    gOpenMode.clear();
    gPickedSn.clear();
    setPlxxDetail();
    m_bill.locate(QStringLiteral("id"), id);
    billGrid->setCurrentRow(m_bill.recNo());
}

// Returns what the grid's export reports as its path, or an empty string when the user declines.
QString TF_Cppl::btnExportAllClick()
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将导出全部产品的配料，确认吗？")))
        return {};
    // A grid of its own, never shown: the export takes its columns and captions.
    DataSet all;
    all.open(allBomsSql());
    DataSetModel model(all);
    // A local widget with a parent: its destructor takes it out of the window's children on
    // return, so the window does not delete it a second time.
    Grid grid(this);
    grid.hide();
    // Two names that differ by an underscore: gname is the product, g_name the component.
    const QList<QPair<QString, QString>> cols = {
        {QStringLiteral("g_sn"), QStringLiteral("产品编号")},    {QStringLiteral("gname"), QStringLiteral("产品名称")},
        {QStringLiteral("pl_gsn"), QStringLiteral("配料编号")},  {QStringLiteral("g_name"), QStringLiteral("配料名称")},
        {QStringLiteral("dw_name"), QStringLiteral(" 单位")},    {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
        {QStringLiteral("pl_sl"), QStringLiteral("配料数量")},   {QStringLiteral("kc_sl"), QStringLiteral("当前库存")},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称")}, {QStringLiteral("hj_name"), QStringLiteral("库位")},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商")},  {QStringLiteral("pl_note"), QStringLiteral("备注")}};
    bindGrid(&grid, &model, cols, fieldsOf(cols));
    const QString path = grid.exportToExcel();
    grid.setModel(nullptr);
    return path;
}

// Remembers just the product's code. Its components are not read until btnPasteClick() passes the
// code to pasteBom().
void TF_Cppl::btnCopyClick()
{
    if (!hasRows())
        return;
    m_copyArmed = true;
    m_copySn = currentText(QStringLiteral("g_sn"));
    prompt().information(kCaptionSystem,
                         QStringLiteral("复制成功，请选择其他成品或半成品，\r\n\r\n并在下面的配料列表右键--粘贴！"));
}

void TF_Cppl::btnPasteClick()
{
    if (!hasRows() || !m_copyArmed)
        return;
    // The copy is used up before the paste is tried, so it serves once, and a paste that fails
    // also needs a new copy. The local keeps the code that the member loses.
    const QString source = m_copySn;
    m_copyArmed = false;
    m_copySn.clear();
    if (pasteBom(source, currentText(QStringLiteral("g_sn"))))
        setPlxxDetail();
}

// ---- TF_Cppl_Add2 ---------------------------------------------------------------------

namespace {

// A format of its own for drags between the two lists. A drag from elsewhere carries no data under
// it, so it matches neither prefix in eventFilter().
const char* const kDragMime = "application/x-velko-bom";

// Shared by the goods panel and the candidate list, so both queries have to supply these fields.
const QList<QPair<QString, QString>>& goodsCols()
{
    static const QList<QPair<QString, QString>> cols = {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                                                        {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                                                        {QStringLiteral("dw_name"), QStringLiteral("单位")},
                                                        {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                                                        {QStringLiteral("color_name"), QStringLiteral("颜色")}};
    return cols;
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(90);
    l->setStyleSheet(QStringLiteral("color:#1d4f91"));
    return l;
}

} // namespace

TF_Cppl_Add2::TF_Cppl_Add2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Cppl_Add2"));
    setWindowTitle(QStringLiteral("配料内容"));
    resize(1100, 660);
    auto* lay = new QVBoxLayout(this);
    auto* goods = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* gl = new QGridLayout(goods);
    gl->addWidget(new QLabel(QStringLiteral("商品编号："), goods), 0, 0);
    tcode = new QLineEdit(goods);
    tcode->setObjectName(QStringLiteral("tcode"));
    tcode->setMaxLength(32);
    installKeyFilter(tcode);
    // Qt asks the filter installed last first, so the dialog sees Up and Down before a filter set
    // earlier.
    tcode->installEventFilter(this);
    gl->addWidget(tcode, 0, 1);
    auto* pick = new QPushButton(QStringLiteral("选择产品"), goods);
    pick->setObjectName(QStringLiteral("btnPick"));
    // In a dialog, push buttons are auto-default and Enter may click one. Enter in the code field
    // has a meaning of its own here, so the editor's buttons give that up.
    pick->setAutoDefault(false);
    gl->addWidget(pick, 0, 2);
    lblSn = valueLabel(goods, "lblSn");
    lblName = valueLabel(goods, "lblName");
    lblGg = valueLabel(goods, "lblGg");
    lblDw = valueLabel(goods, "lblDw");
    lblBz = valueLabel(goods, "lblBz");
    // The four caption and value pairs take columns 3 to 10, which leaves col at 11. The remark in
    // the second row then starts at column 1 and spans 10 columns, ending under the last value,
    // and that last column takes the spare width.
    int col = 3;
    for (auto [caption, label] : {std::pair{"商品编号：", lblSn}, std::pair{"商品名称：", lblName},
                                  std::pair{"规格型号：", lblGg}, std::pair{"单位：", lblDw}}) {
        gl->addWidget(new QLabel(QString::fromUtf8(caption), goods), 0, col++);
        gl->addWidget(label, 0, col++);
    }
    gl->addWidget(new QLabel(QStringLiteral("备注信息："), goods), 1, 0);
    gl->addWidget(lblBz, 1, 1, 1, col - 1);
    gl->setColumnStretch(col - 1, 1);
    lay->addWidget(goods);

    // The goods panel: goods that are no product yet, shown while the product is chosen.
    goodsPanel = new QFrame(this);
    goodsPanel->setObjectName(QStringLiteral("goodsPanel"));
    static_cast<QFrame*>(goodsPanel)->setFrameShape(QFrame::StyledPanel);
    auto* gp = new QVBoxLayout(goodsPanel);
    goodsGrid = new Grid(goodsPanel);
    goodsGrid->setObjectName(QStringLiteral("goodsGrid"));
    goodsGrid->setMinimumHeight(180);
    gp->addWidget(goodsGrid, 1);
    auto* gpb = new QHBoxLayout;
    gpb->addStretch();
    auto* gpOk = new QPushButton(QStringLiteral("确定(F5)"), goodsPanel);
    gpOk->setObjectName(QStringLiteral("btnGoodsOk"));
    auto* gpExit = new QPushButton(QStringLiteral("退出(Esc)"), goodsPanel);
    gpExit->setObjectName(QStringLiteral("btnGoodsExit"));
    for (QPushButton* b : {gpOk, gpExit}) {
        b->setAutoDefault(false);
        gpb->addWidget(b);
    }
    gp->addLayout(gpb);
    goodsPanel->hide();
    lay->addWidget(goodsPanel);

    auto* body = new QHBoxLayout;
    candBox = new QGroupBox(QStringLiteral("详细配料信息"), this);
    candBox->setObjectName(QStringLiteral("candBox"));
    auto* cv = new QVBoxLayout(candBox);
    auto* pl = new QHBoxLayout;
    lblPlSn = valueLabel(candBox, "lblPlSn");
    lblPlName = valueLabel(candBox, "lblPlName");
    lblPlDw = valueLabel(candBox, "lblPlDw");
    lblPlGg = valueLabel(candBox, "lblPlGg");
    for (auto [caption, label] : {std::pair{"配料编号：", lblPlSn}, std::pair{"配料名称：", lblPlName},
                                  std::pair{"单位：", lblPlDw}, std::pair{"规格型号：", lblPlGg}}) {
        pl->addWidget(new QLabel(QString::fromUtf8(caption), candBox));
        pl->addWidget(label);
    }
    pl->addStretch();
    cv->addLayout(pl);
    auto* fr = new QHBoxLayout;
    fr->addWidget(new QLabel(QStringLiteral("查找配料"), candBox));
    tfind = new QLineEdit(candBox);
    tfind->setObjectName(QStringLiteral("tfind"));
    tfind->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    installKeyFilter(tfind);
    fr->addWidget(tfind, 1);
    auto* add = new QPushButton(QStringLiteral("加入所选商品(F8)"), candBox);
    add->setObjectName(QStringLiteral("btnAdd"));
    add->setAutoDefault(false);
    fr->addWidget(add);
    btnIo = new QPushButton(QStringLiteral("配料导入、导出"), candBox);
    btnIo->setObjectName(QStringLiteral("btnIo"));
    btnIo->setAutoDefault(false);
    auto* iom = new QMenu(btnIo);
    iom->addAction(QStringLiteral("从Excel导入配料(&E)"), this, guardedSlot([this] {
        // Without a chosen product there is nothing to import into. Otherwise the code is lent to
        // the import form in the same way as in the list window.
        if (m_product.isEmpty())
            return;
        gPickedSn = m_product;
        openForm(QStringLiteral("TF_Cppl_Import"), this, QStringLiteral("产品配料导入"));
        gPickedSn.clear();
        refresh();
    }));
    iom->addAction(QStringLiteral("导出到Excel(&X)"), this, guardedSlot([this] {
        if (!m_bill.isEmpty())
            billGrid->exportToExcel();
    }));
    btnIo->setMenu(iom);
    fr->addWidget(btnIo);
    cv->addLayout(fr);
    candGrid = new Grid(candBox);
    candGrid->setObjectName(QStringLiteral("candGrid"));
    cv->addWidget(candGrid, 1);
    body->addWidget(candBox, 1);
    billBox = new QGroupBox(QStringLiteral("已有配料"), this);
    billBox->setObjectName(QStringLiteral("billBox"));
    auto* bv = new QVBoxLayout(billBox);
    billGrid = new Grid(billBox);
    billGrid->setObjectName(QStringLiteral("billGrid"));
    bv->addWidget(billGrid, 1);
    auto* bb = new QHBoxLayout;
    auto* modi = new QPushButton(QStringLiteral("修改(F9)"), billBox);
    auto* del = new QPushButton(QStringLiteral("删除(Del)"), billBox);
    auto* ok = new QPushButton(QStringLiteral("确定退出(F5)"), billBox);
    for (QPushButton* b : {modi, del, ok})
        b->setAutoDefault(false);
    bb->addWidget(modi);
    bb->addWidget(del);
    bb->addStretch();
    bb->addWidget(ok);
    bv->addLayout(bb);
    body->addWidget(billBox, 1);
    lay->addLayout(body, 1);
    // As in the list window, the models are created here but bound only after their queries have
    // been opened.
    m_candModel = std::make_unique<DataSetModel>(m_cand);
    m_billModel = std::make_unique<DataSetModel>(m_bill);
    m_goodsModel = std::make_unique<DataSetModel>(m_goodsD);
    // Drags start in either list and end over the other one.
    for (Grid* g : {candGrid, billGrid}) {
        // Item views receive mouse and drag events on their viewport, so the filter and the drop
        // permission belong there and not on the view itself.
        g->view()->viewport()->installEventFilter(this);
        g->view()->viewport()->setAcceptDrops(true);
    }
    connect(add, &QPushButton::clicked, this, guardedSlot([this] { addComponent(false); }));
    // A double click follows the gCsTmzdsc setting and may add the goods without a dialog; the
    // button and F8 open the dialog regardless.
    connect(candGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { addComponent(isParaOn(gCsTmzdsc)); }));
    connect(candGrid, &Grid::currentRowChanged, this, [this](int) { setPlGoods(); });
    connect(modi, &QPushButton::clicked, this, guardedSlot([this] { modifyLine(); }));
    connect(del, &QPushButton::clicked, this, guardedSlot([this] { deleteLine(); }));
    connect(billGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { modifyLine(); }));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(pick, &QPushButton::clicked, this, guardedSlot([this] { showGoodsPanel(); }));
    connect(gpOk, &QPushButton::clicked, this, guardedSlot([this] { goodsPanelOk(); }));
    connect(gpExit, &QPushButton::clicked, goodsPanel, &QWidget::hide);
    connect(goodsGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { goodsPanelOk(); }));
    connect(tcode, &QLineEdit::returnPressed, this, guardedSlot([this] { goodsPanelOk(); }));
    // textEdited reports typing but not setText(), so the panel does not open again when
    // chooseProduct() fills in the code. The first match becomes current, ready for Enter.
    connect(tcode, &QLineEdit::textEdited, this, guardedSlot([this](const QString& t) {
        showGoodsPanel();
        m_goodsD.setFilter(nameCodeFilter(t.trimmed()));
        if (!m_goodsD.isEmpty())
            goodsGrid->setCurrentRow(0);
    }));
    // The details above the list are refreshed too, as the filter may have removed the candidate
    // they describe.
    connect(tfind, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_cand.setFilter(nameCodeFilter(t.trimmed()));
        setPlGoods();
    });
}

TF_Cppl_Add2::~TF_Cppl_Add2()
{
    // The three models are members and go before the child grids, so each grid is detached first.
    candGrid->setModel(nullptr);
    billGrid->setModel(nullptr);
    goodsGrid->setModel(nullptr);
}

// The editor starts over each time it is shown; the base class handles the event first.
void TF_Cppl_Add2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

void TF_Cppl_Add2::FormActivate()
{
    m_product.clear();
    m_productName.clear();
    m_pressGrid = nullptr;
    tcode->clear();
    for (QLabel* l : {lblSn, lblName, lblGg, lblDw, lblBz})
        l->clear();
    // g_jm has no column in the panel but must stay in the select, since the filter on the typed
    // text searches it.
    m_goodsD.open(QStringLiteral("select g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_bz from jxc_goods "
                                 "where g_tssp=0 and g_sn<>'00000000' and g_jy=0 order by g_sn"));
    if (goodsGrid->model() != m_goodsModel.get())
        bindGrid(goodsGrid, m_goodsModel.get(), goodsCols(), fieldsOf(goodsCols()));
    // A code in gPickedSn opens that product, an empty one starts a blank editor. Both ways end in
    // refresh(), so the two lists are bound and filled in either case.
    if (!gPickedSn.isEmpty())
        chooseProduct(gPickedSn);
    else
        refresh();
}

void TF_Cppl_Add2::showGoodsPanel()
{
    goodsPanel->show();
}

void TF_Cppl_Add2::goodsPanelOk()
{
    // When the filter has left no goods, the empty code makes chooseProduct() reset the editor,
    // and the panel stays as it is for another try.
    if (m_goodsD.isEmpty()) {
        chooseProduct(QString());
        return;
    }
    // Enter right after typing takes the first goods the filter left.
    const int r = std::max(goodsGrid->currentRow(), 0);
    chooseProduct(m_goodsD.textAt(r, QStringLiteral("g_sn")));
    goodsPanel->hide();
}

// Makes the goods with this code the product being edited. The panel's test on g_tssp is absent
// here, so goods the panel leaves out can still be opened through gPickedSn. The row is read from
// the database because the caller supplies no more than a code.
void TF_Cppl_Add2::chooseProduct(const QString& gSn)
{
    DataSet g = openQuerySelect(QStringLiteral("select g_sn,g_name,dw_name,gg_name,g_bz from jxc_goods where g_sn=? and "
                                               "g_sn<>'00000000' and g_jy=0"),
                                {gSn});
    // An unknown, excluded or empty code clears the product together with its labels. With
    // m_product empty, addComponentCode() refuses until a product is chosen.
    if (g.isEmpty()) {
        m_product.clear();
        m_productName.clear();
        tcode->clear();
        for (QLabel* l : {lblSn, lblName, lblGg, lblDw, lblBz})
            l->clear();
        refresh();
        return;
    }
    m_product = g.text(QStringLiteral("g_sn"));
    m_productName = g.text(QStringLiteral("g_name"));
    tcode->setText(m_product);
    lblSn->setText(m_product);
    lblName->setText(m_productName);
    lblGg->setText(g.text(QStringLiteral("gg_name")));
    lblDw->setText(g.text(QStringLiteral("dw_name")));
    lblBz->setText(g.text(QStringLiteral("g_bz")));
    // Goes before refresh(), so that both lists are read after it has taken effect.
    setBomProduct(m_product);
    refresh();
}

// Reads both lists again; the methods that add, modify or delete a line end here. It also runs
// with an empty m_product, before a product has been chosen. Binding, footers and formats are set
// up on the first call, and later calls just replace the rows.
void TF_Cppl_Add2::refresh()
{
    // One parameter list for each statement, so the values of one query cannot end up in the
    // other.
    SqlParams p, q;
    m_cand.open(bomCandidatesSql(m_product, p), p);
    m_bill.open(bomLinesSql(m_product, q), q);
    if (candGrid->model() != m_candModel.get()) {
        bindGrid(candGrid, m_candModel.get(), goodsCols(), fieldsOf(goodsCols()));
        candGrid->setFooterCount(QStringLiteral("g_name"), QStringLiteral("记录数："));
    }
    const QList<QPair<QString, QString>> bill = {{QStringLiteral("pl_gsn"), QStringLiteral("配料编号")},
                                                 {QStringLiteral("g_name"), QStringLiteral("配料名称")},
                                                 {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                                                 {QStringLiteral("dw_name"), QStringLiteral("单位")},
                                                 {QStringLiteral("pl_sl"), QStringLiteral("数量")},
                                                 {QStringLiteral("ck_name"), QStringLiteral("仓库")}};
    if (billGrid->model() != m_billModel.get()) {
        bindGrid(billGrid, m_billModel.get(), bill, fieldsOf(bill));
        setSlColumn(billGrid, QStringLiteral("pl_sl"));
        billGrid->setFooterCount(QStringLiteral("g_name"), QStringLiteral("记录数："));
        billGrid->setFooterSum(QStringLiteral("pl_sl"));
    }
    // As a freshly opened list, the first candidate is the focused one.
    if (!m_cand.isEmpty() && candGrid->currentRow() < 0)
        candGrid->setCurrentRow(0);
    setPlGoods();
    setPlCaption();
}

// Fills the labels from the current candidate, or empties them when there is none. The row number
// alone is not trusted: the list may have become empty since it was set.
void TF_Cppl_Add2::setPlGoods()
{
    const int r = candGrid->currentRow();
    const bool any = r >= 0 && !m_cand.isEmpty();
    lblPlSn->setText(any ? m_cand.textAt(r, QStringLiteral("g_sn")) : QString());
    lblPlName->setText(any ? m_cand.textAt(r, QStringLiteral("g_name")) : QString());
    lblPlDw->setText(any ? m_cand.textAt(r, QStringLiteral("dw_name")) : QString());
    lblPlGg->setText(any ? m_cand.textAt(r, QStringLiteral("gg_name")) : QString());
}

void TF_Cppl_Add2::setPlCaption()
{
    if (m_productName.isEmpty()) {
        candBox->setTitle(QStringLiteral("详细配料信息"));
        billBox->setTitle(QStringLiteral("已有配料"));
        return;
    }
    candBox->setTitle(QStringLiteral("(") + m_productName + QStringLiteral(")的详细配料信息"));
    billBox->setTitle(QStringLiteral("(") + m_productName + QStringLiteral(")的已有配料"));
}

void TF_Cppl_Add2::addComponent(bool quick)
{
    const int r = candGrid->currentRow();
    // With no candidate selected an empty code is passed on instead of returning here. That way a
    // user who has chosen no product still gets the message about it.
    addComponentCode(r < 0 || m_cand.isEmpty() ? QString() : m_cand.textAt(r, QStringLiteral("g_sn")), quick);
}

void TF_Cppl_Add2::dropOnBill(const QString& component)
{
    // A drop follows the same setting as a double click.
    addComponentCode(component, isParaOn(gCsTmzdsc));
}

// The common end of button, F8, double click and drop. The product is checked before the
// component, so the user is led to the product first. The quick way writes the line directly; the
// other runs the quantity dialog in "cppl_add" mode. The lists are read again in both cases, even
// if the dialog was cancelled.
void TF_Cppl_Add2::addComponentCode(const QString& comp, bool quick)
{
    if (m_product.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("请先选择产品信息，然后选择配料！"));
        showGoodsPanel();
        tcode->setFocus();
        return;
    }
    if (comp.isEmpty())
        return;
    if (quick) {
        quickAddBomLine(m_product, comp);
    } else {
        gOpenMode = QStringLiteral("cppl_add");
        gPickedSn = comp;
        // No row values are filled in for a new line; the dialog proposes its own warehouse and
        // the quantity 1.
        TF_Cppl_Sele dlg(this);
        dlg.product = m_product;
        runModal(dlg);
        gOpenMode.clear();
        gPickedSn.clear();
    }
    refresh();
}

void TF_Cppl_Add2::modifyLine()
{
    const int r = billGrid->currentRow();
    if (r < 0)
        return;
    gOpenMode = QStringLiteral("cppl_modi");
    // The dialog reads the component from this global, both for display and for saving, so it must
    // keep its value until the dialog has finished.
    gPickedSn = m_bill.textAt(r, QStringLiteral("pl_gsn"));
    {
        TF_Cppl_Sele dlg(this);
        dlg.product = m_product;
        dlg.rowId = m_bill.textAt(r, QStringLiteral("id"));
        dlg.rowCk = m_bill.textAt(r, QStringLiteral("ck_name"));
        dlg.rowSl = m_bill.numberAt(r, QStringLiteral("pl_sl"));
        dlg.rowNote = m_bill.textAt(r, QStringLiteral("pl_note"));
        runModal(dlg);
    }
    gOpenMode.clear();
    gPickedSn.clear();
    refresh();
}

void TF_Cppl_Add2::deleteLine()
{
    const int r = billGrid->currentRow();
    if (r >= 0 && !m_bill.isEmpty())
        deleteLineId(m_bill.textAt(r, QStringLiteral("id")));
}

// Dragging a line back to the candidates means deleting it, with the same question as the button.
void TF_Cppl_Add2::dropOnCandidates(const QString& id)
{
    deleteLineId(id);
}

// Button, Del key, and drop all arrive here, so the question is asked in one place. An empty id
// ends the call without asking.
void TF_Cppl_Add2::deleteLineId(const QString& id)
{
    if (id.isEmpty() || !prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的配料吗！")))
        return;
    deleteBomLine(id);
    refresh();
}

// Starts a drag of the row under pos, given in viewport coordinates. Returns false when there is
// no row at that point.
bool TF_Cppl_Add2::startDrag(Grid* from, const QPoint& pos)
{
    const QModelIndex at = from->view()->indexAt(pos);
    if (!at.isValid())
        return false;
    // The row that was pressed becomes current, so the payload is taken from it even if another
    // one was selected.
    from->view()->setCurrentIndex(at);
    const int r = from->currentRow();
    if (r < 0)
        return false;
    const bool fromCand = from == candGrid;
    const QString payload = fromCand ? QStringLiteral("c:") + m_cand.textAt(r, QStringLiteral("g_sn"))
                                     : QStringLiteral("b:") + m_bill.textAt(r, QStringLiteral("id"));
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kDragMime), payload.toUtf8());
    // Created with new because Qt disposes of the drag object itself after the operation; the drag
    // in turn owns the mime data.
    auto* drag = new QDrag(from->view()->viewport());
    drag->setMimeData(mime);
    // Returns when the drag has ended, so the drop handler, with its dialogs and the reload, runs
    // inside this call. The payload was therefore built beforehand, and no row is read afterwards.
    drag->exec(Qt::MoveAction);
    return true;
}

// Handles two unrelated jobs: arrow keys in the code field move through the goods panel, and mouse
// and drag events of the two lists become drags and drops. Returning true stops an event here;
// false or the base call lets the widget have it.
bool TF_Cppl_Add2::eventFilter(QObject* o, QEvent* e)
{
    if (o == tcode && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Up and down walk the goods panel while the code is typed.
        if (goodsPanel->isVisible() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            const int n = m_goodsD.rowCount();
            if (n > 0) {
                const int r = goodsGrid->currentRow();
                // The clamp holds the row inside the list. With 3 rows, Down on row 2 gives 3 and
                // is cut back to 2; with no current row (-1), Down gives 0 and Up gives -2, which
                // also becomes 0.
                goodsGrid->setCurrentRow(std::clamp(r + (key == Qt::Key_Down ? 1 : -1), 0, n - 1));
            }
            return true;
        }
        return false;
    }
    Grid* grid = o == candGrid->view()->viewport() ? candGrid : o == billGrid->view()->viewport() ? billGrid : nullptr;
    if (!grid)
        return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            // The press is only noted and passed on, so ordinary selecting still works.
            m_pressGrid = grid;
            m_pressPos = me->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        // A drag needs the left button held since a press in this same grid, and enough movement.
        // manhattanLength() adds both directions: with a drag distance of 10, moving 6 across and
        // 4 down is just enough.
        if (m_pressGrid == grid && (me->buttons() & Qt::LeftButton) &&
            (me->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // Reset before the drag starts, because the release that ends a drag does not come
            // back as a normal release event. A leftover value could start another drag.
            m_pressGrid = nullptr;
            guarded([&] { startDrag(grid, m_pressPos); });
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: m_pressGrid = nullptr; break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves the two cases.
        auto* de = static_cast<QDropEvent*>(e);
        const QByteArray data = de->mimeData()->data(QLatin1String(kDragMime));
        // A candidate goes to the bill, a bill row back to the candidates; nothing else lands.
        const bool fits = (grid == billGrid && data.startsWith("c:")) || (grid == candGrid && data.startsWith("b:"));
        if (fits)
            de->acceptProposedAction();
        else
            de->ignore();
        // Stops the event here, so the view's own drag handling cannot overrule the decision.
        return true;
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        const QString data = QString::fromUtf8(de->mimeData()->data(QLatin1String(kDragMime)));
        de->acceptProposedAction();
        guarded([&] {
            if (grid == billGrid && data.startsWith(QLatin1String("c:")))
                dropOnBill(data.mid(2));
            else if (grid == candGrid && data.startsWith(QLatin1String("b:")))
                dropOnCandidates(data.mid(2));
        });
        return true;
    }
    default: break;
    }
    return QDialog::eventFilter(o, e);
}

void TF_Cppl_Add2::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F8: guarded([this] { addComponent(false); }); return;
    case Qt::Key_F9: guarded([this] { modifyLine(); }); return;
    // Arrives here only if the focused widget did not use the key, so Del in a text field edits
    // the text.
    case Qt::Key_Delete: guarded([this] { deleteLine(); }); return;
    // F5 and Esc both accept, since the lines were written one by one as they were entered and
    // there is nothing left to discard.
    case Qt::Key_F5: accept(); return;
    case Qt::Key_Escape:
        // Esc first closes the goods panel, then the editor.
        if (goodsPanel->isVisible())
            goodsPanel->hide();
        else
            accept();
        return;
    default: QDialog::keyPressEvent(e);
    }
}

void TF_Cppl_Add2::done(int r)
{
    // Hands the chosen product back to openEditor(), which clears gDjMode only after the dialog
    // has ended. The code is empty if no product was chosen, and then no row is located. When
    // editing an existing product the caller has kept the code itself.
    if (gDjMode == QLatin1String("new"))
        gPickedSn = m_product;
    QDialog::done(r);
}

// ---- TF_Cppl_Sele -----------------------------------------------------------------------

TF_Cppl_Sele::TF_Cppl_Sele(QWidget* parent) : CardDialog(CardMode::Modify, parent)
{
    setObjectName(QStringLiteral("TF_Cppl_Sele"));
    resize(520, 320);
    auto* lay = new QVBoxLayout(this);
    lblGoods = new QLabel(this);
    lblGoods->setObjectName(QStringLiteral("lblGoods"));
    lblGoods->setWordWrap(true);
    lay->addWidget(lblGoods);
    auto* f = new QFormLayout;
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    tsl = new QDoubleSpinBox(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    // Without this the spin box would stop at its Qt default of 99.99 and accept no negative
    // amounts.
    tsl->setRange(-1e9, 1e9);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(100);
    f->addRow(QStringLiteral("配料所在仓库："), comCk);
    f->addRow(QStringLiteral("配料数量："), tsl);
    f->addRow(QStringLiteral("备注："), tnote);
    lay->addLayout(f);
    auto* tip = new QLabel(QStringLiteral("注：配料所在仓库选择后，生产产品时配料数量将从选择的仓库中减去"), this);
    tip->setStyleSheet(QStringLiteral("color:#c02020"));
    lay->addWidget(tip);
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"));
    lay->addLayout(buttonRow());
}

// Prepares the dialog from the globals and the row values set by the caller, so all of these must
// be in place before it is run. The goods are looked up by gPickedSn, the component's code.
void TF_Cppl_Sele::FormActivate()
{
    DataSet g = openQuerySelect(QStringLiteral("select * from jxc_goods where g_sn=?"), {gPickedSn});
    QString info = QStringLiteral("商品编号：") + g.text(QStringLiteral("g_sn")) + QStringLiteral("    商品名称：") +
                   g.text(QStringLiteral("g_name")) + QStringLiteral("\n规格型号：") + g.text(QStringLiteral("gg_name")) +
                   QStringLiteral("    单位：") + g.text(QStringLiteral("dw_name")) + QStringLiteral("    生产厂商：") +
                   g.text(QStringLiteral("g_sccs"));
    if (isParaOn(gCsCs026))
        info += QStringLiteral("    颜色：") + g.text(QStringLiteral("color_name"));
    info += QStringLiteral("\n当前库存：") + g.text(QStringLiteral("g_kc")) + QStringLiteral("    备注：") +
            g.text(QStringLiteral("g_bz"));
    lblGoods->setText(info);
    // The box must be filled before an entry can be looked up by name below.
    fillOperatorCk(comCk);
    setSlEdit(tsl);
    if (gOpenMode == QLatin1String("cppl_add")) {
        setWindowTitle(QStringLiteral("添加配料"));
        // A new line proposes warehouse 100001, found by its stored name because that name can be
        // changed. If the box does not offer it, findText() gives -1 and the first entry is taken;
        // an empty box stays without a selection.
        const int i = comCk->findText(getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'")));
        comCk->setCurrentIndex(i >= 0 ? i : (comCk->count() ? 0 : -1));
        tsl->setValue(1);
    } else {
        setWindowTitle(QStringLiteral("修改配料"));
        // If the line's warehouse is not in the box, the index becomes -1 and nothing is selected.
        comCk->setCurrentIndex(comCk->findText(rowCk));
        tsl->setValue(rowSl);
        tnote->setText(rowNote);
    }
    // Focus with the whole number selected lets the user type the quantity straight over it.
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Cppl_Sele::btnOKClick()
{
    // Without a selection the warehouse code is passed as an empty string. The dialog closes only
    // when saveBomLine() reports success, so after a refusal the entries are still there.
    const QString ck = comCk->currentIndex() >= 0 ? getComCode(comCk) : QString();
    if (saveBomLine(gOpenMode, product, gPickedSn, rowId, tsl->value(), ck, tnote->text()))
        accept();
}

// ---- TF_Spxs_Clsele ---------------------------------------------------------------------

TF_Spxs_Clsele::TF_Spxs_Clsele(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Clsele"));
    setWindowTitle(QStringLiteral("商品套料选择"));
    resize(1000, 620);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询："), this));
    tfind = new QLineEdit(this);
    tfind->setObjectName(QStringLiteral("tfind"));
    tfind->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    top->addWidget(tfind, 1);
    lay->addLayout(top);
    kitGrid = new Grid(this);
    kitGrid->setObjectName(QStringLiteral("kitGrid"));
    lay->addWidget(kitGrid, 2);
    auto* chosen = new QHBoxLayout;
    gsn = new QLineEdit(this);
    gsn->setObjectName(QStringLiteral("gsn"));
    // Both fields are filled by setPlxx() alone, so code and name belong to the same kit.
    gsn->setReadOnly(true);
    gname = new QLineEdit(this);
    gname->setObjectName(QStringLiteral("gname"));
    gname->setReadOnly(true);
    tsl = new QLineEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    tsl->setMaxLength(9);
    chosen->addWidget(new QLabel(QStringLiteral("商品编号："), this));
    chosen->addWidget(gsn);
    chosen->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    chosen->addWidget(gname, 1);
    chosen->addWidget(new QLabel(QStringLiteral("出库套数："), this));
    chosen->addWidget(tsl);
    chosen->addWidget(new QLabel(QStringLiteral("单击商品即可选中  双击确定选择"), this));
    lay->addLayout(chosen);
    lay->addWidget(new QLabel(QStringLiteral("商品配料信息："), this));
    lineGrid = new Grid(this);
    lineGrid->setObjectName(QStringLiteral("lineGrid"));
    lay->addWidget(lineGrid, 1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* esc = new QPushButton(QStringLiteral("取消(Esc)"), this);
    h->addWidget(ok);
    h->addWidget(esc);
    lay->addLayout(h);
    m_kitModel = std::make_unique<DataSetModel>(m_kits);
    m_lineModel = std::make_unique<DataSetModel>(m_lines);
    connect(ok, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(esc, &QPushButton::clicked, this, &QDialog::reject);
    // The view reports the row as displayed, and sourceRow() turns it into the row of the data
    // set, which setPlxx() expects.
    connect(kitGrid->view(), &QTableView::clicked, this,
            [this](const QModelIndex& ix) { guarded([this, ix] { setPlxx(kitGrid->sourceRow(ix.row())); }); });
    connect(kitGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int r) {
        setPlxx(r);
        btnOKClick();
    }));
    // Filtering does not touch the chosen kit: the fields and the component lines keep showing it
    // until another kit is clicked.
    connect(tfind, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString k = t.trimmed().toUpper();
        m_kits.setFilter(nameCodeFilter(k));
    });
}

TF_Spxs_Clsele::~TF_Spxs_Clsele()
{
    // Both models are members and are destroyed before the child grids, hence the detaching.
    kitGrid->setModel(nullptr);
    lineGrid->setModel(nullptr);
}

void TF_Spxs_Clsele::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

// Resets the picker for each showing: one set, a fresh kit list and the first kit chosen.
// gOpenMode must still hold the caller's mode, since it decides about the price columns.
void TF_Spxs_Clsele::FormActivate()
{
    gsn->clear();
    gname->clear();
    tsl->setText(QStringLiteral("1"));
    m_kits.open(kitListSql());
    if (kitGrid->model() != m_kitModel.get()) {
        const QList<QPair<QString, QString>> cols = {
            {QStringLiteral("g_sn"), QStringLiteral("商品编号")},     {QStringLiteral("g_name"), QStringLiteral("商品名称")},
            {QStringLiteral("dw_name"), QStringLiteral("单位")},      {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
            {QStringLiteral("color_name"), QStringLiteral("颜色")},   {QStringLiteral("g_jj"), QStringLiteral("进价")},
            {QStringLiteral("g_sj"), QStringLiteral("预设售价")}};
        bindGrid(kitGrid, m_kitModel.get(), cols, fieldsOf(cols));
        kitGrid->setFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    }
    // Purchase-side callers see the purchase price, the others the sales price.
    const bool buying = gOpenMode == QLatin1String("bmly") || gOpenMode == QLatin1String("cgjh");
    // Set on each activation, outside the one-time binding, because the mode can differ between
    // calls. The other price depends on the user's rights: g_jj appears outside buying only with
    // gCanSeeCbj, g_sj during buying only with gCanSeeSj.
    kitGrid->setColumnVisible(QStringLiteral("g_jj"), buying || gCanSeeCbj);
    kitGrid->setColumnVisible(QStringLiteral("g_sj"), !buying || gCanSeeSj);
    // Choosing the first kit fills the code field from the start; with no kits, lines from an
    // earlier showing are dropped.
    if (!m_kits.isEmpty())
        setPlxx(0);
    else
        m_lines.close();
}

// Makes a kit the chosen one and loads its components. kitRow is a row of m_kits; a negative one
// or an empty list leaves the previous choice as it was.
void TF_Spxs_Clsele::setPlxx(int kitRow)
{
    if (m_kits.isEmpty() || kitRow < 0)
        return;
    gsn->setText(m_kits.textAt(kitRow, QStringLiteral("g_sn")));
    gname->setText(m_kits.textAt(kitRow, QStringLiteral("g_name")));
    SqlParams p;
    m_lines.open(kitLinesSql(gsn->text(), p), p);
    // Bound once, after the first query, when the field names are available.
    if (lineGrid->model() != m_lineModel.get()) {
        const QList<QPair<QString, QString>> cols = {
            {QStringLiteral("pl_gsn"), QStringLiteral("配料编号")}, {QStringLiteral("g_name"), QStringLiteral("配料名称")},
            {QStringLiteral("dw_name"), QStringLiteral("单位")},    {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
            {QStringLiteral("pl_sl"), QStringLiteral("数量")},      {QStringLiteral("g_kc"), QStringLiteral("当前库存(总)")}};
        bindGrid(lineGrid, m_lineModel.get(), cols, fieldsOf(cols));
        setSlColumn(lineGrid, QStringLiteral("pl_sl"));
        setSlColumn(lineGrid, QStringLiteral("g_kc"));
        lineGrid->setFooterCount(QStringLiteral("g_name"), QStringLiteral("记录数："));
        lineGrid->setFooterSum(QStringLiteral("pl_sl"));
        lineGrid->setFooterSum(QStringLiteral("g_kc"));
    }
}

// Accepts the choice without writing anything to the database: the kit stays in gsn and gname, the
// number of sets in tsl, and gDlgResult is set to "ok". A quantity such as 0 or -2 is refused and
// selected for retyping, with the picker still open.
void TF_Spxs_Clsele::btnOKClick()
{
    // The sets become each component's quantity: refused as the line
    // editors refuse a quantity, the picker left open.
    if (!typedAmountsInRange({tsl}))
        return;
    if (textNum(tsl->text()) <= 0) {
        prompt().information(kCaptionSystem, QStringLiteral("数量不能为0或负数，重新输入！"));
        tsl->setFocus();
        tsl->selectAll();
        return;
    }
    gDlgResult = QStringLiteral("ok");
    accept();
}

void TF_Spxs_Clsele::keyPressEvent(QKeyEvent* e)
{
    // F5 does the same as the OK button. Other keys go to the base class, where Esc rejects the
    // dialog.
    if (e->key() == Qt::Key_F5) {
        guarded([this] { btnOKClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
