#pragma once
// 进销存明细: the stock-ledger rows of a period with their document kind,
// receipt or issue side and the stock around them; preview and un-approval
// of the listed document; the opening entries on their own. The stock query
// opens it for one goods (openJxcmxForGoods).
#include "reports/reportparts.h"
#include "reports/stockreport.h"

namespace velko::reports {

class TF_Jxcmx : public StockReportWindow {
    Q_OBJECT
public:
    explicit TF_Jxcmx(QWidget* parent = nullptr);

    void btnChakan2Click();
    void btn_UnChkClick();

    QCheckBox *chkJq = nullptr, *chkQcjz = nullptr, *chkZero = nullptr;
    QPushButton *btnChakan2 = nullptr, *btn_UnChk = nullptr;

private:
    void setUp() override;
    void search() override;
    void applyRights();
    QString currentNumber() const;

    BoundStmt m_stmt;
};

// The stock query's detail button: the current month's ledger rows of
// exactly that goods, captioned "商品库存明细表(" + name + ")", shown
// modally and freed; gMxGoodsSn is cleared afterwards.
void openJxcmxForGoods(const QString& gSn, const QString& gName, QWidget* parent);

} // namespace velko::reports
