#pragma once
// "今日事件提醒": the goods below their minimum stock, for all warehouses or
// one, with search, print and export.
#include "admin/toolforms.h"
#include "core/dataset.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace velko {

class DataSetModel;
class Grid;

class TF_Sjtx : public FormDialog {
    Q_OBJECT
public:
    explicit TF_Sjtx(QWidget* parent = nullptr);
    ~TF_Sjtx() override;

    void FormActivate();
    void btnSearch3Click();
    void btnPrinClick();
    // The exported file, empty when nothing was written.
    QString btnExportClick();

    DataSet& dataSet() { return m_rows; }
    Grid* grid() const { return m_grid; }
    QLineEdit* tkey = nullptr;
    QComboBox* comCk = nullptr;
    QPushButton *btnSearch3 = nullptr, *btnPrin = nullptr, *btnExport = nullptr, *btnExit = nullptr;
    QLabel* lCount = nullptr;
    QMenu* popup = nullptr;

private:
    DataSet m_rows;
    DataSetModel* m_model = nullptr;
    Grid* m_grid = nullptr;
    bool m_filling = false;
};

} // namespace velko
