#pragma once
// The condition of a shared routine that selects rows for its caller
// (combo fillers, hasRecord): column and value pairs whose values are bound,
// or a fragment written by the program and checked to hold no literal text,
// so that nothing typed or read from a file can enter the SQL text.
#include "core/db.h"

#include <QString>

namespace velko {

class SqlWhere {
public:
    // No condition: every row.
    SqlWhere() = default;

    // column = value, column <> value, column like pattern; each ANDed with
    // the conditions before. The column must be a plain SQL name.
    static SqlWhere eq(const QString& column, const QVariant& value) { return SqlWhere().andEq(column, value); }
    static SqlWhere like(const QString& column, const QString& pattern) { return SqlWhere().andLike(column, pattern); }
    SqlWhere& andEq(const QString& column, const QVariant& value);
    SqlWhere& andNe(const QString& column, const QVariant& value);
    SqlWhere& andLike(const QString& column, const QString& pattern);

    // A condition the program writes itself ("ghs_forbid=0", "ck_sn<>? and
    // kc_sl>0"): names, numbers, operators, brackets and "?" placeholders, one
    // value of `params` each. DbError when it holds a quote, a semicolon, a
    // comment or a placeholder count that `params` does not match.
    static SqlWhere fragment(const QString& condition, const SqlParams& params = {});

    bool isEmpty() const { return m_sql.isEmpty(); }
    // "where ..." or the empty text, and the values of its placeholders.
    QString clause() const;
    const SqlParams& params() const { return m_params; }

private:
    SqlWhere& add(const QString& column, const char* op, const QVariant& value);

    QString m_sql;
    SqlParams m_params;
};

} // namespace velko
