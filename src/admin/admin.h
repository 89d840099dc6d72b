#pragma once
// "操作员设置": the operator list with copy and paste, and its add and
// modify dialogs.
#include "admin/admin_service.h"
#include "core/cardframe.h"
#include "core/listwindow.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace velko {

class TF_Admin : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget* parent = nullptr);

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void copyClick();
    void pasteClick();
    bool hasCopy() const { return m_copy.copied; }

protected:
    SortableSql listSql(const QString& key, SqlParams& params) override;
    void FormActivate() override;
    void afterRefresh() override;
    void beforePopup() override;

private:
    AdminCopy m_copy;
};

// TF_Admin_Add / TF_Admin_Modi.
class TF_Admin_Card : public CardDialog {
    Q_OBJECT
public:
    // `id` of the operator to modify; ignored when adding.
    TF_Admin_Card(CardMode mode, qint64 id, QWidget* parent = nullptr);

    QLineEdit *tname = nullptr, *tpwd = nullptr, *tpwd1 = nullptr;
    QComboBox* comRole = nullptr;
    QDoubleSpinBox* tzreoje = nullptr;
    QCheckBox *chkPos = nullptr, *chkJy = nullptr;
    // The code of the operator added or modified.
    const QString& code() const { return m_code; }

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    qint64 m_id;
    QString m_code;
};

} // namespace velko
