// Registration of the bill-of-materials windows and the goods batch tools.
#include "masterdata/batchforms.h"
#include "masterdata/cppl.h"
#include "masterdata/register.h"

#include "core/navigation.h"

namespace velko {

// Ties each window's name to a function that creates it. The names are plain strings, so the
// compiler does not notice when one differs from the name used to open the window.
void registerBomForms()
{
    // Named values for the last argument, to keep the calls readable. TF_Spxs_Clsele is the only
    // window registered as kept.
    const bool kept = true, freed = false;
    // The lambda creates a new window each time it is called, with the parent given at that
    // moment; registering by itself constructs no dialog.
    registerForm(QStringLiteral("TF_Cppl"), [](QWidget* p) -> QDialog* { return new TF_Cppl(p); }, freed);
    registerForm(QStringLiteral("TF_Cppl_Add2"), [](QWidget* p) -> QDialog* { return new TF_Cppl_Add2(p); }, freed);
    registerForm(QStringLiteral("TF_Cppl_Sele"), [](QWidget* p) -> QDialog* { return new TF_Cppl_Sele(p); }, freed);
    registerForm(QStringLiteral("TF_Spxs_Clsele"), [](QWidget* p) -> QDialog* { return new TF_Spxs_Clsele(p); }, kept);
    registerForm(QStringLiteral("TF_Spxxgl_JmModi"), [](QWidget* p) -> QDialog* { return new TF_Spxxgl_JmModi(p); }, freed);
    registerForm(QStringLiteral("TF_Spxxgl_Zdkc"), [](QWidget* p) -> QDialog* { return new TF_Spxxgl_Zdkc(p); }, freed);
    registerForm(QStringLiteral("TF_Spxxgl_Pfj"), [](QWidget* p) -> QDialog* { return new TF_Spxxgl_Pfj(p); }, freed);
    registerForm(QStringLiteral("TF_Spxxgl_Move"), [](QWidget* p) -> QDialog* { return new TF_Spxxgl_Move(p); }, freed);
    registerForm(QStringLiteral("TF_Spxxgl_Class"), [](QWidget* p) -> QDialog* { return new TF_Spxxgl_Class(p); }, freed);
    registerForm(QStringLiteral("TF_Spxxgl_Dele"), [](QWidget* p) -> QDialog* { return new TF_Spxxgl_Dele(p); }, freed);
}

} // namespace velko
