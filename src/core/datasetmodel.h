#pragma once
// A table model over a DataSet for the grids: field names as column keys,
// captions, the text of every value, numbers for sorting and footers, bit
// fields as check boxes. It follows every reload or filter of the DataSet.
#include "core/dataset.h"
#include "platform/grid.h"

#include <QAbstractTableModel>
#include <QHash>

namespace velko {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `ds` must outlive the model.
    explicit DataSetModel(DataSet& ds, QObject* parent = nullptr);

    DataSet& dataSet() const { return m_ds; }

    // Header caption of a field (the field name when none is given).
    void setCaption(const QString& field, const QString& caption);
    void setCaptions(const QList<QPair<QString, QString>>& fieldCaptions);
    QString caption(const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the value's text (empty for bits, which give CheckStateRole);
    // EditRole: the stored value; kSortValueRole: numbers as doubles, texts as texts.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // DisplayRole: the caption; kFieldNameRole: the field name.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DataSet& m_ds;
    QHash<QString, QString> m_captions; // by lower-case field
};

} // namespace velko
