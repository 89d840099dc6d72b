/*
 * Collects the stock changes of a posting as steps and carries them out in memory. StockLines
 * takes the changes line by line: it runs immediate statements if postings are not batched, else
 * it hands each change to StockSteps with the goods or ledger row it needs. A flush then loads all
 * those rows into a StockBook, runs the steps in the order they were kept and writes the changed
 * cells back. The needs must be declared before the load, because the steps find in the book just
 * what it read. Locks on goods and warehouse come before the reads they protect.
 */
#include "posting/stockbook.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/formats.h"
#include "core/params.h"
#include "core/rowupdate.h"
#include "posting/faststmt.h"
#include "posting/postcommon.h"
#include "posting/postdoc.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace velko {

namespace {

// The position of a name is its cell index: load() fills the cells in this order and write() turns
// bit k of a dirty mask into name k. The select lists and the cell constants must keep the same
// order.
const char* const kStockCols[] = {"kc_sl", "kc_zsl", "kc_xssl", "kc_cbj", "kc_zcb"};
const char* const kGoodsCols[] = {"g_kc", "g_pjjj", "g_cgpl", "g_xspl", "g_scjj"};

// Keeps null apart from zero, which averageCost() needs to leave rows without a quantity out.
StockBook::Cell cellOf(const FastStmt& q, int col) { return {q.num(col), q.isNull(col)}; }

} // namespace

StockBook::StockBook() : m_priceDec(gCsXsws), m_qtyDec(gCsCbjs), m_totalDec(totalDecimals()) {}

// The separator keeps pairs apart that would join to the same text: goods "A1" in warehouse "2"
// and goods "A" in warehouse "12" would both give "A12" without it.
QString StockBook::pairKey(const QString& gSn, const QString& ckSn)
{
    return codeKey(gSn) + QChar(0x1f) + codeKey(ckSn);
}

void StockBook::needGoods(const QString& gSn)
{
    const QString k = codeKey(gSn);
    if (m_codeKeys.contains(k))
        return;
    m_codeKeys.insert(k);
    m_codes << gSn; // the first spelling of a code stands for all
}

// One pair is loaded once, from the earliest date asked for: walks from the 5th and then from the
// 2nd load from the 2nd, which serves both. The dates are compared as texts, so their text order
// must be their time order.
void StockBook::needWalk(const QString& gSn, const QString& ckSn, const QString& date)
{
    needGoods(gSn);
    Pair& p = m_pairs[pairKey(gSn, ckSn)];
    if (p.gSn.isEmpty()) {
        p.gSn = gSn;
        p.ckSn = ckSn;
        p.from = date;
    } else if (date < p.from) {
        p.from = date;
    }
}

// Notes just the id; load() looks up which goods, warehouse and date it stands for.
void StockBook::needWalkOf(qint64 id) { m_walkIds.push_back(id); }

// For a caller that knows the row's values already: load() then leaves this id out of its lookup.
void StockBook::needWalkOf(qint64 id, const QString& gSn, const QString& ckSn, const QString& date, const QString& djh)
{
    m_walkOf.insert(id, {gSn, ckSn, date, djh});
}

// The order matters: resolving the walk ids adds goods and pairs, so it comes before the locks and
// the reads that go by those lists, and the locks come before the reads so that the values read
// are still true when written.
void StockBook::load()
{
    m_loaded = true;
    // The ledger rows walks start from: their goods, warehouse, date and document.
    {
        QVariantList ids;
        for (qint64 id : m_walkIds)
            if (!m_walkOf.contains(id))
                ids << id;
        selectByList(QStringLiteral("select id,g_sn,ck_sn,gl_kdrq,gl_djh from jxc_goodslist where %1"), QStringLiteral("id"),
                     ListOf::Ids, {}, ids,
                     [&](FastStmt& q) {
                         // An id without a ledger row gets no entry here, and walkFrom() then does
                         // nothing for it.
                         m_walkOf.insert(q.int64(0), {q.text(1), q.text(2), q.text(3), q.text(4)});
                     });
        for (const Walked& w : std::as_const(m_walkOf))
            needWalk(w.gSn, w.ckSn, w.date);
    }
    // Held already where the routine took its document's locks first; costs nothing then.
    for (const Pair& p : std::as_const(m_pairs))
        lockGoodsWarehouse(p.gSn, p.ckSn);

    // Stock rows of the goods in every warehouse (the average cost spans them all).
    selectByList(QStringLiteral("select id,g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb from jxc_kcsp "
                                "where %1 order by id"),
                 QStringLiteral("g_sn"), ListOf::Codes, {}, m_codes, [&](FastStmt& q) {
                     Stock s;
                     s.id = q.int64(0);
                     s.gSn = q.text(1);
                     s.ckSn = q.text(2);
                     for (int k = 0; k < StockCols; ++k)
                         s.c[k] = cellOf(q, 3 + k);
                     m_stock.push_back(s);
                     indexStock(m_stock.size() - 1);
                 });
    // Goods rows in id order (a walk's start price is the first one's).
    selectByList(QStringLiteral("select id,g_sn,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,ghs_sn from jxc_goods "
                                "where %1 order by id"),
                 QStringLiteral("g_sn"), ListOf::Codes, {}, m_codes, [&](FastStmt& q) {
                     Goods g;
                     g.id = q.int64(0);
                     for (int k = 0; k < GoodsCols; ++k)
                         g.c[k] = cellOf(q, 2 + k);
                     g.ghs = q.text(7);
                     // Taken before the push below, so the size is the position this row is about
                     // to get.
                     m_goodsOf[codeKey(q.text(1))].push_back(m_goods.size());
                     m_goods.push_back(g);
                 });

    // The walked rows, per warehouse and earliest date: the last row before
    // that date, and every row from it on (the document's own among them).
    QMap<QPair<QString, QString>, QVariantList> groups; // (warehouse key, date) -> goods
    // The group key holds the folded warehouse code; the statements are given a spelling the
    // caller used.
    QHash<QPair<QString, QString>, QString> groupCk;
    for (const Pair& p : std::as_const(m_pairs)) {
        const QPair<QString, QString> g{codeKey(p.ckSn), p.from};
        groups[g] << p.gSn;
        groupCk.insert(g, p.ckSn);
    }
    // Pairs of the same warehouse and start date share their statements: two goods from the 2nd
    // and one from the 5th make two groups, not three.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString ckSn = groupCk.value(it.key()), from = it.key().second;
        // Keeps the quantity, price and value a walk from the pair's earliest date begins with. A
        // pair with no earlier ledger row never gets here and keeps hasStart unset.
        const auto start = [&](const QString& gSn, const FastStmt& q, int col) {
            Pair& p = m_pairs[pairKey(gSn, ckSn)];
            p.hasStart = true;
            p.q = q.num(col);
            p.p = q.num(col + 1);
            p.v = q.num(col + 2);
        };
        if (currentDialect() == SqlDialect::PostgreSQL) {
            // Each goods' last row by the ledger's index, in one statement:
            // a join of the goods with the ledger lets a server hash the
            // whole ledger, a lateral one walks the index once per goods.
            FastStmt q(QStringLiteral("select k.g,y.gl_kc,y.gl_pjjj,y.gl_kczje from unnest(cast(? as citext[])) "
                                      "as k(g) cross join lateral (select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist y "
                                      "where y.g_sn=k.g and y.ck_sn=? and y.gl_kdrq<? order by y.gl_kdrq desc,"
                                      "y.id desc limit 1) y"));
            q.exec({serverArrayText(it.value()), ckSn, from});
            while (q.next())
                start(q.text(0), q, 1);
        } else {
            // Two steps: first the id of each goods' last earlier row, then those rows by id. The
            // map leads from the row back to its goods, which the second select doesn't return.
            QHash<qint64, QString> startOf;
            selectByList(QStringLiteral("select g.g_sn,(select y.id from jxc_goodslist y where y.g_sn=g.g_sn and "
                                        "y.ck_sn=? and y.gl_kdrq<? order by y.gl_kdrq desc,y.id desc limit 1) "
                                        "from jxc_goods g where %1"),
                         QStringLiteral("g.g_sn"), ListOf::Codes, {ckSn, from}, it.value(), [&](FastStmt& q) {
                             if (!q.isNull(1))
                                 startOf.insert(q.int64(1), q.text(0));
                         });
            QVariantList startIds;
            for (auto s = startOf.cbegin(); s != startOf.cend(); ++s)
                startIds << s.key();
            selectByList(QStringLiteral("select id,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where %1"),
                         QStringLiteral("id"), ListOf::Ids, {}, startIds,
                         [&](FastStmt& q) { start(startOf.value(q.int64(0)), q, 1); });
        }
        // The order by date and id is the ledger order that walk() and addNewRow() count on in a
        // pair's rows.
        selectByList(QStringLiteral("select id,gl_flag,gl_djh,gl_sl,gl_je,gl_dj,gl_zcb,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,"
                                    "gl_kczje,g_sn,gl_kdrq from jxc_goodslist where ck_sn=? and gl_kdrq>=? and "
                                    "%1 order by gl_kdrq,id"),
                     QStringLiteral("g_sn"), ListOf::Codes, {ckSn, from}, it.value(), [&](FastStmt& q) {
                         Row r;
                         r.w = walkRowOf(q);
                         r.djh = q.text(2);
                         r.date = q.text(13);
                         m_pairs[pairKey(q.text(12), ckSn)].rows.push_back(std::move(r));
                     });
    }
}

// Puts a row not yet stored into a loaded pair, so that walks after this count it. Call it after
// load(); a pair no walk was declared for is not held, and the row is then ignored.
void StockBook::addNewRow(const NewRow& n)
{
    const auto it = m_pairs.find(pairKey(n.gSn, n.ckSn));
    if (it == m_pairs.end())
        return;
    std::vector<Row>& rows = it->rows;
    auto at = rows.end();
    // Steps back over later dates only, so the row lands behind those of its own day, as the
    // newest id would: with rows of the 1st, 3rd, 3rd and 5th, a new one of the 3rd goes just
    // before the 5th.
    while (at != rows.begin() && std::prev(at)->date > n.date)
        --at;
    Row r;
    r.w = n.w;
    // The negated key tells the row from stored ones with their positive ids; newRowValues() turns
    // it back.
    r.w.id = -n.key;
    r.w.anyNull = true; // nothing stored yet: the walk gives every value
    r.djh = n.djh;
    r.date = n.date;
    r.fresh = true;
    rows.insert(at, std::move(r));
}

// The walked values of the added rows, by the key each was added with. write() skips these rows,
// so the caller gets their values here; a row no walk has changed is left out.
QHash<qint64, WalkRow> StockBook::newRowValues() const
{
    QHash<qint64, WalkRow> out;
    for (const Pair& p : std::as_const(m_pairs))
        for (const Row& r : p.rows)
            if (r.fresh && r.changed)
                out.insert(-r.w.id, r.w);
    return out;
}

// The indexes hold positions, not pointers, since m_stock may move its rows as it grows. A made
// row must be entered too, or averageCost() would miss it.
void StockBook::indexStock(size_t i)
{
    const Stock& s = m_stock[i];
    m_stockOfGoods[codeKey(s.gSn)].push_back(i);
    m_stockOfPair[pairKey(s.gSn, s.ckSn)].push_back(i);
}

// An unknown pair gets an empty list. The reference is good until another pair enters the hash, so
// don't hold it across makeStock().
std::vector<size_t>& StockBook::pairStock(const QString& gSn, const QString& ckSn)
{
    return m_stockOfPair[pairKey(gSn, ckSn)];
}

// Adds to every row of the pair and returns false if there is none, which tells addOrMakeStock()
// to make one. Without dXssl that cell is left as it is.
bool StockBook::addStock(const QString& gSn, const QString& ckSn, double dSl, double dZsl, std::optional<double> dXssl)
{
    const std::vector<size_t>& mine = pairStock(gSn, ckSn);
    for (size_t i : mine) {
        Stock& s = m_stock[i];
        s.add(Sl, dSl);
        s.add(Zsl, dZsl);
        if (dXssl)
            s.add(Xssl, *dXssl);
    }
    return !mine.empty();
}

// The d values are added to existing rows; the last four are the full values of a new row and go
// unused if one exists. Mind their order: zsl comes last, after the cost.
void StockBook::addOrMakeStock(const QString& gSn, const QString& ckSn, double dSl, double dZsl,
                               std::optional<double> dXssl, double sl, double cbj, double xssl, double zsl)
{
    if (!addStock(gSn, ckSn, dSl, dZsl, dXssl))
        makeStock(gSn, ckSn, sl, cbj, xssl, zsl);
}

// The id stays unset, by which write() knows a row to insert. Zcb is not set here; a walk or the
// caller gives it. The returned reference holds until the next row is made.
StockBook::Stock& StockBook::makeStock(const QString& gSn, const QString& ckSn, double sl, double cbj, double xssl,
                                       double zsl)
{
    Stock s;
    s.gSn = gSn;
    s.ckSn = ckSn;
    s.set(Sl, sl);
    s.set(Cbj, cbj);
    s.set(Xssl, xssl);
    s.set(Zsl, zsl);
    m_stock.push_back(s);
    indexStock(m_stock.size() - 1);
    return m_stock.back();
}

bool StockBook::setStock(const QString& gSn, const QString& ckSn, double sl, double zsl)
{
    const std::vector<size_t>& mine = pairStock(gSn, ckSn);
    for (size_t i : mine) {
        m_stock[i].set(Sl, sl);
        m_stock[i].set(Zsl, zsl);
    }
    return !mine.empty();
}

// Recomputes the pair's ledger rows from the date on and gives its stock rows the closing cost and
// value; their quantities are left to the other methods. Rows of excludeDjh are passed over as if
// they weren't in the ledger. The pair must have been declared and loaded, and a date without a
// row throws.
void StockBook::walk(const QString& gSn, const QString& ckSn, const QString& date, const QString& excludeDjh)
{
    Pair& p = m_pairs[pairKey(gSn, ckSn)];
    // The rows from the date on follow those before it, in ledger order.
    size_t from = 0;
    while (from < p.rows.size() && p.rows[from].date != date)
        ++from;
    if (from == p.rows.size())
        throw DbError(QStringLiteral("库存账的行未读全（商品%1，仓库%2，日期%3）").arg(gSn, ckSn, date));

    double q = 0, pr = 0, v = 0;
    // The start comes from the nearest source: the row before the date in memory, with what
    // earlier walks did to it; else the row load() found; else quantity and value zero at the
    // first goods row's price.
    if (from > 0) {
        const WalkRow& last = p.rows[from - 1].w;
        q = last.q;
        pr = last.p;
        v = last.v;
    } else if (p.hasStart) {
        q = p.q;
        pr = p.p;
        v = p.v;
    } else if (const auto& g = m_goodsOf.value(codeKey(gSn)); !g.empty()) {
        pr = m_goods[g.front()].c[Pjjj].v;
    }

    // A repeated walk is skipped only if its start values are equal too. If an earlier walk has
    // changed the row before the date, the start differs and the walk runs again.
    if (LedgerWalker::oncePerPairEnabled()) {
        const QChar sep(0x1f);
        const QString key = gSn + sep + ckSn + sep + date + sep + excludeDjh;
        const std::array<double, 3> start{q, pr, v};
        const auto it = m_done.constFind(key);
        if (it != m_done.constEnd() && it.value() == start)
            return;
        m_done.insert(key, start);
    }

    // Kept between calls to reuse their memory, hence the clearing. `at` gives each copied row's
    // position in the pair, which differs from its own index once rows are excluded.
    static thread_local std::vector<WalkRow> rows;
    static thread_local std::vector<size_t> at;
    rows.clear();
    at.clear();
    for (size_t i = from; i < p.rows.size(); ++i) {
        if (!excludeDjh.isEmpty() && p.rows[i].djh.compare(excludeDjh, Qt::CaseInsensitive) == 0)
            continue;
        rows.push_back(p.rows[i].w);
        at.push_back(i);
    }
    size_t k = 0;
    std::vector<size_t> changed;
    // Changed rows are reported in walk order, so k only moves forward and finds each by its id
    // without starting over.
    const WalkEnd end = applyWalk(q, pr, v, rows, m_priceDec, m_qtyDec, m_totalDec, [&](const WalkRow& r) {
        while (rows[k].id != r.id)
            ++k;
        changed.push_back(k);
    });
    // Copied back after the walk, when the rows hold their final values; the mark makes write() or
    // newRowValues() pick them up.
    for (size_t c : changed) {
        Row& r = p.rows[at[c]];
        r.w = rows[c];
        r.changed = true;
    }
    for (size_t i : pairStock(gSn, ckSn)) {
        m_stock[i].set(Cbj, end.p);
        m_stock[i].set(Zcb, end.v);
    }
}

void StockBook::walkFrom(qint64 id, bool excludeOwnDoc)
{
    const auto it = m_walkOf.constFind(id);
    if (it == m_walkOf.constEnd())
        return; // nothing to walk, and no stock row is named
    walk(it->gSn, it->ckSn, it->date, excludeOwnDoc ? it->djh : QString());
}

// Cost weighted by quantity over all warehouses: 10 at 2 and 30 at 4 give 140 / 40 = 3.5 before
// rounding. A row with a null cost still counts its quantity. The result is made non-negative, so
// -1 can only mean that the quantities add up to zero.
double StockBook::averageCost(const QString& gSn) const
{
    double value = 0, qty = 0;
    for (size_t i : m_stockOfGoods.value(codeKey(gSn))) {
        const Stock& s = m_stock[i];
        if (!s.c[Zsl].null) {
            qty += s.c[Zsl].v;
            if (!s.c[Cbj].null)
                value += s.c[Cbj].v * s.c[Zsl].v;
        }
    }
    return qty != 0 ? std::fabs(roundRule(value / qty, gCsXsws)) : -1.0;
}

// A code may have several goods rows; f gets each of them and may change it for write() to store.
void StockBook::eachGoods(const QString& gSn, const std::function<void(Goods&)>& f)
{
    for (size_t i : m_goodsOf.value(codeKey(gSn)))
        f(m_goods[i]);
}

// Stores only what was changed: ledger rows, then stock, then goods. The marks are not cleared, so
// it is meant to run once per load; flush() starts a new book afterwards.
void StockBook::write()
{
    {
        std::vector<std::vector<QVariant>> out;
        for (const Pair& p : std::as_const(m_pairs))
            for (const Row& r : p.rows)
                if (r.changed && !r.fresh)
                    out.push_back({r.w.sqsl, r.w.sqje, r.w.p, r.w.q, r.w.v, r.w.id});
        // Ids in order: two transactions writing the same rows meet them in the same order.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.back().toLongLong() < b.back().toLongLong();
        });
        updateRowsById(QStringLiteral("jxc_goodslist"), {QStringLiteral("gl_sqsl"), QStringLiteral("gl_sqje"),
                                                         QStringLiteral("gl_pjjj"), QStringLiteral("gl_kc"),
                                                         QStringLiteral("gl_kczje")},
                       out);
    }
    // Stock and goods rows, grouped by the cells changed.
    {
        // Rows with the same changed cells share a statement, and unchanged columns are not
        // written. A row with bits 0 and 1 set has mask 3 and updates kc_sl and kc_zsl.
        QMap<unsigned, std::vector<std::vector<QVariant>>> upd, ins;
        for (const Stock& s : m_stock) {
            if (!s.dirty)
                continue;
            std::vector<QVariant> row;
            for (int k = 0; k < StockCols; ++k)
                if (s.dirty & (1u << k))
                    row.push_back(s.c[k].v);
            // A row with an id is updated, with the id as last value; one made in memory is
            // inserted, its goods and warehouse last to match the columns appended below.
            if (s.id) {
                row.push_back(s.id);
                upd[s.dirty].push_back(std::move(row));
            } else {
                row.push_back(s.gSn);
                row.push_back(s.ckSn);
                ins[s.dirty].push_back(std::move(row));
            }
        }
        const auto cols = [](unsigned dirty) {
            QStringList c;
            for (int k = 0; k < StockCols; ++k)
                if (dirty & (1u << k))
                    c << QLatin1String(kStockCols[k]);
            return c;
        };
        for (auto it = upd.cbegin(); it != upd.cend(); ++it)
            updateRowsById(QStringLiteral("jxc_kcsp"), cols(it.key()), it.value());
        for (auto it = ins.cbegin(); it != ins.cend(); ++it)
            insertRows(QStringLiteral("jxc_kcsp"), cols(it.key()) << QStringLiteral("g_sn") << QStringLiteral("ck_sn"),
                       it.value());
    }
    {
        QMap<unsigned, std::vector<std::vector<QVariant>>> upd;
        for (const Goods& g : m_goods) {
            // The bit after the cells stands for ghs_sn, which is a text and no cell: with five
            // cells it is 32, so a change of g_kc and ghs_sn gives 33.
            const unsigned mask = g.dirty | (g.ghsDirty ? 1u << GoodsCols : 0u);
            if (!mask)
                continue;
            std::vector<QVariant> row;
            for (int k = 0; k < GoodsCols; ++k)
                if (g.dirty & (1u << k))
                    row.push_back(g.c[k].v);
            if (g.ghsDirty)
                row.push_back(g.ghs);
            row.push_back(g.id);
            upd[mask].push_back(std::move(row));
        }
        for (auto it = upd.cbegin(); it != upd.cend(); ++it) {
            QStringList c;
            for (int k = 0; k < GoodsCols; ++k)
                if (it.key() & (1u << k))
                    c << QLatin1String(kGoodsCols[k]);
            if (it.key() & (1u << GoodsCols))
                c << QStringLiteral("ghs_sn");
            updateRowsById(QStringLiteral("jxc_goods"), c, it.value());
        }
    }
}

// Keeps the step with what it needs loaded. An empty gSn or a zero walkId means none; a step must
// declare everything it touches, since it runs after the load.
void StockSteps::keep(const QString& gSn, qint64 walkId, std::function<void(StockBook&)> step)
{
    if (!gSn.isEmpty())
        m_book.needGoods(gSn);
    if (walkId)
        m_book.needWalkOf(walkId);
    m_steps.push_back(std::move(step));
}

void StockSteps::keepWalkOf(qint64 walkId, const QString& gSn, const QString& ckSn, const QString& date,
                            const QString& djh, std::function<void(StockBook&)> step)
{
    m_book.needGoods(gSn);
    m_book.needWalkOf(walkId, gSn, ckSn, date, djh);
    m_steps.push_back(std::move(step));
}

void StockSteps::keepWalk(const QString& gSn, const QString& ckSn, const QString& date,
                          std::function<void(StockBook&)> step)
{
    m_book.needWalk(gSn, ckSn, date);
    m_steps.push_back(std::move(step));
}

// Runs the steps in the order they were kept, as a later one may build on an earlier one: a recost
// averages the stock that the moves and walks before it left.
void StockSteps::flush()
{
    if (m_steps.empty())
        return;
    m_book.load();
    for (const auto& step : m_steps)
        step(m_book);
    m_book.write();
    m_steps.clear();
    // A new book, so the next steps read the rows afresh and no mark of this round is written
    // again.
    m_book = StockBook();
}

// The unbatched way: each change goes to the database at once, through statements kept for all the
// lines of the document.
struct StockLines::PerLine {
    LedgerWalker walker{LedgerWalker::OncePerPair};
    StockRows rows;
    FastStmt has{QStringLiteral("select 1 from jxc_kcsp where g_sn=? and ck_sn=? limit 1")};
    FastStmt goods{QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+? where g_sn=?")};
    FastStmt set{QStringLiteral("update jxc_kcsp set kc_sl=?,kc_zsl=? where g_sn=? and ck_sn=?")};
    // Bound in the order quantity, cost, goods, warehouse, quantity, value.
    FastStmt insValued{QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl,kc_zcb) "
                                      "values (?,?,0,?,?,?,?)")};
    FastStmt avg{QStringLiteral("select sum(kc_cbj*kc_zsl),sum(kc_zsl) from jxc_kcsp where g_sn=?")};
    FastStmt goodsCost{QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_pjjj=? where g_sn=?")};
    FastStmt fixNegative{QStringLiteral("update jxc_goods set g_pjjj=? where g_pjjj<0 and g_sn=?")};

    bool hasStock(const QString& gSn, const QString& ckSn)
    {
        has.exec({gSn, ckSn});
        const bool exists = has.next();
        has.finish();
        return exists;
    }
};

// The way is chosen here for the object's whole life, so one document never mixes the two.
StockLines::StockLines()
{
    if (!postingsBatched())
        m_line = std::make_unique<PerLine>();
}

// Defined here because the unique_ptr needs the complete PerLine to delete it. It doesn't flush:
// steps not finished are dropped.
StockLines::~StockLines() = default;

void StockLines::move(const QString& gSn, const QString& ckSn, double sl, double dj)
{
    if (m_line) {
        m_line->rows.move(gSn, ckSn, sl, dj);
        return;
    }
    // Before the stock row is looked at: another PC must not insert it, nor walk, meanwhile.
    lockGoodsWarehouse(gSn, ckSn);
    // For 5 at price 2, an existing row gains 5 in both quantities and keeps its cost; a new row
    // starts with 5, cost 2 and Xssl 0.
    m_steps.keep(gSn, 0, [=](StockBook& b) { b.addOrMakeStock(gSn, ckSn, sl, sl, std::nullopt, sl, dj, 0, sl); });
}

void StockLines::addGoodsStock(const QString& gSn, double d)
{
    if (m_line) {
        m_line->goods.exec({d, gSn});
        return;
    }
    m_steps.keep(gSn, 0, [=](StockBook& b) { b.eachGoods(gSn, [&](StockBook::Goods& g) { g.add(StockBook::Kc, d); }); });
}

// Adds d to the goods' stock and sets its cost to the average over the warehouses, or to dj if
// there is no quantity to average. Call it after the line's stock changes, since it averages the
// rows as they stand.
void StockLines::recostGoods(const QString& gSn, double d, double dj)
{
    if (m_line) {
        const double avg = averageCost(m_line->avg, gSn);
        m_line->goodsCost.exec({d, avg == -1 ? dj : avg, gSn});
        m_line->fixNegative.exec({dj, gSn});
        return;
    }
    m_steps.keep(gSn, 0, [=](StockBook& b) {
        const double avg = b.averageCost(gSn);
        b.eachGoods(gSn, [&](StockBook::Goods& g) {
            g.add(StockBook::Kc, d);
            g.set(StockBook::Pjjj, avg == -1 ? dj : avg);
            if (g.value(StockBook::Pjjj) < 0)
                g.set(StockBook::Pjjj, dj);
        });
    });
}

// Sets the quantities to the count instead of adding to them. The lock comes first in both ways,
// so that no row appears between the test and the insert.
void StockLines::countStock(const QString& gSn, const QString& ckSn, double sl, double dj)
{
    lockGoodsWarehouse(gSn, ckSn);
    if (m_line) {
        if (m_line->hasStock(gSn, ckSn))
            m_line->set.exec({sl, sl, gSn, ckSn});
        else
            m_line->insValued.exec({sl, dj, gSn, ckSn, sl, sl * dj});
        return;
    }
    m_steps.keep(gSn, 0, [=](StockBook& b) {
        // An existing row keeps its cost and value here. A new one needs its value set apart, as
        // makeStock() leaves it out: 4 at 2.5 gives 10.
        if (!b.setStock(gSn, ckSn, sl, sl))
            b.makeStock(gSn, ckSn, sl, dj, 0, sl).set(StockBook::Zcb, sl * dj);
    });
}

// When batched, the ledger row must be stored by the time of finish(), which reads it by its id
// and locks its pair.
void StockLines::walk(qint64 id)
{
    if (m_line) {
        m_line->walker.walk(id);
        return;
    }
    // The goods is named by the walk's ledger row, read when the book loads.
    m_steps.keep(QString(), id, [id](StockBook& b) { b.walkFrom(id, false); });
}

// Must end a batched document, as nothing kept is stored before it. Unbatched there are no steps,
// and it does nothing.
void StockLines::finish() { m_steps.flush(); }

} // namespace velko
