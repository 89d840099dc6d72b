#pragma once
// Sale lines from approved sales orders ("导入销售订单"): the order import
// of the document frame on the sales order and the sale. Each copied line
// links its order line (id3 = id2) and order (gl_djh2); the sale's approval
// posts the shipped quantities back (cs_cs008) and its un-approval takes
// them back.
#include "docframe/orderimport.h"

namespace velko {

// The cost step after an import: every line of the sale's goods, earlier
// lines too, takes the cost price of warehouse `ckSn` at the sale's date;
// nothing else of those lines changes.
void setCbj(doc::DocEntry& sale, const QString& ckSn);
// The same for sale `djh` at warehouse `ckSn` and date `date` ("yyyy-MM-dd").
void recostSaleLines(const QString& djh, const QString& ckSn, const QString& date);

class TF_Spxs_ImportDD : public doc::OrderImportDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_ImportDD(QWidget* parent = nullptr);
};

} // namespace velko
