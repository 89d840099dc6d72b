/*
 * Registers the stock transfer window and its three dialogs by key, each with a factory taking the
 * parent.
 */
#include "inventory/register.h"

#include "core/navigation.h"
#include "inventory/kcdb.h"
#include "inventory/kcdb_add.h"
#include "inventory/kcdb_cx.h"
#include "inventory/kcdb_sele.h"

namespace velko {

void registerTransferForms()
{
    // Key and class are not tied by the compiler, so renaming a class means changing its string
    // too.
    registerForm(QStringLiteral("TF_Kcdb"), [](QWidget* p) { return new TF_Kcdb(p); }, true);
    registerForm(QStringLiteral("TF_Kcdb_Sele"), [](QWidget* p) { return new TF_Kcdb_Sele(p); }, false);
    registerForm(QStringLiteral("TF_Kcdb_Add"), [](QWidget* p) { return new TF_Kcdb_Add(p); }, false);
    registerForm(QStringLiteral("TF_Kcdb_Cx"), [](QWidget* p) { return new TF_Kcdb_Cx(p); }, false);
}

} // namespace velko
