#pragma once
// The right test of the operator. A role holds one text per right group in
// jxc_role (cggl, xsgl, scjg, scjh, kcgl, wlzk, tjgl, rcgl, qtcz); the
// character at a 1-based position is "1" when the role holds that right.
#include <QString>
#include <initializer_list>

namespace velko {

// True when the role gRoleSn holds `position` of `group`. With cs_cgyh "1" an
// operator of a role other than "100001" that no warehouse lists in ck_asn
// holds no right at all. A position beyond the text, or below 1, is no right.
// `group` must be one of the right-group columns (DbError otherwise).
bool checkRight(const QString& group, int position);
// True when any one of the positions is held (the main window's buttons).
bool checkRight(const QString& group, std::initializer_list<int> positions);

// Reads the operator's role from the books (jxc_admin.r_sn of gOperatorSn)
// into gRoleSn, so that a role changed on another PC holds from here on; an
// operator no longer there holds no role. The main window runs it at every
// activation, before the parameters and the rights derived from them.
void reloadOperatorRole();
// checkRight on the role the books hold now (reloadOperatorRole first): for
// the commands that must not go by a role read earlier, approvals,
// un-approvals and deletions.
bool checkRightNow(const QString& group, int position);

// The same character test for the role of the operator `operatorName`
// (jxc_admin.a_name), without the warehouse rule; the un-approvals use it
// for the approver of a document.
bool checkAdminRight(const QString& group, int position, const QString& operatorName);

// True when `group` names a right-group column of jxc_role.
bool isRightGroup(const QString& group);

} // namespace velko
