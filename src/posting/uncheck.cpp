#include "posting/uncheck.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/rights.h"
#include "platform/prompt.h"
#include "posting/ledger.h"
#include "posting/stockcheck.h"
#include "posting/vouchers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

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
    QString gSn, ckSn, kdrq, fdmc;
    double sl = 0, dj = 0, zje = 0;
    qint64 id2 = 0;
    double q = 0;                 // quantity on hand moved (received / shipped quantity)
    double bookSl = 0, bookZsl = 0; // stocktake: book quantities recorded on the line
};

QVector<LedgerRow> readRows(const QString& sql, const QString& djh, const QString& qField = {})
{
    QSqlQuery qr(mainDb());
    qr.setForwardOnly(true);
    if (!qr.prepare(sql))
        throw DbError(QStringLiteral("un-approval: ") + qr.lastError().text());
    qr.addBindValue(djh);
    if (!qr.exec())
        throw DbError(QStringLiteral("un-approval: ") + qr.lastError().text());
    const QSqlRecord rec = qr.record();
    auto has = [&](const char* f) { return rec.indexOf(QLatin1String(f)) >= 0; };
    QVector<LedgerRow> rows;
    while (qr.next()) {
        LedgerRow r;
        r.id = qr.value(QStringLiteral("id")).toLongLong();
        r.gSn = qr.value(QStringLiteral("g_sn")).toString();
        r.ckSn = qr.value(QStringLiteral("ck_sn")).toString();
        r.sl = qr.value(QStringLiteral("gl_sl")).toDouble();
        if (has("gl_dj")) r.dj = qr.value(QStringLiteral("gl_dj")).toDouble();
        if (has("gl_zje")) r.zje = qr.value(QStringLiteral("gl_zje")).toDouble();
        if (has("gl_kdrq")) r.kdrq = qr.value(QStringLiteral("gl_kdrq")).toString();
        if (has("gl_fdmc")) r.fdmc = qr.value(QStringLiteral("gl_fdmc")).toString();
        if (has("id2")) r.id2 = qr.value(QStringLiteral("id2")).toLongLong();
        if (has("book_sl")) r.bookSl = qr.value(QStringLiteral("book_sl")).toDouble();
        if (has("book_zsl")) r.bookZsl = qr.value(QStringLiteral("book_zsl")).toDouble();
        r.q = qField.isEmpty() ? r.sl : qr.value(qField).toDouble();
        rows.append(r);
    }
    return rows;
}

QVector<LedgerRow> allRows(const QString& djh, bool skipPseudo)
{
    return readRows(QStringLiteral("select * from jxc_goodslist where gl_djh=?")
                        + (skipPseudo ? QStringLiteral(" and g_sn<>'00000000'") : QString())
                        + QStringLiteral(" order by id"),
                    djh);
}

// Re-costing: stock out again, re-walk, goods total and warehouse-weighted cost.
void reverseRecost(const LedgerRow& r, double q, int cgplDelta)
{
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)-(?),kc_zsl=coalesce(kc_zsl,0)-(?)"
                           " where ck_sn=? and g_sn=?"),
            {q, r.sl, r.ckSn, r.gSn});
    updateGlistPjjj(r.id, QStringLiteral("1"));
    QString cost = getSqlValue(
        QStringLiteral("select case when sum(kc_zsl)<>0 then abs(roundrule(sum(kc_cbj*kc_zsl)/sum(kc_zsl),%1))"
                       " else -1 end from jxc_kcsp where g_sn=?")
            .arg(gCsXsws),
        {r.gSn});
    if (cost.isEmpty())
        cost = QStringLiteral("0");
    const double pj = textNum(cost) == -1 ? r.dj : textNum(cost);
    QString cgpl;
    if (cgplDelta < 0)
        cgpl = QStringLiteral(",g_cgpl=coalesce(g_cgpl,0)-1");
    else if (cgplDelta > 0)
        cgpl = QStringLiteral(",g_cgpl=coalesce(g_cgpl,0)+1");
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-(?)") + cgpl
                + QStringLiteral(",g_pjjj=? where g_sn=?"),
            {q, pj, r.gSn});
    execSql(QStringLiteral("update jxc_goods set g_pjjj=? where g_pjjj<0 and g_sn=?"), {r.dj, r.gSn});
}

// Sales: the goods come back into stock and off the sold quantity.
void reverseSales(const LedgerRow& r, double q, bool xspl)
{
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+(?)")
                + (xspl ? QStringLiteral(",g_xspl=coalesce(g_xspl,0)-1") : QString())
                + QStringLiteral(" where g_sn=?"),
            {q, r.gSn});
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+(?),kc_zsl=coalesce(kc_zsl,0)+(?),"
                           "kc_xssl=coalesce(kc_xssl,0)-(?) where ck_sn=? and g_sn=?"),
            {q, r.sl, r.sl, r.ckSn, r.gSn});
    updateGlistPjjj(r.id, QStringLiteral("1"));
}

// Plain: stock (and the goods total) move back by the row's quantity;
// sign -1 for inbound kinds, +1 for outbound ones.
void reversePlain(const LedgerRow& r, int sign, bool goods)
{
    const double d = sign * r.sl;
    updateGlistPjjj(r.id, QStringLiteral("1"));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+(?),kc_zsl=coalesce(kc_zsl,0)+(?)"
                           " where ck_sn=? and g_sn=?"),
            {d, d, r.ckSn, r.gSn});
    if (goods)
        execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+(?) where g_sn=?"), {d, r.gSn});
}

QString likeNumber(const QString& djh)
{
    return QLatin1Char('%') + djh + QLatin1Char('%');
}

// The shared frame of one un-approval run: the checks and questions come
// first and write nothing; the writes follow in one transaction.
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

    // Step 1.
    bool right()
    {
        if (checkRight(QLatin1String(m_k.group), m_k.position))
            return true;
        prompt().information(kCaptionSystem, QStringLiteral("您没有取消审核") + QString::fromUtf8(m_k.name)
                                                 + QStringLiteral("的权限！"));
        return false;
    }

    // The approved head; without one there is nothing to un-approve (and
    // the pending copy must not be taken for a twin and deleted).
    bool approvedHead()
    {
        m_head.open(QStringLiteral("select * from %1 where %2=1 and gl_djh=? order by id")
                        .arg(headTable(), status()),
                    {m_djh});
        if (m_head.isEmpty()) {
            prompt().information(kCaptionSystem,
                                 QStringLiteral("单据") + m_djh + QStringLiteral("不是已审核的单据，不能取消审核！"));
            return false;
        }
        if (*m_k.dateCol)
            m_date = m_head.text(QLatin1String(m_k.dateCol));
        if (m_head.hasField(QStringLiteral("ck_sn")))
            m_ck = m_head.text(QStringLiteral("ck_sn"));
        if (*m_k.partyCol)
            m_party = m_head.text(QLatin1String(m_k.partyCol));
        m_approver = m_head.text(QLatin1String(m_k.checker));
        return true;
    }

    // Step 2: stock-in (receipt) or stock-out (sale) document lines.
    bool noInOutDocs(bool receipt)
    {
        const QString found = receipt
            ? getSqlValue(QStringLiteral("select gl_djh from jxc_rksp where gl_djh=? limit 1"), {m_djh})
            : getSqlValue(QStringLiteral("select gl_djh2 from jxc_cksp where gl_djh2=? limit 1"), {m_djh});
        if (found.isEmpty())
            return true;
        const QString what = receipt ? QStringLiteral("入库") : QStringLiteral("出库");
        prompt().information(kCaptionSystem, QStringLiteral("该单据") + m_djh + QStringLiteral("已有") + what
                                                 + QStringLiteral("信息，不能取消审核！") + QStringLiteral("\r\n\r\n")
                                                 + QStringLiteral("请在商品") + what
                                                 + QStringLiteral("单中删除该单据的所有信息，")
                                                 + QStringLiteral("\r\n\r\n") + QStringLiteral("然后再取消审核！"));
        return false;
    }

    // Receipt and payment vouchers raised against the document are other
    // people's records: un-approval refuses rather than delete them. The
    // header-change dialog keeps them instead (see money deletes).
    bool noVouchers()
    {
        if (jthcx())
            return true;
        QStringList numbers;
        QSqlQuery q(mainDb());
        q.prepare(QStringLiteral("select distinct gl_djh from jxc_ysyfk_dj where gl_djh2=? and gl_djh<>? order by gl_djh"));
        q.addBindValue(m_djh);
        q.addBindValue(m_djh);
        if (!q.exec())
            throw DbError(QStringLiteral("un-approval: ") + q.lastError().text());
        while (q.next())
            numbers << q.value(0).toString();
        if (numbers.isEmpty())
            return true;
        prompt().information(kCaptionSystem, QStringLiteral("单据") + m_djh + QStringLiteral("已有收付款单：")
                                                 + numbers.join(QStringLiteral("、"))
                                                 + QStringLiteral("，不能取消审核！") + QStringLiteral("\r\n\r\n")
                                                 + QStringLiteral("请先删除这些收付款单，然后再取消审核！"));
        return false;
    }

    // Step 4.
    bool approverOk()
    {
        if (gRoleSn == kAdminRole || m_approver == gOperatorName)
            return true;
        if (checkAdminRight(QLatin1String(m_k.group), m_k.approverPosition, m_approver))
            return true;
        prompt().information(kCaptionSystem, QStringLiteral("单据：") + m_djh + QStringLiteral("，的审核人：")
                                                 + m_approver + QStringLiteral("\r\n\r\n")
                                                 + QStringLiteral("不允许其他人取消审核！"));
        return false;
    }

    // Step 5.
    bool canUnCheck()
    {
        const QString answer = canUnCheckDj(m_djh);
        if (answer == QLatin1String("ok"))
            return true;
        prompt().information(kCaptionSystem, answer);
        return false;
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
    // a refusal otherwise.
    static bool stockOk(const QString& msg)
    {
        if (msg.isEmpty())
            return true;
        if (isParaOn(gCsKc))
            return prompt().question(kCaptionRemind, msg);
        prompt().information(kCaptionSystem, msg);
        return false;
    }

    // Writes, in the order of the frame.
    void log() { writeLog(QString::fromUtf8(m_k.log) + m_djh); }
    void readCashAccount()
    {
        m_account = getSqlValue(QStringLiteral("select xj_kmmc from jxc_xjyh where gl_djh=?"), {m_djh});
    }
    void deleteTwin()
    {
        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=?").arg(headTable(), status()), {m_djh});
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
        if (keep)
            execSql(QStringLiteral("delete from jxc_xjyh where (gl_djh=? or xj_note like ?) and gl_djh not in ") + vouchers,
                    {m_djh, likeNumber(m_djh), m_djh, m_djh});
        else
            execSql(QStringLiteral("delete from jxc_xjyh where gl_djh=? or xj_note like ?"), {m_djh, likeNumber(m_djh)});
        if (yyfyById)
            deleteYyfy(false);
        if (keep)
            execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=? or (gl_djh2=? and gl_djh not in ")
                        + vouchers + QStringLiteral(")"),
                    {m_djh, m_djh, m_djh, m_djh});
        else
            execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=? or gl_djh2=?"), {m_djh, m_djh});
        updateLjje(m_party, partyKind, m_date);
        if (keep)
            execSql(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=?"), {m_djh});
        else
            execSql(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=? or gl_djh2=?"), {m_djh, m_djh});
        execSql(QStringLiteral("delete from jxc_fpdjb where gl_djh=?"), {m_djh});
        updateFpLjje(m_party, partyKind, m_date);
    }

    void rechainCash()
    {
        if (!m_account.isEmpty())
            updateXjLjje(m_account, m_date);
    }

    void done() { gUnChkResult = QStringLiteral("ok"); }

private:
    QString m_djh;
    const Kind& m_k;
    DataSet m_head;
    QString m_date, m_ck, m_party, m_approver, m_account;
};

// The checks every approver-checked kind (CJ CT XS XT XH) runs before it asks.
bool purchaseSalesChecks(Run& r, bool skipRight, int inOut /* 0 none, 1 receipt, 2 sale */, bool vouchers)
{
    if (!skipRight && !r.right())
        return false;
    if (!r.approvedHead())
        return false;
    if (inOut && !r.noInOutDocs(inOut == 1))
        return false;
    if (vouchers && !r.noVouchers())
        return false;
    return r.approverOk() && r.canUnCheck();
}

// Kinds without approver: right, approved head, canUnCheckDj.
bool stockChecks(Run& r)
{
    return r.right() && r.approvedHead() && r.canUnCheck();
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
    const QString sel = receipt
        ? QStringLiteral("select a.id2,c.jh_sl from jxc_cgsp a,jxc_jhsp c where a.id2=c.id3 and a.g_sn=c.g_sn"
                         " and c.gl_djh=? order by a.id")
        : QStringLiteral("select a.id2,c.ls_sl from jxc_xssp a,jxc_lsxssp c where a.id2=c.id3 and a.g_sn=c.g_sn"
                         " and c.gl_djh=? order by a.id");
    QSqlQuery q(mainDb());
    q.prepare(sel);
    q.addBindValue(djh);
    if (!q.exec())
        throw DbError(QStringLiteral("un-approval: ") + q.lastError().text());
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

// Stocktake, both windows.
void unCheckStocktake(const QString& djh, bool fromLedger)
{
    Run r(djh, kPd);
    if (!r.right() || !r.approvedHead())
        return;
    if (!r.ask(QStringLiteral("您的操作将取消当前的单据，确认吗？")))
        return;
    const QString pdRq = r.head().text(QStringLiteral("pd_rq"));
    const QString ck = r.ck();
    QString last = getSqlValue(QStringLiteral("select id from jxc_goodslist where gl_djh=? order by id desc limit 1"), {djh});
    if (last.isEmpty())
        last = QStringLiteral("0");
    const QString later = getSqlValue(
        QStringLiteral("select gl_djh from jxc_goodslist where ck_sn=? and gl_kdrq>=? and id>? and g_sn in"
                       " (select distinct g_sn from jxc_kcpdsp where gl_djh=?) order by id limit 1"),
        {ck, pdRq, last.toLongLong(), djh});
    if (!later.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("在【") + pdRq + QStringLiteral("】日期之后盘点商品已发生业务，")
                                                 + QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + later
                                                 + QStringLiteral("】，") + QStringLiteral("\r\n\r\n")
                                                 + QStringLiteral("该盘点单 ") + djh + QStringLiteral(" 不能撤销！"));
        return;
    }
    const bool fifo = fromLedger && gCsCs032 == QLatin1String("1");
    Transaction tx;
    r.deleteTwin();
    const auto rows = readRows(
        QStringLiteral("select a.id,a.g_sn,a.ck_sn,a.gl_sl,a.gl_dj,a.gl_zje,a.gl_kdrq,a.id2,"
                       "b.kc_sl as book_sl,b.kc_zsl as book_zsl from jxc_goodslist a,jxc_kcpdsp b"
                       " where a.gl_djh=b.gl_djh and a.id2=b.id2 and a.gl_djh=? order by a.id"),
        djh);
    for (const auto& row : rows) {
        if (fifo)
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)-(?),kc_zsl=coalesce(kc_zsl,0)-(?)"
                                   " where g_sn=? and ck_sn=?"),
                    {row.sl, row.sl, row.gSn, ck});
        else
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=?,kc_zsl=? where g_sn=? and ck_sn=?"),
                    {row.bookSl, row.bookZsl, row.gSn, row.ckSn});
        execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-(?) where g_sn=?"), {row.sl, row.gSn});
        if (!fromLedger)
            execSql(QStringLiteral("update jxc_kcjs set js_sl=coalesce(js_sl,0)-(?),js_zje=coalesce(js_zje,0)-(?)"
                                   " where js_rq=? and ck_sn=?"),
                    {row.sl, row.zje, row.kdrq.left(7), row.ckSn});
        updateGlistPjjj(row.id, QStringLiteral("1"));
    }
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
    tx.commit();
    r.done();
}

// Loss, gain, lending, split, bundle: right, canUnCheckDj, question, then writes.
template <typename Walk>
void unCheckSimple(const QString& djh, const Kind& k, Walk walk, bool yyfy, const QString& stockPrefix = {})
{
    Run r(djh, k);
    if (!stockChecks(r) || !r.ask())
        return;
    if (!stockPrefix.isEmpty() && !Run::stockOk(checkKcPcSl(djh, r.ck(), stockPrefix)))
        return;
    Transaction tx;
    r.deleteTwin();
    r.log();
    walk(r);
    r.resetHead();
    r.deleteLedger();
    if (yyfy)
        r.deleteYyfy(true);
    tx.commit();
    r.done();
}

} // namespace

void unCheckCgjh(const QString& djh)
{
    Run r(djh, kCj);
    if (!purchaseSalesChecks(r, false, 1, true) || !r.ask())
        return;
    if (!Run::stockOk(checkKcSl(djh, r.ck(), QStringLiteral("CJ"))))
        return;
    Transaction tx;
    r.log();
    r.readCashAccount();
    r.deleteTwin();
    const auto rows = readRows(
        QStringLiteral("select a.*,case when b.jh_rksl=0 then b.jh_rksl else b.jh_zsl end as q_rk"
                       " from jxc_goodslist a,jxc_jhsp b where a.gl_djh=b.gl_djh and a.id2=b.id2 and a.g_sn=b.g_sn"
                       " and a.g_sn<>'00000000' and a.gl_djh=? order by a.id"),
        djh, QStringLiteral("q_rk"));
    for (const auto& row : rows)
        reverseRecost(row, row.q, -1);
    if (!r.jthcx())
        r.resetHead(QStringLiteral("j_hkje=0,"));
    r.deleteLedger();
    r.deleteMoney(QStringLiteral("ghs"), true);
    if (isParaOn(gCsCs007))
        reverseOrderLinks(djh, true);
    initYhspKcsp(r.date().left(7));
    r.rechainCash();
    tx.commit();
    r.done();
}

void unCheckCgth(const QString& djh)
{
    Run r(djh, kCt);
    // The header-change dialog rewrites a return it was allowed to open.
    if (!purchaseSalesChecks(r, r.jthcx(), 0, true) || !r.ask())
        return;
    Transaction tx;
    r.log();
    r.readCashAccount();
    r.deleteTwin();
    for (const auto& row : allRows(djh, true))
        reverseRecost(row, row.sl, +1);
    if (!r.jthcx())
        r.resetHead(QStringLiteral("th_hkje=0,"));
    r.deleteLedger();
    r.deleteMoney(QStringLiteral("ghs"));
    initYhspKcsp(r.date().left(7));
    r.rechainCash();
    tx.commit();
    r.done();
}

void unCheckSpxs(const QString& djh)
{
    Run r(djh, kXs);
    if (!purchaseSalesChecks(r, false, 2, true) || !r.ask())
        return;
    Transaction tx;
    r.log();
    r.readCashAccount();
    r.deleteTwin();
    const auto rows = readRows(
        QStringLiteral("select distinct a.id,a.gl_sl,a.g_sn,a.g_name,a.ck_sn,a.gl_dj,"
                       "case when b.ls_cksl=0 then b.ls_cksl else b.ls_zsl end as q_ck"
                       " from jxc_goodslist a,jxc_lsxssp b where a.gl_djh=b.gl_djh and a.id2=b.id2"
                       " and a.g_sn<>'00000000' and a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
        djh, QStringLiteral("q_ck"));
    for (const auto& row : rows)
        reverseSales(row, row.q, true);
    reverseMembers(djh, true);
    if (!r.jthcx())
        r.resetHead(QStringLiteral("ls_dhbz=0,ls_hkje=0,"));
    execSql(QStringLiteral("delete from jxc_yyfy where fy_note like ?"), {likeNumber(djh)});
    r.deleteLedger();
    r.deleteMoney(QStringLiteral("kh"));
    if (isParaOn(gCsCs008))
        reverseOrderLinks(djh, false);
    initYhspKcsp(r.date().left(7));
    r.rechainCash();
    tx.commit();
    r.done();
}

void unCheckXsth(const QString& djh)
{
    Run r(djh, kXt);
    if (!purchaseSalesChecks(r, false, 0, true) || !r.ask())
        return;
    if (!Run::stockOk(checkKcSl(djh, r.ck(), QStringLiteral("XT"))))
        return;
    Transaction tx;
    r.log();
    r.readCashAccount();
    r.deleteTwin();
    // The approval counted the return as a sale of the goods; so does its reversal.
    for (const auto& row : allRows(djh, true))
        reverseSales(row, row.sl, true);
    reverseMembers(djh, false);
    if (!r.jthcx())
        r.resetHead(QStringLiteral("th_qk=0,th_hkje=0,"));
    r.deleteLedger();
    r.deleteMoney(QStringLiteral("kh"));
    initYhspKcsp(r.date().left(7));
    r.rechainCash();
    tx.commit();
    r.done();
}

void unCheckXshh(const QString& djh)
{
    Run r(djh, kXh);
    if (!purchaseSalesChecks(r, false, 0, false) || !r.ask())
        return;
    Transaction tx;
    r.log();
    r.readCashAccount();
    r.deleteTwin();
    for (const auto& row : allRows(djh, true))
        reverseSales(row, row.sl, true);
    r.resetHead();
    r.deleteLedger();
    // The sale generated under the exchange's number goes with it.
    execSql(QStringLiteral("delete from jxc_lsxsd where gl_djh=?"), {djh});
    execSql(QStringLiteral("delete from jxc_lsxssp where gl_djh=?"), {djh});
    execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {djh});
    updateLjje(r.party(), QStringLiteral("kh"), r.date());
    execSql(QStringLiteral("delete from jxc_xjyh where gl_djh=?"), {djh});
    r.rechainCash();
    tx.commit();
    r.done();
}

void unCheckKcdb(const QString& djh)
{
    Run r(djh, kDb);
    if (!stockChecks(r) || !r.ask())
        return;
    if (!Run::stockOk(checkKcSl(djh, r.head().text(QStringLiteral("ck_in")), QStringLiteral("DB"))))
        return;
    Transaction tx;
    r.log();
    r.deleteTwin();
    // Both rows of each line; the goods total does not change.
    for (const auto& row : allRows(djh, false))
        reversePlain(row, -1, false);
    r.resetHead();
    r.deleteLedger();
    tx.commit();
    r.done();
}

void unCheckKcpd(const QString& djh)
{
    unCheckStocktake(djh, false);
}

void unCheckKcpdPc(const QString& djh)
{
    unCheckStocktake(djh, true);
}

void unCheckSpcf(const QString& djh)
{
    unCheckSimple(djh, kCf, [&](Run&) {
        for (const auto& row : allRows(djh, false)) {
            if (row.sl > 0)
                reverseRecost(row, row.sl, 0); // the product comes out again
            else
                reversePlain(row, -1, true); // the components go back in
        }
    }, true);
}

void unCheckSpkb(const QString& djh)
{
    unCheckSimple(djh, kKb, [&](Run&) {
        for (const auto& row : allRows(djh, false))
            reverseRecost(row, row.sl, 0);
    }, true);
}

void unCheckBs(const QString& djh)
{
    unCheckSimple(djh, kBs, [&](Run&) {
        for (const auto& row : allRows(djh, false))
            reversePlain(row, -1, true);
    }, true);
}

void unCheckBy(const QString& djh)
{
    unCheckSimple(djh, kBy, [&](Run&) {
        for (const auto& row : allRows(djh, false))
            reversePlain(row, -1, true);
    }, true, QStringLiteral("BY"));
}

void unCheckKhjh(const QString& djh)
{
    unCheckSimple(djh, kJh, [&](Run&) {
        for (const auto& row : allRows(djh, false))
            reversePlain(row, +1, true);
    }, false);
}

void unCheckKhhh(const QString& djh)
{
    Run r(djh, kHh);
    if (!stockChecks(r) || !r.ask())
        return;
    Transaction tx;
    r.deleteTwin();
    r.log();
    for (const auto& row : allRows(djh, false)) {
        reversePlain(row, -1, true);
        const QString col = row.fdmc == QLatin1String("hh") ? QStringLiteral("jh_hhsl")
                          : row.fdmc == QLatin1String("xs") ? QStringLiteral("jh_xssl")
                                                            : QString();
        if (col.isEmpty())
            continue;
        execSql(QStringLiteral("update jxc_khjhsp set %1=coalesce(%1,0)-(?) where id=?").arg(col), {row.sl, row.id2});
        execSql(QStringLiteral("update jxc_khjhsp set %1=0 where %1<0 and id=?").arg(col), {row.id2});
    }
    r.deleteLedger();
    // A return of lent goods is not kept pending: it is removed.
    execSql(QStringLiteral("delete from jxc_khjh where gl_djh=?"), {djh});
    execSql(QStringLiteral("delete from jxc_khjhsp where gl_djh=?"), {djh});
    r.deleteYyfy(false);
    tx.commit();
    r.done();
}

namespace {
// Production receipts and returns share their reversal; only a receipt must
// find its goods still in stock before they leave again.
void unCheckProduction(const QString& djh, const Kind& kind, bool checkStock)
{
    Run r(djh, kind);
    if (!stockChecks(r))
        return;
    if (checkStock && !Run::stockOk(checkKcSl(djh, r.ck(), QStringLiteral("SC"))))
        return;
    if (!r.ask())
        return;
    Transaction tx;
    r.deleteTwin();
    r.log();
    for (const auto& row : allRows(djh, false))
        reverseRecost(row, row.sl, 0);
    r.resetHead();
    r.deleteLedger();
    initYhspKcsp(r.date().left(7));
    tx.commit();
    r.done();
}
} // namespace

void unCheckScrk(const QString& djh) { unCheckProduction(djh, kSc, true); }

void unCheckSctk(const QString& djh) { unCheckProduction(djh, kSt, false); }

void unCheckBmly(const QString& djh)
{
    Run r(djh, kLy);
    if (!stockChecks(r) || !r.ask())
        return;
    Transaction tx;
    r.deleteTwin();
    r.log();
    for (const auto& row : allRows(djh, false))
        reversePlain(row, +1, true);
    initYhspKcsp(r.date().left(7));
    r.resetHead();
    r.deleteLedger();
    r.deleteYyfy(true);
    tx.commit();
    r.done();
}

void unCheckBmth(const QString& djh)
{
    Run r(djh, kLt);
    if (!stockChecks(r))
        return;
    // A scrap report (LF) moved no stock, so there is nothing to take out again.
    const bool scrap = djh.startsWith(QLatin1String("LF"), Qt::CaseInsensitive);
    if (!scrap && !Run::stockOk(checkKcSl(djh, r.ck(), QStringLiteral("LT"))))
        return;
    if (!r.ask())
        return;
    Transaction tx;
    r.deleteTwin();
    r.log();
    for (const auto& row : allRows(djh, false)) {
        reversePlain(row, +1, true);
        if (!scrap)
            execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=coalesce(ly_hhsl,0)+(?) where id=?"), {row.sl, row.id2});
    }
    initYhspKcsp(r.date().left(7));
    r.resetHead();
    r.deleteLedger();
    r.deleteYyfy(true);
    tx.commit();
    r.done();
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
