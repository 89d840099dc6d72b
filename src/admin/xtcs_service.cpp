/*
 * Moves the company letterhead and the parameter row between the database and a SettingsRecord.
 * The parameter side runs on one table of column descriptions from buildFields: loadSettings
 * decodes a column by its kind through readField, and saveSettings encodes it by the same kind
 * through storedValue, so the two switches must stay in step. A save does not update the parameter
 * row but replaces it, so it first gathers the edited values, the constants and what the old row
 * holds beyond them. Saving and restoring defaults each commit once, at their end.
 */
#include "admin/xtcs_service.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/safestr.h"
#include "core/schema.h"
#include "admin/textlist.h"
#include "platform/prompt.h"
#include "platform/textcut.h"

#include <QSet>

namespace velko {

namespace {

// Base builder that combo and number start from before they replace the kind. Column and object
// names are plain Latin-1, while captions are Chinese and need fromUtf8.
XtcsField check(const char* col, const char* obj, const char* caption, bool hidden = false)
{
    XtcsField f;
    f.column = QString::fromLatin1(col);
    f.kind = XtcsKind::Check;
    f.object = QString::fromLatin1(obj);
    f.caption = QString::fromUtf8(caption);
    f.hidden = hidden;
    return f;
}

// The position of an item is what gets stored, so reordering items changes the meaning of saved
// rows: in cs_cgdj a stored 1 selects "最近进价". New items belong at the end.
XtcsField combo(const char* col, const char* obj, const char* caption, QStringList items, const char* after = "",
                bool hidden = false)
{
    XtcsField f = check(col, obj, caption, hidden);
    f.kind = XtcsKind::Combo;
    f.items = std::move(items);
    f.after = QString::fromUtf8(after);
    return f;
}

// `gate` names the check column that must be ticked for the number to be stored; `clamp` makes
// saveSettings bound it to 0..8.
XtcsField number(XtcsKind kind, const char* col, const char* obj, const char* caption, const char* after, int digits,
                 const char* gate = "", bool clamp = false)
{
    XtcsField f = check(col, obj, caption);
    f.kind = kind;
    f.after = QString::fromUtf8(after);
    f.digits = digits;
    f.gate = QString::fromLatin1(gate);
    f.clamp08 = clamp;
    return f;
}

// A gated entry may stand before its gate, as cs_cs005 does before cs_cs015, because the gate is
// looked up by name in the record when saving. A column must appear once here and not in
// constantColumns, or the insert would name it twice.
QVector<XtcsField> buildFields()
{
    using K = XtcsKind;
    QVector<XtcsField> v;
    v << combo("cs_cgdj", "comCgdj", "采购进货、采购退货的单价显示为：", utf8List({"平均进价", "最近进价", "预设进价"}))
      << combo("cs_xsdj", "comXsdj", "销售时默认销售价格显示为：", utf8List({"预设售价", "该客户上次售价"}))
      << check("cs_xgdj", "chkXgdj", "销售时允许修改销售单价")
      << check("cs_kc", "chkKc", "库存为零时允许采购退货、销售")
      << check("cs_ysdh", "chkYsdh", "采购进货或销售时有原始单号")
      << check("cs_spbh", "chkSpbh", "增加商品基本信息时商品自动编号")
      << check("cs_ct", "chkCt", "采购退货时只能退该供货商供应的商品")
      << check("cs_xt", "chkXt", "销售退货时只能退向该客户销售过的商品");
    XtcsField cgyh = check("cs_cgyh", "chkCgyh", "操作员与仓库绑定");
    cgyh.kind = K::CheckInt;
    XtcsField xsyh = check("cs_xsyh", "chkXsyh", "商品销售时业务员与客户绑定");
    xsyh.kind = K::CheckInt;
    v << cgyh << xsyh << check("cs_shdj", "chkShdj", "单据保存后直接审核(选中后审核权限将被忽略)")
      << check("cs_shtc", "chkShtc", "操作员、供货商、客户、经办人与仓库绑定")
      << check("cs_xjyh", "chkXjyh", "启用现金银行功能")
      << number(K::Int, "cs_cbjs", "tCbjs", "系统数量小数位数：", "", 1, "", true)
      << number(K::Int, "cs_xsws", "tXsws", "系统金额小数位数：", "", 1, "", true)
      << check("cs_zjews", "chkZjews", "合计金额保留")
      << number(K::Int, "cs_jews", "tzjews", "", "位小数，单价位数不变", 1, "cs_zjews", true);
    XtcsField hbfh = check("cs_hbfh", "tXshbfh", "金额前面货币符号：");
    hbfh.kind = K::Text;
    hbfh.digits = 3;
    v << hbfh << check("cs_barunique", "chkBarunique", "启用单据付款功能", true)
      << check("cs_zerocost", "chkZerocost", "启用单据收款功能", true)
      << check("cs_barcode", "chkBarcode", "新增商品时商品编号自动作为商品条码")
      << check("cs_possk", "chkPossk", "同一条码重复扫描时数量自动累加")
      << combo("cs_xsjgts", "comXsjgts", "应收应付与实收实付之间的差额用", utf8List({"平摊法", "优惠商品"}), "平衡")
      << check("cs_employ", "chkEmploy", "采购时显示当前供货商历史信息")
      << check("cs_hs", "chkHs", "启用商品含税功能(采购、销售类单据)")
      << number(K::Decimal, "cs_tax", "tTax", "默认税率：", "%", 0, "cs_hs")
      << check("cs_hcj", "chkHcj", "选择商品时，按回车键开始查询")
      << check("cs_lsj", "chkLsj", "启用商品销售零售价")
      << combo("cs_dbdj", "comDbdj", "库存调拨单价使用", utf8List({"成本均价", "预设售价", "预设进价"}), "", true)
      << check("cs_jhzk", "chkJhzk", "启用商品折扣功能")
      << number(K::Decimal, "cs_zdzk", "tzdzk", "最低销售折扣：", "1为不打折,0.8为打8折", 0, "cs_jhzk")
      << check("cs_kddy", "chkKddy", "采购、销售添加运费、包装费")
      << check("cs_fzdw", "chkFzdw", "启用商品辅助单位、一品多码功能")
      << combo("cs_cgje", "comCgje", "采购进货实付金额默认为", utf8List({"应付金额", "零"}))
      << combo("cs_xsje", "comXsje", "商品销售实收金额默认为", utf8List({"应收金额", "零"}))
      << check("cs_activate", "chkActivate", "销售时显示当前客户历史信息")
      << combo("cs_activatets", "comActivatets", "支付方式默认为", utf8List({"实付结算", "余额记帐"}))
      << combo("cs_djrq", "comDjrq", "采购、销售单据日期默认为", utf8List({"系统日期", "上单日期"}))
      << combo("cs_dysx", "comDysx", "采购单、销售单商品打印顺序", utf8List({"默认顺序", "商品编号顺序", "商品名称顺序"}))
      << check("cs_cs001", "chkCs001", "客户预付款不足时给出提醒", true)
      << check("cs_cs002", "chkCs002", "销售时允许修改销售成本价");
    // A gate works on a check box too: with cs_fzdw unticked, cs_cs003 is stored as 0 even if its
    // own box is ticked.
    XtcsField fzdwsl = check("cs_cs003", "chkFzdwsl", "商品库存中显示第一个辅助单位的数量");
    fzdwsl.gate = QStringLiteral("cs_fzdw");
    v << fzdwsl << number(K::Int, "cs_cs005", "txsdhs", "", "行打印", 2, "cs_cs015")
      << number(K::Int, "cs_cs006", "tcgdhs", "", "行打印", 2, "cs_cs019")
      << check("cs_cs007", "chkCs007", "启用采购订单功能") << check("cs_cs008", "chkCs008", "启用销售订单功能")
      << check("cs_cs010", "chkCs010", "打印销售单时选择打印格式")
      << check("cs_cs011", "chkCs011", "打印采购单时选择打印格式")
      << check("cs_cs012", "chkCs012", "在商品信息中加入货架信息")
      << check("cs_cs013", "chkCs013", "启用商品等级批发价(1--5级)")
      << check("cs_cs015", "chkXsdhs", "销售单使用固定") << check("cs_cs016", "chkCs016", "采购单保存时自动打印")
      << check("cs_cs019", "chkCgdhs", "采购单使用固定") << check("cs_cs023", "chkCs023", "进销存汇总表显示差额")
      << check("cs_cs026", "chkCs026", "在商品信息中加入颜色信息")
      << check("cs_cs027", "chkCs027", "库存盘点批次合并", true)
      << combo("cs_cs031", "comFontSize", "界面字体大小：",
               utf8List({"8号", "9号", "10号(最佳)", "11号(不推荐)", "12号(不推荐)"}))
      << combo("cs_cs032", "comCBlr", "软件中成本、利润计算方法采用", utf8List({"加权平均法", "先进先出法"}), "", true)
      << check("cs_bcqdy", "chkBcqdy", "单据保存之前不能打印")
      << check("cs_djzddy", "chkDjzddy", "销售单据保存时自动打印")
      << check("cs_tmzdsc", "chkTmzdsc", "选择商品时，双击商品可以自动选择")
      << check("cs_tx", "chkTx", "程序启动时弹出提醒窗口") << check("cs_mryt", "chkMryt", "程序启动时显示每日一贴");
    return v;
}

// Columns without a control that a save writes as constants.
const QVector<QPair<QString, QVariant>>& constantColumns()
{
    // These values replace whatever the stored row holds at each save, since they count as written
    // before the old columns are copied. Names must be lower case to match that test.
    static const QVector<QPair<QString, QVariant>> c = [] {
        QVector<QPair<QString, QVariant>> v;
        for (const char* col : {"cs_posdj", "cs_tjcyjf", "cs_poshooktoday", "cs_kp", "cs_sms", "cs_sprk", "cs_spck",
                                "cs_spcz", "cs_ht", "cs_djsh", "cs_wxzf", "cs_posrq", "cs_cs004", "cs_cs009",
                                "cs_cs014"})
            v.push_back({QString::fromLatin1(col), 0});
        v.push_back({QStringLiteral("cs_posfkws"), 2});
        for (const char* col : {"cs_mchid", "cs_key", "cs_ts"})
            v.push_back({QString::fromLatin1(col), QString()});
        return v;
    }();
    return c;
}

// The result type follows the kind, as SettingsRecord::params expects. A CheckInt is true for the
// text "1" alone, so a stored 2 reads as false and is saved back as 0.
QVariant readField(const DataSet& ds, const XtcsField& f)
{
    switch (f.kind) {
    case XtcsKind::Check:
        return ds.flag(f.column);
    case XtcsKind::CheckInt:
        return ds.text(f.column) == QLatin1String("1");
    case XtcsKind::Combo:
    case XtcsKind::Int:
        return ds.integer(f.column);
    case XtcsKind::Decimal:
        return ds.number(f.column);
    case XtcsKind::Text:
        return ds.text(f.column);
    }
    return {};
}

// The value a column is stored with.
QVariant storedValue(const XtcsField& f, const QVariant& v)
{
    // A column missing from the record arrives as an invalid QVariant and is stored as 0, 0.0 or
    // empty text, according to its kind.
    switch (f.kind) {
    case XtcsKind::Check:
    case XtcsKind::CheckInt:
        return v.toBool() ? 1 : 0;
    case XtcsKind::Combo:
    case XtcsKind::Int:
        return v.toInt();
    case XtcsKind::Decimal:
        return v.toDouble();
    case XtcsKind::Text:
        return v.toString().trimmed();
    }
    return {};
}

// The cut comes last, so the limit applies to the text after trimming and getSafeStrKeepSign. The
// default of -1 leaves the length alone.
QString companyText(const QString& typed, int maxLength = -1)
{
    const QString s = getSafeStrKeepSign(typed.trimmed());
    return maxLength > 0 ? cutText(s, maxLength) : s;
}

} // namespace

const QVector<XtcsField>& xtcsFields()
{
    // Built on the first call and kept until the program ends, so pointers handed out by
    // findXtcsField stay valid.
    static const QVector<XtcsField> f = buildFields();
    return f;
}

// The comparison is case-sensitive and the table uses lower-case names. An unknown column gives
// nullptr, which callers must test for.
const XtcsField* findXtcsField(const QString& column)
{
    for (const XtcsField& f : xtcsFields())
        if (f.column == column)
            return &f;
    return nullptr;
}

SettingsRecord loadSettings()
{
    SettingsRecord r;
    {
        // Without a company row the letterhead strings stay empty. The inner block ends this
        // dataset before the parameter query opens.
        DataSet c = openQuerySelect(QStringLiteral("select * from jxc_company"));
        if (!c.isEmpty()) {
            r.company.name = c.text(QStringLiteral("c_name"));
            r.company.jc = c.text(QStringLiteral("c_jc"));
            r.company.tele = c.text(QStringLiteral("c_tele"));
            r.company.lxr = c.text(QStringLiteral("c_lxr"));
            r.company.address = c.text(QStringLiteral("c_address"));
            r.company.note = c.hasField(QStringLiteral("c_note")) ? c.text(QStringLiteral("c_note")) : QString();
        }
    }
    DataSet p = openQuerySelect(QStringLiteral("select * from jxc_xtcs order by id"));
    if (p.isEmpty()) {
        // No row (a failed save of an older release): the controls show zeros.
        for (const XtcsField& f : xtcsFields())
            r.params.insert(f.column, f.kind == XtcsKind::Text ? QVariant(QString())
                                      : (f.kind == XtcsKind::Check || f.kind == XtcsKind::CheckInt)
                                          ? QVariant(false)
                                          : QVariant(0));
        return r;
    }
    // Kept outside params because it has no entry in the field table; saveSettings puts it back by
    // hand.
    r.employDate = p.text(QStringLiteral("cs_employdate"));
    for (const XtcsField& f : xtcsFields())
        r.params.insert(f.column, readField(p, f));
    return r;
}

bool saveSettings(SettingsRecord& rec)
{
    // Blanks count as empty. The test comes before the clamps, so a refused record is left as it
    // was.
    if (rec.company.name.trimmed().isEmpty() || rec.company.jc.trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("公司信息必须填写！"));
        return false;
    }
    // An entry of 12 becomes 8 and -3 becomes 0, in the caller's record as well as in the row.
    for (const XtcsField& f : xtcsFields())
        if (f.clamp08)
            rec.params[f.column] = qBound(0, rec.params.value(f.column).toInt(), 8);

    // The row to write: the window's columns, then the constants, then the
    // upgrade date; every other column keeps its stored value.
    QStringList cols;
    SqlParams vals;
    // Lower-case names of the columns already given a value; the copy from the old row checks
    // against it.
    QSet<QString> written;
    // Appends to both lists together, because a value belongs to the column at the same position.
    auto put = [&](const QString& col, const QVariant& v) {
        cols << col;
        vals << v;
        written.insert(col);
    };
    for (const XtcsField& f : xtcsFields()) {
        QVariant v = storedValue(f, rec.params.value(f.column));
        // The gate is read from the record being saved, not from the old row. With cs_hs unticked,
        // a cs_tax of 13 is stored as 0.0; the record keeps 13, but the next load shows 0.
        if (!f.gate.isEmpty() && !rec.params.value(f.gate).toBool())
            v = f.kind == XtcsKind::Decimal ? QVariant(0.0) : QVariant(0);
        // A negative discount such as -0.5 is stored as 0.0; unlike the clamps, this does not go
        // back into the record.
        if (f.column == QLatin1String("cs_zdzk") && v.toDouble() < 0)
            v = 0.0;
        put(f.column, v);
    }
    for (const auto& [col, v] : constantColumns())
        put(col, v);
    put(QStringLiteral("cs_employdate"), rec.employDate);

    // The delete and the insert must share a transaction, otherwise a failed insert would leave
    // the account set without its parameter row.
    Transaction tx;
    // Must be read before the delete below, as it supplies the columns the window does not know.
    DataSet old = openQuerySelect(QStringLiteral("select * from jxc_xtcs order by id"));
    if (!old.isEmpty())
        for (const QString& col : old.fieldNames())
            if (col.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 && !written.contains(col.toLower())) {
                // A null is left out of the insert, so that column gets its default. Bit columns
                // are passed as 1 or 0, and id is not carried over.
                const QVariant v = old.value(col);
                if (!v.isNull())
                    put(col.toLower(), old.isBitField(old.fieldIndex(col)) ? QVariant(old.flag(col) ? 1 : 0) : v);
            }
    const CompanyData& c = rec.company;
    // There is no where clause, so this addresses the table as a whole. Trimming and cutting
    // affect the stored text, not the strings in the record.
    execSql(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_lxr=?,c_address=?,c_note=?"),
            {companyText(c.name, 64), companyText(c.jc, 16), companyText(c.tele), companyText(c.lxr),
             companyText(c.address, 128), companyText(c.note, 200)});
    // Removes all rows, so the table holds a single one after the insert.
    execSql(QStringLiteral("delete from jxc_xtcs"));
    insertRow(QStringLiteral("jxc_xtcs"), cols, vals);
    tx.commit();
    return true;
}

void restoreDefaultSettings()
{
    // The date must be set after createTableXtcs, since rebuilding the table would discard it.
    Transaction tx;
    createTableXtcs();
    createTableEmail();
    execSql(QStringLiteral("update jxc_xtcs set cs_employdate='1900-01-01'"));
    tx.commit();
}

} // namespace velko
