/*
 * Serves the goods picker: builds the statements for its goods lists, and keeps the operator's
 * chosen goods as rows of a work table until OK copies them into the document's lines. open()
 * empties or takes over earlier staged rows. Adding then runs through admits(), which may ask the
 * operator, and stage(), which writes. After a change the list is read again by reload(), which
 * also notices rows that have disappeared from it. commit() and commitTo() both hand the copying
 * to insertLines(). The work table statements here are narrowed by ownRows() and ownParams(), so
 * the two must always be used together and in the same order.
 */
#include "docframe/staging.h"
#include "core/runningcopy.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/numrange.h"
#include "core/params.h"
#include "docframe/doclists.h"
#include "platform/prompt.h"

namespace velko::doc {

namespace {

// Columns the goods lists show and search; the full goods row is not needed.
const QString kGoodsCols =
    QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_cgpl");

} // namespace

// Each pair is a line column and the expression over the staged row that fills it; insertLines()
// uses such a list in place of its default mapping. With lp "x_" the first pair is x_sl from
// ts_sl. The coalesce calls keep a null reference from reaching the line: it becomes '' or 0.
QVector<QPair<QString, QString>> unitStagedCopy(const QString& lp, const QVector<QPair<QString, QString>>& extra)
{
    QVector<QPair<QString, QString>> c;
    for (const char* f : {"sl", "dj", "zje", "zsl"})
        c.append({lp + QLatin1String(f), QStringLiteral("ts_") + QLatin1String(f)});
    c += extra;
    c.append({QStringLiteral("dw_name"), QStringLiteral("dw_name")});
    c.append({QStringLiteral("g_sptm"), QStringLiteral("g_sptm")});
    c.append({QStringLiteral("gl_djh2"), QStringLiteral("coalesce(gl_djh2,'')")});
    c.append({QStringLiteral("idck"), QStringLiteral("coalesce(idck,0)")});
    return c;
}

// Table and column names come from the kind and are put into the text, while the filter's values
// are bound. Every branch must deliver a column called kc_sl, whichever table it comes from, and
// set the mode that goodsSortExpr() needs to find it again.
GoodsListSql goodsListSql(const DocKind& kind, const GoodsListFilter& f)
{
    GoodsListSql s;
    const QString cls = f.classSn.isEmpty() ? QString() : QStringLiteral(" and a.gc_sn=?");
    s.orderBy = QStringLiteral("a.g_cgpl desc,a.g_sn");
    // Only goods on a document of this supplier and warehouse with status 1 are listed. The join
    // gives one row per document line, so distinct is needed to show a goods once. The mode is "2"
    // because the stock comes from b, as in the plain warehouse lists.
    if (f.byWarehouse && f.bySupplier) {
        s.mode = QStringLiteral("2");
        s.base = QStringLiteral("select distinct %1,b.kc_sl from jxc_goods a,jxc_kcsp b,%2 c,%3 d where "
                                "a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn=c.g_sn and "
                                "c.gl_djh=d.gl_djh and b.ck_sn=d.ck_sn and d.%4=1 and b.ck_sn=? and d.%5=?")
                     .arg(kGoodsCols, kind.lineTable, kind.headTable, kind.hStatus, kind.partyCol) +
                 cls;
        s.params = {f.ckSn, f.ghsSn};
    } else if (f.bySupplier) {
        // Without a warehouse the stock shown is g_kc of the goods itself, hence a mode of its
        // own.
        s.mode = QStringLiteral("3");
        s.base = QStringLiteral("select distinct %1,a.g_kc as kc_sl from jxc_goods a,%2 c,%3 d where a.g_jy=0 and "
                                "a.g_sn<>'00000000' and a.g_sn=c.g_sn and c.gl_djh=d.gl_djh and d.%4=1 and d.%5=?")
                     .arg(kGoodsCols, kind.lineTable, kind.headTable, kind.hStatus, kind.partyCol) +
                 cls;
        s.params = {f.ghsSn};
    } else if (f.byWarehouse && gCsCgyh == QLatin1String("1")) {
        // The outer join keeps goods that have no stock row in the warehouse; their kc_sl is null.
        // The warehouse condition has to stay inside the subquery: in the outer where clause it
        // would drop just those goods.
        s.mode = QStringLiteral("2");
        s.base = QStringLiteral("select %1,b.kc_sl from jxc_goods a left outer join (select g_sn,kc_sl from "
                                "jxc_kcsp where ck_sn=?) b on a.g_sn=b.g_sn where a.g_jy=0 and a.g_sn<>'00000000'")
                     .arg(kGoodsCols) +
                 cls;
        s.params = {f.ckSn};
    } else if (f.byWarehouse) {
        s.mode = QStringLiteral("2");
        s.base = QStringLiteral("select %1,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                                "a.g_sn<>'00000000' and b.ck_sn=?")
                     .arg(kGoodsCols) +
                 cls;
        s.params = {f.ckSn};
    } else {
        s.mode = QStringLiteral("1");
        s.base = QStringLiteral("select %1,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000'")
                     .arg(kGoodsCols) +
                 cls;
    }
    // The class condition stands at the end of each statement, so its value must be bound after
    // the branch's own values.
    if (!f.classSn.isEmpty())
        s.params << f.classSn;
    return s;
}

// kc_sl is only an alias in the list, so it is turned back into its source column: for a
// descending sort, mode "2" gives "b.kc_sl desc" and modes "1" and "3" give "a.g_kc desc". The
// field name goes into the SQL text, which is why it is checked first.
QString goodsSortExpr(const QString& mode, const QString& field, bool descending)
{
    requireSqlName(field);
    QString e;
    if (field.compare(QLatin1String("kc_sl"), Qt::CaseInsensitive) == 0)
        e = mode == QLatin1String("2") ? QStringLiteral("b.kc_sl") : QStringLiteral("a.g_kc");
    else
        e = QStringLiteral("a.") + field;
    return descending ? e + QStringLiteral(" desc") : e;
}

DataSet::RowFilter goodsSearchFilter(const QString& key)
{
    const QString k = key.trimmed();
    if (k.isEmpty())
        return {};
    // The column positions are looked up on the first row and kept inside the filter, so one
    // filter must not be reused on a data set with other columns. A field the set lacks is stored
    // as -1 and passed over.
    return [k, cols = std::vector<int>()](const DataSet& ds, int row) mutable {
        if (cols.empty())
            for (const char* f : {"g_name", "g_jm", "g_sn", "g_sptm", "gg_name", "color_name"})
                cols.push_back(ds.fieldIndex(QLatin1String(f)));
        const DataSet::Row& r = ds.sourceRow(row);
        for (int c : cols)
            if (c >= 0 && r.at(c).toString().contains(k, Qt::CaseInsensitive))
                return true;
        return false;
    };
}

// The operator's earlier rows are removed and left rows taken over in one transaction, so a
// failure halfway does not leave the two apart. The message comes after it, once the list has been
// read.
void Staging::open()
{
    const StagingSpec& st = m_kind.staging;
    requireSqlName(st.table);
    // The same join and listWhere as in reload(), so that a row is taken over only if the list can
    // show it.
    QString listed = QStringLiteral("id in (select a.id from %1 a,jxc_goods b where a.g_sn=b.g_sn").arg(st.table);
    if (!st.listWhere.isEmpty())
        listed += QStringLiteral(" and ") + st.listWhere;
    listed += QLatin1Char(')');
    QList<qint64> taken;
    {
        Transaction tx;
        const QStringList tables{QStringLiteral("jxc_tempspxf"), QStringLiteral("jxc_tempspxf2")};
        for (const QString& t : tables)
            execSql(QStringLiteral("delete from %1 where ").arg(t) + ownRows(), ownParams());
        // Has to run before the clearing below, which removes rows whose key is not this copy's.
        // The ids taken over are collected for the count.
        adoptLeftRows(st.table, listed, {}, &taken);
        // What was left that the list would not show goes, as it always did.
        for (const QString& t : tables)
            clearOwnRows(t, QStringLiteral("coalesce(a_key,'')<>?"), {copyKey()});
        tx.commit();
    }
    reload();
    // Inside a caller's transaction the count is not told, so that no message holds the
    // transaction open.
    if (inTransaction())
        return;
    // Only the rows that really appear in the list are counted.
    const QSet<qint64> own = listedIds(m_rows);
    int n = 0;
    for (qint64 id : std::as_const(taken))
        n += own.contains(id) ? 1 : 0;
    if (n > 0)
        prompt().information(kCaptionSystem,
                             QStringLiteral("已选商品中列入了此前未保存的录入留下的%1行商品，请核对后再确定。").arg(n));
}

// Compares the ids listed before and after the query to find rows that went missing. Ids kept back
// in m_goneUntold count as listed before: if 6 and 7 vanish from 5, 6, 7 during a transaction, the
// next reload still starts from 5, 6, 7 and can report them.
void Staging::reload()
{
    const StagingSpec& st = m_kind.staging;
    requireSqlName(st.table);
    const QSet<qint64> before = listedIds(m_rows) + m_goneUntold;
    QString sql = QStringLiteral("select b.g_name,b.gg_name,b.color_name,a.*");
    if (!st.listExtra.isEmpty())
        sql += QLatin1Char(',') + st.listExtra;
    sql += QStringLiteral(" from %1 a,jxc_goods b where a.g_sn=b.g_sn and ").arg(st.table);
    if (!st.listWhere.isEmpty())
        sql += st.listWhere + QStringLiteral(" and ");
    sql += ownRows(QStringLiteral("a")) + QStringLiteral(" order by a.id");
    // Completes "order by a.id", so nothing may be added to the statement between the two.
    if (st.newestFirst)
        sql += QStringLiteral(" desc");
    m_rows.open(sql, ownParams());
    tellTakenAway(before - listedIds(m_rows));
}

void Staging::tellTakenAway(const QSet<qint64>& gone)
{
    m_goneUntold.clear();
    if (gone.isEmpty())
        return;
    // Within an operation the taking may still be rolled back; no message waits there for the operator.
    if (inTransaction()) {
        m_goneUntold = gone;
        return;
    }
    // The ids also include rows this copy deleted or turned into lines itself; only those another
    // copy took are counted for the message.
    const qsizetype n = rowsTakenFromThisCopy(m_kind.staging.table, gone).size();
    if (n > 0)
        prompt().information(kCaptionSystem,
                             QStringLiteral("本机与服务器失去联系的时间较长，此前选好、尚未加入单据的%1行商品已由另一台电脑接手。")
                                 .arg(n));
}

// Looks at the staged rows first, then at the lines stored under m_docNumber, so setDocNumber()
// must have been called for the second check to mean anything.
bool Staging::isDuplicate(const QString& gSn) const
{
    if (!getSqlValue(QStringLiteral("select g_sn from %1 where g_sn=? and ").arg(m_kind.staging.table) + ownRows(),
                     SqlParams{gSn} + ownParams())
             .isEmpty())
        return true;
    return !getSqlValue(QStringLiteral("select g_sn from %1 where g_sn=? and gl_djh=?").arg(m_kind.lineTable),
                        {gSn, m_docNumber})
                .isEmpty();
}

bool Staging::refusesDuplicate(const QString& gSn)
{
    if (!m_kind.pickerRefusesDuplicate || !isDuplicate(gSn))
        return false;
    if (m_cfFlag.isEmpty())
        prompt().information(kCaptionSystem, QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    // Silences the message for further duplicates until beginAdd() clears the flag.
    m_cfFlag = QStringLiteral("1");
    return true;
}

// Neither starts the add action nor reads the list again: the caller does beginAdd() before and
// reload() after, as addBatch() does.
bool Staging::addGoods(const QString& gSn, double qty)
{
    if (!admits(gSn, qty))
        return false;
    stage(gSn, qty);
    return true;
}

bool Staging::admits(const QString& gSn, double qty)
{
    if (refusesDuplicate(gSn))
        return false;
    // The answer holds for the whole add action. With three duplicates in a batch, "no" at the
    // first sets "1" and the other two are skipped silently; "yes" sets "2" and all three pass
    // without another question or query.
    if (m_kind.pickerAsksDuplicate && m_cfFlag != QLatin1String("2") && isDuplicate(gSn)) {
        if (m_cfFlag == QLatin1String("1"))
            return false;
        if (!prompt().question(kCaptionRemind, QStringLiteral("该商品已添加，需要重复添加吗？"))) {
            m_cfFlag = QStringLiteral("1");
            return false;
        }
        m_cfFlag = QStringLiteral("2");
    }
    if (getSqlNumber(QStringLiteral("select count(*) from jxc_goods where g_sn=?"), {gSn}) == 0)
        return false;
    // m_stockFlag is handed along so that the kind's check can remember something between the
    // goods of one add action.
    return !m_kind.stageCheck || m_kind.stageCheck(gSn, qty, m_ckSn, m_stockFlag);
}

// Fills the row from the kind's own defaults if it has them, otherwise from tradeRow(). A goods
// that can no longer be read stages nothing.
void Staging::stage(const QString& gSn, double qty)
{
    const DataSet g =
        openQuerySelect(QStringLiteral("select g_sn,dw_name,g_sptm from jxc_goods where g_sn=?"), {gSn});
    if (g.isEmpty())
        return;
    appendRow(gSn, m_kind.staging.defaults ? m_kind.staging.defaults(gSn, qty, m_ckSn, header ? *header : DocHeader{})
                                           : tradeRow(gSn, qty, g));
}

// Amounts are derived from the net price dj, not from taxdj, so the rounding of taxdj does not
// reach them. With dj 10, quantity 3, dzl 0.9 and tax 13, taxdj is 11.3, je 27, taxje 3.51 and zje
// 30.51; dzl affects the amounts but not the unit prices.
HeadRow Staging::tradeRow(const QString& gSn, double qty, const DataSet& g) const
{
    LineValues v;
    v.gSn = gSn;
    v.dj = roundRule(m_kind.defaultPrice ? m_kind.defaultPrice(gSn, {}) : 0.0, priceDecimals());
    v.sl = v.zsl = qty;
    // A missing header or a dzl of 0 or less counts as 1, otherwise the amounts would become zero
    // or negative.
    v.dzl = header && header->dzl > 0 ? header->dzl : 1.0;
    v.tax = m_kind.defaultTax ? m_kind.defaultTax() : 0.0;
    const double r = v.tax / 100.0;
    v.taxdj = roundRule(v.dj * (1 + r), priceDecimals());
    v.je = storedAmount(v.dj * qty * v.dzl);
    v.taxje = storedAmount(v.dj * qty * r * v.dzl);
    v.zje = storedAmount(v.dj * qty * (1 + r) * v.dzl);
    v.dwName = g.text(QStringLiteral("dw_name"));
    v.sptm = g.text(QStringLiteral("g_sptm"));
    HeadRow row{{QStringLiteral("ts_dj"), v.dj},     {QStringLiteral("ts_sl"), qty},
                {QStringLiteral("ts_je"), v.je},     {QStringLiteral("ts_zje"), v.zje},
                {QStringLiteral("ts_dzl"), v.dzl},   {QStringLiteral("ts_tax"), v.tax},
                {QStringLiteral("ts_taxdj"), v.taxdj}, {QStringLiteral("ts_taxje"), v.taxje},
                {QStringLiteral("ts_zsl"), qty},     {QStringLiteral("dw_name"), v.dwName},
                {QStringLiteral("g_sptm"), v.sptm},  {QStringLiteral("ts_note"), QString()}};
    if (m_kind.stagedExtra) {
        HeadRow extra;
        m_kind.stagedExtra(extra, v, header ? *header : DocHeader{});
        row << extra;
    }
    return row;
}

// Names and values grow in step, so ownerColumns() and ownParams() must agree in order. The id has
// to be fetched directly after the insert.
qint64 Staging::appendRow(const QString& gSn, const HeadRow& cols)
{
    QStringList names = QStringList{QStringLiteral("g_sn")} + ownerColumns();
    SqlParams p = SqlParams{gSn} + ownParams();
    for (const auto& [c, x] : cols) {
        requireSqlName(c);
        names << c;
        p << x;
    }
    insertRow(m_kind.staging.table, names, p);
    return lastInsertId();
}

// Binds in the order of the placeholders: new values, id, owner. An empty change is turned away
// because it would leave "set" without a column. False also means that the row no longer belongs
// to this operator's set.
bool Staging::updateRow(qint64 id, const HeadRow& cols)
{
    if (cols.isEmpty())
        return false;
    QStringList set;
    SqlParams p;
    for (const auto& [c, x] : cols) {
        requireSqlName(c);
        set << c + QStringLiteral("=?");
        p << x;
    }
    p << id << ownParams();
    return execSqlRows(QStringLiteral("update %1 set %2 where id=? and ")
                               .arg(m_kind.staging.table, set.join(QLatin1Char(','))) +
                           ownRows(),
                       p) > 0;
}

// True means that the batch was carried out, even if every goods in it was skipped. Exactly 300
// goods still pass, 301 do not.
bool Staging::addBatch(const QStringList& gSns, double qty)
{
    beginAdd();
    if (gSns.size() > kMaxBatchAdd) {
        prompt().information(kCaptionSystem, QStringLiteral("批量添加不能超过300行！"));
        return false;
    }
    if (!amountInRange(qty)) {
        prompt().information(kCaptionSystem, amountRangeRefusal());
        return false;
    }
    if (qty <= 0) {
        prompt().information(kCaptionSystem, QStringLiteral("默认添加数量必须大于0！"));
        return false;
    }
    QStringList admitted;
    // All questions are asked here, before the transaction starts; the loop inside it only writes.
    for (const QString& g : gSns)
        if (admits(g, qty))
            admitted << g;
    {
        Transaction tx;
        for (const QString& g : std::as_const(admitted))
            stage(g, qty);
        tx.commit();
    }
    reload();
    return true;
}

// The parsed number only proves that the text is one; editKindCell() receives the text itself.
// Reading the list again moves its position, so the edited row is looked up afterwards.
bool Staging::setChange(qint64 id, LineField field, const QString& text)
{
    double v = 0;
    if (!typedCellNumber(text, v))
        return false;
    if (!editKindCell(m_kind, m_kind.staging.table, id, field, text))
        return false;
    reload();
    m_rows.locate(QStringLiteral("id"), id);
    return true;
}

void Staging::deleteRow(qint64 id)
{
    execSql(QStringLiteral("delete from %1 where id=? and ").arg(m_kind.staging.table) + ownRows(),
            SqlParams{id} + ownParams());
    reload();
}

void Staging::deleteAll()
{
    clearTempSpxf();
    reload();
}

// Copies all staged rows with a single insert from select, then empties the staged set. It opens
// no transaction itself, so it must run inside one held by the caller; otherwise a failure between
// the insert and the clearing could leave goods both staged and on the document.
int Staging::insertLines(const QString& djh)
{
    const QString& table = m_kind.staging.table;
    execSql(QStringLiteral("delete from %1 where (g_sn='' or g_sn is null) and ").arg(table) + ownRows(), ownParams());
    QString cols = QStringLiteral("gl_djh,a_name,a_key,g_sn");
    QString vals = QStringLiteral("?,?,?,g_sn");
    // Adds target and source together, since the insert matches the two lists by position alone.
    auto add = [&](const QString& c, const QString& e) {
        cols += QLatin1Char(',') + c;
        vals += QLatin1Char(',') + e;
    };
    // A kind's own copy replaces the whole default mapping, while stagedCopy further down only
    // adds to it.
    if (m_kind.staging.copy) {
        for (const auto& [c, e] : m_kind.staging.copy())
            add(c, e);
    } else {
        for (const char* f : {"dj", "sl", "zje", "je", "tax", "taxdj", "taxje", "zsl", "dzl"})
            add(m_kind.col(f), QStringLiteral("ts_") + QLatin1String(f));
        add(QStringLiteral("dw_name"), QStringLiteral("dw_name"));
        add(QStringLiteral("g_sptm"), QStringLiteral("g_sptm"));
        add(m_kind.col("bz"), QStringLiteral("ts_note"));
        if (m_kind.lineTmbz)
            add(QStringLiteral("g_tmbz"), QStringLiteral("''"));
        // With a separate goods-receipt step nothing counts as received yet.
        if (m_kind.receivedQty) {
            // Without that step the full staged quantity is entered as received at once.
            add(m_kind.receivedCol(), isParaOn(gCsSprk) ? QStringLiteral("0") : QStringLiteral("ts_sl"));
            add(m_kind.col("qxsl"), QStringLiteral("0"));
        }
        if (m_kind.stagedCopy)
            for (const auto& [c, e] : m_kind.stagedCopy())
                add(c, e);
    }
    QString where = ownRows();
    // The first owner values fill a_name and a_key of the new lines, the second ones belong to the
    // where clause. The number comes first for gl_djh and, if duplicates are refused, once more at
    // the end.
    SqlParams p = SqlParams{djh} + ownParams() + ownParams();
    // One line per goods: a goods another road put on the document meanwhile stays off.
    if (m_kind.pickerRefusesDuplicate) {
        where += QStringLiteral(" and g_sn not in (select g_sn from %1 where gl_djh=?)").arg(m_kind.lineTable);
        p << djh;
    }
    // Inserting by id keeps the order of staging. The count can be lower than the number of staged
    // rows when goods were held back above.
    const int n = execSqlRows(
        QStringLiteral("insert into %1 (%2) select %3 from %4 where %5 order by id").arg(m_kind.lineTable, cols, vals, table, where),
        p);
    clearTempSpxf();
    return n;
}

// The number is settled first and entry.djh() read only afterwards, so the lines go under the
// number the entry ends up with. The lists and totals are refreshed once the transaction is
// committed.
int Staging::commit(DocEntry& entry)
{
    Transaction tx;
    entry.number().ensureFree(entry.header.date);
    const int n = insertLines(entry.djh());
    tx.commit();
    reload();
    entry.openGridViewData();
    entry.updateBottomJe();
    return n;
}

int Staging::commitTo(const QString& djh)
{
    int n = 0;
    // An empty result means written; otherwise it is left before reload(), with the list as it
    // was.
    if (!writePendingLines(m_kind, djh, 0, [&] {
            n = insertLines(djh);
            return true;
        }).isEmpty())
        return -1;
    reload();
    return n;
}

} // namespace velko::doc
