#include "inventory/kcdb.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/oplog.h"
#include "core/pickback.h"
#include "core/params.h"
#include "core/rights.h"
#include "docframe/datemenu.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/modidate.h"
#include "docframe/stockpending.h"
#include "inventory/kcdbkind.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velko {

using doc::docButton;
using doc::showColumns;

namespace {

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The transfer's price columns: cost-priced (rule 0 and 2) show price and
// amount to those who may see cost prices; sales-priced (rule 1) show the
// sales price to those who may see it and never the price.
void priceColumns(Grid* g, const QString& dj, const QString& sj, const QString& zje)
{
    const bool sales = gCsDbdj == QLatin1String("1");
    if (!dj.isEmpty())
        g->setColumnVisible(dj, !sales && gCanSeeCbj);
    if (!sj.isEmpty())
        g->setColumnVisible(sj, sales && gCanSeeSj);
    if (!zje.isEmpty())
        g->setColumnVisible(zje, sales ? gCanSeeSj : gCanSeeCbj);
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

const QList<QPair<QString, QString>> kLineCaptions = {
    {QStringLiteral("g_sn"), QStringLiteral("商品编号")},     {QStringLiteral("g_name"), QStringLiteral("商品名称")},
    {QStringLiteral("db_dj"), QStringLiteral("单价")},        {QStringLiteral("db_sj"), QStringLiteral("售价")},
    {QStringLiteral("db_sl"), QStringLiteral("数量")},        {QStringLiteral("db_zje"), QStringLiteral("总金额")},
    {QStringLiteral("dw_name"), QStringLiteral("单位")},      {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
    {QStringLiteral("color_name"), QStringLiteral("颜色")},
};

const QList<QPair<QString, QString>> kHeadCaptions = {
    {QStringLiteral("gl_djh"), QStringLiteral("单据号")},    {QStringLiteral("dcck"), QStringLiteral("调出仓库")},
    {QStringLiteral("drck"), QStringLiteral("调入仓库")},    {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")},
    {QStringLiteral("db_checker"), QStringLiteral("审核人")}, {QStringLiteral("db_chkrq"), QStringLiteral("审核日期")},
    {QStringLiteral("u_name"), QStringLiteral("经办人")},    {QStringLiteral("a_name"), QStringLiteral("操作员")},
    {QStringLiteral("db_note"), QStringLiteral("备注")},
};

// Line grids: amounts and quantities formatted, sums and the count below.
void lineFooters(Grid* g, const QString& count, const QString& sl, const QString& zje)
{
    setSlColumn(g, sl);
    setSlFooter(g, sl);
    for (const char* f : {"db_dj", "db_sj"})
        if (g->sourceColumn(QLatin1String(f)) >= 0)
            setJeColumn(g, QLatin1String(f));
    setJeColumn(g, zje);
    setJeFooter(g, zje);
    g->setFooterCount(count, QStringLiteral("记录数："));
}

QString codeOfCombo(QComboBox* c)
{
    return c->currentIndex() >= 0 ? getComCode(c) : QString();
}

} // namespace

TF_Kcdb::TF_Kcdb(QWidget* parent) : QDialog(parent), m_entry(kcdbKind())
{
    setObjectName(QStringLiteral("TF_Kcdb"));
    setWindowTitle(QStringLiteral("库存调拨"));
    resize(1280, 700);
    auto* v = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    auto* t1 = new QWidget(cxPage);
    auto* t2 = new QWidget(cxPage);
    auto* t3 = new QWidget(cxPage);
    t1->setObjectName(QStringLiteral("cxTab1"));
    t2->setObjectName(QStringLiteral("cxTab2"));
    t3->setObjectName(QStringLiteral("cxTab3"));
    cxPage->addTab(t1, QStringLiteral("库存调拨单"));
    cxPage->addTab(t2, QStringLiteral("待审核调拨单"));
    cxPage->addTab(t3, QStringLiteral("库存调拨查询"));
    v->addWidget(cxPage);
    buildEntryTab(t1);
    buildPendingTab(t2);
    buildQueryTab(t3);
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this](int i) {
                if (m_settingUp)
                    return;
                if (i == 1)
                    btnSearchClick();
                else if (i == 2) {
                    m_query->period.apply(DatePreset::ThisMonth);
                    if (!rbDjb->isChecked())
                        filter = {};
                    m_query->reset();
                    btnQueryClick();
                }
            }));
}

TF_Kcdb::~TF_Kcdb()
{
    // The grids read their data sets while they are taken down.
    for (Grid* g : findChildren<Grid*>())
        g->setModel(nullptr);
}

static Grid* makeLinesGrid(QWidget* parent, const char* name, DataSet& ds, QList<DataSetModel*>& models)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    auto* m = new DataSetModel(ds, g);
    models << m;
    g->setModel(m);
    return g;
}

void TF_Kcdb::buildEntryTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("库存调拨单"), tab);
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 8);
    tf.setBold(true);
    title->setFont(tf);
    top->addWidget(title);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("单号："), tab));
    gldjh = new QLabel(tab);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    top->addWidget(gldjh);
    v->addLayout(top);

    auto* head = new QHBoxLayout;
    auto addCombo = [&](const QString& caption, const char* name) {
        head->addWidget(new QLabel(caption, tab));
        auto* c = new QComboBox(tab);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(150);
        head->addWidget(c);
        head->addSpacing(12);
        return c;
    };
    comCk = addCombo(QStringLiteral("调出仓库："), "comCk");
    comCk2 = addCombo(QStringLiteral("调入仓库："), "comCk2");
    head->addWidget(new QLabel(QStringLiteral("调拨日期："), tab));
    dateCg = makeDateEdit(tab, "dateCg");
    head->addWidget(dateCg);
    head->addSpacing(12);
    comUser = addCombo(QStringLiteral("经办人："), "comUser");
    btnUser = doc::userPickButton(tab);
    doc::showWhileFocused(btnUser, {comUser});
    head->addWidget(btnUser);
    head->addStretch();
    v->addLayout(head);

    auto* btns = new QGroupBox(tab);
    btns->setObjectName(QStringLiteral("RzGroupBox_Btns"));
    auto* bh = new QHBoxLayout(btns);
    btnAddOld = docButton(btns, "btnAddOld", QStringLiteral("添加商品(F2)"));
    btnModi = docButton(btns, "btnModi", QStringLiteral("修改"));
    btnDel = docButton(btns, "btnDel", QStringLiteral("删除"));
    btnPrin = docButton(btns, "btnPrin", QStringLiteral("打印"));
    auto* prin = new QMenu(btnPrin);
    prin->addAction(QStringLiteral("打印单据(&W)"), this, guardedSlot([this] { btnPrinClick(false); }));
    prin->addAction(QStringLiteral("预览单据(&X)"), this, guardedSlot([this] { btnPrinClick(true); }));
    btnPrin->setMenu(prin);
    for (QPushButton* b : {btnAddOld, btnModi, btnDel, btnPrin})
        bh->addWidget(b);
    bh->addStretch();
    v->addWidget(btns);

    cxGridView = makeLinesGrid(tab, "cxGridView", m_entry.lines(), m_models);
    v->addWidget(cxGridView, 1);

    RzPanel_Tm = new QFrame(tab);
    RzPanel_Tm->setObjectName(QStringLiteral("RzPanel_Tm"));
    RzPanel_Tm->setFrameShape(QFrame::StyledPanel);
    auto* th = new QHBoxLayout(RzPanel_Tm);
    th->addWidget(new QLabel(QStringLiteral("条码："), RzPanel_Tm));
    tSptm = new QLineEdit(RzPanel_Tm);
    tSptm->setObjectName(QStringLiteral("tSptm"));
    tSptm->setMinimumWidth(260);
    th->addWidget(tSptm);
    auto* btnPanelMenu = docButton(RzPanel_Tm, "btnPanelMenu", QStringLiteral("选项"));
    th->addWidget(btnPanelMenu);
    th->addStretch();
    auto* panelMenu = new QMenu(this);
    panelMenu->addAction(QStringLiteral("隐藏条码输入面板(&X)"), RzPanel_Tm, &QWidget::hide);
    actNoDup = panelMenu->addAction(QStringLiteral("同一条码不能重复添加商品(&Y)"));
    actNoDup->setCheckable(true);
    actOpenEditor = panelMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    actOpenEditor->setCheckable(true);
    v->addWidget(RzPanel_Tm);

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("备         注："), tab));
    tnote = new QLineEdit(tab);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(100);
    installKeyFilter(tnote);
    foot->addWidget(tnote, 1);
    foot->addSpacing(24);
    btnOK = docButton(tab, "btnOK", QStringLiteral("保存(F5)"));
    btnCancel = docButton(tab, "btnCancel", QStringLiteral("退出(Esc)"));
    foot->addWidget(btnOK);
    foot->addWidget(btnCancel);
    v->addLayout(foot);

    // The grid's menu repeats the buttons.
    cxGridView->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridView, &Grid::contextMenuRequested, this, [this](const QPoint& pos) {
        QMenu m(this);
        m.addAction(QStringLiteral("增加商品(&W)"), this, guardedSlot([this] { btnAddOldClick(); }))
            ->setEnabled(btnAddOld->isEnabled());
        m.addAction(QStringLiteral("修改商品(&X)"), this, guardedSlot([this] { btnModiClick(); }))
            ->setEnabled(btnModi->isVisible());
        m.addAction(QStringLiteral("删除商品(&Y)"), this, guardedSlot([this] { btnDelClick(); }))
            ->setEnabled(btnDel->isVisible());
        auto* p = m.addMenu(QStringLiteral("打印单据(&Z)"));
        p->setEnabled(btnPrin->isVisible() && !isParaOn(gCsBcqdy));
        p->addAction(QStringLiteral("打印单据(&Y)"), this, guardedSlot([this] { btnPrinClick(false); }));
        p->addAction(QStringLiteral("预览单据(&Z)"), this, guardedSlot([this] { btnPrinClick(true); }));
        m.addAction(RzPanel_Tm->isVisible() ? QStringLiteral("隐藏条码输入面板(&T)") : QStringLiteral("显示条码输入面板(&T)"),
                    this, [this] { RzPanel_Tm->setVisible(!RzPanel_Tm->isVisible()); })
            ->setEnabled(checkRight(QStringLiteral("kcgl"), 2));
        m.exec(pos);
    });
    connect(btnAddOld, &QPushButton::clicked, this, guardedSlot([this] { btnAddOldClick(); }));
    connect(btnModi, &QPushButton::clicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(btnDel, &QPushButton::clicked, this, guardedSlot([this] { btnDelClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(tSptm, &QLineEdit::returnPressed, this, guardedSlot([this] { tSptmEnter(); }));
    connect(btnPanelMenu, &QPushButton::clicked, this,
            [btnPanelMenu, panelMenu] { panelMenu->popup(btnPanelMenu->mapToGlobal(QPoint(0, btnPanelMenu->height()))); });
    connect(dateCg, &QDateEdit::dateChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    dateCgChange();
            }));
    connect(cxGridView, &Grid::currentRowChanged, this, [this](int r) { m_entry.lines().moveTo(r); });
    connect(cxGridView, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(btnUser, &QPushButton::clicked, this, guardedSlot([this] {
                // The employees flagged for stock work again, the chosen one selected.
                PickBackEntry back(QStringLiteral("TF_User2"), QStringLiteral("kcdb"), [this](const QString& name) {
                    fillComUser(comUser, QStringLiteral("u_kc"));
                    comUser->setCurrentIndex(comUser->findText(name));
                });
                gPickCaller = QStringLiteral("kcdb");
                openForm(QStringLiteral("TF_User2"), this, QStringLiteral("选择经办人"));
                gPickCaller.clear();
            }));
}

void TF_Kcdb::buildPendingTab(QWidget* tab)
{
    doc::StockPendingSpec sp;
    sp.keyLabel = QStringLiteral("查询：");
    sp.noteWord = QStringLiteral("库存调拨单");
    sp.exportTitle = QStringLiteral("待审核调拨单");
    sp.printTemplate = QStringLiteral("kcdbdsh.fr3");
    sp.printDataset = QStringLiteral("kcdbdsh");
    sp.checkRight = 3;
    sp.headsSql = kcdbPendingSql;
    sp.headColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号")},   {QStringLiteral("dcck"), QStringLiteral("调出仓库")},
                      {QStringLiteral("drck"), QStringLiteral("调入仓库")},   {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")},
                      {QStringLiteral("u_name"), QStringLiteral("经办人")},   {QStringLiteral("a_name"), QStringLiteral("操作员")},
                      {QStringLiteral("db_note"), QStringLiteral("备注")}};
    sp.linesSql = kcdbLinesSql;
    sp.lineColumns = [](Grid& g) {
        showColumns(&g, kLineCaptions);
        lineFooters(&g, QStringLiteral("g_sn"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
        priceColumns(&g, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
    };
    sp.dateField = QStringLiteral("db_dbrq");
    sp.noteField = QStringLiteral("db_note");
    sp.kindOf = [](const QString&) -> const doc::DocKind& { return kcdbKind(); };
    sp.entryOf = [this](const QString&) -> doc::DocEntry& { return m_entry; };
    sp.pickerForm = QStringLiteral("TF_Kcdb_Add");
    sp.pendingMode = QStringLiteral("kcdbsh");
    sp.entryMode = QStringLiteral("kcdb");
    sp.view = [this](const QString& djh) { setPrinPara(djh, true); };
    // Lines of a pending transfer are changed through the line editor.
    sp.editLine = [this] {
        gOpenMode = QStringLiteral("modish");
        gDjMode = QStringLiteral("kcdbsh");
        gPickedSn = m_pendingLines.text(QStringLiteral("g_sn"));
        openForm(QStringLiteral("TF_Kcdb_Sele"), this, QStringLiteral("商品信息(库存调拨)"));
        gOpenMode.clear();
        gPickedSn.clear();
        gDjMode = QStringLiteral("kcdb");
        m_pend->showLines();
    };
    // The entry's number may now be taken: it moves on, with the operator's unsaved lines.
    sp.dateChanged = [this] {
        Transaction tx;
        m_entry.number().moveToDate(m_entry.header.date);
        tx.commit();
        openGridViewData();
    };
    m_pend = new doc::StockPendingTab(this, tab, m_pending, m_pendingLines, std::move(sp));
    tchkKey = m_pend->key;
    cxGrid21View = m_pend->headsGrid;
    cxGrid22View = m_pend->linesGrid;
    LabelDjh = m_pend->djhText;
    btnCheckAll = m_pend->btnCheckAll;
    btnModiDate = m_pend->btnDate;
    btnDelLine = m_pend->btnDelLine;
    btnPendingPrin = m_pend->btnPrint;
    pendingMenu = m_pend->menu;
}

void TF_Kcdb::buildQueryTab(QWidget* tab)
{
    doc::StockQuerySpec q;
    q.exportTitle = QStringLiteral("库存调拨查询");
    q.docsSql = [this](const QDate& a, const QDate& b, const QString&) { return kcdbDocTableSql(a, b, filter); };
    q.summarySql = [this](const QDate& a, const QDate& b, const QString&) { return kcdbSummarySql(a, b, filter); };
    q.detailSql = [this](const QDate& a, const QDate& b, const QString&) { return kcdbDetailSql(a, b, filter); };
    q.docLinesSql = kcdbLinesSql;
    q.summaryDocsSql = [this](const QDate& a, const QDate& b, const QString&, const QString& gSn) {
        return kcdbSummaryDocsSql(a, b, filter, gSn);
    };
    q.docsColumns = [](Grid& g) {
        showColumns(&g, kHeadCaptions);
        g.setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    };
    q.docLinesColumns = [](Grid& g) {
        showColumns(&g, kLineCaptions);
        lineFooters(&g, QStringLiteral("g_sn"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
        priceColumns(&g, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
    };
    q.summaryColumns = [](Grid& g) {
        showColumns(&g, {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("sl"), QStringLiteral("调拨数量")},
                         {QStringLiteral("zje"), QStringLiteral("总金额")},
                         {QStringLiteral("dw_name"), QStringLiteral("单位")},
                         {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                         {QStringLiteral("color_name"), QStringLiteral("颜色")},
                         {QStringLiteral("g_bz"), QStringLiteral("备注")}});
        lineFooters(&g, QStringLiteral("g_sn"), QStringLiteral("sl"), QStringLiteral("zje"));
        g.setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    };
    q.summaryDocsColumns = [](Grid& g) {
        showColumns(&g, {{QStringLiteral("gl_djh"), QStringLiteral("调拨单号")},
                         {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("db_dj"), QStringLiteral("单价")},
                         {QStringLiteral("db_sj"), QStringLiteral("售价")},
                         {QStringLiteral("db_sl"), QStringLiteral("调拨数量")},
                         {QStringLiteral("db_zje"), QStringLiteral("总金额")},
                         {QStringLiteral("dcck"), QStringLiteral("调出仓库")},
                         {QStringLiteral("drck"), QStringLiteral("调入仓库")},
                         {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")},
                         {QStringLiteral("db_checker"), QStringLiteral("审核人")},
                         {QStringLiteral("db_chkrq"), QStringLiteral("审核日期")},
                         {QStringLiteral("u_name"), QStringLiteral("经办人")},
                         {QStringLiteral("a_name"), QStringLiteral("操作员")},
                         {QStringLiteral("db_note"), QStringLiteral("备注")}});
        lineFooters(&g, QStringLiteral("gl_djh"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
        priceColumns(&g, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
    };
    q.detailColumns = [](Grid& g) {
        showColumns(&g, {{QStringLiteral("gl_djh"), QStringLiteral("调拨单号")},
                         {QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")},
                         {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                         {QStringLiteral("dcck"), QStringLiteral("调出仓库")},
                         {QStringLiteral("drck"), QStringLiteral("调入仓库")},
                         {QStringLiteral("db_dj"), QStringLiteral("单价")},
                         {QStringLiteral("db_sj"), QStringLiteral("售价")},
                         {QStringLiteral("db_sl"), QStringLiteral("调拨数量")},
                         {QStringLiteral("db_zje"), QStringLiteral("总金额")},
                         {QStringLiteral("db_checker"), QStringLiteral("审核人")},
                         {QStringLiteral("db_chkrq"), QStringLiteral("审核日期")},
                         {QStringLiteral("u_name"), QStringLiteral("经办人")},
                         {QStringLiteral("a_name"), QStringLiteral("操作员")},
                         {QStringLiteral("db_note"), QStringLiteral("备注")}});
        lineFooters(&g, QStringLiteral("gl_djh"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
        priceColumns(&g, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
    };
    const char* prints[] = {"kcdbdjb", "kcdbhzb", "kcdbmxb"};
    for (int i = 0; i < 3; ++i) {
        q.printDataset[i] = QLatin1String(prints[i]);
        q.printTemplate[i] = q.printDataset[i] + QStringLiteral(".fr3");
    }
    q.view = [this](const QString& djh) { setPrinPara(djh, true); };
    q.unCheck = [](const QString& djh) { kcdbKind().unCheck(djh); };
    q.filter = [this] {
        gDlgFlag.clear();
        openForm(QStringLiteral("TF_Kcdb_Cx"), this, QStringLiteral("库存调拨高级查询"));
        const bool chosen = !gDlgFlag.isEmpty();
        gDlgFlag.clear();
        return chosen;
    };
    // Another table starts without the filter of the last.
    q.tableChanged = [this] { filter = {}; };
    m_query = new doc::StockQueryTab(this, tab, std::move(q));
    rbDjb = m_query->rbDocs;
    rbHzb = m_query->rbSummary;
    rbMxb = m_query->rbDetail;
    queryPanels = m_query->panels;
    cxGrid2View = m_query->docsGrid;
    cxGrid3View = m_query->docLinesGrid;
    cxGrid4View = m_query->summaryGrid;
    cxGrid5View = m_query->summaryDocsGrid;
    cxGrid6View = m_query->detailGrid;
    btnUncheck = m_query->btnUncheck;
    btnQueryPrin = m_query->btnPrint;
    LabelQuery = m_query->label;
}

void TF_Kcdb::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_printing) {
        m_printing = false;
        return;
    }
    FormActivate();
}

void TF_Kcdb::FormActivate()
{
    m_settingUp = true;
    btnOK->setEnabled(true);
    cxPage->setCurrentIndex(0);
    gDjMode = QStringLiteral("kcdb");
    fillComUser(comUser, QStringLiteral("u_kc"));
    if (comUser->count() > 0)
        comUser->setCurrentIndex(0);
    fillOperatorCk(comCk);
    fillComCode(comCk2, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"));
    comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : comCk2->count() - 1);
    const bool mayAdd = checkRight(QStringLiteral("kcgl"), 2);
    btnAddOld->parentWidget()->setEnabled(mayAdd);
    RzPanel_Tm->setVisible(mayAdd);
    btnCheckAll->setEnabled(checkRight(QStringLiteral("kcgl"), 3));
    btnUncheck->setEnabled(checkRight(QStringLiteral("kcgl"), 4));
    btnModiDate->setEnabled(gCanModiDjrq);
    btnPendingPrin->setEnabled(gCanSeeCbj);
    btnQueryPrin->setEnabled(gCanSeeCbj);
    filter = {};
    m_settingUp = false;
    initTab();
    if (mayAdd)
        tSptm->setFocus();
}

void TF_Kcdb::initTab()
{
    m_settingUp = true;
    btnModi->hide();
    btnDel->hide();
    btnPrin->hide();
    comCk->setEnabled(true);
    tnote->clear();
    m_entry.header.date = dayText(today());
    dateCg->setDate(today());
    m_entry.initTab();
    const int i = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(i >= 0 ? i : (comCk->count() > 0 ? 0 : -1));
    gPickCaller.clear();
    m_settingUp = false;
    openGridViewData();
}

void TF_Kcdb::readHeader()
{
    doc::DocHeader& h = m_entry.header;
    h.ckSn = codeOfCombo(comCk);
    h.ckName = comCk->currentText();
    h.ckSn2 = codeOfCombo(comCk2);
    h.ckName2 = comCk2->currentText();
    h.uSn = codeOfCombo(comUser);
    h.uName = comUser->currentText();
    h.note = tnote->text();
    h.date = dayText(dateCg->date());
}

void TF_Kcdb::openGridViewData()
{
    m_entry.openGridViewData();
    gldjh->setText(m_entry.djh());
    showColumns(cxGridView, kLineCaptions);
    lineFooters(cxGridView, QStringLiteral("g_sn"), QStringLiteral("db_sl"), QStringLiteral("db_zje"));
    priceColumns(cxGridView, QStringLiteral("db_dj"), QStringLiteral("db_sj"), QStringLiteral("db_zje"));
    showLineButtons();
}

void TF_Kcdb::showLineButtons()
{
    const bool any = m_entry.hasLines();
    btnModi->setVisible(any);
    btnDel->setVisible(any);
    btnPrin->setVisible(any && !isParaOn(gCsBcqdy));
    // The source cannot change while lines priced at its cost exist.
    comCk->setEnabled(!any);
}

void TF_Kcdb::btnAddOldClick()
{
    if (comCk->count() == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("请添加仓库信息！"));
        return;
    }
    readHeader();
    gDjMode = QStringLiteral("kcdb");
    openForm(QStringLiteral("TF_Kcdb_Add"), this, QStringLiteral("增加商品(库存调拨)"));
    openGridViewData();
    if (m_entry.hasLines())
        comUser->setFocus();
}

void TF_Kcdb::btnModiClick()
{
    if (m_entry.lines().isEmpty())
        return;
    readHeader();
    gOpenMode = QStringLiteral("kcdb");
    gPickedSn = m_entry.lines().text(QStringLiteral("g_sn"));
    openForm(QStringLiteral("TF_Kcdb_Sele"), this, QStringLiteral("商品信息(库存调拨)"));
    gOpenMode.clear();
    gPickedSn.clear();
    openGridViewData();
}

void TF_Kcdb::btnDelClick()
{
    if (m_entry.lines().isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    m_entry.deleteLine(m_entry.lines().value(QStringLiteral("id")).toLongLong());
    openGridViewData();
}

void TF_Kcdb::tSptmEnter()
{
    readHeader();
    const QString code = doc::cutBarcode(tSptm->text());
    tSptm->setText(code);
    if (code.isEmpty())
        return;
    qint64 id = 0;
    const doc::BarcodeResult r = m_entry.addByBarcode(code, actNoDup->isChecked(), &id);
    if (r == doc::BarcodeResult::Refused || r == doc::BarcodeResult::NotFound)
        return;
    tSptm->clear();
    openGridViewData();
    cxGridView->setCurrentRow(m_entry.lines().rowCount() - 1);
    if ((r == doc::BarcodeResult::Added || r == doc::BarcodeResult::CountedUp) && actOpenEditor->isChecked()) {
        m_entry.lines().locate(QStringLiteral("id"), id);
        btnModiClick();
    }
}

void TF_Kcdb::dateCgChange()
{
    const QString d = dayText(dateCg->date());
    if (!m_entry.changeDate(d)) {
        m_settingUp = true;
        dateCg->setDate(QDate::fromString(m_entry.header.date, QStringLiteral("yyyy-MM-dd")));
        m_settingUp = false;
    }
    openGridViewData();
}

void TF_Kcdb::btnOKClick()
{
    readHeader();
    btnOK->setEnabled(false);
    const bool saved = m_entry.save();
    btnOK->setEnabled(true);
    if (!saved)
        return;
    initTab();
}

void TF_Kcdb::btnPrinClick(bool preview)
{
    readHeader();
    if (m_entry.header.ckName == m_entry.header.ckName2) {
        prompt().information(kCaptionSystem, QStringLiteral("调出仓库与调入仓库不能相同！"));
        return;
    }
    if (!m_entry.hasLines())
        return;
    report::Report rep;
    DataSetReportData lines(Q_GoodsPrin);
    prepareDocumentPrint(rep, lines, kcdbKind().templateFile(), m_entry.djh(), QStringLiteral("DB"),
                         QStringLiteral("kcdb"));
    // The head is not saved yet: the window's header stands in for it.
    const QPair<const char*, QString> vars[] = {
        {"jhDate", dayText(dateCg->date())},      {"uName", comUser->currentText().trimmed()},
        {"ckOut", comCk->currentText().trimmed()}, {"ckIn", comCk2->currentText().trimmed()},
        {"Note", tnote->text().trimmed()}};
    for (const auto& [n, val] : vars)
        rep.setVariable(QLatin1String(n), val);
    setCompanyVars(rep);
    if (preview) {
        rep.preview(this);
    } else {
        m_printing = true;
        if (!rep.print(true, this))
            m_printing = false;
    }
    Q_GoodsPrin.close();
}

void TF_Kcdb::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        guarded([this] {
            if (cxPage->currentIndex() == 1)
                btnSearchClick();
            else if (cxPage->currentIndex() == 2)
                btnQueryClick();
            else if (checkRight(QStringLiteral("kcgl"), 2))
                btnAddOldClick();
        });
        return;
    case Qt::Key_F5:
        guarded([this] { btnOKClick(); });
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TF_Kcdb::closeEvent(QCloseEvent* e)
{
    readHeader();
    bool ok = true;
    guarded([&] { ok = m_entry.closeQuery(); });
    if (!ok) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

bool TF_Kcdb::currentLine(bool pending, qint64& id, QString& ckSn, QString& date) const
{
    const DataSet& lines = pending ? m_pendingLines : const_cast<doc::DocEntry&>(m_entry).lines();
    if (lines.isEmpty() || (pending && m_pending.isEmpty()))
        return false;
    id = lines.value(QStringLiteral("id")).toLongLong();
    ckSn = pending ? m_pending.text(QStringLiteral("ck_out")) : m_entry.header.ckSn;
    date = pending ? m_pending.text(QStringLiteral("db_dbrq")).left(10) : m_entry.header.date;
    return true;
}

doc::PickTarget TF_Kcdb::pickTarget()
{
    doc::PickTarget t;
    if (gDjMode == QLatin1String("kcdbsh")) {
        t.djh = pendingDjh();
        t.header = doc::savedHeader(kcdbKind(), t.djh);
    } else {
        t.entry = &m_entry;
    }
    return t;
}

// ---- Pending tab ---------------------------------------------------------------------

QString TF_Kcdb::pendingDjh() const { return m_pend->djh(); }

void TF_Kcdb::btnSearchClick() { m_pend->search(); }

void TF_Kcdb::setPrinPara(const QString& djh, bool preview)
{
    doc::printSavedDocument(kcdbKind(), djh, preview ? doc::PrintTarget::Preview : doc::PrintTarget::PrintDialog, this,
                            false);
}

// ---- Query tab -------------------------------------------------------------------------

QDate TF_Kcdb::queryFrom() const { return m_query->from(); }
QDate TF_Kcdb::queryTo() const { return m_query->to(); }

void TF_Kcdb::btnQueryClick() { m_query->search(); }

} // namespace velko
