#pragma once
// Logging in: the account-set and operator lists, the password check and the
// login steps as a widget-free service, and the login dialog TF_Login.
#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velko {

inline const QString kWrongPasswordMsg = QStringLiteral("用户密码不正确，请重新输入！");
inline const QString kEmptyPasswordMsg = QStringLiteral("初始密码为空");

// ---- Passwords -------------------------------------------------------------
// Operator passwords are stored as Argon2id hashes of the text the login
// compares: the typed text without surrounding blanks, after getSafeStr. An
// empty password stays an empty text, so "初始密码为空" keeps its meaning.
// The comparison ignores letter case, as the database compares text: the
// hash is made of the case-folded text, so "Abc", "abc" and "ABC" are one
// password whether it was set here or carried over. A row still holding the
// old plain text becomes the hash of that stored text at its first
// successful login (a hash written before the case rule, of the letters as
// typed, is accepted once and replaced the same way).

// The longest password, in characters without the blanks around it. The
// boxes of the login and of the password change keep every character typed
// or pasted, and a longer password is refused by both, never cut.
inline constexpr int kPasswordMaxChars = 64;
inline const QString kPasswordTooLongMsg = QStringLiteral("密码不能超过64个字符！");
bool passwordTooLong(const QString& typed);
// A password box of the login or of the password change.
void setupPasswordEdit(QLineEdit* edit);

// The text a typed password is compared as: trimmed, then getSafeStr.
QString loginPasswordText(const QString& typed);
// Hash to store for a typed password ("" for an empty password).
QString hashPassword(const QString& typed);
// True when `typed` matches `stored` (a hash, the old plain text, or empty).
bool verifyPassword(const QString& typed, const QString& stored);
// True when `stored` is a hash made by hashPassword.
bool isPasswordHash(const QString& stored);

// ---- Lists -----------------------------------------------------------------
struct AccountSetItem {
    QString sn;     // zt_sn
    QString name;   // zt_name
    QString dbName; // zt_dbname, the file in data/
};
// The enabled account sets of the catalogue, the default ones first, then by code.
QVector<AccountSetItem> listAccountSets();

struct OperatorItem {
    QString name; // a_name
    QString sn;   // a_sn (empty when the database predates a_jyt)
};
// The operators of the open account set that are not disabled (a_jyt=0), by
// id; every operator when the database lacks a_jyt.
QVector<OperatorItem> listOperators();
// True when the operator's stored password is empty.
bool operatorHasEmptyPassword(const QString& operatorName);

// ---- Login service ---------------------------------------------------------
// Points the account-set connection at `dbName` (a file in data/); false,
// leaving the connection closed, when it cannot be opened. A disk without
// room, a lock or missing rights are said in `reason` (one line).
bool connectAccountSet(const QString& dbName, QString* reason = nullptr);

// Checks name and password against the open account set. On success fills
// the operator fields of `out` (a_name, a_sn, r_sn as stored) and converts a
// plain stored password to its hash.
struct OperatorRow {
    QString name, sn, roleSn;
};
bool checkOperatorPassword(const QString& operatorName, const QString& typedPassword, OperatorRow* out = nullptr);

// The whole login on the account set `zt`, whose database must be the open
// one: books a newer build upgraded refused (refuseNewerBooks throws, nothing
// written), the password check, then the login context, the log entry
// "登录系统", the parameters, the upgrade and the after-login hook.
// False (nothing changed) for a wrong name or password. An error after the
// check puts the earlier login context back and propagates.
bool performLogin(const AccountSetItem& zt, const QString& operatorName, const QString& typedPassword);

// A login given up: the connection goes back to the account set of the login
// context (gZtDbName), so it never belongs to a set nobody logged in to.
void cancelLogin();

// Work that follows every login from a layer above the core (the periodic
// member gifts of the posting engine); the program installs it at start.
void setAfterLoginHook(std::function<void()> hook);

// ---- Dialog ----------------------------------------------------------------
class TF_Login : public QDialog {
    Q_OBJECT
public:
    explicit TF_Login(QWidget* parent = nullptr);

    // Fills the lists (the first activation of each showing).
    void FormActivate();
    void setAdminValue();
    void comZtPropertiesChange();
    void comAdminPropertiesChange();
    void btnOKClick();
    void btnCancelClick();

    // True after OK logged an operator in during this showing.
    bool loggedIn() const { return m_loggedIn; }

    QComboBox* comZt = nullptr;
    QComboBox* comAdmin = nullptr;
    QLineEdit* tpwd2 = nullptr;
    QLabel* lMsg = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QVector<AccountSetItem> m_sets;
    bool m_filling = false;
    bool m_loggedIn = false;
};

} // namespace velko
