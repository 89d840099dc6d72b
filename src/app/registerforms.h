#pragma once
// Each subsystem that has windows registers them with the navigation in a
// header of its own; the program picks up those that exist.
#if __has_include("masterdata/register.h")
#include "masterdata/register.h"
#define VELKO_HAS_MASTERDATA 1
#endif
#if __has_include("purchasing/register.h")
#include "purchasing/register.h"
#define VELKO_HAS_PURCHASING 1
#endif
#if __has_include("sales/register.h")
#include "sales/register.h"
#define VELKO_HAS_SALES 1
#endif
#if __has_include("inventory/register.h")
#include "inventory/register.h"
#define VELKO_HAS_INVENTORY 1
#endif
#if __has_include("production/register.h")
#include "production/register.h"
#define VELKO_HAS_PRODUCTION 1
#endif
#if __has_include("finance/register.h")
#include "finance/register.h"
#define VELKO_HAS_FINANCE 1
#endif
#if __has_include("reports/register.h")
#include "reports/register.h"
#define VELKO_HAS_REPORTS 1
#endif
#if __has_include("imports/register.h")
#include "imports/register.h"
#define VELKO_HAS_IMPORTS 1
#endif
#if __has_include("admin/register.h")
#include "admin/register.h"
#define VELKO_HAS_ADMIN 1
#endif

namespace velko {

// Every window of the subsystems built into this program, with the navigation.
inline void registerAllForms()
{
#ifdef VELKO_HAS_MASTERDATA
    registerMasterdataForms();
#endif
#ifdef VELKO_HAS_PURCHASING
    registerPurchasingForms();
#endif
#ifdef VELKO_HAS_SALES
    registerSalesForms();
#endif
#ifdef VELKO_HAS_INVENTORY
    registerInventoryForms();
#endif
#ifdef VELKO_HAS_PRODUCTION
    registerProductionForms();
#endif
#ifdef VELKO_HAS_FINANCE
    registerFinanceForms();
#endif
#ifdef VELKO_HAS_REPORTS
    registerReportsForms();
#endif
#ifdef VELKO_HAS_IMPORTS
    registerImportsForms();
#endif
#ifdef VELKO_HAS_ADMIN
    registerAdminForms();
#endif
}

} // namespace velko
