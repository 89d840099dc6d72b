#pragma once
// The account-set schema, held as data (resources/schema/tables.json) and
// rendered to CREATE TABLE for the engine in use.
#include "core/db.h"
#include "core/schema_tables.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace velko {

struct ColumnDef {
    QString name;
    QString type; // as the definitions write it: "numeric(28,8)", "varchar(8)", "bit", ...
    bool notNull = false;
};

struct SeedValue {
    enum Kind { Null, Literal, Today, Brand, Constant };
    Kind kind = Null;
    QVariant value;     // Literal: the value; Constant: the key of the program constant
    QStringList pieces; // Brand: literal pieces, an empty piece stands for the brand word
};

struct TableDef {
    QString name;
    QVector<ColumnDef> columns; // without the key column id
    QVector<QVector<SeedValue>> seeds; // per seed row, one value per column
    int columnIndex(const QString& col) const;
};

// Names of all tables in build order.
const QStringList& schemaTableOrder();
// The tables clearing the business data keeps.
const QStringList& schemaKeptByClear();
// Definition of one table; throws DbError for an unknown name.
const TableDef& schemaTable(const QString& name);
bool isSchemaTable(const QString& name);

// SQL of one table in the given dialect.
QString renderCreateTable(const TableDef& t, SqlDialect d = SqlDialect::SQLite);
QStringList renderIndexes(const TableDef& t, SqlDialect d = SqlDialect::SQLite);
// The indexes a table gets: name and columns.
struct IndexSpec {
    QString name;
    QStringList columns;
};
QVector<IndexSpec> schemaIndexes(const TableDef& t); // in the current dialect
QVector<IndexSpec> schemaIndexes(const TableDef& t, SqlDialect d);
// The value a seed stands for when the statement is built (today's date, the brand word, ...).
QVariant seedValue(const SeedValue& s);

// Drops and rebuilds one table with its seed rows on the account-set connection.
void createTable(const QString& name);

// Every table; one transaction: all of it or nothing.
void createAllTables();
// Business tables only, master data kept; one transaction.
void clearDjTables();
// clearDjTables, then an empty stock table; one transaction.
void clearAllDj();
// Brings a database built by an older release to the current layout. Each
// step makes its change and stores its level in one transaction: a step cut
// off half-way, or one that fails (rolled back and reported to the operator),
// leaves the level below it and runs again at the next login; the steps after
// a failed one make their changes but store no level. Steps that make only
// what the books lack (columns, indexes) also run when their level is
// stored, after one question to the engine about what is missing, so that
// books which lost what they made get it back. Gives the levels whose change failed. An error
// reading the level propagates.
QStringList upgradeDatabase();
// Books that a newer build has upgraded (their level above the last of
// kUpgradeLevels) would be worked on here without what that build added:
// throws the operator's refusal, naming both levels. Reads only; the login
// asks it before it writes anything.
void refuseNewerBooks();

// True for a table (column empty) or a column that upgradeDatabase adds to
// books of an older level: such books may lack it.
bool addedByUpgrade(const QString& table, const QString& column = {});
// The first table or column ("jxc_company", "jxc_goods.g_name") of the
// account set's schema that the books on `db` lack, leaving aside what the
// upgrade adds; empty when they hold all of it.
QString missingSchemaPart(QSqlDatabase db);

// The upgrade levels, oldest first.
inline const QStringList kUpgradeLevels = {QStringLiteral("2023-04-30"), QStringLiteral("2023-07-25"),
                                           QStringLiteral("2023-10-01"), QStringLiteral("2026-12-15"),
                                           QStringLiteral("2026-12-16"), QStringLiteral("2026-12-17"),
                                           QStringLiteral("2026-12-18"), QStringLiteral("2026-12-19"),
                                           QStringLiteral("2026-12-20"), QStringLiteral("2026-12-21"),
                                           QStringLiteral("2026-12-22")};

// The ledger's index by goods, warehouse, date and id, then the movement columns (and on SQLite the running stock).
inline constexpr const char* kLedgerMovementIndex = "ix_jxc_goodslist_ledger";

// One routine per table: createTableSkin(), createTableGoods(), ... createTableYsyfkDj().
#define VELKO_DECLARE_CREATE(fn, table) void createTable##fn();
VELKO_SCHEMA_TABLES(VELKO_DECLARE_CREATE)
#undef VELKO_DECLARE_CREATE

} // namespace velko
