#pragma once
// The password change of the operator logged in: the check of the current
// password and the new hash as a widget-free service, and its window.
#include "admin/toolforms.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velko {

inline const QString kPwdMismatchMsg = QStringLiteral("两次密码输入不一致，不能修改密码！");
inline const QString kPwdWrongMsg = QStringLiteral("当前密码错误，不能修改密码！");
inline const QString kPwdDoneMsg = QStringLiteral("密码修改成功！");

enum class PwdChange {
    Done,         // the new password is stored (as its hash; empty stays empty)
    Mismatch,     // the new password and its repetition differ (trimmed)
    TooLong,      // the new password is longer than the login takes (kPasswordMaxChars)
    WrongCurrent  // the current password does not match the stored one
};

// Changes the password of the operator `operatorName` of the open account
// set, checking the current one the way the login does. Nothing is written
// unless the result is Done; the change is one transaction.
PwdChange changeOwnPassword(const QString& operatorName, const QString& current, const QString& newPwd,
                            const QString& newPwd2);
// The message box text of a result.
QString pwdChangeMessage(PwdChange r);

// "修改密码": kept after its first opening, emptied at each activation.
class TF_PwdModi : public ToolDialog {
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();

    QLabel* lOperator = nullptr;
    QLineEdit* tOldPwd = nullptr;
    QLineEdit* tnewpwd = nullptr;
    QLineEdit* tnewpwd2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // F5 saves; Enter moves on, as on every entry window of the program, and presses a focused button.
    void okKey() override { btnOKClick(); }
};

} // namespace velko
