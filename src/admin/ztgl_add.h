#pragma once
// "建立新帐套" and "修改帐套": one card in two modes.
#include "admin/toolforms.h"
#include "core/accountsets.h"

class QLineEdit;
class QRadioButton;
class QButtonGroup;

namespace velko {

class TF_Ztgl_Add : public ToolDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr);

    void FormActivate();
    // Checks and saves; the dialog closes when the set is written.
    void saveValue();
    void btnOKClick() { saveValue(); }
    // The row saved (add: the new set).
    const ZtRow& row() const { return m_row; }

    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;
    QRadioButton* chkDefault = nullptr;
    QRadioButton* chkForbid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    TF_Ztgl_Add(QWidget* parent, bool modi);
    void okKey() override { saveValue(); }
    virtual void load();
    virtual void write();
    ZtRow m_row;
    QButtonGroup* m_flags = nullptr;
};

class TF_Ztgl_Modi : public TF_Ztgl_Add {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(QWidget* parent = nullptr);
    // The set to edit, before the dialog is shown.
    void setRow(const ZtRow& r) { m_row = r; }

protected:
    void load() override;
    void write() override;
};

} // namespace velko
