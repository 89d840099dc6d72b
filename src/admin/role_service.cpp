/*
 * Keeps the roles in jxc_role and turns the editor's ticks into stored right strings and back.
 * rightTree() is the shared layout: a group's column names the field, and a right's place in the
 * list is its character position in that field. rightStrings() writes by this layout for roleAdd()
 * and roleModify(), and ticksOfRole() reads by it. Add, modify and delete refuse with a message,
 * and write inside a transaction. An operator's row in jxc_admin that carries a role's code
 * protects that role from deletion.
 */
#include "admin/role_service.h"

#include "core/db.h"
#include "core/numbering.h"
#include "core/safestr.h"
#include "admin/textlist.h"
#include "platform/prompt.h"

namespace velko {

namespace {

// The form in which a name is both stored and compared; using it in one place keeps the duplicate
// check in step with what the insert and update write.
QString storedRoleName(const QString& typed) { return getSafeStrKeepSign(typed.trimmed()); }

// Pass 0 as excludeId for a new role. For an existing one pass its id, so that saving role 7 under
// its unchanged name doesn't collide with itself.
bool checkName(const QString& name, qint64 excludeId)
{
    if (name.trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("角色名称必须填写！"));
        return false;
    }
    const QString taken = excludeId > 0
                              ? getSqlValue(QStringLiteral("select r_name from jxc_role where r_name=? and id<>?"),
                                            {storedRoleName(name), excludeId})
                              : getSqlValue(QStringLiteral("select r_name from jxc_role where r_name=?"),
                                            {storedRoleName(name)});
    if (!taken.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("角色名称已经存在，请重新输入！"));
        return false;
    }
    return true;
}

} // namespace

const QVector<RightGroup>& rightTree()
{
    // The order of the rights is the storage format: moving or removing an entry shifts the
    // meaning of every later character in strings already saved. A right appended at a group's end
    // is harmless to old roles, since ticksOfRole() reads a position past the string's end as not
    // ticked.
    static const QVector<RightGroup> tree = {
        {QStringLiteral("入库管理"), QStringLiteral("cggl"),
         utf8List({"采购进货", "采购进货审核", "采购进货取消审核", "采购退货", "采购退货审核", "采购退货取消审核",
            "生产入库", "生产入库审核", "生产入库取消审核", "生产退回", "生产退回审核", "生产退回取消审核",
            "入库统计", "退货统计", "允许在采购进货待审核界面添加商品", "允许删除采购进货待审核单据",
            "采购进货允许增加新商品", "采购订单", "采购订单审核", "采购订单取消审核"})},
        {QStringLiteral("出库管理"), QStringLiteral("xsgl"),
         utf8List({"商品销售", "商品销售审核", "商品销售取消审核", "销售退货", "销售退货审核", "销售退货取消审核",
            "部门领用", "部门领用审核", "部门领用取消审核", "部门退回", "部门退回审核", "部门退回取消审核",
            "出库统计", "退库统计", "允许修改销售成本价", "允许在商品销售待审核界面添加商品",
            "允许删除商品销售待审核单据", "销售订单", "销售订单审核", "销售订单取消审核"})},
        {QStringLiteral("库存管理"), QStringLiteral("kcgl"),
         utf8List({"商品库存", "库存调拨", "库存调拨审核", "库存调拨取消审核", "库存盘点", "库存盘点审核",
            "库存盘点取消审核", "报损报溢", "报损报溢审核", "报损报溢取消审核", "库存报警", "库存核对",
            "修改商品均价"})},
        {QStringLiteral("统计报表"), QStringLiteral("tjgl"),
         utf8List({"进销存明细", "进销存汇总", "发货对账单", "收货对账单", "发货成本", "销售毛利", "业务员销售",
            "单据查询"})},
        {QStringLiteral("其它操作"), QStringLiteral("qtcz"),
         utf8List({"商品管理", "供货商设置", "客户设置", "员工设置", "仓库设置", "操作员设置", "系统参数", "部门管理",
            "备份/恢复数据库", "查看日志", "清除日志", "商品期初建账", "帐套管理", "条码打印", "允许设置商品提成",
            "显示商品成本价", "允许更改单据日期", "显示商品销售价", "报表设计"})},
    };
    return tree;
}

const QStringList& roleStringColumns()
{
    static const QStringList cols = {QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"),
                                     QStringLiteral("wlzk"), QStringLiteral("tjgl"), QStringLiteral("rcgl"),
                                     QStringLiteral("qtcz")};
    return cols;
}

RightTicks emptyTicks(bool all)
{
    RightTicks t;
    for (const RightGroup& g : rightTree())
        t.push_back(QVector<bool>(g.rights.size(), all));
    return t;
}

// Ticking just "采购进货审核", second of the 20 rights of cggl, gives "01" followed by 18 zeros. Missing
// groups or positions in ticks count as not ticked, so a string always has its group's full
// length.
QStringList rightStrings(const RightTicks& ticks)
{
    QStringList out;
    // Goes by column rather than by group so that the result lines up with the SQL of roleAdd()
    // and roleModify(); a column no group uses yields an empty string but still takes its place.
    for (const QString& col : roleStringColumns()) {
        QString s;
        for (int g = 0; g < rightTree().size(); ++g) {
            if (rightTree()[g].column != col)
                continue;
            const int n = int(rightTree()[g].rights.size());
            for (int i = 0; i < n; ++i)
                s += (g < ticks.size() && i < ticks[g].size() && ticks[g][i]) ? QLatin1Char('1') : QLatin1Char('0');
        }
        out << s;
    }
    return out;
}

RightTicks ticksOfRole(const QString& roleSn)
{
    RightTicks t = emptyTicks();
    // The columns are listed in the order of rightTree(), because the loop below reads group g
    // from result column g. A change to the groups must be made here too.
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select cggl,xsgl,kcgl,tjgl,qtcz from jxc_role where r_sn=?"), {roleSn});
    if (!q.next())
        return t;
    for (int g = 0; g < rightTree().size(); ++g) {
        const QString s = q.value(g).toString();
        for (int i = 0; i < t[g].size(); ++i)
            t[g][i] = i < s.size() && s.at(i) == QLatin1Char('1');
    }
    return t;
}

// An id that isn't found gives a row with id 0 and empty texts; roleModify() relies on that to
// notice a deleted role.
RoleRow roleLoad(qint64 id)
{
    RoleRow r;
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select id,r_sn,r_name from jxc_role where id=?"), {id});
    if (q.next()) {
        r.id = q.value(0).toLongLong();
        r.sn = q.value(1).toString();
        r.name = q.value(2).toString();
    }
    return r;
}

QString roleAdd(const QString& name, const RightTicks& ticks)
{
    if (!checkName(name, 0))
        return {};
    Transaction tx;
    // The new code is drawn inside the transaction that also inserts the row.
    const QString sn = getNewSN(QStringLiteral("jxc_role"), QStringLiteral("r_sn"));
    // Nine values in the order of the insert's columns: code, name, then the seven strings.
    SqlParams p{sn, storedRoleName(name)};
    for (const QString& s : rightStrings(ticks))
        p << s;
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values (?,?,?,?,?,?,?,?,?)"),
            p);
    tx.commit();
    return sn;
}

bool roleModify(qint64 id, const QString& name, const RightTicks& ticks)
{
    const RoleRow r = roleLoad(id);
    // Tested on the stored code, not on the name, and before the name check, so the built-in role
    // gets this message whatever was typed.
    if (r.sn == kAdminRoleSn) {
        prompt().information(kCaptionSystem, QStringLiteral("系统管理员不能修改！"));
        return false;
    }
    if (!checkName(name, id))
        return false;
    Transaction tx;
    // Another PC may have deleted it while the editor was open.
    if (roleLoad(id).id == 0)
        throw DbError(QStringLiteral("该角色已不存在！"));
    SqlParams p{storedRoleName(name)};
    for (const QString& s : rightStrings(ticks))
        p << s;
    // The id comes last because its placeholder stands in the where clause, after the name and the
    // seven strings.
    p << id;
    execSql(QStringLiteral("update jxc_role set r_name=?,cggl=?,xsgl=?,kcgl=?,wlzk=?,tjgl=?,rcgl=?,qtcz=? where id=?"),
            p);
    tx.commit();
    return true;
}

bool roleDelete(const QString& sn)
{
    // Use by an operator is tested first, so a built-in role that is assigned gets the "in use"
    // message instead of the one below.
    if (!getSqlValue(QStringLiteral("select r_sn from jxc_admin where r_sn=?"), {sn}).isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("该角色已在使用，不能删除！"));
        return false;
    }
    if (sn == kAdminRoleSn) {
        prompt().information(kCaptionSystem, QStringLiteral("系统管理员不能删除！"));
        return false;
    }
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除选中的角色吗？")))
        return false;
    // Asked again: another PC may have given the role to an operator while the question stood.
    bool inUse = false;
    {
        // The block ends the transaction before any message is shown; otherwise it would stay open
        // for as long as the user leaves the box standing.
        Transaction tx;
        inUse = !getSqlValue(QStringLiteral("select r_sn from jxc_admin where r_sn=?"), {sn}).isEmpty();
        if (!inUse) {
            execSql(QStringLiteral("delete from jxc_role where r_sn=?"), {sn});
            tx.commit();
        }
    }
    if (inUse) {
        prompt().information(kCaptionSystem, QStringLiteral("该角色已在使用，不能删除！"));
        return false;
    }
    return true;
}

} // namespace velko
