/*
 * Keeps the running quantity, average price and value of one goods in one warehouse true after
 * ledger rows change, and answers what a unit costs. There are two walks: LedgerWalker loads the
 * rows and leaves the arithmetic to applyWalk, while updateGlistCbj also re-prices the rows as it
 * goes. Both take their start from walkStartState, close each row with settlePrice and finish by
 * writing the last price and value to jxc_kcsp. The cost look-ups read those stored results, from
 * the ledger first where they may, then the stock row, then the goods. A change to the shared
 * start or closing step therefore alters both walks and, through the stored prices, the look-ups.
 */
#include "posting/ledger.h"

#include "core/db.h"
#include "core/formats.h"
#include "core/params.h"
#include "platform/clock.h"
#include "posting/postcommon.h"

#include <QDateTime>
#include <QHash>
#include <array>
#include <QSqlRecord>
#include <cmath>
#include <vector>

namespace velko {

namespace {

// How the walk treats a movement kind: its direction and which of the two
// averaging rules apply (the "only when the quantity is positive" kinds are
// resolved per row).
struct KindRule {
    enum Dir { In, Out, Other } dir = Other;
    bool outByCost = false; // value leaves at the row's cost amount (gl_zcb)
    bool set1 = false;      // re-average from the base when stock remains
    bool set2 = false;      // take the unit price when stock reaches zero
    bool onlyPositive1 = false;
    bool onlyPositive2 = false;
};

// The flag is matched without regard to case. A kind in none of the lists stays Other: applyWalk
// leaves the quantity alone for it but still adds the row's amount to the value.
KindRule kindRule(const QString& flagIn)
{
    const QString flag = flagIn.toLower();
    KindRule r;
    static const QStringList full = {"cj", "ct", "sc", "st", "pd", "kb", "ws", "jg"};
    static const QStringList none = {"bs", "by", "pl", "bf", "wp", "wt", "hh"};
    if (full.contains(flag)) {
        r.dir = KindRule::In;
        r.set1 = r.set2 = true;
    } else if (flag == QLatin1String("qc")) {
        // An opening row does not hand its unit price on when the stock comes to zero; the price
        // before it stays.
        r.dir = KindRule::In;
        r.set1 = true;
    } else if (flag == QLatin1String("db")) {
        r.dir = KindRule::In;
        r.set1 = r.set2 = true;
        // A negative quantity that empties the stock leaves the price as it was; only a positive
        // one may set it.
        r.onlyPositive2 = true;
    } else if (flag == QLatin1String("bh") || flag == QLatin1String("cf")) {
        r.dir = KindRule::In;
        r.set1 = r.set2 = true;
        r.onlyPositive1 = r.onlyPositive2 = true;
    } else if (none.contains(flag)) {
        // These kinds move quantity and value without either averaging rule, yet settlePrice still
        // derives a price from the result while stock remains.
        r.dir = KindRule::In;
    } else if (flag == QLatin1String("xs") || flag == QLatin1String("xt") || flag == QLatin1String("ly")
               || flag == QLatin1String("lt")) {
        r.dir = KindRule::Out;
        r.outByCost = true;
    } else if (flag == QLatin1String("dh") || flag == QLatin1String("jh")) {
        r.dir = KindRule::Out;
    }
    return r;
}

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Both walks end a row alike: with stock and value positive the price is
// value over quantity; with either negative (or the value gone) it is
// averaged over the absolute amounts before and of the row, and the value
// follows the price. Both may apply; the second decides.
void settlePrice(double Q, double A, double a, double B, double b, double& P, double& V)
{
    // Stock 10 worth 50 gives price 5, and the second rule does not apply. Stock 3 worth 30, less
    // a sale of 8 with amount and cost 80, leaves -5 worth -50: the price becomes (30+80)/(3+8)=10
    // and the value 10*-5=-50.
    if (Q > 0 && V >= 0)
        P = std::fabs(V / Q);
    // Positive stock with a value of exactly zero meets both conditions, so it is averaged here
    // and may gain a value again.
    if (Q != 0 && (Q < 0 || V <= 0)) {
        A = std::fabs(A) + std::fabs(a);
        B = std::fabs(B) + std::fabs(b);
        // With no quantity before or in the row there is nothing to divide by, and the incoming
        // price stays.
        if (A != 0)
            P = std::fabs(B / A);
        V = P * Q;
    }
}

// The running state of one goods in one warehouse.
struct Running {
    double q = 0, p = 0, v = 0;
};

// Where a walk from `date` starts: the running state of the last row
// before that date or, without one, nothing at the goods' average cost.
const QString kWalkStartSql = QStringLiteral("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? "
                                         "and gl_kdrq<? order by gl_kdrq desc,id desc limit 1");
// Used when the ledger holds no earlier row for the pair.
const QString kWalkGoodsCostSql = QStringLiteral("select g_pjjj from jxc_goods where g_sn=?");

// The start looks strictly before `date` and the walks read from `date` on, so a row is counted on
// one side only. Change one comparison and the other must follow.
Running walkStartState(FastStmt& start, FastStmt& goods, const QString& gSn, const QString& ckSn, const QString& date)
{
    Running s;
    start.exec({gSn, ckSn, date});
    if (start.next()) {
        s.q = start.num(0);
        s.p = start.num(1);
        s.v = start.num(2);
        // More rows are not wanted, but the cursor must be closed before the walk updates the same
        // table.
        start.finish();
        return s;
    }
    // Quantity and value stay 0 here; goods that are not found leave the price at 0 too.
    goods.exec({gSn});
    if (goods.next())
        s.p = goods.num(0);
    goods.finish();
    return s;
}

} // namespace

// Columns are read by position, so a select feeding this must keep the order. Column 2 is left to
// the caller; walk() compares the document number there.
WalkRow walkRowOf(const FastStmt& q)
{
    WalkRow r;
    r.id = q.int64(0);
    r.flag = q.text(1);
    r.qty = q.num(3);
    r.je = q.num(4);
    r.dj = q.num(5);
    r.zcb = q.num(6);
    // A NULL reads as 0 and could pass for a computed 0, so it is noted apart to force the row to
    // be written.
    r.anyNull = q.isNull(7) || q.isNull(8) || q.isNull(9) || q.isNull(10) || q.isNull(11);
    r.sqsl = q.num(7);
    r.sqje = q.num(8);
    r.p = q.num(9);
    r.q = q.num(10);
    r.v = q.num(11);
    return r;
}

// Works on memory alone, with no SQL of its own. An empty `rows` gives the starting price and
// value back unchanged. The rows must already be in date and id order, since each one starts from
// what the last one left.
WalkEnd applyWalk(double q, double p, double v, std::vector<WalkRow>& rows, int priceDec, int qtyDec,
                  int totalDec, const std::function<void(const WalkRow&)>& changed)
{
    double Q = q, P = p, V = v;
    QString lastFlag;
    KindRule rule;
    bool first = true;
    for (WalkRow& r : rows) {
        // Neighbouring rows are often of one kind, so the rule is looked up again only when the
        // flag changes.
        if (first || r.flag != lastFlag) {
            lastFlag = r.flag;
            rule = kindRule(r.flag);
            first = false;
        }
        // What stood before the row, stored on it as gl_sqsl and gl_sqje; taken before Q and V
        // move.
        const double sqsl = Q, sqje = V;
        double A = Q, a = r.qty, b = r.je, B = V;
        if (rule.dir == KindRule::In) {
            // A row against the sign of the stock would cancel it out in A. With stock -10 and 10
            // coming in, A becomes 20 instead of 0, so the test for emptied stock below passes and
            // the price is taken from the row.
            if ((r.qty > 0 && Q < 0) || (r.qty < 0 && Q > 0)) {
                A = std::fabs(Q);
                a = std::fabs(r.qty);
                b = std::fabs(r.je);
                B = std::fabs(V);
            }
            Q += r.qty;
            A += a;
            B += b;
        } else if (rule.dir == KindRule::Out) {
            // A and B keep the state before the row; outbound kinds use neither averaging rule,
            // and settlePrice adds the row's part itself.
            Q -= r.qty;
        }
        const bool set1 = rule.set1 && (!rule.onlyPositive1 || r.qty > 0);
        const bool set2 = rule.set2 && (!rule.onlyPositive2 || r.qty > 0);
        if (set1 && Q != 0 && A != 0) {
            // Rounding comes before the zero test: 0.1+0.2-0.3 leaves a tiny remainder in floating
            // point, which must count as empty stock so that the unit price rule below can apply.
            Q = roundRule(Q, qtyDec);
            if (Q != 0)
                P = std::fabs(B / A);
        }
        // At zero stock there is no quantity to divide the value by, so the row's own unit price
        // is carried forward.
        if (set2 && Q == 0 && A != 0)
            P = std::fabs(r.dj);
        P = roundRule(P, priceDec);
        Q = roundRule(Q, qtyDec);
        // A sale of 4 at cost 20 out of 10 worth 50 leaves 6 worth 30, and settlePrice gives 5.
        // The other outbound kinds add gl_je as it stands, so its sign decides whether the value
        // falls.
        if (rule.outByCost)
            V -= r.zcb;
        else
            V += r.je;
        settlePrice(Q, A, a, B, b, P, V);
        // Empty stock carries no value, so leftover cents are dropped; the price is kept for the
        // next row.
        if (Q == 0)
            V = 0;
        V = roundRule(V, totalDec);
        // A row whose stored values already hold is left alone: most walks
        // of a new document touch only the rows of its own day.
        if (r.anyNull || r.sqsl != sqsl || r.sqje != sqje || r.p != P || r.q != Q || r.v != V) {
            r.sqsl = sqsl;
            r.sqje = sqje;
            r.p = P;
            r.q = Q;
            r.v = V;
            r.anyNull = false;
            // `changed` may be empty, in which case the new values are just left in `rows`.
            if (changed)
                changed(r);
        }
    }
    return {P, V};
}

// The walks a OncePerPair walker did: goods, warehouse, date and left-out
// document, with the starting quantity, price and value of each.
struct LedgerWalker::Done {
    // The value is the quantity, price and value the walk started from. The key alone is not
    // enough, because the same walk from another start gives other results.
    QHash<QString, std::array<double, 3>> seen;
};

namespace {
// Shared by the whole program and read on each walk, so a change also reaches walkers that already
// exist.
bool gOncePerPair = true;
}

void LedgerWalker::setOncePerPairEnabled(bool on) { gOncePerPair = on; }
bool LedgerWalker::oncePerPairEnabled() { return gOncePerPair; }

// Defined here because Done is complete only in this file; without OncePerPair the pointer is null
// and deleting it does nothing.
LedgerWalker::~LedgerWalker() { delete m_done; }

// The marks of each statement are filled by position in walk(), and the columns of m_rows must
// match walkRowOf. The statements are prepared once here and reused by each walk.
LedgerWalker::LedgerWalker(Mode mode)
    : m_row(QStringLiteral("select gl_kdrq,gl_djh,g_sn,ck_sn from jxc_goodslist where id=?"))
    , m_start(kWalkStartSql)
    , m_goods(kWalkGoodsCostSql)
    , m_rows(QStringLiteral("select id,gl_flag,gl_djh,gl_sl,gl_je,gl_dj,gl_zcb,gl_sqsl,gl_sqje,gl_pjjj,"
                            "gl_kc,gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? "
                            "order by gl_kdrq,id"))
    , m_upd(QStringLiteral("update jxc_goodslist set gl_sqsl=?,gl_sqje=?,gl_pjjj=?,gl_kc=?,gl_kczje=? where id=?"))
    , m_kcsp(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_zcb=? where g_sn=? and ck_sn=?"))
    , m_priceDec(gCsXsws)
    , m_qtyDec(gCsCbjs)
    , m_totalDec(totalDecimals())
    , m_mode(mode)
{
    // Allocated after the statements are prepared, so a failure in one of those leaks nothing.
    if (m_mode == OncePerPair)
        m_done = new Done;
}

// The order matters: find the pair, lock it, read the start, skip if already done, read all rows,
// then write. The caller must hold a transaction around it.
void LedgerWalker::walk(qint64 id, bool excludeOwnDoc)
{
    m_row.exec({id});
    if (!m_row.next())
        return; // nothing to walk, and no stock row is named
    const QString date = m_row.text(0);
    const QString djh = m_row.text(1);
    const QString gSn = m_row.text(2);
    const QString ckSn = m_row.text(3);
    m_row.finish();
    // Another PC on the same server walks this goods and warehouse one after us, not interleaved.
    lockGoodsWarehouse(gSn, ckSn);

    // Read after the lock, so another walk of the pair cannot change the start between this read
    // and the updates.
    const Running s = walkStartState(m_start, m_goods, gSn, ckSn, date);

    // The same walk again (same rows, same start) would change nothing.
    if (m_done && gOncePerPair) {
        // A separator keeps keys apart: goods "A1" in warehouse "2" would otherwise read the same
        // as goods "A" in warehouse "12".
        const QChar sep(0x1f);
        // The document number goes in only when its rows are left out, so a full walk and a
        // leaving-out walk do not pass for each other.
        const QString key = gSn + sep + ckSn + sep + date + sep + (excludeOwnDoc ? djh : QString());
        const std::array<double, 3> start{s.q, s.p, s.v};
        const auto it = m_done->seen.constFind(key);
        // The starting figures are compared exactly. If any differs, the pair is walked again and
        // the entry replaced.
        if (it != m_done->seen.constEnd() && it.value() == start)
            return;
        m_done->seen.insert(key, start);
    }

    // Read first, then write: the updates must not run under the open cursor.
    // The buffer keeps its capacity from walk to walk.
    static thread_local std::vector<WalkRow> rows;
    rows.clear();
    m_rows.exec({gSn, ckSn, date});
    while (m_rows.next()) {
        // Rows left out are neither counted nor rewritten; the walk carries on as if they were
        // gone.
        if (excludeOwnDoc && m_rows.text(2).compare(djh, Qt::CaseInsensitive) == 0)
            continue;
        rows.push_back(walkRowOf(m_rows));
    }
    const WalkEnd end = applyWalk(s.q, s.p, s.v, rows, m_priceDec, m_qtyDec, m_totalDec, [this](const WalkRow& r) {
        m_upd.exec({r.sqsl, r.sqje, r.p, r.q, r.v, r.id});
    });
    // Written even when no row changed or none was left to walk. Then the start itself goes in:
    // without earlier rows, that is value 0 at the goods' average cost. A missing stock row is not
    // created, and its quantities are not touched.
    m_kcsp.exec({end.p, end.v, gSn, ckSn});
}

void updateGlistPjjj(qint64 id, const QString& mode)
{
    Transaction tx;
    // Built after the transaction is open, as walk() needs one. If anything throws, commit is not
    // reached.
    LedgerWalker walker;
    walker.walk(id, mode == QLatin1String("1"));
    tx.commit();
}

namespace {
// The document lines that follow a re-priced adjustment row: price and
// amount columns, matched by number and goods.
struct LineRewrite {
    const char* flag;
    const char* table;
    const char* price;
    const char* amount;
    const char* goods;
};

// The match is exact and in lower case; the caller lowers flags as it reads them. Null means the
// kind has no lines to rewrite here. The result points into a static table and stays valid.
const LineRewrite* lineRewrite(const QString& flag)
{
    static const LineRewrite rewrites[] = {
        {"ly", "jxc_bmlysp", "ly_dj", "ly_zje", "g_sn"},      {"lt", "jxc_bmlysp", "ly_dj", "ly_zje", "g_sn"},
        {"bs", "jxc_bssp", "bs_dj", "bs_zje", "g_sn"},        {"by", "jxc_bysp", "by_dj", "by_zje", "g_sn"},
        {"pd", "jxc_kcpdsp", "pd_dj", "pd_zje", "g_sn"},      {"pl", "jxc_scjgdpl", "pl_dj", "pl_zcb", "pl_gsn"},
        {"wp", "jxc_wfjgdpl", "pl_dj", "pl_zcb", "pl_gsn"},
    };
    for (const LineRewrite& r : rewrites)
        if (flag == QLatin1String(r.flag))
            return &r;
    return nullptr;
}

} // namespace

// Unlike applyWalk it computes the amounts of outbound and adjustment rows itself, from P0, the
// price left by the row before. All walked rows are written, changed or not.
void updateGlistCbj(qint64 id, const QString& rewriteDocs)
{
    Transaction tx;
    const bool docs = rewriteDocs == QLatin1String("1");
    const int priceDec = gCsXsws, qtyDec = gCsCbjs, totalDec = totalDecimals();

    QSqlQuery head = prepareSql(QStringLiteral("select gl_kdrq,g_sn,ck_sn from jxc_goodslist where id=?"));
    execPrepared(head, {id});
    if (!head.next()) {
        tx.commit(); // nothing to walk is no failure
        return;
    }
    const QString date = head.value(0).toString();
    const QString gSn = head.value(1).toString();
    const QString ckSn = head.value(2).toString();
    head.finish();

    FastStmt startQ(kWalkStartSql), goodsQ(kWalkGoodsCostSql);
    const Running s = walkStartState(startQ, goodsQ, gSn, ckSn, date);
    double Q = s.q, P = s.p, V = s.v;
    // For goods with a fixed cost, sales and returns keep the cost they were entered with; the
    // other re-priced kinds still follow P0.
    const bool fixed = isParaOn(getSqlValue(QStringLiteral("select g_gdcbj from jxc_goods where g_sn=?"), {gSn}));

    struct Row {
        qint64 id;
        QString flag, djh;
        double qty, je, zcb;
        qint64 id2;
    };
    // All rows are loaded before the first update, so the writes do not run under an open cursor.
    // Flags are lowered here for the comparisons below.
    std::vector<Row> rows;
    QSqlQuery sel = prepareSql(QStringLiteral("select id,gl_flag,gl_djh,gl_sl,gl_je,gl_zcb,id2 from jxc_goodslist "
                                              "where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq,id"));
    execPrepared(sel, {gSn, ckSn, date});
    while (sel.next())
        rows.push_back({sel.value(0).toLongLong(), sel.value(1).toString().toLower(), sel.value(2).toString(),
                        num(sel.value(3)), num(sel.value(4)), num(sel.value(5)), sel.value(6).toLongLong()});
    sel.finish();

    QSqlQuery upd = prepareSql(QStringLiteral("update jxc_goodslist set gl_sqsl=?,gl_sqje=?,gl_pjjj=?,gl_kc=?,"
                                              "gl_kczje=? where id=?"));
    // The cost amount is bound twice, once as gl_zcb and once to work out the profit gl_lr.
    QSqlQuery updSale = prepareSql(QStringLiteral("update jxc_goodslist set gl_cbj=?,gl_zcb=?,gl_lr=gl_je-? where id=?"));
    QSqlQuery updAdj = prepareSql(QStringLiteral("update jxc_goodslist set gl_dj=?,gl_je=?,gl_zje=? where id=?"));

    static const QStringList outKinds = {"xs", "xt", "ly", "lt"};
    static const QStringList adjKinds = {"ly", "lt", "bs", "by", "pd", "bh", "cf", "kb", "pl", "wp", "wt"};
    // P0 is the price before the current row. P already changes in settlePrice, while the row's
    // cost below must still use the old one.
    double P0 = P;
    for (const Row& r : rows) {
        const double sqsl = Q, sqje = V;
        double A = Q, a = r.qty, B = V, b = r.je;
        const bool out = outKinds.contains(r.flag);
        double q = r.qty;
        // The ledger holds outbound quantities as positive numbers, so they are negated to move
        // the stock; a returned sale with negative quantity thus comes back in.
        if (out || r.flag == QLatin1String("dh"))
            q = -q;
        double d = r.je;
        // Tested before the adjustment kinds because "ly" and "lt" stand in both lists and need
        // the negated quantity.
        if (out)
            d = q * P0;
        else if (adjKinds.contains(r.flag))
            // The row is re-costed below to its quantity at P0: the running
            // value moves by that amount, not by the one it was entered at,
            // or the ledger's rows and its running value part ways.
            d = roundRule(r.qty * P0, totalDec);
        // Replaces the amount at P0 set above, so the value falls by the cost already on the row.
        if (fixed && (r.flag == QLatin1String("xs") || r.flag == QLatin1String("xt")))
            d = -r.zcb;
        Q += q;
        V += d;
        // When the stock after the row still has the sign opposite to the movement, averaging
        // starts from the new quantity and value and from the recomputed amount d, not from the
        // entered gl_je.
        if ((q > 0 && Q < 0) || (q < 0 && Q > 0)) {
            A = std::fabs(Q);
            a = std::fabs(q);
            b = std::fabs(d);
            B = std::fabs(V);
        }
        Q = roundRule(Q, qtyDec);
        settlePrice(Q, A, a, B, b, P, V);
        P = roundRule(P, priceDec);
        // A sale of 4 at P0 5 from 10 worth 50: d is -20, so 6 worth 30 remain at price 5, and c
        // is 20, the positive cost written to the row.
        double c = r.qty * P0;
        // As in applyWalk, empty stock keeps its price but no value.
        V = Q == 0 ? 0 : roundRule(V, totalDec);
        c = roundRule(c, totalDec);
        execPrepared(upd, {sqsl, sqje, P, Q, V, r.id});

        const bool sale = r.flag == QLatin1String("xs") || r.flag == QLatin1String("xt");
        if (sale && !fixed)
            execPrepared(updSale, {P0, c, c, r.id});
        // Price, gl_je and gl_zje are set together, so the row agrees with the amount d moved the
        // running value by.
        if (adjKinds.contains(r.flag))
            execPrepared(updAdj, {P0, c, c, r.id});

        if (docs) {
            // The document lines hold positive amounts where the ledger holds
            // the negated quantity (returns and losses): they get |c| there.
            const double lineC = (r.flag == QLatin1String("xt") || r.flag == QLatin1String("bs")
                                  || r.flag == QLatin1String("lt"))
                                     ? -c
                                     : c;
            if (r.flag == QLatin1String("xs") && !fixed) {
                // A sale may hold the same goods on two lines: the ledger row
                // knows its own line (id2), so only that one is re-priced.
                if (r.id2 > 0)
                    execSql(QStringLiteral("update jxc_lsxssp set ls_cbj=?,ls_cbj2=?,ls_zcb=? where gl_djh=? and "
                                           "g_sn=? and id2=?"),
                            {P0, P0, lineC, r.djh, gSn, r.id2});
                else
                    execSql(QStringLiteral("update jxc_lsxssp set ls_cbj=?,ls_cbj2=?,ls_zcb=? where gl_djh=? and g_sn=?"),
                            {P0, P0, lineC, r.djh, gSn});
                // Summed over all lines of the document after the update above, since other goods
                // on it count towards the head's profit too.
                const double lr = getSqlNumber(
                    QStringLiteral("select sum(ls_je-ls_zcb) from jxc_lsxssp where gl_djh=?"), {r.djh});
                execSql(QStringLiteral("update jxc_lsxsd set ls_lr=? where gl_djh=?"), {lr, r.djh});
            } else if (r.flag == QLatin1String("xt") && !fixed) {
                execSql(QStringLiteral("update jxc_xsthsp set th_cbj=?,th_zcb=? where gl_djh=? and g_sn=?"),
                        {P0, lineC, r.djh, gSn});
                // The difference is turned round for a return, which takes profit back: goods
                // returned for 30 that cost 20 give -10.
                const double lr = getSqlNumber(
                    QStringLiteral("select sum(th_zcb-th_je) from jxc_xsthsp where gl_djh=?"), {r.djh});
                execSql(QStringLiteral("update jxc_xsthd set th_lr=? where gl_djh=?"), {lr, r.djh});
            } else if (const LineRewrite* lr = lineRewrite(r.flag)) {
                // Table and column names are placed in the text; the values are still bound.
                execSql(QStringLiteral("update %1 set %2=?,%3=? where gl_djh=? and %4=?")
                            .arg(QLatin1String(lr->table), QLatin1String(lr->price), QLatin1String(lr->amount), QLatin1String(lr->goods)),
                        {P0, lineC, r.djh, gSn});
            }
        }
        // Last in the loop, once the row and its document lines have been costed at the old price.
        P0 = P;
    }
    execSql(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_zcb=? where g_sn=? and ck_sn=?"), {P, V, gSn, ckSn});
    tx.commit();
}

namespace {
// False both for missing goods and for goods without a fixed cost; *fixedPrice is then left as it
// was.
bool goodsFixedCost(const QString& gSn, double* fixedPrice)
{
    QSqlQuery q = prepareSql(QStringLiteral("select g_gdcbj,g_jj from jxc_goods where g_sn=?"));
    execPrepared(q, {gSn});
    if (!q.next())
        return false;
    if (!isParaOn(variantText(q.value(0), true)))
        return false;
    *fixedPrice = num(q.value(1));
    return true;
}
} // namespace

double getCkCbj(const QString& gSn, const QString& ckSn, const QString& dateIn)
{
    QString date = dateIn;
    // A bare day sorts before the times within it, so without a time the gl_kdrq<=? test below
    // would miss that day's rows.
    if (date.length() <= 10)
        date += QLatin1Char(' ') + now().time().toString(QStringLiteral("HH:mm:ss"));
    double price = 0;
    if (goodsFixedCost(gSn, &price))
        return roundRule(price, gCsXsws);
    QString v;
    // With this parameter on, the ledger is passed over and the stock row is asked first. An empty
    // answer moves on to the next source.
    if (!isParaOn(gCsCs009))
        v = getSqlValue(QStringLiteral("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<=? "
                                       "order by gl_kdrq desc,id desc limit 1"),
                        {gSn, ckSn, date});
    if (v.isEmpty())
        v = getSqlValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
    if (v.isEmpty())
        v = getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {gSn});
    return roundRule(textNum(v), gCsXsws);
}

// Tries ever wider conditions and stops at the first that gives a value, so their order is the
// rule. Opening rows are avoided at first.
double getGlistCbj(const QString& gSn, const QString& ckSn, const QString& date, qint64 id)
{
    double price = 0;
    if (goodsFixedCost(gSn, &price))
        return roundRule(price, gCsXsws);
    const QString tail = QStringLiteral(" order by gl_kdrq desc,id desc limit 1");
    const QString base = QStringLiteral("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? and ");
    // Rows at the same moment are ordered by id: for id 12, the row with id 11 at that moment
    // counts, and those from 12 on do not.
    QString v = getSqlValue(base + QStringLiteral("gl_flag<>'qc' and gl_kdrq=? and id<?") + tail, {gSn, ckSn, date, id});
    if (v.isEmpty())
        v = getSqlValue(base + QStringLiteral("gl_flag<>'qc' and gl_kdrq<?") + tail, {gSn, ckSn, date});
    // Only opening rows can be new here, the others before this moment having been tried already.
    if (v.isEmpty())
        v = getSqlValue(base + QStringLiteral("gl_kdrq<?") + tail, {gSn, ckSn, date});
    // The last ledger attempt drops the id limit, so it may take the row at this position itself
    // or a later one of the same moment.
    if (v.isEmpty())
        v = getSqlValue(base + QStringLiteral("gl_kdrq<=?") + tail, {gSn, ckSn, date});
    if (v.isEmpty())
        v = getSqlValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
    if (v.isEmpty())
        v = getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {gSn});
    return roundRule(textNum(v), gCsXsws);
}

QString lastLedgerRowJoin(const QString& alias, const QString& pair, const QString& columns, const QString& where,
                          bool left)
{
    // `pair` and `where` are filled in by one call, so a percent sign inside `where` is not taken
    // for a marker. Any marks in `where` must be bound at the place where the join stands in the
    // whole query.
    const QString rows = QStringLiteral("from jxc_goodslist x where x.g_sn=%1.g_sn and x.ck_sn=%1.ck_sn%2 order by "
                                        "x.gl_kdrq desc,x.id desc limit 1")
                             .arg(pair, where);
    const QString join = left ? QStringLiteral(" left join ") : QStringLiteral(" join ");
    if (currentDialect() == SqlDialect::PostgreSQL) {
        QStringList cols = columns.split(QLatin1Char(','));
        // "gl_kc,gl_kczje" becomes "x.gl_kc,x.gl_kczje", so the list must hold plain column names,
        // not expressions.
        for (QString& c : cols)
            c.prepend(QStringLiteral("x."));
        // The subquery already picks the row for its pair, so the join condition is simply true; a
        // left join still keeps a pair without a row.
        return join + QStringLiteral("lateral (select ") + cols.join(QLatin1Char(',')) + QLatin1Char(' ') + rows +
               QStringLiteral(") ") + alias + QStringLiteral(" on true");
    }
    // Here the alias is the ledger table itself, so columns beyond `columns` can be read, which
    // the server form does not offer.
    return join + QStringLiteral("jxc_goodslist %1 on %1.id=(select x.id ").arg(alias) + rows + QLatin1Char(')');
}

QString notIndexedOnSqlite(const QString& column)
{
    // The plus also takes away the column's type affinity, so compare it with values of the type
    // it stores.
    return currentDialect() == SqlDialect::SQLite ? QLatin1Char('+') + column : column;
}

// Delete and insert share a transaction, so a failed insert does not leave the pair without its
// old stock row.
void resetKcspByQc(const QString& gSn, const QString& ckSn)
{
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=?"), {gSn, ckSn});
    // The insert draws on the select, so no opening row means nothing is inserted. Of several, the
    // lowest id is used. Its quantity fills both kc_sl and kc_zsl, kc_xssl starts at 0, and NULLs
    // become 0.
    execSql(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,ck_sn,g_sn,kc_zsl,kc_zcb) "
                           "select coalesce(gl_sl,0),coalesce(gl_dj,0),0,ck_sn,g_sn,coalesce(gl_sl,0),"
                           "coalesce(gl_zje,0) from jxc_goodslist where gl_flag='qc' and g_sn=? and ck_sn=? "
                           "order by id limit 1"),
            {gSn, ckSn});
    tx.commit();
}

} // namespace velko
