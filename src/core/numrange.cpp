/*
 * Holds numbers within kMaxAmount wherever they are checked: values about to be stored, text in
 * edit boxes, cells of imported sheets and rows already in a table. amountInRange is the shared
 * test behind the parsers, the list checks and the row scan. The list checks and the editor check
 * show the refusal themselves, while the parsers, sheetNumber and storedNumbersInRange just return
 * their result to the caller.
 */
#include "core/numrange.h"

#include "core/dataset.h"
#include "core/helpers.h"
#include "platform/prompt.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace velko {

bool amountInRange(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxAmount; }

QString amountRangeRefusal()
{
    return QStringLiteral("数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！");
}

QString lineAmountRefusal()
{
    return QStringLiteral("商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！");
}

namespace {

bool allInRange(std::initializer_list<double> values, const QString& refusal)
{
    for (const double v : values)
        if (!amountInRange(v)) {
            showMsg(refusal);
            return false;
        }
    return true;
}

} // namespace

bool amountsInRange(std::initializer_list<double> values) { return allInRange(values, amountRangeRefusal()); }

bool lineAmountsInRange(std::initializer_list<double> values) { return allInRange(values, lineAmountRefusal()); }

bool typedAmountsInRange(std::initializer_list<QLineEdit*> edits)
{
    // Stops at the first bad editor, so one attempt shows one message. An empty editor passes, as
    // it parses to 0.
    for (QLineEdit* e : edits)
        if (double v = 0; e && !parseAmountText(e->text(), v)) {
            showMsg(amountRangeRefusal());
            e->setFocus();
            e->selectAll();
            return false;
        }
    return true;
}

bool parseNumberText(const QString& text, double& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

bool parseAmountText(const QString& text, double& out) { return parseNumberText(text, out) && amountInRange(out); }

SheetNumber sheetNumber(const QString& text, double* value)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || !re.match(t).hasMatch())
        return SheetNumber::None;
    bool ok = false;
    double v = t.toDouble(&ok);
    // A decimal text a double cannot hold is beyond every bound.
    if (!ok)
        v = std::numeric_limits<double>::infinity();
    if (value)
        *value = v;
    return amountInRange(v) ? SheetNumber::InRange : SheetNumber::Beyond;
}

bool storedNumbersInRange(const QString& table, const QString& where, const SqlParams& params)
{
    requireSqlName(table);
    const DataSet ds = openQuerySelect(QStringLiteral("select * from %1 where %2").arg(table, where), params);
    for (int r = 0; r < ds.rowCount(); ++r)
        for (int c = 0; c < ds.fieldCount(); ++c) {
            const QVariant v = ds.valueAt(r, c);
            // Tests just the columns delivered as doubles; integers and texts are passed over.
            if (v.typeId() == QMetaType::Double && !amountInRange(v.toDouble()))
                return false;
        }
    return true;
}

} // namespace velko
