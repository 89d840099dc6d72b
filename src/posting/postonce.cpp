#include "posting/postonce.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/helpers.h"
#include "platform/prompt.h"

namespace velko {

// Whatever the server kept is read back before anything else is done.
bool tellLostPosting(const ApprovalFlag& flag, PostingAction action, const QString& number)
{
    const bool approve = action == PostingAction::Approve;
    const QString lead = (approve ? QStringLiteral("审核单据") : QStringLiteral("取消审核单据")) + number +
                         QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n");
    bool approved = false;
    try {
        requireSqlName(flag.table);
        requireSqlName(flag.column);
        approved = getSqlNumber(QStringLiteral("select count(*) from %1 where gl_djh=? and %2='1'")
                                    .arg(flag.table, flag.column),
                                {number})
            > 0;
    } catch (const std::exception&) {
        prompt().warning(kCaptionSystem,
                         lead + (approve ? QStringLiteral("现在无法连接数据库服务器，不能确定单据是否已审核。\r\n\r\n"
                                                          "请在服务器恢复后查看单据是否已审核，再决定是否重新审核。")
                                         : QStringLiteral("现在无法连接数据库服务器，不能确定单据是否已取消审核。\r\n\r\n"
                                                          "请在服务器恢复后查看单据，再决定是否重新取消审核。")));
        return false;
    }
    const QString book = lead + QStringLiteral("经查，单据") + number;
    if (approve && approved)
        prompt().information(kCaptionSystem, book + QStringLiteral("已审核完成。"));
    else if (approve)
        prompt().warning(kCaptionSystem, book + QStringLiteral("未审核，所有更改均已撤销，可以重新审核。"));
    else if (approved)
        prompt().warning(kCaptionSystem,
                         book + QStringLiteral("仍是已审核的单据，所有更改均已撤销，可以重新取消审核。"));
    else
        prompt().information(kCaptionSystem, book + QStringLiteral("已取消审核。"));
    return approve == approved;
}

bool postOnce(const ApprovalFlag& flag, PostingAction action, const QString& number,
              const std::function<bool()>& posting)
{
    if (inTransaction())
        return posting();
    try {
        return posting();
    } catch (const DbConnectionLost&) {
        return tellLostPosting(flag, action, number);
    }
}

} // namespace velko
