#pragma once
// What both import frames share: reading the first sheet of a workbook
// through the Excel connection, the strict number test of a cell, the
// summary message and the template workbooks of the folder 模板文件.
#include "platform/workbook.h"

#include <QString>
#include <functional>

namespace velko {

// Reads the first sheet of `path` through setExcelConn / Q_Excel (header =
// the sheet's column names, every cell as text, an empty cell empty) and
// closes the connection. On failure `error` gets a message naming the file.
bool readImportSheet(const QString& path, SheetData& out, QString* error);

// The message for a workbook that cannot be read: names the file and the reason.
QString unreadableWorkbookText(const QString& path, const QString& reason);

// True when the trimmed text is a plain decimal number ("12", "-0.5", "1e3");
// `value` gets it. Empty text, "abc", "1,5", "12元" are no number.
// A number beyond what the books hold (core/numrange.h) counts as none.
bool cellNumber(const QString& text, double* value = nullptr);
// The text is a number, but beyond what the books hold: its row is refused
// with "超出范围" rather than "必须为数字".
bool cellBeyondRange(const QString& text);

// Outcome counts of one pass.
struct ImportCounts {
    int total = 0;     // rows the pass counted
    int imported = 0;
    int cancelled = 0; // unticked rows (mapping wizard only)
    int failed() const { return total - imported - cancelled; }
};
// "导入完毕\r\n\r\n共N条记录\r\n\r\n成功导入S条\r\n\r\n失败F条", with
// "\r\n\r\n取消导入C条" when `withCancelled`.
QString importSummaryText(const ImportCounts& c, bool withCancelled);

// Progress of a long pass: rows done of all; called every few rows.
using ImportProgress = std::function<void(int done, int total)>;
// Passes of more rows than this show a progress bar.
inline constexpr int kProgressRows = 300;

// ---- templates ---------------------------------------------------------------
// The import templates (file names in 模板文件 beside the program).
inline const QString kTplGoods = QStringLiteral("商品信息模板.xlsx");
inline const QString kTplPrice = QStringLiteral("商品单价模板.xlsx");
inline const QString kTplShelf = QStringLiteral("商品库位信息模板.xlsx");
inline const QString kTplAuxUnit = QStringLiteral("商品辅助单位模板.xlsx");
inline const QString kTplCustomer = QStringLiteral("客户模板.xlsx");
inline const QString kTplSupplier = QStringLiteral("供货商模板.xlsx");
inline const QString kTplBom = QStringLiteral("配料信息模板.xlsx");
inline const QString kTplBoms = QStringLiteral("产品配料信息模板.xlsx");

// Full path of a template in the program's template folder.
QString templatePath(const QString& file);
// Writes every template workbook that is missing from the template folder
// (through the workbook layer); the files already there stay as they are.
void installImportTemplates();
// Writes the missing template when needed and opens it with the desktop's
// program; false (after telling the operator) when that failed.
bool openImportTemplate(const QString& file);
// The header row and sample rows of a template.
void templateContents(const QString& file, QStringList& header, QList<QVariantList>& rows);

} // namespace velko
