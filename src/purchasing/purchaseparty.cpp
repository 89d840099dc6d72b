#include "purchasing/purchaseparty.h"

#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/dockind.h"
#include "purchasing/cgjhkind.h"

namespace velko {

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
    k.defaultPriceSql = cgjhKind().defaultPriceSql;
    // An empty value counts as on.
    k.approveOnSave = [] { return gCsShdj != QLatin1String("0") && gCsShdj != QLatin1String("False"); };
}

} // namespace velko
