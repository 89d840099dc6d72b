#include "core/ledgersums.h"

#include "core/db.h"

#include <QStringList>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace velko {

namespace {

constexpr int kFigures = 8;
enum Col { Sl, Je, Zcb };
enum Arg { Setup, Allowed, Ck, Date, Id, Flag, SlArg, JeArg, ZcbArg, Kc, Kczje, ArgCount };

struct Term {
    QtySign sign;
    int figure;
    Col col;
    bool absolute;
};

struct FlagRules {
    std::string flag;
    std::vector<Term> terms;
};

struct RuleSet {
    std::string text;
    std::string from, to;
    int balances = 0;
    std::vector<FlagRules> flags;
};

// "from\x02to\x02balances\x02rules"
bool parseRules(const char* text, RuleSet& out)
{
    out.text = text;
    out.flags.clear();
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char('\x02'));
    if (parts.size() != 4)
        return false;
    out.from = parts[0].toStdString();
    out.to = parts[1].toStdString();
    out.balances = parts[2].toInt();
    for (const QString& r : parts[3].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = r.split(QLatin1Char(','));
        if (f.size() != 5 || f[1].size() != 1 || f[3].size() != 1)
            return false;
        bool ok = false;
        const int figure = f[2].toInt(&ok);
        if (!ok || figure < 0 || figure >= kFigures)
            return false;
        const char s = f[1][0].toLatin1(), c = f[3][0].toLatin1();
        Term t{s == '+' ? QtySign::Positive : s == '-' ? QtySign::Negative : QtySign::Any, figure,
               c == 's' ? Sl : c == 'j' ? Je : Zcb, f[4] == QLatin1String("1")};
        const std::string flag = f[0].toLower().toStdString();
        FlagRules* fr = nullptr;
        for (FlagRules& x : out.flags)
            if (x.flag == flag)
                fr = &x;
        if (!fr) {
            out.flags.push_back({flag, {}});
            fr = &out.flags.back();
        }
        fr->terms.push_back(t);
    }
    return true;
}

// The rules of one statement, parsed once for all its goods.
std::shared_ptr<const RuleSet> rulesOf(const char* text)
{
    thread_local std::vector<std::shared_ptr<const RuleSet>> cache;
    for (const auto& r : cache)
        if (r->text == text)
            return r;
    auto r = std::make_shared<RuleSet>();
    if (!parseRules(text, *r))
        return nullptr;
    if (cache.size() >= 8)
        cache.erase(cache.begin());
    cache.push_back(r);
    return r;
}

// Text order letter case aside, as SQLite's NOCASE compares.
inline int compareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y || !x)
            return int(x) - int(y);
    }
}

// A warehouse's last row so far among those of a date range.
struct Last {
    bool found = false;
    std::string date;
    sqlite3_int64 id = 0;
    double kc = 0, kczje = 0;

    void offer(const char* d, size_t len, sqlite3_int64 rowId, double k, double kz)
    {
        if (found) {
            const int c = compareNoCase(d, date.c_str());
            if (c < 0 || (c == 0 && rowId <= id))
                return;
        }
        found = true;
        date.assign(d, len);
        id = rowId;
        kc = k;
        kczje = kz;
    }
};

struct Warehouse {
    std::string ck;
    Last closing, opening;
    double fig[kFigures] = {};
    bool taken = false; // a row of the period that a rule takes
};

struct Goods {
    std::shared_ptr<const RuleSet> rules;
    std::vector<std::string> allowed; // the warehouses that count
    std::vector<Warehouse> warehouses;
    size_t current = 0;

    Warehouse& warehouse(const char* ck)
    {
        if (current < warehouses.size() && compareNoCase(warehouses[current].ck.c_str(), ck) == 0)
            return warehouses[current];
        for (current = 0; current < warehouses.size(); ++current)
            if (compareNoCase(warehouses[current].ck.c_str(), ck) == 0)
                return warehouses[current];
        warehouses.push_back({ck});
        return warehouses.back();
    }
};

const char* textOf(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL ? nullptr : reinterpret_cast<const char*>(sqlite3_value_text(v));
}

double numberOf(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL ? 0 : sqlite3_value_double(v); }

bool meets(QtySign s, sqlite3_value* qty)
{
    if (s == QtySign::Any)
        return true;
    if (sqlite3_value_type(qty) == SQLITE_NULL)
        return false;
    const double q = sqlite3_value_double(qty);
    return s == QtySign::Positive ? q > 0 : q < 0;
}

void sumsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != ArgCount)
        return sqlite3_result_error(ctx, "ledger_sums takes 11 arguments", -1);
    auto** slot = static_cast<Goods**>(sqlite3_aggregate_context(ctx, sizeof(Goods*)));
    if (!slot)
        return sqlite3_result_error_nomem(ctx);
    if (!*slot) {
        const char* setup = textOf(argv[Setup]);
        std::shared_ptr<const RuleSet> rs = setup ? rulesOf(setup) : nullptr;
        if (!rs)
            return sqlite3_result_error(ctx, "ledger_sums: malformed rules", -1);
        *slot = new Goods;
        (*slot)->rules = std::move(rs);
        if (const char* list = textOf(argv[Allowed]))
            for (const char* p = list;;) {
                const char* e = std::strchr(p, '\x01');
                (*slot)->allowed.emplace_back(p, e ? size_t(e - p) : std::strlen(p));
                if (!e)
                    break;
                p = e + 1;
            }
    }
    Goods& g = **slot;
    const RuleSet& rs = *g.rules;
    const char* date = textOf(argv[Date]);
    if (!date)
        return;
    const bool upToEnd = compareNoCase(date, rs.to.c_str()) <= 0;
    const bool beforeStart = compareNoCase(date, rs.from.c_str()) < 0;
    const bool inPeriod = upToEnd && !beforeStart;
    if (!(rs.balances && upToEnd) && !inPeriod)
        return;
    const char* ck = textOf(argv[Ck]);
    if (!ck)
        return;
    Warehouse& w = g.warehouse(ck);
    if (rs.balances && upToEnd) {
        const sqlite3_int64 id = sqlite3_value_int64(argv[Id]);
        const double kc = numberOf(argv[Kc]), kczje = numberOf(argv[Kczje]);
        const size_t len = size_t(sqlite3_value_bytes(argv[Date]));
        w.closing.offer(date, len, id, kc, kczje);
        if (beforeStart)
            w.opening.offer(date, len, id, kc, kczje);
    }
    if (!inPeriod)
        return;
    const char* flag = textOf(argv[Flag]);
    if (!flag)
        return;
    char folded[8];
    size_t n = 0;
    for (; flag[n] && n < sizeof folded; ++n)
        folded[n] = char(flag[n] >= 'A' && flag[n] <= 'Z' ? flag[n] + ('a' - 'A') : flag[n]);
    if (flag[n])
        return; // longer than any flag
    for (const FlagRules& fr : rs.flags) {
        if (fr.flag.size() != n || std::memcmp(fr.flag.data(), folded, n) != 0)
            continue;
        for (const Term& t : fr.terms) {
            if (!meets(t.sign, argv[SlArg]))
                continue;
            w.taken = true;
            sqlite3_value* v = argv[t.col == Sl ? SlArg : t.col == Je ? JeArg : ZcbArg];
            if (sqlite3_value_type(v) == SQLITE_NULL)
                continue;
            const double x = sqlite3_value_double(v);
            w.fig[t.figure] += t.absolute && x < 0 ? -x : x;
        }
        return;
    }
}

void sumsFinal(sqlite3_context* ctx)
{
    auto** slot = static_cast<Goods**>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !*slot)
        return sqlite3_result_null(ctx);
    Goods& g = **slot;
    const int balances = g.rules->balances;
    double fig[kFigures] = {};
    bool listed = false;
    for (const Warehouse& w : g.warehouses) {
        bool counts = false;
        for (const std::string& a : g.allowed)
            counts = counts || compareNoCase(a.c_str(), w.ck.c_str()) == 0;
        if (!counts)
            continue;
        for (int i = 0; i < kFigures; ++i)
            fig[i] += w.fig[i];
        listed = listed || (!balances && w.taken);
        if (!w.closing.found)
            continue;
        if (balances == 2 && compareNoCase(w.closing.date.c_str(), g.rules->from.c_str()) < 0)
            continue;
        listed = true;
        fig[6] += w.closing.kc;
        fig[7] += w.closing.kczje;
        if (w.opening.found) {
            fig[0] += w.opening.kc;
            fig[1] += w.opening.kczje;
        }
    }
    if (listed)
        sqlite3_result_blob(ctx, fig, sizeof fig, SQLITE_TRANSIENT);
    else
        sqlite3_result_null(ctx);
    delete *slot;
    *slot = nullptr;
}

void figure(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int i = sqlite3_value_int(argv[1]);
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB || sqlite3_value_bytes(argv[0]) != int(kFigures * sizeof(double))
        || i < 0 || i >= kFigures)
        return sqlite3_result_null(ctx);
    double v;
    std::memcpy(&v, static_cast<const char*>(sqlite3_value_blob(argv[0])) + i * sizeof(double), sizeof v);
    sqlite3_result_double(ctx, v);
}

} // namespace

QString ledgerSumSetup(const QString& from, const QString& to, int balances, const QStringList& rules)
{
    return from + QLatin1Char('\x02') + to + QLatin1Char('\x02') + QString::number(balances) + QLatin1Char('\x02') +
           rules.join(QLatin1Char(';'));
}

QString ledgerSumRule(const QString& flag, QtySign sign, int figure, const QString& column, bool absolute)
{
    const char s = sign == QtySign::Positive ? '+' : sign == QtySign::Negative ? '-' : '*';
    const char c = column == QLatin1String("gl_sl") ? 's' : column == QLatin1String("gl_je") ? 'j' : 'z';
    return QStringLiteral("%1,%2,%3,%4,%5").arg(flag).arg(QLatin1Char(s)).arg(figure).arg(QLatin1Char(c)).arg(absolute ? 1 : 0);
}

void registerLedgerSumFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    if (sqlite3_create_function_v2(db, "ledger_sums", ArgCount, flags, nullptr, nullptr, sumsStep, sumsFinal, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(db, "ledger_figure", 2, flags | SQLITE_DETERMINISTIC, nullptr, figure, nullptr,
                                      nullptr, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("无法注册 SQL 函数 ledger_sums"));
}

} // namespace velko
