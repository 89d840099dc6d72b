#pragma once
// 单据查询: the approved stock documents of every kind in a period, found by
// number, linked number or note, with the goods lines of the document under
// the cursor and its preview.
#include "core/dataset.h"
#include "reports/reportparts.h"
#include "reports/stockreport.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace velko {
class Grid;
}

namespace velko::reports {

class TF_Djcx : public ReportWindow {
    Q_OBJECT
public:
    explicit TF_Djcx(QWidget* parent = nullptr);
    ~TF_Djcx() override;

    void FormActivate() override;
    void btnSearch1Click() override { btnSearch3Click(); }
    void btnSearch3Click();
    void setDjDetail();
    void btnChakan2Click();

    DataSet& documents() { return Q_Djcx1; }
    DataSet& lines() { return Q_Djcx2; }
    Grid* documentGrid() const { return cxGrid1View; }
    Grid* lineGrid() const { return cxGrid2View; }
    QFrame* bottomPanel() const { return RzPanel_Bott; }

    QLineEdit* tname = nullptr;
    QDateEdit *tdate1 = nullptr, *tdate2 = nullptr;
    QPushButton *btnMenu = nullptr, *btnSearch3 = nullptr, *btnChakan2 = nullptr, *btn_Exit3 = nullptr;
    QMenu* dateMenu = nullptr;
    QLabel* xxnr = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QString currentNumber() const;

    DataSet Q_Djcx1, Q_Djcx2;
    Grid* cxGrid1View = nullptr;
    Grid* cxGrid2View = nullptr;
    QFrame* RzPanel_Bott = nullptr;
    QString m_linesOf;
    bool m_settingUp = false;
};

// True when `djh` is a POS sale or return (its head is in jxc_posxsd).
bool isPosDocument(const QString& djh);

} // namespace velko::reports
