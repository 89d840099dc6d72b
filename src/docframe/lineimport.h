#pragma once
// The Excel line import of the document being entered, without widgets:
// the first worksheet is read by position (first row = headings), each row
// is tested and staged in jxc_tempspxf2 with a status (0 importable,
// 1 importable with a remark, 2 refused) and a status text, the staged rows
// are shown for checking, and the importable ones become lines of the
// document. A kind says how a row is tested and how the lines are written
// (DocKind::lineImport); the frame does the rest, and gives purchase kinds
// their rules ready-made.
#include "core/dataset.h"
#include "docframe/dockind.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <vector>

namespace velko::doc {

class DocEntry;

class LineImport {
public:
    explicit LineImport(const DocKind& kind) : m_kind(kind) {}

    // Start afresh: the operator's staging rows go, the counters are 0.
    void reset();
    // Reads the file into staging rows (replacing what an earlier file
    // staged). False, with nothing staged and `error` the text to show, when
    // the file is no workbook or has no worksheet.
    bool read(const QString& path, const ImportContext& ctx, QString* error = nullptr);
    // The staged rows with their goods: `zt` the status symbol, `ztv` its value 0, 1, 2.
    void openPreview(DataSet& ds) const;

    int total() const { return m_total; }
    int failures() const { return m_failures; }

    // Imports the importable rows into `entry` (renumbered first when
    // another operator's lines hold its number), empties the staging rows
    // and returns the closing message; with nothing read, the refusal.
    QString import(DocEntry& entry);

private:
    const DocKind& m_kind;
    int m_total = 0;
    int m_failures = 0;
};

inline const QString kImportNotExcel =
    QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
inline const QString kImportNoData = QStringLiteral("模板中没有数据，不能进行导入操作！");

// ---- Helpers for the kinds' rules ------------------------------------------------------

// A cell that should hold a number: empty counts as 0; false when the text
// is no number (sheetNumber); a number beyond the bound is one, its row then
// refused as beyond it.
bool importNumber(const QString& text, double& out);

// ---- Whole-sheet reads: what every row of a sheet needs in a few statements --------

// The goods a sheet row names.
struct SheetGoods {
    bool found = false;
    QString gSn, dwName, gSptm;
    double lsj = 0;  // g_lsj
    double cost = 0; // importStockedGoods: its cost in the warehouse
};
// For each row (code in cells 0, name in cells 1) its goods: by code, else
// the first goods (lowest id) of that name; with `stockedIn`, only goods with a stock row in that
// warehouse. Codes and names compare as both engines do (codeKey).
QVector<SheetGoods> importGoodsOfRows(const QVector<QStringList>& rows, const QString& stockedIn = {});
// The rows' goods stocked in ctx.ckSn (importGoodsOfRows), each with its
// cost there at ctx.date (importCosts).
QVector<SheetGoods> importStockedGoods(const QVector<QStringList>& rows, const ImportContext& ctx);
// The cost getCkCbj gives each of `gSns` (goods that exist) in warehouse
// `ckSn` at `date`, by codeKey.
QHash<QString, double> importCosts(const QStringList& gSns, const QString& ckSn, const QString& date);
// The price getKhPrice gives customer `khSn` for each of `gSns`, by codeKey.
QHash<QString, double> importCustomerPrices(const QStringList& gSns, const QString& khSn);
// A text bound as the row-by-row statements bound it: a null text is NULL.
QVariant importText(const QString& text);
// A row's verdict while it is tested: importable until refused, and the
// text of the last refusal stands.
struct RowVerdict {
    int status = 0;
    QString note = QStringLiteral("可顺利导入");
    void refuse(const QString& why)
    {
        status = 2;
        note = why;
    }
};
// Tests a row with its goods (a row without goods is refused "商品不存在"
// first) and gives the values of its staging row.
using SheetRowStager =
    std::function<std::vector<QVariant>(const QStringList& cells, const SheetGoods& g, RowVerdict& v)>;
// Stages every row (`goods` is theirs) through `stage`: the staging rows in
// `columns` written at once for gOperatorName in sheet order, with the key of
// this running copy; the number refused.
int stageSheet(const QVector<QStringList>& rows, const QVector<SheetGoods>& goods, const QStringList& columns,
               const SheetRowStager& stage);

// The quantity cell of a row: empty, no number, 0 or less each refuse the
// row (status 2) with its reason in `note`; a quantity that is no number reads 0.
void importQuantity(const QString& cell, double& qty, int& status, QString& note);

// Purchase kinds (receipt, purchase order): code, name, price, quantity,
// remark; the status in ts_dzl. stagePurchaseRows tests and stages a whole
// sheet (the number refused), stagePurchaseRow one row (its status).
int stagePurchaseRows(const QVector<QStringList>& rows, const ImportContext& ctx);
int stagePurchaseRow(const QStringList& cells, const ImportContext& ctx);
// One statement copying the operator's importable rows into `kind`'s line
// table: price, quantity, total, amount = total, no tax or discount, base
// quantity = quantity, received quantity 0 with cs_sprk on, g_tmbz empty
// where the line table has it.
int insertPurchaseLines(const DocKind& kind, const ImportContext& ctx);
// The import of a purchase kind (`kind` returns its descriptor): caption,
// menu item, the shared template workbook, the rules above.
void setPurchaseLineImport(LineImportSpec& spec, const DocKind& (*kind)());

// Full path of the kind's template workbook in 模板文件 beside the program.
QString importTemplatePath(const LineImportSpec& spec);
// Writes the kind's template (headings and sample row) when it is missing;
// false when it is missing and could not be written.
bool ensureImportTemplate(const LineImportSpec& spec);

} // namespace velko::doc
