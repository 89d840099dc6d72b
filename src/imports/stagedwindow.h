#pragma once
// The position-based staged importer window, one class for
// TF_Spxxgl_ImportDj "商品单价信息导入", TF_Spxxgl_ImportKw "商品库位信息导入",
// TF_Spxxgl_ImportFzdw "商品辅助单位数据导入", TF_Cppl_Import and
// TF_Cppl_Import2 "产品配料导入". Two pages: instructions with the template
// link, then the checked rows with their status symbols.
#include "imports/stagedimport.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace velko {

class Grid;
class StatusModel;

class TF_StagedImport : public QDialog {
    Q_OBJECT
public:
    TF_StagedImport(StagedKind kind, QWidget* parent = nullptr);
    ~TF_StagedImport() override;

    void FormActivate();
    // Prices and shelves: "打开并导入(F5)"; the others: "打开文件(F2)". Empty: the open dialog.
    void btnOpenClick(const QString& file = {});
    void btnImportClick(); // "导入(F5)" of the staging kinds
    StagedImport& work() { return m_work; }
    bool running() const { return m_running; }

    QStackedWidget* pages = nullptr;
    QPushButton *btnOpen = nullptr, *btnNext = nullptr, *btnPrev = nullptr, *btnImport = nullptr;
    QComboBox* comPrice = nullptr;
    Grid* grid = nullptr;
    QProgressBar* progress = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void showRows();
    void bindGrid();

    StagedKind m_kind;
    StagedImport m_work;
    std::unique_ptr<StatusModel> m_model;
    bool m_running = false;
};

} // namespace velko
