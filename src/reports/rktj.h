#pragma once
// The receipt and issue statistics: 入库统计表 (purchase and production
// receipts), 退货统计表 (their returns), 出库统计表 (sales and requisitions)
// and 退库统计表 (sales and department returns), one ledger row per line.
#include "reports/partnerparts.h"

namespace velko::reports {

class StatisticsWindow : public PartnerReportWindow {
    Q_OBJECT
public:
    StatisticsWindow(TjKind kind, QWidget* parent);
    TjKind kind() const { return m_kind; }

protected:
    BoundStmt detailSql(const PartnerQuery& q) const override { return tjSql(m_kind, q); }
    void detailColumns() override;
    void applyRights() override;
    void printList() override;

private:
    TjKind m_kind;
};

class TF_Rktj : public StatisticsWindow {
    Q_OBJECT
public:
    explicit TF_Rktj(QWidget* parent = nullptr) : StatisticsWindow(TjKind::Rk, parent) {}
};

class TF_Rkthtj : public StatisticsWindow {
    Q_OBJECT
public:
    explicit TF_Rkthtj(QWidget* parent = nullptr) : StatisticsWindow(TjKind::Rkth, parent) {}
};

class TF_Cktj : public StatisticsWindow {
    Q_OBJECT
public:
    explicit TF_Cktj(QWidget* parent = nullptr) : StatisticsWindow(TjKind::Ck, parent) {}
};

class TF_Cktktj : public StatisticsWindow {
    Q_OBJECT
public:
    explicit TF_Cktktj(QWidget* parent = nullptr) : StatisticsWindow(TjKind::Cktk, parent) {}
};

} // namespace velko::reports
