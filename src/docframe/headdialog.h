#pragma once
// The rows the header-change dialogs build alike: the number the document
// will have, its date, its note and the 保存(F5) / 退出(Esc) row.
#include "core/apperror.h"
#include "docframe/docui.h"
#include "docframe/datemenu.h"
#include "docframe/notelimit.h"

#include <QDateEdit>
#include <QFont>
#include <QLabel>

#include <functional>

namespace velko::doc {

// The document's number, in bold.
inline QLabel* numberLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The document date "dateCg" (yyyy-MM-dd, calendar pop-up). `changed` runs,
// guarded, on each change of the date, except while `settingUp` holds
// (the dialog puts a date there itself).
inline QDateEdit* headDateEdit(QWidget* parent, const bool& settingUp, std::function<void()> changed)
{
    QDateEdit* d = makeDateEdit(parent, "dateCg");
    QObject::connect(d, &QDateEdit::dateChanged, parent, guardedSlot([&settingUp, changed = std::move(changed)] {
                         if (!settingUp)
                             changed();
                     }));
    return d;
}

// The note "tnote", typed up to `maxTyped` characters.
inline NoteEdit* headNoteEdit(QWidget* parent, int maxTyped)
{
    auto* e = new NoteEdit(maxTyped, parent);
    e->setObjectName(QStringLiteral("tnote"));
    return e;
}

// The right-aligned "保存(F5)" / "退出(Esc)" row (btnSave, btnExit): save
// runs `saveClick` guarded, exit rejects the dialog.
inline QHBoxLayout* saveExitRow(QDialog* d, QPushButton*& save, QPushButton*& exit, std::function<void()> saveClick)
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    save = docButton(d, "btnSave", QStringLiteral("保存(F5)"));
    exit = docButton(d, "btnExit", QStringLiteral("退出(Esc)"));
    h->addWidget(save);
    h->addWidget(exit);
    QObject::connect(save, &QPushButton::clicked, d, guardedSlot(std::move(saveClick)));
    QObject::connect(exit, &QPushButton::clicked, d, &QDialog::reject);
    return h;
}

} // namespace velko::doc
