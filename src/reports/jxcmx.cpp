#include "reports/jxcmx.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/datemenu.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "posting/uncheck.h"
#include "reports/reportparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::reports {

namespace {

ReportColumns detailColumns()
{
    ReportColumns c = bandedColumns(
        {{"商品信息",
          {{"gc_name", "商品类别"},
           {"gl_djh", "单据号"},
           {"gl_kdrq", "开单日期"},
           {"g_sn", "商品编号"},
           {"g_name", "商品名称"},
           {"dw_name", "单位"},
           {"ghs_name", "相关单位"},
           {"gg_name", "规格型号"},
           {"dnote", "单据类型"},
           {"ck_name", "仓库"}}},
         {"上期", {{"gl_sqsl", "数量"}, {"gl_sqje", "成本"}}},
         {"入库", {{"rkdj", "单价"}, {"rksl", "数量"}, {"rkje", "金额"}}},
         {"出库", {{"ckdj", "单价"}, {"cksl", "数量"}, {"ckje", "金额"}}},
         {"结存", {{"gl_kc", "数量"}, {"gl_pjjj", "单价"}, {"gl_kczje", "成本额"}}},
         {"其他信息",
          {{"gl_checker", "审核人"}, {"gl_chkrq", "审核日期"}, {"a_name", "操作员"}, {"gl_note", "备注"}}}});
    c.qty = {"rksl", "cksl"};
    c.amount = {"rkje", "ckje"};
    c.price = {"gl_sqje", "rkdj", "ckdj", "gl_pjjj", "gl_kczje"};
    c.countField = QStringLiteral("gl_djh");
    return c;
}

} // namespace

TF_Jxcmx::TF_Jxcmx(QWidget* parent)
    : StockReportWindow(parent)
{
    setObjectName(QStringLiteral("TF_Jxcmx"));
    setWindowTitle(QStringLiteral("进销存明细"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnChakan2 = addToolButton(this, bar, "btnChakan2", QStringLiteral("查看单据"));
    btn_UnChk = addToolButton(this, bar, "btn_UnChk", QStringLiteral("取消审核"));
    btn_Prin = addToolButton(this, bar, "btn_Prin", QStringLiteral("打印"));
    btn_Export = addToolButton(this, bar, "btn_Export", QStringLiteral("导出"));
    btn_Exit = addToolButton(this, bar, "btn_Exit", QStringLiteral("退出"));
    bar->addSpacing(16);
    chkJq = addToolCheck(this, bar, "chkJq", QStringLiteral("精确查询"));
    chkQcjz = addToolCheck(this, bar, "chkQcjz", QStringLiteral("查看期初建账信息"));
    chkZero = addToolCheck(this, bar, "chkZero", QStringLiteral("数量为0不显示"));
    bar->addStretch();
    root->addLayout(bar);

    addFilters(root);

    cxGrid1View = makeReportGrid(this, "cxGrid1View", Q_Jxcmx);
    Q_Jxcmx.onReset([this] {
        applyReportColumns(cxGrid1View, detailColumns());
        for (const char* f : {"gl_kc", "gl_kczje", "rksl", "rkje", "cksl", "ckje"})
            if (cxGrid1View->sourceColumn(QLatin1String(f)) >= 0)
                cxGrid1View->setFooterRed(QLatin1String(f));
        applyRights();
    });
    root->addWidget(cxGrid1View, 1);

    connect(btnChakan2, &QPushButton::clicked, this, guardedSlot([this] { btnChakan2Click(); }));
    connect(btn_UnChk, &QPushButton::clicked, this, guardedSlot([this] { btn_UnChkClick(); }));
    connect(btn_Prin, &QPushButton::clicked, this, guardedSlot([this] { btn_PrinClick(); }));
    connect(btn_Export, &QPushButton::clicked, this, guardedSlot([this] { btn_ExportClick(); }));
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnChakan2Click(); }));
    for (QCheckBox* c : {chkQcjz, chkZero})
        connect(c, &QCheckBox::clicked, this, guardedSlot([this] {
                    chkZero->setVisible(chkQcjz->isChecked());
                    btnSearch1Click();
                }));
    resize(1320, 700);
}

TF_Jxcmx::~TF_Jxcmx() { cxGrid1View->setModel(nullptr); }

void TF_Jxcmx::FormActivate()
{
    m_settingUp = true;
    chkZero->hide();
    chkQcjz->setChecked(false);
    if (!resetFilters(m_filters, chkJq))
        setWindowTitle(QStringLiteral("进销存明细"));
    btnChakan2->setEnabled(gCanSeeCbj && gCanSeeSj);
    btn_Prin->setEnabled(gCanSeeCbj && gCanSeeSj);
    m_settingUp = false;
    btnSearch1Click();
}

void TF_Jxcmx::btnSearch1Click()
{
    if (m_settingUp)
        return;
    JxcmxQuery q;
    readFilters(q, chkJq);
    q.openingView = chkQcjz->isChecked();
    q.hideZero = chkZero->isChecked();
    m_stmt = jxcmxSql(q);
    Q_Jxcmx.open(m_stmt.sql, m_stmt.params);
}

void TF_Jxcmx::applyRights()
{
    Grid* g = cxGrid1View;
    for (const char* f : {"gl_sqje", "rkdj", "rkje", "gl_pjjj", "gl_kczje"})
        if (g->sourceColumn(QLatin1String(f)) >= 0)
            g->setColumnVisible(QLatin1String(f), gCanSeeCbj);
    for (const char* f : {"ckdj", "ckje"})
        if (g->sourceColumn(QLatin1String(f)) >= 0)
            g->setColumnVisible(QLatin1String(f), gCanSeeSj);
}

QString TF_Jxcmx::currentNumber() const
{
    const int r = cxGrid1View->currentRow();
    if (r < 0 || r >= Q_Jxcmx.rowCount())
        return {};
    return Q_Jxcmx.textAt(r, "gl_djh");
}

void TF_Jxcmx::btnChakan2Click()
{
    if (cxGrid1View->rowCount() == 0 || !btnChakan2->isEnabled())
        return;
    const QString djh = currentNumber();
    if (!djh.isEmpty())
        previewListedDocument(djh, this);
}

void TF_Jxcmx::btn_UnChkClick()
{
    if (cxGrid1View->rowCount() == 0)
        return;
    gUnChkResult.clear();
    const QString djh = currentNumber();
    // Scrap reports and opening entries are not taken back from here.
    if (djh.isEmpty() || djh.left(2).toUpper() == QLatin1String("LF"))
        return;
    if (!unCheckByPrefix(djh))
        return;
    if (gUnChkResult == QLatin1String("ok"))
        Q_Jxcmx.open(m_stmt.sql, m_stmt.params);
}

void TF_Jxcmx::btn_PrinClick()
{
    printList(cxGrid1View, QStringLiteral("jxctjmxb"));
}

void TF_Jxcmx::btn_ExportClick() { exportReportGrid(cxGrid1View); }

void openJxcmxForGoods(const QString& gSn, const QString& gName, QWidget* parent)
{
    gMxGoodsSn = gSn;
    {
        TF_Jxcmx w(parent);
        w.setWindowTitle(QStringLiteral("商品库存明细表(") + gName + QLatin1Char(')'));
        runModal(w);
    }
    gMxGoodsSn.clear();
}

} // namespace velko::reports
