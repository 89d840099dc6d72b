// SQL functions of the old engine's dialect that SQLite lacks, registered on
// every connection in this one place. left() and right() cannot be among them:
// both are keywords of SQLite's grammar; ported SQL uses substr() instead.
#include "core/db.h"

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

} // namespace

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
}

} // namespace velko
