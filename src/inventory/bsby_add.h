#pragma once
// The loss and gain picker "增加商品(商品报损)" / "增加商品(商品报溢)"
// (TF_Bsby_Add): the goods with a stock row in the document's warehouse, all
// or by class, searched by code, name, mnemonic, model or barcode; the
// chosen lines staged in the operator's rows of the kind's work table
// (quantity and note through TF_Bsby_Sele, or one at the warehouse cost by
// a double click with cs_tmzdsc on) and written into the entry's lines
// ("bsby") or the pending document's ("bsby_sh") on OK.
#include "docframe/stockpicker.h"

namespace velko {

class TF_Bsby_Add : public doc::StockPicker {
    Q_OBJECT
public:
    // The kind served is the entry's, or the pending document's with gDjMode "bsby_sh".
    explicit TF_Bsby_Add(QWidget* parent = nullptr);
};

} // namespace velko
