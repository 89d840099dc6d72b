#pragma once
// Pieces of the line import tests' long sheets: more goods than one list of
// a statement holds, and sheet rows from a table of cases.
#include "core/rowupdate.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

namespace velko::test {

// The filler goods of a long sheet: "F000", "F001", …
inline QString fillerGoods(int i) { return QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')); }

// `n` filler goods named 货品F000…, unit 箱, barcode TMF000…, retail price
// `lsj`; with `stockedIn`, each stocked there (50 at cost i / 4).
inline void addFillerGoods(int n, const QString& stockedIn = {}, double lsj = 0)
{
    std::vector<std::vector<QVariant>> goods, stock;
    for (int i = 0; i < n; ++i) {
        goods.push_back({fillerGoods(i), QStringLiteral("货品") + fillerGoods(i), QString(""), 1, QStringLiteral("箱"),
                         QStringLiteral("TM") + fillerGoods(i), 0, lsj});
        stock.push_back({fillerGoods(i), stockedIn, 50.0, 50.0, 0.25 * i});
    }
    insertRows(QStringLiteral("jxc_goods"),
               {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_zhxs"),
                QStringLiteral("dw_name"), QStringLiteral("g_sptm"), QStringLiteral("g_jy"), QStringLiteral("g_lsj")},
               goods);
    if (!stockedIn.isEmpty())
        insertRows(QStringLiteral("jxc_kcsp"),
                   {QStringLiteral("g_sn"), QStringLiteral("ck_sn"), QStringLiteral("kc_sl"), QStringLiteral("kc_zsl"),
                    QStringLiteral("kc_cbj")},
                   stock);
}

// The sheet rows of a table of cases, each with its text `cells`.
template <class Case, size_t N>
QList<QVariantList> sheetRowsOf(const Case (&cases)[N])
{
    QList<QVariantList> rows;
    for (const Case& c : cases) {
        QVariantList r;
        for (const QString& cell : c.cells)
            r << cell;
        rows << r;
    }
    return rows;
}

} // namespace velko::test
