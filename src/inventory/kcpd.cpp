#include "inventory/kcpd.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/dbtx.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/pickback.h"
#include "core/rights.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/headerchange.h"
#include "docframe/modidate.h"
#include "inventory/kcpdkind.h"
#include "platform/clock.h"
#include "platform/formatfloat.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "posting/postkcpd.h"
#include "posting/prindj.h"
#include "posting/uncheck.h"

#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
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

const QString kRight = QStringLiteral("kcgl");

QList<QPair<QString, QString>> lineCaptions(bool withDjh, bool withHead)
{
    QList<QPair<QString, QString>> c;
    if (withDjh)
        c << qMakePair(QStringLiteral("gl_djh"), QStringLiteral("单据号"));
    if (withHead)
        c << qMakePair(QStringLiteral("pd_rq"), QStringLiteral("盘点日期"));
    c << qMakePair(QStringLiteral("g_sn"), QStringLiteral("商品编号")) << qMakePair(QStringLiteral("g_name"), QStringLiteral("商品名称"))
      << qMakePair(QStringLiteral("dw_name"), QStringLiteral("单位")) << qMakePair(QStringLiteral("gg_name"), QStringLiteral("规格型号"))
      << qMakePair(QStringLiteral("color_name"), QStringLiteral("颜色")) << qMakePair(QStringLiteral("pd_sl"), QStringLiteral("盘点数量"))
      << qMakePair(QStringLiteral("kc_sl"), QStringLiteral("库存数量")) << qMakePair(QStringLiteral("cysl"), QStringLiteral("差异数量"))
      << qMakePair(QStringLiteral("pd_dj"), QStringLiteral("核算单价")) << qMakePair(QStringLiteral("pd_zje"), QStringLiteral("盈亏金额"));
    if (withHead)
        c << qMakePair(QStringLiteral("ck_name"), QStringLiteral("仓库名称")) << qMakePair(QStringLiteral("a_name"), QStringLiteral("操作员"))
          << qMakePair(QStringLiteral("pd_checker"), QStringLiteral("审核人"))
          << qMakePair(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"));
    return c;
}

QList<QPair<QString, QString>> headCaptions(bool approved)
{
    QList<QPair<QString, QString>> c{{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                                     {QStringLiteral("pd_rq"), QStringLiteral("盘点日期")},
                                     {QStringLiteral("pd_sl"), QStringLiteral("盘点数量")},
                                     {QStringLiteral("kc_sl"), QStringLiteral("库存数量")},
                                     {QStringLiteral("cysl"), QStringLiteral("差异数量")},
                                     {QStringLiteral("ck_name"), QStringLiteral("仓库名称")},
                                     {QStringLiteral("a_name"), QStringLiteral("操作员")}};
    if (approved)
        c << qMakePair(QStringLiteral("pd_checker"), QStringLiteral("审核人"))
          << qMakePair(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"));
    c << qMakePair(QStringLiteral("pd_note"), QStringLiteral("备注"));
    return c;
}

// Quantities and amounts formatted with their sums; colour and cost columns by parameter and right.
void formatGrid(Grid* g, const QString& countField)
{
    for (const char* f : {"pd_sl", "kc_sl", "cysl"})
        if (g->sourceColumn(QLatin1String(f)) >= 0) {
            setSlColumn(g, QLatin1String(f));
            setSlFooter(g, QLatin1String(f));
        }
    if (g->sourceColumn(QStringLiteral("pd_dj")) >= 0)
        setJeColumn(g, QStringLiteral("pd_dj"));
    if (g->sourceColumn(QStringLiteral("pd_zje")) >= 0) {
        setJeColumn(g, QStringLiteral("pd_zje"));
        setJeFooter(g, QStringLiteral("pd_zje"));
    }
    // Only ever hides: the grid shows just the columns its captions listed.
    for (const char* f : {"pd_dj", "pd_zje"})
        if (!gCanSeeCbj && g->sourceColumn(QLatin1String(f)) >= 0)
            g->setColumnVisible(QLatin1String(f), false);
    if (!isParaOn(gCsCs026) && g->sourceColumn(QStringLiteral("color_name")) >= 0)
        g->setColumnVisible(QStringLiteral("color_name"), false);
    g->setFooterCount(countField, QStringLiteral("记录数："));
}

Grid* makeGrid(QWidget* parent, const char* name, DataSet& ds, QList<DataSetModel*>& models)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    auto* m = new DataSetModel(ds, g);
    models << m;
    g->setModel(m);
    return g;
}

QString codeOf(QComboBox* c) { return c->currentIndex() >= 0 ? getComCode(c) : QString(); }

} // namespace

TF_Kcpd::TF_Kcpd(QWidget* parent) : QDialog(parent), m_entry(kcpdKind())
{
    setObjectName(QStringLiteral("TF_Kcpd"));
    setWindowTitle(QStringLiteral("库存盘点"));
    resize(1280, 700);
    auto* v = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    QWidget* tabs[3];
    const char* names[] = {"cxTab1", "cxTab2", "cxTab3"};
    const QString captions[] = {QStringLiteral("库存盘点单"), QStringLiteral("待审核盘点单"), QStringLiteral("库存盘点查询")};
    for (int i = 0; i < 3; ++i) {
        tabs[i] = new QWidget(cxPage);
        tabs[i]->setObjectName(QLatin1String(names[i]));
        cxPage->addTab(tabs[i], captions[i]);
    }
    v->addWidget(cxPage);
    buildEntryTab(tabs[0]);
    buildPendingTab(tabs[1]);
    buildQueryTab(tabs[2]);
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this](int i) {
                if (m_settingUp)
                    return;
                if (i == 1) {
                    tchkKey->clear();
                    btnSearchClick();
                } else if (i == 2) {
                    m_settingUp = true;
                    rbDjb->setChecked(true);
                    tkey3->clear();
                    m_settingUp = false;
                    btnQueryClick();
                }
            }));
}

TF_Kcpd::~TF_Kcpd()
{
    for (Grid* g : findChildren<Grid*>())
        g->setModel(nullptr);
}

void TF_Kcpd::buildEntryTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("库存盘点单"), tab);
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
    head->addWidget(new QLabel(QStringLiteral("开单日期："), tab));
    dateCg = makeDateEdit(tab, "dateCg");
    head->addWidget(dateCg);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("盘点仓库："), tab));
    comCk = new QComboBox(tab);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(160);
    head->addWidget(comCk);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("经办人："), tab));
    comUser = new QComboBox(tab);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(140);
    head->addWidget(comUser);
    btnUser = docButton(tab, "btnUser", QStringLiteral("…"));
    btnUser->setFixedWidth(28);
    head->addWidget(btnUser);
    head->addStretch();
    v->addLayout(head);

    auto* btns = new QGroupBox(tab);
    btns->setObjectName(QStringLiteral("RzGroupBox_Btns"));
    auto* bh = new QHBoxLayout(btns);
    btnAddOld = docButton(btns, "btnAddOld", QStringLiteral("产品添加(F2)"));
    btnModi = docButton(btns, "btnModi", QStringLiteral("修改"));
    btnDel = docButton(btns, "btnDel", QStringLiteral("删除"));
    btnPrin = docButton(btns, "btnPrin", QStringLiteral("打印"));
    btnInOut = docButton(btns, "btnInOut", QStringLiteral("盘点数据导入"));
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    for (QPushButton* b : {btnAddOld, btnModi, btnDel, btnPrin, btnInOut})
        bh->addWidget(b);
    bh->addStretch();
    v->addWidget(btns);

    cxGridView = makeGrid(tab, "cxGridView", m_lines, m_models);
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
    actOpenEditor = panelMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    actOpenEditor->setCheckable(true);
    v->addWidget(RzPanel_Tm);

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("库存数量："), tab));
    tkcsl = new QLabel(tab);
    tkcsl->setObjectName(QStringLiteral("tkcsl"));
    tkcsl->setMinimumWidth(90);
    foot->addWidget(tkcsl);
    foot->addWidget(new QLabel(QStringLiteral("盘点数量："), tab));
    tpdsl = new QLabel(tab);
    tpdsl->setObjectName(QStringLiteral("tpdsl"));
    tpdsl->setMinimumWidth(90);
    foot->addWidget(tpdsl);
    foot->addWidget(new QLabel(QStringLiteral("备         注："), tab));
    tnote = new QLineEdit(tab);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(100);
    installKeyFilter(tnote);
    foot->addWidget(tnote, 1);
    btnOK = docButton(tab, "btnOK", QStringLiteral("保存(F5)"));
    btnCancel = docButton(tab, "btnCancel", QStringLiteral("退出(Esc)"));
    foot->addWidget(btnOK);
    foot->addWidget(btnCancel);
    v->addLayout(foot);

    connect(btnAddOld, &QPushButton::clicked, this, guardedSlot([this] {
                readHeader();
                gDjMode = QStringLiteral("kcpd");
                openForm(QStringLiteral("TF_Kcpd_Add"), this, QStringLiteral("盘点商品添加"));
                openGridViewData();
            }));
    connect(btnModi, &QPushButton::clicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(cxGridView, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(btnDel, &QPushButton::clicked, this, guardedSlot([this] { btnDelClick(); }));
    connect(btnPrin, &QPushButton::clicked, this, guardedSlot([this] { btnPrinClick(); }));
    connect(btnInOut, &QPushButton::clicked, this, guardedSlot([this] { btnInOutClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(tSptm, &QLineEdit::returnPressed, this, guardedSlot([this] { tSptmEnter(); }));
    connect(btnPanelMenu, &QPushButton::clicked, this,
            [btnPanelMenu, panelMenu] { panelMenu->popup(btnPanelMenu->mapToGlobal(QPoint(0, btnPanelMenu->height()))); });
    connect(dateCg, &QDateEdit::dateChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    dateCgChange();
            }));
    connect(cxGridView, &Grid::currentRowChanged, this, [this](int r) { m_lines.moveTo(r); });
    connect(btnUser, &QPushButton::clicked, this, guardedSlot([this] {
                PickBackEntry back(QStringLiteral("TF_User2"), QStringLiteral("kcpd"), [this](const QString& name) {
                    fillComUser(comUser, QStringLiteral("u_kc"));
                    comUser->setCurrentIndex(comUser->findText(name));
                });
                gPickCaller = QStringLiteral("kcpd");
                openForm(QStringLiteral("TF_User2"), this, QStringLiteral("选择经办人"));
                gPickCaller.clear();
            }));
}

void TF_Kcpd::buildPendingTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("单据编号："), tab));
    tchkKey = new QLineEdit(tab);
    tchkKey->setObjectName(QStringLiteral("tchkKey"));
    installKeyFilter(tchkKey);
    row->addWidget(tchkKey);
    auto* btnSearch = docButton(tab, "btnSearch", QStringLiteral("查询(F2)"));
    auto* btnView = docButton(tab, "btnView", QStringLiteral("查看单据"));
    auto* btnDeleteDoc = docButton(tab, "btnDeleteDoc", QStringLiteral("删除单据"));
    auto* btnPendingPrin = docButton(tab, "btnPendingPrin", QStringLiteral("打印"));
    btn_Check = docButton(tab, "btn_Check", QStringLiteral("审核全部"));
    auto* btnExport = docButton(tab, "btnPendingExport", QStringLiteral("导出"));
    btnModiDate = docButton(tab, "btnModiDate", QStringLiteral("更改日期"));
    for (QPushButton* b : {btnSearch, btnView, btnDeleteDoc, btnPendingPrin, btn_Check, btnExport, btnModiDate})
        row->addWidget(b);
    row->addStretch();
    v->addLayout(row);

    auto* split = new QSplitter(Qt::Vertical, tab);
    cxGrid2View = makeGrid(split, "cxGrid2View", m_pending, m_models);
    auto* lower = new QWidget(split);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* lrow = new QHBoxLayout;
    btnAddLine = docButton(lower, "btnAddLine", QStringLiteral("新增商品"));
    btnModiLine = docButton(lower, "btnModiLine", QStringLiteral("修改商品"));
    btnDelLine = docButton(lower, "btnDelLine", QStringLiteral("删除商品"));
    for (QPushButton* b : {btnAddLine, btnModiLine, btnDelLine})
        lrow->addWidget(b);
    lrow->addStretch();
    lv->addLayout(lrow);
    cxGrid3View = makeGrid(lower, "cxGrid3View", m_pendingLines, m_models);
    lv->addWidget(cxGrid3View, 1);
    split->addWidget(cxGrid2View);
    split->addWidget(lower);
    v->addWidget(split, 1);

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("查看单据(&X)"), this, guardedSlot([this] {
        if (!pendingDjh().isEmpty())
            doc::printSavedDocument(kcpdKind(), pendingDjh(), doc::PrintTarget::Preview, this, false);
    }));
    menu->addAction(QStringLiteral("删除单据(&Y)"), this, guardedSlot([this] { btnDeleteDocClick(); }));
    auto* actCheck = menu->addAction(QStringLiteral("审核单据(&Z)"), this, guardedSlot([this] { btnCheckClick(); }));
    cxGrid2View->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid2View, &Grid::contextMenuRequested, this, [this, menu, actCheck](const QPoint& pos) {
        actCheck->setEnabled(checkRight(kRight, 6));
        menu->exec(pos);
    });
    connect(btnSearch, &QPushButton::clicked, this, guardedSlot([this] { btnSearchClick(); }));
    auto view = [this] {
        if (!pendingDjh().isEmpty() && !m_pendingLines.isEmpty())
            doc::printSavedDocument(kcpdKind(), pendingDjh(), doc::PrintTarget::Preview, this, false);
    };
    connect(btnView, &QPushButton::clicked, this, guardedSlot(view));
    connect(cxGrid2View, &Grid::rowDoubleClicked, this, guardedSlot(view));
    connect(btnDeleteDoc, &QPushButton::clicked, this, guardedSlot([this] { btnDeleteDocClick(); }));
    connect(btn_Check, &QPushButton::clicked, this, guardedSlot([this] { btnCheckAllClick(); }));
    connect(btnModiDate, &QPushButton::clicked, this, guardedSlot([this] { btnModiDateClick(); }));
    connect(btnModiLine, &QPushButton::clicked, this, guardedSlot([this] { btnModiLineClick(); }));
    connect(cxGrid3View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnModiLineClick(); }));
    connect(btnDelLine, &QPushButton::clicked, this, guardedSlot([this] { btnDelLineClick(); }));
    connect(btnAddLine, &QPushButton::clicked, this, guardedSlot([this] {
                if (pendingDjh().isEmpty())
                    return;
                gDjMode = QStringLiteral("kcpd_wsh");
                openForm(QStringLiteral("TF_Kcpd_Add"), this, QStringLiteral("盘点商品添加"));
                gDjMode = QStringLiteral("kcpd");
                kcpdUpdateTotals(pendingDjh());
                btnSearchClick();
            }));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot([this] {
                if (!m_pending.isEmpty())
                    cxGrid2View->exportToExcel(QStringLiteral("待审核盘点单"));
            }));
    connect(btnPendingPrin, &QPushButton::clicked, this, guardedSlot([this] {
                if (!m_pending.isEmpty())
                    doc::printGridList(QStringLiteral("kcpddsh.fr3"), QStringLiteral("kcpddsh"), *cxGrid2View, {}, this);
            }));
    connect(cxGrid2View, &Grid::currentRowChanged, this, guardedSlot([this](int r) {
                m_pending.moveTo(r);
                setKcpdList();
            }));
    connect(cxGrid3View, &Grid::currentRowChanged, this, [this](int r) { m_pendingLines.moveTo(r); });
}

void TF_Kcpd::buildQueryTab(QWidget* tab)
{
    auto* v = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("盘点日期："), tab));
    period = addDateRange(row, this, [this] { btnQueryClick(); });
    lDisp = new QLabel(QStringLiteral("单据编号信息："), tab);
    lDisp->setObjectName(QStringLiteral("lDisp"));
    row->addWidget(lDisp);
    tkey3 = new QLineEdit(tab);
    tkey3->setObjectName(QStringLiteral("tkey3"));
    installKeyFilter(tkey3);
    row->addWidget(tkey3);
    rbDjb = new QRadioButton(QStringLiteral("单据表"), tab);
    rbMxb = new QRadioButton(QStringLiteral("明细表"), tab);
    rbDjb->setObjectName(QStringLiteral("rbDjb"));
    rbMxb->setObjectName(QStringLiteral("rbMxb"));
    rbDjb->setChecked(true);
    row->addWidget(rbDjb);
    row->addWidget(rbMxb);
    auto* btnQuery = docButton(tab, "btnQuery", QStringLiteral("查询(F2)"));
    auto* btnView = docButton(tab, "btnQueryView", QStringLiteral("查看单据"));
    auto* btnQueryPrin = docButton(tab, "btnQueryPrin", QStringLiteral("打印"));
    auto* btnExport = docButton(tab, "btnQueryExport", QStringLiteral("导出"));
    btn_UnChk = docButton(tab, "btn_UnChk", QStringLiteral("取消审核"));
    btnUnChkAll = docButton(tab, "btnUnChkAll", QStringLiteral("取消盘点之后的全部单据"));
    for (QPushButton* b : {btnQuery, btnView, btnQueryPrin, btnExport, btn_UnChk, btnUnChkAll})
        row->addWidget(b);
    row->addStretch();
    v->addLayout(row);

    queryPanels = new QStackedWidget(tab);
    auto* split = new QSplitter(Qt::Vertical, queryPanels);
    cxGrid31View = makeGrid(split, "cxGrid31View", m_djb, m_models);
    cxGrid32View = makeGrid(split, "cxGrid32View", m_djbLines, m_models);
    split->addWidget(cxGrid31View);
    split->addWidget(cxGrid32View);
    queryPanels->addWidget(split);
    cxGrid35View = makeGrid(queryPanels, "cxGrid35View", m_mxb, m_models);
    queryPanels->addWidget(cxGrid35View);
    v->addWidget(queryPanels, 1);

    for (QRadioButton* r : {rbDjb, rbMxb})
        connect(r, &QRadioButton::toggled, this, guardedSlot([this](bool on) {
                    if (!on || m_settingUp)
                        return;
                    lDisp->setText(rbDjb->isChecked() ? QStringLiteral("单据编号信息：") : QStringLiteral("商品名称编号："));
                    btnQueryClick();
                }));
    connect(btnQuery, &QPushButton::clicked, this, guardedSlot([this] { btnQueryClick(); }));
    connect(tkey3, &QLineEdit::returnPressed, this, guardedSlot([this] { btnQueryClick(); }));
    auto view = [this] {
        const QString djh = queryDjh();
        if (!djh.isEmpty())
            doc::printSavedDocument(kcpdKind(), djh, doc::PrintTarget::Preview, this, false);
    };
    connect(btnView, &QPushButton::clicked, this, guardedSlot(view));
    for (Grid* g : {cxGrid31View, cxGrid35View})
        connect(g, &Grid::rowDoubleClicked, this, guardedSlot(view));
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("查看单据(&Y)"), this, guardedSlot(view));
    auto* actUnChk = menu->addAction(QStringLiteral("取消审核(&Z)"), this, guardedSlot([this] { btnUnChkClick(); }));
    for (Grid* g : {cxGrid31View, cxGrid35View}) {
        g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &Grid::contextMenuRequested, this, [this, menu, actUnChk](const QPoint& pos) {
            actUnChk->setEnabled(rbDjb->isChecked() && btn_UnChk->isEnabled());
            menu->exec(pos);
        });
    }
    connect(btn_UnChk, &QPushButton::clicked, this, guardedSlot([this] { btnUnChkClick(); }));
    connect(btnUnChkAll, &QPushButton::clicked, this, guardedSlot([this] { btnUnChkAllClick(); }));
    connect(btnQueryPrin, &QPushButton::clicked, this, guardedSlot([this] { btnQueryPrinClick(); }));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot([this] {
                Grid* g = rbDjb->isChecked() ? cxGrid31View : cxGrid35View;
                if (g->rowCount() > 0)
                    g->exportToExcel(QStringLiteral("库存盘点查询"));
            }));
    connect(cxGrid31View, &Grid::currentRowChanged, this, guardedSlot([this](int r) {
                m_djb.moveTo(r);
                setDjbList();
            }));
    connect(cxGrid35View, &Grid::currentRowChanged, this, [this](int r) { m_mxb.moveTo(r); });
}

void TF_Kcpd::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_printing) {
        m_printing = false;
        return;
    }
    guarded([this] { FormActivate(); });
}

void TF_Kcpd::FormActivate()
{
    m_settingUp = true;
    btnOK->setEnabled(true);
    cxPage->setCurrentIndex(0);
    fillComUser(comUser, QStringLiteral("u_kc"));
    if (comUser->count() > 0)
        comUser->setCurrentIndex(0);
    fillOperatorCk(comCk);
    m_settingUp = false;
    initTab();
    btnModiDate->setEnabled(gCanModiDjrq);
    const bool mayEnter = checkRight(kRight, 5);
    btnAddOld->parentWidget()->setEnabled(mayEnter);
    btn_UnChk->setEnabled(checkRight(kRight, 7));
    btnUnChkAll->setVisible(checkRight(kRight, 7));
    btn_Check->setEnabled(checkRight(kRight, 6));
    RzPanel_Tm->show();
    tSptm->setFocus();
}

void TF_Kcpd::initTab()
{
    m_settingUp = true;
    btnOK->setEnabled(true);
    cxPage->setCurrentIndex(0);
    gDjMode = QStringLiteral("kcpd");
    period.from->setDate(QDate(today().year(), today().month(), 1));
    period.to->setDate(today());
    dateCg->setDate(today());
    tnote->clear();
    m_entry.header.date = dayText(today());
    m_entry.initTab();
    // This operator's lines left under the new number belong to no stocktake.
    m_entry.discardLines();
    const int i = comCk->findText(getDefaultCkName());
    comCk->setCurrentIndex(i >= 0 ? i : (comCk->count() > 0 ? 0 : -1));
    m_settingUp = false;
    openGridViewData();
}

void TF_Kcpd::readHeader()
{
    doc::DocHeader& h = m_entry.header;
    h.ckSn = codeOf(comCk);
    h.ckName = comCk->currentText();
    h.uSn = codeOf(comUser);
    h.uName = comUser->currentText();
    h.note = tnote->text();
    h.date = dayText(dateCg->date());
}

void TF_Kcpd::openGridViewData()
{
    m_entry.openGridViewData();
    gldjh->setText(m_entry.djh());
    m_lines.open(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_kcpdsp a,jxc_goods b "
                                "where a.g_sn=b.g_sn and a.gl_djh=? and a.a_name=? order by a.id"),
                 {m_entry.djh(), gOperatorName});
    showColumns(cxGridView, {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                             {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                             {QStringLiteral("dw_name"), QStringLiteral("单位")},
                             {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                             {QStringLiteral("color_name"), QStringLiteral("颜色")},
                             {QStringLiteral("pd_sl"), QStringLiteral("盘点数量")},
                             {QStringLiteral("kc_sl"), QStringLiteral("库存数量")}});
    formatGrid(cxGridView, QStringLiteral("g_sn"));
    updateBottomJe();
}

void TF_Kcpd::updateBottomJe()
{
    const bool any = !m_lines.isEmpty();
    btnModi->setVisible(any);
    btnDel->setVisible(any);
    btnPrin->setVisible(any && !isParaOn(gCsBcqdy));
    // The warehouse of a stocktake cannot change once it has lines.
    comCk->setEnabled(!any);
    const DataSet t = openQuerySelect(
        QStringLiteral("select sum(pd_sl) as pdsl,sum(kc_sl) as kcsl from jxc_kcpdsp where gl_djh=?"), {m_entry.djh()});
    tpdsl->setText(formatFloat(slColumnMask(), t.number(QStringLiteral("pdsl"))));
    tkcsl->setText(formatFloat(slColumnMask(), t.number(QStringLiteral("kcsl"))));
}

doc::PickTarget TF_Kcpd::pickTarget()
{
    doc::PickTarget t;
    if (gDjMode == QLatin1String("kcpd_wsh")) {
        t.djh = pendingDjh();
        t.header = doc::savedHeader(kcpdKind(), t.djh);
    } else {
        readHeader();
        t.entry = &m_entry;
    }
    return t;
}

void TF_Kcpd::tSptmEnter()
{
    readHeader();
    const QString code = doc::cutBarcode(tSptm->text());
    tSptm->setText(code);
    if (code.isEmpty())
        return;
    qint64 id = 0;
    const doc::BarcodeResult r = m_entry.addByBarcode(code, true, &id);
    if (r != doc::BarcodeResult::Added)
        return;
    tSptm->clear();
    openGridViewData();
    m_lines.locate(QStringLiteral("id"), id);
    cxGridView->setCurrentRow(m_lines.recNo());
    if (actOpenEditor->isChecked())
        btnModiClick();
}

void TF_Kcpd::editCount(qint64 id, const QString& ckSn, bool pending)
{
    TF_Kcpd_Sele dlg(this);
    dlg.setLine(id, ckSn, pending);
    runModal(dlg);
}

void TF_Kcpd::btnModiClick()
{
    if (m_lines.isEmpty())
        return;
    readHeader();
    const qint64 id = m_lines.value(QStringLiteral("id")).toLongLong();
    editCount(id, m_entry.header.ckSn, false);
    openGridViewData();
    m_lines.locate(QStringLiteral("id"), id);
    cxGridView->setCurrentRow(m_lines.recNo());
}

void TF_Kcpd::btnDelClick()
{
    if (m_lines.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    m_entry.deleteLine(m_lines.value(QStringLiteral("id")).toLongLong());
    openGridViewData();
}

void TF_Kcpd::dateCgChange()
{
    const QString d = dayText(dateCg->date());
    readHeader();
    if (!m_entry.changeDate(d)) {
        m_settingUp = true;
        dateCg->setDate(QDate::fromString(m_entry.header.date, QStringLiteral("yyyy-MM-dd")));
        m_settingUp = false;
    }
    openGridViewData();
}

void TF_Kcpd::btnOKClick()
{
    readHeader();
    btnOK->setEnabled(false);
    bool saved = false;
    guarded([&] { saved = m_entry.save(); });
    btnOK->setEnabled(true);
    if (saved)
        initTab();
}

void TF_Kcpd::btnInOutClick()
{
    readHeader();
    TF_Kcpd_Import dlg(this);
    dlg.setEntry(
        [this] {
            readHeader();
            return &m_entry;
        },
        [this] { openGridViewData(); });
    runModal(dlg);
    openGridViewData();
}

void TF_Kcpd::btnPrinClick()
{
    readHeader();
    if (m_lines.isEmpty())
        return;
    report::Report rep;
    DataSetReportData lines(Q_GoodsPrin);
    prepareDocumentPrint(rep, lines, kcpdKind().templateFile(), m_entry.djh(), QStringLiteral("PD"), QStringLiteral("kcpd"));
    // The head is not saved yet: the window's header stands in for it.
    rep.setVariable(QStringLiteral("ckName"), comCk->currentText());
    rep.setVariable(QStringLiteral("jhDate"), dayText(dateCg->date()));
    rep.setVariable(QStringLiteral("Note"), tnote->text());
    setCompanyVars(rep);
    m_printing = true;
    rep.preview(this);
    m_printing = false;
    Q_GoodsPrin.close();
}

void TF_Kcpd::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        guarded([this] {
            if (cxPage->currentIndex() == 1) {
                tchkKey->clear();
                btnSearchClick();
            } else if (cxPage->currentIndex() == 2) {
                btnQueryClick();
            } else if (btnAddOld->parentWidget()->isEnabled()) {
                btnAddOld->click();
            }
        });
        return;
    case Qt::Key_F5:
        if (cxPage->currentIndex() == 0)
            btnOKClick();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TF_Kcpd::closeEvent(QCloseEvent* e)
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

// ---- Pending tab -------------------------------------------------------------------------

QString TF_Kcpd::pendingDjh() const { return m_pending.isEmpty() ? QString() : m_pending.text(QStringLiteral("gl_djh")); }

void TF_Kcpd::btnSearchClick()
{
    const QString keep = pendingDjh();
    const doc::BoundSql s = kcpdPendingSql(tchkKey->text());
    m_pending.open(s.sql, s.params);
    showColumns(cxGrid2View, headCaptions(false));
    formatGrid(cxGrid2View, QStringLiteral("gl_djh"));
    if (!keep.isEmpty())
        m_pending.locate(QStringLiteral("gl_djh"), keep);
    cxGrid2View->setCurrentRow(m_pending.recNo());
    setKcpdList();
}

void TF_Kcpd::setKcpdList()
{
    const QString djh = pendingDjh();
    for (QPushButton* b : {btnAddLine, btnModiLine, btnDelLine})
        b->setEnabled(!djh.isEmpty());
    if (djh.isEmpty()) {
        m_pendingLines.close();
        return;
    }
    const doc::BoundSql s = kcpdLinesSql(djh);
    m_pendingLines.open(s.sql, s.params);
    showColumns(cxGrid3View, lineCaptions(true, false));
    formatGrid(cxGrid3View, QStringLiteral("g_sn"));
}

void TF_Kcpd::btnCheckClick()
{
    const QString djh = pendingDjh();
    if (djh.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要审核当前选中的单据吗！")))
        return;
    const QString m = getPdMsg(djh, m_pending.text(QStringLiteral("pd_rq")), m_pending.text(QStringLiteral("ck_sn")));
    if (!m.isEmpty())
        prompt().information(kCaptionSystem, m);
    else
        m_entry.checkDj(djh);
    btnSearchClick();
}

void TF_Kcpd::btnCheckAllClick()
{
    if (m_pending.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个"
                                                          "单据，请按右键！）")))
        return;
    QStringList numbers;
    for (int i = 0; i < m_pending.rowCount(); ++i)
        numbers << m_pending.textAt(i, QStringLiteral("gl_djh"));
    const QString collected = kcpdApproveAll(m_entry, numbers);
    btnSearchClick();
    if (!collected.isEmpty())
        prompt().information(kCaptionSystem, collected);
}

void TF_Kcpd::btnDeleteDocClick()
{
    const QString djh = pendingDjh();
    if (djh.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除“待审核”单据吗！")))
        return;
    if (!doc::deletePendingDoc(kcpdKind(), djh))
        prompt().information(kCaptionSystem, doc::notPendingRefusal(djh));
    btnSearchClick();
}

void TF_Kcpd::btnModiLineClick()
{
    if (pendingDjh().isEmpty() || m_pendingLines.isEmpty())
        return;
    const qint64 id = m_pendingLines.value(QStringLiteral("id")).toLongLong();
    gDjMode = QStringLiteral("kcpd_wsh");
    editCount(id, m_pending.text(QStringLiteral("ck_sn")), true);
    gDjMode = QStringLiteral("kcpd");
    btnSearchClick();
    m_pendingLines.locate(QStringLiteral("id"), id);
    cxGrid3View->setCurrentRow(m_pendingLines.recNo());
}

void TF_Kcpd::btnDelLineClick()
{
    const QString djh = pendingDjh();
    if (djh.isEmpty() || m_pendingLines.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    if (!doc::deletePendingLine(kcpdKind(), djh, m_pendingLines.value(QStringLiteral("id")).toLongLong()))
        kcpdUpdateTotals(djh);
    btnSearchClick();
}

void TF_Kcpd::btnModiDateClick()
{
    const QString old = pendingDjh();
    if (old.isEmpty())
        return;
    doc::TF_ModiDate dlg(this);
    dlg.setDocument(old, m_pending.text(QStringLiteral("pd_rq")).left(10), m_pending.text(QStringLiteral("pd_note")));
    runModal(dlg);
    if (!dlg.saved())
        return;
    const QString n = doc::rewritePendingDate(kcpdKind(), old, dlg.run().number, dlg.run().date, dlg.noteText());
    tchkKey->clear();
    btnSearchClick();
    if (n.isEmpty())
        return;
    m_pending.locate(QStringLiteral("gl_djh"), n);
    cxGrid2View->setCurrentRow(m_pending.recNo());
    setKcpdList();
    // The entry's number may now be taken: it moves on, with the operator's unsaved lines.
    runTransaction([this] { m_entry.number().moveToDate(m_entry.header.date); });
    openGridViewData();
}

// ---- Query tab ---------------------------------------------------------------------------

void TF_Kcpd::btnQueryClick()
{
    const QDate a = period.from->date(), b = period.to->date();
    if (rbDjb->isChecked()) {
        queryPanels->setCurrentIndex(0);
        const doc::BoundSql s = kcpdDocTableSql(a, b, tkey3->text());
        m_djb.open(s.sql, s.params);
        showColumns(cxGrid31View, headCaptions(true));
        formatGrid(cxGrid31View, QStringLiteral("gl_djh"));
        cxGrid31View->setCurrentRow(m_djb.recNo());
        setDjbList();
    } else {
        queryPanels->setCurrentIndex(1);
        const doc::BoundSql s = kcpdDetailSql(a, b, tkey3->text());
        m_mxb.open(s.sql, s.params);
        showColumns(cxGrid35View, lineCaptions(true, true));
        formatGrid(cxGrid35View, QStringLiteral("gl_djh"));
    }
}

void TF_Kcpd::setDjbList()
{
    if (m_djb.isEmpty()) {
        m_djbLines.close();
        return;
    }
    const doc::BoundSql s = kcpdLinesSql(m_djb.text(QStringLiteral("gl_djh")));
    m_djbLines.open(s.sql, s.params);
    showColumns(cxGrid32View, lineCaptions(false, false));
    formatGrid(cxGrid32View, QStringLiteral("g_sn"));
}

QString TF_Kcpd::queryDjh() const
{
    const DataSet& ds = rbDjb->isChecked() ? m_djb : m_mxb;
    return ds.isEmpty() ? QString() : ds.text(QStringLiteral("gl_djh"));
}

void TF_Kcpd::btnUnChkClick()
{
    if (!btn_UnChk->isEnabled())
        return;
    if (!rbDjb->isChecked()) {
        prompt().information(kCaptionSystem, QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    const QString djh = queryDjh();
    if (djh.isEmpty())
        return;
    gUnChkResult.clear();
    unCheckKcpd(djh);
    if (gUnChkResult == QLatin1String("ok"))
        btnQueryClick();
    gUnChkResult.clear();
}

void TF_Kcpd::btnUnChkAllClick()
{
    if (!btn_UnChk->isEnabled())
        return;
    if (!rbDjb->isChecked()) {
        prompt().information(kCaptionSystem, QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    if (m_djb.isEmpty())
        return;
    const LastStocktake last = lastApprovedStocktake();
    if (last.djh.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：") + last.djh +
                                               QStringLiteral("，开单日期：") + last.pdRq + QStringLiteral("，") +
                                               QStringLiteral("\r\n\r\n") +
                                               QStringLiteral("之后的所有其他业务单据，确认吗？")))
        return;
    const QStringList numbers = documentsAfter(last.pdRq);
    doc::DocKind byPrefix;
    byPrefix.unCheck = unCheckAfterStocktake;
    const doc::BatchResult r = doc::unapproveAll(byPrefix, numbers);
    prompt().information(kCaptionSystem, unCheckAfterStocktakeMessage(r.total, r.done));
}

void TF_Kcpd::btnQueryPrinClick()
{
    const QMap<QString, QString> vars{{QStringLiteral("date1"), dayText(period.from->date())},
                                      {QStringLiteral("date2"), dayText(period.to->date())}};
    if (rbDjb->isChecked()) {
        if (!m_djb.isEmpty())
            doc::printGridList(QStringLiteral("kcpddjb.fr3"), QStringLiteral("kcpddjb"), *cxGrid31View, vars, this);
    } else if (!m_mxb.isEmpty()) {
        doc::printGridList(QStringLiteral("kcpdmxb.fr3"), QStringLiteral("kcpdmxb"), *cxGrid35View, vars, this);
    }
}

TF_Kcpd_Import::TF_Kcpd_Import(QWidget* parent) : doc::DocImportDialog(kcpdKind(), parent)
{
    setObjectName(QStringLiteral("TF_Kcpd_Import"));
}

// ---- Count editor ------------------------------------------------------------------------

TF_Kcpd_Sele::TF_Kcpd_Sele(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcpd_Sele"));
    setWindowTitle(QStringLiteral("盘点商品设置"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto label = [&](const char* name, const QString& caption) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        f->addRow(caption, l);
        return l;
    };
    gsn = label("gsn", QStringLiteral("商品编号："));
    gname = label("gname", QStringLiteral("商品名称："));
    ggname = label("ggname", QStringLiteral("规格型号："));
    dwname = label("dwname", QStringLiteral("单        位："));
    gkc = label("gkc", QStringLiteral("当前库存："));
    tsl = new QLineEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    f->addRow(QStringLiteral("盘点数量："), tsl);
    v->addLayout(f);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = docButton(this, "btnOK", QStringLiteral("确定(F5)"));
    auto* cancel = docButton(this, "btnCancel", QStringLiteral("退出(Esc)"));
    row->addWidget(ok);
    row->addWidget(cancel);
    v->addLayout(row);
    connect(ok, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tsl, &QLineEdit::returnPressed, this, guardedSlot([this] { btnOKClick(); }));
}

void TF_Kcpd_Sele::showGoods(const QString& gSn, double book, double counted)
{
    const DataSet g =
        openQuerySelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name from jxc_goods where g_sn=?"), {gSn});
    gsn->setText(g.text(QStringLiteral("g_sn")));
    gname->setText(g.text(QStringLiteral("g_name")));
    ggname->setText(g.text(QStringLiteral("gg_name")));
    dwname->setText(g.text(QStringLiteral("dw_name")));
    gkc->setText(formatFloat(slColumnMask(), book));
    tsl->setText(formatFloat(slColumnMask(), counted));
    tsl->selectAll();
    tsl->setFocus();
}

void TF_Kcpd_Sele::setLine(qint64 id, const QString& ckSn, bool pending)
{
    m_id = id;
    m_ck = ckSn;
    m_pending = pending;
    const DataSet ds =
        openQuerySelect(QStringLiteral("select g_sn,kc_sl,pd_sl from jxc_kcpdsp where id=?"), {id});
    showGoods(ds.text(QStringLiteral("g_sn")), ds.number(QStringLiteral("kc_sl")), ds.number(QStringLiteral("pd_sl")));
}

void TF_Kcpd_Sele::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous() && m_id == 0 && !m_picker)
        guarded([this] { setStaged(); });
}

// Opened by the picker: a new staged goods starts at its book, a staged one
// at its count; the book is the one staged and never read again.
void TF_Kcpd_Sele::setStaged()
{
    m_adding = gOpenMode == QLatin1String("kcpd_add");
    m_picker = m_adding || gOpenMode == QLatin1String("kcpd_modi") ? doc::StockPicker::of(kcpdKind()) : nullptr;
    if (!m_picker || (!m_adding && m_picker->staging().currentId() == 0)) {
        m_picker = nullptr;
        reject();
        return;
    }
    m_ck = m_picker->target().head().ckSn;
    if (m_adding) {
        m_gSn = gPickedSn;
        const DataSet kc = openQuerySelect(
            QStringLiteral("select kc_sl,kc_zsl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"), {m_gSn, m_ck});
        m_book = kc.number(QStringLiteral("kc_sl"));
        m_bookZsl = kc.number(QStringLiteral("kc_zsl"));
        showGoods(m_gSn, m_book, m_book);
        return;
    }
    const DataSet& row = m_picker->staging().rows();
    m_id = m_picker->staging().currentId();
    m_gSn = row.text(QStringLiteral("g_sn"));
    m_book = row.number(QStringLiteral("ts_dj"));
    showGoods(m_gSn, m_book, row.number(QStringLiteral("ts_sl")));
}

void TF_Kcpd_Sele::btnOKClick()
{
    bool ok = false;
    const double q = tsl->text().trimmed().toDouble(&ok);
    if (!ok) {
        prompt().information(kCaptionSystem, QStringLiteral("请输入正确的盘点数量！"));
        return;
    }
    if (m_picker) {
        if (q < 0) {
            prompt().information(kCaptionSystem, QStringLiteral("数量不能为负数！"));
            return;
        }
        // The cost is the warehouse's now; the amount is taken against the staged book.
        const double cost = getSqlNumber(
            QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"), {m_gSn, m_ck});
        doc::HeadRow cols{{QStringLiteral("ts_sl"), q},
                          {QStringLiteral("ts_dzl"), cost},
                          {QStringLiteral("ts_zje"), kcpdAmount(cost, q, m_book)}};
        if (m_adding)
            m_picker->staging().appendRow(m_gSn, cols << qMakePair(QStringLiteral("ts_dj"), QVariant(m_book))
                                                      << qMakePair(QStringLiteral("ts_je"), QVariant(m_bookZsl)));
        else
            m_picker->staging().updateRow(m_id, cols);
        m_saved = true;
        accept();
        return;
    }
    const QString refusal = kcpdWriteCount(m_id, q, m_ck, m_pending);
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return;
    }
    m_saved = true;
    accept();
}

void TF_Kcpd_Sele::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        guarded([this] { btnOKClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
