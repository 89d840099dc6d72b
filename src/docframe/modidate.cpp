/*
 * Holds the date change of one pending document while the dialog is open. setDocument fills both
 * m_run and the widgets; from then on a date picked by the operator goes to m_run, and the date
 * and number it settles on are shown again. Saving sets a flag and accepts, so the caller must
 * look at saved().
 */
#include "docframe/modidate.h"

#include "core/apperror.h"
#include "docframe/headdialog.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko::doc {

TF_ModiDate::TF_ModiDate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_ModiDate"));
    setWindowTitle(QStringLiteral("修改开单日期"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gldjh = numberLabel(this, "gldjh");
    gldjh->setStyleSheet(QStringLiteral("color: red;"));
    form->addRow(QStringLiteral("单号："), gldjh);
    dateCg = headDateEdit(this, m_settingUp, [this] { dateCgChange(); });
    form->addRow(QStringLiteral("开单日期："), dateCg);
    tnote = headNoteEdit(this, 200);
    tnote->setMinimumSize(360, 90);
    form->addRow(QStringLiteral("单据备注："), tnote);
    v->addLayout(form);
    v->addLayout(saveExitRow(this, btnSave, btnExit, [this] { btnSaveClick(); }));
}

void TF_ModiDate::setDocument(const QString& djh, const QString& date, const QString& note)
{
    m_run.load(djh, date, note);
    // setDate signals just as a pick by the operator does; the raised flag marks this one as the
    // program's.
    m_settingUp = true;
    dateCg->setDate(QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd")));
    m_settingUp = false;
    tnote->setPlainText(note);
    gldjh->setText(djh);
}

void TF_ModiDate::dateCgChange()
{
    m_run.changeDate(dateCg->date().toString(QStringLiteral("yyyy-MM-dd")));
    // A future date answered No puts the opening date back.
    m_settingUp = true;
    dateCg->setDate(QDate::fromString(m_run.date, QStringLiteral("yyyy-MM-dd")));
    m_settingUp = false;
    gldjh->setText(m_run.number);
}

QString TF_ModiDate::noteText() const { return tnote->toPlainText(); }

void TF_ModiDate::btnSaveClick()
{
    m_saved = true;
    accept();
}

void TF_ModiDate::keyPressEvent(QKeyEvent* e)
{
    // F5 is taken before QDialog sees it and ends as a click on the save button does.
    if (e->key() == Qt::Key_F5) {
        btnSaveClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko::doc
