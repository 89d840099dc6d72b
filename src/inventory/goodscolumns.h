#pragma once
// The goods' own columns that lead the inventory windows' lists.
#include <QList>
#include <QPair>
#include <QString>

namespace velko {

// 商品编号, 商品名称, 单位, 规格型号 and 颜色, then `more` (field, caption).
inline QList<QPair<QString, QString>> goodsColumns(const QList<QPair<QString, QString>>& more)
{
    QList<QPair<QString, QString>> c{{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                                     {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                                     {QStringLiteral("dw_name"), QStringLiteral("单位")},
                                     {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                                     {QStringLiteral("color_name"), QStringLiteral("颜色")}};
    return c + more;
}

} // namespace velko
