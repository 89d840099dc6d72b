// SQL functions of the old engine's dialect that SQLite lacks, registered on
// every connection in this one place. left() and right() cannot be among them:
// both are keywords of SQLite's grammar; ported SQL uses substr() instead.
// On PostgreSQL the same functions are made in the database with the schema,
// with the same results (tests run the same calls on both engines).
#include "core/db.h"
#include "core/ledgersums.h"
#include "core/runningsum.h"

#include <QDateTime>
#include <QSqlDriver>
#include <cmath>
#include <sqlite3.h>

namespace velko {
namespace {

QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

QDateTime parseDateTime(const QString& raw)
{
    const QString s = raw.trimmed();
    static const char* formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy-M-d H:m:s",
                                    "yyyy-M-d H:m", "yyyy-M-d", "yyyy/MM/dd", "yyyy/M/d"};
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// datediff(interval, d1, d2): whole intervals from d1 to d2, as Access counts
// them (crossed boundaries, not elapsed time), NULL when a date is unreadable.
void fnDatediff(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString iv = argText(argv[0]).toLower();
    const QDateTime a = parseDateTime(argText(argv[1]));
    const QDateTime b = parseDateTime(argText(argv[2]));
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 r = 0;
    if (iv == QLatin1String("yyyy"))
        r = b.date().year() - a.date().year();
    else if (iv == QLatin1String("q"))
        r = (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
    else if (iv == QLatin1String("m"))
        r = (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    else if (iv == QLatin1String("ww") || iv == QLatin1String("w"))
        r = a.date().daysTo(b.date()) / 7;
    else if (iv == QLatin1String("h"))
        r = (a.date().daysTo(b.date()) * 24) + b.time().hour() - a.time().hour();
    else if (iv == QLatin1String("n"))
        r = (a.date().daysTo(b.date()) * 1440) + (b.time().hour() * 60 + b.time().minute())
            - (a.time().hour() * 60 + a.time().minute());
    else if (iv == QLatin1String("s"))
        r = a.secsTo(b);
    else // "d", "y" (day of year) and anything else: days
        r = a.date().daysTo(b.date());
    sqlite3_result_int64(ctx, r);
}

void fnIsnumeric(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    bool ok = false;
    const QString s = argText(argv[0]).trimmed();
    s.toDouble(&ok);
    sqlite3_result_int(ctx, ok && !s.isEmpty() ? 1 : 0);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, int(argText(argv[0]).size()));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = argText(argv[0]);
    const int start = qMax(1, sqlite3_value_int(argv[1]));
    const int len = argc > 2 ? qMax(0, sqlite3_value_int(argv[2])) : int(s.size());
    resultText(ctx, s.mid(start - 1, len));
}

// val(text): the number at the start of the text, 0 when there is none.
void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    const QString s = argText(argv[0]).trimmed();
    int n = 0;
    if (n < s.size() && (s[n] == QLatin1Char('-') || s[n] == QLatin1Char('+')))
        ++n;
    bool dot = false;
    while (n < s.size() && (s[n].isDigit() || (!dot && s[n] == QLatin1Char('.')))) {
        dot = dot || s[n] == QLatin1Char('.');
        ++n;
    }
    sqlite3_result_double(ctx, textNum(s.left(n)));
}

// instr(text, part): 1-based position of part in text, 0 when absent (SQLite has it built in).

void fnRoundRule(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, roundRule(sqlite3_value_double(argv[0]), sqlite3_value_int(argv[1])));
}

struct Fn {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const Fn kFunctions[] = {
    {"datediff", 3, fnDatediff}, {"isnumeric", 1, fnIsnumeric}, {"len", 1, fnLen},
    {"mid", 2, fnMid},
    {"mid", 3, fnMid},           {"val", 1, fnVal},             {"roundrule", 2, fnRoundRule},
};

// The server's versions. Each overload a call may need is spelled out: a
// citext column reaches the text forms, numbers the double precision ones.
const char* const kServerFunctions[] = {
    "create extension if not exists citext",
    // Half away from zero like C++ std::round, in double arithmetic like the
    // program's own rule; PostgreSQL's round(double) would round half to even.
    R"(create or replace function roundrule(v double precision, d integer) returns double precision
language plpgsql immutable as $f$
declare
  dd integer := case when d is null or d < 0 or d > 8 then 2 else d end;
  s double precision := power(10::double precision, dd);
  x double precision;
  r double precision;
begin
  if v is null then return null; end if;
  x := (v + 0.000000001::double precision) * s;
  r := trunc(x);
  if abs(x - r) >= 0.5 then r := r + sign(x); end if;
  r := r / s;
  if r = 0 then return 0; end if;
  return r;
end $f$)",
    R"(create or replace function round(v double precision, d integer) returns double precision
language sql immutable as $f$ select round(v::numeric, d)::double precision $f$)",
    R"(create or replace function datediff(iv text, a text, b text) returns bigint
language plpgsql immutable as $f$
declare
  x timestamp;
  y timestamp;
  i text := lower(iv);
  days bigint;
begin
  begin
    x := trim(a)::timestamp;
    y := trim(b)::timestamp;
  exception when others then
    return null;
  end;
  if x is null or y is null then return null; end if;
  days := y::date - x::date;
  if i = 'yyyy' then return extract(year from y)::bigint - extract(year from x)::bigint; end if;
  if i = 'q' then
    return (extract(year from y)::bigint * 4 + (extract(month from y)::bigint - 1) / 3)
         - (extract(year from x)::bigint * 4 + (extract(month from x)::bigint - 1) / 3);
  end if;
  if i = 'm' then
    return (extract(year from y)::bigint * 12 + extract(month from y)::bigint)
         - (extract(year from x)::bigint * 12 + extract(month from x)::bigint);
  end if;
  if i = 'ww' or i = 'w' then return days / 7; end if;
  if i = 'h' then return days * 24 + extract(hour from y)::bigint - extract(hour from x)::bigint; end if;
  if i = 'n' then
    return days * 1440 + (extract(hour from y)::bigint * 60 + extract(minute from y)::bigint)
         - (extract(hour from x)::bigint * 60 + extract(minute from x)::bigint);
  end if;
  if i = 's' then return trunc(extract(epoch from y) - extract(epoch from x))::bigint; end if;
  return days;
end $f$)",
    R"(create or replace function isnumeric(v text) returns integer language sql immutable as $f$
select case when trim(v) ~ '^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$' then 1 else 0 end $f$)",
    R"(create or replace function isnumeric(v double precision) returns integer language sql immutable as $f$
select case when v is null then 0 else 1 end $f$)",
    R"(create or replace function len(v text) returns integer language sql immutable as $f$
select char_length(v) $f$)",
    R"(create or replace function len(v double precision) returns integer language sql immutable as $f$
select char_length(v::text) $f$)",
    R"(create or replace function mid(v text, st integer) returns text language sql immutable as $f$
select substr(v, greatest(1, st)) $f$)",
    R"(create or replace function mid(v text, st integer, n integer) returns text language sql immutable as $f$
select substr(v, greatest(1, st), greatest(0, n)) $f$)",
    R"(create or replace function val(v text) returns double precision language sql immutable as $f$
select coalesce(substring(trim(v) from '^[+-]?(?:[0-9]+[.]?[0-9]*|[.][0-9]+)')::double precision, 0) $f$)",
    R"(create or replace function val(v double precision) returns double precision language sql immutable as $f$
select coalesce(v, 0) $f$)",
    R"(create or replace function instr(v text, part text) returns integer language sql immutable as $f$
select strpos(v, part) $f$)",
    // group_concat(x): SQLite's aggregate, the values joined by commas, NULLs left out.
    R"(create or replace function velko_concat_step(acc text, v text) returns text language sql immutable as $f$
select case when v is null then acc when acc is null then v else acc || ',' || v end $f$)",
    "create or replace aggregate group_concat(text) (sfunc = velko_concat_step, stype = text)",
};

// Bumped whenever kServerFunctions changes, so older databases get the new set.
const char* const kServerFunctionsLevel = "velko functions 2";

} // namespace

QStringList serverFunctionSql()
{
    QStringList out;
    for (const char* f : kServerFunctions)
        out << QString::fromUtf8(f);
    out << QStringLiteral("comment on function roundrule(double precision, integer) is '%1'")
               .arg(QString::fromLatin1(kServerFunctionsLevel));
    return out;
}

void ensureServerFunctions(QSqlDatabase db)
{
    if (dialectOf(db) != SqlDialect::PostgreSQL)
        return;
    // Re-making functions that exist would take locks that another PC's
    // login may hold at the same moment; only a database without the current
    // set makes them.
    const QString level = getSqlValueOn(
        db, QStringLiteral("select obj_description(p.oid, 'pg_proc') from pg_proc p where p.proname='roundrule'"));
    if (level == QLatin1String(kServerFunctionsLevel))
        return;
    Transaction tx(db);
    for (const QString& sql : serverFunctionSql())
        execSqlOn(db, sql);
    tx.commit();
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.data());
}

void registerSqlFunctions(QSqlDatabase db)
{
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        return; // another engine brings its own functions
    for (const Fn& f : kFunctions) {
        const int rc = sqlite3_create_function_v2(handle, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  nullptr, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("无法注册 SQL 函数 %1").arg(QString::fromLatin1(f.name)));
    }
    registerRunningSumFunctions(handle);
    registerLedgerSumFunctions(handle);
}

} // namespace velko
