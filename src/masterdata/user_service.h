#pragma once
// Employees (jxc_user): the list's and the picker's queries, the card's
// save with its checks, the rename carried into the ledgers and the
// customers' salesman lists, and deletion with its business test.
#include "masterdata/ckgl_service.h"

#include <QString>

namespace velko {

inline const QString kTcfsSales = QStringLiteral("按销售额提成");
inline const QString kTcfsProfit = QStringLiteral("按毛利提成");

// What the add and modify cards of an employee hold.
struct UserCard {
    QString name, duty, tele, address, note;
    QString rateText = QStringLiteral("0.00"); // commission rate in per cent, "%" allowed
    int mode = 0;                              // 0 by sales amount, 1 by gross profit
    double threshold = 0;                      // gross profit above which commission starts
    bool cg = true, xs = true, kc = true;
    bool disabled = false;
    // The chosen bound warehouse; without one the add card binds to all
    // warehouses and the modify card keeps the stored one.
    bool hasCk = false;
    QString ckSn, ckName;
};

// The list (every employee) and the picker (enabled ones), under the warehouse binding.
BoundSql userListSql();
BoundSql user2ListSql();

UserCard userLoad(const QString& id);

// Adds an employee; its new code, or empty after a refusal.
QString userAdd(const UserCard& card);
// Saves the employee with row id `id`; false after a refusal.
bool userModify(const QString& id, const UserCard& card);
// Deletes the employee after the checks and the question; true when deleted.
bool userDelete(const QString& id);
void userSetDisabled(const QString& id, bool disabled);

} // namespace velko
