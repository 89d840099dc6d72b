#pragma once
// The pick-back table: a picker or dictionary that hands a choice back to
// whoever opened it looks its caller up here, by the caller tag in
// gPickCaller, instead of knowing the caller's class.
//
// The caller registers what the dialog refills for as long as it is open,
// then opens the dialog with its tag:
//
//   PickBackEntry units(QStringLiteral("TF_Dwgl"), QStringLiteral("spxxgl_add"),
//                       [this](const QString& name) { refillUnits(name); });
//   ...
//   gPickCaller = QStringLiteral("spxxgl_add");
//   openForm(QStringLiteral("TF_Dwgl"), this);
//   gPickCaller.clear();
//
// and the dialog, on OK (the old setComValue), calls
//   pickBack(QStringLiteral("TF_Dwgl"), chosenName);
// A tag that nobody registered for that dialog refills nothing. The newest
// entry of a dialog and tag wins; destroying it brings the older one back.
#include <QString>
#include <functional>

namespace velko {

using PickBackFn = std::function<void(const QString& value)>;

class PickBackEntry {
public:
    PickBackEntry(const QString& dialog, const QString& tag, PickBackFn fn);
    ~PickBackEntry();
    PickBackEntry(const PickBackEntry&) = delete;
    PickBackEntry& operator=(const PickBackEntry&) = delete;

private:
    int m_id;
};

// Refills the caller named by gPickCaller; false when no entry matches.
bool pickBack(const QString& dialog, const QString& value);
// The same for an explicit tag.
bool pickBackTo(const QString& dialog, const QString& tag, const QString& value);
// True when an entry for the dialog and tag is registered.
bool hasPickBack(const QString& dialog, const QString& tag);

} // namespace velko
