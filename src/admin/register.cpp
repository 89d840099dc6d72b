#include "admin/register.h"

#include "admin/pwdmodi.h"
#include "core/navigation.h"

namespace velko {

void registerAdminForms()
{
    // Made at its first opening and kept for the run.
    registerForm(QStringLiteral("TF_PwdModi"), [](QWidget* parent) { return new TF_PwdModi(parent); }, true);
    registerUserAdminForms();
    registerToolForms();
}

} // namespace velko
