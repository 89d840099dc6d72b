/*
 * Describes department returns and scrap reports to the document frame and holds the SQL that
 * turns open requisition lines into return lines. bmthKind() lays the return's own rules over the
 * shared department kind. A picked line goes from the open-line query through bmthStage into
 * jxc_tempspxf2, may be changed there by bmthUpdateStaged, and reaches jxc_bmlysp through
 * bmthCommitStaged; bmthWholeReturn writes to jxc_bmlysp directly. Operators work in the
 * requisition line's unit while open, returned and written-off quantities are base quantities, so
 * the factor of deptFactorSql converts between the two.
 */
#include "production/bmthkind.h"

#include "production/deptkind.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/linewrite.h"
#include "posting/ledger.h"
#include "posting/postbmth.h"
#include "posting/postdept.h"
#include "posting/uncheck.h"
#include "platform/textcut.h"

namespace velko {

namespace {

// Built for the alias b, so a statement that embeds it must give jxc_bmlysp that alias. The value
// is a base quantity; dividing it by the line's factor gives the line's unit.
const QString kOpen = deptOpenQtySql(QStringLiteral("b"));

// An amount as the line dialogs store it: rounded with cs_zjews (after adding 0.000000001).
double lineAmount(double dj, double sl)
{
    const double v = dj * sl;
    // The small addition lifts a product that binary floating point holds just under a half step:
    // 1.005 is stored slightly below itself and would otherwise round down at two decimals. With
    // the parameter off the raw product is kept.
    return isParaOn(gCsZjews) ? roundRule(v + 0.000000001, gCsJews.toInt()) : v;
}

doc::DocKind makeDeptReturnKind()
{
    DeptKindSpec spec;
    spec.prefix = QStringLiteral("LT");
    spec.tag = QStringLiteral("bmth");
    spec.caption = QStringLiteral("部门退回");
    // Returns and scrap reports: the lists show both.
    spec.flag = -1;
    spec.partyLabel = QStringLiteral("退回部门：");
    spec.warehouseLabel = QStringLiteral("退回仓库：");
    spec.addButton = QStringLiteral("商品添加(F2)");
    spec.lineQty = QStringLiteral("退回数量");
    spec.partyAdd = QStringLiteral("添加(F8)");
    spec.summaryParty = QStringLiteral("退回单位");
    spec.summaryDate = QStringLiteral("退回日期");
    spec.logDelete = QStringLiteral("删除部门退回单：");
    // departmentKind derives the two neighbouring rights from this number: 10 for entry gives 11
    // for approval and 12 for taking an approval back.
    spec.rightEntry = 10;
    spec.printTemplate = QStringLiteral("bmthd");
    spec.printGlobal = &gPrinBmthd;
    // The spec must be complete here, because departmentKind copies its values into the kind. What
    // follows replaces or extends those defaults and so has to stay after the call.
    doc::DocKind k = departmentKind(spec);
    k.pickerCaption = QStringLiteral("退回商品添加");
    k.editorCaption = QStringLiteral("退回商品设置");
    k.pendingCaption = QStringLiteral("待审核退回单");
    k.negativeAmounts = true;
    // Its pending and approved lists show the cost its lines show, not the stored negative.
    k.dueAsLines = true;
    // Returns are picked only: no barcode panel, no Excel import.
    k.pieces.importExport = k.pieces.barcode = false;
    // Both document types share one list, so the template is chosen by number: LF takes the scrap
    // template, with or without costs, and other numbers the return template. bmthKind() is called
    // only when the lambda runs; calling it while the kind is being built would re-enter the
    // initialisation of its static.
    k.templateOf = [](const QString& djh) {
        if (djh.startsWith(QLatin1String("LF"), Qt::CaseInsensitive))
            return gCanSeeCbj ? QStringLiteral("bmbfd.fr3") : QStringLiteral("bmbfd2.fr3");
        return bmthKind().templateFile();
    };
    k.ledgerFlag = QStringLiteral("lt");
    // A scrap report is approved by its status only.
    k.post = [](const QString& djh) {
        if (djh.startsWith(QLatin1String("LF"), Qt::CaseInsensitive))
            approveBmbf(djh);
        else
            postBmth(djh);
    };
    k.unCheck = unCheckBmth;
    // Stored scrap reports come from elsewhere: their heads are not this program's sums.
    k.headFromLines = [](const QString& djh) { return !djh.startsWith(QLatin1String("LF"), Qt::CaseInsensitive); };
    // The head's total is minus its lines' cost as stored.
    k.afterSave = [](const QString& djh) {
        // Line costs are stored positive and the head negative: lines of 30 and 12.5 give -42.5,
        // and a document without lines gives 0. The status condition leaves an approved head
        // untouched.
        execSql(QStringLiteral("update jxc_bmlyd set ly_zje=-(select coalesce(sum(ly_zje),0) from jxc_bmlysp where "
                               "gl_djh=?) where gl_djh=? and ly_status=0"),
                {djh, djh});
    };
    // The lines come from requisitions of this warehouse and department.
    k.partyLockedByLines = true;
    return k;
}

QString openLineSelect()
{
    // Callers append further conditions with "and", so the text must end inside the where clause.
    // Flag and status together admit approved requisitions only. With a factor of 12, 24 base
    // units drawn, 6 returned and none written off, kysl is 1.5 and thsl 0.5.
    return QStringLiteral("select a.g_name,a.g_jm,a.gg_name,a.color_name,a.g_sccs,a.g_bz,d.u_name,b.*,%1/%2 as kysl,"
                          "coalesce(b.ly_hhsl,0)/%2 as thsl "
                          "from jxc_goods a,jxc_bmlysp b,jxc_bmlyd c,jxc_user d where a.g_jy=0 and a.g_sn<>'00000000' "
                          "and a.g_sn=b.g_sn and b.gl_djh=c.gl_djh and c.u_sn=d.u_sn and c.ly_status=1 and "
                          "c.ly_flag=1 and b.ly_flag=1 and %3")
        .arg(kOpen, deptFactorSql(QStringLiteral("b")), deptLineOpenSql(QStringLiteral("b")));
}

} // namespace

const doc::DocKind& bmthKind()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Settings that can change at run time are therefore read inside the kind's lambdas, not
    // stored in it.
    static const doc::DocKind k = makeDeptReturnKind();
    return k;
}

OpenLinesSql bmthOpenLinesSql(const QString& ckSn, const QString& deSn, const QString& gcSn, const QString& key)
{
    OpenLinesSql s;
    s.sql = openLineSelect() + QStringLiteral(" and c.ck_sn=? and c.de_sn=?");
    // Placeholders are positional: each optional condition below must append its parameters in the
    // same step as its text.
    s.params = {ckSn, deSn};
    if (!gcSn.isEmpty()) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << gcSn;
    }
    if (!key.isEmpty()) {
        s.sql += QStringLiteral(" and (upper(a.g_name) like ? or upper(a.g_jm) like ? or upper(a.g_sn) like ? or "
                                "upper(a.gg_name) like ? or upper(a.g_sptm) like ?)");
        const QString like = QLatin1Char('%') + key.toUpper() + QLatin1Char('%');
        // One value for each of the five like conditions above; a column added there needs another
        // round here.
        for (int i = 0; i < 5; ++i)
            s.params << like;
    }
    s.sql += QStringLiteral(" order by b.gl_djh,b.g_sn");
    return s;
}

double bmthOpenQty(qint64 reqId)
{
    // The flag condition keeps a return line's id from being taken for a requisition line.
    return getSqlNumber(QStringLiteral("select %1/%2 from jxc_bmlysp b where b.id=? and b.ly_flag=1")
                            .arg(kOpen, deptFactorSql(QStringLiteral("b"))),
                        {reqId});
}

QString bmthQtyRefusal(qint64 reqId, double sl)
{
    // Tested before the query, so zero and negative input never reach the database.
    if (sl <= 0)
        return QStringLiteral("数量不能为0或负数，重新输入！");
    // The tolerance lets a rounded quantity through: 5 base units of a 12-unit box are 0.41666...,
    // and a typed 0.4166667 exceeds that by about 0.00000003. An unknown requisition line has 0
    // open, so a real quantity is refused.
    if (sl > bmthOpenQty(reqId) + 0.0000001)
        return QStringLiteral("退回数量不能大于剩余数量！");
    return {};
}

double bmthUnitCost(qint64 reqId, const QString& ckSn, const QString& date)
{
    // The alias b is needed although only one table is read, because the factor expression refers
    // to it.
    const DataSet l = openQuerySelect(
        QStringLiteral("select g_sn,%1 as f from jxc_bmlysp b where id=?").arg(deptFactorSql(QStringLiteral("b"))), {reqId});
    if (l.isEmpty())
        return 0;
    // getCkCbj is asked for the base-unit cost, so a cost of 2.5 and a factor of 12 make 30 for
    // the line's unit.
    return getCkCbj(l.text(QStringLiteral("g_sn")), ckSn, date) * l.number(QStringLiteral("f"));
}

qint64 bmthStage(qint64 reqId, double sl, double dj, const QString& note, bool quick)
{
    Transaction tx;
    // Goods, unit, barcode and requisition number are copied from the requisition line itself, so
    // the caller passes only what the operator can change. The factor is kept in ts_zhdj and the
    // base quantity in ts_zsl: 2 boxes of 12 store 12 and 24. The quantity is bound twice, and
    // reqId once as text for ghs_sn and once for the where clause.
    execSql(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_sl,ts_dj,ts_zje,ts_zsl,ts_zhdj,ts_dzl,t_ph,ghs_sn,t_zp,"
                           "dw_name,g_sptm,idck,gl_djh2,a_name,a_key) select g_sn,?,?,?,?*%1,%1,0,?,?,gl_djh,dw_name,"
                           "g_sptm,%2,?,?,? from jxc_bmlysp b where id=?")
                .arg(deptFactorSql(QStringLiteral("b")), quick ? QStringLiteral("0") : QStringLiteral("coalesce(idck,0)")),
            SqlParams{sl, dj, lineAmount(dj, sl), sl, cutText(getSafeStr(note.trimmed()), 60), QString::number(reqId),
                      QString()} +
                ownParams() + SqlParams{reqId});
    // Read straight after the insert, before another insert on the connection could change it.
    const qint64 id = lastInsertId();
    tx.commit();
    return id;
}

void bmthUpdateStaged(qint64 id, double sl, double dj, const QString& note)
{
    // The base quantity uses the factor stored when the row was staged, so 3 at a factor of 12
    // gives 36 without reading the requisition again. ownRows() keeps the change to the operator's
    // own rows, and its parameters must come last.
    execSql(QStringLiteral("update jxc_tempspxf2 set ts_sl=?,ts_dj=?,ts_zje=?,ts_zsl=?*ts_zhdj,t_ph=? where id=? and ") +
                ownRows(),
            SqlParams{sl, dj, lineAmount(dj, sl), sl, cutText(getSafeStr(note.trimmed()), 60), id} + ownParams());
}

int bmthCommitStaged(const QString& djh)
{
    Transaction tx;
    // Here the staging columns get their final meaning: t_zp becomes gl_djh2, ghs_sn is cast back
    // to the number id2, and ts_zhdj becomes the factor g_zhxs. Flag -1 marks the new lines as
    // returns.
    const int n = execSqlRows(
        QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,a_key,ly_flag,t_ph,ly_hhsl,ly_qxsl,"
                       "gl_djh2,id2,g_zhxs,ly_zsl,dw_name,g_sptm,idck) select ?,ts_sl,ts_dj,ts_zje,g_sn,a_name,a_key,-1,"
                       "t_ph,0,0,t_zp,cast(ghs_sn as integer),ts_zhdj,ts_zsl,dw_name,g_sptm,coalesce(idck,0) from "
                       "jxc_tempspxf2 where ") +
            ownRows() + QStringLiteral(" order by id"),
        SqlParams{djh} + ownParams());
    // Clearing belongs to the same transaction as the copy; done apart, a failure in between could
    // leave rows that would be copied a second time.
    clearOwnRows(QStringLiteral("jxc_tempspxf2"));
    tx.commit();
    return n;
}

QString bmthWriteLine(qint64 id, double sl, double dj, const QString& note, bool pending)
{
    Transaction tx;
    const DataSet l = openQuerySelect(QStringLiteral("select gl_djh,id2 from jxc_bmlysp where id=?"), {id});
    if (l.isEmpty())
        return QStringLiteral("该商品已被删除！");
    // The number is taken from the stored line rather than from the caller, since it decides both
    // the document to lock and whether the open quantity applies.
    const QString djh = l.text(QStringLiteral("gl_djh"));
    // Under the document's lock: still pending, the line still one of its own.
    if (pending)
        if (const QString r = doc::lockPending(bmthKind(), djh, id); !r.isEmpty())
            return r;
    // A scrap report's lines need not come from a requisition line that is still open.
    if (!djh.startsWith(QLatin1String("LF"), Qt::CaseInsensitive))
        if (const QString r = bmthQtyRefusal(l.value(QStringLiteral("id2")).toLongLong(), sl); !r.isEmpty())
            return r;
    // Still needed for LF lines, which skip bmthQtyRefusal and its own test for zero.
    if (sl <= 0)
        return QStringLiteral("数量不能为0或负数，重新输入！");
    // An update has no alias, so the factor is built on the table name. The text stops before a
    // where clause because doc::updateLine is given the line's id.
    QString sql = QStringLiteral("update jxc_bmlysp set ly_sl=?,ly_dj=?,ly_zje=?,ly_zsl=?*%1,t_ph=?")
                      .arg(deptFactorSql(QStringLiteral("jxc_bmlysp")));
    SqlParams p{sl, dj, lineAmount(dj, sl), sl, cutText(getSafeStr(note.trimmed()), 60)};
    doc::updateLine(sql, p, id, pending);
    // Comes after the line is written, so that the head is worked out from the new amount, and
    // before the commit, so that both change together.
    if (pending)
        doc::updateCheckShdjYfje(bmthKind(), djh);
    tx.commit();
    return {};
}

int bmthWholeReturn(const QString& reqDjh, const QString& djh, bool replace)
{
    Transaction tx;
    // Removes only the operator's own rows under the number, before the new ones go in; afterwards
    // it would delete the fresh lines too.
    if (replace)
        execSql(QStringLiteral("delete from jxc_bmlysp where gl_djh=? and ") + ownRows(), SqlParams{djh} + ownParams());
    const QString f = deptFactorSql(QStringLiteral("b"));
    // The quantity in the line's unit, while kOpen alone fills the base quantity. With 24 base
    // units open, a factor of 12 and a price of 18.5, the new line has quantity 2, base quantity
    // 24 and amount 37.
    const QString sl = kOpen + QLatin1Char('/') + f;
    const int n = execSqlRows(
        QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,a_key,ly_flag,t_ph,ly_hhsl,ly_qxsl,"
                       "gl_djh2,id2,g_zhxs,ly_zsl,dw_name,g_sptm,idck) select ?,%1,b.ly_dj,"
                       "roundrule((%1)*b.ly_dj+0.000000001,%2),b.g_sn,?,?,-1,b.t_ph,0,0,b.gl_djh,b.id2,%3,%4,b.dw_name,"
                       "b.g_sptm,coalesce(b.idck,0) from jxc_bmlysp b,"
                       "jxc_bmlyd c where b.gl_djh=c.gl_djh and c.ly_status=1 and c.ly_flag=1 and b.ly_flag=1 and "
                       "%5 and b.gl_djh=? order by b.id")
            .arg(sl, QString::number(gCsJews.toInt()), f, kOpen, deptLineOpenSql(QStringLiteral("b"))),
        SqlParams{djh} + ownParams() + SqlParams{reqDjh});
    tx.commit();
    return n;
}

void bmthWriteOff(const QString& reqDjh)
{
    Transaction tx;
    // Sets the written-off quantity outright instead of adding to it: 24 drawn and 6 returned give
    // 18, whatever was written off before. Quantities are base quantities, with ly_sl standing in
    // where ly_zsl is null.
    execSql(QStringLiteral("update jxc_bmlysp set ly_qxsl=coalesce(ly_zsl,ly_sl)-coalesce(ly_hhsl,0) where %1 and "
                           "ly_flag=1 and gl_djh=?")
                .arg(deptLineOpenSql(QStringLiteral("jxc_bmlysp"))),
            {reqDjh});
    // Runs second to bring a negative result of the subtraction back to 0.
    execSql(QStringLiteral("update jxc_bmlysp set ly_qxsl=0 where ly_qxsl<0 and gl_djh=?"), {reqDjh});
    tx.commit();
}

} // namespace velko

namespace velko {

OpenLinesSql bmthPendingReturnsSql(const QString& from, const QString& to, const QString& dept, const QString& key)
{
    OpenLinesSql s;
    // The inner join with d drops requisitions that have no open line. Its sums cover open lines
    // only and stay in base quantities, since lines may differ in unit: 2 boxes of 12 and 5 pieces
    // count as 29.
    s.sql = QStringLiteral(
                "select a.*,c.de_name,d.zsl,d.hhsl,d.dtsl,a.ly_zje as zje,e.ck_name,f.u_name from jxc_bmlyd a,"
                "jxc_dept c,jxc_ckxx e,jxc_user f,(select m.gl_djh,sum(coalesce(m.ly_zsl,m.ly_sl)) as zsl,"
                "sum(coalesce(m.ly_hhsl,0)) as hhsl,sum(%1) as dtsl from jxc_bmlysp m,jxc_bmlyd n where "
                "m.gl_djh=n.gl_djh and n.ly_status=1 and n.ly_flag=1 and m.ly_flag=1 and %2 group by m.gl_djh) d "
                "where a.de_sn=c.de_sn and a.gl_djh=d.gl_djh and a.ck_sn=e.ck_sn and a.u_sn=f.u_sn and a.ly_status=1 "
                "and a.ly_flag=1 and a.ly_rq>=? and a.ly_rq<=? and (a.gl_djh like ? or a.ly_note like ?)")
                .arg(deptOpenQtySql(QStringLiteral("m")), deptLineOpenSql(QStringLiteral("m")));
    const QString like = QLatin1Char('%') + key + QLatin1Char('%');
    // The time is appended so that documents entered during the last day still fall within the
    // period. The key is bound twice, for number and note.
    s.params = {from, to + QStringLiteral(" 23:59:00"), like, like};
    // With the parameter on, operators see only warehouses whose ck_asn contains their number;
    // role 100001 is exempt.
    if (isParaOn(gCsCgyh) && gRoleSn != QLatin1String("100001")) {
        s.sql += QStringLiteral(" and e.ck_asn like ?");
        s.params << QLatin1Char('%') + gOperatorSn + QLatin1Char('%');
    }
    if (!dept.isEmpty()) {
        s.sql += QStringLiteral(" and c.de_name like ?");
        s.params << QLatin1Char('%') + dept + QLatin1Char('%');
    }
    s.sql += QStringLiteral(" order by a.id desc");
    return s;
}

OpenLinesSql bmthOpenLinesOfSql(const QString& reqDjh)
{
    OpenLinesSql s;
    // kysl is in the line's unit, unlike the base totals of bmthPendingReturnsSql. Approval is not
    // tested here, so the number should come from a list that has already done so.
    s.sql = QStringLiteral("select b.*,a.g_name,a.gg_name,a.color_name,%1/%2 as kysl from jxc_bmlysp b,jxc_goods a "
                           "where a.g_sn=b.g_sn and b.ly_flag=1 and %3 and b.gl_djh=? order by b.id")
                .arg(deptOpenQtySql(QStringLiteral("b")), deptFactorSql(QStringLiteral("b")),
                     deptLineOpenSql(QStringLiteral("b")));
    s.params = {reqDjh};
    return s;
}

} // namespace velko
