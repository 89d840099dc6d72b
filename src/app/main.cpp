// Start-up only: the shell lives in the subsystems.
#include "core/apperror.h"
#include "core/firststart.h"

#include <QLabel>

int main(int argc, char** argv)
{
    velko::VelkoApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("velko"));
    bool ok = velko::guarded([] { velko::ensureProgramData(); });
    if (!ok)
        return 1;
    if (app.arguments().contains(QStringLiteral("--init-only")))
        return 0;
    QLabel w(QStringLiteral("Velko管理系统"));
    w.resize(640, 400);
    w.show();
    return app.exec();
}
