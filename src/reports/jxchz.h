#pragma once
// 进销存汇总: per goods the opening, received, issued and closing stock of a
// period, in document amounts or at cost, with the difference check.
#include "core/dataset.h"

#include <QDate>
#include "reports/reportparts.h"

class QCheckBox;
class QPushButton;

namespace velko {
class Grid;
}

namespace velko::reports {

class TF_Jxchz : public StockReportWindow {
    Q_OBJECT
public:
    explicit TF_Jxchz(QWidget* parent = nullptr);
    ~TF_Jxchz() override;

    // The set-up of an opening, then one search.
    void FormActivate() override;
    void btnSearch1Click() override;
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_JgtbClick();

    DataSet& result() { return Q_Jxchz; }
    Grid* grid() const { return cxGrid2View; }
    QDate startDate() const;
    bool costMode() const;
    bool differenceShown() const;

    QCheckBox *chkBq = nullptr, *chkJq = nullptr, *chkCbj = nullptr;
    QPushButton *btn_Prin = nullptr, *btn_Export = nullptr, *btn_Exit = nullptr, *btn_Jgtb = nullptr;

private:
    void applyRights();

    DataSet Q_Jxchz;
    Grid* cxGrid2View = nullptr;
    bool m_settingUp = false;
};

} // namespace velko::reports
