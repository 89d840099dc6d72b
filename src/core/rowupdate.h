#pragma once
// Writing one computed number into many rows found by id (running balances
// re-chained after a back-dated entry) in a few statements instead of one per
// row: the statement costs are what a large book pays, on a server above all,
// where each statement is a round trip. On a server each column travels as
// one array, so a statement holds thousands of rows.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace velko {

// For each (id, value): `update <table> set <column>=value where id=id`, in
// statements of a few hundred rows each. Table and column must be plain names.
void updateNumbersById(const QString& table, const QString& column, const std::vector<std::pair<qint64, double>>& values);

// For each row (the values of `columns` in order, then the id):
// `update <table> set <columns>=values where id=id`, a few hundred rows per
// statement. Values are numbers or texts (no NULL); names must be plain.
void updateRowsById(const QString& table, const QStringList& columns, const std::vector<std::vector<QVariant>>& rows);

// `insert into <table> (<columns>) values (...),(...)`, a few hundred rows
// per statement, in the order given (ids follow it).
void insertRows(const QString& table, const QStringList& columns, const std::vector<std::vector<QVariant>>& rows);

// Rows bound as a table of a statement's FROM clause: `sql` is a
// parenthesised select of columns c1..cN (typed after the first row's
// values; no NULL) for the caller to name, `params` its values in order. On
// a server one array per column; on SQLite a VALUES list, at most
// boundRowsPerStatement(N) rows to a statement.
struct BoundRows {
    QString sql;
    QVariantList params;
};
BoundRows boundRows(const std::vector<std::vector<QVariant>>& rows, size_t start, size_t end);
size_t boundRowsPerStatement(int columns);

// The server's array literal of `values` ({1,2} or {"a","b\"c"}; texts
// always quoted), for a statement that binds a whole list as one value,
// e.g. `id=any(cast(? as bigint[]))`.
QString serverArrayText(const QVariantList& values);

} // namespace velko
