/*
 * Makes the department table the party of a document kind and checks the chosen department before
 * saving. The checks return the text to show, or empty text when the entry may go on.
 */
#include "docframe/deptparty.h"

#include "core/globals.h"
#include "core/db.h"
#include "docframe/docentry.h"
#include "docframe/stockkind.h"

namespace velko::doc {

QString departmentListSql() { return QStringLiteral("select * from jxc_dept order by id"); }

void setDepartmentParty(DocKind& k, const QString& label, const QString& refusal)
{
    k.partyCol = QStringLiteral("de_sn");
    k.partyTable = QStringLiteral("jxc_dept");
    k.partyNameCol = QStringLiteral("de_name");
    // Clearing drops any column names the kind was given before.
    k.partyForbidCol.clear();
    k.partyJmCol.clear();
    k.partyLabel = label;
    k.partyRefusal = refusal;
    k.partyGlobal = &gDeptSn;
    k.partyList = [](const QString&) { return departmentListSql(); };
    k.partyColumns = {{QStringLiteral("de_sn"), QStringLiteral("编号")}, {QStringLiteral("de_name"), QStringLiteral("部门名称")}};
    k.partySearch = {QStringLiteral("de_name"), QStringLiteral("de_sn")};
    // The department list reopens the panel's list (Q_Dept2) for these callers.
    k.partyAddForm = QStringLiteral("TF_Dept");
    k.partyAddCaller = k.tag;
    // The panel offers the department list to every operator of the form.
    k.partyRight = 0;
}

QString departmentRefusal(const DocEntry& e)
{
    const DocKind& k = e.kind();
    const QString name = e.header.partyName.trimmed();
    // The name in the header must still be the one stored under its code, apart from outer spaces.
    // A name altered after the department was picked is refused, as is a code no longer in the
    // table.
    if (name.isEmpty() || e.header.partySn.isEmpty() ||
        getSqlValue(QStringLiteral("select de_name from jxc_dept where de_sn=?"), {e.header.partySn}).trimmed() != name)
        return k.partyRefusal;
    return {};
}

QString departmentSaveRefusal(const DocEntry& e)
{
    // The department is queried only once the general header checks pass, so one refusal is
    // returned at a time.
    const QString first = headerRefusal(e, QStringLiteral("单据中没有业务发生，不能保存！"), QStringLiteral("请选择仓库！"));
    return first.isEmpty() ? departmentRefusal(e) : first;
}

} // namespace velko::doc
