#pragma once
// The main window's navigation: the table of its buttons with their rights,
// the refusal boxes, and the registry through which the subsystems add the
// windows the buttons open.
#include <QString>
#include <QVector>
#include <functional>

class QDialog;
class QWidget;

namespace velko {

// How a button is guarded.
enum class NavAccess {
    Right,     // checkRight(group, any of positions), else dispMsg(label + "！")
    AdminOnly, // role "100001" only, else dispMsg2
    Open       // every operator
};

// What the button's handler does around the form.
enum class NavChain {
    None,
    Cgjh, // purchase receipt: hands a whole return, requisition or sale on
    Scrk, // production receipt: hands a whole requisition or sale on
    Spxs, // sale: hands a whole return on
    PrinOnly // only resets the print number before opening
};

struct NavButton {
    QString name;          // control name ("btn_Menu1_Btn1")
    int panel = 0;         // menu panel 1, 2, 3, 4, 6, 8; 0 for the top bar
    QString label;         // function name (refusal text) or caption
    NavAccess access = NavAccess::Right;
    QString group;         // right group
    QVector<int> positions; // 1-based; any one suffices
    QString form;          // form class opened ("TF_Cgjh"); empty for the shell's own actions
    bool keep = true;      // the form stays alive after closing
    NavChain chain = NavChain::None;
};

// Every button of the menu panels and the top bar.
const QVector<NavButton>& navButtons();
// The button of that control name; nullptr when there is none.
const NavButton* findNavButton(const QString& name);
// The buttons of one panel in table order.
QVector<const NavButton*> panelButtons(int panel);

// "您没有权限进行" + what + "\r\n\r\n或者没有可用的仓库。" (caption "系统提示").
void dispMsg(const QString& what);
// "只有系统管理员才能使用此功能！" (caption "系统提示").
void dispMsg2();
// The right of a command that changes the books (approve, un-approve,
// delete), asked of the books at the moment it runs: a role changed on
// another PC since the window was set up counts. Refused with dispMsg(what + "！").
bool rightStillHeld(const QString& group, int position, const QString& what);
// The same for the administrator's functions (roles, clean-up, year-end
// closing): the operator's role in the books now must be "100001", else dispMsg2.
bool adminStillHeld();
// Right test of a button; shows the refusal box and gives false when refused.
bool checkNavAccess(const NavButton& b);

// ---- Window registry ---------------------------------------------------------
// A subsystem registers each window once at start-up under its class name
// ("TF_Cgjh"). The factory makes the window as a child of `parent`. A window
// that a button of the table opens lives as the table says (kept or freed);
// `keepAlive` holds for the others.
using FormFactory = std::function<QDialog*(QWidget* parent)>;
void registerForm(const QString& key, FormFactory factory, bool keepAlive);
bool isFormRegistered(const QString& key);
// Forgets every registration and frees the kept windows (tests, shut-down).
void clearFormRegistry();
// Frees the kept windows, keeping the registrations.
void releaseKeptForms();
// The kept window of `key` when it has been opened before; nullptr otherwise.
QDialog* keptForm(const QString& key);

// Shows the window `key` modally: a kept window is made at its first opening
// and reused, any other is made for this opening and freed after it. A window
// not registered yet tells the operator that the function is not available
// and gives false. `label` names the function in that message.
bool openForm(const QString& key, QWidget* parent = nullptr, const QString& label = {});

// A button's whole handler for the panel and top-bar buttons that open a
// form: right test, the hand-off values cleared before, the form, and the
// whole-document chain after. True when a form was shown.
bool runNavButton(const QString& name, QWidget* parent = nullptr);

// The message of a function whose window is not available yet.
QString notAvailableMessage(const QString& label);

// ---- Help pages ----------------------------------------------------------------
// Shows the help page `file` (readme.htm, readme2.htm) of the program folder,
// or the copy built into the program when the folder lacks it: with the
// desktop's program for web pages when there is one and it starts, else in
// a window of the program (one per `parent`, kept and reused). Returns that
// window when it was used, nullptr when the desktop took the page.
QDialog* openHelpPage(const QString& file, QWidget* parent);
// True when the desktop names a program for web pages (on Linux, what
// xdg-mime gives for text/html). Tests replace the check; an empty one
// restores it.
bool desktopOpensWebPages();
void setDesktopWebPageCheck(std::function<bool()> check);

} // namespace velko
