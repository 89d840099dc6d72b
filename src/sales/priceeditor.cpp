/*
 * Adds the price chooser button to the document line editor and opens TF_Price from it. The base
 * editor's price field is renamed tgsj, the name the chooser writes to, and the button is placed
 * next to it. Whether both can be used follows one parameter, read in applyPriceRule().
 */
#include "sales/priceeditor.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace velko {

SalesPriceEditor::SalesPriceEditor(const doc::DocKind& kind, const QString& chooserTag, QWidget* parent)
    : doc::DocLineEditor(kind, parent), m_chooserTag(chooserTag)
{
    // The price chooser writes into the edit of this name.
    tgsj = tgpjjj;
    tgsj->setObjectName(QStringLiteral("tgsj"));
    btnSpsj = new QPushButton(QStringLiteral("…"), this);
    btnSpsj->setObjectName(QStringLiteral("btnSpsj"));
    btnSpsj->setFixedWidth(32);
    btnSpsj->setToolTip(QStringLiteral("商品售价选择"));
    int r = 0, c = 0;
    if (QGridLayout* g = fieldGrid(tgsj, r, c))
        g->addWidget(btnSpsj, r, c + 1);
    connect(btnSpsj, &QPushButton::clicked, this, guardedSlot([this] { btnSpsjClick(); }));
}

// Finds the layout by asking the grids below the editor in turn, nested ones included; indexOf()
// is negative for a grid that does not hold `w` directly. On nullptr, row and col keep the
// caller's values.
QGridLayout* SalesPriceEditor::fieldGrid(QWidget* w, int& row, int& col)
{
    for (QGridLayout* g : findChildren<QGridLayout*>()) {
        const int i = g->indexOf(w);
        if (i < 0)
            continue;
        int rs = 0, cs = 0;
        g->getItemPosition(i, &row, &col, &rs, &cs);
        return g;
    }
    return nullptr;
}

bool SalesPriceEditor::applyPriceRule()
{
    const bool typed = isParaOn(gCsXgdj);
    setPriceTyped(typed);
    return typed;
}

void SalesPriceEditor::setPriceTyped(bool typed)
{
    // isVisibleTo() tells whether the price would show once the editor does; isVisible() would be
    // false as long as the editor itself is not on screen.
    btnSpsj->setVisible(tgsj->isVisibleTo(this));
    tgsj->setEnabled(typed);
    btnSpsj->setEnabled(typed);
}

void SalesPriceEditor::btnSpsjClick()
{
    tgsj->setFocus();
    const QString before = tgsj->text();
    // The tag must be set before the chooser opens and stay until it closes, because TF_Price
    // reads it both on show and on choosing. This relies on openForm() returning after the dialog
    // has closed, as does the comparison below.
    gDlgResult = m_chooserTag;
    openForm(QStringLiteral("TF_Price"), this, QStringLiteral("商品售价选择"));
    gDlgResult.clear();
    // The chooser's setText() does not raise textEdited, so the signal is sent here to make a
    // chosen price count as typed. Cancelling, or choosing the price already there, leaves the
    // text equal and sends nothing.
    if (tgsj->text() != before)
        emit tgsj->textEdited(tgsj->text());
}

} // namespace velko
