/*
 * Runs the salesman sales statistics window and the query dialog that belongs to it. A search
 * gathers the widgets' values into a YwyQuery or TcQuery, opens the statement made from it into a
 * dataset, and the grid bound to that dataset rebuilds its columns on reset. On the first tab the
 * current row of an upper grid then loads the lower grid. The dialog hands back its choices
 * through the globals gKhSn and gDlgFlag and through its two combos, which the window reads before
 * it destroys the dialog. Column visibility follows the user's price rights and the tax and colour
 * parameters, and is applied again after a search.
 */
#include "reports/ywyxstj.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/datemenu.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/wraprow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::reports {

namespace {

QString ymd(const QDateEdit* d) { return d->date().toString(QStringLiteral("yyyy-MM-dd")); }

void openStmt(DataSet& ds, const BoundStmt& s) { ds.open(s.sql, s.params); }

// Column sets of the grids (field, caption), with their quantity and amount fields.
ReportColumns docCols()
{
    // Field names must match those the documents statement returns. Grouping a field under amount,
    // qty or price is separate from listing it in columns, so a new figure has to be added in both
    // places.
    ReportColumns c;
    c.columns = {{"djh", "单据号"},     {"rq", "开单日期"},   {"uname", "业务员"},  {"ckname", "仓库名称"},
                 {"fktype", "单据说明"}, {"yfje", "应付金额"}, {"sfje", "实付金额"}, {"lr", "毛利"},
                 {"aname", "操作员"},    {"khname", "客户名称"}, {"dnote", "备注"}};
    c.amount = {"yfje", "sfje", "lr"};
    c.countField = QStringLiteral("djh");
    return c;
}
ReportColumns docLineCols()
{
    ReportColumns c;
    c.columns = {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"},     {"sl", "数量"},
                 {"cbj", "成本价"},    {"zcb", "总成本"},     {"dj", "单价"},         {"je", "金额"},
                 {"tax", "税率"},      {"taxdj", "含税单价"}, {"taxje", "税额"},      {"zje", "总金额"},
                 {"gg_name", "规格型号"}, {"color_name", "颜色"}};
    c.qty = {"sl"};
    c.amount = {"zje", "tax", "je", "zcb"};
    c.price = {"cbj", "dj", "taxdj", "taxje"};
    c.countField = QStringLiteral("g_sn");
    return c;
}
ReportColumns goodsTotalCols()
{
    ReportColumns c;
    c.columns = {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"u_name", "业务员"}, {"dw_name", "单位"},
                 {"sl", "销售数量"},   {"je", "金额"},         {"taxje", "税额"},    {"zje", "销售总金额"},
                 {"lr", "毛利"},       {"g_kc", "库存数量"},   {"gg_name", "规格型号"}, {"color_name", "颜色"},
                 {"g_bz", "备注"}};
    c.qty = {"sl", "g_kc"};
    c.amount = {"je", "taxje", "zje", "lr"};
    c.countField = QStringLiteral("g_sn");
    return c;
}
// Shared by two grids: cxGrid21 asks for it without the margin rate, cxGrid3 with it. The fields
// carry the prefix gl_, unlike docLineCols, which is why applyVisibility lists both spellings of a
// price or cost field.
ReportColumns ledgerLineCols(bool withMargin)
{
    ReportColumns c;
    c.columns = {{"gl_djh", "单据号"},   {"gl_kdrq", "销售日期"}, {"g_sn", "商品编号"},  {"g_name", "商品名称"},
                 {"dw_name", "单位"},    {"gl_cbj", "成本价"},    {"gl_dj", "单价"},     {"gl_sl", "数量"},
                 {"gl_zcb", "总成本"},   {"gl_je", "金额"},       {"gl_tax", "税率"},    {"gl_taxdj", "含税单价"},
                 {"gl_taxje", "税额"},   {"gl_zje", "总金额"},    {"gl_lr", "毛利"}};
    // Appended between the two column lists so that lrl stands right after gl_lr and before the
    // specification, colour and name columns.
    if (withMargin)
        c.columns.append(qMakePair(QStringLiteral("lrl"), QStringLiteral("毛利率(%)")));
    c.columns += QList<QPair<QString, QString>>{
        {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"u_name", "业务员"}, {"ghs_name", "客户名称"}};
    c.qty = {"gl_sl"};
    c.amount = {"gl_zje", "gl_lr", "gl_je"};
    c.price = {"gl_cbj", "gl_dj", "gl_taxdj", "gl_taxje", "gl_zcb"};
    c.countField = QStringLiteral("gl_djh");
    return c;
}
// The fields are general columns of the work rows, so only the caption tells what a figure is
// here: hz_kc is the sales amount and hz_glkczje the commission rate. Keep field and caption
// together when moving a column.
ReportColumns tcSummaryCols()
{
    ReportColumns c;
    c.columns = {{"g_sn", "业务员编号"},   {"hz_txt1", "业务员姓名"}, {"hz_txt2", "统计类别"},
                 {"hz_kc", "销售金额"},    {"hz_kczje", "可提成金额"}, {"hz_rksl", "销售毛利"},
                 {"hz_rkzje", "可提成毛利"}, {"hz_cksl", "提成数量"},  {"hz_glkczje", "提成比例"},
                 {"hz_glkc", "最低提成毛利"}, {"hz_ckzje", "提成金额"}};
    c.qty = {"hz_cksl"};
    c.amount = {"hz_kc", "hz_kczje", "hz_rksl", "hz_rkzje", "hz_ckzje"};
    c.countField = QStringLiteral("g_sn");
    c.countPrefix = QStringLiteral("记录数:");
    return c;
}
ReportColumns tcDetailCols()
{
    ReportColumns c;
    c.columns = {{"u_sn", "业务员编号"}, {"u_name", "业务员姓名"}, {"tcfs", "提成方式"},  {"gl_kdrq", "开单日期"},
                 {"gl_djh", "单据号"},   {"gl_sl", "销售数量"},   {"gl_zje", "销售金额"}, {"gl_lr", "提成毛利"},
                 {"u_tc", "提成比例"},   {"u_zdlr", "最低提成毛利"}, {"tcje", "提成金额"}, {"g_sn", "商品编号"},
                 {"g_name", "商品名称"}, {"dw_name", "单位"},     {"gg_name", "规格型号"}, {"ghs_name", "客户名称"}};
    c.qty = {"gl_sl"};
    c.amount = {"gl_zje", "gl_lr", "tcje"};
    c.countField = QStringLiteral("u_sn");
    return c;
}

// Makes a grid bound to ds and has it lay out its columns again on each reset of the dataset. cols
// is a plain function pointer, so a lambda passed here cannot capture anything; that is why the
// two ledger variants are wrapped in lambdas with a fixed argument.
Grid* grid(QWidget* parent, const char* name, DataSet& ds, ReportColumns (*cols)())
{
    Grid* g = makeReportGrid(parent, name, ds);
    g->view()->horizontalHeader()->setMinimumHeight(0);
    ds.onReset([g, cols] {
        applyReportColumns(g, cols());
        // Tax and commission rates get four decimals, so a rate of 0.015 shows as 0.0150. No grid
        // has all four fields, hence the test of the column first.
        for (const char* f : {"tax", "gl_tax", "hz_glkczje", "u_tc"})
            if (g->sourceColumn(QLatin1String(f)) >= 0)
                g->setColumnMask(QLatin1String(f), QStringLiteral("0.0000;-0.0000"));
    });
    return g;
}

// Does nothing when the grid has no such column. applyVisibility relies on this to run one list of
// names over grids with different column sets, such as cbj in cxGrid11 and gl_cbj in cxGrid21.
void showCol(Grid* g, const char* field, bool on)
{
    if (g->sourceColumn(QLatin1String(field)) >= 0)
        g->setColumnVisible(QLatin1String(field), on);
}

} // namespace

TF_Ywyxstj::TF_Ywyxstj(QWidget* parent)
    : ReportWindow(parent)
{
    setObjectName(QStringLiteral("TF_Ywyxstj"));
    setWindowTitle(QStringLiteral("业务员销售统计"));
    auto* root = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxPage->addTab(buildFirstTab(), QStringLiteral("业务员销售明细"));
    cxPage->addTab(buildSecondTab(), QStringLiteral("业务员业绩统计"));
    root->addWidget(cxPage);
    // Connected after both tabs are added, because adding the first tab already changes the
    // current index. Only the commission tab reacts; going back to the first tab keeps what it
    // showed.
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this] {
                if (cxPage->currentIndex() == 1)
                    cxPageChange();
            }));
    // Comes after the tabs are built, since resizeEvent sets the height of both lower panels and
    // needs them to exist.
    resize(1300, 720);
}

// Child widgets are deleted by the QWidget base destructor, which runs after this body and after
// the class's own members are gone. The grids therefore let go of their models here. A grid added
// to the window belongs in this list too.
TF_Ywyxstj::~TF_Ywyxstj()
{
    for (Grid* g : {cxGrid1, cxGrid11, cxGrid2, cxGrid21, cxGrid3, cxGrid4, cxGrid41})
        g->setModel(nullptr);
}

QWidget* TF_Ywyxstj::buildFirstTab()
{
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    auto* bar = new QHBoxLayout;
    btn_Search1 = addToolButton(tab, bar, "btn_Search1", QStringLiteral("查询"));
    btn_ChaKan = addToolButton(tab, bar, "btn_ChaKan", QStringLiteral("查看单据"));
    btn_Prin = addToolButton(tab, bar, "btn_Prin", QStringLiteral("打印"));
    btn_Export = addToolButton(tab, bar, "btn_Export", QStringLiteral("导出"));
    btn_Exit = addToolButton(tab, bar, "btn_Exit", QStringLiteral("退出"));
    bar->addStretch();
    lay->addLayout(bar);
    auto* fb = new QHBoxLayout;
    fb->addWidget(new QLabel(QStringLiteral("查询日期："), tab));
    const DateRangeBar dr = addDateRange(fb, this, [this] { btnSearch1Click(); });
    tdate1 = dr.from;
    tdate2 = dr.to;
    fb->addWidget(new QLabel(QStringLiteral("业务员名称："), tab));
    comUser = new QComboBox(tab);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(120);
    fb->addWidget(comUser);
    Ltkey = new QLabel(QStringLiteral("商品相关信息："), tab);
    fb->addWidget(Ltkey);
    tkey = makeKeyEdit(tab);
    fb->addWidget(tkey, 1);
    fb->addStretch();
    btnSearch1 = addToolButton(tab, fb, "btnSearch1", QStringLiteral("统计(F2)"));
    lay->addLayout(fb);

    // The order of the addTab calls below fixes the page numbers used across the class: 0
    // documents, 1 goods totals, 2 goods lines. Searching, opening a document, printing and
    // exporting all branch on them.
    cxPage2 = new QTabWidget(tab);
    cxPage2->setObjectName(QStringLiteral("cxPage2"));
    // 销售单据表 with the lines of the current document.
    auto* p1 = new QWidget(cxPage2);
    auto* l1 = new QVBoxLayout(p1);
    cxGrid1 = grid(p1, "cxGrid1", Q_Xstj, docCols);
    l1->addWidget(cxGrid1, 1);
    RzPanel_Bott1 = new QWidget(p1);
    auto* b1 = new QVBoxLayout(RzPanel_Bott1);
    b1->setContentsMargins(0, 0, 0, 0);
    auto* h1 = new QHBoxLayout;
    h1->addWidget(new QLabel(QStringLiteral("单据的详细信息："), RzPanel_Bott1));
    Label4 = new QLabel(RzPanel_Bott1);
    Label4->setObjectName(QStringLiteral("Label4"));
    h1->addWidget(Label4, 1);
    b1->addLayout(h1);
    cxGrid11 = grid(RzPanel_Bott1, "cxGrid11", Q_Xstj1, docLineCols);
    b1->addWidget(cxGrid11, 1);
    l1->addWidget(RzPanel_Bott1);
    cxPage2->addTab(p1, QStringLiteral("销售单据表"));
    // 销售商品汇总 with the ledger lines of the current goods.
    auto* p2 = new QWidget(cxPage2);
    auto* l2 = new QVBoxLayout(p2);
    cxGrid2 = grid(p2, "cxGrid2", Q_Xstj2, goodsTotalCols);
    l2->addWidget(cxGrid2, 1);
    RzPanel_Bott2 = new QWidget(p2);
    auto* b2 = new QVBoxLayout(RzPanel_Bott2);
    b2->setContentsMargins(0, 0, 0, 0);
    auto* h2 = new QHBoxLayout;
    h2->addWidget(new QLabel(QStringLiteral("商品销售明细："), RzPanel_Bott2));
    spxsmx = new QLabel(RzPanel_Bott2);
    spxsmx->setObjectName(QStringLiteral("spxsmx"));
    h2->addWidget(spxsmx, 1);
    b2->addLayout(h2);
    cxGrid21 = grid(RzPanel_Bott2, "cxGrid21", Q_Xstj3, [] { return ledgerLineCols(false); });
    b2->addWidget(cxGrid21, 1);
    l2->addWidget(RzPanel_Bott2);
    cxPage2->addTab(p2, QStringLiteral("销售商品汇总"));
    // 销售商品明细.
    auto* p3 = new QWidget(cxPage2);
    auto* l3 = new QVBoxLayout(p3);
    cxGrid3 = grid(p3, "cxGrid3", Q_Xstj4, [] { return ledgerLineCols(true); });
    l3->addWidget(cxGrid3, 1);
    cxPage2->addTab(p3, QStringLiteral("销售商品明细"));
    lay->addWidget(cxPage2, 1);

    // The toolbar export covers the upper grid of a page only, so the ledger lines under the goods
    // totals get their export from this context menu.
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("导出为Excel(&E)"), this, guardedSlot([this] { exportReportGrid(cxGrid21); }));
    connect(cxGrid21, &Grid::contextMenuRequested, this, [popup](const QPoint& at) { popup->popup(at); });

    // Connected once the three pages are in place, so that adding them starts no search while the
    // window is still being built.
    connect(cxPage2, &QTabWidget::currentChanged, this, guardedSlot([this] { cxPage2Change(); }));
    connect(btnSearch1, &QPushButton::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    connect(btn_Search1, &QPushButton::clicked, this, guardedSlot([this] { btn_Search1Click(); }));
    connect(btn_ChaKan, &QPushButton::clicked, this, guardedSlot([this] { btn_ChaKanClick(); }));
    connect(btn_Prin, &QPushButton::clicked, this, guardedSlot([this] { btn_PrinClick(); }));
    connect(btn_Export, &QPushButton::clicked, this, guardedSlot([this] { btn_ExportClick(); }));
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    // Moving through the upper grid reloads the lines below it. btnSearch1Click also calls the
    // same method itself, so the first row has its lines without a row having to be chosen.
    connect(cxGrid1, &Grid::currentRowChanged, this, guardedSlot([this] { setYwyDetailList(); }));
    connect(cxGrid1, &Grid::rowDoubleClicked, this, guardedSlot([this] { btn_ChaKanClick(); }));
    connect(cxGrid2, &Grid::currentRowChanged, this, guardedSlot([this] { setYwyDetailList2(); }));
    return tab;
}

QWidget* TF_Ywyxstj::buildSecondTab()
{
    auto* tab = new QWidget(this);
    auto* lay = new QVBoxLayout(tab);
    auto* bar = new QHBoxLayout;
    btn_Chakan2 = addToolButton(tab, bar, "btn_Chakan2", QStringLiteral("查看单据"));
    btn_Prin2 = addToolButton(tab, bar, "btn_Prin2", QStringLiteral("打印"));
    btn_Export2 = addToolButton(tab, bar, "btn_Export2", QStringLiteral("导出"));
    btn_Exit2 = addToolButton(tab, bar, "btn_Exit2", QStringLiteral("退出"));
    bar->addStretch();
    lay->addLayout(bar);
    // The commission's choices go under the period and salesman on a narrow screen.
    auto* filters = new WrapRow;
    QHBoxLayout* fb = filters->line();
    fb->addWidget(new QLabel(QStringLiteral("查询日期："), tab));
    const DateRangeBar dr = addDateRange(fb, this, [this] { btnSearch2Click(); });
    tdate3 = dr.from;
    tdate4 = dr.to;
    // This date range is named apart from the one on the first tab, as both live in the same
    // window.
    tdate3->setObjectName(QStringLiteral("tdate3"));
    tdate4->setObjectName(QStringLiteral("tdate4"));
    dr.button->setObjectName(QStringLiteral("btnMenu1"));
    fb->addWidget(new QLabel(QStringLiteral("业务员名称："), tab));
    comUser1 = new QComboBox(tab);
    comUser1->setObjectName(QStringLiteral("comUser1"));
    comUser1->setMinimumWidth(120);
    fb->addWidget(comUser1);
    filters->breakHere();
    fb->addWidget(new QLabel(QStringLiteral("提成类别："), tab));
    comTcfs = new QComboBox(tab);
    comTcfs->setObjectName(QStringLiteral("comTcfs"));
    // The position in this list is the value of TcQuery::kind, see tcQuery: the fourth entry, per
    // piece, has index 3. Inserting or reordering entries changes which commission is computed.
    comTcfs->addItems({QStringLiteral("全部类别"), QStringLiteral("业务员按销售额提成"), QStringLiteral("业务员按毛利提成"),
                       QStringLiteral("商品按件数提成"), QStringLiteral("商品按销售额提成"), QStringLiteral("商品按毛利提成")});
    fb->addWidget(comTcfs);
    rBg = new QRadioButton(QStringLiteral("汇总表"), tab);
    rBg->setObjectName(QStringLiteral("rBg"));
    rLr = new QRadioButton(QStringLiteral("明细表"), tab);
    rLr->setObjectName(QStringLiteral("rLr"));
    rBg->setChecked(true);
    fb->addWidget(rBg);
    fb->addWidget(rLr);
    chkZp = new QCheckBox(QStringLiteral("赠品不参与提成"), tab);
    chkZp->setObjectName(QStringLiteral("chkZp"));
    fb->addWidget(chkZp);
    fb->addStretch();
    btnSearch2 = addToolButton(tab, fb, "btnSearch2", QStringLiteral("统计(F2)"));
    lay->addLayout(filters);
    m_tcStack = new QStackedWidget(tab);
    cxGrid4 = grid(m_tcStack, "cxGrid4", Q_Xstj5, tcSummaryCols);
    cxGrid41 = grid(m_tcStack, "cxGrid41", Q_Ckjth1, tcDetailCols);
    m_tcStack->addWidget(cxGrid4);
    m_tcStack->addWidget(cxGrid41);
    lay->addWidget(m_tcStack, 1);

    connect(btnSearch2, &QPushButton::clicked, this, guardedSlot([this] { btnSearch2Click(); }));
    // clicked comes from the user only, not from setChecked, so cxPageChange can preselect the
    // summary without starting a search here. The visible grid is switched first, then filled.
    connect(rBg, &QRadioButton::clicked, this, guardedSlot([this] {
                m_tcStack->setCurrentWidget(cxGrid4);
                btnSearch2Click();
            }));
    connect(rLr, &QRadioButton::clicked, this, guardedSlot([this] {
                m_tcStack->setCurrentWidget(cxGrid41);
                btnSearch2Click();
            }));
    connect(chkZp, &QCheckBox::clicked, this, guardedSlot([this] { btnSearch2Click(); }));
    // Leads to the documents page instead of opening a document. The change of cxPage2 runs a new
    // search through cxPage2Change when another page was current; if the documents were already
    // current, their rows stay as they are.
    connect(btn_Chakan2, &QPushButton::clicked, this, [this] {
        cxPage->setCurrentIndex(0);
        cxPage2->setCurrentIndex(0);
    });
    connect(btn_Prin2, &QPushButton::clicked, this, guardedSlot([this] { btn_Prin2Click(); }));
    connect(btn_Export2, &QPushButton::clicked, this, guardedSlot([this] { btn_Export2Click(); }));
    connect(btn_Exit2, &QPushButton::clicked, this, &QDialog::close);
    return tab;
}

// Gives both lower panels the same fixed height and leaves the rest to the upper grids. Up to a
// window height of 650 it is 245; above that it is computed, so 720 gives (720 - 260) / 2 - 30 =
// 200 and 1000 gives 340.
void TF_Ywyxstj::resizeEvent(QResizeEvent* e)
{
    ReportWindow::resizeEvent(e);
    const int h = height() <= 650 ? 245 : (height() - 260) / 2 - 30;
    for (QWidget* p : {RzPanel_Bott1, RzPanel_Bott2})
        p->setFixedHeight(h);
}

// Puts the first tab back to its starting state: the current month up to today, no customer, the
// documents page and no goods key. It then runs a single search.
void TF_Ywyxstj::FormActivate()
{
    // While this is set, cxPage2Change skips its search. Otherwise returning to page 0 below would
    // query once on its own and once more through btnSearch1Click, the first time before the state
    // is complete.
    m_activating = true;
    setFormFont(this);
    gKhSn.clear();
    Label4->clear();
    const QDate t = today();
    // Both tabs start on the same period: opened on the 17th, it runs from the 1st to the 17th of
    // that month.
    tdate1->setDate(QDate(t.year(), t.month(), 1));
    tdate3->setDate(QDate(t.year(), t.month(), 1));
    tdate2->setDate(t);
    tdate4->setDate(t);
    fillComUser(comUser, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
    // gFileSn can name a salesman to start with and is compared with the texts of the combo.
    // Without a match the first entry is taken, and an empty combo stays at -1. It is cleared
    // further down, so it counts for one activation.
    const int named = gFileSn.isEmpty() ? -1 : comUser->findText(gFileSn);
    comUser->setCurrentIndex(named >= 0 ? named : (comUser->count() > 0 ? 0 : -1));
    cxPage->setCurrentIndex(0);
    cxPage2->setCurrentIndex(0);
    // Hidden directly, because cxPage2Change does not run when page 0 was already current.
    Ltkey->hide();
    tkey->hide();
    tkey->clear();
    btnSearch1Click();
    m_activating = false;
    gFileSn.clear();
    applyVisibility();
}

// Sets the columns from the rights gCanSeeCbj (cost) and gCanSeeSj (sales price) and from the tax
// and colour parameters. The order matters: later calls override earlier ones for the same field.
// Margins need both rights, since cost could be worked out from margin and sales price.
void TF_Ywyxstj::applyVisibility()
{
    const bool both = gCanSeeCbj && gCanSeeSj;
    for (Grid* g : {cxGrid11, cxGrid21, cxGrid3})
        for (const char* f : {"cbj", "zcb", "gl_cbj", "gl_zcb"})
            showCol(g, f, gCanSeeCbj);
    for (Grid* g : {cxGrid1, cxGrid2, cxGrid21, cxGrid3})
        for (const char* f : {"lr", "gl_lr"})
            showCol(g, f, both);
    showCol(cxGrid3, "lrl", both);
    for (const char* f : {"yfje", "sfje"})
        showCol(cxGrid1, f, gCanSeeSj);
    for (Grid* g : {cxGrid11, cxGrid21, cxGrid3})
        for (const char* f : {"dj", "je", "tax", "taxdj", "taxje", "zje", "gl_dj", "gl_je", "gl_tax", "gl_taxdj",
                              "gl_taxje", "gl_zje"})
            showCol(g, f, gCanSeeSj);
    for (const char* f : {"je", "taxje", "zje"})
        showCol(cxGrid2, f, gCanSeeSj);
    btn_Prin->setEnabled(both);
    // Narrows the price columns set above. With the right to see prices but the tax parameter off,
    // dj and zje stay visible while je, tax, taxdj and taxje are hidden again. Moving this block
    // above the loops over the sales prices would undo it.
    const bool tax = isParaOn(gCsHs);
    for (Grid* g : {cxGrid11, cxGrid21, cxGrid3})
        for (const char* f : {"je", "tax", "taxdj", "taxje", "gl_je", "gl_tax", "gl_taxdj", "gl_taxje"})
            showCol(g, f, tax && gCanSeeSj);
    for (const char* f : {"je", "taxje"})
        showCol(cxGrid2, f, tax && gCanSeeSj);
    for (Grid* g : {cxGrid11, cxGrid21, cxGrid2})
        for (const char* f : {"color_name"})
            showCol(g, f, isParaOn(gCsCs026));
    showCol(cxGrid41, "gl_lr", gCanSeeCbj);
}

// Collects the filters from three places: the widgets of the first tab, the warehouse and document
// kind kept from the last confirmed dialog, and the customer code in the global gKhSn. The
// salesman goes in by name here, whereas tcQuery passes a code.
YwyQuery TF_Ywyxstj::query() const
{
    YwyQuery q;
    q.from = tdate1->date();
    q.to = tdate2->date();
    q.salesman = comUser->currentText();
    q.khSn = gKhSn;
    q.ckName = m_ckName;
    q.kind = m_kind;
    q.key = tkey->text();
    return q;
}

// Loads only the current page, so the others keep older rows until they are opened, when
// cxPage2Change searches again. The first two pages load their upper grid first and then the
// detail of its current row.
void TF_Ywyxstj::btnSearch1Click()
{
    const YwyQuery q = query();
    switch (cxPage2->currentIndex()) {
    case 0:
        openStmt(Q_Xstj, ywyDocumentsSql(q));
        setYwyDetailList();
        cxGrid1->setFocus();
        break;
    case 1:
        openStmt(Q_Xstj2, ywyGoodsTotalsSql(q));
        setYwyDetailList2();
        cxGrid2->setFocus();
        break;
    default:
        // The goods lines have no lower grid to load, and the focus is left where it is.
        openStmt(Q_Xstj4, ywyGoodsLinesSql(q));
        break;
    }
    // Has to follow the opening of the dataset, as the reset lays the columns out anew.
    applyVisibility();
}

// Shows the lines of the current document, or of the first one while the grid has no current row.
// With no documents at all it clears the heading and closes the lines, so those of an earlier
// search do not remain.
void TF_Ywyxstj::setYwyDetailList()
{
    const int r = cxGrid1->currentRow() >= 0 ? cxGrid1->currentRow() : 0;
    if (Q_Xstj.rowCount() == 0) {
        Label4->clear();
        Q_Xstj1.close();
        return;
    }
    const QString djh = Q_Xstj.textAt(r, "djh");
    Label4->setText(djh + QStringLiteral("  ") + Q_Xstj.textAt(r, "uname") + QStringLiteral("  ") +
                    Q_Xstj.textAt(r, "khname"));
    openStmt(Q_Xstj1, ywyDocLinesSql(djh));
}

// The counterpart of setYwyDetailList for the goods totals. The heading is cleared before the test
// for rows, so it is also empty when nothing was found.
void TF_Ywyxstj::setYwyDetailList2()
{
    spxsmx->clear();
    if (Q_Xstj2.rowCount() == 0) {
        Q_Xstj3.close();
        return;
    }
    const int r = cxGrid2->currentRow() >= 0 ? cxGrid2->currentRow() : 0;
    spxsmx->setText(Q_Xstj2.textAt(r, "g_name"));
    // The salesman of the combo, not of the row.
    openStmt(Q_Xstj3, ywyGoodsLedgerSql(query(), Q_Xstj2.textAt(r, "g_sn")));
}

// The goods key applies to the goods lines alone, so its label and edit appear only on page 2.
void TF_Ywyxstj::cxPage2Change()
{
    const bool lines = cxPage2->currentIndex() == 2;
    Ltkey->setVisible(lines);
    tkey->setVisible(lines);
    if (!m_activating)
        btnSearch1Click();
}

// Asks for customer, warehouse and document kind, then searches again. It does nothing on the
// goods totals, whose statement does not use these filters.
void TF_Ywyxstj::btn_Search1Click()
{
    if (cxPage2->currentIndex() == 1)
        return;
    // Emptied before the dialog runs because btnOkClick sets it to 1; if it is still empty
    // afterwards, the dialog was left without confirming.
    gDlgFlag.clear();
    if (!m_cx)
        m_cx = std::make_unique<TF_Ywyxstj_Cx>(this);
    runModal(*m_cx);
    if (gDlgFlag.isEmpty())
        return; // kept for the next opening, the filters as they were
    // Both combos must be read before the reset below destroys the dialog. The customer needs no
    // copy, as it stays in gKhSn.
    m_ckName = m_cx->comCk->currentText();
    m_kind = m_cx->comDj->currentText();
    m_cx.reset();
    // The entries for all warehouses and all documents become empty strings, which YwyQuery takes
    // as no restriction. The texts must stay equal to those the dialog puts in its combos.
    if (m_ckName == QStringLiteral("所有仓库"))
        m_ckName.clear();
    if (m_kind == QStringLiteral("所有单据"))
        m_kind.clear();
    btnSearch1Click();
}

void TF_Ywyxstj::btn_ChaKanClick()
{
    QString djh;
    const int page = cxPage2->currentIndex();
    // Finds the document number of the current row. On the goods totals it comes from the lower
    // ledger grid, because a total can cover many documents. Without a current row djh stays empty
    // and fails the prefix test below, so nothing opens.
    if (page == 0 && cxGrid1->currentRow() >= 0)
        djh = Q_Xstj.textAt(cxGrid1->currentRow(), "djh");
    else if (page == 1 && cxGrid21->currentRow() >= 0)
        djh = Q_Xstj3.textAt(cxGrid21->currentRow(), "gl_djh");
    else if (page == 2 && cxGrid3->currentRow() >= 0)
        djh = Q_Xstj4.textAt(cxGrid3->currentRow(), "gl_djh");
    const QString p = djh.left(2).toUpper();
    // Only sales and returns are listed here, in the template chosen last.
    if (p == QLatin1String("XS") || p == QLatin1String("XT"))
        previewListedDocument(djh, this, false);
}

void TF_Ywyxstj::btn_PrinClick()
{
    const QMap<QString, QString> vars{{QStringLiteral("date1"), ymd(tdate1)}, {QStringLiteral("date2"), ymd(tdate2)}};
    // Puts the chosen salesman in front of the report title, for example 所有员工 followed by 销售明细单据表.
    auto with = [&](const QString& title) {
        QMap<QString, QString> v = vars;
        v.insert(QStringLiteral("title"), comUser->currentText() + title);
        return v;
    };
    switch (cxPage2->currentIndex()) {
    case 0:
        if (cxGrid1->rowCount() == 0)
            return;
        // Brings the documents of one salesman together before printing. The sorting is applied to
        // the grid on screen, so the user sees the new order too.
        cxGrid1->sortBy(QStringLiteral("uname"));
        printReportGrid(cxGrid1, QStringLiteral("ywyxsdjb.fr3"), QStringLiteral("ywyxsdjb"),
                        with(QStringLiteral("销售明细单据表")), this);
        break;
    case 1:
        printReportGrid(cxGrid2, QStringLiteral("ywyxshzb.fr3"), QStringLiteral("ywyxshzb"),
                        with(QStringLiteral("商品销售汇总表")), this);
        break;
    default:
        printReportGrid(cxGrid3, QStringLiteral("ywyxsmxb.fr3"), QStringLiteral("ywyxsmxb"),
                        with(QStringLiteral("商品销售明细表")), this);
        break;
    }
}

void TF_Ywyxstj::btn_ExportClick()
{
    Grid* g = cxPage2->currentIndex() == 0 ? cxGrid1 : cxPage2->currentIndex() == 1 ? cxGrid2 : cxGrid3;
    exportReportGrid(g, true);
}

// ---- Commissions -------------------------------------------------------------------

void TF_Ywyxstj::cxPageChange()
{
    fillComUser(comUser1, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
    if (comUser1->count() > 0)
        comUser1->setCurrentIndex(0);
    rBg->setChecked(true);
    m_tcStack->setCurrentWidget(cxGrid4);
    btnSearch2Click();
}

// Translates the widgets into a TcQuery. With nothing selected it falls back to the values for
// all, "-1" for the salesman and 0 for the kind.
TcQuery TF_Ywyxstj::tcQuery() const
{
    TcQuery q;
    q.from = tdate3->date();
    q.to = tdate4->date();
    q.uSn = comUser1->currentIndex() >= 0 ? getComCode(comUser1) : QStringLiteral("-1");
    q.kind = comTcfs->currentIndex() < 0 ? 0 : comTcfs->currentIndex();
    q.noGifts = chkZp->isChecked();
    return q;
}

// Fills only the form that is chosen. The summary is computed into Q_Xstj5 by a run with work
// rows, while the detail is one plain statement opened into Q_Ckjth1; switching between them
// therefore searches again.
void TF_Ywyxstj::btnSearch2Click()
{
    const TcQuery q = tcQuery();
    if (rBg->isChecked())
        runCommissionSummary(Q_Xstj5, q);
    else
        openStmt(Q_Ckjth1, commissionDetailSql(q));
    applyVisibility();
}

void TF_Ywyxstj::btn_Prin2Click()
{
    const QMap<QString, QString> vars{{QStringLiteral("date1"), ymd(tdate3)}, {QStringLiteral("date2"), ymd(tdate4)}};
    if (rBg->isChecked())
        printReportGrid(cxGrid4, QStringLiteral("ywyxstc.fr3"), QStringLiteral("ywyxstc"), vars, this);
    else
        printReportGrid(cxGrid41, QStringLiteral("ywylrtc.fr3"), QStringLiteral("ywylrtc"), vars, this);
}

void TF_Ywyxstj::btn_Export2Click() { exportReportGrid(rBg->isChecked() ? cxGrid4 : cxGrid41, true); }

// ---- Query dialog --------------------------------------------------------------------

TF_Ywyxstj_Cx::TF_Ywyxstj_Cx(QWidget* parent)
    : ReportDialog(parent)
{
    setObjectName(QStringLiteral("TF_Ywyxstj_Cx"));
    setWindowTitle(QStringLiteral("查询"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* kh = new QHBoxLayout;
    tKh = new QLineEdit(this);
    tKh->setObjectName(QStringLiteral("tKh"));
    installKeyFilter(tKh);
    kh->addWidget(tKh, 1);
    btnSearch = new QPushButton(QStringLiteral("..."), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // In a dialog a push button is auto-default unless told otherwise, and Enter in the name field
    // could then press this one.
    btnSearch->setAutoDefault(false);
    kh->addWidget(btnSearch);
    form->addRow(QStringLiteral("客户名称："), kh);
    root->addLayout(form);
    RzPanel_Kh = new QWidget(this);
    auto* pk = new QVBoxLayout(RzPanel_Kh);
    pk->setContentsMargins(0, 0, 0, 0);
    cxGridKhView = new Grid(RzPanel_Kh);
    cxGridKhView->setObjectName(QStringLiteral("cxGridKhView"));
    cxGridKhView->setModel(new DataSetModel(Q_Khxx, cxGridKhView));
    cxGridKhView->setFilterFields({QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")});
    pk->addWidget(cxGridKhView, 1);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    btnOk2 = addToolButton(RzPanel_Kh, pb, "btnOk2", QStringLiteral("确定"));
    btnExit2 = addToolButton(RzPanel_Kh, pb, "btnExit2", QStringLiteral("退出"));
    pk->addLayout(pb);
    root->addWidget(RzPanel_Kh, 1);
    RzPanel_Kh->hide();
    auto* form2 = new QFormLayout;
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    form2->addRow(QStringLiteral("仓库名称："), comCk);
    comDj = new QComboBox(this);
    comDj->setObjectName(QStringLiteral("comDj"));
    // The last two texts go into YwyQuery::kind unchanged, and the first is compared in
    // btn_Search1Click. Changing a text here means changing it there as well.
    comDj->addItems({QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单")});
    form2->addRow(QStringLiteral("单据类型："), comDj);
    root->addLayout(form2);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    btnOk = addToolButton(this, bar, "btnOk", QStringLiteral("确定(F5)"));
    btnExit = addToolButton(this, bar, "btnExit", QStringLiteral("退出(Esc)"));
    root->addLayout(bar);

    // textEdited reports typing only. With textChanged, the setText in btnOk2Click would open the
    // customer panel again just as a customer is picked.
    connect(tKh, &QLineEdit::textEdited, this, guardedSlot([this] { tKhKeyUp(); }));
    connect(btnSearch, &QPushButton::clicked, this, [this] { RzPanel_Kh->show(); });
    connect(btnOk2, &QPushButton::clicked, this, guardedSlot([this] { btnOk2Click(); }));
    connect(cxGridKhView, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnOk2Click(); }));
    connect(btnExit2, &QPushButton::clicked, this, [this] { RzPanel_Kh->hide(); });
    connect(btnOk, &QPushButton::clicked, this, guardedSlot([this] { btnOkClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 420);
}

// Detaches the model for the same reason as the window's destructor: the grid itself is deleted
// later, by the base class.
TF_Ywyxstj_Cx::~TF_Ywyxstj_Cx() { cxGridKhView->setModel(nullptr); }

// Clears the customer code together with the name field, so that a code never stands behind an
// empty name.
void TF_Ywyxstj_Cx::FormActivate()
{
    setFormFont(this);
    gKhSn.clear();
    tKh->clear();
    tKh->setFocus();
    fillDialogCk(comCk);
    openKhList(QStringLiteral("0"));
}

void TF_Ywyxstj_Cx::tKhKeyUp()
{
    RzPanel_Kh->show();
    cxGridKhView->setFilterText(tKh->text().trimmed());
}

// Takes over the picked customer: the name for display, the code into gKhSn as the actual filter.
// Typed text alone only narrows the list. Without a valid row both stay unchanged and the panel
// just closes.
void TF_Ywyxstj_Cx::btnOk2Click()
{
    const int r = cxGridKhView->currentRow();
    if (r >= 0 && r < Q_Khxx.rowCount()) {
        tKh->setText(Q_Khxx.textAt(r, "kh_name"));
        gKhSn = Q_Khxx.textAt(r, "kh_sn");
    }
    RzPanel_Kh->hide();
}

void TF_Ywyxstj_Cx::confirm() { btnOkClick(); }

void TF_Ywyxstj_Cx::btnOkClick()
{
    // Set before accept ends the dialog, because btn_Search1Click looks at this flag and not at
    // the dialog's result.
    gDlgFlag = QStringLiteral("1");
    accept();
}

} // namespace velko::reports
