#pragma once
// The stock transfer window "库存调拨" (TF_Kcdb): the document window of the
// transfer kind (entry by barcode and picker with its two warehouses; the
// pending transfers: lines, approval, deletion, date change, print, export;
// the approved ones: documents, summary per goods and unit, line detail,
// view, print, export, un-approval). This class holds what the transfer
// does differently: its lists' statements and columns, the refusals before
// the picker and a print, the barcode's cut.
#include "docframe/docwindow.h"
#include "docframe/stockpicker.h"
#include "inventory/kcdbquery.h"

class QRadioButton;
class QStackedWidget;

namespace velko {

class TF_Kcdb : public doc::DocWindow, public doc::PickHost {
    Q_OBJECT
public:
    explicit TF_Kcdb(QWidget* parent = nullptr);

    void FormActivate() override;
    // Entry tab.
    void btnAddOldClick() override;
    void tSptmEnter() override;
    void btnPrinClick(bool preview) override;
    // Pending tab.
    void btnSearchClick();
    // Query tab.
    void btnQueryClick();

    QLabel* gldjh = nullptr; // the number
    // Pending tab.
    QLineEdit* tchkKey = nullptr;
    Grid *cxGrid21View = nullptr, *cxGrid22View = nullptr;
    QLabel* LabelDjh = nullptr;
    QPushButton *btnCheckAll = nullptr, *btnModiDate = nullptr, *btnDelLine = nullptr, *btnPendingPrin = nullptr;
    QMenu* pendingMenu = nullptr;
    // Query tab.
    QRadioButton *rbDjb = nullptr, *rbHzb = nullptr, *rbMxb = nullptr;
    QStackedWidget* queryPanels = nullptr;
    Grid *cxGrid2View = nullptr, *cxGrid3View = nullptr, *cxGrid4View = nullptr, *cxGrid5View = nullptr,
         *cxGrid6View = nullptr;
    QPushButton *btnUncheck = nullptr, *btnQueryPrin = nullptr;
    QLabel* LabelQuery = nullptr;

    // The line the line editor serves: the entry's current line, or the
    // current line of the pending document shown; with its source
    // warehouse and date ("yyyy-MM-dd"). False when there is none.
    bool currentLine(bool pending, qint64& id, QString& ckSn, QString& date);

    // What the picker serves: the entry ("kcdb") or the pending transfer shown ("kcdbsh").
    doc::PickTarget pickTarget() override;

    DataSet& pending() { return stockHeads(); }
    DataSet& docTable() { return stockQuery->docs; }
    DataSet& summary() { return stockQuery->summary; }
    DataSet& detail() { return stockQuery->detail; }
    KcdbFilter filter;
    QDate queryFrom() const;
    QDate queryTo() const;

protected:
    void queryShown() override;

private:
    doc::StockPendingSpec pendingSpec();
    doc::StockQuerySpec querySpec();
};

} // namespace velko
