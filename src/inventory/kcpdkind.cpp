/*
 * Describes the stocktake to the document frame and holds the SQL behind it: how lines are
 * entered, how a count is corrected, which lists are read and how pending documents are approved.
 * Lines come from a scanned code, from goods staged in jxc_tempspxf, or from a sheet staged in
 * jxc_tempspxf2, and end in jxc_kcpdsp with count, book quantity and cost side by side. The amount
 * is the count minus the book, at that cost. The description is assembled once, at the first
 * kcpdKind() call; the functions stored in it run later, when the frame calls them.
 */
#include "inventory/kcpdkind.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/rowupdate.h"
#include "core/safestr.h"
#include "core/formats.h"
#include "docframe/docentry.h"
#include "docframe/lineimport.h"
#include "docframe/linewrite.h"
#include "docframe/stockkind.h"
#include "inventory/goodscolumns.h"
#include "inventory/stockparts.h"
#include "platform/prompt.h"
#include "posting/faststmt.h"
#include "posting/postkcpd.h"
#include "posting/stockquery.h"
#include "posting/uncheck.h"
#include "platform/textcut.h"

namespace velko {

namespace {

QString stocktakeSaveRefusal(const doc::DocEntry& e)
{
    const doc::DocHeader& h = e.header;
    if (!e.hasLines())
        return QStringLiteral("单据中没有业务发生，不能保存！");
    // Both later tests are strict against the last second of the stocktake's day: business at
    // 15:00 of that day passes, business at 00:00:00 of the next day refuses the save.
    const QString endOfDay = h.date + QStringLiteral(" 23:59:59");
    if (!getSqlValue(QStringLiteral("select pd_rq from jxc_kcpd where ck_sn=? and pd_rq>? order by id limit 1"),
                     {h.ckSn, endOfDay})
             .isEmpty())
        return QStringLiteral("在【") + h.date + QStringLiteral("】日期之后已有盘点单，不能再次盘点！");
    if (!getSqlValue(QStringLiteral("select gl_kdrq from jxc_goodslist where ck_sn=? and gl_kdrq>? and g_sn in "
                                    "(select distinct g_sn from jxc_kcpdsp where gl_djh=?) order by id limit 1"),
                     {h.ckSn, endOfDay, e.djh()})
             .isEmpty())
        return QStringLiteral("在【") + h.date + QStringLiteral("】日期之后盘点的商品已发生业务，不能盘点！");
    if (h.uSn.isEmpty() || h.uName.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (h.ckSn.isEmpty() || h.ckName.isEmpty())
        return QStringLiteral("请选择盘点仓库！");
    return {};
}

// A scanned goods is counted at its book quantity and the warehouse's cost.
bool kcpdScannedLine(doc::DocEntry& e, doc::LineValues& v)
{
    // When a goods has several stock rows in the warehouse the lowest id is used. The picker's
    // defaults and kcpdWriteCount order the same way, so the three read quantity and cost from the
    // same row.
    const DataSet kc = openQuerySelect(
        QStringLiteral("select kc_sl,kc_cbj,kc_zsl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
        {v.gSn, e.header.ckSn});
    v.sl = kc.number(QStringLiteral("kc_sl"));
    v.zsl = kc.number(QStringLiteral("kc_zsl"));
    v.dj = kc.number(QStringLiteral("kc_cbj"));
    return true;
}

// The count starts at the book: no difference, no amount.
qint64 kcpdInsertScanned(doc::DocEntry& e, const doc::LineValues& v)
{
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,kc_zsl,pd_dj,pd_zje,a_name,a_key) "
                           "values (?,?,?,?,?,?,0,?,?)"),
            SqlParams{e.djh(), v.gSn, v.sl, v.sl, v.zsl, v.dj} + ownParams());
    return lastInsertId();
}

// The count sheet: counted quantity in the first column, goods code in the
// second. Every row is staged with its verdict (ghs_sn "0" or "2"); one
// line per goods, also against the lines already on the stocktake. What the
// rows need is read in a few statements whatever the sheet's length: the
// goods, the codes staged or listed already, the warehouse's stock rows.
int stageCountRows(const QVector<QStringList>& rows, const doc::ImportContext& ctx)
{
    QVariantList codes;
    QSet<QString> listed;
    for (const QStringList& r : rows)
        if (const QString code = r.value(1); !listed.contains(codeKey(code))) {
            listed.insert(codeKey(code));
            codes << code;
        }
    QSet<QString> known, taken;
    selectByList(QStringLiteral("select g_sn from jxc_goods where %1"), QStringLiteral("g_sn"), ListOf::Codes, {},
                 codes, [&](FastStmt& q) { known.insert(codeKey(q.text(0))); });
    const auto take = [&](FastStmt& q) { taken.insert(codeKey(q.text(0))); };
    selectByList(QStringLiteral("select g_sn from jxc_tempspxf2 where ") + ownRows() + QStringLiteral(" and %1"),
                 QStringLiteral("g_sn"), ListOf::Codes, ownParams(), codes, take);
    selectByList(QStringLiteral("select g_sn from jxc_kcpdsp where gl_djh=? and %1"), QStringLiteral("g_sn"),
                 ListOf::Codes, {ctx.djh}, codes, take);
    // slNull keeps a stock row without a quantity apart from one with quantity 0: the first is
    // refused below, the second can be counted.
    struct Book {
        double sl, cbj, zsl;
        bool slNull;
    };
    QHash<QString, Book> book; // the first stock row of each goods in the warehouse
    selectByList(QStringLiteral("select g_sn,kc_sl,kc_cbj,kc_zsl from jxc_kcsp where ck_sn=? and %1 order by id"),
                 QStringLiteral("g_sn"), ListOf::Codes, {ctx.ckSn}, codes, [&](FastStmt& q) {
                     const QString k = codeKey(q.text(0));
                     // Rows arrive in id order, so keeping the first one agrees with the "order by
                     // id limit 1" of the single lookups.
                     if (!book.contains(k))
                         book.insert(k, {q.num(1), q.num(2), q.num(3), q.isNull(1)});
                 });

    int refused = 0;
    std::vector<std::vector<QVariant>> staged;
    staged.reserve(size_t(rows.size()));
    for (const QStringList& r : rows) {
        const QString qtyText = r.value(0), code = r.value(1), key = codeKey(code);
        int status = 0;
        QString note = QStringLiteral("可顺利导入");
        // Each call overwrites the note, so the last failing test is the one reported. A row with
        // the text "abc" and an unknown code first gets the number refusal and ends with the one
        // about the code.
        auto refuse = [&](const char* why) {
            status = 2;
            note = QString::fromUtf8(why);
        };
        double qty = 0;
        const SheetNumber count = sheetNumber(qtyText, &qty);
        const bool number = count == SheetNumber::InRange;
        const auto kc = book.constFind(key);
        const bool stocked = kc != book.cend();
        // The order matters: qty is compared only once it is known to be a number in range, and a
        // negative count is refused before the amount is worked out. With count 12, book 10 and
        // cost 3.5 the amount tested is (12 - 10) × 3.5 = 7.
        if (qtyText.isEmpty())
            refuse("数量不能为空");
        else if (count == SheetNumber::None)
            refuse("数量不是有效的数字");
        else if (!number)
            refuse("数量超出范围");
        else if (qty < 0)
            refuse("数量不能为负数");
        // The line's amount is the difference to the book at its cost.
        else if (stocked && !amountInRange((qty - kc->sl) * kc->cbj))
            refuse("盘点金额超出范围");
        const bool isKnown = !code.isEmpty() && known.contains(key);
        if (!isKnown)
            refuse("商品编号不正确");
        // A code no goods has stays reported as such.
        if (isKnown && taken.contains(key))
            refuse("商品不能重复盘点");
        // This test comes last and so overrides the duplicate note: without a stock row, or with
        // one lacking a quantity, there is no book to compare with.
        if (isKnown && (!stocked || kc->slNull))
            refuse("当前仓库中不存在该商品");
        // The code is taken even when this row was refused. With -1 and then 5 for the same goods,
        // the first row is refused for its sign and the second as a duplicate.
        taken.insert(key);
        refused += status == 2;
        // The values follow the column list of insertRows below, position by position. Here ts_dj
        // holds the cost, ts_sl the count, ts_zje the book quantity and ts_je kc_zsl. A text that
        // gives no number in range is stored as NULL, not as 0, and a goods without a stock row
        // gets zeros for cost and book.
        staged.push_back({code, stocked ? kc->cbj : 0.0,
                          qtyText.isEmpty() || !number ? QVariant(QMetaType::fromType<double>()) : QVariant(qty),
                          stocked ? kc->sl : 0.0, 1, note, QString::number(status), gOperatorName, copyKey(),
                          stocked ? kc->zsl : 0.0});
    }
    insertRows(QStringLiteral("jxc_tempspxf2"),
               {QStringLiteral("g_sn"), QStringLiteral("ts_dj"), QStringLiteral("ts_sl"), QStringLiteral("ts_zje"),
                QStringLiteral("ts_dzl"), QStringLiteral("ts_note"), QStringLiteral("ghs_sn"), QStringLiteral("a_name"),
                QLatin1String(kCopyKeyColumn), QStringLiteral("ts_je")},
               staged);
    return refused;
}

// Copies the operator's own accepted rows to the stocktake. Goods already on the number are
// excluded again here because lines may have been added since the sheet was staged.
int insertCountLines(const doc::ImportContext& ctx)
{
    // The parameters follow the text: the number for the select, the operator's own values for
    // ownRows(), the number again for the subquery. The amount is rounded in the database with the
    // total decimals; a count of 8 against a book of 10 at cost 2.5 gives (8 - 10) × 2.5 = -5.
    return execSqlRows(
        QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name,a_key,pd_dj,pd_zje,kc_zsl) select ?,g_sn,"
                       "ts_sl,ts_zje,a_name,a_key,ts_dj,roundrule((ts_sl-ts_zje)*ts_dj,%1),ts_je from jxc_tempspxf2 "
                       "where ghs_sn='0' and %2 and g_sn not in (select g_sn from jxc_kcpdsp where gl_djh=?) order by id")
            .arg(QString::number(totalDecimals()), ownRows()),
        SqlParams{ctx.djh} + ownParams() + SqlParams{ctx.djh});
}

doc::DocKind makeStocktakeKind()
{
    doc::DocKind k = doc::stockKind(stockKindId(QStringLiteral("PD")));
    k.pickerCaption = QStringLiteral("盘点商品添加");
    k.editorCaption = QStringLiteral("盘点商品设置");
    // The window: the stock pieces with the date first, a barcode panel
    // that always counts up, no pop-up menu, a print that previews.
    k.pieces.dateFirst = true;
    k.pieces.barcodeNoDuplicate = false;
    k.pieces.lineMenu = false;
    k.pieces.printMenu = false;
    k.texts = {{QStringLiteral("entryTab"), QStringLiteral("库存盘点单")},
               {QStringLiteral("btnAddOld"), QStringLiteral("产品添加(F2)")}};
    // The head is not saved yet: the window's header stands in for it.
    k.entryPrintVars = [](const doc::DocEntry& e) {
        return QHash<QString, QString>{{QStringLiteral("ckName"), e.header.ckName},
                                       {QStringLiteral("jhDate"), e.header.date},
                                       {QStringLiteral("Note"), e.header.note}};
    };
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("单据"), QStringLiteral("待审核"), QStringLiteral("单据"));
    k.logPending = QStringLiteral("增加库存盘点单");
    k.templateFile = [] { return QStringLiteral("kcpdd.fr3"); };
    k.post = postKcpd;
    k.unCheck = unCheckKcpd;
    k.saveRefusal = stocktakeSaveRefusal;
    // Totals of every operator's lines under the number; the note made safe.
    k.headRow = [](doc::HeadRow& row, const doc::DocHeader& h) {
        const QString djh = row.value(0).second.toString();
        const DataSet t = openQuerySelect(
            QStringLiteral("select sum(pd_sl) as pdsl,sum(kc_sl) as kcsl from jxc_kcpdsp where gl_djh=?"), {djh});
        for (auto& [c, v] : row)
            if (c == QLatin1String("pd_note"))
                v = cutText(getSafeStr(h.note.trimmed()), 100);
        row << qMakePair(QStringLiteral("pd_sl"), QVariant(t.number(QStringLiteral("pdsl"))))
            << qMakePair(QStringLiteral("kc_sl"), QVariant(t.number(QStringLiteral("kcsl"))));
    };
    // The count is compared again at approval; the book total is not: the
    // posting brings the lines' books up to date and leaves the head's.
    k.headQuantities = {{QStringLiteral("pd_sl"), QStringLiteral("pd_sl")}};
    // By goods code or barcode; one line per goods on the number, whoever entered it.
    k.barcode.cutAtComma = true;
    // A code can be one goods' number and another's barcode; the ordering then makes the choice
    // fixed, with the lowest goods code first.
    k.barcode.goods = [](const doc::DocEntry&, const QString& code) {
        return getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sn=? or g_sptm=? order by g_sn"),
                           {code, code});
    };
    k.barcode.oneLinePerGoods = true;
    k.barcode.duplicateText = QStringLiteral("该商品已经存在，不能重复盘点！");
    k.barcode.line = kcpdScannedLine;
    k.barcode.countsUp = false;
    k.barcode.insert = kcpdInsertScanned;
    // The picker stages the book as the count at the warehouse's cost; one line per goods.
    k.pickerRefusesDuplicate = true;
    k.deleteLineByGoods = true;
    k.staging.table = QStringLiteral("jxc_tempspxf");
    k.staging.newestFirst = true;
    // The quantity argument is ignored: count and book both start at kc_sl, hence the amount 0. In
    // this table ts_dj holds the book and ts_dzl the cost, unlike the sheet's jxc_tempspxf2, where
    // ts_dj is the cost and ts_zje the book. The two layouts must not be mixed.
    k.staging.defaults = [](const QString& gSn, double, const QString& ckSn, const doc::DocHeader&) {
        const DataSet kc = openQuerySelect(
            QStringLiteral("select kc_sl,kc_cbj,kc_zsl from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
            {gSn, ckSn});
        const double book = kc.number(QStringLiteral("kc_sl"));
        return doc::HeadRow{{QStringLiteral("ts_dj"), book},
                            {QStringLiteral("ts_sl"), book},
                            {QStringLiteral("ts_dzl"), kc.number(QStringLiteral("kc_cbj"))},
                            {QStringLiteral("ts_zje"), 0},
                            {QStringLiteral("ts_je"), kc.number(QStringLiteral("kc_zsl"))}};
    };
    // Each pair names the line's column first and the staged column second. It is the counterpart
    // of the defaults above; changing the use of a staged column there needs the same change here.
    k.staging.copy = [] {
        return QVector<QPair<QString, QString>>{{QStringLiteral("pd_sl"), QStringLiteral("ts_sl")},
                                                {QStringLiteral("kc_sl"), QStringLiteral("ts_dj")},
                                                {QStringLiteral("kc_zsl"), QStringLiteral("ts_je")},
                                                {QStringLiteral("pd_dj"), QStringLiteral("ts_dzl")},
                                                {QStringLiteral("pd_zje"), QStringLiteral("ts_zje")}};
    };
    k.staging.columns =
        goodsColumns({{QStringLiteral("ts_dj"), QStringLiteral("库存数量")}, {QStringLiteral("ts_sl"), QStringLiteral("盘点数量")}});
    k.lineImport.caption = QStringLiteral("盘点数据导入");
    k.lineImport.menuText = QStringLiteral("盘点数据导入");
    k.lineImport.templateFile = QStringLiteral("库存盘点模板.xlsx");
    // Quantity first, code second: stageCountRows reads the cells by these positions, not by
    // heading.
    k.lineImport.templateHeadings = {QStringLiteral("盘点数量"), QStringLiteral("商品编号")};
    k.lineImport.templateSample = {10, QStringLiteral("00000001")};
    k.lineImport.statusColumn = QStringLiteral("ghs_sn");
    k.lineImport.stageRows = stageCountRows;
    k.lineImport.insertLines = insertCountLines;
    // Business of a listed goods after the stocktake refuses its approval.
    k.approveCheck = [](const QString& djh) {
        const DataSet h =
            openQuerySelect(QStringLiteral("select pd_rq,ck_sn from jxc_kcpd where gl_djh=? order by id"), {djh});
        const QString m = getPdMsg(djh, h.text(QStringLiteral("pd_rq")), h.text(QStringLiteral("ck_sn")));
        if (m.isEmpty())
            return true;
        tellAfterOperation(m); // asked within the approval's operation
        return false;
    };
    return k;
}

QString likeKey(const QString& typed) { return likeEscaped(getSafeStr(typed.trimmed()).toUpper()); }

// Limits a list to the warehouses bound to the operator. It adds one parameter together with the
// text, so it has to be called where its placeholder stands in the statement; without a binding
// the text is empty and no parameter is added.
QString binding(const QString& alias, SqlParams& p)
{
    if (!stockWarehouseBound())
        return {};
    p << likeEscaped(gOperatorSn);
    return QStringLiteral(" and ") + alias + QStringLiteral(".ck_asn like ?") + QLatin1String(kLikeEscape) + QLatin1Char(' ');
}

} // namespace

// Negative when less was counted than booked: cost 4, counted 7, book 9 gives -8 before rounding.
double kcpdAmount(double cost, double counted, double book) { return doc::storedAmount(cost * (counted - book)); }

QString kcpdWriteCount(qint64 id, double counted, const QString& ckSn, bool pending)
{
    if (!amountInRange(counted))
        return amountRangeRefusal();
    if (counted < 0)
        return QStringLiteral("数量不能为负数！");
    Transaction tx;
    const DataSet line =
        openQuerySelect(QStringLiteral("select gl_djh,g_sn,kc_sl from jxc_kcpdsp where id=?"), {id});
    if (line.isEmpty())
        return QStringLiteral("该商品已被删除！");
    const QString djh = line.text(QStringLiteral("gl_djh"));
    // Under the document's lock: still pending, the line still one of its own.
    if (pending)
        if (const QString r = doc::lockPending(kcpdKind(), djh, id); !r.isEmpty())
            return r;
    const double cost = getSqlNumber(
        QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
        {line.text(QStringLiteral("g_sn")), ckSn});
    const double amount = kcpdAmount(cost, counted, line.number(QStringLiteral("kc_sl")));
    if (!amountInRange(amount))
        return lineAmountRefusal();
    // The text has no where clause yet; doc::updateLine() takes the id and the pending flag to
    // complete it.
    QString sql = QStringLiteral("update jxc_kcpdsp set pd_sl=?,pd_dj=?,pd_zje=?");
    SqlParams p{counted, cost, amount};
    doc::updateLine(sql, p, id, pending);
    // Done within the transaction, so head totals and line change together. An unsaved stocktake
    // has no head yet; headRow sums its lines when it is saved.
    if (pending)
        kcpdUpdateTotals(djh);
    tx.commit();
    return {};
}

// Both sums fall back to 0 when no line is left, where sum() gives NULL. The test on pd_status
// leaves an approved head unchanged. Counts of 3 and 5 give a pd_sl of 8.
void kcpdUpdateTotals(const QString& djh)
{
    execSql(QStringLiteral("update jxc_kcpd set pd_sl=coalesce((select sum(pd_sl) from jxc_kcpdsp where gl_djh=?),0),"
                           "kc_sl=coalesce((select sum(kc_sl) from jxc_kcpdsp where gl_djh=?),0) where gl_djh=? and "
                           "pd_status=0"),
            {djh, djh, djh});
}

// The parameters are added in the order of the text: the warehouse binding if there is one, then
// the key. A head whose warehouse is missing from jxc_ckxx drops out of the join.
doc::BoundSql kcpdPendingSql(const QString& key)
{
    doc::BoundSql b;
    b.sql = QStringLiteral("select a.*,a.pd_sl-a.kc_sl as cysl,b.ck_name from jxc_kcpd a,jxc_ckxx b where "
                           "a.ck_sn=b.ck_sn and a.pd_status=0 ");
    b.sql += binding(QStringLiteral("b"), b.params);
    b.sql += QStringLiteral(" and upper(a.gl_djh) like ?") + QLatin1String(kLikeEscape) + QStringLiteral(" order by a.gl_djh");
    b.params << likeKey(key);
    return b;
}

doc::BoundSql kcpdLinesSql(const QString& djh)
{
    return linesWithGoods(QStringLiteral("jxc_kcpdsp"),
                          QStringLiteral("b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl"), djh, true);
}

doc::BoundSql kcpdDocTableSql(const QDate& from, const QDate& to, const QString& key)
{
    doc::BoundSql b;
    b.sql = QStringLiteral("select a.*,a.pd_sl-a.kc_sl as cysl,b.ck_name from jxc_kcpd a,jxc_ckxx b where "
                           "a.ck_sn=b.ck_sn and a.pd_status=1 ");
    b.sql += binding(QStringLiteral("b"), b.params);
    b.sql += QStringLiteral(" and a.pd_rq>=? and a.pd_rq<=? and upper(a.gl_djh) like ?") + QLatin1String(kLikeEscape) +
             QStringLiteral(" order by a.gl_djh desc");
    b.params << doc::periodFrom(from) << doc::periodTo(to) << likeKey(key);
    return b;
}

doc::BoundSql kcpdDetailSql(const QDate& from, const QDate& to, const QString& key)
{
    doc::BoundSql b;
    b.sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl,c.pd_rq,"
                           "c.pd_checker,c.pd_chkrq,d.ck_name from jxc_kcpdsp a,jxc_goods b,jxc_kcpd c,jxc_ckxx d "
                           "where a.gl_djh=c.gl_djh and a.g_sn=b.g_sn and c.ck_sn=d.ck_sn and c.pd_status=1 ");
    b.sql += binding(QStringLiteral("d"), b.params);
    b.sql += QStringLiteral(" and c.pd_rq>=? and c.pd_rq<=? ");
    b.params << doc::periodFrom(from) << doc::periodTo(to);
    const QString k = getSafeStr(key.trimmed());
    // An empty key adds no condition. likeAnyOf() adds its parameters to b.params itself, so the
    // dates must be there before it.
    if (!k.isEmpty())
        b.sql += QStringLiteral(" and ") +
                 likeAnyOf({QStringLiteral("b.g_sn"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_name")}, k, b.params);
    b.sql += QStringLiteral(" order by a.gl_djh desc,a.id");
    return b;
}

QString kcpdApproveAll(doc::DocEntry& entry, const QStringList& numbers)
{
    QString collected;
    for (const QString& n : numbers) {
        // A number approved or removed since the list was read finds no row and is skipped without
        // a message.
        const DataSet h = openQuerySelect(
            QStringLiteral("select pd_rq,ck_sn from jxc_kcpd where gl_djh=? and pd_status=0 order by id"), {n});
        if (h.isEmpty())
            continue;
        // The same test as approveCheck, made first so that the refusal is collected instead of
        // shown for one document after another.
        const QString m = getPdMsg(n, h.text(QStringLiteral("pd_rq")), h.text(QStringLiteral("ck_sn")));
        if (!m.isEmpty()) {
            collected += m;
            continue;
        }
        entry.checkDj(n);
        // The server cannot be reached: the rest is not tried one by one.
        if (entry.lostConnection())
            break;
    }
    return collected;
}

const doc::DocKind& kcpdKind()
{
    // Built at first use and kept, so references to it stay valid. makeStocktakeKind() must not
    // call kcpdKind(): entering the initialisation of a local static again from within itself is
    // undefined.
    static const doc::DocKind k = makeStocktakeKind();
    return k;
}

} // namespace velko
