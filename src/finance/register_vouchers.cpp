/*
 * Registers the voucher windows by form name. One class serves several names: TF_Yskdj differs by
 * its VoucherKind, TF_Yskgl and TF_Yskgl_Sk by a bool, so a change to such a class reaches each
 * window built from it.
 */
#include "finance/register.h"

#include "core/navigation.h"
#include "finance/yskdj.h"
#include "finance/yskgl.h"
#include "finance/yskgl_sk.h"

namespace velko {

void registerVoucherForms()
{
    using fin::VoucherType;
    const bool kept = true, freed = false;
    // One list window for the four voucher kinds, each with its own description.
    for (VoucherType t : {VoucherType::YS, VoucherType::SK, VoucherType::YF, VoucherType::FK}) {
        const fin::VoucherKind& k = fin::voucherKind(t);
        // The factory holds k by reference and runs after this loop has ended, so voucherKind must
        // return a lasting object.
        registerForm(k.form, [&k](QWidget* p) -> QDialog* { return new fin::TF_Yskdj(k, p); }, kept);
    }
    registerForm(QStringLiteral("TF_Yskgl"), [](QWidget* p) -> QDialog* { return new fin::TF_Yskgl(true, p); }, kept);
    registerForm(QStringLiteral("TF_Yfkgl"), [](QWidget* p) -> QDialog* { return new fin::TF_Yskgl(false, p); }, kept);
    registerForm(QStringLiteral("TF_Yskgl_Sk"), [](QWidget* p) -> QDialog* { return new fin::TF_Yskgl_Sk(true, p); },
                 freed);
    registerForm(QStringLiteral("TF_Yfkgl_Fk"), [](QWidget* p) -> QDialog* { return new fin::TF_Yskgl_Sk(false, p); },
                 freed);
}

} // namespace velko
