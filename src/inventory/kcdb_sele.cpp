/*
 * Loads one transfer line into edit fields and writes it back, either to the picker's staging or
 * to the table jxc_dbsp. FormActivate reads gOpenMode at each show and sets the picker, line id,
 * goods, warehouse and date that comDwChange and btnOKClick then work with. A change of unit
 * fetches both prices anew. OK checks the ranges, the quantity and the stock, in that order,
 * before it hands the values on; a non-null m_picker marks the staging route.
 */
#include "inventory/kcdb_sele.h"

#include "core/apperror.h"
#include "core/dataset.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/numrange.h"
#include "core/params.h"
#include "docframe/docui.h"
#include "docframe/stockpicker.h"
#include "inventory/formrows.h"
#include "inventory/kcdb.h"
#include "inventory/kcdbkind.h"
#include "platform/numtext.h"
#include "platform/prompt.h"
#include "posting/ledger.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

TF_Kcdb_Sele::TF_Kcdb_Sele(QWidget* parent) : doc::StockLineDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcdb_Sele"));
    setWindowTitle(QStringLiteral("商品信息(库存调拨)"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Kept because FormActivate shows and hides whole rows, caption included, through the layout.
    m_form = form;
    gsn = addFormField<QLabel>(form, this, QStringLiteral("商品编号："), "gsn");
    gname = addFormField<QLabel>(form, this, QStringLiteral("商品名称："), "gname");
    ggname = addFormField<QLabel>(form, this, QStringLiteral("规格型号："), "ggname");
    gsccs = addFormField<QLabel>(form, this, QStringLiteral("生产厂商："), "gsccs");
    colorname = addFormField<QLabel>(form, this, QStringLiteral("颜色："), "colorname");
    gbz = addFormField<QLabel>(form, this, QStringLiteral("备注："), "gbz");
    gkc = addFormField<QLabel>(form, this, QStringLiteral("当前库存："), "gkc");
    // The line's unit as text, or the units to choose from with auxiliary units.
    auto* unitRow = new QHBoxLayout;
    dwname = new QLabel(this);
    dwname->setObjectName(QStringLiteral("dwname"));
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    unitRow->addWidget(dwname);
    unitRow->addWidget(comDw, 1);
    form->addRow(QStringLiteral("单位："), unitRow);
    tgpjjj = addFormField<QLineEdit>(form, this, QStringLiteral("单价："), "tgpjjj");
    tgsj = addFormField<QLineEdit>(form, this, QStringLiteral("售价："), "tgsj");
    tsl = addFormField<QLineEdit>(form, this, QStringLiteral("数量："), "tsl");
    v->addLayout(form);
    v->addLayout(doc::okExitRow(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(comDw, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                // Filling the combo and selecting the line's unit also change the index. The flag
                // holds back the price look-ups until the operator picks a unit.
                if (!m_settingUp)
                    comDwChange();
            }));
}

void TF_Kcdb_Sele::showEvent(QShowEvent* e)
{
    doc::StockLineDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

void TF_Kcdb_Sele::FormActivate()
{
    // Stays set for the whole load, so an early return has to clear it too; left set, it would
    // keep later unit changes from fetching prices.
    m_settingUp = true;
    // "modish" and both staging modes are named; any other value falls through to the current line
    // of the entry.
    m_pending = gOpenMode == QLatin1String("modish");
    m_adding = gOpenMode == QLatin1String("kcdb_add");
    const bool toStaging = m_adding || gOpenMode == QLatin1String("kcdb_modi");
    m_window = qobject_cast<TF_Kcdb*>(keptForm(QStringLiteral("TF_Kcdb")));
    m_picker = toStaging ? doc::StockPicker::of(kcdbKind()) : nullptr;
    m_id = 0;
    // Values of the row edited: unit, price, sales price, quantity.
    QString unit;
    // The quantity of 1 is what a new staged row starts with; its unit and prices are filled in
    // once the goods record has been read.
    double dj = 0, sj = 0, sl = 1;
    if (toStaging) {
        // Adding needs only the picker, while editing also needs a current staged row. Otherwise
        // there is nothing to load and the dialog closes as rejected.
        if (!m_picker || (!m_adding && m_picker->staging().currentId() == 0)) {
            m_settingUp = false;
            reject();
            return;
        }
        m_ckSn = m_picker->target().head().ckSn;
        m_date = m_picker->target().head().date;
        // This is the goods of a new row; for an existing staged row its own g_sn replaces it just
        // below.
        m_gSn = gPickedSn;
        if (!m_adding) {
            const DataSet& row = m_picker->staging().rows();
            m_id = m_picker->staging().currentId();
            m_gSn = row.text(QStringLiteral("g_sn"));
            unit = row.text(QStringLiteral("dw_name"));
            dj = row.number(QStringLiteral("ts_dj"));
            sj = row.number(QStringLiteral("ts_dzl"));
            sl = row.number(QStringLiteral("ts_sl"));
        }
    } else {
        // currentLine also fills m_id, m_ckSn and m_date through its reference parameters, so the
        // select that follows depends on its success.
        if (!m_window || !m_window->currentLine(m_pending, m_id, m_ckSn, m_date)) {
            m_settingUp = false;
            reject();
            return;
        }
        const DataSet line = openQuerySelect(QStringLiteral("select * from jxc_dbsp where id=?"), {m_id});
        m_gSn = line.text(QStringLiteral("g_sn"));
        unit = line.text(QStringLiteral("dw_name"));
        dj = line.number(QStringLiteral("db_dj"));
        sj = line.number(QStringLiteral("db_sj"));
        sl = line.number(QStringLiteral("db_sl"));
    }
    const DataSet g =
        openQuerySelect(QStringLiteral("select g_sn,g_name,gg_name,dw_name,g_sj,g_sccs,color_name,g_bz from jxc_goods "
                                       "where g_sn=?"),
                        {m_gSn});
    if (m_adding) {
        // A new staged row: the base unit at the source's cost.
        unit = g.text(QStringLiteral("dw_name"));
        dj = getCkCbj(m_gSn, m_ckSn, m_date);
        sj = g.number(QStringLiteral("g_sj"));
    }
    doc::showGoods({gsn, gname, ggname, nullptr, gsccs, colorname, gbz}, m_gSn);
    // This label is more than display: btnOKClick reads the number back from its text as the stock
    // to compare with.
    gkc->setText(getKcSl(m_ckSn, m_gSn));
    // Figures only: a letter typed after them would read as a price or quantity of 0.
    setJeEdit(tgpjjj);
    setJeEdit(tgsj);
    setSlEdit(tsl);
    fillComDw(comDw, m_gSn);
    // findText gives -1 for a unit the list does not hold; the first entry is then selected
    // instead of none.
    comDw->setCurrentIndex(qMax(0, comDw->findText(unit)));
    dwname->setText(comDw->currentText());
    tgpjjj->setText(numText(dj));
    tgsj->setText(numText(sj));
    tsl->setText(numText(sl));
    const bool sales = gCsDbdj == QLatin1String("1");
    // A hidden field keeps the text loaded above, and btnOKClick reads both price fields, so the
    // price that is not shown is written back as well.
    m_form->setRowVisible(tgpjjj, !sales && gCanSeeCbj);
    m_form->setRowVisible(tgsj, sales);
    // The combo is filled and set even while the plain label stands in its place, because OK takes
    // the unit from the combo in both cases.
    const bool units = isParaOn(gCsFzdw);
    comDw->setVisible(units);
    dwname->setVisible(!units);
    m_form->setRowVisible(colorname, isParaOn(gCsCs026));
    m_settingUp = false;
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Kcdb_Sele::comDwChange()
{
    const QString unit = comDw->currentText();
    const QString base = getSqlValue(QStringLiteral("select dw_name from jxc_goods where g_sn=?"), {m_gSn});
    // The base unit has its prices in jxc_goods. An auxiliary unit has its own in jxc_goodsdw,
    // together with its factor to the base unit.
    const DataSet r = unit == base
        ? openQuerySelect(QStringLiteral("select g_jj,g_sj from jxc_goods where g_sn=?"), {m_gSn})
        : openQuerySelect(QStringLiteral("select g_jj,g_sj,g_zhxs from jxc_goodsdw where g_sn=? and dw_name=?"),
                          {m_gSn, unit});
    // The base query selects no g_zhxs, hence the fixed 1. The source's cost is per base unit: a
    // cost of 2.5 and a factor of 12 give 30. The unit's preset purchase price is taken without
    // the factor.
    const double f = unit == base ? 1.0 : r.number(QStringLiteral("g_zhxs"));
    tgsj->setText(numText(r.number(QStringLiteral("g_sj"))));
    // Preset purchase price ("2"): the unit's purchase price; else the cost in the source times the factor.
    tgpjjj->setText(numText(gCsDbdj == QLatin1String("2") ? r.number(QStringLiteral("g_jj"))
                                                          : getCkCbj(m_gSn, m_ckSn, m_date) * f));
}

void TF_Kcdb_Sele::btnOKClick()
{
    // textNum reads a text that is no number as 0 and takes any figure.
    if (!typedAmountsInRange({tsl, tgpjjj, tgsj}))
        return;
    const double q = textNum(tsl->text());
    if (q <= 0) {
        prompt().information(kCaptionSystem, QStringLiteral("数量不能为0或负数，重新输入！"));
        return;
    }
    const QString unit = comDw->currentText();
    // The quantity typed counts the chosen unit, while the stock is compared in base units: 3 of a
    // unit with factor 12 are checked as 36. With auxiliary units off the factor is 1.
    const double f = isParaOn(gCsFzdw) ? getZhxs(m_gSn, unit) : 1.0;
    const double p = textNum(tgpjjj->text()), s = textNum(tgsj->text());
    // The prices are rounded here as they are when the line is written, so the amount tested is
    // the one that will be stored.
    if (!lineAmountsInRange({kcdbAmount(roundRule(p, gCsXsws), roundRule(s, gCsXsws), q), q * f}))
        return;
    // The quantity the line had before does not count.
    if (!kcdbLineCheck(q * f, textNum(gkc->text())))
        return;
    // Id 0 goes with a new staged row, m_id with the one being edited. On the other route
    // lineWritten receives kcdbWriteLine's text, which is empty when the line was written.
    if (staged())
        stageRow(*m_picker, m_adding ? 0 : m_id, m_gSn, kcdbStagedLine(m_gSn, q, p, s, unit));
    else
        lineWritten(kcdbWriteLine(m_id, q, p, s, unit, m_pending));
}

} // namespace velko
