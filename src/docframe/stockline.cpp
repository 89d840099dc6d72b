/*
 * Gives the line editors of the stock documents their common parts: goods labels filled from one
 * jxc_goods row, a checked quantity edit, the F5 and Enter keys, and two ways to end an OK.
 * buildGoodsFields has to run before typedQuantity, which reads the tsl edit it creates. stageRow
 * hands the row to the picker's staging and accepts at once, while lineWritten accepts only when
 * the refusal text is empty.
 */
#include "docframe/stockline.h"

#include "core/apperror.h"
#include "core/dataset.h"
#include "core/numrange.h"
#include "core/db.h"
#include "docframe/stockpicker.h"
#include "platform/prompt.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace velko::doc {

void showGoods(const GoodsLabels& l, const QString& gSn)
{
    const DataSet g = openQuerySelect(
        QStringLiteral("select g_sn,g_name,gg_name,dw_name,g_sccs,color_name,g_bz from jxc_goods where g_sn=?"), {gSn});
    const std::pair<QLabel*, const char*> fields[] = {{l.gname, "g_name"},   {l.ggname, "gg_name"},
                                                      {l.dwname, "dw_name"}, {l.gsccs, "g_sccs"},
                                                      {l.colorname, "color_name"}, {l.gbz, "g_bz"}};
    if (l.gsn)
        l.gsn->setText(gSn);
    for (const auto& [label, field] : fields)
        if (label)
            label->setText(g.text(QLatin1String(field)));
}

void StockLineDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        guarded([this] { btnOKClick(); });
        return;
    }
    // Taken before QDialog sees it, because the base class would let Enter click the dialog's
    // default button.
    if (enterMovesOn && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void StockLineDialog::buildGoodsFields(const QString& style)
{
    using Self = StockLineDialog;
    const std::pair<QLabel* Self::*, const char*> labels[] = {
        {&Self::gsn, "gsn"},       {&Self::gname, "gname"},         {&Self::ggname, "ggname"}, {&Self::dwname, "dwname"},
        {&Self::gsccs, "gsccs"}, {&Self::colorname, "colorname"}, {&Self::gkc, "gkc"},       {&Self::gbz, "gbz"}};
    for (const auto& [member, name] : labels) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        if (!style.isEmpty())
            l->setStyleSheet(style);
        // Stored through the member pointer; until this loop has run, goodsLabels() hands out
        // nulls, which showGoods skips.
        this->*member = l;
    }
    tsl = new QLineEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
}

double StockLineDialog::typedQuantity(bool* ok) const
{
    bool number = false;
    double q = tsl->text().trimmed().toDouble(&number);
    // A number that amountInRange rejects is treated like "abc": the result is 0 and ok is false.
    // Callers need ok to tell that from a typed 0.
    number = number && amountInRange(q);
    if (ok)
        *ok = number;
    return number ? q : 0;
}

void StockLineDialog::addRows(QFormLayout* form, std::initializer_list<std::pair<const char*, QWidget*>> rows)
{
    for (const auto& [caption, field] : rows)
        form->addRow(QString::fromUtf8(caption), field);
}

void StockLineDialog::stageRow(StockPicker& picker, qint64 id, const QString& gSn, const HeadRow& row)
{
    if (id > 0)
        picker.staging().updateRow(id, row);
    else
        picker.staging().appendRow(gSn, row);
    accept();
}

void StockLineDialog::lineWritten(const QString& refusal)
{
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return;
    }
    accept();
}

} // namespace velko::doc
