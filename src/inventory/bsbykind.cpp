/*
 * Builds the loss and the gain document kind and supplies the statements and line writes that work
 * on them. A factory takes the frame's stock kind and replaces the hooks where losses and gains
 * differ; each result is built once and shared. The list builders write one SQL text for both
 * kinds, with placeholders filled from the kind's table and column names, and then append the
 * filter conditions. Parameters are positional, so each clause and its values have to be added in
 * the same order.
 */
#include "inventory/bsbykind.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/safestr.h"
#include "core/formats.h"
#include "core/lookups.h"
#include "docframe/docentry.h"
#include "docframe/docui.h"
#include "docframe/linewrite.h"
#include "docframe/stockkind.h"
#include "inventory/goodscolumns.h"
#include "inventory/stockparts.h"
#include "platform/grid.h"
#include "posting/ledger.h"
#include "posting/poststock.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"
#include "platform/textcut.h"

namespace velko {

namespace {

// Whether the lists are limited to warehouses whose ck_asn contains the operator's code: the
// setting must be on, and role 100001 is exempt.
bool bound() { return gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"); }

QString saveRefusal(const doc::DocEntry& e)
{
    return doc::headerRefusal(e, QStringLiteral("请选择商品！"), QStringLiteral("请选择仓库！"));
}

// The entry's lines of kind `k`.
void entryColumns(const doc::DocKind& k, Grid& g)
{
    // A grid without fields has no columns to caption or format, so the layout waits until the
    // data set has been opened.
    if (g.fields().isEmpty())
        return;
    doc::showColumns(&g, goodsColumns({{QStringLiteral("dj"), QStringLiteral("单价")},
                                       {k.col("sl"), QStringLiteral("数量")},
                                       {k.col("zje"), QStringLiteral("总金额")},
                                       {k.col("note"), QStringLiteral("备注")}}));
    bsbyLineColumns(&g, {}, QStringLiteral("dj"), k.col("sl"), k.col("zje"));
}

// The hooks below outlive this function, so they capture copies of the few values they need (word,
// k.hNote, k.lp) and never k itself, a local to which a captured reference could dangle.
doc::DocKind makeLossGainKind(bool loss)
{
    const QString word = loss ? QStringLiteral("报损") : QStringLiteral("报溢");
    doc::DocKind k = doc::stockKind(stockKindId(loss ? QStringLiteral("BS") : QStringLiteral("BY")));
    // The window: the stock pieces without a barcode panel, one window for both kinds.
    k.pieces.barcode = false;
    // The kind is looked up when the hook runs. Calling bsKind() or byKind() while the factory is
    // still working would re-enter the static initialisation that called it.
    k.pieces.lineColumns = [loss](Grid& g) { entryColumns(loss ? bsKind() : byKind(), g); };
    // The head is not saved yet: the window's header stands in for it.
    k.entryPrintVars = [word](const doc::DocEntry& e) {
        const doc::DocHeader& h = e.header;
        return QHash<QString, QString>{{QStringLiteral("title"), QStringLiteral("商品") + word + QStringLiteral("单")},
                                       {QStringLiteral("jhDate"), h.date},
                                       {QStringLiteral("aName"), gOperatorName},
                                       {QStringLiteral("ckName"), h.ckName},
                                       {QStringLiteral("uName"), h.uName},
                                       {QStringLiteral("dNote"), h.note.trimmed()}};
    };
    k.saveApproveQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！");
    k.savePendingQuestion =
        doc::pendingSaveQuestion(QStringLiteral("报损报溢单"), QStringLiteral("待审核报损"), QStringLiteral("报溢单"));
    // A function, not a fixed name: the kind is built once per run, and a name chosen here would
    // freeze gCanSeeCbj as it stood at that moment.
    k.templateFile = [] { return gCanSeeCbj ? QStringLiteral("bsby.fr3") : QStringLiteral("bsby2.fr3"); };
    k.prinKindWord = loss ? QStringLiteral("spbs") : QStringLiteral("spby");
    k.post = loss ? postBs : postBy;
    k.unCheck = loss ? unCheckBs : unCheckBy;
    // The lines keep no unit of their own: the goods' unit is shown.
    k.lineUnit = false;
    k.saveRefusal = saveRefusal;
    // Overwrites the note in the row the frame has already prepared; a row without that column
    // stays as it is. Trimming comes before the cut, so outer blanks do not use up the 100
    // characters.
    k.headRow = [hNote = k.hNote](doc::HeadRow& row, const doc::DocHeader& h) {
        for (auto& [c, v] : row)
            if (c == hNote)
                v = cutText(h.note.trimmed(), 100);
    };
    if (loss) {
        // Only the approval meets the stock; a pending loss may be short.
        k.stockCheckAtSave = false;
        k.stockCheck = [](const QString& djh, const QString& ckSn) {
            return doc::stockShortageOk(checkKcSl(djh, ckSn, QStringLiteral("BS")));
        };
    }
    // Adds the columns the frame's line insert does not know. Only a loss line names idck, here as
    // 0 and in the staging copy below from the staged row.
    k.lineExtra = [lp = k.lp, loss](doc::HeadRow& extra, const doc::LineValues& v, const doc::DocHeader&) {
        extra << qMakePair(lp + QStringLiteral("note"), QVariant(v.bz.trimmed()));
        if (loss)
            extra << qMakePair(QStringLiteral("idck"), QVariant(0));
    };
    // The picker stages in jxc_tempspxf: quantity, the warehouse cost and the note.
    k.staging.table = QStringLiteral("jxc_tempspxf");
    // The amount is staged unrounded: a cost of 2.5 and a quantity of 3 give ts_dj 2.5 and ts_zje
    // 7.5. Rounding happens when the rows are copied into the document's lines.
    k.staging.defaults = [](const QString& gSn, double q, const QString& ckSn, const doc::DocHeader& h) {
        const double cost = getCkCbj(gSn, ckSn, h.date);
        return doc::HeadRow{{QStringLiteral("ts_dj"), cost},        {QStringLiteral("ts_sl"), q},
                            {QStringLiteral("ts_zje"), cost * q},     {QStringLiteral("ts_dzl"), 0},
                            {QStringLiteral("ts_note"), QString()}, {QStringLiteral("gl_djh2"), QString()},
                            {QStringLiteral("idck"), 0}};
    };
    // Pairs each column of the line table with the SQL expression over the staged row that fills
    // it. The decimals of the amount are read from gCsJews at each call, so "2" yields
    // roundrule(ts_zje,2).
    k.staging.copy = [lp = k.lp, loss] {
        QVector<QPair<QString, QString>> c{
            {lp + QStringLiteral("sl"), QStringLiteral("ts_sl")},
            {lp + QStringLiteral("dj"), QStringLiteral("ts_dj")},
            {lp + QStringLiteral("zje"), QStringLiteral("roundrule(ts_zje,%1)").arg(QString::number(gCsJews.toInt()))},
            {lp + QStringLiteral("note"), QStringLiteral("ts_note")}};
        // The loss lines also carry gl_djh2 and idck; coalesce turns a null in the staged row into
        // an empty text or 0.
        if (loss)
            c << qMakePair(QStringLiteral("gl_djh2"), QStringLiteral("coalesce(gl_djh2,'')"))
              << qMakePair(QStringLiteral("idck"), QStringLiteral("coalesce(idck,0)"));
        return c;
    };
    k.staging.columns =
        doc::stockStagedColumns({{QStringLiteral("ts_sl"), QStringLiteral("数量")}, {QStringLiteral("ts_note"), QStringLiteral("备注")}});
    return k;
}

// The tables and columns a list statement names, by kind.
QString fill(const doc::DocKind& k, QString sql)
{
    // {P} serves head columns as well as line columns, so a statement using it on both relies on
    // the two tables sharing one prefix: with the prefix "bs_", a.{P}status becomes a.bs_status.
    return sql.replace(QStringLiteral("{H}"), k.headTable)
        .replace(QStringLiteral("{L}"), k.lineTable)
        .replace(QStringLiteral("{RQ}"), k.hDate)
        .replace(QStringLiteral("{P}"), k.lp);
}

// The wildcards are put on after the key is made safe, so they are not altered by it. When nothing
// is left of the key the pattern is "%%", which matches any non-null text.
QString like(const QString& key) { return QLatin1Char('%') + getSafeStr(key.trimmed()) + QLatin1Char('%'); }

// The conditions after the status in their order: binding, period, key, warehouse, employee.
void addConditions(const doc::DocKind& k, QString& sql, SqlParams& p, const QString& head, const QString& ck,
                   const QDate& from, const QDate& to, const QString& key, const QString& keyNote,
                   const BsbyFilter& f)
{
    // The values go behind those already in `p`, so a caller with question marks of its own must
    // have bound them first, and must not have closed its where clause yet.
    if (bound()) {
        sql += QStringLiteral(" and %1.ck_asn like ?").arg(ck);
        p << QLatin1Char('%') + gOperatorSn + QLatin1Char('%');
    }
    // Both ends belong to the period; periodFrom and periodTo turn the two dates into the bounds
    // compared here.
    sql += QStringLiteral(" and %1.%2>=? and %1.%2<=?").arg(head, k.hDate);
    p << doc::periodFrom(from) << doc::periodTo(to);
    if (!key.trimmed().isEmpty()) {
        // keyNote arrives with its alias, which lets each caller choose between the head's note
        // and the line's. The pattern is bound twice, once for each question mark.
        sql += QStringLiteral(" and (%1.gl_djh like ? or %2 like ?)").arg(head, keyNote);
        p << like(key) << like(key);
    }
    if (!f.ckSn.isEmpty()) {
        sql += QStringLiteral(" and %1.ck_sn=?").arg(head);
        p << f.ckSn;
    }
    if (!f.uSn.isEmpty()) {
        sql += QStringLiteral(" and %1.u_sn=?").arg(head);
        p << f.uSn;
    }
}

} // namespace

// Built on the first call; the reference stays valid for the rest of the run, so callers may keep
// it or its address.
const doc::DocKind& bsKind()
{
    static const doc::DocKind k = makeLossGainKind(true);
    return k;
}

const doc::DocKind& byKind()
{
    static const doc::DocKind k = makeLossGainKind(false);
    return k;
}

// Case does not matter, so "by0001" is a gain. An empty or shorter number falls to the loss kind.
const doc::DocKind& bsbyKindOf(const QString& djh)
{
    return djh.left(2).compare(QLatin1String("BY"), Qt::CaseInsensitive) == 0 ? byKind() : bsKind();
}

// Every refusal returns before the update, so a refused line keeps its old quantity, amount and
// note. The cheap checks on `q` come first and need no transaction.
QString bsbyWriteLine(const doc::DocKind& k, qint64 id, double q, const QString& note, bool pending)
{
    if (!amountInRange(q))
        return amountRangeRefusal();
    if (q <= 0)
        return QStringLiteral("数量不能为0或负数，重新输入！");
    Transaction tx;
    const DataSet line = openQuerySelect(
        QStringLiteral("select gl_djh,%1 from %2 where id=?").arg(k.col("dj"), k.lineTable), {id});
    // The line may have been removed since the editor showed it.
    if (line.isEmpty())
        return QStringLiteral("该商品已被删除！");
    const QString djh = line.text(QStringLiteral("gl_djh"));
    // Under the document's lock: still pending, the line still one of its own.
    if (pending)
        if (const QString r = doc::lockPending(k, djh, id); !r.isEmpty())
            return r;
    const double dj = line.number(k.col("dj"));
    // The price comes from the stored line and not from the caller: a price of 2.5 with a quantity
    // of 4 gives 10, which roundRule then brings to gCsJews decimals.
    const double zje = roundRule(dj * q, gCsJews.toInt());
    // A quantity within the bound can still lead to an amount beyond it, hence a second check on
    // the product.
    if (!amountInRange(zje))
        return lineAmountRefusal();
    // The statement ends with its set list; the restriction to the one row is left to updateLine,
    // which receives the id.
    QString sql = QStringLiteral("update %1 set %2=?,%3=?,%4=?").arg(k.lineTable, k.col("sl"), k.col("zje"), k.col("note"));
    // The values follow the order of the set list. The note is cut last, so whatever the cleaning
    // does to its length, no more than 64 characters are stored.
    SqlParams params{q, zje, cutText(getSafeStrKeepSign(note.trimmed()), 64)};
    doc::updateLine(sql, params, id, pending);
    tx.commit();
    return {};
}

// Builds one select for each kind and joins them by union. Each arm adds two key patterns,
// preceded by the operator's pattern when bound() holds, which makes four parameters in all or
// six.
doc::BoundSql bsbyPendingSql(const QString& key)
{
    doc::BoundSql s;
    QStringList arms;
    for (const doc::DocKind* k : {&bsKind(), &byKind()}) {
        // The kind's caption is the program's own text, not input.
        QString arm = fill(*k, QStringLiteral("select a.gl_djh,a.{RQ} as rq,a.{P}note as dnote,a.a_name,b.ck_name,"
                                              "c.u_name,'%1' as djlx,a.ck_sn from {H} a,jxc_ckxx b,jxc_user c where "
                                              "a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.{P}status=0")
                                   .arg(k->caption));
        // This clause stands before the key's clause in the arm, so its value must be pushed
        // first.
        if (bound()) {
            arm += QStringLiteral(" and b.ck_asn like ?");
            s.params << QLatin1Char('%') + gOperatorSn + QLatin1Char('%');
        }
        arm += fill(*k, QStringLiteral(" and (a.gl_djh like ? or a.{P}note like ?)"));
        s.params << like(key) << like(key);
        arms << arm;
    }
    // The order by stands outside the union, so it sorts losses and gains together and not each
    // arm alone.
    s.sql = QStringLiteral("select * from (") + arms.join(QStringLiteral(" union ")) +
            QStringLiteral(") t order by gl_djh");
    return s;
}

// The aliases strip the kind's prefix, so the same grid fields (sl, dj, zje, dnote) serve a loss
// and a gain. The joins are inner: a line appears only while its goods and class rows exist.
doc::BoundSql bsbyLinesSql(const QString& djh)
{
    const doc::DocKind& k = bsbyKindOf(djh);
    return {fill(k, QStringLiteral("select a.id,a.{P}sl as sl,a.{P}dj as dj,a.{P}zje as zje,a.{P}note as dnote,"
                                   "a.gl_djh,b.g_name,b.dw_name,b.gg_name,b.color_name,a.g_sn,c.gc_name,a.gl_djh2,"
                                   "a.idck from {L} a,jxc_goods b,jxc_goodsclass c where a.g_sn=b.g_sn and "
                                   "b.gc_sn=c.gc_sn and a.gl_djh=? order by a.id")),
            {djh}};
}

doc::BoundSql bsbyDocTableSql(const doc::DocKind& k, const QDate& from, const QDate& to, const QString& key,
                              const BsbyFilter& f)
{
    doc::BoundSql s{fill(k, QStringLiteral("select a.gl_djh,a.{RQ} as rq,a.{P}note as dnote,a.a_name,b.ck_name,"
                                           "c.u_name,a.{P}checker as checker,a.{P}chkrq as chkrq from {H} a,"
                                           "jxc_ckxx b,jxc_user c where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and "
                                           "a.{P}status=1")),
                    {}};
    // The two aliases name the head and the warehouse table in the statement above and must change
    // with it. The key is searched in the head's note here, as no line table is joined.
    addConditions(k, s.sql, s.params, QStringLiteral("a"), QStringLiteral("b"), from, to, key,
                  QStringLiteral("a.") + k.hNote, f);
    s.sql += QStringLiteral(" order by a.gl_djh desc");
    return s;
}

doc::BoundSql bsbySummarySql(const doc::DocKind& k, const QDate& from, const QDate& to, const QString& key,
                             const BsbyFilter& f)
{
    doc::BoundSql s{fill(k, QStringLiteral("select x.g_sn,sum(x.{P}sl) as sl from {L} x,{H} y,jxc_ckxx z where "
                                           "x.gl_djh=y.gl_djh and y.ck_sn=z.ck_sn and y.{P}status=1")),
                    {}};
    // The conditions belong inside the grouped select, so they are added before it is closed and
    // wrapped below.
    addConditions(k, s.sql, s.params, QStringLiteral("y"), QStringLiteral("z"), from, to, key,
                  QStringLiteral("x.") + k.col("note"), f);
    // The literal column y.bs_note exists for the loss kind's head, so this clause is kept to that
    // kind.
    if (k.prefix == QLatin1String("BS"))
        s.sql += QStringLiteral(" and y.bs_note<>'盘点库存报损'");
    // The inner select is grouped by goods code alone, and the names are joined on outside it.
    // Approved documents with 3 and 5 of one goods become a single row with sl 8.
    s.sql = QStringLiteral("select a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.* from jxc_goods a,(") +
            s.sql + QStringLiteral(" group by x.g_sn) b where a.g_sn=b.g_sn order by b.g_sn");
    return s;
}

doc::BoundSql bsbySummaryDocsSql(const doc::DocKind& k, const QDate& from, const QDate& to, const QString& key,
                                 const BsbyFilter& f, const QString& gSn)
{
    // The goods code is bound in the base statement, so it must be the first parameter, ahead of
    // those addConditions appends.
    doc::BoundSql s{fill(k, QStringLiteral("select a.{RQ} as rq,b.gl_djh,b.{P}sl as sl,b.{P}dj as dj,b.{P}zje as zje,"
                                           "b.{P}note as dnote,a.a_name,b.g_sn,c.ck_name,d.u_name,a.{P}checker as "
                                           "checker,a.{P}chkrq as chkrq from {H} a,{L} b,jxc_ckxx c,jxc_user d where "
                                           "a.gl_djh=b.gl_djh and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and "
                                           "a.{P}status=1 and b.g_sn=?")),
                    {gSn}};
    addConditions(k, s.sql, s.params, QStringLiteral("a"), QStringLiteral("c"), from, to, key,
                  QStringLiteral("b.") + k.col("note"), f);
    s.sql += QStringLiteral(" order by a.id desc");
    return s;
}

// Yields one row for each line, so the head's columns repeat across the lines of a document; the
// key is matched against the document number or the line's note.
doc::BoundSql bsbyDetailSql(const doc::DocKind& k, const QDate& from, const QDate& to, const QString& key,
                            const BsbyFilter& f)
{
    doc::BoundSql s{fill(k, QStringLiteral("select a.{RQ} as rq,a.gl_djh,a.a_name,b.g_sn,b.{P}sl as sl,b.{P}note as "
                                           "dnote,c.g_name,c.gg_name,d.ck_name,e.u_name,a.{P}checker as checker,"
                                           "a.{P}chkrq as chkrq,b.{P}dj as dj,b.{P}zje as zje from {H} a,{L} b,"
                                           "jxc_goods c,jxc_ckxx d,jxc_user e where a.gl_djh=b.gl_djh and "
                                           "a.ck_sn=d.ck_sn and a.u_sn=e.u_sn and b.g_sn=c.g_sn and a.{P}status=1")),
                    {}};
    addConditions(k, s.sql, s.params, QStringLiteral("a"), QStringLiteral("d"), from, to, key,
                  QStringLiteral("b.") + k.col("note"), f);
    s.sql += QStringLiteral(" order by a.gl_djh desc");
    return s;
}

// An empty field name switches its part off, as entryColumns does with the count.
void bsbyLineColumns(Grid* g, const QString& count, const QString& dj, const QString& sl, const QString& zje)
{
    setSlColumn(g, sl);
    setSlFooter(g, sl);
    if (!dj.isEmpty())
        setJeColumn(g, dj);
    if (!zje.isEmpty()) {
        setJeColumn(g, zje);
        setJeFooter(g, zje);
    }
    if (!count.isEmpty())
        g->setFooterCount(count, QStringLiteral("记录数："));
    // Set on every call in both directions, so a column hidden earlier comes back when gCanSeeCbj
    // allows it.
    for (const QString& f : {dj, zje})
        if (!f.isEmpty())
            g->setColumnVisible(f, gCanSeeCbj);
    // Some lists, such as the detail list, select no color_name, so the field is looked up before
    // its column is touched.
    if (g->sourceColumn(QStringLiteral("color_name")) >= 0)
        g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

} // namespace velko
