#pragma once
// The stock windows: "当前库存查询" (TF_Kccx) with the stock per warehouse
// or over all warehouses and the stock at the end of a day, its filter
// dialog "查找" (TF_Kccx_Cx), and the stock check "库存核对" (TF_kccx_Hd)
// with its recompute (TF_Kccx_Js) and sync (TF_Kccx_Tb). The lists and the
// writes are the stock services of the posting engine.
#include "core/dataset.h"
#include "posting/stockquery.h"
#include "reports/reportparts.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velko {

class Grid;
namespace reports {
class PickerPanel;
}

class TF_Kccx : public reports::ReportWindow {
    Q_OBJECT
public:
    explicit TF_Kccx(QWidget* parent = nullptr);
    ~TF_Kccx() override;
    void FormActivate() override;
    void btnSearch1Click() override; // the stock query of the shown tab
    void stockQuery();
    void stockAtDate();
    void btnAllClick();
    void btnCzClick();
    void btnCkmxClick();
    void btnPrinClick();
    // The conditions the window's controls give (the filter dialog's too, once).
    StockQuery query() const;

    QTabWidget* page = nullptr;
    QComboBox *comCk = nullptr, *comCk2 = nullptr;
    QLineEdit *tsplb = nullptr, *tsplb2 = nullptr, *tkey = nullptr, *tName = nullptr;
    QCheckBox *chk0 = nullptr, *chkJy = nullptr;
    QDateEdit* tdate1 = nullptr;
    QPushButton *btn_Ckmx = nullptr, *btnKchd = nullptr, *btn_Prin = nullptr, *btn_Cz = nullptr;
    reports::ClassPanel *classPanel = nullptr, *classPanel2 = nullptr;
    Grid *cxGrid1View = nullptr, *cxGrid2View = nullptr;
    DataSet& list() { return m_list; }
    DataSet& atDate() { return m_atDate; }

    // The filter dialog's conditions for the next query only.
    QString filterGhs, filterOp;
    double filterKc = 0;

private:
    void applyColumns();
    DataSet m_list, m_atDate;
    bool m_settingUp = false;
};

// A dialog of the stock windows that its 确定(F5) ends: done() says it was confirmed.
class StockConfirmDialog : public reports::ReportDialog {
    Q_OBJECT
public:
    using ReportDialog::ReportDialog;
    bool done() const { return m_done; }

protected:
    bool m_done = false;
};

class TF_Kccx_Cx : public StockConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Cx(QWidget* parent = nullptr);
    void FormActivate() override;
    // The picked supplier into tGhs and gGhsSn, the panel hidden.
    void btnGhsOKClick();
    QComboBox *comCk = nullptr, *comKc = nullptr;
    QLineEdit *tGhs = nullptr, *tkc = nullptr;
    QPushButton* btnGhs = nullptr;
    reports::PickerPanel* RzPanel_Ghs = nullptr;

protected:
    void confirm() override;
};

class TF_kccx_Hd : public reports::ReportDialog {
    Q_OBJECT
public:
    explicit TF_kccx_Hd(QWidget* parent = nullptr);
    void FormActivate() override;
    void btnSearch1Click();
    void btnCxjsClick();
    void btnKchdClick();
    QComboBox* comCk = nullptr;
    QLineEdit* tKey = nullptr;
    Grid* cxGrid1View = nullptr;
    DataSet& list() { return m_list; }

protected:
    void confirm() override {}

private:
    DataSet m_list;
};

class TF_Kccx_Js : public StockConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Js(QWidget* parent = nullptr);
    void FormActivate() override;
    QDateEdit* tdate1 = nullptr;
    QComboBox* comCk = nullptr;

protected:
    void confirm() override;
};

class TF_Kccx_Tb : public StockConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Tb(const QVector<StockDiff>& rows, QWidget* parent = nullptr);
    void FormActivate() override;
    QComboBox* comKctb = nullptr;

protected:
    void confirm() override;

private:
    QVector<StockDiff> m_rows;
};

} // namespace velko
