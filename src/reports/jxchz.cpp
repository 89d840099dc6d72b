/*
 * Shows opening stock, receipts, issues, closing stock and differences per goods in one banded
 * grid. setUp puts the filters and check boxes into their starting state, and search copies them
 * into a JxchzQuery, runs it and adjusts columns and buttons. The check boxes are the shared
 * state: costMode and differenceShown read them afresh on each call. A double click on a row leads
 * to the ledger detail of its goods.
 */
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

// Mind the similar names: gl_kc and gl_kczje are the opening stock, glkc and glkczje the closing
// stock. Quantities and money are listed apart below, and a new column has to be entered in its
// band as well as in the matching list.
ReportColumns summaryColumns()
{
    ReportColumns c = bandedColumns({{"商品信息",
                                      {{"g_sn", "商品编号"}, {"gc_name", "类别名称"}, {"g_name", "商品名称"},
                                       {"dw_name", "单位"}, {"gg_name", "规格型号"}, {"color_name", "颜色"}}},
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
    : StockReportWindow("TF_Jxchz", QStringLiteral("进销存汇总"), QStringLiteral("jxctjhzb"), parent)
{
    addRows({printTool(), exportTool(),
             {&btn_Jgtb, "btn_Jgtb", QStringLiteral("差额核对"), [this] { btn_JgtbClick(); }}, exitTool()},
            {{&chkBq, "chkBq", QStringLiteral("统计本期")}, {&chkJq, "chkJq", QStringLiteral("精确查询")},
             {&chkCbj, "chkCbj", QStringLiteral("按成本价统计")}},
            "cxGrid2View", [this] {
                // The columns are laid out first and the rights applied last, so that the layout
                // does not bring back a column the user may not see.
                applyReportColumns(grid(), summaryColumns());
                grid()->setFooterText(QStringLiteral("g_sn"), QStringLiteral("记录数："));
                grid()->setFooterCount(QStringLiteral("g_name"));
                applyRights();
            });
    // A row's goods opens its ledger detail.
    connect(grid(), &Grid::rowDoubleClicked, this, guardedSlot([this](int row) {
                // Guards against a row outside the result, such as -1, before its goods number and
                // name are read.
                if (row >= 0 && row < result().rowCount())
                    openJxcmxForGoods(result().textAt(row, "g_sn"), result().textAt(row, "g_name"), this);
            }));
    // clicked is emitted for the user's action but not for setChecked, so setUp can set the boxes
    // without starting a search.
    connect(chkBq, &QCheckBox::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    connect(chkCbj, &QCheckBox::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    resize(1300, 700);
}

void TF_Jxchz::setUp()
{
    resetFilters(m_filters, chkJq);
    btn_Jgtb->hide();
    chkBq->setChecked(false);
    chkCbj->setChecked(false);
    chkCbj->setVisible(gCanSeeCbj);
    // Cost mode starts switched on for users who may see cost prices. For the others the box is
    // hidden and unchecked, so costMode stays false and no differences are shown.
    chkCbj->setChecked(gCanSeeCbj);
    btn_Prin->setEnabled(gCanSeeCbj && gCanSeeSj);
}

QDate TF_Jxchz::startDate() const { return tdate1->date(); }
bool TF_Jxchz::costMode() const { return chkCbj->isChecked(); }
// Both the check button and the columns cesl and ceje follow this one condition, so they appear
// and disappear together.
bool TF_Jxchz::differenceShown() const { return costMode() && isParaOn(gCsCs023); }

void TF_Jxchz::search()
{
    JxchzQuery q;
    readFilters(q, chkJq);
    q.costMode = chkCbj->isChecked();
    q.thisPeriod = chkBq->isChecked();
    runJxchz(result(), q);
    btn_Jgtb->setVisible(differenceShown());
    // Needed after each query, because the visibility of the difference columns depends on the
    // cost box, which may have changed since the last search.
    applyRights();
}

// The issue amount ckzje follows the sales price right, the other three amounts the cost right;
// the quantities of stock, receipts and issues are not restricted here.
void TF_Jxchz::applyRights()
{
    for (const char* f : {"gl_kczje", "rkzje", "glkczje"})
        showColumn(grid(), QLatin1String(f), gCanSeeCbj);
    showColumn(grid(), QStringLiteral("ckzje"), gCanSeeSj);
    for (const char* f : {"cesl", "ceje"})
        showColumn(grid(), QLatin1String(f), differenceShown());
}

void TF_Jxchz::btn_JgtbClick()
{
    // With no rows in the grid the dialog is not opened.
    if (grid()->rowCount() == 0)
        return;
    TF_Jxctj_Cehd dlg(this);
    runModal(dlg);
}

} // namespace velko::reports
