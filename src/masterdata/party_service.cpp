/*
 * Loads, adds, changes and deletes customers and suppliers and keeps their opening balance in the
 * ledger. One set of functions serves both kinds: partyDesc gives the table, column prefix, ledger
 * type and messages from which the SQL is built. A card passes checkCard, then a transaction
 * clears the old default, writes the columns from cardColumns, adds the zone and handles the
 * opening balance. The opening row exists in both jxc_ysyfk_dj and jxc_ysyfk, which must change
 * together. partyAdd, partyModify and partyDelete make their refusals before their transaction
 * starts and return an empty code or false.
 */
#include "masterdata/party_service.h"

#include "core/combo.h"
#include "core/dataset.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/pinyin.h"
#include "core/safestr.h"
#include "masterdata/namelists.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "posting/vouchers.h"
#include "platform/textcut.h"

#include <QDate>
#include <QSet>
#include <utility>

namespace velko {

namespace {


using Columns = QVector<std::pair<QString, QVariant>>;

// What counts as business of a party beyond its own opening balance: any
// approved document, voucher or ledger row that names it. Each statement
// takes the code as its one value.
QStringList historyChecks(const PartyDesc& d)
{
    // Written into the SQL as a literal so that the party code stays the only bound value and
    // hasHistory can run the statements alike.
    const QString opening = d.openingText;
    QStringList checks;
    // Tables without a status condition count with any row of the party. In the others a row whose
    // status is still 0 does not block a deletion.
    if (d.kind == PartyKind::Customer)
        checks << QStringLiteral("select kh_sn from jxc_lsxsd where kh_sn=?")
               << QStringLiteral("select kh_sn from jxc_posxsd where kh_sn=?")
               << QStringLiteral("select kh_sn from jxc_xsthd where kh_sn=? and th_status<>0")
               << QStringLiteral("select kh_sn from jxc_xsd where kh_sn=? and ls_status<>0")
               << QStringLiteral("select kh_sn from jxc_xshhd where kh_sn=? and ls_status<>0")
               << QStringLiteral("select kh_sn from jxc_khjh where kh_sn=? and jh_status<>0")
               << QStringLiteral("select kh_sn from jxc_ckd where kh_sn=? and ck_status<>0");
    else
        checks << QStringLiteral("select ghs_sn from jxc_jhd where ghs_sn=?")
               << QStringLiteral("select ghs_sn from jxc_thd where ghs_sn=? and th_status<>0")
               << QStringLiteral("select ghs_sn from jxc_cgd where ghs_sn=? and j_status<>0")
               << QStringLiteral("select ghs_sn from jxc_rkd where ghs_sn=? and rk_status<>0");
    // The coalesce makes a row without a text count as history: NULL<>'...' is not true in SQL, so
    // such a row would otherwise be overlooked. Opening rows are left out because a party that has
    // nothing else may still be deleted.
    const QString kType = QLatin1String(d.kType);
    checks << QStringLiteral("select k_ghskh from jxc_ysyfk_dj where k_type='") + kType +
                  QStringLiteral("' and k_ghskh=? and k_check<>0 and coalesce(k_djtxt,'')<>'") + opening +
                  QStringLiteral("'")
           << QStringLiteral("select k_ghskh from jxc_ysyfk where k_type='") + kType +
                  QStringLiteral("' and k_ghskh=? and coalesce(k_djtxt,'')<>'") + opening + QStringLiteral("'")
           << QStringLiteral("select ghs_sn from jxc_xjyh where ghs_sn=? and xj_chk='1' and gl_djh like '") +
                  QLatin1String(d.cashPrefix) + QStringLiteral("%'");
    return checks;
}

bool hasHistory(const PartyDesc& d, const QString& code)
{
    // The selected column is the one compared with the code, so a matching row yields the code
    // itself and a non-empty result means history. The limit is appended to the text, so a new
    // check must not end with a limit of its own.
    for (const QString& sql : historyChecks(d))
        if (!getSqlValue(sql + QStringLiteral(" limit 1"), {code}).isEmpty())
            return true;
    return false;
}

// The stored name of a party.
QString storedName(const PartyDesc& d, const QString& code)
{
    return getSqlValue(QStringLiteral("select ") + d.col("name") + QStringLiteral(" from ") +
                           QLatin1String(d.table) + QStringLiteral(" where ") + d.col("sn") + QStringLiteral("=?"),
                       {code});
}

// The checks both cards make before writing; false after a refusal or a No.
// `code` is empty on the add card.
bool checkCard(const PartyDesc& d, const PartyCard& card, const QString& code)
{
    const QString name = card.name.trimmed();
    if (name.isEmpty()) {
        prompt().information(kCaptionSystem, d.nameEmpty);
        return false;
    }
    // The modify card's amount is written only while the opening row is the
    // newest; otherwise it is not the operator's figure and is left alone.
    if ((code.isEmpty() || openingEditable(d.kind, code)) && !amountsInRange({card.amount}))
        return false;
    // Names are compared in the form in which they are stored.
    QString sql = QStringLiteral("select ") + d.col("name") + QStringLiteral(" from ") + QLatin1String(d.table) +
                  QStringLiteral(" where ") + d.col("name") + QStringLiteral("=?");
    // The search value gets the same cleaning as cardColumns gives the name; comparing the raw
    // text could miss a duplicate whose characters were changed on saving.
    SqlParams p{getSafeStrKeepSign(name)};
    // On the modify card the party itself is left out, or saving with an unchanged name would ask
    // about a duplicate each time.
    if (!code.isEmpty()) {
        sql += QStringLiteral(" and ") + d.col("sn") + QStringLiteral("<>?");
        p << code;
    }
    // A duplicate name is allowed after a Yes, so code elsewhere must not take a party name as
    // unique.
    if (!getSqlValue(sql + QStringLiteral(" limit 1"), p).isEmpty() &&
        !prompt().question(kCaptionRemind, code.isEmpty() ? d.dupAdd : d.dupModify))
        return false;
    return true;
}

// The employees' comma lists of the ticked salesmen.
std::pair<QString, QString> salesmanLists(const QStringList& names)
{
    // Both lists keep the same order and the same number of entries. A name without an employee
    // adds an empty code: A with code 01 and an unknown B give "A,B," and "01,,". Reading the
    // codes with splitNameList would drop the empty entry and shift the ones after it. If
    // employees share a name, the one with the lowest id supplies the code.
    QString n, c;
    for (const QString& name : names) {
        n += name + QLatin1Char(',');
        c += getSqlValue(QStringLiteral("select u_sn from jxc_user where u_name=? order by id limit 1"), {name}) +
             QLatin1Char(',');
    }
    return {n, c};
}

// The columns a card writes, both cards alike (type and warehouse as decided by the caller).
Columns cardColumns(const PartyDesc& d, const PartyCard& card, const QString& typeCode, const QString& typeName,
                    const QString& ckSn, const QString& ckName)
{
    const QString name = card.name.trimmed();
    QString note = card.note.trimmed();
    // The cut comes after trimming, so outer blanks do not use up the limit; a noteMax of 0 or
    // less means no cut.
    if (d.noteMax > 0)
        note = cutText(note, d.noteMax);
    // The party code and the amount are left out on purpose. partyAdd appends them for a new row,
    // while partyModify must keep the code and changes the amount through the opening balance. The
    // short code is worked out from the name on each save, so it replaces one set earlier with
    // partySetJm.
    Columns c{{d.col("name"), getSafeStrKeepSign(name)},
              {d.col("jm"), getSafeStrKeepSign(getPyJm(name))},
              {d.col("lxr"), getSafeStrKeepSign(card.lxr.trimmed())},
              {d.col("tele"), getSafeStrKeepSign(card.tele.trimmed())},
              {d.col("address"), getSafeStr(card.address.trimmed())},
              {d.col("note"), getSafeStrKeepSign(note)},
              {d.col("default"), card.isDefault ? 1 : 0},
              {d.col("forbid"), card.forbid ? 1 : 0},
              {QStringLiteral("z_name"), getSafeStrKeepSign(card.zone.trimmed())},
              {QStringLiteral("ck_sn"), ckSn},
              {QStringLiteral("ck_name"), ckName}};
    // A customer stores its type as code and name and carries the salesmen lists; a supplier has
    // only a type name.
    if (d.kind == PartyKind::Customer) {
        const auto [names, codes] = salesmanLists(card.salesmen);
        c << std::pair{QStringLiteral("kt_sn"), QVariant(typeCode)} << std::pair{QStringLiteral("kt_name"), QVariant(typeName)}
          << std::pair{QStringLiteral("kh_uname"), QVariant(names)} << std::pair{QStringLiteral("kh_usn"), QVariant(codes)};
    } else {
        c << std::pair{QStringLiteral("gt_name"), QVariant(typeName)};
    }
    return c;
}

void clearDefault(const PartyDesc& d, const PartyCard& card)
{
    // Clears the flag in the whole table, so callers must run it before they write the card's row;
    // afterwards it would wipe the flag just set. A card that is not the default leaves the
    // present default alone.
    if (card.isDefault)
        execSql(QStringLiteral("update ") + QLatin1String(d.table) + QStringLiteral(" set ") + d.col("default") +
                QStringLiteral("=0"));
}

// A zone typed on a card joins the zones.
void addCardZone(const PartyCard& card) { addZone(getSafeStrKeepSign(card.zone.trimmed())); }

QString todayDate() { return today().toString(QStringLiteral("yyyy-MM-dd")); }

// The opening rows of a party in one table.
QString openingWhere(const PartyDesc& d)
{
    // Expects the party code and then the opening text as bound values, after any values of the
    // statement placed in front of it.
    return QStringLiteral(" where k_type='") + QLatin1String(d.kType) + QStringLiteral("' and k_ghskh=? and k_djtxt=?");
}

} // namespace

const PartyDesc& partyDesc(PartyKind kind)
{
    // The values are positional and must follow the member order of PartyDesc. The opening text is
    // more than a label: it is stored in k_djtxt and compared exactly to recognise opening rows,
    // so changing it would cut off the rows already stored.
    static const PartyDesc customer{PartyKind::Customer,
                                    "jxc_khxx",
                                    "kh_",
                                    "kh",
                                    "YS",
                                    QStringLiteral("期初应收款"),
                                    QStringLiteral("客户的期初应收款"),
                                    "SK",
                                    QStringLiteral("客户名称必须填写！"),
                                    QStringLiteral("客户已经存在，确认重复添加吗？"),
                                    QStringLiteral("客户已经存在，确认可以重复吗？"),
                                    QStringLiteral("该客户已发生过业务，不能删除！"),
                                    QStringLiteral("该客户为系统内置客户，不能删除！"),
                                    QStringLiteral("您确定要删除当前客户吗！"),
                                    200};
    // The supplier side has the same layout, with its own ledger type and cash prefix and a
    // shorter note limit of 64 instead of 200.
    static const PartyDesc supplier{PartyKind::Supplier,
                                    "jxc_ghsxx",
                                    "ghs_",
                                    "ghs",
                                    "YF",
                                    QStringLiteral("期初应付款"),
                                    QStringLiteral("供货商的期初应付款"),
                                    "FK",
                                    QStringLiteral("供货商名称必须填写！"),
                                    QStringLiteral("供货商名称已经存在，确认重复添加吗？"),
                                    QStringLiteral("供货商名称已经存在，确认可以重复吗？"),
                                    QStringLiteral("该供货商已发生过业务，不能删除！"),
                                    QStringLiteral("该供货商为系统内置供货商，不能删除！"),
                                    QStringLiteral("您确定要删除当前供货商吗！"),
                                    64};
    return kind == PartyKind::Customer ? customer : supplier;
}

PartyCard partyLoad(PartyKind kind, const QString& code)
{
    const PartyDesc& d = partyDesc(kind);
    PartyCard c;
    DataSet q;
    q.open(QStringLiteral("select * from ") + QLatin1String(d.table) + QStringLiteral(" where ") + d.col("sn") +
               QStringLiteral("=?"),
           {code});
    // An unknown code gives a default card and no message; callers can't tell it from the return
    // type.
    if (q.isEmpty())
        return c;
    c.name = q.text(d.col("name"));
    c.lxr = q.text(d.col("lxr"));
    c.tele = q.text(d.col("tele"));
    c.address = q.text(d.col("address"));
    c.note = q.text(d.col("note"));
    c.zone = q.text(QStringLiteral("z_name"));
    // Read from the party's own row, not summed from the ledger.
    c.amount = q.number(d.col("lwje"));
    c.isDefault = q.flag(d.col("default"));
    c.forbid = q.flag(d.col("forbid"));
    // A loaded card counts its type as chosen even when the stored text is empty, so passing it
    // back to partyModify does not fall into the no-choice case. hasCk below does the same for the
    // warehouse.
    c.hasType = true;
    if (kind == PartyKind::Customer) {
        c.typeCode = q.text(QStringLiteral("kt_sn"));
        c.typeName = q.text(QStringLiteral("kt_name"));
        // Only the names are loaded; saving looks the employee codes up again from them.
        c.salesmen = splitNameList(q.text(QStringLiteral("kh_uname")));
    } else {
        c.typeName = q.text(QStringLiteral("gt_name"));
    }
    c.hasCk = true;
    c.ckSn = q.text(QStringLiteral("ck_sn"));
    c.ckName = q.text(QStringLiteral("ck_name"));
    return c;
}

BoundSql partyListSql(PartyKind kind)
{
    BoundSql b;
    const bool bound = warehouseBindingOn();
    if (kind == PartyKind::Customer) {
        // This is an inner join, so a customer whose kt_sn has no row in jxc_khtype does not
        // appear in the list. The alias keeps the joined type name apart from the kt_name already
        // contained in a.*.
        b.sql = QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b where a.kt_sn=b.kt_sn");
        if (bound)
            b.sql += QStringLiteral(" and ") + warehouseBindingClause(QStringLiteral("a."));
        b.orderBy = QStringLiteral("a.id");
    } else {
        b.sql = QStringLiteral("select * from jxc_ghsxx");
        // The supplier statement has no condition yet, so the binding starts with where; the
        // customer statement already has its join condition and continues with and.
        if (bound)
            b.sql += QStringLiteral(" where ") + warehouseBindingClause();
        b.orderBy = QStringLiteral("id");
    }
    // Added under the same flag as the clause, so that the statement and its bound values stay in
    // step.
    if (bound)
        b.params << warehouseBindingValue();
    return b;
}

BoundSql khCopyListSql()
{
    BoundSql b;
    if (warehouseBindingOn()) {
        b.sql = QStringLiteral("select * from jxc_khxx where ") + warehouseBindingClause();
        b.params << warehouseBindingValue();
    } else {
        b.sql = QStringLiteral("select * from jxc_khxx where kh_forbid=0");
    }
    b.orderBy = QStringLiteral("id");
    return b;
}

QString partyAdd(PartyKind kind, const PartyCard& card)
{
    const PartyDesc& d = partyDesc(kind);
    // The checks may wait for an answer from the operator, so they run before the transaction is
    // opened. The empty code passed here marks a new party.
    if (!checkCard(d, card, {}))
        return {};
    Transaction tx;
    QString typeCode = card.typeCode, typeName = card.typeName;
    // A customer without a chosen type gets the first one by id, since the join in partyListSql
    // would hide a customer without a valid type. A supplier may simply have no type.
    if (!card.hasType) {
        if (kind == PartyKind::Customer) {
            typeCode = getSqlValue(QStringLiteral("select kt_sn from jxc_khtype order by id limit 1"));
            typeName = getSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn=?"), {typeCode});
        } else {
            typeName.clear();
        }
    }
    const QString ckSn = card.hasCk ? card.ckSn : QStringLiteral("-1");
    const QString ckName = card.hasCk ? card.ckName : kAllCkItem;
    clearDefault(d, card);
    const QString code = getNewSN(QLatin1String(d.table), d.col("sn"));
    Columns cols = cardColumns(d, card, typeCode, typeName, ckSn, ckName);
    cols << std::pair{d.col("sn"), QVariant(code)} << std::pair{d.col("lwje"), QVariant(card.amount)}
         << std::pair{d.col("pl"), QVariant(0)};
    QStringList names;
    SqlParams values;
    // Names and values are filled in one pass so that the value at each position belongs to the
    // column at the same position.
    for (const auto& [c, v] : cols) {
        names << c;
        values << v;
    }
    insertRow(QLatin1String(d.table), names, values);
    addCardZone(card);
    // The row has to exist first, because writeOpeningBalance updates it by code. An amount of 0
    // writes no ledger row; openingEditable is then false and partyModify leaves the amount alone.
    // Negative amounts are written like positive ones.
    if (card.amount != 0)
        writeOpeningBalance(kind, code, card.amount, todayDate());
    tx.commit();
    return code;
}

bool partyModify(PartyKind kind, const QString& code, const PartyCard& card)
{
    const PartyDesc& d = partyDesc(kind);
    if (!checkCard(d, card, code))
        return false;
    Transaction tx;
    // Read before the update, because the old name is needed below to find the rows to rename, and
    // the old type and warehouse are needed when the card gives no choice.
    const PartyCard stored = partyLoad(kind, code);
    // The same code marks the built-in party in both tables, so this test does not depend on the
    // kind.
    const bool builtIn = code == QLatin1String("100001");
    // A list that found no item for the stored value gives no choice: the
    // stored code and name stay. The built-in party keeps its warehouse (and,
    // a customer, its type).
    const bool keepType = !card.hasType || (builtIn && kind == PartyKind::Customer);
    const bool keepCk = !card.hasCk || builtIn;
    const QString typeCode = keepType ? stored.typeCode : card.typeCode;
    const QString typeName = keepType ? stored.typeName : card.typeName;
    const QString ckSn = keepCk ? stored.ckSn : card.ckSn;
    const QString ckName = keepCk ? stored.ckName : card.ckName;
    clearDefault(d, card);
    const Columns cols = cardColumns(d, card, typeCode, typeName, ckSn, ckName);
    QStringList sets;
    SqlParams values;
    for (const auto& [c, v] : cols) {
        sets << c + QStringLiteral("=?");
        values << v;
    }
    // The code comes last because its placeholder stands in the where part, behind those of the
    // set list.
    values << code;
    execSql(QStringLiteral("update ") + QLatin1String(d.table) + QStringLiteral(" set ") +
                sets.join(QLatin1Char(',')) + QStringLiteral(" where ") + d.col("sn") + QStringLiteral("=?"),
            values);
    addCardZone(card);
    // Cleaned in the same way as the stored name. Comparing the raw text could report a rename
    // when the saved name is in fact unchanged.
    const QString newName = getSafeStrKeepSign(card.name.trimmed());
    // Name and code are both matched because a customer and a supplier can have the same code:
    // 100001 is built in for both kinds. Matching the code alone could rename rows of the other
    // kind.
    if (newName != stored.name) {
        // Only this party's rows: another partner of the same name keeps its name.
        execSql(QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_name=? and ghs_sn=?"),
                {newName, stored.name, code});
        execSql(QStringLiteral("update jxc_xjyh set ghs_name=? where ghs_name=? and ghs_sn=?"),
                {newName, stored.name, code});
    }
    // The same condition as in checkCard, where the amount's range was tested. Once a newer ledger
    // row exists, the amount on the card is ignored and the rest of the card is still saved.
    if (openingEditable(kind, code))
        modifyOpeningBalance(kind, code, card.amount);
    tx.commit();
    return true;
}

bool partyDelete(PartyKind kind, const QString& code)
{
    const PartyDesc& d = partyDesc(kind);
    // Everything but the opening balance is history that the books still
    // need; such a party stays.
    if (hasHistory(d, code)) {
        prompt().information(kCaptionSystem, d.hasBusiness);
        return false;
    }
    // History is tested first, so a built-in party with business gets the business message, and
    // this one appears only when it has none.
    if (code == QLatin1String("100001")) {
        prompt().information(kCaptionSystem, d.builtIn);
        return false;
    }
    // Asked last, when nothing else can refuse, and before the transaction so that none stays open
    // while the operator decides.
    if (!prompt().question(kCaptionRemind, d.deleteQuestion))
        return false;
    Transaction tx;
    const QString kType = QLatin1String(d.kType);
    execSql(QStringLiteral("delete from ") + QLatin1String(d.table) + QStringLiteral(" where ") + d.col("sn") +
                QStringLiteral("=?"),
            {code});
    // Beyond the opening row this also removes vouchers with k_check 0, which hasHistory does not
    // count.
    execSql(QStringLiteral("delete from jxc_ysyfk_dj where k_type=? and k_ghskh=?"), {kType, code});
    execSql(QStringLiteral("delete from jxc_ysyfk where k_type=? and k_ghskh=?"), {kType, code});
    // The cash-book rows of the party's vouchers go too; the accounts that
    // lose rows get their running balances re-chained from the first one.
    const QString cashLike = QLatin1String(d.cashPrefix) + QStringLiteral("%");
    // Filled before the delete, since afterwards no row would tell which accounts were touched or
    // from what date. Rows of one account on 3 and 9 May give a single entry starting on 3 May.
    QVector<std::pair<QString, QString>> accounts;
    {
        // The inner block ends the query's life before the delete runs on the same table.
        QSqlQuery q = prepareSql(QStringLiteral("select xj_kmmc,min(xj_rq) from jxc_xjyh where ghs_sn=? and "
                                                "gl_djh like ? group by xj_kmmc"));
        execPrepared(q, {code, cashLike});
        while (q.next())
            accounts.push_back({q.value(0).toString(), q.value(1).toString()});
    }
    // Rows of these vouchers with xj_chk '1' have already stopped the deletion in hasHistory, so
    // what goes here are the others. The prefix leaves the party's remaining cash rows in place.
    execSql(QStringLiteral("delete from jxc_xjyh where ghs_sn=? and gl_djh like ?"), {code, cashLike});
    // Must follow the delete, or the removed rows would still enter the new balances.
    for (const auto& [account, from] : accounts)
        updateXjLjje(account, from);
    tx.commit();
    return true;
}

void partySetForbid(PartyKind kind, const QString& code, bool forbid)
{
    const PartyDesc& d = partyDesc(kind);
    Transaction tx;
    // A code without a row changes nothing and is not reported to the caller.
    execSql(QStringLiteral("update ") + QLatin1String(d.table) + QStringLiteral(" set ") + d.col("forbid") +
                QStringLiteral("=? where ") + d.col("sn") + QStringLiteral("=?"),
            {forbid ? 1 : 0, code});
    tx.commit();
}

// Stores the operator's code trimmed and in capitals, so " abc " is passed on as "ABC". An empty
// text is accepted and clears the short code.
void partySetJm(PartyKind kind, const QString& code, const QString& jm)
{
    const PartyDesc& d = partyDesc(kind);
    Transaction tx;
    execSql(QStringLiteral("update ") + QLatin1String(d.table) + QStringLiteral(" set ") + d.col("jm") +
                QStringLiteral("=? where ") + d.col("sn") + QStringLiteral("=?"),
            {getSafeStrKeepSign(jm.trimmed().toUpper()), code});
    tx.commit();
}

QString writeOpeningBalance(PartyKind kind, const QString& code, double amount, const QString& date)
{
    const PartyDesc& d = partyDesc(kind);
    const QString kType = QLatin1String(d.kType);
    const QString djlx = QLatin1String(d.djlx);
    // An amount out of range gives an empty number and leaves the existing rows untouched, because
    // the test comes before the deletes.
    if (!amountsInRange({amount}))
        return {};
    Transaction tx;
    // Removes all of the party's rows of this ledger type, not just an earlier opening row. It
    // must therefore not be called for a party with real business; partyAdd calls it for a code
    // just created.
    execSql(QStringLiteral("delete from jxc_ysyfk_dj where k_type=? and k_ghskh=?"), {kType, code});
    execSql(QStringLiteral("delete from jxc_ysyfk where k_type=? and k_ghskh=?"), {kType, code});
    const QString number = getNewDjhByDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), djlx, date);
    // The voucher is stored as already checked, with the operator as checker and the opening date
    // as check date. An amount of 500 puts 500 into both k_ljje and k_yfje and leaves k_qcje at 0.
    // The text in k_djtxt is what openingEditable later looks for.
    execSql(QStringLiteral("insert into jxc_ysyfk_dj (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,"
                           "k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh,k_check,k_checker,k_chkrq) "
                           "values (?,?,?,?,0,0,0,?,?,?,?,?,?,1,?,?,1,?,?)"),
            {code, gOperatorName, getDefaultUserSn(), d.openingText, amount, amount, kType, djlx, d.openingText,
             d.openingNote, date, number, gOperatorName, date});
    // The ledger row is copied from the voucher by its number instead of being built again, so the
    // two cannot differ.
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,"
                           "k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) select k_ghskh,a_name,u_sn,k_fkfs,"
                           "k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh "
                           "from jxc_ysyfk_dj where gl_djh=?"),
            {number});
    // Brings the amount on the party's own row in line with the ledger, since partyLoad reads it
    // from there.
    execSql(QStringLiteral("update ") + QLatin1String(d.table) + QStringLiteral(" set ") + d.col("lwje") +
                QStringLiteral("=? where ") + d.col("sn") + QStringLiteral("=?"),
            {amount, code});
    tx.commit();
    return number;
}

bool openingEditable(PartyKind kind, const QString& code)
{
    const PartyDesc& d = partyDesc(kind);
    // Newest means the highest id, not the latest date. An opening row with id 10 is editable
    // until another row, say id 15, is added for the party. Without any row the result is empty,
    // differs from the text and gives false.
    return getSqlValue(QStringLiteral("select k_djtxt from jxc_ysyfk where k_type=? and k_ghskh=? order by id desc "
                                      "limit 1"),
                       {QLatin1String(d.kType), code}) == d.openingText;
}

bool modifyOpeningBalance(PartyKind kind, const QString& code, double amount)
{
    const PartyDesc& d = partyDesc(kind);
    if (!amountsInRange({amount}))
        return false;
    Transaction tx;
    // Tested again here so that a direct caller cannot change an opening balance that later rows
    // build on; false means nothing was written.
    if (!openingEditable(kind, code))
        return false;
    // The order serves both updates: the two amounts for the set part, then the code and the text
    // that openingWhere expects.
    const SqlParams p{amount, amount, code, d.openingText};
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=?,k_yfje=?") + openingWhere(d), p);
    execSql(QStringLiteral("update jxc_ysyfk_dj set k_ljje=?,k_yfje=?") + openingWhere(d), p);
    // The date of the earliest opening row is the starting point handed to updateLjje, which runs
    // after both tables hold the new amount.
    const QString from = getSqlValue(QStringLiteral("select min(k_rq) from jxc_ysyfk") + openingWhere(d),
                                     {code, d.openingText});
    updateLjje(code, QLatin1String(d.kType), from);
    tx.commit();
    return true;
}

bool khTypeRename(const QString& ktSn, const QString& text)
{
    // Blanks alone count as empty, and the refusal comes before anything is written.
    if (text.trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("级别名称必须填写！"));
        return false;
    }
    const QString newName = getSafeStr(text.trimmed());
    Transaction tx;
    // Must be read before the update, or it would equal the new name and the customers would keep
    // the old one.
    const QString oldName = getSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn=?"), {ktSn});
    execSql(QStringLiteral("update jxc_khtype set kt_name=? where kt_sn=?"), {newName, ktSn});
    // The customers of this type keep its name in step (by code: two types may share a name).
    if (newName != oldName)
        execSql(QStringLiteral("update jxc_khxx set kt_name=? where kt_sn=?"), {newName, ktSn});
    tx.commit();
    // True means that the text was accepted; a ktSn without a row also ends here, with nothing
    // changed.
    return true;
}

QString ghsCopyFromKh(const QString& khSn)
{
    DataSet kh;
    kh.open(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {khSn});
    // An unknown customer ends without a message, unlike the duplicate below, so an empty result
    // alone does not tell the caller the reason.
    if (kh.isEmpty())
        return {};
    // The name comes from the database in its stored form, so it is compared and inserted without
    // cleaning it again.
    const QString name = kh.text(QStringLiteral("kh_name"));
    // A supplier of the same name is a firm refusal here, whereas partyAdd lets the operator
    // confirm a duplicate.
    if (!getSqlValue(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_name=? limit 1"), {name}).isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("供货商已经存在！"));
        return {};
    }
    Transaction tx;
    const QString code = getNewSN(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"));
    // The customer's type name becomes the supplier's type, and the short code is worked out anew
    // from the name. Default, forbid and amount start at 0, so the customer's balance is not
    // carried over and no ledger row is written. The salesmen have no place in this table's
    // columns and are dropped.
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_note,"
                           "gt_name,z_name,ck_sn,ck_name,ghs_default,ghs_forbid,ghs_lwje,ghs_pl) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0)"),
            {code, name, getPyJm(name), kh.text(QStringLiteral("kh_lxr")), kh.text(QStringLiteral("kh_tele")),
             kh.text(QStringLiteral("kh_address")), kh.text(QStringLiteral("kh_note")),
             kh.text(QStringLiteral("kt_name")), kh.text(QStringLiteral("z_name")), kh.text(QStringLiteral("ck_sn")),
             kh.text(QStringLiteral("ck_name"))});
    tx.commit();
    return code;
}

} // namespace velko
