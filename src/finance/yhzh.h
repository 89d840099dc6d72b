#pragma once
// Cash and bank accounts (TF_Yhzh, "现金银行期初建账") with the add and
// modify card (TF_Yhzh_Add, TF_Yhzh_Modi) and the opening amount
// (TF_Yhzh_Qcjz). The cash book opens the list with "期初建账".
#include "core/cardframe.h"
#include "core/listwindow.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace velko {

class TF_Yhzh : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Yhzh(QWidget* parent = nullptr);

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnQcjeClick();
    void btnExitClick() { accept(); }

protected:
    void FormActivate() override;
};

class TF_Yhzh_Card : public CardDialog {
    Q_OBJECT
public:
    // `id` the account modified (0 adds one).
    TF_Yhzh_Card(CardMode mode, qint64 id, QWidget* parent = nullptr);

    QLineEdit *ttype = nullptr, *tname = nullptr, *tnote = nullptr;
    QDoubleSpinBox* tzje = nullptr;
    QDateEdit* dateCg = nullptr;
    qint64 savedId() const { return m_id; }

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    qint64 m_id;
    bool m_withAmount = true;
};

class TF_Yhzh_Qcjz : public CardDialog {
    Q_OBJECT
public:
    TF_Yhzh_Qcjz(qint64 id, QWidget* parent = nullptr);

    QLabel* yhzh = nullptr;
    QDoubleSpinBox* tfyje = nullptr;

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    qint64 m_id;
};

} // namespace velko
