/*
 * Builds the goods list query and carries out adding, changing, disabling and deleting goods
 * together with their auxiliary units and extra barcodes. A new goods has no code of its own yet,
 * so its units and barcodes wait in the scratch tables under g_sn '-1', marked with the running
 * copy's owner values; addGoods moves them to the real tables and writes the opening stock row.
 * For existing goods the same editors write to the real tables directly. Saves collect their
 * checks in SaveChecks first and open a transaction only when these pass.
 */
#include "masterdata/goods.h"

#include "core/cardframe.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "core/listwindow.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/picturestore.h"
#include "core/pinyin.h"
#include "core/safestr.h"
#include "core/schema.h"
#include "masterdata/dictionaries.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "posting/ledger.h"
#include "platform/textcut.h"

#include <QDate>
#include <QFile>

namespace velko {

namespace {

// The built-in goods code: goodsDeleteRefusal turns it down before any lookup. The same code
// stands as a literal in the SQL of goodsListQuery and setGoodsDisabled, so the three places must
// agree.
const QString kPseudoGoods = QStringLiteral("00000000");
// These names carry the alias "a", so a query that searches with them has to select jxc_goods
// under that alias.
const QStringList kKeyFields = {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
                                QStringLiteral("a.g_sptm"), QStringLiteral("a.gg_name"), QStringLiteral("a.color_name")};

// Document line tables whose lines join the goods when they are posted.

QString prices() { return QStringLiteral("g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_lsj"); }

// Checks 1 to 6 of both cards.
void basicChecks(SaveChecks& c, const GoodsInput& in)
{
    // The unit, specification and colour are also compared with the "add new ..." entries, so such
    // an entry can't be stored as if it were a real value. The last argument names the input that
    // addGoods and modifyGoods hand back through focus.
    c.refuse(in.gcName.trimmed().isEmpty(), QStringLiteral("类别名称必须填写！"), QStringLiteral("class"))
        .refuse(in.sn.trimmed().isEmpty(), QStringLiteral("商品编号必须填写！"), QStringLiteral("sn"))
        .refuse(in.name.trimmed().isEmpty(), QStringLiteral("商品名称必须填写！"), QStringLiteral("name"))
        .refuse(in.dw.trimmed().isEmpty() || in.dw.trimmed() == kNewUnitItem, QStringLiteral("商品单位必须填写！"),
                QStringLiteral("dw"))
        .refuse(in.gg.trimmed() == QStringLiteral("增加新规格型号..."), QStringLiteral("商品规格型号错误，请重新填写！"),
                QStringLiteral("gg"))
        .refuse(in.color.trimmed() == QStringLiteral("增加新颜色..."), QStringLiteral("商品颜色错误，请重新填写！"),
                QStringLiteral("color"));
}

QVariantList priceValues(const GoodsInput& in)
{
    return {in.jj, in.sj, in.sjLevels[0], in.sjLevels[1], in.sjLevels[2], in.sjLevels[3], in.sjLevels[4], in.lsj};
}

bool barcodeAnywhere(const QString& sptm)
{
    return !getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sptm=? union select g_sptm from jxc_goodstm "
                                       "where g_sptm=? union select g_sptm from jxc_goodsdw where g_sptm=?"),
                        {sptm, sptm, sptm})
                .isEmpty();
}

} // namespace

// Gives 1 January five years before the given year: any day in 2024 yields "2019-01-01".
QString openingStockDate(const QDate& today) { return QString::number(today.year() - 5) + QStringLiteral("-01-01"); }

// Besides the stored columns the list gets fzkc, the stock divided by the factor g_zhxs: 24 in
// stock with a factor of 12 shows 2. A factor of zero shows the stock undivided, which avoids a
// division by zero.
GoodsQuery goodsListQuery(const QString& key, bool showDisabled, const QString& classSn)
{
    GoodsQuery q;
    q.base = QStringLiteral("select a.*,b.gc_name,roundrule(case when a.g_zhxs<>0 then a.g_kc/a.g_zhxs else a.g_kc end,%1) "
                            "as fzkc from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn ")
                 .arg(gCsCbjs);
    // Hiding disabled goods also hides the built-in goods; with showDisabled set both appear.
    if (!showDisabled)
        q.base += QStringLiteral(" and a.g_jy=0 and a.g_sn<>'00000000' ");
    if (!key.isEmpty())
        q.base += QStringLiteral(" and ") + likeAnyOf(kKeyFields, key, q.params);
    // This part must stay behind the key search, because the values in q.params are bound in the
    // order in which their placeholders appear in the text.
    if (!classSn.isEmpty()) {
        q.base += QStringLiteral(" and a.gc_sn like ?") + QLatin1String(kLikeEscape);
        q.params << likePrefix(classSn);
    }
    q.orderBy = QStringLiteral("a.g_sn");
    return q;
}

// Takes the same key and class filters as goodsListQuery, but always leaves out disabled goods,
// even when the list shows them. It sums g_kc as stored, not divided by the factor.
double goodsStockTotal(const QString& key, const QString& classSn)
{
    SqlParams p;
    QString sql = QStringLiteral("select sum(a.g_kc) from jxc_goods a where a.g_jy=0 ");
    if (!key.isEmpty())
        sql += QStringLiteral(" and ") + likeAnyOf(kKeyFields, key, p);
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" and a.gc_sn like ?") + QLatin1String(kLikeEscape);
        p << likePrefix(classSn);
    }
    return getSqlNumber(sql, p);
}

// Empties both scratch tables in one transaction. addGoods calls this while its own transaction is
// open, so the one here is then nested.
void clearGoodsScratch()
{
    Transaction tx;
    clearOwnRows(QStringLiteral("jxc_goodsdwtmp"));
    clearOwnRows(QStringLiteral("jxc_goodstmp"));
    tx.commit();
}

// Returns the trimmed code of the new goods, or an empty string after a refusal or a declined
// question. In that case focus, if given, receives the name of the input to return to.
QString addGoods(const GoodsInput& in, const QString& djMode, QString* focus)
{
    const QString sn = in.sn.trimmed(), name = in.name.trimmed(), sptm = in.sptm.trimmed();
    const QString storedName = getSafeStrKeepSign(name);
    SaveChecks c;
    basicChecks(c, in);
    // These two modes add goods in the course of a sale, so the opening stock matters at once.
    // With the parameter gCsKc on, a quantity of zero or less is only a question; with it off, the
    // save is refused.
    if (djMode == QLatin1String("spxs") || djMode == QLatin1String("spxssh")) {
        if (isParaOn(gCsKc))
            c.ask(in.qcSl <= 0, QStringLiteral("库存为零，销售后将产生负库存，继续销售吗?"), QStringLiteral("qc"));
        else
            c.refuse(in.qcSl <= 0, QStringLiteral("期初库存数量必须大于零！"), QStringLiteral("qc"));
        c.ask(in.jj <= 0 || in.sj <= 0, QStringLiteral("预设进价、预设售价应该大于零，确认保存吗？"), QStringLiteral("jj"));
    }
    // The lookups are passed as lambdas, so each query runs only when SaveChecks calls it. A
    // repeated code is refused, while a repeated barcode or name is merely asked about. The name
    // is compared in its stored form, since that is what the table holds.
    c.refuseIf([&] { return !getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {sn}).isEmpty(); },
               QStringLiteral("商品编号已经存在，请重新输入！"), QStringLiteral("sn"))
        .refuse(in.ckSn.isEmpty(), QStringLiteral("请添加仓库信息！"), QStringLiteral("ck"))
        .askIf([&] {
            return !sptm.isEmpty()
                   && !getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sptm=?"), {sptm}).isEmpty();
        },
               QStringLiteral("商品条码已经存在，确认输入吗？"), QStringLiteral("sptm"))
        .askIf([&] {
            return in.dupNameCheck
                   && !getSqlValue(QStringLiteral("select g_name from jxc_goods where g_name=?"), {storedName}).isEmpty();
        },
               QStringLiteral("商品名称已经存在，确认输入吗？"), QStringLiteral("name"))
        .ask(in.jj == 0 && in.qcSl > 0,
             QStringLiteral("建立期初库存时，预设价格将作为商品成品价格。您确定是否继续保存？\r\n\r\n点击“是”保存数据，点击“否”修改预设进价。"),
             QStringLiteral("jj"));
    // Nothing has been written up to this point. The scratch rows are still there as well, so the
    // user can correct the card and save again without entering units and barcodes anew.
    if (!c) {
        if (focus)
            *focus = c.focus();
        return {};
    }

    Transaction tx;
    // Takes the first supplier marked as default, by id; with none marked the goods gets an empty
    // supplier code.
    const QString ghsSn =
        getSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default<>0 order by id limit 1"));
    // The short code is made from the name as typed, not from the stored form, and cut to 32.
    const QString jm = cutText(getPyJm(name), 32);
    // The preset purchase price fills all four cost columns, g_jj, g_scjj, g_cbj and g_pjjj, and
    // the base unit fills both unit columns with a factor of 1. The value g_tc is stored as 0 when
    // g_tclb is 0, whatever the card holds. Columns, placeholders and values are matched by
    // position alone, so a new column needs a change in all three.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_zhxs,dw_name,dw_name2,g_jj,g_scjj,g_cbj,g_pjjj,"
                           "g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_lsj,g_zdkc,g_kc,g_tjsp,g_cgpl,g_xspl,g_jy,g_tssp,g_tsjf,"
                           "g_rgf,g_sy,g_sccs,g_bz,g_sptm,ghs_sn,gc_cid,gc_sn,gg_name,color_name,hj_name,g_dzll,g_iszp,"
                           "g_gdcbj,g_tclb,g_tc,g_lx) values (?,?,?,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,0,?,?,?,?,?,"
                           "?,?,?,?,1,?,?,?,?,?)"),
            {sn, storedName, jm, in.dw, in.dw, in.jj, in.jj, in.jj, in.jj, in.sj, in.sjLevels[0], in.sjLevels[1],
             in.sjLevels[2], in.sjLevels[3], in.sjLevels[4], in.lsj, int(in.zdkc), in.qcSl,
             getSafeStrKeepSign(in.sccs.trimmed()), getSafeStrKeepSign(in.bz.trimmed()), sptm, ghsSn, in.gcCid, in.gcSn,
             getSafeStrGgxh(in.gg), in.color, in.hj, in.iszp, in.gdcbj, in.tclb, in.tclb == 0 ? 0.0 : in.tc,
             QStringLiteral("其他")});
    // Has to be read before the next insert, which would replace it. The id is needed below to
    // leave this goods out of the barcode search and to build its opening ledger row.
    const qint64 goodsId = lastInsertId();

    // Extra barcodes already used anywhere drop out.
    {
        // A dropped row isn't deleted: its g_sn changes from '-1' to an empty string, so the copy
        // further down, which takes only '-1', passes over it. The search includes the pending
        // units, so a barcode entered both as an extra one and on a unit stays with the unit.
        DataSet rows = openQuerySelect(QStringLiteral("select id,g_sptm from jxc_goodstmp where g_sn='-1' and ") +
                                           ownRows() + QStringLiteral(" order by id desc"),
                                       ownParams());
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString t = rows.text(QStringLiteral("g_sptm"));
            const bool used =
                t == sptm
                || !getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sptm=? union select g_sptm from "
                                               "jxc_goodstm where g_sptm=? union select g_sptm from jxc_goodsdwtmp where "
                                               "g_sptm=? union select g_sptm from jxc_goodsdw where g_sptm=?"),
                                {t, t, t, t})
                        .isEmpty();
            if (used)
                execSql(QStringLiteral("update jxc_goodstmp set g_sn='' where id=?"), {rows.value(QStringLiteral("id"))});
        }
    }
    // Auxiliary units whose barcode is taken, or without a barcode on the base unit, drop out.
    {
        // The goods is already in jxc_goods, hence the exclusion by id; its own main barcode is
        // caught by the comparison with sptm. Its extra barcodes aren't in jxc_goodstm yet and so
        // can't clash here. Without a barcode only the unit name counts: with base unit 瓶, a
        // pending 瓶 is dropped and a pending 箱 is kept.
        DataSet rows = openQuerySelect(QStringLiteral("select id,g_sptm,dw_name from jxc_goodsdwtmp where g_sn='-1' and ") +
                                           ownRows() + QStringLiteral(" order by id desc"),
                                       ownParams());
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString t = rows.text(QStringLiteral("g_sptm"));
            bool drop;
            if (!t.isEmpty())
                drop = t == sptm
                       || !getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sptm=? and id<>? union "
                                                      "select g_sptm from jxc_goodstm where g_sptm=?"),
                                       {t, goodsId, t})
                               .isEmpty();
            else
                drop = rows.text(QStringLiteral("dw_name")) == in.dw;
            if (drop)
                execSql(QStringLiteral("update jxc_goodsdwtmp set g_sn='' where id=?"), {rows.value(QStringLiteral("id"))});
        }
    }
    // The price columns are filled in twice through %1, so the target and source lists stay in
    // step. The new code is bound first because its placeholder stands in the select list, ahead
    // of those in the owner condition.
    execSql(QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_sptm,g_zhxs,%1,g_scjj,g_cbj,g_pjjj) "
                           "select ?,dw_name,g_sptm,g_zhxs,%1,g_scjj,g_cbj,g_pjjj from jxc_goodsdwtmp "
                           "where g_sn='-1' and %2")
                .arg(prices(), ownRows()),
            SqlParams{sn} + ownParams());
    // Runs once the units are in jxc_goodsdw; saveAuxUnit and deleteAuxUnit likewise call it after
    // changing that table.
    setGoodsDw2(sn);
    execSql(QStringLiteral("insert into jxc_goodstm (g_sn,g_sptm,g_tmbz) select ?,g_sptm,g_tmbz from jxc_goodstmp "
                           "where g_sn='-1' and ") +
                ownRows(),
            SqlParams{sn} + ownParams());

    initYhspKcsp();
    const QString userName = getDefaultUserName();
    const QDate today = velko::today();
    // The opening row is selected from the goods row just inserted, so it carries the stored forms
    // of name and specification, which modifyGoods later compares with. Quantity times preset
    // price gives the three amounts: 10 pieces at 2.5 make 25. The row is written even for a
    // quantity of zero. Its flag 'qc' keeps it from counting as business in goodsDeleteRefusal.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                           "gl_dj,gl_pjjj,gl_taxdj,gl_sl,gl_sysl,gl_kc,gl_zje,gl_kczje,gl_je,gl_lr,gl_dqkc,gl_sqsl,gl_sqje,"
                           "gl_tax,gl_taxje,gl_lsj,gl_dzl,u_name,a_name,gl_checker,ck_sn,ck_name,ghs_sn,ghs_name,gl_fdmc,"
                           "gl_chkrq,gl_note) "
                           "select 'qc','',?,g_sn,g_name,g_jm,dw_name,gg_name,color_name,g_jj,g_jj,g_jj,g_kc,g_kc,g_kc,"
                           "roundrule(g_jj*g_kc,%1),roundrule(g_jj*g_kc,%1),roundrule(g_jj*g_kc,%1),0,0,0,0,0,0,0,1,?,?,?,"
                           "?,?,'','期初建账','',?,g_bz from jxc_goods where id=?")
                .arg(gCsJews.toInt()),
            {openingStockDate(today), userName, gOperatorName, gOperatorName, in.ckSn, in.ckName,
             today.toString(QStringLiteral("yyyy-MM-dd")), goodsId});
    // Follows the insert of the opening row, since it works from the opening stock. The scratch
    // rows are then cleared before the commit, so they go together with the saving of the goods.
    resetKcspByQc(sn, in.ckSn);
    clearGoodsScratch();
    tx.commit();
    return sn;
}

// A code may change only while neither jxc_jhsp nor jxc_kcsp holds a row for it.
bool goodsCodeEditable(const QString& code)
{
    return getSqlValue(QStringLiteral("select g_sn from jxc_jhsp where g_sn=? union select g_sn from jxc_kcsp where g_sn=?"),
                       {code, code})
        .isEmpty();
}

// Returns false both when no goods has this id and when a check stops the save; only the second
// case sets focus. The opening quantity of the input isn't used here.
bool modifyGoods(const QString& id, const GoodsInput& in, QString* focus)
{
    DataSet old = openQuerySelect(QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name from jxc_goods where id=?"),
                                  {id});
    if (old.isEmpty())
        return false;
    // The old values are read before the update because they are needed afterwards: to see what
    // changed, to write the log, and to find the ledger rows that still carry the old unit or
    // colour.
    const QString oldSn = old.text(QStringLiteral("g_sn")), oldName = old.text(QStringLiteral("g_name")),
                  oldDw = old.text(QStringLiteral("dw_name")), oldGg = old.text(QStringLiteral("gg_name")),
                  oldColor = old.text(QStringLiteral("color_name"));
    const QString sn = in.sn.trimmed(), name = in.name.trimmed(), sptm = in.sptm.trimmed();
    const QString storedName = getSafeStrKeepSign(name), storedGg = getSafeStrGgxh(in.gg);
    SaveChecks c;
    basicChecks(c, in);
    // The test for past business uses the old code, as the stored rows are kept under that one.
    // The other lookups exclude the goods' own id; without this an unchanged code would be refused
    // as already existing.
    c.refuseIf([&] { return sn != oldSn && !goodsCodeEditable(oldSn); },
               QStringLiteral("该商品已发生过业务，商品编号不能修改！"), QStringLiteral("sn"))
        .refuseIf([&] {
            return !getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sn=? and id<>?"), {sn, id}).isEmpty();
        },
                  QStringLiteral("商品编号已存在！"), QStringLiteral("sn"))
        .askIf([&] {
            return !sptm.isEmpty()
                   && !getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sptm=? and id<>?"), {sptm, id}).isEmpty();
        },
               QStringLiteral("商品条码已经存在，确认输入吗？"), QStringLiteral("sptm"))
        .askIf([&] {
            return in.dupNameCheck
                   && !getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_name=? and id<>?"), {storedName, id})
                           .isEmpty();
        },
               QStringLiteral("商品名称已经存在，确认修改吗？"), QStringLiteral("name"));
    if (!c) {
        if (focus)
            *focus = c.focus();
        return false;
    }

    // The update leaves g_kc and g_cbj alone, so editing the card doesn't alter the stock
    // quantity.
    Transaction tx;
    // The preset purchase price becomes the average cost as well, as the card has always done.
    execSql(QStringLiteral("update jxc_goods set gc_cid=?,gc_sn=?,g_name=?,g_sn=?,g_jm=?,g_sptm=?,gg_name=?,dw_name=?,"
                           "color_name=?,g_zdkc=?,g_jj=?,g_scjj=?,g_pjjj=?,g_sj=?,g_sccs=?,g_bz=?,g_sj1=?,g_sj2=?,g_sj3=?,"
                           "g_sj4=?,g_sj5=?,g_lsj=?,g_gdcbj=?,g_iszp=?,g_tclb=?,g_tc=?,hj_name=? where id=?"),
            {in.gcCid, in.gcSn, storedName, sn, cutText(getPyJm(name), 32), sptm, storedGg, in.dw, in.color, int(in.zdkc),
             in.jj, in.jj, in.jj, in.sj, getSafeStrKeepSign(in.sccs.trimmed()), getSafeStrKeepSign(in.bz.trimmed()),
             in.sjLevels[0], in.sjLevels[1], in.sjLevels[2], in.sjLevels[3], in.sjLevels[4], in.lsj, in.gdcbj, in.iszp,
             in.tclb, in.tclb == 0 ? 0.0 : in.tc, in.hj, id});
    writeLog(QStringLiteral("修改商品，原商品信息，编号：") + oldSn + QStringLiteral("，名称：") + oldName
             + QStringLiteral("，规格型号：") + oldGg + QStringLiteral("。新商品信息，编号：") + sn + QStringLiteral("，名称：")
             + storedName + QStringLiteral("，规格型号：") + storedGg + QStringLiteral("。"));
    // Units and extra barcodes are tied to their goods by code, not by id, so they would be
    // orphaned if they didn't follow. This comes before setGoodsDw2, which is called with the new
    // code.
    if (sn != oldSn) {
        execSql(QStringLiteral("update jxc_goodsdw set g_sn=? where g_sn=?"), {sn, oldSn});
        execSql(QStringLiteral("update jxc_goodstm set g_sn=? where g_sn=?"), {sn, oldSn});
    }
    setGoodsDw2(sn);
    // The ledger carries the stored forms, so a later change finds them again.
    if (storedName != oldName)
        execSql(QStringLiteral("update jxc_goodslist set g_name=? where g_name=? and g_sn=?"), {storedName, oldName, sn});
    // Only ledger rows in the old base unit are renamed. When the base unit changes from 瓶 to 支, a
    // row in 箱 keeps its unit.
    if (in.dw != oldDw)
        execSql(QStringLiteral("update jxc_goodslist set dw_name=? where dw_name=? and g_sn=?"), {in.dw, oldDw, sn});
    // The old specification isn't part of the condition here: every ledger row of the goods takes
    // the new one.
    if (storedGg != oldGg)
        execSql(QStringLiteral("update jxc_goodslist set gg_name=? where g_sn=?"), {storedGg, sn});
    if (in.color != oldColor)
        execSql(QStringLiteral("update jxc_goodslist set color_name=? where color_name=? and g_sn=?"),
                {in.color, oldColor, sn});
    // The class is matched exactly, so goods in classes with longer codes keep their values. It
    // runs after the goods has been updated and therefore covers a class chosen in this same save.
    if (in.sameTcForClass)
        execSql(QStringLiteral("update jxc_goods set g_tclb=?,g_tc=? where gc_sn=?"),
                {in.tclb, in.tclb == 0 ? 0.0 : in.tc, in.gcSn});
    tx.commit();
    // The picture follows a new code.
    if (sn != oldSn && pictureExists(oldSn + QStringLiteral(".jpg")) && !goodsPicturePath(sn).isEmpty()) {
        // QFile::rename doesn't overwrite an existing file, so one left under the new code has to
        // go first. The files are touched only after the commit, because a rollback couldn't bring
        // them back.
        QFile::remove(goodsPicturePath(sn));
        QFile::rename(goodsPicturePath(oldSn), goodsPicturePath(sn));
    }
    return true;
}

// A table counts as a document line table when it has both g_sn and gl_djh. The list is built on
// the first call and kept for the life of the program.
const QStringList& goodsLineTables()
{
    // Read from the schema, so a document table added later guards its goods without a change here.
    static const QStringList tables = [] {
        QStringList r;
        for (const QString& name : schemaTableOrder()) {
            if (name == QLatin1String("jxc_goodslist"))
                continue; // the ledger has its own rule: opening rows do not count
            const TableDef& t = schemaTable(name);
            if (t.columnIndex(QStringLiteral("g_sn")) >= 0 && t.columnIndex(QStringLiteral("gl_djh")) >= 0)
                r << name;
        }
        return r;
    }();
    return tables;
}

// Returns the reason why the goods can't be deleted, or an empty string when nothing stands
// against it. The first hit ends the search, so the message names one document even if several use
// the goods.
QString goodsDeleteRefusal(const QString& code)
{
    if (code == kPseudoGoods)
        return QStringLiteral("该商品为系统内置商品，不能删除！");
    auto used = [](const QString& djh) { return QStringLiteral("该商品已发生过业务，单据号：") + djh + QStringLiteral(" 不能删除！"); };
    for (const QString& t : goodsLineTables()) {
        const QString djh = getSqlValue(
            QStringLiteral("select gl_djh from %1 where g_sn=? order by id limit 1").arg(t), {code});
        if (!djh.isEmpty())
            return used(djh);
    }
    // Opening rows are passed over, so goods that have only been entered with an opening stock can
    // still be deleted.
    const QString djh = getSqlValue(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_flag<>'qc' and g_sn=? order by id limit 1"), {code});
    if (!djh.isEmpty())
        return used(djh);
    // A ledger row of another kind without a number still counts.
    if (getSqlNumber(QStringLiteral("select count(*) from jxc_goodslist where gl_flag<>'qc' and g_sn=?"), {code}) > 0)
        return used(QString());
    // The code is looked for both as the product and as an ingredient, and the message names the
    // product: an ingredient of product 1001 is reported with 1001.
    const QString product = getSqlValue(
        QStringLiteral("select g_sn from jxc_plxx where g_sn=? or pl_gsn=? order by id limit 1"), {code, code});
    if (!product.isEmpty())
        return QStringLiteral("该商品已用于产品配料，产品编号：") + product + QStringLiteral(" 不能删除！");
    return {};
}

// A refusal is shown before the question is asked, so the user never confirms a deletion that
// can't happen.
bool deleteGoods(const QString& code)
{
    const QString refusal = goodsDeleteRefusal(code);
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return false;
    }
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该商品信息吗！")))
        return false;
    Transaction tx;
    // After the refusal test the ledger rows still to be removed here are opening rows. Table
    // names can't be bound as parameters, so they are put into the text from this fixed list.
    for (const char* t : {"jxc_goods", "jxc_goodstm", "jxc_goodsdw", "jxc_goodslist", "jxc_kcsp"})
        execSql(QStringLiteral("delete from %1 where g_sn=?").arg(QString::fromLatin1(t)), {code});
    tx.commit();
    // The picture goes last, after the commit, since removing a file can't be rolled back.
    deletePicture(code + QStringLiteral(".jpg"));
    return true;
}

// Disabling works on whatever row has the id, while enabling passes over the built-in goods.
void setGoodsDisabled(const QString& id, bool disabled)
{
    if (disabled)
        execSql(QStringLiteral("update jxc_goods set g_jy=1 where id=?"), {id});
    else
        execSql(QStringLiteral("update jxc_goods set g_jy=0 where g_sn<>'00000000' and id=?"), {id});
}

// Each goods is flipped on its own: with one disabled and two enabled goods selected, the one is
// enabled and the two are disabled.
bool toggleGoodsDisabled(const QList<QString>& ids)
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将禁用选中的所有商品，\r\n\r\n已禁用的商品将会解除禁用。\r\n\r\n确认吗？")))
        return false;
    Transaction tx;
    for (const QString& id : ids) {
        // A set flag is read as the text "True"; anything else counts as enabled and leads to
        // disabling.
        const bool disabled = getSqlValue(QStringLiteral("select g_jy from jxc_goods where id=?"), {id}) == QLatin1String("True");
        setGoodsDisabled(id, !disabled);
    }
    tx.commit();
    return true;
}

// Returns -1 when the user declines, otherwise the number of rows updated, which can be 0 for an
// empty selection. Callers must therefore not treat 0 as a refusal.
int setGoodsFixedCost(const QList<QString>& ids, bool on)
{
    const QString q = on ? QStringLiteral("您的操作将选中的商品预设进价作为销售成本价，确定修改吗？")
                         : QStringLiteral("您的操作将取消选中的商品预设进价作为销售成本价，确定修改吗？");
    if (!prompt().question(kCaptionRemind, q))
        return -1;
    Transaction tx;
    int n = 0;
    for (const QString& id : ids)
        n += execSqlRows(QStringLiteral("update jxc_goods set g_gdcbj=? where id=?"), {on ? 1 : 0, id});
    tx.commit();
    prompt().information(kCaptionSystem, (on ? QStringLiteral("成功设置：") : QStringLiteral("成功取消："))
                                             + QString::number(n) + QStringLiteral("  个商品预设进价作为销售成本价。"));
    return n;
}

// ---- auxiliary units and extra barcodes ----------------------------------------

bool saveAuxUnit(const QString& mode, const QString& rowId, const AuxUnitInput& in, const CardContext& card)
{
    const QString dw = in.dw.trimmed(), sptm = in.sptm.trimmed();
    const QString dupBarcode = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
    const QString dupUnit = QStringLiteral("您添加的单位已经存在，不能重复添加！");
    // Two questions are drawn from the mode: spxxgl_add and spxxgl_modi work on the scratch table,
    // others on the real one; spxxgl_add and spxxgl_add2 insert, others update the row rowId.
    const bool scratch = mode == QLatin1String("spxxgl_add") || mode == QLatin1String("spxxgl_modi");
    const bool adding = mode == QLatin1String("spxxgl_add") || mode == QLatin1String("spxxgl_add2");
    // When adding there is no row to leave out; "-1" stands in as an id so that the same
    // conditions serve both cases.
    const QString other = adding ? QStringLiteral("-1") : rowId;
    SaveChecks c;
    c.refuse(dw.isEmpty() || dw == kNewUnitItem, QStringLiteral("商品单位必须填写！"))
        .refuse(in.zhxs <= 0, QStringLiteral("转换系数必须大于0！"));
    // For a goods not saved yet, barcode and unit are compared with this copy's own scratch rows
    // only. A barcode already used by other goods isn't refused at this point; addGoods drops such
    // a unit later.
    if (mode == QLatin1String("spxxgl_add")) {
        c.refuse(dw == card.dw.trimmed(), QStringLiteral("辅助单位不能与主单位重复！"))
            .refuseIf([&] {
                return !sptm.isEmpty() && hasRecord(QStringLiteral("jxc_goodsdwtmp"), QStringLiteral("g_sptm"),
                                                    SqlWhere::fragment(ownRows(), ownParams()).andEq(QStringLiteral("g_sptm"), sptm));
            }, dupBarcode)
            .refuseIf([&] {
                return hasRecord(QStringLiteral("jxc_goodsdwtmp"), QStringLiteral("dw_name"),
                                 SqlWhere::fragment(ownRows(), ownParams()).andEq(QStringLiteral("dw_name"), dw));
            }, dupUnit);
    } else if (mode == QLatin1String("spxxgl_modi")) {
        c.refuseIf([&] {
             return !sptm.isEmpty() && hasRecord(QStringLiteral("jxc_goodsdwtmp"), QStringLiteral("g_sptm"),
                                                 SqlWhere::fragment(ownRows(), ownParams()).andEq(QStringLiteral("g_sptm"), sptm).andNe(QStringLiteral("id"), rowId));
         }, dupBarcode)
            .refuseIf([&] {
                return hasRecord(QStringLiteral("jxc_goodsdwtmp"), QStringLiteral("dw_name"),
                                 SqlWhere().andEq(QStringLiteral("dw_name"), dw).andNe(QStringLiteral("id"), rowId));
            }, dupUnit);
    } else {
        // For existing goods a barcode must be free across all goods, in units, main codes and
        // extra codes alike, while a unit name must be unique only within this goods. The row
        // being edited is left out through its id.
        c.refuseIf([&] {
             return !sptm.isEmpty()
                    && (sptm == card.sptm.trimmed()
                        || !getSqlValue(QStringLiteral("select g_sptm from jxc_goodsdw where g_sptm=? and id<>? union select "
                                                       "g_sptm from jxc_goods where g_sptm=? union select g_sptm from "
                                                       "jxc_goodstm where g_sptm=?"),
                                        {sptm, other, sptm, sptm})
                                .isEmpty());
         }, dupBarcode)
            .refuseIf([&] {
                return dw == card.dw.trimmed()
                       || hasRecord(QStringLiteral("jxc_goodsdw"), QStringLiteral("dw_name"),
                                    SqlWhere().andEq(QStringLiteral("g_sn"), card.goodsSn).andEq(QStringLiteral("dw_name"), dw).andNe(QStringLiteral("id"), other));
            }, dupUnit);
    }
    if (!c)
        return false;
    const QString table = scratch ? QStringLiteral("jxc_goodsdwtmp") : QStringLiteral("jxc_goodsdw");
    // These 14 values serve all three statements, so their order must match each column list. The
    // branches append only the tail: '-1' and the owner values for a scratch row, 17 in all, the
    // goods code for a real row, or the row id for the update, 15 each.
    QVariantList vals{dw, sptm, in.zhxs, in.jj, in.sj, in.sjLevels[0], in.sjLevels[1], in.sjLevels[2],
                      in.sjLevels[3], in.sjLevels[4], in.lsj, in.jj, in.jj, in.jj};
    Transaction tx;
    if (adding) {
        if (scratch) {
            vals << QStringLiteral("-1") << ownParams();
            execSql(QStringLiteral("insert into jxc_goodsdwtmp (dw_name,g_sptm,g_zhxs,%1,g_cbj,g_scjj,g_pjjj,g_sn,a_name,"
                                   "a_key) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(prices()),
                    vals);
        } else {
            vals << card.goodsSn;
            execSql(QStringLiteral("insert into jxc_goodsdw (dw_name,g_sptm,g_zhxs,%1,g_cbj,g_scjj,g_pjjj,g_sn) "
                                   "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(prices()),
                    vals);
        }
    } else {
        vals << rowId;
        execSql(QStringLiteral("update %1 set dw_name=?,g_sptm=?,g_zhxs=?,g_jj=?,g_sj=?,g_sj1=?,g_sj2=?,g_sj3=?,g_sj4=?,"
                               "g_sj5=?,g_lsj=?,g_cbj=?,g_scjj=?,g_pjjj=? where id=?").arg(table),
                vals);
    }
    // A scratch unit belongs to no saved goods yet; addGoods makes this call itself after copying
    // the units.
    if (!scratch)
        setGoodsDw2(card.goodsSn);
    tx.commit();
    return true;
}

// Uses the same modes as saveAuxUnit. A scratch barcode is compared only with the other scratch
// barcodes, and addGoods sorts out those taken elsewhere; for existing goods the card's main
// barcode and the three real tables are searched at once.
bool saveExtraBarcode(const QString& mode, const QString& rowId, const QString& sptmIn, const QString& noteIn,
                      const CardContext& card)
{
    const QString sptm = sptmIn.trimmed(), note = noteIn.trimmed();
    const QString dup = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
    const bool scratch = mode == QLatin1String("spxxgl_add") || mode == QLatin1String("spxxgl_modi");
    const bool adding = mode == QLatin1String("spxxgl_add") || mode == QLatin1String("spxxgl_add2");
    const QString other = adding ? QStringLiteral("-1") : rowId;
    SaveChecks c;
    c.refuse(sptm.isEmpty(), QStringLiteral("商品条码不能为空！"));
    if (scratch)
        c.refuseIf([&] {
            return hasRecord(QStringLiteral("jxc_goodstmp"), QStringLiteral("g_sptm"), SqlWhere().andEq(QStringLiteral("g_sptm"), sptm).andNe(QStringLiteral("id"), other));
        }, dup);
    else
        c.refuseIf([&] {
            return sptm == card.sptm.trimmed()
                   || !getSqlValue(QStringLiteral("select g_sptm from jxc_goodstm where g_sptm=? and id<>? union select "
                                                  "g_sptm from jxc_goods where g_sptm=? union select g_sptm from jxc_goodsdw "
                                                  "where g_sptm=?"),
                                   {sptm, other, sptm, sptm})
                           .isEmpty();
        }, dup);
    if (!c)
        return false;
    Transaction tx;
    if (adding && scratch)
        execSql(QStringLiteral("insert into jxc_goodstmp (g_sn,g_sptm,g_tmbz,a_name,a_key) values ('-1',?,?,?,?)"),
                SqlParams{sptm, note} + ownParams());
    else if (adding)
        execSql(QStringLiteral("insert into jxc_goodstm (g_sn,g_sptm,g_tmbz) values (?,?,?)"), {card.goodsSn, sptm, note});
    else
        execSql(QStringLiteral("update %1 set g_sptm=?,g_tmbz=? where id=?")
                    .arg(scratch ? QStringLiteral("jxc_goodstmp") : QStringLiteral("jxc_goodstm")),
                {sptm, note, rowId});
    tx.commit();
    return true;
}

// Returns false only when the user declines. For a real unit setGoodsDw2 follows inside the same
// transaction, so both changes are committed together.
bool deleteAuxUnit(const QString& mode, const QString& rowId, const QString& goodsSn)
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该辅助单位吗！")))
        return false;
    const bool scratch = mode == QLatin1String("spxxgl_add") || mode == QLatin1String("spxxgl_modi");
    Transaction tx;
    execSql(QStringLiteral("delete from %1 where id=?").arg(scratch ? QStringLiteral("jxc_goodsdwtmp") : QStringLiteral("jxc_goodsdw")),
            {rowId});
    if (!scratch)
        setGoodsDw2(goodsSn);
    tx.commit();
    return true;
}

// A single statement is enough here: unlike with units, nothing on the goods is renewed after a
// barcode is removed.
bool deleteExtraBarcode(const QString& mode, const QString& rowId)
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该条码吗！")))
        return false;
    const bool scratch = mode == QLatin1String("spxxgl_add") || mode == QLatin1String("spxxgl_modi");
    execSql(QStringLiteral("delete from %1 where id=?").arg(scratch ? QStringLiteral("jxc_goodstmp") : QStringLiteral("jxc_goodstm")),
            {rowId});
    return true;
}

} // namespace velko
