/*
 * Carries receivable, payable, receipt and payment vouchers through their life in jxc_ysyfk_dj:
 * listing, saving, approving, unapproving, deleting and printing. VoucherKind decides the path:
 * money kinds keep their amount in k_sfje and are posted by postYskSk or postYfkFk, the others
 * keep it in k_yfje and are posted here. The state is k_check, where 0 or NULL means pending;
 * edits and deletes touch only pending rows, and approval is what creates ledger rows. These
 * changes put the state into the condition of the update or delete and take zero rows changed as a
 * refusal.
 */
#include "finance/ysyfdj.h"

#include "core/combo.h"
#include "core/dbtx.h"
#include "core/dxje.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/doclists.h"
#include "platform/clock.h"
#include "platform/formatfloat.h"
#include "platform/prompt.h"
#include "posting/postdoc.h"
#include "posting/postonce.h"
#include "posting/vouchers.h"
#include "platform/textcut.h"

#include <QSqlRecord>

namespace velko::fin {

namespace {

// The chosen date with the time of saving, as vouchers store it.
QString stampOf(const QDate& d) { return dayText(d) + QLatin1Char(' ') + now().toString(QStringLiteral("HH:mm")); }

// The party source of the list: with the warehouse binding only the parties
// of the operator's warehouses (one "?" for the operator's code).
QString partySource(const PartySide& p, SqlParams& params)
{
    // Appends its value as it returns its text, so it must be called at the point where that text
    // is placed, ahead of the values of the where clause. Unlike a bare table name the text
    // already ends in the alias c. The distinct keeps a party of several warehouses from doubling
    // every voucher in the list.
    if (!warehouseBindingOn())
        return p.table + QStringLiteral(" c ");
    params << QStringLiteral("%") + gOperatorSn + QStringLiteral("%");
    return QStringLiteral("(select distinct m.* from %1 m,jxc_ckxx n where (m.ck_sn=n.ck_sn or m.ck_sn='-1') and "
                          "m.%2=0 and n.ck_asn like ?) c ")
        .arg(p.table, p.forbid);
}

struct VoucherRow {
    bool found = false;
    QString party, partyName, date, account, djh2;
    double yf = 0, sf = 0;
    bool approved = false;
};

// The party is joined with a left join, so a voucher whose party record is gone is still found,
// only without a name. Deleting and the check after a lost connection rely on found meaning that
// the voucher row exists.
VoucherRow readVoucher(const VoucherKind& k, const QString& djh)
{
    const PartySide& p = *k.party;
    QSqlQuery q = prepareSql(QStringLiteral("select a.k_ghskh,c.%1,a.k_rq,a.k_fkfs,a.gl_djh2,a.k_yfje,a.k_sfje,a.k_check "
                                            "from jxc_ysyfk_dj a left join %2 c on a.k_ghskh=c.%3 where a.gl_djh=?")
                                 .arg(p.name, p.table, p.sn));
    execPrepared(q, {djh});
    VoucherRow v;
    if (!q.next())
        return v;
    v.found = true;
    v.party = variantText(q.value(0));
    v.partyName = variantText(q.value(1));
    v.date = variantText(q.value(2));
    v.account = variantText(q.value(3));
    v.djh2 = variantText(q.value(4));
    v.yf = q.value(5).toDouble();
    v.sf = q.value(6).toDouble();
    // The flag may come back as a number or as the text "true"; that text converts to 0, so it
    // needs its own test.
    v.approved = q.value(7).toInt() != 0 || q.value(7).toString() == QLatin1String("true");
    return v;
}

// Only one of the two amounts is filled for a given kind; saveVoucher writes 0 into the other.
double amountOf(const VoucherKind& k, const VoucherRow& v) { return k.money ? v.sf : v.yf; }

// Approval of a receivable or payable voucher, inside the caller's transaction.
bool postYsYf(const VoucherKind& k, const QString& djh)
{
    // This update claims the voucher. If it is approved already, gone or of another kind, no row
    // changes and nothing is posted, so the same voucher cannot enter the ledger twice.
    if (execSqlRows(QStringLiteral("update jxc_ysyfk_dj set k_check=1,k_checker=?,k_chkrq=? where gl_djh=? and "
                                   "k_djlx=? and (k_check=0 or k_check is null)"),
                    {gOperatorName, dayText(today()), djh, k.djlx})
        == 0)
        return false;
    const VoucherRow v = readVoucher(k, djh);
    // Taken at the voucher's date and before the insert, because a voucher may be dated earlier
    // than rows already in the ledger. With 500 before it and 300 due, the new row gets a running
    // balance of 800.
    const double before = textNum(getLjjeAt(v.party, k.party->type, QStringLiteral("0"), v.date));
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,"
                           "k_djlx,k_djtxt,k_note,k_flag,gl_djh2,k_ljje,k_rq,gl_djh) "
                           "select k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_type,k_djlx,k_djtxt,"
                           "k_note,k_flag,'',?,k_rq,gl_djh from jxc_ysyfk_dj where gl_djh=?"),
            {before + v.yf, djh});
    // Must follow the insert: rows dated after the voucher were chained without it and need its
    // amount as well.
    shiftLjje(v.party, k.party->type, v.date, v.date);
    writeLog(k.logCheck + v.partyName + QStringLiteral("，金额：") + numText(v.yf));
    return true;
}

// The approval flag of every voucher kind.
const ApprovalFlag kVoucherFlag{QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("k_check")};

bool unCheckVoucherOnce(const VoucherKind& k, const QString& djh)
{
    Transaction tx;
    // Resetting the flag first makes a second call find no row and stop, before anything is
    // deleted.
    if (execSqlRows(QStringLiteral("update jxc_ysyfk_dj set k_check=0,k_checker='',k_chkrq='' where gl_djh=? and "
                                   "k_check<>0"),
                    {djh})
        == 0)
        return false;
    // The voucher itself stays in jxc_ysyfk_dj, so its name and amounts can still be read for the
    // log.
    const VoucherRow v = readVoucher(k, djh);
    if (k.money) {
        // The later balances of the party and the account move by the voucher's rows.
        deletePartyRows(QStringLiteral("gl_djh=? or gl_djh2=?"), {djh, djh});
        deleteCashRows(QStringLiteral("gl_djh=?"), {djh});
        // Rows are found by the voucher's number in gl_djh2, and the fixed g_sn limits the delete
        // to that one kind of line.
        execSql(QStringLiteral("delete from jxc_goodslist where gl_djh2=? and g_sn='00000000'"), {djh});
        if (k.party->customer)
            writeLog(k.logUnCheck + djh + QStringLiteral("，客户：") + v.partyName + QStringLiteral("，金额：")
                     + numText(v.sf));
        else
            writeLog(k.logUnCheck + v.partyName + QStringLiteral("，金额：") + numText(v.sf));
    } else {
        // postYsYf writes one ledger row under the voucher's own number and no cash row, so this
        // is all there is to take back.
        deletePartyRows(QStringLiteral("gl_djh=?"), {djh});
        writeLog(k.logUnCheck + v.partyName + QStringLiteral("，金额：") + numText(v.yf));
    }
    tx.commit();
    return true;
}

} // namespace

// Text and values grow together in the same order: warehouse operator, kind, dates, party, key. A
// new condition must append its value at the moment its text is added.
QString voucherListSql(const VoucherKind& k, const QDate& from, const QDate& to, bool byParty,
                       const QString& partySn, const QString& key, SqlParams& params)
{
    const PartySide& p = *k.party;
    // The columns the list shows and its commands read, not a.*: a month of a large book loads fast.
    QString sql = QStringLiteral("select a.id,a.gl_djh,a.k_rq,a.k_fkfs,a.k_yfje,a.k_sfje,a.k_mlje,a.k_check,a.k_note,"
                                 "a.a_name,a.k_ghskh,a.gl_djh2,b.u_name,c.%1 from jxc_ysyfk_dj a,jxc_user b,")
                      .arg(p.name);
    sql += partySource(p, params);
    // The upper bound includes the whole last day, since vouchers are stamped with hour and minute
    // only.
    sql += QStringLiteral("where a.u_sn=b.u_sn and a.k_ghskh=c.%1 and a.k_djlx=? and a.k_rq>=? and a.k_rq<=? ")
               .arg(p.sn);
    params << k.djlx << dayText(from) << dayText(to) + QStringLiteral(" 23:59:00");
    if (byParty) {
        sql += QStringLiteral("and a.k_ghskh=? ");
        params << partySn;
    }
    const QString kk = getSafeStr(key.trimmed());
    if (!kk.isEmpty()) {
        sql += QStringLiteral("and ") + likeAnyOf({QStringLiteral("a.gl_djh"), QStringLiteral("a.k_note")}, kk, params)
               + QLatin1Char(' ');
    }
    sql += QStringLiteral("order by a.id desc");
    return sql;
}

// Shared by saveVoucher and payDocument. The checks stop at the first failure, so the operator
// sees one message at a time. Only an amount of exactly 0 is refused here; a negative one passes.
bool voucherEntryOk(const VoucherKind& k, double amount, const QString& uSn, const QString& account)
{
    if (amount == 0) {
        showMsg(k.zeroRefusal);
        return false;
    }
    // "-1" is the code for no particular employee and is treated like an empty choice.
    if (uSn.isEmpty() || uSn == QLatin1String("-1")) {
        showMsg(QStringLiteral("经办人不能为空！"));
        return false;
    }
    // A receipt or payment moves money through an account: without one its
    // cash row would belong to no account.
    if (k.money && account.trimmed().isEmpty()) {
        showMsg(k.accountRefusal);
        return false;
    }
    return true;
}

// An empty modiDjh means a new voucher, otherwise the pending voucher of that number is changed.
// All refusals that need no database come before the transaction opens.
QString saveVoucher(const VoucherKind& k, const VoucherInput& in, const QString& modiDjh)
{
    const bool add = modiDjh.isEmpty();
    if (!amountsInRange({in.amount, in.roundOff}))
        return {};
    // Asked only for a new voucher: a change leaves k_ghskh as it was, and in.partyName then
    // serves the log alone.
    if (add && in.party.isEmpty()) {
        showMsg(k.party->refusal);
        return {};
    }
    if (!voucherEntryOk(k, in.amount, in.uSn, in.account))
        return {};
    const QString note = cutText(in.note.trimmed(), 64);
    const QString fkfs = k.money ? in.account.trimmed() : k.fkfs;
    // The kind decides which column gets the amount: 120 on a receipt gives yf 0 and sf 120, on a
    // receivable yf 120 and sf 0. Round-off is dropped for kinds that move no money.
    const double yf = k.money ? 0.0 : in.amount;
    const double sf = k.money ? in.amount : 0.0;
    const double ml = k.money ? in.roundOff : 0.0;
    const QString stamp = stampOf(in.date);

    QString djh = modiDjh;
    try {
        Transaction tx;
        if (add) {
            // The lock comes before the number is chosen, so that two operators saving the same
            // kind do not get the same one.
            lockDocumentNumbers(k.djlx);
            djh = getNewDjhByDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), k.djlx, dayText(in.date));
            execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,"
                                   "k_mlje,k_flag,k_type,k_djlx,k_djtxt,gl_djh2,k_note,k_check,k_checker,k_chkrq,u_sn,"
                                   "a_name,k_ghskh) values (?,?,?,?,?,0,0,0,?,?,?,?,?,'',?,0,'','',?,?,?)"),
                    {djh, stamp, fkfs, yf, sf, ml, k.flag, k.party->type, k.djlx, k.djtxt, note, in.uSn, gOperatorName,
                     in.party});
            writeLog(k.logAdd + in.partyName + QStringLiteral("，金额：") + numText(in.amount));
        } else {
            // The pending test is part of the update, so an approval made since the dialog was
            // opened is noticed here and the posted voucher stays unchanged.
            if (execSqlRows(QStringLiteral("update jxc_ysyfk_dj set a_name=?,u_sn=?,k_fkfs=?,k_yfje=?,k_sfje=?,"
                                           "k_mlje=?,k_note=?,k_rq=? where gl_djh=? and "
                                           "(k_check=0 or k_check is null)"),
                            {gOperatorName, in.uSn, fkfs, yf, sf, ml, note, stamp, djh})
                == 0) {
                // Told once the operation is rolled back, not while it holds the books.
                tellAfterOperation(voucherNotPendingRefusal(djh, QStringLiteral("修改")));
                return {};
            }
            writeLog(k.logModi + in.partyName + QStringLiteral("，金额：") + numText(in.amount));
        }
        // Approval on save: the voucher just saved, wherever a list's filter is.
        if (add && isParaOn(gCsShdj))
            checkVoucher(k, djh);
        tx.commit();
    } catch (const DbConnectionLost& e) {
        // Only a new voucher can be settled by looking for its row. A changed voucher exists
        // whether or not the change was kept, so finding it would prove nothing and the error is
        // passed on.
        if (!add || !e.outcomeUnknown())
            throw;
        return voucherSavedAfterLostCommit(k, QStringLiteral("保存单据") + djh, djh, in.party,
                                           QStringLiteral("重新保存"), e)
            ? djh
            : QString();
    }
    return djh;
}

bool voucherSavedAfterLostCommit(const VoucherKind& k, const QString& doing, const QString& djh, const QString& party,
                                 const QString& redo, const DbConnectionLost& lost)
{
    const QString lead = lostLead(doing);
    // The number was taken in the operation: another PC may have taken it
    // since, so the party must be this save's too.
    VoucherRow v;
    // The row read is kept in v outside the lambda, because the message below also tells whether
    // the voucher was approved.
    const BooksSay say = askBooks([&] {
        v = readVoucher(k, djh);
        return v.found && v.party == party;
    });
    const QString book = lead + QStringLiteral("经查，单据") + djh;
    switch (say) {
    case BooksSay::Kept:
        showError(ErrorBox::Information,
                  book + (v.approved ? QStringLiteral("已保存并审核完成。") : QStringLiteral("已保存，尚未审核。")), &lost);
        return true;
    case BooksSay::NotKept:
        showError(ErrorBox::Warning, book + QStringLiteral("未保存，所有更改均已撤销，可以") + redo + QStringLiteral("。"),
                  &lost);
        return false;
    case BooksSay::Unreachable:
        break;
    }
    // Returns false here as well, although the voucher may have been saved: false means not
    // confirmed, and the message leaves the operator to look before saving again.
    showError(ErrorBox::Warning,
              lead + booksUnreachable(QStringLiteral("单据") + djh + QStringLiteral("是否已保存"),
                                      QStringLiteral("单据") + djh, redo),
              &lost);
    return false;
}

// Only PostRefused becomes a plain false; other errors go on to the caller. Both false returns
// leave before the commit, so the approval takes effect completely or not at all.
bool checkVoucher(const VoucherKind& k, const QString& djh)
{
    return postOnce(kVoucherFlag, PostingAction::Approve, djh, [&] {
        Transaction tx;
        if (k.money) {
            try {
                k.party->customer ? postYskSk(djh) : postYfkFk(djh);
            } catch (const PostRefused&) {
                return false;
            }
        } else if (!postYsYf(k, djh)) {
            return false;
        }
        tx.commit();
        return true;
    });
}

bool unCheckVoucher(const VoucherKind& k, const QString& djh)
{
    return postOnce(kVoucherFlag, PostingAction::Unapprove, djh, [&] { return unCheckVoucherOnce(k, djh); });
}

bool deleteVoucher(const VoucherKind& k, const QString& djh)
{
    Transaction tx;
    // Read before the delete, because the paid document's number and the amount are needed once
    // the row is gone.
    const VoucherRow v = readVoucher(k, djh);
    if (!v.found)
        return false;
    if (execSqlRows(QStringLiteral("delete from jxc_ysyfk_dj where gl_djh=? and (k_check=0 or k_check is null)"), {djh})
        == 0)
        return false;
    // payDocument raises the paid-back amount when the voucher is saved, not when it is approved.
    // It is therefore lowered here on deletion, in the same transaction, so the document and its
    // vouchers stay in step.
    if (k.money && !v.djh2.isEmpty())
        reducePaidBack(v.djh2, v.sf);
    tx.commit();
    return true;
}

QString voucherNotPendingRefusal(const QString& djh, const QString& what)
{
    // Called after a change hit no row. That has two possible reasons, so the number is looked up
    // again: still there means it is no longer pending, otherwise it was deleted.
    const bool there = !getSqlValue(QStringLiteral("select gl_djh from jxc_ysyfk_dj where gl_djh=?"), {djh}).isEmpty();
    return there ? doc::notPendingRefusal(djh, what) : doc::goneRefusal(djh, what);
}

// Each voucher is approved by its own call, so one that is refused only stays out of the count and
// does not stop those after it.
CheckAllResult checkAllVouchers(const VoucherKind& k, const QStringList& numbers)
{
    CheckAllResult r;
    r.listed = int(numbers.size());
    for (const QString& djh : numbers)
        if (checkVoucher(k, djh))
            ++r.approved;
    return r;
}

QString checkAllMessage(const CheckAllResult& r)
{
    return QStringLiteral("审核完成，共 ") + QString::number(r.listed) + QStringLiteral(" 个单据，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("审核成功 ") + QString::number(r.approved) +
           QStringLiteral(" 个单据。");
}

QString voucherPrintSql(const VoucherKind& k)
{
    const PartySide& p = *k.party;
    return QStringLiteral("select a.*,b.u_name,c.%1 from jxc_ysyfk_dj a,jxc_user b,%2 c where a.u_sn=b.u_sn and "
                          "a.k_ghskh=c.%3 and a.gl_djh=?")
        .arg(p.name, p.table, p.sn);
}

QMap<QString, QString> voucherPrintVars(const VoucherKind& k, const QString& djh)
{
    const VoucherRow v = readVoucher(k, djh);
    // A pending receivable or payable is not in the ledger yet, so its amount is added: 500 in the
    // ledger and 300 pending print as 800. Once approved the ledger holds the 300 itself and
    // adding it again would count it twice.
    double balance = textNum(getLjje(v.party, k.party->type));
    if (!k.money && !v.approved)
        balance += v.yf;
    QMap<QString, QString> vars;
    vars.insert(QStringLiteral("comName"), gCName);
    vars.insert(QStringLiteral("ysyfje"), numText(balance));
    vars.insert(QStringLiteral("yf"), getDxJe(formatFloat(QStringLiteral("#.00"), amountOf(k, v))));
    return vars;
}

// Returns null for any other prefix, and callers must test for it. The case of the letters does
// not matter: "xs" finds the XS entry. The table is static, so the pointer may be kept, as
// PayDocument does. An empty discount column marks the returns, which have none.
const PaidDocTable* paidDocTable(const QString& djh)
{
    static const PaidDocTable tables[] = {
        {QStringLiteral("XS"), true, false, QStringLiteral("jxc_lsxsd"), QStringLiteral("kh_sn"),
         QStringLiteral("ls_yfje"), QStringLiteral("ls_sfje"), QStringLiteral("ls_yhje"), QStringLiteral("ls_hkje"),
         QStringLiteral("ls_note"), QStringLiteral("ls_kmmc")},
        {QStringLiteral("XT"), true, true, QStringLiteral("jxc_xsthd"), QStringLiteral("kh_sn"),
         QStringLiteral("th_yfje"), QStringLiteral("th_sfje"), QString(), QStringLiteral("th_hkje"),
         QStringLiteral("th_note"), QStringLiteral("th_kmmc")},
        {QStringLiteral("CJ"), false, false, QStringLiteral("jxc_jhd"), QStringLiteral("ghs_sn"),
         QStringLiteral("j_yfje"), QStringLiteral("j_sfje"), QStringLiteral("j_yhje"), QStringLiteral("j_hkje"),
         QStringLiteral("j_note"), QStringLiteral("j_kmmc")},
        {QStringLiteral("CT"), false, true, QStringLiteral("jxc_thd"), QStringLiteral("ghs_sn"),
         QStringLiteral("th_yfje"), QStringLiteral("th_sfje"), QString(), QStringLiteral("th_hkje"),
         QStringLiteral("th_note"), QStringLiteral("th_kmmc")},
    };
    const QString p = djh.left(2).toUpper();
    for (const PaidDocTable& t : tables)
        if (t.prefix == p)
            return &t;
    return nullptr;
}

void reducePaidBack(const QString& djh, double amount)
{
    const PaidDocTable* t = paidDocTable(djh);
    if (!t)
        return;
    // Lowered toward 0 and no further, from whichever side it stands.
    const QString hk = QStringLiteral("coalesce(%1,0)").arg(t->hk);
    // With 100 paid back, taking off 30 leaves 70 and taking off 150 leaves 0. With -100, taking
    // off -30 leaves -70 and taking off -150 leaves 0. The amount is bound four times, once for
    // each question mark.
    execSql(QStringLiteral("update %1 set %2=case when %3>=0 then (case when %3-?<0 then 0 else %3-? end) "
                           "else (case when %3-?>0 then 0 else %3-? end) end where gl_djh=?")
                .arg(t->table, t->hk, hk),
            {amount, amount, amount, amount, djh});
}

} // namespace velko::fin
