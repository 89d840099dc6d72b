#pragma once
// The stocktake window "库存盘点" (TF_Kcpd): the document window of the
// stocktake kind: a new stocktake of one warehouse entered by goods code or
// barcode, through the picker or from a count sheet, its counts changed in
// the count editor (TF_Kcpd_Sele); the pending stocktakes (lines, totals,
// approval one and all with the later-business test, deletion, date change,
// print, export); the approved ones (document and detail tables, view,
// print, export, un-approval and the un-approval of every document after
// the last stocktake). This class holds what the stocktake does
// differently: the operator's own lines with their totals, the count
// editor, the count sheet and its lists.
#include "docframe/datemenu.h"
#include "docframe/docimport.h"
#include "docframe/docwindow.h"
#include "docframe/stockline.h"
#include "docframe/stockpicker.h"

class QFormLayout;
class QRadioButton;
class QStackedWidget;

namespace velko {

class TF_Kcpd : public doc::DocWindow, public doc::PickHost {
    Q_OBJECT
public:
    explicit TF_Kcpd(QWidget* parent = nullptr);

    // The picker serves the entry ("kcpd") or the pending stocktake shown ("kcpd_wsh").
    doc::PickTarget pickTarget() override;

    void FormActivate() override;
    void initTab() override;
    // The operator's own lines, the buttons and the totals.
    void openGridViewData() override;
    void updateBottomJe() override;

    // Entry tab.
    void tSptmEnter() override;
    void btnModiClick() override;
    void btnDelClick() override;
    void btnInOutClick();
    // Pending tab.
    void btnSearchClick();
    void btnModiLineClick();
    // Query tab.
    void btnQueryClick();
    void btnUnChkAllClick();

    QLabel *gldjh = nullptr, *tkcsl = nullptr, *tpdsl = nullptr;
    // Pending tab.
    QLineEdit* tchkKey = nullptr;
    Grid *cxGrid2View = nullptr, *cxGrid3View = nullptr;
    QPushButton *btn_Check = nullptr, *btnModiDate = nullptr, *btnAddLine = nullptr, *btnModiLine = nullptr,
                *btnDelLine = nullptr;
    // Query tab.
    QLineEdit* tkey3 = nullptr;
    QLabel* lDisp = nullptr;
    QRadioButton *rbDjb = nullptr, *rbMxb = nullptr;
    QStackedWidget* queryPanels = nullptr;
    Grid *cxGrid31View = nullptr, *cxGrid32View = nullptr, *cxGrid35View = nullptr;
    QPushButton *btn_UnChk = nullptr, *btnUnChkAll = nullptr;
    DateRangeBar period;

    DataSet& lines() { return m_lines; }
    DataSet& pending() { return stockHeads(); }
    DataSet& pendingLines() { return stockLines(); }
    DataSet& docTable() { return stockQuery->docs; }
    DataSet& detail() { return stockQuery->detail; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    doc::StockPendingSpec pendingSpec();
    doc::StockQuerySpec querySpec();
    void editCount(qint64 id, const QString& ckSn, bool pending);

    DataSet& m_lines; // the operator's own lines of the entry, kept by the frame
};

// "盘点数据导入": the count sheet of the frame's import wizard, into the
// stocktake being entered.
class TF_Kcpd_Import : public doc::DocImportDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(QWidget* parent = nullptr);
    QLabel* LabelCK = nullptr; // the stocktake's warehouse

protected:
    void showEvent(QShowEvent* e) override;
};

// "盘点商品设置": the counted quantity of one line, its goods and book shown;
// opened by the picker (gOpenMode "kcpd_add" / "kcpd_modi") it stages the
// goods gPickedSn or changes the staged row under the cursor instead.
class TF_Kcpd_Sele : public doc::StockLineDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Sele(QWidget* parent = nullptr);
    // Line `id` of a stocktake of warehouse `ckSn`; `pending` for a saved one.
    void setLine(qint64 id, const QString& ckSn, bool pending);
    void btnOKClick() override;
    bool saved() const { return m_saved; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setStaged();
    void showGoods(const QString& gSn, double book, double counted);
    qint64 m_id = 0;
    QString m_ck;
    bool m_pending = false;
    bool m_saved = false;
    doc::StockPicker* m_picker = nullptr; // staging through the picker
    bool m_adding = false;
    QString m_gSn;
    double m_book = 0, m_bookZsl = 0;
    QFormLayout* m_form = nullptr;
};

} // namespace velko
