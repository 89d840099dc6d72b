/*
 * Builds the queries for bills of materials and carries out the changes to them. In jxc_plxx a row
 * ties a product (g_sn) to a component (pl_gsn), with a quantity and a warehouse (ck_sn). The
 * query builders run nothing: they return the text and append the bound values to params in the
 * order of the question marks. The write functions run their statements at once, and the two that
 * return bool show a message and write nothing when the input is refused.
 */
#include "masterdata/bom.h"

#include "core/listwindow.h"
#include "core/oplog.h"
#include "core/safestr.h"
#include "platform/prompt.h"
#include "platform/textcut.h"

namespace velko {

QString bomProductsSql(const QString& key, SqlParams& params)
{
    // A goods row whose g_tssp is null is left out as well, because null<>0 is not true in SQL.
    QString sql = QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,id from jxc_goods where g_tssp<>0 and "
                                 "g_sn<>'00000000' and g_jy=0");
    // A key of blanks counts as no key: no condition is added and nothing is bound.
    if (!key.trimmed().isEmpty())
        sql += QStringLiteral(" and ") +
               likeAnyOf({QStringLiteral("g_sn"), QStringLiteral("g_jm"), QStringLiteral("g_name")}, key.trimmed(), params);
    return sql + QStringLiteral(" order by g_sn");
}

QString bomLinesSql(const QString& product, SqlParams& params)
{
    // The value is appended, so params must hold nothing else for this statement or the binding
    // would shift.
    params << product;
    // The inner joins drop a line whose component or warehouse code has no match. The outer join
    // to jxc_kcsp keeps a line without a stock row, and its kc_sl is then null.
    return QStringLiteral("select m.*,n.kc_sl from (select a.id,a.g_sn,a.pl_gsn,a.ck_sn,a.pl_sl,a.pl_note,a.pl_flag,"
                          "b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name,b.hj_name,b.g_sccs from jxc_plxx a,"
                          "jxc_goods b,jxc_ckxx c where a.pl_gsn=b.g_sn and a.ck_sn=c.ck_sn and a.g_sn=?) m left outer join "
                          "jxc_kcsp n on m.ck_sn=n.ck_sn and m.pl_gsn=n.g_sn order by m.id");
}

// Joins jxc_goods twice: b gives the component's data and d the product's name. A bill whose
// product code is not in jxc_goods is therefore missing from the result.
QString allBomsSql()
{
    // Columns in the order of the exported sheet.
    return QStringLiteral("select m.g_sn,m.gname,m.pl_gsn,m.g_name,m.dw_name,m.gg_name,m.pl_sl,n.kc_sl,m.ck_name,m.hj_name,"
                          "m.g_sccs,m.pl_note,m.color_name,m.g_bz,m.id from (select a.id,a.g_sn,a.pl_gsn,a.ck_sn,a.pl_sl,"
                          "a.pl_note,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name,d.g_name as gname,b.hj_name,"
                          "b.g_sccs,b.g_bz from jxc_plxx a,jxc_goods b,jxc_ckxx c,jxc_goods d where a.pl_gsn=b.g_sn and "
                          "a.ck_sn=c.ck_sn and a.g_sn=d.g_sn) m left outer join jxc_kcsp n on m.ck_sn=n.ck_sn and "
                          "m.pl_gsn=n.g_sn order by m.id");
}

QString bomCandidatesSql(const QString& product, SqlParams& params)
{
    params << product;
    // The test for null in the subquery is needed: with one null pl_gsn in the set, "not in" is
    // true for no goods and the list would come back empty.
    return QStringLiteral("select g_sn,g_name,g_jm,dw_name,gg_name,color_name from jxc_goods where g_sn<>'00000000' and "
                          "g_jy=0 and g_sn not in (select pl_gsn from jxc_plxx where g_sn=? and pl_gsn is not null) "
                          "order by g_sn");
}

void setBomProduct(const QString& gSn)
{
    execSql(QStringLiteral("update jxc_goods set g_tssp=1 where g_sn=?"), {gSn});
}

void deleteBomProduct(const QString& gSn)
{
    // Flag and bill change under one commit. Rows left behind by half a delete would still bring
    // the goods into kitListSql, which looks at bill rows and not at g_tssp.
    Transaction tx;
    execSql(QStringLiteral("update jxc_goods set g_tssp=0 where g_sn=?"), {gSn});
    execSql(QStringLiteral("delete from jxc_plxx where g_sn=?"), {gSn});
    tx.commit();
}

void clearBom(const QString& gSn) { execSql(QStringLiteral("delete from jxc_plxx where g_sn=?"), {gSn}); }

void deleteBomLine(const QString& id) { execSql(QStringLiteral("delete from jxc_plxx where id=?"), {id}); }

// Both tests are needed, since a comparison with '' does not find null.
void clearEmptyBomLines() { execSql(QStringLiteral("delete from jxc_plxx where pl_gsn='' or pl_gsn is null")); }

bool pasteBom(const QString& source, const QString& target)
{
    // Pasted onto itself, a bill lacks none of its own component codes, so the user gets a message
    // instead of a paste that does nothing.
    if (source == target) {
        prompt().information(kCaptionSystem, QStringLiteral("同一个成品或半成品不能粘贴"));
        return false;
    }
    Transaction tx;
    // With A, B and C in the source and B in the target, A and C are copied and B keeps the
    // target's own quantity and warehouse. The bound values follow the marks: the new g_sn, the
    // bill read from, the bill checked for existing components.
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,ck_sn,pl_sl,pl_note,pl_flag) select ?,pl_gsn,ck_sn,pl_sl,"
                           "pl_note,pl_flag from jxc_plxx where g_sn=? and pl_gsn not in (select pl_gsn from jxc_plxx "
                           "where g_sn=? and pl_gsn is not null) order by pl_gsn"),
            {target, source, target});
    tx.commit();
    return true;
}

bool saveBomLine(const QString& mode, const QString& product, const QString& component, const QString& rowId,
                 double quantity, const QString& ckSn, const QString& note)
{
    // Written as a negation so that NaN is refused too; quantity <= 0 would let it pass.
    if (!(quantity > 0)) {
        prompt().information(kCaptionSystem, QStringLiteral("配料数量必须大于0，重新输入！"));
        return false;
    }
    // The cut comes last, so the limit of 100 applies to the text that getSafeStr returns.
    const QString safeNote = cutText(getSafeStr(note.trimmed()), 100);
    Transaction tx;
    // Adding ignores rowId. Any other mode updates the row with that id and leaves its product,
    // component and pl_flag as they are.
    if (mode == QLatin1String("cppl_add")) {
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,pl_note,ck_sn,pl_flag) values (?,?,?,?,?,'1')"),
                {product, component, quantity, safeNote, ckSn});
    } else {
        if (mode == QLatin1String("cppl")) {
            // The old values have to be read before the update below overwrites them. The outer
            // joins still return the old quantity when the warehouse or goods row no longer
            // exists.
            DataSet old = openQuerySelect(QStringLiteral("select a.pl_sl,b.ck_name,c.g_name from jxc_plxx a left outer join "
                                                         "jxc_ckxx b on a.ck_sn=b.ck_sn left outer join jxc_goods c on "
                                                         "a.pl_gsn=c.g_sn where a.id=?"),
                                          {rowId});
            const QString newCk = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {ckSn});
            writeLog(QStringLiteral("配料编号：") + component + QStringLiteral("，配料名称：") + old.text(QStringLiteral("g_name")) +
                     QStringLiteral("，原数量：") + old.text(QStringLiteral("pl_sl")) + QStringLiteral("，原仓库：") +
                     old.text(QStringLiteral("ck_name")) + QStringLiteral("，调整为新数量：") + numText(quantity) +
                     QStringLiteral("，新仓库：") + newCk);
        }
        execSql(QStringLiteral("update jxc_plxx set pl_sl=?,pl_note=?,ck_sn=? where id=?"), {quantity, safeNote, ckSn, rowId});
    }
    tx.commit();
    return true;
}

void quickAddBomLine(const QString& product, const QString& component)
{
    // An empty id is taken to mean that there is no such warehouse.
    const QString ck = getSqlValue(QStringLiteral("select id from jxc_ckxx where ck_sn='100002'")).isEmpty()
                           ? QStringLiteral("100001")
                           : QStringLiteral("100002");
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,pl_note,ck_sn,pl_flag) values (?,?,1,'',?,'1')"),
            {product, component, ck});
}

QString kitListSql()
{
    // The subquery yields a goods once however many lines its bill has; a join would list a kit of
    // three components three times.
    return QStringLiteral("select b.g_sn,b.g_name,b.g_jm,b.gg_name,b.dw_name,b.color_name,b.g_sj,b.g_jj,b.g_pjjj from "
                          "jxc_goods b where b.g_jy=0 and b.g_sn in (select g_sn from jxc_plxx) order by b.g_sn");
}

QString kitLinesSql(const QString& kit, SqlParams& params)
{
    params << kit;
    // The stock here is g_kc of the goods row, not kc_sl of one warehouse as in bomLinesSql. The
    // warehouse table is not joined, so a line shows whatever its ck_sn is.
    return QStringLiteral("select a.id,a.pl_gsn,b.g_name,b.dw_name,b.gg_name,a.pl_sl,b.g_kc from jxc_plxx a,jxc_goods b "
                          "where a.pl_gsn=b.g_sn and a.g_sn=? order by a.id");
}

} // namespace velko
