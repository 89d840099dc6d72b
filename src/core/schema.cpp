#include "core/schema.h"

#include "core/apperror.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "platform/clock.h"

#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <functional>

namespace velko {
namespace {

struct Schema {
    QStringList order;
    QStringList kept;
    QHash<QString, TableDef> tables;
};

SeedValue parseSeed(const QJsonValue& v)
{
    SeedValue s;
    if (v.isNull() || v.isUndefined())
        return s;
    if (!v.isObject()) {
        s.kind = SeedValue::Literal;
        s.value = v.toVariant();
        return s;
    }
    const QJsonObject o = v.toObject();
    const QString expr = o.value(QLatin1String("expr")).toString();
    if (o.contains(QLatin1String("concat"))) {
        s.kind = SeedValue::Brand;
        for (const QJsonValue& p : o.value(QLatin1String("concat")).toArray())
            s.pieces << (p.isObject() ? QString() : p.toString());
        return s;
    }
    if (expr.startsWith(QLatin1String("today"))) {
        s.kind = SeedValue::Today;
        return s;
    }
    s.kind = SeedValue::Constant;
    s.value = expr;
    return s;
}

Schema loadSchema()
{
    QFile f(QStringLiteral(":/schema/tables.json"));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("缺少表结构定义 (schema/tables.json)"));
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    Schema s;
    for (const QJsonValue& v : root.value(QLatin1String("order")).toArray())
        s.order << v.toString();
    for (const QJsonValue& v : root.value(QLatin1String("keptByClear")).toArray())
        s.kept << v.toString();
    const QJsonObject tables = root.value(QLatin1String("tables")).toObject();
    for (const QString& name : std::as_const(s.order)) {
        const QJsonObject t = tables.value(name).toObject();
        TableDef def;
        def.name = name;
        QStringList notNull;
        for (const QJsonValue& v : t.value(QLatin1String("notNull")).toArray())
            notNull << v.toString();
        for (const QJsonValue& c : t.value(QLatin1String("columns")).toArray()) {
            const QJsonObject co = c.toObject();
            ColumnDef cd;
            cd.name = co.value(QLatin1String("name")).toString();
            cd.type = co.value(QLatin1String("type")).toString();
            cd.notNull = notNull.contains(cd.name);
            def.columns.push_back(cd);
        }
        for (const QJsonValue& sv : t.value(QLatin1String("seeds")).toArray()) {
            const QJsonObject so = sv.toObject();
            QVector<SeedValue> row(def.columns.size());
            for (auto it = so.begin(); it != so.end(); ++it) {
                const int ci = def.columnIndex(it.key());
                if (ci < 0)
                    throw DbError(QStringLiteral("表 %1 的初始数据含未知字段 %2").arg(name, it.key()));
                row[ci] = parseSeed(it.value());
            }
            def.seeds.push_back(row);
        }
        s.tables.insert(name, def);
    }
    return s;
}

const Schema& schema()
{
    static const Schema s = loadSchema();
    return s;
}

QString columnType(const ColumnDef& c, SqlDialect d)
{
    static const QRegularExpression textRe(QStringLiteral("^n?varchar\\((\\d+)\\)$"));
    const QString t = c.type.toLower();
    const auto m = textRe.match(t);
    if (d == SqlDialect::SQLite) {
        // REAL, not NUMERIC: NUMERIC affinity would store 3.0 as the integer 3.
        if (t.startsWith(QLatin1String("numeric")))
            return QStringLiteral("REAL");
        if (m.hasMatch())
            return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(m.captured(1));
        if (t == QLatin1String("text"))
            return QStringLiteral("TEXT COLLATE NOCASE");
        if (t == QLatin1String("int") || t == QLatin1String("integer"))
            return QStringLiteral("INTEGER");
        if (t == QLatin1String("bit"))
            return QStringLiteral("BOOLEAN"); // read back as a bit ("True"/"False")
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
    // citext: text that compares, matches (LIKE) and sorts without regard to
    // letter case, as the old engine's text did. Lengths are not enforced on
    // SQLite either.
    if (t.startsWith(QLatin1String("numeric")))
        return QStringLiteral("DOUBLE PRECISION");
    if (t == QLatin1String("int") || t == QLatin1String("integer"))
        return QStringLiteral("INTEGER");
    // 0 and 1 as on SQLite, so "where g_jy=0" runs unchanged; no other column
    // is SMALLINT, which is how a result column is known to be a bit.
    if (t == QLatin1String("bit"))
        return QStringLiteral("SMALLINT");
    return QStringLiteral("CITEXT");
}

// Indexes for the ledger walks and look-ups. They change no result, only speed.
struct IndexDef {
    const char* table;
    const char* columns;
    const char* name = nullptr; // ix_<table>_<columns> unless given
    const char* sqliteColumns = nullptr; // after `columns` on SQLite only
};
const IndexDef kIndexes[] = {
    // The walks' and look-ups' last row of a goods and warehouse before a date; with the movement
    // columns after them, the stock summary's pass over the period reads the index alone, and on
    // SQLite, with the running stock too, each warehouse's balances. Not so on a server: a walk
    // rewrites the running stock of later rows, which stays an update in the row's page (the
    // rewritten tables' page reserve) only while no index holds it.
    {"jxc_goodslist", "g_sn,ck_sn,gl_kdrq,id,gl_flag,gl_sl,gl_je,gl_zcb", kLedgerMovementIndex, "gl_kc,gl_kczje"},
    {"jxc_goodslist", "gl_kdrq"},
    // Which goods had business in a warehouse (the opening-stock lists), read from the index alone.
    {"jxc_goodslist", "ck_sn,g_sn,gl_djh"},
    {"jxc_goods", "g_sn"},
    {"jxc_goods", "g_sptm"},
    {"jxc_kcsp", "g_sn,ck_sn"},
    {"jxc_ysyfk", "k_ghskh,k_rq,id"},
    // A party is often supplier and customer at once: the re-chain of one
    // kind's running balance passes over the party's rows of that kind only.
    {"jxc_ysyfk", "k_ghskh,k_type,k_rq,id"},
    {"jxc_ysyfk", "gl_djh2"},
    {"jxc_ysyfk_dj", "gl_djh2"},
    {"jxc_cgsp", "id2"},
    {"jxc_xssp", "id2"},
    {"jxc_xjyh", "xj_kmmc,xj_rq,id"},
    {"jxc_fpdjb", "fp_ghskh,fp_rq,id"},
    {"jxc_goodstm", "g_sn"},
    {"jxc_goodsdw", "g_sn"},
    {"jxc_tempspxf", "a_name"},
    // The requisitions' lines of a period newest first (综合查询) come in the index's order, without a sort.
    {"jxc_bmlyd", "ly_rq,gl_djh"},
};

QString seedConstant(const QString& key)
{
    if (key.contains(QLatin1String("company name")))
        return QStringLiteral("示范商贸有限公司");
    if (key.contains(QLatin1String("short name")))
        return QStringLiteral("示范商贸");
    if (key.contains(QLatin1String("telephone")))
        return QStringLiteral("010-00000000");
    if (key.contains(QLatin1String("manager")))
        return QStringLiteral("管理员");
    return {};
}

void buildTable(const TableDef& t)
{
    const SqlDialect d = currentDialect();
    dropTableIfExists(t.name);
    execSql(renderCreateTable(t, d));
    for (const QString& ix : renderIndexes(t, d))
        execSql(ix);
    for (const auto& row : t.seeds) {
        QStringList cols;
        SqlParams params;
        for (int i = 0; i < row.size(); ++i) {
            if (row[i].kind == SeedValue::Null)
                continue;
            cols << t.columns[i].name;
            params << seedValue(row[i]);
        }
        insertRow(t.name, cols, params);
    }
}

} // namespace

int TableDef::columnIndex(const QString& col) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(col, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QStringList& schemaTableOrder() { return schema().order; }
const QStringList& schemaKeptByClear() { return schema().kept; }

bool isSchemaTable(const QString& name) { return schema().tables.contains(name.toLower()); }

const TableDef& schemaTable(const QString& name)
{
    auto it = schema().tables.constFind(name.toLower());
    if (it == schema().tables.constEnd())
        throw DbError(QStringLiteral("未知的数据表 %1").arg(name));
    return *it;
}

namespace {
// Tables whose rows postings rewrite in place, running balances above all (a
// back-dated entry moves every later row of its goods, cash account or
// party). On a server a rewritten row that finds room in its own page is
// written without touching the table's indexes; full pages send it
// elsewhere and every index gets a new entry.
const char* const kRewrittenTables[] = {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_xjyh", "jxc_ysyfk"};
constexpr int kRewrittenFillFactor = 80;
} // namespace

QString renderCreateTable(const TableDef& t, SqlDialect d)
{
    QStringList parts;
    parts << (d == SqlDialect::SQLite ? QStringLiteral("id INTEGER CONSTRAINT StatePrimary PRIMARY KEY AUTOINCREMENT")
                                      : QStringLiteral("id SERIAL CONSTRAINT %1_StatePrimary PRIMARY KEY").arg(t.name));
    for (const ColumnDef& c : t.columns)
        parts << c.name + QLatin1Char(' ') + columnType(c, d) + (c.notNull ? QStringLiteral(" NOT NULL") : QString());
    QString sql = QStringLiteral("create table %1 (%2)").arg(t.name, parts.join(QStringLiteral(", ")));
    if (d == SqlDialect::PostgreSQL
        && std::any_of(std::begin(kRewrittenTables), std::end(kRewrittenTables),
                       [&](const char* n) { return t.name == QLatin1String(n); }))
        sql += QStringLiteral(" with (fillfactor=%1)").arg(kRewrittenFillFactor);
    return sql;
}

QVector<IndexSpec> schemaIndexes(const TableDef& t) { return schemaIndexes(t, currentDialect()); }

QVector<IndexSpec> schemaIndexes(const TableDef& t, SqlDialect d)
{
    QVector<IndexSpec> out;
    for (const IndexDef& ix : kIndexes) {
        if (t.name != QLatin1String(ix.table))
            continue;
        const QString cols = QString::fromLatin1(ix.columns);
        QString name = ix.name ? QString::fromLatin1(ix.name) : QStringLiteral("ix_%1_%2").arg(t.name, cols);
        name.replace(QLatin1Char(','), QLatin1Char('_'));
        QStringList columns = cols.split(QLatin1Char(','));
        if (ix.sqliteColumns && d == SqlDialect::SQLite)
            columns += QString::fromLatin1(ix.sqliteColumns).split(QLatin1Char(','));
        out.push_back({name, columns});
    }
    if (t.columnIndex(QStringLiteral("gl_djh")) >= 0)
        out.push_back({QStringLiteral("ix_%1_gl_djh").arg(t.name), {QStringLiteral("gl_djh")}});
    return out;
}

namespace {
// "if not exists": the upgrade step adds them to books that have some.
QString createIndexSql(const QString& table, const IndexSpec& ix)
{
    return QStringLiteral("create index if not exists %1 on %2 (%3)")
        .arg(ix.name, table, ix.columns.join(QLatin1Char(',')));
}
} // namespace

QStringList renderIndexes(const TableDef& t, SqlDialect d)
{
    QStringList out;
    for (const IndexSpec& ix : schemaIndexes(t, d))
        out << createIndexSql(t.name, ix);
    return out;
}

QVariant seedValue(const SeedValue& s)
{
    switch (s.kind) {
    case SeedValue::Null:
        return {};
    case SeedValue::Literal:
        return s.value;
    case SeedValue::Today:
        return today().toString(QStringLiteral("yyyy-MM-dd"));
    case SeedValue::Brand: {
        QString out;
        for (const QString& p : s.pieces)
            out += p.isEmpty() ? gBrand : p;
        return out;
    }
    case SeedValue::Constant:
        return seedConstant(s.value.toString());
    }
    return {};
}

void createTable(const QString& name)
{
    const TableDef& t = schemaTable(name);
    ensureServerFunctions(mainDb());
    Transaction tx;
    buildTable(t);
    tx.commit();
}

void createAllTables()
{
    ensureServerFunctions(mainDb());
    Transaction tx;
    // Other PCs' postings wait before their first write rather than meet a table being rebuilt.
    lockWholeBook();
    for (const QString& name : schemaTableOrder())
        buildTable(schemaTable(name));
    tx.commit();
}

void clearDjTables()
{
    ensureServerFunctions(mainDb());
    Transaction tx;
    lockWholeBook();
    execSql(QStringLiteral("update jxc_goods set g_kc=0,ghs_sn='100001'"));
    const QStringList& kept = schemaKeptByClear();
    for (const QString& name : schemaTableOrder())
        if (!kept.contains(name))
            buildTable(schemaTable(name));
    tx.commit();
}

void clearAllDj()
{
    Transaction tx;
    clearDjTables();
    buildTable(schemaTable(QStringLiteral("jxc_kcsp")));
    tx.commit();
}

namespace {

// The tables and views of the books with their columns and indexes (names in
// lower case), read in one statement: what a step that makes only what the
// books lack goes by once it runs.
struct Catalogue {
    struct Relation {
        bool view = false;
        QSet<QString> columns;
        QSet<QString> indexes;
    };
    QHash<QString, Relation> relations;

    const Relation* find(const QString& name) const
    {
        const auto it = relations.constFind(name.toLower());
        return it == relations.constEnd() ? nullptr : &*it;
    }
};

Catalogue readCatalogue()
{
    // Kind, relation, name: 't' or 'v' with each column, 'i' with each index.
    const QString sql = currentDialect() == SqlDialect::PostgreSQL
        ? QStringLiteral(
              "select case when c.relkind='v' then 'v' else 't' end, c.relname, a.attname from pg_class c "
              "join pg_attribute a on a.attrelid=c.oid and a.attnum>0 and not a.attisdropped "
              "where c.relnamespace=current_schema()::regnamespace and c.relkind in ('r','p','v') "
              "union all select 'i', t.relname, i.relname from pg_index x join pg_class t on t.oid=x.indrelid "
              "join pg_class i on i.oid=x.indexrelid where t.relnamespace=current_schema()::regnamespace")
        : QStringLiteral("select case when m.type='view' then 'v' else 't' end, m.name, p.name from sqlite_master m "
                         "join pragma_table_info(m.name) p where m.type in ('table','view') "
                         "union all select 'i', tbl_name, name from sqlite_master where type='index'");
    Catalogue cat;
    QSqlQuery q = runSql(mainDb(), sql);
    while (q.next()) {
        const QString kind = q.value(0).toString();
        Catalogue::Relation& r = cat.relations[q.value(1).toString().toLower()];
        const QString name = q.value(2).toString().toLower();
        if (kind == QLatin1String("i")) {
            r.indexes.insert(name);
            continue;
        }
        r.view = kind == QLatin1String("v");
        r.columns.insert(name);
    }
    return cat;
}

// "alter table T add C <type>" with the column's type as the schema gives it.
// On a server "if not exists": another PC's login may add it first.
QString addColumnSql(const QString& table, const QString& column)
{
    const TableDef& t = schemaTable(table);
    const int i = t.columnIndex(column);
    if (i < 0)
        throw DbError(QStringLiteral("表结构定义中没有字段 %1.%2").arg(table, column));
    const bool server = currentDialect() == SqlDialect::PostgreSQL;
    return QStringLiteral("alter table ") + table + (server ? QStringLiteral(" add column if not exists ")
                                                            : QStringLiteral(" add ")) + column + QLatin1Char(' ')
           + columnType(t.columns.at(i), currentDialect());
}

// A part of the schema that a step makes where the books lack it: a table
// (one without seed rows), a column of a table or an index of a table; or an
// index a wider one replaced, which is to be gone.
struct SchemaPart {
    enum Kind { Column, Index, Replaced, Table };
    Kind kind;
    QString table;
    QString name;
};
using SchemaParts = std::function<QVector<SchemaPart>()>;

// Every schema index; `replaced`: indexes a wider one replaces.
SchemaParts indexParts(QStringList replaced = {})
{
    return [replaced = std::move(replaced)] {
        // The names are the same on either engine.
        static const QVector<SchemaPart> all = [] {
            QVector<SchemaPart> out;
            for (const QString& name : schemaTableOrder())
                for (const IndexSpec& ix : schemaIndexes(schemaTable(name)))
                    out.push_back({SchemaPart::Index, name, ix.name.toLower()});
            return out;
        }();
        QVector<SchemaPart> out = all;
        for (const QString& ix : replaced)
            out.push_back({SchemaPart::Replaced, QStringLiteral("jxc_goodslist"), ix});
        return out;
    };
}

// The column of the running copy's key in every table whose rows may be an
// operator's unsaved work; rows already there keep it empty.
QVector<SchemaPart> addCopyKeyColumns()
{
    QVector<SchemaPart> out;
    const QString key = QLatin1String(kCopyKeyColumn);
    for (const QString& name : schemaTableOrder())
        if (schemaTable(name).columnIndex(key) >= 0)
            out.push_back({SchemaPart::Column, name, key});
    return out;
}

// The statements that make the parts the books lack. A table of an older
// layout without an indexed column goes without that index; a view in the
// place of a table cannot take a column, and the step then fails.
QStringList statementsFor(const QVector<SchemaPart>& parts, const Catalogue& cat)
{
    QStringList out;
    for (const SchemaPart& p : parts) {
        const Catalogue::Relation* r = cat.find(p.table);
        switch (p.kind) {
        case SchemaPart::Column:
            if (r && !r->columns.contains(p.name))
                out << addColumnSql(p.table, p.name);
            break;
        case SchemaPart::Index: {
            if (!r || r->view || r->indexes.contains(p.name))
                break;
            for (const IndexSpec& ix : schemaIndexes(schemaTable(p.table)))
                if (ix.name.toLower() == p.name
                    && std::all_of(ix.columns.begin(), ix.columns.end(),
                                   [&](const QString& c) { return r->columns.contains(c.toLower()); }))
                    out << createIndexSql(p.table, ix);
            break;
        }
        case SchemaPart::Replaced:
            if (r && r->indexes.contains(p.name))
                out << QStringLiteral("drop index if exists ") + p.name;
            break;
        case SchemaPart::Table:
            if (!r) {
                const TableDef& t = schemaTable(p.table);
                out << renderCreateTable(t, currentDialect()) << renderIndexes(t, currentDialect());
            }
            break;
        }
    }
    return out;
}

// Which of `parts` are not as the schema wants them, by their place in the
// list: asked of the engine in one statement, without a read per table.
// Whole books give none.
QSet<int> partsAwry(const QVector<SchemaPart>& parts)
{
    QSet<int> out;
    if (currentDialect() == SqlDialect::PostgreSQL) {
        QJsonArray list;
        for (int i = 0; i < parts.size(); ++i)
            list.append(QJsonObject{{QStringLiteral("i"), i},
                                    {QStringLiteral("k"), int(parts[i].kind)},
                                    {QStringLiteral("t"), parts[i].table},
                                    {QStringLiteral("n"), parts[i].name}});
        QSqlQuery q = runSql(
            mainDb(),
            QStringLiteral(
                "select p.i from json_to_recordset(?::json) as p(i int,k int,t text,n text) where "
                "(p.k=%1 and not exists (select 1 from pg_attribute a where a.attrelid=to_regclass(p.t)::oid "
                "and a.attname=p.n::name and not a.attisdropped)) "
                "or (p.k=%2 and to_regclass(p.n) is not null) or (p.k=%3 and to_regclass(p.n) is null) "
                "or (p.k=%4 and to_regclass(p.t) is null)")
                .arg(int(SchemaPart::Column))
                .arg(int(SchemaPart::Replaced))
                .arg(int(SchemaPart::Index))
                .arg(int(SchemaPart::Table)),
            {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
        while (q.next())
            out.insert(q.value(0).toInt());
        return out;
    }
    // SQLite answers a column from the schema it holds, without a statement.
    sqlite3* handle = sqliteHandle(mainDb());
    QSet<QString> indexes, relations;
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select type,lower(name) from sqlite_master where type in "
                                                  "('index','table','view')"));
    while (q.next())
        (q.value(0).toString() == QLatin1String("index") ? indexes : relations).insert(q.value(1).toString());
    for (int i = 0; i < parts.size(); ++i) {
        const SchemaPart& p = parts[i];
        bool awry = false;
        if (p.kind == SchemaPart::Column) {
            const QByteArray table = p.table.toUtf8(), column = p.name.toUtf8();
            awry = !handle || sqlite3_table_column_metadata(handle, "main", table.constData(), column.constData(),
                                                            nullptr, nullptr, nullptr, nullptr, nullptr)
                                  != SQLITE_OK;
        } else if (p.kind == SchemaPart::Table) {
            awry = !relations.contains(p.table.toLower());
        } else {
            awry = indexes.contains(p.name) != (p.kind == SchemaPart::Index);
        }
        if (awry)
            out.insert(i);
    }
    return out;
}

// A server book made before its rewritten tables left room in their pages
// gets the setting; it holds for the pages written from now on.
void leaveRoomInRewrittenTables()
{
    if (currentDialect() != SqlDialect::PostgreSQL)
        return;
    for (const char* name : kRewrittenTables)
        if (tableExists(QLatin1String(name)))
            execSql(QStringLiteral("alter table %1 set (fillfactor=%2)").arg(QLatin1String(name)).arg(kRewrittenFillFactor));
}

// One step of the upgrade. Its change and its level are one transaction: a
// step cut off or failed leaves the level below it and runs again at the
// next login. A step with `parts` makes those of them the books lack, and
// looks at them at every login: books that lost what it made (a table
// rebuilt by an older release under the level stored) get it back.
struct UpgradeStep {
    QString level;
    std::function<void()> change;
    bool quietAlter = false; // a refused ALTER of this step is no fault
    SchemaParts parts;
};

// The step's change with the catalogue as it is now, inside the step's transaction.
void makeStep(const UpgradeStep& step)
{
    if (step.change)
        step.change();
    if (step.parts)
        for (const QString& sql : statementsFor(step.parts(), readCatalogue()))
            execSql(sql);
}

void storeLevel(const QString& level) { execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {level}); }

} // namespace

QStringList upgradeDatabase()
{
    ensureServerFunctions(mainDb());
    const QString level = getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs"));
    const UpgradeStep steps[] = {
        {kUpgradeLevels[0],
         [] {
             if (!columnExists(QStringLiteral("jxc_company"), QStringLiteral("c_note")))
                 execSql(addColumnSql(QStringLiteral("jxc_company"), QStringLiteral("c_note")));
         }},
        {kUpgradeLevels[1],
         [] {
             if (columnExists(QStringLiteral("jxc_rklist"), QStringLiteral("ghs_name")))
                 return;
             execSql(addColumnSql(QStringLiteral("jxc_rklist"), QStringLiteral("ghs_name")));
             execSql(addColumnSql(QStringLiteral("jxc_cklist"), QStringLiteral("ghs_name")));
         },
         // The list tables' new column is optional: an ALTER the engine
         // refuses leaves both tables as they were, without a message.
         true},
        {kUpgradeLevels[2], [] { buildTable(schemaTable(QStringLiteral("jxc_import"))); }},
        // Books built before the look-up indexes of the postings get every
        // index they lack.
        {kUpgradeLevels[3], {}, false, indexParts()},
        // The same for the ledger's goods-by-warehouse index.
        {kUpgradeLevels[4], {}, false, indexParts()},
        {kUpgradeLevels[5], leaveRoomInRewrittenTables},
        // The party ledger's index by party and kind.
        {kUpgradeLevels[6], {}, false, indexParts()},
        // The ledger's look-up index gets the movement columns: the wider one replaces it.
        {kUpgradeLevels[7], {}, false, indexParts({QStringLiteral("ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq_id")})},
        // The movement index gets the running stock on SQLite; a server rebuilds it under the new name.
        {kUpgradeLevels[8], {}, false, indexParts({QStringLiteral("ix_jxc_goodslist_movement")})},
        // The key of the running copy beside the operator's name.
        {kUpgradeLevels[9], {}, false, addCopyKeyColumns},
        // The running copies' heartbeats.
        {kUpgradeLevels[10], {}, false,
         [] { return QVector<SchemaPart>{{SchemaPart::Table, QLatin1String(kCopyBeatTable), {}}}; }},
    };
    // The parts of the steps already done, each once, asked of the engine
    // at once: which of them the books lack.
    QVector<SchemaPart> parts;
    QHash<QString, int> partAt;
    QVector<QVector<int>> partsOfStep(int(std::size(steps)));
    for (int k = 0; k < int(std::size(steps)); ++k) {
        if (!steps[k].parts || level < steps[k].level)
            continue;
        for (const SchemaPart& p : steps[k].parts()) {
            const QString key = QString::number(int(p.kind)) + QLatin1Char(' ') + p.table + QLatin1Char(' ') + p.name;
            auto it = partAt.constFind(key);
            if (it == partAt.constEnd()) {
                it = partAt.insert(key, int(parts.size()));
                parts << p;
            }
            partsOfStep[k] << *it;
        }
    }
    const QSet<int> awry = parts.isEmpty() ? QSet<int>() : partsAwry(parts);

    QStringList failed;
    // Once a step has failed, the later ones still make their changes but
    // store no level: the stored level says that every step up to it is done.
    bool gap = false;
    QSet<QString> refused; // statements that failed at this login: one message each
    for (int k = 0; k < int(std::size(steps)); ++k) {
        const UpgradeStep& step = steps[k];
        const bool due = level < step.level;
        if (!due) {
            if (!std::any_of(partsOfStep[k].begin(), partsOfStep[k].end(), [&](int i) { return awry.contains(i); }))
                continue;
            const QStringList todo = statementsFor(step.parts(), readCatalogue());
            if (std::all_of(todo.begin(), todo.end(), [&](const QString& sql) { return refused.contains(sql); }))
                continue;
        }
        try {
            Transaction tx;
            makeStep(step);
            if (due && !gap)
                storeLevel(step.level);
            tx.commit();
        } catch (const std::exception& e) {
            const auto* db = dynamic_cast<const DbError*>(&e);
            if (step.quietAlter && db && db->sql().startsWith(QLatin1String("alter table "))) {
                // Counts as done: not tried again.
                if (!gap) {
                    Transaction tx;
                    storeLevel(step.level);
                    tx.commit();
                }
                continue;
            }
            if (db)
                refused.insert(db->sql());
            if (due)
                gap = true;
            failed << step.level;
            ApplicationEvents1Exception(e, QStringLiteral("数据库升级（") + step.level + QStringLiteral("）未完成：\r\n\r\n"));
        }
    }
    return failed;
}

void refuseNewerBooks()
{
    const QString level = getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs"));
    if (level > kUpgradeLevels.last())
        throw DbError(QStringLiteral("此帐套已由更新版本的程序升级，帐套的数据库版本是%1，本电脑上的程序只能使用%2及以前"
                                     "版本的帐套，不能登录。\r\n\r\n请先更新本电脑上的程序，再登录此帐套。")
                          .arg(level, kUpgradeLevels.last()));
}

bool addedByUpgrade(const QString& table, const QString& column)
{
    // What the steps of upgradeDatabase make where it is missing.
    if (column.isEmpty())
        return table.compare(QLatin1String("jxc_import"), Qt::CaseInsensitive) == 0 ||
               table.compare(QLatin1String(kCopyBeatTable), Qt::CaseInsensitive) == 0;
    if (column.compare(QLatin1String(kCopyKeyColumn), Qt::CaseInsensitive) == 0)
        return isSchemaTable(table) && schemaTable(table).columnIndex(column) >= 0;
    const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
    return key == QLatin1String("jxc_company.c_note") || key == QLatin1String("jxc_rklist.ghs_name")
        || key == QLatin1String("jxc_cklist.ghs_name");
}

QString missingSchemaPart(QSqlDatabase db)
{
    const QStringList have = db.tables(QSql::Tables);
    for (const QString& name : schemaTableOrder()) {
        if (addedByUpgrade(name))
            continue;
        if (!have.contains(name, Qt::CaseInsensitive))
            return name;
        const QSqlRecord rec = db.record(name);
        for (const ColumnDef& c : schemaTable(name).columns)
            if (rec.indexOf(c.name) < 0 && !addedByUpgrade(name, c.name))
                return name + QLatin1Char('.') + c.name;
    }
    return {};
}

#define VELKO_DEFINE_CREATE(fn, table)                                                                                 \
    void createTable##fn() { createTable(QStringLiteral(table)); }
VELKO_SCHEMA_TABLES(VELKO_DEFINE_CREATE)
#undef VELKO_DEFINE_CREATE

} // namespace velko
