/*
 * Passes a cell edit to a callback as row id, field name and text; data without an "id" column
 * cannot be edited.
 */
#include "docframe/editablemodel.h"

#include "core/apperror.h"

namespace velko::doc {

EditableDataSetModel::EditableDataSetModel(DataSet& ds, Writer w, QObject* parent)
    : DataSetModel(ds, parent), m_writer(std::move(w))
{
}

bool EditableDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const DataSet& ds = dataSet();
    const int idCol = ds.fieldIndex(QStringLiteral("id"));
    if (idCol < 0)
        return false;
    const qint64 id = ds.valueAt(index.row(), idCol).toLongLong();
    const QString field = ds.fieldNames().at(index.column());
    bool ok = false;
    // `ok` is set only when the writer returns, so an exception stopped by guarded counts as a
    // refusal.
    guarded([&] { ok = m_writer(id, field, value.toString()); });
    return ok;
}

} // namespace velko::doc
