#pragma once
// The built-in report templates: compiled in as resources, copied into the
// program folder's report/ where every print loads them by file name.
#include <QString>
#include <QStringList>

namespace velko::report {

// Copies every built-in template that is missing from <programDir>/report/;
// templates already there (perhaps edited in the designer) are kept.
// Returns the number of files written.
int installReportTemplates();

// Writes the built-in template `fileName` over the one in report/ (the
// designer's "restore" of one template). False when there is no such template.
bool restoreReportTemplate(const QString& fileName);

// File names of the built-in templates ("cgjh.fr3", ...).
QStringList builtinReportTemplates();

// <programDir>/report/<fileName>: the path every print loads.
QString reportPath(const QString& fileName);

} // namespace velko::report
