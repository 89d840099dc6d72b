/*
 * Sets up the shared partner report window as a statistic of delivery costs. The constructor
 * passes the result of spec() to the base class, and the overrides supply the columns of the
 * detail and summary grids, hide what the user may not see and choose the print template. The
 * rights come from global flags, and the same cost condition governs the cost columns of both
 * grids and the print button.
 */
#include "reports/fhcb.h"

#include "core/globals.h"
#include "core/params.h"
#include "platform/grid.h"

#include <QPushButton>

namespace velko::reports {

namespace {

// The outbound kinds of the kind filter (returns are not part of this statistic).
const QList<QPair<QString, QString>> kOutKinds{{QStringLiteral("所有单据(&V)"), QString()},
                                               {QStringLiteral("销售出库单(&W)"), QStringLiteral("xs")},
                                               {QStringLiteral("顾客退货单(&X)"), QStringLiteral("xt")},
                                               {QStringLiteral("部门领用单(&Y)"), QStringLiteral("ly")},
                                               {QStringLiteral("部门退回单(&Z)"), QStringLiteral("lt")}};

// Runs before the base class is constructed, because its result is the constructor's argument, so
// it is a free function that uses no window member. The kind codes are lower case, while the
// preview prefixes are the upper-case starts of document numbers.
PartnerReportSpec spec()
{
    PartnerReportSpec s;
    s.name = QStringLiteral("TF_Fhcb");
    s.title = QStringLiteral("发货成本统计");
    s.partnerLabel = QStringLiteral("客户/部门：");
    s.classFilter = true;
    s.pages = true;
    s.kinds = kOutKinds;
    s.previewPrefixes = {QStringLiteral("XS"), QStringLiteral("LY"), QStringLiteral("XT"), QStringLiteral("LT")};
    return s;
}

} // namespace

TF_Fhcb::TF_Fhcb(QWidget* parent) : PartnerReportWindow(spec(), parent) {}

// Two fields are easy to confuse here: gl_zje is the total amount and zje the total cost.
// applyRights shows them under different conditions, so they must not be swapped.
void TF_Fhcb::detailColumns()
{
    ReportColumns c;
    c.columns = {{"gl_djh", "单据号"},   {"gl_kdrq", "出库日期"}, {"ghs_name", "相关单位"}, {"g_sn", "商品编号"},
                 {"g_name", "商品名称"}, {"gc_name", "类别名称"}, {"gl_dj", "单价"},       {"gl_cbj", "成本价"},
                 {"gl_sl", "数量"},      {"gl_zje", "总金额"},    {"zje", "总成本"},       {"dw_name", "单位"},
                 {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"ck_name", "仓库名称"}, {"gl_bz", "备注"}};
    c.qty = {"gl_sl"};
    c.amount = {"gl_zje", "zje"};
    c.price = {"gl_dj", "gl_cbj"};
    c.countField = QStringLiteral("gl_djh");
    applyReportColumns(cxGrid1View, c);
}

void TF_Fhcb::summaryColumns()
{
    ReportColumns c;
    c.columns = {{"ghs_name", "相关单位"}, {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "类别名称"},
                 {"dw_name", "单位"},      {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"zsl", "数量"},
                 {"zje", "成本"}};
    c.qty = {"zsl"};
    c.amount = {"zje"};
    c.countField = QStringLiteral("ghs_name");
    applyReportColumns(cxGrid2View, c);
}

// Cost needs both rights. A user with gCanSeeSj alone sees gl_dj and gl_zje, but no cost column in
// either grid, and cannot print; a user with gCanSeeCbj alone sees none of these columns.
void TF_Fhcb::applyRights()
{
    const bool cost = gCanSeeSj && gCanSeeCbj;
    const bool colour = isParaOn(gCsCs026);
    showColumn(cxGrid1View, QStringLiteral("gl_dj"), gCanSeeSj);
    showColumn(cxGrid1View, QStringLiteral("gl_zje"), gCanSeeSj);
    showColumn(cxGrid1View, QStringLiteral("gl_cbj"), cost);
    showColumn(cxGrid1View, QStringLiteral("zje"), cost);
    showColumn(cxGrid1View, QStringLiteral("color_name"), colour);
    // The summary's cost follows the detail's.
    showColumn(cxGrid2View, QStringLiteral("zje"), cost);
    showColumn(cxGrid2View, QStringLiteral("color_name"), colour);
    btn_Prin->setEnabled(cost);
}

void TF_Fhcb::printList()
{
    QMap<QString, QString> vars = dateVars();
    // The visible page decides which grid and template are printed. The window title is added just
    // for the detail print, after the summary branch has returned.
    if (summaryPage()) {
        printAllRows(cxGrid2View, QStringLiteral("fhcbhzb.fr3"), QStringLiteral("fhcbhzb"), vars, this);
        return;
    }
    vars.insert(QStringLiteral("title"), windowTitle());
    printAllRows(cxGrid1View, QStringLiteral("fhcbdjb.fr3"), QStringLiteral("fhcbdjb"), vars, this);
}

} // namespace velko::reports
