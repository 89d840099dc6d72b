#pragma once
// Small helpers shared by the posting routines (not for other subsystems).
#include <QString>

namespace velko {

// Today as "yyyy-MM-dd".
QString todayText();

// First step of every posting, inside its transaction: the oldest pending
// head (status 0) of `djh` in `table` becomes approved by gOperatorName
// today, guarded by its old status; other pending copies are deleted. An
// approved or missing document throws PostRefused and changes nothing.
// keepApprover leaves an approver and date the head already carries.
void approvePendingHead(const QString& table, const QString& status, const QString& checker, const QString& chkrq,
                        const QString& djh, bool keepApprover = false);

} // namespace velko
