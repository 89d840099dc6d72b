#pragma once
// The company letterhead (jxc_company) and the parameter row (jxc_xtcs) as
// the settings window edits them: which control writes which column in which
// encoding, the clamps and the dependent writes, the save and the restore of
// the defaults, each one transaction.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace velko {

enum class XtcsKind {
    Check,    // bit column, true/false
    CheckInt, // int column, 1 or 0
    Combo,    // int column, the item's 0-based index
    Int,      // int column, a number box
    Decimal,  // numeric column, a number box with four decimals
    Text      // text column
};

struct XtcsField {
    QString column;
    XtcsKind kind = XtcsKind::Check;
    QString object;   // control name
    QString caption;  // check box text, or the label before the control
    QString after;    // label after the control
    QStringList items; // combo items
    int digits = 0;    // Int: the digits the box takes
    QString gate;      // written as typed only while this check column is ticked, else 0
    bool clamp08 = false; // clamped to 0..8 (and shown clamped)
    bool hidden = false;  // the control exists but is never shown; loaded and written back
};

// Every parameter column the window has a control for, in the table's order.
const QVector<XtcsField>& xtcsFields();
const XtcsField* findXtcsField(const QString& column);

struct CompanyData {
    QString name, jc, tele, lxr, address, note;
};

struct SettingsRecord {
    CompanyData company;
    // column -> value: bool (Check, CheckInt), int (Combo, Int), double, QString.
    QMap<QString, QVariant> params;
    QString employDate; // cs_employdate as read, written back unchanged
};

// The stored company row and parameter row (defaults of the schema where
// the account set has no parameter row).
SettingsRecord loadSettings();
// Saves `rec`. The boxes' clamps are put back into `rec`, so that the window
// shows what was saved. False, nothing written, after a refusal ("公司信息必须
// 填写！"). Columns without a control keep their stored values.
bool saveSettings(SettingsRecord& rec);
// Rebuilds jxc_xtcs with its default row and jxc_email with its seed row and
// resets the upgrade date to "1900-01-01", so that the next login upgrades
// again; one transaction.
void restoreDefaultSettings();

} // namespace velko
