#pragma once
// The loss and gain window "商品报损/报溢" (TF_Bsby): one document window for
// two kinds, the entry of a new loss or gain (the kind chosen in comDjlx),
// the pending documents of both kinds (lines, approval, deletion, date
// change, print, export) and the approved ones of the kind chosen in
// comType (documents, summary per goods, line detail, view, print, export,
// un-approval). This class holds what the pair does differently: the kind
// chooser and the switch of entries, its lists and its line editor.
#include "docframe/datemenu.h"
#include "docframe/docwindow.h"
#include "docframe/stockline.h"
#include "docframe/stockpicker.h"
#include "inventory/bsbykind.h"

class QRadioButton;
class QStackedWidget;

namespace velko {

class TF_Bsby : public doc::DocWindow, public doc::PickHost {
    Q_OBJECT
public:
    explicit TF_Bsby(QWidget* parent = nullptr);

    // The entry of the kind chosen in comDjlx; nullptr while none is.
    doc::DocEntry* entry();
    const doc::DocKind* entryKind() const;
    // The picker serves the entry ("bsby") or the pending document shown ("bsby_sh").
    doc::PickTarget pickTarget() override;

    void FormActivate() override;
    void initTab() override;
    void openGridViewData() override;
    // The steps of a change of comDjlx: titles, today, a new number of the kind, its lines.
    void comDjlxChange();

    // Entry tab.
    void btnAddOldClick() override;
    void btnModiClick() override;
    void btnOKClick() override;
    void dateCgChange() override;
    void btnPrinClick(bool preview) override;
    // Pending tab.
    void btnSearchClick();
    void btnModi2Click();
    // Query tab.
    void btnSearch1Click();

    // Entry tab.
    QLabel *LabelTitle = nullptr, *LabelRq = nullptr, *gldjh = nullptr;
    QComboBox* comDjlx = nullptr;
    // Pending tab.
    QLineEdit* tchkKey = nullptr;
    Grid *cxGrid51View = nullptr, *cxGrid52View = nullptr;
    QLabel* LabelDjh = nullptr;
    QPushButton *btn_Check2 = nullptr, *btn_Date = nullptr, *btnAdd2 = nullptr, *btnModi2 = nullptr,
                *btnDele2 = nullptr, *btn_Prin2 = nullptr;
    QMenu* pendingMenu = nullptr;
    // Query tab.
    QComboBox* comType = nullptr;
    QLineEdit* tchkKey3 = nullptr;
    QLabel *LKey3 = nullptr, *LabelQuery = nullptr;
    QRadioButton *rDjb = nullptr, *rHzb = nullptr, *rMxb = nullptr;
    QStackedWidget* queryPanels = nullptr;
    Grid *cxGrid2 = nullptr, *cxGrid3 = nullptr, *cxGrid4 = nullptr, *cxGrid5 = nullptr, *cxGrid6 = nullptr;
    QPushButton *btn_UnChk = nullptr, *btn_Prin = nullptr;
    DateRangeBar period;
    BsbyFilter filter;

    DataSet& pending() { return stockHeads(); }
    DataSet& pendingLines() { return stockLines(); }
    DataSet& docTable() { return stockQuery->docs; }
    DataSet& summary() { return stockQuery->summary; }
    DataSet& detail() { return stockQuery->detail; }
    const doc::DocKind& queryKind() const;

    // The line the line editor serves: the entry's current line or the
    // current line of the pending document shown, with its kind, warehouse
    // and date. False when there is none.
    bool currentLine(bool pending, qint64& id, const doc::DocKind*& kind, QString& ckSn, QString& date);

protected:
    void closeEvent(QCloseEvent* e) override;
    void queryShown() override;

private:
    doc::StockPendingSpec pendingSpec();
    doc::StockQuerySpec querySpec();
    void showKindTitles();

    doc::DocEntry* m_bs = nullptr; // the frame's own entry, of the loss
    doc::DocEntry& m_by; // the gain's, kept by the frame
};

// The query dialog "库存报损查询" / "库存报溢查询": warehouse and employee.
class TF_Bsby_Cx : public QDialog {
    Q_OBJECT
public:
    TF_Bsby_Cx(QWidget* parent, bool loss);
    QComboBox *comCk = nullptr, *comUser = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
    // "-1" (all) reads as empty.
    BsbyFilter chosen() const;
};

// The line editor "商品信息(商品报损)" / "商品信息(商品报溢)" (TF_Bsby_Sele):
// quantity and note of the current line of the entry ("bsby") or of the
// pending document shown on the pending tab ("bsby_sh"); the price is the
// line's and never shown.
class TF_Bsby_Sele : public doc::StockLineDialog {
    Q_OBJECT
public:
    explicit TF_Bsby_Sele(QWidget* parent = nullptr);
    void FormActivate();
    void btnOKClick() override;

    QLineEdit* tnote = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TF_Bsby* m_window = nullptr;
    doc::StockPicker* m_picker = nullptr;
    const doc::DocKind* m_kind = nullptr;
    qint64 m_id = 0;
    double m_price = 0;
    bool m_pending = false;
};

} // namespace velko
