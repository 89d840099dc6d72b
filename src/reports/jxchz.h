#pragma once
// 进销存汇总: per goods the opening, received, issued and closing stock of a
// period, in document amounts or at cost, with the difference check.
#include "reports/reportparts.h"

#include <QDate>

namespace velko::reports {

class TF_Jxchz : public StockReportWindow {
    Q_OBJECT
public:
    explicit TF_Jxchz(QWidget* parent = nullptr);

    void btn_JgtbClick();

    QDate startDate() const;
    bool costMode() const;
    bool differenceShown() const;

    QCheckBox *chkBq = nullptr, *chkJq = nullptr, *chkCbj = nullptr;
    QPushButton* btn_Jgtb = nullptr;

private:
    void setUp() override;
    void search() override;
    void applyRights();
};

} // namespace velko::reports
