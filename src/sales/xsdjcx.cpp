/*
 * Sets up the query window for sales and sales returns. xsdjcxSpec fills a description with
 * captions, column lists, print templates and two callbacks that choose by the document number's
 * prefix, and the constructor hands it to the frame's query window, which does the general work.
 * The window then adds the daily chart as an extra view; the chart reads the window's current
 * filter through a callback. Two keys are taken from the frame while the chart's goods panel is
 * shown.
 */
#include "sales/xsdjcx.h"

#include "core/apperror.h"
#include "core/params.h"
#include "posting/uncheck.h"
#include "sales/saleschart.h"

#include <QKeyEvent>

namespace velko {

doc::QuerySpec xsdjcxSpec()
{
    doc::QuerySpec s;
    // Only the address is kept, so the kind object must outlive every spec and window that uses
    // it.
    s.kind = &doc::salesQueryKind();
    s.title = QStringLiteral("销售退货查询");
    s.keyLabel = QStringLiteral("按客户/单据号/单据备注查询：");
    s.partyColumn = QStringLiteral("kh_name");
    s.inName = QStringLiteral("销售单");
    s.outName = QStringLiteral("退货单");
    s.rightGroup = QStringLiteral("xsgl");
    s.payForm = QStringLiteral("TF_Yskgl_Sk");
    s.payLabel = QStringLiteral("销售收款");
    s.payMenu = QStringLiteral("单据收款(&Y)");
    s.payRefusal = QStringLiteral("该单据不需要收款！");
    s.payRight = 2;
    s.headerForm = QStringLiteral("TF_ModiDateXs");
    s.returnNotAllowed = QStringLiteral("不能退货，只有“XS”开头的单据才能退货！");
    // Each pair is a field name and its heading; this holds for the other column lists too.
    s.listCols = {{"gl_djh", "单据号"}, {"rq", "开单日期"}, {"kh_name", "客户名称"}, {"ck_name", "仓库名称"},
                  {"yfje", "应收金额"}, {"sfje", "实收金额"}, {"wfje", "欠款金额"}, {"hkje", "回款金额"},
                  {"yhje", "优惠金额"}, {"ls_lr", "毛利"}, {"ls_yf", "运费"}, {"ls_bzf", "包装费"},
                  {"ls_yffs", "付费方式"}, {"ht_sn", "合同编号"}, {"gtype", "单据类型"}, {"checker", "审核人"},
                  {"chkrq", "审核日期"}, {"u_name", "经办人"}, {"a_name", "操作员"}, {"gl_djh2", "原始单号"},
                  {"dnote", "备注"}};
    s.linesCols = {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gg_name", "规格型号"}, {"color_name", "颜色"},
                   {"dw_name", "单位"}, {"gl_cbj", "成本价"}, {"gl_lsj", "零售价"}, {"gl_dj", "单价"},
                   {"gl_dzl", "打折率"}, {"gl_sl", "数量"}, {"gl_zcb", "总成本"}, {"gl_je", "金额"},
                   {"gl_tax", "税率"}, {"gl_taxdj", "含税单价"}, {"gl_taxje", "税额"}, {"gl_zje", "总金额"},
                   {"gl_bz", "备注"}, {"a_name", "操作员"}};
    // Neither this list nor the drill list carries a cost or profit column, while the document,
    // line and detail lists do. Keep that in mind when copying columns between them.
    s.sumCols = {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
                 {"sl", "数量"}, {"je", "金额"}, {"taxje", "税额"}, {"zje", "总金额"}, {"g_kc", "库存数量"},
                 {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"g_sccs", "生产厂商"}, {"g_bz", "备注"}};
    s.drillCols = {{"ghs_name", "客户名称"}, {"gl_djh", "单据号"}, {"gl_kdrq", "开单日期"}, {"gl_lsj", "零售价"},
                   {"gl_dj", "单价"}, {"gl_sl", "数量"}, {"gl_je", "金额"}, {"gl_tax", "税率"},
                   {"gl_taxdj", "含税单价"}, {"gl_taxje", "税额"}, {"gl_zje", "总金额"}, {"dw_name", "单位"},
                   {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"gc_name", "商品类别"}};
    s.detailCols = {{"gl_kdrq", "开单日期"}, {"gl_djh", "单据号"}, {"g_sn", "商品编号"}, {"g_name", "商品名称"},
                    {"ghs_name", "客户名称"}, {"gl_cbj", "成本价"}, {"gl_lsj", "零售价"}, {"gl_dj", "单价"},
                    {"gl_sl", "数量"}, {"gl_zcb", "总成本"}, {"gl_je", "金额"}, {"gl_tax", "税率"},
                    {"gl_taxdj", "含税单价"}, {"gl_taxje", "税额"}, {"gl_zje", "总金额"}, {"lr", "毛利"},
                    {"lrl", "毛利率"}, {"dw_name", "单位"}, {"gg_name", "规格型号"}, {"color_name", "颜色"},
                    {"gc_name", "商品类别"}, {"ck_name", "仓库"}, {"gl_djh2", "原始单号"}, {"gl_bz", "商品备注"},
                    {"gl_note", "单据备注"}, {"gl_checker", "审核人"}, {"gl_chkrq", "审核日期"}, {"u_name", "经办人"},
                    {"kh_lxr", "客户联系人"}, {"kh_address", "客户地址"}, {"kh_tele", "联系电话"}};
    s.exportMenu1 = {QStringLiteral("单据表(&Y)"), QStringLiteral("单据的详细信息(&Z)")};
    s.exportMenu2 = {QStringLiteral("汇总表(&Y)"), QStringLiteral("单据明细表(&Z)")};
    s.listTemplate = "xsdjcxdjb.fr3";
    s.listDataName = "xsdjcxdjb";
    s.sumTemplate = "xsdjcxhzb.fr3";
    s.sumDataName = "xsdjcxhzb";
    s.detailTemplate = "xsthmxb.fr3";
    s.detailDataName = "xsthmxb";
    // The prefix is compared as it comes, so it must be two capital letters. The templates for XS
    // and XT are globals read when the callback runs, not when the spec is built, so a changed
    // setting counts from the next call; XH has a fixed template.
    s.docTemplate = [](const QString& prefix) -> QPair<QString, QString> {
        if (prefix == QLatin1String("XS"))
            return {gPrinSpxs, QStringLiteral("spxs")};
        if (prefix == QLatin1String("XT"))
            return {gPrinXsth, QStringLiteral("xsth")};
        if (prefix == QLatin1String("XH"))
            return {QStringLiteral("xshh.fr3"), QStringLiteral("xshh")};
        // An unknown prefix gives two empty strings, which stand for no template.
        return {};
    };
    // Takes the whole number and capitalises its prefix itself, so xs0001 goes to unCheckSpxs; the
    // number is passed on unchanged. Any other prefix does nothing and reports nothing. Errors
    // thrown by the called functions pass through to the caller.
    s.unCheck = [](const QString& djh) {
        const QString p = djh.left(2).toUpper();
        if (p == QLatin1String("XS"))
            unCheckSpxs(djh);
        else if (p == QLatin1String("XT"))
            unCheckXsth(djh);
        else if (p == QLatin1String("XH"))
            unCheckXshh(djh);
    };
    return s;
}

TF_Xsdjcx::TF_Xsdjcx(QWidget* parent) : doc::DocQueryWindow(xsdjcxSpec(), parent)
{
    // The sales return window looks for an open sales query by this very name, so the two must
    // change together.
    setObjectName(QStringLiteral("F_Xsdjcx"));
    // The callback asks for the filter anew at each call, so the chart follows what the operator
    // has entered since. The window is given as the parent, so Qt deletes the panel with it.
    m_chart = new SalesChartPanel([this] { return filter(); }, this);
    m_chart->reset();
    addExtraView(QStringLiteral("日销售统计图"), m_chart, [this] { m_chart->search(); });
}

void TF_Xsdjcx::keyPressEvent(QKeyEvent* e)
{
    // With the panel hidden, F5 and Esc keep the meaning the frame gives them.
    if (m_chart->goodsPanelShown() && (e->key() == Qt::Key_F5 || e->key() == Qt::Key_Escape)) {
        if (e->key() == Qt::Key_F5)
            guarded([this] { m_chart->pickGoods(); });
        else
            m_chart->showGoodsPanel(false);
        // Ends the handling here, so the frame does not also act on the same key press.
        return;
    }
    doc::DocQueryWindow::keyPressEvent(e);
}

} // namespace velko
