/*
 * Converts between stored comma lists and separate names, and matches such lists against tree
 * nodes or renames entries in them, without touching the database.
 */
#include "masterdata/namelists.h"

#include <QRegularExpression>

namespace velko {

QStringList splitNameList(const QString& stored)
{
    static const QRegularExpression sep(QStringLiteral("[,\\s]+"));
    return stored.split(sep, Qt::SkipEmptyParts);
}

QString joinNameList(const QStringList& names)
{
    QString out;
    for (const QString& n : names)
        out += n + QLatin1Char(',');
    return out;
}

QVector<bool> tickNameList(const QStringList& nodes, const QString& stored)
{
    const QStringList names = splitNameList(stored);
    QVector<bool> ticks(nodes.size(), false);
    int cursor = 0;
    // With nodes A, B, C and stored "C,A," the cursor waits on C, ticks it at the last node and
    // never reaches A.
    for (int i = 0; i < nodes.size() && cursor < names.size(); ++i) {
        if (nodes.at(i) == names.at(cursor)) {
            ticks[i] = true;
            ++cursor;
        }
    }
    return ticks;
}

QString renameInNameList(const QString& stored, const QString& oldName, const QString& newName)
{
    // Entries are cut at the commas only: a name with a blank stays one entry.
    QStringList entries = stored.split(QLatin1Char(','));
    // The text after the final comma is an empty entry, and the join turns it back into that
    // trailing comma.
    for (QString& e : entries)
        if (e.compare(oldName, Qt::CaseInsensitive) == 0)
            e = newName;
    return entries.join(QLatin1Char(','));
}

} // namespace velko
