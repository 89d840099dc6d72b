#pragma once
// "报表设计": the report templates of jxc_bbgl by kind, opened in the designer.
#include "admin/toolforms.h"
#include "core/dataset.h"

class QComboBox;
class QPushButton;

namespace velko {

class DataSetModel;
class Grid;

// The kind code the filter's item stands for: -1 all, 0 purchase, 1 sales,
// 2 stock, 4 statistics, 6 settings.
int bbglKindOfFilterItem(int itemIndex);

class TF_Bbsj : public FormDialog {
    Q_OBJECT
public:
    explicit TF_Bbsj(QWidget* parent = nullptr);
    ~TF_Bbsj() override;

    void FormActivate();
    void setBbList();
    void btnDesignClick();
    void btnReadClick();
    // The template file of the focused row (report/ + b_file); empty without rows.
    QString focusedFile() const;

    QComboBox* comLx = nullptr;
    QPushButton* btnDesign = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnExit = nullptr;
    Grid* cxGrid1View = nullptr;

private:
    DataSet Q_GoodsPrice;
    DataSetModel* m_model = nullptr;
};

} // namespace velko
