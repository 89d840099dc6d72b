/*
 * Describes the purchase query as a QuerySpec and hands it to the general document query window;
 * the window class here only adds its object name. The spec is plain data (captions, right group,
 * related forms, column lists, report templates) plus two callbacks, one picking the print
 * template and one cancelling an approval. Both choose by the two-letter head of the document
 * number: CJ for a receipt, CT for a return.
 */
#include "purchasing/jthcx.h"

#include "core/params.h"
#include "posting/uncheck.h"

namespace velko {

doc::QuerySpec jthcxSpec()
{
    doc::QuerySpec s;
    s.kind = &doc::purchaseQueryKind();
    s.title = QStringLiteral("进退货查询");
    s.keyLabel = QStringLiteral("按供货商/单据号/单据备注查询：");
    s.partyColumn = QStringLiteral("ghs_name");
    s.inName = QStringLiteral("进货单");
    s.outName = QStringLiteral("退货单");
    s.rightGroup = QStringLiteral("cggl");
    s.payForm = QStringLiteral("TF_Yfkgl_Fk");
    s.payLabel = QStringLiteral("采购付款");
    s.payMenu = QStringLiteral("单据付款(&Y)");
    s.payRefusal = QStringLiteral("该单据不需要付款！");
    s.payRight = 5;
    s.headerForm = QStringLiteral("TF_ModiDateJh");
    s.returnNotAllowed = QStringLiteral("不能退货，只有“CJ”开头的单据才能退货！");
    // Each pair is a field name and its caption. A caption may be reworded freely, while the field
    // name has to stay the one the query returns.
    s.listCols = {{"djh", "单据号"}, {"rq", "开单日期"}, {"ghs_name", "供货商名称"}, {"ck_name", "仓库名称"},
                  {"yfje", "应付金额"}, {"sfje", "实付金额"}, {"wfje", "欠款金额"}, {"hkje", "付款金额"},
                  {"yhje", "优惠金额"}, {"gtype", "单据类型"}, {"j_yf", "运费"}, {"j_bzf", "包装费"},
                  {"j_yffs", "付费方式"}, {"ht_sn", "合同编号"}, {"checker", "审核人"}, {"chkrq", "审核日期"},
                  {"u_name", "经办人"}, {"a_name", "操作员"}, {"gl_djh2", "原始单号"}, {"dnote", "备注"}};
    s.linesCols = {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gl_dj", "单价"},
                   {"gl_dzl", "打折率"}, {"gl_sl", "数量"}, {"gl_je", "金额"}, {"gl_tax", "税率"},
                   {"gl_taxdj", "含税单价"}, {"gl_taxje", "税额"}, {"gl_zje", "总金额"}, {"gg_name", "规格型号"},
                   {"color_name", "颜色"}, {"a_name", "操作员"}, {"gl_bz", "备注"}};
    s.sumCols = {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"sl", "数量"}, {"je", "金额"},
                 {"taxje", "税额"}, {"zje", "总金额"}, {"g_kc", "库存数量"}, {"gg_name", "规格型号"},
                 {"color_name", "颜色"}, {"gc_name", "商品类别"}, {"g_bz", "备注"}};
    s.drillCols = {{"ghs_name", "供货商名称"}, {"gl_kdrq", "开单日期"}, {"gl_djh", "单据号"}, {"g_sn", "商品编号"},
                   {"g_name", "商品名称"}, {"gl_dj", "单价"}, {"gl_sl", "数量"}, {"gl_je", "金额"}, {"gl_tax", "税率"},
                   {"gl_taxdj", "含税单价"}, {"gl_taxje", "税额"}, {"gl_zje", "总金额"}, {"dw_name", "单位"},
                   {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"gc_name", "商品类别"}, {"ck_name", "仓库名称"},
                   {"gl_checker", "审核人"}, {"gl_chkrq", "审核日期"}, {"u_name", "经办人"}};
    // Holds the fields of drillCols in another order, plus the original number gl_djh2 and the
    // remarks gl_bz and gl_note.
    s.detailCols = {{"gl_kdrq", "开单日期"}, {"gl_djh", "单据号"}, {"g_sn", "商品编号"}, {"g_name", "商品名称"},
                    {"gl_dj", "单价"}, {"gl_sl", "数量"}, {"gl_je", "金额"}, {"gl_tax", "税率"},
                    {"gl_taxdj", "含税单价"}, {"gl_taxje", "税额"}, {"gl_zje", "总金额"}, {"dw_name", "单位"},
                    {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"gc_name", "商品类别"}, {"ck_name", "仓库"},
                    {"gl_djh2", "原始单号"}, {"gl_checker", "审核人"}, {"gl_chkrq", "审核日期"}, {"u_name", "经办人"},
                    {"ghs_name", "供货商名称"}, {"gl_bz", "商品备注"}, {"gl_note", "单据备注"}};
    s.exportMenu1 = {QStringLiteral("采购单据表(&Y)"), QStringLiteral("单据的详细信息(&Z)")};
    s.exportMenu2 = {QStringLiteral("汇总表(&Y)"), QStringLiteral("商品采购明细表(&Z)")};
    s.listTemplate = "jthcxdjb.fr3";
    s.listDataName = "jthcxdjb";
    s.sumTemplate = "jthcxhzb.fr3";
    s.sumDataName = "jthcxhzb";
    s.detailTemplate = "jthmxb.fr3";
    s.detailDataName = "jthmxb";
    // Compares the whole prefix, case included; anything but CJ or CT gives an empty pair.
    // gPrinCgjh and gPrinCgth are read when the callback runs, so a setting changed after the spec
    // was built still takes effect.
    s.docTemplate = [](const QString& prefix) -> QPair<QString, QString> {
        if (prefix == QLatin1String("CJ"))
            return {gPrinCgjh, QStringLiteral("cgjh")};
        if (prefix == QLatin1String("CT"))
            return {gPrinCgth, QStringLiteral("cgth")};
        return {};
    };
    // Gets the full number and ignores case, so a number starting with cj reaches unCheckCgjh just
    // as one with CJ does. A number with another head is left alone without a message.
    s.unCheck = [](const QString& djh) {
        if (djh.startsWith(QLatin1String("CJ"), Qt::CaseInsensitive))
            unCheckCgjh(djh);
        else if (djh.startsWith(QLatin1String("CT"), Qt::CaseInsensitive))
            unCheckCgth(djh);
    };
    return s;
}

TF_Jthcx::TF_Jthcx(QWidget* parent) : doc::DocQueryWindow(jthcxSpec(), parent)
{
    setObjectName(QStringLiteral("F_Jthcx"));
}

} // namespace velko
