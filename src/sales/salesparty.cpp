/*
 * Fills in the party side of a document kind so that the shared frame works with customers. It
 * only writes fields of the kind it is given: table and column names, labels and form names as
 * plain values, and lambdas for what must be looked up later. The list and the locate step both
 * use the shared Q_Khxx data set, so they act on the same current row.
 */
#include "sales/salesparty.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "docframe/dockind.h"

namespace velko {

void setSalesParty(doc::DocKind& k)
{
    k.partyCol = QStringLiteral("kh_sn");
    k.partyTable = QStringLiteral("jxc_khxx");
    k.partyNameCol = QStringLiteral("kh_name");
    k.partyForbidCol = QStringLiteral("kh_forbid");
    k.partyLabel = QStringLiteral("客户名称：");
    k.partyRefusal = QStringLiteral("请选择客户！");
    // A pointer to the global, so a reader of the kind sees the customer as it is then, not as it
    // was when the kind was built.
    k.partyGlobal = &gKhSn;
    k.defaultPartySn = [] { return getDefaultKhSn(); };
    k.defaultPartyName = [] { return getDefaultKhName(); };
    k.userFlag = QStringLiteral("u_xs");
    k.jsfsKind = QStringLiteral("xs");
    k.rightGroup = QStringLiteral("xsgl");
    k.partyRight = 3;
    // The customer key of the lists: these texts mean every customer.
    k.partyJmCol = QStringLiteral("kh_jm");
    k.partyAllText = QStringLiteral("全部客户");
    k.partyCurrentText = QStringLiteral("当前客户");
    // The list has to be opened first, because the SQL text is read back from the data set that
    // openKhList works on.
    k.partyList = [](const QString& sort) {
        openKhList(sort);
        return Q_Khxx.sql();
    };
    k.partyColumns = {{QStringLiteral("kh_sn"), QStringLiteral("编号")},
                      {QStringLiteral("kh_name"), QStringLiteral("客户名称")},
                      {QStringLiteral("kh_lxr"), QStringLiteral("联系人")},
                      {QStringLiteral("kh_tele"), QStringLiteral("联系电话")},
                      {QStringLiteral("kh_address"), QStringLiteral("联系地址")},
                      {QStringLiteral("ktname"), QStringLiteral("客户类型")},
                      {QStringLiteral("z_name"), QStringLiteral("所属地区")}};
    k.partySearch = {QStringLiteral("kh_name"), QStringLiteral("kh_jm"),  QStringLiteral("kh_sn"),
                     QStringLiteral("kh_tele"), QStringLiteral("kh_lxr"), QStringLiteral("kh_address")};
    k.partyAddForm = QStringLiteral("TF_Khgl_Add");
    k.partyModiForm = QStringLiteral("TF_Khgl_Modi");
    // The modify dialog edits the shared list's current customer: the one of the panel.
    k.partyLocate = [](const QString& sn) { Q_Khxx.locate(QStringLiteral("kh_sn"), sn); };
}

} // namespace velko
