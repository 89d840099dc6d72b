#pragma once
// The widgets of the document frame: the document window (entry tab with
// header, line grid, totals and barcode panel; pending tab; query tab), the
// goods picker and the line editor. Each is configured by a DocKind; the
// document window builds the pieces the kind's DocPieces names (dockind.h).
// A kind's windows are thin subclasses that name themselves (TF_Cgjh,
// TF_Cgjh_Add, TF_Cgjh_Sele). Business work goes through DocEntry, Staging and
// LineEditor; these classes gather input and show results.
#include "core/datasetmodel.h"
#include "docframe/docentry.h"
#include "docframe/lineeditor.h"
#include "docframe/staging.h"
#include "docframe/stockpending.h"
#include "docframe/stockquery.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace velko {
class Grid;
}

namespace velko::doc {

class PendingTab;
class QueryTab;

// A DataSet model whose editable cells go through a callback: the callback
// writes the row (by its id) and gives false to refuse the typed text.
class EditableDataSetModel : public DataSetModel {
    Q_OBJECT
public:
    using Writer = std::function<bool(qint64 id, const QString& field, const QString& text)>;
    EditableDataSetModel(DataSet& ds, Writer w, QObject* parent = nullptr);
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    Writer m_writer;
};

// Names of the windows of a kind in the navigation registry.
struct DocForms {
    QString window; // "TF_Cgjh"
    QString picker; // "TF_Cgjh_Add"
    QString editor; // "TF_Cgjh_Sele"
};

class DocWindow : public QDialog {
    Q_OBJECT
public:
    DocWindow(const DocKind& kind, const DocForms& forms, QWidget* parent = nullptr);
    ~DocWindow() override;

    // The document window of a kind's tag while it exists (the line dialogs reach it so).
    static DocWindow* of(const QString& tag);

    // The entry the entry tab serves (a window of two kinds switches it: setEntry).
    DocEntry& entry() { return *m_cur; }
    const DocKind& kind() const { return m_kind; }
    const DocForms& forms() const { return m_forms; }
    // The pending document selected on the pending tab (the picker and the
    // line editor serve it while gDjMode is the tag + "sh").
    QString pendingDjh() const;

    // Set up afresh (activation): lists, defaults, rights, a new number.
    virtual void FormActivate();
    // Reset of the entry tab.
    virtual void initTab();
    // Controls to the header and back.
    void readHeader();
    void showHeader();
    // Lines and totals shown again.
    virtual void openGridViewData();
    virtual void updateBottomJe();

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

class DocPicker : public QDialog {
    Q_OBJECT
public:
    DocPicker(const DocKind& kind, const DocForms& forms, QWidget* parent = nullptr);
    ~DocPicker() override;
    // The picker of a kind while it exists (the line editor reaches its staged rows so).
    static DocPicker* of(const DocKind& kind);

    void FormActivate();
    void cxPageChange();
    void hcjSx();
    void btnSeleClick();
    void btnModiClick();
    void btnDelClick();
    void btnRDelAllClick(); // "删除全部(&Z)"
    void btnOKClick();
    Staging& staging() { return m_staging; }
    DataSet& goods() { return m_goods; }

    QLineEdit* tkey = nullptr;
    QLineEdit* tsl = nullptr;
    QCheckBox *chkCk = nullptr, *chkGhs = nullptr;
    QTabWidget* cxPage = nullptr;
    QTreeWidget* DBTreeView = nullptr;
    Grid* goodsGrid = nullptr;
    Grid* cxGrid1View = nullptr;
    QPushButton *btnSele = nullptr, *btnAdd = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnOK = nullptr,
                *btnCancel = nullptr;
    QLabel* Label5 = nullptr;
    // The staged grid's pop-up menu: 修改(&X), 删除(&Y), 删除全部(&Z).
    QMenu* stagedMenu = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The document the picker serves: the entry of the document window.
    DocEntry* entry() const;
    // OK's write: into the document being entered, or the pending one;
    // false when that one is pending no more (the refusal was shown).
    bool commitStaged();
    const DocKind& m_kind;
    DocForms m_forms;
    Staging m_staging;
    bool m_pending = false; // serving the pending tab (gDjMode tag + "sh")
    DocHeader m_pendingHeader;
    DataSet m_goods;
    GoodsListSql m_sql;
    DataSetModel* m_goodsModel = nullptr;
    EditableDataSetModel* m_stagedModel = nullptr;
    bool m_closingByOk = false;
    bool m_enterMarker = false; // an Enter of the search box still to be released in the grid
};

class DocLineEditor : public QDialog {
    Q_OBJECT
public:
    DocLineEditor(const DocKind& kind, QWidget* parent = nullptr);
    ~DocLineEditor() override;

    void FormActivate();
    void btnOKClick();
    LineEditor& editor() { return m_ed; }

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gkc = nullptr, *gscjj = nullptr;
    // The goods' maker, colour (with cs_cs026) and note, and the colour's caption.
    QLabel *gsccs = nullptr, *colorname = nullptr, *lcolor = nullptr, *gbz = nullptr;
    QComboBox* comDw = nullptr;
    QLineEdit *tgpjjj = nullptr, *ttax = nullptr, *ttaxdj = nullptr, *tdzl = nullptr, *tsl = nullptr, *tzje = nullptr,
              *tnote = nullptr;
    // Retail price and discounted price, display only (kinds that show them).
    QLineEdit* tlsj = nullptr;
    QLabel* lzhj = nullptr;
    Grid* historyGrid = nullptr;
    Grid* quotesGrid = nullptr; // kinds with quotes
    QTabWidget* tabs = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr, *btnPic = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // An edit with the captions of its row.
    void setRowVisible(QWidget* edit, bool on);

private:
    void showValues(QLineEdit* except = nullptr);
    // A double-click on the history's row `r` takes what the kind says.
    void takeHistoryRow(int r);
    const DocKind& m_kind;
    LineEditor m_ed;
    DocHeader m_pendingHeader; // the pending document served (gDjMode tag + "sh")
    DataSet m_history, m_quotes;
    DataSetModel* m_historyModel = nullptr;
    DataSetModel* m_quotesModel = nullptr;
    // The captions of the rows of the price, tax and discount edits, hidden with them.
    QHash<QWidget*, QList<QWidget*>> m_rowLabels;
    bool m_guard = false;
};

} // namespace velko::doc
