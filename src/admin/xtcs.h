#pragma once
// "系统设置": the company letterhead and the parameters of the account set.
#include "admin/toolforms.h"
#include "admin/xtcs_service.h"

#include <QMap>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace velko {

class TF_Xtcs : public FormDialog {
    Q_OBJECT
public:
    explicit TF_Xtcs(QWidget* parent = nullptr);

    void FormActivate();
    // Saves and closes; false (the window stays) after a refusal.
    bool saveValue();
    void btnOKClick();
    void btnDefaultClick();

    // The control of a parameter column (QCheckBox, QComboBox, QSpinBox,
    // QDoubleSpinBox or QLineEdit).
    QWidget* control(const QString& column) const { return m_controls.value(column); }
    QCheckBox* check(const QString& column) const;

    QTabWidget* tabs = nullptr;
    QLineEdit *tname = nullptr, *tjc = nullptr, *ttele = nullptr, *tlxr = nullptr, *taddress = nullptr;
    QTextEdit* tnote = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr, *btnDefault = nullptr;

private:
    QWidget* buildCompanyTab();
    QWidget* buildParamTab();
    QWidget* makeControl(const XtcsField& f, QWidget* parent);
    void setControl(const XtcsField& f, const QVariant& v);
    QVariant controlValue(const XtcsField& f) const;

    QMap<QString, QWidget*> m_controls;
    QString m_employDate;
    bool m_loading = false;
};

} // namespace velko
