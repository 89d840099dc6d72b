/*
 * Sets up the shared partner report window for sales margins, with ledger lines in cxGrid1View and
 * sums in cxGrid2View. marginSpec is handed to the base constructor, and the overridden methods
 * then fill in columns, rights and printing. The field names tie these steps together: applyRights
 * finds columns by the names that detailColumns and summaryColumns put into the grids, so a
 * renamed field has to change in both places.
 */
#include "reports/xsmltj.h"

#include "core/globals.h"
#include "core/params.h"
#include "platform/grid.h"

#include <QPushButton>

namespace velko::reports {

namespace {

PartnerReportSpec marginSpec()
{
    PartnerReportSpec s;
    s.name = QStringLiteral("TF_Xsmltj");
    s.title = QStringLiteral("销售毛利统计表");
    s.partnerLabel = QStringLiteral("客户/部门：");
    s.keyLabel = QStringLiteral("商品或客户地址：");
    s.departments = false;
    s.classFilter = true;
    s.warehouse = true;
    s.pages = true;
    // Each kind pairs a caption with the ledger flag it selects; the empty flag of the first entry
    // stands for both kinds together.
    s.kinds = {{QStringLiteral("所有单据(&X)"), QString()},
               {QStringLiteral("销售出库单(&Y)"), QStringLiteral("xs")},
               {QStringLiteral("顾客退货单(&Z)"), QStringLiteral("xt")}};
    s.previewPrefixes = {QStringLiteral("XS"), QStringLiteral("XT")};
    return s;
}

// The part after the semicolon formats negative values, so a loss keeps its minus sign: 12.5 reads
// 12.50 and -3 reads -3.00.
const char* kMargin = "0.00;-0.00";

} // namespace

TF_Xsmltj::TF_Xsmltj(QWidget* parent) : PartnerReportWindow(marginSpec(), parent) {}

void TF_Xsmltj::detailColumns()
{
    ReportColumns c;
    c.columns = {{"gl_djh", "单据号"},     {"ghs_name", "客户名称"}, {"g_sn", "商品编号"},    {"g_name", "商品名称"},
                 {"gc_name", "商品类别"},  {"gl_sl", "数量"},        {"gl_dj", "销售价"},     {"gl_zje", "销售额"},
                 {"gl_cbj", "成本价"},     {"glcbj", "成本额"},      {"xslr", "毛利"},        {"lrl", "毛利率"},
                 {"gl_kdrq", "销售日期"},  {"dw_name", "单位"},      {"gg_name", "规格型号"}, {"color_name", "颜色"},
                 {"ck_name", "仓库名称"},  {"kh_address", "客户地址"}, {"kh_tele", "客户电话"}, {"gl_bz", "备注"}};
    // The margin rate lrl is left out of these lists because it is a ratio: rates of 10 and 30 do
    // not add up to 40.
    c.qty = {"gl_sl"};
    c.amount = {"gl_zje", "glcbj", "xslr"};
    c.price = {"gl_dj", "gl_cbj"};
    c.countField = QStringLiteral("gl_djh");
    applyReportColumns(cxGrid1View, c);
    // The mask is set by hand since lrl is in none of the lists above, and just when the grid has
    // that column.
    if (cxGrid1View->sourceColumn(QStringLiteral("lrl")) >= 0)
        cxGrid1View->setColumnMask(QStringLiteral("lrl"), QLatin1String(kMargin));
}

void TF_Xsmltj::summaryColumns()
{
    ReportColumns c;
    c.columns = {{"kh_name", "客户名称"}, {"g_sn", "商品编号"},   {"g_name", "商品名称"}, {"gc_name", "商品类别"},
                 {"dw_name", "单位"},     {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"zsl", "销售数量"},
                 {"zje", "销售额"},       {"glzcb", "销售成本"},   {"zlr", "毛利"},        {"lrl", "毛利率"},
                 {"kh_address", "客户地址"}};
    c.qty = {"zsl"};
    c.amount = {"zje", "glzcb", "zlr"};
    c.countField = QStringLiteral("kh_name");
    applyReportColumns(cxGrid2View, c);
    if (cxGrid2View->sourceColumn(QStringLiteral("lrl")) >= 0)
        cxGrid2View->setColumnMask(QStringLiteral("lrl"), QLatin1String(kMargin));
}

void TF_Xsmltj::applyRights()
{
    // Profit combines selling price and cost, so the profit amounts xslr and zlr need both rights.
    const bool both = gCanSeeCbj && gCanSeeSj;
    const bool colour = isParaOn(gCsCs026);
    Grid* d = cxGrid1View;
    showColumn(d, QStringLiteral("gl_cbj"), gCanSeeCbj);
    showColumn(d, QStringLiteral("glcbj"), gCanSeeCbj);
    showColumn(d, QStringLiteral("gl_dj"), gCanSeeSj);
    showColumn(d, QStringLiteral("gl_zje"), gCanSeeSj);
    showColumn(d, QStringLiteral("xslr"), both);
    showColumn(d, QStringLiteral("color_name"), colour);
    // The summary's sums follow the rights of the lines they add up.
    Grid* s = cxGrid2View;
    showColumn(s, QStringLiteral("zje"), gCanSeeSj);
    showColumn(s, QStringLiteral("glzcb"), gCanSeeCbj);
    showColumn(s, QStringLiteral("zlr"), both);
    showColumn(s, QStringLiteral("color_name"), colour);
    // One button prints whichever page is showing, so both rights are required for either list.
    btn_Prin->setEnabled(both);
}

void TF_Xsmltj::printList()
{
    if (summaryPage())
        printAllRows(cxGrid2View, QStringLiteral("xsmlhzb.fr3"), QStringLiteral("xsmlhzb"), dateVars(), this);
    else
        printAllRows(cxGrid1View, QStringLiteral("xsmldjb.fr3"), QStringLiteral("xsmldjb"), dateVars(), this);
}

} // namespace velko::reports
