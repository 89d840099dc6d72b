/*
 * Paints the round outcome symbols of an import and shows them in place of the status number in
 * its grid. StatusModel::data answers for the status column and leaves other columns, and the
 * roles it does not treat itself, to DataSetModel. The icon is painted anew at each request.
 */
#include "imports/statusmodel.h"

#include <QPainter>
#include <QPixmap>

namespace velko {

QIcon importMarkIcon(ImportMark m)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = m == ImportMark::Ok        ? QColor(0x2e, 0x9d, 0x3a)
                     : m == ImportMark::Warning ? QColor(0xe0, 0xa0, 0x10)
                     : m == ImportMark::Refused ? QColor(0xd0, 0x30, 0x30)
                                                : QColor(0x60, 0x80, 0xc0);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 12, 12);
    p.setPen(QPen(Qt::white, 2));
    if (m == ImportMark::Ok) {
        p.drawLine(4, 7, 6, 10);
        p.drawLine(6, 10, 10, 4);
    } else if (m == ImportMark::Refused) {
        p.drawLine(4, 4, 10, 10);
        p.drawLine(10, 4, 4, 10);
    } else if (m == ImportMark::Warning) {
        p.drawLine(7, 3, 7, 8);
        p.drawPoint(7, 11);
    }
    return QIcon(pm);
}

StatusModel::StatusModel(DataSet& ds, const QString& field, QHash<int, ImportMark> marks, QObject* parent)
    : DataSetModel(ds, parent), m_field(field), m_marks(std::move(marks))
{
}

QVariant StatusModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && dataSet().fieldNames().value(index.column()).compare(m_field, Qt::CaseInsensitive) == 0) {
        // A value missing from m_marks gets no symbol here, but its number stays hidden all the
        // same, since the display text below is empty for the whole column.
        const int v = int(dataSet().valueAt(index.row(), index.column()).toDouble());
        if (role == Qt::DecorationRole && m_marks.contains(v))
            return importMarkIcon(m_marks.value(v));
        if (role == Qt::DisplayRole)
            return QString();
    }
    return DataSetModel::data(index, role);
}

} // namespace velko
