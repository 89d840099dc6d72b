#pragma once
// Roles (jxc_role) and the rights tree of the role editor: the groups and
// their rights in the order their positions count, the right strings a set
// of ticks gives, and the role's add, modify and delete with their checks.
#include <QString>
#include <QStringList>
#include <QVector>

namespace velko {

inline const QString kAdminRoleSn = QStringLiteral("100001");

struct RightGroup {
    QString caption;  // "入库管理"
    QString column;   // "cggl"
    QStringList rights; // position 1 first
};

// The five groups the editor offers, in tree order.
const QVector<RightGroup>& rightTree();
// Every right-string column the editor writes, in the table's order; the
// groups without nodes (wlzk, rcgl) are written empty.
const QStringList& roleStringColumns();

// Ticks per group of the tree (rightTree()'s order), one per right.
using RightTicks = QVector<QVector<bool>>;
// Nothing ticked, or everything.
RightTicks emptyTicks(bool all = false);
// The strings of the seven columns (roleStringColumns()'s order) for the ticks:
// one character per right of the group, "1" ticked, "0" not.
QStringList rightStrings(const RightTicks& ticks);
// The ticks a role's stored strings give (column -> string); a position
// beyond the string's end is not ticked.
RightTicks ticksOfRole(const QString& roleSn);

struct RoleRow {
    qint64 id = 0;
    QString sn, name;
};
RoleRow roleLoad(qint64 id);

// Adds a role; its new code, or empty after a refusal.
QString roleAdd(const QString& name, const RightTicks& ticks);
// Saves role `id` (name and the seven strings; code untouched); false after a
// refusal. The built-in role is refused.
bool roleModify(qint64 id, const QString& name, const RightTicks& ticks);
// Deletes role `sn` after its checks and the question; true when deleted.
bool roleDelete(const QString& sn);

} // namespace velko
