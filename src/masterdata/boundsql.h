#pragma once
// A statement of a list with its bound values, its ORDER BY kept apart so a
// grid's sort can replace it.
#include "core/db.h"
#include "core/helpers.h"

#include <QString>
#include <functional>

namespace velko {

struct BoundSql {
    QString sql;     // without ORDER BY
    SqlParams params;
    QString orderBy; // the clause after "order by"
    SortableSql sortable() const { return {sql, orderBy}; }
    QString text() const { return sortable().sql(); }
};

// A list's statement (ListSpec::sql) made anew at each query by `make`, whatever the key.
inline std::function<SortableSql(const QString&, SqlParams&)> boundListSql(std::function<BoundSql()> make)
{
    return [m = std::move(make)](const QString&, SqlParams& params) {
        const BoundSql b = m();
        params = b.params;
        return b.sortable();
    };
}

} // namespace velko
