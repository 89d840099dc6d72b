/*
 * Reads and writes warehouse rows and builds the list's two queries. Adding and modifying share
 * one path: the card is checked, the transaction opened, the ticked names turned into comma lists,
 * the one-per-table flags cleared, and then the row written. The order of values from cardValues()
 * ties the insert and the update together, so a new column has to be entered in all three places.
 * Refusals are reported through the prompt before a transaction begins.
 */
#include "masterdata/ckgl_service.h"

#include "core/listwindow.h"
#include "core/numbering.h"
#include "core/pinyin.h"
#include "masterdata/namelists.h"
#include "platform/prompt.h"

namespace velko {

namespace {

// Two parallel lists: the first code belongs to the first name, and so on.
struct OperatorLists {
    QString names, codes;
};

// The comma lists of the ticked operators; the code of each is looked up by name.
OperatorLists operatorLists(const QStringList& names)
{
    OperatorLists l;
    for (const QString& n : names) {
        // The comma closes each entry, the last one too: operators A and B with the codes 01 and
        // 02 give "A,B," and "01,02,".
        l.names += n + QLatin1Char(',');
        // If two operators share a name, the one with the lowest id supplies the code.
        l.codes += getSqlValue(QStringLiteral("select a_sn from jxc_admin where a_name=? order by id limit 1"), {n}) +
                   QLatin1Char(',');
    }
    return l;
}

// The checks both cards make before writing; false after a refusal.
bool checkCard(const CkCard& card)
{
    // Trimmed for the test, so a name made of spaces is refused as well.
    if (card.name.trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("仓库名称必须填写！"));
        return false;
    }
    if (card.operators.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("必须选择操作员！"));
        return false;
    }
    return true;
}

// Keeps each flag on one warehouse at most by taking it from all rows first; the write that
// follows sets it on the saved one. Run after that write, it would wipe the new flag. A card
// without the flag leaves the other rows alone.
void clearDefaults(const CkCard& card)
{
    if (card.isDefault)
        execSql(QStringLiteral("update jxc_ckxx set ck_default=0"));
    if (card.isPos)
        execSql(QStringLiteral("update jxc_ckxx set ck_pos=0"));
}

// The card's values in the order of the insert and update below.
SqlParams cardValues(const CkCard& card, const OperatorLists& ops)
{
    // Trimmed once, so that the mnemonic is made from the same text that is stored.
    const QString name = card.name.trimmed();
    return {name,
            card.fzr.trimmed(),
            ops.names,
            ops.codes,
            card.tele.trimmed(),
            card.address.trimmed(),
            card.note.trimmed(),
            getPyJm(name),
            card.isDefault ? 1 : 0,
            card.isPos ? 1 : 0};
}

} // namespace

QVector<CkOperator> ckOperatorTree()
{
    QVector<CkOperator> out;
    QSqlQuery q = prepareSql(QStringLiteral("select a_sn,a_name from jxc_admin order by r_sn,id"));
    execPrepared(q);
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QVector<bool> ckTickedOperators(const QVector<CkOperator>& tree, const QString& storedNames)
{
    QStringList nodes;
    for (const CkOperator& o : tree)
        nodes << o.name;
    return tickNameList(nodes, storedNames);
}

CkCard ckLoad(const QString& code)
{
    // The values are read by position, so the numbers below must follow any change to the select
    // list.
    CkCard c;
    QSqlQuery q = prepareSql(QStringLiteral(
        "select ck_name,ck_fzr,ck_tele,ck_address,ck_note,ck_default,ck_pos,ck_aname from jxc_ckxx where ck_sn=?"));
    execPrepared(q, {code});
    if (!q.next())
        return c;
    c.name = q.value(0).toString();
    c.fzr = q.value(1).toString();
    c.tele = q.value(2).toString();
    c.address = q.value(3).toString();
    c.note = q.value(4).toString();
    c.isDefault = q.value(5).toInt() != 0;
    c.isPos = q.value(6).toInt() != 0;
    c.operators = splitNameList(q.value(7).toString());
    return c;
}

BoundSql ckListSql(const QString& key)
{
    const QString k = key.trimmed();
    // The condition 1=1 is a fixed start, so that further conditions can be appended with "and"
    // without asking whether they are the first.
    BoundSql b{QStringLiteral("select * from jxc_ckxx where 1=1"), {}, QStringLiteral("id")};
    if (!k.isEmpty())
        b.sql += QStringLiteral(" and ") +
                 likeAnyOf({QStringLiteral("ck_name"), QStringLiteral("ck_jm"), QStringLiteral("ck_fzr"),
                            QStringLiteral("ck_tele"), QStringLiteral("ck_address")},
                           k, b.params);
    return b;
}

BoundSql ckSearchSql(const QString& name, const QString& fzr, const QString& tele, const QString& address)
{
    BoundSql b{QStringLiteral("select * from jxc_ckxx where 1=1"), {}, QStringLiteral("id desc")};
    const QString n = name.trimmed();
    if (!n.isEmpty())
        b.sql += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("ck_name"), QStringLiteral("ck_jm")}, n, b.params);
    // A blank field adds no condition. A name and a phone with the other two blank give two
    // conditions joined by "and".
    const struct {
        const char* column;
        QString value;
    } fields[] = {{"ck_fzr", fzr.trimmed()}, {"ck_tele", tele.trimmed()}, {"ck_address", address.trimmed()}};
    for (const auto& f : fields)
        if (!f.value.isEmpty())
            b.sql += QStringLiteral(" and ") + likeAnyOf({QLatin1String(f.column)}, f.value, b.params);
    return b;
}

QString ckAdd(const CkCard& card)
{
    if (!checkCard(card))
        return {};
    Transaction tx;
    const OperatorLists ops = operatorLists(card.operators);
    clearDefaults(card);
    const QString code = getNewSN(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"));
    // Eleven placeholders: the new code first, then the ten card values in their fixed order.
    SqlParams p{code};
    p << cardValues(card, ops);
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_fzr,ck_aname,ck_asn,ck_tele,ck_address,ck_note,"
                           "ck_jm,ck_default,ck_pos) values (?,?,?,?,?,?,?,?,?,?,?)"),
            p);
    tx.commit();
    return code;
}

bool ckModify(const QString& code, const CkCard& card)
{
    if (!checkCard(card))
        return false;
    Transaction tx;
    // Has to be read before the update overwrites it; the rename below finds the old rows by this
    // text.
    const QString oldName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {code});
    const OperatorLists ops = operatorLists(card.operators);
    clearDefaults(card);
    // Here the code comes last, because its placeholder stands in the where clause.
    SqlParams p = cardValues(card, ops);
    p << code;
    execSql(QStringLiteral("update jxc_ckxx set ck_name=?,ck_fzr=?,ck_aname=?,ck_asn=?,ck_tele=?,ck_address=?,"
                           "ck_note=?,ck_jm=?,ck_default=?,ck_pos=? where ck_sn=?"),
            p);
    // The ledger and the cash book keep the name as text; they follow the
    // warehouse row as it is stored.
    const QString newName = card.name.trimmed();
    // Compared after trimming, so a blank typed behind an unchanged name starts no rename.
    if (oldName != newName) {
        execSql(QStringLiteral("update jxc_goodslist set ck_name=? where ck_name=? and ck_sn=?"),
                {newName, oldName, code});
        execSql(QStringLiteral("update jxc_xjyh set ck_name=? where ck_name=?"), {newName, oldName});
    }
    tx.commit();
    return true;
}

bool ckDelete(const QString& code)
{
    // One ledger row is enough to refuse. The question comes after both checks, so the user is not
    // asked about a warehouse that cannot go.
    if (!getSqlValue(QStringLiteral("select ck_sn from jxc_goodslist where ck_sn=? limit 1"), {code}).isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！"));
        return false;
    }
    if (code == QLatin1String("100001")) {
        prompt().information(kCaptionSystem, QStringLiteral("该仓库为系统内置仓库，不能删除！"));
        return false;
    }
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该仓库信息吗！")))
        return false;
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_ckxx where ck_sn=?"), {code});
    tx.commit();
    return true;
}

} // namespace velko
