/*
 * Turns sheet rows, read by column position, into staging rows with a flag and a message, and from
 * there into goods, auxiliary units or bills of materials. readFile opens one transaction, empties
 * the staging, then either updates the goods row by row or hands each row to stageRow, which asks
 * checkRow for the bills. importStaged later copies the rows flagged 0 without checking them
 * again. Both share the staging tables, m_rows and m_refused, so readFile must have succeeded
 * first. setProduct and setPriceColumn have to come before the read that uses them.
 */
#include "imports/stagedimport.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/params.h"
#include "platform/prompt.h"
#include "platform/textcut.h"

#include <QSet>

namespace velko {

namespace {

// Doubles as the success value of checkRow: stageRow compares the returned message with it, so a
// passing row has to carry exactly this text.
const QString kFine = QStringLiteral("可顺利导入");

// Positions count from 1, as the column lists in the header do. value() yields an empty string
// past the end, so a short row reads as having empty cells instead of failing.
QString at(const QStringList& cells, int pos) { return cells.value(pos - 1).trimmed(); }

bool goodsExists(const QString& code)
{
    return !getSqlValue(QStringLiteral("select id from jxc_goods where g_sn=? limit 1"), {code}).isEmpty();
}

// Text that is no number becomes a typed null, so the staged row shows no price where a 0 would
// look like one read from the sheet.
QVariant numberOrNull(const QString& text)
{
    double v = 0;
    return cellNumber(text, &v) ? QVariant(v) : QVariant(QMetaType::fromType<double>());
}

} // namespace

StagedImport::StagedImport(StagedKind kind) : m_kind(kind) {}

// The column name is pasted into the text of the update in readFile, since SQL cannot bind a name
// as a parameter. That is why only this fixed set passes; anything else throws and leaves
// m_priceColumn as it was.
void StagedImport::setPriceColumn(const QString& column)
{
    static const QSet<QString> allowed = {QStringLiteral("g_sj"),  QStringLiteral("g_jj"),  QStringLiteral("g_sj1"),
                                          QStringLiteral("g_sj2"), QStringLiteral("g_sj3"), QStringLiteral("g_sj4"),
                                          QStringLiteral("g_sj5"), QStringLiteral("g_lsj")};
    if (!allowed.contains(column))
        throw DbError(QStringLiteral("不能导入的单价：") + column);
    m_priceColumn = column;
}

QList<QPair<QString, QString>> StagedImport::priceChoices()
{
    QList<QPair<QString, QString>> c{{QStringLiteral("预设售价"), QStringLiteral("g_sj")},
                                     {QStringLiteral("预设进价"), QStringLiteral("g_jj")}};
    // The caption's digit and the column suffix come from the same i: i = 3 takes the character at
    // index 2, "三", and pairs "三级批发价" with g_sj3.
    if (isParaOn(gCsCs013))
        for (int i = 1; i <= 5; ++i)
            c.append({QStringLiteral("一二三四五").mid(i - 1, 1) + QStringLiteral("级批发价"),
                      QStringLiteral("g_sj") + QString::number(i)});
    if (isParaOn(gCsLsj))
        c.append({QStringLiteral("零售价"), QStringLiteral("g_lsj")});
    return c;
}

// The bills keep their flag in ts_dzl because their ghs_sn already holds the warehouse code; the
// other kinds keep it in ghs_sn.
QString StagedImport::statusField() const
{
    return m_kind == StagedKind::Bom || m_kind == StagedKind::Boms ? QStringLiteral("ts_dzl") : QStringLiteral("ghs_sn");
}

// The outer joins keep rows whose code matches no goods, so a refused row still appears, with an
// empty name. The staging columns change meaning by kind: for prices and shelves the message is in
// t_zp and ts_note holds the sheet's name or shelf, elsewhere ts_note is the message. For Boms,
// dw_name holds the product code, hence the second join to jxc_goods as c.
QString StagedImport::resultSql() const
{
    switch (m_kind) {
    case StagedKind::Price:
    case StagedKind::Shelf:
        return QStringLiteral("select a.id,a.ghs_sn,a.g_sn,b.g_name,a.ts_note,a.ts_dj,a.t_zp from jxc_tempspxf a left outer "
                              "join jxc_goods b on a.g_sn=b.g_sn where %1 order by a.id").arg(ownRows(QStringLiteral("a")));
    case StagedKind::AuxUnit:
        return QStringLiteral("select a.id,a.ghs_sn,a.g_sn,b.g_name,a.dw_name,a.ts_sl,a.g_sptm,a.ts_note from jxc_tempspxf2 a "
                              "left outer join jxc_goods b on a.g_sn=b.g_sn where %1 order by a.id").arg(ownRows(QStringLiteral("a")));
    case StagedKind::Bom:
        return QStringLiteral("select a.id,a.ts_dzl,a.g_sn,b.g_name,a.ts_sl,a.t_ddh,a.ts_note,b.dw_name,b.gg_name,"
                              "b.color_name from jxc_tempspxf a left outer join jxc_goods b on a.g_sn=b.g_sn "
                              "where %1 order by a.id").arg(ownRows(QStringLiteral("a")));
    case StagedKind::Boms:
        return QStringLiteral("select a.id,a.ts_dzl,a.dw_name,c.g_name as gname,a.g_sn,b.g_name,a.ts_sl,a.t_ddh,a.ts_note "
                              "from ((jxc_tempspxf2 a left outer join jxc_goods b on a.g_sn=b.g_sn) left outer join "
                              "jxc_goods c on a.dw_name=c.g_sn) where %1 order by a.id").arg(ownRows(QStringLiteral("a")));
    }
    return {};
}

void StagedImport::loadResult() { m_result.open(resultSql(), ownParams()); }

// An unreadable sheet returns before anything is touched, so the staged rows and counts of an
// earlier pass stay usable. After that point, clearing, checking and writing stand or fall
// together.
bool StagedImport::readFile(const QString& path, const ImportProgress& progress)
{
    SheetData sheet;
    QString error;
    if (!readImportSheet(path, sheet, &error)) {
        prompt().information(kCaptionSystem, error);
        return false;
    }
    m_rows = m_refused = 0;
    m_last.reset();
    int accepted = 0;
    try {
        // Opened before the staging is cleared, so a failure further down also brings back the
        // rows that were there before.
        Transaction tx;
        clearTempSpxf();
        QSqlQuery res = prepareSql(QStringLiteral("insert into jxc_tempspxf (ghs_sn,g_sn,ts_note,ts_dj,t_zp,a_name,a_key) "
                                                  "values (?,?,?,?,?,?,?)"));
        // Prepared once and executed for each accepted row. The staging kinds leave it unprepared,
        // because their rows go through stageRow and never reach it.
        QSqlQuery upd;
        if (m_kind == StagedKind::Price)
            upd = prepareSql(QStringLiteral("update jxc_goods set %1=? where g_sn=?").arg(m_priceColumn));
        else if (m_kind == StagedKind::Shelf)
            upd = prepareSql(QStringLiteral("update jxc_goods set hj_name=? where g_sn=?"));
        const int n = int(sheet.rows.size());
        for (int r = 0; r < n; ++r) {
            // Reports at rows 0, 50, 100 and so on; the call after the commit brings the bar to
            // its end.
            if (progress && r % 50 == 0)
                progress(r, n);
            const QStringList& cells = sheet.rows.at(r);
            ++m_rows;
            if (!writesAtOnce()) {
                stageRow(cells);
                continue;
            }
            const QString code = at(cells, 1);
            const QString value = at(cells, 3);
            // An empty message means the row passes. Unlike checkRow, this chain stops at the
            // first failure, so an unknown code is reported even if the value is wrong too. A
            // price of 0 is accepted; only negative ones are refused.
            QString msg;
            double price = 0;
            if (!goodsExists(code))
                msg = QStringLiteral("商品不存在");
            else if (m_kind == StagedKind::Price) {
                if (value.isEmpty())
                    msg = QStringLiteral("单价不能为空");
                else if (cellBeyondRange(value))
                    msg = QStringLiteral("单价超出范围");
                else if (!cellNumber(value, &price))
                    msg = QStringLiteral("单价必须为数字");
                else if (price < 0)
                    msg = QStringLiteral("单价不能为负数");
            } else if (value.isEmpty()) {
                msg = QStringLiteral("库位不能为空");
            }
            const bool ok = msg.isEmpty();
            if (ok) {
                execPrepared(upd, {m_kind == StagedKind::Price ? QVariant(price) : QVariant(value), code});
                ++accepted;
            }
            // Accepted and refused rows are both recorded, so the list shows the whole sheet. A
            // price cell "abc" is stored as flag 2 with a null ts_dj, and its message goes to
            // t_zp.
            execPrepared(res, {ok ? QStringLiteral("0") : QStringLiteral("2"), code,
                               m_kind == StagedKind::Price ? at(cells, 2) : value,
                               m_kind == StagedKind::Price ? numberOrNull(value) : QVariant(QMetaType::fromType<double>()),
                               ok ? kFine : msg, gOperatorName, copyKey()});
        }
        if (writesAtOnce()) {
            // The list keeps showing the pass; the staging itself is emptied.
            loadResult();
            clearTempSpxf();
        } else {
            loadResult();
        }
        tx.commit();
    } catch (const DbError& e) {
        // The staged rows were rolled back, so a result already loaded would show rows that no
        // longer exist. With m_rows at 0, importStaged declines until a sheet is read again.
        m_rows = m_refused = 0;
        m_result.close();
        showError(ErrorBox::Information, QStringLiteral("导入失败，没有导入任何数据。\r\n\r\n") + e.message(), &e);
        return false;
    }
    if (progress)
        progress(m_rows, m_rows);
    if (writesAtOnce()) {
        // Whatever was not accepted is the difference of the two counts: 10 rows with 7 accepted
        // leave 3 refused.
        ImportCounts c;
        c.total = m_rows;
        c.imported = accepted;
        m_last = c;
        prompt().information(kCaptionSystem, importSummaryText(c, false));
    }
    return true;
}

// Checks one bill row and returns kFine or a message, filling ckSn and qty for the caller to
// store. Every check runs even after a failure: an unknown component with an empty quantity ends
// as "数量不能为空". The Boms sheet has product code and name in front, so its component, quantity and
// warehouse sit two columns further right.
QString StagedImport::checkRow(const QStringList& cells, const QString& product, QString* ckSn, double* qty)
{
    const bool many = m_kind == StagedKind::Boms;
    const QString comp = at(cells, many ? 3 : 1);
    const QString qtyText = at(cells, many ? 5 : 3);
    const QString ck = at(cells, many ? 6 : 4);
    // Each failing check replaces the message of an earlier one.
    QString msg = kFine;
    if (!goodsExists(comp))
        msg = QStringLiteral("配料编号不正确");
    else if (!many && !getSqlValue(QStringLiteral("select id from jxc_plxx where g_sn=? and pl_gsn=? limit 1"),
                                   {product, comp})
                           .isEmpty())
        msg = QStringLiteral("配料信息已存在");
    // Looks among the rows staged so far in this pass, so it must run before stageRow inserts the
    // current row, which would otherwise match itself. Refused rows count as well. Boms compares
    // component and product together, so the same component may appear under different products.
    const bool dup = many ? !getSqlValue(QStringLiteral("select id from jxc_tempspxf2 where ") + ownRows() +
                                             QStringLiteral(" and g_sn=? and dw_name=? limit 1"),
                                         ownParams() << comp << product)
                                 .isEmpty()
                          : !getSqlValue(QStringLiteral("select id from jxc_tempspxf where ") + ownRows() +
                                             QStringLiteral(" and g_sn=? limit 1"),
                                         ownParams() << comp)
                                 .isEmpty();
    // Replaces the message about an existing bill entry, as a repeat inside the sheet is tested
    // later.
    if (dup)
        msg = QStringLiteral("配料信息不能重复");
    *ckSn = getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_name=? order by id"), {ck});
    if (ckSn->isEmpty())
        msg = QStringLiteral("配料仓库不存在");
    *qty = 0;
    // Text that is no number leaves qty at 0 and so falls to the last test below, which reports it
    // as zero or negative, unless the range test catches it first.
    if (!cellNumber(qtyText, qty))
        *qty = 0;
    if (qtyText.isEmpty())
        msg = QStringLiteral("数量不能为空");
    else if (cellBeyondRange(qtyText))
        msg = QStringLiteral("数量超出范围");
    else if (*qty <= 0)
        msg = QStringLiteral("数量不能为零或负数");
    return msg;
}

// Checks one row of a staging kind and always inserts it, good or bad, so the operator sees each
// row with its finding. Bad data never throws here; only a database failure does, and it ends the
// pass in readFile. The lookups come before the insert so that a row is not compared with itself.
void StagedImport::stageRow(const QStringList& cells)
{
    if (m_kind == StagedKind::AuxUnit) {
        const QString code = at(cells, 1), name = at(cells, 2), dw = at(cells, 3), factor = at(cells, 4),
                      sptm = at(cells, 5);
        QString msg = kFine, flag = QStringLiteral("0");
        DataSet g = openQuerySelect(QStringLiteral("select g_name,dw_name from jxc_goods where g_sn=? order by id"), {code});
        if (g.isEmpty()) {
            msg = QStringLiteral("商品不存在");
            flag = QStringLiteral("2");
        }
        if (g.isEmpty() || g.text(QStringLiteral("g_name")) != name) {
            msg = QStringLiteral("商品名称和编号不一致");
            flag = QStringLiteral("1");
        }
        double f = 0;
        // Kept apart from f because f alone cannot tell a cell of "0" from text that is no number;
        // the insert below stores null for the latter.
        const bool isNumber = cellNumber(factor, &f);
        if (factor.isEmpty() || factor == QLatin1String("0") || factor == QLatin1String("1")) {
            msg = QStringLiteral("转换系数不能为0或1");
            flag = QStringLiteral("2");
        }
        // Each later finding replaces an earlier one: "0" ends as zero or below.
        if (!factor.isEmpty() && cellBeyondRange(factor)) {
            msg = QStringLiteral("转换系数超出范围");
            flag = QStringLiteral("2");
        } else if (!factor.isEmpty() && !isNumber) {
            // A factor that is no number refuses its row; the pass goes on.
            msg = QStringLiteral("转换系数必须为数字");
            flag = QStringLiteral("2");
        } else if (!factor.isEmpty() && f <= 0) {
            msg = QStringLiteral("转换系数不能为零或负数");
            flag = QStringLiteral("2");
        }
        // A barcode has to be new among goods, auxiliary units and extra barcodes, and also among
        // the rows staged before this one. An empty barcode skips the test, so several rows may go
        // without one.
        if (!sptm.isEmpty() &&
            (!getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sptm=? union select g_sptm from jxc_goodsdw "
                                         "where g_sptm=? union select g_sptm from jxc_goodstm where g_sptm=?"),
                          {sptm, sptm, sptm})
                  .isEmpty() ||
             !getSqlValue(QStringLiteral("select id from jxc_tempspxf2 where ") + ownRows() +
                              QStringLiteral(" and g_sptm=? limit 1"),
                          ownParams() << sptm)
                  .isEmpty())) {
            msg = QStringLiteral("商品条码已存在");
            flag = QStringLiteral("2");
        }
        // The goods' own unit cannot also be an auxiliary one. With a base unit "个", a row adding
        // "个" is refused, while "箱" goes on to the test against existing and staged units.
        if (!g.isEmpty() && g.text(QStringLiteral("dw_name")) == dw) {
            msg = QStringLiteral("单位不能重复");
            flag = QStringLiteral("2");
        } else if (!dw.isEmpty() &&
                   (!getSqlValue(QStringLiteral("select id from jxc_goodsdw where g_sn=? and dw_name=? limit 1"), {code, dw})
                         .isEmpty() ||
                    !getSqlValue(QStringLiteral("select id from jxc_tempspxf2 where ") + ownRows() +
                                     QStringLiteral(" and g_sn=? and dw_name=? limit 1"),
                                 ownParams() << code << dw)
                         .isEmpty())) {
            // A unit the goods has already (or that an earlier row adds) is not added twice.
            msg = QStringLiteral("该辅助单位已存在");
            flag = QStringLiteral("2");
        }
        // Warnings count here as well as refusals, because importStaged copies only rows flagged
        // '0' and works out its imported count from this number.
        if (flag != QLatin1String("0"))
            ++m_refused;
        execSql(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_sl,ts_note,ghs_sn,a_name,a_key,dw_name,g_sptm) values "
                               "(?,?,?,?,?,?,?,?)"),
                {code, isNumber ? QVariant(f) : QVariant(QMetaType::fromType<double>()), msg, flag, gOperatorName,
                 copyKey(), dw, sptm});
        // A unit name not yet in jxc_dw is added while reading, whatever the row's flag, and is
        // committed with the pass, not with importStaged.
        if (!dw.isEmpty() && getSqlValue(QStringLiteral("select dw_name from jxc_dw where dw_name=? limit 1"), {dw}).isEmpty())
            execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values (?,?)"),
                    {getNewSN(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn")), dw});
        return;
    }
    const bool many = m_kind == StagedKind::Boms;
    // Bom sheets carry no product column, so every row belongs to the one given through
    // setProduct.
    const QString product = many ? at(cells, 1) : m_product;
    QString ckSn;
    double qty = 0;
    const QString msg = checkRow(cells, product, &ckSn, &qty);
    const bool ok = msg == kFine;
    if (!ok)
        ++m_refused;
    const QString qtyText = at(cells, many ? 5 : 3);
    // An empty quantity is stored as null and text that is no number as 0, so the list still tells
    // the two apart.
    const QVariant qtyValue = qtyText.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(qty);
    const QString comp = at(cells, many ? 3 : 1);
    // Only the stored text is cut. checkRow has looked the warehouse up by its full name, and the
    // import uses the code in ghs_sn, so a cut name cannot change the warehouse.
    const QString ckName = cutText(at(cells, many ? 6 : 4), 32);
    const QString note = cutText(at(cells, many ? 7 : 5), 64);
    if (many) {
        // The columns are borrowed: g_sn is the component, dw_name the product, t_ph the note and
        // t_ddh the warehouse name. resultSql and importStaged read them back in the same roles.
        execSql(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_sl,ts_dzl,ghs_sn,ts_note,a_name,a_key,t_ph,t_ddh,"
                               "dw_name) values (?,?,?,?,?,?,?,?,?,?)"),
                {comp, qtyValue, ok ? 0 : 2, ckSn, msg, gOperatorName, copyKey(), note, ckName, product});
        execSql(QStringLiteral("update jxc_goods set g_tssp=1 where g_sn=?"), {product});
    } else {
        execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_sl,ts_dzl,ghs_sn,ts_note,a_name,a_key,t_ph,t_ddh) "
                               "values (?,?,?,?,?,?,?,?,?)"),
                {comp, qtyValue, ok ? 0 : 2, ckSn, msg, gOperatorName, copyKey(), note, ckName});
    }
}

// Relies on the flags set while reading. On a database failure the staged rows and the counts both
// stay, so the import can be tried again without reading the sheet anew.
bool StagedImport::importStaged()
{
    if (m_rows == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("模板中没有数据，不能进行导入操作！"));
        return false;
    }
    try {
        Transaction tx;
        if (m_kind == StagedKind::AuxUnit) {
            // Fetched before the staging is cleared; the codes are needed after the insert to
            // bring each goods up to date.
            DataSet codes = openQuerySelect(
                QStringLiteral("select g_sn from jxc_tempspxf2 where ") + ownRows() +
                    QStringLiteral(" and ghs_sn='0' order by id"),
                ownParams());
            // The new unit's prices are the goods' own multiplied by the factor: a selling price
            // of 2.5 and a factor of 12 give 30. The multiplication happens once, here, so later
            // price changes of the goods are not carried over by this statement.
            execSql(QStringLiteral(
                        "insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_lsj,"
                        "g_scjj,g_cbj,g_pjjj) select a.g_sn,a.dw_name,a.g_sptm,a.ts_sl,b.g_jj*a.ts_sl,b.g_sj*a.ts_sl,"
                        "b.g_sj1*a.ts_sl,b.g_sj2*a.ts_sl,b.g_sj3*a.ts_sl,b.g_sj4*a.ts_sl,b.g_sj5*a.ts_sl,b.g_lsj*a.ts_sl,"
                        "b.g_scjj*a.ts_sl,b.g_cbj*a.ts_sl,b.g_pjjj*a.ts_sl from jxc_tempspxf2 a,jxc_goods b where "
                        "a.g_sn=b.g_sn and a.ghs_sn='0' and ") +
                        ownRows(QStringLiteral("a")) + QStringLiteral(" order by a.id"),
                    ownParams());
            // A goods may bring several units in one sheet, yet setGoodsDw2 needs to run just once
            // for it, and after all its units are inserted.
            QSet<QString> done;
            for (int r = 0; r < codes.rowCount(); ++r) {
                const QString c = codes.textAt(r, 0);
                if (!done.contains(c)) {
                    setGoodsDw2(c);
                    done.insert(c);
                }
            }
        } else if (m_kind == StagedKind::Bom) {
            // The product's placeholder stands in the select list, ahead of those from ownRows, so
            // m_product has to be the first parameter.
            execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,ck_sn,pl_note,pl_flag) select ?,g_sn,ts_sl,"
                                   "ghs_sn,t_ph,'1' from jxc_tempspxf where ts_dzl=0 and ") +
                        ownRows() + QStringLiteral(" order by id"),
                    SqlParams{m_product} + ownParams());
        } else if (m_kind == StagedKind::Boms) {
            execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,ck_sn,pl_note,pl_flag) select dw_name,g_sn,"
                                   "ts_sl,ghs_sn,t_ph,'1' from jxc_tempspxf2 where ts_dzl=0 and ") +
                        ownRows() + QStringLiteral(" order by id"),
                    ownParams());
        }
        // Cleared inside the same transaction, so rows leave the staging only if their copies are
        // kept.
        clearTempSpxf();
        tx.commit();
    } catch (const DbError& e) {
        showError(ErrorBox::Information, QStringLiteral("导入失败，没有导入任何数据。\r\n\r\n") + e.message(), &e);
        return false;
    }
    // With 10 rows read and 3 not fit, 7 are reported as imported.
    ImportCounts c;
    c.total = m_rows;
    c.imported = m_rows - m_refused;
    m_last = c;
    prompt().information(kCaptionSystem, importSummaryText(c, false));
    // Comes after m_last is filled, since it zeroes the counts used for it. A second call then
    // stops at the check for no rows instead of reporting an import again.
    reset();
    return true;
}

} // namespace velko
