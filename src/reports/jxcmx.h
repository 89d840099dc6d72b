#pragma once
// 进销存明细: the stock-ledger rows of a period with their document kind,
// receipt or issue side and the stock around them; preview and un-approval
// of the listed document; the opening entries on their own. The stock query
// opens it for one goods (openJxcmxForGoods).
#include "core/dataset.h"
#include "reports/stockreport.h"

#include "reports/reportparts.h"

class QCheckBox;
class QPushButton;

namespace velko {
class Grid;
}

namespace velko::reports {

class TF_Jxcmx : public StockReportWindow {
    Q_OBJECT
public:
    explicit TF_Jxcmx(QWidget* parent = nullptr);
    ~TF_Jxcmx() override;

    void FormActivate() override;
    void btnSearch1Click() override;
    void btnChakan2Click();
    void btn_UnChkClick();
    void btn_PrinClick();
    void btn_ExportClick();

    DataSet& result() { return Q_Jxcmx; }
    Grid* grid() const { return cxGrid1View; }

    QCheckBox *chkJq = nullptr, *chkQcjz = nullptr, *chkZero = nullptr;
    QPushButton *btn_Prin = nullptr, *btn_Export = nullptr, *btn_Exit = nullptr, *btnChakan2 = nullptr,
                *btn_UnChk = nullptr;

private:
    void applyRights();
    QString currentNumber() const;

    DataSet Q_Jxcmx;
    BoundStmt m_stmt;
    Grid* cxGrid1View = nullptr;
    bool m_settingUp = false;
};

// The stock query's detail button: the current month's ledger rows of
// exactly that goods, captioned "商品库存明细表(" + name + ")", shown
// modally and freed; gMxGoodsSn is cleared afterwards.
void openJxcmxForGoods(const QString& gSn, const QString& gName, QWidget* parent);

} // namespace velko::reports
