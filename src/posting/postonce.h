#pragma once
// An approval or un-approval that the server cut off is never run again on
// its own: the books tell what became of it before the operator is told.
#include <QString>
#include <functional>

namespace velko {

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
// `number`: the flag read on a new session and the operator told; whether
// the books hold what the posting set out to do.
bool tellLostPosting(const ApprovalFlag& flag, PostingAction action, const QString& number);

} // namespace velko
