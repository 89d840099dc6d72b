/*
 * Builds the sales order's window, picker and line editor by giving the shared frame classes the
 * order's kind and form names.
 */
#include "sales/spdd.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/grid.h"
#include "sales/spddkind.h"
#include "sales/spxs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

const doc::DocForms& spddForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Spdd"), QStringLiteral("TF_Spdd_Add"), QStringLiteral("TF_Spdd_Sele")};
    return f;
}

TF_Spdd::TF_Spdd(QWidget* parent) : doc::OrderWindow(spddKind(), spddForms(), parent)
{
    tghs->setObjectName(QStringLiteral("tkh"));
    jsn->setObjectName(QStringLiteral("gldjh"));
    tsfje->setObjectName(QStringLiteral("tssje"));
    RzPanelGhs->setObjectName(QStringLiteral("RzPanelKh"));
    followSalesmen(*this);
    // Orders take no new goods.
    keepHidden(btnAddNew);
}

TF_Spdd_Add::TF_Spdd_Add(QWidget* parent) : doc::DocPicker(spddKind(), spddForms(), parent)
{
    setObjectName(QStringLiteral("TF_Spdd_Add"));
}

TF_Spdd_Sele::TF_Spdd_Sele(QWidget* parent) : SalesPriceEditor(spddKind(), QStringLiteral("spdd"), parent)
{
    setObjectName(QStringLiteral("TF_Spdd_Sele"));
    // No picture: an order shows the goods' quotes instead.
    btnPic->hide();
}

void TF_Spdd_Sele::showEvent(QShowEvent* e)
{
    // The base set-up runs first, so it cannot undo the price state set below. Spontaneous show
    // events come from the window system, such as a restore after minimising, and keep that state.
    doc::DocLineEditor::showEvent(e);
    // The result is false only when prices are visible and the parameter is off; with hidden
    // prices the parameter does not matter.
    if (!e->spontaneous())
        guarded([this] { setPriceTyped(!gCanSeeSj || isParaOn(gCsXgdj)); });
}

} // namespace velko
