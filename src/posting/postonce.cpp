/*
 * Runs a posting once and, if the connection is lost during it, asks the database whether the
 * approval flag is set instead of trying again. postOnce catches the loss, tellLostPosting reads
 * the flag through askBooks, and the answer selects both the message and the result.
 */
#include "posting/postonce.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/helpers.h"
#include "platform/prompt.h"

namespace velko {

BooksSay askBooks(const std::function<bool()>& kept)
{
    try {
        // An exception from the read means no answer, which is kept apart from a clear "not kept".
        return kept() ? BooksSay::Kept : BooksSay::NotKept;
    } catch (const std::exception&) {
        return BooksSay::Unreachable;
    }
}

QString lostLead(const QString& doing)
{
    return doing + QStringLiteral("时与数据库服务器的连接中断。\r\n\r\n");
}

QString booksUnreachable(const QString& unsure, const QString& check, const QString& redo)
{
    return QStringLiteral("现在无法连接数据库服务器，不能确定") + unsure + QStringLiteral("。\r\n\r\n请在服务器恢复后查看") +
           check + QStringLiteral("，再决定是否") + redo + QStringLiteral("。");
}

QString lostPostingUnreachable(PostingAction action, const QString& number, bool outcomeUnknown)
{
    const bool approve = action == PostingAction::Approve;
    // With the outcome unknown, the text may claim neither success nor failure and only asks the
    // operator to look. Otherwise the rollback is certain and can be stated.
    if (outcomeUnknown)
        return approve ? booksUnreachable(QStringLiteral("单据是否已审核"), QStringLiteral("单据是否已审核"),
                                          QStringLiteral("重新审核"))
                       : booksUnreachable(QStringLiteral("单据是否已取消审核"), QStringLiteral("单据"),
                                          QStringLiteral("重新取消审核"));
    // Cut off before COMMIT: the server rolled it back, whatever it can be asked now.
    return QStringLiteral("单据") + number +
           (approve ? QStringLiteral("未审核，所有更改均已撤销。\r\n\r\n现在无法连接数据库服务器，"
                                     "请检查网络连接和服务器是否已启动，恢复后可以重新审核。")
                    : QStringLiteral("仍是已审核的单据，所有更改均已撤销。\r\n\r\n现在无法连接数据库服务器，"
                                     "请检查网络连接和服务器是否已启动，恢复后可以重新取消审核。"));
}

// Whatever the server kept is read back before anything else is done.
bool tellLostPosting(const ApprovalFlag& flag, PostingAction action, const QString& number,
                     const DbConnectionLost& lost)
{
    const bool approve = action == PostingAction::Approve;
    const QString lead = lostLead((approve ? QStringLiteral("审核单据") : QStringLiteral("取消审核单据")) + number);
    // A number may have several rows; one approved row is enough to count as approved.
    const BooksSay say = askBooks([&] {
        requireSqlName(flag.table);
        requireSqlName(flag.column);
        return getSqlNumber(QStringLiteral("select count(*) from %1 where gl_djh=? and %2='1'")
                                .arg(flag.table, flag.column),
                            {number})
            > 0;
    });
    // False here means not confirmed: if the outcome is unknown, the change may still have been
    // kept.
    if (say == BooksSay::Unreachable) {
        showError(ErrorBox::Warning, lead + lostPostingUnreachable(action, number, lost.outcomeUnknown()), &lost);
        return false;
    }
    const bool approved = say == BooksSay::Kept;
    const QString book = lead + QStringLiteral("经查，单据") + number;
    if (approve && approved)
        showError(ErrorBox::Information, book + QStringLiteral("已审核完成。"), &lost);
    else if (approve)
        showError(ErrorBox::Warning, book + QStringLiteral("未审核，所有更改均已撤销，可以重新审核。"), &lost);
    else if (approved)
        showError(ErrorBox::Warning, book + QStringLiteral("仍是已审核的单据，所有更改均已撤销，可以重新取消审核。"),
                  &lost);
    else
        showError(ErrorBox::Information, book + QStringLiteral("已取消审核。"), &lost);
    // An approval succeeded if the flag is set, an un-approval if it is not: with approve false
    // and approved false the result is true.
    return approve == approved;
}

bool postOnce(const ApprovalFlag& flag, PostingAction action, const QString& number,
              const std::function<bool()>& posting)
{
    // The outer transaction decides whether this posting is kept, so asking the books now would
    // settle nothing; the exception passes to the code that opened it.
    if (inTransaction())
        return posting();
    try {
        // Only a lost connection is handled here. Refusals and other database errors go on to the
        // caller, and without an error the posting's own result is returned.
        return posting();
    } catch (const DbConnectionLost& e) {
        return tellLostPosting(flag, action, number, e);
    }
}

} // namespace velko
