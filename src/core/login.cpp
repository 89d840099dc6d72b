/*
 * Handles logging in: reading the account sets, connecting the chosen one, checking an operator's
 * password and putting the new session into the globals. TF_Login drives these steps: opening it
 * fills comZt, choosing a set connects its database and fills comAdmin, and OK runs performLogin
 * on that connection. The connection is shared state, so connectAccountSet has to succeed before
 * operators are listed or passwords checked. Stored passwords may be empty, plain text or an
 * Argon2id hash; a successful login replaces plain text, and hashes that keep letter case, with a
 * case-folded hash.
 */
#include "core/login.h"

#include "core/apperror.h"
#include "core/datamodule.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/runningcopy.h"
#include "core/safestr.h"
#include "core/schema.h"
#include "platform/appdir.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <sodium.h>

namespace velko {

namespace {

// Returns a reference to one function object, so that setAfterLoginHook and performLogin work on
// the same one. As a local static it is constructed at first use, whatever the order of other
// static objects.
std::function<void()>& afterLoginHook()
{
    static std::function<void()> h;
    return h;
}

// sodium_init gives 0 the first time, 1 when already initialised and -1 on failure. The result is
// kept, so a failure lasts for the rest of the run.
bool sodiumReady()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

const char kHashPrefix[] = "$argon2id$";

} // namespace

// ---- Passwords -------------------------------------------------------------

QString loginPasswordText(const QString& typed) { return getSafeStr(typed.trimmed()); }

// Counts code points rather than UTF-16 units, so a character stored as a surrogate pair counts
// once. Blanks at the ends do not count, as loginPasswordText drops them too.
bool passwordTooLong(const QString& typed) { return typed.trimmed().toUcs4().size() > kPasswordMaxChars; }

// No validator and no length of its own: what the box shows is what is
// compared, and a password too long is refused by the service.
void setupPasswordEdit(QLineEdit* edit) { edit->setEchoMode(QLineEdit::Password); }

bool isPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String(kHashPrefix)); }

namespace {

// The form a password is hashed in: the login's text comparison ignores
// letter case, so "Abc", "abc" and "ABC" are one password.
QByteArray passwordKey(const QString& compared) { return compared.toCaseFolded().toUtf8(); }

// An empty key gives empty text, which matchPassword reads as "no password". Failures therefore
// have to throw: returning empty text for them would store an account without a password.
QString hashKey(const QByteArray& key)
{
    if (key.isEmpty())
        return {};
    if (!sodiumReady())
        throw DbError(QStringLiteral("密码模块无法初始化"));
    // The result is a zero-terminated ASCII string that carries its own salt and cost limits, so
    // verifying needs nothing but this string and the key.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, key.constData(), quint64(key.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(QStringLiteral("密码加密失败：内存不足"));
    return QString::fromLatin1(out);
}

// A library that cannot start counts as no match here, whereas hashKey throws.
bool hashMatches(const QString& stored, const QByteArray& key)
{
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), key.constData(), quint64(key.size())) == 0;
}

// YesNeedsRehash is a match whose stored form is to be replaced. checkOperatorPassword does the
// replacing; verifyPassword treats it as a plain yes and writes nothing.
enum class PasswordMatch { No, Yes, YesNeedsRehash };

// The stored form decides the comparison: empty matches only empty input, a hash is verified, and
// anything else is compared as plain text. With "Abc" stored as plain text, typing "aBC" gives
// YesNeedsRehash; once the folded hash is stored, the same input gives Yes.
PasswordMatch matchPassword(const QString& typed, const QString& stored)
{
    const QString text = loginPasswordText(typed);
    if (stored.isEmpty())
        return text.isEmpty() ? PasswordMatch::Yes : PasswordMatch::No;
    if (isPasswordHash(stored)) {
        // Empty input cannot match a hash, so the costly verification is skipped.
        if (text.isEmpty())
            return PasswordMatch::No;
        if (hashMatches(stored, passwordKey(text)))
            return PasswordMatch::Yes;
        // Hashes written before the case rule hold the letters as typed then.
        const QByteArray exact = text.toUtf8();
        // Tried only when folding changes the text; otherwise it would repeat the slow check just
        // made. A hash of "Abc" fails for the key "abc" and matches here only if "Abc" is typed
        // with the same letters.
        if (exact != passwordKey(text) && hashMatches(stored, exact))
            return PasswordMatch::YesNeedsRehash;
        return PasswordMatch::No;
    }
    // The old plain text, compared as the database compared it.
    if (!text.isEmpty() && QString::compare(text, stored, Qt::CaseInsensitive) == 0)
        return PasswordMatch::YesNeedsRehash;
    return PasswordMatch::No;
}

} // namespace

QString hashPassword(const QString& typed) { return hashKey(passwordKey(loginPasswordText(typed))); }

bool verifyPassword(const QString& typed, const QString& stored)
{
    return matchPassword(typed, stored) != PasswordMatch::No;
}

// ---- Lists -----------------------------------------------------------------

QVector<AccountSetItem> listAccountSets()
{
    openZtDatabase();
    QVector<AccountSetItem> out;
    // The dataset lives inside the try block, so it is destroyed before closeZtDatabase runs, both
    // on the normal path and when an error is passed on.
    try {
        // A true bit is 1 here, so the default sets come first in descending order.
        DataSet ds;
        ds.open(QStringLiteral("select zt_sn, zt_name, zt_dbname from jxc_xtzt where zt_forbid=0 "
                               "order by zt_default desc, zt_sn"),
                {}, ztDb());
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back({ds.text(QStringLiteral("zt_sn")), ds.text(QStringLiteral("zt_name")),
                           ds.text(QStringLiteral("zt_dbname"))});
    } catch (...) {
        closeZtDatabase();
        throw;
    }
    closeZtDatabase();
    return out;
}

QVector<OperatorItem> listOperators()
{
    QVector<OperatorItem> out;
    // Without the a_jyt column nobody can be marked as disabled, so every row is listed, and the
    // items get an empty sn.
    if (columnExists(QStringLiteral("jxc_admin"), QStringLiteral("a_jyt"))) {
        DataSet ds = openQuerySelect(QStringLiteral("select a_name, a_sn from jxc_admin where a_jyt=0 order by id"));
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back({ds.text(QStringLiteral("a_name")), ds.text(QStringLiteral("a_sn"))});
    } else {
        DataSet ds = openQuerySelect(QStringLiteral("select a_name from jxc_admin order by id"));
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back({ds.text(QStringLiteral("a_name")), {}});
    }
    return out;
}

// Looking at the stored text is enough, because hashPassword keeps an empty password empty instead
// of hashing it.
bool operatorHasEmptyPassword(const QString& operatorName)
{
    return getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {operatorName}).isEmpty();
}

// ---- Login service ---------------------------------------------------------

bool connectAccountSet(const QString& dbName, QString* reason)
{
    // The shared datasets hold rows of the books they were opened on.
    closeAllDataSets();
    // The catalogue names a file of the data folder, nothing outside it.
    if (dbName.isEmpty() || dbName.contains(QLatin1Char('/')) || dbName.contains(QLatin1Char('\\'))
        || dbName == QLatin1String("..") || dbName == QLatin1String(".")) {
        // Closes the current books as well, so that a refused name does not leave the previous set
        // connected while the dialog shows another one.
        closeDatabase();
        return false;
    }
    try {
        openDatabase(dbName);
        return true;
    } catch (const ProgramFileError& e) {
        // Only a failure that does not condemn the file itself gives a reason, cut to the first
        // line of the message. In the other cases reason stays untouched and the caller has just
        // the false result.
        if (reason && !e.meansFileIsBad())
            *reason = e.message().section(QStringLiteral("\r\n"), 0, 0);
        return false;
    } catch (const DbError&) {
        return false;
    }
}

// Goes through all rows with this name and takes the first enabled one whose password matches. out
// is written only on success.
bool checkOperatorPassword(const QString& operatorName, const QString& typedPassword, OperatorRow* out)
{
    // Refused before any query or hashing, so callers other than the dialog are held to the limit
    // too.
    if (passwordTooLong(typedPassword))
        return false;
    const bool hasJyt = columnExists(QStringLiteral("jxc_admin"), QStringLiteral("a_jyt"));
    DataSet ds = openQuerySelect(
        hasJyt ? QStringLiteral("select id, a_name, a_sn, r_sn, a_pwd, a_jyt from jxc_admin where a_name=?")
               : QStringLiteral("select id, a_name, a_sn, r_sn, a_pwd from jxc_admin where a_name=?"),
        {operatorName});
    for (ds.first(); !ds.eof(); ds.next()) {
        // A disabled operator is not offered, and is not let in by name either.
        if (hasJyt && ds.number(QStringLiteral("a_jyt")) != 0)
            continue;
        const QString stored = ds.text(QStringLiteral("a_pwd"));
        const PasswordMatch m = matchPassword(typedPassword, stored);
        if (m == PasswordMatch::No)
            continue;
        // A plain row can be hashed from its stored text. A hash cannot be turned back, so there
        // the text just typed, which has matched, is the source.
        if (m == PasswordMatch::YesNeedsRehash) {
            // A plain row becomes the hash of what it stores, so the letters
            // typed at this login do not become the password's only spelling.
            const QString hash = isPasswordHash(stored) ? hashPassword(typedPassword) : hashKey(passwordKey(stored));
            // The old a_pwd in the condition keeps a password changed since the row was read: the
            // update then finds no row, and the login still goes on.
            execSql(QStringLiteral("update jxc_admin set a_pwd=? where id=? and a_pwd=?"),
                    {hash, ds.value(QStringLiteral("id")), stored});
        }
        if (out)
            *out = {ds.text(QStringLiteral("a_name")), ds.text(QStringLiteral("a_sn")),
                    ds.text(QStringLiteral("r_sn"))};
        return true;
    }
    return false;
}

// Expects the database of zt to be connected already. A wrong name or password returns false;
// every other failure throws, with the session globals as they were before.
bool performLogin(const AccountSetItem& zt, const QString& operatorName, const QString& typedPassword)
{
    // Before the password check, which may write the password's new form.
    refuseNewerBooks();
    OperatorRow op;
    if (!checkOperatorPassword(operatorName, typedPassword, &op))
        return false;

    // Kept for the catch block below. It puts back these six values only; rows already written,
    // such as a password's new form, are not undone there.
    const QString oldName = gOperatorName, oldSn = gOperatorSn, oldRole = gRoleSn;
    const QString oldDb = gZtDbName, oldZt = gZtName, oldZtSn = gZtSn;
    try {
        // Set before the steps below, so that the log entry, the parameters, the upgrade and the
        // hook all run with the new operator and account set in force.
        gOperatorName = op.name;
        gOperatorSn = op.sn;
        gRoleSn = op.roleSn;
        gZtDbName = zt.dbName;
        gZtName = zt.name;
        gZtSn = zt.sn;
        writeLog(QStringLiteral("登录系统"));
        // Nothing of the previous account set stays in force. loadXtcs passes
        // over only the columns and tables an older database lacks; any other
        // failure ends the login, since the books cannot be worked on without
        // their parameters.
        clearXtcs();
        loadXtcs();
        upgradeDatabase();
        beatCopy();
        // Runs last but still inside the try block, so an exception from the hook also ends the
        // login and restores the old session.
        if (afterLoginHook())
            afterLoginHook()();
    } catch (...) {
        gOperatorName = oldName;
        gOperatorSn = oldSn;
        gRoleSn = oldRole;
        gZtDbName = oldDb;
        gZtName = oldZt;
        gZtSn = oldZtSn;
        throw;
    }
    gLoginOk = QStringLiteral("1");
    return true;
}

// Returns to the books of the session in force after the dialog has connected others. Working on
// a.db and choosing b.db connects b.db; this call opens a.db again. Without a session, or with the
// right file still open, it does nothing.
void cancelLogin()
{
    if (gZtDbName.isEmpty())
        return;
    // Both paths are made absolute before comparing, so that two spellings of one file do not
    // cause a needless reopening.
    const QString wanted = QFileInfo(programPath(QStringLiteral("data/") + gZtDbName)).absoluteFilePath();
    const QString current = currentDatabasePath();
    if (!current.isEmpty() && QFileInfo(current).absoluteFilePath() == wanted)
        return;
    closeAllDataSets();
    openDatabase(gZtDbName);
}

// Replaces any earlier hook. An empty function removes it, since performLogin tests the hook
// before calling it.
void setAfterLoginHook(std::function<void()> hook) { afterLoginHook() = std::move(hook); }

// ---- Dialog ----------------------------------------------------------------

namespace {

QPixmap loginBanner(int w, int h)
{
    QPixmap pm(w, h);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x2f, 0x8f, 0xc9));
    p.fillRect(pm.rect(), g);
    // A few soft circles give the banner some depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(w * 0.85, h * 0.2), h * 0.9, h * 0.9);
    p.drawEllipse(QPointF(w * 0.65, h * 1.1), h * 0.6, h * 0.6);
    // Emblem: a box, the product's subject.
    const QRectF box(24, h / 2.0 - 26, 52, 52);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(box, 10, 10);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 3));
    p.setBrush(Qt::NoBrush);
    // First the closed outline of six corners, then the inner edges that meet in the middle and
    // make it look like a solid box.
    QPainterPath cube;
    cube.moveTo(box.center().x(), box.top() + 10);
    cube.lineTo(box.right() - 10, box.top() + 18);
    cube.lineTo(box.right() - 10, box.bottom() - 14);
    cube.lineTo(box.center().x(), box.bottom() - 8);
    cube.lineTo(box.left() + 10, box.bottom() - 14);
    cube.lineTo(box.left() + 10, box.top() + 18);
    cube.closeSubpath();
    cube.moveTo(box.left() + 10, box.top() + 18);
    cube.lineTo(box.center().x(), box.top() + 26);
    cube.lineTo(box.right() - 10, box.top() + 18);
    cube.moveTo(box.center().x(), box.top() + 26);
    cube.lineTo(box.center().x(), box.bottom() - 8);
    p.drawPath(cube);

    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(92, h / 2.0 - 32, w - 100, 34), Qt::AlignLeft | Qt::AlignVCenter,
               gBrand + QStringLiteral(" Velko管理系统"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(QRectF(94, h / 2.0 + 4, w - 100, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("进销存 · 库存 · 财务一体化管理"));
    return pm;
}

} // namespace

TF_Login::TF_Login(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Login"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(gBrand + QStringLiteral("Velko管理系统 ---- 操作员登录"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 16);
    root->setSpacing(14);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The banner is drawn at the width of the fixed window and the height of the label, so scaling
    // leaves it unchanged. Change 460 or 118 here together with setFixedHeight and setFixedSize.
    picture->setPixmap(loginBanner(460, 118));
    picture->setScaledContents(true);
    picture->setFixedHeight(118);
    root->addWidget(picture);

    auto* form = new QFormLayout;
    form->setContentsMargins(48, 4, 48, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    comZt = new QComboBox(this);
    comZt->setObjectName(QStringLiteral("comZt"));
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    tpwd2 = new QLineEdit(this);
    tpwd2->setObjectName(QStringLiteral("tpwd2"));
    setupPasswordEdit(tpwd2);
    for (QWidget* w : {static_cast<QWidget*>(comZt), static_cast<QWidget*>(comAdmin), static_cast<QWidget*>(tpwd2)})
        w->setMinimumHeight(28);
    form->addRow(QStringLiteral("帐套名称："), comZt);
    form->addRow(QStringLiteral("用户名称："), comAdmin);
    form->addRow(QStringLiteral("用户密码："), tpwd2);
    root->addLayout(form);

    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setAlignment(Qt::AlignCenter);
    lMsg->setStyleSheet(QStringLiteral("color:#c0392b;"));
    lMsg->setMinimumHeight(18);
    root->addWidget(lMsg);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(48, 0, 48, 0);
    buttons->setSpacing(16);
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOK, btnCancel}) {
        b->setMinimumSize(110, 32);
        // An auto-default button would take Enter for itself; without it the key reaches
        // keyPressEvent.
        b->setAutoDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    root->addLayout(buttons);

    setFixedSize(460, 330);

    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, guardedSlot([this] { btnCancelClick(); }));
    connect(comZt, &QComboBox::currentIndexChanged, this, guardedSlot([this] { comZtPropertiesChange(); }));
    connect(comAdmin, &QComboBox::currentIndexChanged, this, guardedSlot([this] { comAdminPropertiesChange(); }));
}

void TF_Login::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only openings by the program count. A restore by the window system would otherwise reload
    // the lists and wipe a password being typed.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void TF_Login::FormActivate()
{
    setFormFont(this);
    setWindowTitle(gBrand + QStringLiteral("Velko管理系统 ---- 操作员登录"));
    btnOK->setEnabled(true);
    m_loggedIn = false;

    // Filling comZt changes its current index, and without this flag the first item added would
    // already connect a database. setAdminValue is called once below instead.
    m_filling = true;
    m_sets.clear();
    comZt->clear();
    try {
        m_sets = listAccountSets();
    } catch (...) {
        // Left set, the flag would make comZtPropertiesChange ignore every later choice.
        m_filling = false;
        throw;
    }
    // Items go in the order of m_sets, because the current index of comZt is used directly as an
    // index into m_sets.
    for (const AccountSetItem& s : m_sets)
        comZt->addItem(s.name, s.dbName);
    if (comZt->count() > 0)
        comZt->setCurrentIndex(0);
    setAdminValue();
    m_filling = false;

    gLoginOk.clear();
    if (gOpenMode == QLatin1String("hb"))
        gLoginOk = QStringLiteral("1");
}

void TF_Login::setAdminValue()
{
    // FormActivate calls this with the flag already set, so the earlier value is restored rather
    // than simply cleared.
    const bool wasFilling = m_filling;
    m_filling = true;
    comAdmin->clear();
    lMsg->clear();
    const int i = comZt->currentIndex();
    if (i >= 0 && i < m_sets.size()) {
        QString reason;
        if (connectAccountSet(m_sets[i].dbName, &reason)) {
            for (const OperatorItem& op : listOperators())
                comAdmin->addItem(op.name, op.sn);
        } else {
            lMsg->setText(QStringLiteral("帐套数据库无法打开！") + reason);
        }
    }
    m_filling = wasFilling;
    if (comAdmin->count() > 0)
        comAdmin->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) sends no signal when adding the first item has
    // already made it current.
    comAdminPropertiesChange();
    tpwd2->clear();
    tpwd2->setFocus();
}

void TF_Login::comZtPropertiesChange()
{
    if (!m_filling)
        setAdminValue();
}

void TF_Login::comAdminPropertiesChange()
{
    // Returning before lMsg is cleared keeps the "cannot be opened" message that setAdminValue has
    // just shown for a set without operators to list.
    if (comAdmin->count() == 0)
        return;
    lMsg->clear();
    if (operatorHasEmptyPassword(comAdmin->currentText()))
        lMsg->setText(kEmptyPasswordMsg);
}

void TF_Login::btnOKClick()
{
    // keyPressEvent calls this without going through the button, so the disabled state has to be
    // tested here to stop a second login during the first.
    if (!btnOK->isEnabled())
        return;
    const int i = comZt->currentIndex();
    const QString op = comAdmin->currentText();
    // Tested here as well as in the service, whose plain false would show up as a wrong password.
    if (passwordTooLong(tpwd2->text())) {
        prompt().information(kCaptionSystem, kPasswordTooLongMsg);
        tpwd2->clear();
        tpwd2->setFocus();
        return;
    }
    bool ok = false;
    if (i >= 0 && i < m_sets.size() && !op.isEmpty() && !currentDatabasePath().isEmpty()) {
        btnOK->setEnabled(false);
        try {
            ok = performLogin(m_sets[i], op, tpwd2->text());
        } catch (...) {
            btnOK->setEnabled(true);
            throw;
        }
        // After a success the button stays disabled until the next FormActivate; after a refusal
        // it can be used again.
        btnOK->setEnabled(!ok);
    }
    if (!ok) {
        prompt().information(kCaptionSystem, kWrongPasswordMsg);
        tpwd2->clear();
        tpwd2->setFocus();
        return;
    }
    m_loggedIn = true;
    accept();
}

void TF_Login::btnCancelClick()
{
    if (gOpenMode == QLatin1String("hb"))
        gLoginOk = QStringLiteral("1");
    reject();
}

void TF_Login::keyPressEvent(QKeyEvent* e)
{
    // Handled keys return without reaching QDialog, whose own Escape handling would reject the
    // dialog without running btnCancelClick.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F5:
        guarded([this] { btnOKClick(); });
        return;
    case Qt::Key_Escape:
        guarded([this] { btnCancelClick(); });
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

} // namespace velko
