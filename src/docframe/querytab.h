#pragma once
// The query tab of the document window (approved documents: the document
// table, summary, detail and party totals), configured by the window's
// DocKind. The work is done by doclists and docprint; the tab gathers the
// search, shows the lists and passes the commands on.
#include "core/dataset.h"
#include "docframe/doclists.h"
#include "docframe/docwidgetsfwd.h"

#include <QList>
#include <QWidget>

namespace velko::doc {

class DocHost;
class PartyPane;

class QueryTab : public QWidget {
    Q_OBJECT
public:
    QueryTab(DocHost& window, QWidget* parent);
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
    DocHost& m_host;
    QWidget& m_w; // the window: parent of what the tab opens
    const DocKind& m_kind;
    View m_view = View::Djb;
    DataSet m_djb, m_djbLines, m_hzb, m_hzbLines, m_mxb, m_bmb;
    QList<DataSetModel*> m_models;
};

} // namespace velko::doc
