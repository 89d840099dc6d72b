/*
 * Ties the names of the stock report windows to factories, one lambda each, that build the dialog
 * with the parent passed in; no window is created during registration.
 */
#include "reports/register.h"

#include "core/navigation.h"
#include "reports/jxchz.h"
#include "reports/jxcmx.h"
#include "reports/ywyxstj.h"

namespace velko {

void registerStockReportForms()
{
    const bool kept = true;
    registerForm(QStringLiteral("TF_Jxchz"), [](QWidget* p) -> QDialog* { return new reports::TF_Jxchz(p); }, kept);
    registerForm(QStringLiteral("TF_Jxcmx"), [](QWidget* p) -> QDialog* { return new reports::TF_Jxcmx(p); }, kept);
    registerForm(QStringLiteral("TF_Ywyxstj"), [](QWidget* p) -> QDialog* { return new reports::TF_Ywyxstj(p); },
                 kept);
}

} // namespace velko
