#pragma once
// A statement of a list with its bound values, its ORDER BY kept apart so a
// grid's sort can replace it.
#include "core/db.h"
#include "core/helpers.h"

#include <QString>

namespace velko {

struct BoundSql {
    QString sql;     // without ORDER BY
    SqlParams params;
    QString orderBy; // the clause after "order by"
    SortableSql sortable() const { return {sql, orderBy}; }
    QString text() const { return sortable().sql(); }
};

} // namespace velko
