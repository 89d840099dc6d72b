#pragma once
// A statement with bound values that a server connection prepares once and
// lends to one holder at a time. Postings run the same statements document
// after document: preparing and dropping each one anew costs a server two
// round trips and a parse per run. Two holders of one text at once get two
// statements, so a reader is never disturbed by another run of its text.
// The program's server connections plan every run for its own values
// (plan_cache_mode), as a statement prepared for one run was. On SQLite the
// statement is prepared for its holder alone.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace velko {

class LentQuery {
public:
    // A statement that cannot be prepared throws DbError naming `params` too.
    LentQuery(const QString& sql, QSqlDatabase db, const QVariantList& params = {});
    // Back to the connection's idle statements, its result ended; dropped
    // when it failed or its connection was closed meanwhile.
    ~LentQuery();
    LentQuery(const LentQuery&) = delete;
    LentQuery& operator=(const LentQuery&) = delete;

    QSqlQuery& query() { return m_q; }

private:
    QString m_connection, m_sql;
    quint64 m_generation = 0;
    bool m_lent = false;
    QSqlQuery m_q;
};

// Idle statements a server connection holds for later holders (tests).
int idleLentQueries(QSqlDatabase db);

} // namespace velko
