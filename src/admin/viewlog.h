#pragma once
// "查看日志": the operation log of a period and a search text, cleared whole
// by an operator with the right.
#include "admin/toolforms.h"
#include "core/dataset.h"
#include "docframe/datemenu.h"

class QLineEdit;
class QPushButton;

namespace velko {

class DataSetModel;
class Grid;

class TF_ViewLog : public FormDialog {
    Q_OBJECT
public:
    explicit TF_ViewLog(QWidget* parent = nullptr);
    ~TF_ViewLog() override;

    void FormActivate();
    void btnSearch1Click();
    void btn_DeleClick();

    DataSet& dataSet() { return m_log; }
    Grid* grid() const { return m_grid; }
    DateRangeBar period;
    QLineEdit* tname = nullptr;
    QPushButton *btnSearch1 = nullptr, *btn_Dele = nullptr, *btnExit = nullptr;

private:
    DataSet m_log;
    DataSetModel* m_model = nullptr;
    Grid* m_grid = nullptr;
};

} // namespace velko
