/*
 * Imports goods, customers or suppliers from a workbook whose columns are mapped to fields.
 * openFile keeps the sheet in memory and writes one mapping row per column; fieldMap turns those
 * into column numbers; offerRows lists the sheet rows that have a name; run walks the sheet again
 * and writes the ticked ones through GoodsWriter or writeParty. Mapping and offered rows lie in
 * work tables, narrowed by ownRows and ownParams. run pairs offered rows with sheet rows by
 * position, so after a new file or a changed key column offerRows has to run again first.
 */
#include "imports/mapimport.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/pinyin.h"
#include "masterdata/goods.h"
#include "masterdata/party_service.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "posting/ledger.h"
#include "platform/textcut.h"

namespace velko {

namespace {

// Doubles as the success flag: run compares the returned status with this text, so the writers
// must return exactly this constant for a written row.
const QString kGoodsOk = QStringLiteral("导入成功");

// The next code after `code`, same width ("00010009" -> "00010010"); empty
// when it is no number.
QString plusOne(const QString& code)
{
    bool ok = false;
    const qlonglong n = code.toLongLong(&ok);
    if (!ok || n < 0)
        return {};
    // rightJustified pads but does not cut, so "9999" becomes "10000", one digit wider.
    // GoodsWriter tests the size before it keeps such a code.
    return QString::number(n + 1).rightJustified(code.size(), QLatin1Char('0'));
}

// Names of a dictionary, without letter case, to add the missing ones.
class Dictionary {
public:
    // Table and column names go straight into the SQL text and so must be constants of the
    // program; the names themselves are bound. The table is read once, and add keeps the set in
    // step afterwards.
    Dictionary(const char* table, const char* snCol, const char* nameCol)
        : m_table(QLatin1String(table)), m_sn(QLatin1String(snCol)), m_name(QLatin1String(nameCol))
    {
        DataSet ds = openQuerySelect(QStringLiteral("select %1 from %2").arg(m_name, m_table));
        for (int r = 0; r < ds.rowCount(); ++r)
            m_names.insert(ds.textAt(r, 0).toLower());
    }
    void add(const QString& name)
    {
        // With "Kg" in the table "kg" is not added again. The spelling that came first stays in
        // the dictionary, while the goods row keeps its own.
        if (name.isEmpty() || m_names.contains(name.toLower()))
            return;
        execSql(QStringLiteral("insert into %1 (%2,%3) values (?,?)").arg(m_table, m_sn, m_name),
                {getNewSN(m_table, m_sn), name});
        m_names.insert(name.toLower());
    }

private:
    QString m_table, m_sn, m_name;
    QSet<QString> m_names;
};

QVariant numOrNull(bool mapped, const QString& text)
{
    if (!mapped)
        return QVariant(QMetaType::fromType<double>());
    return text.isEmpty() ? 0.0 : text.toDouble();
}

} // namespace

QString importFieldCaption(const QString& table, const QString& fieldId)
{
    return getSqlValue(QStringLiteral("select i_fieldname from jxc_import where i_tablename=? and i_fieldid=? order by id"),
                       {table, fieldId});
}

MapImport::MapImport(MapKind kind) : m_kind(kind) {}

QString MapImport::table() const
{
    switch (m_kind) {
    case MapKind::Goods: return QStringLiteral("jxc_goods");
    case MapKind::Customer: return QStringLiteral("jxc_khxx");
    case MapKind::Supplier: return QStringLiteral("jxc_ghsxx");
    }
    return {};
}

// These names are lower case because fieldMap lowers its keys; any other spelling would not be
// found there and no row would be offered.
QString MapImport::keyField() const
{
    switch (m_kind) {
    case MapKind::Goods: return QStringLiteral("g_name");
    case MapKind::Customer: return QStringLiteral("kh_name");
    case MapKind::Supplier: return QStringLiteral("ghs_name");
    }
    return {};
}

void MapImport::clearMapping() { clearOwnRows(QStringLiteral("jxc_importchk")); }

// One transaction for both work tables, so a mapping is not lost while its offered rows remain, or
// the other way round.
void MapImport::clearAll()
{
    Transaction tx;
    clearMapping();
    clearOwnRows(QStringLiteral("jxc_importdata"));
    tx.commit();
}

// Returns the error text, empty on success. A file that cannot be read returns before m_path and
// m_sheet change, so the sheet opened earlier and its mapping stay usable.
QString MapImport::openFile(const QString& path)
{
    SheetData sheet;
    QString error;
    if (!readImportSheet(path, sheet, &error))
        return error;
    m_path = path;
    m_sheet = sheet;
    Transaction tx;
    // The goods wizard maps afresh for every file; the party wizards add the
    // columns of a further file behind the earlier ones.
    if (m_kind == MapKind::Goods)
        clearMapping();
    QSqlQuery ins = prepareSql(QStringLiteral("insert into jxc_importchk (i_fieldid,i_excelfield,i_sele,i_image,a_name,"
                                              "a_key) values (?,?,?,0,?,?)"));
    for (const QString& caption : m_sheet.header) {
        const QString id = getImportField(caption, table());
        // A caption that getImportField recognises starts ticked with its field; the others start
        // unticked with an empty field. ownParams comes last because it fills a_name and a_key,
        // the final two placeholders.
        execPrepared(ins, SqlParams{id, caption, id.isEmpty() ? 0 : 1} + ownParams());
    }
    tx.commit();
    return {};
}

// To be opened together with mappingParams, which supplies the values for the placeholders of
// ownRows.
QString MapImport::mappingSql() const
{
    return QStringLiteral("select id,i_sele,i_image,i_excelfield,i_fieldid from jxc_importchk where ") + ownRows() +
           QStringLiteral(" order by id");
}

SqlParams MapImport::mappingParams() const { return ownParams(); }

void MapImport::setMapping(const QString& id, const QString& fieldId, bool ticked)
{
    // Unticking also empties the field. That is what takes the column out of the import, since
    // fieldMap looks at i_fieldid and not at i_sele.
    execSql(QStringLiteral("update jxc_importchk set i_fieldid=?,i_sele=? where id=? and ") + ownRows(),
            SqlParams{ticked ? fieldId : QString(), ticked ? 1 : 0, id} + ownParams());
}

QHash<QString, int> MapImport::fieldMap() const
{
    QHash<QString, int> map;
    DataSet ds = openQuerySelect(mappingSql(), mappingParams());
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QString field = ds.textAt(r, QStringLiteral("i_fieldid")).trimmed().toLower();
        if (field.isEmpty())
            continue;
        // A caption that the current sheet lacks gives a negative column and is skipped. This
        // happens in the party wizards, where the rows of earlier files stay in the mapping.
        const int col = m_sheet.column(ds.textAt(r, QStringLiteral("i_excelfield")));
        if (col >= 0)
            map.insert(field, col);
    }
    return map;
}

// offerRows and run both decide with this test which sheet rows count. They must keep sharing it,
// or the offered rows would be paired with the wrong sheet rows. An unmapped key column (-1)
// offers nothing.
bool MapImport::keyPresent(int row, int keyColumn) const
{
    if (keyColumn < 0)
        return false;
    const QString v = m_sheet.rows.at(row).value(keyColumn);
    // The goods wizard tests the trimmed cell; the party wizards offer a cell of blanks too.
    return m_kind == MapKind::Goods ? !v.trimmed().isEmpty() : !v.isEmpty();
}

// Untrimmed, and empty when the field is not mapped or the row is shorter than the column number.
QString MapImport::cell(int row, const QHash<QString, int>& map, const QString& field) const
{
    const int c = map.value(field, -1);
    return c < 0 ? QString() : m_sheet.rows.at(row).value(c);
}

// Replaces the offered rows by one for each sheet row with a key and returns how many there are.
// The codes shown for goods are a preview: nothing is reserved, and GoodsWriter takes its codes
// itself at import.
int MapImport::offerRows(bool selectAll, bool autoCode, const QString& classCid)
{
    Transaction tx;
    clearOwnRows(QStringLiteral("jxc_importdata"));
    const QHash<QString, int> map = fieldMap();
    const int keyCol = map.value(keyField(), -1);
    QString code = (m_kind == MapKind::Goods && autoCode) ? getNewGoodsSN(classCid) : QString();
    QSqlQuery ins = prepareSql(QStringLiteral("insert into jxc_importdata (id_exceldata,id_sele,id_image,a_name,a_key) "
                                              "values (?,?,1,?,?)"));
    int n = 0;
    for (int r = 0; r < m_sheet.rows.size(); ++r) {
        if (!keyPresent(r, keyCol)) {
            // The preview counts sheet rows, skipped ones included: starting at "00010009", an
            // empty first row makes the second show "00010010". Once plusOne gives an empty code
            // it stays empty and the label shows "------".
            if (m_kind == MapKind::Goods && autoCode)
                code = plusOne(code);
            continue;
        }
        QString text;
        if (m_kind == MapKind::Goods) {
            const QString shown = autoCode ? code : cell(r, map, QStringLiteral("g_sn")).trimmed();
            text = QLatin1Char('[') + (shown.isEmpty() ? QStringLiteral("------") : shown) + QLatin1Char(']') +
                   cutText(cell(r, map, QStringLiteral("g_name")).trimmed(), 64);
            if (autoCode)
                code = plusOne(code);
        } else {
            // Not trimmed, so a cell of blanks is listed as blanks; writeParty trims it later and
            // refuses the row for its missing name.
            text = cutText(cell(r, map, keyField()), 128);
        }
        // The row starts with id_image 1; run changes it to 2 for a written row and 3 for a
        // refused one.
        execPrepared(ins, SqlParams{text, selectAll ? 1 : 0} + ownParams());
        ++n;
    }
    tx.commit();
    return n;
}

// Goes with offeredParams. The id order is the order of the sheet rows, and run relies on the same
// order.
QString MapImport::offeredSql() const
{
    return QStringLiteral("select id,id_sele,id_image,id_exceldata,id_status from jxc_importdata where ") + ownRows() +
           QStringLiteral(" order by id");
}

SqlParams MapImport::offeredParams() const { return ownParams(); }

void MapImport::setAllSelected(bool on)
{
    execSql(QStringLiteral("update jxc_importdata set id_sele=? where ") + ownRows(), SqlParams{on ? 1 : 0} + ownParams());
}

void MapImport::setSelected(const QString& id, bool on)
{
    execSql(QStringLiteral("update jxc_importdata set id_sele=? where id=? and ") + ownRows(),
            SqlParams{on ? 1 : 0, id} + ownParams());
}

// ---- the goods rows ---------------------------------------------------------------

namespace {

// Writes goods rows one at a time, for the length of one pass. What does not change between rows
// is read once by the constructor, and the statements are prepared once and run again for each
// row. The opened transaction belongs to run, so a writer is made and used inside it.
class GoodsWriter {
public:
    GoodsWriter(const GoodsImportOptions& o, const QHash<QString, int>& map, const SheetData& sheet)
        : m_o(o), m_map(map), m_sheet(sheet), m_dw("jxc_dw", "dw_sn", "dw_name"), m_gg("jxc_ggxh", "gg_sn", "gg_name"),
          m_color("jxc_color", "color_sn", "color_name")
    {
        m_ghsSn = getSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0 order by id"));
        m_userName = getDefaultUserName();
        m_today = today().toString(QStringLiteral("yyyy-MM-dd"));
        m_openDate = openingStockDate(today());
        m_jews = gCsJews.toInt();
        m_barcodeFromCode = isParaOn(gCsBarcode);
        m_classSn = o.classSn;
        m_classCid = o.classCid;
        // Without a class chosen for the whole pass, each row names its own in gc_name, and write
        // sets m_classSn and m_classCid anew every time.
        m_perRowClass = o.classSn.isEmpty();
        m_running = newCode(m_classCid);
        m_insGoods = prepareSql(QStringLiteral(
            "insert into jxc_goods (g_sn,g_name,g_jm,g_zhxs,dw_name,dw_name2,g_jj,g_scjj,g_cbj,g_pjjj,g_sj,g_sj1,g_sj2,"
            "g_sj3,g_sj4,g_sj5,g_lsj,g_zdkc,g_tjsp,g_sccs,g_bz,g_kc,g_cgpl,g_xspl,g_jy,g_sy,g_sptm,ghs_sn,gc_cid,gc_sn,"
            "gg_name,color_name,hj_name,g_dzll,g_iszp,g_tclb,g_tc,g_gdcbj,g_tssp,g_tsjf,g_rgf,g_lx) values "
            "(?,?,?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,0,0,0,0,?,?,?,?,?,?,?,1,0,0,0,0,0,0,0,?)"));
        // The opening stock entry of a new product, flag 'qc'. The placeholders follow the column
        // list with constants in between, so a column added here must also be placed in the
        // parameter list in write.
        m_insList = prepareSql(QStringLiteral(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_pjjj,"
            "gl_taxdj,gl_sl,gl_sysl,gl_kc,gl_zje,gl_kczje,gl_je,gl_lr,gl_dqkc,gl_sqsl,gl_sqje,gl_tax,gl_taxje,gl_lsj,"
            "gl_dzl,u_name,a_name,gl_checker,ck_sn,ck_name,ghs_sn,ghs_name,gl_fdmc,gl_chkrq,gl_note) values "
            "('qc','',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,1,?,?,?,?,?,'','期初建账','',?,?)"));
        m_snUsed = prepareSql(QStringLiteral("select id from jxc_goods where g_sn=? limit 1"));
        m_tmUsed = prepareSql(QStringLiteral("select id from jxc_goods where g_sptm=? limit 1"));
        m_nameUsed = prepareSql(QStringLiteral("select id from jxc_goods where g_name=? limit 1"));
    }

    // The outcome text of one row; "导入成功" when it was written.
    QString write(int r)
    {
        auto v = [&](const char* f) { return cellText(r, QLatin1String(f)); };
        auto mapped = [&](const char* f) { return m_map.contains(QLatin1String(f)); };
        const QString name = v("g_name");
        const QString dw = v("dw_name");
        if (dw.isEmpty())
            return QStringLiteral("导入失败,单位不能为空!");
        if (m_perRowClass) {
            const QString cname = v("gc_name");
            if (cname.isEmpty())
                return QStringLiteral("导入失败,商品类别不能为空!");
            // Several classes may share a name; the first by gc_key is taken.
            DataSet c = openQuerySelect(QStringLiteral("select gc_sn,gc_cid from jxc_goodsclass where gc_name=? order by gc_key"),
                                        {cname});
            if (c.isEmpty())
                return QStringLiteral("导入失败,商品类别不存在!");
            m_classSn = c.text(QStringLiteral("gc_sn"));
            m_classCid = c.integer(QStringLiteral("gc_cid"));
        }
        QString code;
        bool generated = false;
        // With autoCode the code stays empty here and is taken after the last check. Otherwise the
        // sheet's code counts, a blank one is generated, and both are tested against the table.
        if (!m_o.autoCode) {
            code = v("g_sn");
            if (code.isEmpty()) {
                code = newCode(m_classCid);
                generated = true;
            }
            if (found(m_snUsed, code))
                return QStringLiteral("导入失败,商品编号已经存在!");
        }
        // A barcode already in the table refuses the row when uniqueBarcode is set; a repeat
        // within the sheet refuses it in either case.
        const QString sptm = v("g_sptm");
        if (m_o.uniqueBarcode && !sptm.isEmpty() && found(m_tmUsed, sptm))
            return QStringLiteral("导入失败,商品条码已经存在!");
        // Two rows of one sheet never share a barcode.
        if (!sptm.isEmpty() && m_sheetBarcodes.contains(sptm.toLower()))
            return QStringLiteral("导入失败,商品条码在表格中重复!");
        // Cut before the test, so a longer name is compared in the form in which it would be
        // stored.
        const QString storedName = cutText(name, 128);
        if (m_o.uniqueName && found(m_nameUsed, storedName))
            return QStringLiteral("导入失败,商品名称已经存在!");
        // A number cell that is no number refuses the row, naming the column.
        static const char* const numeric[] = {"g_zdkc", "g_kc", "g_jj", "g_sj", "g_sj1", "g_sj2",
                                              "g_sj3", "g_sj4", "g_sj5", "g_lsj"};
        for (const char* f : numeric) {
            const QString t = v(f);
            // Must come before the cellNumber test, which also fails for a number out of range and
            // would then report 必须为数字. So "1,5" gets 必须为数字, and a number too big for the books
            // gets 超出范围. Empty cells pass and count as 0 later.
            if (!t.isEmpty() && cellBeyondRange(t))
                return QStringLiteral("导入失败,") + importFieldCaption(QStringLiteral("jxc_goods"), QLatin1String(f)) +
                       QStringLiteral("超出范围!");
            if (!t.isEmpty() && !cellNumber(t))
                return QStringLiteral("导入失败,") + importFieldCaption(QStringLiteral("jxc_goods"), QLatin1String(f)) +
                       QStringLiteral("必须为数字!");
        }
        // Each in range, their product is the opening stock's value.
        if (!amountInRange(v("g_jj").toDouble() * v("g_kc").toDouble()))
            return QStringLiteral("导入失败,库存金额超出范围!");
        if (m_o.autoCode) {
            // The sheet's own code is not stored under autoCode. It merely decides whether
            // m_running, moved on by the previous written row, is used as it stands; otherwise the
            // code comes from newCode for the row's class.
            const bool keepRunning = mapped("g_sn") && !v("g_sn").isEmpty() && !m_perRowClass;
            if (!keepRunning)
                m_running = newCode(m_classCid);
            code = m_running;
            generated = true;
        }
        const QString jm = cutText(getPyJm(name), 32);
        const double jj = v("g_jj").isEmpty() ? 0.0 : v("g_jj").toDouble();
        const double kc = v("g_kc").isEmpty() ? 0.0 : v("g_kc").toDouble();
        auto price = [&](const char* f) { return v(f).isEmpty() ? 0.0 : v(f).toDouble(); };
        // Three cases: NULL when the column is not mapped, 0 for an empty cell, otherwise the
        // nearest whole number, so "10.5" is stored as 11.
        QVariant zdkc = QVariant(QMetaType::fromType<int>());
        if (mapped("g_zdkc"))
            zdkc = int(std::llround(price("g_zdkc")));
        const QString gg = cutText(v("gg_name"), 64), color = cutText(v("color_name"), 64);
        // A column that is not mapped is stored as NULL; a mapped one passes the text of its cell,
        // even when that is empty.
        auto opt = [&](const char* f, const QString& t) { return mapped(f) ? QVariant(t) : QVariant(QMetaType::fromType<QString>()); };
        const QString barcode = sptm.isEmpty() && m_barcodeFromCode ? code : sptm;
        // One purchase price fills g_jj, g_scjj, g_cbj and g_pjjj, and the unit fills both dw_name
        // and dw_name2. The order must match the placeholders of m_insGoods.
        execPrepared(m_insGoods,
                     {code, storedName, jm, dw, dw, jj, jj, jj, jj, price("g_sj"), price("g_sj1"), price("g_sj2"),
                      price("g_sj3"), price("g_sj4"), price("g_sj5"), price("g_lsj"), zdkc, opt("g_sccs", v("g_sccs")),
                      opt("g_bz", v("g_bz")), kc, barcode, m_ghsSn, m_classCid, m_classSn, opt("gg_name", gg),
                      opt("color_name", color), opt("hj_name", v("hj_name")), QStringLiteral("其他")});
        m_dw.add(dw);
        m_gg.add(gg);
        m_color.add(color);
        // The value of the opening stock: a price of 1.2 and 100 pieces give 120. It goes into
        // gl_zje, gl_kczje and gl_je alike. The entry is written for a quantity of 0 too.
        const double zje = roundRule(jj * kc, m_jews);
        execPrepared(m_insList, {m_openDate, code, storedName, jm, dw, opt("gg_name", gg), opt("color_name", color), jj, jj,
                                 jj, kc, kc, kc, zje, zje, zje, m_userName, gOperatorName, gOperatorName, m_o.ckSn,
                                 m_o.ckName, m_today, opt("g_bz", v("g_bz"))});
        resetKcspByQc(code, m_o.ckSn);
        // Noted only now, so the barcode of a refused row does not block a later row that carries
        // it.
        if (!sptm.isEmpty())
            m_sheetBarcodes.insert(sptm.toLower());
        if (generated) {
            // The next code of the class follows this one while the pass writes alone.
            const QString next = plusOne(code);
            // "10010009" leads to "10010010", which is kept. "10099999" leads to "10100000", whose
            // first three digits differ, and "99999999" grows to nine digits; both are dropped,
            // and newCode asks getNewGoodsSN again.
            if (!next.isEmpty() && next.size() == code.size() && next.left(3) == code.left(3))
                m_nextCode.insert(m_classCid, next);
            else
                m_nextCode.remove(m_classCid);
        } else {
            // A code from the sheet may be the very one cached for some class, so all cached codes
            // go and are asked for afresh.
            m_nextCode.clear();
        }
        if (m_o.autoCode)
            m_running = plusOne(m_running);
        return kGoodsOk;
    }

private:
    QString cellText(int r, const QString& field) const
    {
        const int c = m_map.value(field, -1);
        return c < 0 ? QString() : m_sheet.rows.at(r).value(c).trimmed();
    }
    static bool found(QSqlQuery& q, const QString& value)
    {
        // finish ends the result after the one row needed, so the same prepared statement is free
        // for the next row.
        execPrepared(q, {value});
        const bool hit = q.next();
        q.finish();
        return hit;
    }
    QString newCode(int cid)
    {
        // getNewGoodsSN is asked when nothing is cached for the class. Asking twice without a
        // write in between gives the same code, which is how a refused row hands its code on.
        auto it = m_nextCode.constFind(cid);
        if (it != m_nextCode.constEnd())
            return *it;
        const QString c = getNewGoodsSN(QString::number(cid));
        m_nextCode.insert(cid, c);
        return c;
    }

    // References, not copies: the options, the map and the sheet must outlive the writer. run
    // holds all three until the pass is over.
    const GoodsImportOptions& m_o;
    const QHash<QString, int>& m_map;
    const SheetData& m_sheet;
    Dictionary m_dw, m_gg, m_color;
    QString m_ghsSn, m_userName, m_today, m_openDate;
    int m_jews = 2;
    bool m_barcodeFromCode = false;
    QString m_classSn;
    int m_classCid = 0;
    bool m_perRowClass = false;
    QString m_running;
    QHash<int, QString> m_nextCode;
    QSet<QString> m_sheetBarcodes;
    QSqlQuery m_insGoods, m_insList, m_snUsed, m_tmUsed, m_nameUsed;
};

// ---- the party rows --------------------------------------------------------------

QString writeParty(MapKind kind, const QHash<QString, int>& map, const QStringList& row)
{
    const bool kh = kind == MapKind::Customer;
    const QString p = kh ? QStringLiteral("kh_") : QStringLiteral("ghs_");
    auto raw = [&](const QString& f) { const int c = map.value(f, -1); return c < 0 ? QString() : row.value(c); };
    auto v = [&](const QString& f, int len) { return cutText(raw(f).trimmed(), len); };
    const QString name = v(p + QStringLiteral("name"), 128);
    if (name.isEmpty())
        return kh ? QStringLiteral("导入失败,客户名称不能为空!") : QStringLiteral("导入失败,供货商名称不能为空!");
    const QString table = kh ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx");
    if (!getSqlValue(QStringLiteral("select %1name from %2 where %1name=? limit 1").arg(p, table), {name}).isEmpty())
        return kh ? QStringLiteral("导入失败,客户已经存在!") : QStringLiteral("导入失败,供货商已经存在!");
    // The amount is tested on its text ("0.00" still writes opening rows).
    QString amountText = raw(p + QStringLiteral("lwje"));
    // An empty cell becomes "0" and so writes no opening balance. The text is not trimmed here: a
    // cell of blanks is not empty and is refused as no number.
    if (amountText.isEmpty())
        amountText = QStringLiteral("0");
    double amount = 0;
    if (cellBeyondRange(amountText))
        return QStringLiteral("导入失败,") + (kh ? QStringLiteral("期初应收") : QStringLiteral("期初应付")) +
               QStringLiteral("超出范围!");
    if (!cellNumber(amountText, &amount))
        return QStringLiteral("导入失败,") + (kh ? QStringLiteral("期初应收") : QStringLiteral("期初应付")) +
               QStringLiteral("必须为数字!");
    const QString zone = v(QStringLiteral("z_name"), 16);
    QString typeName, typeSn;
    if (kh) {
        // Customers fall back to type 1000 when the column is not mapped or its name is unknown;
        // number and name change together. An unknown customer type is not created, unlike the
        // supplier types further down.
        typeSn = QStringLiteral("1000");
        typeName = getSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn='1000'"));
        if (map.contains(QStringLiteral("kt_name"))) {
            const QString t = v(QStringLiteral("kt_name"), 16);
            const QString sn = getSqlValue(QStringLiteral("select kt_sn from jxc_khtype where kt_name=? order by id"), {t});
            if (!sn.isEmpty()) {
                typeSn = sn;
                typeName = t;
            }
        }
    } else {
        typeName = v(QStringLiteral("gt_name"), 16);
    }
    const QString code = getNewSN(table, p + QStringLiteral("sn"));
    // These twelve values follow the first twelve columns of both inserts; the two zeros are the
    // default and forbid flags. Customers get the type number appended as the thirteenth.
    SqlParams values{code, name, cutText(getPyJm(name), 128), v(p + QStringLiteral("lxr"), 16), v(p + QStringLiteral("tele"), 32),
                     v(p + QStringLiteral("address"), 128), v(p + QStringLiteral("note"), 200), typeName, zone, 0, 0,
                     amount};
    if (kh) {
        values << typeSn;
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_note,kt_name,z_name,"
                               "kh_default,kh_forbid,kh_lwje,kt_sn,ck_sn,ck_name) values (?,?,?,?,?,?,?,?,?,?,?,?,?,'-1',"
                               "'所有仓库')"),
                values);
    } else {
        execSql(QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_note,gt_name,"
                               "z_name,ghs_default,ghs_forbid,ghs_lwje,ck_sn,ck_name) values (?,?,?,?,?,?,?,?,?,?,?,?,'-1',"
                               "'所有仓库')"),
                values);
        // A supplier type that does not exist yet is added to jxc_ghstype; an empty one is left
        // out.
        if (!typeName.isEmpty() &&
            getSqlValue(QStringLiteral("select gt_name from jxc_ghstype where gt_name=? limit 1"), {typeName}).isEmpty())
            execSql(QStringLiteral("insert into jxc_ghstype (gt_sn,gt_name,gt_default) values (?,?,0)"),
                    {getNewSN(QStringLiteral("jxc_ghstype"), QStringLiteral("gt_sn")), typeName});
    }
    if (amountText != QLatin1String("0")) {
        // Comes after the party's insert and uses its new code. The returned number then finds the
        // entries in both tables, so that their notes say they came from an import.
        const QString number = writeOpeningBalance(kh ? PartyKind::Customer : PartyKind::Supplier, code, amount,
                                                   today().toString(QStringLiteral("yyyy-MM-dd")));
        const QString note = kh ? QStringLiteral("导入时应收款") : QStringLiteral("导入时应付款");
        execSql(QStringLiteral("update jxc_ysyfk_dj set k_note=? where gl_djh=?"), {note, number});
        execSql(QStringLiteral("update jxc_ysyfk set k_note=? where gl_djh=?"), {note, number});
    }
    addZone(zone);
    return kGoodsOk;
}

} // namespace

// Returns the counts of a finished pass, or nothing when no row was offered or the database
// failed. A refused row is no failure of the pass: its reason is stored in id_status and the loop
// goes on.
std::optional<ImportCounts> MapImport::run(const GoodsImportOptions& goods, const ImportProgress& progress)
{
    DataSet offered = openQuerySelect(
        QStringLiteral("select id,id_sele from jxc_importdata where ") + ownRows() + QStringLiteral(" order by id"),
        ownParams());
    if (offered.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("模板中没有数据，不能进行导入操作！"));
        return std::nullopt;
    }
    const QHash<QString, int> map = fieldMap();
    // Must be the key column that offerRows saw, because the walk below repeats its choice of
    // rows.
    const int keyCol = map.value(keyField(), -1);
    ImportCounts counts;
    try {
        Transaction tx;
        // Built for goods alone, since its constructor already runs queries, and after the
        // transaction has begun. Whether it holds a writer later decides between write and
        // writeParty.
        std::optional<GoodsWriter> goodsWriter;
        if (m_kind == MapKind::Goods)
            goodsWriter.emplace(goods, map, m_sheet);
        QSqlQuery mark = prepareSql(QStringLiteral("update jxc_importdata set id_status=?,id_image=? where id=?"));
        int o = 0;
        const int rows = int(m_sheet.rows.size());
        // r walks the sheet and o the offered rows. If the second of three sheet rows has no name,
        // two rows were offered: the first belongs to r = 0, the second to r = 2.
        for (int r = 0; r < rows && o < offered.rowCount(); ++r) {
            if (progress && r % 50 == 0)
                progress(r, rows);
            if (!keyPresent(r, keyCol))
                continue;
            ++counts.total;
            const QString id = offered.textAt(o, QStringLiteral("id"));
            // The flag may arrive as "True" or as "1", so both are taken for ticked.
            const bool ticked = offered.textAt(o, QStringLiteral("id_sele")) == QLatin1String("True") ||
                                offered.textAt(o, QStringLiteral("id_sele")) == QLatin1String("1");
            // Moved on before the tick is looked at; otherwise an unticked row would shift all
            // later pairs by one.
            ++o;
            if (!ticked) {
                ++counts.cancelled;
                continue;
            }
            const QString status = goodsWriter ? goodsWriter->write(r) : writeParty(m_kind, map, m_sheet.rows.at(r));
            const bool ok = status == kGoodsOk;
            if (ok)
                ++counts.imported;
            execPrepared(mark, {status, ok ? 2 : 3, id});
        }
        // Once for the whole pass, after the last product, and before the commit so that it stands
        // or falls with the imported rows.
        if (m_kind == MapKind::Goods)
            initYhspKcsp();
        tx.commit();
    } catch (const DbError& e) {
        showError(ErrorBox::Information, QStringLiteral("导入失败，没有导入任何数据。\r\n\r\n") + e.message(), &e);
        return std::nullopt;
    }
    // The loop reports at every 50th row and may end between two reports; this last call takes the
    // bar to its full length.
    if (progress)
        progress(int(m_sheet.rows.size()), int(m_sheet.rows.size()));
    prompt().information(kCaptionSystem, importSummaryText(counts, true));
    return counts;
}

} // namespace velko
