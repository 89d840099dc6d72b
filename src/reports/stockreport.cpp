#include "reports/stockreport.h"

#include "core/dbtx.h"
#include "core/globals.h"
#include "core/ledgersums.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/nzjs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace velko::reports {

namespace {

const QString kPseudoCode = QStringLiteral("00000000");
const QString kPseudo = QLatin1Char('\'') + kPseudoCode + QLatin1Char('\'');

// A server: ledger l joined with its warehouse c (rows of a warehouse that
// is gone stay out), the goods key on the ledger row and the warehouse filter.
QString ledgerFrom(const GoodsFilter& f, SqlParams& p)
{
    QString s = QStringLiteral(" from jxc_goodslist l join jxc_ckxx c on c.ck_sn=l.ck_sn where 1=1 ");
    s += goodsKeyClause(QStringLiteral("l"), f, p);
    s += warehouseClause(QStringLiteral("l"), QStringLiteral("c"), f, p);
    return s;
}

// The movement kinds of the period: the rows each takes (their flags, the
// sign of the quantity, whether of the pseudo goods) and what each row adds
// to the eight figures (opening, received, issued, closing; quantity and
// amount each), a column or its absolute value, none for nothing. A row may
// be of more than one kind (a pseudo-goods sale is both the balancing amount
// and an issue); it then adds to each.
enum class Pseudo { Any, Only, Never };
using Sign = QtySign;

struct Figure {
    QString column; // empty: adds nothing
    bool absolute = false;

    QString sql() const
    {
        return absolute ? QStringLiteral("abs(l.") + column + QLatin1Char(')') : QStringLiteral("l.") + column;
    }
};

struct Movement {
    QStringList flags;
    Sign sign = Sign::Any;
    Pseudo pseudo = Pseudo::Any;
    QVector<Figure> figures; // eight, over a row l
};

QVector<Movement> movements(bool cost)
{
    const Figure n; // nothing
    const Figure sl{QStringLiteral("gl_sl")}, je{QStringLiteral("gl_je")};
    const Figure absSl{QStringLiteral("gl_sl"), true}, absJe{QStringLiteral("gl_je"), true},
        absZcb{QStringLiteral("gl_zcb"), true};
    const QVector<Figure> recFig{n, n, absSl, absJe, n, n, n, n};
    const QVector<Figure> issFig{n, n, n, n, absSl, absJe, n, n};
    const QStringList signedFlags{"db", "cf", "kb"};
    QVector<Movement> m;
    m << Movement{{"cj"}, Sign::Any, Pseudo::Only, {n, n, n, je, n, n, n, je}};
    m << Movement{{"xs"}, Sign::Any, Pseudo::Only, {n, n, n, n, n, je, n, absJe}};
    if (!cost) {
        m << Movement{{"cj", "xt", "lt", "sc", "jg", "ws", "by", "hh"}, Sign::Any, Pseudo::Never, recFig};
        m << Movement{{"xs"}, Sign::Negative, Pseudo::Never, recFig};
    } else {
        m << Movement{{"cj", "lt", "sc", "jg", "ws", "by", "hh"}, Sign::Any, Pseudo::Never, recFig};
        const QVector<Figure> returnFig{n, n, absSl, absZcb, n, n, n, n};
        m << Movement{{"xt"}, Sign::Any, Pseudo::Any, returnFig};
        m << Movement{{"xs"}, Sign::Negative, Pseudo::Any, returnFig};
    }
    m << Movement{signedFlags, Sign::Positive, Pseudo::Never, recFig};
    m << Movement{{"qc", "pd"}, Sign::Any, Pseudo::Any, {n, n, sl, je, n, n, n, n}};
    m << Movement{{"ct", "ly", "st", "pl", "wp", "bs", "wt", "dh", "bf", "jh"}, Sign::Any, Pseudo::Any, issFig};
    m << Movement{signedFlags, Sign::Negative, Pseudo::Any, issFig};
    m << Movement{{"xs"}, Sign::Positive, Pseudo::Any,
                  cost ? QVector<Figure>{n, n, n, n, absSl, absZcb, n, n} : issFig};
    return m;
}

const char* const kFigureCols[8] = {"gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"};

// The kinds that take rows of the pseudo goods (`pseudo`) or of the others.
QVector<Movement> movementsFor(bool cost, bool pseudo)
{
    QVector<Movement> out;
    for (const Movement& m : movements(cost))
        if (m.pseudo == Pseudo::Any || (m.pseudo == Pseudo::Only) == pseudo)
            out << m;
    return out;
}

// The flags in the order a CASE tests them: sales and receipts, most of
// the ledger's rows, first.
QStringList flagOrder(const QVector<Movement>& ms)
{
    QStringList out{QStringLiteral("xs"), QStringLiteral("cj")};
    for (const Movement& m : ms)
        for (const QString& f : m.flags)
            if (!out.contains(f))
                out << f;
    return out;
}

QString signCondition(Sign s)
{
    return s == Sign::Positive ? QStringLiteral("l.gl_sl>0") : QStringLiteral("l.gl_sl<0");
}

// What a row adds to figure `fig`: one CASE on its flag, so that each row
// is told apart once per figure rather than once per kind; `rows`, when
// given, narrows the rows summed.
QString figureSum(const QVector<Movement>& ms, int fig, const QString& rows = {})
{
    QString sql = QStringLiteral("case l.gl_flag");
    bool any = false;
    for (const QString& flag : flagOrder(ms)) {
        QStringList terms;
        for (const Movement& m : ms) {
            if (!m.flags.contains(flag) || m.figures.at(fig).column.isEmpty())
                continue;
            const QString v = m.figures.at(fig).sql();
            terms << (m.sign == Sign::Any ? v
                                          : QStringLiteral("case when %1 then %2 else 0 end").arg(signCondition(m.sign), v));
        }
        if (terms.isEmpty())
            continue;
        // A NULL amount of one kind leaves what another kind adds.
        if (terms.size() > 1)
            for (QString& t : terms)
                t = QStringLiteral("coalesce(") + t + QStringLiteral(",0)");
        sql += QStringLiteral(" when '") + flag + QStringLiteral("' then ") + terms.join(QLatin1Char('+'));
        any = true;
    }
    if (!any)
        return QStringLiteral("0");
    const QString only = rows.isEmpty() ? QString() : QStringLiteral(" filter (where ") + rows + QLatin1Char(')');
    return QStringLiteral("coalesce(sum(") + sql + QStringLiteral(" else 0 end)") + only + QStringLiteral(",0)");
}

// The rows any kind takes, one CASE on the flag.
QString anyMovement(const QVector<Movement>& ms)
{
    QString sql = QStringLiteral("case l.gl_flag");
    for (const QString& flag : flagOrder(ms)) {
        QStringList conds;
        for (const Movement& m : ms)
            if (m.flags.contains(flag))
                conds << (m.sign == Sign::Any ? QStringLiteral("true") : signCondition(m.sign));
        if (conds.isEmpty())
            continue;
        sql += QStringLiteral(" when '") + flag + QStringLiteral("' then ") +
               (conds.contains(QStringLiteral("true")) ? QStringLiteral("true") : conds.join(QStringLiteral(" or ")));
    }
    return sql + QStringLiteral(" else false end");
}

// The pseudo goods, which has no balances: its movements over the period's
// rows of a kind, each figure the sum of what the kinds add to it.
QString pseudoSums(const JxchzQuery& q, SqlParams& p)
{
    const QVector<Movement> ms = movementsFor(q.costMode, true);
    QStringList cols;
    for (int f = 0; f < 8; ++f)
        cols << figureSum(ms, f) + QStringLiteral(" as ") + QLatin1String(kFigureCols[f]);
    QString sql = QStringLiteral("select lower(l.g_sn::text),") + cols.join(QLatin1Char(','));
    sql += ledgerFrom(q, p);
    sql += periodClause(QStringLiteral("l.gl_kdrq"), q, p);
    sql += QStringLiteral(" and l.g_sn=") + kPseudo + QStringLiteral(" and ") + anyMovement(ms);
    return sql + QStringLiteral(" group by l.g_sn");
}

// A server: one pass over the ledger, per goods and warehouse the period's
// movements and the last row up to the end and before the start, each the
// greatest (date, id, stock, stock amount) of its rows; then summed per
// goods. A pair counts with a closing row (with 统计本期 only with rows in
// the period too): a pair with rows in the period always has one. The
// codes and flag are grouped and compared as text once lowered, as their
// case-blind columns compare, without lowering both sides at each test and
// each step of a sort; a date, of digits alone, as it is.
// The year-end closing folds every row up to its date into one row per goods
// and warehouse, dated at the end of that day: in a period that holds it, that
// row is the stock the period opens with, not stock received in it, while a
// row entered later with an earlier date is a movement of its own.
QString serverSums(const JxchzQuery& q, SqlParams& p)
{
    // As text, a date of any form keeps its order; the stock reads back exactly.
    const QString last =
        QStringLiteral("array[l.gl_kdrq,lpad(l.id::text,10,'0'),l.gl_kc::text,l.gl_kczje::text]");
    const QVector<Movement> ms = movementsFor(q.costMode, false);
    QStringList cols;
    for (int f = 0; f < 8; ++f) {
        QString c = figureSum(ms, f, QStringLiteral("l.inp and not l.jz"));
        if (f < 2)
            c += QStringLiteral("+coalesce(sum(l.%1) filter (where l.inp and l.jz),0)")
                     .arg(f == 0 ? QStringLiteral("gl_sl") : QStringLiteral("gl_je"));
        cols << c + QStringLiteral(" as m") + QString::number(f);
    }
    QString pairs = QStringLiteral("select l.g_sn,") + cols.join(QLatin1Char(',')) + QStringLiteral(",max(") + last +
                    QStringLiteral(") filter (where l.upto) as e,max(") + last +
                    QStringLiteral(") filter (where l.before) as o,bool_or(l.inp) as moved from (select "
                                   "lower(l.g_sn::text) as g_sn,l.id,lower(l.gl_flag::text) as gl_flag,l.gl_sl,"
                                   "l.gl_je,l.gl_zcb,l.gl_kc,l.gl_kczje,coalesce(") +
                    carriedStockRow(QStringLiteral("l")) +
                    QStringLiteral(",false) as jz,"
                                   "l.gl_kdrq::text as gl_kdrq,l.gl_kdrq::text between ? and ? as inp,"
                                   "l.gl_kdrq::text<=? as upto,l.gl_kdrq::text<? as before,"
                                   "lower(l.ck_sn::text) as ck_sn");
    const QString start = periodStart(q.from);
    p << start << periodEnd(q.to) << periodEnd(q.to) << start;
    pairs += ledgerFrom(q, p) + QStringLiteral(" and l.g_sn<>") + kPseudo +
             QStringLiteral(") l group by l.g_sn,l.ck_sn");
    QString sql = QStringLiteral("select g_sn,sum(m0+coalesce(o[3]::float8,0)) as gl_kc,"
                                 "sum(m1+coalesce(o[4]::float8,0)) as gl_kczje,sum(m2) as rksl,sum(m3) as rkzje,"
                                 "sum(m4) as cksl,sum(m5) as ckzje,sum(m6+coalesce(e[3]::float8,0)) as glkc,"
                                 "sum(m7+coalesce(e[4]::float8,0)) as glkczje from (") +
                  pairs + QStringLiteral(") b where e is not null");
    if (q.thisPeriod)
        sql += QStringLiteral(" and moved");
    return sql + QStringLiteral(" group by g_sn");
}

// The kinds as the rules of ledger_sums, sales and receipts first.
QStringList ledgerRules(const QVector<Movement>& ms)
{
    QStringList rules;
    for (const QString& flag : flagOrder(ms))
        for (const Movement& m : ms)
            if (m.flags.contains(flag))
                for (int f = 0; f < 8; ++f)
                    if (!m.figures.at(f).column.isEmpty())
                        rules << ledgerSumRule(flag, m.sign, f, m.figures.at(f).column, m.figures.at(f).absolute);
    return rules;
}

// The warehouses of the books that the summary takes (of the filter and the
// operator's binding).
QStringList countedWarehouses(const JxchzQuery& q)
{
    SqlParams p;
    const QString sql = QStringLiteral("select ck_sn from jxc_ckxx c where ck_sn is not null ") +
                        warehouseClause(QStringLiteral("c"), QStringLiteral("c"), q, p);
    QStringList out;
    QSqlQuery r = runSql(mainDb(), sql, p);
    while (r.next())
        out << r.value(0).toString();
    return out;
}

} // namespace

// SQLite: the eight figures of every goods summed by ledger_sums as the
// engine reads the ledger's index in its order, one pass for the movements
// and every warehouse's closing and opening row, the pseudo goods by its
// own rules. The warehouses that count are handed to the function rather
// than joined to every row.
BoundStmt jxchzPassSql(const JxchzQuery& q)
{
    LedgerSumSetup setup;
    setup.from = periodStart(q.from);
    setup.to = periodEnd(q.to);
    setup.balances = q.thisPeriod ? 2 : 1;
    setup.rules = ledgerRules(movementsFor(q.costMode, false));
    setup.pseudoCode = kPseudoCode;
    setup.pseudoRules = ledgerRules(movementsFor(q.costMode, true));
    setup.warehouses = countedWarehouses(q);
    // An amount no rule takes is not read: each column read costs the pass
    // about a twentieth.
    const auto used = [&](const char* column) {
        for (const bool pseudo : {false, true})
            for (const Movement& m : movementsFor(q.costMode, pseudo))
                for (const Figure& f : m.figures)
                    if (f.column == QLatin1String(column))
                        return QStringLiteral("l.") + QLatin1String(column);
        return QStringLiteral("null");
    };
    BoundStmt b;
    b.params << ledgerSumSetup(setup);
    b.sql = QStringLiteral("select l.g_sn,ledger_sums(?,l.g_sn,l.ck_sn,l.gl_kdrq,l.id,l.gl_flag,l.gl_sl,%1,%2,"
                           "l.gl_kc,l.gl_kczje,case when %3 then 1 else 0 end) from jxc_goodslist l where 1=1")
                .arg(used("gl_je"), used("gl_zcb"), carriedStockRow(QStringLiteral("l"))) +
            goodsKeyClause(QStringLiteral("l"), q, b.params) + QStringLiteral(" group by l.g_sn");
    return b;
}

BoundStmt jxchzSql(const JxchzQuery& q)
{
    // The movements and balances per goods and warehouse, summed per goods;
    // keyed by the lowered code, so the goods' own is shown.
    BoundStmt b;
    SqlParams& p = b.params;
    QString& sql = b.sql;
    sql = QStringLiteral("select g.g_sn,s.gl_kc,s.gl_kczje,s.rksl,s.rkzje,s.cksl,s.ckzje,s.glkc,s.glkczje,k.gc_name,"
                         "g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_sccs");
    if (q.costMode)
        sql += QStringLiteral(",s.gl_kc+s.rksl-s.cksl-s.glkc as cesl,s.gl_kczje+s.rkzje-s.ckzje-s.glkczje as ceje");
    // One after the other: the parameters follow the text.
    sql += QStringLiteral(" from (") + serverSums(q, p);
    sql += QStringLiteral(" union all ") + pseudoSums(q, p);
    sql += QStringLiteral(") s join jxc_goods g on g.g_sn=s.g_sn::citext left join jxc_goodsclass k on "
                          "k.gc_sn=g.gc_sn where 1=1 ");
    sql += goodsKeyClause(QStringLiteral("g"), q, p);
    sql += classClause(QStringLiteral("g"), q, p);
    sql += QStringLiteral(" order by s.g_sn");
    return b;
}

namespace {

// A code as SQLite's NOCASE compares it: ASCII letters folded, then the
// bytes in order.
QByteArray noCaseKey(const QString& code) { return codeKey(code).toUtf8(); }

QVariant textValue(const FastStmt& q, int col)
{
    return q.isNull(col) ? QVariant(QMetaType::fromType<QString>()) : QVariant(q.text(col));
}

// SQLite: the pass's figures joined in code to the goods' own columns, by
// code letter case aside as the goods' codes compare. Joined and sorted by
// the engine and read through the Qt layer, the 50,000 rows of a large book
// cost half as much again as the pass.
void runOnEngine(DataSet& out, const JxchzQuery& q)
{
    constexpr int kFigures = 8;
    struct Sums {
        QByteArray key;
        QString code;
        double fig[kFigures];
    };
    struct Goods {
        QByteArray key;
        QVariant cols[6]; // gc_name, g_name, dw_name, gg_name, color_name, g_sccs
    };
    const BoundStmt pass = jxchzPassSql(q);
    FastStmt sums(pass.sql);
    sums.exec(pass.params);
    // While the pass holds a row its read lasts, so the goods are read in
    // the same picture of the books.
    std::vector<Goods> goods;
    {
        SqlParams p;
        QString sql = QStringLiteral("select g.g_sn,k.gc_name,g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_sccs "
                                     "from jxc_goods g left join jxc_goodsclass k on k.gc_sn=g.gc_sn where "
                                     "g.g_sn is not null");
        sql += goodsKeyClause(QStringLiteral("g"), q, p);
        sql += classClause(QStringLiteral("g"), q, p);
        FastStmt g(sql);
        g.exec(p);
        while (g.next()) {
            Goods row{noCaseKey(g.text(0)), {}};
            for (int i = 0; i < 6; ++i)
                row.cols[i] = textValue(g, i + 1);
            goods.push_back(std::move(row));
        }
    }
    std::vector<Sums> rows;
    while (sums.next()) {
        if (sums.isNull(0) || sums.isNull(1))
            continue; // rows without a goods code, or nothing to list
        const QByteArray f = sums.blob(1);
        if (f.size() != qsizetype(sizeof(Sums::fig)))
            throw DbError(QStringLiteral("ledger_sums gave %1 bytes").arg(f.size()));
        const QString code = sums.text(0);
        rows.push_back({noCaseKey(code), code, {}});
        std::memcpy(rows.back().fig, f.constData(), sizeof rows.back().fig);
    }
    // Both in code order (the pass's groups and the goods' sort), those of
    // one code as read.
    const auto byKey = [](const auto& a, const auto& b) { return a.key < b.key; };
    if (!std::is_sorted(rows.begin(), rows.end(), byKey))
        std::stable_sort(rows.begin(), rows.end(), byKey);
    std::stable_sort(goods.begin(), goods.end(), byKey);

    QStringList fields{"g_sn", "gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje",
                       "gc_name", "g_name", "dw_name", "gg_name", "color_name", "g_sccs"};
    if (q.costMode)
        fields << QStringLiteral("cesl") << QStringLiteral("ceje");
    QVector<DataSet::Row> result;
    result.reserve(qsizetype(rows.size()));
    size_t first = 0;
    for (const Sums& s : rows) {
        while (first < goods.size() && goods[first].key < s.key)
            ++first;
        for (size_t i = first; i < goods.size() && goods[i].key == s.key; ++i) {
            DataSet::Row r;
            r.reserve(fields.size());
            r << s.code;
            for (const double v : s.fig)
                r << v;
            for (const QVariant& v : goods[i].cols)
                r << v;
            if (q.costMode) {
                const double* f = s.fig;
                r << f[0] + f[2] - f[4] - f[6] << f[1] + f[3] - f[5] - f[7];
            }
            result.push_back(std::move(r));
        }
    }
    out.assign(fields, std::move(result));
}

} // namespace

void runJxchz(DataSet& out, const JxchzQuery& q)
{
    if (currentDialect() == SqlDialect::SQLite)
        return runOnEngine(out, q);
    const BoundStmt s = jxchzSql(q);
    out.open(s.sql, s.params);
}

// ---- Detail ----------------------------------------------------------------------

const QVector<MovementKind>& movementKinds()
{
    auto k = [](const char* rows, const char* dnote, bool rec, const char* price, const char* qty, const char* amt) {
        return MovementKind{QLatin1String(rows), QString::fromUtf8(dnote), rec, QLatin1String(price),
                            QLatin1String(qty), QLatin1String(amt)};
    };
    static const QVector<MovementKind> kinds{
        k("l.gl_flag='qc' and l.gl_sl<>0", "期初数", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='cj'", "采购入库单", true, "l.gl_dj", "l.gl_sl", "l.gl_je"),
        k("l.gl_flag='ct'", "采购退货单", false, "l.gl_dj", "-l.gl_sl", "-l.gl_je"),
        k("l.gl_flag='xs' and l.gl_sl>=0", "商品销售单", false, "l.gl_cbj", "l.gl_sl", "l.gl_zcb"),
        k("(l.gl_flag='xt' or (l.gl_flag='xs' and l.gl_sl<0))", "销售退货单", true, "l.gl_cbj", "-l.gl_sl",
          "abs(l.gl_zcb)"),
        k("l.gl_flag='pd'", "库存盘点单", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='db' and l.gl_sl>0", "库存调拨入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='db' and l.gl_sl<0", "库存调拨出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='bs'", "商品报损", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='by'", "商品报溢", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='cf' and l.gl_sl<0", "被拆分出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='cf' and l.gl_sl>0", "拆分入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='kb' and l.gl_sl<0", "被捆绑出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='kb' and l.gl_sl>0", "捆绑入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='dh'", "积分换赠品", false, "l.gl_dj", "l.gl_sl", "l.gl_je"),
        k("l.gl_flag='sc'", "生产入库单", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='st'", "生产退回单", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='ly'", "部门领用单", false, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='lt'", "部门退回单", true, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='jg'", "加工入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='pl'", "配料出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='ws'", "外发加工收货", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='wp'", "外发配料消耗", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='wt'", "外发配料调整", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"),
        k("l.gl_flag='jh'", "客户借货", false, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
        k("l.gl_flag='hh'", "客户还货", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"),
    };
    return kinds;
}

namespace {

const QString kMxCols = QStringLiteral(
    "l.id,l.gl_flag,l.gl_djh,l.gl_kdrq,l.g_sn,l.gl_sqsl,l.gl_sqje,l.gl_kc,l.gl_pjjj,l.gl_kczje,l.gl_checker,"
    "l.gl_chkrq,l.a_name,l.ghs_name,c.ck_name,l.gl_note,k.gc_name,");

// CASE over the kinds: the expression of each kind on its side, 0 elsewhere.
QString sideCase(bool receipt, QString MovementKind::*field)
{
    QString s = QStringLiteral("case");
    for (const MovementKind& m : movementKinds())
        if (m.receipt == receipt)
            s += QStringLiteral(" when ") + m.rows + QStringLiteral(" then ") + m.*field;
    return s + QStringLiteral(" else 0 end");
}

} // namespace

BoundStmt jxcmxSql(const JxcmxQuery& q)
{
    BoundStmt b;
    SqlParams& p = b.params;
    if (q.openingView) {
        b.sql = QStringLiteral("select ") + kMxCols + QStringLiteral(
            "l.g_name,l.dw_name,l.gg_name,l.color_name,g.g_sccs,'期初数' as dnote,l.gl_dj as rkdj,l.gl_sl as rksl,"
            "l.gl_zje as rkje,0 as ckdj,0 as cksl,0 as ckje from jxc_goodslist l join jxc_ckxx c on c.ck_sn=l.ck_sn "
            "left join jxc_goods g on g.g_sn=l.g_sn left join jxc_goodsclass k on k.gc_sn=g.gc_sn where l.gl_flag='qc'");
        if (q.hideZero)
            b.sql += QStringLiteral(" and l.gl_sl<>0");
        b.sql += goodsKeyClause(QStringLiteral("l"), q, p);
        b.sql += classClause(QStringLiteral("g"), q, p);
        b.sql += warehouseClause(QStringLiteral("l"), QStringLiteral("c"), q, p);
        b.sql += QStringLiteral(" order by l.g_sn,l.gl_kdrq,l.id");
        return b;
    }
    // One pass over the ledger: each row's kind picks its name and side.
    QString dnote = QStringLiteral("case");
    QStringList any;
    for (const MovementKind& m : movementKinds()) {
        dnote += QStringLiteral(" when ") + m.rows + QStringLiteral(" then '") + m.dnote + QLatin1Char('\'');
        any << QLatin1Char('(') + m.rows + QLatin1Char(')');
    }
    dnote += QStringLiteral(" end");
    b.sql = QStringLiteral("select ") + kMxCols + QStringLiteral("g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_sccs,") +
            dnote + QStringLiteral(" as dnote,") + sideCase(true, &MovementKind::price) + QStringLiteral(" as rkdj,") +
            sideCase(true, &MovementKind::qty) + QStringLiteral(" as rksl,") + sideCase(true, &MovementKind::amount) +
            QStringLiteral(" as rkje,") + sideCase(false, &MovementKind::price) + QStringLiteral(" as ckdj,") +
            sideCase(false, &MovementKind::qty) + QStringLiteral(" as cksl,") + sideCase(false, &MovementKind::amount) +
            QStringLiteral(" as ckje from jxc_goodslist l join jxc_goods g on g.g_sn=l.g_sn join jxc_ckxx c on "
                           "c.ck_sn=l.ck_sn left join jxc_goodsclass k on k.gc_sn=g.gc_sn where (") +
            any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    b.sql += periodClause(QStringLiteral("l.gl_kdrq"), q, p);
    b.sql += goodsKeyClause(QStringLiteral("g"), q, p);
    b.sql += classClause(QStringLiteral("g"), q, p);
    b.sql += warehouseClause(QStringLiteral("l"), QStringLiteral("c"), q, p);
    b.sql += QStringLiteral(" order by c.ck_name,l.g_sn,l.gl_kdrq,l.id");
    return b;
}

// ---- Difference check ------------------------------------------------------------

void repairLedger(const QString& gSn, const QString& ckSn, const QString& rewriteDocs, const QString& from)
{
    Transaction tx;
    lockGoodsWarehouse(gSn, ckSn);
    execSql(QStringLiteral("delete from jxc_goodslist where gl_flag='qc' and ghs_name in ('期初结转','库存同步') and "
                           "g_sn=? and ck_sn=? and gl_kdrq>=?"),
            {gSn, ckSn, from});
    const QString id = getSqlValue(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn=? and "
                                                  "gl_kdrq>=? order by gl_kdrq,id limit 1"),
                                   {gSn, ckSn, from});
    if (!id.isEmpty())
        updateGlistCbj(id.toLongLong(), rewriteDocs);
    tx.commit();
}

bool qualifiesForCheck(const QString& gSn, double ceje, bool alsoZero)
{
    if (gSn == QLatin1String("00000000"))
        return false;
    return alsoZero || std::fabs(ceje) > 1;
}

QVector<QPair<QString, QString>> checkPairs(const DataSet& summary, int currentRow, const CheckScope& s)
{
    QStringList warehouses;
    if (s.ckSn == QLatin1String("-1")) {
        DataSet ck;
        ck.open(QStringLiteral("select ck_sn from jxc_ckxx order by id"));
        for (int r = 0; r < ck.rowCount(); ++r)
            warehouses << ck.textAt(r, "ck_sn");
    } else {
        warehouses << s.ckSn;
    }
    QVector<QPair<QString, QString>> out;
    for (const QString& ck : warehouses) {
        const int first = s.allGoods ? 0 : currentRow;
        const int last = s.allGoods ? summary.rowCount() - 1 : currentRow;
        for (int r = first; r >= 0 && r <= last && r < summary.rowCount(); ++r) {
            const QString g = summary.textAt(r, "g_sn");
            if (qualifiesForCheck(g, summary.numberAt(r, "ceje"), s.alsoZero))
                out.append({g, ck});
        }
    }
    return out;
}

} // namespace velko::reports
