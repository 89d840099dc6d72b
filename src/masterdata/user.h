#pragma once
// The employee list "员工信息" with its card (add / modify), its search
// dialog, and the handler picker "选择经办人".
#include "core/cardframe.h"
#include "core/listwindow.h"
#include "masterdata/user_service.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace velko {

class TF_User : public ListWindow {
    Q_OBJECT
public:
    explicit TF_User(QWidget* parent = nullptr);
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnSearchClick();
    void btnPrinClick();
    void disableClick();
    // The search dialog's criteria (name, duty, phone, address): any one given matches.
    void filterData(const QString& name, const QString& duty, const QString& tele, const QString& address);

protected:
    void FormActivate() override;
    void beforePopup() override;
    void afterRefresh() override;
};

// TF_User_Add / TF_User_Modi.
class TF_User_Card : public CardDialog {
    Q_OBJECT
public:
    TF_User_Card(CardMode mode, const QString& id, QWidget* parent = nullptr);
    QLineEdit *tname = nullptr, *tduty = nullptr, *ttc = nullptr, *ttele = nullptr, *taddress = nullptr,
              *tnote = nullptr;
    QComboBox *comTcfs = nullptr, *comCk = nullptr;
    QSpinBox* tzdlr = nullptr;
    QCheckBox *chkCg = nullptr, *chkXs = nullptr, *chkKc = nullptr, *chkJy = nullptr;
    const QString& id() const { return m_id; }
    const QString& savedName() const { return m_savedName; }

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    QString m_id;
    QString m_savedName;
    QLabel* m_ckLabel = nullptr;
};

class TF_User_Search : public CardDialog {
    Q_OBJECT
public:
    explicit TF_User_Search(TF_User* list, QWidget* parent = nullptr);
    QLineEdit *tname = nullptr, *tduty = nullptr, *ttele = nullptr, *taddress = nullptr;
    void btnOKClick();

protected:
    void btnSaveClick() override { btnOKClick(); }

private:
    TF_User* m_list;
};

// The handler picker: OK hands the chosen name back through the pick-back
// table (dialog "TF_User2", the caller's tag in gPickCaller).
class TF_User2 : public ListWindow {
    Q_OBJECT
public:
    explicit TF_User2(QWidget* parent = nullptr);
    void btnAddClick();
    void btnModiClick();
    void btnOKClick();

protected:
    void FormActivate() override;
    void keyPressEvent(QKeyEvent* e) override;
};



} // namespace velko
