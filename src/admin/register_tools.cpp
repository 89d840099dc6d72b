/*
 * Ties the tool windows' names to functions that build them, so the navigation can open one by
 * name without knowing its class.
 */
#include "admin/register.h"

#include "admin/backup.h"
#include "admin/bbsj.h"
#include "admin/nzjs.h"
#include "admin/sjql.h"
#include "admin/tmdy.h"
#include "admin/ztgl.h"
#include "core/navigation.h"

namespace velko {

void registerToolForms()
{
    // Passed as the keep flag: these windows are not held for the run, so an opening starts with a
    // newly built one.
    const bool freed = false;
    registerForm(QStringLiteral("TF_Ztgl"), [](QWidget* p) -> QDialog* { return new TF_Ztgl(p); }, freed);
    registerForm(QStringLiteral("TF_Backup"), [](QWidget* p) -> QDialog* { return new TF_Backup(p); }, freed);
    registerForm(QStringLiteral("TF_Nzjs"), [](QWidget* p) -> QDialog* { return new TF_Nzjs(p); }, freed);
    registerForm(QStringLiteral("TF_Bbsj"), [](QWidget* p) -> QDialog* { return new TF_Bbsj(p); }, freed);
    registerForm(QStringLiteral("TF_Tmdy"), [](QWidget* p) -> QDialog* { return new TF_Tmdy(p); }, freed);
    registerForm(QStringLiteral("TF_Sjql"), [](QWidget* p) -> QDialog* { return new TF_Sjql(p); }, freed);
}

} // namespace velko
