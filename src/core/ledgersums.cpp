/*
 * Implements an SQLite aggregate that folds the ledger rows of one goods into eight figures.
 * SQLite calls sumsStep for each row: the first row of a group finds or parses the setup and takes
 * a Goods, whose pointer lives in the aggregate context, and addRow files each row under its
 * warehouse. sumsFinal adds up the warehouses that count, returns the blob and hands the Goods
 * back for reuse. ledgerSumRule and ledgerSumSetup write the text that parseRules and parseSetup
 * read, so both sides must change together.
 */
#include "core/ledgersums.h"

#include "core/db.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace velko {

namespace {

// Size of every figure array and of the result. parseRules refuses a figure outside 0 to 7, which
// is why addRow can index without a test.
constexpr int kFigures = 8;
// Bound texts keep tab and line feed only of the control characters.
constexpr char kFieldSep = '\t', kListSep = '\n';

enum Col { Sl, Je, Zcb };
// Positions in argv, in the order of the SQL arguments. ArgCount must stay last, as registration
// and the check in sumsStep take the number of arguments from it.
enum Arg { Setup, GoodsArg, Ck, Date, Id, Flag, SlArg, JeArg, ZcbArg, Kc, Kczje, Carried, ArgCount };

// Folds ASCII letters only; the bytes of other UTF-8 characters pass unchanged, as they do under
// NOCASE.
inline unsigned char folded(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Text order letter case aside, as SQLite's NOCASE compares; equal bytes,
// the common case of codes and dates, are passed over unfolded.
inline int compareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        if (*a == *b) {
            if (!*a)
                return 0;
            continue;
        }
        // The terminator takes part in the comparison: "ab" against "abc" compares 0 with 'c', so
        // the shorter text sorts first.
        const int d = int(folded(*a)) - int(folded(*b));
        if (d)
            return d;
    }
}

// One parsed rule without its flag, which the enclosing FlagRules holds.
struct Term {
    QtySign sign;
    int figure;
    Col col;
    bool absolute;
};

// A flag of up to eight letters, folded to lower case, as one number.
using FlagCode = std::uint64_t;

// Byte i goes to bits 8*i upward, so "AB" and "ab" both give 0x6261 and matching flags is one
// integer comparison. The limit counts bytes, so a flag with characters beyond ASCII reaches it
// sooner. A longer flag returns false and leaves out untouched.
bool flagCode(const char* flag, size_t len, FlagCode& out)
{
    if (len > sizeof(FlagCode))
        return false;
    out = 0;
    for (size_t i = 0; i < len; ++i)
        out |= FlagCode(folded(static_cast<unsigned char>(flag[i]))) << (8 * i);
    return true;
}

struct FlagRules {
    FlagCode flag;
    std::vector<Term> terms;
};

struct RuleSet {
    int balances = 0;
    std::vector<FlagRules> flags;
};

// "flag,sign,figure,column,absolute;…"
bool parseRules(const QString& text, RuleSet& out)
{
    for (const QString& r : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = r.split(QLatin1Char(','));
        // The sizes are checked before the single characters of fields 1 and 3 are read below.
        if (f.size() != 5 || f[1].size() != 1 || f[3].size() != 1)
            return false;
        bool ok = false;
        const int figure = f[2].toInt(&ok);
        if (!ok || figure < 0 || figure >= kFigures)
            return false;
        const char s = f[1][0].toLatin1(), c = f[3][0].toLatin1();
        // A sign other than + and - reads as Any, and a column letter other than s and j as Zcb.
        Term t{s == '+' ? QtySign::Positive : s == '-' ? QtySign::Negative : QtySign::Any, figure,
               c == 's' ? Sl : c == 'j' ? Je : Zcb, f[4] == QLatin1String("1")};
        const QByteArray name = f[0].toUtf8();
        FlagCode flag = 0;
        if (!flagCode(name.constData(), size_t(name.size()), flag))
            return false;
        FlagRules* fr = nullptr;
        // Rules of one flag are gathered in a single entry, because addRow stops at the first
        // entry that matches; terms in a second one would not be reached.
        for (FlagRules& x : out.flags)
            if (x.flag == flag)
                fr = &x;
        if (!fr) {
            out.flags.push_back({flag, {}});
            // Taken after the push_back, which may move the vector's elements. The pointer is used
            // within this turn of the loop only.
            fr = &out.flags.back();
        }
        fr->terms.push_back(t);
    }
    return true;
}

struct Settings {
    std::string from, to;
    RuleSet rules, pseudo;
    std::string pseudoCode;
    std::vector<std::string> warehouses;
};

// The fields of ledgerSumSetup.
bool parseSetup(const char* text, Settings& out)
{
    // Empty parts are kept here, so a setup without a pseudo code or pseudo rules still has seven
    // fields, each at its place.
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char(kFieldSep));
    if (parts.size() != 7)
        return false;
    out.from = parts[0].toStdString();
    out.to = parts[1].toStdString();
    bool ok = false;
    // Only the ordinary rules get the balances; those of pseudo stay at their default 0.
    out.rules.balances = parts[2].toInt(&ok);
    if (!ok || !parseRules(parts[3], out.rules) || !parseRules(parts[5], out.pseudo))
        return false;
    out.pseudoCode = parts[4].toStdString();
    for (const QString& w : parts[6].split(QLatin1Char(kListSep), Qt::SkipEmptyParts))
        out.warehouses.push_back(w.toStdString());
    return true;
}

// A text kept in place while short (the ledger's dates are), so that
// holding the next one costs a copy of its bytes, not a string's upkeep.
class ShortText {
public:
    // The length alone tells which buffer holds the text, so this test and the one in assign must
    // agree: 31 bytes and the terminator fit in place, 32 bytes go to m_long.
    const char* c_str() const { return m_len < sizeof m_inline ? m_inline : m_long.c_str(); }
    void assign(const char* t, size_t len)
    {
        m_len = len;
        if (len < sizeof m_inline) {
            std::memcpy(m_inline, t, len);
            m_inline[len] = '\0';
        } else {
            m_long.assign(t, len);
        }
    }

private:
    char m_inline[32] = {};
    size_t m_len = 0;
    std::string m_long;
};

// A warehouse's last row so far among those of a date range.
struct Last {
    bool found = false;
    ShortText date;
    sqlite3_int64 id = 0;
    double kc = 0, kczje = 0;

    // Rows may come in any order, as only a later date, or the same date with a greater id,
    // replaces the row held. With a row of id 7 held, id 9 of the same date takes its place and id
    // 3 does not.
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

// fig gathers movements and carried stock while rows arrive; the balances wait in closing and
// opening until goodsFigures, since a later row may still replace them.
struct Warehouse {
    std::string ck;
    Last closing, opening;
    double fig[kFigures] = {};
    bool taken = false; // a row of the period that a rule takes
};

// The running state of one group. rules points into *settings, so settings must be held for as
// long as rules is used.
struct Goods {
    std::shared_ptr<const Settings> settings;
    const RuleSet* rules = nullptr;
    std::vector<Warehouse> warehouses;
    size_t current = 0;

    // Tries the warehouse of the previous row first, then searches them all. When none matches,
    // current has reached the old size, which is the index of the entry then added. The reference
    // holds only until another warehouse is added.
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

// A goods summed lends its storage to the next: one goods after another, a
// large book would otherwise allocate and free it some 50,000 times a pass.
std::vector<std::unique_ptr<Goods>>& spareGoods()
{
    // Each thread has its own list, so taking and giving back need no lock.
    thread_local std::vector<std::unique_ptr<Goods>> spare;
    return spare;
}

std::unique_ptr<Goods> takeGoods()
{
    auto& spare = spareGoods();
    if (spare.empty())
        return std::make_unique<Goods>();
    std::unique_ptr<Goods> g = std::move(spare.back());
    spare.pop_back();
    return g;
}

void giveBack(std::unique_ptr<Goods> g)
{
    // Everything the last group left is cleared here, since takeGoods hands the object out as it
    // is. Clearing the vector keeps its capacity, which is the storage worth reusing.
    g->settings.reset();
    g->rules = nullptr;
    g->warehouses.clear();
    g->current = 0;
    auto& spare = spareGoods();
    // At most four are kept; beyond that g frees its object on return.
    if (spare.size() >= 4)
        return;
    try {
        // sumsFinal runs under SQLite's C code, which an exception must not cross, so a failed
        // push is absorbed here.
        spare.push_back(std::move(g));
    } catch (const std::bad_alloc&) {
        // not kept: freed here
    }
}

// The setup of one statement, parsed once for all its goods.
std::shared_ptr<const Settings> settingsOf(const char* text, size_t len)
{
    struct Parsed {
        std::string text;
        std::shared_ptr<const Settings> settings;
    };
    // Found by comparing the whole text. At most eight setups are kept per thread and the one
    // added first is dropped; a Goods still using it holds its own share. A setup that fails to
    // parse is not stored.
    thread_local std::vector<Parsed> cache;
    for (const Parsed& p : cache)
        if (p.text.size() == len && std::memcmp(p.text.data(), text, len) == 0)
            return p.settings;
    auto s = std::make_shared<Settings>();
    if (!parseSetup(text, *s))
        return nullptr;
    if (cache.size() >= 8)
        cache.erase(cache.begin());
    cache.push_back({std::string(text, len), s});
    return s;
}

// The text belongs to SQLite and must not be kept past the call. Callers ask for
// sqlite3_value_bytes only after this, so that the length is that of the UTF-8 form.
const char* textOf(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL ? nullptr : reinterpret_cast<const char*>(sqlite3_value_text(v));
}

double numberOf(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL ? 0 : sqlite3_value_double(v); }

void addRow(Goods& g, sqlite3_value** argv)
{
    const char* date = textOf(argv[Date]);
    const char* ck = textOf(argv[Ck]);
    // A row without a date or a warehouse cannot be placed and adds nothing.
    if (!date || !ck)
        return;
    const Settings& s = *g.settings;
    // For a period 2024-01-01 to 2024-01-31, a row of 2023-12-30 is up to the end and before the
    // start, so it serves only the balances; 2024-01-15 is in the period; 2024-02-01 is dropped.
    const bool upToEnd = compareNoCase(date, s.to.c_str()) <= 0;
    const bool beforeStart = compareNoCase(date, s.from.c_str()) < 0;
    const bool inPeriod = upToEnd && !beforeStart;
    const RuleSet& rs = *g.rules;
    if (!(rs.balances && upToEnd) && !inPeriod)
        return;
    Warehouse& w = g.warehouse(ck);
    if (rs.balances && upToEnd) {
        const sqlite3_int64 id = sqlite3_value_int64(argv[Id]);
        const double kc = numberOf(argv[Kc]), kczje = numberOf(argv[Kczje]);
        const size_t len = size_t(sqlite3_value_bytes(argv[Date]));
        // Rows before the start are offered to closing too, so a warehouse without movement in the
        // period has the same row as opening and closing balance.
        w.closing.offer(date, len, id, kc, kczje);
        if (beforeStart)
            w.opening.offer(date, len, id, kc, kczje);
    }
    if (!inPeriod)
        return;
    // Carried stock leaves before the rules are looked at, or it could be counted as a movement as
    // well.
    if (rs.balances && sqlite3_value_int(argv[Carried]) != 0) {
        w.taken = true;
        w.fig[0] += numberOf(argv[SlArg]);
        w.fig[1] += numberOf(argv[JeArg]);
        return;
    }
    const char* flag = textOf(argv[Flag]);
    FlagCode code = 0;
    if (!flag || !flagCode(flag, size_t(sqlite3_value_bytes(argv[Flag])), code))
        return; // longer than any flag
    for (const FlagRules& fr : rs.flags) {
        if (fr.flag != code)
            continue;
        const bool hasQty = sqlite3_value_type(argv[SlArg]) != SQLITE_NULL;
        const double qty = hasQty ? sqlite3_value_double(argv[SlArg]) : 0;
        for (const Term& t : fr.terms) {
            // A quantity of 0 meets neither Positive nor Negative, and a NULL quantity passes only
            // rules with Any.
            if (t.sign != QtySign::Any && (!hasQty || (t.sign == QtySign::Positive ? qty <= 0 : qty >= 0)))
                continue;
            // Set before the column is looked at, so a row that meets a rule counts as taken even
            // when its amount is NULL.
            w.taken = true;
            double x = qty;
            if (t.col != Sl) {
                sqlite3_value* v = argv[t.col == Je ? JeArg : ZcbArg];
                if (sqlite3_value_type(v) == SQLITE_NULL)
                    continue;
                x = sqlite3_value_double(v);
            } else if (!hasQty) {
                continue;
            }
            // With absolute, a quantity of -5 adds 5; without it the figure drops by 5.
            w.fig[t.figure] += t.absolute && x < 0 ? -x : x;
        }
        return;
    }
}

void sumsStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != ArgCount)
        return sqlite3_result_error(ctx, "ledger_sums takes 12 arguments", -1);
    // SQLite hands out this memory zeroed at a group's first row, so a null pointer in it means
    // that no Goods exists yet.
    auto** slot = static_cast<Goods**>(sqlite3_aggregate_context(ctx, sizeof(Goods*)));
    if (!slot)
        return sqlite3_result_error_nomem(ctx);
    // The allocations below may throw, and the exception has to become an SQLite error before it
    // reaches the C caller.
    try {
        if (!*slot) {
            const char* setup = textOf(argv[Setup]);
            std::shared_ptr<const Settings> s =
                setup ? settingsOf(setup, size_t(sqlite3_value_bytes(argv[Setup]))) : nullptr;
            if (!s)
                return sqlite3_result_error(ctx, "ledger_sums: malformed setup", -1);
            std::unique_ptr<Goods> g = takeGoods();
            // The group's first row tells which goods it is.
            const char* code = textOf(argv[GoodsArg]);
            const bool pseudo = code && compareNoCase(code, s->pseudoCode.c_str()) == 0;
            // Must be chosen before s is moved from on the next line. The Settings object itself
            // stays where it is, so the pointer remains good.
            g->rules = pseudo ? &s->pseudo : &s->rules;
            g->settings = std::move(s);
            *slot = g.release();
        }
        addRow(**slot, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

// A goods' figures over the warehouses that count; false when it has nothing to list.
bool goodsFigures(const Goods& g, double fig[kFigures])
{
    const Settings& s = *g.settings;
    const int balances = g.rules->balances;
    bool listed = false;
    for (const Warehouse& w : g.warehouses) {
        bool counts = false;
        // Warehouses are filtered only here; addRow collects rows of the others too, and they are
        // left out at this point.
        for (const std::string& a : s.warehouses)
            counts = counts || compareNoCase(a.c_str(), w.ck.c_str()) == 0;
        if (!counts)
            continue;
        for (int i = 0; i < kFigures; ++i)
            fig[i] += w.fig[i];
        listed = listed || (!balances && w.taken);
        if (!w.closing.found)
            continue;
        // With balances 2, a last row before the start means the warehouse had no row in the
        // period, so its movement figures added above are all 0.
        if (balances == 2 && compareNoCase(w.closing.date.c_str(), s.from.c_str()) < 0)
            continue;
        listed = true;
        fig[6] += w.closing.kc;
        fig[7] += w.closing.kczje;
        // An opening row is always offered to closing first, so it is enough to look for it after
        // a closing row was found. With balances 10 before the start and 14 at the end, figure 0
        // gains 10 and figure 6 gains 14.
        if (w.opening.found) {
            fig[0] += w.opening.kc;
            fig[1] += w.opening.kczje;
        }
    }
    return listed;
}

void sumsFinal(sqlite3_context* ctx)
{
    // Size 0 asks for the existing context without allocating one, so a group without rows gives a
    // null pointer and the result NULL.
    auto** slot = static_cast<Goods**>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !*slot)
        return sqlite3_result_null(ctx);
    // Takes back ownership of what sumsStep released into the context. SQLite also calls this for
    // a statement that is abandoned midway, so the Goods is not leaked then.
    std::unique_ptr<Goods> g(*slot);
    *slot = nullptr;
    double fig[kFigures] = {};
    // The array lives on this stack frame, hence SQLITE_TRANSIENT, which makes SQLite copy it
    // before returning.
    if (goodsFigures(*g, fig))
        sqlite3_result_blob(ctx, fig, sizeof fig, SQLITE_TRANSIENT);
    else
        sqlite3_result_null(ctx);
    giveBack(std::move(g));
}

} // namespace

// Writes seven fields in the order in which parseSetup indexes them. Warehouses are parted by line
// feeds, so their codes may hold commas and semicolons.
QString ledgerSumSetup(const LedgerSumSetup& s)
{
    const QChar sep = QLatin1Char(kFieldSep);
    return s.from + sep + s.to + sep + QString::number(s.balances) + sep + s.rules.join(QLatin1Char(';')) + sep +
           s.pseudoCode + sep + s.pseudoRules.join(QLatin1Char(';')) + sep + s.warehouses.join(QLatin1Char(kListSep));
}

// The flag XS with Negative, figure 4, "gl_sl" and absolute gives "XS,-,4,s,1". The flag is
// written as it stands, so it must hold no comma or semicolon. A column other than gl_sl and gl_je
// is written as z.
QString ledgerSumRule(const QString& flag, QtySign sign, int figure, const QString& column, bool absolute)
{
    const char s = sign == QtySign::Positive ? '+' : sign == QtySign::Negative ? '-' : '*';
    const char c = column == QLatin1String("gl_sl") ? 's' : column == QLatin1String("gl_je") ? 'j' : 'z';
    return QStringLiteral("%1,%2,%3,%4,%5").arg(flag).arg(QLatin1Char(s)).arg(figure).arg(QLatin1Char(c)).arg(absolute ? 1 : 0);
}

// SQLite keeps functions per connection, so each connection that runs ledger_sums needs this call
// first. SQLITE_DIRECTONLY bars the function from views, triggers and other schema text.
void registerLedgerSumFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    if (sqlite3_create_function_v2(db, "ledger_sums", ArgCount, flags, nullptr, nullptr, sumsStep, sumsFinal, nullptr)
        != SQLITE_OK)
        throw DbError(QStringLiteral("无法注册 SQL 函数 ledger_sums"));
}

} // namespace velko
