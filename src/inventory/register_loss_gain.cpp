/*
 * Registers the loss and gain windows, the opening stock and the stock alarm, with the same keys
 * and flags that registerInventoryForms gives them.
 */
#include "inventory/register.h"

#include "core/navigation.h"
#include "inventory/bsby.h"
#include "inventory/bsby_add.h"
#include "inventory/kcbj.h"
#include "inventory/qcjz.h"

namespace velko {

void registerLossGainForms()
{
    // The last argument is the keep-alive flag, true here for the main window alone.
    registerForm(QStringLiteral("TF_Bsby"), [](QWidget* p) { return new TF_Bsby(p); }, true);
    registerForm(QStringLiteral("TF_Bsby_Add"), [](QWidget* p) { return new TF_Bsby_Add(p); }, false);
    registerForm(QStringLiteral("TF_Bsby_Sele"), [](QWidget* p) { return new TF_Bsby_Sele(p); }, false);
    registerForm(QStringLiteral("TF_Qcjz"), [](QWidget* p) { return new TF_Qcjz(p); }, false);
    registerForm(QStringLiteral("TF_Kcbj"), [](QWidget* p) { return new TF_Kcbj(p); }, false);
}

} // namespace velko
