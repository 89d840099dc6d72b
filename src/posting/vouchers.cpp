/*
 * Approves receipt and payment vouchers, keeps the stored running balances of the cash book, party
 * ledger and invoice register right, and books or takes back member points and gift money. An
 * approval turns a pending jxc_ysyfk_dj row into party-ledger and cash rows, then has the balances
 * from the voucher's date on corrected. Back-dated entries and deletions meet in shiftBalances,
 * which sums a window of dates row by row and moves the later rows by one difference. Balances
 * follow date first and id second, so reads and rewrites must keep that order. The balance
 * routines open a Transaction, so rows and balances change together.
 */
#include "posting/vouchers.h"

#include "core/runningsum.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/oplog.h"
#include "core/params.h"
#include "platform/clock.h"
#include "posting/postcommon.h"
#include "posting/postdoc.h"
#include "posting/postlocks.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velko {

namespace {

// A NULL column counts as 0, so optional amounts such as the round-off need no test of their own.
double recNum(const QSqlRecord& r, const QString& name)
{
    const QVariant v = r.value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}
QString recText(const QSqlRecord& r, const QString& name) { return variantText(r.value(name)); }

// The receipt (SK, customer) and payment (FK, supplier) sides of one voucher posting.
struct VoucherSide {
    bool customer;
    // type names the ledger a row belongs to, glFlag goes into gl_flag and cashKind into xj_dlx.
    // fkfs, djtxt and notePrefix serve the round-off entry alone, and djlx is both its kind and
    // the prefix of its number.
    QString partyTable, partySn, partyName, type, djlx, fkfs, djtxt, notePrefix, cashKind, logStart, glFlag;
    // Gives the cash row its direction: 200 is booked as 200 on a receipt and as -200 on a
    // payment.
    double cashSign;
};

// Both tables are function statics, built on first use and alive until the program ends, so
// callers may keep the reference.
const VoucherSide& side(bool customer)
{
    static const VoucherSide sk{true,
                                QStringLiteral("jxc_khxx"),
                                QStringLiteral("kh_sn"),
                                QStringLiteral("kh_name"),
                                QStringLiteral("kh"),
                                QStringLiteral("YS"),
                                QStringLiteral("应收款"),
                                QStringLiteral("增加应收款(抹零)"),
                                QStringLiteral("收款单抹零登记："),
                                QStringLiteral("收款单"),
                                QStringLiteral("审核收款，客户："),
                                QStringLiteral("xs"),
                                1};
    static const VoucherSide fk{false,
                                QStringLiteral("jxc_ghsxx"),
                                QStringLiteral("ghs_sn"),
                                QStringLiteral("ghs_name"),
                                QStringLiteral("ghs"),
                                QStringLiteral("YF"),
                                QStringLiteral("应付款"),
                                QStringLiteral("增加应付款(抹零)"),
                                QStringLiteral("付款单抹零登记："),
                                QStringLiteral("付款单"),
                                QStringLiteral("审核付款，供货商："),
                                QStringLiteral("cj"),
                                -1};
    return customer ? sk : fk;
}

// Must run inside the transaction opened by postVoucher: the voucher is marked approved first, and
// a throw further down relies on the rollback to take that mark back.
void postVoucherOnce(const VoucherSide& s, const QString& djh)
{
    // The party, cash account and goods locks are requested ahead of the first write and of the
    // balance read they protect. The voucher is read here just to learn which party and account to
    // lock; if it does not exist, the guarded update below refuses it.
    if (currentDialect() == SqlDialect::PostgreSQL) {
        PostingLocks locks;
        QSqlQuery q = runSql(mainDb(), QStringLiteral("select k_ghskh,k_fkfs from jxc_ysyfk_dj where gl_djh=?"), {djh});
        if (q.next())
            locks.party(s.type, q.value(0).toString()).cashAccount(q.value(1).toString());
        q.finish();
        lockDocumentGoods(locks);
    }
    // Approval first, guarded by the old state: a voucher approved twice
    // (two windows, two copies of the program) is refused, not paid twice.
    if (execSqlRows(QStringLiteral("update jxc_ysyfk_dj set k_check=1,k_checker=?,k_chkrq=? "
                                   "where gl_djh=? and (k_check=0 or k_check is null)"),
                    {gOperatorName, todayText(), djh})
        == 0) {
        // No row updated means either already approved or not there at all; this second look only
        // picks the message.
        const bool exists =
            !getSqlValue(QStringLiteral("select gl_djh from jxc_ysyfk_dj where gl_djh=?"), {djh}).isEmpty();
        throw PostRefused(exists ? QStringLiteral("单据") + djh + QStringLiteral("已审核，不能重复审核！")
                                 : QStringLiteral("单据") + djh + QStringLiteral("不存在，不能审核！"));
    }
    // Party table and columns differ by side and are spliced into the text, while the number stays
    // a bound value. The inner join gives no row when the operator or the party is gone, and the
    // throw then cancels the approval.
    QSqlQuery q = prepareSql(QStringLiteral("select a.*,b.u_name,c.%1 from jxc_ysyfk_dj a,jxc_user b,%2 c "
                                            "where a.u_sn=b.u_sn and a.k_ghskh=c.%3 and a.gl_djh=?")
                                 .arg(s.partyName, s.partyTable, s.partySn));
    execPrepared(q, {djh});
    if (!q.next())
        throw DbError(QStringLiteral("单据 %1 不存在，或其经手人、往来单位已被删除！").arg(djh));
    const QSqlRecord v = q.record();
    q.finish();

    const QString party = recText(v, QStringLiteral("k_ghskh"));
    const QString partyName = recText(v, s.partyName);
    const QString uName = recText(v, QStringLiteral("u_name"));
    const QString aName = recText(v, QStringLiteral("a_name"));
    const QString uSn = recText(v, QStringLiteral("u_sn"));
    const QString date = recText(v, QStringLiteral("k_rq"));
    const QString account = recText(v, QStringLiteral("k_fkfs"));
    const QString note = recText(v, QStringLiteral("k_note"));
    const double paid = recNum(v, QStringLiteral("k_sfje"));
    const double roundOff = recNum(v, QStringLiteral("k_mlje"));

    // Both sides subtract what was paid: a balance of 1000 less 300 gives 700. The figure is
    // provisional, since shiftLjje below recomputes the rows of that day.
    const double balance = textNum(getLjjeAt(party, s.type, QStringLiteral("0"), date));
    const double after = balance - paid;
    // The voucher is copied under its own number with k_ljje as the one value replaced, so a
    // column added to the ledger has to be named in both lists here.
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,"
                           "k_djlx,k_djtxt,k_note,k_flag,gl_djh2,k_ljje,k_rq,gl_djh) "
                           "select k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,k_djlx,k_djtxt,"
                           "k_note,k_flag,gl_djh2,?,k_rq,gl_djh from jxc_ysyfk_dj where gl_djh=?"),
            {after, djh});

    // A round-off becomes a ledger row of its own, with a new number and gl_djh2 pointing back to
    // the voucher. An amount of 5 is stored as k_yfje -5, while k_ljje starts equal to the
    // voucher's until the re-chain.
    if (roundOff != 0) {
        const QString djh2 = getNewDjhByDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), s.djlx, date);
        execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_ljje,"
                               "k_yfje,k_type,k_djlx,k_djtxt,k_note,k_flag,gl_djh2,k_rq,gl_djh) "
                               "values (?,?,?,?,0,0,?,?,?,?,?,?,?,1,?,?,?)"),
                {party, aName, uSn, s.fkfs, recNum(v, QStringLiteral("k_qcje")), after, -roundOff, s.type, s.djlx,
                 s.djtxt, s.notePrefix + djh, djh, date, djh2});
        // On the customer side the negative round-off also enters gl_lr, so 5 written off gives -5
        // there; on the supplier side gl_lr stays 0.
        const QString lr = s.customer ? QStringLiteral("a.k_yfje") : QStringLiteral("0");
        // Built from the round-off row just inserted, found through gl_djh2, so it has to come
        // after that insert. Quantity and price are 0: the row carries an amount without moving
        // stock.
        execSql(QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,"
                    "gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,"
                    "gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,gl_bz,gl_note,gl_tax,"
                    "gl_taxdj,gl_taxje,gl_je,gl_lsj,gl_cbj,gl_zcb,id2,gl_djh2,gl_qxsl) "
                    "select ?,a.gl_djh,a.k_rq,'00000000','优惠商品','YHSP','',0,0,a.k_yfje,%1,1,b.u_name,a.a_name,"
                    "?,?,a.k_ghskh,c.%2,'','',0,'',0,0,0,0,a.a_name,?,0,0,'',a.k_note,0,0,0,a.k_yfje,0,0,0,a.id,?,0 "
                    "from jxc_ysyfk a,jxc_user b,%3 c where a.u_sn=b.u_sn and a.k_ghskh=c.%4 and a.gl_djh2=? "
                    "order by a.id")
                    .arg(lr, s.partyName, s.partyTable, s.partySn),
                {s.glFlag, getDefaultCkSn(), getDefaultCkName(), todayText(), djh, djh});
    }

    // Voucher and round-off bear the same date, so a window of one day covers both. It runs after
    // both inserts, otherwise the later rows would miss one of the movements.
    shiftLjje(party, s.type, date, date);
    // The round-off does not reach the cash book.
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,u_name,ghs_name,ghs_sn,ck_name,xj_kmmc,"
                           "xj_note,a_name,xj_chk,xj_ljje) values (?,?,?,?,?,?,?,'',?,?,?,'1',0)"),
            {date, djh, s.cashKind, s.cashSign * paid, uName, partyName, party, account, note, aName});
    // The log names the amount received or paid: k_yfje of a receipt or
    // payment voucher is always 0.
    writeLog(s.logStart + partyName + QStringLiteral("，金额：") + numText(paid));
    // The cash row went in with xj_ljje 0 as a placeholder. This call gives it its real balance
    // and moves the later rows of the account, so it cannot precede the insert.
    shiftXjLjje(account, date, date);
}

// Makes approval, ledger, goods and cash rows stand or fall together. The text passed along tells
// the operator that the voucher is still unapproved and may be approved again.
void postVoucher(const VoucherSide& s, const QString& djh)
{
    runTransaction([&] { postVoucherOnce(s, djh); },
                   QStringLiteral("单据") + djh + QStringLiteral("未审核，可以重新审核。"));
}

// `d` as "yyyy-MM-dd".
QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

void postYskSk(const QString& djh) { postVoucher(side(true), djh); }
void postYfkFk(const QString& djh) { postVoucher(side(false), djh); }

// The last row is the latest by date, with id deciding within a day, so a back-dated row entered
// just now does not count as the current balance.
double getXjLjje(const QString& account)
{
    return getSqlNumber(QStringLiteral("select xj_ljje from jxc_xjyh where xj_chk='1' and xj_kmmc=? "
                                       "order by xj_rq desc,id desc limit 1"),
                        {account});
}

// The running balances below are rewritten after a back-dated entry: on a
// large book that is every later row of the account. A row whose stored
// balance already holds is left alone: an entry that moves nothing (a
// purchase on credit writes a cash row of 0) rewrites none of the rows after it.
void updateXjLjje(const QString& account, const QString& date)
{
    // Sums the account row by row from the date to its end, starting from the balance before that
    // date. shiftXjLjje reaches the same balances when the changed dates are known, with fewer
    // rows summed one by one.
    Transaction tx;
    const RunningBalance book = cashBookBalance(account);
    rechainBalances(book, date, balanceBefore(book, date));
    tx.commit();
}

namespace {

// The balance after the rows of [from, through], re-chained row by row from
// `start`; the rows after them moved by the difference that makes the first
// of them follow on (its stored balance less its own movement was the
// balance before it). Gives the balance after the last row of the account.
double shiftBalances(const RunningBalance& b, const QString& from, const QString& through, double start)
{
    RunningBalance window = b;
    // The upper bound is added at the end of the condition because its value is appended at the
    // end of the parameters; the two must stay in step.
    window.where = QStringLiteral("(%1) and %2<=?").arg(b.where, b.date);
    window.params << through;
    const double s = rechainBalances(window, from, start);

    // A leading minus in a movement name is its sign and not part of the column. It is cut off for
    // the select and applied again when the amounts are summed below.
    QStringList columns;
    for (const QString& m : b.movement)
        columns << (m.startsWith(QLatin1Char('-')) ? m.mid(1) : m);
    // Holds the account's own parameters followed by the window's end, the order both the select
    // and the update below expect.
    SqlParams after = b.params;
    after << through;
    QSqlQuery q = prepareSql(QStringLiteral("select %1,%2,%3 from %4 where (%5) and %2>? order by %2,id limit 1")
                                 .arg(b.balance, b.date, columns.join(QLatin1Char(',')), b.table, b.where));
    execPrepared(q, after);
    // With no row after the window, its closing balance is already the account's last one.
    if (!q.next())
        return s;
    const QString next = q.value(1).toString();
    if (q.value(0).isNull()) {
        q.finish();
        return rechainBalances(b, next, s); // nothing to move from: summed row by row
    }
    // Summed as the re-chain sums a row: (a + b) - c, NULL as 0.
    const auto amount = [&q](int i) { return q.value(i).isNull() ? 0.0 : q.value(i).toDouble(); };
    double m = 0;
    for (int i = 0; i < b.movement.size(); ++i) {
        const double x = amount(2 + i);
        m = i == 0 ? (b.movement[i].startsWith(QLatin1Char('-')) ? -x : x)
                   : (b.movement[i].startsWith(QLatin1Char('-')) ? m - x : m + x);
    }
    // Say the next row stores 130 and its own movement is 30: it was built on 100. If the window
    // now closes at 80, that row and the ones after it move by -20.
    const double before = amount(0) - m;
    q.finish();
    // Rounded, so an entry that moves nothing rewrites nothing, and each row
    // moves by the amount itself rather than by the float noise of a difference.
    const double delta = roundRule(s - before, 8);
    if (delta != 0) {
        SqlParams shift{delta};
        shift += after;
        execSql(QStringLiteral("update %1 set %2=%2+? where (%3) and %4>?").arg(b.table, b.balance, b.where, b.date),
                shift);
    }
    // Read back after the move, so the caller gets the closing balance as stored; shiftLjje hands
    // it on to the party.
    return getSqlNumber(QStringLiteral("select %1 from %2 where (%3) order by %4 desc,id desc limit 1")
                            .arg(b.balance, b.table, b.where, b.date),
                        b.params);
}

} // namespace

void shiftXjLjje(const QString& account, const QString& from, const QString& through)
{
    Transaction tx;
    const RunningBalance book = cashBookBalance(account);
    // A `through` earlier than `from` is raised to `from`. Otherwise the first row after the
    // window could lie before `from`, and the difference would be measured at the wrong place.
    shiftBalances(book, from, std::max(from, through), balanceBefore(book, from));
    tx.commit();
}

// Works as shiftXjLjje does for the cash book, and also stores the closing balance with the party,
// so the ledger and the party's own figure change in one transaction.
void shiftLjje(const QString& code, const QString& kind, const QString& from, const QString& through)
{
    Transaction tx;
    const RunningBalance ledger = partyLedgerBalance(code, kind);
    storePartyBalance(code, kind, shiftBalances(ledger, from, std::max(from, through), balanceBefore(ledger, from)));
    tx.commit();
}

// `where` is pasted into both a grouped select and a delete with the same parameters, so it must
// be valid in each and its placeholders must match params in number and order.
void deleteCashRows(const QString& where, const SqlParams& params)
{
    Transaction tx;
    // Account, first date and last date of the rows to go. They are collected before the delete,
    // because afterwards nothing shows which balances were touched.
    std::vector<std::array<QString, 3>> accounts;
    {
        QSqlQuery q = prepareSql(
            QStringLiteral("select xj_kmmc,min(xj_rq),max(xj_rq) from jxc_xjyh where %1 group by xj_kmmc").arg(where));
        execPrepared(q, params);
        while (q.next())
            accounts.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }
    execSql(QStringLiteral("delete from jxc_xjyh where ") + where, params);
    // If rows of 3 March and 7 March go, the rows between them lose one amount and those after
    // lose both. Hence the window from first to last date is summed row by row, and only the rest
    // moves by a single difference.
    for (const auto& a : accounts)
        shiftXjLjje(a[0], a[1], a[2]);
    tx.commit();
}

// The party counterpart of deleteCashRows. Rows are grouped by code and by k_type, since each pair
// has a running balance of its own; when nothing matches, no balance is touched.
void deletePartyRows(const QString& where, const SqlParams& params)
{
    Transaction tx;
    std::vector<std::array<QString, 4>> parties;
    {
        QSqlQuery q = prepareSql(
            QStringLiteral("select k_ghskh,k_type,min(k_rq),max(k_rq) from jxc_ysyfk where %1 group by k_ghskh,k_type")
                .arg(where));
        execPrepared(q, params);
        while (q.next())
            parties.push_back(
                {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }
    execSql(QStringLiteral("delete from jxc_ysyfk where ") + where, params);
    for (const auto& p : parties)
        shiftLjje(p[0], p[1], p[2], p[3]);
    tx.commit();
}

double getFpLjje(const QString& party, const QString& type, const QString& id, const QString& date)
{
    // A blank id is treated as "0" and asks for the balance after the last checked row up to and
    // including the date. Any other id limits the search to rows with a smaller id.
    const QString key = id.trimmed().isEmpty() ? QStringLiteral("0") : id.trimmed();
    if (key == QLatin1String("0"))
        return getSqlNumber(QStringLiteral("select fp_ljje from jxc_fpdjb where fp_check<>0 and fp_type=? and "
                                           "fp_ghskh=? and fp_rq<=? order by fp_rq desc,id desc limit 1"),
                            {type, party, date});
    return getSqlNumber(QStringLiteral("select fp_ljje from jxc_fpdjb where fp_check<>0 and fp_type=? and "
                                       "fp_ghskh=? and fp_rq<=? and id<? order by fp_rq desc,id desc limit 1"),
                        {type, party, date, key.toLongLong()});
}

void updateFpLjje(const QString& party, const QString& type, const QString& date)
{
    Transaction tx;
    // Strictly before the date, since the rows of that date are themselves summed again; including
    // them would count their movements twice.
    const double start = getSqlNumber(QStringLiteral("select fp_ljje from jxc_fpdjb where fp_check<>0 and fp_type=? and "
                                                     "fp_ghskh=? and fp_rq<? order by fp_rq desc,id desc limit 1"),
                                      {type, party, date});
    // Each row adds fp_qcje and fp_yfje and takes off fp_kpje: from 100, a row with 0, 50 and 20
    // stores 130. Unchecked rows neither count nor get a balance.
    rechainBalances({QStringLiteral("jxc_fpdjb"), QStringLiteral("fp_ljje"), QStringLiteral("fp_rq"),
                     {QStringLiteral("fp_qcje"), QStringLiteral("fp_yfje"), QStringLiteral("-fp_kpje")},
                     QStringLiteral("fp_check<>0 and fp_type=? and fp_ghskh=?"), {type, party}},
                    date, start);
    tx.commit();
}

// Both limits are inclusive, so a total on the border of two ranges fits both and the lower id
// wins. A total outside every range gets "100001".
QString getHyLevel(double points)
{
    const QString v =
        getSqlValue(QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"),
                    {points, points});
    return v.isEmpty() ? QStringLiteral("100001") : v;
}

void updateHyYe(const QString& hySn)
{
    if (!isParaOn(gJfYelj))
        return;
    const QString per = gJfMfje.trimmed();
    if (per.isEmpty() || per == QLatin1String("0"))
        return;
    // Cut to a whole number because the remainder below is an integer operation: "100.5" works as
    // 100.
    const qint64 unit = static_cast<qint64>(std::trunc(textNum(per)));
    if (unit == 0)
        return; // a fraction below one point's worth has no remainder to keep
    const qint64 total = static_cast<qint64>(
        std::trunc(getSqlNumber(QStringLiteral("select hy_zje from jxc_hyxx where hy_sn=?"), {hySn})));
    // With a unit of 100, a total of 1234 leaves 34. The remainder keeps the sign of the total, so
    // -30 leaves -30.
    execSql(QStringLiteral("update jxc_hyxx set hy_ye=? where hy_sn=?"), {static_cast<double>(total % unit), hySn});
}

// Takes back the member effects of a sale ("unXS") or a sales return ("unXT"); any other mode
// returns before the database is touched. The steps build on each other: totals first, then the
// level from the new points, then the remainder from the new hy_zje.
void postHyxf(const QString& djh, const QString& hySn, const QString& mode)
{
    if (mode != QLatin1String("unXS") && mode != QLatin1String("unXT"))
        return;
    Transaction tx;
    QSqlQuery q = prepareSql(QStringLiteral("select pos_czk,pos_yfje,pos_xsrq,pos_jfye,pos_bcjf from jxc_posxsd "
                                            "where gl_djh=?"));
    execPrepared(q, {djh});
    // These stay 0 when the document has no jxc_posxsd row, so the member's amounts and points
    // then do not change.
    double C = 0, Y = 0, J = 0, E = 0;
    QString saleDate;
    if (q.next()) {
        auto n = [&](int i) { return q.value(i).isNull() ? 0.0 : textNum(q.value(i).toString()); };
        C = n(0);
        Y = n(1);
        saleDate = q.value(2).toString();
        J = n(3);
        // Points are whole numbers here: 12.7 takes back 12.
        E = std::trunc(n(4));
    }
    q.finish();

    if (mode == QLatin1String("unXS")) {
        // hy_zhje gets pos_czk back and loses pos_jfye: with 50 and 8 it rises by 42. The coalesce
        // matters because one NULL operand would turn the whole sum into NULL.
        execSql(QStringLiteral("update jxc_hyxx set hy_zjf=coalesce(hy_zjf,0)-?,hy_jf=coalesce(hy_jf,0)-?,"
                               "hy_zje=coalesce(hy_zje,0)-?,hy_cs=coalesce(hy_cs,0)-1,"
                               "hy_zhje=coalesce(hy_zhje,0)+?-? where hy_sn=?"),
                {E, E, Y, C, J, hySn});
        // Only the date part is parsed. A date that cannot be read makes `current` false for both
        // plans, so no plan row is reopened.
        const QDate sale = QDate::fromString(saleDate.left(10), QStringLiteral("yyyy-MM-dd"));
        const QDate today = velko::today();
        // Monthly (-2) and daily (-4) consumption gifts of the sale's period
        // are taken back when this was the member's only sale in it.
        struct Plan {
            // gift is the hs_zsfs code of a gift already booked, plan the code of the row that
            // still holds the money to give. back is the date in the previous period that the plan
            // row returns to.
            int gift, plan;
            QString unit;
            QString period;
            bool current;
            QString back;
        };
        const Plan plans[] = {
            {-2, 2, QStringLiteral("m"), saleDate.left(7), sale.isValid() && sale.year() == today.year()
                                                                 && sale.month() == today.month(),
             dateText(today.addMonths(-1))},
            {-4, 4, QStringLiteral("d"), saleDate.left(10), sale.isValid() && sale == today, dateText(today.addDays(-1))},
        };
        for (const Plan& p : plans) {
            // The period is matched as the start of the date text: 7 characters for a month such
            // as 2024-05, 10 for a day.
            const QString giftId = getSqlValue(
                QStringLiteral("select id from jxc_hyxf where hs_zsfs=? and substr(xf_zsrq,1,%1)=? and hy_sn=? order by id "
                               "limit 1")
                    .arg(p.unit == QLatin1String("m") ? 7 : 10),
                {p.gift, p.period, hySn});
            if (giftId.isEmpty())
                continue;
            // The sale being undone must still be in jxc_posxsd: it is counted too, so exactly 1
            // means there was no other sale in the period and the gift has lost its ground.
            const QString count = getSqlValue(
                QStringLiteral("select count(*) from jxc_posxsd where datediff(?,pos_xsrq,?)=0 and hy_sn=?"),
                {p.unit, saleDate, hySn});
            if (count != QLatin1String("1"))
                continue;
            // The amount is needed for the member's balance and has to be read before its row is
            // deleted.
            const double je = getSqlNumber(QStringLiteral("select xf_je from jxc_hyxf where id=?"), {giftId.toLongLong()});
            execSql(QStringLiteral("delete from jxc_hyxf where id=?"), {giftId.toLongLong()});
            execSql(QStringLiteral("update jxc_hyxx set hy_zhje=coalesce(hy_zhje,0)-? where hy_sn=?"), {je, hySn});
            // In the running period the instalment also returns to the plan: 300 left with 100 per
            // period becomes 400, and the earlier date makes this period open again for a new
            // sale. Gifts of past periods are withdrawn without that.
            if (p.current)
                execSql(QStringLiteral("update jxc_hyxf set xf_zsrq=?,hs_zsje=coalesce(hs_zsje,0)+coalesce(hs_myje,0) "
                                       "where hs_zsfs=? and datediff(?,xf_zsrq,?)=0 and hy_sn=?"),
                        {p.back, p.plan, p.unit, saleDate, hySn});
        }
    } else {
        // The same arithmetic as for a sale, except that hy_cs goes up by one and the period gifts
        // are left alone.
        execSql(QStringLiteral("update jxc_hyxx set hy_zjf=coalesce(hy_zjf,0)-?,hy_jf=coalesce(hy_jf,0)-?,"
                               "hy_zje=coalesce(hy_zje,0)-?,hy_cs=coalesce(hy_cs,0)+1,"
                               "hy_zhje=coalesce(hy_zhje,0)+?-? where hy_sn=?"),
                {E, E, Y, C, J, hySn});
    }

    // The level follows the points just changed, so this comes after the update. A total that
    // truncates to 0 leaves the level as it is.
    const double points = std::trunc(getSqlNumber(QStringLiteral("select hy_zjf from jxc_hyxx where hy_sn=?"), {hySn}));
    if (points != 0)
        execSql(QStringLiteral("update jxc_hyxx set hl_sn=? where hy_sn=?"), {getHyLevel(points), hySn});
    updateHyYe(hySn);
    tx.commit();
}

namespace {

// One plan of periodic gifts: plan 1 monthly, plan 3 daily.
void bookPeriodGifts(int plan, const QString& unit, const QString& T, const QString& X, const QString& noteText,
                     const QString& noteUnit, const QString& state, int* k0Out)
{
    // The largest number of periods any row is behind, looking only at rows that can still pay at
    // least one instalment. It sets where the loop below starts.
    const int k0 = static_cast<int>(getSqlNumber(
        QStringLiteral("select max(datediff(?,xf_zsrq,?)) from jxc_hyxf where hs_zsfs=? and hs_zsje>=hs_myje and "
                       "datediff(?,xf_zsrq,?)>=1"),
        {unit, T, plan, unit, T}));
    if (k0Out)
        *k0Out = k0;
    // Counting down gives each row the most periods that are both due and covered. With 5 periods
    // due, 300 left and 100 per period, passes 5 and 4 skip the row and pass 3 books 300. Its date
    // then becomes T, so passes 2 and 1 no longer find it.
    for (int k = k0; k >= 1; --k) {
        const QString note = noteText + QString::number(k) + noteUnit;
        // Runs before the update, which changes the very columns this condition tests. The gift
        // rows take the negated plan code, so they are never mistaken for a plan, and share the
        // number X by which the caller adds them up.
        execSql(QStringLiteral("insert into jxc_hyxf (gl_djh,hy_sn,xf_rq,xf_je,xf_yhje,xf_djq,xf_czk,xf_xj,xf_xyk,"
                               "xf_wxje,xf_zfbje,xf_zlje,a_name,xf_note,xf_zt,xf_zsrq,hs_zsfs,hs_myje,hs_zsje) "
                               "select ?,hy_sn,?,?*hs_myje,0,0,0,0,0,0,0,0,?,gl_djh||?,?,?,?,0,0 from jxc_hyxf "
                               "where hs_zsfs=? and hs_zsje>=hs_myje*? and datediff(?,xf_zsrq,?)>=?"),
                {X, T, k, gOperatorName, note, state, T, -plan, plan, k, unit, T, k});
        execSql(QStringLiteral("update jxc_hyxf set xf_zsrq=?,hs_zsje=hs_zsje-hs_myje*? where hs_zsfs=? and "
                               "hs_zsje>=hs_myje*? and datediff(?,xf_zsrq,?)>=?"),
                {T, k, plan, k, unit, T, k});
    }
}

// Plans 2 and 4 forfeit the periods without a purchase, up to `until`.
void forfeitPeriods(int plan, const QString& unit, const QString& until)
{
    // 250 left at 100 per month with 3 months missed gives -50, which the next statement lifts to
    // 0. The amount is set ahead of xf_zsrq because a database that assigns from left to right
    // would otherwise measure from the new date and deduct nothing.
    execSql(QStringLiteral("update jxc_hyxf set hs_zsje=hs_zsje-hs_myje*datediff(?,xf_zsrq,?),xf_zsrq=? where "
                           "hs_zsfs=? and hs_zsje>=hs_myje and datediff(?,xf_zsrq,?)>=1"),
            {unit, until, until, plan, unit, until});
    execSql(QStringLiteral("update jxc_hyxf set hs_zsje=0 where hs_zsfs=? and hs_zsje<0"), {plan});
}

} // namespace

namespace {

// An account set made before the member tables, or before their gift
// columns, has no gifts to book: that is the one failure a login skips.
bool hasGiftColumns()
{
    static const struct {
        const char* table;
        const char* columns;
    } need[] = {
        {"jxc_hyxf", "gl_djh,hy_sn,xf_rq,xf_je,xf_yhje,xf_djq,xf_czk,xf_xj,xf_xyk,xf_wxje,xf_zfbje,xf_zlje,a_name,"
                     "xf_note,xf_zt,xf_zsrq,hs_zsfs,hs_myje,hs_zsje"},
        {"jxc_hyxx", "hy_sn,hy_zhje"},
    };
    const QSqlDatabase db = mainDb();
    for (const auto& n : need) {
        // Qt returns an empty record for a table that does not exist, so a missing table and a
        // missing column both end in false, without a failing query.
        const QSqlRecord rec = db.record(QString::fromLatin1(n.table));
        if (rec.isEmpty())
            return false;
        for (const QString& c : QString::fromLatin1(n.columns).split(QLatin1Char(',')))
            if (!rec.contains(c))
                return false;
    }
    return true;
}

} // namespace

// A second run on the same day books no instalment twice, because the rows already served carry
// today's date and are 0 periods behind.
void postHyPeriodGift()
{
    if (!hasGiftColumns())
        return;
    Transaction tx;
    const QDate today = velko::today();
    const QString T = dateText(today);
    // One number for both plans of this run; the closing update finds the new gifts by it.
    const QString X = getNewDjhByDate(QStringLiteral("jxc_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), T);
    // Monthly instalments wait until the 10th. A month without a run is not lost, as the number of
    // periods due is counted from the row's last date.
    if (today.day() >= 10)
        bookPeriodGifts(1, QStringLiteral("m"), T, X, QStringLiteral("该单据充值按月赠送，本次赠送："),
                        QStringLiteral("个月"), QStringLiteral("按月到账"), nullptr);
    // Forfeits up to last month only, so the current month stays open for a purchase.
    forfeitPeriods(2, QStringLiteral("m"), dateText(today.addMonths(-1)));
    int k0 = 0;
    bookPeriodGifts(3, QStringLiteral("d"), T, X, QStringLiteral("该单据充值按天赠送，本次赠送："),
                    QStringLiteral("天"), QStringLiteral("按天到账"), &k0);
    if (k0 >= 1)
        forfeitPeriods(4, QStringLiteral("d"), dateText(today.addDays(-1)));
    // Adds each member's gifts of this run in one step: 30 and 20 raise hy_zhje by 50. The outer
    // condition is needed because the sum is NULL for a member without gifts and would wipe out
    // that balance.
    execSql(QStringLiteral("update jxc_hyxx set hy_zhje=coalesce(hy_zhje,0)+(select sum(f.xf_je) from jxc_hyxf f "
                           "where f.hy_sn=jxc_hyxx.hy_sn and (f.hs_zsfs=-1 or f.hs_zsfs=-3) and f.gl_djh=?) "
                           "where hy_sn in (select hy_sn from jxc_hyxf where (hs_zsfs=-1 or hs_zsfs=-3) and "
                           "gl_djh=?)"),
            {X, X});
    tx.commit();
}

} // namespace velko
