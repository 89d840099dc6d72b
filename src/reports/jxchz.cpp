#include "reports/jxchz.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/datemenu.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "reports/jxcmx.h"
#include "reports/jxctj_cehd.h"
#include "reports/reportparts.h"
#include "reports/stockreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko::reports {

namespace {

ReportColumns summaryColumns()
{
    ReportColumns c = bandedColumns({{"商品信息",
                                      {{"g_sn", "商品编号"},
                                       {"gc_name", "类别名称"},
                                       {"g_name", "商品名称"},
                                       {"dw_name", "单位"},
                                       {"gg_name", "规格型号"},
                                       {"color_name", "颜色"}}},
                                     {"上期结存", {{"gl_kc", "数量"}, {"gl_kczje", "金额"}}},
                                     {"本期入库", {{"rksl", "数量"}, {"rkzje", "金额"}}},
                                     {"本期出库", {{"cksl", "数量"}, {"ckzje", "金额"}}},
                                     {"期末存量", {{"glkc", "数量"}, {"glkczje", "成本额"}}},
                                     {"差额", {{"cesl", "数量"}, {"ceje", "金额"}}}});
    c.qty = {"gl_kc", "rksl", "cksl", "glkc", "cesl"};
    c.amount = {"gl_kczje", "rkzje", "ckzje", "glkczje", "ceje"};
    return c;
}

} // namespace

TF_Jxchz::TF_Jxchz(QWidget* parent)
    : StockReportWindow(parent)
{
    setObjectName(QStringLiteral("TF_Jxchz"));
    setWindowTitle(QStringLiteral("进销存汇总"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btn_Prin = addToolButton(this, bar, "btn_Prin", QStringLiteral("打印"));
    btn_Export = addToolButton(this, bar, "btn_Export", QStringLiteral("导出"));
    btn_Jgtb = addToolButton(this, bar, "btn_Jgtb", QStringLiteral("差额核对"));
    btn_Exit = addToolButton(this, bar, "btn_Exit", QStringLiteral("退出"));
    bar->addSpacing(16);
    chkBq = addToolCheck(this, bar, "chkBq", QStringLiteral("统计本期"));
    chkJq = addToolCheck(this, bar, "chkJq", QStringLiteral("精确查询"));
    chkCbj = addToolCheck(this, bar, "chkCbj", QStringLiteral("按成本价统计"));
    bar->addStretch();
    root->addLayout(bar);

    addFilters(root);

    cxGrid2View = makeReportGrid(this, "cxGrid2View", Q_Jxchz);
    Q_Jxchz.onReset([this] {
        applyReportColumns(cxGrid2View, summaryColumns());
        cxGrid2View->setFooterText(QStringLiteral("g_sn"), QStringLiteral("记录数："));
        cxGrid2View->setFooterCount(QStringLiteral("g_name"));
        applyRights();
    });
    root->addWidget(cxGrid2View, 1);
    // A row's goods opens its ledger detail.
    connect(cxGrid2View, &Grid::rowDoubleClicked, this, guardedSlot([this](int row) {
                if (row >= 0 && row < Q_Jxchz.rowCount())
                    openJxcmxForGoods(Q_Jxchz.textAt(row, "g_sn"), Q_Jxchz.textAt(row, "g_name"), this);
            }));

    connect(btn_Prin, &QPushButton::clicked, this, guardedSlot([this] { btn_PrinClick(); }));
    connect(btn_Export, &QPushButton::clicked, this, guardedSlot([this] { btn_ExportClick(); }));
    connect(btn_Jgtb, &QPushButton::clicked, this, guardedSlot([this] { btn_JgtbClick(); }));
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(chkBq, &QCheckBox::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    connect(chkCbj, &QCheckBox::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    resize(1300, 700);
}

TF_Jxchz::~TF_Jxchz() { cxGrid2View->setModel(nullptr); }

void TF_Jxchz::FormActivate()
{
    m_settingUp = true;
    resetFilters(m_filters, chkJq);
    btn_Jgtb->hide();
    chkBq->setChecked(false);
    chkCbj->setChecked(false);
    chkCbj->setVisible(gCanSeeCbj);
    chkCbj->setChecked(gCanSeeCbj);
    btn_Prin->setEnabled(gCanSeeCbj && gCanSeeSj);
    m_settingUp = false;
    btnSearch1Click();
}

QDate TF_Jxchz::startDate() const { return tdate1->date(); }
bool TF_Jxchz::costMode() const { return chkCbj->isChecked(); }
bool TF_Jxchz::differenceShown() const { return costMode() && isParaOn(gCsCs023); }

void TF_Jxchz::btnSearch1Click()
{
    if (m_settingUp)
        return;
    JxchzQuery q;
    readFilters(q, chkJq);
    q.costMode = chkCbj->isChecked();
    q.thisPeriod = chkBq->isChecked();
    runJxchz(Q_Jxchz, q);
    btn_Jgtb->setVisible(differenceShown());
    applyRights();
}

void TF_Jxchz::applyRights()
{
    Grid* g = cxGrid2View;
    for (const char* f : {"gl_kczje", "rkzje", "glkczje"})
        if (g->sourceColumn(QLatin1String(f)) >= 0)
            g->setColumnVisible(QLatin1String(f), gCanSeeCbj);
    if (g->sourceColumn(QStringLiteral("ckzje")) >= 0)
        g->setColumnVisible(QStringLiteral("ckzje"), gCanSeeSj);
    for (const char* f : {"cesl", "ceje"})
        if (g->sourceColumn(QLatin1String(f)) >= 0)
            g->setColumnVisible(QLatin1String(f), differenceShown());
}

void TF_Jxchz::btn_PrinClick()
{
    printList(cxGrid2View, QStringLiteral("jxctjhzb"));
}

void TF_Jxchz::btn_ExportClick() { exportReportGrid(cxGrid2View); }

void TF_Jxchz::btn_JgtbClick()
{
    if (cxGrid2View->rowCount() == 0)
        return;
    TF_Jxctj_Cehd dlg(this);
    runModal(dlg);
}

} // namespace velko::reports
