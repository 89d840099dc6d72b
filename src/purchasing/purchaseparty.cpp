/*
 * Fills the supplier side of a DocKind, so that the purchase kinds share party columns, texts,
 * defaults, price rule and approval setting. The price rule exists as a direct lookup and as an
 * SQL expression; both take their column from priceColumn, which keeps them in agreement.
 */
#include "purchasing/purchaseparty.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/dockind.h"
#include "purchasing/cgjhkind.h"

namespace velko {

namespace {

// The goods' price column a purchase line starts from (cs_cgdj).
QString priceColumn()
{
    if (gCsCgdj == QLatin1String("1"))
        return QStringLiteral("g_scjj");
    if (gCsCgdj == QLatin1String("2"))
        return QStringLiteral("g_jj");
    // Any other setting, an empty one included, ends here.
    return QStringLiteral("g_pjjj");
}

} // namespace

double cgjhDefaultPrice(const QString& gSn, const QString& dwName)
{
    // Without a unit the price comes from the goods record, with one from that unit's row in
    // jxc_goodsdw. The column name is spliced in as text because a placeholder can bind only
    // values.
    if (dwName.isEmpty())
        return getSqlNumber(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(priceColumn()), {gSn});
    return getSqlNumber(QStringLiteral("select %1 from jxc_goodsdw where g_sn=? and dw_name=?").arg(priceColumn()),
                        {gSn, dwName});
}

void setPurchaseParty(doc::DocKind& k)
{
    k.partyCol = QStringLiteral("ghs_sn");
    k.partyTable = QStringLiteral("jxc_ghsxx");
    k.partyNameCol = QStringLiteral("ghs_name");
    k.partyForbidCol = QStringLiteral("ghs_forbid");
    k.partyLabel = QStringLiteral("供货商：");
    k.partyRefusal = QStringLiteral("请选择供货商！");
    k.partyGlobal = &gGhsSn;
    k.defaultPartySn = [] { return getDefaultGhsSn(); };
    k.defaultPartyName = [] { return getDefaultGhsName(); };
    k.userFlag = QStringLiteral("u_cg");
    k.jsfsKind = QStringLiteral("cg");
    k.rightGroup = QStringLiteral("cggl");
    k.defaultPrice = cgjhDefaultPrice;
    // With alias g and gCsCgdj at 1 this gives g.g_scjj.
    k.defaultPriceSql = [](const QString& alias) { return alias + QLatin1Char('.') + priceColumn(); };
    // An empty value counts as on.
    k.approveOnSave = [] { return gCsShdj != QLatin1String("0") && gCsShdj != QLatin1String("False"); };
    // The supplier key of the lists: these texts mean every supplier.
    k.partyJmCol = QStringLiteral("ghs_jm");
    k.partyAllText = QStringLiteral("全部供货商");
    k.partyCurrentText = QStringLiteral("当前供货商");
}

} // namespace velko
