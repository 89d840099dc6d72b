#include "core/dataset.h"
#include "core/runningcopy.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace velko {

namespace {
// Two texts that are one value: a NULL, a null and an empty text compare equal as strings, so each must match too.
bool sameText(const QVariant& a, const QVariant& b)
{
    if (a.metaType().id() != QMetaType::QString || b.metaType().id() != QMetaType::QString || a.isNull() != b.isNull())
        return false;
    const QString& x = *static_cast<const QString*>(a.constData());
    const QString& y = *static_cast<const QString*>(b.constData());
    return x.isNull() == y.isNull() && x == y;
}
} // namespace

void DataSet::open(const QString& sql, const SqlParams& params, QSqlDatabase db)
{
    QSqlQuery q = runSql(db, sql, params);

    m_sql = sql;
    m_params = params;
    m_connection = db.connectionName();
    m_fields.clear();
    m_bit.clear();
    m_rows.clear();
    const QSqlRecord rec = q.record();
    // The running copy's key stays in the data layer: no grid, print or export gets it.
    QVector<int> columns;
    for (int i = 0; i < rec.count(); ++i) {
        if (rec.fieldName(i).compare(QLatin1String(kCopyKeyColumn), Qt::CaseInsensitive) == 0)
            continue;
        columns << i;
        m_fields << rec.fieldName(i);
        m_bit << velko::isBitField(rec.field(i));
    }
    const int n = int(columns.size());
    // A text equal to the one above it in its column shares that one's copy:
    // long lists repeat their heads' texts on every line, and holding one copy
    // instead of thousands reads a large list faster and keeps it smaller.
    Row above(n);
    while (q.next()) {
        Row r(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(columns[i]);
            if (sameText(v, above[i])) {
                r[i] = above[i];
            } else {
                r[i] = v;
                above[i] = std::move(v);
            }
        }
        m_rows.push_back(std::move(r));
    }
    m_open = true;
    rebuildVisible();
    first();
    notify();
}

void DataSet::assign(const QStringList& fields, QVector<Row> rows)
{
    m_sql.clear();
    m_params.clear();
    m_connection.clear();
    m_fields = fields;
    m_bit = QVector<bool>(fields.size(), false);
    m_rows = std::move(rows);
    m_open = true;
    rebuildVisible();
    first();
    notify();
}

void DataSet::requery()
{
    if (m_sql.isEmpty())
        return;
    const int keep = m_cur;
    open(m_sql, m_params, QSqlDatabase::database(m_connection, false));
    if (keep >= 0 && keep < rowCount())
        m_cur = keep;
}

void DataSet::close()
{
    m_open = false;
    m_rows.clear();
    m_visible.clear();
    m_cur = -1;
    notify();
}

int DataSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataSet::checkedField(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("字段 %1 不存在").arg(name));
    return i;
}

QVariant DataSet::valueAt(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= fieldCount())
        return {};
    return m_rows[m_visible[row]][col];
}

QString DataSet::textAt(int row, int col) const { return variantText(valueAt(row, col), isBitField(col)); }

double DataSet::numberAt(int row, const QString& field) const
{
    const QVariant v = valueAt(row, checkedField(field));
    if (v.isNull())
        return 0;
    return v.typeId() == QMetaType::QString ? textNum(v.toString()) : v.toDouble();
}

void DataSet::next()
{
    if (m_cur < rowCount())
        ++m_cur;
}

void DataSet::prior()
{
    if (m_cur > 0)
        --m_cur;
}

bool DataSet::moveTo(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    m_cur = row;
    return true;
}

QVariant DataSet::value(const QString& field) const
{
    const int c = checkedField(field);
    return eof() ? QVariant() : valueAt(m_cur, c);
}

QString DataSet::text(const QString& field) const
{
    const int c = checkedField(field);
    return eof() ? QString() : textAt(m_cur, c);
}

double DataSet::number(const QString& field) const { return eof() ? 0.0 : numberAt(m_cur, field); }

bool DataSet::flag(const QString& field) const
{
    const QString t = text(field);
    return !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("False"));
}

bool DataSet::locate(const QString& field, const QVariant& value)
{
    const int c = checkedField(field);
    const QString want = variantText(value);
    for (int r = 0; r < rowCount(); ++r) {
        if (textAt(r, c).compare(want, Qt::CaseInsensitive) == 0) {
            m_cur = r;
            return true;
        }
    }
    return false;
}

void DataSet::setFilter(RowFilter f)
{
    m_filter = std::move(f);
    rebuildVisible();
    first();
    notify();
}

void DataSet::rebuildVisible()
{
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    // The filter sees every row through the visible index, so point it at the source.
    const RowFilter f = m_filter;
    QVector<int> all;
    all.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        all.push_back(i);
    if (!f) {
        m_visible = std::move(all);
        return;
    }
    m_visible = all; // let the filter read rows by source index
    QVector<int> keep;
    for (int i = 0; i < m_rows.size(); ++i)
        if (f(*this, i))
            keep.push_back(i);
    m_visible = std::move(keep);
}

void DataSet::notify()
{
    for (auto& l : m_listeners)
        l();
}

DataSet openQuerySelect(const QString& sql, const SqlParams& params)
{
    DataSet ds;
    ds.open(sql, params);
    return ds;
}

void openQuerySql(DataSet& ds, const QString& sql, const SqlParams& params) { ds.open(sql, params); }

} // namespace velko
