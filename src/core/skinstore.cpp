/*
 * Writes operators' skin choices to jxc_skin through two callbacks registered with the skin
 * window.
 */
#include "core/skinstore.h"

#include "core/db.h"
#include "core/globals.h"
#include "platform/skin.h"

namespace velko {

void resetStoredSkins()
{
    execSql(QStringLiteral("update jxc_skin set skin_name=?"), {kDefaultSkin});
}

void storeSkinChoice(const QString& skinName)
{
    Transaction tx;
    // Zero rows updated means this operator has no row yet, so the first choice inserts one; later
    // choices overwrite it.
    if (execSqlRows(QStringLiteral("update jxc_skin set skin_name=? where a_name=?"), {skinName, gOperatorName}) == 0)
        execSql(QStringLiteral("insert into jxc_skin (skin_name,a_name) values (?,?)"), {skinName, gOperatorName});
    tx.commit();
}

void installSkinStore()
{
    F_Skin().setResetStoredSkins(&resetStoredSkins);
    F_Skin().setStoreChoice(&storeSkinChoice);
}

} // namespace velko
