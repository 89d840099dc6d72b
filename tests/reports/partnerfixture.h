#pragma once
// Books for the partner-report tests: ledger rows of every partner kind as
// the approvals write them, and department documents with their ledger rows
// (the department forms being another subsystem's).
#include "reportfixture.h"

#include "reports/partnersql.h"

namespace velko::test {

// A ledger row of kind `flag` for partner ghsSn, amounts as given (signed as
// the kind stores them); gl_taxdj the total over the quantity.
struct LedgerLine {
    QString flag, djh, date, gSn, ghsSn, ghsName;
    double sl = 0, dj = 0, je = 0, taxje = 0, zcb = 0, lr = 0;
    QString ckSn = QStringLiteral("100001");
    QString uName = QStringLiteral("默认员工");
};

inline qint64 ledgerLine(const LedgerLine& l)
{
    const double zje = l.je + l.taxje;
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,gg_name,dw_name,color_name,ck_sn,"
            "ck_name,ghs_sn,ghs_name,u_name,gl_sl,gl_dj,gl_cbj,gl_zcb,gl_je,gl_taxje,gl_zje,gl_tax,gl_taxdj,gl_dzl,"
            "gl_lr,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_bz,gl_note) "
            "select ?,?,?,g_sn,g_name,g_jm,coalesce(gg_name,''),dw_name,coalesce(color_name,''),c.ck_sn,c.ck_name,?,?,?,"
            "?,?,?,?,?,?,?,0,?,1,?,0,0,0,0,0,'','' from jxc_goods, jxc_ckxx c where g_sn=? and c.ck_sn=?",
            {l.flag, l.djh, l.date, l.ghsSn, l.ghsName, l.uName, l.sl, l.dj, l.sl != 0 ? l.zcb / l.sl : 0.0, l.zcb,
             l.je, l.taxje, zje, l.sl != 0 ? zje / l.sl : 0.0, l.lr, l.gSn, l.ckSn});
    return lastInsertId();
}

// An approved department document (LY requisition, LT return, LF scrap) of
// one line, and for LY and LT its ledger row as the approval writes it.
inline void departmentDoc(const QString& djh, const QString& date, const QString& deSn, const QString& gSn,
                          double qty, double price, const QString& ckSn = QStringLiteral("100001"))
{
    const QString kind = djh.left(2);
    const int flag = kind == QLatin1String("LY") ? 1 : -1;
    const double amount = qty * price;
    execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,ly_rq,ly_zje,ly_status,ly_checker,ly_chkrq,u_sn,ly_note,"
            "ly_flag,a_name) values (?,?,?,?,?,1,'admin',?,'100001','部门单据',?,'admin')",
            {djh, ckSn, deSn, date, flag * amount, date.left(10), flag});
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_hhsl,ly_qxsl,ly_dj,ly_zje,ly_flag,ly_zsl,g_zhxs,dw_name,"
            "a_name,t_ph) values (?,?,?,0,0,?,?,?,?,1,'个','admin','')",
            {djh, gSn, qty, price, amount, flag, qty});
    if (kind == QLatin1String("LF"))
        return;
    const QString name = getSqlValue("select de_name from jxc_dept where de_sn=?", {deSn});
    LedgerLine l{kind.toLower(), djh, date, gSn, deSn, name, flag * qty, price, flag * amount, 0, flag * amount, 0,
                 ckSn};
    ledgerLine(l);
}

inline QStringList column(DataSet& ds, const char* field)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.textAt(r, field);
    return out;
}

inline void openStmt(DataSet& ds, const reports::BoundStmt& b) { ds.open(b.sql, b.params); }

} // namespace velko::test
