/*
 * Decides whether a role holds a right by reading one character of its text in jxc_role, queried
 * anew for each check. Group names pass checkedGroup first, since a column name cannot be bound
 * and is spliced into the SQL. checkRight then applies the warehouse rule and reads the role in
 * gRoleSn, which reloadOperatorRole refreshes; checkAdminRight finds the role through the
 * operator's name instead.
 */
#include "core/rights.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"

#include <QStringList>

namespace velko {

namespace {

const QStringList& rightGroups()
{
    static const QStringList groups = {
        QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("scjg"), QStringLiteral("scjh"),
        QStringLiteral("kcgl"), QStringLiteral("wlzk"), QStringLiteral("tjgl"), QStringLiteral("rcgl"),
        QStringLiteral("qtcz")};
    return groups;
}

QString checkedGroup(const QString& group)
{
    // " CGGL " passes as "cggl"; what goes into the SQL is always a listed name.
    const QString g = group.trimmed().toLower();
    if (!rightGroups().contains(g))
        throw DbError(QStringLiteral("未知的权限组：") + group);
    return g;
}

bool holds(const QString& rights, int position)
{
    // With "011", position 2 reads index 1 and is held; positions 0 and 4 stop before at(), which
    // needs a valid index.
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

QString roleRights(const QString& group)
{
    return getSqlValue(QStringLiteral("select ") + group + QStringLiteral(" from jxc_role where r_sn=?"),
                       {gRoleSn});
}

// With operators bound to warehouses, an operator no warehouse lists holds no right.
bool refusedByWarehouse()
{
    if (gCsCgyh != QLatin1String("1") || gRoleSn == QLatin1String("100001"))
        return false;
    return getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_asn like ?"),
                       {QStringLiteral("%") + gOperatorSn + QStringLiteral("%")})
        .isEmpty();
}

} // namespace

bool isRightGroup(const QString& group) { return rightGroups().contains(group.trimmed().toLower()); }

bool checkRight(const QString& group, int position)
{
    // Checked before the warehouse rule, so an unknown group throws even for an operator that rule
    // refuses.
    const QString g = checkedGroup(group);
    if (refusedByWarehouse())
        return false;
    return holds(roleRights(g), position);
}

void reloadOperatorRole()
{
    gRoleSn = getSqlValue(QStringLiteral("select r_sn from jxc_admin where a_sn=? order by id"), {gOperatorSn});
}

bool checkRightNow(const QString& group, int position)
{
    // Must come first: the warehouse rule and roleRights both read gRoleSn, which keeps the new
    // role afterwards.
    reloadOperatorRole();
    return checkRight(group, position);
}

bool checkRight(const QString& group, std::initializer_list<int> positions)
{
    const QString g = checkedGroup(group);
    if (refusedByWarehouse())
        return false;
    // Read once for all positions; an empty list gives false.
    const QString rights = roleRights(g);
    for (int p : positions)
        if (holds(rights, p))
            return true;
    return false;
}

bool checkAdminRight(const QString& group, int position, const QString& operatorName)
{
    const QString g = checkedGroup(group);
    const QString rights = getSqlValue(QStringLiteral("select a.") + g +
                                           QStringLiteral(" from jxc_role a,jxc_admin b where a.r_sn=b.r_sn and "
                                                          "b.a_name=?"),
                                       {operatorName});
    return holds(rights, position);
}

} // namespace velko
