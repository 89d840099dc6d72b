#pragma once
// The pending tab of the document window, configured by the window's
// DocKind. The work is done by doclists and docprint; the tab gathers the
// search, shows the lists and passes the commands on.
#include "core/dataset.h"
#include "docframe/doclists.h"
#include "docframe/docwidgetsfwd.h"

#include <QWidget>

namespace velko::doc {

class DocHost;
class EditableDataSetModel;
class PartyPane;

class PendingTab : public QWidget {
    Q_OBJECT
public:
    PendingTab(DocHost& window, QWidget* parent);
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
    DocHost& m_host;
    QWidget& m_w; // the window: parent of what the tab opens
    const DocKind& m_kind;
    DataSet m_shdj, m_shsp;
    DataSetModel* m_shdjModel = nullptr;
    EditableDataSetModel* m_shspModel = nullptr;
};

} // namespace velko::doc
