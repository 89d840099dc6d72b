#include "posting/uncheck.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/rights.h"
#include "core/rowupdate.h"
#include "platform/prompt.h"
#include "posting/faststmt.h"
#include "posting/ledger.h"
#include "posting/postcommon.h"
#include "posting/postdoc.h"
#include "posting/postlocks.h"
#include "posting/postonce.h"
#include "posting/stockbook.h"
#include "posting/stockcheck.h"
#include "posting/vouchers.h"

#include <QSqlQuery>
#include <QHash>
#include <QVector>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace velko {

namespace {

const QString kAdminRole = QStringLiteral("100001");

// What tells one kind from another in the shared frame.
struct Kind {
    const char* name;      // in the right message: 采购进货单 ...
    const char* log;       // log text, the number follows
    const char* head;      // head table
    const char* status;    // status column
    const char* checker;   // approver column
    const char* chkrq;     // approval-date column
    const char* dateCol;   // document date, "" when not read
    const char* partyCol;  // party, "" when none
    const char* group;     // right group
    int position;          // right position of the operator
    int approverPosition;  // right position tested for the approver, 0: no approver step
};

const Kind kCj{"采购进货单", "取消审核采购进货单", "jxc_jhd", "j_status", "j_checker", "j_chkrq", "j_jhrq", "ghs_sn", "cggl", 3, 3};
const Kind kCt{"采购退货单", "取消审核采购退货单", "jxc_thd", "th_status", "th_checker", "th_chkrq", "th_thrq", "ghs_sn", "cggl", 6, 6};
const Kind kXs{"商品销售单", "取消审核商品销售单", "jxc_lsxsd", "ls_status", "ls_checker", "ls_chkrq", "ls_xsrq", "kh_sn", "xsgl", 3, 3};
const Kind kXt{"销售退货单", "取消审核商品退货单", "jxc_xsthd", "th_status", "th_checker", "th_chkrq", "th_xsrq", "kh_sn", "xsgl", 6, 6};
const Kind kXh{"商品换货单", "取消审核商品换货单", "jxc_xshhd", "ls_status", "ls_checker", "ls_chkrq", "ls_xsrq", "kh_sn", "xsgl", 16, 11};
const Kind kDb{"库存调拨单", "取消审核库存调拨单", "jxc_kcdbd", "db_status", "db_checker", "db_chkrq", "db_dbrq", "", "kcgl", 4, 0};
const Kind kPd{"库存盘点单", "取消审核库存盘点单：", "jxc_kcpd", "pd_status", "pd_checker", "pd_chkrq", "pd_rq", "", "kcgl", 7, 0};
const Kind kCf{"商品拆分单", "取消审核商品拆分单", "jxc_cfd", "cf_status", "cf_checker", "cf_chkrq", "", "", "kcgl", 15, 0};
const Kind kKb{"商品捆绑单", "取消审核商品捆绑单", "jxc_kbd", "kb_status", "kb_checker", "kb_chkrq", "", "", "kcgl", 15, 0};
const Kind kBs{"商品报损单", "取消审核商品报损单", "jxc_bsd", "bs_status", "bs_checker", "bs_chkrq", "", "", "kcgl", 10, 0};
const Kind kBy{"商品报溢单", "取消审核商品报溢单", "jxc_byd", "by_status", "by_checker", "by_chkrq", "", "", "kcgl", 10, 0};
const Kind kJh{"客户借货单", "取消审核客户借货单", "jxc_khjh", "jh_status", "jh_checker", "jh_chkrq", "", "", "rcgl", 4, 0};
const Kind kHh{"客户还货单", "取消审核客户还货单", "jxc_khjh", "jh_status", "jh_checker", "jh_chkrq", "", "", "rcgl", 4, 0};
const Kind kSc{"生产入库单", "取消审核生产入库单", "jxc_scrkd", "sc_status", "sc_checker", "sc_chkrq", "sc_rq", "", "cggl", 9, 0};
const Kind kSt{"生产退库单", "取消审核生产退库单", "jxc_scrkd", "sc_status", "sc_checker", "sc_chkrq", "sc_rq", "", "cggl", 12, 0};
const Kind kLy{"部门领用单", "取消审核部门领用单", "jxc_bmlyd", "ly_status", "ly_checker", "ly_chkrq", "ly_rq", "", "xsgl", 9, 0};
const Kind kLt{"部门退回单", "取消审核部门退回单", "jxc_bmlyd", "ly_status", "ly_checker", "ly_chkrq", "ly_rq", "", "xsgl", 12, 0};

// One stock-ledger row of the document, with the quantity its reversal moves.
struct LedgerRow {
    qint64 id = 0;
    QString gSn, ckSn, kdrq, fdmc, djh;
    double sl = 0, dj = 0, zje = 0;
    qint64 id2 = 0;
    double q = 0;                 // quantity on hand moved (received / shipped quantity)
    double pdSl = 0, bookZsl = 0; // stocktake: counted and recorded book quantity of the line
};

// The document's ledger rows in id order (the pseudo goods left out with
// skipPseudo), each moving its own quantity. Only the columns a reversal
// uses: a document of thousands of rows is read in one pass of the library.
QVector<LedgerRow> allRows(const QString& djh, bool skipPseudo)
{
    FastStmt q(QStringLiteral("select id,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_kdrq,gl_fdmc,id2,gl_djh from jxc_goodslist "
                              "where gl_djh=?")
               + (skipPseudo ? QStringLiteral(" and g_sn<>'00000000'") : QString()) + QStringLiteral(" order by id"));
    q.exec({djh});
    QVector<LedgerRow> rows;
    while (q.next()) {
        LedgerRow r;
        r.id = q.int64(0);
        r.gSn = q.text(1);
        r.ckSn = q.text(2);
        r.sl = q.num(3);
        r.dj = q.num(4);
        r.zje = q.num(5);
        r.kdrq = q.text(6);
        r.fdmc = q.text(7);
        r.id2 = q.int64(8);
        r.djh = q.text(9);
        r.q = r.sl;
        rows.append(r);
    }
    return rows;
}

// The document's ledger rows (the pseudo goods left out) that have their
// line in `lineTable` (linesById), each moving its line's quantity `qExpr`.
QVector<LedgerRow> rowsWithLines(const QString& djh, const QString& lineTable, const QString& qExpr)
{
    lockDocumentRows({lineTable}, djh);
    const QHash<qint64, LineQty> lines = linesById(lineTable, djh, qExpr);
    QVector<LedgerRow> out;
    for (LedgerRow& r : allRows(djh, true)) {
        const auto line = lines.constFind(r.id2);
        if (line == lines.constEnd() || line->gKey != codeKey(r.gSn))
            continue;
        r.q = line->q;
        out.append(r);
    }
    return out;
}

// The three reversal patterns of one ledger row. Each re-walks the row's
// goods and warehouse without the document's own rows. Line by line the
// statements are prepared once per run: a document of many lines runs them
// per line. Batched (postingsBatched()), the steps are kept and replayed in
// a StockBook by flush(), which the run calls right after the rows are
// reversed: until then the stock, goods and ledger rows of the document's
// goods are not written, so nothing in between may read them.
class Reversal {
public:
    Reversal()
    {
        if (!postingsBatched())
            m_line = std::make_unique<PerLine>();
    }

    // Re-costing: stock out again, re-walk, goods total and warehouse-weighted cost.
    void recost(const LedgerRow& r, double q, int cgplDelta)
    {
        if (m_line) {
            PerLine& l = *m_line;
            l.stockOut.exec({q, r.sl, r.ckSn, r.gSn});
            l.walker.walk(r.id, true);
            // "-1" (no book quantity left anywhere): the row's own price.
            const double avg = averageCost(l.costQ, r.gSn);
            const double pj = avg == -1 ? r.dj : avg;
            l.goodsCost.exec({q, cgplDelta, cgplDelta, pj, r.gSn});
            l.fixNegative.exec({r.dj, r.gSn});
            return;
        }
        keep(r, [g = r.gSn, ck = r.ckSn, id = r.id, sl = r.sl, dj = r.dj, q, cgplDelta](StockBook& b) {
            b.addStock(g, ck, -q, -sl);
            b.walkFrom(id, true);
            const double avg = b.averageCost(g);
            const double pj = avg == -1 ? dj : avg;
            b.eachGoods(g, [&](G& x) {
                x.add(StockBook::Kc, -q);
                if (cgplDelta != 0)
                    x.add(StockBook::Cgpl, cgplDelta);
                x.set(StockBook::Pjjj, pj);
                if (x.value(StockBook::Pjjj) < 0)
                    x.set(StockBook::Pjjj, dj);
            });
        });
    }

    // Sales: the goods come back into stock and off the sold quantity.
    void sales(const LedgerRow& r, double q)
    {
        if (m_line) {
            m_line->goodsSold.exec({q, r.gSn});
            m_line->stockSold.exec({q, r.sl, r.sl, r.ckSn, r.gSn});
            m_line->walker.walk(r.id, true);
            return;
        }
        keep(r, [g = r.gSn, ck = r.ckSn, id = r.id, sl = r.sl, q](StockBook& b) {
            b.eachGoods(g, [&](G& x) {
                x.add(StockBook::Kc, q);
                x.add(StockBook::Xspl, -1);
            });
            b.addStock(g, ck, q, sl, -sl);
            b.walkFrom(id, true);
        });
    }

    // Plain: stock (and the goods total) move back by the row's quantity;
    // sign -1 for inbound kinds, +1 for outbound ones.
    void plain(const LedgerRow& r, int sign, bool goods)
    {
        const double d = sign * r.sl;
        if (m_line) {
            m_line->walker.walk(r.id, true);
            m_line->stockPlain.exec({d, d, r.ckSn, r.gSn});
            if (goods)
                m_line->goodsPlain.exec({d, r.gSn});
            return;
        }
        keep(r, [g = r.gSn, ck = r.ckSn, id = r.id, d, goods](StockBook& b) {
            b.walkFrom(id, true);
            b.addStock(g, ck, d, d);
            if (goods)
                b.eachGoods(g, [&](G& x) { x.add(StockBook::Kc, d); });
        });
    }

    // A stocktake's count taken back: the stock row loses what the count
    // moved, the quantity on hand the ledger's difference and the book
    // quantity the counted less the recorded book quantity; the goods total
    // loses the difference; re-walk. Putting the recorded book quantities
    // back instead would drop whatever a document dated before the count,
    // approved after it, moved meanwhile.
    void count(const LedgerRow& r)
    {
        const double zsl = r.pdSl - r.bookZsl;
        if (m_line) {
            m_line->stockOut.exec({r.sl, zsl, r.ckSn, r.gSn});
            m_line->goodsPlain.exec({-r.sl, r.gSn});
            m_line->walker.walk(r.id, true);
            return;
        }
        keep(r, [g = r.gSn, ck = r.ckSn, id = r.id, sl = r.sl, zsl](StockBook& b) {
            b.addStock(g, ck, -sl, -zsl);
            b.eachGoods(g, [&](G& x) { x.add(StockBook::Kc, -sl); });
            b.walkFrom(id, true);
        });
    }

    // Writes what the batched steps changed; nothing line by line.
    void flush() { m_steps.flush(); }

private:
    using G = StockBook::Goods;

    struct PerLine {
        LedgerWalker walker{LedgerWalker::OncePerPair};
        FastStmt stockOut{QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)-(?),kc_zsl=coalesce(kc_zsl,0)-(?)"
                                         " where ck_sn=? and g_sn=?")};
        FastStmt costQ{QStringLiteral("select sum(kc_cbj*kc_zsl),sum(kc_zsl) from jxc_kcsp where g_sn=?")};
        FastStmt goodsCost{QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-(?),g_cgpl=case when ?=0 then "
                                          "g_cgpl else coalesce(g_cgpl,0)+(?) end,g_pjjj=? where g_sn=?")};
        FastStmt fixNegative{QStringLiteral("update jxc_goods set g_pjjj=? where g_pjjj<0 and g_sn=?")};
        FastStmt goodsSold{QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+(?),g_xspl=coalesce(g_xspl,0)-1"
                                          " where g_sn=?")};
        FastStmt stockSold{QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+(?),kc_zsl=coalesce(kc_zsl,0)"
                                          "+(?),kc_xssl=coalesce(kc_xssl,0)-(?) where ck_sn=? and g_sn=?")};
        FastStmt stockPlain{QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+(?),kc_zsl=coalesce(kc_zsl,0)"
                                           "+(?) where ck_sn=? and g_sn=?")};
        FastStmt goodsPlain{QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+(?) where g_sn=?")};

    };

    // The walk's ledger row is the row itself, as read: the book need not read it again.
    void keep(const LedgerRow& r, std::function<void(StockBook&)> step)
    {
        m_steps.keepWalkOf(r.id, r.gSn, r.ckSn, r.kdrq, r.djh, std::move(step));
    }

    std::unique_ptr<PerLine> m_line;
    StockSteps m_steps;
};

void reverseRecost(Reversal& w, const LedgerRow& r, double q, int cgplDelta) { w.recost(r, q, cgplDelta); }
void reverseSales(Reversal& w, const LedgerRow& r, double q) { w.sales(r, q); }
void reversePlain(Reversal& w, const LedgerRow& r, int sign, bool goods) { w.plain(r, sign, goods); }

QString likeNumber(const QString& djh)
{
    return QLatin1Char('%') + djh + QLatin1Char('%');
}

// The shared frame of one un-approval run. The checks and questions come
// first and write nothing. The writes follow in one transaction, which
// first repeats every check that decided the run (another copy of the
// program may have un-approved, re-approved or moved stock meanwhile) and
// flips the status guarded by its old value, so of two runs on one
// document exactly one does the reversal.
class Run {
public:
    Run(const QString& djh, const Kind& k) : m_djh(djh), m_k(k) {}

    QString djh() const { return m_djh; }
    QString date() const { return m_date; }
    QString ck() const { return m_ck; }
    QString party() const { return m_party; }
    const DataSet& head() const { return m_head; }
    bool jthcx() const { return gModiDateMode == QLatin1String("jthcx"); }

    QString headTable() const { return QLatin1String(m_k.head); }
    QString status() const { return QLatin1String(m_k.status); }

    // Shows a refusal; true when there is none.
    static bool pass(const QString& refusal)
    {
        if (refusal.isEmpty())
            return true;
        // Within a caller's operation (a header change) told once it is rolled back.
        tellAfterOperation(refusal);
        return false;
    }

    // Step 1.
    bool right()
    {
        // Asked of the books: the role may have been changed on another PC.
        if (checkRightNow(QLatin1String(m_k.group), m_k.position))
            return true;
        return pass(QStringLiteral("您没有取消审核") + QString::fromUtf8(m_k.name) + QStringLiteral("的权限！"));
    }

    // The approved head; without one there is nothing to un-approve (and
    // the pending copy must not be taken for a twin and deleted).
    bool approvedHead()
    {
        return readHead() || pass(QStringLiteral("单据") + m_djh + QStringLiteral("不是已审核的单据，不能取消审核！"));
    }

    // Step 2: stock-in (receipt) or stock-out (sale) document lines.
    QString inOutRefusal(bool receipt) const
    {
        const QString found = receipt
            ? getSqlValue(QStringLiteral("select gl_djh from jxc_rksp where gl_djh=? limit 1"), {m_djh})
            : getSqlValue(QStringLiteral("select gl_djh2 from jxc_cksp where gl_djh2=? limit 1"), {m_djh});
        if (found.isEmpty())
            return {};
        const QString what = receipt ? QStringLiteral("入库") : QStringLiteral("出库");
        return QStringLiteral("该单据") + m_djh + QStringLiteral("已有") + what + QStringLiteral("信息，不能取消审核！")
            + QStringLiteral("\r\n\r\n") + QStringLiteral("请在商品") + what
            + QStringLiteral("单中删除该单据的所有信息，") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("然后再取消审核！");
    }

    // Receipt and payment vouchers raised against the document are other
    // people's records: un-approval refuses rather than delete them. The
    // header-change dialog keeps them instead (see money deletes).
    QString voucherRefusal() const
    {
        if (jthcx())
            return {};
        QStringList numbers;
        QSqlQuery q = prepareSql(
            QStringLiteral("select distinct gl_djh from jxc_ysyfk_dj where gl_djh2=? and gl_djh<>? order by gl_djh"));
        execPrepared(q, {m_djh, m_djh});
        while (q.next())
            numbers << q.value(0).toString();
        if (numbers.isEmpty())
            return {};
        return QStringLiteral("单据") + m_djh + QStringLiteral("已有收付款单：") + numbers.join(QStringLiteral("、"))
            + QStringLiteral("，不能取消审核！") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("请先删除这些收付款单，然后再取消审核！");
    }

    // Step 4.
    QString approverRefusal() const
    {
        if (gRoleSn == kAdminRole || m_approver == gOperatorName)
            return {};
        if (checkAdminRight(QLatin1String(m_k.group), m_k.approverPosition, m_approver))
            return {};
        return QStringLiteral("单据：") + m_djh + QStringLiteral("，的审核人：") + m_approver
            + QStringLiteral("\r\n\r\n") + QStringLiteral("不允许其他人取消审核！");
    }

    // Step 5.
    QString canUnCheckRefusal() const
    {
        const QString answer = canUnCheckDj(m_djh);
        return answer == QLatin1String("ok") ? QString() : answer;
    }

    // Step 6.
    bool ask(const QString& text = {})
    {
        if (gDlgResult == QLatin1String("kcpd"))
            return true;
        const QString t = text.isEmpty() ? QStringLiteral("您的操作将取消当前选中的已审核单据：") + m_djh
                                               + QStringLiteral("，确认吗？")
                                         : text;
        return prompt().question(kCaptionRemind, t);
    }

    // Step 10: a shortage is a question when negative stock is allowed,
    // a refusal otherwise. The shortage the operator accepted is kept, so
    // that the transaction asks again only when it has changed.
    bool stockOk(const QString& msg)
    {
        if (msg.isEmpty())
            return true;
        if (!isParaOn(gCsKc))
            return pass(msg);
        if (!prompt().question(kCaptionRemind, msg))
            return false;
        m_acceptedShortage = msg;
        return true;
    }

    // The checks of a run: refusals that write nothing; an empty text passes.
    using Check = std::function<QString()>;

    // The transaction of the run: the head is read again and every check
    // repeated under the write lock, the status flips from 1 to 0 only if
    // it still is 1, then `writes` run. A refusal found there rolls back and
    // is shown; a shortage that has changed is asked again and the
    // transaction retried. Sets gUnChkResult on success.
    void commit(const Check& checks, const Check& shortage, const std::function<void()>& writes)
    {
        // Thrown to roll the transaction back for a refusal or a question.
        struct Stop {};
        // Inside an operation of the caller's the caller answers for a lost session.
        const bool nested = inTransaction(mainDb());
        for (;;) {
            QString refusal, question;
            try {
                // A conflict with another PC runs the whole transaction again.
                runTransaction([&] {
                    refusal.clear();
                    question.clear();
                    // The document's lock before its head is read: a header change,
                    // an approval or another un-approval of it has ended or waits.
                    lockDocuments({m_djh});
                    if (!readHead()) {
                        refusal = noLongerApproved();
                    } else {
                        lockRun();
                        // Under the run's own locks, so that it waits as the postings do:
                        // the head and ledger rows it reverses hold still, read again.
                        lockDocumentRows({headTable(), QStringLiteral("jxc_goodslist")}, m_djh);
                        if (!readHead())
                            refusal = noLongerApproved();
                    }
                    if (refusal.isEmpty() && checks)
                        refusal = checks();
                    if (refusal.isEmpty() && shortage) {
                        const QString msg = shortage();
                        if (!msg.isEmpty() && msg != m_acceptedShortage)
                            (isParaOn(gCsKc) ? question : refusal) = msg;
                    }
                    if (refusal.isEmpty() && question.isEmpty()) {
                        if (!takeHead())
                            refusal = noLongerApproved();
                    }
                    if (!refusal.isEmpty() || !question.isEmpty())
                        throw Stop{};
                    writes();
                },
                               QStringLiteral("单据") + m_djh + QStringLiteral("仍是已审核的单据，可以重新取消审核。"));
                gUnChkResult = QStringLiteral("ok");
                return;
            } catch (const Stop&) {
                // rolled back
            } catch (const DbConnectionLost& e) {
                if (nested)
                    throw;
                reportLostSession(e);
                return;
            }
            if (!refusal.isEmpty()) {
                pass(refusal);
                return;
            }
            if (!prompt().question(kCaptionRemind, question))
                return;
            m_acceptedShortage = question;
        }
    }

    // Writes, in the order of the frame.
    void log() { writeLog(QString::fromUtf8(m_k.log) + m_djh); }
    // Pending copies of the number; the head itself is pending already.
    void deleteTwin()
    {
        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=? and id<>?").arg(headTable(), status()),
                {m_djh, m_headId});
    }
    void resetHead(const QString& extra = {})
    {
        execSql(QStringLiteral("update %1 set %2%3=0,%4='',%5='' where gl_djh=?")
                    .arg(headTable(), extra, status(), QLatin1String(m_k.chkrq), QLatin1String(m_k.checker)),
                {m_djh});
    }
    void deleteLedger() { execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {m_djh}); }
    void deleteYyfy(bool byNote)
    {
        if (byNote)
            execSql(QStringLiteral("delete from jxc_yyfy where gl_djh=? or fy_note like ?"), {m_djh, likeNumber(m_djh)});
        else
            execSql(QStringLiteral("delete from jxc_yyfy where gl_djh=?"), {m_djh});
    }

    // Cash, party ledger, vouchers and invoices of a purchase or sales
    // document, each re-chained after its delete.
    void deleteMoney(const QString& partyKind, bool yyfyById = false)
    {
        // Vouchers raised against the document, kept in a header-change run.
        const QString vouchers = QStringLiteral("(select gl_djh from jxc_ysyfk_dj where gl_djh2=? and gl_djh<>?)");
        const bool keep = jthcx();
        // The cash rows that name the document in their note are its own
        // (freight, packing: under its number) and those of the vouchers
        // raised against it (under theirs): found by key, not by a scan
        // of every note, and an operator's unrelated entry that mentions
        // the number stays.
        // Two statements: "a or b in (...)" has no index path, and a server scans the whole cash book.
        // The later balances of each account they were in move by what they held.
        deleteCashRows(QStringLiteral("gl_djh=?"), {m_djh});
        if (!keep)
            deleteCashRows(QStringLiteral("gl_djh in ") + vouchers, {m_djh, m_djh});
        if (yyfyById)
            deleteYyfy(false);
        if (keep)
            deletePartyRows(QStringLiteral("gl_djh=? or (gl_djh2=? and gl_djh not in ") + vouchers + QStringLiteral(")"),
                            {m_djh, m_djh, m_djh, m_djh});
        else
            deletePartyRows(QStringLiteral("gl_djh=? or gl_djh2=?"), {m_djh, m_djh});
        if (keep)
            execSql(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=?"), {m_djh});
        else
            execSql(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=? or gl_djh2=?"), {m_djh, m_djh});
        execSql(QStringLiteral("delete from jxc_fpdjb where gl_djh=?"), {m_djh});
        updateFpLjje(m_party, partyKind, m_date);
    }

private:
    // Reads the approved head (the first by id) and the values the run
    // takes from it; false when the number has none.
    bool readHead()
    {
        m_head.open(QStringLiteral("select * from %1 where %2=1 and gl_djh=? order by id").arg(headTable(), status()),
                    {m_djh});
        if (m_head.isEmpty())
            return false;
        m_headId = m_head.value(QStringLiteral("id")).toLongLong();
        if (*m_k.dateCol)
            m_date = m_head.text(QLatin1String(m_k.dateCol));
        if (m_head.hasField(QStringLiteral("ck_sn")))
            m_ck = m_head.text(QStringLiteral("ck_sn"));
        if (*m_k.partyCol)
            m_party = m_head.text(QLatin1String(m_k.partyCol));
        m_approver = m_head.text(QLatin1String(m_k.checker));
        return true;
    }

    // Everything of the document another posting may write as well, before
    // the first write: its ledger rows' goods and warehouses, the party,
    // the cash accounts of its cash rows, the member, the source orders.
    void lockRun()
    {
        if (currentDialect() != SqlDialect::PostgreSQL)
            return;
        PostingLocks locks;
        locks.goodsOfLedger(m_djh);
        if (*m_k.partyCol)
            locks.party(QLatin1String(m_k.partyCol) == QLatin1String("ghs_sn") ? QStringLiteral("ghs")
                                                                               : QStringLiteral("kh"),
                        m_party);
        QSqlQuery q = runSql(mainDb(), QStringLiteral("select distinct xj_kmmc from jxc_xjyh where gl_djh=?"), {m_djh});
        while (q.next())
            locks.cashAccount(q.value(0).toString());
        q.finish();
        if (m_head.hasField(QStringLiteral("hy_sn")))
            locks.member(m_head.text(QStringLiteral("hy_sn")));
        const QString head = headTable();
        if (head == QLatin1String("jxc_jhd") || head == QLatin1String("jxc_lsxsd"))
            locks.ordersOfLines(head == QLatin1String("jxc_jhd"), m_djh);
        lockDocumentGoods(locks);
    }

    // The status flip that decides between two runs on one document. A
    // header-change run keeps approver and date for the re-posting, which
    // turns the head approved again.
    bool takeHead()
    {
        return execSqlRows(QStringLiteral("update %1 set %2=0 where id=? and %2=1").arg(headTable(), status()),
                           {m_headId})
            == 1;
    }

    // The server ended the session during the run, perhaps after it kept the
    // un-approval: nothing is run again on its own, and the books, on a new
    // session, tell the operator what became of the document.
    void reportLostSession(const DbConnectionLost& lost)
    {
        if (tellLostPosting({headTable(), status()}, PostingAction::Unapprove, m_djh, lost))
            gUnChkResult = QStringLiteral("ok");
    }

    QString noLongerApproved() const
    {
        return QStringLiteral("单据") + m_djh + QStringLiteral("已不是已审核的单据（可能已被他人取消审核），不能取消审核！");
    }

    QString m_djh;
    const Kind& m_k;
    DataSet m_head;
    qint64 m_headId = 0;
    QString m_date, m_ck, m_party, m_approver, m_acceptedShortage;
};


using RowWalk = std::function<void(Run&, Reversal&)>;

// Every ledger row of the document (the pseudo goods left out or not),
// reversed by `each`.
RowWalk eachRow(bool skipPseudo, std::function<void(Reversal&, const LedgerRow&)> each)
{
    return [skipPseudo, each](Run& r, Reversal& w) {
        for (const LedgerRow& row : allRows(r.djh(), skipPseudo))
            each(w, row);
    };
}

// Member totals and POS rows of a sale or sales return, before the head reset.
void reverseMembers(const QString& djh, bool sale)
{
    const QString found = sale
        ? getSqlValue(QStringLiteral("select gl_djh from jxc_lsxsd where ls_dhbz=1 and gl_djh=?"), {djh})
        : getSqlValue(QStringLiteral("select gl_djh from jxc_xsthd where th_qk<>0 and th_qk is not null and gl_djh=?"),
                      {djh});
    if (found.isEmpty())
        return;
    const QString member = sale
        ? getSqlValue(QStringLiteral("select hy_sn from jxc_lsxsd where hy_sn<>'' and gl_djh=?"), {djh})
        : getSqlValue(QStringLiteral("select hy_sn from jxc_xsthd where hy_sn<>'' and gl_djh=?"), {djh});
    if (!member.isEmpty())
        postHyxf(djh, member, sale ? QStringLiteral("unXS") : QStringLiteral("unXT"));
    execSql(QStringLiteral("delete from jxc_posxsd where gl_djh=?"), {djh});
    execSql(QStringLiteral("delete from jxc_posxssp where gl_djh=?"), {djh});
}

// Order links: the order lines the document's lines came from are open again.
void reverseOrderLinks(const QString& djh, bool receipt)
{
    QSqlQuery q = prepareSql(receipt
        ? QStringLiteral("select a.id2,c.jh_sl from jxc_cgsp a,jxc_jhsp c where a.id2=c.id3 and a.g_sn=c.g_sn"
                         " and c.gl_djh=? order by a.id")
        : QStringLiteral("select a.id2,c.ls_sl from jxc_xssp a,jxc_lsxssp c where a.id2=c.id3 and a.g_sn=c.g_sn"
                         " and c.gl_djh=? order by a.id"));
    execPrepared(q, {djh});
    QVector<QPair<qint64, double>> links;
    while (q.next())
        links.append({q.value(0).toLongLong(), q.value(1).toDouble()});
    for (const auto& [id2, sl] : links) {
        if (receipt) {
            execSql(QStringLiteral("update jxc_cgsp set jh_rksl=coalesce(jh_rksl,0)-(?),jh_qxsl=0 where id2=?"), {sl, id2});
            execSql(QStringLiteral("update jxc_cgsp set jh_rksl=0 where jh_rksl<=0 and id=?"), {id2});
        } else {
            execSql(QStringLiteral("update jxc_xssp set ls_cksl=coalesce(ls_cksl,0)-(?),ls_dhbz=0 where id2=?"), {sl, id2});
            execSql(QStringLiteral("update jxc_xssp set ls_cksl=0 where ls_cksl<=0 and id=?"), {id2});
        }
    }
}

// The purchase and sales kinds (CJ CT XS XT XH): approver check, money rows,
// cash account and a head that a header-change run keeps approved.
struct TradeFlow {
    const Kind& kind;
    int inOut = 0;                // stock-in (1, receipts) or stock-out (2, sales) documents refuse
    bool vouchers = true;         // refuse while vouchers were raised against the document
    bool rightWaivable = false;   // a header-change run skips the right
    QString stockPrefix;          // the goods must leave again: checkKcSl of the head warehouse
    RowWalk walk;
    std::function<void(Run&)> beforeReset;
    QString resetExtra;           // further head columns the reset clears
    bool headChangeKeepsHead = true;
    std::function<void(Run&)> deletes;
    std::function<void(Run&)> after;
    bool placeholders = true;
};

void unCheckTrade(const QString& djh, const TradeFlow& f)
{
    Run r(djh, f.kind);
    if (!(f.rightWaivable && r.jthcx()) && !r.right())
        return;
    if (!r.approvedHead())
        return;
    // Steps 2, the vouchers, 4 and 5: refusals, asked again in the transaction.
    const Run::Check checks = [&r, &f]() -> QString {
        QString refusal;
        if (f.inOut)
            refusal = r.inOutRefusal(f.inOut == 1);
        if (refusal.isEmpty() && f.vouchers)
            refusal = r.voucherRefusal();
        if (refusal.isEmpty())
            refusal = r.approverRefusal();
        if (refusal.isEmpty())
            refusal = r.canUnCheckRefusal();
        return refusal;
    };
    const Run::Check shortage = f.stockPrefix.isEmpty()
        ? Run::Check()
        : [&r, &f, &djh] { return checkKcSl(djh, r.ck(), f.stockPrefix); };
    if (!Run::pass(checks()) || !r.ask())
        return;
    if (shortage && !r.stockOk(shortage()))
        return;
    r.commit(checks, shortage, [&] {
        r.log();
        r.deleteTwin();
        Reversal reversal;
        f.walk(r, reversal);
        reversal.flush();
        if (f.beforeReset)
            f.beforeReset(r);
        if (!(f.headChangeKeepsHead && r.jthcx()))
            r.resetHead(f.resetExtra);
        f.deletes(r);
        if (f.after)
            f.after(r);
        if (f.placeholders)
            initYhspKcsp(r.date().left(7));
    });
}

// The stock kinds (DB CF KB BS BY JH HH SC ST LY LT/LF): no approver check
// and no money rows.
struct StockFlow {
    const Kind& kind;
    enum Check { NoCheck, Stock, BatchAndStock } check = NoCheck;
    QString prefix;
    bool checkFirst = false;         // the check comes before the question
    bool receivingWarehouse = false; // a transfer checks its receiving warehouse
    RowWalk walk;
    bool placeholders = false;
    bool resetHead = true;
    std::function<void(Run&)> deletes; // beyond the ledger rows
    enum Yyfy { NoYyfy, ByNumber, ByNumberOrNote } yyfy = NoYyfy;
    // The kind's own refusal of the number, checked again inside the transaction; null: none.
    std::function<QString(const QString& djh)> refusal;
};

void unCheckStockKind(const QString& djh, const StockFlow& f)
{
    Run r(djh, f.kind);
    if (!r.right() || !r.approvedHead())
        return;
    const Run::Check checks = [&r, &f, &djh] {
        const QString own = f.refusal ? f.refusal(djh) : QString();
        return own.isEmpty() ? r.canUnCheckRefusal() : own;
    };
    const Run::Check shortage = f.check == StockFlow::NoCheck ? Run::Check() : [&r, &f, &djh] {
        const QString ck = f.receivingWarehouse ? r.head().text(QStringLiteral("ck_in")) : r.ck();
        if (f.check == StockFlow::Stock)
            return checkKcSl(djh, ck, f.prefix);
        // The batches say nothing of goods that have left since: the stock on hand as well.
        const QString batches = checkKcPcSl(djh, ck, f.prefix);
        return batches.isEmpty() ? checkKcSl(djh, ck, f.prefix) : batches;
    };
    if (!Run::pass(checks()))
        return;
    if (f.checkFirst && shortage && !r.stockOk(shortage()))
        return;
    if (!r.ask())
        return;
    if (!f.checkFirst && shortage && !r.stockOk(shortage()))
        return;
    r.commit(checks, shortage, [&] {
        r.deleteTwin();
        r.log();
        Reversal reversal;
        f.walk(r, reversal);
        reversal.flush();
        if (f.placeholders)
            initYhspKcsp(r.date().left(7));
        if (f.resetHead)
            r.resetHead();
        r.deleteLedger();
        if (f.deletes)
            f.deletes(r);
        if (f.yyfy != StockFlow::NoYyfy)
            r.deleteYyfy(f.yyfy == StockFlow::ByNumberOrNote);
    });
}

// The stock settlement sums (jxc_kcjs) of the month and warehouse of each
// ledger row given, less its quantity and amount. Line by line a statement
// per row. Batched: no routine inserts such rows, so a book mostly has none;
// they are looked for once per month and warehouse, the rows' amounts taken
// off in memory in the order given (the arithmetic of the statement per
// row), and written in one go by write().
class SettlementSums {
public:
    SettlementSums()
    {
        if (!postingsBatched())
            m_line = std::make_unique<FastStmt>(QStringLiteral(
                "update jxc_kcjs set js_sl=coalesce(js_sl,0)-(?),js_zje=coalesce(js_zje,0)-(?) where js_rq=? and ck_sn=?"));
    }
    void takeOff(const LedgerRow& r)
    {
        const QString month = r.kdrq.left(7);
        if (m_line) {
            m_line->exec({r.sl, r.zje, month, r.ckSn});
            return;
        }
        auto& group = m_sums[{month, codeKey(r.ckSn)}];
        if (!group.read) {
            group.read = true;
            FastStmt q(QStringLiteral("select id,js_sl,js_zje from jxc_kcjs where js_rq=? and ck_sn=? order by id"));
            q.exec({month, r.ckSn});
            while (q.next())
                group.rows.push_back({q.int64(0), q.num(1), q.num(2)});
        }
        for (Sum& s : group.rows) {
            s.sl -= r.sl;
            s.zje -= r.zje;
        }
    }
    void write()
    {
        std::vector<std::vector<QVariant>> out;
        for (const Group& g : std::as_const(m_sums))
            for (const Sum& s : g.rows)
                out.push_back({s.sl, s.zje, s.id});
        updateRowsById(QStringLiteral("jxc_kcjs"), {QStringLiteral("js_sl"), QStringLiteral("js_zje")}, out);
        m_sums.clear();
    }

private:
    struct Sum {
        qint64 id;
        double sl, zje; // a NULL reads as 0, as coalesce(js_sl,0) would
    };
    struct Group {
        bool read = false;
        std::vector<Sum> rows;
    };
    std::unique_ptr<FastStmt> m_line;
    QHash<QPair<QString, QString>, Group> m_sums;
};

// Stocktake, both windows.
void unCheckStocktake(const QString& djh, bool fromLedger)
{
    Run r(djh, kPd);
    if (!r.right() || !r.approvedHead())
        return;
    if (!r.ask(QStringLiteral("您的操作将取消当前的单据，确认吗？")))
        return;
    // Reversible only while no ledger row of a counted goods in its
    // warehouse, dated on or after the stocktake, was written after its own.
    const Run::Check laterBusiness = [&r, &djh]() -> QString {
        const QString pdRq = r.head().text(QStringLiteral("pd_rq"));
        const qint64 last = getSqlValue(
            QStringLiteral("select id from jxc_goodslist where gl_djh=? order by id desc limit 1"), {djh}).toLongLong();
        const QString later = getSqlValue(
            QStringLiteral("select gl_djh from jxc_goodslist where ck_sn=? and gl_kdrq>=? and id>? and g_sn in"
                           " (select distinct g_sn from jxc_kcpdsp where gl_djh=?) order by id limit 1"),
            {r.ck(), pdRq, last, djh});
        if (later.isEmpty())
            return {};
        return QStringLiteral("在【") + pdRq + QStringLiteral("】日期之后盘点商品已发生业务，") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("单号为：【") + later + QStringLiteral("】，") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("该盘点单 ") + djh + QStringLiteral(" 不能撤销！");
    };
    if (!Run::pass(laterBusiness()))
        return;
    const bool fifo = fromLedger && gCsCs032 == QLatin1String("1");
    r.commit(laterBusiness, {}, [&] {
        const QString ck = r.ck();
        r.deleteTwin();
        // Counted and recorded book quantity of each line, by its id2.
        QHash<qint64, std::pair<double, double>> counted;
        {
            FastStmt q(QStringLiteral("select id2,pd_sl,kc_zsl from jxc_kcpdsp where gl_djh=?"));
            q.exec({djh});
            while (q.next())
                counted.insert(q.int64(0), {q.num(1), q.num(2)});
        }
        Reversal reversal;
        SettlementSums settlement;
        for (LedgerRow row : allRows(djh, false)) {
            const auto line = counted.constFind(row.id2);
            if (line == counted.constEnd())
                continue;
            row.pdSl = line->first;
            row.bookZsl = line->second;
            reversal.count(row);
            if (!fromLedger)
                settlement.takeOff(row);
        }
        settlement.write();
        reversal.flush();
        r.resetHead();
        r.deleteLedger();
        r.deleteYyfy(true);
        if (fifo) {
            execSql(QStringLiteral("delete from jxc_rklist where gl_djh=?"), {djh});
            execSql(QStringLiteral("insert into jxc_rklist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_dj,gl_sl,gl_zje,ck_sn,gl_sysl,"
                                   "gl_dqkc,id2) select 'pd',gl_djh2,pd_rkrq,g_sn,pd_dj,kc_sl,pd_dj*kc_sl,?,kc_sl,0,idck"
                                   " from jxc_kcpdsp where gl_djh=? order by id"),
                    {ck, djh});
        }
        r.log();
    });
}

// Re-costing of every row (bundle, production receipt and return).
RowWalk recostAll()
{
    return eachRow(false, [](Reversal& w, const LedgerRow& row) { reverseRecost(w, row, row.sl, 0); });
}

// Plain reversal of every row; sign -1 for inbound kinds, +1 for outbound ones.
RowWalk plainAll(int sign, bool goods = true)
{
    return eachRow(false, [sign, goods](Reversal& w, const LedgerRow& row) { reversePlain(w, row, sign, goods); });
}

} // namespace

void unCheckCgjh(const QString& djh)
{
    TradeFlow f{kCj};
    f.inOut = 1;
    f.stockPrefix = QStringLiteral("CJ");
    // Each row with its receipt line: a line never received moved no stock on hand.
    f.walk = [](Run& r, Reversal& w) {
        const auto rows = rowsWithLines(r.djh(), QStringLiteral("jxc_jhsp"),
                                        QStringLiteral("case when jh_rksl=0 then jh_rksl else jh_zsl end"));
        for (const auto& row : rows)
            reverseRecost(w, row, row.q, -1);
    };
    f.resetExtra = QStringLiteral("j_hkje=0,");
    f.deletes = [](Run& r) {
        r.deleteLedger();
        r.deleteMoney(QStringLiteral("ghs"), true);
    };
    f.after = [](Run& r) {
        if (isParaOn(gCsCs007))
            reverseOrderLinks(r.djh(), true);
    };
    unCheckTrade(djh, f);
}

void unCheckCgth(const QString& djh)
{
    TradeFlow f{kCt};
    // The header-change dialog rewrites a return it was allowed to open.
    f.rightWaivable = true;
    f.walk = eachRow(true, [](Reversal& w, const LedgerRow& row) { reverseRecost(w, row, row.sl, +1); });
    f.resetExtra = QStringLiteral("th_hkje=0,");
    f.deletes = [](Run& r) {
        r.deleteLedger();
        r.deleteMoney(QStringLiteral("ghs"));
    };
    unCheckTrade(djh, f);
}

void unCheckSpxs(const QString& djh)
{
    TradeFlow f{kXs};
    f.inOut = 2;
    // Each row with its sale line: a line never shipped moved no stock on hand.
    f.walk = [](Run& r, Reversal& w) {
        const auto rows = rowsWithLines(r.djh(), QStringLiteral("jxc_lsxssp"),
                                        QStringLiteral("case when ls_cksl=0 then ls_cksl else ls_zsl end"));
        for (const auto& row : rows)
            reverseSales(w, row, row.q);
    };
    f.beforeReset = [](Run& r) { reverseMembers(r.djh(), true); };
    f.resetExtra = QStringLiteral("ls_dhbz=0,ls_hkje=0,");
    f.deletes = [](Run& r) {
        // The freight and packing rows name the sale in their note.
        execSql(QStringLiteral("delete from jxc_yyfy where fy_note like ?"), {likeNumber(r.djh())});
        r.deleteLedger();
        r.deleteMoney(QStringLiteral("kh"));
    };
    f.after = [](Run& r) {
        if (isParaOn(gCsCs008))
            reverseOrderLinks(r.djh(), false);
    };
    unCheckTrade(djh, f);
}

void unCheckXsth(const QString& djh)
{
    TradeFlow f{kXt};
    f.stockPrefix = QStringLiteral("XT");
    // The approval counted the return as a sale of the goods; so does its reversal.
    f.walk = eachRow(true, [](Reversal& w, const LedgerRow& row) { reverseSales(w, row, row.sl); });
    f.beforeReset = [](Run& r) { reverseMembers(r.djh(), false); };
    f.resetExtra = QStringLiteral("th_qk=0,th_hkje=0,");
    f.deletes = [](Run& r) {
        r.deleteLedger();
        r.deleteMoney(QStringLiteral("kh"));
    };
    unCheckTrade(djh, f);
}

void unCheckXshh(const QString& djh)
{
    TradeFlow f{kXh};
    f.vouchers = false;
    f.walk = eachRow(true, [](Reversal& w, const LedgerRow& row) { reverseSales(w, row, row.sl); });
    f.headChangeKeepsHead = false;
    f.deletes = [](Run& r) {
        r.deleteLedger();
        // The sale generated under the exchange's number goes with it.
        execSql(QStringLiteral("delete from jxc_lsxsd where gl_djh=?"), {r.djh()});
        execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {r.djh()});
        deletePartyRows(QStringLiteral("gl_djh=?"), {r.djh()});
        deleteCashRows(QStringLiteral("gl_djh=?"), {r.djh()});
    };
    f.placeholders = false;
    unCheckTrade(djh, f);
}

void unCheckKcdb(const QString& djh)
{
    StockFlow f{kDb};
    f.check = StockFlow::Stock;
    f.prefix = QStringLiteral("DB");
    f.receivingWarehouse = true;
    // Both rows of each line; the goods total does not change.
    f.walk = plainAll(-1, false);
    unCheckStockKind(djh, f);
}

void unCheckKcpd(const QString& djh) { unCheckStocktake(djh, false); }

void unCheckKcpdPc(const QString& djh) { unCheckStocktake(djh, true); }

void unCheckSpcf(const QString& djh)
{
    StockFlow f{kCf};
    f.walk = eachRow(false, [](Reversal& w, const LedgerRow& row) {
        if (row.sl > 0)
            reverseRecost(w, row, row.sl, 0); // the product comes out again
        else
            reversePlain(w, row, -1, true); // the components go back in
    });
    f.yyfy = StockFlow::ByNumberOrNote;
    unCheckStockKind(djh, f);
}

void unCheckSpkb(const QString& djh)
{
    StockFlow f{kKb};
    f.walk = recostAll();
    f.yyfy = StockFlow::ByNumberOrNote;
    unCheckStockKind(djh, f);
}

void unCheckBs(const QString& djh)
{
    StockFlow f{kBs};
    f.walk = plainAll(-1);
    f.yyfy = StockFlow::ByNumberOrNote;
    unCheckStockKind(djh, f);
}

void unCheckBy(const QString& djh)
{
    StockFlow f{kBy};
    f.check = StockFlow::BatchAndStock;
    f.prefix = QStringLiteral("BY");
    f.walk = plainAll(-1);
    f.yyfy = StockFlow::ByNumberOrNote;
    unCheckStockKind(djh, f);
}

void unCheckKhjh(const QString& djh)
{
    StockFlow f{kJh};
    f.walk = plainAll(+1);
    unCheckStockKind(djh, f);
}

void unCheckKhhh(const QString& djh)
{
    StockFlow f{kHh};
    f.walk = eachRow(false, [](Reversal& w, const LedgerRow& row) {
        reversePlain(w, row, -1, true);
        // The lending line gets back what this row returned ("hh") or sold ("xs").
        const QString col = row.fdmc == QLatin1String("hh") ? QStringLiteral("jh_hhsl")
                          : row.fdmc == QLatin1String("xs") ? QStringLiteral("jh_xssl")
                                                            : QString();
        if (col.isEmpty())
            return;
        execSql(QStringLiteral("update jxc_khjhsp set %1=coalesce(%1,0)-(?) where id=?").arg(col), {row.sl, row.id2});
        execSql(QStringLiteral("update jxc_khjhsp set %1=0 where %1<0 and id=?").arg(col), {row.id2});
    });
    // A return of lent goods is not kept pending: it is removed.
    f.resetHead = false;
    f.deletes = [](Run& r) {
        execSql(QStringLiteral("delete from jxc_khjh where gl_djh=?"), {r.djh()});
        execSql(QStringLiteral("delete from jxc_khjhsp where gl_djh=?"), {r.djh()});
    };
    f.yyfy = StockFlow::ByNumber;
    unCheckStockKind(djh, f);
}

void unCheckScrk(const QString& djh)
{
    StockFlow f{kSc};
    // The received goods must still be there to leave again.
    f.check = StockFlow::Stock;
    f.prefix = QStringLiteral("SC");
    f.checkFirst = true;
    f.walk = recostAll();
    f.placeholders = true;
    unCheckStockKind(djh, f);
}

void unCheckSctk(const QString& djh)
{
    StockFlow f{kSt};
    f.walk = recostAll();
    f.placeholders = true;
    unCheckStockKind(djh, f);
}

void unCheckBmly(const QString& djh)
{
    StockFlow f{kLy};
    // Returns made from its lines name them (id2): un-approved, the requisition
    // would leave them pointing at lines the ledger no longer holds. Lines
    // without a head are a return still being entered: its number is drawn
    // but nowhere yet, so the operator entering it is named instead.
    f.refusal = [](const QString& n) -> QString {
        QStringList returns, entering;
        QSqlQuery q = prepareSql(QStringLiteral(
            "select distinct a.gl_djh,a.a_name,(select count(*) from jxc_bmlyd h where h.gl_djh=a.gl_djh) from "
            "jxc_bmlysp a where a.ly_flag=-1 and a.gl_djh<>? and a.id2 in (select b.id from jxc_bmlysp b where "
            "b.gl_djh=? and b.ly_flag=1) order by a.gl_djh,a.a_name"));
        execPrepared(q, {n, n});
        while (q.next()) {
            const bool saved = q.value(2).toDouble() > 0;
            QStringList& to = saved ? returns : entering;
            const QString name = q.value(saved ? 0 : 1).toString();
            if (!to.contains(name))
                to << name;
        }
        if (returns.isEmpty() && entering.isEmpty())
            return {};
        QString why = QStringLiteral("部门领用单") + n;
        QStringList hint;
        if (!returns.isEmpty()) {
            why += QStringLiteral("已有退回单：") + returns.join(QStringLiteral("、"));
            hint << QStringLiteral("请先删除这些退回单中该领用单的商品，然后再取消审核！");
        }
        if (!entering.isEmpty()) {
            why += (returns.isEmpty() ? QStringLiteral("的商品正由操作员") : QStringLiteral("，其商品还正由操作员")) +
                   entering.join(QStringLiteral("、")) + QStringLiteral("录入退回单（尚未保存）");
            hint << QStringLiteral("请该操作员保存退回单后删除其中该领用单的商品，或在录入中删除这些商品，然后再取消审核！");
        }
        return why + QStringLiteral("，不能取消审核！\r\n\r\n") + hint.join(QStringLiteral("\r\n"));
    };
    f.walk = plainAll(+1);
    f.placeholders = true;
    f.yyfy = StockFlow::ByNumberOrNote;
    unCheckStockKind(djh, f);
}

void unCheckBmth(const QString& djh)
{
    // A scrap report (LF) moved no stock: nothing is taken out again, no
    // stock check, and the issue lines stay as they are.
    const bool scrap = djh.startsWith(QLatin1String("LF"), Qt::CaseInsensitive);
    StockFlow f{kLt};
    if (!scrap) {
        f.check = StockFlow::Stock;
        f.prefix = QStringLiteral("LT");
        f.checkFirst = true;
    }
    f.walk = eachRow(false, [scrap](Reversal& w, const LedgerRow& row) {
        reversePlain(w, row, +1, true);
        if (!scrap)
            execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=coalesce(ly_hhsl,0)+(?) where id=?"), {row.sl, row.id2});
    });
    f.placeholders = true;
    f.yyfy = StockFlow::ByNumberOrNote;
    unCheckStockKind(djh, f);
}

bool unCheckByPrefix(const QString& djh)
{
    const QString p = djh.left(2).toUpper();
    using Fn = void (*)(const QString&);
    static const QHash<QString, Fn> routes = {
        {QStringLiteral("CJ"), unCheckCgjh}, {QStringLiteral("CT"), unCheckCgth},   {QStringLiteral("XS"), unCheckSpxs},
        {QStringLiteral("XT"), unCheckXsth}, {QStringLiteral("XH"), unCheckXshh},   {QStringLiteral("DB"), unCheckKcdb},
        {QStringLiteral("PD"), unCheckKcpdPc}, {QStringLiteral("CF"), unCheckSpcf}, {QStringLiteral("KB"), unCheckSpkb},
        {QStringLiteral("BS"), unCheckBs},   {QStringLiteral("BY"), unCheckBy},     {QStringLiteral("JH"), unCheckKhjh},
        {QStringLiteral("HH"), unCheckKhhh}, {QStringLiteral("SC"), unCheckScrk},   {QStringLiteral("ST"), unCheckSctk},
        {QStringLiteral("LY"), unCheckBmly}, {QStringLiteral("LT"), unCheckBmth},   {QStringLiteral("LF"), unCheckBmth},
    };
    const auto it = routes.constFind(p);
    if (it == routes.constEnd())
        return false;
    it.value()(djh);
    return true;
}

} // namespace velko
