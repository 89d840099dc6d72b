/*
 * Describes production receipts (SC) and returns (ST) to the document frame, and holds the
 * receipt's cost, line and import functions. Both kinds come from makeProductionKind and share the
 * tables jxc_scrkd and jxc_scrksp, where sc_flag is 1 for receipts and -1 for returns. Quantities
 * and amounts of lines are stored unsigned, and the sign is applied when they are summed. The
 * frame reads the descriptor's fields and calls its lambdas while entering, saving, approving and
 * listing. scrkKind() and sctkKind() each build their descriptor once and hand out the same
 * object.
 */
#include "production/scrkkind.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/deptparty.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/lineimport.h"
#include "docframe/linewrite.h"
#include "docframe/staging.h"
#include "platform/prompt.h"
#include "posting/postprod.h"
#include "posting/stockcheck.h"
#include "posting/uncheck.h"
#include "production/deptkind.h"
#include "platform/textcut.h"

namespace velko {

namespace {

// A scanned receipt line at the goods' default production cost.
bool scrkScannedLine(doc::DocEntry&, doc::LineValues& v)
{
    v.dj = scrkDefaultCost(v.gSn);
    // The amount is taken from the unit cost alone, which fits a scanned line of one unit.
    v.zje = doc::storedAmount(v.dj);
    return true;
}

// 汇总表 per goods and department over the documents' own lines, returns
// negative, with the pending lines behind a row.
doc::SummaryQueries lineSummary(bool receipt)
{
    // The head's flag signs quantity and cost but not the price: a returned line of 5 at 10 shows
    // as -5, cost -50, price 10.
    doc::SummaryQueries q = ownLineSummary({QStringLiteral("b.sc_flag*a.sc_sl"), QStringLiteral("b.sc_flag*a.sc_zje"),
                                            QStringLiteral("a.sc_dj"), QStringLiteral("a.sc_bz")});
    const QString date = receipt ? QStringLiteral("生产日期") : QStringLiteral("返工日期");
    const QString qty = receipt ? QStringLiteral("生产数量") : QStringLiteral("返工数量");
    const QString dept = receipt ? QStringLiteral("生产部门") : QStringLiteral("返工部门");
    const QString cost = receipt ? QStringLiteral("生产成本") : QStringLiteral("返工成本");
    q.goodsColumns = {{QStringLiteral("de_name"), dept},
                      {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                      {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                      {QStringLiteral("dw_name"), QStringLiteral("单位")},
                      {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                      {QStringLiteral("color_name"), QStringLiteral("颜色")},
                      {QStringLiteral("sl"), qty},
                      {QStringLiteral("zje"), QStringLiteral("总成本")}};
    // The keys are the ledger's gl_ names, under which ownLineSummary delivers the lines; the
    // captions alone differ between receipt and return.
    q.lineColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                     {QStringLiteral("gl_kdrq"), date},
                     {QStringLiteral("gl_dj"), QStringLiteral("单价")},
                     {QStringLiteral("gl_sl"), qty},
                     {QStringLiteral("gl_zje"), cost},
                     {QStringLiteral("ghs_name"), QStringLiteral("部门名称")},
                     {QStringLiteral("ck_name"), QStringLiteral("仓库名称")},
                     {QStringLiteral("u_name"), QStringLiteral("经办人")},
                     {QStringLiteral("a_name"), QStringLiteral("操作员")},
                     {QStringLiteral("color_name"), QStringLiteral("颜色")},
                     {QStringLiteral("gl_checker"), QStringLiteral("审核人")},
                     {QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")},
                     {QStringLiteral("gl_bz"), QStringLiteral("备注")}};
    q.ledgerColumns = ledgerRowColumns(QStringLiteral("开单日期"), dept, QStringLiteral("仓库名称"));
    return q;
}

// Fills one descriptor for either direction; sign is 1 for receipts and -1 for returns, and is
// also the value written to sc_flag. Order matters in places: pieces and lineImport are first
// filled with shared settings and then adjusted in the branches at the end.
doc::DocKind makeProductionKind(int sign)
{
    const bool receipt = sign > 0;
    doc::DocKind k;
    k.prefix = receipt ? QStringLiteral("SC") : QStringLiteral("ST");
    k.tag = receipt ? QStringLiteral("scrk") : QStringLiteral("sctk");
    k.caption = receipt ? QStringLiteral("生产入库") : QStringLiteral("生产退库");
    k.pickerCaption = QStringLiteral("添加商品");
    k.editorCaption = receipt ? QStringLiteral("生产入库商品设置") : QStringLiteral("生产退库商品设置");
    k.pendingCaption = receipt ? QStringLiteral("待审核入库单") : QStringLiteral("待审核退库单");
    k.headTable = QStringLiteral("jxc_scrkd");
    k.lineTable = QStringLiteral("jxc_scrksp");
    k.lp = QStringLiteral("sc_");
    // Bare names, without the sc_ prefix held in lp: "dj" stands for the column sc_dj.
    k.lineFields = {QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("bz")};
    k.lineTmbz = false;
    k.lineUnit = false;
    k.docQtyExpr = QStringLiteral("sc_flag*sc_sl");
    // Both kinds lie in the same head table, so without this filter receipts and returns would
    // show up in each other's lists.
    k.headFilter = receipt ? QStringLiteral("sc_flag=1") : QStringLiteral("sc_flag=-1");
    k.hDate = QStringLiteral("sc_rq");
    // Due and paid get the same value: afterSave writes the cost sum into both columns.
    k.hDue = QStringLiteral("sc_yfje");
    k.hPaid = QStringLiteral("sc_sfje");
    // Takes its prefix from lp, which must be set by now.
    k.setApprovalColumns(k.lp);
    k.hJsfs.clear();
    k.hRef.clear();
    k.hContract.clear();
    k.negativeAmounts = !receipt;
    doc::setDepartmentParty(k, QStringLiteral("生产部门："), QStringLiteral("请选择生产部门！"));
    k.pieces = doc::DocPieces::department();
    k.texts = {{QStringLiteral("btnAddOld"), QStringLiteral("产品添加(F2)")},
               {QStringLiteral("due"), QStringLiteral("生产成本：")},
               {QStringLiteral("paid"), QStringLiteral("总金额：")},
               {QStringLiteral("docQty"), receipt ? QStringLiteral("生产数量") : QStringLiteral("返工数量")},
               {QStringLiteral("lineQty"), QStringLiteral("生产数量")},
               {QStringLiteral("lineRef"), QString()},
               {QStringLiteral("partyPanel"), QStringLiteral("查找部门(F2)：")},
               {QStringLiteral("partyAdd"), QStringLiteral("部门管理")},
               {QStringLiteral("btnDate"), QStringLiteral("更改")},
               {QStringLiteral("import"), QStringLiteral("从Excel导入生产入库单(&E)")},
               {QStringLiteral("export"), QStringLiteral("导出生产入库单到Excel(&X)")},
               {QStringLiteral("entryTab"), receipt ? QStringLiteral("生产入库单") : QStringLiteral("生产退库单")},
               {QStringLiteral("queryTab"), receipt ? QStringLiteral("生产入库查询") : QStringLiteral("次品返工查询")},
               {QStringLiteral("pendingDate"), receipt ? QStringLiteral("生产日期") : QStringLiteral("退库日期")},
               {QStringLiteral("pendingDue"), receipt ? QStringLiteral("生产成本") : QStringLiteral("退库成本")},
               {QStringLiteral("queryDate"), receipt ? QStringLiteral("生产日期") : QStringLiteral("返工日期")},
               {QStringLiteral("queryParty"), receipt ? QStringLiteral("生产部门") : QStringLiteral("返工部门")},
               {QStringLiteral("queryDue"), receipt ? QStringLiteral("生产成本") : QStringLiteral("返工成本")},
               {QStringLiteral("queryDocKey"), QStringLiteral("单据编号信息：")},
               {QStringLiteral("queryGoodsKey"), QStringLiteral("商品名称编号：")},
               {QStringLiteral("unCheckOutside"),
                QStringLiteral("批量取消只能在单据表进行！\r\n\r\n（如需取消审核某个单据，请按右键！）")},
               {QStringLiteral("deleteLine"), QStringLiteral("您确定要删除当前选中的产品吗！")},
               // The picker and the line editor speak of costs: no supplier, no purchase price.
               {QStringLiteral("chkGhs"), QString()},
               {QStringLiteral("goodsPrice"), QString()},
               {QStringLiteral("stagedPrice"), QStringLiteral("成本价")},
               {QStringLiteral("editorPrice"), QStringLiteral("成本价：")},
               {QStringLiteral("lastPrice"), QString()}};
    k.entryPrintVars = [](const doc::DocEntry& e) {
        return QHash<QString, QString>{{QStringLiteral("deName"), e.header.partyName},
                                       {QStringLiteral("checker"), QString()},
                                       {QStringLiteral("chkrq"), QString()}};
    };
    k.partyAllText.clear();
    k.warehouseLabel = receipt ? QStringLiteral("收货仓库：") : QStringLiteral("退货仓库：");
    k.dateLabel = QStringLiteral("开单日期：");
    k.userFlag = QStringLiteral("u_cg");
    k.pickerTag = k.tag;
    k.rightGroup = QStringLiteral("cggl");
    k.rightEntry = receipt ? 7 : 10;
    k.rightCheck = receipt ? 8 : 11;
    k.rightUncheck = receipt ? 9 : 12;
    k.saveApproveQuestion = doc::approveSaveQuestion(QStringLiteral("生产查询"));
    k.savePendingQuestion = receipt ? doc::pendingSaveQuestion(QStringLiteral("入库单"), QStringLiteral("待审核入"),
                                                          QStringLiteral("库单"))
                                    : doc::pendingSaveQuestion(QStringLiteral("退库单"), QStringLiteral("待审核退"),
                                                          QStringLiteral("库单"));
    k.logPending = receipt ? QStringLiteral("增加未审核生产入库单") : QStringLiteral("增加未审核生产退库单");
    k.logDelete = receipt ? QStringLiteral("删除生产入库单：") : QStringLiteral("删除生产退库单：");
    k.logDeleteEmpty = receipt ? QStringLiteral("删除未审核生产入库单：") : QStringLiteral("删除未审核生产退库单：");
    // Worked out at each call, so a change of template or right takes effect without rebuilding
    // the kind. The operator's own template wins whatever the cost right is; the right only
    // chooses between the standard ones, for example "scrkd.fr3" with it and "scrkd2.fr3" without.
    k.templateFile = [receipt] {
        const QString own = receipt ? gPrinScrkd : gPrinSctkd;
        if (!own.isEmpty())
            return own;
        // Without the cost right the template that shows no costs.
        const QString base = receipt ? QStringLiteral("scrkd") : QStringLiteral("sctkd");
        return base + (gCanSeeCbj ? QString() : QStringLiteral("2")) + QStringLiteral(".fr3");
    };
    k.prinKindWord = QStringLiteral("SC");
    k.listTemplates = k.tag;
    k.docTableTitle = k.caption;
    k.ledgerFlag = receipt ? QStringLiteral("sc") : QStringLiteral("st");
    k.typeName = k.caption;
    // Any value except the exact texts "0" and "False" counts as on, an empty one included.
    k.approveOnSave = [] { return gCsShdj != QLatin1String("0") && gCsShdj != QLatin1String("False"); };
    k.post = receipt ? postScrk : postSctk;
    k.unCheck = receipt ? unCheckScrk : unCheckSctk;
    // The posting removes the pending copies of the number itself.
    k.fixClash = false;
    k.headerChangeForm = QStringLiteral("TF_ModiDateLy");
    // A return's head may be changed whether or not dates may be.
    k.headerChangeFree = !receipt;
    k.saveRefusal = doc::departmentSaveRefusal;
    k.defaultPrice = [](const QString& gSn, const QString&) { return scrkDefaultCost(gSn); };
    k.defaultTax = [] { return 0.0; };
    // Adjusts the head row before it is written: the note already in the row is replaced by its
    // trimmed text, cut to 100. The two cost columns start at 0 because the lines' sum is not
    // taken until afterSave.
    k.headRow = [sign](doc::HeadRow& row, const doc::DocHeader& h) {
        for (auto& [c, v] : row)
            if (c == QLatin1String("sc_note"))
                v = cutText(getSafeStr(h.note.trimmed()), 100);
        row << qMakePair(QStringLiteral("ghs_sn"), QVariant(QString())) << qMakePair(QStringLiteral("sc_flag"), QVariant(sign))
            << qMakePair(QStringLiteral("sc_yfje"), QVariant(0)) << qMakePair(QStringLiteral("sc_sfje"), QVariant(0));
    };
    // The head's cost is its lines' sum as stored, whatever the window showed.
    k.afterSave = [sign](const QString& djh) {
        // Lines of 30 and 20 give 50 on a receipt and -50 on a return; coalesce makes it 0 when
        // there are no lines. The goods number 00000000 is left out of the sum.
        const QString sum = QStringLiteral("(select coalesce(sum(sc_zje),0) from jxc_scrksp where gl_djh=? and "
                                           "g_sn<>'00000000')*(%1)")
                                .arg(sign);
        // The sum is inserted twice, each time with its own placeholder, and the where clause has
        // a third, hence the number is bound three times. The status condition keeps an approved
        // head unchanged.
        execSql(QStringLiteral("update jxc_scrkd set sc_yfje=%1,sc_sfje=%1 where gl_djh=? and sc_status=0").arg(sum),
                {djh, djh, djh});
    };
    // Each line carries the same flag as its head. Staged and imported lines take other routes and
    // set sc_flag and idck for themselves, so a change here must be made there too.
    k.lineExtra = [sign](doc::HeadRow& extra, const doc::LineValues&, const doc::DocHeader&) {
        extra << qMakePair(QStringLiteral("sc_flag"), QVariant(sign)) << qMakePair(QStringLiteral("idck"), QVariant(0));
    };
    // Pairs a line column with the SQL expression that fills it from the staging table: a staging
    // column, or a literal such as '' for gl_djh2.
    k.staging.copy = [sign] {
        return QVector<QPair<QString, QString>>{{QStringLiteral("sc_dj"), QStringLiteral("ts_dj")},
                                                {QStringLiteral("sc_sl"), QStringLiteral("ts_sl")},
                                                {QStringLiteral("sc_zje"), QStringLiteral("ts_zje")},
                                                {QStringLiteral("sc_bz"), QStringLiteral("ts_note")},
                                                {QStringLiteral("sc_flag"), QString::number(sign)},
                                                {QStringLiteral("gl_djh2"), QStringLiteral("''")},
                                                {QStringLiteral("idck"), QStringLiteral("0")}};
    };
    k.pickerAsksDuplicate = false;
    k.deleteLineByGoods = true;
    k.summaryByParty = true;
    // Static because the descriptor keeps only a pointer to its summary. Both are built on the
    // first call, whichever kind is being made.
    static const doc::SummaryQueries receiptSummary = lineSummary(true), returnSummary = lineSummary(false);
    k.summary = receipt ? &receiptSummary : &returnSummary;
    if (receipt) {
        // The goods whose own barcode is the scanned code; production lines carry no barcode to count up by.
        k.barcode.cutAtComma = true;
        k.barcode.goods = [](const doc::DocEntry&, const QString& code) {
            return getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sptm=? order by id"), {code});
        };
        k.barcode.line = scrkScannedLine;
        k.barcode.countsUp = false;
        // Each entry names the right group and numbers that enable its button, and points to the
        // global document number used for handing the receipt over.
        k.handOffs = {
            // Enabled by the rights of the form that takes the receipt over.
            {QStringLiteral("btn_Zdly"), QStringLiteral("整单领用"), QStringLiteral("xsgl"), {7, 8, 9}, &gZdlyDjh,
             QStringLiteral("整单领用只能在单据表进行！"), {}},
            {QStringLiteral("btn_Zdxs"), QStringLiteral("整单销售"), QStringLiteral("xsgl"), {1, 2, 3}, &gZdxsDjh,
             QStringLiteral("整单销售只能在单据表进行！"), {}},
        };
        // scrkKind is passed as a function and must not be called here: its static descriptor is
        // still being built by this very call, and entering it again would be undefined behaviour.
        doc::setPurchaseLineImport(k.lineImport, scrkKind);
        // Set after the shared import settings so that the receipt's own insert is the one that
        // stays.
        k.lineImport.insertLines = [](const doc::ImportContext& ctx) { return scrkInsertImported(ctx.djh); };
    } else {
        // Returns are picked only: no barcode panel, no Excel import.
        k.pieces.importExport = k.pieces.barcode = false;
        // A return may be saved short of stock; its approval asks or refuses.
        k.stockCheck = [](const QString& djh, const QString& ckSn) {
            return doc::stockShortageOk(checkKcSl(djh, ckSn, QStringLiteral("ST")));
        };
        k.stockCheckAtSave = false;
        // Goods an approved receipt brought into the warehouse that still has their stock row.
        k.goodsList = [](const doc::GoodsListFilter& f, doc::GoodsListSql& s) {
            s.mode = QStringLiteral("2");
            // The receipts are tested with exists rather than joined, so goods received five times
            // are still listed once. The receipt must have gone into the same warehouse as the
            // stock row. Goods with g_jy other than 0 are left out.
            s.base = QStringLiteral(
                "select a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_cgpl,b.kc_sl,"
                "b.kc_cbj from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and b.ck_sn=? and a.g_jy=0 and "
                "a.g_sn<>'00000000' and exists (select 1 from jxc_scrksp c,jxc_scrkd d where c.gl_djh=d.gl_djh and "
                "d.sc_status=1 and d.sc_flag=1 and d.ck_sn=b.ck_sn and c.g_sn=a.g_sn)");
            // Parameters are bound by position: the warehouse comes first, and the class is
            // appended together with its condition.
            s.params = {f.ckSn};
            if (!f.classSn.isEmpty()) {
                s.base += QStringLiteral(" and a.gc_sn=?");
                s.params << f.classSn;
            }
            s.orderBy = QStringLiteral("a.g_sn");
        };
        // The list above offers the goods of one warehouse; changing the warehouse later could
        // leave lines it would not have offered.
        k.warehouseLockedByLines = true;
    }
    return k;
}

} // namespace

// The goods' cost from the column that gCsCgdj selects: "1" takes g_scjj, "2" takes g_jj, anything
// else g_pjjj. It is rounded with gCsXsws, as scrkWriteLine does with an entered price. The column
// name comes from these fixed texts, while the goods number is bound.
double scrkDefaultCost(const QString& gSn)
{
    const QString col = gCsCgdj == QLatin1String("1")   ? QStringLiteral("g_scjj")
                        : gCsCgdj == QLatin1String("2") ? QStringLiteral("g_jj")
                                                        : QStringLiteral("g_pjjj");
    return roundRule(getSqlNumber(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(col), {gSn}), gCsXsws);
}

// Rewrites cost, quantity and note of one stored line. Returns an empty string on success and
// otherwise the text to show the user. With pending false, neither the document lock nor the
// update of the head's total takes place.
QString scrkWriteLine(const doc::DocKind& kind, qint64 id, double dj, double sl, const QString& note, bool pending)
{
    if (sl <= 0)
        return QStringLiteral("数量不能为0或负数，重新输入！");
    // Opened before the line is looked up, so that lookup, lock, line and head total belong to one
    // transaction; the refusals below return without committing.
    Transaction tx;
    const QString djh = getSqlValue(QStringLiteral("select gl_djh from jxc_scrksp where id=?"), {id});
    if (djh.isEmpty())
        return QStringLiteral("该商品已被删除！");
    // Under the document's lock: still pending, the line still one of its own.
    if (pending)
        if (const QString r = doc::lockPending(kind, djh, id); !r.isEmpty())
            return r;
    // The price is rounded before it is multiplied, so the amount agrees with the price stored
    // beside it: if 3.333 is rounded to 3.33, 3 units come to 9.99 and not 10.00.
    const double p = roundRule(dj, gCsXsws);
    // No where clause yet: updateLine receives the text and parameters together with the id and
    // completes the update. The values must keep the order of the placeholders.
    QString sql = QStringLiteral("update jxc_scrksp set sc_dj=?,sc_sl=?,sc_zje=?,sc_bz=?");
    SqlParams params{p, sl, doc::storedAmount(p * sl), cutText(getSafeStr(note.trimmed()), 60)};
    doc::updateLine(sql, params, id, pending);
    // The head's total depends on its lines and has to be brought up to date before the commit.
    if (pending)
        doc::updateCheckShdjYfje(kind, djh);
    tx.commit();
    return {};
}

// Copies the operator's own staged rows with ts_dzl 0 or 1 into the document's lines, in staging
// order, and returns the result of execSqlRows. The flag is fixed at 1, so this serves receipts
// only; t_ph becomes the line note. ownParams() is bound twice, first as the a_name and a_key to
// store, then for the condition from ownRows().
int scrkInsertImported(const QString& djh)
{
    return execSqlRows(QStringLiteral("insert into jxc_scrksp (gl_djh,sc_dj,sc_sl,sc_zje,g_sn,a_name,a_key,sc_flag,sc_bz,"
                                      "gl_djh2,idck) select ?,ts_dj,ts_sl,ts_zje,g_sn,?,?,1,t_ph,'',0 from jxc_tempspxf2 "
                                      "where (ts_dzl=0 or ts_dzl=1) and ") +
                           ownRows() + QStringLiteral(" order by id"),
                       SqlParams{djh} + ownParams() + ownParams());
}

// Built on first use and never replaced, so references to it stay valid while the program runs.
const doc::DocKind& scrkKind()
{
    static const doc::DocKind k = makeProductionKind(1);
    return k;
}

// The return's counterpart, a separate object built with sign -1.
const doc::DocKind& sctkKind()
{
    static const doc::DocKind k = makeProductionKind(-1);
    return k;
}

} // namespace velko
