#include "inventory/kcpd_add.h"

#include "core/formats.h"
#include "inventory/goodscolumns.h"
#include "inventory/kcpdkind.h"
#include "platform/grid.h"

namespace velko {

namespace {

doc::StockPickerSpec stocktakePickerSpec()
{
    return {.editorForm = QStringLiteral("TF_Kcpd_Sele"),
            .orderBy = QStringLiteral("a.g_sn"),
            // Several goods are staged at their book quantity; there is no default to type.
            .quantityBox = false,
            .closeQuestion = QStringLiteral("当前单据还未保存，是否保存？"),
            .stagedWidth = 457,
            .goodsColumns = goodsColumns({{QStringLiteral("kc_sl"), QStringLiteral("库存数")}}),
            // The staged book is a quantity, summed beside the count.
            .columns = [](Grid&, Grid& staged) {
                if (staged.sourceColumn(QStringLiteral("ts_dj")) < 0)
                    return;
                setSlColumn(&staged, QStringLiteral("ts_dj"));
                setSlFooter(&staged, QStringLiteral("ts_dj"));
            }};
}

} // namespace

TF_Kcpd_Add::TF_Kcpd_Add(QWidget* parent) : doc::StockPicker(kcpdKind(), stocktakePickerSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Kcpd_Add"));
}

} // namespace velko
