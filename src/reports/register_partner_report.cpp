/*
 * Ties the name of each partner report to a factory that builds its dialog. No window is created
 * at this point: a lambda runs only when it is called, and it builds its dialog with the parent it
 * is given.
 */
#include "reports/register.h"

#include "core/navigation.h"
#include "reports/bmlycx.h"
#include "reports/djcx.h"
#include "reports/fhcb.h"
#include "reports/fhdzd.h"
#include "reports/rktj.h"
#include "reports/xsmltj.h"

namespace velko {

void registerPartnerReportForms()
{
    using namespace reports;
    // One value passed to all ten registrations below, so a change here reaches every one of them.
    const bool kept = true;
    // The explicit QDialog* return type is needed because `new` yields the concrete class.
    registerForm(QStringLiteral("TF_Djcx"), [](QWidget* p) -> QDialog* { return new TF_Djcx(p); }, kept);
    registerForm(QStringLiteral("TF_Bmlycx"), [](QWidget* p) -> QDialog* { return new TF_Bmlycx(p); }, kept);
    registerForm(QStringLiteral("TF_Fhcb"), [](QWidget* p) -> QDialog* { return new TF_Fhcb(p); }, kept);
    registerForm(QStringLiteral("TF_Fhdzd"), [](QWidget* p) -> QDialog* { return new TF_Fhdzd(p); }, kept);
    registerForm(QStringLiteral("TF_Shdzd"), [](QWidget* p) -> QDialog* { return new TF_Shdzd(p); }, kept);
    registerForm(QStringLiteral("TF_Xsmltj"), [](QWidget* p) -> QDialog* { return new TF_Xsmltj(p); }, kept);
    registerForm(QStringLiteral("TF_Rktj"), [](QWidget* p) -> QDialog* { return new TF_Rktj(p); }, kept);
    registerForm(QStringLiteral("TF_Rkthtj"), [](QWidget* p) -> QDialog* { return new TF_Rkthtj(p); }, kept);
    registerForm(QStringLiteral("TF_Cktj"), [](QWidget* p) -> QDialog* { return new TF_Cktj(p); }, kept);
    registerForm(QStringLiteral("TF_Cktktj"), [](QWidget* p) -> QDialog* { return new TF_Cktktj(p); }, kept);
}

} // namespace velko
