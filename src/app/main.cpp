// Start-up only: the shell lives in the subsystems.
#include "app/registerforms.h"
#include "core/apperror.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/loading.h"
#include "core/login.h"
#include "core/mainform.h"
#include "core/navigation.h"
#include "core/runningcopy.h"
#include "platform/modal.h"
#include "platform/report_install.h"
#include "platform/screenfit.h"
#include "platform/singleinstance.h"
#include "posting/vouchers.h"

#include <QLibraryInfo>
#include <QTranslator>


int main(int argc, char** argv)
{
    velko::VelkoApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("velko"));
    velko::installScreenFit();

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
    velko::registerAllForms();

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
            velko::keepCopyAlive();
            rc = app.exec();
        }
        velko::clearFormRegistry();
    }
    velko::endCopyAlive();
    velko::closeDatabase();
    velko::closeZtDatabase();
    return rc;
}
