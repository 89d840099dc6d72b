/*
 * Builds the document kind that department documents on jxc_bmlyd and jxc_bmlysp share, together
 * with the queries behind their summary tabs. departmentKind turns a short spec into a full kind,
 * which the caller may then adjust, and attaches the queries made by lineSummary. Those queries
 * take quantity, cost, price and note as SQL expressions from OwnLineFigures, so ownLineSummary
 * can serve other figures as well. The expressions and helpers rely on fixed aliases, a for the
 * lines and b for the heads, and parameters are collected in the order their placeholders appear
 * in the text.
 */
#include "production/deptkind.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/safestr.h"
#include "docframe/deptparty.h"
#include "docframe/docentry.h"
#include "posting/postdept.h"

#include "core/listwindow.h"
#include "docframe/doclists.h"
#include "platform/textcut.h"

#include <map>

namespace velko {

namespace {

// The base quantity of a department line (alias `a`).
QString baseQty(const QString& a) { return QStringLiteral("coalesce(%1.ly_zsl,%1.ly_sl)").arg(a); }

// The department key of the approved tab over the department table aliased `c`.
void departmentKey(const QString& c, const QString& typed, QString& sql, SqlParams& p)
{
    // The key is cleaned before the test for empty, so input that cleans to nothing adds no
    // condition. likeAnyOf puts its values into p, so the call has to come when the next open
    // placeholder in the text is this one.
    const QString key = getSafeStr(typed.trimmed());
    if (!key.isEmpty())
        sql += QStringLiteral(" and ") + likeAnyOf({c + QStringLiteral(".de_sn"), c + QStringLiteral(".de_name")}, key, p);
}

// Per department of the kind's approved documents of the period over their
// lines (aliases a, b, p), grouped by `group`.
QString approvedLinesOfPeriod(const doc::DocKind& k, const OwnLineFigures& f, const doc::QuerySearch& s,
                              const QString& group, SqlParams& p)
{
    // The comma travels with the column, so one text serves both uses: "a.g_sn," gives a row per
    // goods and department, and an empty group a row per department.
    const QString g = group.isEmpty() ? QString() : group + QLatin1Char(',');
    // headFilter is placed directly behind "b.", so it must begin with a bare column name, and
    // only its first column gets the alias. The warehouse table is joined for the binding added
    // below.
    QString sql = QStringLiteral("select %1b.de_sn as ghs_sn,sum(%2) as sl,sum(%3) as zje from %4 a inner join %5 b on "
                                 "a.gl_djh=b.gl_djh inner join jxc_ckxx p on b.ck_sn=p.ck_sn where b.%6 and b.%7=1 "
                                 "and b.%8>=? and b.%8<=?")
                      .arg(g, f.qty, f.cost, k.lineTable, k.headTable, k.headFilter, k.hStatus, k.hDate);
    // The period's two placeholders are already in the text, so their values go in before
    // bindWarehouse can add any of its own.
    p << doc::periodFrom(s.from) << doc::periodTo(s.to);
    doc::bindWarehouse(sql, p, QStringLiteral("p"));
    // Must follow bindWarehouse, which may still extend the where clause.
    sql += QStringLiteral(" group by %1b.de_sn").arg(g);
    return sql;
}

} // namespace

doc::SummaryQueries ownLineSummary(const OwnLineFigures& f)
{
    doc::SummaryQueries q;
    // The figures are captured by value because the lambda outlives this call.
    q.goods = [f](const doc::DocKind& k, const doc::QuerySearch& s) {
        doc::BoundSql b;
        // The inner query writes the first parameters into b.params while the text is being put
        // together; the department and goods keys below belong to the outer query and have to
        // follow. "where 1=1" lets them start with "and".
        b.sql = QStringLiteral("select c.de_name,b.ghs_sn,a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,"
                               "a.g_bz,b.sl,b.zje from jxc_goods a inner join (") +
                approvedLinesOfPeriod(k, f, s, QStringLiteral("a.g_sn"), b.params) +
                QStringLiteral(") b on a.g_sn=b.g_sn inner join jxc_dept c on b.ghs_sn=c.de_sn where 1=1");
        departmentKey(QStringLiteral("c"), s.partyKey, b.sql, b.params);
        const QString key = getSafeStr(s.key.trimmed());
        if (!key.isEmpty())
            b.sql += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"),
                                                        QStringLiteral("a.g_jm"), QStringLiteral("a.gg_name")},
                                                       key, b.params);
        b.sql += QStringLiteral(" order by b.ghs_sn,a.g_sn");
        return b;
    };
    // The lines behind one summary row. They are listed singly, with the same quantity and cost
    // expressions that the summary adds up.
    q.lines = [f](const doc::DocKind& k, const doc::QuerySearch& s, const QString& gSn, const QString& deSn) {
        doc::BoundSql b;
        // The goods table is left-joined, so a line whose goods record is gone still shows,
        // without a name. As in the summary, headFilter follows "b." directly.
        b.sql = QStringLiteral("select a.id,a.gl_djh,b.%1 as gl_kdrq,a.g_sn,g.g_name,g.dw_name,g.color_name,"
                               "e.de_name as ghs_name,%2 as gl_dj,%3 as gl_sl,%4 as gl_zje,c.ck_name,d.u_name,"
                               "a.a_name,b.%5 as gl_checker,b.%6 as gl_chkrq,%7 as gl_bz from %8 a inner join %9 b "
                               "on a.gl_djh=b.gl_djh inner join jxc_ckxx c on b.ck_sn=c.ck_sn inner join jxc_user d on "
                               "b.u_sn=d.u_sn inner join jxc_dept e on b.de_sn=e.de_sn left join jxc_goods g on "
                               "a.g_sn=g.g_sn where b.")
                    .arg(k.hDate, f.price, f.qty, f.cost, k.hChecker, k.hChkrq, f.note, k.lineTable, k.headTable) +
                k.headFilter + QStringLiteral(" and a.g_sn=?");
        // The goods number comes first because its placeholder closes the text above. Here the
        // warehouse condition precedes the period, the reverse of approvedLinesOfPeriod, so moving
        // a condition means moving its values too.
        b.params << gSn;
        doc::bindWarehouse(b.sql, b.params, QStringLiteral("c"));
        b.sql += QStringLiteral(" and b.%1>=? and b.%1<=?").arg(k.hDate);
        b.params << doc::periodFrom(s.from) << doc::periodTo(s.to);
        // A row of no department ("-1") stands for all of them.
        if (!deSn.isEmpty() && deSn != QLatin1String("-1")) {
            // Needed because the summary has a row per department and goods: without it, opening
            // one department's row would list the other departments' lines of the same goods.
            b.sql += QStringLiteral(" and b.de_sn=?");
            b.params << deSn;
        }
        departmentKey(QStringLiteral("e"), s.partyKey, b.sql, b.params);
        b.sql += QStringLiteral(" order by a.id");
        return b;
    };
    return q;
}

namespace {

// 汇总表 and 部门表 over the documents' own lines, positive, in base
// quantities (a box of 12 and 5 pieces are 17), scrap reports among the
// returns.
doc::SummaryQueries lineSummary(const DeptKindSpec& spec)
{
    // The price is brought to the base unit to match the quantity: 30 for a box of 12 shows as
    // 2.5. Multiplying by 1.0 first forces a fractional division, since 31 over 12 in integers
    // would give 2.
    const OwnLineFigures f{baseQty(QStringLiteral("a")), QStringLiteral("a.ly_zje"),
                           QStringLiteral("(a.ly_dj*1.0)/") + deptFactorSql(QStringLiteral("a")), QStringLiteral("a.t_ph")};
    doc::SummaryQueries q = ownLineSummary(f);
    // With an empty group the same inner query yields one total per department, so this tab adds
    // up the same lines as the goods summary does before its goods key.
    q.parties = [f](const doc::DocKind& k, const doc::QuerySearch& s) {
        doc::BoundSql b;
        b.sql = QStringLiteral("select c.de_name,b.ghs_sn,b.sl,b.zje from (") +
                approvedLinesOfPeriod(k, f, s, QString(), b.params) +
                QStringLiteral(") b inner join jxc_dept c on b.ghs_sn=c.de_sn where 1=1");
        departmentKey(QStringLiteral("c"), s.partyKey, b.sql, b.params);
        b.sql += QStringLiteral(" order by b.ghs_sn");
        return b;
    };
    // Each pair is a field of the goods query and its heading; a field renamed in that query has
    // to be renamed here.
    q.goodsColumns = {{QStringLiteral("de_name"), spec.summaryParty},
                      {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                      {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                      {QStringLiteral("dw_name"), QStringLiteral("单位")},
                      {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                      {QStringLiteral("color_name"), QStringLiteral("颜色")},
                      {QStringLiteral("sl"), QStringLiteral("总数量")},
                      {QStringLiteral("zje"), QStringLiteral("总成本")}};
    // Order matters: for a negative flag the entry at index 3, the price, is moved to index 5,
    // which gives quantity, unit, price. A column inserted before it would shift both indexes.
    // chopped(1) takes the closing colon off the party label, so "退回部门：" becomes "退回部门".
    q.lineColumns = {{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                     {QStringLiteral("gl_kdrq"), spec.summaryDate},
                     {QStringLiteral("ghs_name"), spec.partyLabel.chopped(1)},
                     {QStringLiteral("gl_dj"), QStringLiteral("单价")},
                     {QStringLiteral("gl_sl"), spec.lineQty},
                     {QStringLiteral("dw_name"), QStringLiteral("单位")},
                     {QStringLiteral("gl_zje"), QStringLiteral("总成本")},
                     {QStringLiteral("ck_name"), QStringLiteral("仓库")},
                     {QStringLiteral("u_name"), QStringLiteral("经办人")},
                     {QStringLiteral("a_name"), QStringLiteral("操作员")},
                     {QStringLiteral("gl_checker"), QStringLiteral("审核人")},
                     {QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")},
                     {QStringLiteral("gl_bz"), QStringLiteral("备注")}};
    // A return's lines name the quantity before the price.
    if (spec.flag < 0)
        q.lineColumns.move(3, 5);
    q.ledgerColumns = ledgerRowColumns(spec.summaryDate, spec.partyLabel.chopped(1), QStringLiteral("仓库"));
    return q;
}

} // namespace

QList<QPair<QString, QString>> ledgerRowColumns(const QString& date, const QString& party, const QString& warehouse)
{
    // The field names are fixed and only three headings vary, so document kinds with different
    // wording can share one layout. A query shown with it must deliver these names.
    return {{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
            {QStringLiteral("gl_kdrq"), date},
            {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
            {QStringLiteral("g_name"), QStringLiteral("商品名称")},
            {QStringLiteral("dw_name"), QStringLiteral("单位")},
            {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
            {QStringLiteral("color_name"), QStringLiteral("颜色")},
            {QStringLiteral("gl_dj"), QStringLiteral("单价")},
            {QStringLiteral("gl_sl"), QStringLiteral("数量")},
            {QStringLiteral("gl_zje"), QStringLiteral("总成本")},
            {QStringLiteral("ghs_name"), party},
            {QStringLiteral("ck_name"), warehouse},
            {QStringLiteral("u_name"), QStringLiteral("经办人")},
            {QStringLiteral("a_name"), QStringLiteral("操作员")},
            {QStringLiteral("gl_checker"), QStringLiteral("审核人")},
            {QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")},
            {QStringLiteral("gl_bz"), QStringLiteral("备注")}};
}

// Some values are derived from others set earlier, and a caller that later changes tag, caption or
// rightEntry must also change what was copied from them, such as pickerTag, typeName or
// rightCheck.
doc::DocKind departmentKind(const DeptKindSpec& s)
{
    doc::DocKind k;
    k.prefix = s.prefix;
    k.tag = s.tag;
    k.caption = s.caption;
    k.headTable = QStringLiteral("jxc_bmlyd");
    k.lineTable = QStringLiteral("jxc_bmlysp");
    k.lp = QStringLiteral("ly_");
    k.lineFields = {QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zsl"), QStringLiteral("zje")};
    k.lineTmbz = false;
    k.docQtyExpr = QStringLiteral("ly_sl");
    // Kept as a bare column condition, for example "ly_flag=-1", because the summary queries put
    // the alias "b." straight in front of it.
    k.headFilter = QStringLiteral("ly_flag=%1").arg(s.flag);
    k.hDate = QStringLiteral("ly_rq");
    // Due and paid read the same column: a department document carries one amount, its cost.
    k.hDue = QStringLiteral("ly_zje");
    k.hPaid = QStringLiteral("ly_zje");
    // Takes the prefix from k.lp, so it must stay below the line that sets it.
    k.setApprovalColumns(k.lp);
    k.hJsfs.clear();
    k.hRef.clear();
    k.hContract.clear();
    k.orderParam = nullptr;
    doc::setDepartmentParty(k, s.partyLabel, QStringLiteral("请选择领用部门！"));
    k.pieces = doc::DocPieces::department();
    // Replaces the whole set of captions at once; a kind that needs one different wording changes
    // its entry after this function returns.
    k.texts = {{QStringLiteral("btnAddOld"), s.addButton},
               {QStringLiteral("due"), QStringLiteral("总成本：")},
               {QStringLiteral("paid"), QStringLiteral("总金额：")},
               {QStringLiteral("docQty"), QStringLiteral("数量")},
               {QStringLiteral("lineQty"), s.lineQty},
               {QStringLiteral("lineRef"), QString()},
               {QStringLiteral("partyPanel"), QStringLiteral("查找部门F2)：")},
               {QStringLiteral("partyAdd"), s.partyAdd},
               {QStringLiteral("btnDate"), QStringLiteral("更改")},
               {QStringLiteral("pendingQty"), QStringLiteral("数量")},
               {QStringLiteral("summaryParty"), s.summaryParty},
               {QStringLiteral("entryTab"), s.caption + QStringLiteral("单")},
               {QStringLiteral("queryDocKey"), QStringLiteral("单据编号信息：")},
               {QStringLiteral("queryGoodsKey"), QStringLiteral("商品名称编号：")},
               {QStringLiteral("deleteLine"), QStringLiteral("您确定要删除当前选中的产品吗！")},
               // The line editor's cost, without a purchase price or a history.
               {QStringLiteral("editorPrice"), QStringLiteral("成本价：")},
               {QStringLiteral("lastPrice"), QString()},
               {QStringLiteral("history"), QString()},
               // Not a caption: the lines' note column the grids show under 备注.
               {QStringLiteral("lineNoteField"), QStringLiteral("t_ph")}};
    // A document still being entered has no approver, so the approval variables are passed empty
    // rather than left out.
    k.entryPrintVars = [](const doc::DocEntry& e) {
        return QHash<QString, QString>{{QStringLiteral("deName"), e.header.partyName},
                                       {QStringLiteral("checker"), QString()},
                                       {QStringLiteral("chkrq"), QString()},
                                       {QStringLiteral("chker"), QString()}};
    };
    k.partyAllText.clear();
    k.warehouseLabel = s.warehouseLabel;
    k.headerChangeForm = QStringLiteral("TF_ModiDateLy");
    k.dateLabel = QStringLiteral("开单日期：");
    k.userFlag = QStringLiteral("u_cg");
    k.pickerTag = k.tag;
    k.rightGroup = QStringLiteral("xsgl");
    k.rightEntry = s.rightEntry;
    // The three rights are numbered in a row from the entry right: 10 gives 11 for approval and 12
    // for its reversal. A new kind therefore needs three consecutive free numbers.
    k.rightCheck = s.rightEntry + 1;
    k.rightUncheck = s.rightEntry + 2;
    k.saveApproveQuestion = doc::approveSaveQuestion(QStringLiteral("生产查询"));
    k.savePendingQuestion = doc::pendingSaveQuestion(QStringLiteral("领用单"), QStringLiteral("待审核领"),
                                           QStringLiteral("用单"));
    k.logPending = QStringLiteral("增加未审核部门领用单");
    k.logDelete = s.logDelete;
    k.logDeleteEmpty = s.logDelete;
    // Copied out because the lambda outlives the spec. The setting is held as a pointer and read
    // at each call, so a template chosen later takes effect; it must point to a variable that
    // lives as long as the kind.
    const QString own = s.printTemplate;
    const QString* global = s.printGlobal;
    k.templateFile = [own, global] {
        // A configured template wins, whatever the cost right. Otherwise "bmthd" becomes
        // "bmthd.fr3" for an operator who may see costs and "bmthd2.fr3" for one who may not.
        if (global && !global->isEmpty())
            return *global;
        // Without the cost right the template that shows no costs.
        return own + (gCanSeeCbj ? QStringLiteral(".fr3") : QStringLiteral("2.fr3"));
    };
    k.prinKindWord = QStringLiteral("LY");
    k.listTemplates = k.tag;
    k.docTableTitle = k.caption;
    k.typeName = k.caption;
    // An empty value counts as on here.
    k.approveOnSave = [] { return gCsShdj != QLatin1String("0") && gCsShdj != QLatin1String("False"); };
    // The posting removes the pending copies of the number itself.
    k.fixClash = false;
    k.saveRefusal = doc::departmentSaveRefusal;
    k.defaultTax = [] { return 0.0; };
    // Flag and total function are captured by value, as the spec is gone by the time a document is
    // saved.
    k.headRow = [flag = s.flag, total = s.headTotal](doc::HeadRow& row, const doc::DocHeader& h) {
        // Iterates by reference to replace the note already in the row, cleaned and cut to 100
        // characters; adding it again would name the column twice.
        for (auto& [c, v] : row)
            if (c == QLatin1String("ly_note"))
                v = cutText(getSafeStr(h.note.trimmed()), 100);
        // Without a total function the head starts at 0. Returns set none and have their head
        // amount written by afterSave instead.
        row << qMakePair(QStringLiteral("ly_zje"), QVariant(total ? total(h) : 0.0))
            << qMakePair(QStringLiteral("ly_flag"), QVariant(flag));
    };
    // A quantity typed in a grid keeps the base quantity in step with the line's unit.
    k.cellEdited = [](const QString& table, qint64 id, doc::LineField f) {
        // Computes from the stored ly_sl, so the typed quantity must already be in the row: 3
        // boxes of 12 give 36. Edits of other fields or tables leave the base quantity alone.
        if (table == QLatin1String("jxc_bmlysp") && f == doc::LineField::Sl)
            execSql(QStringLiteral("update jxc_bmlysp set ly_zsl=ly_sl*%1 where id=?")
                        .arg(deptFactorSql(QStringLiteral("jxc_bmlysp"))),
                    {id});
    };
    k.pickerAsksDuplicate = false;
    k.deleteLineByGoods = true;
    k.warehouseLockedByLines = true;
    // 汇总表 per department and goods, its lines narrowed to the department.
    k.summaryByParty = true;
    // Kinds hold a pointer into this map, so it must outlive them. A std::map keeps its elements
    // in place when another is added, which a vector would not.
    static std::map<QString, doc::SummaryQueries> summaries; // one per kind, as long as the kinds live
    // Takes the address of the map's element, not of the temporary assigned to it. Two specs with
    // the same prefix would share one element, the later replacing the earlier one's queries.
    k.summary = &(summaries[s.prefix] = lineSummary(s));
    return k;
}

} // namespace velko
