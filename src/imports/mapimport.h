#pragma once
// The mapping wizard's work without windows: a workbook's columns matched to
// the field catalogue (jxc_importchk), its rows offered for choice
// (jxc_importdata), and the walk that checks and writes the ticked rows,
// marking each offered row with its outcome. One class for the goods,
// customer and supplier imports; what differs per kind is in its descriptor.
//
// The mapping and offered rows carry the operator's name, so two operators
// importing at once keep their own rows. The whole walk is one transaction:
// a database failure half-way leaves nothing imported.
#include "core/db.h"
#include "imports/importcommon.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace velko {

enum class MapKind { Goods, Customer, Supplier };

// The goods wizard's choices.
struct GoodsImportOptions {
    bool autoCode = true;       // "自动编号"
    bool uniqueName = false;    // "商品名称不允许重复"
    bool uniqueBarcode = false; // "条码不能重复"
    QString classSn;            // import class; empty: every row names its class
    int classCid = 0;
    QString ckSn, ckName;       // "导入仓库："
};

class MapImport {
public:
    explicit MapImport(MapKind kind);

    MapKind kind() const { return m_kind; }
    // The catalogue table (i_tablename) and the key field of the kind.
    QString table() const;
    QString keyField() const;

    // Empties the operator's mapping rows.
    void clearMapping();
    // Reads the first sheet of `path` and writes one mapping row per column
    // (target from the catalogue, ticked when found). Empty on success, else
    // the message to show, naming the file.
    QString openFile(const QString& path);
    const QString& path() const { return m_path; }
    const SheetData& sheet() const { return m_sheet; }
    // The operator's mapping rows: id, i_fieldid, i_excelfield, i_sele, i_image.
    QString mappingSql() const;
    SqlParams mappingParams() const;
    // Changes one mapping row; unticking clears its target.
    void setMapping(const QString& id, const QString& fieldId, bool ticked);

    // Offers the rows: empties the operator's offered rows, then one row per
    // sheet row whose key cell is there. Goods: `autoCode` and `firstCode`
    // give the shown codes. The number offered.
    int offerRows(bool selectAll, bool autoCode = false, const QString& classCid = {});
    QString offeredSql() const;
    SqlParams offeredParams() const;
    void setAllSelected(bool on);
    void setSelected(const QString& id, bool on);

    // The walk, then the summary ("系统提示"). Goods take `goods`; the
    // others ignore it. No offered row: "模板中没有数据，不能进行导入操作！"
    // and nullopt. A database failure rolls the whole pass back, tells the
    // operator that nothing was imported and gives nullopt.
    std::optional<ImportCounts> run(const GoodsImportOptions& goods = {}, const ImportProgress& progress = {});

    // Deletes the operator's mapping and offered rows (closing the wizard).
    void clearAll();

private:
    // Sheet column of each mapped field (the last mapping row of a field wins).
    QHash<QString, int> fieldMap() const;
    bool keyPresent(int row, int keyColumn) const;
    QString cell(int row, const QHash<QString, int>& map, const QString& field) const;

    MapKind m_kind;
    QString m_path;
    SheetData m_sheet;
};

// The catalogue caption of a field of a table ("g_jj" of jxc_goods: "预设进价").
QString importFieldCaption(const QString& table, const QString& fieldId);

} // namespace velko
