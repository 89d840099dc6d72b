/*
 * Dresses the grids that show a document's lines and its staged rows, so that one kind's
 * description decides captions, column order, number formats, footers and editable cells. Both
 * set-up functions read the grid's field list, so the model has to be attached, as makeGrid does,
 * before they run. They first settle which columns belong and in what order, then the formats, and
 * then hide columns by the user's price rights and the program parameters. The price rules come
 * after those visibility calls, and the widths are fitted last, when captions and formats are
 * known. fieldTag leads back from a grid column to the tag of the in-grid edit.
 */
#include "docframe/docgrids.h"

#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/params.h"
#include "core/rights.h"
#include "docframe/dockind.h"
#include "docframe/pricerules.h"
#include "platform/grid.h"

#include <QTableView>

namespace velko::doc {

void setLineColumns(Grid* g, const DocKind& k)
{
    // k.col("dj") and plain "dj" are two columns: the first is the entered price, the second the
    // price after discount.
    const QList<QPair<QString, QString>> caps = {
        {"g_sn", "商品编号"},      {"g_name", "商品名称"},      {"dw_name", "单位"},
        {"gg_name", "规格型号"},   {"color_name", "颜色"},      {k.col("lsj"), "零售价"}, {k.col("dj"), "单价"},
        {k.col("sl"), k.text("lineQty", QStringLiteral("数量"))}, {k.col("tax"), "税率"}, {k.col("taxdj"), "含税单价"},
        {k.col("dzl"), "折扣"},    {"dj", "折后价"},            {k.col("je"), "金额"},
        {k.col("taxje"), "税额"},  {k.col("zje"), k.text("lineZje", QStringLiteral("总金额"))},
        {"gl_djh2", k.text("lineRef", QStringLiteral("订单编号"))},
        {k.text("lineNoteField", k.col("bz")), "备注"}};
    QStringList order;
    for (const auto& [f, c] : caps) {
        g->setCaption(f, c);
        order << f;
    }
    // This pass only hides. A listed column that was hidden earlier and has no visibility call
    // below stays hidden.
    for (const QString& f : g->fields())
        if (!order.contains(f, Qt::CaseInsensitive))
            g->setColumnVisible(f, false);
    // Ascending order matters: each column goes to its final place while the ones before it
    // already stand in theirs.
    for (int i = 0; i < order.size(); ++i)
        g->moveColumn(order[i], i);
    setEditableCells(g, k, k.lp);
    setJeColumn(g, k.col("lsj"));
    setJeColumn(g, k.col("dj"));
    setJeColumn(g, k.col("taxdj"));
    setJeColumn(g, QStringLiteral("dj"));
    for (const char* f : {"je", "taxje", "zje"}) {
        setJeColumn(g, k.col(f));
        setJeFooter(g, k.col(f));
    }
    setSlColumn(g, k.col("sl"));
    setSlFooter(g, k.col("sl"));
    g->setColumnMask(k.col("tax"), QStringLiteral("0.0000;-0.0000"));
    g->setColumnMask(k.col("dzl"), QStringLiteral("0.0000;-0.0000"));
    g->setFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    // The tax columns hang on the kind's price right alone, whereas the price, total and discount
    // columns go by seesPrices.
    const bool tax = checkPriceRight(gCsHs, k.priceRight);
    for (const char* f : {"je", "tax", "taxdj", "taxje"})
        g->setColumnVisible(k.col(f), tax);
    // With the discount parameter off, both the rate and the discounted price go, and the entered
    // price stays for those who see prices.
    const bool disc = k.hasLineField("dzl") && isParaOn(gCsJhzk) && seesPrices(k);
    g->setColumnVisible(k.col("dzl"), disc);
    g->setColumnVisible(QStringLiteral("dj"), disc);
    g->setColumnVisible(k.col("dj"), seesPrices(k));
    g->setColumnVisible(k.col("zje"), seesPrices(k));
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    // orderParam may be null, so it is tested before it is read. A kind whose lineRef text is
    // empty has no such column even with the parameter on.
    g->setColumnVisible(QStringLiteral("gl_djh2"),
                        k.orderParam && isParaOn(*k.orderParam) && !k.text("lineRef", QStringLiteral("订单编号")).isEmpty());
    applyPriceRules(g, k);
    // Captions came after the model's reset: an empty grid would keep widths fitted to the field names.
    if (g->autoColumnWidth())
        g->fitColumns();
}

// The order of this list is the column order of the staging grid. setStagedColumns takes only the
// field names from it and sets no captions. The list is built once, so the reference stays valid.
const QList<QPair<QString, QString>>& stagedCaptions()
{
    static const QList<QPair<QString, QString>> c = {
        {"g_name", "商品名称"}, {"dw_name", "单位"},   {"gg_name", "规格型号"}, {"color_name", "颜色"},
        {"ts_dj", "进价"},      {"ts_sl", "数量"},     {"ts_tax", "税率"},      {"ts_taxdj", "含税单价"},
        {"ts_dzl", "打折率"},   {"g_sj", "折后价"},    {"ts_zje", "总金额"}};
    return c;
}

void setStagedColumns(Grid* g, const DocKind& k)
{
    QStringList shown;
    for (const auto& [f, c] : stagedCaptions())
        shown << f;
    // Unlike the pass in setLineColumns, this one also shows the listed fields again; the calls
    // below then narrow that by rights and parameters.
    for (const QString& f : g->fields())
        g->setColumnVisible(f, shown.contains(f, Qt::CaseInsensitive));
    for (int i = 0; i < shown.size(); ++i)
        g->moveColumn(shown[i], i);
    setEditableCells(g, k, QStringLiteral("ts_"));
    for (const char* f : {"ts_dj", "ts_taxdj", "g_sj", "ts_zje"})
        setJeColumn(g, QLatin1String(f));
    setJeFooter(g, QStringLiteral("ts_zje"));
    setSlColumn(g, QStringLiteral("ts_sl"));
    setSlFooter(g, QStringLiteral("ts_sl"));
    g->setColumnMask(QStringLiteral("ts_tax"), QStringLiteral("0.0000;-0.0000"));
    g->setColumnMask(QStringLiteral("ts_dzl"), QStringLiteral("0.0000;-0.0000"));
    g->setFooterCount(QStringLiteral("g_name"), QStringLiteral("记录数："));
    const bool prices = seesPrices(k);
    g->setColumnVisible(QStringLiteral("ts_dj"), prices);
    g->setColumnVisible(QStringLiteral("ts_zje"), prices);
    const bool tax = checkPriceRight(gCsHs, k.priceRight);
    g->setColumnVisible(QStringLiteral("ts_tax"), tax);
    g->setColumnVisible(QStringLiteral("ts_taxdj"), tax);
    // No hasLineField test here, unlike setLineColumns: the staging columns have the same names
    // for every kind.
    const bool disc = isParaOn(gCsJhzk) && prices;
    g->setColumnVisible(QStringLiteral("ts_dzl"), disc);
    g->setColumnVisible(QStringLiteral("g_sj"), disc);
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    applyPriceRules(g, k);
    if (g->autoColumnWidth())
        g->fitColumns();
}

// Compares whole names, ignoring case, under the kind's own column name or the staging prefix:
// "TS_SL" gives "sl", and "ts_taxdj" gives "taxdj", not "dj". Null means the column is none of the
// five edit fields, as with "g_sj". The result points to a string literal, so it may be kept and
// must not be freed.
const char* fieldTag(const DocKind& k, const QString& field)
{
    for (const char* f : {"dj", "sl", "taxdj", "tax", "dzl"})
        if (field.compare(k.col(f), Qt::CaseInsensitive) == 0 ||
            field.compare(QStringLiteral("ts_") + QLatin1String(f), Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

// Empty names are skipped in both lists, so a caller can pass a column name that is blank for some
// kinds.
void jeColumns(Grid* g, const QStringList& fields, const QStringList& footers)
{
    for (const QString& f : fields)
        if (!f.isEmpty())
            setJeColumn(g, f);
    for (const QString& f : footers)
        if (!f.isEmpty())
            setJeFooter(g, f);
    // The widths follow the captions and the formatted amounts.
    if (g->autoColumnWidth())
        g->fitColumns();
}

void slColumn(Grid* g, const QString& f)
{
    setSlColumn(g, f);
    setSlFooter(g, f);
}

Grid* makeGrid(QWidget* parent, const char* name, DataSetModel* model)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    g->setModel(model);
    // With this policy Qt shows no menu itself but emits customContextMenuRequested, which the
    // owner of the grid has to connect to.
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

} // namespace velko::doc
