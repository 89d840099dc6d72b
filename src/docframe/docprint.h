#pragma once
// Printing of a kind's documents and lists: one saved document to the
// preview or the printer (after the print-style chooser when the kind asks
// for it), every listed document straight to the printer, the lists of the
// pending and approved tabs through their templates.
#include "docframe/dockind.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace velko {
class DataSet;
class DataSetReportData;
class Grid;
namespace report {
class Report;
}
} // namespace velko

namespace velko::doc {

class DocEntry;

// The print-style chooser (TF_PrinSele through the navigation) when the
// kind's printStyleOn says so; it may change the kind's template name.
void askPrintStyle(const DocKind& kind, QWidget* parent);

enum class PrintTarget { Preview, PrintDialog, Printer };

// One saved document: lines, template and head variables of the kind, then
// the preview, the print dialog or the default printer. The style chooser
// first unless `askStyle` is false. False when the print was cancelled or
// the document's party is no longer known.
bool printSavedDocument(const DocKind& kind, const QString& djh, PrintTarget target, QWidget* parent,
                        bool askStyle = true);

// The entry's print before it is saved: its lines under the tentative
// number (Q_GoodsPrin as `lines`), the template, and the head variables the
// saved document would print, taken from the entry's header.
void prepareEntryPrint(report::Report& rep, DataSetReportData& lines, const DocEntry& entry);

// Every listed document straight to the printer without the chooser. The
// number printed.
int printDocuments(const DocKind& kind, const QStringList& numbers, QWidget* parent);
// Every document of a list straight to the printer, after the question.
void printListed(const DocKind& k, const DataSet& list, const QString& numberField, const QString& question,
                 QWidget* parent);

// A list print: template `file` of the report folder with the grid's shown
// rows as `datasetName`, the company variables and `vars`, in the preview.
void printGridList(const QString& file, const QString& datasetName, const Grid& grid,
                   const QMap<QString, QString>& vars, QWidget* parent);

} // namespace velko::doc
