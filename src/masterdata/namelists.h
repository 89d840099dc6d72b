#pragma once
// The comma lists that warehouses keep of their operators and customers of
// their salesmen ("张三,王五,": every name followed by a comma), and the
// check trees that edit them.
#include <QString>
#include <QStringList>
#include <QVector>

namespace velko {

// The names of a stored list; commas and blanks end a name, empty names are skipped.
QStringList splitNameList(const QString& stored);
// Each name followed by a comma ("" for none).
QString joinNameList(const QStringList& names);

// Which tree nodes a stored list ticks: the nodes are walked in tree order
// with a cursor on the first stored name; a node equal to the name at the
// cursor is ticked and the cursor moves on. A list saved from the same tree
// therefore comes back whole; one in another order comes back in part.
QVector<bool> tickNameList(const QStringList& nodes, const QString& stored);

// The list with every entry equal to `oldName` (letter case aside) replaced
// by `newName`; entries that merely contain the old name stay as they are.
QString renameInNameList(const QString& stored, const QString& oldName, const QString& newName);

} // namespace velko
