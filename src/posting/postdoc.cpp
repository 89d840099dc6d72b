#include "posting/postdoc.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/formats.h"
#include "core/rowupdate.h"
#include "platform/clock.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/sourcelinks.h"
#include "posting/postcommon.h"
#include "posting/postlocks.h"
#include "posting/stockbook.h"
#include "posting/vouchers.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace velko {

void refuseMissingReferences(const QString& djh, const QString& lineTable, const QVector<PostReference>& refs)
{
    const QString start = QStringLiteral("单据") + djh + QStringLiteral("不能审核：");
    for (const PostReference& r : refs)
        if (getSqlValue(QStringLiteral("select %1 from %2 where %1=?").arg(r.column, r.table), {r.sn}).isEmpty())
            throw PostRefused(start + r.label + QStringLiteral("（") + r.sn + QStringLiteral("）已不存在！"));
    const QString gone = getSqlValue(QStringLiteral("select b.g_sn from %1 b where b.gl_djh=? and not exists "
                                                    "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id")
                                         .arg(lineTable),
                                     {djh});
    if (!gone.isEmpty())
        throw PostRefused(start + QStringLiteral("商品（") + gone + QStringLiteral("）已不存在！"));
}

// The approval itself, first in the posting's transaction: the (oldest)
// pending head of the number turns approved, guarded by its old status, so
// a second posting of the same document (another window, another copy of
// the program) finds nothing to approve and writes nothing.
void approvePendingHead(const QString& table, const QString& status, const QString& checker, const QString& chkrq,
                        const QString& djh, bool keepApprover)
{
    lockDocuments({djh});
    if (getSqlNumber(QStringLiteral("select count(*) from %1 where %2=1 and gl_djh=?").arg(table, status), {djh}) > 0)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("已审核，不能重复审核！"));
    const QString first = getSqlValue(
        QStringLiteral("select id from %1 where %2=0 and gl_djh=? order by id limit 1").arg(table, status), {djh});
    if (first.isEmpty())
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("不存在或不是未审核的单据，不能审核！"));
    const qint64 id = first.toLongLong();
    const QString sql = keepApprover
        ? QStringLiteral("update %1 set %2=1,%3=case when coalesce(%3,'')='' then ? else %3 end,"
                         "%4=case when coalesce(%4,'')='' then ? else %4 end where id=? and %2=0")
        : QStringLiteral("update %1 set %2=1,%3=?,%4=? where id=? and %2=0");
    const int changed = execSqlRows(sql.arg(table, status, checker, chkrq), {gOperatorName, todayText(), id});
    if (changed != 1)
        throw PostRefused(QStringLiteral("单据") + djh + QStringLiteral("已审核，不能重复审核！"));
    // Further pending copies of the number (the approving operator's own,
    // once the number clashes are settled) go, as approval always did.
    execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=?").arg(table, status), {djh});
}

QHash<qint64, LineQty> linesById(const QString& lineTable, const QString& djh, const QString& qExpr)
{
    requireSqlName(lineTable);
    QHash<qint64, LineQty> lines;
    FastStmt q(QStringLiteral("select id,g_sn,%1 from %2 where gl_djh=? and id=id2").arg(qExpr, lineTable));
    q.exec({djh});
    while (q.next())
        lines.insert(q.int64(0), {codeKey(q.text(1)), q.num(2)});
    return lines;
}

// The warehouse-weighted average cost of a goods over its stock rows; -1
// when the book quantities sum to 0.
double averageCost(FastStmt& q, const QString& gSn)
{
    q.exec({gSn});
    double avg = 0;
    if (q.next()) {
        const double zsl = q.num(1);
        avg = zsl != 0 ? std::fabs(roundRule(q.num(0) / zsl, gCsXsws)) : -1;
    }
    q.finish();
    return avg;
}

namespace {

enum class DocKind { Cgjh, Cgth, Spxs, Xsth };

// What differs between the four postings: tables, columns and texts.
struct DocDef {
    DocKind kind;
    const char* headTable;
    const char* lineTable;
    const char* partyTable; // jxc_ghsxx or jxc_khxx
    const char* partySn;    // ghs_sn or kh_sn (head and party table)
    const char* partyName;  // ghs_name or kh_name
    const char* yfje;
    const char* sfje;
    const char* fpje;
    const char* fpno;
    const char* yf;   // freight, empty when the kind has none
    const char* bzf;  // packing
    const char* yffs; // freight payer
    const char* kmmc;
    const char* note;
    const char* jsfs;
    const char* date;
    const char* partyType; // k_type, fp_type
    const char* djlx;
    QString djtxt;
    QString cashKind;
    double cashSign;
    const char* flag;
    QString logStart;
    QString feeNote; // start of the freight and packing notes
    const char* status;
    const char* checker;
    const char* chkrq;
};

const DocDef& docDef(DocKind k)
{
    static const DocDef defs[] = {
        {DocKind::Cgjh, "jxc_jhd", "jxc_jhsp", "jxc_ghsxx", "ghs_sn", "ghs_name", "j_yfje", "j_sfje", "j_fpje",
         "j_fpno", "j_yf", "j_bzf", "j_yffs", "j_kmmc", "j_note", "j_jsfs", "j_jhrq", "ghs", "CJ",
         QStringLiteral("采购进货单"), QStringLiteral("采购进货"), -1, "cj", QStringLiteral("审核采购进货单"),
         QStringLiteral("采购单"), "j_status", "j_checker", "j_chkrq"},
        {DocKind::Cgth, "jxc_thd", "jxc_thsp", "jxc_ghsxx", "ghs_sn", "ghs_name", "th_yfje", "th_sfje", "th_fpje",
         "th_fpno", "", "", "", "th_kmmc", "th_note", "th_jsfs", "th_thrq", "ghs", "CT",
         QStringLiteral("采购退货单"), QStringLiteral("采购退货"), -1, "ct", QStringLiteral("增加采购退货单"), {},
         "th_status", "th_checker", "th_chkrq"},
        {DocKind::Spxs, "jxc_lsxsd", "jxc_lsxssp", "jxc_khxx", "kh_sn", "kh_name", "ls_yfje", "ls_sfje", "ls_fpje",
         "ls_fpno", "ls_yf", "ls_bzf", "ls_yffs", "ls_kmmc", "ls_note", "ls_jsfs", "ls_xsrq", "kh", "XS",
         QStringLiteral("商品销售单"), QStringLiteral("商品销售"), 1, "xs", QStringLiteral("审核销售单"),
         QStringLiteral("销售单"), "ls_status", "ls_checker", "ls_chkrq"},
        {DocKind::Xsth, "jxc_xsthd", "jxc_xsthsp", "jxc_khxx", "kh_sn", "kh_name", "th_yfje", "th_sfje", "th_fpje",
         "th_fpno", "", "", "", "th_kmmc", "th_note", "th_jsfs", "th_xsrq", "kh", "XT",
         QStringLiteral("销售退货单"), QStringLiteral("顾客退货"), 1, "xt", QStringLiteral("审核销售退货单"), {},
         "th_status", "th_checker", "th_chkrq"},
    };
    return defs[static_cast<int>(k)];
}

QString S(const char* s) { return QString::fromLatin1(s); }

double fieldNum(const QSqlRecord& r, const char* name)
{
    const QVariant v = r.value(S(name));
    return v.isNull() ? 0.0 : v.toDouble();
}
QString fieldText(const QSqlRecord& r, const char* name) { return variantText(r.value(S(name))); }

// The head joined with its employee, party and warehouse.
struct Head {
    QString djh, date, party, partyName, uSn, uName, ckSn, ckName, account, note, jsfs, fpno, yffs;
    double due = 0, paid = 0, invoiced = 0, freight = 0, packing = 0;
    QSqlRecord joined; // the joined row as read
    bool joinedOnce = false; // no second employee, party or warehouse row of its code
};

Head readHead(const DocDef& d, const QString& djh)
{
    const QString sql = QStringLiteral("select a.*,b.u_name,c.%1,e.ck_name from %2 a,jxc_user b,%3 c,jxc_ckxx e "
                                       "where a.u_sn=b.u_sn and a.%4=c.%4 and a.ck_sn=e.ck_sn and a.gl_djh=?")
                            .arg(S(d.partyName), S(d.headTable), S(d.partyTable), S(d.partySn));
    QSqlQuery q = prepareSql(sql);
    execPrepared(q, {djh});
    if (!q.next())
        throw DbError(QStringLiteral("单据 %1 不存在，或其经手人、往来单位、仓库已被删除！").arg(djh));
    const QSqlRecord r = q.record();
    Head h;
    h.joined = r;
    h.joinedOnce = !q.next();
    h.djh = djh;
    h.date = fieldText(r, d.date);
    h.party = fieldText(r, d.partySn);
    h.partyName = fieldText(r, d.partyName);
    h.uSn = fieldText(r, "u_sn");
    h.uName = fieldText(r, "u_name");
    h.ckSn = fieldText(r, "ck_sn");
    h.ckName = fieldText(r, "ck_name");
    h.account = fieldText(r, d.kmmc);
    h.note = fieldText(r, d.note);
    h.jsfs = fieldText(r, d.jsfs);
    h.fpno = fieldText(r, d.fpno);
    h.due = fieldNum(r, d.yfje);
    h.paid = fieldNum(r, d.sfje);
    h.invoiced = fieldNum(r, d.fpje);
    if (*d.yf) {
        h.freight = fieldNum(r, d.yf);
        h.packing = fieldNum(r, d.bzf);
        h.yffs = fieldText(r, d.yffs);
    }
    return h;
}

void insertCashRow(const QString& date, const QString& djh, const QString& kind, double amount,
                   const QString& uName, const QString& partyName, const QString& partySn, const QString& ckName,
                   const QString& account, const QString& note)
{
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,"
                           "xj_kmmc,xj_note,a_name,xj_chk,xj_ljje) values (?,?,?,?,?,?,?,?,?,?,?,'1',0)"),
            {date, djh, kind, amount, uName, partyName, partySn, ckName, account, note, gOperatorName});
}

// Settlement at the amount paid: the lines were brought to the amount
// paid, so that amount is what is due.
bool settledAtPaid(const DocDef& d, const Head& h)
{
    return (d.kind == DocKind::Cgjh || d.kind == DocKind::Spxs) && h.jsfs.trimmed() == QLatin1String("0");
}

// Steps 2 to 5: cash book, party ledger, invoice register, freight and packing.
void postMoney(const DocDef& d, const Head& h)
{
    const QString type = S(d.partyType);
    // The cash or bank movement is written even when nothing was paid.
    insertCashRow(h.date, h.djh, d.cashKind, d.cashSign * h.paid, h.uName, h.partyName, h.party, h.ckName,
                  h.account, h.note);
    shiftXjLjje(h.account, h.date, h.date);

    const double due = settledAtPaid(d, h) ? h.paid : h.due;
    const double before = textNum(getLjjeAt(h.party, type, QStringLiteral("0"), h.date));
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,k_yfje,"
                           "k_type,k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) values (?,?,?,?,?,0,0,?,?,?,?,?,?,1,?,?)"),
            {h.party, gOperatorName, h.uSn, h.account, h.paid, before + due - h.paid, due, type, S(d.djlx), d.djtxt,
             h.note, h.date, h.djh});
    shiftLjje(h.party, type, h.date, h.date);

    if (isParaOn(gCsKp)) {
        double start = getFpLjje(h.party, type, QStringLiteral("0"), h.date);
        if (h.jsfs.trimmed() != QLatin1String("0"))
            start += due - h.invoiced;
        execSql(QStringLiteral("insert into jxc_fpdjb (fp_ghskh,a_name,u_sn,fp_sfje,fp_qcje,fp_ljje,fp_yfje,fp_kpje,"
                               "fp_no,fp_type,fp_djlx,fp_djtxt,fp_note,fp_flag,fp_rq,gl_djh,fp_check,fp_checker,"
                               "fp_chkrq) values (?,?,?,?,0,?,?,?,?,?,?,?,?,1,?,?,1,?,?)"),
                {h.party, gOperatorName, h.uSn, h.paid, start, due, h.invoiced, h.fpno, type, S(d.djlx), d.djtxt,
                 h.note, h.date, h.djh, gOperatorName, h.date});
        updateFpLjje(h.party, type, h.date);
    }

    if (*d.yf && h.yffs == QStringLiteral("我方付运费")) {
        bool any = false;
        const struct {
            double amount;
            QString kind, what;
        } fees[] = {{h.freight, QStringLiteral("运费"), QStringLiteral("产生的运费")},
                    {h.packing, QStringLiteral("包装费"), QStringLiteral("产生的包装费")}};
        for (const auto& f : fees) {
            if (!(f.amount > 0))
                continue;
            const QString note = d.feeNote + h.djh + f.what;
            execSql(QStringLiteral("insert into jxc_yyfy (gl_djh,fy_rq,fy_lx,fy_je,u_sn,fy_note,a_name,fy_sc,de_sn,"
                                   "fy_kmmc,fy_chk,fy_flag) values (?,?,?,?,?,?,?,?,'100001',?,'1','1')"),
                    {h.djh, h.date, f.kind, -f.amount, h.uSn, note, gOperatorName, QStringLiteral("费用"),
                     QStringLiteral("现金")});
            insertCashRow(h.date, h.djh, QStringLiteral("费用付款"), -f.amount, h.uName, h.partyName, h.party, {},
                          h.account, note);
            any = true;
        }
        if (any)
            shiftXjLjje(h.account, h.date, h.date);
    }
}

// Splits a select list at its top-level commas (none inside parentheses or quotes).
QStringList selectList(const QString& sel)
{
    QStringList out;
    int depth = 0, from = 0;
    bool quoted = false;
    for (int i = 0; i < sel.size(); ++i) {
        const QChar c = sel.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        else if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            out << sel.mid(from, i - from);
            from = i + 1;
        }
    }
    out << sel.mid(from);
    return out;
}

// Step 7's rows: per ledger column the expression it takes, over the lines
// joined with their head, goods, employee, warehouse and party. The
// expressions of gl_checker and gl_chkrq are bound values (the operator, today).
struct LedgerSource {
    QStringList cols, exprs;
    QList<QVariantList> bound; // per expression, the values its marks bind
    QString from, where;       // where binds the number

    QString expr(const char* col) const { return exprs.at(cols.indexOf(QLatin1String(col))); }
    // What the expressions of `some` bind, in their order; all of them without.
    SqlParams params(std::initializer_list<const char*> some = {}) const
    {
        SqlParams out;
        if (some.size() == 0) {
            for (const QVariantList& b : bound)
                out += b;
        }
        for (const char* col : some)
            out += bound.at(cols.indexOf(QLatin1String(col)));
        return out;
    }
};

LedgerSource ledgerSource(const DocDef& d)
{
    const QString cols = QStringLiteral(
        "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,"
        "u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,"
        "gl_chkrq,gl_sqsl,gl_sqje,gl_bz,gl_note,gl_tax,gl_taxdj,gl_taxje,gl_je,gl_lsj,gl_cbj,gl_zcb,id2,gl_djh2,"
        "gl_qxsl,idck");
    // Divisors that may be 0 or empty on a line fall back to the line's own
    // figure, so no row gets an empty price.
    const QString zhxs = QStringLiteral("coalesce(nullif(b.g_zhxs,0),1)");
    QString sel;
    switch (d.kind) {
    case DocKind::Cgjh:
        sel = QStringLiteral(
            "'cj',b.gl_djh,c.j_jhrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,"
            "case when b.jh_sl=b.jh_zsl or coalesce(b.jh_sl,0)=0 or coalesce(b.jh_zsl,0)=0 then b.jh_dj "
            "else b.jh_dj/(b.jh_zsl/b.jh_sl) end,"
            "b.jh_zsl,b.jh_zje,0,b.jh_dzl,e.u_name,b.a_name,c.ck_sn,f.ck_name,c.ghs_sn,g.ghs_name,b.jh_sl,'',0,0,"
            "coalesce(d.g_pjjj,0),b.jh_je,?,?,0,0,b.jh_bz,c.j_note,b.jh_tax,"
            "case when b.jh_zsl>0 then b.jh_zje/b.jh_zsl else 0 end,b.jh_taxje,b.jh_je,0,null,null,b.id2,"
            "b.gl_djh2,b.jh_qxsl,b.id2");
        break;
    case DocKind::Cgth:
        sel = QStringLiteral(
            "'ct',b.gl_djh,c.th_thrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,"
            "case when b.th_sl=b.th_zsl or coalesce(b.th_sl,0)=0 or coalesce(b.th_zsl,0)=0 then b.th_dj "
            "else b.th_dj/(b.th_zsl/b.th_sl) end,"
            "-b.th_zsl,-b.th_zje,0,b.th_dzl,e.u_name,b.a_name,c.ck_sn,f.ck_name,c.ghs_sn,g.ghs_name,-b.th_sl,'',0,0,"
            "coalesce(d.g_pjjj,0),0,?,?,0,0,b.th_bz,c.th_note,b.th_tax,"
            "case when b.th_zsl>0 then b.th_zje/b.th_zsl else 0 end,-b.th_taxje,-b.th_je,0,null,null,null,"
            "b.gl_djh2,null,b.idck");
        break;
    case DocKind::Spxs:
        sel = QStringLiteral(
                  "'xs',b.gl_djh,c.ls_xsrq,b.g_sn,d.g_name||coalesce(b.g_tmbz,'')||coalesce(b.t_zp,''),d.g_jm,"
                  "d.dw_name,d.gg_name,d.color_name,b.ls_dj/%1,b.ls_zsl,b.ls_zje,"
                  "coalesce(b.ls_je,0)-coalesce(b.ls_zcb,0),b.ls_dzl,e.u_name,b.a_name,c.ck_sn,f.ck_name,c.kh_sn,"
                  "g.kh_name,b.ls_sl,'',0,0,coalesce(d.g_pjjj,0),b.ls_je,?,?,0,0,b.ls_bz,c.ls_note,b.ls_tax,"
                  "b.ls_taxdj/%1,b.ls_taxje,b.ls_je,b.ls_lsj/%1,b.ls_cbj/%1,b.ls_zcb,b.id2,b.gl_djh2,b.ls_qxsl,"
                  "b.idck")
                  .arg(zhxs);
        break;
    case DocKind::Xsth:
        sel = QStringLiteral(
                  "'xt',b.gl_djh,c.th_xsrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,b.th_dj/%1,"
                  "-b.th_zsl,-b.th_zje,coalesce(b.th_zcb,0)-coalesce(b.th_je,0),b.th_dzl,e.u_name,b.a_name,c.ck_sn,"
                  "f.ck_name,c.kh_sn,g.kh_name,b.th_sl,'',0,0,coalesce(d.g_pjjj,0),0,?,?,0,0,b.th_bz,c.th_note,"
                  "b.th_tax,b.th_taxdj/%1,-b.th_taxje,-b.th_je,b.th_lsj/%1,b.th_cbj/%1,-b.th_zcb,null,b.gl_djh2,"
                  "null,b.idck")
                  .arg(zhxs);
        break;
    }
    LedgerSource src;
    src.cols = cols.split(QLatin1Char(','));
    src.exprs = selectList(sel);
    if (src.cols.size() != src.exprs.size())
        throw DbError(QStringLiteral("库存账的列与取值不符（%1）").arg(S(d.lineTable)));
    src.bound = QList<QVariantList>(src.exprs.size());
    src.bound[src.cols.indexOf(QLatin1String("gl_checker"))] = {gOperatorName};
    src.bound[src.cols.indexOf(QLatin1String("gl_chkrq"))] = {todayText()};
    src.from = QStringLiteral("%1 b,%2 c,jxc_goods d,jxc_user e,jxc_ckxx f,%3 g")
                   .arg(S(d.lineTable), S(d.headTable), S(d.partyTable));
    src.where = QStringLiteral("b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and c.u_sn=e.u_sn and c.ck_sn=f.ck_sn and "
                               "c.%1=g.%1 and b.gl_djh=?")
                    .arg(S(d.partySn));
    return src;
}

// The same rows over the lines and their goods alone, the head's values
// bound as readHead read them, where the head joins one employee, party and
// warehouse row: only the goods join then decides how many rows a line
// gives, and a server does not read the head's tables again for each line.
// Otherwise the joins as they are.
LedgerSource batchedLedgerSource(const DocDef& d, const Head& h)
{
    LedgerSource src = ledgerSource(d);
    if (!h.joinedOnce)
        return src;
    static const QRegularExpression headColumn(QStringLiteral("^([cefg])\\.(\\w+)$"));
    LedgerSource narrow = src;
    for (qsizetype i = 0; i < narrow.exprs.size(); ++i) {
        const QRegularExpressionMatch m = headColumn.match(narrow.exprs.at(i).trimmed());
        if (!m.hasMatch())
            continue;
        const QString table = m.captured(1), column = m.captured(2);
        const QString field = table == QLatin1String("c")   ? column
                              : table == QLatin1String("e") ? QStringLiteral("u_name")
                              : table == QLatin1String("f") ? QStringLiteral("ck_name")
                                                            : S(d.partyName);
        if (field != column || !h.joined.contains(field))
            return src; // a column readHead does not hold as the join would give it
        narrow.exprs[i] = QStringLiteral("?");
        narrow.bound[i] = {h.joined.value(field)};
    }
    narrow.from = QStringLiteral("%1 b,jxc_goods d").arg(S(d.lineTable));
    narrow.where = QStringLiteral("b.g_sn=d.g_sn and b.gl_djh=?");
    return narrow;
}

// The running values a walk gives a ledger row, in the order of their columns.
const char* const kRunningCols[] = {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje"};

void insertedLedgerRows(const DocDef& d, const QString& djh)
{
    if (d.kind == DocKind::Spxs)
        execSql(QStringLiteral("update jxc_goodslist set gl_lr=gl_je where g_sn='00000000' and gl_djh=?"), {djh});
}

// Step 7: one stock-ledger row per document line, lines in id order.
void insertLedgerRows(const DocDef& d, const Head& h)
{
    const LedgerSource src = ledgerSource(d);
    // A line joined to two rows of one code (a book holding doubles) gives
    // two rows: their order follows the rows' ids, not the server's plan.
    execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 where %4 "
                           "order by b.id,d.id,e.id,f.id,g.id")
                .arg(src.cols.join(QLatin1Char(',')), src.exprs.join(QLatin1Char(',')), src.from, src.where),
            {gOperatorName, todayText(), h.djh});
    insertedLedgerRows(d, h.djh);
}

// Step 7 with the running values walked before the rows exist: `lines` are
// the document's line ids in order, `walked` the values by line id (lines
// missing keep what the row is inserted with). Each line gives one row.
void insertWalkedLedgerRows(const DocDef& d, const Head& h, const std::vector<qint64>& lines,
                            const QHash<qint64, WalkRow>& walked)
{
    const LedgerSource src = batchedLedgerSource(d, h);
    QStringList withWalk = src.exprs;
    for (int k = 0; k < 5; ++k) {
        const int i = int(src.cols.indexOf(QLatin1String(kRunningCols[k])));
        withWalk[i] = QStringLiteral("coalesce(w.c%1,%2)").arg(k + 2).arg(src.exprs.at(i));
    }
    const size_t perStatement = boundRowsPerStatement(6);
    for (size_t start = 0; start < lines.size();) {
        // Consecutive lines holding at most perStatement walked ones.
        std::vector<std::vector<QVariant>> values;
        size_t end = start;
        while (end < lines.size()) {
            const auto it = walked.constFind(lines[end]);
            if (it != walked.constEnd()) {
                if (values.size() == perStatement)
                    break;
                values.push_back({lines[end], it->sqsl, it->sqje, it->p, it->q, it->v});
            }
            ++end;
        }
        const SqlParams range{lines[start], lines[end - 1]};
        if (values.empty()) {
            execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 where %4 and b.id between ? and ? "
                                   "order by b.id")
                        .arg(src.cols.join(QLatin1Char(',')), src.exprs.join(QLatin1Char(',')), src.from, src.where),
                    src.params() + SqlParams{h.djh} + range);
        } else {
            const BoundRows w = boundRows(values, 0, values.size());
            execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 left join %4 w on w.c1=b.id,%5 "
                                   "where %6 and b.id between ? and ? order by b.id")
                        .arg(src.cols.join(QLatin1Char(',')), withWalk.join(QLatin1Char(',')),
                             src.from.section(QLatin1Char(','), 0, 0), w.sql,
                             src.from.section(QLatin1Char(','), 1), src.where),
                    src.params() + w.params + SqlParams{h.djh} + range);
        }
        start = end;
    }
    insertedLedgerRows(d, h.djh);
}

struct StockRow {
    qint64 id;
    QString gSn, date;
    double sl, dj, cbj, moved;
};

// Which of the document's ledger rows move stock on hand, and by how much:
// a receipt's or sale's line moves none when none of it was received or
// shipped. The pseudo goods holds no stock: its balancing line of a return
// moves nothing, as its un-approval does not either.
class StockMoves {
public:
    StockMoves(const DocDef& d, const Head& h)
        : m_linked(d.kind == DocKind::Cgjh || d.kind == DocKind::Spxs)
    {
        if (d.kind == DocKind::Cgjh)
            m_lines = linesById(QStringLiteral("jxc_jhsp"), h.djh, QStringLiteral("case when jh_rksl=0 then 0 else jh_zsl end"));
        else if (d.kind == DocKind::Spxs)
            m_lines = linesById(QStringLiteral("jxc_lsxssp"), h.djh, QStringLiteral("case when ls_cksl=0 then 0 else ls_zsl end"));
    }
    // The quantity a row of goods gSn, line id2 and quantity sl moves; false when it moves none.
    bool moves(const QString& gSn, qint64 id2, double sl, double* moved) const
    {
        if (gSn == QLatin1String("00000000"))
            return false;
        *moved = sl;
        if (!m_linked)
            return true;
        const auto line = m_lines.constFind(id2);
        if (line == m_lines.constEnd() || line->gKey != codeKey(gSn))
            return false;
        *moved = line->q;
        return true;
    }

private:
    bool m_linked;
    QHash<qint64, LineQty> m_lines;
};

// The document's ledger rows that move stock, in id order.
std::vector<StockRow> stockRows(const DocDef& d, const Head& h)
{
    const StockMoves moves(d, h);
    FastStmt q(QStringLiteral("select id,g_sn,gl_sl,gl_dj,gl_cbj,id2,gl_kdrq from jxc_goodslist where gl_djh=? and "
                              "gl_flag='%1' and g_sn<>'00000000' order by id")
                   .arg(S(d.flag)));
    q.exec({h.djh});
    std::vector<StockRow> rows;
    while (q.next()) {
        double moved = 0;
        if (moves.moves(q.text(1), q.int64(5), q.num(2), &moved))
            rows.push_back({q.int64(0), q.text(1), q.text(6), q.num(2), q.num(3), q.num(4), moved});
    }
    return rows;
}

// Step 8 line by line, a few statements per line: the reference the
// batched posting is held to.
int postStockPerLine(const DocDef& d, const Head& h, const std::vector<StockRow>& rows)
{
    FastStmt hasStock(QStringLiteral("select 1 from jxc_kcsp where g_sn=? and ck_sn=? limit 1"));
    FastStmt insStock(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (?,?,?,?,?,?)"));
    FastStmt updStock(QStringLiteral(
        "update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+?,kc_zsl=coalesce(kc_zsl,0)+?,kc_xssl=coalesce(kc_xssl,0)+? "
        "where g_sn=? and ck_sn=?"));
    FastStmt avgQ(QStringLiteral("select sum(kc_cbj*kc_zsl),sum(kc_zsl) from jxc_kcsp where g_sn=?"));
    FastStmt updGoodsIn(QStringLiteral(
        "update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_cgpl=coalesce(g_cgpl,0)+?,g_pjjj=? where g_sn=?"));
    FastStmt updGoodsCj(QStringLiteral(
        "update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_cgpl=coalesce(g_cgpl,0)+1,g_scjj=?,ghs_sn=?,g_pjjj=? "
        "where g_sn=?"));
    FastStmt fixNegative(QStringLiteral("update jxc_goods set g_pjjj=? where g_pjjj<0 and g_sn=?"));
    FastStmt updGoodsOut(QStringLiteral(
        "update jxc_goods set g_kc=coalesce(g_kc,0)-?,g_xspl=coalesce(g_xspl,0)+1 where g_sn=?"));
    LedgerWalker walker(LedgerWalker::OncePerPair);

    const auto stock = [&](const QString& gSn, double dSl, double dZsl, double dXssl, double newSl, double newCbj,
                           double newXssl, double newZsl) {
        hasStock.exec({gSn, h.ckSn});
        const bool exists = hasStock.next();
        hasStock.finish();
        if (exists)
            updStock.exec({dSl, dZsl, dXssl, gSn, h.ckSn});
        else
            insStock.exec({newSl, newCbj, newXssl, gSn, h.ckSn, newZsl});
    };

    for (const StockRow& r : rows) {
        // Before the stock row is looked up: another PC must not insert it, nor walk, meanwhile.
        lockGoodsWarehouse(r.gSn, h.ckSn);
        switch (d.kind) {
        case DocKind::Cgjh: {
            stock(r.gSn, r.moved, r.sl, 0, r.moved, r.dj, 0, r.sl);
            walker.walk(r.id);
            const double avg = averageCost(avgQ, r.gSn);
            updGoodsCj.exec({r.moved, r.dj, h.party, avg == -1 ? r.dj : avg, r.gSn});
            fixNegative.exec({r.dj, r.gSn});
            break;
        }
        case DocKind::Cgth: {
            stock(r.gSn, r.sl, r.sl, 0, r.sl, r.dj, 0, r.sl);
            walker.walk(r.id);
            const double avg = averageCost(avgQ, r.gSn);
            updGoodsIn.exec({r.sl, -1, avg == -1 ? r.dj : avg, r.gSn});
            fixNegative.exec({r.dj, r.gSn});
            break;
        }
        case DocKind::Spxs:
            stock(r.gSn, -r.moved, -r.sl, r.sl, -r.moved, r.cbj, r.sl, -r.sl);
            updGoodsOut.exec({r.moved, r.gSn});
            walker.walk(r.id);
            break;
        case DocKind::Xsth:
            stock(r.gSn, -r.sl, -r.sl, r.sl, -r.sl, r.cbj, r.sl, -r.sl);
            updGoodsOut.exec({r.sl, r.gSn});
            walker.walk(r.id);
            break;
        }
    }
    return static_cast<int>(rows.size());
}

PostingWay gPostingWay = PostingWay::ByEngine;

// Step 8 batched: the document's stock side in a StockBook, line by line
// exactly as postStockPerLine does against the tables.
void replayStock(StockBook& book, const DocDef& d, const Head& h, const std::vector<StockRow>& rows)
{
    using G = StockBook::Goods;
    for (const StockRow& r : rows) {
        switch (d.kind) {
        case DocKind::Cgjh: {
            book.addOrMakeStock(r.gSn, h.ckSn, r.moved, r.sl, 0.0, r.moved, r.dj, 0, r.sl);
            book.walk(r.gSn, h.ckSn, r.date);
            const double avg = book.averageCost(r.gSn);
            book.eachGoods(r.gSn, [&](G& g) {
                g.add(StockBook::Kc, r.moved);
                g.add(StockBook::Cgpl, 1);
                g.set(StockBook::Scjj, r.dj);
                g.ghs = h.party;
                g.ghsDirty = true;
                g.set(StockBook::Pjjj, avg == -1 ? r.dj : avg);
                if (g.value(StockBook::Pjjj) < 0)
                    g.set(StockBook::Pjjj, r.dj);
            });
            break;
        }
        case DocKind::Cgth: {
            book.addOrMakeStock(r.gSn, h.ckSn, r.sl, r.sl, 0.0, r.sl, r.dj, 0, r.sl);
            book.walk(r.gSn, h.ckSn, r.date);
            const double avg = book.averageCost(r.gSn);
            book.eachGoods(r.gSn, [&](G& g) {
                g.add(StockBook::Kc, r.sl);
                g.add(StockBook::Cgpl, -1);
                g.set(StockBook::Pjjj, avg == -1 ? r.dj : avg);
                if (g.value(StockBook::Pjjj) < 0)
                    g.set(StockBook::Pjjj, r.dj);
            });
            break;
        }
        case DocKind::Spxs:
        case DocKind::Xsth: {
            const double moved = d.kind == DocKind::Spxs ? r.moved : r.sl;
            book.addOrMakeStock(r.gSn, h.ckSn, -moved, -r.sl, r.sl, -moved, r.cbj, r.sl, -r.sl);
            book.eachGoods(r.gSn, [&](G& g) {
                g.add(StockBook::Kc, -moved);
                g.add(StockBook::Xspl, 1);
            });
            book.walk(r.gSn, h.ckSn, r.date);
            break;
        }
        }
    }
}

// Steps 7 and 8 batched. The ledger rows are read from the lines before they
// are inserted and walked in the book with the rows already there (a new
// row comes after every row of its date: it gets the highest id), so they
// are inserted with their running values instead of rewritten after. A
// line joined to two goods, employee or party rows of one code (a book
// that holds such doubles) gives two rows the walk cannot tell apart: then
// the rows are inserted first and walked as they lie.
int postStockBatched(const DocDef& d, const Head& h)
{
    const LedgerSource src = batchedLedgerSource(d, h);
    const StockMoves moves(d, h); // read first: a server streams the rows of the select below
    FastStmt q(QStringLiteral("select b.id,%1,%2,%3,%4,%5,%6,%7,%8,%9 from %10 where %11 order by b.id")
                   .arg(src.expr("g_sn"), src.expr("gl_flag"), src.expr("gl_sl"), src.expr("gl_je"),
                        src.expr("gl_dj"), src.expr("gl_zcb"), src.expr("gl_cbj"), src.expr("id2"),
                        src.expr("gl_kdrq"))
                   .arg(src.from, src.where));
    q.exec(src.params({"g_sn", "gl_flag", "gl_sl", "gl_je", "gl_dj", "gl_zcb", "gl_cbj", "id2", "gl_kdrq"})
           + SqlParams{h.djh});
    std::vector<qint64> lines;
    std::vector<StockBook::NewRow> fresh;
    std::vector<StockRow> rows;
    QSet<qint64> seen;
    bool doubled = false;
    while (q.next()) {
        const qint64 line = q.int64(0);
        doubled = doubled || seen.contains(line);
        seen.insert(line);
        lines.push_back(line);
        StockBook::NewRow n;
        n.key = line;
        n.gSn = q.text(1);
        n.ckSn = h.ckSn;
        n.date = q.text(9);
        n.djh = h.djh;
        n.w.flag = q.text(2);
        n.w.qty = q.num(3);
        n.w.je = q.num(4);
        n.w.dj = q.num(5);
        n.w.zcb = q.num(6);
        double moved = 0;
        if (moves.moves(n.gSn, q.int64(8), n.w.qty, &moved))
            rows.push_back({-line, n.gSn, n.date, n.w.qty, n.w.dj, q.num(7), moved});
        if (n.gSn != QLatin1String("00000000"))
            fresh.push_back(std::move(n));
    }
    if (doubled) {
        insertLedgerRows(d, h);
        rows = stockRows(d, h);
        fresh.clear();
    }
    StockBook book;
    for (const StockRow& r : rows)
        book.needWalk(r.gSn, h.ckSn, r.date);
    if (!rows.empty())
        book.load();
    for (const StockBook::NewRow& n : fresh)
        book.addNewRow(n);
    replayStock(book, d, h, rows);
    if (!doubled)
        insertWalkedLedgerRows(d, h, lines, book.newRowValues());
    book.write();
    return static_cast<int>(rows.size());
}

// Whether the posting of `d` posts the quantities its lines take back to their orders.
bool takesFromOrders(const DocDef& d)
{
    return (d.kind == DocKind::Cgjh && isParaOn(gCsCs007)) || (d.kind == DocKind::Spxs && isParaOn(gCsCs008));
}

TakenFrom sourceOf(const DocDef& d) { return d.kind == DocKind::Cgjh ? TakenFrom::PurchaseOrder : TakenFrom::SalesOrder; }

// Step 11: received or shipped quantities of the source orders.
void postOrderLinks(const DocDef& d, const QString& djh)
{
    const bool cj = d.kind == DocKind::Cgjh;
    if (!takesFromOrders(d))
        return;
    const QString sel = cj ? QStringLiteral("select a.id2,c.jh_sl from jxc_cgsp a,jxc_jhsp c where a.id2=c.id3 and "
                                            "a.g_sn=c.g_sn and c.gl_djh=? order by a.id")
                           : QStringLiteral("select a.id2,c.ls_sl from jxc_xssp a,jxc_lsxssp c where a.id2=c.id3 and "
                                            "a.g_sn=c.g_sn and c.gl_djh=? order by a.id");
    std::vector<std::pair<qint64, double>> links;
    {
        QSqlQuery q = prepareSql(sel);
        execPrepared(q, {djh});
        while (q.next())
            links.emplace_back(q.value(0).toLongLong(), q.value(1).isNull() ? 0.0 : q.value(1).toDouble());
    }
    QSqlQuery add = prepareSql(cj ? QStringLiteral("update jxc_cgsp set jh_rksl=coalesce(jh_rksl,0)+? where id2=?")
                                  : QStringLiteral("update jxc_xssp set ls_cksl=coalesce(ls_cksl,0)+? where id2=?"));
    QSqlQuery done = prepareSql(cj ? QStringLiteral("update jxc_cgsp set jh_qxsl=1 where jh_rksl>=jh_sl and id=?")
                                   : QStringLiteral("update jxc_xssp set ls_dhbz=1 where ls_cksl>=ls_sl and id=?"));
    for (const auto& [id2, qty] : links) {
        execPrepared(add, {qty, id2});
        execPrepared(done, {id2});
    }
}

void approveHead(const DocDef& d, const QString& djh)
{
    // A header-change run re-posts the document under the approver and
    // date it had; its un-approval left them on the head.
    approvePendingHead(S(d.headTable), S(d.status), S(d.checker), S(d.chkrq), djh,
                       gModiDateMode == QLatin1String("jthcx"));
}

// Everything of the pending head `djh` that another posting may write as
// well, taken before the first write; the orders its lines take from.
QStringList lockDocument(const DocDef& d, const QString& djh)
{
    if (currentDialect() != SqlDialect::PostgreSQL)
        return {};
    // The document's own lock first, with the orders its lines take from, in
    // one statement: its edits, header change and deletion and those orders'
    // approval and un-approval wait for the posting, and it reads them as
    // they left them.
    const QStringList orders = takesFromOrders(d) ? sourcesOfLines(sourceOf(d), djh) : QStringList();
    lockDocuments(QStringList{djh} + orders);
    PostingLocks locks;
    QSqlQuery q = runSql(mainDb(),
                         QStringLiteral("select ck_sn,u_sn,%1,%2 from %3 where %4=0 and gl_djh=? order by id limit 1")
                             .arg(S(d.partySn), S(d.kmmc), S(d.headTable), S(d.status)),
                         {djh});
    if (!q.next())
        return orders; // approveHead refuses
    const QString ckSn = q.value(0).toString(), uSn = q.value(1).toString();
    const QString party = q.value(2).toString(), account = q.value(3).toString();
    q.finish();
    locks.goodsOfLines(S(d.lineTable), djh, ckSn)
        .party(S(d.partyType), party)
        .employee(uSn)
        .cashAccount(account);
    for (const QString& o : orders)
        locks.order(o);
    lockDocumentGoods(locks);
    return orders;
}

// One run of the posting inside the caller's transaction.
void postDocumentOnce(DocKind kind, const QString& djh)
{
    const DocDef& d = docDef(kind);
    const QStringList orders = lockDocument(d, djh);
    approveHead(d, djh);
    // A header change posts again what its un-approval took back in the same operation.
    if (takesFromOrders(d) && gModiDateMode != QLatin1String("jthcx"))
        refuseSourcesNotApproved(sourceOf(d), djh, orders);
    const Head h = readHead(d, djh);

    // Step 1: usage counters that come first.
    if (kind == DocKind::Spxs || kind == DocKind::Xsth)
        incUserXspl(h.uSn);
    else if (kind == DocKind::Cgth)
        incUserCgpl(h.uSn);

    postMoney(d, h);

    // Step 6: line preparation and head profits.
    if (kind == DocKind::Cgjh) {
        execSql(QStringLiteral("update jxc_jhsp set id2=id,jh_qxsl=0 where gl_djh=?"), {djh});
    } else if (kind == DocKind::Spxs) {
        execSql(QStringLiteral("update jxc_lsxssp set id2=id,ls_qxsl=0 where gl_djh=?"), {djh});
        const double lr = getSqlNumber(QStringLiteral("select sum(ls_je-ls_zcb) from jxc_lsxssp where gl_djh=?"), {djh});
        execSql(QStringLiteral("update jxc_lsxsd set ls_lr=? where gl_djh=?"), {lr, djh});
    } else if (kind == DocKind::Xsth) {
        const double lr = getSqlNumber(QStringLiteral("select sum(th_zcb-th_je) from jxc_xsthsp where gl_djh=?"), {djh});
        execSql(QStringLiteral("update jxc_xsthd set th_lr=? where gl_djh=?"), {lr, djh});
    }

    int n = 0;
    if (postingsBatched()) {
        n = postStockBatched(d, h);
    } else {
        insertLedgerRows(d, h);
        n = postStockPerLine(d, h, stockRows(d, h));
    }
    // A return's log counts every ledger row it wrote.
    if (kind == DocKind::Cgth || kind == DocKind::Xsth)
        n = int(getSqlNumber(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {djh}));
    writeLog(d.logStart + djh + QStringLiteral("，共") + QString::number(n) + QStringLiteral("种商品"));
    initYhspKcsp(h.date.left(7));
    if (kind == DocKind::Cgjh)
        incUserCgpl(h.uSn);
    if (kind == DocKind::Cgjh || kind == DocKind::Spxs)
        postOrderLinks(d, djh);
}

void postDocument(DocKind kind, const QString& djh)
{
    // A conflict with another PC runs the whole approval again.
    runTransaction([kind, &djh] { postDocumentOnce(kind, djh); },
                   QStringLiteral("单据") + djh + QStringLiteral("未审核，可以重新审核。"));
}

} // namespace

void postCgjh(const QString& djh) { postDocument(DocKind::Cgjh, djh); }
void postCgth(const QString& djh) { postDocument(DocKind::Cgth, djh); }
void postSpxs(const QString& djh) { postDocument(DocKind::Spxs, djh); }
void postXsth(const QString& djh) { postDocument(DocKind::Xsth, djh); }

void setPostingWay(PostingWay way) { gPostingWay = way; }

bool postingsBatched()
{
    return gPostingWay == PostingWay::ByEngine ? currentDialect() == SqlDialect::PostgreSQL
                                               : gPostingWay == PostingWay::Batched;
}

} // namespace velko
