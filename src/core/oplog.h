#pragma once
// The operation log (jxc_log), the employees' usage counters and the
// approval hooks of the documents.
#include "platform/clock.h"
#include <QString>

namespace velko {

// Date and time as the program writes them into the log.
inline constexpr const char* kLogTimeFormat = "yyyy-MM-dd HH:mm:ss";
// `when` in kLogTimeFormat.
QString logTimeText(const QDateTime& when = velko::now());

// Most characters of a log note; longer notes are cut.
inline constexpr int kLogNoteMax = 200;

// Appends a log row: now, gOperatorName, the first 200 characters of `note`.
// Joins the caller's transaction when one is open, so the entry stands or
// falls with the operation it records. Database errors propagate (DbError);
// callers that must not fail catch them.
void writeLog(const QString& note);

// Raises the employee's count of approved purchase documents (u_cgpl).
void incUserCgpl(const QString& uSn);
// Raises the employee's count of approved sales documents (u_xspl).
void incUserXspl(const QString& uSn);

// Approval and un-approval hooks: "ok" lets the operation go on; any other
// text is the reason to show in a "系统提示" box.
QString canCheckDj(const QString& djh, const QString& date);
QString canUnCheckDj(const QString& djh);

} // namespace velko
