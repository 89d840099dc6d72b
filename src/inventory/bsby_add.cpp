#include "inventory/bsby_add.h"

#include "core/globals.h"
#include "inventory/bsby.h"
#include "inventory/bsbykind.h"
#include "inventory/goodscolumns.h"

namespace velko {

namespace {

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
    doc::StockPickerSpec s;
    s.editorForm = QStringLiteral("TF_Bsby_Sele");
    s.orderBy = QStringLiteral("a.g_sn");
    // One goods at a time through the editor; a quick add stages 1.
    s.defaultQuantity = false;
    s.stagedWidth = 488;
    s.goodsColumns = goodsColumns({{QStringLiteral("kc_sl"), QStringLiteral("库存")}});
    return s;
}

} // namespace

TF_Bsby_Add::TF_Bsby_Add(QWidget* parent) : doc::StockPicker(servedKind(parent), spec(), parent)
{
    setObjectName(QStringLiteral("TF_Bsby_Add"));
}

} // namespace velko
