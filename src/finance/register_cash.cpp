/*
 * Registers the cash windows under the names openForm is called with, each with a factory that
 * creates the window for a given parent.
 */
#include "finance/register.h"

#include "core/navigation.h"
#include "finance/dept.h"
#include "finance/fyjsr.h"
#include "finance/fylx.h"
#include "finance/xjyh.h"
#include "finance/yhzh.h"

namespace velko {

void registerCashForms()
{
    // Names for the last argument of registerForm. The two books are kept; the lists opened from
    // other windows are freed.
    const bool kept = true, freed = false;
    registerForm(QStringLiteral("TF_Xjyh"), [](QWidget* p) -> QDialog* { return new TF_Xjyh(p); }, kept);
    registerForm(QStringLiteral("TF_Fyjsr"), [](QWidget* p) -> QDialog* { return new TF_Fyjsr(p); }, kept);
    registerForm(QStringLiteral("TF_Yhzh"), [](QWidget* p) -> QDialog* { return new TF_Yhzh(p); }, freed);
    registerForm(QStringLiteral("TF_Fylx"), [](QWidget* p) -> QDialog* { return new TF_Fylx(p); }, freed);
    // One department list for every caller (see dept.h).
    registerForm(QStringLiteral("TF_Dept"), [](QWidget* p) -> QDialog* { return new TF_Dept(p); }, freed);
}

} // namespace velko
