#include "docframe/modidate.h"

#include "core/apperror.h"
#include "docframe/docui.h"
#include "docframe/notelimit.h"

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
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    form->addRow(QStringLiteral("单号："), gldjh);
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    form->addRow(QStringLiteral("开单日期："), dateCg);
    tnote = new NoteEdit(200, this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMinimumSize(360, 90);
    form->addRow(QStringLiteral("单据备注："), tnote);
    v->addLayout(form);
    auto* h = new QHBoxLayout;
    h->addStretch();
    btnSave = docButton(this, "btnSave", QStringLiteral("保存(F5)"));
    btnExit = docButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    h->addWidget(btnSave);
    h->addWidget(btnExit);
    v->addLayout(h);
    connect(btnSave, &QPushButton::clicked, this, guardedSlot([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(dateCg, &QDateEdit::dateChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    dateCgChange();
            }));
}

void TF_ModiDate::setDocument(const QString& djh, const QString& date, const QString& note)
{
    m_run.load(djh, date, note);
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
    if (e->key() == Qt::Key_F5) {
        btnSaveClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko::doc
