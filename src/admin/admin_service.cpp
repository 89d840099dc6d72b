/*
 * Reads and writes operators in jxc_admin for the list window and its dialog. Adding and modifying
 * first pass the card through the same checks, and pasting rechecks only the role; each then
 * writes within one transaction. Refusals are shown through the Prompt and reported as an empty
 * code or false, while modifying an operator that is gone throws a DbError. A rename is carried
 * into the name lists of jxc_ckxx in the same transaction, so operator and warehouses change
 * together.
 */
#include "admin/admin_service.h"

#include "core/db.h"
#include "core/listwindow.h"
#include "core/login.h"
#include "core/numbering.h"
#include "core/safestr.h"
#include "platform/prompt.h"

#include <QStringList>

namespace velko {

namespace {

// The form in which a name is stored. The duplicate check and both writes must use it alike, or
// the check would compare a text other than the one saved.
QString storedName(const QString& typed) { return getSafeStrKeepSign(typed.trimmed()); }

// The role box was filled (or the operator copied) a while ago; another PC
// may have deleted the role since, and an operator of no role is listed nowhere.
bool roleStillThere(const QString& roleSn)
{
    if (!getSqlValue(QStringLiteral("select r_sn from jxc_role where r_sn=?"), {roleSn}).isEmpty())
        return true;
    prompt().information(kCaptionSystem, QStringLiteral("所选角色已不存在，请重新选择！"));
    return false;
}

// The checks both dialogs make before writing; false after a refusal.
bool checkCard(const AdminCard& card, qint64 excludeId)
{
    if (card.name.trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("用户名称必须填写！"));
        return false;
    }
    if (card.pwd.trimmed() != card.pwd2.trimmed()) {
        prompt().information(kCaptionSystem, QStringLiteral("两次密码输入不一致！"));
        return false;
    }
    // When modifying, the operator's own row is left out; otherwise saving without a rename would
    // be refused as a duplicate of itself. adminAdd passes 0, which selects the query without the
    // exclusion.
    const QString taken = excludeId > 0
                              ? getSqlValue(QStringLiteral("select a_name from jxc_admin where a_name=? and id<>?"),
                                            {storedName(card.name), excludeId})
                              : getSqlValue(QStringLiteral("select a_name from jxc_admin where a_name=?"),
                                            {storedName(card.name)});
    if (!taken.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("用户名称不能重复！"));
        return false;
    }
    if (card.roleSn.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("所属角色必须选择！"));
        return false;
    }
    return roleStillThere(card.roleSn);
}

// Both adminAdd and adminModify round through this, so the stored amount does not depend on the
// dialog's two decimals.
double amount2(double v) { return roundRule(v, 2); }

} // namespace

// TF_Admin::listSql holds the same join and order in two pieces; a change to one belongs in the
// other too.
QString adminListSql()
{
    return QStringLiteral("select a.*,b.r_name from jxc_admin a,jxc_role b where a.r_sn=b.r_sn order by a.a_jyt,a.id");
}

// The left join differs from the list's on purpose of result: an operator whose role row is gone
// still loads, with an empty role name. Values are read by position, so the select list and the
// indexes below must change together.
AdminRow adminLoad(qint64 id)
{
    AdminRow r;
    QSqlQuery q = runSql(mainDb(),
                         QStringLiteral("select a.id,a.a_sn,a.a_name,a.r_sn,b.r_name,a.a_zreoje,a.a_pos,a.a_jy "
                                        "from jxc_admin a left join jxc_role b on a.r_sn=b.r_sn where a.id=?"),
                         {id});
    if (!q.next())
        return r;
    r.id = q.value(0).toLongLong();
    r.sn = q.value(1).toString();
    r.name = q.value(2).toString();
    r.roleSn = q.value(3).toString();
    r.roleName = q.value(4).toString();
    r.zreoje = q.value(5).toDouble();
    r.pos = q.value(6).toInt() != 0;
    r.jy = q.value(7).toInt() != 0;
    return r;
}

QString adminAdd(const AdminCard& card)
{
    if (!checkCard(card, 0))
        return {};
    Transaction tx;
    // The code is drawn inside the transaction that inserts the row using it.
    const QString sn = getNewSN(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd,a_pos,a_jy,a_jyt) "
                           "values (?,?,?,?,?,?,0,0)"),
            {sn, storedName(card.name), card.roleSn, amount2(card.zreoje), hashPassword(card.pwd), card.pos ? 1 : 0});
    tx.commit();
    return sn;
}

bool adminModify(qint64 id, const AdminCard& card)
{
    if (!checkCard(card, id))
        return false;
    Transaction tx;
    // Read inside the transaction and before the update, because the old name is needed afterwards
    // to find it in the warehouse lists. Id 0 means the row was deleted while the dialog was open.
    const AdminRow before = adminLoad(id);
    if (before.id == 0)
        throw DbError(QStringLiteral("该操作员已不存在！"));
    const bool builtin = before.sn == kBuiltinOperatorSn;
    const QString roleSn = builtin ? before.roleSn : card.roleSn;
    const bool jy = builtin ? false : card.jy;
    const QString name = storedName(card.name);
    // The order follows the placeholders of the statement. The disabled flag goes in twice, for
    // a_jy and for a_jyt, by which the list sorts; the two must stay equal. A new password adds a
    // seventh value, and the id comes last because its where is appended last.
    SqlParams p{name, roleSn, amount2(card.zreoje), card.pos ? 1 : 0, jy ? 1 : 0, jy ? 1 : 0};
    QString sql = QStringLiteral("update jxc_admin set a_name=?,r_sn=?,a_zreoje=?,a_pos=?,a_jy=?,a_jyt=?");
    // Empty boxes keep the stored password.
    if (!card.pwd.trimmed().isEmpty()) {
        sql += QStringLiteral(",a_pwd=?");
        p << hashPassword(card.pwd);
    }
    sql += QStringLiteral(" where id=?");
    p << id;
    execSql(sql, p);
    if (before.name != name) {
        // The warehouses name their operators; codes never change, names follow.
        QSqlQuery q = runSql(mainDb(),
                             QStringLiteral("select id,ck_aname from jxc_ckxx where upper(ck_aname) like ?") +
                                 QLatin1String(kLikeEscape),
                             {likeEscaped(before.name.toUpper() + QLatin1Char(','))});
        // Rows found by the text match are only candidates, since renameListElement compares whole
        // elements: for the old name "abc" a list "xabc," comes back unchanged and is not written.
        // Changes are collected first and written after the loop, so jxc_ckxx is not updated while
        // the query is still reading it.
        QVector<QPair<qint64, QString>> changes;
        while (q.next()) {
            const QString list = q.value(1).toString();
            const QString renamed = renameListElement(list, before.name, name);
            if (renamed != list)
                changes.push_back({q.value(0).toLongLong(), renamed});
        }
        for (const auto& [ckId, list] : changes)
            execSql(QStringLiteral("update jxc_ckxx set ck_aname=? where id=?"), {list, ckId});
    }
    tx.commit();
    return true;
}

bool adminDelete(const QString& sn)
{
    // The two document tables are searched by operator name, so the code is turned into the name
    // first.
    const QString name = getSqlValue(QStringLiteral("select a_name from jxc_admin where a_sn=?"), {sn});
    // One matching row is enough, hence limit 1, and the second table is asked only when the first
    // has none.
    const bool busy =
        !getSqlValue(QStringLiteral("select a_name from jxc_jhd where a_name=? limit 1"), {name}).isEmpty() ||
        !getSqlValue(QStringLiteral("select a_name from jxc_lsxsd where a_name=? limit 1"), {name}).isEmpty();
    if (busy) {
        prompt().information(kCaptionSystem, QStringLiteral("该操作员已发生过业务，不能删除！"));
        return false;
    }
    if (sn == kBuiltinOperatorSn) {
        prompt().information(kCaptionSystem, QStringLiteral("内置系统管理员不能删除！"));
        return false;
    }
    // Asked last, so the user confirms only a deletion that the checks above allow.
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前操作员吗！")))
        return false;
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_admin where a_sn=?"), {sn});
    tx.commit();
    return true;
}

// Splits at the commas and compares whole elements. With "a,B,c,", old name "b" and new name "x"
// the parts are a, B, c and an empty one, and the result is "a,x,c,". An element such as "ab" is
// left alone, and a name that occurs twice is replaced twice.
QString renameListElement(const QString& list, const QString& oldName, const QString& newName)
{
    QStringList parts = list.split(QLatin1Char(','));
    // The closing comma leaves an empty last part, which stays.
    for (int i = 0; i < parts.size(); ++i)
        if (!parts[i].isEmpty() && parts[i].compare(oldName, Qt::CaseInsensitive) == 0)
            parts[i] = newName;
    return parts.join(QLatin1Char(','));
}

// Takes the values as they are now, so later changes to the source operator do not reach the
// buffer. When the row is gone the result keeps copied false, which adminPaste refuses.
AdminCopy adminCopy(qint64 id)
{
    AdminCopy c;
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select a_name,r_sn,a_pwd,a_zreoje from jxc_admin where id=?"), {id});
    if (!q.next())
        return c;
    c.name = QStringLiteral("复制 ") + q.value(0).toString();
    c.roleSn = q.value(1).toString();
    c.pwd = q.value(2).toString();
    // Kept as text with two decimals, 5 as "5.00"; adminPaste turns it back into a number with
    // textNum.
    c.zreoje = QString::number(q.value(3).toDouble(), 'f', 2);
    c.copied = true;
    return c;
}

// Skips checkCard, since nothing was typed, but looks for the role again because it may have been
// deleted after the copy.
QString adminPaste(const AdminCopy& buffer)
{
    if (!buffer.copied || !roleStillThere(buffer.roleSn))
        return {};
    Transaction tx;
    // Needed before the insert because it also ends the name: source "abc" pasted under code
    // 100007 becomes "复制 abc100007", so pasting again gives another name. The password goes in as
    // copied; it is already in stored form, and hashing it again would make the source's password
    // fail for the new operator.
    const QString sn = getNewSN(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    // Enabled and without the POS flag, as an added operator, so that the
    // login lists it at once.
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd,a_pos,a_jy,a_jyt) "
                           "values (?,?,?,?,?,0,0,0)"),
            {sn, buffer.name + sn, buffer.roleSn, textNum(buffer.zreoje), buffer.pwd});
    tx.commit();
    return sn;
}

} // namespace velko
