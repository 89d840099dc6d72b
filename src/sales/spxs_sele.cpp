/*
 * Adds a field for the cost per base unit to the sale's line editor and fills it when the window
 * opens. Typed text goes straight into the editor's cost, where a negative value means that no
 * cost was given and the sale's check takes the warehouse's instead. On show the base handler runs
 * first, then loadCost, then the price rule.
 */
#include "sales/spxs_sele.h"

#include "core/apperror.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/navigation.h"
#include "core/params.h"
#include "platform/numtext.h"
#include "posting/ledger.h"
#include "sales/spxskind.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

TF_Spxs_Sele::TF_Spxs_Sele(QWidget* parent) : SalesPriceEditor(spxsKind(), QStringLiteral("spxs"), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Sele"));
    int r = 0, c = 0;
    tcbj = new QLineEdit(this);
    tcbj->setObjectName(QStringLiteral("tcbj"));
    tcbj->setMaxLength(12);
    setJeEdit(tcbj);
    lcbj = new QLabel(QStringLiteral("基本单位成本价："), this);
    lcbj->setObjectName(QStringLiteral("lcbj"));
    // The new row goes below the last one, with the field in the column of tzje and its label one
    // column to the left.
    if (QGridLayout* g = fieldGrid(tzje, r, c)) {
        const int last = g->rowCount();
        g->addWidget(lcbj, last, c - 1, Qt::AlignRight);
        g->addWidget(tcbj, last, c);
    }
    // textEdited fires for the operator's typing but not for setText, so filling the field in
    // loadCost does not pass through here.
    connect(tcbj, &QLineEdit::textEdited, this, [this] { editor().cost = textNum(tcbj->text()); });
}

void TF_Spxs_Sele::showEvent(QShowEvent* e)
{
    doc::DocLineEditor::showEvent(e);
    // Spontaneous shows come from the window system, for example on restoring a minimized window;
    // loading again then would overwrite a typed cost.
    if (e->spontaneous())
        return;
    guarded([this] {
        loadCost();
        // Without "销售时允许修改销售单价" the price shows but is neither typed nor chosen, nor is the total.
        const bool typed = applyPriceRule();
        ttaxdj->setEnabled(typed);
        if (!typed)
            setRowVisible(tzje, false);
    });
}

void TF_Spxs_Sele::loadCost()
{
    const bool shown = isParaOn(gCsCs002) && gCanModiXscbj;
    lcbj->setVisible(shown);
    tcbj->setVisible(shown);
    doc::LineEditor& ed = editor();
    // Cleared before the early return, so a cost from an earlier line cannot survive while the
    // field is hidden.
    ed.cost = -1;
    if (!shown)
        return;
    // An existing line keeps its own cost per base unit; a new one starts at the warehouse's.
    double cost = 0;
    bool stored = false;
    // The mode tells which table ed.rowId() belongs to: the sale's lines or the staged ones.
    switch (ed.mode()) {
    case doc::EditorMode::Line:
    case doc::EditorMode::ModiPending:
        cost = getSqlNumber(QStringLiteral("select ls_cbj2 from jxc_lsxssp where id=?"), {ed.rowId()});
        stored = true;
        break;
    case doc::EditorMode::Modi:
        cost = getSqlNumber(QStringLiteral("select ts_cbj2 from jxc_tempspxf2 where id=?"), {ed.rowId()});
        stored = true;
        break;
    default: break;
    }
    if (!stored) {
        doc::DocHost* w = host();
        // The editor's own header gives the date if it has one, else the entry that the host
        // window serves.
        const QString date = ed.header ? ed.header->date : w ? w->servedEntry().header.date : QString();
        cost = getCkCbj(ed.goods(), ed.ckSn, date);
    }
    ed.cost = cost;
    tcbj->setText(numText(cost));
}

} // namespace velko
