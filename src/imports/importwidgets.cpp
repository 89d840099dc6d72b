/*
 * Builds the small pieces around an import: the workbook dialog, the template link and a progress
 * callback that drives a bar while the pass runs on the same thread.
 */
#include "imports/importwidgets.h"

#include "core/apperror.h"
#include "platform/filedialog.h"
#include "platform/modal.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>

namespace velko {

QString chooseWorkbook(QWidget* parent)
{
    QFileDialog dlg(parent, QStringLiteral("打开"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters({QStringLiteral("(*.xlsx)"), QStringLiteral("(*.xls)")});
    return runFileDialog(dlg, FileKind::ImportSheet);
}

QLabel* templateLink(const QString& file, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("<a href=\"tpl\">软件提供的Excel模板</a>"), parent);
    l->setObjectName(QStringLiteral("lblTemplate"));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The href is a mere marker; the file to open is captured by value, since the click comes long
    // after this function has returned. With the label as context the connection ends with it.
    QObject::connect(l, &QLabel::linkActivated, l, [file] { guarded([file] { openImportTemplate(file); }); });
    return l;
}

ImportProgress progressTo(QProgressBar* bar)
{
    return [bar](int done, int total) {
        // At exactly 300 rows the bar is still left alone; 301 is the first total that shows it.
        if (total <= kProgressRows)
            return;
        bar->setVisible(true);
        // The maximum goes first because QProgressBar ignores a value outside its range.
        bar->setMaximum(total);
        bar->setValue(done);
        QCoreApplication::processEvents();
    };
}

} // namespace velko
