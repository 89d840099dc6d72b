#pragma once
// The stock alarm "今日事件提醒" (TF_Kcbj): goods whose stock fell below
// their minimum g_zdkc, as the goods' total over all warehouses or in one
// warehouse; searched by code, name or mnemonic, lowest stock first.
#include "core/dataset.h"
#include "docframe/doclists.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velko {

class Grid;

// The alarm's list for warehouse `ckSn` ("-1": the goods' totals) and the
// search text `key` (trimmed and made safe here): g_sn, g_name, dw_name,
// gg_name, color_name, g_zdkc and the stock `kc`.
doc::BoundSql kcbjSql(const QString& ckSn, const QString& key);

class TF_Kcbj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj(QWidget* parent = nullptr);
    ~TF_Kcbj() override;

    void FormActivate();
    void btnSearch3Click();

    QComboBox* comCk = nullptr;
    QLineEdit* tkey = nullptr;
    QPushButton *btnSearch3 = nullptr, *btn_Export3 = nullptr, *btn_Exit3 = nullptr;
    Grid* cxGrid3View = nullptr;
    QLabel* lCount = nullptr;
    DataSet& list() { return m_list; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    DataSet m_list;
    bool m_settingUp = false;
    bool m_activated = false;
};

} // namespace velko
