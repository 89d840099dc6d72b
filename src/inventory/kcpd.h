#pragma once
// The stocktake window "库存盘点" (TF_Kcpd): a new stocktake of one
// warehouse entered by goods code or barcode, through the picker or from a
// count sheet, its counts changed in the count editor (TF_Kcpd_Sele); the
// pending stocktakes (lines, totals, approval one and all with the
// later-business test, deletion, date change, print, export); the approved
// ones (document and detail tables, view, print, export, un-approval and
// the un-approval of every document after the last stocktake). The work
// goes through the frame's DocEntry and the stocktake kind; this class
// gathers input and shows the results.
#include "core/dataset.h"
#include "docframe/datemenu.h"
#include "docframe/docentry.h"
#include "docframe/docimport.h"
#include "docframe/stockpending.h"
#include "docframe/stockpicker.h"
#include "docframe/stockquery.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace velko {

class Grid;
class DataSetModel;

class TF_Kcpd : public QDialog, public doc::PickHost {
    Q_OBJECT
public:
    explicit TF_Kcpd(QWidget* parent = nullptr);
    ~TF_Kcpd() override;

    doc::DocEntry& entry() { return m_entry; }
    // The picker serves the entry ("kcpd") or the pending stocktake shown ("kcpd_wsh").
    doc::PickTarget pickTarget() override;

    void FormActivate();
    void initTab();

    // Entry tab.
    void tSptmEnter();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();
    void btnInOutClick();
    void btnPrinClick();
    void dateCgChange();
    // Pending tab.
    void btnSearchClick();
    void btnModiLineClick();
    // Query tab.
    void btnQueryClick();
    void btnUnChkAllClick();

    QTabWidget* cxPage = nullptr;
    QComboBox *comCk = nullptr, *comUser = nullptr;
    QDateEdit* dateCg = nullptr;
    QLabel *gldjh = nullptr, *tkcsl = nullptr, *tpdsl = nullptr;
    QLineEdit *tnote = nullptr, *tSptm = nullptr;
    QPushButton *btnAddOld = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnPrin = nullptr, *btnInOut = nullptr,
                *btnUser = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    QFrame* RzPanel_Tm = nullptr;
    QAction* actOpenEditor = nullptr;
    Grid* cxGridView = nullptr;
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
    DataSet& pending() { return m_pending; }
    DataSet& pendingLines() { return m_pendingLines; }
    DataSet& docTable() { return m_query->docs; }
    DataSet& detail() { return m_query->detail; }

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
    void updateBottomJe();
    QString pendingDjh() const;
    void editCount(qint64 id, const QString& ckSn, bool pending);

    doc::DocEntry m_entry;
    doc::StockPendingTab* m_pend = nullptr;
    doc::StockQueryTab* m_query = nullptr;
    DataSet m_lines, m_pending, m_pendingLines;
    QList<DataSetModel*> m_models;
    bool m_settingUp = false;
    bool m_printing = false;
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
class TF_Kcpd_Sele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Sele(QWidget* parent = nullptr);
    // Line `id` of a stocktake of warehouse `ckSn`; `pending` for a saved one.
    void setLine(qint64 id, const QString& ckSn, bool pending);
    void btnOKClick();
    bool saved() const { return m_saved; }

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *colorname = nullptr,
           *gsccs = nullptr, *gkc = nullptr, *gbz = nullptr;
    QLineEdit* tsl = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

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
