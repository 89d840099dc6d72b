/*
 * Builds the two questions asked around a save by joining fixed text with the caller's window,
 * document and panel names; the pending one breaks the panel caption between head and tail.
 */
#include "docframe/dockind.h"

namespace velko::doc {

QString approveSaveQuestion(const QString& query)
{
    return QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“") + query +
           QStringLiteral("”功能中取消审核！");
}

QString pendingSaveQuestion(const QString& docs, const QString& panelHead, const QString& panelTail)
{
    return QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的") + docs +
           QStringLiteral("，可以在“") + panelHead + QStringLiteral("\r\n\r\n") + panelTail +
           QStringLiteral("”面板中，进行修改及审核操作！");
}

} // namespace velko::doc
