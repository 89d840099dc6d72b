#pragma once
// Bands of a grid: a row of captions above the column headers. Neighbouring
// shown columns of one band share one cell, so a band moves and hides with
// its columns; a column dragged out of its band goes back to its band's
// edge, a band dragged by its cell takes its columns along. The bands are
// saved with the grid's layout and exported as a first header row with each
// band merged over its columns. A grid without bands shows no band row.
#include "platform/grid.h"
#include "platform/workbook.h"

namespace velko {

class GridBands;

void setColumnBand(Grid* grid, const QString& field, const QString& band);
QString columnBand(const Grid* grid, const QString& field);
bool hasBands(const Grid* grid);

struct GridBandSpan {
    QString caption; // empty over columns without a band
    QStringList fields;
};
// The band cells as shown, left to right, over the shown columns.
QList<GridBandSpan> bandSpans(const Grid* grid);
// The same as export ranges over the exported (shown) columns; empty without bands.
QList<WorkbookBand> exportBands(const Grid* grid);

// While it lives, columns moved by the code stay where they are put.
class GridBandsHold {
public:
    explicit GridBandsHold(const Grid* grid);
    ~GridBandsHold();
    GridBandsHold(const GridBandsHold&) = delete;
    GridBandsHold& operator=(const GridBandsHold&) = delete;

private:
    GridBands* m_bands;
};

} // namespace velko
