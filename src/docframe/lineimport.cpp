#include "docframe/lineimport.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/docentry.h"
#include "platform/appdir.h"
#include "platform/workbook.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace velko::doc {

void LineImport::reset()
{
    clearTempSpxf();
    m_total = m_failures = 0;
}

bool LineImport::read(const QString& path, const ImportContext& ctx, QString* error)
{
    reset();
    SheetData sheet;
    QString why;
    if (path.isEmpty() || !readWorkbookSheet(path, sheet, &why, 0)) {
        if (error)
            *error = kImportNotExcel;
        return false;
    }
    const int width = int(sheet.header.size());
    QVector<QStringList> rows;
    rows.reserve(sheet.rows.size());
    for (QStringList cells : sheet.rows) {
        for (QString& c : cells)
            c = c.trimmed();
        while (cells.size() < qMax(width, 6))
            cells << QString();
        rows << cells;
    }
    Transaction tx;
    m_total = int(rows.size());
    if (m_kind.lineImport.stageRows) {
        m_failures = m_kind.lineImport.stageRows(rows, ctx);
    } else {
        for (const QStringList& cells : std::as_const(rows))
            if (m_kind.lineImport.stageRow(cells, ctx) == 2)
                ++m_failures;
    }
    tx.commit();
    return true;
}

void LineImport::openPreview(DataSet& ds) const
{
    const QString st = m_kind.lineImport.statusColumn;
    requireSqlName(st);
    // The status as a number whatever column holds it (ghs_sn is text).
    const QString value = QStringLiteral("case when a.%1='0' then 0 when a.%1='1' then 1 else 2 end").arg(st);
    ds.open(QStringLiteral("select case %1 when 0 then '✔' when 1 then '！' else '✘' end as zt,%1 as ztv,a.*,"
                           "b.g_name,b.gg_name,b.color_name from jxc_tempspxf2 a left outer join jxc_goods b on "
                           "a.g_sn=b.g_sn where a.a_name=? order by a.id")
                .arg(value),
            {gOperatorName});
}

QString LineImport::import(DocEntry& entry)
{
    if (m_total == 0)
        return kImportNoData;
    {
        Transaction tx;
        entry.number().ensureFree(entry.header.date);
        ImportContext ctx{entry.djh(), entry.header.date, entry.header.ckSn, entry.header.partySn};
        m_kind.lineImport.insertLines(ctx);
        clearTempSpxf();
        tx.commit();
    }
    const QString msg = QStringLiteral("导入完毕\r\n\r\n共") + QString::number(m_total) +
                        QStringLiteral("条记录\r\n\r\n成功导入") + QString::number(m_total - m_failures) +
                        QStringLiteral("条\r\n\r\n失败") + QString::number(m_failures) + QStringLiteral("条");
    m_total = m_failures = 0;
    entry.openGridViewData();
    entry.updateBottomJe();
    return msg;
}

bool importNumber(const QString& text, double& out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

DataSet importGoods(const QString& code, const QString& name, const QString& extraJoin, const QString& extraWhere,
                    const SqlParams& extraParams)
{
    const QString base = QStringLiteral("select a.* from jxc_goods a") + extraJoin + QStringLiteral(" where ");
    SqlParams p{code};
    p += extraParams;
    DataSet g = openQuerySelect(base + QStringLiteral("a.g_sn=?") + extraWhere + QStringLiteral(" order by a.id"), p);
    if (!g.isEmpty() || name.isEmpty())
        return g;
    p = {name};
    p += extraParams;
    return openQuerySelect(base + QStringLiteral("a.g_name=?") + extraWhere + QStringLiteral(" order by a.id"), p);
}

void importQuantity(const QString& cell, double& qty, int& status, QString& note)
{
    const bool ok = importNumber(cell, qty);
    if (cell.isEmpty()) {
        status = 2;
        note = QStringLiteral("数量不能为空");
    } else if (!ok) {
        status = 2;
        note = QStringLiteral("数量不是有效的数字");
        qty = 0;
    } else if (qty <= 0) {
        status = 2;
        note = QStringLiteral("数量不能为零或负数");
    }
}

int stagePurchaseRow(const QStringList& cells, const ImportContext&)
{
    const DataSet g = importGoods(cells.value(0), cells.value(1));
    int status = 0;
    QString note = QStringLiteral("可顺利导入");
    double price = 0, qty = 0;
    const bool priceOk = importNumber(cells.value(2), price);
    if (g.isEmpty()) {
        status = 2;
        note = QStringLiteral("商品不存在");
    }
    if (!priceOk) {
        status = 2;
        note = QStringLiteral("单价不是有效的数字");
        price = 0;
    }
    importQuantity(cells.value(3), qty, status, note);
    double zje = qty * price;
    if (isParaOn(gCsZjews))
        zje = roundRule(zje, gCsJews.toInt());
    execSql(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,a_name,dw_name,g_sptm,"
                           "t_ph) values (?,?,?,?,?,?,?,?,?,?)"),
            {g.isEmpty() ? QString() : g.text(QStringLiteral("g_sn")), price, qty, zje, status, note, gOperatorName,
             g.isEmpty() ? QString() : g.text(QStringLiteral("dw_name")),
             g.isEmpty() ? QString() : g.text(QStringLiteral("g_sptm")), cells.value(4)});
    return status;
}

int insertPurchaseLines(const DocKind& k, const ImportContext& ctx)
{
    const auto c = [&k](const char* f) { return k.col(f); };
    QString cols = QStringLiteral("gl_djh,%1,%2,%3,g_sn,a_name,%4,%5,%6,%7,%8,dw_name,g_sptm,%9,%10")
                       .arg(c("dj"), c("sl"), c("zje"), c("je"), c("tax"), c("taxdj"), c("taxje"), c("zsl"), c("dzl"))
                       .arg(c("bz"));
    QString vals = QStringLiteral("?,ts_dj,ts_sl,ts_zje,g_sn,?,ts_zje,0,ts_dj,0,ts_sl,dw_name,g_sptm,1,t_ph");
    if (k.receivedQty) {
        cols += QLatin1Char(',') + c("rksl");
        vals += isParaOn(gCsSprk) ? QStringLiteral(",0") : QStringLiteral(",ts_sl");
    }
    if (k.lineTmbz) {
        cols += QStringLiteral(",g_tmbz");
        vals += QStringLiteral(",''");
    }
    return execSqlRows(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf2 where (ts_dzl=0 or ts_dzl=1) "
                                      "and a_name=? order by id")
                           .arg(k.lineTable, cols, vals),
                       {ctx.djh, gOperatorName, gOperatorName});
}

void setPurchaseLineImport(LineImportSpec& s, const DocKind& (*kind)())
{
    s.caption = QStringLiteral("采购单据导入");
    s.menuText = QStringLiteral("从Excel导入采购进货单(&E)");
    s.templateFile = QStringLiteral("采购进货单模板.xlsx");
    s.templateHeadings = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                          QStringLiteral("数量"), QStringLiteral("备注")};
    s.templateSample = {QStringLiteral("10000001"), QStringLiteral("示例商品"), 12.5, 10, QString()};
    s.stageRow = stagePurchaseRow;
    s.insertLines = [kind](const ImportContext& ctx) { return insertPurchaseLines(kind(), ctx); };
}

QString importTemplatePath(const LineImportSpec& s)
{
    return programPath(QStringLiteral("模板文件/") + s.templateFile);
}

bool ensureImportTemplate(const LineImportSpec& s)
{
    const QString path = importTemplatePath(s);
    if (QFileInfo::exists(path))
        return true;
    if (s.templateFile.isEmpty() || s.templateHeadings.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QList<QVariantList> rows;
    if (!s.templateSample.isEmpty())
        rows << s.templateSample;
    return writeXlsx(path, s.templateHeadings, rows);
}

} // namespace velko::doc
