#pragma once
// The pending and approved tabs of the document window, configured by the
// window's DocKind. The work is done by doclists and docprint; these widgets
// gather the search, show the lists and pass the commands on.
#include "core/dataset.h"
#include "docframe/doclists.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velko {
class DataSetModel;
class Grid;
} // namespace velko

namespace velko::doc {

class DocWindow;
class EditableDataSetModel;

// The party picker pane of both tabs: parties that are not forbidden, a
// filter typed in the tab's party edit, "确定(F5)" hands the pick back.
class PartyPane : public QWidget {
    Q_OBJECT
public:
    PartyPane(const DocKind& kind, QWidget* parent);
    ~PartyPane() override;
    void open(); // loads the parties and shows the pane unfiltered
    void filter(const QString& key);
    // The picked party's name, empty when none is selected.
    QString pickedName() const;

    QCheckBox* chkGhsAll = nullptr;
    Grid* cxGrid4View = nullptr;
    QPushButton *btnGhs2OK = nullptr, *btnGhs2Exit = nullptr;

signals:
    void picked(const QString& name);
    void allChosen();

private:
    const DocKind& m_kind;
    DataSet m_parties;
    DataSetModel* m_model = nullptr;
};

class PendingTab : public QWidget {
    Q_OBJECT
public:
    PendingTab(DocWindow& window, QWidget* parent);
    ~PendingTab() override;

    // The tab became current: keys emptied, search run.
    void activate();
    void btnSearch2Click();
    void setShspList();
    // After lines of the selected document changed (editor, picker, grid).
    void linesChanged(qint64 keepLineId = 0);

    // Selected pending document and line (empty / 0 when none).
    QString currentDjh() const;
    QString currentMaker() const;
    qint64 currentLineId() const;
    DataSet& heads() { return m_shdj; }
    DataSet& lines() { return m_shsp; }

    // Commands.
    void btnAddClick();
    void btnTab2ModiClick();
    void btnDeleClick();      // line
    void btn_DeleClick();     // document
    void btn_CheckClick();    // approve all
    void btnRChkClick();      // approve the selected one
    void btn_ChaKanClick();   // view
    void btn_PrinClick();     // pending list print
    void btn_LxdyClick();     // batch print
    void btn_ExportClick();
    void btn_DateClick();     // header change

    QLineEdit* tGhsName = nullptr;
    QPushButton* btnSearchGhs = nullptr;
    QComboBox* comSort = nullptr;
    QLineEdit* tchkKey = nullptr;
    QPushButton* btnSearch2 = nullptr;
    PartyPane* RzPanel_Ghs2 = nullptr;
    Grid* cxGrid2View = nullptr;
    QLabel* ghsname = nullptr;
    QPushButton *btnAdd = nullptr, *btnTab2Modi = nullptr, *btnDele = nullptr;
    Grid* cxGrid3View = nullptr;
    QPushButton *btn_ChaKan = nullptr, *btn_Dele = nullptr, *btn_Exit = nullptr, *btn_Prin = nullptr,
                *btn_Check = nullptr, *btn_Export = nullptr, *btn_Date = nullptr, *btn_Lxdy = nullptr;

private:
    void showListMenu(const QPoint& global);
    void showLinesMenu(const QPoint& global);
    bool writeCell(qint64 id, const QString& field, const QString& text);
    // The approval right, asked of the books now; without it the button goes off.
    bool checkRightStillHeld();
    DocWindow& m_w;
    const DocKind& m_kind;
    DataSet m_shdj, m_shsp;
    DataSetModel* m_shdjModel = nullptr;
    EditableDataSetModel* m_shspModel = nullptr;
};

class QueryTab : public QWidget {
    Q_OBJECT
public:
    QueryTab(DocWindow& window, QWidget* parent);
    ~QueryTab() override;

    enum class View { Djb, Hzb, Mxb, Bmb };

    void activate();
    void applyPreset(DatePreset p);
    void setView(View v);
    View view() const { return m_view; }
    void btnSearch3Click();
    void setDjDetailList();
    void setGoodsList();
    QuerySearch search() const;

    void btn_UnChkClick();
    void btn_UnChkAllClick();
    void handOff(const HandOff& h);
    void btn_Chakan3Click();
    void btn_Prin3Click();
    void btn_Lxdy3Click(); // every listed document to the printer
    void btn_Export3Click();
    // Voids or un-voids the current document of the document table (kinds with voidDoc).
    void voidCurrentDoc();

    DataSet& docs() { return m_djb; }
    DataSet& summary() { return m_hzb; }
    DataSet& detail() { return m_mxb; }
    DataSet& partyTotals() { return m_bmb; }
    DataSet& docLines() { return m_djbLines; }
    DataSet& summaryLines() { return m_hzbLines; }
    // The grid of the current view.
    Grid* currentGrid() const;

    QDateEdit *tdate1 = nullptr, *tdate2 = nullptr;
    QPushButton* btnMenu = nullptr;
    QMenu* PopupMenu_Date = nullptr;
    QLineEdit* tGhsname3 = nullptr;
    QPushButton *btnGhsSele = nullptr, *btnSearch3 = nullptr;
    QRadioButton *rDjb = nullptr, *rHzb = nullptr, *rMxb = nullptr, *rBmb = nullptr;
    QLabel *lKey3 = nullptr, *ldjmsg = nullptr, *gname = nullptr;
    QLineEdit* tKey3 = nullptr;
    // The warehouse of the documents (kinds with a "queryWarehouse" caption: orders); "所有仓库" first.
    QComboBox* comCk3 = nullptr;
    PartyPane* RzPanel_Ghs2 = nullptr;
    QStackedWidget* panels = nullptr;
    Grid *cxGrid1View = nullptr, *cxGrid11View = nullptr, *cxGrid21View = nullptr, *cxGrid22View = nullptr,
         *cxGrid35View = nullptr, *cxGrid36View = nullptr;
    QPushButton *btn_Chakan3 = nullptr, *btn_Exit3 = nullptr, *btn_Prin3 = nullptr, *btn_Export3 = nullptr,
                *btn_UnChk = nullptr, *btn_UnChkAll = nullptr, *btn_Lxdy3 = nullptr;
    QCheckBox* chkZf = nullptr; // "显示作废单据": read at the next search
    QList<QPushButton*> handOffButtons;

private:
    QString numberOfView() const;
    DocWindow& m_w;
    const DocKind& m_kind;
    View m_view = View::Djb;
    DataSet m_djb, m_djbLines, m_hzb, m_hzbLines, m_mxb, m_bmb;
    QList<DataSetModel*> m_models;
};

} // namespace velko::doc
