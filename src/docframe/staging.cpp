#include "docframe/staging.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/params.h"
#include "platform/prompt.h"

namespace velko::doc {

namespace {

// Columns the goods lists show and search; the full goods row is not needed.
const QString kGoodsCols =
    QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_cgpl");

} // namespace

GoodsListSql goodsListSql(const DocKind& kind, const GoodsListFilter& f)
{
    GoodsListSql s;
    const QString cls = f.classSn.isEmpty() ? QString() : QStringLiteral(" and a.gc_sn=?");
    s.orderBy = QStringLiteral("a.g_cgpl desc,a.g_sn");
    if (f.byWarehouse && f.bySupplier) {
        s.mode = QStringLiteral("2");
        s.base = QStringLiteral("select distinct %1,b.kc_sl from jxc_goods a,jxc_kcsp b,%2 c,%3 d where "
                                "a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn=c.g_sn and "
                                "c.gl_djh=d.gl_djh and b.ck_sn=d.ck_sn and d.%4=1 and b.ck_sn=? and d.%5=?")
                     .arg(kGoodsCols, kind.lineTable, kind.headTable, kind.hStatus, kind.partyCol) +
                 cls;
        s.params = {f.ckSn, f.ghsSn};
    } else if (f.bySupplier) {
        s.mode = QStringLiteral("3");
        s.base = QStringLiteral("select distinct %1,a.g_kc as kc_sl from jxc_goods a,%2 c,%3 d where a.g_jy=0 and "
                                "a.g_sn<>'00000000' and a.g_sn=c.g_sn and c.gl_djh=d.gl_djh and d.%4=1 and d.%5=?")
                     .arg(kGoodsCols, kind.lineTable, kind.headTable, kind.hStatus, kind.partyCol) +
                 cls;
        s.params = {f.ghsSn};
    } else if (f.byWarehouse && gCsCgyh == QLatin1String("1")) {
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
    if (!f.classSn.isEmpty())
        s.params << f.classSn;
    return s;
}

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

void Staging::open()
{
    clearTempSpxf();
    reload();
}

void Staging::reload()
{
    m_rows.open(QStringLiteral("select b.g_name,b.gg_name,b.color_name,a.*,a.ts_dj*a.ts_dzl as g_sj from "
                               "jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn and a.ts_dzl>0 and a.a_name=? "
                               "order by a.id desc"),
                {gOperatorName});
}

bool Staging::isDuplicate(const QString& gSn) const
{
    if (!getSqlValue(QStringLiteral("select g_sn from jxc_tempspxf2 where g_sn=? and a_name=?"), {gSn, gOperatorName})
             .isEmpty())
        return true;
    return !getSqlValue(QStringLiteral("select g_sn from %1 where g_sn=? and gl_djh=?").arg(m_kind.lineTable),
                        {gSn, m_docNumber})
                .isEmpty();
}

bool Staging::addGoods(const QString& gSn, double qty)
{
    if (m_kind.pickerAsksDuplicate && m_cfFlag != QLatin1String("2") && isDuplicate(gSn)) {
        if (m_cfFlag == QLatin1String("1"))
            return false;
        if (!prompt().question(kCaptionRemind, QStringLiteral("该商品已添加，需要重复添加吗？"))) {
            m_cfFlag = QStringLiteral("1");
            return false;
        }
        m_cfFlag = QStringLiteral("2");
    }
    const DataSet g =
        openQuerySelect(QStringLiteral("select g_sn,dw_name,g_sptm from jxc_goods where g_sn=?"), {gSn});
    if (g.isEmpty())
        return false;
    if (m_kind.stageCheck && !m_kind.stageCheck(gSn, qty, m_ckSn, m_stockFlag))
        return false;
    LineValues v;
    v.gSn = gSn;
    v.dj = roundRule(m_kind.defaultPrice ? m_kind.defaultPrice(gSn, {}) : 0.0, priceDecimals());
    v.sl = v.zsl = qty;
    v.dzl = header && header->dzl > 0 ? header->dzl : 1.0;
    v.tax = m_kind.defaultTax ? m_kind.defaultTax() : 0.0;
    const double r = v.tax / 100.0;
    v.taxdj = roundRule(v.dj * (1 + r), priceDecimals());
    v.je = storedAmount(v.dj * qty * v.dzl);
    v.taxje = storedAmount(v.dj * qty * r * v.dzl);
    v.zje = storedAmount(v.dj * qty * (1 + r) * v.dzl);
    v.dwName = g.text(QStringLiteral("dw_name"));
    v.sptm = g.text(QStringLiteral("g_sptm"));
    QStringList cols{QStringLiteral("g_sn"),   QStringLiteral("ts_dj"),   QStringLiteral("ts_sl"),
                     QStringLiteral("ts_je"),  QStringLiteral("ts_zje"),  QStringLiteral("ts_dzl"),
                     QStringLiteral("ts_tax"), QStringLiteral("ts_taxdj"), QStringLiteral("ts_taxje"),
                     QStringLiteral("ts_zsl"), QStringLiteral("dw_name"), QStringLiteral("g_sptm"),
                     QStringLiteral("a_name"), QStringLiteral("ts_note")};
    SqlParams p{gSn, v.dj, qty, v.je, v.zje, v.dzl, v.tax, v.taxdj, v.taxje, qty, v.dwName, v.sptm, gOperatorName,
                QString()};
    if (m_kind.stagedExtra) {
        HeadRow extra;
        m_kind.stagedExtra(extra, v, header ? *header : DocHeader{});
        for (const auto& [c, x] : extra) {
            cols << c;
            p << x;
        }
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    execSql(QStringLiteral("insert into jxc_tempspxf2 (%1) values (%2)")
                .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            p);
    return true;
}

bool Staging::addBatch(const QStringList& gSns, double qty)
{
    beginAdd();
    if (gSns.size() > kMaxBatchAdd) {
        prompt().information(kCaptionSystem, QStringLiteral("批量添加不能超过300行！"));
        return false;
    }
    if (qty <= 0) {
        prompt().information(kCaptionSystem, QStringLiteral("默认添加数量必须大于0！"));
        return false;
    }
    {
        Transaction tx;
        for (const QString& g : gSns)
            addGoods(g, qty);
        tx.commit();
    }
    reload();
    return true;
}

bool Staging::setChange(qint64 id, LineField field, const QString& text)
{
    double v = 0;
    if (!parseCellNumber(text, v))
        return false;
    QString typed = text;
    if (m_kind.cellTyped)
        m_kind.cellTyped(field, typed);
    editLineCell(QStringLiteral("jxc_tempspxf2"), QStringLiteral("ts_"), QString(), id, field, typed);
    if (m_kind.cellEdited)
        m_kind.cellEdited(QStringLiteral("jxc_tempspxf2"), id, field);
    reload();
    m_rows.locate(QStringLiteral("id"), id);
    return true;
}

void Staging::deleteRow(qint64 id)
{
    execSql(QStringLiteral("delete from jxc_tempspxf2 where id=? and a_name=?"), {id, gOperatorName});
    reload();
}

void Staging::deleteAll()
{
    clearTempSpxf();
    reload();
}

int Staging::insertLines(const QString& djh, const QString& owner)
{
    execSql(QStringLiteral("delete from jxc_tempspxf2 where (g_sn='' or g_sn is null) and a_name=?"), {gOperatorName});
    QString cols = QStringLiteral("gl_djh,%1,%2,%3,g_sn,a_name,%4,%5,%6,%7,%8,dw_name,g_sptm,%9,%10")
                       .arg(m_kind.col("dj"), m_kind.col("sl"), m_kind.col("zje"), m_kind.col("je"),
                            m_kind.col("tax"), m_kind.col("taxdj"), m_kind.col("taxje"), m_kind.col("zsl"),
                            m_kind.col("dzl"), m_kind.col("bz"));
    QString vals = QStringLiteral("?,ts_dj,ts_sl,ts_zje,g_sn,?,ts_je,ts_tax,ts_taxdj,ts_taxje,ts_zsl,dw_name,"
                                  "g_sptm,ts_dzl,ts_note");
    if (m_kind.lineTmbz) {
        cols += QStringLiteral(",g_tmbz");
        vals += QStringLiteral(",''");
    }
    if (m_kind.receivedQty) {
        // With a separate goods-receipt step nothing counts as received yet.
        cols += QStringLiteral(",%1,%2").arg(m_kind.receivedCol(), m_kind.col("qxsl"));
        vals += isParaOn(gCsSprk) ? QStringLiteral(",0,0") : QStringLiteral(",ts_sl,0");
    }
    if (m_kind.stagedCopy)
        for (const auto& [c, e] : m_kind.stagedCopy()) {
            cols += QLatin1Char(',') + c;
            vals += QLatin1Char(',') + e;
        }
    const int n = execSqlRows(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf2 where a_name=? "
                                             "order by id")
                                  .arg(m_kind.lineTable, cols, vals),
                              {djh, owner, gOperatorName});
    clearTempSpxf();
    return n;
}

int Staging::commit(DocEntry& entry)
{
    Transaction tx;
    entry.number().ensureFree(entry.header.date);
    const int n = insertLines(entry.djh(), gOperatorName);
    tx.commit();
    reload();
    entry.openGridViewData();
    entry.updateBottomJe();
    return n;
}

int Staging::commitTo(const QString& djh, const QString& owner)
{
    Transaction tx;
    const int n = insertLines(djh, owner);
    tx.commit();
    reload();
    return n;
}

} // namespace velko::doc
