#pragma once
// Gifts of a sale: lines marked "(赠品)" at price 0 that carry their cost
// like any other sale line. The gift kind is the sale's kind with gift
// goods only, no prices and its own stock messages; its picker and line
// editor serve the sale window (its entry tab and its pending tab).
#include "docframe/docwindow.h"
#include "docframe/docpicker.h"

namespace velko {

const doc::DocKind& spxsGiftKind();
const doc::DocForms& spxsGiftForms();

// The marker of a gift line (t_zp).
inline const QString kGiftMark = QStringLiteral("(赠品)");

// The editor form of a sale line `id` of `table`: the gift editor for a gift line, else empty.
QString giftLineEditor(const QString& table, qint64 id);

class TF_Spxs_Add2 : public doc::DocPicker {
    Q_OBJECT
public:
    explicit TF_Spxs_Add2(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace velko
