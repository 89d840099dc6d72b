#pragma once
// The layout protocol of list grids: the tips dialog, then the operator's
// save through the popup item; saved layouts are restored on activation.
// gGridLayoutEdit (core/globals.h) is "1" between the tips' OK and the save.
#include "platform/grid.h"

namespace velko {

// Shows the tips dialog (font size gFontSize); its OK sets gGridLayoutEdit to
// "1". The grid's automatic column width goes off whatever the answer.
void showGridMsg(Grid& grid);
// Stores the layout in Layout/NAME.ini, shows "布局调整成功！" and clears
// gGridLayoutEdit. A file that cannot be written is reported instead.
bool saveGridLayout(const QString& name, Grid& grid);
// Clears gGridLayoutEdit and restores the saved layout when there is one.
bool loadGridLayout(const QString& name, Grid& grid);
// The popup item "定义列表布局(&B)": the tips while no layout is being
// defined, the save when one is.
void defineGridLayout(const QString& name, Grid& grid);

} // namespace velko
