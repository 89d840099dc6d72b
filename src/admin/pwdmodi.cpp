/*
 * Changes the operator's own password. The window collects three entries, changeOwnPassword checks
 * them and writes the new hash, and pwdChangeMessage words the outcome. The PwdChange result is
 * what links the service to the window: it picks both the message and the field to correct. The
 * new pair is compared first, then measured, and the database is read only after both tests pass.
 */
#include "admin/pwdmodi.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/login.h"
#include "core/params.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

// ---- Service -------------------------------------------------------------------

PwdChange changeOwnPassword(const QString& operatorName, const QString& current, const QString& newPwd,
                            const QString& newPwd2)
{
    // Blanks at the ends make no difference here: "abc " and "abc" count as equal. Two empty
    // entries are equal as well, so an empty new password gets past this test.
    if (newPwd.trimmed() != newPwd2.trimmed())
        return PwdChange::Mismatch;
    if (passwordTooLong(newPwd))
        return PwdChange::TooLong;
    // Read and update share this transaction. The return at the end needs no commit, since no
    // update has run on that path.
    Transaction tx;
    DataSet ds = openQuerySelect(QStringLiteral("select id, a_pwd from jxc_admin where a_name=? order by id"),
                                 {operatorName});
    // Rows sharing the name are tried by rising id, and the first whose stored password fits is
    // changed. Without a row the loop is skipped, and an unknown operator gets the same
    // WrongCurrent as a bad password.
    for (ds.first(); !ds.eof(); ds.next()) {
        if (!verifyPassword(current, ds.text(QStringLiteral("a_pwd"))))
            continue;
        // Only the row whose password was shown to be known changes.
        execSql(QStringLiteral("update jxc_admin set a_pwd=? where id=?"),
                {hashPassword(newPwd), ds.value(QStringLiteral("id"))});
        tx.commit();
        return PwdChange::Done;
    }
    return PwdChange::WrongCurrent;
}

QString pwdChangeMessage(PwdChange r)
{
    switch (r) {
    case PwdChange::Done:
        return kPwdDoneMsg;
    case PwdChange::Mismatch:
        return kPwdMismatchMsg;
    case PwdChange::TooLong:
        return kPasswordTooLongMsg;
    case PwdChange::WrongCurrent:
        return kPwdWrongMsg;
    }
    // Reached only by a value outside the enumerators above. As the switch has no default label, a
    // compiler can warn when a new enumerator is not handled.
    return {};
}

// ---- Window --------------------------------------------------------------------

TF_PwdModi::TF_PwdModi(QWidget* parent) : ToolDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(QStringLiteral("F_PwdModi"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(28, 22, 28, 18);
    root->setSpacing(16);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    lOperator = new QLabel(this);
    lOperator->setObjectName(QStringLiteral("lOperator"));
    lOperator->setStyleSheet(QStringLiteral("color:#1f5fa8; font-weight:bold;"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        setupPasswordEdit(e);
        e->setMinimumWidth(200);
        return e;
    };
    tOldPwd = edit("tOldPwd");
    tnewpwd = edit("tnewpwd");
    tnewpwd2 = edit("tnewpwd2");
    const QString labels[] = {QStringLiteral("操  作  员："), QStringLiteral("当前密码："), QStringLiteral("新 密  码："),
                              QStringLiteral("再次输入新密码：")};
    // Labels and fields are paired by index, so a new row needs an entry in both arrays and a
    // higher loop bound.
    QWidget* fields[] = {lOperator, tOldPwd, tnewpwd, tnewpwd2};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(labels[i], this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, i, 0);
        grid->addWidget(fields[i], i, 1);
    }
    root->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("修改(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnOK, btnCancel}) {
        // Keeps QDialog from choosing a button for Enter on its own.
        b->setAutoDefault(false);
        b->setMinimumSize(96, 30);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    root->addLayout(buttons);
    setTabOrder(tOldPwd, tnewpwd);
    setTabOrder(tnewpwd, tnewpwd2);
    setTabOrder(tnewpwd2, btnOK);
    setTabOrder(btnOK, btnCancel);
    // Has to follow the layout work: sizeHint() counts just what has been added so far, and the
    // window cannot grow afterwards.
    setFixedSize(sizeHint());

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_PwdModi::FormActivate()
{
    setFormFont(this);
    // Read at each activation rather than in the constructor, because the window is kept between
    // openings.
    lOperator->setText(gOperatorName);
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

void TF_PwdModi::btnOKClick()
{
    const PwdChange r = changeOwnPassword(gOperatorName, tOldPwd->text(), tnewpwd->text(), tnewpwd2->text());
    prompt().information(kCaptionSystem, pwdChangeMessage(r));
    switch (r) {
    case PwdChange::Done:
        accept();
        break;
    // The current password stays, as it was not the cause. The first new entry is selected for
    // overtyping and the repetition must be typed again.
    case PwdChange::Mismatch:
    case PwdChange::TooLong:
        tnewpwd2->clear();
        tnewpwd->setFocus();
        tnewpwd->selectAll();
        break;
    // Here the new pair is kept and the current password alone is asked for again.
    case PwdChange::WrongCurrent:
        tOldPwd->clear();
        tOldPwd->setFocus();
        break;
    }
}

} // namespace velko
