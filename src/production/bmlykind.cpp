/*
 * Defines the requisition as data and callbacks for the document frame, which calls them for
 * scans, kits, staged goods, imports, prices and approval. Lines reach jxc_bmlysp in several ways:
 * copied from a receipt, exploded from a kit, or taken over from the staging table jxc_tempspxf2.
 * In all of them ly_sl counts the line's unit, g_zhxs is the base units in one such unit, and
 * ly_zsl is the quantity in base units. Lines carry the operator's name and key from ownParams()
 * or from the staged row, and dueTyped compares these with the unsaved head.
 */
#include "production/bmlykind.h"

#include "production/deptkind.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/stockquestion.h"
#include "docframe/barcodeentry.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/lineeditor.h"
#include "docframe/lineimport.h"
#include "docframe/staging.h"
#include "platform/prompt.h"
#include "posting/ledger.h"
#include "posting/postbmly.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"
#include "platform/textcut.h"

namespace velko {

namespace {

// Goods code that copyWholeRequisition() leaves out of the lines it takes from a receipt.
const QString kPseudo = QStringLiteral("00000000");

// The first text refuses the quantity, the second asks whether to go on into negative stock.
const doc::ShortStockTexts kShort{QStringLiteral("领用数量不能大于库存数量，重新输入！"),
                                  QStringLiteral("领用数量不能大于库存数量，领用后将产生负库存，继续领用吗?")};

// A scanned requisition line at the warehouse's cost of the unit scanned.
bool bmlyScannedLine(doc::DocEntry& e, doc::LineValues& v)
{
    // The stock is held in base units, so it is compared with the factor of the unit scanned: a
    // scanned box of 12 needs 12 in stock. On false the line's price and quantities have not been
    // filled in.
    const QString& ck = e.header.ckSn;
    const doc::ScannedUnit u = doc::scannedUnit(v.gSn, v.sptm);
    if (!doc::outboundStockOk(textNum(getKcSl(ck, v.gSn)), u.factor,
                              {QStringLiteral("库存数量小于领用数量，不能出库！"),
                               QStringLiteral("库存数量小于领用数量，销售后将产生负库存，继续领用吗?")}))
        return false;
    // The warehouse cost is per base unit and the line's price per unit scanned: at a cost of 2.5
    // and a factor of 12 the price is 30 and the base quantity 12. One unit is scanned, so the
    // amount is the price itself, rounded for storage.
    v.dj = u.factor * getCkCbj(v.gSn, ck, e.header.date);
    v.zsl = u.factor;
    v.zje = doc::storedAmount(v.dj);
    v.dwName = u.unit;
    return true;
}

void bmlyCountUp(doc::DocEntry&, qint64 id, const doc::LineValues&)
{
    // The amount is worked out from ly_sl+1 because the row still holds the old quantity when the
    // expression is evaluated. A line of 2 at 3.5 with factor 12 becomes 3 at 10.5, and its base
    // quantity goes from 24 to 36.
    QString amount = QStringLiteral("ly_dj*(ly_sl+1)");
    // With the rounding setting on, the database rounds the amount to gCsJews decimals within the
    // same statement, so no second update is needed.
    if (isParaOn(gCsZjews))
        amount = QStringLiteral("roundrule(%1,%2)").arg(amount, QString::number(gCsJews.toInt()));
    execSql(QStringLiteral("update jxc_bmlysp set ly_zje=%1,ly_sl=ly_sl+1,ly_zsl=ly_zsl+g_zhxs where id=?").arg(amount),
            {id});
}

// The line columns of the kind beside the frame's: note, factor, flag.
void lineExtra(doc::HeadRow& extra, const doc::LineValues& v, const doc::DocHeader&)
{
    // The factor is derived from the two quantities: 24 base units on a line of 2 give 12. A line
    // of quantity 0 gets 1, which avoids the division by zero. The note is cut to 32 as in the
    // staged and imported rows.
    extra << qMakePair(QStringLiteral("t_ph"), QVariant(cutText(v.bz, 32)))
          << qMakePair(QStringLiteral("g_zhxs"), QVariant(v.sl != 0 ? v.zsl / v.sl : 1.0))
          << qMakePair(QStringLiteral("ly_flag"), QVariant(1));
}

// Default values of a goods row put into the staging list: always in the base unit, hence factor 1
// and a base quantity equal to the quantity, at the warehouse's cost on the document's date.
doc::HeadRow stagedRow(const QString& gSn, double q, const QString& ckSn, const doc::DocHeader& h)
{
    const DataSet g = openQuerySelect(QStringLiteral("select dw_name,g_sptm from jxc_goods where g_sn=?"), {gSn});
    const double cost = getCkCbj(gSn, ckSn, h.date);
    return {{QStringLiteral("ts_dj"), cost},
            {QStringLiteral("ts_sl"), q},
            {QStringLiteral("ts_zje"), doc::storedAmount(cost * q)},
            {QStringLiteral("ts_dzl"), 0},
            {QStringLiteral("ts_zhdj"), 1},
            {QStringLiteral("ts_zsl"), q},
            {QStringLiteral("dw_name"), g.text(QStringLiteral("dw_name"))},
            {QStringLiteral("g_sptm"), g.text(QStringLiteral("g_sptm"))},
            {QStringLiteral("t_ph"), QString()},
            {QStringLiteral("gl_djh2"), QString()},
            {QStringLiteral("idck"), 0}};
}

doc::DocKind makeRequisitionKind()
{
    DeptKindSpec spec;
    spec.prefix = QStringLiteral("LY");
    spec.tag = QStringLiteral("bmly");
    spec.caption = QStringLiteral("部门领用");
    spec.flag = 1;
    spec.partyLabel = QStringLiteral("领用部门：");
    spec.warehouseLabel = QStringLiteral("领用仓库：");
    spec.addButton = QStringLiteral("领用商品添加(F2)");
    spec.lineQty = QStringLiteral("领用数量");
    spec.partyAdd = QStringLiteral("部门管理");
    spec.summaryParty = QStringLiteral("领用单位");
    spec.summaryDate = QStringLiteral("领用日期");
    spec.logDelete = QStringLiteral("删除部门领用单：");
    spec.rightEntry = 7;
    spec.printTemplate = QStringLiteral("bmlyd");
    spec.printGlobal = &gPrinBmlyd;
    // The total is the one 总金额 shows: the lines' sum unless the operator typed another.
    spec.headTotal = [](const doc::DocHeader& h) { return h.paid; };
    doc::DocKind k = departmentKind(spec);
    // A total typed at the save stays while the lines are the ones saved
    // with it, each still the saving copy's. A line changed or added in the
    // pending list takes the name and key of the copy that changed it, and
    // that copy's list then puts the lines' sum in the head: until then the
    // head is not what the lines post. Read inside the approval.
    k.dueTyped = [](const QString& djh) {
        // Counts the lines for which no head with status 0 carries the same name and key; a single
        // one makes the answer false. The coalesce calls let a null match an empty text, as null =
        // null would not be true in SQL. Once the head's status has left 0 no line finds a match,
        // so this has to be asked before the status changes. A document without lines counts 0 and
        // answers true.
        return getSqlNumber(QStringLiteral("select count(*) from jxc_bmlysp a where a.gl_djh=? and not exists "
                                           "(select 1 from jxc_bmlyd b where b.gl_djh=a.gl_djh and b.ly_status=0 and "
                                           "coalesce(b.a_name,'')=coalesce(a.a_name,'') and "
                                           "coalesce(b.a_key,'')=coalesce(a.a_key,''))"),
                            {djh}) == 0;
    };
    k.pickerCaption = QStringLiteral("领用商品添加");
    k.editorCaption = QStringLiteral("领用商品设置");
    k.pendingCaption = QStringLiteral("待审核领用单");
    // Kits, a total the operator may change and a barcode panel at every opening.
    k.pieces.kits = true;
    k.pieces.paidTyped = true;
    k.pieces.barcodeByRight = false;
    k.texts.insert(QStringLiteral("btnImportCl"), QStringLiteral("材料套料领用"));
    k.texts.insert(QStringLiteral("lineZje"), QStringLiteral("总成本"));
    k.texts.insert(QStringLiteral("import"), QStringLiteral("导入商品"));
    k.texts.insert(QStringLiteral("queryDocKey"), QStringLiteral("单号信息："));
    k.texts.insert(QStringLiteral("queryGoodsKey"), QStringLiteral("商品信息："));
    k.ledgerFlag = QStringLiteral("ly");
    k.post = postBmly;
    k.unCheck = unCheckBmly;
    k.stockCheck = [](const QString& djh, const QString& ckSn) {
        return doc::stockShortageOk(checkKcSl(djh, ckSn, QStringLiteral("LY")));
    };
    // The outbound cost of the warehouse at the document's date, per chosen unit.
    k.warehousePrice = [](const QString& gSn, const QString& dwName, const QString& ckSn, const QString& date) {
        // The factor is applied only when a unit is named and the setting gCsFzdw is on; otherwise
        // the price is that of the base unit. A base cost of 2 and a box of 12 give 24.
        const double f = !dwName.isEmpty() && isParaOn(gCsFzdw) ? getZhxs(gSn, dwName) : 1.0;
        return getCkCbj(gSn, ckSn, date) * f;
    };
    k.defaultPrice = [](const QString&, const QString&) { return 0.0; };
    k.paidFollowsDue = [] { return true; };
    k.lineExtra = lineExtra;
    k.stagedExtra = [](doc::HeadRow& extra, const doc::LineValues& v, const doc::DocHeader&) {
        // ts_zhdj holds the unit factor here; the copy out of staging and insertBmlyLines() both
        // write it to g_zhxs of the line.
        extra << qMakePair(QStringLiteral("ts_zhdj"), QVariant(v.sl != 0 ? v.zsl / v.sl : 1.0))
              << qMakePair(QStringLiteral("t_ph"), QVariant(cutText(v.bz, 32)));
    };
    k.editorLoaded = [](doc::LineEditor& le, doc::DocEntry*) {
        // In these two modes the row id is that of a saved line in jxc_bmlysp, so the note is read
        // back from its t_ph.
        if (le.mode() == doc::EditorMode::Line || le.mode() == doc::EditorMode::ModiPending)
            le.note = getSqlValue(QStringLiteral("select t_ph from jxc_bmlysp where id=?"), {le.rowId()});
    };
    doc::setOutboundStockChecks(k, kShort);
    k.barcode.cutAtComma = true;
    doc::scanStockedGoods(k.barcode);
    // Assigned after scanStockedGoods(), so that these two callbacks are the ones in force
    // whatever that call has put into the barcode settings.
    k.barcode.line = bmlyScannedLine;
    k.barcode.countUp = bmlyCountUp;
    // The answer of addBmlyKit() is dropped: when the operator stops at the shortage question, the
    // entry simply stays as it was.
    k.kit = [](doc::DocEntry& e, const QString& kitSn, const QString& kitName, double qty) {
        addBmlyKit(e, kitSn, kitName, qty);
    };
    // Emptied after departmentKind() has built the kind, so no list condition or extra from there
    // applies to the requisition's staging.
    k.staging.listWhere.clear();
    k.staging.listExtra.clear();
    k.staging.defaults = stagedRow;
    // The line prefix is captured by value, since the local k is gone by the time the frame calls
    // this; a reference to it would dangle. In the mapping a null factor becomes 1, and the note
    // falls back from t_ph to ts_note and then to an empty text.
    k.staging.copy = [lp = k.lp] {
        return doc::unitStagedCopy(lp, {{QStringLiteral("g_zhxs"), QStringLiteral("coalesce(ts_zhdj,1)")},
                                        {QStringLiteral("ly_flag"), QStringLiteral("1")},
                                        {QStringLiteral("t_ph"), QStringLiteral("coalesce(t_ph,ts_note,'')")}});
    };
    k.staging.columns = {{QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("dw_name"), QStringLiteral("单位")},
                         {QStringLiteral("ts_dj"), QStringLiteral("成本价")},
                         {QStringLiteral("ts_sl"), QStringLiteral("数量")},
                         {QStringLiteral("ts_zje"), QStringLiteral("总金额")},
                         {QStringLiteral("t_ph"), QStringLiteral("备注")}};
    k.partyTableCaption = QStringLiteral("部门表");
    k.lineImport.caption = QStringLiteral("部门领用单数据导入");
    k.lineImport.menuText = QStringLiteral("导入商品");
    k.lineImport.templateFile = QStringLiteral("部门领用单模板.xlsx");
    k.lineImport.templateHeadings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                                     QStringLiteral("备注")};
    k.lineImport.templateSample = {QStringLiteral("10000001"), QStringLiteral("示例商品"), 10, QString()};
    // stageBmlyRows() writes the row's status as text into ghs_sn, and insertBmlyLines() selects
    // by it; the three must name the same column.
    k.lineImport.statusColumn = QStringLiteral("ghs_sn");
    k.lineImport.stageRows = stageBmlyRows;
    k.lineImport.insertLines = insertBmlyLines;
    return k;
}

} // namespace

bool copyWholeRequisition(doc::DocEntry& e, const QString& srcDjh)
{
    // The prefix, in either case, decides between the purchase and the production tables, for the
    // head here and for the lines below.
    const bool fromReceipt = srcDjh.startsWith(QLatin1String("CJ"), Qt::CaseInsensitive);
    // The warehouse and the employee are joined in, so a receipt whose warehouse or employee has
    // no record counts as not found too.
    const DataSet h =
        fromReceipt
            ? openQuerySelect(QStringLiteral("select a.j_note as note,a.ck_sn,c.ck_name,a.u_sn,d.u_name from jxc_jhd a,"
                                             "jxc_ckxx c,jxc_user d where a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and "
                                             "a.gl_djh=? order by a.id"),
                              {srcDjh})
            : openQuerySelect(QStringLiteral("select a.sc_note as note,a.ck_sn,c.ck_name,a.u_sn,d.u_name from jxc_scrkd a,"
                                             "jxc_ckxx c,jxc_user d where a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and "
                                             "a.gl_djh=? order by a.id"),
                              {srcDjh});
    if (h.isEmpty())
        return false;
    // A purchase line of quantity 0 has no unit factor, and the pseudo goods holds no stock: neither is drawn.
    const QString sel =
        fromReceipt
            ? QStringLiteral("select ?,a.jh_sl,a.jh_dj,a.jh_je,a.g_sn,?,?,1,coalesce(a.jh_bz,''),a.jh_zsl/a.jh_sl,a.jh_zsl,"
                             "a.dw_name,a.g_sptm,?,coalesce(a.id2,0) from jxc_jhsp a where a.gl_djh=? and "
                             "a.g_sn<>? and coalesce(a.jh_sl,0)<>0 order by a.id")
            : QStringLiteral("select ?,a.sc_sl,a.sc_dj,a.sc_zje,a.g_sn,?,?,1,coalesce(a.sc_bz,''),1,a.sc_sl,b.dw_name,"
                             "b.g_sptm,?,0 from jxc_scrksp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? and "
                             "a.g_sn<>? and coalesce(a.sc_sl,0)<>0 order by a.id");
    {
        Transaction tx;
        // Secured before e.djh() is read, so the lines go in under the number this call leaves,
        // and in the same transaction as the insert.
        e.number().ensureFree(e.header.date);
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,a_key,ly_flag,t_ph,g_zhxs,"
                               "ly_zsl,dw_name,g_sptm,gl_djh2,idck) ") +
                    sel,
                SqlParams{e.djh()} + ownParams() + SqlParams{srcDjh, srcDjh, kPseudo});
        // The header, grid and totals are touched only after the commit, so a failed insert leaves
        // the entry's header unchanged.
        tx.commit();
    }
    e.header.note = h.text(QStringLiteral("note"));
    e.header.takeWarehouseAndEmployee(h);
    e.openGridViewData();
    e.updateBottomJe();
    return true;
}

bool addBmlyKit(doc::DocEntry& e, const QString& kitSn, const QString& kitName, double qty)
{
    const QString ck = e.header.ckSn;
    // The shortage question is asked before the transaction starts, so no transaction is held open
    // while the operator decides.
    if (!doc::kitStockOk(kitSn, ck, qty))
        return false;
    Transaction tx;
    e.number().ensureFree(e.header.date);
    // Each bill row is one line of its quantity per kit × the kits, in the component's base unit at its cost.
    const DataSet parts = openQuerySelect(
        QStringLiteral("select c.id,c.pl_gsn,c.pl_sl,d.dw_name,d.g_sptm from jxc_plxx c,jxc_goods d where "
                       "c.pl_gsn=d.g_sn and c.g_sn=? order by c.id"),
        {kitSn});
    // With the rounding setting on, gCsJews gives the decimals of the amounts, otherwise gCsXsws.
    const int decimals = isParaOn(gCsZjews) ? gCsJews.toInt() : gCsXsws;
    for (int i = 0; i < parts.rowCount(); ++i) {
        const QString g = parts.textAt(i, QStringLiteral("pl_gsn"));
        // For 4 kits with 1.5 of a component in each at a cost of 2.25, the line is 6 at 2.25 with
        // the amount 13.5. The unit is the base unit, so the factor is the constant 1 and q is
        // bound twice, as ly_sl and as ly_zsl.
        const double cost = getCkCbj(g, ck, e.header.date);
        const double q = parts.numberAt(i, QStringLiteral("pl_sl")) * qty;
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,a_key,ly_flag,t_ph,gl_djh2,"
                               "g_zhxs,ly_zsl,dw_name,g_sptm,idck) values (?,?,?,?,?,?,?,1,'','',1,?,?,?,0)"),
                SqlParams{e.djh(), q, cost, roundRule(cost * q, decimals), g} + ownParams() +
                    SqlParams{q, parts.textAt(i, QStringLiteral("dw_name")), parts.textAt(i, QStringLiteral("g_sptm"))});
    }
    tx.commit();
    // Replaces the note the entry had, and does so even when the bill has no components and no
    // line was added.
    e.header.note = kitName + QStringLiteral("：【数量：") + numText(qty) + QStringLiteral("】  配料领用出库。");
    e.openGridViewData();
    e.updateBottomJe();
    return true;
}

int stageBmlyRows(const QVector<QStringList>& rows, const doc::ImportContext& ctx)
{
    // The lambda's values match the column names by position, 15 of each; a column added to one
    // list must be added at the same place in the other.
    return doc::stageSheet(
        rows, doc::importStockedGoods(rows, ctx),
        {QStringLiteral("g_sn"), QStringLiteral("ts_dj"), QStringLiteral("ts_sl"), QStringLiteral("ts_zje"),
         QStringLiteral("a_name"), QStringLiteral("ts_zsl"), QStringLiteral("dw_name"), QStringLiteral("g_sptm"),
         QStringLiteral("ts_zhdj"), QStringLiteral("t_ph"), QStringLiteral("ts_note"), QStringLiteral("ghs_sn"),
         QStringLiteral("gl_djh2"), QStringLiteral("idck"), QStringLiteral("ts_dzl")},
        [](const QStringList& cells, const doc::SheetGoods& g, doc::RowVerdict& v) -> std::vector<QVariant> {
            // Cells are read with value(), which gives an empty text for a row that is too short.
            // importQuantity() has to run first: it is handed the status and note that the
            // returned row then stores. The sheet's quantity is in base units, so it serves as
            // ts_sl and as ts_zsl.
            double qty = 0;
            doc::importQuantity(cells.value(2), qty, v.status, v.note);
            return {doc::importText(g.gSn), g.cost, qty, doc::storedAmount(g.cost * qty), gOperatorName, qty,
                    doc::importText(g.dwName), doc::importText(g.gSptm), 1, doc::importText(cutText(cells.value(3), 32)),
                    v.note, QString::number(v.status), QStringLiteral(""), 0, 0};
        });
}

int stageBmlyRow(const QStringList& cells, const doc::ImportContext& ctx)
{
    // A row is refused (2) or importable (0).
    return stageBmlyRows({cells}, ctx) ? 2 : 0;
}

int insertBmlyLines(const doc::ImportContext& ctx)
{
    // The parentheses around the two status tests are needed: "and" binds tighter than "or", and
    // without them rows with status 0 would be taken regardless of ownRows(). The sort by id keeps
    // the order in which the rows were staged.
    return execSqlRows(QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,a_key,ly_flag,t_ph,"
                                      "g_zhxs,ly_zsl,dw_name,g_sptm,gl_djh2,idck) select ?,ts_sl,ts_dj,ts_zje,g_sn,a_name,"
                                      "a_key,1,t_ph,ts_zhdj,ts_zsl,dw_name,g_sptm,gl_djh2,idck from jxc_tempspxf2 where "
                                      "(ghs_sn='0' or ghs_sn='1') and ") +
                           ownRows() + QStringLiteral(" order by id"),
                       SqlParams{ctx.djh} + ownParams());
}

const doc::DocKind& bmlyKind()
{
    // Built once, at the first call, and alive until the program ends, so the windows may keep the
    // reference.
    static const doc::DocKind k = makeRequisitionKind();
    return k;
}

} // namespace velko
