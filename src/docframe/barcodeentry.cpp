/*
 * Turns a scanned code into a document line: the code is resolved to a goods, the goods to a unit,
 * and the unit to prices and amounts. DocEntry::addByBarcode drives the steps and lets a hook of
 * the kind's BarcodeSpec replace the default at each one. Lookups and refusals come before the
 * transaction; the writes happen inside it, and the views are reloaded after the commit.
 */
#include "docframe/barcodeentry.h"

#include "core/dbtx.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "platform/prompt.h"

namespace velko::doc {

namespace {

// The goods' own barcode, and with auxiliary units a unit's or an extra one.
QString barcodeGoodsSql(const QString& code, SqlParams& p)
{
    QString sql = QStringLiteral("select g_sn from jxc_goods where g_sptm=?");
    p << code;
    // The unit and extra barcode tables take part only with this parameter on; the text then has
    // three placeholders instead of one, so the code is bound twice more.
    if (isParaOn(gCsFzdw)) {
        sql += QStringLiteral(" union select g_sn from jxc_goodsdw where g_sptm=? union select g_sn from jxc_goodstm "
                              "where g_sptm=?");
        p << code << code;
    }
    return sql;
}

// The frame's new line: the unit scanned at the kind's default price, untaxed.
bool scannedLine(DocEntry& e, LineValues& v)
{
    const DocKind& k = e.kind();
    const ScannedUnit u = scannedUnit(v.gSn, v.sptm);
    // A kind without a default price hook starts the line at price 0.
    const double price = roundRule(k.defaultPrice ? k.defaultPrice(v.gSn, u.priceUnit()) : 0.0, priceDecimals());
    v.dj = v.taxdj = price;
    // The factor converts to base units: a box of 12 puts 12 here, and each later count-up adds
    // the same 12.
    v.zsl = u.factor;
    v.je = v.zje = storedAmount(price);
    v.dwName = u.unit;
    return true;
}

// The frame's count-up: one more of the unit scanned, the amounts from the line's own price, tax and discount.
void countScannedUp(DocEntry& e, qint64 id, const LineValues& v)
{
    // The amounts are worked out again from the new quantity, not increased by one unit's share.
    // With quantity 2 going to 3, dj 10, dzl 1, tax 13 and taxdj 11.3, storedAmount receives 30,
    // 33.9 and 3.9.
    const DocKind& k = e.kind();
    const DataSet row = openQuerySelect(QStringLiteral("select * from %1 where id=?").arg(k.lineTable), {id});
    const double q = row.number(k.col("sl")) + 1;
    const double dj = row.number(k.col("dj")), dzl = row.number(k.col("dzl"));
    const double tax = row.number(k.col("tax")), taxdj = row.number(k.col("taxdj"));
    QString set = QStringLiteral("%1=%1+1,%2=%2+?,%3=?,%4=?,%5=?")
                      .arg(k.col("sl"), k.col("zsl"), k.col("je"), k.col("zje"), k.col("taxje"));
    // The order follows the placeholders in the set text; the id is appended last for the where
    // clause.
    SqlParams p{v.zsl, storedAmount(dj * dzl * q), storedAmount(dj * dzl * (1 + tax / 100.0) * q),
                storedAmount((taxdj - dj) * dzl * q)};
    if (k.receivedQty && !isParaOn(gCsSprk))
        set += QStringLiteral(",%1=%1+1").arg(k.receivedCol());
    execSql(QStringLiteral("update %1 set %2 where id=?").arg(k.lineTable, set), p << id);
}

} // namespace

QString goodsOfBarcode(const QString& code)
{
    SqlParams p;
    const QString inner = barcodeGoodsSql(code, p);
    return getSqlValue(QStringLiteral("select g_sn from (%1) t order by g_sn").arg(inner), p);
}

QString stockedGoodsOfBarcode(const QString& code, const QString& ckSn)
{
    SqlParams p;
    const QString inner = barcodeGoodsSql(code, p);
    // The inner select stands first in the text, so its values precede the warehouse.
    QString sql = QStringLiteral("select a.g_sn from (%1) a,jxc_kcsp b where a.g_sn=b.g_sn and b.ck_sn=?").arg(inner);
    p << ckSn;
    if (!isParaOn(gCsKc))
        sql += QStringLiteral(" and b.kc_sl>0");
    return getSqlValue(sql + QStringLiteral(" order by a.g_sn"), p);
}

void scanStockedGoods(BarcodeSpec& s)
{
    // The warehouse is read from the entry at each scan, so a change in the header applies to the
    // next code.
    s.goods = [](const DocEntry& e, const QString& code) { return stockedGoodsOfBarcode(code, e.header.ckSn); };
    s.notFoundText = QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！");
}

ScannedUnit baseUnit(const QString& gSn)
{
    ScannedUnit u;
    const DataSet goods = openQuerySelect(QStringLiteral("select dw_name,g_sj from jxc_goods where g_sn=?"), {gSn});
    u.unit = goods.text(QStringLiteral("dw_name"));
    u.retail = goods.number(QStringLiteral("g_sj"));
    return u;
}

ScannedUnit scannedUnit(const QString& gSn, const QString& code)
{
    ScannedUnit u = baseUnit(gSn);
    if (isParaOn(gCsFzdw)) {
        const DataSet dw = openQuerySelect(
            QStringLiteral("select dw_name,g_sj,g_zhxs from jxc_goodsdw where g_sn=? and g_sptm=?"), {gSn, code});
        // No row means the code is not a unit's barcode; the base unit, factor 1 and the goods'
        // own retail price then stay.
        if (!dw.isEmpty()) {
            u.unit = dw.text(QStringLiteral("dw_name"));
            u.retail = dw.number(QStringLiteral("g_sj"));
            u.factor = dw.number(QStringLiteral("g_zhxs"));
            u.ofUnit = true;
        }
    }
    return u;
}

BarcodeResult DocEntry::addByBarcode(const QString& text, bool noDuplicate, qint64* lineId)
{
    const BarcodeSpec& s = m_kind.barcode;
    const QString code = s.cutAtComma ? cutBarcode(text) : text.trimmed();
    if (code.isEmpty())
        return BarcodeResult::Empty;
    const QString g = s.goods ? s.goods(*this, code) : goodsOfBarcode(code);
    // An empty goods takes the not-found text without calling the refusal hook; a hook's refusal
    // of a known goods also ends as NotFound.
    const QString refusal = g.isEmpty() ? s.notFoundText : s.refusal ? s.refusal(*this, g) : QString();
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return BarcodeResult::NotFound;
    }
    // This compares the goods alone, so another unit's barcode of the same goods is a duplicate
    // too. It comes before the count-up, which therefore never runs for a goods refused here.
    if ((noDuplicate || s.oneLinePerGoods) &&
        !getSqlValue(QStringLiteral("select g_sn from %1 where g_sn=? and gl_djh=?").arg(m_kind.lineTable), {g, djh()})
             .isEmpty()) {
        prompt().information(kCaptionSystem, s.duplicateText);
        return BarcodeResult::Duplicate;
    }
    LineValues v;
    v.gSn = g;
    v.sptm = code;
    // The line is filled before the transaction opens, so a hook returning false leaves nothing
    // written.
    if (!(s.line ? s.line(*this, v) : scannedLine(*this, v)))
        return BarcodeResult::Refused;

    qint64 id = 0;
    BarcodeResult result = BarcodeResult::Added;
    {
        Transaction tx;
        // The grid shows the lines under the number they moved to before a hook reads or edits them.
        if (m_number.ensureFree(header.date))
            openGridViewData();
        // The first of several lines of one code, whatever order the engine returns them in.
        if (s.countsUp && isParaOn(gCsPossk))
            id = qint64(getSqlNumber(QStringLiteral("select id from %1 where gl_djh=? and g_sn=? and g_sptm=? and "
                                                    "a_name=? order by id")
                                         .arg(m_kind.lineTable),
                                     {djh(), g, code, gOperatorName}));
        // The id is still 0 when the kind does not count up, the parameter is off or no line
        // matches; a new line is then inserted.
        if (id > 0) {
            if (s.countUp)
                s.countUp(*this, id, v);
            else
                countScannedUp(*this, id, v);
            result = BarcodeResult::CountedUp;
        } else {
            id = s.insert ? s.insert(*this, v) : insertLine(v);
        }
        tx.commit();
    }
    openGridViewData();
    m_lines.last();
    updateBottomJe();
    // Callers may pass null; on the early returns above the target is left untouched.
    if (lineId)
        *lineId = id;
    return result;
}

} // namespace velko::doc
