/*
 * Builds the single DocKind through which the document frame handles transfers, and holds the
 * amount, stock and write rules that scanning, picking and the line editor share. stockKind
 * supplies the common base, and makeTransferKind then puts the transfer's fields, texts and hooks
 * on it. A scanned line gets its values from kcdbScannedLine and its repeats from kcdbCountUp, a
 * picked one from kcdbStagedRow. The line editor goes through kcdbLineCheck and then
 * kcdbStagedLine or kcdbWriteLine. The price rule in gCsDbdj decides in all of them which price
 * makes the amount.
 */
#include "inventory/kcdbkind.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/barcodeentry.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/linewrite.h"
#include "docframe/staging.h"
#include "docframe/stockkind.h"
#include "docframe/stockquestion.h"
#include "inventory/kcdbquery.h"
#include "inventory/stockparts.h"
#include "core/helpers.h"
#include "platform/prompt.h"
#include "posting/ledger.h"
#include "posting/poststock.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"
#include "platform/textcut.h"

namespace velko {

namespace {

// A refusal text followed by a question text; the kind's own checks, the quick add and the line
// editor share the pair.
const doc::ShortStockTexts kShort{QStringLiteral("调拨数量不能大于库存数量，重新输入！"),
                                  QStringLiteral("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?")};

QString transferSaveRefusal(const doc::DocEntry& e)
{
    // The common header check comes first and its text wins, so the target warehouse is looked at
    // only once that check has passed.
    const QString first =
        doc::headerRefusal(e, QStringLiteral("没有调拨商品，不能保存！"), QStringLiteral("请选择调出仓库！"));
    if (!first.isEmpty())
        return first;
    const doc::DocHeader& h = e.header;
    if (h.ckSn2.isEmpty() || h.ckName2.isEmpty())
        return QStringLiteral("请选择调入仓库！");
    // Equal names are refused as well as equal codes, so two warehouses of the same name cannot be
    // paired even if their codes differ.
    if (h.ckName == h.ckName2 || h.ckSn == h.ckSn2)
        return QStringLiteral("调出仓库与调入仓库不能相同！");
    return {};
}

// A scanned transfer line is priced at cost whatever the price rule says,
// with the sales price of the unit scanned beside it.
bool kcdbScannedLine(doc::DocEntry& e, doc::LineValues& v)
{
    const QString& ck = e.header.ckSn;
    const doc::ScannedUnit u = doc::scannedUnit(v.gSn, v.sptm);
    // One scan stands for one of the scanned unit, so the stock has to cover its factor: a unit of
    // 12 needs 12 in base units.
    if (!doc::outboundStockOk(textNum(getKcSl(ck, v.gSn)), u.factor,
                              {QStringLiteral("库存数量小于出库数量，不能出库！"),
                               QStringLiteral("库存数量小于出库数量，调拨后将产生负库存，继续调拨??")}))
        return false;
    // The cost is per base unit and is scaled up: cost 2.5 and factor 12 give a price of 30 and a
    // base quantity of 12. The unit's retail price is taken as it is.
    v.dj = getCkCbj(v.gSn, ck, e.header.date) * u.factor;
    v.sj = u.retail;
    v.zsl = u.factor;
    v.zje = kcdbAmount(v.dj, v.sj, 1);
    v.dwName = u.unit;
    return true;
}

void kcdbCountUp(doc::DocEntry&, qint64 id, const doc::LineValues& v)
{
    // The price rule of kcdbAmount, written as SQL. Standard SQL reads the old row in each SET
    // expression, so db_sl+1 is the new quantity here: a line of 2 at price 30 becomes 3 with an
    // amount of 90.
    QString amount = gCsDbdj == QLatin1String("1") ? QStringLiteral("db_sj*(db_sl+1)") : QStringLiteral("db_dj*(db_sl+1)");
    if (isParaOn(gCsZjews))
        amount = QStringLiteral("roundrule(%1,%2)").arg(amount, QString::number(gCsJews.toInt()));
    // The quantity grows by one unit, the base quantity by that unit's factor: with factor 12, 2
    // and 24 become 3 and 36.
    execSql(QStringLiteral("update jxc_dbsp set db_sl=db_sl+1,db_zsl=db_zsl+?,db_zje=%1 where id=?").arg(amount),
            {v.zsl, id});
}

// The row is in the goods' base unit, whose factor is 1, so ts_sl and ts_zsl both take q and the
// cost needs no scaling.
doc::HeadRow kcdbStagedRow(const QString& gSn, double q, const QString& ckSn, const doc::DocHeader& h)
{
    const DataSet g = openQuerySelect(QStringLiteral("select dw_name,g_sptm,g_sj from jxc_goods where g_sn=?"), {gSn});
    const double cost = getCkCbj(gSn, ckSn, h.date);
    const double sj = g.number(QStringLiteral("g_sj"));
    return {{QStringLiteral("ts_dj"), cost},
            {QStringLiteral("ts_sl"), q},
            {QStringLiteral("ts_zje"), kcdbAmount(cost, sj, q)},
            {QStringLiteral("ts_dzl"), sj},
            {QStringLiteral("ts_zsl"), q},
            {QStringLiteral("dw_name"), g.text(QStringLiteral("dw_name"))},
            {QStringLiteral("g_sptm"), g.text(QStringLiteral("g_sptm"))},
            {QStringLiteral("gl_djh2"), QString()},
            {QStringLiteral("idck"), 0}};
}

doc::DocKind makeTransferKind()
{
    doc::DocKind k = doc::stockKind(stockKindId(QStringLiteral("DB")));
    // The insertion moves the later fields back by one, so the index depends on the order in which
    // stockKind lists them.
    k.lineFields.insert(2, QStringLiteral("zsl"));
    // From the source (ck_out) to the target (ck_in).
    k.hWarehouse = QStringLiteral("ck_out");
    k.hWarehouse2 = QStringLiteral("ck_in");
    k.warehouse2Label = QStringLiteral("调入仓库：");
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("调拨单"), QStringLiteral("待审核调"), QStringLiteral("拨单"));
    // A template set in gPrinKcdbd wins; otherwise the price rule picks one of the two defaults.
    // Being a function, it reads the settings at each call, although the kind itself is built
    // once.
    k.templateFile = [] {
        return gPrinKcdbd.isEmpty() ? (gCsDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2.fr3")
                                                                     : QStringLiteral("kcdbd.fr3"))
                                    : gPrinKcdbd;
    };
    k.post = postKcdb;
    k.unCheck = unCheckKcdb;
    k.saveRefusal = transferSaveRefusal;
    // The note is kept as the safe text of at most 100 characters.
    k.headRow = [](doc::HeadRow& row, const doc::DocHeader& h) {
        // Only a db_note already in the row is replaced; none is added. The cut comes after the
        // safe text is made, so the limit holds for the text that is stored.
        for (auto& [c, v] : row)
            if (c == QLatin1String("db_note"))
                v = cutText(getSafeStrKeepSign(h.note.trimmed()), 100);
    };
    k.stockCheck = [](const QString& djh, const QString& ckSn) {
        return doc::stockShortageOk(checkKcSl(djh, ckSn, QStringLiteral("DB")));
    };
    doc::setOutboundStockChecks(k, kShort);
    k.barcode.cutAtComma = true;
    doc::scanStockedGoods(k.barcode);
    // Set after the shared helper has worked on k.barcode, so the transfer's own hooks are the
    // ones that stand.
    k.barcode.line = kcdbScannedLine;
    k.barcode.countUp = kcdbCountUp;
    // For a scanned line, v.sj is the sales price that kcdbScannedLine has put there.
    k.lineExtra = [](doc::HeadRow& extra, const doc::LineValues& v, const doc::DocHeader&) {
        extra << qMakePair(QStringLiteral("db_sj"), QVariant(v.sj)) << qMakePair(QStringLiteral("idck"), QVariant(0));
    };
    // The picker stages in the base unit at the source's cost; ts_dzl holds the sales price.
    k.staging.defaults = kcdbStagedRow;
    // lp is captured as a copy, so the function does not depend on the local k, which is gone
    // after the return.
    k.staging.copy = [lp = k.lp] {
        return doc::unitStagedCopy(lp, {{QStringLiteral("db_sj"), QStringLiteral("ts_dzl")}});
    };
    // The window: the stock pieces, scanned lines and the transfer's columns.
    k.pieces.lineColumns = kcdbLineColumns;
    k.texts.insert(QStringLiteral("entryTab"), QStringLiteral("库存调拨单"));
    // The head is not saved yet: the window's header stands in for it.
    k.entryPrintVars = [](const doc::DocEntry& e) {
        const doc::DocHeader& h = e.header;
        return QHash<QString, QString>{{QStringLiteral("jhDate"), h.date},
                                       {QStringLiteral("uName"), h.uName.trimmed()},
                                       {QStringLiteral("ckOut"), h.ckName.trimmed()},
                                       {QStringLiteral("ckIn"), h.ckName2.trimmed()},
                                       {QStringLiteral("Note"), h.note.trimmed()}};
    };
    k.staging.columns = doc::stockStagedColumns({{QStringLiteral("ts_dj"), QStringLiteral("单价")},
                                                 {QStringLiteral("ts_dzl"), QStringLiteral("售价")},
                                                 {QStringLiteral("ts_sl"), QStringLiteral("数量")}});
    return k;
}

} // namespace

double kcdbAmount(double dj, double sj, double sl)
{
    // Price 2.5, sales price 4 and quantity 3 give 12 under "1" and 7.5 under any other rule,
    // before storedAmount is applied.
    return doc::storedAmount((gCsDbdj == QLatin1String("1") ? sj : dj) * sl);
}

bool kcdbStageCheck(double kcSl, QString& answer) { return doc::outboundStageOk(kcSl, answer, kShort); }

// The arguments change places: outboundStockOk takes the stock first and the quantity second. Both
// are doubles, so the compiler would not notice a mix-up.
bool kcdbLineCheck(double zsl, double kcSl) { return doc::outboundStockOk(kcSl, zsl, kShort); }

QString kcdbWriteLine(qint64 id, double q, double p, double s, const QString& unit, bool pending)
{
    if (q <= 0)
        return QStringLiteral("数量不能为0或负数，重新输入！");
    // The refusals below return before updateLine and the commit, so a refused line keeps its
    // values.
    Transaction tx;
    // The document number comes from the line itself, since the caller passes only the id; the
    // lock needs it, and the goods code is needed for the factor and the barcode.
    const DataSet line = openQuerySelect(QStringLiteral("select gl_djh,g_sn from jxc_dbsp where id=?"), {id});
    if (line.isEmpty())
        return QStringLiteral("该商品已被删除！");
    const QString djh = line.text(QStringLiteral("gl_djh")), g = line.text(QStringLiteral("g_sn"));
    // Under the document's lock: still pending, the line still one of its own.
    if (pending)
        if (const QString r = doc::lockPending(kcdbKind(), djh, id); !r.isEmpty())
            return r;
    // Rounding comes before the amount is formed, so the stored amount belongs to the stored
    // price.
    const double dj = roundRule(p, gCsXsws), sj = roundRule(s, gCsXsws);
    const double f = isParaOn(gCsFzdw) ? getZhxs(g, unit) : 1.0;
    QString sql = QStringLiteral("update jxc_dbsp set db_sl=?,db_dj=?,db_sj=?,db_zje=?,db_zsl=?,dw_name=?,g_sptm=?");
    // The values must keep the order of the placeholders above. The statement has no where clause
    // at this point; updateLine is given the id for that.
    SqlParams params{q, dj, sj, kcdbAmount(dj, sj, q), q * f, unit, getDwSptm(g, unit)};
    doc::updateLine(sql, params, id, pending);
    tx.commit();
    return {};
}

doc::HeadRow kcdbStagedLine(const QString& gSn, double q, double p, double s, const QString& unit)
{
    const double dj = roundRule(p, gCsXsws), sj = roundRule(s, gCsXsws);
    // A quantity of 3 in a unit with factor 12 is staged as ts_sl 3 and ts_zsl 36; with auxiliary
    // units off both are 3.
    const double f = isParaOn(gCsFzdw) ? getZhxs(gSn, unit) : 1.0;
    return {{QStringLiteral("ts_dj"), dj},
            {QStringLiteral("ts_sl"), q},
            {QStringLiteral("ts_zje"), kcdbAmount(dj, sj, q)},
            {QStringLiteral("ts_dzl"), s},
            {QStringLiteral("ts_zsl"), q * f},
            {QStringLiteral("dw_name"), unit},
            {QStringLiteral("g_sptm"), getDwSptm(gSn, unit)}};
}

const doc::DocKind& kcdbKind()
{
    // Built at the first call and then shared, so the reference stays valid until the program
    // ends. Building it on demand also avoids depending on the order in which globals of other
    // files are initialised.
    static const doc::DocKind k = makeTransferKind();
    return k;
}

} // namespace velko
