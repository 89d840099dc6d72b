/*
 * Reads the first sheet of a workbook into text cells, tests such cells for numbers, words the
 * outcome of a pass and fills the template folder. readImportSheet works through the shared
 * connection behind setExcelConn and Q_Excel, and turns a DbError into the message built by
 * unreadableWorkbookText. cellNumber and cellBeyondRange put the same text to sheetNumber, so a
 * caller can tell a number out of range from text that is no number. Opening a template first
 * installs the missing ones, whose header and sample rows come from templateContents.
 */
#include "imports/importcommon.h"

#include "core/datamodule.h"
#include "core/db.h"
#include "core/numrange.h"
#include "platform/appdir.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"

#include <QDir>
#include <QFileInfo>

namespace velko {

QString unreadableWorkbookText(const QString& path, const QString& reason)
{
    QString text = QStringLiteral("不能读取Excel文件：") + QDir::toNativeSeparators(path);
    // The workbook layer's messages already name the file; say only why.
    QString why = reason;
    // The path is matched exactly as the caller passed it, before toNativeSeparators; a reason
    // that spells it with other separators keeps its copy of the name.
    why.replace(path, QString());
    why = why.trimmed();
    // Cutting the path out can leave the colon that led up to it: "打不开：" becomes "打不开". Both the
    // full-width and the ASCII colon are dropped, however many there are.
    while (why.endsWith(QChar(u'：')) || why.endsWith(QLatin1Char(':')))
        why.chop(1);
    // A reason that held nothing but the path ends up empty, and the message then stays at its
    // first line.
    if (!why.isEmpty())
        text += QStringLiteral("\r\n\r\n") + why;
    return text;
}

bool readImportSheet(const QString& path, SheetData& out, QString* error)
{
    // Emptied first, so nothing of an earlier sheet survives. A failure halfway may leave the
    // header or some rows behind, so a caller uses `out` only after true.
    out = {};
    try {
        setExcelConn(path);
        const QStringList tables = excelTableNames();
        if (tables.isEmpty())
            throw DbError(QStringLiteral("Excel文件中没有工作表"));
        // The table name is the connection's own (cleaned of brackets).
        openQuerySql(Q_Excel, QStringLiteral("select * from [") + tables.first() + QStringLiteral("]"));
        out.header = Q_Excel.fieldNames();
        out.rows.reserve(Q_Excel.rowCount());
        const int cols = Q_Excel.fieldCount();
        for (int r = 0; r < Q_Excel.rowCount(); ++r) {
            QStringList row;
            row.reserve(cols);
            for (int c = 0; c < cols; ++c)
                row << Q_Excel.textAt(r, c);
            out.rows << row;
        }
        // Q_Excel is read to its end before this: `out` holds copies of the texts and needs no
        // open connection. The catch branch closes too, so neither outcome leaves the workbook
        // connected.
        closeExcelConn(path);
        return true;
    } catch (const DbError& e) {
        closeExcelConn(path);
        if (error)
            *error = unreadableWorkbookText(path, e.message());
        return false;
    }
}

bool cellNumber(const QString& text, double* value)
{
    double v = 0;
    // InRange is the one accepted answer; a number beyond the range fails here just like "abc". On
    // false `value` keeps what it held, so a default set by the caller survives.
    if (sheetNumber(text, &v) != SheetNumber::InRange)
        return false;
    if (value)
        *value = v;
    return true;
}

bool cellBeyondRange(const QString& text) { return sheetNumber(text) == SheetNumber::Beyond; }

QString importSummaryText(const ImportCounts& c, bool withCancelled)
{
    const QString gap = QStringLiteral("\r\n\r\n");
    // Failures are derived, not counted: 10 rows with 7 imported and 1 cancelled give 失败2条.
    // Cancelled rows are taken off even when their own line is not shown.
    QString t = QStringLiteral("导入完毕") + gap + QStringLiteral("共") + QString::number(c.total) + QStringLiteral("条记录") +
                gap + QStringLiteral("成功导入") + QString::number(c.imported) + QStringLiteral("条") + gap +
                QStringLiteral("失败") + QString::number(c.failed()) + QStringLiteral("条");
    if (withCancelled)
        t += gap + QStringLiteral("取消导入") + QString::number(c.cancelled) + QStringLiteral("条");
    return t;
}

// ---- templates ---------------------------------------------------------------

QString templatePath(const QString& file) { return programPath(QStringLiteral("模板文件/") + file); }

namespace {
// The parameter type fixes how the nested braces are read: the outer pair is the list, each inner
// pair one row. That keeps a template with a single sample row from being taken for something
// else.
QList<QVariantList> rowsOf(std::initializer_list<QVariantList> rows) { return QList<QVariantList>(rows); }
} // namespace

// Each sample row follows its header cell by cell, so a new column needs a value at the same place
// in every row. Codes and barcodes are strings, which keeps their digits as written; amounts are
// numbers. An unknown file name leaves both lists empty.
void templateContents(const QString& file, QStringList& header, QList<QVariantList>& rows)
{
    header.clear();
    rows.clear();
    if (file == kTplGoods) {
        header = {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                  QStringLiteral("颜色"), QStringLiteral("商品条码"), QStringLiteral("最低库存"), QStringLiteral("期初库存"),
                  QStringLiteral("预设进价"), QStringLiteral("预设售价"), QStringLiteral("一级价格"), QStringLiteral("二级价格"),
                  QStringLiteral("三级价格"), QStringLiteral("四级价格"), QStringLiteral("五级价格"), QStringLiteral("零售价"),
                  QStringLiteral("生产厂商"), QStringLiteral("所在货架"), QStringLiteral("商品类别"), QStringLiteral("备注")};
        // The empty first cell is a valid sample: a goods row without a code gets a generated one
        // in the mapping wizard.
        rows = rowsOf({{QString(), QStringLiteral("示例矿泉水550ml"), QStringLiteral("瓶"), QStringLiteral("550ml"),
                        QString(), QStringLiteral("6900000000017"), 10, 100, 1.2, 2, 1.9, 1.8, 1.7, 1.6, 1.5, 2.5,
                        QStringLiteral("示例饮料厂"), QString(), QStringLiteral("默认类别"), QStringLiteral("模板示例")},
                       {QString(), QStringLiteral("示例绿茶500ml"), QStringLiteral("瓶"), QStringLiteral("500ml"), QString(),
                        QString(), 0, 0, 2.1, 3.5, 3.3, 3.2, 3.1, 3, 2.9, 4, QStringLiteral("示例饮料厂"), QString(),
                        QStringLiteral("默认类别"), QString()}});
    } else if (file == kTplPrice) {
        header = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价")};
        rows = rowsOf({{QStringLiteral("10000001"), QStringLiteral("示例商品"), 12.5}});
    } else if (file == kTplShelf) {
        header = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("库位")};
        rows = rowsOf({{QStringLiteral("10000001"), QStringLiteral("示例商品"), QStringLiteral("A-01")}});
    } else if (file == kTplAuxUnit) {
        header = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("转换系数"),
                  QStringLiteral("条码")};
        rows = rowsOf({{QStringLiteral("10000001"), QStringLiteral("示例商品"), QStringLiteral("箱"), 24, QString()}});
    } else if (file == kTplCustomer || file == kTplSupplier) {
        const bool kh = file == kTplCustomer;
        header = {kh ? QStringLiteral("客户名称") : QStringLiteral("供货商名称"), QStringLiteral("联系人"),
                  QStringLiteral("联系电话"), kh ? QStringLiteral("期初应收") : QStringLiteral("期初应付"),
                  kh ? QStringLiteral("客户类型") : QStringLiteral("供货商类型"), QStringLiteral("所属地区"),
                  QStringLiteral("联系地址"), QStringLiteral("备注")};
        rows = rowsOf({{kh ? QStringLiteral("示例客户") : QStringLiteral("示例供货商"), QStringLiteral("张三"),
                        QStringLiteral("010-12345678"), 0, QString(), QString(), QString(), QStringLiteral("模板示例")}});
    } else if (file == kTplBom) {
        header = {QStringLiteral("配料编号"), QStringLiteral("配料名称"), QStringLiteral("配料数量"), QStringLiteral("配料仓库"),
                  QStringLiteral("备注")};
        rows = rowsOf({{QStringLiteral("10000002"), QStringLiteral("示例配料"), 2, QStringLiteral("主仓库"), QString()}});
    } else if (file == kTplBoms) {
        header = {QStringLiteral("产品编号"), QStringLiteral("产品名称"), QStringLiteral("配料编号"), QStringLiteral("配料名称"),
                  QStringLiteral("配料数量"), QStringLiteral("配料仓库"), QStringLiteral("备注")};
        rows = rowsOf({{QStringLiteral("10000001"), QStringLiteral("示例产品"), QStringLiteral("10000002"),
                        QStringLiteral("示例配料"), 2, QStringLiteral("主仓库"), QString()}});
    }
}

void installImportTemplates()
{
    // An empty file name makes templatePath give the folder itself, which has to exist before the
    // first workbook is written.
    QDir().mkpath(templatePath(QString()));
    for (const QString& f : {kTplGoods, kTplPrice, kTplShelf, kTplAuxUnit, kTplCustomer, kTplSupplier, kTplBom, kTplBoms}) {
        const QString p = templatePath(f);
        // An existing file is skipped whatever it contains, so a template the operator has changed
        // is not overwritten. To get the original contents back, the file must be deleted first.
        if (QFileInfo::exists(p))
            continue;
        QStringList header;
        QList<QVariantList> rows;
        templateContents(f, header, rows);
        writeXlsx(p, header, rows);
    }
}

bool openImportTemplate(const QString& file)
{
    // Runs on each click, so a template deleted while the program is open is there again before
    // the desktop is asked to open it.
    installImportTemplates();
    if (shellOpen(templatePath(file)))
        return true;
    prompt().information(kCaptionSystem, QStringLiteral("不能打开模板文件：") + QDir::toNativeSeparators(templatePath(file)));
    return false;
}

} // namespace velko
