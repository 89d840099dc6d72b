/*
 * Sets up the shared stock picker for transfers: the specification names the line editor's form,
 * the order and columns of the goods list, and a callback that decides which price column each
 * list shows. The base class does the picking itself, with the kind that kcdbKind() returns.
 */
#include "inventory/kcdb_add.h"

#include "core/globals.h"
#include "core/params.h"
#include "inventory/goodscolumns.h"
#include "inventory/kcdbkind.h"
#include "platform/grid.h"

namespace velko {

namespace {

doc::StockPickerSpec transferPickerSpec()
{
    return {.editorForm = QStringLiteral("TF_Kcdb_Sele"),
            .orderBy = QStringLiteral("b.id"),
            .goodsColumns = goodsColumns({{QStringLiteral("g_jj"), QStringLiteral("单价")},
                                          {QStringLiteral("kc_cbj"), QStringLiteral("单价")},
                                          {QStringLiteral("g_sj"), QStringLiteral("售价")},
                                          {QStringLiteral("kc_sl"), QStringLiteral("库存量")}}),
            // One price shows, by the price rule and its right: the cost (0), the
            // sales price (1) or the preset purchase price (2).
            .columns = [](Grid& goods, Grid& staged) {
                // kc_cbj and g_jj carry the same caption, so their conditions exclude each other.
                // Under "1" only a sales price can show, otherwise only a cost or purchase price,
                // and without the matching right no price shows.
                const bool sales = gCsDbdj == QLatin1String("1");
                const bool preset = gCsDbdj == QLatin1String("2");
                goods.setColumnVisible(QStringLiteral("kc_cbj"), !sales && !preset && gCanSeeCbj);
                goods.setColumnVisible(QStringLiteral("g_jj"), preset && gCanSeeCbj);
                goods.setColumnVisible(QStringLiteral("g_sj"), sales && gCanSeeSj);
                staged.setColumnVisible(QStringLiteral("ts_dj"), !sales && gCanSeeCbj);
                staged.setColumnVisible(QStringLiteral("ts_dzl"), sales && gCanSeeSj);
            }};
}

} // namespace

TF_Kcdb_Add::TF_Kcdb_Add(QWidget* parent) : doc::StockPicker(kcdbKind(), transferPickerSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Kcdb_Add"));
}

} // namespace velko
