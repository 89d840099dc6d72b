#pragma once
// The stocktake's goods picker "盘点商品添加" (TF_Kcpd_Add): the goods with a
// stock row in the stocktake's warehouse, staged with their book quantity
// as the count at the warehouse's cost (several at once, or one through the
// count editor TF_Kcpd_Sele) for the stocktake being entered ("kcpd") or the
// pending one shown ("kcpd_wsh"). A goods already staged or on the
// stocktake is refused, once per add.
#include "docframe/stockpicker.h"

namespace velko {

class TF_Kcpd_Add : public doc::StockPicker {
    Q_OBJECT
public:
    explicit TF_Kcpd_Add(QWidget* parent = nullptr);
};

} // namespace velko
