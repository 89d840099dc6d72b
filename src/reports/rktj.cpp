/*
 * Sets up four statistics windows from one table of captions, flags and print names. A window's
 * kind picks its table row; `spec` turns that row into the settings the base window is built with,
 * and the overrides read the kind again for columns, rights and printing. What the table does not
 * hold, such as the extra columns, is decided by comparing the kind in the methods.
 */
#include "reports/rktj.h"

#include "core/globals.h"
#include "core/params.h"
#include "platform/grid.h"

#include <QPushButton>

namespace velko::reports {

namespace {

struct TjTraits {
    const char* name;
    const char* title;
    const char* dateCaption;
    const char* keyLabel;
    const char* partnerFlag;
    const char* partnerItem;
    const char* deptFlag;
    const char* deptItem;
    const char* templateFile;
    const char* datasetName;
    const char* prefixes[2];
    bool inbound, classFilter;
};

// The kind's number is the index, unchecked, so the rows must stand in the order of TjKind's
// values. The table is static, so the returned reference stays valid.
const TjTraits& traits(TjKind k)
{
    static const TjTraits t[] = {
        {"TF_Rktj", "入库统计表", "入库日期", "商品信息：", "cj", "采购入库单(&Y)", "sc", "生产入库单(&Z)",
         "rktjb.fr3", "rktjb", {"CJ", "SC"}, true, true},
        {"TF_Rkthtj", "退货统计表", "退货日期", "商品名称或编码：", "ct", "采购退单(&Y)", "st", "次品返工单(&Z)",
         "thtjb.fr3", "thtjb", {"CT", "ST"}, true, false},
        {"TF_Cktj", "出库统计表", "出库日期", "商品信息：", "xs", "销售出库单(&Y)", "ly", "部门领用单(&Z)",
         "cktjb.fr3", "cktjb", {"XS", "LY"}, false, true},
        {"TF_Cktktj", "退库统计表", "退库日期", "商品名称或编码：", "xt", "顾客退货单(&Y)", "lt", "部门退回单(&Z)",
         "tktjb.fr3", "tktjb", {"XT", "LT"}, false, false},
    };
    return t[int(k)];
}

PartnerReportSpec spec(TjKind k)
{
    const TjTraits& t = traits(k);
    PartnerReportSpec s;
    s.name = QLatin1String(t.name);
    s.title = QString::fromUtf8(t.title);
    // `inbound` tells the partner side, not the way the goods move: Rkth returns goods to
    // suppliers and is still inbound, Cktk takes goods back from customers and is not.
    s.side = t.inbound ? PartnerSide::Supplier : PartnerSide::Customer;
    s.filterOnCode = t.inbound;
    s.partnerLabel = t.inbound ? QStringLiteral("供货商/部门：") : QStringLiteral("客户/部门：");
    s.keyLabel = QString::fromUtf8(t.keyLabel);
    s.classFilter = t.classFilter;
    if (t.classFilter)
        s.classBoxAtStart = QStringLiteral("所有类别");
    s.employee = k == TjKind::Ck;
    // The first choice has an empty flag and stands for all documents; for Rk the three flags are
    // empty, "cj" and "sc".
    s.kinds = {{QStringLiteral("所有单据(&X)"), QString()},
               {QString::fromUtf8(t.partnerItem), QLatin1String(t.partnerFlag)},
               {QString::fromUtf8(t.deptItem), QLatin1String(t.deptFlag)}};
    s.previewPrefixes = {QLatin1String(t.prefixes[0]), QLatin1String(t.prefixes[1])};
    return s;
}

} // namespace

// `spec` is a free function given the parameter because the base is constructed before m_kind is
// set.
StatisticsWindow::StatisticsWindow(TjKind kind, QWidget* parent) : PartnerReportWindow(spec(kind), parent), m_kind(kind)
{
}

void StatisticsWindow::detailColumns()
{
    const TjTraits& t = traits(m_kind);
    ReportColumns c;
    c.columns = {{"gl_djh", "单据号"},  {"gl_kdrq", QString::fromUtf8(t.dateCaption)},
                 {"ghs_name", "相关单位"}, {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gl_dj", "单价"},
                 {"gl_sl", "数量"},     {"gl_zje", "总金额"},   {"dw_name", "单位"},     {"gg_name", "规格型号"},
                 {"color_name", "颜色"}};
    // Extra columns go between the shared eleven and the closing three: Rk shows 16, Ck 19 and the
    // two return reports 14.
    if (m_kind == TjKind::Rk)
        c.columns << QPair<QString, QString>{"gc_name", "商品类别"} << QPair<QString, QString>{"g_bz", "商品备注"};
    if (m_kind == TjKind::Ck)
        c.columns << QPair<QString, QString>{"gc_name", "商品类别"} << QPair<QString, QString>{"u_name", "经办人"}
                  << QPair<QString, QString>{"g_sccs", "产品产地"} << QPair<QString, QString>{"kh_address", "客户地址"}
                  << QPair<QString, QString>{"z_name", "所属地区"};
    c.columns << QPair<QString, QString>{"ck_name", "仓库名称"} << QPair<QString, QString>{"gl_bz", "备注"}
              << QPair<QString, QString>{"gl_note", "单据备注"};
    c.qty = {"gl_sl"};
    c.amount = {"gl_zje"};
    c.price = {"gl_dj"};
    const bool outbound = m_kind == TjKind::Ck || m_kind == TjKind::Cktk;
    // Outbound: "记录数：" alone, the count under the date.
    c.countField = outbound ? QStringLiteral("gl_kdrq") : QStringLiteral("gl_djh");
    if (outbound)
        c.countPrefix.clear();
    applyReportColumns(cxGrid1View, c);
    // A negative index means the view lacks the column, and its footer is then left alone. The
    // label sits under the document number because the outbound count takes the date column.
    if (outbound && cxGrid1View->sourceColumn(QStringLiteral("gl_djh")) >= 0)
        cxGrid1View->setFooterText(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    for (const char* f : {"gl_sl", "gl_zje"})
        if (cxGrid1View->sourceColumn(QLatin1String(f)) >= 0)
            cxGrid1View->setFooterRed(QLatin1String(f));
}

void StatisticsWindow::applyRights()
{
    // Outbound reports need both price rights, inbound ones only gCanSeeCbj. Without them the
    // price and amount columns are hidden and printing is disabled too. The colour column depends
    // on its parameter only in outbound reports.
    const bool outbound = m_kind == TjKind::Ck || m_kind == TjKind::Cktk;
    const bool prices = outbound ? gCanSeeCbj && gCanSeeSj : gCanSeeCbj;
    showColumn(cxGrid1View, QStringLiteral("gl_dj"), prices);
    showColumn(cxGrid1View, QStringLiteral("gl_zje"), prices);
    showColumn(cxGrid1View, QStringLiteral("color_name"), !outbound || isParaOn(gCsCs026));
    btn_Prin->setEnabled(prices);
}

void StatisticsWindow::printList()
{
    // The same table row names the template and its dataset, for Ck "cktjb.fr3" and "cktjb".
    const TjTraits& t = traits(m_kind);
    // The list prints even without rows.
    printAllRows(cxGrid1View, QLatin1String(t.templateFile), QLatin1String(t.datasetName), dateVars(), this, true);
}

} // namespace velko::reports
