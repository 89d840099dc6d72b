/*
 * Takes a card from showing to saving. The buttons and the keys lead to the same guarded calls, so
 * F5 and a click on btnSave both end in the subclass's btnSaveClick. The save there can run its
 * conditions through a chain of checks, which shares one state: the first stop is recorded and the
 * later steps pass through without effect.
 */
#include "core/cardframe.h"

#include "core/apperror.h"
#include "core/params.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

namespace velko {

QLineEdit* cardLineEdit(QWidget* parent, const char* name, int maxLength, int minWidth)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (minWidth > 0)
        e->setMinimumWidth(minWidth);
    return e;
}

SaveChecks& SaveChecks::refuse(bool failed, const QString& message, const QString& focus)
{
    // Nothing sets m_ok back to true, so m_focus and m_stop keep what the first stop wrote.
    if (m_ok && failed) {
        prompt().information(kCaptionSystem, message);
        m_ok = false;
        m_focus = focus;
        m_stop = message;
    }
    return *this;
}

SaveChecks& SaveChecks::refuseIf(const std::function<bool()>& failed, const QString& message, const QString& focus)
{
    // The test comes before the call because failed() is evaluated before refuse() is entered:
    // without it the function would still run after a stop.
    if (m_ok)
        refuse(failed(), message, focus);
    return *this;
}

SaveChecks& SaveChecks::ask(bool when, const QString& question, const QString& focusOnNo)
{
    if (m_ok && when && !prompt().question(kCaptionRemind, question)) {
        m_ok = false;
        m_focus = focusOnNo;
        m_stop = question;
    }
    return *this;
}

SaveChecks& SaveChecks::askIf(const std::function<bool()>& when, const QString& question, const QString& focusOnNo)
{
    if (m_ok)
        ask(when(), question, focusOnNo);
    return *this;
}

CardDialog::CardDialog(CardMode mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    m_buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存(F5)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : {btnSave, btnExit}) {
        // QDialog makes its push buttons auto-default, and Enter in a field would then press one;
        // with this off, Enter is left to keyPressEvent.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_buttons->addStretch();
    m_buttons->addWidget(btnSave);
    m_buttons->addWidget(btnExit);
    connect(btnSave, &QPushButton::clicked, this, &CardDialog::save);
    connect(btnExit, &QPushButton::clicked, this, [this] { guarded([this] { btnExitClick(); }); });
    // The buttons come first in tab order; typing goes to the first field.
    focusFirstFieldOnShow(*this);
}

void CardDialog::setButtons(const QString& okText, const QString& exitText)
{
    btnSave->setText(okText);
    // Only the object name changes: the members btnSave and btnExit still point to the same
    // buttons and their connections hold.
    btnSave->setObjectName(QStringLiteral("btnOK"));
    btnExit->setText(exitText);
    btnExit->setObjectName(QStringLiteral("btnCancel"));
}

void CardDialog::save() { guarded([this] { btnSaveClick(); }); }

void CardDialog::activate()
{
    setFormFont(this);
    guarded([this] { FormActivate(); });
}

void CardDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimized window is restored;
    // running FormActivate then could disturb input already typed.
    if (!e->spontaneous())
        activate();
}

void CardDialog::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        save();
        return;
    case Qt::Key_Escape:
        guarded([this] { btnExitClick(); });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* w = focusWidget();
        // Enter clicks a button only when that button has the focus; from other controls it moves
        // on, except from the multi-line editors below.
        if (qobject_cast<QAbstractButton*>(w)) {
            qobject_cast<QAbstractButton*>(w)->click();
            return;
        }
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            break;
        focusNextChild();
        return;
    }
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
