#pragma once
// The customer and supplier accounts (TF_Yskgl 应收款管理, TF_Yfkgl 应付款管理):
// document table, summary and detail of one period, the recompute dialog,
// pay this document, the document preview, prints and export.
#include "core/dataset.h"
#include "finance/yskgldata.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velko {
class DataSetModel;
class Grid;
} // namespace velko

namespace velko::fin {

class PartyPicker;

class TF_Yskgl : public QDialog {
    Q_OBJECT
public:
    enum View { Djb = 0, Hzb = 1, Mxb = 2 };
    TF_Yskgl(bool customer, QWidget* parent = nullptr);
    ~TF_Yskgl() override;

    void FormActivate();
    void btnSearch1Click();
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
    PartyPicker* picker() const { return m_picker; }
    QLineEdit* nameEdit() const { return tKhName1; }
    QLineEdit* keyEdit() const { return tkey; }
    QDateEdit* dateFrom() const { return tdate11; }
    QDateEdit* dateTo() const { return tdate12; }
    QComboBox* handlerCombo() const { return comUser; }
    QCheckBox* allCheck() const { return chkAll; }
    QCheckBox* zeroCheck() const { return chkZero; }
    QRadioButton* radio(View v) const;
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildLayout();
    Grid* makeGrid(DataSet& ds, const char* name);
    void applyColumns(View v);
    void showPopup(const QPoint& pos);

    const PartySide& m_side;
    View m_view = Djb;
    DataSet m_doc, m_sum, m_det;
    Grid *cxGrid1View = nullptr, *cxGrid2View = nullptr, *cxGrid3View = nullptr;
    QStackedWidget* m_stack = nullptr;
    PartyPicker* m_picker = nullptr;
    QLineEdit *tKhName1 = nullptr, *tkey = nullptr;
    QDateEdit *tdate11 = nullptr, *tdate12 = nullptr;
    QComboBox* comUser = nullptr;
    QCheckBox *chkAll = nullptr, *chkZero = nullptr;
    QRadioButton *rDjb = nullptr, *rHzb = nullptr, *rMxb = nullptr;
    QMap<QString, QPushButton*> m_buttons;
    QString m_pickedSn;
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
