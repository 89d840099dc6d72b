#pragma once
// A statement with its bound values, and the LIKE value of a typed key.
#include "core/db.h"

#include <QString>

namespace velko {

struct BoundSql {
    QString sql;
    SqlParams params;
};

// The LIKE test of the lists: "column like ? escape '\'" with likeContains(key).
inline const QString kLikeEscaped = QStringLiteral(" like ? escape '\\'");

// A LIKE value that finds `key` anywhere, its own % _ and \ taken literally.
inline QString likeContains(QString key)
{
    key.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    key.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    key.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + key + QLatin1Char('%');
}

} // namespace velko
