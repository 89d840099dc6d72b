#pragma once
// The grids of the document window, its picker, line editor and tabs: which
// of a kind's columns they show, under which captions and in which formats,
// by the operator's rights and the parameters.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velko {
class DataSetModel;
class Grid;
} // namespace velko

namespace velko::doc {

struct DocKind;

// The document's lines: the kind's columns in order, the rest hidden.
void setLineColumns(Grid* g, const DocKind& k);

// The picker's staged rows: the listed columns only, formatted and shown by
// the same rights and parameters as the document's lines.
const QList<QPair<QString, QString>>& stagedCaptions();
void setStagedColumns(Grid* g, const DocKind& k);

// The price or quantity a typed cell stands for ("dj", "sl", "taxdj", "tax",
// "dzl"), of a line or of a staged row; null for any other column.
const char* fieldTag(const DocKind& k, const QString& field);

// Amount columns and footers (empty names skipped), the widths fitted after.
void jeColumns(Grid* g, const QStringList& fields, const QStringList& footers);
// A quantity column with its footer.
void slColumn(Grid* g, const QString& f);
// A grid over `model` with a pop-up menu of its caller's.
Grid* makeGrid(QWidget* parent, const char* name, DataSetModel* model);

} // namespace velko::doc
