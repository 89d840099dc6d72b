/*
 * Holds the SQL behind the log, the daily tip, the stock alarm and the note, without widgets. The
 * two search functions just build a statement with its values for the caller to run, while the
 * others run theirs at once. For tips, tipForToday and neighbourTip choose a row and recordTip
 * marks it as shown, which changes the order that the next tipForToday reads.
 */
#include "admin/daily_service.h"

#include "core/listwindow.h"
#include "core/safestr.h"
#include "platform/clock.h"

namespace velko {

namespace {

// The query must select the id first and the text second. Without a row the Tip stays as
// constructed, and callers test for id 0.
Tip firstTip(const QString& sql, const SqlParams& params = {})
{
    QSqlQuery q = runSql(mainDb(), sql, params);
    Tip t;
    if (q.next()) {
        t.id = q.value(0).toLongLong();
        t.text = q.value(1).toString();
    }
    return t;
}

} // namespace

BoundQuery logSearchSql(const QDate& from, const QDate& to, const QString& key)
{
    // Upper case here matches the upper() around the columns, so case makes no difference. The
    // escaping belongs with the kLikeEscape clause after each like; neither works without the
    // other.
    const QString k = likeEscaped(getSafeStr(key.trimmed()).toUpper());
    return {QStringLiteral("select * from jxc_log where log_time>=? and log_time<=? and (upper(log_note) like ?") +
                QLatin1String(kLikeEscape) + QStringLiteral(" or upper(a_name) like ?") + QLatin1String(kLikeEscape) +
                QStringLiteral(") order by id desc"),
            {from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")) +
                                                              QStringLiteral(" 23:59:00"),
             k, k}};
}

void clearLog()
{
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_log"));
    tx.commit();
}

Tip tipForToday()
{
    // Rows in state '0' sort before the one that recordTip set to '1', so tips other than the last
    // shown come first.
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select id,mr_ts,mr_rq from jxc_mryt order by mr_state,id limit 2"));
    Tip a, b;
    QString aDate;
    if (q.next()) {
        a = {q.value(0).toLongLong(), q.value(1).toString()};
        aDate = q.value(2).toString();
    }
    if (q.next())
        b = {q.value(0).toLongLong(), q.value(1).toString()};
    // An empty table: the caller gets a Tip with id 0.
    if (a.id == 0)
        return a;
    if (aDate.isEmpty() || aDate == todayText())
        return a;
    if (b.id != 0)
        return b;
    // Reached when the table has a single row, which is then shown again.
    return firstTip(QStringLiteral("select id,mr_ts from jxc_mryt order by id limit 1"));
}

// Compares ids instead of counting, so gaps do no harm, and wraps at the ends: with ids 2, 5 and
// 9, forward from 5 gives 9 and forward from 9 gives 2. An empty table gives id 0.
Tip neighbourTip(qint64 shownId, bool forward)
{
    Tip t = forward ? firstTip(QStringLiteral("select id,mr_ts from jxc_mryt where id>? order by id limit 1"), {shownId})
                    : firstTip(QStringLiteral("select id,mr_ts from jxc_mryt where id<? order by id desc limit 1"),
                               {shownId});
    if (t.id == 0)
        t = firstTip(forward ? QStringLiteral("select id,mr_ts from jxc_mryt order by id limit 1")
                             : QStringLiteral("select id,mr_ts from jxc_mryt order by id desc limit 1"));
    return t;
}

void recordTip(qint64 id, bool showAtStart)
{
    Transaction tx;
    // All rows are cleared before one is marked, so no more than one has state '1'. The other
    // order would wipe the new mark.
    execSql(QStringLiteral("update jxc_mryt set mr_state='0'"));
    execSql(QStringLiteral("update jxc_mryt set mr_state='1',mr_rq=? where id=?"), {todayText(), id});
    // Opens no transaction of its own, so the setting is committed together with the mark.
    storeTipShowAtStart(showAtStart);
    tx.commit();
}

// Any stored value other than "1" counts as off.
bool tipShowAtStart() { return getSqlValue(QStringLiteral("select t_mryt from jxc_txdisp")) == QLatin1String("1"); }

void storeTipShowAtStart(bool on)
{
    execSql(QStringLiteral("update jxc_txdisp set t_mryt=?"), {on ? QStringLiteral("1") : QStringLiteral("0")});
}

// Lists goods whose stock is below their minimum, lowest stock first: with a minimum of 10, a
// stock of 9 is listed and 10 is not. Both statements name the stock column kc, so the caller can
// show either result the same way.
BoundQuery stockAlarmSql(const QString& ckSn, const QString& key)
{
    const QString k = likeEscaped(getSafeStr(key.trimmed()).toUpper());
    const QString esc = QLatin1String(kLikeEscape);
    // "-1" stands for no particular ck_sn: the stock is g_kc from the goods row itself. Any other
    // value joins jxc_kcsp and compares the kc_sl stored for that ck_sn.
    if (ckSn == QLatin1String("-1"))
        return {QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,g_zdkc,g_kc as kc from jxc_goods "
                               "where g_kc<g_zdkc and g_sn<>'00000000' and g_jy=0 and (upper(g_sn) like ?") +
                    esc + QStringLiteral(" or upper(g_name) like ?") + esc + QStringLiteral(" or upper(g_jm) like ?") +
                    esc + QStringLiteral(") order by g_kc"),
                {k, k, k}};
    return {QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,b.kc_sl as kc "
                           "from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and b.kc_sl<a.g_zdkc and "
                           "a.g_sn<>'00000000' and a.g_jy=0 and b.ck_sn=? and (upper(a.g_sn) like ?") +
                esc + QStringLiteral(" or upper(a.g_name) like ?") + esc + QStringLiteral(" or upper(a.g_jm) like ?") +
                esc + QStringLiteral(") order by b.kc_sl"),
            {ckSn, k, k, k}};
}

QString loadNote() { return getSqlValue(QStringLiteral("select bq_txt from jxc_bqjl order by id limit 1")); }

// Updates the row with the lowest id, the same one loadNote reads, and inserts a row just when
// there is none. Blankness is judged by the plain text, because the HTML of an empty editor is not
// empty.
void saveNote(const QString& richText, const QString& plainText)
{
    const QString text = plainText.trimmed().isEmpty() ? kEmptyNote : richText;
    Transaction tx;
    const QString id = getSqlValue(QStringLiteral("select id from jxc_bqjl order by id limit 1"));
    if (id.isEmpty())
        execSql(QStringLiteral("insert into jxc_bqjl (bq_txt) values (?)"), {text});
    else
        execSql(QStringLiteral("update jxc_bqjl set bq_txt=? where id=?"), {text, id.toLongLong()});
    tx.commit();
}

} // namespace velko
