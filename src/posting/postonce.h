#pragma once
// An approval or un-approval that the server cut off is never run again on
// its own: the books tell what became of it before the operator is told.
#include <QString>
#include <functional>

namespace velko {

class DbConnectionLost;

// Where the books keep whether a record is approved: the rows of its number
// (gl_djh) in `table`, approved while `column` is 1.
struct ApprovalFlag {
    QString table;
    QString column;
};

enum class PostingAction { Approve, Unapprove };

// Runs `posting`, the approval or un-approval of record `number`, once, and
// gives its result. When the server ends the session during it, the flag is
// read on a new session and the operator told what the books hold; the
// result is then whether they hold what the posting set out to do. Inside an
// enclosing operation the loss is that operation's to report.
bool postOnce(const ApprovalFlag& flag, PostingAction action, const QString& number,
              const std::function<bool()>& posting);
// After the server ended the session during the approval or un-approval of
// `number` (`lost`): the flag read on a new session and the operator told;
// whether the books hold what the posting set out to do. A session that
// ended before COMMIT kept nothing, even when the server cannot be reached
// to confirm it.
bool tellLostPosting(const ApprovalFlag& flag, PostingAction action, const QString& number,
                     const DbConnectionLost& lost);
// The operator's words when, after such a loss, the server cannot be reached
// to read the books (the line after the lead "审核单据…时…中断。").
QString lostPostingUnreachable(PostingAction action, const QString& number, bool outcomeUnknown);

// What the books say of an operation the server cut off, asked on a new session.
enum class BooksSay { Kept, NotKept, Unreachable };
// Asks `kept` (a read of the books); Unreachable when it cannot be run.
BooksSay askBooks(const std::function<bool()>& kept);
// The lead of every such message: "<doing>时与数据库服务器的连接中断。" and a blank line.
QString lostLead(const QString& doing);
// When the books cannot be read either: "现在无法连接数据库服务器，不能确定<unsure>。"
// and "请在服务器恢复后查看<check>，再决定是否<redo>。"
QString booksUnreachable(const QString& unsure, const QString& check, const QString& redo);

} // namespace velko
