/*
 * Shows the goods at issue in the stock alarm for one warehouse or for all, and prints or exports
 * that list. FormActivate() fills the warehouse box by the operator's rights and then runs the
 * first search; after that a change of warehouse, F2 or the button runs btnSearch3Click() again.
 * Each search reloads m_rows, which the grid shows through m_model and which the report reads
 * directly. Printing and export therefore work on the last search, not on text typed since.
 */
#include "admin/sjtx.h"

#include "admin/daily_service.h"
#include "core/apperror.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/params.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velko {

TF_Sjtx::TF_Sjtx(QWidget* parent) : FormDialog(parent)
{
    onShow([this] { FormActivate(); });
    bindKey(Qt::Key_F2, [this] { btnSearch3Click(); });
    bindKey(Qt::Key_Return);
    bindKey(Qt::Key_Enter);
    setObjectName(QStringLiteral("TF_Sjtx"));
    setWindowTitle(QStringLiteral("今日事件提醒"));
    auto* lay = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("商品库存量报警"));
    lay->addWidget(tabs, 1);
    auto* pl = new QVBoxLayout(page);

    auto* tools = new QHBoxLayout;
    btnExit = toolButton(page, QStringLiteral("退出"), "btnExit", 80);
    btnPrin = toolButton(page, QStringLiteral("打印"), "btnPrin", 80);
    btnExport = toolButton(page, QStringLiteral("导出"), "btnExport", 80);
    for (QPushButton* b : {btnExit, btnPrin, btnExport})
        tools->addWidget(b);
    tools->addSpacing(20);
    tools->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询："), page));
    tkey = new QLineEdit(page);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setMinimumWidth(180);
    installKeyFilter(tkey);
    tools->addWidget(tkey);
    tools->addWidget(new QLabel(QStringLiteral("当前仓库："), page));
    comCk = new QComboBox(page);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(140);
    tools->addWidget(comCk);
    btnSearch3 = new QPushButton(QStringLiteral("查询(F2)"), page);
    btnSearch3->setObjectName(QStringLiteral("btnSearch3"));
    // In a dialog Qt makes push buttons auto-default, so Enter could press this one; the search is
    // meant for F2, a click or a change of warehouse.
    btnSearch3->setAutoDefault(false);
    tools->addWidget(btnSearch3);
    tools->addStretch();
    pl->addLayout(tools);

    m_grid = new Grid(page);
    m_grid->setObjectName(QStringLiteral("cxGrid3"));
    // The model works on m_rows itself, so a new search fills the same data set and the model
    // needn't be replaced.
    m_model = new DataSetModel(m_rows, this);
    m_model->setCaptions({{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gg_name", "规格型号"},
                          {"color_name", "颜色"}, {"kc", "当前库存"}, {"g_zdkc", "最低库存"}});
    m_grid->setModel(m_model);
    m_grid->setFooterVisible(true);
    pl->addWidget(m_grid, 1);
    lCount = new QLabel(QStringLiteral("库存提醒：0 条"), this);
    lCount->setObjectName(QStringLiteral("lCount"));
    lay->addWidget(lCount);

    popup = new QMenu(this);
    QAction* exportAction = popup->addAction(QStringLiteral("导出到Excel(&E)"));
    QAction* printAction = popup->addAction(QStringLiteral("打印(&Z)"));
    connect(exportAction, &QAction::triggered, this, guardedSlot([this] { btnExportClick(); }));
    connect(printAction, &QAction::triggered, this, guardedSlot([this] { btnPrinClick(); }));
    connect(m_grid, &Grid::contextMenuRequested, this, [this](const QPoint& at) { popup->popup(at); });

    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPrin, &QPushButton::clicked, this, guardedSlot([this] { btnPrinClick(); }));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot([this] { btnExportClick(); }));
    connect(btnSearch3, &QPushButton::clicked, this, guardedSlot([this] { btnSearch3Click(); }));
    // Filling the box also changes its index; m_filling holds back the searches this would start,
    // while the list is only half set up.
    connect(comCk, &QComboBox::currentIndexChanged, this, guardedSlot([this](int) {
                if (!m_filling)
                    btnSearch3Click();
            }));
    resize(1000, 600);
}

// Members are destroyed before the child widgets, so m_rows goes while the grid still exists.
// Detaching the model first keeps the grid from reading rows that are gone.
TF_Sjtx::~TF_Sjtx() { m_grid->setModel(nullptr); }

void TF_Sjtx::FormActivate()
{
    setFormFont(this);
    // Stays set until the box and the search text are both in their starting state; the one search
    // after it then sees the final values.
    m_filling = true;
    // All warehouses are offered when gCsCgyh isn't "1", or to role 100001 whatever that setting
    // says. Other operators get the list narrowed by operatorCkWhere().
    if (gCsCgyh != QLatin1String("1") || gRoleSn == QLatin1String("100001"))
        fillComCode(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                    QStringLiteral("id"), QStringLiteral("所有仓库"));
    else
        // Only the operator's own warehouses, and no item for all of them.
        fillComCodeWhere(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                         QStringLiteral("id"), operatorCkWhere());
    // With no warehouse to offer the index is -1, and btnSearch3Click() takes that as "nothing may
    // be shown".
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    tkey->clear();
    m_filling = false;
    btnSearch3Click();
    lCount->setText(QStringLiteral("库存提醒：") + QString::number(m_rows.rowCount()) + QStringLiteral(" 条"));
}

void TF_Sjtx::btnSearch3Click()
{
    // Without this stop an operator with no warehouse would send a query with no valid choice
    // behind it; closing the rows also removes an earlier result.
    if (comCk->currentIndex() < 0) {
        m_rows.close();
        return;
    }
    const BoundQuery q = stockAlarmSql(getComCode(comCk), tkey->text());
    openQuerySql(m_rows, q.sql, q.params);
    // Masks, column place and footers go by the columns of the result, so they are set after the
    // query has been opened, not in the constructor.
    for (const char* f : {"kc", "g_zdkc"})
        m_grid->setColumnMask(QString::fromLatin1(f), QStringLiteral("0.00;-0.00"));
    m_grid->moveColumn(QStringLiteral("kc"), 5);
    m_grid->setFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    m_grid->setFooterCount(QStringLiteral("g_name"));
    m_grid->setFooterSum(QStringLiteral("kc"), QStringLiteral("0.00;-0.00"));
    m_grid->setFooterRed(QStringLiteral("kc"));
    m_grid->fitColumns();
}

void TF_Sjtx::btnPrinClick()
{
    if (m_rows.isEmpty())
        return;
    report::Report r;
    r.loadFromFile(reportTemplatePath(QStringLiteral("sjtxkc.fr3")));
    // The text of the box is printed as it stands, so a list for all warehouses carries "所有仓库" in
    // the report.
    r.setVariable(QStringLiteral("ckName"), comCk->currentText());
    setCompanyVars(r);
    // Handed to the report by address, so it must live until the preview has returned.
    DataSetReportData data(m_rows);
    r.setDataSet(QStringLiteral("sjtxkc"), &data);
    r.preview(this);
}

// An empty list writes no file and gives an empty name, the same answer the header promises when
// nothing was written.
QString TF_Sjtx::btnExportClick()
{
    if (m_rows.isEmpty())
        return {};
    return m_grid->exportToExcel();
}

} // namespace velko
