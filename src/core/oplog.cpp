/*
 * Appends log rows and raises per-employee counters, each with one parameterized statement through
 * execSql, and answers "ok" from both approval hooks.
 */
#include "core/oplog.h"

#include "core/db.h"
#include "core/globals.h"
#include "platform/textcut.h"

namespace velko {

QString logTimeText(const QDateTime& when)
{
    return when.toString(QString::fromLatin1(kLogTimeFormat));
}

void writeLog(const QString& note)
{
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
            {logTimeText(), gOperatorName, cutText(note, kLogNoteMax)});
}

// A NULL counter (a row written without it) starts from 0 rather than
// staying NULL for ever.
void incUserCgpl(const QString& uSn)
{
    execSql(QStringLiteral("update jxc_user set u_cgpl=coalesce(u_cgpl,0)+1 where u_sn=?"), {uSn});
}

// Adding one inside the update itself needs no earlier read of the counter. A `uSn` that matches
// no employee changes no row and raises no error here.
void incUserXspl(const QString& uSn)
{
    execSql(QStringLiteral("update jxc_user set u_xspl=coalesce(u_xspl,0)+1 where u_sn=?"), {uSn});
}

QString canCheckDj(const QString& djh, const QString& date)
{
    Q_UNUSED(djh);
    Q_UNUSED(date);
    return QStringLiteral("ok");
}

QString canUnCheckDj(const QString& djh)
{
    Q_UNUSED(djh);
    return QStringLiteral("ok");
}

} // namespace velko
