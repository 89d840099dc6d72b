/*
 * Adjusts stored receipts and sales to the amount paid, separates documents that share a number,
 * and maintains contract records. Balancing works on the database rows themselves: it changes line
 * totals, derives prices and tax from them, then sums the lines again to see what is left. Small
 * descriptions of table and column names let the same SQL serve several document types; names are
 * put into the text, values are bound. Balancing and clash settling each run in a transaction of
 * their own, and the operator and the rounding settings come from globals.
 */
#include "posting/balance.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/params.h"
#include "platform/appdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace velko {

namespace {

// The two line tables differ only in names; one description drives both.
struct BalanceKind {
    // Column names as the formulas use them: zje is a line's total with tax, je the amount without
    // it, taxdj and dj the matching prices, tax a percentage and taxje the tax amount. yfje and
    // sfje belong to the head.
    QString lines, head, zje, je, dj, taxdj, tax, taxje, sl, yfje, sfje;
    QString extraWhere;  // lines that take part in the spread
    QString taxdjDivisor; // quantity the tax price is per
};

BalanceKind receiptKind()
{
    return {QStringLiteral("jxc_jhsp"), QStringLiteral("jxc_jhd"), QStringLiteral("jh_zje"),
            QStringLiteral("jh_je"), QStringLiteral("jh_dj"), QStringLiteral("jh_taxdj"),
            QStringLiteral("jh_tax"), QStringLiteral("jh_taxje"), QStringLiteral("jh_sl"),
            QStringLiteral("j_yfje"), QStringLiteral("j_sfje"), QString(), QStringLiteral("jh_sl")};
}

BalanceKind saleKind()
{
    // Lines with a non-empty t_zp take no part in the spread. The tax price divides by ls_dzl as
    // well: a total of 90 with ls_dzl 0.9 and ls_sl 2 gives 90 / 1.8 = 50.
    return {QStringLiteral("jxc_lsxssp"), QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_zje"),
            QStringLiteral("ls_je"), QStringLiteral("ls_dj"), QStringLiteral("ls_taxdj"),
            QStringLiteral("ls_tax"), QStringLiteral("ls_taxje"), QStringLiteral("ls_sl"),
            QStringLiteral("ls_yfje"), QStringLiteral("ls_sfje"),
            QStringLiteral(" and coalesce(t_zp,'')=''"), QStringLiteral("(ls_dzl*ls_sl)")};
}

void insertPseudoLine(bool sale, const QString& djh, double d)
{
    // The quantity is 0, which keeps this line out of the spread and of repriceLines, both of
    // which ask for more than 0. Total and amount are both `d`, which may be negative, and the tax
    // is 0.
    if (!sale) {
        execSql(QStringLiteral(
                    "insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,jh_je,jh_tax,jh_taxdj,"
                    "jh_taxje,jh_rksl,jh_zsl,jh_dzl,dw_name,g_sptm,g_tmbz) values "
                    "(?,0,0,?,'00000000',?,?,0,0,0,0,0,1,'','','')"),
                {djh, d, gOperatorName, d});
        return;
    }
    execSql(QStringLiteral(
                "insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_zp,ghs_sn,"
                "ls_je,ls_tax,ls_taxdj,ls_taxje,ls_cksl,ls_lsj,ls_cbj,ls_zcb,ls_zsl,g_zhxs,dw_name,g_sptm,"
                "ls_cbj2,g_tmbz) values "
                "(?,0,0,?,'00000000',?,1,0,'',?,?,0,0,0,0,0,0,0,0,1,'','',0,'')"),
            {djh, d, gOperatorName, getDefaultGhsSn(), d});
}

// Recomputes tax price, price, amount and tax of the spread lines from their totals.
void repriceLines(const BalanceKind& k, const QString& djh)
{
    const QString d = QString::number(gCsXsws);
    // The three updates must run in this order, since each reads what the one before wrote. A
    // receipt line with total 226, quantity 2 and tax 13 gets tax price 113, then price 100, then
    // amount 200 and tax 26. The divisor is tested to avoid dividing by 0.
    execSql(QStringLiteral("update %1 set %2=roundrule(%3/%4,%5) where %6>0 and %4<>0%7 and gl_djh=?")
                .arg(k.lines, k.taxdj, k.zje, k.taxdjDivisor, d, k.sl, k.extraWhere),
            {djh});
    execSql(QStringLiteral("update %1 set %2=roundrule(%3/(1+%4/100),%5) where %6>0%7 and gl_djh=?")
                .arg(k.lines, k.dj, k.taxdj, k.tax, d, k.sl, k.extraWhere),
            {djh});
    // The product is written out twice because an UPDATE reads the columns as they were before it;
    // using the amount column for the tax would take the old amount.
    execSql(QStringLiteral("update %1 set %2=%3*%4,%5=%6-%3*%4 where %4>0 and gl_djh=?")
                .arg(k.lines, k.je, k.dj, k.sl, k.taxje, k.zje),
            {djh});
}

double lineTotal(const BalanceKind& k, const QString& djh)
{
    // Sums every line of the document, including those the spread passes over, because the head
    // must match the whole.
    return getSqlNumber(QStringLiteral("select sum(%1) from %2 where gl_djh=?").arg(k.zje, k.lines), {djh});
}

// Takes `h` off the spread lines, largest totals first, never below 0.
void takeRemainder(const BalanceKind& k, const QString& djh, double h)
{
    // The rows are collected before any is changed, and the id settles the order of equal totals.
    // With 3.5 to take from totals 3 and 1, the first gives 3 and the second 0.5.
    QSqlQuery q = prepareSql(QStringLiteral("select id,%1 from %2 where %3>0%4 and gl_djh=? order by %1 desc,id")
                                 .arg(k.zje, k.lines, k.sl, k.extraWhere));
    execPrepared(q, {djh});
    QVector<QPair<qint64, double>> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toDouble()});
    for (const auto& [id, zje] : rows) {
        if (h <= 0)
            break;
        const double take = std::min(h, std::max(zje, 0.0));
        if (take <= 0)
            continue;
        execSql(QStringLiteral("update %1 set %2=%2-? where id=?").arg(k.lines, k.zje), {take, id});
        h -= take;
    }
}

// The lines a difference is spread over.
int spreadLines(const BalanceKind& k, const QString& djh)
{
    return int(getSqlNumber(
        QStringLiteral("select count(*) from %1 where %2>0%3 and gl_djh=?").arg(k.lines, k.sl, k.extraWhere), {djh}));
}

void balance(bool sale, const QString& djh, double paid, double payable)
{
    if (std::fabs(paid - payable) < 0.000001)
        return;
    const BalanceKind k = sale ? saleKind() : receiptKind();
    // Every return below commits, including those that change nothing.
    Transaction tx;
    if (gCsXsjgts == QLatin1String("1")) {
        const double d = paid - payable;
        // Update first and insert only when no row was hit, so a repeated call replaces the
        // difference instead of adding a second line.
        const int n = execSqlRows(
            QStringLiteral("update %1 set %2=?,%3=? where g_sn='00000000' and gl_djh=?").arg(k.lines, k.zje, k.je),
            {d, d, djh});
        if (n == 0)
            insertPseudoLine(sale, djh, d);
        tx.commit();
        return;
    }
    // A setting other than "0" or "1" leaves the document as it is.
    if (gCsXsjgts != QLatin1String("0")) {
        tx.commit();
        return;
    }
    const int n = spreadLines(k, djh);
    // Also keeps the division by `n` below from meeting 0.
    if (n == 0) {
        tx.commit();
        return;
    }
    double total = payable;
    // What still has to come off the lines.
    double h = payable - paid;
    while (h > 0.001) {
        // Say 100 is payable over three lines, 90 is paid and roundRule keeps two decimals: the
        // share is 3.33 and 0.01 is left. The next share rounds to 0, no line changes, and
        // takeRemainder takes the 0.01 from the largest line.
        const double m = roundRule(h / n, gCsXsws);
        int changed = 0;
        if (m > 0)
            changed = execSqlRows(QStringLiteral("update %1 set %2=%2-(?) where %2>=? and %3>0%4 and gl_djh=?")
                                      .arg(k.lines, k.zje, k.sl, k.extraWhere),
                                  {m, m, djh});
        if (changed == 0)
            takeRemainder(k, djh, h); // the share can no longer spread: finish in one go
        repriceLines(k, djh);
        const double before = h;
        // Measured again from the stored lines instead of calculated, so rounding does not build
        // up between passes.
        total = lineTotal(k, djh);
        h = total - paid;
        // Ends after the remainder was taken, or when a pass brought no progress, which would
        // otherwise repeat forever.
        if (changed == 0 || !(h < before))
            break;
    }
    // Both head amounts get the total the lines really reached, so head and lines agree.
    execSql(QStringLiteral("update %1 set %2=?,%3=? where gl_djh=?").arg(k.head, k.yfje, k.sfje),
            {total, total, djh});
    tx.commit();
}

struct ClashKind {
    const char* prefix;
    const char* head;
    const char* lines;
    const char* status;
    const char* date;
};

// A further document type needs only a row here, provided its head table has id, gl_djh and a_name
// and its lines table gl_djh and a_name.
const ClashKind kClash[] = {
    {"CJ", "jxc_jhd", "jxc_jhsp", "j_status", "j_jhrq"},
    {"CT", "jxc_thd", "jxc_thsp", "th_status", "th_thrq"},
    {"XS", "jxc_lsxsd", "jxc_lsxssp", "ls_status", "ls_xsrq"},
    {"XT", "jxc_xsthd", "jxc_xsthsp", "th_status", "th_xsrq"},
    {"XH", "jxc_xshhd", "jxc_xshhsp", "ls_status", "ls_xsrq"},
};

} // namespace

void balanceCgjhJe(const QString& djh, double paid, double payable)
{
    balance(false, djh, paid, payable);
}

void balanceSpxsJe(const QString& djh, double paid, double payable)
{
    balance(true, djh, paid, payable);
}

bool balanceCgjhSpreads(const QString& djh) { return spreadLines(receiptKind(), djh) > 0; }

bool balanceSpxsSpreads(const QString& djh) { return spreadLines(saleKind(), djh) > 0; }

QString fixDjhClash(const QString& djh, const QString& prefix)
{
    const ClashKind* c = nullptr;
    for (const auto& k : kClash)
        if (prefix.compare(QLatin1String(k.prefix), Qt::CaseInsensitive) == 0)
            c = &k;
    if (!c)
        return djh;
    const QString head = QLatin1String(c->head);
    const QString lines = QLatin1String(c->lines);
    const QString status = QLatin1String(c->status);
    Transaction tx;
    // Comes before the count, because all later decisions rest on the heads found there.
    lockDocumentNumbers(QLatin1String(c->prefix));
    if (getSqlNumber(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(head), {djh}) <= 1) {
        tx.commit();
        return djh;
    }
    const QString approvedBy = getSqlValue(
        QStringLiteral("select a_name from %1 where %2=1 and gl_djh=? order by id desc limit 1").arg(head, status),
        {djh});
    // Asked separately from the operator's name, since an empty name could also come from an
    // approved copy that has none.
    const bool approved = !getSqlValue(
        QStringLiteral("select gl_djh from %1 where %2=1 and gl_djh=? limit 1").arg(head, status), {djh}).isEmpty();
    if (approved) {
        execSql(QStringLiteral("delete from %1 where %2=0 and a_name=? and gl_djh=?").arg(head, status),
                {approvedBy, djh});
        if (getSqlNumber(QStringLiteral("select count(*) from %1 where %2=0 and gl_djh=?").arg(head, status), {djh})
            == 0) {
            tx.commit();
            return djh;
        }
    }

    struct Copy {
        QString op;
        qint64 rid;
    };
    QVector<Copy> copies;
    {
        // One entry per operator, holding his oldest pending head. The list is complete before the
        // loop below changes the numbers it was selected by.
        QSqlQuery q = prepareSql(QStringLiteral("select a_name,min(id) as rid from %1 where %2=0 and gl_djh=?"
                                                " group by a_name order by min(id)")
                                     .arg(head, status));
        execPrepared(q, {djh});
        while (q.next())
            copies.append({q.value(0).toString(), q.value(1).toLongLong()});
    }
    // Who keeps the number when nothing is approved yet: the operator who is
    // approving, so his approval lands on his own copy; else the oldest copy.
    QString keeper;
    if (!approved) {
        keeper = copies.isEmpty() ? QString() : copies.first().op;
        for (const auto& cp : copies)
            if (cp.op.compare(gOperatorName, Qt::CaseInsensitive) == 0)
                keeper = cp.op;
    }
    // Changes only if the current operator's own copy is moved.
    QString mine = djh;
    for (const auto& cp : copies) {
        if (!approved && cp.op == keeper)
            continue;
        // The first ten characters keep the day of a stored date and time, as in 2024-05-17.
        const QString date = getSqlValue(
            QStringLiteral("select %1 from %2 where id=?").arg(QLatin1String(c->date), head), {cp.rid});
        const QString fresh = getNewDjhByDate(lines, QStringLiteral("gl_djh"), QLatin1String(c->prefix), date.left(10));
        // The oldest head moves by id and the lines by operator; his other pending heads under the
        // old number are then removed. If A has heads 5 and 9, B has 7, and B is approving, B
        // keeps the number, head 5 gets a new one and head 9 goes.
        execSql(QStringLiteral("update %1 set gl_djh=? where id=?").arg(head), {fresh, cp.rid});
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=? and a_name=?").arg(lines), {fresh, djh, cp.op});
        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=? and a_name=? and id<>?").arg(head, status),
                {djh, cp.op, cp.rid});
        if (cp.op.compare(gOperatorName, Qt::CaseInsensitive) == 0)
            mine = fresh;
    }
    tx.commit();
    return mine;
}

void linkHtDj(const QString& htSn, const QString& partySn, const QString& djh)
{
    // An unknown `htSn` matches no row and changes nothing.
    execSql(QStringLiteral("update jxc_htgl set ghs_sn=?,gl_djh=? where ht_sn=?"), {partySn, djh, htSn});
}

QString htFileDir()
{
    return programPath(QStringLiteral("contract"));
}

void deleteHtFile(const QString& htSn)
{
    // Read before the row is deleted, as the row is the only place here that holds the path. A
    // contract marked as remote yields an empty path, so only its row goes.
    const QString path = getSqlValue(
        QStringLiteral("select coalesce(ht_path,'')||coalesce(ht_fjname,'') from jxc_htgl"
                       " where ht_path<>'远程FTP服务器' and ht_sn=?"),
        {htSn});
    execSql(QStringLiteral("delete from jxc_htgl where ht_sn=?"), {htSn});
    if (path.trimmed().isEmpty())
        return;
    // Only a file inside the contract folder: a path stored in the database
    // must not reach anything else on the machine.
    QFileInfo fi(QDir::isAbsolutePath(path) ? path : programPath(path));
    // Canonical paths have links and ".." resolved, so the comparison below sees where the file
    // really lies. They are empty for something that does not exist, which ends the work here.
    const QString dir = QFileInfo(htFileDir()).canonicalFilePath();
    const QString file = fi.canonicalFilePath();
    if (dir.isEmpty() || file.isEmpty() || !fi.isFile())
        return;
    // The added slash matters: without it a sibling folder such as "contract2" would also match.
    if (!file.startsWith(dir + QLatin1Char('/')))
        return;
    QFile::remove(file);
}

} // namespace velko
