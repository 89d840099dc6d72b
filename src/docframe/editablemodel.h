#pragma once
// The grids of the document frame whose cells are typed in: a DataSet model
// that writes through a callback.
#include "core/datasetmodel.h"

#include <functional>

namespace velko::doc {

// A DataSet model whose editable cells go through a callback: the callback
// writes the row (by its id) and gives false to refuse the typed text.
class EditableDataSetModel : public DataSetModel {
    Q_OBJECT
public:
    using Writer = std::function<bool(qint64 id, const QString& field, const QString& text)>;
    EditableDataSetModel(DataSet& ds, Writer w, QObject* parent = nullptr);
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    Writer m_writer;
};


} // namespace velko::doc
