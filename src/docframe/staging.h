#pragma once
// The goods picker without widgets: its goods lists (filters by warehouse,
// supplier and class, search over six columns) and the operator's staged
// rows in the kind's work table (DocKind::staging), moved into the
// document's line table in one insert on OK.
#include "core/dataset.h"
#include "docframe/docentry.h"

#include <QString>
#include <QStringList>

namespace velko::doc {

// Which goods the picker lists.
struct GoodsListFilter {
    QString ckSn, ghsSn;
    bool byWarehouse = false; // "只显示所选仓库的商品信息"
    bool bySupplier = false;  // "只显示当前供货商的商品信息"
    QString classSn;          // the class of the "商品列表" tab; empty: all
};

// The statement of a goods list and its list mode ("1" no filter, "2"
// warehouse, "3" supplier only). Warehouse and supplier travel as values.
struct GoodsListSql {
    QString base;    // without the order clause
    QString orderBy; // "a.g_cgpl desc,a.g_sn"
    SqlParams params;
    QString mode;
    QString sql() const { return base + QStringLiteral(" order by ") + orderBy; }
};
GoodsListSql goodsListSql(const DocKind& kind, const GoodsListFilter& f);
// Sort expression of a column of the list in its mode.
QString goodsSortExpr(const QString& mode, const QString& field, bool descending);

// Search filter of a goods list: the key (trimmed, any letter case) within
// g_name, g_jm, g_sn, g_sptm, gg_name or color_name; empty shows all.
DataSet::RowFilter goodsSearchFilter(const QString& key);

// The copy on OK (DocKind::staging.copy) of a kind whose staged rows are
// lines in one unit: lp + sl, dj, zje and zsl from their ts_ columns, the
// kind's `extra` pairs, then the unit, the barcode and the source
// references (empty where the row has none).
QVector<QPair<QString, QString>> unitStagedCopy(const QString& lp, const QVector<QPair<QString, QString>>& extra);

// Most goods one add may stage.
inline constexpr int kMaxBatchAdd = 300;

class Staging {
public:
    explicit Staging(const DocKind& kind) : m_kind(kind) {}

    // Opening: the operator's earlier rows go; what a copy no longer running
    // left staged is taken, listed and its count said, as the entry does with
    // left lines; otherwise the staged list opens empty.
    void open();
    DataSet& rows() { return m_rows; }
    void reload();
    bool hasRows() const { return !m_rows.isEmpty(); }

    // The document's number the duplicate check looks at.
    void setDocNumber(const QString& n) { m_docNumber = n; }
    // The document's warehouse (the kind's stage check looks at its stock).
    void setWarehouse(const QString& ckSn) { m_ckSn = ckSn; }

    // The header of the document served (warehouse, date, discount), when the kind needs it.
    const DocHeader* header = nullptr;

    // Start of one add action (one click, key or double-click).
    void beginAdd()
    {
        m_cfFlag.clear();
        m_stockFlag.clear();
    }
    // True when the goods is staged already or stands on the document.
    bool isDuplicate(const QString& gSn) const;
    // For a kind that allows one line per goods (DocKind::pickerRefusesDuplicate):
    // true when the goods is a duplicate, said once per add action.
    bool refusesDuplicate(const QString& gSn);
    // Stages one goods with defaults (AddGoods): asks once per add action
    // about duplicates. False when it was skipped.
    bool addGoods(const QString& gSn, double qty);
    // Several goods at once. Refuses more than 300 and a quantity of 0 or
    // less (message shown, false).
    bool addBatch(const QStringList& gSns, double qty);

    // The kind's own editor: a staged row of goods `gSn` with the columns
    // `cols` (the operator's name is the frame's), its id; and the change
    // of the operator's staged row `id` (false when there is none).
    qint64 appendRow(const QString& gSn, const HeadRow& cols);
    bool updateRow(qint64 id, const HeadRow& cols);
    // The id of the staged row the list stands on; 0 when empty.
    qint64 currentId() const { return m_rows.isEmpty() ? 0 : m_rows.value(QStringLiteral("id")).toLongLong(); }

    // In-grid edit of a staged row; false when the text is no number.
    bool setChange(qint64 id, LineField field, const QString& text);
    void deleteRow(qint64 id);
    void deleteAll();

    // OK for the document being entered: rows without goods go, the number
    // is made free, every staged row becomes a line in the order staged, and
    // the staged set is emptied. The number of lines written.
    int commit(DocEntry& entry);
    // OK for a pending document `djh` (no renumbering): the lines are
    // written under the operator who adds them, as the log says. They stay
    // the document's whoever wrote them, since no entry stands on a number
    // that has a head. A document approved or deleted meanwhile takes none:
    // the refusal is shown, the staged rows stay and the result is -1.
    int commitTo(const QString& djh);

private:
    // The questions and checks of addGoods, before anything is written: no
    // question waits for the operator inside the operation that stages.
    bool admits(const QString& gSn, double qty);
    void stage(const QString& gSn, double qty);
    int insertLines(const QString& djh);
    // Says how many of the rows `gone` from the list another copy took over.
    void tellTakenAway(const QSet<qint64>& gone);
    HeadRow tradeRow(const QString& gSn, double qty, const DataSet& goods) const;
    const DocKind& m_kind;
    DataSet m_rows;
    // Rows gone from the list within an operation, told after it.
    QSet<qint64> m_goneUntold;
    QString m_docNumber;
    QString m_cfFlag; // "" not asked, "1" skip duplicates, "2" add them
    QString m_ckSn;
    QString m_stockFlag; // the kind's stage check, per add action
};

} // namespace velko::doc
