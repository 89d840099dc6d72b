#pragma once
// "帐套管理": the account-set catalogue with add, edit, delete, backup and restore.
#include "admin/toolforms.h"
#include "core/accountsets.h"
#include "core/dataset.h"

#include <memory>

class QPushButton;
class QToolButton;
class QAction;

namespace velko {

class DataSetModel;
class Grid;

class TF_Ztgl : public FormDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget* parent = nullptr);
    ~TF_Ztgl() override;

    void FormActivate();
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btnBackUpClick();
    void btnRestoreClick();
    // Re-reads the catalogue, keeping the focus on `sn` when given.
    void refresh(const QString& sn = {});
    // The focused row; id 0 when the list is empty.
    ZtRow focusedRow() const;

    Grid* cxGrid_XtztView = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QToolButton* btn_Backup = nullptr;
    QAction* btnBackUp = nullptr;
    QAction* btnRestore = nullptr;
    QPushButton* btn_Exit = nullptr;

private:
    std::unique_ptr<CatalogueSession> m_zt;
    DataSet QueryXtzt;
    DataSetModel* m_model = nullptr;
};

} // namespace velko
