#pragma once
// Small pieces the tool windows share: a folder or file chosen through the
// modal runner, F5/Esc dialogs, a button row.
#include <QDialog>
#include <QString>

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QWidget;

namespace velko {

// A folder (directory mode) or an existing file; empty when cancelled.
QString chooseFolder(QWidget* parent, const QString& title);
QString chooseFile(QWidget* parent, const QString& title, const QStringList& filters = {});

// A push button of the tool windows.
QPushButton* toolButton(QWidget* parent, const QString& caption, const char* name, int minWidth = 96);

// Restores account set `dbName` from the backup `file`, the bar showing
// the work, and tells the outcome: "恢复完成！", or `failText` with the reason.
bool restoreShown(const QString& dbName, const QString& file, QProgressBar* bar, const QString& failText);

// A dialog whose F5 runs `ok` and whose Esc closes it.
class ToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit ToolDialog(QWidget* parent = nullptr) : QDialog(parent) {}

protected:
    // F5: the dialog's OK; Esc: closes. Enter moves on or presses a focused button.
    virtual void okKey() {}
    virtual void escKey() { reject(); }
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace velko
