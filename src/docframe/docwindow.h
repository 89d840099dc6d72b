#pragma once
// The document window of the document frame: an entry tab with header, line
// grid, totals and barcode panel, a pending tab and a query tab, configured
// by a DocKind; it builds the pieces the kind's DocPieces names (dockind.h).
// A kind's window is a thin subclass that names itself (TF_Cgjh); its goods
// picker (docpicker.h) and line editor (doclineeditor.h) are the dialogs
// TF_Cgjh_Add and TF_Cgjh_Sele, which reach it as their DocHost. Business
// work goes through DocEntry, Staging and LineEditor; these classes gather
// input and show results. The entry tab's money footer is built in
// docwindowfooter.cpp, its party and barcode panels in docwindowpanels.cpp.
#include "core/dataset.h"
#include "docframe/docentry.h"
#include "docframe/dochost.h"
#include "docframe/docwidgetsfwd.h"
#include "docframe/stockpending.h"
#include "docframe/stockquery.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

namespace velko::doc {

class EditableDataSetModel;
class PendingTab;
class QueryTab;

class DocWindow : public QDialog, public DocHost {
    Q_OBJECT
public:
    DocWindow(const DocKind& kind, const DocForms& forms, QWidget* parent = nullptr);
    ~DocWindow() override;

    // The entry the entry tab serves (a window of two kinds switches it: setEntry).
    DocEntry& entry() { return *m_cur; }
    DocEntry& servedEntry() override { return *m_cur; }
    QWidget* hostWindow() override { return this; }
    const DocKind& kind() const override { return m_kind; }
    const DocForms& forms() const override { return m_forms; }
    // The pending document selected on the pending tab (the picker and the
    // line editor serve it while gDjMode is the tag + "sh").
    QString pendingDjh() const override;
    qint64 pendingLineId() const override;

    // Set up afresh (activation): lists, defaults, rights, a new number.
    virtual void FormActivate();
    // Reset of the entry tab.
    virtual void initTab();
    // Controls to the header and back.
    void readHeader() override;
    void showHeader();
    // Lines and totals shown again.
    void openGridViewData() override;
    void updateBottomJe() override;
    // After the picker's OK: lines and totals, the focus to the employee.
    void linesPicked() override;
    void orderTaken() override;

    // Handlers (a window whose kind adds a check of its own overrides them).
    virtual void btnAddOldClick();
    void btnAddNewClick();
    virtual void btnModiClick();
    virtual void btnDelClick();
    virtual void btnOKClick();
    void btnImportClClick();
    virtual void tSptmEnter();
    virtual void dateCgChange();
    virtual void btnPrinClick(bool preview);
    void ghsFilter(const QString& key);
    void btnGhsOKClick();
    // The line grid's pop-up menu (barPopupMenu), its items enabled and the
    // barcode-panel toggle captioned for the moment it opens; the right
    // mouse button shows it at the cursor.
    QMenu* entryMenu();

    // Controls (names as the windows of this kind call them).
    QTabWidget* cxPage = nullptr;
    QLabel* titleLabel = nullptr; // the entry tab's title
    QLabel* jsn = nullptr;
    // Pieces a kind does not ask for are never built: their pointers stay null.
    QLineEdit* tghs = nullptr;
    QPushButton* btnSeleGhs = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comCk2 = nullptr; // the second warehouse (hWarehouse2)
    QLabel* dateLabel = nullptr;
    // A date edit, or a date-and-time edit where the kind shows the time (dateTimeShown).
    QDateTimeEdit* dateCg = nullptr;
    QPushButton *btnAddOld = nullptr, *btnAddNew = nullptr, *btnModi = nullptr, *btnDel = nullptr,
                *btnPrin = nullptr, *btnCgdImport = nullptr, *btnImportCl = nullptr, *btnInOut = nullptr;
    Grid* cxGridView = nullptr;
    QLineEdit *tyfje = nullptr, *tsfje = nullptr, *tsn2 = nullptr, *tnote = nullptr, *tfpno = nullptr,
              *tfpje = nullptr, *tyf = nullptr, *tbzf = nullptr;
    QComboBox *comJsfs = nullptr, *comUser = nullptr, *comYhzh = nullptr;
    QPushButton *btnUser = nullptr, *btnDjbz = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    QFrame* RzPanel_Yhzh = nullptr;
    QFrame* RzPanel_Tm = nullptr;
    QLineEdit* tSptm = nullptr;
    QMenu* PopupMenu_Tm = nullptr;
    QMenu* barPopupMenu = nullptr;
    QAction *btnRAdd = nullptr, *btnRModi = nullptr, *btnRDel = nullptr, *btnRTm = nullptr;
    QMenu* btnPrinSub = nullptr;
    QAction *actNoDup = nullptr, *actOpenEditor = nullptr;
    // Supplier panel.
    QFrame* RzPanelGhs = nullptr;
    QLineEdit* tkey = nullptr;
    QComboBox* comSx = nullptr;
    Grid* cxGridGhsView = nullptr;
    // Pending and query tabs: the trade lists, or the stock lists (setStockTabs).
    PendingTab* pendingTab = nullptr;
    QueryTab* queryTab = nullptr;
    StockPendingTab* stockPending = nullptr;
    StockQueryTab* stockQuery = nullptr;
    // The stock pending tab's heads and the lines of the one under the cursor.
    DataSet& stockHeads() { return m_stockHeads; }
    DataSet& stockLines() { return m_stockLines; }
    // The rows of the header and of the footer (stock layout: note, save,
    // exit), where a kind's window adds a control of its own.
    QHBoxLayout* headRow = nullptr;
    QHBoxLayout* footRow = nullptr;
    QHBoxLayout* lineButtons = nullptr;

signals:
    // The entry tab was set up for a new document (the kind's own controls follow).
    void entryReset();
    // A party was taken from the party panel.
    void partyPicked();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The stock layout's pending and query tabs, built from the window's specs.
    void setStockTabs(StockPendingSpec pending, StockQuerySpec query);
    // The barcode edit's code cut at its full-width comma, shown so and
    // added to the entry after its header was read; Empty when no code is
    // left. `lineId` gets the line added or counted up.
    BarcodeResult addScannedCode(bool noDuplicate, qint64& lineId);
    // A stock tab chosen: the pending heads searched again; the query tab's
    // document table of the period searched again.
    virtual void pendingShown();
    virtual void queryShown();
    bool settingUp() const { return m_settingUp; }
    void setSettingUp(bool on) { m_settingUp = on; }
    // The entry the entry tab serves from now on, its lines in the grid.
    void setEntry(DocEntry& e);
    // The line grid lists `ds` instead of the entry's lines (a kind that
    // shows the operator's own lines); the entry's current line follows it.
    void showLineSet(DataSet& ds);
    // An entry of a second kind (setEntry switches to it) and a line set
    // for showLineSet, kept by the frame: they outlive the grid that reads them.
    DocEntry& addEntry(const DocKind& k);
    DataSet& addLineSet();

private:
    void buildEntryTab(QWidget* tab);
    void buildPartyPanel(QWidget* tab, QVBoxLayout* v);
    void buildBarcodePanel(QWidget* tab, QVBoxLayout* v);
    void buildMoneyFooter(QWidget* tab, QVBoxLayout* v);
    void buildPendingTab(QWidget* tab);
    void buildQueryTab(QWidget* tab);
    void openPartyList(const QString& sort);
    void showPartyList();
    void applyRights();
    // A footer widget and its caption shown or hidden together; null: nothing.
    void showWithCaption(QWidget* w, bool on);
    void showLineButtons();
    bool writeCell(qint64 id, const QString& field, const QString& text);
    qint64 currentLineId() const;

    const DocKind& m_kind;
    DocForms m_forms;
    DocEntry m_entry;
    DocEntry* m_cur = &m_entry;
    QHash<DataSet*, EditableDataSetModel*> m_lineModels;
    DataSet* m_shownLines = nullptr;
    DataSet m_ghs;
    DataSet m_stockHeads, m_stockLines;
    std::vector<std::unique_ptr<DocEntry>> m_moreEntries;
    std::vector<std::unique_ptr<DataSet>> m_moreLineSets;
    QWidget* m_tabs[3] = {};
    QHash<QWidget*, QLabel*> m_captions;
    DataSetModel* m_ghsModel = nullptr;
    bool m_settingUp = false;
};

} // namespace velko::doc
