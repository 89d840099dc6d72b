/*
 * Registers the operator, role, settings and daily windows under their class names. A registration
 * stores a function and builds nothing yet; the last argument decides whether the window survives
 * its closing.
 */
#include "admin/register.h"

#include "admin/admin.h"
#include "admin/bqjl.h"
#include "admin/mryt.h"
#include "admin/role.h"
#include "admin/sjtx.h"
#include "admin/viewlog.h"
#include "admin/xtcs.h"
#include "admin/xtwh.h"
#include "core/navigation.h"

namespace velko {

void registerUserAdminForms()
{
    // Names for the keep flag, so that the calls below read without counting arguments.
    const bool kept = true, freed = false;
    registerForm(QStringLiteral("TF_Admin"), [](QWidget* p) -> QDialog* { return new TF_Admin(p); }, freed);
    registerForm(QStringLiteral("TF_Role"), [](QWidget* p) -> QDialog* { return new TF_Role(p); }, freed);
    registerForm(QStringLiteral("TF_Xtcs"), [](QWidget* p) -> QDialog* { return new TF_Xtcs(p); }, freed);
    registerForm(QStringLiteral("TF_Xtwh"), [](QWidget* p) -> QDialog* { return new TF_Xtwh(p); }, freed);
    registerForm(QStringLiteral("TF_ViewLog"), [](QWidget* p) -> QDialog* { return new TF_ViewLog(p); }, freed);
    // Not made, and so not shown, while the table holds no tip.
    registerForm(QStringLiteral("TF_Mryt"), [](QWidget* p) -> QDialog* { return TF_Mryt::create(p); }, freed);
    registerForm(QStringLiteral("TF_Sjtx"), [](QWidget* p) -> QDialog* { return new TF_Sjtx(p); }, freed);
    // The one kept window of this group: a later opening gets the same object back with the state
    // it still holds.
    registerForm(QStringLiteral("TF_Bqjl"), [](QWidget* p) -> QDialog* { return new TF_Bqjl(p); }, kept);
}

} // namespace velko
