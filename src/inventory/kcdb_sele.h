#pragma once
// The transfer's line editor "商品信息(库存调拨)" (TF_Kcdb_Sele): unit, price,
// sales price and quantity of the current line of the entry ("kcdb"), of
// the pending document shown on the pending tab ("modish"), of a new staged
// row of the picker ("kcdb_add") or of its current staged row ("kcdb_modi").
#include "docframe/stockline.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace velko {

namespace doc {
class StockPicker;
}
class TF_Kcdb;

class TF_Kcdb_Sele : public doc::StockLineDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Sele(QWidget* parent = nullptr);
    void FormActivate();
    void comDwChange();
    void btnOKClick() override;

    // The goods' labels and tsl are the base's.
    QComboBox* comDw = nullptr;
    QLineEdit *tgpjjj = nullptr, *tgsj = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The picker's staged row is edited ("kcdb_add", "kcdb_modi").
    bool staged() const { return m_picker != nullptr; }
    QFormLayout* m_form = nullptr;
    TF_Kcdb* m_window = nullptr;
    doc::StockPicker* m_picker = nullptr;
    qint64 m_id = 0;
    bool m_pending = false, m_adding = false;
    QString m_gSn, m_ckSn, m_date;
    bool m_settingUp = false;
};

} // namespace velko
