#pragma once
// Small pieces the import windows share: the open dialog for a workbook,
// the template link and the progress bar of a long pass.
#include "imports/importcommon.h"

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

namespace velko {

// Open dialog with the filters "(*.xlsx)" and "(*.xls)"; the chosen file,
// empty when cancelled.
QString chooseWorkbook(QWidget* parent);
// The link "软件提供的Excel模板" opening template `file`.
QLabel* templateLink(const QString& file, QWidget* parent);
// A progress callback driving `bar`: shown for passes of more than
// kProgressRows rows, events processed so the window keeps painting.
ImportProgress progressTo(QProgressBar* bar);

} // namespace velko
