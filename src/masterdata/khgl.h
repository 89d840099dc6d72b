/*
 * Declares windows that hold no SQL of their own and share the PartyKind given to their
 * constructors. The list is the centre: the search dialog keeps a pointer to it and narrows it
 * through filterData. The card works on one party code, fixed when it is built. Results leave a
 * window in different ways: the short-code editor uses gPickedSn and its tjm field, while the copy
 * window offers copiedCode().
 */
#pragma once
// The customer and supplier windows: one list window and one card for both
// kinds, configured by the kind (TF_Khgl / TF_Ghsgl, TF_Khgl_Add /
// TF_Khgl_Modi / TF_Ghsgl_Add / TF_Ghsgl_Modi), their search dialog, the
// short-code editor, the customer types with their rename dialog and the
// copy of customers into suppliers.
#include "core/cardframe.h"
#include "core/dataset.h"
#include "core/listwindow.h"
#include "masterdata/party_service.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velko {

class Grid;
class NameCheckTree;
class PickBackEntry;

class TF_PartyList : public ListWindow {
    Q_OBJECT
public:
    TF_PartyList(PartyKind kind, QWidget* parent = nullptr);
    PartyKind kind() const { return m_kind; }

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnSearchClick();
    void btnPrinClick();
    void btnExportClick();
    void btnImportClick();
    void btnCopyClick();
    void forbidClick();
    void jmClick();
    // The search dialog's criteria: each non-empty one must be contained.
    void filterData(const QStringList& criteria);

protected:
    void FormActivate() override;
    void beforePopup() override;

private:
    QString code() const;
    // Set by the constructor with no setter, so one window stays with one kind for its whole life.
    PartyKind m_kind;
};

class TF_PartyCard : public CardDialog {
    Q_OBJECT
public:
    // The registration passes an empty code for CardMode::Add and the code of the current list row
    // for CardMode::Modify.
    TF_PartyCard(PartyKind kind, CardMode mode, const QString& code, QWidget* parent = nullptr);
    // Must be defined where PickBackEntry is a complete type. The class is only forward declared
    // here, and the unique_ptr member cannot delete an incomplete type.
    ~TF_PartyCard() override;
    PartyKind kind() const { return m_kind; }
    const QString& code() const { return m_code; }

    QLineEdit *tname = nullptr, *tZone = nullptr, *ttele = nullptr, *tlxr = nullptr, *taddress = nullptr;
    QComboBox *comType = nullptr, *comCk = nullptr;
    QPushButton *btnType = nullptr, *btnZone = nullptr;
    QDoubleSpinBox* tje = nullptr;
    QPlainTextEdit* tnote = nullptr;
    NameCheckTree* chkTree = nullptr;
    QCheckBox *chkDefault = nullptr, *chkForbid = nullptr;
    // The zone panel.
    QWidget* zonePanel = nullptr;
    Grid* zoneGrid = nullptr;
    void btnTypeClick();
    void showZonePanel();
    void hideZonePanel();
    void zoneAddClick();
    void zoneOKClick();

protected:
    void FormActivate() override;
    void btnSaveClick() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString tag() const;
    void fillTypes(const QString& select);
    void fillWarehouses();
    void filterZones();
    PartyKind m_kind;
    QString m_code;
    QString m_storedTypeCode;
    DataSet m_zones;
    std::unique_ptr<PickBackEntry> m_typePick;
};

class TF_PartySearch : public CardDialog {
    Q_OBJECT
public:
    TF_PartySearch(TF_PartyList* list, QWidget* parent = nullptr);
    QLineEdit *tname = nullptr, *tlxr = nullptr, *ttele = nullptr, *taddress = nullptr;
    QComboBox *comType = nullptr, *comZone = nullptr;
    void btnOKClick();

protected:
    // The base class's save action is routed to the search, so saving here means running the
    // search, not storing a record.
    void btnSaveClick() override { btnOKClick(); }

private:
    // A plain pointer that the dialog does not own; the list must outlive the dialog.
    TF_PartyList* m_list;
};

// The short-code editor: "保存(F5)" leaves gPickedSn "1" and the code in tjm.
class TF_Ghsgl_Jm : public CardDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jm(QWidget* parent = nullptr);
    QLabel* lName = nullptr;
    QLineEdit* tjm = nullptr;

protected:
    void btnSaveClick() override;
};

class TF_Khgl_Type : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Khgl_Type(QWidget* parent = nullptr);
    void btnModiClick();
    void btnOKClick();

};

class TF_Khgl_Type_Sele : public CardDialog {
    Q_OBJECT
public:
    // The type is identified by its code, because two types may bear the same name; the name is
    // passed beside it.
    TF_Khgl_Type_Sele(const QString& ktSn, const QString& name, QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;

protected:
    void btnSaveClick() override;

private:
    QString m_ktSn;
};

class TF_Ghsgl_Copy : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Copy(QWidget* parent = nullptr);
    void btnOKClick();
    // Returns a reference into the window. A caller that needs the code after the window is
    // destroyed must copy it first. It is empty until a code has been stored.
    const QString& copiedCode() const { return m_copied; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_copied;
};




} // namespace velko
