#pragma once
// The twin statements: 发货对帐单 (goods that left for customers and
// departments, and came back) and 收货对帐单 (goods that came in from
// suppliers and production departments, and went back), printed for the
// partner whose lines they list.
#include "reports/partnerparts.h"

namespace velko::reports {

class StatementWindow : public PartnerReportWindow {
    Q_OBJECT
public:
    StatementWindow(bool receipt, QWidget* parent);

    // The print's partner variables (khName ... or ghsName ...): those of the
    // partner picked last, whose lines the statement lists; "所有客户" or
    // "所有供货商" for none, a department's name without contact data.
    QMap<QString, QString> partnerVars() const;

protected:
    BoundStmt detailSql(const PartnerQuery& q) const override { return dzdSql(q, m_receipt); }
    void detailColumns() override;
    void applyRights() override;
    void printList() override;

private:
    bool m_receipt;
};

class TF_Fhdzd : public StatementWindow {
    Q_OBJECT
public:
    explicit TF_Fhdzd(QWidget* parent = nullptr) : StatementWindow(false, parent) {}
};

class TF_Shdzd : public StatementWindow {
    Q_OBJECT
public:
    explicit TF_Shdzd(QWidget* parent = nullptr) : StatementWindow(true, parent) {}
};

} // namespace velko::reports
