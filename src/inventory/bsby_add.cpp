/*
 * Tells the shared stock picker which document kind its goods are staged for and how its list
 * looks; both must be known before the base class is constructed.
 */
#include "inventory/bsby_add.h"

#include "core/globals.h"
#include "inventory/bsby.h"
#include "inventory/bsbykind.h"
#include "inventory/goodscolumns.h"

namespace velko {

namespace {

// The pending document's number wins in "bsby_sh" mode, then the entry's own kind; any other
// parent, or none, gets the loss kind.
const doc::DocKind& servedKind(QWidget* parent)
{
    if (auto* w = qobject_cast<TF_Bsby*>(parent)) {
        if (gDjMode == QLatin1String("bsby_sh") && !w->pendingDjh().isEmpty())
            return bsbyKindOf(w->pendingDjh());
        if (doc::DocEntry* e = w->entry())
            return e->kind();
    }
    return bsKind();
}

doc::StockPickerSpec spec()
{
    return {.editorForm = QStringLiteral("TF_Bsby_Sele"),
            .orderBy = QStringLiteral("a.g_sn"),
            // One goods at a time through the editor; a quick add stages 1.
            .defaultQuantity = false,
            .stagedWidth = 488,
            .goodsColumns = goodsColumns({{QStringLiteral("kc_sl"), QStringLiteral("库存")}})};
}

} // namespace

TF_Bsby_Add::TF_Bsby_Add(QWidget* parent) : doc::StockPicker(servedKind(parent), spec(), parent)
{
    setObjectName(QStringLiteral("TF_Bsby_Add"));
}

} // namespace velko
