#pragma once
// The transfer's goods picker "增加商品(库存调拨)" (TF_Kcdb_Add): the goods in
// stock of the source warehouse, staged in their base unit at the source's
// cost for the transfer being entered ("kcdb") or the pending one shown
// ("kcdbsh"); the prices shown follow cs_dbdj and the price rights.
#include "docframe/stockpicker.h"

namespace velko {

class TF_Kcdb_Add : public doc::StockPicker {
    Q_OBJECT
public:
    explicit TF_Kcdb_Add(QWidget* parent = nullptr);
};

} // namespace velko
