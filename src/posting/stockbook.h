#pragma once
// The stock side of one posting or un-approval held in memory: the stock
// rows (jxc_kcsp) and goods rows (jxc_goods) of the document's goods and the
// ledger rows its walks go over are read in a few statements, changed line
// by line exactly as the statements of the routine per line would change
// them, and written back a few hundred rows to a statement. On a server each
// statement is a round trip; a posting of 1,000 lines issues some forty
// instead of ten thousand.
//
// Only the cells a step changed are written: a NULL the routine per line
// would not have touched stays NULL. Everything must run inside the
// caller's transaction, with the document's goods-and-warehouse locks taken
// first (the book takes any that are missing when it reads).
#include "posting/ledger.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velko {

class StockBook {
public:
    // A number cell as the table holds it; the routine per line's
    // coalesce(x,0)+d gives a value where there was NULL.
    struct Cell {
        double v = 0;
        bool null = true;
    };

    // Number cells that remember which of them a step changed.
    template <int N>
    struct Cells {
        Cell c[N];
        unsigned dirty = 0;
        void add(int k, double d)
        {
            c[k].v = (c[k].null ? 0.0 : c[k].v) + d;
            c[k].null = false;
            dirty |= 1u << k;
        }
        void set(int k, double v)
        {
            c[k] = {v, false};
            dirty |= 1u << k;
        }
        double value(int k) const { return c[k].v; }
        bool isNull(int k) const { return c[k].null; }
    };

    // One stock row (jxc_kcsp).
    enum StockCol { Sl, Zsl, Xssl, Cbj, Zcb, StockCols };
    struct Stock : Cells<StockCols> {
        qint64 id = 0; // 0: made in memory, inserted when written
        QString gSn, ckSn;
    };

    // One goods row (jxc_goods).
    enum GoodsCol { Kc, Pjjj, Cgpl, Xspl, Scjj, GoodsCols };
    struct Goods : Cells<GoodsCols> {
        qint64 id = 0;
        QString ghs; // ghs_sn, written when ghsDirty
        bool ghsDirty = false;
    };

    StockBook();

    // What load() reads: the stock and goods rows of a goods.
    void needGoods(const QString& gSn);
    // The walks of a goods and warehouse from `date` on.
    void needWalk(const QString& gSn, const QString& ckSn, const QString& date);
    // The walk from ledger row `id` (its goods, warehouse and date are read).
    void needWalkOf(qint64 id);
    // The same for a row whose goods, warehouse, date and document the caller read already.
    void needWalkOf(qint64 id, const QString& gSn, const QString& ckSn, const QString& date, const QString& djh);
    // Reads everything asked for. Called once, before any step below.
    void load();

    // A ledger row the posting is about to insert, walked with the others
    // before it is written: it comes after the rows of its date already in
    // the ledger (a new row gets the highest id), after the new rows of its
    // pair added before it. Rows of a pair no walk was asked for are left
    // out. Call after load().
    struct NewRow {
        qint64 key = 0; // the caller's, e.g. its document line (> 0)
        QString gSn, ckSn, date, djh;
        WalkRow w;      // what moved; the running values are the walk's
    };
    void addNewRow(const NewRow& r);
    // The running values the walks gave the new rows, by key; a row no walk
    // reached is missing.
    QHash<qint64, WalkRow> newRowValues() const;

    // update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+dSl,kc_zsl=coalesce(kc_zsl,0)+dZsl
    // (and kc_xssl by dXssl when given) where g_sn and ck_sn: every stock row
    // of the pair; false (and nothing) when there is none.
    bool addStock(const QString& gSn, const QString& ckSn, double dSl, double dZsl,
                  std::optional<double> dXssl = std::nullopt);
    // As addStock; without a stock row one is made with the values given
    // (kc_sl, kc_cbj, kc_xssl, kc_zsl; kc_zcb left NULL).
    void addOrMakeStock(const QString& gSn, const QString& ckSn, double dSl, double dZsl,
                        std::optional<double> dXssl, double sl, double cbj, double xssl, double zsl);
    // update jxc_kcsp set kc_sl=sl,kc_zsl=zsl where g_sn and ck_sn; false
    // (and nothing) when there is no stock row.
    bool setStock(const QString& gSn, const QString& ckSn, double sl, double zsl);
    // A new stock row (insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,kc_zsl,...)).
    Stock& makeStock(const QString& gSn, const QString& ckSn, double sl, double cbj, double xssl, double zsl);

    // LedgerWalker::walk of the goods and warehouse from `date`, leaving
    // out the rows of document `excludeDjh` when it is not empty; the
    // pair's stock rows take the last price and value.
    void walk(const QString& gSn, const QString& ckSn, const QString& date, const QString& excludeDjh = {});
    // LedgerWalker::walk(id, excludeOwnDoc).
    void walkFrom(qint64 id, bool excludeOwnDoc);

    // The warehouse-weighted average cost of the goods over its stock rows,
    // rounded to the price decimals; -1 when the book quantities sum to 0.
    double averageCost(const QString& gSn) const;

    // Every goods row of the code (update jxc_goods ... where g_sn=?).
    void eachGoods(const QString& gSn, const std::function<void(Goods&)>& f);

    // Writes back every row changed: ledger rows, stock rows (new ones
    // inserted), goods rows.
    void write();

private:
    struct Row {
        WalkRow w;
        QString djh, date;
        bool changed = false;
        bool fresh = false; // added by addNewRow, id -key: not in the ledger yet
    };
    struct Pair {
        QString gSn, ckSn;
        QString from;                 // earliest date asked for
        bool hasStart = false;        // a ledger row before `from`
        double q = 0, p = 0, v = 0;   // its running values
        std::vector<Row> rows;        // from `from` on, in ledger order
    };
    struct Walked {
        QString gSn, ckSn, date, djh;
    };

    static QString pairKey(const QString& gSn, const QString& ckSn);
    Pair& pairOf(const QString& gSn, const QString& ckSn);
    void indexStock(size_t i);
    std::vector<size_t>& pairStock(const QString& gSn, const QString& ckSn);

    QVariantList m_codes;           // goods asked for, once each
    QSet<QString> m_codeKeys;
    std::vector<qint64> m_walkIds;  // ledger rows whose walks were asked for
    QHash<qint64, Walked> m_walkOf; // read by load()
    QHash<QString, Pair> m_pairs;   // pair key

    std::vector<Stock> m_stock;
    QHash<QString, std::vector<size_t>> m_stockOfGoods; // goods key
    QHash<QString, std::vector<size_t>> m_stockOfPair;  // pair key
    std::vector<Goods> m_goods;
    QHash<QString, std::vector<size_t>> m_goodsOf;      // goods key
    QHash<QString, std::array<double, 3>> m_done;       // walks done, with their start
    int m_priceDec, m_qtyDec, m_totalDec;
    bool m_loaded = false;
};

// Steps over a StockBook kept in their order until flush(): the book then
// reads at once what they need, replays them and writes back.
class StockSteps {
public:
    // A step of goods `gSn` (and the walk from ledger row `walkId`, when not 0).
    void keep(const QString& gSn, qint64 walkId, std::function<void(StockBook&)> step);
    // The same with the walk's ledger row as the caller read it (StockBook::needWalkOf).
    void keepWalkOf(qint64 walkId, const QString& gSn, const QString& ckSn, const QString& date, const QString& djh,
                    std::function<void(StockBook&)> step);
    // A step of goods `gSn` with walks from `date` in warehouse `ckSn`.
    void keepWalk(const QString& gSn, const QString& ckSn, const QString& date, std::function<void(StockBook&)> step);
    void flush();
    bool empty() const { return m_steps.empty(); }

private:
    StockBook m_book;
    std::vector<std::function<void(StockBook&)>> m_steps;
};

// The stock side of a stock document's posting, line by line through one
// interface: against the tables, a few statements per line (SQLite), or
// kept and replayed in a StockBook at finish() (on a server; see
// postingsBatched() in postdoc.h). The document's goods-and-warehouse locks
// are taken before; until finish() nothing of the stock, goods and ledger
// rows of its goods may be read, as it may not be written yet.
class StockLines {
public:
    StockLines();
    ~StockLines();
    StockLines(const StockLines&) = delete;
    StockLines& operator=(const StockLines&) = delete;

    // One ledger row's move of a warehouse's stock row: its quantities
    // change by sl, or a missing row is made at price dj.
    void move(const QString& gSn, const QString& ckSn, double sl, double dj);
    // The goods' total (g_kc) changes by d.
    void addGoodsStock(const QString& gSn, double d);
    // The goods' total changes by d and its average cost is taken from its
    // stock rows; dj when they hold no quantity or it comes out negative.
    void recostGoods(const QString& gSn, double d, double dj);
    // A stocktake's count: the stock row holds sl; a missing one is made at
    // price dj with the value sl × dj.
    void countStock(const QString& gSn, const QString& ckSn, double sl, double dj);
    // LedgerWalker::walk(id) (OncePerPair).
    void walk(qint64 id);
    // Writes what was kept; nothing more line by line.
    void finish();

private:
    struct PerLine;
    std::unique_ptr<PerLine> m_line;
    StockSteps m_steps;
};

} // namespace velko
