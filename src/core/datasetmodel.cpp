/*
 * Serves the visible rows of a DataSet to Qt views without copying them: each request reads the
 * DataSet's current state, and only the captions are held here. A reload, filter change or close
 * runs the listener set up in the constructor, which resets the model so that views ask again for
 * shape and values. Captions are looked up by field name at each header request, so they outlast a
 * re-pointed DataSet and may be set before it is opened.
 */
#include "core/datasetmodel.h"
#include "platform/variantnum.h"

#include <QPointer>

namespace velko {

DataSetModel::DataSetModel(DataSet& ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
    // The DataSet keeps its listeners for its whole life; the guard stops a
    // reload after this model is gone from reaching it.
    QPointer<DataSetModel> self(this);
    m_ds.onReset([self] {
        if (self) {
            self->beginResetModel();
            self->endResetModel();
        }
    });
}

void DataSetModel::setCaption(const QString& field, const QString& caption)
{
    m_captions.insert(field.toLower(), caption);
    const int c = m_ds.fieldIndex(field);
    if (c >= 0)
        emit headerDataChanged(Qt::Horizontal, c, c);
}

void DataSetModel::setCaptions(const QList<QPair<QString, QString>>& fieldCaptions)
{
    for (const auto& [field, caption] : fieldCaptions)
        m_captions.insert(field.toLower(), caption);
    // With no columns the last section would be -1, so nothing is signalled; the captions are
    // stored all the same.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString DataSetModel::caption(const QString& field) const
{
    return m_captions.value(field.toLower(), field);
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent gets 0.
    return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.rowCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    // DataSet::close() drops the rows but keeps the field names; without the isOpen() test a
    // closed set would still show its columns.
    return parent.isValid() || !m_ds.isOpen() ? 0 : m_ds.fieldCount();
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int r = index.row(), c = index.column();
    const bool bit = m_ds.isBitField(c);
    switch (role) {
    case Qt::DisplayRole:
        return bit ? QVariant() : QVariant(m_ds.textAt(r, c));
    case Qt::CheckStateRole:
        if (!bit)
            return {};
        // A NULL bit shows unchecked here, while kSortValueRole gives it no value rather than 0.
        return m_ds.valueAt(r, c).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole:
        return m_ds.valueAt(r, c);
    case kSortValueRole: {
        const QVariant v = m_ds.valueAt(r, c);
        if (v.isNull())
            return {};
        if (bit)
            return v.toBool() ? 1.0 : 0.0;
        return isNumericVariant(v) ? QVariant(v.toDouble()) : QVariant(m_ds.textAt(r, c));
    }
    case Qt::TextAlignmentRole: {
        const QVariant v = m_ds.valueAt(r, c);
        // Numbers held as text keep the view's default alignment.
        if (!bit && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_ds.fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString field = m_ds.fieldNames().at(section);
    if (role == kFieldNameRole)
        return field;
    if (role == Qt::DisplayRole)
        return caption(field);
    return {};
}

} // namespace velko
