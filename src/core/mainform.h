#pragma once
// The main window: caption, menu column, panels of function buttons, top
// bar, status panes, the login at first show, the timers, the backups and
// the shut-down.
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPixmap>

class QLabel;
class QTimer;
class QToolButton;
class QWidget;

namespace velko {

class TF_Login;

class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget* parent = nullptr);
    ~TF_MainForm() override;

    // First show: skin, the first login, status panes, the once-timer. False
    // when the first login was given up: the program ends.
    bool FormShow();
    // Every return to the main window: panel 1, parameters, placeholder stock
    // rows, caption, backup timer, visible.
    void FormActivate();
    // Tip of the day and today's reminders, once after the first show.
    void Timer1Timer();
    // The automatic backup.
    void TimerBackUpTimer();
    // Runs TimerBackUp every `ms` milliseconds (the backup window sets it too).
    // A running timer of the same interval keeps its count; 0 or less changes nothing.
    void setBackupInterval(qint64 ms);
    // The clean-up of old backups, also called by the backup window after its backups.
    static int deleteBackupFiles(const QString& folder);
    // Asks "是否要退出系统？"; on Yes logs, backs up as configured and
    // ends the program. False when the window stays open.
    bool FormClose();

    // Shows menu panel `n` (1, 2, 3, 4, 6, 8) and hides the others.
    void showPanel(int n);
    int currentPanel() const { return m_panel; }
    // Places the buttons of the panels by the order parameters.
    void setBtnPosition();
    // A navigation button was clicked.
    void navClick(const QString& name);
    // "重新登录".
    void btnLoginClick();
    // Opens a help page of the program folder with the desktop's program
    // for web pages, or in a window of the program where there is none.
    void openHelp(const QString& file);

    // Sizes the window's parts for the screen area `available` (a compact
    // set below 1200 x 720) and fills that area with the window.
    void fitTo(const QRect& available);
    bool isCompact() const { return m_compact; }
    // Moves the focus from `from` to the nearest button in the direction of
    // the arrow `key`; false when there is none.
    bool moveFocus(QWidget* from, int key);

    // Controls by their names (menu1_btn, btn_Menu1_Btn1, ...).
    QToolButton* button(const QString& name) const { return m_buttons.value(name); }
    QWidget* panel(int n) const { return m_panels.value(n); }
    QLabel* RzStatusPane_Admin = nullptr;
    QLabel* RzStatusPane_Rj = nullptr;
    QLabel* RzStatusPane_LoginTime = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TimerBackUp = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Enter presses a focused button; the arrows move between buttons.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* makeButton(QWidget* parent, const QString& name, const QString& objectName = {});
    void setKeyboardOrder();
    void buildTopBar();
    QWidget* buildMenuColumn();
    QWidget* buildPanels();
    QWidget* buildPanel(int n, const QString& title, const QString& subtitle);
    void updateStatusPanes(bool withLoginTime);

    QHash<QString, QToolButton*> m_buttons;
    QList<QToolButton*> m_order; // every button in the order of creation
    QHash<int, QWidget*> m_panels;
    QWidget* m_area = nullptr;
    bool m_compact = false;
    TF_Login* F_Login = nullptr;
    QPixmap m_bg;
    int m_panel = 1;
    bool m_closed = false;
};

// The main window of the run; nullptr while there is none.
TF_MainForm* F_MainForm();

// Copies the help pages readme.htm and readme2.htm into the program folder
// where they are missing, so the default program can open them.
void ensureHelpPages();

} // namespace velko
