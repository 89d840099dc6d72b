#pragma once
// Small pieces the tool windows share: a folder or file chosen through the
// modal runner, a button, the set-up at each show with bound keys and Esc,
// F5 dialogs.
#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>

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
// The row of a tool window's closing buttons, right-aligned in their order.
QHBoxLayout* toolButtonRow(std::initializer_list<QPushButton*> buttons);

// Restores account set `dbName` from the backup `file`, the bar showing
// the work, and tells the outcome: "恢复完成！", or `failText` with the reason.
bool restoreShown(const QString& dbName, const QString& file, QProgressBar* bar, const QString& failText);

// A window of the tool menus: set up afresh at each show the program makes
// (not the system's), Esc closes it, and keys bound to commands run them;
// a failure of the set-up or of a command is told as a button's is.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    explicit FormDialog(QWidget* parent = nullptr) : QDialog(parent) {}

protected:
    // What each show sets up.
    void onShow(std::function<void()> setUp) { m_setUp = std::move(setUp); }
    // `key` runs `command`; without one the key does nothing.
    void bindKey(int key, std::function<void()> command = {});
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> m_setUp;
    QHash<int, std::function<void()>> m_keys;
};

// A dialog whose F5 runs `ok` and whose Esc closes it.
class ToolDialog : public FormDialog {
    Q_OBJECT
public:
    explicit ToolDialog(QWidget* parent = nullptr) : FormDialog(parent) {}

protected:
    // F5: the dialog's OK; Esc: closes. Enter moves on or presses a focused button.
    virtual void okKey() {}
    virtual void escKey() { reject(); }
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace velko
