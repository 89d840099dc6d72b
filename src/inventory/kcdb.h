#pragma once
// The stock transfer window "库存调拨" (TF_Kcdb): entry of a new transfer by
// barcode with its two warehouses, the pending transfers (lines, approval,
// deletion, date change, print, export) and the approved ones (documents,
// summary per goods and unit, line detail, view, print, export,
// un-approval). The document's work goes through the frame's DocEntry and
// lists; this class gathers input and shows the results.
#include "core/dataset.h"
#include "docframe/datemenu.h"
#include "docframe/docentry.h"
#include "docframe/stockpending.h"
#include "docframe/stockpicker.h"
#include "docframe/stockquery.h"
#include "inventory/kcdbquery.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QFrame;

namespace velko {

class Grid;
class DataSetModel;

class TF_Kcdb : public QDialog, public doc::PickHost {
    Q_OBJECT
public:
    explicit TF_Kcdb(QWidget* parent = nullptr);
    ~TF_Kcdb() override;

    doc::DocEntry& entry() { return m_entry; }

    // Set up afresh (each opening from the main window).
    void FormActivate();
    void initTab();

    // Entry tab.
    void btnAddOldClick();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void tSptmEnter();
    void dateCgChange();
    void btnPrinClick(bool preview);
    // Pending tab.
    void btnSearchClick();
    // Query tab.
    void btnQueryClick();

    QTabWidget* cxPage = nullptr;
    // Entry tab.
    QComboBox *comCk = nullptr, *comCk2 = nullptr, *comUser = nullptr;
    QDateEdit* dateCg = nullptr;
    QLabel* gldjh = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton *btnUser = nullptr, *btnAddOld = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnPrin = nullptr,
                *btnOK = nullptr, *btnCancel = nullptr;
    Grid* cxGridView = nullptr;
    QFrame* RzPanel_Tm = nullptr;
    QLineEdit* tSptm = nullptr;
    QAction *actNoDup = nullptr, *actOpenEditor = nullptr;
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
    bool currentLine(bool pending, qint64& id, QString& ckSn, QString& date) const;

    // What the picker serves: the entry ("kcdb") or the pending transfer shown ("kcdbsh").
    doc::PickTarget pickTarget() override;

    DataSet& pending() { return m_pending; }
    DataSet& docTable() { return m_query->docs; }
    DataSet& summary() { return m_query->summary; }
    DataSet& detail() { return m_query->detail; }
    KcdbFilter filter;
    QDate queryFrom() const;
    QDate queryTo() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildEntryTab(QWidget* tab);
    void buildPendingTab(QWidget* tab);
    void buildQueryTab(QWidget* tab);
    void readHeader();
    void openGridViewData();
    void showLineButtons();
    QString pendingDjh() const;
    void setPrinPara(const QString& djh, bool preview);

    doc::DocEntry m_entry;
    doc::StockPendingTab* m_pend = nullptr;
    doc::StockQueryTab* m_query = nullptr;
    DataSet m_pending, m_pendingLines;
    QList<DataSetModel*> m_models;
    bool m_settingUp = false;
    bool m_printing = false;
};

} // namespace velko
