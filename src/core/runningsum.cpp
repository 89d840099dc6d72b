#include "core/runningsum.h"

#include "core/helpers.h"
#include "core/rowupdate.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace velko {

namespace {

struct Term {
    QString column;
    bool minus;
};

std::vector<Term> termsOf(const QStringList& movement)
{
    std::vector<Term> terms;
    for (const QString& m : movement) {
        const bool minus = m.startsWith(QLatin1Char('-'));
        const QString column = minus ? m.mid(1) : m;
        requireSqlName(column);
        terms.push_back({column, minus});
    }
    if (terms.empty())
        throw DbError(QStringLiteral("余额没有发生额的列"));
    return terms;
}

// The row's movement from its columns' values, the first one first, as
// the rows were always summed: (a + b) - c, then added to the balance.
template <class Value>
double movementOf(const std::vector<Term>& terms, Value value)
{
    double x = terms[0].minus ? -value(0) : value(0);
    for (size_t i = 1; i < terms.size(); ++i)
        x = terms[i].minus ? x - value(i) : x + value(i);
    return x;
}

// A stored amount as a number, the same on both paths: NULL and text that
// is no number are 0.
double amountOf(const QVariant& v)
{
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return textNum(v.toString());
    return v.toDouble();
}

double amountOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return 0.0;
    case SQLITE_TEXT:
        return textNum(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    default:
        return sqlite3_value_double(v);
    }
}

// The rows read in date and id order, summed here, the changed balances
// written back by id (a server; an SQLite book whose rows the engine did
// not hand over in that order).
double readAndWrite(const RunningBalance& b, const std::vector<Term>& terms, const QString& from, double start)
{
    QString columns;
    for (const Term& t : terms)
        columns += QLatin1Char(',') + t.column;
    QSqlQuery q = prepareSql(QStringLiteral("select id,%1%2 from %3 where (%4) and %5>=? order by %5,id")
                                 .arg(b.balance, columns, b.table, b.where, b.date));
    SqlParams params = b.params;
    params << from;
    execPrepared(q, params);
    double s = start;
    std::vector<std::pair<qint64, double>> changed;
    while (q.next()) {
        s += movementOf(terms, [&q](size_t i) { return amountOf(q.value(int(i) + 2)); });
        const QVariant stored = q.value(1);
        if (stored.isNull() || amountOf(stored) != s)
            changed.emplace_back(q.value(0).toLongLong(), s);
    }
    q.finish();
    updateNumbersById(b.table, b.balance, changed);
    return s;
}

// The state of the one re-chain an SQLite statement runs: the functions
// below see the account's rows one after the other as the engine scans them.
struct Chain {
    const std::vector<Term>* terms = nullptr;
    double sum = 0;
    bool started = false;
    std::string lastDate;
    qint64 lastId = 0;
    bool outOfOrder = false;
    // Balances found and not yet asked for. In one pass the engine asks for
    // each right after it was summed, so one is kept; when a second comes
    // first (two passes), every one is kept, and looked up by id.
    std::pair<qint64, double> pending;
    bool hasPending = false;
    bool keepAll = false;
    bool sorted = false;
    std::vector<std::pair<qint64, double>> changed;
};

Chain* gChain = nullptr;

class ActiveChain {
public:
    explicit ActiveChain(Chain& c) { gChain = &c; }
    ~ActiveChain() { gChain = nullptr; }
    ActiveChain(const ActiveChain&) = delete;
    ActiveChain& operator=(const ActiveChain&) = delete;
};

int compareBinary(const std::string& a, const char* b, int n)
{
    const int r = std::memcmp(a.data(), b, std::min(a.size(), size_t(n)));
    return r != 0 ? r : int(a.size()) - n;
}

int compareNocase(const std::string& a, const char* b, int n)
{
    const int r = sqlite3_strnicmp(a.data(), b, int(std::min(a.size(), size_t(n))));
    return r != 0 ? r : int(a.size()) - n;
}

// Comes (date, id) after the row before it? Under the binary order and the
// case-blind one both, so whichever the date column sorts by, a scan that
// passes is the order of "order by date,id".
bool comesAfter(const Chain& c, const char* date, int n, qint64 id)
{
    const int bin = compareBinary(c.lastDate, date, n);
    const int nocase = compareNocase(c.lastDate, date, n);
    return (bin < 0 || (bin == 0 && c.lastId < id)) && (nocase < 0 || (nocase == 0 && c.lastId < id));
}

// chain_step(ours, date, id, stored balance, movement columns...): sums the
// row into the balance when it is one of the account's; 1 when its stored
// balance differs. A row out of (date, id) order stops the sum: the caller
// then re-chains by reading the rows in order.
void chainStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!gChain || argc != int(gChain->terms->size()) + 4) {
        sqlite3_result_error(ctx, "chain_step outside a re-chain", -1);
        return;
    }
    Chain& c = *gChain;
    if (c.outOfOrder || sqlite3_value_int(argv[0]) == 0) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const char* date = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int n = sqlite3_value_bytes(argv[1]);
    const qint64 id = sqlite3_value_int64(argv[2]);
    if (!date || (c.started && !comesAfter(c, date, n, id))) {
        c.outOfOrder = true;
        sqlite3_result_int(ctx, 0);
        return;
    }
    c.lastDate.assign(date, size_t(n));
    c.lastId = id;
    c.started = true;
    c.sum += movementOf(*c.terms, [argv](size_t i) { return amountOf(argv[4 + i]); });
    const bool rewrite = sqlite3_value_type(argv[3]) == SQLITE_NULL || amountOf(argv[3]) != c.sum;
    if (rewrite) {
        if (c.hasPending) { // not asked for yet: the engine asks later
            c.keepAll = true;
            c.changed.push_back(c.pending);
            c.hasPending = false;
        }
        if (c.keepAll) {
            c.changed.emplace_back(id, c.sum);
            c.sorted = false;
        } else {
            c.pending = {id, c.sum};
            c.hasPending = true;
        }
    }
    sqlite3_result_int(ctx, rewrite ? 1 : 0);
}

// chain_value(id): the balance chain_step found for the row. A row it did
// not sum (a plan no one foresaw) gets NULL and the re-chain is done again
// by reading the rows in order, which rewrites it.
void chainValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (!gChain) {
        sqlite3_result_error(ctx, "chain_value outside a re-chain", -1);
        return;
    }
    Chain& c = *gChain;
    const qint64 id = sqlite3_value_int64(argv[0]);
    if (c.hasPending && c.pending.first == id) {
        c.hasPending = false;
        sqlite3_result_double(ctx, c.pending.second);
        return;
    }
    if (c.keepAll) {
        if (!c.sorted) {
            std::sort(c.changed.begin(), c.changed.end());
            c.sorted = true;
        }
        const auto it = std::lower_bound(c.changed.begin(), c.changed.end(), id,
                                         [](const std::pair<qint64, double>& row, qint64 key) { return row.first < key; });
        if (it != c.changed.end() && it->first == id) {
            sqlite3_result_double(ctx, it->second);
            return;
        }
    }
    c.outOfOrder = true;
    sqlite3_result_null(ctx);
}

// SQLite: one statement that sums the rows as the engine scans the
// account's index and rewrites those that changed, each row read and
// written once, with the same additions in the same order as above.
double engineSide(const RunningBalance& b, const std::vector<Term>& terms, const QString& from, double start)
{
    Chain c;
    c.sum = start;
    c.terms = &terms;
    QString columns;
    for (const Term& t : terms)
        columns += QLatin1Char(',') + t.column;
    const QString ours = QStringLiteral("(%1) and %2>=?").arg(b.where, b.date);
    SqlParams params = b.params;
    params << from;
    params += params;
    {
        const ActiveChain active(c);
        execSql(QStringLiteral("update %1 set %2=chain_value(id) where %3 and chain_step(%3,%4,id,%2%5)")
                    .arg(b.table, b.balance, ours, b.date, columns),
                params);
    }
    if (c.outOfOrder)
        return readAndWrite(b, terms, from, start);
    return c.sum;
}

} // namespace

RunningBalance cashBookBalance(const QString& account)
{
    return {QStringLiteral("jxc_xjyh"), QStringLiteral("xj_ljje"), QStringLiteral("xj_rq"), {QStringLiteral("xj_je")},
            QStringLiteral("xj_chk='1' and xj_kmmc=?"), {account}};
}

RunningBalance partyLedgerBalance(const QString& code, const QString& kind)
{
    return {QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje"), QStringLiteral("k_rq"),
            {QStringLiteral("k_qcje"), QStringLiteral("k_yfje"), QStringLiteral("-k_sfje")},
            QStringLiteral("k_type=? and k_ghskh=?"), {kind, code}};
}

double balanceBefore(const RunningBalance& b, const QString& date)
{
    SqlParams p = b.params;
    p << date;
    return getSqlNumber(QStringLiteral("select %1 from %2 where (%3) and %4<? order by %4 desc,id desc limit 1")
                            .arg(b.balance, b.table, b.where, b.date),
                        p);
}

double rechainBalances(const RunningBalance& b, const QString& from, double start)
{
    requireSqlName(b.table);
    requireSqlName(b.balance);
    requireSqlName(b.date);
    const std::vector<Term> terms = termsOf(b.movement);
    if (sqliteHandle(mainDb()))
        return engineSide(b, terms, from, start);
    return readAndWrite(b, terms, from, start);
}

void registerRunningSumFunctions(sqlite3* db)
{
    // Not deterministic (they keep the re-chain's state), and for the
    // program's own statements only: no view or trigger of a book calls them.
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    if (sqlite3_create_function_v2(db, "chain_step", -1, flags, nullptr, chainStep, nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(db, "chain_value", 1, flags, nullptr, chainValue, nullptr, nullptr, nullptr)
               != SQLITE_OK)
        throw DbError(QStringLiteral("无法注册 SQL 函数 chain_step"));
}

} // namespace velko
