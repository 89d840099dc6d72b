#pragma once
// The transfer query's filter "库存调拨高级查询" (TF_Kcdb_Cx): source and target
// warehouse and employee. "确定(F5)" hands them to the transfer window's
// query (its `filter`) and sets gDlgFlag to "1"; "退出(Esc)" changes nothing.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace velko {

class TF_Kcdb_Cx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Cx(QWidget* parent = nullptr);
    void FormActivate();
    void btnOKClick();

    QComboBox *comCk = nullptr, *comCk2 = nullptr, *comUser = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace velko
