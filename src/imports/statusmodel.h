#pragma once
// The rows of an import with a status column shown as a symbol: a DataSet
// model whose status field gives an icon instead of its number.
#include "core/datasetmodel.h"

#include <QHash>
#include <QIcon>

namespace velko {

// Symbols of the outcomes: listed, correct, warning, refused.
enum class ImportMark { Listed, Ok, Warning, Refused };
QIcon importMarkIcon(ImportMark m);

class StatusModel : public DataSetModel {
    Q_OBJECT
public:
    // `field` holds the status; `marks` maps its values to symbols.
    StatusModel(DataSet& ds, const QString& field, QHash<int, ImportMark> marks, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString m_field;
    QHash<int, ImportMark> m_marks;
};

} // namespace velko
