// Start-up only: the shell lives in the subsystems.
#include "core/apperror.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/loading.h"
#include "core/login.h"
#include "core/mainform.h"
#include "core/navigation.h"
#include "platform/modal.h"
#include "platform/report_install.h"
#include "platform/singleinstance.h"
#include "posting/vouchers.h"

#include <QLibraryInfo>
#include <QTranslator>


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

namespace {

void registerAllForms()
{
#ifdef VELKO_HAS_MASTERDATA
    velko::registerMasterdataForms();
#endif
#ifdef VELKO_HAS_PURCHASING
    velko::registerPurchasingForms();
#endif
#ifdef VELKO_HAS_SALES
    velko::registerSalesForms();
#endif
#ifdef VELKO_HAS_INVENTORY
    velko::registerInventoryForms();
#endif
#ifdef VELKO_HAS_PRODUCTION
    velko::registerProductionForms();
#endif
#ifdef VELKO_HAS_FINANCE
    velko::registerFinanceForms();
#endif
#ifdef VELKO_HAS_REPORTS
    velko::registerReportsForms();
#endif
#ifdef VELKO_HAS_IMPORTS
    velko::registerImportsForms();
#endif
#ifdef VELKO_HAS_ADMIN
    velko::registerAdminForms();
#endif
}

} // namespace

int main(int argc, char** argv)
{
    velko::VelkoApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("velko"));

    if (app.arguments().contains(QStringLiteral("--init-only"))) {
        bool started = false;
        const bool ok = velko::guarded([&] { started = velko::startProgramData(); });
        velko::closeDatabase();
        return ok && started ? 0 : 1;
    }

    // A second copy ends at once, without a word.
    if (!velko::ensureSingleInstance())
        return 0;

    // Month and day names of the calendars, dates of the file dialogs and
    // number formats come from the default locale, not the translations.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Qt's own buttons and dialogs in Chinese, where the translations are installed.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    velko::setSoftInfo();
    {
        velko::TF_Loading splash;
        velko::runModal(splash);
    }

    // A file that is there but cannot be used is named, and the program ends.
    bool dataReady = false;
    bool ok = velko::guarded([&] {
        dataReady = velko::startProgramData();
        if (!dataReady)
            return;
        velko::ensureHelpPages();
        velko::report::installReportTemplates();
    });
    if (!ok || !dataReady)
        return 1;

    // A failing gift booking is shown to the operator; the login goes on.
    velko::setAfterLoginHook([] { velko::guarded([] { velko::postHyPeriodGift(); }); });
    registerAllForms();

    int rc = 0;
    {
        velko::TF_MainForm mainForm;
        bool started = false;
        ok = velko::guarded([&] { started = mainForm.FormShow(); });
        if (ok && started) {
            // An error of the first activation is shown; the window still opens.
            velko::guarded([&] { mainForm.FormActivate(); });
            if (!mainForm.isVisible())
                mainForm.showMaximized();
            app.setQuitOnLastWindowClosed(true);
            rc = app.exec();
        }
        velko::clearFormRegistry();
    }
    velko::closeDatabase();
    velko::closeZtDatabase();
    return rc;
}
