#pragma once
// The write of one line changed in a line editor, for the kinds whose
// editors write their own columns.
#include "core/db.h"
#include "core/runningcopy.h"

namespace velko::doc {

// Runs `update` (the statement up to its set list, "update t set a=?,b=?")
// with `params` for line `id`; a line of a pending document also names the
// operator who changed it (and his running copy).
inline void updateLine(QString update, SqlParams params, qint64 id, bool pending)
{
    if (pending) {
        update += QStringLiteral(",a_name=?,a_key=?");
        params << ownParams();
    }
    execSql(update + QStringLiteral(" where id=?"), params << id);
}

} // namespace velko::doc
