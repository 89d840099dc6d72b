#pragma once
// The mapping wizard window, one class for TF_Spxxgl_Import "导入商品信息",
// TF_Khgl_Import "导入客户数据" and TF_Ghsgl_Import "导入供货商信息". Goods
// has four pages (instructions, class, fields, rows), the party imports the
// last two. The work is MapImport's; the window gathers choices and shows rows.
#include "core/dataset.h"
#include "imports/mapimport.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace velko {

class ClassTree;
class Grid;
class StatusModel;

class TF_MapWizard : public QDialog {
    Q_OBJECT
public:
    TF_MapWizard(MapKind kind, QWidget* parent = nullptr);
    ~TF_MapWizard() override;

    // Handlers, public for tests.
    void FormActivate();
    void btnOpenClick(const QString& file = {}); // empty: the open dialog
    void btnNext2Click();                         // fields -> rows
    void btnImportClick();
    bool running() const { return m_running; }
    MapImport& work() { return m_work; }
    const std::optional<ImportCounts>& lastCounts() const { return m_last; }

    QStackedWidget* pages = nullptr;
    QPushButton *btnStart = nullptr, *btnPrev1 = nullptr, *btnNext1 = nullptr;
    QPushButton *btnOpen = nullptr, *btnPrev2 = nullptr, *btnNext2 = nullptr;
    QPushButton *btnPrev3 = nullptr, *btnImport = nullptr, *btnExport = nullptr;
    ClassTree* tree = nullptr;
    QLabel* lblClass = nullptr;
    QGroupBox *grpFields = nullptr, *grpRows = nullptr;
    QTableWidget* mapTable = nullptr;
    QCheckBox *chkAuto = nullptr, *chkAll = nullptr, *chkName = nullptr, *chkBarcode = nullptr;
    QComboBox* comCk = nullptr;
    Grid* rowsGrid = nullptr;
    QProgressBar* progress = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    QWidget* buildIntro();
    QWidget* buildClassPage();
    QWidget* buildFieldsPage();
    QWidget* buildRowsPage();
    void showPage(int page);
    void loadMapping();
    void loadRows();
    void classChosen();

    MapKind m_kind;
    MapImport m_work;
    DataSet m_rows;
    std::unique_ptr<StatusModel> m_model;
    QString m_classSn, m_className;
    int m_classCid = 0;
    bool m_running = false;
    bool m_filling = false;
    std::optional<ImportCounts> m_last;
    int m_fieldsPage = 0, m_rowsPage = 1;
};

} // namespace velko
