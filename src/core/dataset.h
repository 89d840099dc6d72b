#pragma once
// A query result held in memory: rows, a current row, field values by name,
// a filter and locate. Document, list and report grids bind to it.
#include "core/db.h"

#include <QStringList>
#include <QVector>
#include <functional>

namespace velko {

class DataSet {
public:
    using Row = QVector<QVariant>;
    using RowFilter = std::function<bool(const DataSet&, int sourceRow)>;

    DataSet() = default;

    // Runs `sql` with `params` on `db` and loads every row; the cursor goes to
    // the first. A column of the running copy's key (a_key) is left out.
    void open(const QString& sql, const SqlParams& params = {}, QSqlDatabase db = mainDb());
    // Holds rows made in code (a report that no one statement gives), none
    // of the fields a bit field; such a set has no SQL to run again.
    void assign(const QStringList& fields, QVector<Row> rows);
    // Runs the last SQL again, keeping the cursor on the same row number where it can.
    void requery();
    void close();
    bool isOpen() const { return m_open; }
    const QString& sql() const { return m_sql; }

    // Shape.
    int fieldCount() const { return int(m_fields.size()); }
    const QStringList& fieldNames() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when absent; case-insensitive
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    bool isBitField(int col) const { return col >= 0 && col < m_bit.size() && m_bit[col]; }

    // Rows that pass the filter.
    int rowCount() const { return int(m_visible.size()); }
    bool isEmpty() const { return m_visible.isEmpty(); }
    QVariant valueAt(int row, int col) const;
    QString textAt(int row, int col) const;
    QString textAt(int row, const QString& field) const { return textAt(row, fieldIndex(field)); }
    double numberAt(int row, const QString& field) const;

    // Cursor over the visible rows.
    int recNo() const { return m_cur; } // 0-based; -1 when empty
    bool eof() const { return m_visible.isEmpty() || m_cur >= rowCount(); }
    bool bof() const { return m_visible.isEmpty() || m_cur <= 0; }
    void first() { m_cur = m_visible.isEmpty() ? -1 : 0; }
    void last() { m_cur = int(m_visible.size()) - 1; }
    void next();
    void prior();
    bool moveTo(int row);

    // Fields of the current row; an unknown field throws DbError.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    double number(const QString& field) const;
    int integer(const QString& field) const { return int(number(field)); }
    bool flag(const QString& field) const;

    // Finds the first visible row whose field equals `value` (texts compared
    // without letter case) and moves there; false leaves the cursor.
    bool locate(const QString& field, const QVariant& value);

    // Keeps only the rows for which `f` holds; an empty filter shows all.
    void setFilter(RowFilter f);
    void clearFilter() { setFilter({}); }
    bool filtered() const { return bool(m_filter); }

    // Called after every reload or filter change (grids refresh on it).
    void onReset(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }

    // Direct access for models that want it.
    const Row& sourceRow(int visibleRow) const { return m_rows.at(m_visible.at(visibleRow)); }

private:
    void rebuildVisible();
    void notify();
    int checkedField(const QString& name) const;

    QString m_sql;
    SqlParams m_params;
    QString m_connection;
    bool m_open = false;
    QStringList m_fields;
    QVector<bool> m_bit;
    QVector<Row> m_rows;
    QVector<int> m_visible;
    int m_cur = -1;
    RowFilter m_filter;
    std::vector<std::function<void()>> m_listeners;
};

// Opens a query for the caller (the old general select query; each caller has its own).
DataSet openQuerySelect(const QString& sql, const SqlParams& params = {});
// Re-points `ds` at `sql` and opens it.
void openQuerySql(DataSet& ds, const QString& sql, const SqlParams& params = {});

} // namespace velko
