/*
 * Shows the stock-ledger rows of a period and lets the listed document be previewed or
 * un-approved. A search reads the filter widgets into a JxcmxQuery, jxcmxSql turns that into a
 * statement, and the rows land in result(). The statement stays in m_stmt, so the list can be
 * loaded again after an un-approval. The same window serves for one goods through
 * openJxcmxForGoods, which passes the goods code in the global gMxGoodsSn.
 */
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
          {{"gc_name", "商品类别"}, {"gl_djh", "单据号"}, {"gl_kdrq", "开单日期"}, {"g_sn", "商品编号"},
           {"g_name", "商品名称"}, {"dw_name", "单位"}, {"ghs_name", "相关单位"}, {"gg_name", "规格型号"},
           {"dnote", "单据类型"}, {"ck_name", "仓库"}}},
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
    : StockReportWindow("TF_Jxcmx", QStringLiteral("进销存明细"), QStringLiteral("jxctjmxb"), parent)
{
    addRows({{&btnChakan2, "btnChakan2", QStringLiteral("查看单据"), [this] { btnChakan2Click(); }},
             {&btn_UnChk, "btn_UnChk", QStringLiteral("取消审核"), [this] { btn_UnChkClick(); }}, printTool(),
             exportTool(), exitTool()},
            {{&chkJq, "chkJq", QStringLiteral("精确查询")}, {&chkQcjz, "chkQcjz", QStringLiteral("查看期初建账信息")},
             {&chkZero, "chkZero", QStringLiteral("数量为0不显示")}},
            "cxGrid1View", [this] {
                // Rights come after the layout, so that nothing the layout does to column
                // visibility can undo them.
                applyReportColumns(grid(), detailColumns());
                // A field the loaded rows do not have gives a negative source column and is
                // skipped.
                for (const char* f : {"gl_kc", "gl_kczje", "rksl", "rkje", "cksl", "ckje"})
                    if (grid()->sourceColumn(QLatin1String(f)) >= 0)
                        grid()->setFooterRed(QLatin1String(f));
                applyRights();
            });
    connect(grid(), &Grid::rowDoubleClicked, this, guardedSlot([this] { btnChakan2Click(); }));
    // clicked answers the user only; the setChecked call in setUp() therefore starts no search.
    for (QCheckBox* c : {chkQcjz, chkZero})
        connect(c, &QCheckBox::clicked, this, guardedSlot([this] {
                    chkZero->setVisible(chkQcjz->isChecked());
                    btnSearch1Click();
                }));
    resize(1320, 700);
}

void TF_Jxcmx::setUp()
{
    chkZero->hide();
    chkQcjz->setChecked(false);
    // The plain caption is set only when resetFilters returns false; on true the title stays, such
    // as the one openJxcmxForGoods has put there.
    if (!resetFilters(m_filters, chkJq))
        setWindowTitle(QStringLiteral("进销存明细"));
    btnChakan2->setEnabled(gCanSeeCbj && gCanSeeSj);
    btn_Prin->setEnabled(gCanSeeCbj && gCanSeeSj);
}

void TF_Jxcmx::search()
{
    JxcmxQuery q;
    readFilters(q, chkJq);
    q.openingView = chkQcjz->isChecked();
    q.hideZero = chkZero->isChecked();
    m_stmt = jxcmxSql(q);
    result().open(m_stmt.sql, m_stmt.params);
}

// The cost right governs opening cost, receipt price and amount, and the closing price and value;
// the sales right governs issue price and amount. Quantities stay visible either way.
void TF_Jxcmx::applyRights()
{
    for (const char* f : {"gl_sqje", "rkdj", "rkje", "gl_pjjj", "gl_kczje"})
        showColumn(grid(), QLatin1String(f), gCanSeeCbj);
    for (const char* f : {"ckdj", "ckje"})
        showColumn(grid(), QLatin1String(f), gCanSeeSj);
}

QString TF_Jxcmx::currentNumber() const
{
    // The current row indexes result(), so it is checked against that row count and not against
    // the rows the grid shows.
    const int r = grid()->currentRow();
    if (r < 0 || r >= result().rowCount())
        return {};
    return result().textAt(r, "gl_djh");
}

void TF_Jxcmx::btnChakan2Click()
{
    // A double click gets here without the button, so the disabled state set from the rights has
    // to be tested again.
    if (grid()->rowCount() == 0 || !btnChakan2->isEnabled())
        return;
    const QString djh = currentNumber();
    if (!djh.isEmpty())
        previewListedDocument(djh, this);
}

void TF_Jxcmx::btn_UnChkClick()
{
    if (grid()->rowCount() == 0)
        return;
    // An "ok" left from an earlier un-approval would otherwise pass for the outcome of this one.
    gUnChkResult.clear();
    const QString djh = currentNumber();
    // Scrap reports and opening entries are not taken back from here.
    if (djh.isEmpty() || djh.left(2).toUpper() == QLatin1String("LF"))
        return;
    if (!unCheckByPrefix(djh))
        return;
    // Runs the kept statement and not search(), so filters edited since the last search do not
    // change the list.
    if (gUnChkResult == QLatin1String("ok"))
        result().open(m_stmt.sql, m_stmt.params);
}

void openJxcmxForGoods(const QString& gSn, const QString& gName, QWidget* parent)
{
    gMxGoodsSn = gSn;
    {
        // The inner block ends the window's life before the goods code is cleared; the code has to
        // be set before the window is built and shown.
        TF_Jxcmx w(parent);
        w.setWindowTitle(QStringLiteral("商品库存明细表(") + gName + QLatin1Char(')'));
        runModal(w);
    }
    gMxGoodsSn.clear();
}

} // namespace velko::reports
