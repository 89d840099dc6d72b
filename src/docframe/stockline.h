#pragma once
// What the line editors of the stock documents (transfers, loss and gain,
// stocktakes) share: F5 confirms (and, where the editor says so, Enter
// moves to the next field); the goods' own fields shown from jxc_goods; and
// the end of OK, which either stages the row in the picker that opened the
// editor or writes the document's line.
#include "docframe/dockind.h"
#include "docframe/docwidgetsfwd.h"

#include <QDialog>
#include <initializer_list>
#include <utility>

namespace velko::doc {

class StockPicker;

// The labels of a goods' own fields; a null one is not shown by that editor.
struct GoodsLabels {
    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gsccs = nullptr,
           *colorname = nullptr, *gbz = nullptr;
};

// The goods `gSn` in those labels (code, name, model, unit, maker, colour, note).
void showGoods(const GoodsLabels& l, const QString& gSn);

class StockLineDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void btnOKClick() = 0;

    // The goods' own fields and its stock (gsn … gbz) and the quantity edit
    // (tsl) of an editor that builds them (buildGoodsFields).
    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gsccs = nullptr,
           *colorname = nullptr, *gkc = nullptr, *gbz = nullptr;
    QLineEdit* tsl = nullptr;

protected:
    // Builds those labels, their text coloured by `style` where given, and the quantity edit.
    void buildGoodsFields(const QString& style = {});
    // The rows of `form` in their order: caption and field.
    static void addRows(QFormLayout* form, std::initializer_list<std::pair<const char*, QWidget*>> rows);
    GoodsLabels goodsLabels() const { return {gsn, gname, ggname, dwname, gsccs, colorname, gbz}; }
    // The quantity typed in tsl; 0 where it is not a number (`ok` false).
    double typedQuantity(bool* ok = nullptr) const;
    void keyPressEvent(QKeyEvent* e) override;
    // Enter moves to the next field (the count editor confirms from its quantity instead).
    bool enterMovesOn = true;
    // The row staged in `picker`: a new one of goods `gSn` when `id` is 0,
    // else the staged row `id`; the editor is accepted.
    void stageRow(StockPicker& picker, qint64 id, const QString& gSn, const HeadRow& row);
    // The document's line was written with `refusal` (empty: done): shown
    // and the editor kept open, or accepted.
    void lineWritten(const QString& refusal);
};

} // namespace velko::doc
