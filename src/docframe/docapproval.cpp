#include "docframe/docapproval.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/formats.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"

#include <QStringList>
#include <cmath>

namespace velko::doc {

namespace {

int decimalsOr2(int d) { return d >= 0 && d <= 8 ? d : 2; }

// One unit of the last stored decimal: the most a total's rounding moves it.
double lastUnit(int decimals) { return std::pow(10.0, -decimalsOr2(decimals)); }

QString figure(double v, int decimals) { return QString::number(v, 'f', decimalsOr2(decimals)); }

QString mismatch(const QString& djh, const QString& what, double lines, double head, int decimals)
{
    return QStringLiteral("单据") + djh + QStringLiteral("的商品") + what + QStringLiteral("合计") +
           figure(lines, decimals) + QStringLiteral("与单据") + what + figure(head, decimals) +
           QStringLiteral("不符，不能审核！\r\n\r\n单据的商品可能已被其他用户更改，请查看单据后再审核。");
}

// Settled at the amount paid without a pseudo goods line for the difference
// (cs_xsjgts "0"), the save writes the amount paid as the due; the
// balancing then brings the lines to it, unless the kind has none or no
// line of the document can take the difference. Such a due is not the lines'.
bool paidStandsAsDue(const DocKind& k, const DataSet& head, const QString& djh)
{
    if (k.hJsfs.isEmpty() || head.integer(QStringLiteral("jsfs")) != 0 || gCsXsjgts != QLatin1String("0"))
        return false;
    return !k.balance || !k.balanceSpreads || !k.balanceSpreads(djh);
}

} // namespace

QString approvalRefusal(const DocKind& k, const QString& djh)
{
    const QString doc = QStringLiteral("单据") + djh;
    if (getFirstId(k.lineTable, QStringLiteral("gl_djh"), djh).isEmpty())
        return doc + QStringLiteral("中没有业务发生，不能审核！");
    if (!documentInRange(k, djh))
        return doc + QStringLiteral("中有超出范围的数量、单价或金额，不能审核！");
    if (k.headFromLines && !k.headFromLines(djh))
        return {};
    const bool amount = !k.hDue.isEmpty() && !(k.dueTyped && k.dueTyped(djh));
    if (!amount && k.headQuantities.isEmpty())
        return {};

    QStringList headCols{(amount ? k.hDue : QStringLiteral("0")) + QStringLiteral(" as due"),
                         (k.hJsfs.isEmpty() ? QStringLiteral("0") : k.hJsfs) + QStringLiteral(" as jsfs")};
    // A head with one amount column (department documents) sums every line;
    // the others leave the pseudo goods of a balanced difference out.
    QStringList lineCols{k.hPaid == k.hDue ? QStringLiteral("coalesce(sum(%1),0) as due").arg(k.col("zje"))
                                           : QStringLiteral("coalesce(sum(case when g_sn<>'00000000' then %1 end),0) "
                                                            "as due")
                                                 .arg(k.col("zje"))};
    for (int i = 0; i < k.headQuantities.size(); ++i) {
        const QString as = QStringLiteral(" as q") + QString::number(i);
        headCols << k.headQuantities[i].first + as;
        lineCols << QStringLiteral("coalesce(sum(%1),0)").arg(k.headQuantities[i].second) + as;
    }
    // The head the posting approves: the first pending one of the number.
    const DataSet head = openQuerySelect(QStringLiteral("select %1 from %2 where %3=0 and gl_djh=? order by id limit 1")
                                             .arg(headCols.join(QLatin1Char(',')), k.headTable, k.hStatus),
                                         {djh});
    if (head.isEmpty())
        return {};
    const DataSet lines = openQuerySelect(
        QStringLiteral("select %1 from %2 where gl_djh=?").arg(lineCols.join(QLatin1Char(',')), k.lineTable), {djh});

    if (amount && !paidStandsAsDue(k, head, djh)) {
        const double sign = k.negativeAmounts ? -1.0 : 1.0;
        const double h = sign * head.number(QStringLiteral("due")), l = lines.number(QStringLiteral("due"));
        if (!(std::fabs(h - l) < lastUnit(totalDecimals())))
            return mismatch(djh, QStringLiteral("金额"), l, h, totalDecimals());
    }
    for (int i = 0; i < k.headQuantities.size(); ++i) {
        const QString q = QStringLiteral("q") + QString::number(i);
        const double h = head.number(q), l = lines.number(q);
        if (!(std::fabs(h - l) < lastUnit(gCsCbjs)))
            return mismatch(djh, QStringLiteral("数量"), l, h, gCsCbjs);
    }
    return {};
}

} // namespace velko::doc
