#pragma once
// The position-based importer without windows: a sheet read by column
// position, each row checked and its outcome written to the operator's rows
// of jxc_tempspxf / jxc_tempspxf2 (flag 0 correct, 1 warning, 2 refused),
// then either written at once (prices, shelf locations) or copied on
// "导入(F5)" (auxiliary units, bills of materials). clearTempSpxf runs before
// a sheet is read and after an import. Every pass is one transaction.
#include "core/dataset.h"
#include "imports/importcommon.h"

#include <QString>
#include <optional>

namespace velko {

enum class StagedKind {
    Price,   // TF_Spxxgl_ImportDj: code, name, price
    Shelf,   // TF_Spxxgl_ImportKw: code, name, shelf location
    AuxUnit, // TF_Spxxgl_ImportFzdw: code, name, unit, factor, barcode
    Bom,     // TF_Cppl_Import: component, name, quantity, warehouse, note (one product)
    Boms     // TF_Cppl_Import2: product, name, component, name, quantity, warehouse, note
};

class StagedImport {
public:
    explicit StagedImport(StagedKind kind);
    StagedKind kind() const { return m_kind; }
    // Prices and shelves write while they read; the others stage first.
    bool writesAtOnce() const { return m_kind == StagedKind::Price || m_kind == StagedKind::Shelf; }

    // The price column set by the price importer (g_sj, g_jj, g_sj1..g_sj5, g_lsj).
    void setPriceColumn(const QString& column);
    // The product of the one-product bill import.
    void setProduct(const QString& gSn) { m_product = gSn; }
    // The price choices of "选择导入的单价：" as (caption, column), by the parameters.
    static QList<QPair<QString, QString>> priceChoices();

    // Reads `path` and checks (and, for prices and shelves, writes) every row.
    // Prices and shelves end with the summary; the staging kinds only stage.
    // False after a message (the file cannot be read, or a database failure
    // that rolled the pass back).
    bool readFile(const QString& path, const ImportProgress& progress = {});
    // Copies the importable staged rows (auxiliary units, bills) and shows the
    // summary; "模板中没有数据，不能进行导入操作！" when no sheet with rows was
    // read. False when nothing was imported that way.
    bool importStaged();
    // Rows read and refused (not fit) of the last pass; zeroed by reset().
    int rowsRead() const { return m_rows; }
    int rowsRefused() const { return m_refused; }
    void reset() { m_rows = m_refused = 0; }
    const std::optional<ImportCounts>& lastCounts() const { return m_last; }

    // The result list: the operator's staged rows with the goods' names; for
    // prices and shelves the rows of the last pass, kept after the staging
    // was emptied.
    DataSet& result() { return m_result; }
    void loadResult();
    // Field of the status symbol in result().
    QString statusField() const;

private:
    QString checkRow(const QStringList& cells, const QString& product, QString* ckSn, double* qty);
    void stageRow(const QStringList& cells);
    QString resultSql() const;

    StagedKind m_kind;
    QString m_priceColumn = QStringLiteral("g_sj");
    QString m_product;
    int m_rows = 0, m_refused = 0;
    std::optional<ImportCounts> m_last;
    DataSet m_result;
};

} // namespace velko
