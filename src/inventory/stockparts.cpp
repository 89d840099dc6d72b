/*
 * Holds the constant tables that tell the stock kinds apart and caption their list columns, and
 * builds the query for a document's lines. Captions are looked up by field name, a window's own
 * list first and the shared table second.
 */
#include "inventory/stockparts.h"

namespace velko {

namespace {

const char* const kShared[][2] = {
    {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
    {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"g_bz", "备注"}, {"ck_name", "仓库名称"},
    {"dj", "单价"}, {"sl", "数量"}, {"zje", "总金额"}, {"u_name", "经办人"}, {"a_name", "操作员"}};

// prefix, tag, caption, pending tab, head and line tables, line prefix, date, warehouse and date captions, entry right
const doc::StockKindId kKinds[] = {
    {"DB", "kcdb", "库存调拨", "待审核调拨单", "jxc_kcdbd", "jxc_dbsp", "db_", "db_dbrq", "调出仓库：", "调拨日期：", 2},
    {"BS", "bsby", "商品报损", "报损/报溢审核", "jxc_bsd", "jxc_bssp", "bs_", "bs_bsrq", "仓库：", "报损日期：", 8},
    {"BY", "bsby", "商品报溢", "报损/报溢审核", "jxc_byd", "jxc_bysp", "by_", "by_byrq", "仓库：", "报溢日期：", 8},
    {"PD", "kcpd", "库存盘点", "待审核盘点单", "jxc_kcpd", "jxc_kcpdsp", "pd_", "pd_rq", "盘点仓库：", "开单日期：", 5}};

QString captionIn(const QList<QPair<QString, QString>>& captions, const QString& field)
{
    for (const auto& [f, caption] : captions)
        if (f == field)
            return caption;
    return {};
}

QString sharedCaption(const QString& field)
{
    for (const auto& [f, caption] : kShared)
        if (field == QLatin1String(f))
            return QString::fromUtf8(caption);
    return {};
}

} // namespace

const doc::StockKindId& stockKindId(const QString& prefix)
{
    // There is no fallback for an unknown prefix, so callers must pass exactly one of the four.
    // The reference points into a static table and stays valid.
    for (const doc::StockKindId& k : kKinds)
        if (k.prefix == prefix)
            return k;
    Q_UNREACHABLE();
}

doc::BoundSql linesWithGoods(const QString& lineTable, const QString& columns, const QString& djh, bool newestFirst)
{
    // Only the document number is bound; table and columns become SQL text and must come from
    // code. The inner join leaves out lines whose g_sn has no jxc_goods row.
    return {QStringLiteral("select a.*,%1 from %2 a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id%3")
                .arg(columns, lineTable, newestFirst ? QStringLiteral(" desc") : QString()),
            {djh}};
}

QList<QPair<QString, QString>> stockColumns(const QList<const char*>& fields, const QList<QPair<QString, QString>>& own)
{
    QList<QPair<QString, QString>> c;
    for (const char* f : fields) {
        const QString field = QLatin1String(f);
        const QString mine = captionIn(own, field);
        // An empty own caption counts as none: "dj" then shows 单价. A field in neither list keeps
        // an empty caption.
        c << qMakePair(field, mine.isEmpty() ? sharedCaption(field) : mine);
    }
    return c;
}

} // namespace velko
