#pragma once
// 销售毛利统计表: the profit of sales and returns line by line and per goods
// and customer, with the margin on the amount before tax.
#include "reports/partnerparts.h"

namespace velko::reports {

class TF_Xsmltj : public PartnerReportWindow {
    Q_OBJECT
public:
    explicit TF_Xsmltj(QWidget* parent = nullptr);

protected:
    BoundStmt detailSql(const PartnerQuery& q) const override { return xsmlDetailSql(q); }
    BoundStmt summarySql(const PartnerQuery& q) const override { return xsmlSummarySql(q); }
    void detailColumns() override;
    void summaryColumns() override;
    void applyRights() override;
    void printList() override;
};

} // namespace velko::reports
