/*
 * Reads and writes the jxc_user table for the employee windows and supplies their list queries.
 * Adding and modifying share one check and one function that turns a card into column values, so
 * both store the same form of the data. Other tables hold employee names as text, which is why a
 * rename is carried into them and why a delete first looks for such uses. Checks and questions
 * come before the transaction is opened, so no dialog waits inside one.
 */
#include "masterdata/user_service.h"

#include "core/combo.h"
#include "core/dataset.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/numbering.h"
#include "core/params.h"
#include "core/pinyin.h"
#include "core/safestr.h"
#include "masterdata/namelists.h"
#include "platform/prompt.h"

namespace velko {

namespace {


// "where 1=1" lets each condition be added with " and". Parameters must be appended in the order
// of their placeholders. The sort column is kept apart from the statement text.
BoundSql userSql(bool enabledOnly)
{
    BoundSql b;
    b.sql = QStringLiteral("select * from jxc_user where 1=1");
    if (enabledOnly)
        b.sql += QStringLiteral(" and u_jy=0");
    if (warehouseBindingOn()) {
        b.sql += QStringLiteral(" and ") + warehouseBindingClause();
        b.params << warehouseBindingValue();
    }
    b.orderBy = QStringLiteral("id");
    return b;
}

bool checkCard(const UserCard& card, const QString& id)
{
    if (card.name.trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("员工姓名必须填写！"));
        return false;
    }
    // The comparison uses the cleaned name, since that is the form stored in u_name.
    const QString n = getSafeStrKeepSign(card.name.trimmed());
    QString sql = QStringLiteral("select u_name from jxc_user where u_name=?");
    SqlParams p{n};
    // When modifying, the row itself is left out. Saving id 7 under its unchanged name would
    // otherwise find row 7 and report a duplicate.
    if (!id.isEmpty()) {
        sql += QStringLiteral(" and id<>?");
        p << id.toLongLong();
    }
    if (!getSqlValue(sql + QStringLiteral(" limit 1"), p).isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("员工姓名不能重复！"));
        return false;
    }
    return true;
}

// The columns both cards write, in the order of the statements below.
SqlParams cardValues(const UserCard& card, const QString& ckSn, const QString& ckName)
{
    // The sixteen values must stay in the order of kCardColumns, because they are bound by
    // position. In mode 0 the threshold is stored as 0 whatever the card says: mode 0 with 30
    // gives 0, mode 1 with 30 gives 30.
    const QString n = getSafeStrKeepSign(card.name.trimmed());
    const int mode = card.mode == 1 ? 1 : 0;
    QString rate = card.rateText.trimmed();
    // The rate may carry a percent sign, so "5%" becomes "5" before it is turned into a number.
    rate.remove(QLatin1Char('%'));
    return {n,
            getSafeStrKeepSign(getPyJm(card.name.trimmed())),
            getSafeStrKeepSign(card.duty.trimmed()),
            getSafeStrKeepSign(card.tele.trimmed()),
            getSafeStrKeepSign(card.address.trimmed()),
            getSafeStrKeepSign(card.note.trimmed()),
            mode,
            mode == 1 ? kTcfsProfit : kTcfsSales,
            mode == 1 ? card.threshold : 0.0,
            textNum(rate),
            card.cg ? 1 : 0,
            card.xs ? 1 : 0,
            card.kc ? 1 : 0,
            card.disabled ? 1 : 0,
            ckSn,
            ckName};
}

// Used by both insert and update. A new column needs its value at the same place in cardValues and
// one more placeholder in userAdd; userModify builds its list from this text.
const char* kCardColumns = "u_name,u_jm,u_duty,u_tele,u_address,u_note,u_tcfs,u_tctxt,u_zdlr,u_tc,u_cg,u_xs,u_kc,"
                           "u_jy,ck_sn,ck_name";

// The rows that hold the employee's name as text take the new name; the
// customers' salesman lists change only where an entry is the old name.
void carryRename(const QString& oldName, const QString& newName)
{
    // Only the fixed table names are joined into the SQL; the names of employees are bound.
    for (const char* table : {"jxc_goodslist", "jxc_xjyh", "jxc_zcmx"})
        execSql(QStringLiteral("update ") + QLatin1String(table) + QStringLiteral(" set u_name=? where u_name=?"),
                {newName, oldName});
    // Changes are collected first and written after the inner block has ended, so the select is
    // finished before its own table is updated.
    QVector<std::pair<qint64, QString>> changed;
    {
        QSqlQuery q = prepareSql(QStringLiteral("select id,kh_uname from jxc_khxx where kh_uname like ? escape '\\'"));
        execPrepared(q, {likeEscaped(oldName + QLatin1Char(','))});
        while (q.next()) {
            const QString list = q.value(1).toString();
            // The LIKE only narrows the rows. renameInNameList works on the list itself, and a
            // list that comes back unchanged is not written.
            const QString renamed = renameInNameList(list, oldName, newName);
            if (renamed != list)
                changed.push_back({q.value(0).toLongLong(), renamed});
        }
    }
    for (const auto& [id, list] : changed)
        execSql(QStringLiteral("update jxc_khxx set kh_uname=? where id=?"), {list, id});
}

} // namespace

BoundSql userListSql() { return userSql(false); }
BoundSql user2ListSql() { return userSql(true); }

UserCard userLoad(const QString& id)
{
    UserCard c;
    DataSet q;
    q.open(QStringLiteral("select * from jxc_user where id=?"), {id.toLongLong()});
    // An unknown id gives a default UserCard, with no error reported.
    if (q.isEmpty())
        return c;
    c.name = q.text(QStringLiteral("u_name"));
    c.duty = q.text(QStringLiteral("u_duty"));
    c.tele = q.text(QStringLiteral("u_tele"));
    c.address = q.text(QStringLiteral("u_address"));
    c.note = q.text(QStringLiteral("u_note"));
    c.rateText = q.text(QStringLiteral("u_tc"));
    // Any stored value other than 1 becomes 0, so the result can serve as a combo index.
    c.mode = q.integer(QStringLiteral("u_tcfs")) == 1 ? 1 : 0;
    c.threshold = q.number(QStringLiteral("u_zdlr"));
    c.cg = q.flag(QStringLiteral("u_cg"));
    c.xs = q.flag(QStringLiteral("u_xs"));
    c.kc = q.flag(QStringLiteral("u_kc"));
    c.disabled = q.flag(QStringLiteral("u_jy"));
    c.hasCk = true;
    c.ckSn = q.text(QStringLiteral("ck_sn"));
    c.ckName = q.text(QStringLiteral("ck_name"));
    return c;
}

// Returns the new u_sn code, not the row id; an empty string means the check failed and nothing
// was written.
QString userAdd(const UserCard& card)
{
    if (!checkCard(card, {}))
        return {};
    Transaction tx;
    const QString code = getNewSN(QStringLiteral("jxc_user"), QStringLiteral("u_sn"));
    // Without a chosen warehouse the employee gets code "-1" and the item text for all warehouses.
    SqlParams p = cardValues(card, card.hasCk ? card.ckSn : QStringLiteral("-1"), card.hasCk ? card.ckName : kAllCkItem);
    // The code is the seventeenth value and must follow the sixteen card values. The two use
    // counters start at 0 as literals.
    p << code;
    execSql(QStringLiteral("insert into jxc_user (") + QLatin1String(kCardColumns) +
                QStringLiteral(",u_sn,u_cgpl,u_xspl) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0)"),
            p);
    tx.commit();
    return code;
}

bool userModify(const QString& id, const UserCard& card)
{
    if (!checkCard(card, id))
        return false;
    Transaction tx;
    // Read before the update, which overwrites the old name and warehouse needed below.
    const UserCard stored = userLoad(id);
    const QString sn = getSqlValue(QStringLiteral("select u_sn from jxc_user where id=?"), {id.toLongLong()});
    // The built-in employee stays bound to its warehouse; a list without an
    // item for the stored warehouse keeps it.
    const bool keepCk = !card.hasCk || sn == QLatin1String("100001");
    SqlParams p = cardValues(card, keepCk ? stored.ckSn : card.ckSn, keepCk ? stored.ckName : card.ckName);
    // The id fills the last placeholder, the one in the where clause.
    p << id.toLongLong();
    QStringList sets = QString::fromLatin1(kCardColumns).split(QLatin1Char(','));
    for (QString& s : sets)
        s += QStringLiteral("=?");
    // The use counters belong to the postings and stay as they are.
    execSql(QStringLiteral("update jxc_user set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"), p);
    const QString newName = getSafeStrKeepSign(card.name.trimmed());
    // Runs in the same transaction as the update, so the employee and the rows naming it change
    // together. An unchanged name skips it.
    if (newName != stored.name)
        carryRename(stored.name, newName);
    tx.commit();
    return true;
}

bool userDelete(const QString& id)
{
    DataSet u;
    u.open(QStringLiteral("select u_sn,u_name from jxc_user where id=?"), {id.toLongLong()});
    if (u.isEmpty())
        return false;
    const QString sn = u.text(QStringLiteral("u_sn"));
    const QString name = u.text(QStringLiteral("u_name"));
    if (sn == QLatin1String("100001")) {
        prompt().information(kCaptionSystem, QStringLiteral("系统内置员工，不能删除！"));
        return false;
    }
    // Some tables refer to the employee by name and others by code, so the bound values alternate.
    // One hit in any of the five selects makes the result non-empty and blocks the delete.
    const QString business = getSqlValue(
        QStringLiteral("select u_name from jxc_goodslist where u_name=? union select u_sn from jxc_ysyfk where u_sn=? "
                       "union select u_name from jxc_zcmx where u_name=? union select u_sn from jxc_yyfy where u_sn=? "
                       "union select u_name from jxc_xjyh where u_name=?"),
        {name, sn, name, sn, name});
    if (!business.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("该员工已发生过业务，不能删除！"));
        return false;
    }
    // Asked last, so the user is not made to confirm a delete that would be refused anyway.
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前员工吗！")))
        return false;
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_user where id=?"), {id.toLongLong()});
    tx.commit();
    return true;
}

// Changes the flag alone. The row stays in the table and in the employee list, while user2ListSql
// no longer returns it for picking.
void userSetDisabled(const QString& id, bool disabled)
{
    Transaction tx;
    execSql(QStringLiteral("update jxc_user set u_jy=? where id=?"), {disabled ? 1 : 0, id.toLongLong()});
    tx.commit();
}

} // namespace velko
