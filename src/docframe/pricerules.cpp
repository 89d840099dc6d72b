/*
 * Decides which price, tax, cost and colour columns a grid shows and which line cells take typing,
 * from the kind's price right, the operator's global flags and the system parameters. The
 * visibility rules can hide a column but not show one, so a column named in several of them stays
 * visible only if each one allows it. For that reason the query tab calls applyPriceRules() after
 * it has laid out a grid's columns.
 */
#include "docframe/pricerules.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/params.h"
#include "platform/grid.h"

namespace velko::doc {

// A kind whose priceRight is not "xs", an empty one included, depends on the cost flag.
bool seesPrices(const DocKind& k) { return k.priceRight == QLatin1String("xs") ? gCanSeeSj : gCanSeeCbj; }

bool pricesTyped(const DocKind& k) { return k.priceRight != QLatin1String("xs") || isParaOn(gCsXgdj); }

// Sets both states explicitly, so a second call corrects the first. With pricesTyped() false, dj
// and taxdj are closed while sl, tax and dzl stay open.
void setEditableCells(Grid* g, const DocKind& k, const QString& prefix)
{
    const bool price = pricesTyped(k);
    for (const char* f : {"dj", "sl", "taxdj", "tax", "dzl"}) {
        // A kind's line grid offers only the columns its lines have.
        if (prefix == k.lp && !k.hasLineField(f))
            continue;
        const bool isPrice = qstrcmp(f, "dj") == 0 || qstrcmp(f, "taxdj") == 0;
        g->setColumnEditable(prefix + QLatin1String(f), !isPrice || price);
    }
}

void applyPriceRules(Grid* g, const DocKind& k)
{
    // The kind's field names may be empty and a view may lack a column, so both cases are skipped
    // before the grid is touched.
    auto hide = [g](const QStringList& fields, bool visible) {
        if (visible)
            return;
        for (const QString& f : fields)
            if (!f.isEmpty() && g->sourceColumn(f) >= 0)
                g->setColumnVisible(f, false);
    };
    const bool prices = seesPrices(k);
    // Line, ledger and summary columns of prices and amounts, and the head amounts of the lists.
    hide({k.col("dj"), k.col("taxdj"), k.col("je"), k.col("taxje"), k.col("zje"), k.col("lsj"), QStringLiteral("dj"),
          QStringLiteral("gl_dj"), QStringLiteral("gl_taxdj"), QStringLiteral("gl_je"), QStringLiteral("gl_taxje"),
          QStringLiteral("gl_zje"), QStringLiteral("je"), QStringLiteral("taxje"), QStringLiteral("zje"),
          QStringLiteral("yfje"), QStringLiteral("sfje"), QStringLiteral("wfje"), QStringLiteral("yhje"),
          k.hDue, k.hPaid, k.hDiscount, k.hPayback, QStringLiteral("pdue"), QStringLiteral("ts_dj"), QStringLiteral("ts_taxdj"),
          QStringLiteral("ts_zje"), QStringLiteral("g_sj"), QStringLiteral("gl_lsj")},
         prices);
    hide({k.col("je"), k.col("tax"), k.col("taxdj"), k.col("taxje"), QStringLiteral("gl_je"), QStringLiteral("gl_tax"),
          QStringLiteral("gl_taxdj"), QStringLiteral("gl_taxje"), QStringLiteral("je"), QStringLiteral("taxje"),
          QStringLiteral("ts_tax"), QStringLiteral("ts_taxdj")},
         checkPriceRight(gCsHs, k.priceRight));
    // With prices visible but cs_jhzk off, dj passes the first rule and is hidden here.
    hide({k.col("dzl"), QStringLiteral("dj"), QStringLiteral("gl_dzl"), QStringLiteral("ts_dzl"), QStringLiteral("g_sj")},
         isParaOn(gCsJhzk) && prices);
    // Cost, and what is made of it, wherever a sales kind shows it.
    if (k.priceRight == QLatin1String("xs"))
        hide({k.col("cbj"), k.col("cbj2"), k.col("zcb"), k.col("lr"), QStringLiteral("gl_cbj"), QStringLiteral("gl_zcb"),
              QStringLiteral("gl_lr"), QStringLiteral("cbj"), QStringLiteral("zcb"), QStringLiteral("lr"),
              QStringLiteral("ml"), QStringLiteral("mll"), QStringLiteral("lrl"), QStringLiteral("ts_cbj"),
              QStringLiteral("ts_zcb"), k.hProfit},
             gCanSeeCbj);
    hide({k.col("lsj"), QStringLiteral("gl_lsj"), QStringLiteral("ts_lsj")}, isParaOn(gCsLsj));
    hide({QStringLiteral("color_name")}, isParaOn(gCsCs026));
}

} // namespace velko::doc
