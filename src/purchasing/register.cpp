/*
 * Enters the purchasing windows into the navigation registry, each under its class name with a
 * factory that builds it for a given parent. No window is constructed here; that happens when a
 * factory is called. The last argument tells whether the window is kept for the run (true) or made
 * anew per use (false).
 */
#include "purchasing/register.h"

#include "core/navigation.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/cgd.h"
#include "purchasing/cgd_add.h"
#include "purchasing/cgd_modi.h"
#include "purchasing/cgd_sele.h"
#include "purchasing/cgjhimportdd.h"
#include "purchasing/cgth.h"
#include "purchasing/cgth_add.h"
#include "purchasing/cgth_sele.h"
#include "purchasing/modidatejh.h"
#include "purchasing/jthcx.h"

namespace velko {

void registerPurchasingForms()
{
    registerForm(QStringLiteral("TF_Cgjh"), [](QWidget* p) { return new TF_Cgjh(p); }, true);
    registerForm(QStringLiteral("TF_Cgjh_Add"), [](QWidget* p) { return new TF_Cgjh_Add(p); }, true);
    registerForm(QStringLiteral("TF_Cgjh_Sele"), [](QWidget* p) { return new TF_Cgjh_Sele(p); }, false);
    registerForm(QStringLiteral("TF_Cgth"), [](QWidget* p) { return new TF_Cgth(p); }, true);
    registerForm(QStringLiteral("TF_Cgth_Add"), [](QWidget* p) { return new TF_Cgth_Add(p); }, true);
    registerForm(QStringLiteral("TF_Cgth_Sele"), [](QWidget* p) { return new TF_Cgth_Sele(p); }, false);
    // jthcxSpec names this window in headerForm, so the two texts have to change together.
    registerForm(QStringLiteral("TF_ModiDateJh"), [](QWidget* p) { return new TF_ModiDateJh(p); }, false);
    registerForm(QStringLiteral("TF_Cgd"), [](QWidget* p) { return new TF_Cgd(p); }, true);
    // Unlike the pickers of the receipt and the return, the order's picker is not kept, so what
    // was entered in it does not carry over to the next use.
    registerForm(QStringLiteral("TF_Cgd_Add"), [](QWidget* p) { return new TF_Cgd_Add(p); }, false);
    registerForm(QStringLiteral("TF_Cgd_Sele"), [](QWidget* p) { return new TF_Cgd_Sele(p); }, false);
    registerForm(QStringLiteral("TF_Cgd_Modi"), [](QWidget* p) { return new TF_Cgd_Modi(p); }, false);
    registerForm(QStringLiteral("TF_Cgjh_Import"), [](QWidget* p) { return new TF_Cgjh_Import(p); }, false);
    registerForm(QStringLiteral("TF_Cgd_Import"), [](QWidget* p) { return new TF_Cgd_Import(p); }, false);
    registerForm(QStringLiteral("TF_Cgjh_ImportDD"), [](QWidget* p) { return new TF_Cgjh_ImportDD(p); }, false);
    registerForm(QStringLiteral("TF_Jthcx"), [](QWidget* p) { return new TF_Jthcx(p); }, false);
}

} // namespace velko
