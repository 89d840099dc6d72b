#include "core/formats.h"

#include "core/numrange.h"
#include "core/params.h"
#include "platform/formatfloat.h"
#include "platform/grid.h"
#include "platform/numberedit.h"
#include "platform/numtext.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <cmath>

namespace velko {
namespace {

bool inRange(int n) { return n >= 0 && n <= 8; }

} // namespace

int totalDecimals()
{
    bool ok = false;
    const int j = gCsJews.trimmed().toInt(&ok);
    return ok && inRange(j) ? j : -1;
}

namespace {

QString amountMask(const QString& symbol, int d)
{
    const QString body = QStringLiteral(",0") + decimalsText(d);
    return symbol + body + QStringLiteral(";-") + symbol + body;
}

QString quantityMask(int q, bool zeroShown)
{
    if (q == 0) return zeroShown ? QStringLiteral("#0;-#0") : QStringLiteral("#;-#");
    return QStringLiteral("#0") + decimalsText(q) + QStringLiteral(";-#") + decimalsText(q);
}

void applyEdit(QWidget* edit, int decimals, int maxLength, const QString& mask, const QString& prefix)
{
    if (!edit) return;
    const int d = std::max(0, decimals);
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setMaxLength(maxLength);
        // Plain numbers only: what the box shows is what is read from it.
        // Windows format their editors at every activation: the rule is changed in place.
        setPlainNumberEdit(line, -1e15, 1e15, d);
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(edit)) {
        spin->setDecimals(d);
        // Room for maxLength characters: a sign, the point and the decimals aside.
        const int intDigits = std::max(1, maxLength - d - (d > 0 ? 1 : 0) - 1);
        // Never past the bound every figure of the books keeps to, rounded down
        // to the decimals shown (the spin box rounds its range to them).
        const double scale = std::pow(10.0, d);
        const double bound = std::floor(kMaxAmount * scale + 1e-6) / scale;
        const double top = std::min(std::pow(10.0, std::min(intDigits, 15)) - 1.0 / scale, bound);
        spin->setRange(-top, top);
        if (!mask.isEmpty()) {
            spin->setGroupSeparatorShown(mask.contains(u','));
            spin->setPrefix(prefix);
        }
    }
    if (!mask.isEmpty()) edit->setProperty("displayFormat", mask);
}

// The symbol as the prefix of a spin box: nothing for the placeholder "#".
QString symbolPrefix()
{
    return gCsHbfh.isEmpty() || gCsHbfh == QStringLiteral("#") ? QString() : gCsHbfh;
}

} // namespace

QString decimalsText(int n) { return n > 0 ? QStringLiteral(".") + QString(n, u'0') : QString(); }

QString currencySymbol()
{
    if (gCsHbfh.isEmpty()) return QStringLiteral("#");
    // A symbol holding mask characters ("0", ".", ";" ...) is quoted so it
    // shows as typed instead of changing the mask.
    static const QString special = QStringLiteral("0.,;'\"");
    bool plain = true;
    for (QChar c : gCsHbfh)
        if (special.contains(c) || (c == u'#' && gCsHbfh.size() > 1)) plain = false;
    if (plain) return gCsHbfh;
    const QChar q = gCsHbfh.contains(u'"') ? u'\'' : u'"';
    QString s = gCsHbfh;
    s.remove(q);
    return q + s + q;
}

QString jeMask() { return inRange(gCsXsws) ? amountMask(currencySymbol(), gCsXsws) : QString(); }

QString jeFooterMask()
{
    const int j = totalDecimals();
    return inRange(gCsXsws) && j >= 0 ? amountMask(QStringLiteral("#"), j) : QString();
}

QString jeBandFooterMask() { return inRange(gCsXsws) ? amountMask(QStringLiteral("#"), gCsXsws) : QString(); }

QString slEditMask() { return inRange(gCsCbjs) ? quantityMask(gCsCbjs, false) : QString(); }

QString slColumnMask() { return inRange(gCsCbjs) ? quantityMask(gCsCbjs, true) : QString(); }

int jeMaxLength() { return gCsXsws + 13; }
int slMaxLength() { return gCsCbjs + 13; }

void setJeEdit(QWidget* edit) { applyEdit(edit, gCsXsws, jeMaxLength(), jeMask(), symbolPrefix()); }
void setSlEdit(QWidget* edit) { applyEdit(edit, gCsCbjs, slMaxLength(), slEditMask(), QString()); }

QString jeText(double v)
{
    const QString mask = jeMask();
    return mask.isEmpty() ? numText(v) : formatFloat(mask, v);
}

namespace {
void columnMask(Grid* grid, const QString& field, const QString& mask)
{
    if (grid && !mask.isEmpty()) grid->setColumnMask(field, mask);
}
void footerMask(Grid* grid, const QString& field, const QString& mask)
{
    if (grid && !mask.isEmpty()) grid->setFooterMask(field, mask);
}
} // namespace

void setJeColumn(Grid* grid, const QString& field) { columnMask(grid, field, jeMask()); }
void setSlColumn(Grid* grid, const QString& field) { columnMask(grid, field, slColumnMask()); }
void setJeFooter(Grid* grid, const QString& field) { footerMask(grid, field, jeFooterMask()); }
void setSlFooter(Grid* grid, const QString& field) { footerMask(grid, field, slColumnMask()); }
void setJeBandColumn(Grid* grid, const QString& field) { columnMask(grid, field, jeMask()); }
void setJeBandFooter(Grid* grid, const QString& field) { footerMask(grid, field, jeBandFooterMask()); }
void setSlBandColumn(Grid* grid, const QString& field) { columnMask(grid, field, slEditMask()); }
void setSlBandFooter(Grid* grid, const QString& field) { footerMask(grid, field, slEditMask()); }

} // namespace velko
