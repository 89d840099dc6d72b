#pragma once
// Login context and product constants, read everywhere.
#include <QString>

namespace velko {

// Product constants.
extern QString gBrand;        // brand word in captions and seed texts
extern QString gVersionLabel; // version label of the main window caption

// Login context, set at login.
extern QString gOperatorName; // login name of the operator
extern QString gOperatorSn;   // operator code
extern QString gRoleSn;       // role code ("100001" is the administrator role)
extern QString gZtDbName;     // database file of the account set in use
extern QString gZtName;       // name of the account set in use
extern QString gZtSn;         // code of the account set in use

} // namespace velko
