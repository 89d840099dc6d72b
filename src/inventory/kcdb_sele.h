#pragma once
// The transfer's line editor "商品信息(库存调拨)" (TF_Kcdb_Sele): unit, price,
// sales price and quantity of the current line of the entry ("kcdb") or of
// the pending document shown on the pending tab ("modish").
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velko {

class TF_Kcdb;

class TF_Kcdb_Sele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Sele(QWidget* parent = nullptr);
    void FormActivate();
    void comDwChange();
    void btnOKClick();

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *gkc = nullptr;
    QComboBox* comDw = nullptr;
    QLineEdit *tgpjjj = nullptr, *tgsj = nullptr, *tsl = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TF_Kcdb* m_window = nullptr;
    qint64 m_id = 0;
    bool m_pending = false;
    QString m_gSn, m_ckSn, m_date;
    bool m_settingUp = false;
};

} // namespace velko
