/*
 * Offers the closing date, the closing itself and the removal of single statistics rows; the slots
 * work on the public widgets, while the data set and its model stay private.
 */
#pragma once
// "数据结算": the year-end closing window with its statistics grid.
#include "admin/toolforms.h"
#include "core/dataset.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace velko {

class DataSetModel;
class Grid;

class TF_Nzjs : public FormDialog {
    Q_OBJECT
public:
    explicit TF_Nzjs(QWidget* parent = nullptr);
    ~TF_Nzjs() override;

    void FormActivate();
    void dateCgChange();
    void btn_OKClick();
    void btn_ExportClick();
    void btn_DeleClick();

    QDateEdit* dateCg = nullptr;
    QLabel* ldate = nullptr;
    QCheckBox* chkBackup = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    Grid* cxGrid1View = nullptr;

private:
    void openGrid();
    // Held by value, so it is destroyed before Qt deletes the window's child widgets.
    DataSet Q_Nzjs;
    DataSetModel* m_model = nullptr;
};

} // namespace velko
