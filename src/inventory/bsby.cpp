#include "inventory/bsby.h"

#include "inventory/bsby_add.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/dbtx.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/pickback.h"
#include "core/rights.h"
#include "core/safestr.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/modidate.h"
#include "docframe/stockpending.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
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
QString codeOfCombo(QComboBox* c) { return c->currentIndex() >= 0 ? getComCode(c) : QString(); }
bool isLoss(const doc::DocKind& k) { return k.prefix == QLatin1String("BS"); }
QString word(const doc::DocKind& k) { return isLoss(k) ? QStringLiteral("报损") : QStringLiteral("报溢"); }

Grid* makeGrid(QWidget* parent, const char* name, DataSet& ds)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    g->setModel(new DataSetModel(ds, g));
    return g;
}

// Quantities and amounts formatted with their sums, the count below `count`;
// prices and amounts only for those who may see cost prices, colours by cs_cs026.
void lineColumns(Grid* g, const QString& count, const QString& dj, const QString& sl, const QString& zje)
{
    setSlColumn(g, sl);
    setSlFooter(g, sl);
    if (!dj.isEmpty())
        setJeColumn(g, dj);
    if (!zje.isEmpty()) {
        setJeColumn(g, zje);
        setJeFooter(g, zje);
    }
    if (!count.isEmpty())
        g->setFooterCount(count, QStringLiteral("记录数："));
    for (const QString& f : {dj, zje})
        if (!f.isEmpty())
            g->setColumnVisible(f, gCanSeeCbj);
    if (g->sourceColumn(QStringLiteral("color_name")) >= 0)
        g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

// Lines of a saved document (pending or approved): the aliases of bsbyLinesSql.
void savedLineColumns(Grid* g)
{
    showColumns(g, {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                    {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                    {QStringLiteral("gc_name"), QStringLiteral("商品类别")},
                    {QStringLiteral("dj"), QStringLiteral("单价")},
                    {QStringLiteral("sl"), QStringLiteral("数量")},
                    {QStringLiteral("zje"), QStringLiteral("总金额")},
                    {QStringLiteral("dw_name"), QStringLiteral("单位")},
                    {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                    {QStringLiteral("color_name"), QStringLiteral("颜色")},
                    {QStringLiteral("dnote"), QStringLiteral("备注")}});
    lineColumns(g, QStringLiteral("g_name"), QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zje"));
}

void previewSaved(const QString& djh, QWidget* parent)
{
    doc::printSavedDocument(bsbyKindOf(djh), djh, doc::PrintTarget::Preview, parent, false);
}

} // namespace

TF_Bsby::TF_Bsby(QWidget* parent) : QDialog(parent), m_bs(bsKind()), m_by(byKind())
{
    setObjectName(QStringLiteral("TF_Bsby"));
    setWindowTitle(QStringLiteral("商品报损/报溢"));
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
    cxPage->addTab(t1, QStringLiteral("报损/报溢"));
    cxPage->addTab(t2, QStringLiteral("报损/报溢审核"));
    cxPage->addTab(t3, QStringLiteral("报损/报溢查询"));
    v->addWidget(cxPage);
    buildEntryTab(t1);
    buildPendingTab(t2);
    buildQueryTab(t3);
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this](int i) {
                if (m_settingUp)
                    return;
                if (i == 1) {
                    tchkKey->clear();
                    btnSearchClick();
                } else if (i == 2) {
                    m_settingUp = true;
                    period.apply(DatePreset::ThisMonth);
                    comType->setCurrentIndex(0);
                    m_query->reset();
                    filter = {};
                    m_settingUp = false;
                    btnSearch1Click();
                }
            }));
}

TF_Bsby::~TF_Bsby()
{
    // The grids read their data sets while they are taken down.
    for (Grid* g : findChildren<Grid*>())
        g->setModel(nullptr);
    delete m_bsModel;
    delete m_byModel;
}

doc::DocEntry* TF_Bsby::entry()
{
    switch (comDjlx->currentIndex()) {
    case 0:
        return &m_bs;
    case 1:
        return &m_by;
    default:
        return nullptr;
    }
}

doc::PickTarget TF_Bsby::pickTarget()
{
    doc::PickTarget t;
    if (gDjMode == QLatin1String("bsby_sh")) {
        t.djh = pendingDjh();
        t.header = doc::savedHeader(bsbyKindOf(t.djh), t.djh);
    } else {
        t.entry = entry();
    }
    return t;
}

const doc::DocKind* TF_Bsby::entryKind() const
{
    switch (comDjlx->currentIndex()) {
    case 0:
        return &bsKind();
    case 1:
        return &byKind();
    default:
        return nullptr;
    }
}

void TF_Bsby::buildEntryTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    LabelTitle = new QLabel(QStringLiteral("商品报损"), tab);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    QFont tf = LabelTitle->font();
    tf.setPointSize(tf.pointSize() + 8);
    tf.setBold(true);
    LabelTitle->setFont(tf);
    top->addWidget(LabelTitle);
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
        c->setMinimumWidth(140);
        head->addWidget(c);
        head->addSpacing(12);
        return c;
    };
    comDjlx = addCombo(QStringLiteral("单据类型："), "comDjlx");
    comDjlx->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
    comCk = addCombo(QStringLiteral("仓库："), "comCk");
    LabelRq = new QLabel(QStringLiteral("报损日期："), tab);
    LabelRq->setObjectName(QStringLiteral("LabelRq"));
    head->addWidget(LabelRq);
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

    m_bsModel = new DataSetModel(m_bs.lines());
    m_byModel = new DataSetModel(m_by.lines());
    cxGridView = new Grid(tab);
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    cxGridView->setModel(m_bsModel);
    // Its footer holds sums only, which do not show a footer by themselves.
    cxGridView->setFooterVisible(true);
    v->addWidget(cxGridView, 1);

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
        p->setEnabled(btnModi->isVisible() && !isParaOn(gCsBcqdy));
        p->addAction(QStringLiteral("打印单据(&Y)"), this, guardedSlot([this] { btnPrinClick(false); }));
        p->addAction(QStringLiteral("预览单据(&Z)"), this, guardedSlot([this] { btnPrinClick(true); }));
        m.exec(pos);
    });
    connect(btnAddOld, &QPushButton::clicked, this, guardedSlot([this] { btnAddOldClick(); }));
    connect(btnModi, &QPushButton::clicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(btnDel, &QPushButton::clicked, this, guardedSlot([this] { btnDelClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(comDjlx, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    comDjlxChange();
            }));
    connect(dateCg, &QDateEdit::dateChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    dateCgChange();
            }));
    connect(cxGridView, &Grid::currentRowChanged, this, [this](int r) {
        if (doc::DocEntry* e = entry())
            e->lines().moveTo(r);
    });
    connect(cxGridView, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(btnUser, &QPushButton::clicked, this, guardedSlot([this] {
                // The employees flagged for stock work again, the chosen one selected.
                PickBackEntry back(QStringLiteral("TF_User2"), QStringLiteral("bsby"), [this](const QString& name) {
                    fillComUser(comUser, QStringLiteral("u_kc"));
                    comUser->setCurrentIndex(comUser->findText(name));
                });
                gPickCaller = QStringLiteral("bsby");
                openForm(QStringLiteral("TF_User2"), this, QStringLiteral("选择经办人"));
                gPickCaller.clear();
            }));
}

void TF_Bsby::buildPendingTab(QWidget* tab)
{
    doc::StockPendingSpec sp;
    sp.keyLabel = QStringLiteral("请输入单据号或备注信息查询：");
    sp.djhLabel = QStringLiteral("单据编号：");
    sp.noteWord = QStringLiteral("报损报溢单");
    sp.exportTitle = QStringLiteral("报损报溢审核");
    sp.printTemplate = QStringLiteral("bsbydsh.fr3");
    sp.printDataset = QStringLiteral("bsbydsh");
    sp.checkRight = 9;
    sp.names.view = "btn_Chakan2";
    sp.names.deleteDoc = "btn_Dele2";
    sp.names.print = "btn_Prin2";
    sp.names.checkAll = "btn_Check2";
    sp.names.exportList = "btn_Export2";
    sp.names.date = "btn_Date";
    sp.names.exit = "btn_Exit2";
    sp.names.heads = "cxGrid51View";
    sp.names.lines = "cxGrid52View";
    sp.names.addLine = "btnAdd2";
    sp.names.modiLine = "btnModi2";
    sp.names.delLine = "btnDele2";
    sp.headsSql = bsbyPendingSql;
    sp.headColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号")},  {QStringLiteral("rq"), QStringLiteral("开单日期")},
                      {QStringLiteral("djlx"), QStringLiteral("单据类型")},  {QStringLiteral("ck_name"), QStringLiteral("仓库名称")},
                      {QStringLiteral("u_name"), QStringLiteral("经办人")},  {QStringLiteral("a_name"), QStringLiteral("操作员")},
                      {QStringLiteral("dnote"), QStringLiteral("备注")}};
    sp.linesSql = bsbyLinesSql;
    sp.lineColumns = [](Grid& g) { savedLineColumns(&g); };
    sp.dateField = QStringLiteral("rq");
    sp.noteField = QStringLiteral("dnote");
    sp.kindOf = bsbyKindOf;
    sp.entryOf = [this](const QString& djh) -> doc::DocEntry& {
        return djh.startsWith(QLatin1String("BY")) ? m_by : m_bs;
    };
    sp.pickerForm = QStringLiteral("TF_Bsby_Add");
    sp.pendingMode = QStringLiteral("bsby_sh");
    sp.entryMode = QStringLiteral("bsby");
    sp.view = [this](const QString& djh) { previewSaved(djh, this); };
    sp.editLine = [this] { btnModi2Click(); };
    // The entry's number may now be taken: it moves on, with the operator's unsaved lines.
    sp.dateChanged = [this] {
        doc::DocEntry* e = entry();
        if (!e)
            return;
        m_settingUp = true;
        dateCg->setDate(today());
        m_settingUp = false;
        e->header.date = dayText(today());
        runTransaction([e] { e->number().moveToDate(e->header.date); });
        openBsby();
    };
    m_pend = new doc::StockPendingTab(this, tab, m_pending, m_pendingLines, std::move(sp));
    tchkKey = m_pend->key;
    cxGrid51View = m_pend->headsGrid;
    cxGrid52View = m_pend->linesGrid;
    LabelDjh = m_pend->djhText;
    btn_Check2 = m_pend->btnCheckAll;
    btn_Date = m_pend->btnDate;
    btnAdd2 = m_pend->btnAddLine;
    btnModi2 = m_pend->btnModiLine;
    btnDele2 = m_pend->btnDelLine;
    btn_Prin2 = m_pend->btnPrint;
    pendingMenu = m_pend->menu;
}

void TF_Bsby::buildQueryTab(QWidget* tab)
{
    doc::StockQuerySpec q;
    q.docLabel = QStringLiteral("单据编号：");
    q.exportTitle = QStringLiteral("报损报溢查询");
    q.keyLabel = QStringLiteral("单号或单据备注：");
    q.keyLabelLines = QStringLiteral("单号或商品备注：");
    q.keyMaxWidth = 140;
    q.commandsBelow = true;
    q.names.search = "btnSearch1";
    q.names.docs = "rDjb";
    q.names.summary = "rHzb";
    q.names.detail = "rMxb";
    q.names.view = "btn_ChaKan";
    q.names.filter = "btn_Dele";
    q.names.uncheck = "btn_UnChk";
    q.names.print = "btn_Prin";
    q.names.exportList = "btn_Export";
    q.names.exit = "btn_Exit";
    q.names.key = "tchkKey3";
    q.names.keyCaption = "LKey3";
    q.names.docsGrid = "cxGrid2";
    q.names.docLinesGrid = "cxGrid3";
    q.names.summaryGrid = "cxGrid4";
    q.names.summaryDocsGrid = "cxGrid5";
    q.names.detailGrid = "cxGrid6";
    q.docsSql = [this](const QDate& a, const QDate& b, const QString& key) {
        return bsbyDocTableSql(queryKind(), a, b, key, filter);
    };
    q.summarySql = [this](const QDate& a, const QDate& b, const QString& key) {
        return bsbySummarySql(queryKind(), a, b, key, filter);
    };
    q.detailSql = [this](const QDate& a, const QDate& b, const QString& key) {
        return bsbyDetailSql(queryKind(), a, b, key, filter);
    };
    q.docLinesSql = bsbyLinesSql;
    q.summaryDocsSql = [this](const QDate& a, const QDate& b, const QString& key, const QString& gSn) {
        return bsbySummaryDocsSql(queryKind(), a, b, key, filter, gSn);
    };
    q.docsColumns = [this](Grid& g) {
        const QString w = word(queryKind());
        showColumns(&g, {{QStringLiteral("gl_djh"), w + QStringLiteral("单号")},
                         {QStringLiteral("rq"), w + QStringLiteral("日期")},
                         {QStringLiteral("ck_name"), QStringLiteral("仓库名称")},
                         {QStringLiteral("checker"), QStringLiteral("审核人")},
                         {QStringLiteral("chkrq"), QStringLiteral("审核日期")},
                         {QStringLiteral("u_name"), QStringLiteral("经办人")},
                         {QStringLiteral("a_name"), QStringLiteral("操作员")},
                         {QStringLiteral("dnote"), QStringLiteral("备注")}});
        g.setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    };
    q.docLinesColumns = [](Grid& g) { savedLineColumns(&g); };
    q.summaryColumns = [this](Grid& g) {
        showColumns(&g, {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("sl"), word(queryKind()) + QStringLiteral("数量")},
                         {QStringLiteral("dw_name"), QStringLiteral("单位")},
                         {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                         {QStringLiteral("color_name"), QStringLiteral("颜色")},
                         {QStringLiteral("g_bz"), QStringLiteral("备注")}});
        lineColumns(&g, QStringLiteral("g_name"), {}, QStringLiteral("sl"), {});
    };
    q.summaryDocsColumns = [this](Grid& g) {
        const QString w = word(queryKind());
        showColumns(&g, {{QStringLiteral("gl_djh"), w + QStringLiteral("单号")},
                         {QStringLiteral("rq"), w + QStringLiteral("日期")},
                         {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("dj"), QStringLiteral("单价")},
                         {QStringLiteral("sl"), w + QStringLiteral("数量")},
                         {QStringLiteral("zje"), QStringLiteral("总金额")},
                         {QStringLiteral("ck_name"), QStringLiteral("仓库名称")},
                         {QStringLiteral("checker"), QStringLiteral("审核人")},
                         {QStringLiteral("chkrq"), QStringLiteral("审核日期")},
                         {QStringLiteral("u_name"), QStringLiteral("经办人")},
                         {QStringLiteral("a_name"), QStringLiteral("操作员")},
                         {QStringLiteral("dnote"), QStringLiteral("备注")}});
        lineColumns(&g, QStringLiteral("gl_djh"), QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zje"));
    };
    q.detailColumns = [this](Grid& g) {
        const QString w = word(queryKind());
        showColumns(&g, {{QStringLiteral("gl_djh"), w + QStringLiteral("单号")},
                         {QStringLiteral("rq"), w + QStringLiteral("日期")},
                         {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                         {QStringLiteral("dj"), QStringLiteral("单价")},
                         {QStringLiteral("sl"), w + QStringLiteral("数量")},
                         {QStringLiteral("zje"), QStringLiteral("总金额")},
                         {QStringLiteral("ck_name"), QStringLiteral("仓库名称")},
                         {QStringLiteral("checker"), QStringLiteral("审核人")},
                         {QStringLiteral("chkrq"), QStringLiteral("审核日期")},
                         {QStringLiteral("u_name"), QStringLiteral("经办人")},
                         {QStringLiteral("a_name"), QStringLiteral("操作员")},
                         {QStringLiteral("dnote"), QStringLiteral("备注")}});
        lineColumns(&g, QStringLiteral("g_name"), QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zje"));
    };
    const char* prints[] = {"bsbydjb", "bsbyhzb", "bsbymxb"};
    for (int i = 0; i < 3; ++i) {
        q.printDataset[i] = QLatin1String(prints[i]);
        q.printTemplate[i] = q.printDataset[i] + QStringLiteral(".fr3");
    }
    q.printVars = [this](doc::StockQuerySpec::Table t, QMap<QString, QString>& vars) {
        const QString tables[] = {QStringLiteral("单据表"), QStringLiteral("汇总表"), QStringLiteral("明细表")};
        vars.insert(QStringLiteral("bTitle"), QStringLiteral("商品") + word(queryKind()) + tables[t]);
    };
    q.view = [this](const QString& djh) { previewSaved(djh, this); };
    q.unCheck = [](const QString& djh) { bsbyKindOf(djh).unCheck(djh); };
    q.filter = [this] {
        gDlgFlag.clear();
        TF_Bsby_Cx dlg(this, comType->currentIndex() != 1);
        if (runModal(dlg) != QDialog::Accepted)
            return false;
        filter = dlg.chosen();
        return true;
    };
    q.searched = [this] {
        if (cxPage->currentIndex() == 2) {
            Grid* g = rDjb->isChecked() ? cxGrid2 : rHzb->isChecked() ? cxGrid4 : cxGrid6;
            g->view()->setFocus();
        }
    };
    // The kind whose documents are listed, beside the period.
    q.beforeKey = [this](QHBoxLayout* row, QWidget* tab) {
        comType = new QComboBox(tab);
        comType->setObjectName(QStringLiteral("comType"));
        comType->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
        row->addWidget(comType);
    };
    m_query = new doc::StockQueryTab(this, tab, std::move(q));
    connect(comType, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    btnSearch1Click();
            }));
    period = m_query->period;
    tchkKey3 = m_query->key;
    LKey3 = m_query->keyCaption;
    LabelQuery = m_query->label;
    rDjb = m_query->rbDocs;
    rHzb = m_query->rbSummary;
    rMxb = m_query->rbDetail;
    queryPanels = m_query->panels;
    cxGrid2 = m_query->docsGrid;
    cxGrid3 = m_query->docLinesGrid;
    cxGrid4 = m_query->summaryGrid;
    cxGrid5 = m_query->summaryDocsGrid;
    cxGrid6 = m_query->detailGrid;
    btn_UnChk = m_query->btnUncheck;
    btn_Prin = m_query->btnPrint;
}

void TF_Bsby::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_printing) {
        m_printing = false;
        return;
    }
    guarded([this] { FormActivate(); });
}

void TF_Bsby::FormActivate()
{
    m_settingUp = true;
    btnOK->setEnabled(true);
    cxPage->setCurrentIndex(0);
    gDjMode = QStringLiteral("bsby");
    fillComUser(comUser, QStringLiteral("u_kc"));
    if (comUser->count() > 0)
        comUser->setCurrentIndex(0);
    tchkKey3->clear();
    comDjlx->setCurrentIndex(-1);
    fillOperatorCk(comCk);
    btnAddOld->parentWidget()->setEnabled(checkRight(QStringLiteral("kcgl"), 8));
    btn_Check2->setEnabled(checkRight(QStringLiteral("kcgl"), 9));
    btn_UnChk->setEnabled(checkRight(QStringLiteral("kcgl"), 10));
    btn_Date->setEnabled(gCanModiDjrq);
    btn_Prin->setEnabled(gCanSeeCbj);
    filter = {};
    m_settingUp = false;
    initTab();
}

void TF_Bsby::initTab()
{
    m_settingUp = true;
    cxPage->setCurrentIndex(0);
    gDjMode = QStringLiteral("bsby");
    comDjlx->setEnabled(true);
    const doc::DocKind* k = entryKind();
    LabelTitle->setText(k ? k->caption : QStringLiteral("商品报损"));
    LabelRq->setText(k ? k->dateLabel : QStringLiteral("报损日期："));
    dateCg->setDate(today());
    doc::DocEntry& e = entry() ? *entry() : m_bs;
    e.header.date = dayText(today());
    e.initTab();
    const int i = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(i >= 0 ? i : (comCk->count() > 0 ? 0 : -1));
    comCk->setEnabled(true);
    tnote->clear();
    gPickCaller.clear();
    m_settingUp = false;
    openBsby();
}

void TF_Bsby::comDjlxChange()
{
    doc::DocEntry* e = entry();
    if (!e) {
        openBsby();
        return;
    }
    LabelTitle->setText(e->kind().caption);
    LabelRq->setText(e->kind().dateLabel);
    m_settingUp = true;
    dateCg->setDate(today());
    m_settingUp = false;
    e->header.date = dayText(today());
    e->initTab();
    openBsby();
}

void TF_Bsby::readHeader()
{
    doc::DocEntry* e = entry();
    if (!e)
        return;
    doc::DocHeader& h = e->header;
    h.ckSn = codeOfCombo(comCk);
    h.ckName = comCk->currentText();
    h.uSn = codeOfCombo(comUser);
    h.uName = comUser->currentText();
    h.note = tnote->text();
    h.date = dayText(dateCg->date());
}

void TF_Bsby::openBsby()
{
    doc::DocEntry* e = entry();
    cxGridView->setModel(e == &m_by ? m_byModel : m_bsModel);
    if (e) {
        e->openGridViewData();
        gldjh->setText(e->djh());
    } else {
        // The loss lines' columns, empty, until a kind is chosen.
        m_bs.openNoLines();
        gldjh->clear();
    }
    applyColumns();
    setButtons();
}

void TF_Bsby::applyColumns()
{
    const doc::DocKind& k = entryKind() ? *entryKind() : bsKind();
    if (cxGridView->fields().isEmpty())
        return;
    showColumns(cxGridView, {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                             {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                             {QStringLiteral("dw_name"), QStringLiteral("单位")},
                             {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                             {QStringLiteral("color_name"), QStringLiteral("颜色")},
                             {QStringLiteral("dj"), QStringLiteral("单价")},
                             {k.col("sl"), QStringLiteral("数量")},
                             {k.col("zje"), QStringLiteral("总金额")},
                             {k.col("note"), QStringLiteral("备注")}});
    lineColumns(cxGridView, {}, QStringLiteral("dj"), k.col("sl"), k.col("zje"));
}

void TF_Bsby::setButtons()
{
    doc::DocEntry* e = entry();
    const bool any = e && e->hasLines();
    btnModi->setVisible(any);
    btnDel->setVisible(any);
    btnPrin->setVisible(any && !isParaOn(gCsBcqdy));
    // Kind and warehouse stay while lines priced at its cost exist.
    comDjlx->setEnabled(!any);
    comCk->setEnabled(!any);
}

void TF_Bsby::btnAddOldClick()
{
    if (!entry()) {
        prompt().information(kCaptionSystem, QStringLiteral("请选择单据类型！"));
        comDjlx->setFocus();
        return;
    }
    if (comCk->count() == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("请添加仓库信息！"));
        return;
    }
    readHeader();
    gDjMode = QStringLiteral("bsby");
    openForm(QStringLiteral("TF_Bsby_Add"), this, entry()->kind().pickerCaption);
    openBsby();
}

void TF_Bsby::btnModiClick()
{
    doc::DocEntry* e = entry();
    if (!e || e->lines().isEmpty())
        return;
    readHeader();
    gOpenMode = QStringLiteral("bsby");
    gPickedSn = e->lines().text(QStringLiteral("g_sn"));
    TF_Bsby_Sele dlg(this);
    dlg.setWindowTitle(e->kind().editorCaption);
    runModal(dlg);
    gOpenMode.clear();
    gPickedSn.clear();
    openBsby();
}

void TF_Bsby::btnDelClick()
{
    doc::DocEntry* e = entry();
    if (!e || e->lines().isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    e->deleteLine(e->lines().value(QStringLiteral("id")).toLongLong());
    openBsby();
}

void TF_Bsby::dateCgChange()
{
    doc::DocEntry* e = entry();
    if (!e)
        return;
    if (!e->changeDate(dayText(dateCg->date()))) {
        m_settingUp = true;
        dateCg->setDate(today());
        m_settingUp = false;
        e->changeDate(dayText(today()));
    }
    openBsby();
}

void TF_Bsby::btnOKClick()
{
    doc::DocEntry* e = entry();
    if (!e) {
        prompt().information(kCaptionSystem, QStringLiteral("请选择商品！"));
        return;
    }
    readHeader();
    btnOK->setEnabled(false);
    bool saved = false;
    try {
        saved = e->save();
    } catch (...) {
        btnOK->setEnabled(true);
        throw;
    }
    btnOK->setEnabled(true);
    if (saved)
        initTab();
}

void TF_Bsby::btnPrinClick(bool preview)
{
    doc::DocEntry* e = entry();
    if (!e || !e->hasLines())
        return;
    readHeader();
    report::Report rep;
    DataSetReportData lines(Q_GoodsPrin);
    prepareDocumentPrint(rep, lines, e->kind().templateFile(), e->djh(), e->kind().prefix, e->kind().prinKindWord);
    // The head is not saved yet: the window's header stands in for it.
    const QPair<const char*, QString> vars[] = {{"title", QStringLiteral("商品") + word(e->kind()) + QStringLiteral("单")},
                                               {"jhDate", dayText(dateCg->date())},
                                               {"aName", gOperatorName},
                                               {"ckName", comCk->currentText()},
                                               {"uName", comUser->currentText()},
                                               {"dNote", tnote->text().trimmed()}};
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

void TF_Bsby::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        guarded([this] {
            if (cxPage->currentIndex() == 1)
                btnSearchClick();
            else if (cxPage->currentIndex() == 2)
                btnSearch1Click();
            else if (checkRight(QStringLiteral("kcgl"), 8))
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

void TF_Bsby::closeEvent(QCloseEvent* e)
{
    doc::DocEntry* en = entry();
    if (en) {
        readHeader();
        bool ok = true;
        guarded([&] { ok = en->closeQuery(); });
        if (!ok) {
            e->ignore();
            return;
        }
    }
    QDialog::closeEvent(e);
}

bool TF_Bsby::currentLine(bool pending, qint64& id, const doc::DocKind*& kind, QString& ckSn, QString& date) const
{
    auto* self = const_cast<TF_Bsby*>(this);
    if (pending) {
        if (m_pending.isEmpty() || m_pendingLines.isEmpty())
            return false;
        id = m_pendingLines.value(QStringLiteral("id")).toLongLong();
        kind = &bsbyKindOf(pendingDjh());
        ckSn = m_pending.text(QStringLiteral("ck_sn"));
        date = m_pending.text(QStringLiteral("rq")).left(10);
        return true;
    }
    doc::DocEntry* e = self->entry();
    if (!e || e->lines().isEmpty())
        return false;
    id = e->lines().value(QStringLiteral("id")).toLongLong();
    kind = &e->kind();
    ckSn = e->header.ckSn;
    date = e->header.date;
    return true;
}

// ---- Pending tab ---------------------------------------------------------------------

QString TF_Bsby::pendingDjh() const { return m_pend->djh(); }

void TF_Bsby::btnSearchClick() { m_pend->search(); }

void TF_Bsby::btnModi2Click()
{
    if (m_pendingLines.isEmpty())
        return;
    const qint64 id = m_pendingLines.value(QStringLiteral("id")).toLongLong();
    gOpenMode = QStringLiteral("bsby_sh");
    gDjMode = QStringLiteral("bsby_sh");
    gPickedSn = m_pendingLines.text(QStringLiteral("g_sn"));
    TF_Bsby_Sele dlg(this);
    dlg.setWindowTitle(bsbyKindOf(pendingDjh()).editorCaption);
    runModal(dlg);
    gDjMode = QStringLiteral("bsby");
    gPickedSn.clear();
    gOpenMode.clear();
    m_pend->showLines();
    if (m_pendingLines.locate(QStringLiteral("id"), id))
        cxGrid52View->setCurrentRow(m_pendingLines.recNo());
}

// ---- Query tab -------------------------------------------------------------------------

const doc::DocKind& TF_Bsby::queryKind() const { return comType->currentIndex() == 1 ? byKind() : bsKind(); }

void TF_Bsby::btnSearch1Click() { m_query->search(); }

// ---- Query dialog ------------------------------------------------------------------------

TF_Bsby_Cx::TF_Bsby_Cx(QWidget* parent, bool loss) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bsby_Cx"));
    setWindowTitle(loss ? QStringLiteral("库存报损查询") : QStringLiteral("库存报溢查询"));
    auto* f = new QFormLayout(this);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    f->addRow(loss ? QStringLiteral("报损仓库：") : QStringLiteral("报溢仓库："), comCk);
    f->addRow(QStringLiteral("经办人："), comUser);
    auto* b = new QHBoxLayout;
    btnOK = docButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = docButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    b->addStretch();
    b->addWidget(btnOK);
    b->addWidget(btnCancel);
    f->addRow(b);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        gDlgFlag = QStringLiteral("1");
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"))
        fillComCodeWhere(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                         QStringLiteral("id"), operatorCkWhere());
    else
        fillComCode(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                    QStringLiteral("id"), QStringLiteral("所有仓库"));
    fillComUser(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    for (QComboBox* c : {comCk, comUser})
        if (c->count() > 0)
            c->setCurrentIndex(0);
}

BsbyFilter TF_Bsby_Cx::chosen() const
{
    auto code = [](QComboBox* c) {
        const QString v = c->currentIndex() >= 0 ? getComCode(c) : QString();
        return v == QLatin1String("-1") ? QString() : v;
    };
    return {code(comCk), code(comUser)};
}

void TF_Bsby_Cx::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        btnOK->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- Line editor -------------------------------------------------------------------------

TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : QDialog(parent), m_window(qobject_cast<TF_Bsby*>(parent))
{
    setObjectName(QStringLiteral("TF_Bsby_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品报损)"));
    auto* f = new QFormLayout(this);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setStyleSheet(QStringLiteral("color: #0000c0;"));
        return l;
    };
    gsn = label("gsn");
    gname = label("gname");
    ggname = label("ggname");
    dwname = label("dwname");
    gsccs = label("gsccs");
    colorname = label("colorname");
    gkc = label("gkc");
    gbz = label("gbz");
    tsl = new QLineEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    setSlEdit(tsl);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    installKeyFilter(tnote);
    f->addRow(QStringLiteral("商品编号："), gsn);
    f->addRow(QStringLiteral("商品名称："), gname);
    f->addRow(QStringLiteral("规格型号："), ggname);
    f->addRow(QStringLiteral("单位："), dwname);
    f->addRow(QStringLiteral("生产厂商："), gsccs);
    f->addRow(QStringLiteral("颜色："), colorname);
    f->addRow(QStringLiteral("当前库存："), gkc);
    f->addRow(QStringLiteral("备注："), gbz);
    f->addRow(QStringLiteral("数量："), tsl);
    f->addRow(QStringLiteral("备注："), tnote);
    colorname->setVisible(isParaOn(gCsCs026));
    if (auto* l = f->labelForField(colorname))
        l->setVisible(isParaOn(gCsCs026));
    auto* b = new QHBoxLayout;
    btnOK = docButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = docButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    b->addStretch();
    b->addWidget(btnOK);
    b->addWidget(btnCancel);
    f->addRow(b);
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tsl, &QLineEdit::returnPressed, tnote, qOverload<>(&QWidget::setFocus));
}

void TF_Bsby_Sele::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

void TF_Bsby_Sele::FormActivate()
{
    m_pending = gOpenMode == QLatin1String("bsby_sh");
    m_picker = qobject_cast<TF_Bsby_Add*>(parentWidget());
    QString ck, date;
    double qty = 1;
    QString note;
    if (m_picker) {
        // A staged row of the picker: new ("bsby_add") or the one under the cursor ("bsby_modi").
        m_kind = &m_picker->kind();
        ck = m_picker->target().head().ckSn;
        date = m_picker->target().head().date.left(10);
        m_id = gOpenMode == QLatin1String("bsby_modi") ? m_picker->staging().currentId() : 0;
        if (m_id > 0) {
            const DataSet row = openQuerySelect(
                QStringLiteral("select ts_sl,ts_dj,ts_note from jxc_tempspxf where id=? and a_name=?"),
                {m_id, gOperatorName});
            qty = row.number(QStringLiteral("ts_sl"));
            m_price = row.number(QStringLiteral("ts_dj"));
            note = row.text(QStringLiteral("ts_note"));
        } else {
            // The warehouse's cost, never shown nor changed here.
            m_price = getSqlNumber(QStringLiteral("select kc_cbj from jxc_kcsp where ck_sn=? and g_sn=?"), {ck, gPickedSn});
        }
    } else {
        if (!m_window || !m_window->currentLine(m_pending, m_id, m_kind, ck, date)) {
            reject();
            return;
        }
        const DataSet line = openQuerySelect(QStringLiteral("select %1,%2 from %3 where id=?")
                                                 .arg(m_kind->col("sl"), m_kind->col("note"), m_kind->lineTable),
                                             {m_id});
        qty = line.number(m_kind->col("sl"));
        note = line.text(m_kind->col("note"));
    }
    const DataSet g = openQuerySelect(QStringLiteral("select * from jxc_goods where g_sn=?"), {gPickedSn});
    gsn->setText(gPickedSn);
    gname->setText(g.text(QStringLiteral("g_name")));
    ggname->setText(g.text(QStringLiteral("gg_name")));
    dwname->setText(g.text(QStringLiteral("dw_name")));
    gsccs->setText(g.text(QStringLiteral("g_sccs")));
    colorname->setText(g.text(QStringLiteral("color_name")));
    gbz->setText(g.text(QStringLiteral("g_bz")));
    gkc->setText(getKcSl(ck, gPickedSn));
    tsl->setText(QString::number(qty, 'f', gCsCbjs));
    tnote->setText(note);
    setWindowTitle(m_kind->editorCaption);
    tsl->selectAll();
    tsl->setFocus();
}

void TF_Bsby_Sele::btnOKClick()
{
    if (!m_kind)
        return;
    bool ok = false;
    double q = tsl->text().trimmed().toDouble(&ok);
    if (!ok)
        q = 0;
    if (m_picker) {
        if (q <= 0) {
            prompt().information(kCaptionSystem, QStringLiteral("数量不能为0或负数，重新输入！"));
            return;
        }
        const doc::HeadRow cols{{QStringLiteral("ts_dj"), m_price},
                                {QStringLiteral("ts_sl"), q},
                                {QStringLiteral("ts_zje"), m_price * q},
                                {QStringLiteral("ts_dzl"), 0},
                                {QStringLiteral("ts_note"), getSafeStrKeepSign(tnote->text().trimmed())},
                                {QStringLiteral("gl_djh2"), QString()},
                                {QStringLiteral("idck"), 0}};
        if (m_id > 0)
            m_picker->staging().updateRow(m_id, cols);
        else
            m_picker->staging().appendRow(gPickedSn, cols);
        accept();
        return;
    }
    const QString refusal = bsbyWriteLine(*m_kind, m_id, q, tnote->text(), m_pending);
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return;
    }
    accept();
}

void TF_Bsby_Sele::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        guarded([this] { btnOKClick(); });
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
