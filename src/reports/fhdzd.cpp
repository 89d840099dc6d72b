/*
 * Builds the delivery and the receipt statement from one class, with m_receipt choosing between
 * them. The flag selects the filter setup in spec(), the rights that apply, the partner table to
 * read and the print template. printList gathers the date variables, adds those from partnerVars
 * and hands the detail grid to the printer.
 */
#include "reports/fhdzd.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/params.h"
#include "platform/grid.h"

#include <QLineEdit>
#include <QPushButton>

namespace velko::reports {

namespace {

// The receipt branch sets the supplier side and filterOnCode; the delivery branch leaves both at
// the defaults of PartnerReportSpec. Class filter and warehouse are set for both.
PartnerReportSpec spec(bool receipt)
{
    PartnerReportSpec s;
    s.classFilter = true;
    s.warehouse = true;
    if (receipt) {
        s.name = QStringLiteral("TF_Shdzd");
        s.title = QStringLiteral("收货对帐单");
        s.side = PartnerSide::Supplier;
        s.filterOnCode = true;
        s.partnerLabel = QStringLiteral("供货商/部门：");
        s.kinds = {{QStringLiteral("所有单据(&V)"), QString()},
                   {QStringLiteral("采购入库单(&W)"), QStringLiteral("cj")},
                   {QStringLiteral("采购退货单(&X)"), QStringLiteral("ct")},
                   {QStringLiteral("生产入库单(&Y)"), QStringLiteral("sc")},
                   {QStringLiteral("次品返工单(&Z)"), QStringLiteral("st")}};
        s.previewPrefixes = {QStringLiteral("CJ"), QStringLiteral("SC"), QStringLiteral("CT"), QStringLiteral("ST")};
    } else {
        s.name = QStringLiteral("TF_Fhdzd");
        s.title = QStringLiteral("发货对帐单");
        s.partnerLabel = QStringLiteral("客户/部门：");
        s.kinds = {{QStringLiteral("所有单据(&V)"), QString()},
                   {QStringLiteral("销售出库单(&W)"), QStringLiteral("xs")},
                   {QStringLiteral("顾客退货单(&X)"), QStringLiteral("xt")},
                   {QStringLiteral("部门领用单(&Y)"), QStringLiteral("ly")},
                   {QStringLiteral("部门退回单(&Z)"), QStringLiteral("lt")}};
        s.previewPrefixes = {QStringLiteral("XS"), QStringLiteral("LY"), QStringLiteral("XT"), QStringLiteral("LT")};
    }
    return s;
}

} // namespace

// The base class is constructed before m_receipt is initialised, so spec has to take the parameter
// and not the member.
StatementWindow::StatementWindow(bool receipt, QWidget* parent)
    : PartnerReportWindow(spec(receipt), parent), m_receipt(receipt)
{
}

void StatementWindow::detailColumns()
{
    ReportColumns c;
    c.columns = {{"gl_djh", "单据号"},     {"gl_kdrq", "出库日期"}, {"ghs_name", "相关单位"}, {"g_sn", "商品编号"},
                 {"g_name", "商品名称"},   {"gc_name", "类别名称"}, {"gl_dj", "单价"},       {"gl_sl", "数量"},
                 {"gl_dzl", "折扣"},       {"gl_tax", "税率"},      {"gl_taxdj", "含税单价"}, {"gl_je", "金额"},
                 {"gl_taxje", "税额"},     {"gl_zje", "总金额"},    {"dw_name", "单位"},     {"gg_name", "规格型号"},
                 {"color_name", "颜色"},   {"ck_name", "仓库名称"}, {"gl_bz", "备注"},       {"gl_note", "单据备注"}};
    c.qty = {"gl_sl"};
    c.amount = {"gl_taxje", "gl_zje"};
    c.price = {"gl_dj", "gl_taxdj", "gl_je"};
    c.countField = QStringLiteral("gl_djh");
    applyReportColumns(cxGrid1View, c);
}

void StatementWindow::applyRights()
{
    // The receipt side shows purchase prices, the delivery side sales prices too.
    const bool prices = m_receipt ? gCanSeeCbj : gCanSeeCbj && gCanSeeSj;
    const bool side = m_receipt ? gCanSeeCbj : gCanSeeSj;
    const bool tax = checkPriceRight(gCsHs, m_receipt ? QStringLiteral("cj") : QStringLiteral("xs"));
    Grid* g = cxGrid1View;
    showColumn(g, QStringLiteral("gl_dj"), prices);
    showColumn(g, QStringLiteral("gl_zje"), prices);
    // The discount needs its parameter switched on and one right for the side. On a delivery
    // statement a user with the sales right alone can therefore see the discount, while unit price
    // and total stay hidden.
    showColumn(g, QStringLiteral("gl_dzl"), isParaOn(gCsJhzk) && side);
    for (const char* f : {"gl_tax", "gl_taxdj", "gl_je", "gl_taxje"})
        showColumn(g, QLatin1String(f), tax);
    showColumn(g, QStringLiteral("color_name"), isParaOn(gCsCs026));
    btn_Prin->setEnabled(prices);
}

QMap<QString, QString> StatementWindow::partnerVars() const
{
    const QString p = m_receipt ? QStringLiteral("ghs") : QStringLiteral("kh");
    // The four keys exist from the start with empty values, so every return path delivers the full
    // set, even for a department or a partner whose record is not found.
    QMap<QString, QString> v{{p + "Name", QString()}, {p + "Lxr", QString()}, {p + "Tele", QString()},
                             {p + "Address", QString()}};
    const PartnerCode c = parsePartner(partnerCode());
    if (c.empty()) {
        v[p + "Name"] = m_receipt ? QStringLiteral("所有供货商") : QStringLiteral("所有客户");
        return v;
    }
    if (c.department) {
        v[p + "Name"] = getSqlValue(QStringLiteral("select de_name from jxc_dept where de_sn=?"), {c.sn});
        return v;
    }
    // Only the column prefix and the table name, both from fixed choices, are put into the text;
    // the partner's number is bound. For deliveries this gives kh_name, kh_lxr, kh_tele and
    // kh_address from jxc_khxx.
    const DataSet r = openQuerySelect(QStringLiteral("select %1_name,%1_lxr,%1_tele,%1_address from %2 where %1_sn=?")
                                          .arg(p, m_receipt ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx")),
                                      {c.sn});
    if (!r.isEmpty())
        for (const char* f : {"Name", "Lxr", "Tele", "Address"})
            v[p + QLatin1String(f)] = r.text(p + '_' + QString::fromLatin1(f).toLower());
    return v;
}

void StatementWindow::printList()
{
    QMap<QString, QString> vars = dateVars();
    const QMap<QString, QString> partner = partnerVars();
    // insert replaces an existing key, so a partner variable wins over a date variable of the same
    // name.
    for (auto it = partner.begin(); it != partner.end(); ++it)
        vars.insert(it.key(), it.value());
    if (m_receipt) {
        printAllRows(cxGrid1View, QStringLiteral("shdzd.fr3"), QStringLiteral("shdzd"), vars, this);
        return;
    }
    // The statement's heading names the partner of its lines; the template's own without one.
    vars.insert(QStringLiteral("title"), partnerCode().isEmpty() ? QString() : vars.value(QStringLiteral("khName")));
    printAllRows(cxGrid1View, QStringLiteral("fhdzd.fr3"), QStringLiteral("fhdzd"), vars, this);
}

} // namespace velko::reports
