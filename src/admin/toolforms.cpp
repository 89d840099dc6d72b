/*
 * Shared behaviour under the tool windows: modal choosers, uniform buttons, a restore that tells
 * its outcome, and keys handled in two layers. ToolDialog sees a key first and keeps F5, Esc and
 * Enter, so binding those three with bindKey has no effect there. The rest goes to FormDialog,
 * where bound keys come before Esc and QDialog's own handling.
 */
#include "admin/toolforms.h"

#include "core/apperror.h"
#include "core/backup.h"
#include "core/restore.h"
#include "platform/prompt.h"
#include "platform/filedialog.h"
#include "platform/modal.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

QString chooseFolder(QWidget* parent, const QString& title)
{
    QFileDialog dlg(parent, title);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    return runFileDialog(dlg, FileKind::Backup);
}

QString chooseFile(QWidget* parent, const QString& title, const QStringList& filters)
{
    QFileDialog dlg(parent, title);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (!filters.isEmpty())
        dlg.setNameFilters(filters);
    return runFileDialog(dlg, FileKind::Backup);
}

QPushButton* toolButton(QWidget* parent, const QString& caption, const char* name, int minWidth)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter pressed in
    // another field could then click it.
    b->setAutoDefault(false);
    b->setMinimumSize(minWidth, 30);
    return b;
}

QHBoxLayout* toolButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

bool restoreShown(const QString& dbName, const QString& file, QProgressBar* bar, const QString& failText)
{
    // The bar marks stages only: 20 before the blocking restore, then 100 on success or back to 0
    // on failure.
    bar->setValue(20);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString why, said;
    const bool ok = restoreAccountSet(dbName, file, &why, &said);
    // Put back before either message, so the box does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        bar->setValue(0);
        showError(ErrorBox::Error, failText + QStringLiteral("\r\n\r\n") + why, nullptr, said);
        return false;
    }
    bar->setValue(100);
    prompt().information(kCaptionSystem, QStringLiteral("恢复完成！"));
    return true;
}

void FormDialog::bindKey(int key, std::function<void()> command) { m_keys.insert(key, std::move(command)); }

void FormDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as a minimised window coming back;
    // setting up again then would wipe what the operator had entered.
    if (!e->spontaneous() && m_setUp)
        guarded(m_setUp);
}

void FormDialog::keyPressEvent(QKeyEvent* e)
{
    const auto bound = m_keys.constFind(e->key());
    // Looked up before Esc, so a binding can replace closing. A key bound to an empty command is
    // swallowed here, which keeps QDialog from acting on it.
    if (bound != m_keys.constEnd()) {
        if (*bound)
            guarded(*bound);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ToolDialog::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        guarded([this] { okKey(); });
        return;
    case Qt::Key_Escape:
        escKey();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Both branches return, so QDialog does not get Enter and cannot press a default button
        // with it.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    default:
        FormDialog::keyPressEvent(e);
    }
}

} // namespace velko
