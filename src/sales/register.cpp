/*
 * Enters the sales windows in the navigation registry, each under a name with a function that
 * builds it and a flag for its lifetime. Windows are opened by these names, as SalesPriceEditor
 * does with "TF_Price", so this has to run before the first of them is asked for, and a renamed
 * entry must be changed at its openers too.
 */
#include "sales/register.h"

#include "core/navigation.h"
#include "sales/price.h"
#include "sales/prinsele.h"
#include "sales/register_queries.h"
#include "sales/modidatexs.h"
#include "sales/spdd.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_sele2.h"
#include "sales/spxsimportdd.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spdd_import.h"
#include "sales/spxs_import.h"
#include "sales/spxs_sele.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_sele.h"

namespace velko {

void registerSalesForms()
{
    // Names for registerForm's last argument: the list windows and the sale and return documents
    // are kept, while line editors, choosers and imports are made per use.
    const bool kept = true, freed = false;
    registerForm(QStringLiteral("TF_Spxs"), [](QWidget* p) -> QDialog* { return new TF_Spxs(p); }, kept);
    registerForm(QStringLiteral("TF_Spxs_Add"), [](QWidget* p) -> QDialog* { return new TF_Spxs_Add(p); }, kept);
    registerForm(QStringLiteral("TF_Spxs_Sele"), [](QWidget* p) -> QDialog* { return new TF_Spxs_Sele(p); }, freed);
    registerForm(QStringLiteral("TF_Spxs_Import"), [](QWidget* p) -> QDialog* { return new TF_Spxs_Import(p); }, freed);
    // The parent handed in matters here: without a known tag in gDlgResult, the chooser climbs the
    // parent chain to find the price edit it writes to.
    registerForm(QStringLiteral("TF_Price"), [](QWidget* p) -> QDialog* { return new TF_Price(p); }, freed);
    // Opened this way the chooser sets itself up in showEvent(), so gPrinType must be set
    // beforehand. choosePrintStyle() builds its own instance and does not go through the registry.
    registerForm(QStringLiteral("TF_PrinSele"), [](QWidget* p) -> QDialog* { return new TF_PrinSele(p); }, freed);
    registerSalesQueryForms();

    // Sales returns.
    registerForm(QStringLiteral("TF_Xsth"), [](QWidget* p) -> QDialog* { return new TF_Xsth(p); }, kept);
    registerForm(QStringLiteral("TF_Xsth_Add"), [](QWidget* p) -> QDialog* { return new TF_Xsth_Add(p); }, kept);
    registerForm(QStringLiteral("TF_Xsth_Sele"), [](QWidget* p) -> QDialog* { return new TF_Xsth_Sele(p); }, freed);

    // Sales orders and what sales take from them.
    registerForm(QStringLiteral("TF_Spdd"), [](QWidget* p) -> QDialog* { return new TF_Spdd(p); }, kept);
    // Unlike TF_Spxs_Add and TF_Xsth_Add, the order's document window is not kept.
    registerForm(QStringLiteral("TF_Spdd_Add"), [](QWidget* p) -> QDialog* { return new TF_Spdd_Add(p); }, freed);
    registerForm(QStringLiteral("TF_Spdd_Sele"), [](QWidget* p) -> QDialog* { return new TF_Spdd_Sele(p); }, freed);
    registerForm(QStringLiteral("TF_Spdd_Import"), [](QWidget* p) -> QDialog* { return new TF_Spdd_Import(p); }, freed);
    // Both names lead to the same header change dialog over the same kinds; TF_Spdd_Modi differs
    // in its object name alone.
    registerForm(QStringLiteral("TF_Spdd_Modi"), [](QWidget* p) -> QDialog* { return new TF_Spdd_Modi(p); }, freed);
    registerForm(QStringLiteral("TF_ModiDateXs"), [](QWidget* p) -> QDialog* { return new TF_ModiDateXs(p); }, freed);
    registerForm(QStringLiteral("TF_Spxs_ImportDD"), [](QWidget* p) -> QDialog* { return new TF_Spxs_ImportDD(p); },
                 freed);
    registerForm(QStringLiteral("TF_Spxs_Add2"), [](QWidget* p) -> QDialog* { return new TF_Spxs_Add2(p); }, freed);
    registerForm(QStringLiteral("TF_Spxs_Sele2"), [](QWidget* p) -> QDialog* { return new TF_Spxs_Sele2(p); }, freed);
}

} // namespace velko
