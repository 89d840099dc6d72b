/*
 * Keeps the price, tax, discount, quantity and total of one goods line in step while it is edited,
 * then writes the line to a document table or to the staging table jxc_tempspxf2. load fills the
 * fields and must run first, with ckSn and header already set, because default prices can depend
 * on them. A change to one field derives the others from it, and all setters but typeTotal end in
 * rule3, which computes the total. ok checks ranges and the kind's hooks, derives the stored
 * amounts and writes in one transaction whose target follows the mode.
 */
#include "docframe/lineeditor.h"

#include "core/globals.h"
#include "core/runningcopy.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "core/helpers.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/safestr.h"

#include <cmath>

namespace velko::doc {

// The whole text is compared, not just its ending, so the order of the table does not matter: with
// tag x, x_modish gives ModiPending and not Modi. On false, out keeps its value.
bool editorModeFromTag(const QString& tag, const QString& openMode, EditorMode& out)
{
    static const QPair<const char*, EditorMode> suffixes[] = {{"_new", EditorMode::New},
                                                              {"", EditorMode::Line},
                                                              {"_add", EditorMode::Add},
                                                              {"_modi", EditorMode::Modi},
                                                              {"_modish", EditorMode::ModiPending}};
    for (const auto& [s, m] : suffixes)
        if (openMode == tag + QLatin1String(s)) {
            out = m;
            return true;
        }
    return false;
}

double plainRound(double v, int d)
{
    // Scales up, rounds to a whole number and scales back: 0.125 with d = 2 becomes 12.5, then 13,
    // then 0.13.
    const double f = std::pow(10.0, d);
    return std::round(v * f) / f;
}

void LineEditor::load(EditorMode mode, const QString& gSn, qint64 id, DocEntry* entry)
{
    m_mode = mode;
    m_gSn = gSn;
    m_id = id;
    baseUnit = getSqlValue(QStringLiteral("select dw_name from jxc_goods where g_sn=?"), {gSn});
    // The date has to be set before defaultPrice runs, since a kind priced by warehouse looks the
    // price up with m_date and ckSn.
    const DocHeader* h = documentHeader(entry);
    m_date = h ? h->date : QString();
    P = defaultPrice({});
    D = 1;
    Q = 1;
    switch (mode) {
    case EditorMode::New:
    case EditorMode::Add:
        unit = baseUnit;
        T = textNum(gCsTax);
        note.clear();
        break;
    case EditorMode::Line:
    case EditorMode::ModiPending: {
        const DataSet r = openQuerySelect(QStringLiteral("select * from %1 where id=?").arg(m_kind.lineTable), {id});
        if (!r.isEmpty()) {
            // Only the line columns the kind has; the kind's editorLoaded reads its own.
            auto num = [&](const char* f, double none) {
                return m_kind.hasLineField(f) ? r.number(m_kind.col(f)) : none;
            };
            // A column the kind lacks gets a neutral value. Without dzl and tax, price 20 and
            // quantity 3 show 60, because the discount falls back to 1 and not to 0.
            P = num("dj", 0);
            D = num("dzl", 1);
            Q = num("sl", 1);
            T = num("tax", 0);
            TP = num("taxdj", P);
            note = m_kind.hasLineField("bz") ? r.text(m_kind.col("bz")) : QString();
            unit = m_kind.lineUnit ? r.text(QStringLiteral("dw_name")) : baseUnit;
        }
        break;
    }
    case EditorMode::Modi: {
        const DataSet r = openQuerySelect(QStringLiteral("select * from jxc_tempspxf2 where id=?"), {id});
        if (!r.isEmpty()) {
            P = r.number(QStringLiteral("ts_dj"));
            D = r.number(QStringLiteral("ts_dzl"));
            Q = r.number(QStringLiteral("ts_sl"));
            T = r.number(QStringLiteral("ts_tax"));
            TP = r.number(QStringLiteral("ts_taxdj"));
            note = r.text(QStringLiteral("ts_note"));
            unit = r.text(QStringLiteral("dw_name"));
        }
        break;
    }
    }
    // An existing line shows tax price and total recomputed, not the stored ones.
    setPrice(P);
    if (m_kind.editorLoaded)
        m_kind.editorLoaded(*this, entry);
}

double LineEditor::defaultPrice(const QString& u) const
{
    if (m_kind.warehousePrice)
        return m_kind.warehousePrice(m_gSn, u, ckSn, m_date);
    return m_kind.defaultPrice ? m_kind.defaultPrice(m_gSn, u) : 0.0;
}

void LineEditor::rule3()
{
    // D is a factor, not a percentage: 0.9 * 113 * 2 gives 203.4. The total is rounded only when
    // gCsZjews is on.
    Z = D * TP * Q;
    if (isParaOn(gCsZjews))
        Z = roundRule(Z, gCsJews.toInt());
}

void LineEditor::setPrice(double v)
{
    // The tax rate is a percentage: P 100 and T 13 give TP 113. P stays as typed here; ok rounds
    // it for storage.
    P = v;
    TP = plainRound(P * (1 + T / 100.0), priceDecimals());
    rule3();
}

void LineEditor::setTax(double v)
{
    T = v;
    setPrice(P);
}

void LineEditor::setQuantity(double v)
{
    Q = v;
    // typeTaxPrice, typeTotal and setUnit can leave TP with more decimals than are stored, so it
    // is rounded before the total is taken from it.
    TP = plainRound(TP, priceDecimals());
    rule3();
}

void LineEditor::setDiscount(double v)
{
    D = v;
    TP = plainRound(TP, priceDecimals());
    rule3();
}

void LineEditor::typeTaxPrice(double v)
{
    TP = v;
    // Works back from the tax price: 113 at 13 percent gives 100. setPrice is not called, as it
    // would recompute the TP just typed.
    P = T > 0 ? TP / (1 + T / 100.0) : TP;
    rule3();
}

void LineEditor::typeTotal(double v)
{
    // The typed total stands, so rule3 is not run and another value absorbs the difference. With
    // gCsJhzk on it is the discount: total 203.4, tax price 113 and quantity 2 give D 0.9. With it
    // off it is the price: total 226, quantity 2 and tax 13 give P 100 and TP 113. Where the
    // divisor would be zero, only Z changes.
    Z = v;
    if (isParaOn(gCsJhzk)) {
        if (Q != 0 && TP != 0)
            D = Z / (TP * Q);
    } else if (Q != 0) {
        P = Z / Q / (1 + T / 100.0);
        TP = P * (1 + T / 100.0);
    }
}

void LineEditor::setUnit(const QString& u)
{
    unit = u;
    // The price is looked up again for the new unit, which replaces one typed before; quantity,
    // discount and tax rate are kept.
    P = defaultPrice(u == baseUnit ? QString() : u);
    TP = P * (1 + T / 100.0);
    rule3();
}

const DocHeader* LineEditor::documentHeader(const DocEntry* entry) const
{
    return header ? header : entry ? &entry->header : nullptr;
}

QString LineEditor::ok(DocEntry* entry)
{
    for (const double v : {P, T, D, Q, cost})
        if (!amountInRange(v))
            return amountRangeRefusal();
    if (Q <= 0)
        return QStringLiteral("数量不能为0或负数，重新输入！");
    if (m_kind.editorCheck && !m_kind.editorCheck(*this, entry))
        return kEditorKeepOpen;
    // A total without a price: the price is derived from it with no discount or tax, so 50 for a
    // quantity of 4 becomes 12.5 each. The division relies on the quantity check above, and
    // editorCheck has already seen the values as typed.
    if (Z > 0 && P == 0) {
        D = 1;
        T = 0;
        P = Z / Q;
        TP = P;
    }
    const double p = roundRule(P, priceDecimals());
    const double tp = roundRule(TP, priceDecimals());
    const QString sptm = getDwSptm(m_gSn, unit);
    const double factor = isParaOn(gCsFzdw) ? getZhxs(m_gSn, unit) : 1.0;
    // The amounts come from the rounded prices that are stored beside them. With p 100, tp 113, Q
    // 2 and D 0.9, je is 180 and taxje 23.4 before storedAmount, together 203.4.
    const double je = storedAmount(p * Q * D);
    const double taxje = storedAmount((tp - p) * Q * D);
    // Values that are each within range can still give a product outside it, so the results are
    // tested as well.
    for (const double v : {p, tp, TP, Z, je, taxje, p * Q * D, tp * Q * D, Q * factor})
        if (!amountInRange(v))
            return lineAmountRefusal();
    const QString bz = getSafeStr(note.trimmed());
    const double received = isParaOn(gCsSprk) ? 0.0 : Q;
    if (m_kind.lineCheck) {
        // The check is told which row is being changed; a line not yet written has an empty table
        // name and row id 0.
        const QString table = m_mode == EditorMode::Line || m_mode == EditorMode::ModiPending ? m_kind.lineTable
                              : m_mode == EditorMode::Modi ? QStringLiteral("jxc_tempspxf2")
                                                           : QString();
        if (!m_kind.lineCheck(m_gSn, Q * factor, ckSn, table, table.isEmpty() ? 0 : m_id))
            return kEditorKeepOpen;
    }
    LineValues v;
    v.gSn = m_gSn;
    v.dj = p;
    v.sl = Q;
    v.zsl = Q * factor;
    v.dzl = D;
    v.tax = T;
    v.taxdj = tp;
    v.je = je;
    v.taxje = taxje;
    v.zje = Z;
    v.dwName = unit;
    v.sptm = sptm;
    v.bz = bz;
    if (m_mode == EditorMode::Line || m_mode == EditorMode::ModiPending)
        v.rowId = m_id;
    v.cbj2 = cost;
    // The kind's own columns of the written row.
    auto extra = [&](const std::function<void(HeadRow&, const LineValues&, const DocHeader&)>& hook) {
        HeadRow x;
        if (hook)
            hook(x, v, header ? *header : entry ? entry->header : DocHeader{});
        return x;
    };

    Transaction tx;
    QString pending;
    if (m_mode == EditorMode::ModiPending) {
        // Approved, moved or deleted by another operator since it was shown,
        // or the line no longer one of its own: nothing is written.
        pending = pendingDjh.isEmpty()
                      ? getSqlValue(QStringLiteral("select gl_djh from %1 where id=?").arg(m_kind.lineTable), {m_id})
                      : pendingDjh;
        if (pending.isEmpty())
            return QStringLiteral("该商品已被删除！");
        if (const QString r = lockPending(m_kind, pending, m_id); !r.isEmpty())
            return r;
    }
    switch (m_mode) {
    case EditorMode::New: {
        entry->number().ensureFree(entry->header.date);
        entry->insertLine(v);
        break;
    }
    case EditorMode::Line:
    case EditorMode::ModiPending: {
        // Only the line columns the kind has.
        QStringList sets;
        SqlParams pr;
        const QPair<const char*, QVariant> fields[] = {{"dj", p},       {"sl", Q},     {"zje", Z},
                                                       {"je", je},      {"tax", T},    {"taxdj", tp},
                                                       {"taxje", taxje}, {"zsl", Q * factor}, {"dzl", D},
                                                       {"bz", bz}};
        // Names and values are appended in pairs because the placeholders are positional. Each
        // later addition to set keeps that order, and the row id comes last.
        for (const auto& [f, x] : fields)
            if (m_kind.hasLineField(f)) {
                sets << m_kind.col(f) + QStringLiteral("=?");
                pr << x;
            }
        if (m_kind.lineUnit) {
            sets << QStringLiteral("dw_name=?") << QStringLiteral("g_sptm=?");
            pr << unit << sptm;
        }
        QString set = sets.join(QLatin1Char(','));
        if (m_kind.receivedQty) {
            set += QStringLiteral(",%1=?").arg(m_kind.receivedCol());
            pr << received;
        }
        // A pending line takes the operator who changed it, as the log does; it
        // stays the document's all the same.
        if (m_mode == EditorMode::ModiPending) {
            set += QStringLiteral(",a_name=?,a_key=?");
            pr << ownParams();
        }
        for (const auto& [c, x] : extra(m_kind.lineExtra)) {
            set += QLatin1Char(',') + c + QStringLiteral("=?");
            pr << x;
        }
        pr << m_id;
        execSql(QStringLiteral("update %1 set %2 where id=?").arg(m_kind.lineTable, set), pr);
        // The head's totals in the same operation: no approval sees the line without them.
        if (m_mode == EditorMode::ModiPending)
            updateCheckShdjYfje(m_kind, pending);
        break;
    }
    case EditorMode::Add: {
        QString cols = QStringLiteral("g_sn,a_name,a_key,ts_dj,ts_sl,ts_zje,ts_je,ts_tax,ts_taxdj,ts_taxje,ts_zsl,"
                                      "dw_name,g_sptm,ts_dzl,ts_note");
        QString marks = QStringLiteral("?,?,?,?,?,?,?,?,?,?,?,?,?,?,?");
        SqlParams pr = SqlParams{m_gSn} + ownParams() + SqlParams{p, Q, Z, je, T, tp, taxje, Q * factor, unit, sptm, D, bz};
        for (const auto& [c, x] : extra(m_kind.stagedExtra)) {
            cols += QLatin1Char(',') + c;
            marks += QStringLiteral(",?");
            pr << x;
        }
        execSql(QStringLiteral("insert into jxc_tempspxf2 (%1) values (%2)").arg(cols, marks), pr);
        break;
    }
    case EditorMode::Modi: {
        QString set = QStringLiteral("ts_dj=?,ts_sl=?,ts_zje=?,ts_je=?,ts_tax=?,ts_taxdj=?,ts_taxje=?,ts_zsl=?,"
                                     "dw_name=?,g_sptm=?,ts_dzl=?,ts_note=?");
        SqlParams pr{p, Q, Z, je, T, tp, taxje, Q * factor, unit, sptm, D, bz};
        for (const auto& [c, x] : extra(m_kind.stagedExtra)) {
            set += QLatin1Char(',') + c + QStringLiteral("=?");
            pr << x;
        }
        pr << m_id;
        execSql(QStringLiteral("update jxc_tempspxf2 set %1 where id=?").arg(set), pr);
        break;
    }
    }
    tx.commit();
    // The grid is reloaded after the commit so that it shows the stored line. Staged rows and
    // pending lines are not lines of the entry, so those modes leave it alone.
    if (entry && (m_mode == EditorMode::New || m_mode == EditorMode::Line)) {
        entry->openGridViewData();
        entry->lines().locate(QStringLiteral("id"), m_id);
        entry->updateBottomJe();
    }
    return {};
}

} // namespace velko::doc
