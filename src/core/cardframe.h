#pragma once
// The card frame: the add and modify dialogs of one record as one class with
// a mode, and the ordered checks of their save.
//
// SaveChecks runs the checks of a save in the order written; the first
// refusal shows its "系统提示" box and every later step is skipped; a
// question asks Yes/No under "信息提醒" and No stops the same way. Checks
// that query the database take a function, so they run only when every
// earlier one passed. The business routine takes the Prompt, so tests drive
// it without widgets:
//
//   bool saveCk(const CkInput& in, CardMode mode) {
//       SaveChecks c;
//       c.refuse(in.name.isEmpty(), "仓库名称必须填写！", "name")
//        .refuseIf([&] { return nameTaken(in); }, "仓库名称已经存在！", "name")
//        .askIf([&] { return ...; }, "……，确认保存吗？");
//       if (!c) return false;                // c.focus() names the field to focus
//       Transaction t; ...writes...; t.commit();
//       return true;
//   }
//
// CardDialog is the window: "保存(F5)" and "退出(Esc)", F5 saves, Esc
// closes, Enter moves to the next control (never presses a button).
// FormActivate() runs at every showing; btnSaveClick() runs guarded, so a
// database error is shown and the card stays open with its input.
#include <QDialog>
#include <QString>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace velko {

enum class CardMode { Add, Modify };

// A card's text field named `name` (its object name), of at most
// `maxLength` characters (0: no limit) and at least `minWidth` pixels wide
// (0: as the layout gives).
QLineEdit* cardLineEdit(QWidget* parent, const char* name, int maxLength, int minWidth = 0);

class SaveChecks {
public:
    // Stops with `message` ("系统提示") when `failed`.
    SaveChecks& refuse(bool failed, const QString& message, const QString& focus = {});
    SaveChecks& refuseIf(const std::function<bool()>& failed, const QString& message, const QString& focus = {});
    // Asks `question` ("信息提醒", Yes/No) when `when`; No stops.
    SaveChecks& ask(bool when, const QString& question, const QString& focusOnNo = {});
    SaveChecks& askIf(const std::function<bool()>& when, const QString& question, const QString& focusOnNo = {});
    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // The field a stop names (for the window to focus); empty when none.
    const QString& focus() const { return m_focus; }
    // The message or question that stopped; empty while ok.
    const QString& stoppedAt() const { return m_stop; }

private:
    bool m_ok = true;
    QString m_focus;
    QString m_stop;
};

class CardDialog : public QDialog {
    Q_OBJECT
public:
    CardDialog(CardMode mode, QWidget* parent = nullptr);

    CardMode mode() const { return m_mode; }
    bool isAdd() const { return m_mode == CardMode::Add; }

    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    // The row of the two buttons, for the subclass to place in its layout.
    QHBoxLayout* buttonRow() const { return m_buttons; }

    // For a dialog that is not a record's card (a search, one line): the same
    // keys, the buttons relabelled and named btnOK / btnCancel.
    void setButtons(const QString& okText, const QString& exitText);

    // Runs the save as its button does.
    void save();
    // Set up as an opening does (tests, callers that show it themselves).
    void activate();

protected:
    virtual void FormActivate() {}
    virtual void btnSaveClick() = 0;
    virtual void btnExitClick() { reject(); }

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    CardMode m_mode;
    QHBoxLayout* m_buttons = nullptr;
};

} // namespace velko
