#pragma once
// The customer and supplier accounts (TF_Yskgl 应收款管理, TF_Yfkgl 应付款管理):
// document table, summary and detail of one period, the recompute dialog,
// pay this document, the document preview, prints and export.
#include "finance/yskgldata.h"
#include "finance/ysyfparty.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QStackedWidget;

namespace velko {
class Grid;
} // namespace velko

namespace velko::fin {

class TF_Yskgl : public PartyListWindow {
    Q_OBJECT
public:
    enum View { Djb = 0, Hzb = 1, Mxb = 2 };
    TF_Yskgl(bool customer, QWidget* parent = nullptr);
    ~TF_Yskgl() override;

    void FormActivate() override;
    void btnSearch1Click() override;
    void setView(View v);
    View view() const { return m_view; }
    void btn_CxjsClick();
    void btn_FukuanClick();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    AccountFilter filter() const;

    DataSet& documents() { return m_doc; }
    DataSet& summary() { return m_sum; }
    DataSet& detail() { return m_det; }
    Grid* grid(View v) const;
    QComboBox* handlerCombo() const { return comUser; }
    QCheckBox* allCheck() const { return chkAll; }
    QCheckBox* zeroCheck() const { return chkZero; }
    QRadioButton* radio(View v) const;

private:
    void buildLayout();
    Grid* makeGrid(DataSet& ds, const char* name);
    void applyColumns(View v);
    void showPopup(const QPoint& pos);

    View m_view = Djb;
    DataSet m_doc, m_sum, m_det;
    Grid *cxGrid1View = nullptr, *cxGrid2View = nullptr, *cxGrid3View = nullptr;
    QStackedWidget* m_stack = nullptr;
    QComboBox* comUser = nullptr;
    QCheckBox *chkAll = nullptr, *chkZero = nullptr;
    QRadioButton *rDjb = nullptr, *rHzb = nullptr, *rMxb = nullptr;
};

// The recompute dialog (TF_Yskgl_Js 重新计算应收款, TF_Yfkgl_Js 重新计算应付款).
class TF_Yskgl_Js : public QDialog {
    Q_OBJECT
public:
    // `name`: the window's name box; `pickedSn` the party picked; `from` the start date.
    TF_Yskgl_Js(bool customer, const QString& name, const QString& pickedSn, const QDate& from,
                QWidget* parent = nullptr);
    void btnSaveClick();
    // True after a recompute.
    bool done() const { return m_done; }
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    const PartySide& m_side;
    QString m_name, m_pickedSn;
    QDate m_from;
    bool m_done = false;
};

} // namespace velko::fin
