#pragma once
// 发货成本统计: what the goods that left for customers and departments cost,
// line by line (单据表) and per goods and partner (汇总表).
#include "reports/partnerparts.h"

namespace velko::reports {

class TF_Fhcb : public PartnerReportWindow {
    Q_OBJECT
public:
    explicit TF_Fhcb(QWidget* parent = nullptr);

protected:
    BoundStmt detailSql(const PartnerQuery& q) const override { return fhcbDetailSql(q); }
    BoundStmt summarySql(const PartnerQuery& q) const override { return fhcbSummarySql(q); }
    void detailColumns() override;
    void summaryColumns() override;
    void applyRights() override;
    void printList() override;
};

} // namespace velko::reports
