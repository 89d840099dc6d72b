#pragma once
// The sales line editors with the price chooser (TF_Price) beside the
// price: the sale's, the sales order's and the sales return's.
#include "docframe/doclineeditor.h"

class QGridLayout;
class QPushButton;

namespace velko {

class SalesPriceEditor : public doc::DocLineEditor {
    Q_OBJECT
public:
    // `chooserTag` tells the chooser whose price it offers ("spxs", "spdd", "xsth").
    SalesPriceEditor(const doc::DocKind& kind, const QString& chooserTag, QWidget* parent = nullptr);

    QLineEdit* tgsj = nullptr;
    QPushButton* btnSpsj = nullptr;
    // Opens the price chooser; the chosen price goes through the price rule.
    void btnSpsjClick();

protected:
    // At each opening: the chooser goes with the price; both are typed only
    // with "销售时允许修改销售单价", which is returned.
    bool applyPriceRule();
    // Price and chooser typed (or not); the chooser shows with the price.
    void setPriceTyped(bool typed);
    // The grid of the editor's fields holding `w`, and its place there.
    QGridLayout* fieldGrid(QWidget* w, int& row, int& col);

private:
    QString m_chooserTag;
};

} // namespace velko
