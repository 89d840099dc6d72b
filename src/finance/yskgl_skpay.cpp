/*
 * Records a receipt or payment against one trade document and reads that document for display. The
 * first two characters of the number pick the table and column names through paidDocTable, so one
 * body of SQL serves sales, purchases and both kinds of return. payDocument makes its refusals
 * that need no transaction first, then reads the document again inside the transaction, so the
 * party and note it writes from are current. The number and party are kept outside the try block
 * because the lost-connection branch needs them to look the voucher up.
 */
#include "finance/yskgl_skpay.h"

#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/safestr.h"
#include "finance/ysyfdj.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "posting/vouchers.h"
#include "platform/textcut.h"

namespace velko::fin {

PayDocument readPayDocument(bool customer, const QString& djh)
{
    PayDocument d;
    const PaidDocTable* t = paidDocTable(djh);
    // A number from the other side counts as not found: a purchase number asked for with customer
    // true stops here, before any SQL runs.
    if (!t || t->customer != customer)
        return d;
    const PartySide& p = partySide(customer);
    // Returns have no discount column, so a literal 0 takes its place and the value positions read
    // below stay the same for all four tables.
    const QString yh = t->yh.isEmpty() ? QStringLiteral("0") : QStringLiteral("a.") + t->yh;
    // The first arg call fills %1 to %9 in one pass and the second fills %10 and %11, so the order
    // of the names matters.
    QSqlQuery q = prepareSql(QStringLiteral("select a.%1,b.%2,c.u_name,a.%3,a.%4,a.%5,%6,a.%7,a.%8 from %9 a,%10 b,"
                                            "jxc_user c where a.%1=b.%11 and a.u_sn=c.u_sn and a.gl_djh=?")
                                 .arg(t->party, p.name, t->kmmc, t->yf, t->sf, yh, t->hk, t->note, t->table)
                                 .arg(p.table, p.sn));
    execPrepared(q, {djh});
    if (!q.next())
        return d;
    d.found = true;
    d.table = t;
    d.djh = djh;
    d.party = variantText(q.value(0));
    d.partyName = variantText(q.value(1));
    d.uName = variantText(q.value(2));
    d.account = variantText(q.value(3));
    d.yf = q.value(4).toDouble();
    d.sf = q.value(5).toDouble();
    d.yh = q.value(6).toDouble();
    d.hk = q.value(7).toDouble();
    d.note = variantText(q.value(8));
    return d;
}

QString payDocument(bool customer, const PayInput& in)
{
    const VoucherKind& k = voucherKind(customer ? VoucherType::SK : VoucherType::FK);
    if (!amountsInRange({in.amount}))
        return {};
    if (!voucherEntryOk(k, in.amount, in.uSn, in.account))
        return {};
    const PaidDocTable* t = paidDocTable(in.djh);
    if (!t || t->customer != customer)
        return {};
    const QString word = customer ? QStringLiteral("收款") : QStringLiteral("付款");
    const QString note = getSafeStr(in.note.trimmed());
    const QString date = in.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                         now().toString(QStringLiteral("HH:mm"));

    QString djh;
    QString party;
    try {
        Transaction tx;
        // Read after the transaction opens; leaving by the return below writes nothing.
        const PayDocument doc = readPayDocument(customer, in.djh);
        if (!doc.found)
            return {};
        party = doc.party;
        // The lock must come before the number is picked, so that two saves do not settle on the
        // same next number.
        lockDocumentNumbers(k.djlx);
        djh = getNewDjhByDate(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh"), k.djlx, date);
        // gl_djh2 carries the paid document's number; deleteVoucher follows it to take the amount
        // off again.
        execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,gl_djh2,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_sfje,"
                               "k_yfje,k_yhje,k_qcje,k_ljje,k_mlje,k_flag,k_fkfs,u_sn,a_name,k_note,k_check,k_checker,"
                               "k_chkrq) values (?,?,?,?,?,?,?,?,0,0,0,0,0,-1,?,?,?,?,0,'','')"),
                {djh, in.djh, date, doc.party, k.party->type, k.djlx,
                 customer ? QStringLiteral("单据收款") : QStringLiteral("单据付款"), in.amount, in.account.trimmed(),
                 in.uSn, gOperatorName,
                 QStringLiteral("单据【") + in.djh + QStringLiteral("】") + word + QLatin1Char(' ') + note});
        writeLog(k.logAdd + doc.partyName + QStringLiteral("，金额：") + numText(in.amount));
        if (isParaOn(gCsShdj))
            checkVoucher(k, djh);
        // The line goes onto the note as it stands now, not as the dialog read it.
        const QString newNote = cutText(doc.note + QStringLiteral("  ") + word + QLatin1Char(':') + djh +
                                            QStringLiteral("金额:") + numText(in.amount) + QStringLiteral("，") + word +
                                            QStringLiteral("日期：") + date + QLatin1Char(' ') + note,
                                        200);
        // The sum is made in the database and an unset paid-back amount counts as 0: unset plus 50
        // gives 50, 30 plus 50 gives 80.
        execSql(QStringLiteral("update %1 set %2=coalesce(%2,0)+?,%3=? where gl_djh=?").arg(t->table, t->hk, t->note),
                {in.amount, newNote, in.djh});
        tx.commit();
    } catch (const DbConnectionLost& e) {
        // When the outcome is certain the error goes on to the caller; only an unknown outcome is
        // worth asking the books about.
        if (!e.outcomeUnknown())
            throw;
        // The voucher, the paid-back amount and the note went in together: the voucher tells.
        return voucherSavedAfterLostCommit(k, QStringLiteral("单据") + in.djh + word, djh, party,
                                           QStringLiteral("重新") + word, e)
            ? djh
            : QString();
    }
    return djh;
}

} // namespace velko::fin
