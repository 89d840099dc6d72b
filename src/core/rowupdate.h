#pragma once
// Writing one computed number into many rows found by id (running balances
// re-chained after a back-dated entry) in a few statements instead of one per
// row: the statement costs are what a large book pays, on a server above all,
// where each statement is a round trip.
#include <QString>
#include <utility>
#include <vector>

namespace velko {

// For each (id, value): `update <table> set <column>=value where id=id`, in
// statements of a few hundred rows each. Table and column must be plain names.
void updateNumbersById(const QString& table, const QString& column, const std::vector<std::pair<qint64, double>>& values);

} // namespace velko
