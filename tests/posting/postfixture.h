#pragma once
// Builders for posting tests: goods, warehouses, parties and pending
// documents written straight into a fresh account set (use with BooksTest),
// and readers for the ledger rows they produce. Header-only, so every test
// file of this folder can include it.
#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "fixture.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <vector>

namespace velko::test {

// Reloads the parameters after changing one column of jxc_xtcs.
inline void setXtcs(const QString& column, const QVariant& value)
{
    // A number column on the server holds no empty text; NULL reads the same.
    const bool empty = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    execSql(QStringLiteral("update jxc_xtcs set %1=?").arg(column),
            {empty && test::testOnServer() ? QVariant() : value});
    loadXtcs();
}

// Decimals of prices, quantities and totals in one go (totals via cs_zjews/cs_jews).
inline void setDecimals(int price, int qty, int total)
{
    execSql(QStringLiteral("update jxc_xtcs set cs_xsws=?,cs_cbjs=?,cs_zjews=?,cs_jews=?"),
            {price, qty, total == price ? 0 : 1, total});
    loadXtcs();
}

struct GoodsSpec {
    QString sn;
    QString name;
    double pjjj = 0;   // g_pjjj
    bool fixedCost = false;
    double jj = 0;     // g_jj, the fixed cost price
    QString unit = QStringLiteral("个");
};

inline void addGoods(const GoodsSpec& g)
{
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,"
                           "g_jy,dw_name,gg_name,color_name,ghs_sn,gc_cid) values (?,?,?,?,0,1,?,?,0,0,0,?,'','',"
                           "'100001',2)"),
            {g.sn, g.name.isEmpty() ? QStringLiteral("商品") + g.sn : g.name, QStringLiteral("SP"), g.jj,
             g.fixedCost ? 1 : 0, g.pjjj, g.unit});
}
inline void addGoods(const QString& sn, double pjjj = 0) { addGoods(GoodsSpec{sn, {}, pjjj}); }

inline void addWarehouse(const QString& sn, const QString& name)
{
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos,ck_asn,ck_aname) "
                           "values (?,?,'CK',0,0,'100001,','admin,')"),
            {sn, name});
}
inline void addCustomer(const QString& sn, const QString& name)
{
    execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid,ck_sn,kt_sn) "
                           "values (?,?,'KH',0,0,0,'-1','1000')"),
            {sn, name});
}
inline void addSupplier(const QString& sn, const QString& name)
{
    execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,ghs_forbid,ck_sn) "
                           "values (?,?,'GHS',0,0,0,'-1')"),
            {sn, name});
}
inline void addEmployee(const QString& sn, const QString& name)
{
    execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_jm,u_cgpl,u_xspl,u_cg,u_xs,u_kc,u_jy,ck_sn) "
                           "values (?,?,'YG',0,0,1,1,1,0,'-1')"),
            {sn, name});
}

// One document line in the line's own unit; base quantity = qty * zhxs.
struct Line {
    QString gSn;
    double qty = 0;
    double price = 0;      // unit price of the line's unit
    double cost = 0;       // sales and sales returns: cost price of the line's unit
    double zhxs = 1;
    bool moved = true;     // received / shipped (jh_rksl, ls_cksl not 0)
};

// Head fields; defaults are the built-in party, warehouse and employee.
struct Head {
    QString djh;
    QString date;                 // "yyyy-MM-dd HH:mm"
    QString party = QStringLiteral("100001");
    QString ckSn = QStringLiteral("100001");
    QString uSn = QStringLiteral("100001");
    double due = -1;              // -1: the sum of the line amounts
    double paid = 0;
    int jsfs = 1;                 // 0 = settle at the amount paid
    QString kmmc = QStringLiteral("现金");
    QString note = QStringLiteral("测试");
    double freight = 0, packing = 0;
    QString yffs = QStringLiteral("对方付运费");
    double fpje = 0;
    QString fpno;
    bool approved = false;        // written approved, for tests that do not post
};

// Status, approver and approval date the writers give a head.
inline SqlParams headStatusParams(const Head& h)
{
    if (!h.approved)
        return {0, QString(), QString()};
    return {1, gOperatorName, h.date.left(10)};
}

// The same head written approved.
inline Head approvedHead(Head h)
{
    h.approved = true;
    return h;
}

inline double lineSum(const std::vector<Line>& lines)
{
    double s = 0;
    for (const Line& l : lines)
        s += l.qty * l.price;
    return s;
}

// Writes a pending purchase receipt (jxc_jhd + jxc_jhsp); the posting approves it.
inline void writeCgjh(const Head& h, const std::vector<Line>& lines)
{
    const double due = h.due < 0 ? lineSum(lines) : h.due;
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_yhje,"
                           "j_fpno,j_fpje,j_yf,j_bzf,j_yffs,j_status,j_checker,j_chkrq,j_jsfs,j_kmmc) "
                           "values (?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?,?)"),
            SqlParams{h.djh, h.party, h.ckSn, h.date, due, h.paid, h.uSn, h.note, gOperatorName, h.fpno, h.fpje,
                      h.freight, h.packing, h.yffs}
                + headStatusParams(h) + SqlParams{h.jsfs, h.kmmc});
    for (const Line& l : lines) {
        const double zsl = l.qty * l.zhxs, je = l.qty * l.price;
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_zje,"
                               "jh_rksl,jh_qxsl,jh_zsl,jh_dzl,a_name,jh_bz) values (?,?,?,?,?,0,?,0,?,?,0,?,1,?,'')"),
                {h.djh, l.gSn, l.price, l.qty, je, l.price, je, l.moved ? zsl : 0.0, zsl, gOperatorName});
    }
}

// Writes a pending purchase return; due and paid are saved negated, as the form does.
inline void writeCgth(const Head& h, const std::vector<Line>& lines)
{
    const double due = h.due < 0 ? lineSum(lines) : h.due;
    execSql(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,th_status,"
                           "th_checker,th_chkrq,th_jsfs,th_kmmc,th_fpno,th_fpje,a_name) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            SqlParams{h.djh, h.party, h.ckSn, h.date, -due, -h.paid, h.uSn, h.note} + headStatusParams(h)
                + SqlParams{h.jsfs, h.kmmc, h.fpno, -h.fpje, gOperatorName});
    for (const Line& l : lines) {
        const double zsl = l.qty * l.zhxs, je = l.qty * l.price;
        execSql(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_dzl,th_bz,th_je,th_tax,th_taxdj,"
                               "th_taxje,th_zje,th_zsl,a_name) values (?,?,?,?,1,'',?,0,?,0,?,?,?)"),
                {h.djh, l.gSn, l.price, l.qty, je, l.price, je, zsl, gOperatorName});
    }
}

// Writes a pending sale (jxc_lsxsd + jxc_lsxssp); ls_zcb = qty * cost.
inline void writeSpxs(const Head& h, const std::vector<Line>& lines)
{
    const double due = h.due < 0 ? lineSum(lines) : h.due;
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,"
                           "ls_yhje,ls_status,ls_checker,ls_chkrq,ls_jsfs,ls_kmmc,ls_fpno,ls_fpje,ls_yf,ls_bzf,"
                           "ls_yffs,ls_lr) values (?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,0)"),
            SqlParams{h.djh, h.party, h.ckSn, h.date, due, h.paid, h.uSn, h.note, gOperatorName} + headStatusParams(h)
                + SqlParams{h.jsfs, h.kmmc, h.fpno, h.fpje, h.freight, h.packing, h.yffs});
    for (const Line& l : lines) {
        const double zsl = l.qty * l.zhxs, je = l.qty * l.price;
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_je,ls_cbj,ls_zcb,ls_cbj2,ls_tax,"
                               "ls_taxdj,ls_taxje,ls_lsj,ls_zje,ls_cksl,ls_qxsl,a_name,ls_dzl,ls_bz,ls_zsl,g_tmbz,"
                               "g_zhxs,t_zp) values (?,?,?,?,?,?,?,?,0,?,0,0,?,?,0,?,1,'',?,'',?,'')"),
                {h.djh, l.gSn, l.price, l.qty, je, l.cost, l.qty * l.cost, l.cost, l.price, je,
                 l.moved ? zsl : 0.0, gOperatorName, zsl, l.zhxs});
    }
}

// Writes a pending sales return; due and paid are saved negated.
inline void writeXsth(const Head& h, const std::vector<Line>& lines)
{
    const double due = h.due < 0 ? lineSum(lines) : h.due;
    execSql(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,th_status,"
                           "th_checker,th_chkrq,th_jsfs,th_kmmc,th_fpno,th_fpje,a_name,th_lr) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)"),
            SqlParams{h.djh, h.party, h.ckSn, h.date, -due, -h.paid, h.uSn, h.note} + headStatusParams(h)
                + SqlParams{h.jsfs, h.kmmc, h.fpno, -h.fpje, gOperatorName});
    for (const Line& l : lines) {
        const double zsl = l.qty * l.zhxs, je = l.qty * l.price;
        execSql(QStringLiteral("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_cbj,th_zcb,th_sl,th_je,th_tax,th_taxdj,"
                               "th_taxje,th_zje,th_lsj,a_name,th_dzl,th_bz,th_zsl,g_zhxs) "
                               "values (?,?,?,?,?,?,?,0,?,0,?,0,?,1,'',?,?)"),
                {h.djh, l.gSn, l.price, l.cost, l.qty * l.cost, l.qty, je, l.price, je, gOperatorName, zsl, l.zhxs});
    }
}

// Writes a pending transfer out of the head's warehouse into `ckIn`.
inline void writeKcdb(const Head& h, const QString& ckIn, const std::vector<Line>& lines)
{
    execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name,db_status,db_checker,"
                           "db_chkrq) values (?,?,?,?,'100001','',?,0,'','')"),
            {h.djh, h.ckSn, ckIn, h.date, gOperatorName});
    for (const Line& l : lines)
        execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_zsl,db_dj,db_sj,db_zje,dw_name,g_sptm,a_name,"
                               "gl_djh2,idck) values (?,?,?,?,?,0,?,'个','',?,'',0)"),
                {h.djh, l.gSn, l.qty, l.qty, l.price, l.qty * l.price, gOperatorName});
}

// Writes a pending loss ("bs") or gain ("by") of the head's warehouse.
inline void writeBsby(const char* p, const Head& h, const std::vector<Line>& lines)
{
    const QString lp = QLatin1String(p) + QLatin1Char('_');
    const QString head = QStringLiteral("jxc_%1d").arg(QLatin1String(p)), body = QStringLiteral("jxc_%1sp").arg(QLatin1String(p));
    const QString date = lp + (QLatin1String(p) == QLatin1String("bs") ? QStringLiteral("bsrq") : QStringLiteral("byrq"));
    execSql(QStringLiteral("insert into %1 (gl_djh,ck_sn,%2,u_sn,%3note,a_name,%3status,%3checker,%3chkrq) "
                           "values (?,?,?,'100001','',?,0,'','')")
                .arg(head, date, lp),
            {h.djh, h.ckSn, h.date, gOperatorName});
    for (const Line& l : lines)
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2sl,%2dj,%2zje,%2note,a_name,gl_djh2,idck) "
                               "values (?,?,?,?,?,'',?,'',0)")
                    .arg(body, lp),
                {h.djh, l.gSn, l.qty, l.price, l.qty * l.price, gOperatorName});
}

// One line of a stocktake: counted against the book quantity captured when
// the line was entered, the difference priced at dj.
struct CountLine {
    QString gSn;
    double counted = 0, book = 0, dj = 0;
};

// Writes a pending stocktake of the head's warehouse.
inline void writeKcpd(const Head& h, const std::vector<CountLine>& lines)
{
    double pd = 0, kc = 0;
    for (const CountLine& l : lines) {
        pd += l.counted;
        kc += l.book;
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,kc_zsl,pd_dj,pd_zje,a_name,gl_djh2,"
                               "pd_rkrq,idck) values (?,?,?,?,?,?,?,?,'','2026-11-01',0)"),
                {h.djh, l.gSn, l.counted, l.book, l.book, l.dj, l.dj * (l.counted - l.book), gOperatorName});
    }
    execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_sl,kc_sl,pd_rq,pd_note,pd_status,pd_checker,pd_chkrq,ck_sn,"
                           "u_sn,a_name) values (?,?,?,?,'盘点',0,'','',?,?,?)"),
            {h.djh, pd, kc, h.date, h.ckSn, h.uSn, gOperatorName});
}

// Inserts a bare stock-ledger row (for kinds without a posting here:
// transfers, losses, gains, opening stock) and returns its id.
inline qint64 addLedgerRow(const QString& flag, const QString& djh, const QString& date, const QString& gSn,
                           const QString& ckSn, double sl, double je, double dj, double zcb = 0)
{
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,"
                           "gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0)"),
            {flag, djh, date, gSn, ckSn, sl, je, je, dj, zcb, sl != 0 ? zcb / sl : 0.0});
    return lastInsertId();
}

// The running values of one ledger row.
struct LedgerState {
    double sqsl = 0, sqje = 0, kc = 0, pjjj = 0, kczje = 0;
    bool found = false;
};

inline LedgerState ledgerState(qint64 id)
{
    QSqlQuery q = prepareSql(QStringLiteral("select gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where id=?"));
    execPrepared(q, {id});
    LedgerState s;
    if (q.next()) {
        s = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
             q.value(4).toDouble(), true};
    }
    return s;
}

// Ledger row ids of a document (optionally of one goods), in id order.
inline std::vector<qint64> ledgerIds(const QString& djh, const QString& gSn = {})
{
    QSqlQuery q = prepareSql(gSn.isEmpty()
                                 ? QStringLiteral("select id from jxc_goodslist where gl_djh=? order by id")
                                 : QStringLiteral("select id from jxc_goodslist where gl_djh=? and g_sn=? order by id"));
    execPrepared(q, gSn.isEmpty() ? SqlParams{djh} : SqlParams{djh, gSn});
    std::vector<qint64> ids;
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    return ids;
}

struct StockState {
    double sl = 0, zsl = 0, xssl = 0, cbj = 0, zcb = 0;
    bool found = false;
};

inline StockState stockState(const QString& gSn, const QString& ckSn)
{
    QSqlQuery q = prepareSql(QStringLiteral("select kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb from jxc_kcsp where g_sn=? and "
                                            "ck_sn=?"));
    execPrepared(q, {gSn, ckSn});
    StockState s;
    if (q.next())
        s = {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
             q.value(4).toDouble(), true};
    return s;
}

// A whole-table fingerprint: row count and a checksum of every column, for
// "the database is unchanged" checks.
inline QString tableFingerprint(const QString& table)
{
    QSqlQuery q = prepareSql(QStringLiteral("select * from %1 order by id").arg(table));
    execPrepared(q);
    QString out;
    int rows = 0;
    while (q.next()) {
        ++rows;
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            out += q.value(i).toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return QString::number(rows) + QLatin1Char(':') + QString::number(qHash(out));
}

} // namespace velko::test
