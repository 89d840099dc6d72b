#pragma once
// "角色管理": the role list and the role editor with its rights tree.
#include "admin/role_service.h"
#include "core/cardframe.h"
#include "core/listwindow.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;

namespace velko {

class TF_Role : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Role(QWidget* parent = nullptr);

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();

protected:
    void FormActivate() override;
    void afterRefresh() override;
};

// The editor: its mode comes from gOpenMode ("add" or "modi"); in "modi" it
// edits the role `id`.
class TF_Role_Add : public CardDialog {
    Q_OBJECT
public:
    explicit TF_Role_Add(qint64 id = 0, QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    QTreeWidget* chkTree = nullptr;
    QCheckBox* chkSele = nullptr;

    void setChkTree();
    void chkSeleClick();
    // The ticks of the tree, per group.
    RightTicks ticks() const;
    const QString& code() const { return m_code; }

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    bool m_modi = false;
    qint64 m_id;
    QString m_code;
};

} // namespace velko
