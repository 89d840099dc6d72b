/*
 * Finds the first goods a document would take below the stock on hand and words it as a question
 * or a refusal. The document prefix picks the line table and quantity column, one SQL statement
 * compares the sums with the stock and returns at most one goods code, and that code is wrapped in
 * the message. checkKcSl works against stock rows, checkKcPcSl against batches, and both turn to
 * the material check for JG and WF. Nothing is written or locked here, so the answer holds only
 * for the moment of the query.
 */
#include "posting/stockcheck.h"

#include "core/db.h"
#include "core/params.h"

namespace velko {

namespace {

// Differences below this are rounding noise of summed REAL quantities.
constexpr const char* kEps = "0.000000001";

// One prefix's row in the table below. table and qty are spliced into the SQL as text, not bound,
// so they must stay constants; qty may be an expression, as the coalesce of LY and LT shows.
struct LineSource {
    const char* prefix;
    const char* table;
    const char* qty;     // column summed by the stock check
    const char* verb;    // 出库, 退货 ...
};

// Quantities in base units wherever the line table keeps them; the
// requisition lines keep ly_sl in the line's unit, so their check sums
// ly_zsl against the base-unit stock.
const LineSource kSources[] = {
    {"CJ", "jxc_jhsp", "jh_zsl", "出库"},
    {"CT", "jxc_thsp", "th_zsl", "退货"},
    {"XS", "jxc_lsxssp", "ls_zsl", "销售"},
    {"XT", "jxc_xsthsp", "th_zsl", "出库"},
    {"DB", "jxc_dbsp", "db_zsl", "出库"},
    {"JH", "jxc_khjhsp", "jh_sl", "借货"},
    {"BS", "jxc_bssp", "bs_sl", "报损"},
    // A gain's un-approval takes its goods back out.
    {"BY", "jxc_bysp", "by_sl", "出库"},
    {"LY", "jxc_bmlysp", "coalesce(ly_zsl,ly_sl)", "领用"},
    {"LT", "jxc_bmlysp", "coalesce(ly_zsl,ly_sl)", "出库"},
    {"SC", "jxc_scrksp", "sc_sl", "出库"},
    {"ST", "jxc_scrksp", "sc_sl", "退货"},
};

// Ignores case and returns null for a prefix without an entry, which checkKcSl turns into an empty
// text.
const LineSource* sourceOf(const QString& prefix)
{
    for (const auto& s : kSources)
        if (prefix.compare(QLatin1String(s.prefix), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Closes the quotation mark that the start constants leave open before the goods code. With gCsKc
// on the text asks whether to go on, otherwise it refuses.
QString ending(const QString& verb)
{
    if (isParaOn(gCsKc))
        return QStringLiteral("”：") + verb + QStringLiteral("将会出现负库存，是否继续？");
    return QStringLiteral("”：不能") + verb + QStringLiteral("！");
}

QString goodsMessage(const QString& start, const QString& code, const QString& verb)
{
    return start + code + ending(verb);
}

const QString kStockStart = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“");
const QString kBatchStart = QStringLiteral("该单据中至少一种商品库存批次不足，\r\n\r\n“");
const QString kMaterialStart = QStringLiteral("该单据中至少一种配料库存不足，\r\n\r\n“");

// Sums per material and warehouse, so one material drawn from two warehouses is compared with each
// one's stock separately. table goes into the SQL as text and comes only from materialTable.
QString materialCheck(const QString& djh, const QString& table)
{
    const QString code = getSqlValue(
        QStringLiteral("select a.pl_gsn from (select pl_gsn,ck_sn,sum(pl_zsl) as sl from ") + table
            + QStringLiteral(" where gl_djh=? group by pl_gsn,ck_sn) a left join jxc_kcsp b"
                             " on a.pl_gsn=b.g_sn and a.ck_sn=b.ck_sn"
                             " where a.sl-coalesce(b.kc_sl,0)>")
            + kEps + QStringLiteral(" order by a.pl_gsn limit 1"),
        {djh});
    if (code.isEmpty())
        return {};
    return kMaterialStart + code
        + (isParaOn(gCsKc) ? QStringLiteral("”：配料将会出现负库存，是否继续？")
                           : QStringLiteral("”：不能出库！"));
}

// An empty result means the prefix has no material table, and checkKcSl then goes on to kSources.
QString materialTable(const QString& prefix)
{
    if (prefix.compare(QLatin1String("JG"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("jxc_scjgdpl");
    if (prefix.compare(QLatin1String("WF"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("jxc_wfjgdpl");
    return {};
}

} // namespace

QString checkKcSl(const QString& djh, const QString& ckSn, const QString& prefix)
{
    const QString mt = materialTable(prefix);
    // Must come before sourceOf: JG and WF have no entry in kSources and would otherwise end with
    // an empty text.
    if (!mt.isEmpty())
        return materialCheck(djh, mt);
    const LineSource* s = sourceOf(prefix);
    if (!s)
        return {};
    // Summing first matters: two lines of 3 against a stock of 5 pass one by one, but 6-5=1 is
    // short. The warehouse condition stands in the join, not in the where, so a goods without a
    // stock row there is kept and counts as 0.
    const QString code = getSqlValue(
        QStringLiteral("select a.g_sn from (select g_sn,sum(%1) as sl from %2"
                       " where gl_djh=? and g_sn<>'00000000' group by g_sn) a"
                       " left join jxc_kcsp b on a.g_sn=b.g_sn and b.ck_sn=?"
                       " where a.sl-coalesce(b.kc_sl,0)>%3 order by a.g_sn limit 1")
            .arg(QLatin1String(s->qty), QLatin1String(s->table), QLatin1String(kEps)),
        {djh, ckSn});
    if (code.isEmpty())
        return {};
    return goodsMessage(kStockStart, code, QString::fromUtf8(s->verb));
}

// msg is overwritten in every case, so an empty msg afterwards means no shortage was found.
void checkKcSl(const QString& djh, const QString& ckSn, const QString& prefix, QString& msg)
{
    msg = checkKcSl(djh, ckSn, prefix);
}

QString checkKcPcSl(const QString& djh, const QString& ckSn, const QString& prefix)
{
    // The comparisons below are case-sensitive, unlike sourceOf, so the prefix is brought to upper
    // case once.
    const QString p = prefix.toUpper();
    if (p == QLatin1String("JH") || p == QLatin1String("JG") || p == QLatin1String("WF"))
        return checkKcSl(djh, ckSn, p);

    QString code;
    QString verb;
    // The batch is found by document number and id2, so ckSn plays no part and nothing is summed:
    // a line of 10 whose batch has 4 left gives 10-4=6 and is short.
    if (p == QLatin1String("CJ")) {
        // Each receipt line against its own batch.
        code = getSqlValue(QStringLiteral("select a.g_sn from jxc_jhsp a,jxc_rklist b"
                                          " where a.gl_djh=b.gl_djh and a.id2=b.id2 and a.gl_djh=?"
                                          " and a.g_sn<>'00000000' and a.jh_zsl-b.gl_sysl>")
                               + kEps + QStringLiteral(" order by a.g_sn limit 1"),
                           {djh});
        verb = QStringLiteral("出库");
    } else if (p == QLatin1String("BY")) {
        // As for CJ, but the line points to its batch through idck rather than id2.
        code = getSqlValue(QStringLiteral("select a.g_sn from jxc_bysp a,jxc_rklist b"
                                          " where a.gl_djh=b.gl_djh and a.idck=b.id2 and a.gl_djh=?"
                                          " and a.by_sl-b.gl_sysl>")
                               + kEps + QStringLiteral(" order by a.g_sn limit 1"),
                           {djh});
        verb = QStringLiteral("出库");
    } else {
        // Summed per goods against all its batches in the warehouse, or (returns
        // and production receipts) per source line against that line's batch.
        struct Batched {
            const char* prefix;
            const char* table;
            const char* qty;
            const char* verb;
            bool bySource;
        };
        // Kept apart from kSources because some verbs differ: XT says 退货 here and 出库 there.
        static const Batched batched[] = {
            {"CT", "jxc_thsp", "th_zsl", "退货", false},   {"XS", "jxc_lsxssp", "ls_zsl", "销售", false},
            {"DB", "jxc_dbsp", "db_zsl", "出库", false},   {"BS", "jxc_bssp", "bs_sl", "出库", false},
            {"LY", "jxc_bmlysp", "ly_zsl", "出库", false}, {"ST", "jxc_scrksp", "sc_sl", "退货", false},
            {"XT", "jxc_xsthsp", "th_zsl", "退货", true},  {"LT", "jxc_bmlysp", "ly_zsl", "出库", true},
            {"SC", "jxc_scrksp", "sc_sl", "出库", true},
        };
        for (const auto& s : batched) {
            if (p != QLatin1String(s.prefix))
                continue;
            // By source, lines are grouped by goods, idck and gl_djh2, and each group meets the
            // one batch those two keys name; otherwise a goods is compared with the sum of its
            // batches in the warehouse. Both texts take the document first and the warehouse
            // second, so one list of bound values serves either.
            const QString sql = s.bySource
                ? QStringLiteral("select a.g_sn from (select g_sn,idck,gl_djh2,sum(%1) as sl from %2"
                                 " where gl_djh=? and g_sn<>'00000000' group by g_sn,idck,gl_djh2) a,"
                                 " jxc_rklist b where b.gl_djh=a.gl_djh2 and b.id2=a.idck"
                                 " and b.ck_sn=? and a.sl-b.gl_sysl>%3 order by a.g_sn limit 1")
                : QStringLiteral("select a.g_sn from (select g_sn,sum(%1) as sl from %2"
                                 " where gl_djh=? and g_sn<>'00000000' group by g_sn) a,"
                                 " (select g_sn,sum(gl_sysl) as sysl from jxc_rklist"
                                 " where gl_sysl<>0 and ck_sn=? group by g_sn) b"
                                 " where a.g_sn=b.g_sn and a.sl-b.sysl>%3 order by a.g_sn limit 1");
            code = getSqlValue(sql.arg(QLatin1String(s.qty), QLatin1String(s.table), QLatin1String(kEps)),
                               {djh, ckSn});
            verb = QString::fromUtf8(s.verb);
            break;
        }
        // Every entry of the table has a verb, so an empty one means that no prefix matched and no
        // query ran.
        if (verb.isEmpty())
            return {};
    }
    if (code.isEmpty())
        return {};
    return goodsMessage(kBatchStart, code, verb);
}

void checkKcPcSl(const QString& djh, const QString& ckSn, const QString& prefix, QString& msg)
{
    msg = checkKcPcSl(djh, ckSn, prefix);
}

} // namespace velko
