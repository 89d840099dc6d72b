/*
 * Saves and deletes the common notes, asking or informing the user through prompt(). Both
 * functions return false before anything is written, and true only after the commit, so callers
 * can use the result to decide on a requery.
 */
#include "masterdata/djbz_service.h"

#include "core/numbering.h"
#include "core/safestr.h"
#include "platform/prompt.h"

namespace velko {

bool djbzSave(const QString& sn, const QString& text)
{
    if (text.trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("备注信息必须填写！"));
        return false;
    }
    const QString note = getSafeStr(text.trimmed());
    QString dup = QStringLiteral("select dj_name from jxc_djbz where dj_name=?");
    SqlParams p{note};
    // When a note is modified its own row is left out of the search; otherwise saving it with
    // unchanged text would be refused as a duplicate of itself.
    if (!sn.isEmpty()) {
        dup += QStringLiteral(" and dj_sn<>?");
        p << sn;
    }
    if (!getSqlValue(dup + QStringLiteral(" limit 1"), p).isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("备注信息不能重复！"));
        return false;
    }
    Transaction tx;
    if (sn.isEmpty())
        execSql(QStringLiteral("insert into jxc_djbz (dj_sn,dj_name) values (?,?)"),
                {getNewSN(QStringLiteral("jxc_djbz"), QStringLiteral("dj_sn")), note});
    else
        execSql(QStringLiteral("update jxc_djbz set dj_name=? where dj_sn=?"), {note, sn});
    tx.commit();
    return true;
}

bool djbzDelete(const QString& sn)
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前备注信息吗！")))
        return false;
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_djbz where dj_sn=?"), {sn});
    tx.commit();
    return true;
}

} // namespace velko
