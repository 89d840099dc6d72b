/*
 * Runs layout editing in two steps through gGridLayoutEdit, one flag shared by all grids:
 * defineGridLayout first shows the tips, then saves once they were accepted.
 */
#include "core/gridlayout.h"

#include "core/globals.h"
#include "platform/prompt.h"

namespace velko {

void showGridMsg(Grid& grid)
{
    gGridLayoutEdit.clear();
    if (runGridMsg(grid, gFontSize))
        gGridLayoutEdit = QStringLiteral("1");
}

bool saveGridLayout(const QString& name, Grid& grid)
{
    QString error;
    if (!saveGridLayoutFile(name, grid, &error)) {
        showError(ErrorBox::Warning, error);
        // The flag stays "1" after a failed write, so the next defineGridLayout call tries the
        // save again.
        return false;
    }
    prompt().information(kCaptionSystem, QStringLiteral("布局调整成功！"));
    gGridLayoutEdit.clear();
    return true;
}

bool loadGridLayout(const QString& name, Grid& grid)
{
    gGridLayoutEdit.clear();
    return loadGridLayoutFile(name, grid);
}

void defineGridLayout(const QString& name, Grid& grid)
{
    if (gGridLayoutEdit == QLatin1String("1"))
        saveGridLayout(name, grid);
    else
        showGridMsg(grid);
}

} // namespace velko
