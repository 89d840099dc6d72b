#include "posting/sourcelinks.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "posting/postdoc.h"

#include <QSqlQuery>
#include <QVector>

namespace velko {

namespace {

// How the lines `c` of a document reach their source lines `a` and heads `h`.
struct Link {
    const char* lines;       // the taking document's lines, c
    const char* sourceLines; // a
    const char* join;        // of a to c
    const char* takes;       // which lines of c take from a source
    const char* heads;       // h, the source's heads
    const char* approved;    // of h
    const char* name;        // of the source
    const char* verb;        // "导入自"
    const char* word;        // the source in a sentence: "订单"
};

const Link& linkOf(TakenFrom from)
{
    static const Link purchase{"jxc_jhsp",  "jxc_cgsp", "a.id2=c.id3 and a.g_sn=c.g_sn", "c.id3 is not null",
                               "jxc_cgd",   "h.j_status=1", "采购订单", "导入自", "订单"};
    static const Link sales{"jxc_lsxssp", "jxc_xssp", "a.id2=c.id3 and a.g_sn=c.g_sn", "c.id3 is not null",
                            "jxc_xsd",    "h.ls_status=1", "销售订单", "导入自", "订单"};
    static const Link requisition{"jxc_bmlysp", "jxc_bmlysp", "a.id=c.id2 and a.ly_flag=1", "c.ly_flag=-1",
                                  "jxc_bmlyd", "h.ly_flag=1 and h.ly_status=1", "部门领用单", "退自", "领用单"};
    switch (from) {
    case TakenFrom::PurchaseOrder: return purchase;
    case TakenFrom::SalesOrder: return sales;
    case TakenFrom::Requisition: break;
    }
    return requisition;
}

// One line of the document that takes from a source: its goods, the source
// number it carries, and the source line found through its link (none: gone).
struct TakingLine {
    QString gSn, ref, source;
    bool found = false, approved = false;
};

QVector<TakingLine> takingLines(const Link& k, const QString& djh)
{
    QSqlQuery q = runSql(mainDb(),
                         QStringLiteral("select c.g_sn,coalesce(c.gl_djh2,''),a.gl_djh,(select count(*) from %4 h where "
                                        "h.gl_djh=a.gl_djh and %5) from %1 c left join %2 a on %3 where c.gl_djh=? and "
                                        "%6 order by c.id")
                             .arg(QLatin1String(k.lines), QLatin1String(k.sourceLines), QLatin1String(k.join),
                                  QLatin1String(k.heads), QLatin1String(k.approved), QLatin1String(k.takes)),
                         {djh});
    QVector<TakingLine> out;
    while (q.next()) {
        TakingLine l;
        l.gSn = q.value(0).toString();
        l.ref = q.value(1).toString();
        l.found = !q.value(2).isNull();
        l.source = l.found ? q.value(2).toString() : l.ref;
        l.approved = q.value(3).toDouble() > 0;
        out << l;
    }
    return out;
}

} // namespace

QStringList sourcesOfLines(TakenFrom from, const QString& djh)
{
    const Link& k = linkOf(from);
    QSqlQuery q = runSql(mainDb(),
                         QStringLiteral("select distinct a.gl_djh from %1 a,%2 c where %3 and %4 and c.gl_djh=?")
                             .arg(QLatin1String(k.sourceLines), QLatin1String(k.lines), QLatin1String(k.join),
                                  QLatin1String(k.takes)),
                         {djh});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void refuseSourcesNotApproved(TakenFrom from, const QString& djh, QStringList locked)
{
    const Link& k = linkOf(from);
    // Without a server the open operation holds the whole file already.
    const bool server = currentDialect() == SqlDialect::PostgreSQL;
    QVector<TakingLine> lines;
    for (;;) {
        lines = takingLines(k, djh);
        QStringList more;
        for (const TakingLine& l : lines)
            if (server && l.found && !locked.contains(l.source, Qt::CaseInsensitive) &&
                !more.contains(l.source, Qt::CaseInsensitive))
                more << l.source;
        if (more.isEmpty())
            break;
        lockDocuments(more);
        locked += more;
    }
    const QString start = QStringLiteral("单据") + djh + QStringLiteral("不能审核：");
    const QString word = QString::fromUtf8(k.word);
    for (const TakingLine& l : lines) {
        const QString from = QString::fromUtf8(k.verb) + QString::fromUtf8(k.name) + l.source;
        if (!l.found)
            throw PostRefused(start + QStringLiteral("它的商品") + l.gSn + from + QStringLiteral("，该") + word +
                              QStringLiteral("中已没有这一商品（可能已被他人修改或删除）！\r\n\r\n请删除单据中的这一商品，"
                                             "然后再审核。"));
        if (!l.approved)
            throw PostRefused(start + QStringLiteral("它的商品") + from + QStringLiteral("，该") + word +
                              QStringLiteral("已不是已审核的单据（可能已被他人取消审核）！\r\n\r\n请在该") + word +
                              QStringLiteral("重新审核后再审核，或删除单据中") + QString::fromUtf8(k.verb) +
                              QStringLiteral("该") + word + QStringLiteral("的商品。"));
    }
}

} // namespace velko
