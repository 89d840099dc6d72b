/*
 * Brings an Excel sheet into a document in two steps, with the rows waiting in jxc_tempspxf2
 * between them. read stages the sheet rows with a status and counts the refused ones, openPreview
 * shows them, and import turns the accepted rows into document lines and clears the staging. The
 * staged rows belong to one operator and running copy, and the counts kept in the object have to
 * match them, which is why reset clears both. The free functions do the staging for a kind: goods,
 * costs and prices are looked up for many rows at once, then stageSheet judges and inserts the
 * rows.
 */
#include "docframe/lineimport.h"

#include "core/dbtx.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/rowupdate.h"
#include "core/runningcopy.h"
#include "docframe/docentry.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/workbook.h"
#include "posting/faststmt.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace velko::doc {

void LineImport::reset()
{
    clearTempSpxf();
    m_total = m_failures = 0;
}

bool LineImport::read(const QString& path, const ImportContext& ctx, QString* error)
{
    // Earlier staged rows go first, so a file that cannot be read leaves nothing for import to
    // pick up.
    reset();
    SheetData sheet;
    QString why;
    if (path.isEmpty() || !readWorkbookSheet(path, sheet, &why, 0)) {
        // The reader's own words say which file and why (damaged, too large,
        // a formula without its result): they follow the general refusal.
        if (error)
            *error = why.isEmpty() ? kImportNotExcel : kImportNotExcel + QStringLiteral("\r\n\r\n") + why;
        return false;
    }
    const int width = int(sheet.header.size());
    QVector<QStringList> rows;
    rows.reserve(sheet.rows.size());
    for (QStringList cells : sheet.rows) {
        for (QString& c : cells)
            c = c.trimmed();
        // Short rows are filled with empty cells up to the header width and at least six: under a
        // header of five, a row of three gets three more. Longer rows are kept whole.
        while (cells.size() < qMax(width, 6))
            cells << QString();
        rows << cells;
    }
    Transaction tx;
    m_total = int(rows.size());
    // A kind stages either the whole sheet in one call or row by row. Only status 2 counts as a
    // failure; a row with status 1 is still importable.
    if (m_kind.lineImport.stageRows) {
        m_failures = m_kind.lineImport.stageRows(rows, ctx);
    } else {
        for (const QStringList& cells : std::as_const(rows))
            if (m_kind.lineImport.stageRow(cells, ctx) == 2)
                ++m_failures;
    }
    tx.commit();
    return true;
}

void LineImport::openPreview(DataSet& ds) const
{
    const QString st = m_kind.lineImport.statusColumn;
    // The column name goes into the SQL as text and cannot be bound, so it is checked first.
    requireSqlName(st);
    // The status as a number whatever column holds it (ghs_sn is text).
    const QString value = QStringLiteral("case when a.%1='0' then 0 when a.%1='1' then 1 else 2 end").arg(st);
    // A status other than 0 or 1, NULL included, shows as 2. The outer join keeps rows whose goods
    // were not found, so the operator sees the refused ones too.
    ds.open(QStringLiteral("select case %1 when 0 then '✔' when 1 then '！' else '✘' end as zt,%1 as ztv,a.*,"
                           "b.g_name,b.gg_name,b.color_name from jxc_tempspxf2 a left outer join jxc_goods b on "
                           "a.g_sn=b.g_sn where %2 order by a.id")
                .arg(value, ownRows(QStringLiteral("a"))),
            ownParams());
}

QString LineImport::import(DocEntry& entry)
{
    if (m_total == 0)
        return kImportNoData;
    {
        Transaction tx;
        // The order matters: the number is secured before djh() is read into ctx, and the staged
        // rows are cleared only after insertLines has read them. One transaction covers both, so
        // that rows do not become lines and stay staged as well.
        entry.number().ensureFree(entry.header.date);
        ImportContext ctx{entry.djh(), entry.header.date, entry.header.ckSn, entry.header.partySn};
        m_kind.lineImport.insertLines(ctx);
        clearTempSpxf();
        tx.commit();
    }
    const QString msg = QStringLiteral("导入完毕\r\n\r\n共") + QString::number(m_total) +
                        QStringLiteral("条记录\r\n\r\n成功导入") + QString::number(m_total - m_failures) +
                        QStringLiteral("条\r\n\r\n失败") + QString::number(m_failures) + QStringLiteral("条");
    // With the counts at 0, a second call gives kImportNoData instead of importing again. The
    // message is built before that: 10 rows with 3 refused report 7 imported.
    m_total = m_failures = 0;
    entry.openGridViewData();
    entry.updateBottomJe();
    return msg;
}

// Beyond the bound a row is refused whole by stageSheet, with its own note.
bool importNumber(const QString& text, double& out)
{
    out = 0;
    // Blank text is valid and stands for 0, so a missing price passes. A caller that needs a value
    // has to test for blank itself, as importQuantity does.
    return text.trimmed().isEmpty() || sheetNumber(text, &out) != SheetNumber::None;
}

void importQuantity(const QString& cell, double& qty, int& status, QString& note)
{
    const bool ok = importNumber(cell, qty);
    // Blank is tested ahead of the parse result, because importNumber accepts it as 0 and the row
    // would get the note meant for zero. On success status and note stay as earlier checks left
    // them.
    if (cell.isEmpty()) {
        status = 2;
        note = QStringLiteral("数量不能为空");
    } else if (!ok) {
        status = 2;
        note = QStringLiteral("数量不是有效的数字");
        qty = 0;
    } else if (qty <= 0) {
        status = 2;
        note = QStringLiteral("数量不能为零或负数");
    }
}

namespace {

// Distinct texts of `values` by codeKey, in first-seen order, for a list read.
QVariantList distinctKeys(const QStringList& values)
{
    QVariantList out;
    QSet<QString> seen;
    for (const QString& v : values)
        if (!seen.contains(codeKey(v))) {
            seen.insert(codeKey(v));
            out << v;
        }
    return out;
}

// A number read back as the row-by-row look-ups read it: through its text
// (getSqlValue), NULL as empty.
QString readText(FastStmt& q, int col) { return q.isNull(col) ? QString() : numText(q.num(col)); }

} // namespace

QVector<SheetGoods> importGoodsOfRows(const QVector<QStringList>& rows, const QString& stockedIn)
{
    // With a warehouse given, goods without a stock row there count as not found, by code as well
    // as by name.
    const QString stocked = stockedIn.isEmpty()
                                ? QString()
                                : QStringLiteral("exists (select 1 from jxc_kcsp b where b.g_sn=a.g_sn and b.ck_sn=?) and ");
    const QVariantList before = stockedIn.isEmpty() ? QVariantList{} : QVariantList{stockedIn};
    // The first goods (lowest id) of each key; the warehouse is bound ahead of the list.
    const auto read = [&](const QString& column, const QStringList& values) {
        QHash<QString, SheetGoods> byKey;
        // The last argument puts a literal %1 back into the text, as the place for the list
        // condition of selectByList.
        selectByList(QStringLiteral("select a.%1,a.g_sn,a.dw_name,a.g_sptm,a.g_lsj from jxc_goods a where %2%3 order by a.id")
                         .arg(column, stocked, QStringLiteral("%1")),
                     QStringLiteral("a.") + column, ListOf::Codes, before, distinctKeys(values), [&](FastStmt& q) {
                         const QString k = codeKey(q.text(0));
                         if (!byKey.contains(k))
                             byKey.insert(k, {true, q.text(1), q.text(2), q.text(3), q.num(4)});
                     });
        return byKey;
    };
    QStringList codes;
    for (const QStringList& r : rows)
        codes << r.value(0);
    const QHash<QString, SheetGoods> byCode = read(QStringLiteral("g_sn"), codes);
    // Names are the second choice, looked up only for rows whose code matched nothing. A matching
    // code wins even if the name beside it belongs to other goods.
    QStringList names;
    for (const QStringList& r : rows)
        if (!byCode.contains(codeKey(r.value(0))) && !r.value(1).isEmpty())
            names << r.value(1);
    const QHash<QString, SheetGoods> byName = read(QStringLiteral("g_name"), names);
    QVector<SheetGoods> out;
    out.reserve(rows.size());
    // Gives one result per row in sheet order, so callers can pair the two lists by index. A row
    // without a match gets an empty SheetGoods.
    for (const QStringList& r : rows) {
        auto g = byCode.constFind(codeKey(r.value(0)));
        if (g == byCode.cend() && !r.value(1).isEmpty())
            g = byName.constFind(codeKey(r.value(1)));
        out << (g == byCode.cend() || g == byName.cend() ? SheetGoods{} : *g);
    }
    return out;
}

QVector<SheetGoods> importStockedGoods(const QVector<QStringList>& rows, const ImportContext& ctx)
{
    QVector<SheetGoods> goods = importGoodsOfRows(rows, ctx.ckSn);
    QStringList found;
    for (const SheetGoods& g : std::as_const(goods))
        if (g.found)
            found << g.gSn;
    // Costs are read together for the goods found and matched back through codeKey, the key
    // importCosts files them under.
    const QHash<QString, double> costs = importCosts(found, ctx.ckSn, ctx.date);
    for (SheetGoods& g : goods)
        if (g.found)
            g.cost = costs.value(codeKey(g.gSn));
    return goods;
}

QHash<QString, double> importCosts(const QStringList& gSns, const QString& ckSn, const QString& dateIn)
{
    QString date = dateIn;
    // A text of ten characters or fewer is taken as a bare date and gets the current time of day,
    // since the ledger search below compares gl_kdrq with it.
    if (date.length() <= 10)
        date += QLatin1Char(' ') + now().time().toString(QStringLiteral("HH:mm:ss"));
    // The ledger's latest average before the date, else the stock row's
    // cost, else the goods' average; a fixed cost before all of them.
    const QString ledger = isParaOn(gCsCs009)
                               ? QStringLiteral("null")
                               : QStringLiteral("(select l.gl_pjjj from jxc_goodslist l where l.g_sn=a.g_sn and "
                                                "l.ck_sn=? and l.gl_kdrq<=? order by l.gl_kdrq desc,l.id desc limit 1)");
    QVariantList before;
    // The values follow the placeholders in the text: warehouse and date for the ledger, then the
    // warehouse for the stock row. With gCsCs009 on, the ledger column is a plain null and takes
    // no values.
    if (!isParaOn(gCsCs009))
        before << ckSn << date;
    before << ckSn;
    QHash<QString, double> out;
    selectByList(QStringLiteral("select a.g_sn,a.g_gdcbj,a.g_jj,%1,(select k.kc_cbj from jxc_kcsp k where "
                                "k.g_sn=a.g_sn and k.ck_sn=? order by k.id limit 1),a.g_pjjj from jxc_goods a where "
                                "%2 order by a.id")
                     .arg(ledger, QStringLiteral("%1")),
                 QStringLiteral("a.g_sn"), ListOf::Codes, before, distinctKeys(gSns), [&](FastStmt& q) {
                     const QString k = codeKey(q.text(0));
                     if (out.contains(k))
                         return;
                     if (isParaOn(variantText(q.text(1), true))) {
                         out.insert(k, roundRule(q.num(2), gCsXsws));
                         return;
                     }
                     // NULL reads as empty text and passes the choice on: no ledger entry, a stock
                     // cost of 8.5 and an average of 9 give 8.5.
                     QString v = readText(q, 3);
                     if (v.isEmpty())
                         v = readText(q, 4);
                     if (v.isEmpty())
                         v = readText(q, 5);
                     out.insert(k, roundRule(textNum(v), gCsXsws));
                 });
    return out;
}

QHash<QString, double> importCustomerPrices(const QStringList& gSns, const QString& khSn)
{
    const QString type = getKhType(khSn);
    // Columns: the agreed price, the last approved sale's in the base unit, the level price, g_sj.
    const QString lastSale = gCsXsdj == QLatin1String("1")
                                 ? QStringLiteral("(select s.ls_dj from jxc_lsxssp s,jxc_lsxsd h where s.gl_djh=h.gl_djh "
                                                  "and s.dw_name=a.dw_name and h.ls_status=1 and h.kh_sn=? and "
                                                  "s.g_sn=a.g_sn order by s.id desc limit 1)")
                                 : QStringLiteral("null");
    QVariantList before{khSn};
    if (gCsXsdj == QLatin1String("1"))
        before << khSn;
    QHash<QString, double> out;
    selectByList(QStringLiteral("select a.g_sn,(select p.kb_bj from jxc_khbj p where p.g_sn=a.g_sn and p.kh_sn=? order "
                                "by p.id desc limit 1),%1,a.%2,a.g_sj from jxc_goods a where %3 order by a.id")
                     .arg(lastSale, levelPriceColumn(type), QStringLiteral("%1")),
                 QStringLiteral("a.g_sn"), ListOf::Codes, before, distinctKeys(gSns), [&](FastStmt& q) {
                     const QString k = codeKey(q.text(0));
                     if (out.contains(k))
                         return;
                     // The agreed price wins. Without one, gCsXsdj 1 tries the last sale and then
                     // the level price, while 0 tries the level price only with gCsCs013 on and a
                     // type other than 1000; g_sj is the last resort. With a last sale of 9.8 and
                     // a level price of 9.5, setting 1 gives 9.8, and setting 0 gives 9.5 where
                     // the level price is allowed.
                     QString v = readText(q, 1);
                     if (v.isEmpty() && gCsXsdj == QLatin1String("1")) {
                         v = readText(q, 2);
                         if (v.isEmpty())
                             v = readText(q, 3);
                     } else if (v.isEmpty() && gCsXsdj == QLatin1String("0")) {
                         if (isParaOn(gCsCs013) && type != QLatin1String("1000"))
                             v = readText(q, 3);
                     }
                     if (v.isEmpty())
                         v = readText(q, 4);
                     out.insert(k, textNum(numText(roundRule(textNum(v), gCsXsws)))); // as getKhPrice rounds its text
                 });
    return out;
}

// A null text is stored as NULL, while an empty one stays an empty text. Goods that were not found
// thus leave g_sn NULL rather than blank.
QVariant importText(const QString& text) { return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text); }

// rows and goods are paired by index, so they need the same length, and stage has to give its
// values in the order of columns. stage can be called twice for one row, so it must not count or
// write anything itself. Returns the number of rows with status 2.
int stageSheet(const QVector<QStringList>& rows, const QVector<SheetGoods>& goods, const QStringList& columns,
               const SheetRowStager& stage)
{
    int refused = 0;
    std::vector<std::vector<QVariant>> staged;
    staged.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        RowVerdict v;
        if (!goods.at(i).found)
            v.refuse(QStringLiteral("商品不存在"));
        std::vector<QVariant> values = stage(rows.at(i), goods.at(i), v);
        const auto outOfRange = [](const QVariant& x) {
            return x.typeId() == QMetaType::Double && !amountInRange(x.toDouble());
        };
        if (std::any_of(values.cbegin(), values.cend(), outOfRange)) {
            // Staged again refused, so the row's status and note say why; the
            // figures themselves are not kept.
            v = {};
            v.refuse(QStringLiteral("数量、单价或金额超出范围"));
            if (!goods.at(i).found)
                v.refuse(QStringLiteral("商品不存在"));
            values = stage(rows.at(i), goods.at(i), v);
            for (QVariant& x : values)
                if (outOfRange(x))
                    x = 0.0;
        }
        // The operator's rows of this running copy.
        values.push_back(copyKey());
        staged.push_back(std::move(values));
        refused += v.status == 2;
    }
    insertRows(QStringLiteral("jxc_tempspxf2"), QStringList(columns) << QLatin1String(kCopyKeyColumn), staged);
    return refused;
}

int stagePurchaseRows(const QVector<QStringList>& rows, const ImportContext&)
{
    // The cells are code, name, price, quantity and remark; goods count as found whether or not a
    // warehouse stocks them. The status travels in ts_dzl and the remark in t_ph, and
    // insertPurchaseLines relies on both.
    return stageSheet(rows, importGoodsOfRows(rows),
                      {QStringLiteral("g_sn"), QStringLiteral("ts_dj"), QStringLiteral("ts_sl"), QStringLiteral("ts_zje"),
                       QStringLiteral("ts_dzl"), QStringLiteral("ts_note"), QStringLiteral("a_name"),
                       QStringLiteral("dw_name"), QStringLiteral("g_sptm"), QStringLiteral("t_ph")},
                      [](const QStringList& cells, const SheetGoods& g, RowVerdict& v) -> std::vector<QVariant> {
                          double price = 0, qty = 0;
                          if (!importNumber(cells.value(2), price)) {
                              v.refuse(QStringLiteral("单价不是有效的数字"));
                              price = 0;
                          }
                          importQuantity(cells.value(3), qty, v.status, v.note);
                          double zje = qty * price;
                          if (isParaOn(gCsZjews))
                              zje = roundRule(zje, gCsJews.toInt());
                          return {importText(g.gSn), price, qty, zje, v.status, v.note, gOperatorName,
                                  importText(g.dwName), importText(g.gSptm), importText(cells.value(4))};
                      });
}

int stagePurchaseRow(const QStringList& cells, const ImportContext& ctx)
{
    // A row is refused (2) or importable (0).
    return stagePurchaseRows({cells}, ctx) ? 2 : 0;
}

int insertPurchaseLines(const DocKind& k, const ImportContext& ctx)
{
    const auto c = [&k](const char* f) { return k.col(f); };
    // cols and vals must stay in the same order. One call of QString::arg takes at most nine
    // texts, so the tenth follows in its own.
    QString cols = QStringLiteral("gl_djh,%1,%2,%3,g_sn,a_name,a_key,%4,%5,%6,%7,%8,dw_name,g_sptm,%9,%10")
                       .arg(c("dj"), c("sl"), c("zje"), c("je"), c("tax"), c("taxdj"), c("taxje"), c("zsl"), c("dzl"))
                       .arg(c("bz"));
    // The lines carry no tax and no discount: tax and taxje are 0, taxdj repeats the price, je
    // repeats the total and dzl is 1. The staged ts_dzl is not copied, as it holds the row's
    // status.
    QString vals = QStringLiteral("?,ts_dj,ts_sl,ts_zje,g_sn,?,?,ts_zje,0,ts_dj,0,ts_sl,dw_name,g_sptm,1,t_ph");
    if (k.receivedQty) {
        cols += QLatin1Char(',') + c("rksl");
        vals += isParaOn(gCsSprk) ? QStringLiteral(",0") : QStringLiteral(",ts_sl");
    }
    if (k.lineTmbz) {
        cols += QStringLiteral(",g_tmbz");
        vals += QStringLiteral(",''");
    }
    // Takes the operator's own rows with status 0 or 1 in the order they were staged. ownParams is
    // bound twice: first as a_name and a_key of the new lines, then for the ownRows filter.
    return execSqlRows(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf2 where (ts_dzl=0 or ts_dzl=1) "
                                      "and %4 order by id")
                           .arg(k.lineTable, cols, vals, ownRows()),
                       SqlParams{ctx.djh} + ownParams() + ownParams());
}

void setPurchaseLineImport(LineImportSpec& s, const DocKind& (*kind)())
{
    s.caption = QStringLiteral("采购单据导入");
    s.menuText = QStringLiteral("从Excel导入采购进货单(&E)");
    s.templateFile = QStringLiteral("采购进货单模板.xlsx");
    // The headings follow the cell positions 0 to 4 that stagePurchaseRows reads; moving one here
    // means changing the index there.
    s.templateHeadings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                          QStringLiteral("数量"), QStringLiteral("备注")};
    s.templateSample = {QStringLiteral("10000001"), QStringLiteral("示例商品"), 12.5, 10, QString()};
    s.stageRows = stagePurchaseRows;
    // kind is called only when lines are inserted, so the spec can be filled before the DocKind
    // itself is ready.
    s.insertLines = [kind](const ImportContext& ctx) { return insertPurchaseLines(kind(), ctx); };
}

QString importTemplatePath(const LineImportSpec& s)
{
    return programPath(QStringLiteral("模板文件/") + s.templateFile);
}

bool ensureImportTemplate(const LineImportSpec& s)
{
    const QString path = importTemplatePath(s);
    // A template already in place is left as it is, so a user's changes to it survive, but changed
    // headings do not reach it either.
    if (QFileInfo::exists(path))
        return true;
    if (s.templateFile.isEmpty() || s.templateHeadings.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QList<QVariantList> rows;
    if (!s.templateSample.isEmpty())
        rows << s.templateSample;
    return writeXlsx(path, s.templateHeadings, rows);
}

} // namespace velko::doc
