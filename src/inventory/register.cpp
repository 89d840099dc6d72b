/*
 * Fills the navigation's form registry for the whole inventory area: each window or dialog gets a
 * string key, a factory that builds it under a given parent, and a keep-alive flag.
 */
#include "inventory/register.h"

#include "core/navigation.h"
#include "inventory/bsby.h"
#include "inventory/bsby_add.h"
#include "inventory/kcbj.h"
#include "inventory/kccx.h"
#include "inventory/kcdb.h"
#include "inventory/kcdb_add.h"
#include "inventory/kcdb_cx.h"
#include "inventory/kcdb_sele.h"
#include "inventory/kcpd.h"
#include "inventory/kcpd_add.h"
#include "inventory/qcjz.h"

namespace velko {

namespace {

// The lambda captures nothing and finds the class through the template parameter, so Form must be
// constructible from one QWidget* alone. TF_Qcjz_Add, which also needs a flag and two codes, could
// not be passed here.
template <class Form>
void registerOne(const char* key, bool keepAlive)
{
    registerForm(QLatin1String(key), [](QWidget* p) -> QDialog* { return new Form(p); }, keepAlive);
}

} // namespace

void registerInventoryForms()
{
    // Named so the calls read as words; the four main windows pass kept, while the dialogs,
    // TF_Qcjz and TF_Kcbj pass freed.
    const bool kept = true, freed = false;
    // Transfers.
    registerOne<TF_Kcdb>("TF_Kcdb", kept);
    registerOne<TF_Kcdb_Sele>("TF_Kcdb_Sele", freed);
    registerOne<TF_Kcdb_Add>("TF_Kcdb_Add", freed);
    registerOne<TF_Kcdb_Cx>("TF_Kcdb_Cx", freed);
    // Loss and gain, the opening stock and the stock alarm.
    registerOne<TF_Bsby>("TF_Bsby", kept);
    registerOne<TF_Bsby_Add>("TF_Bsby_Add", freed);
    registerOne<TF_Bsby_Sele>("TF_Bsby_Sele", freed);
    registerOne<TF_Qcjz>("TF_Qcjz", freed);
    registerOne<TF_Kcbj>("TF_Kcbj", freed);
    // Stocktakes.
    registerOne<TF_Kcpd>("TF_Kcpd", kept);
    registerOne<TF_Kcpd_Add>("TF_Kcpd_Add", freed);
    registerOne<TF_Kcpd_Sele>("TF_Kcpd_Sele", freed);
    // The stock query and its dialogs.
    registerOne<TF_Kccx>("TF_Kccx", kept);
    registerOne<TF_Kccx_Cx>("TF_Kccx_Cx", freed);
    registerOne<TF_kccx_Hd>("TF_kccx_Hd", freed);
    registerOne<TF_Kccx_Js>("TF_Kccx_Js", freed);
}

} // namespace velko
