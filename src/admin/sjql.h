#pragma once
// "软件数据清理(系统初始化)": empties the set in use after the offered backup.
#include "admin/toolforms.h"

class QRadioButton;

namespace velko {

class TF_Sjql : public ToolDialog {
    Q_OBJECT
public:
    explicit TF_Sjql(QWidget* parent = nullptr);

    void FormActivate();
    void btnOK2Click();

    QRadioButton* rSele21 = nullptr;
    QRadioButton* rSele22 = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void okKey() override { btnOK2Click(); }
};

} // namespace velko
