#pragma once
// How a document window opens the handler picker TF_User2 and the remark
// picker TF_Djbz and takes their choice back. Header-only on purpose: the
// callers live in other subsystems and reach the pickers through the
// navigation, so they need nothing of this library but these lines.
//
//   openUserPicker(QStringLiteral("jh"), comUser, this);   // refills comUser
//   openRemarkPicker(QStringLiteral("jh"), tnote, this);   // fills tnote
#include "core/combo.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/pickback.h"

#include <QComboBox>
#include <QLineEdit>

namespace velko {

// The handler list of a caller tag, refilled after a pick, with `pickedName`
// selected (nothing when the list lacks it). With gCsXsyh "1" the sales kinds
// list the customer's own salesmen first and keep the first item. False for
// a tag that refills nothing.
inline bool refillUserCombo(const QString& callerTag, ComboRef combo, const QString& pickedName)
{
    // Caller tag -> the scope column of its handler list ("" for every
    // enabled employee); the sales kinds may list the customer's salesmen.
    struct Refill {
        const char* tag;
        const char* flag;
        bool sales;
    };
    static const Refill table[] = {
        {"jh", "u_cg", false},   {"th", "u_cg", false},   {"cgd", "u_cg", false},  {"xs", "u_xs", true},
        {"xsth", "u_xs", true},  {"spdd", "u_xs", true},  {"kcdb", "u_kc", false}, {"bsby", "u_kc", false},
        {"kcpd", "u_kc", false}, {"scrk", "u_cg", false}, {"sctk", "u_cg", false}, {"bmly", "", false},
        {"bmth", "", false},
    };
    for (const Refill& r : table) {
        if (callerTag != QLatin1String(r.tag))
            continue;
        if (r.sales && gCsXsyh == QLatin1String("1")) {
            fillComYwy(combo, QStringLiteral("u_name"), QStringLiteral("u_sn"));
            return true;
        }
        fillComUser(combo, QLatin1String(r.flag));
        int found = -1;
        for (int i = 0; i < combo->count() && found < 0; ++i)
            if (combo->itemText(i) == pickedName)
                found = i;
        combo->setCurrentIndex(found);
        return true;
    }
    return false;
}

// Opens the handler picker for `callerTag`; its OK refills `comUser`.
inline void openUserPicker(const QString& callerTag, QComboBox* comUser, QWidget* parent)
{
    const PickBackEntry back(QStringLiteral("TF_User2"), callerTag,
                             [callerTag, comUser](const QString& name) { refillUserCombo(callerTag, comUser, name); });
    gPickCaller = callerTag;
    openForm(QStringLiteral("TF_User2"), parent, QStringLiteral("选择经办人"));
    gPickCaller.clear();
}

// Opens the remark picker for `callerTag`; its OK writes the note into `tnote`.
inline void openRemarkPicker(const QString& callerTag, QLineEdit* tnote, QWidget* parent)
{
    const PickBackEntry back(QStringLiteral("TF_Djbz"), callerTag, [tnote](const QString& text) { tnote->setText(text); });
    gPickCaller = callerTag;
    openForm(QStringLiteral("TF_Djbz"), parent, QStringLiteral("单据备注信息设置"));
    gPickCaller.clear();
}

} // namespace velko
