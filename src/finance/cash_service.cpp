/*
 * Keeps the cash book jxc_xjyh, the accounts jxc_yhzh, and the income and expense entries jxc_yyfy
 * with their types and departments, and builds list queries and voucher fields from them. An entry
 * is saved pending with flag '0'; approval flips the flag under a guard and then moves the
 * account's running balances in xj_ljje. Approving an income or expense entry also writes its own,
 * already approved cash row, which unapproval deletes. Saves and postings commit as their last
 * database step, so a refusal returns before the commit. Documents refer to accounts and types by
 * name, so a rename has to be carried into them.
 */
#include "finance/cash_service.h"

#include "core/dataset.h"
#include "core/dbtx.h"
#include "core/dxje.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/safestr.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "posting/postonce.h"
#include "posting/vouchers.h"

namespace velko {

namespace {

// These texts are stored in xj_dlx and compared in queries, so rewording one would cut it off from
// the rows already saved. Three of them are spelled out again in kEntryKinds and have to stay the
// same there.
const QString kOpeningKind = QStringLiteral("期初金额");
const QString kPaymentKind = QStringLiteral("现金银行付款");
const QString kReceiptKind = QStringLiteral("现金银行收款");
const QString kTransferKind = QStringLiteral("现金银行转账");
const QString kExpenseKind = QStringLiteral("费用付款");
const QString kIncomeKind = QStringLiteral("收入收款");
// The cash book's own entries, the only rows this module approves or deletes.
const QString kEntryKinds = QStringLiteral("xj_dlx in ('现金银行付款','现金银行收款','现金银行转账')");
// Each pairs a table with its approval column; postOnce receives the pair for the entry being
// approved or unapproved.
const ApprovalFlag kCashFlag{QStringLiteral("jxc_xjyh"), QStringLiteral("xj_chk")};
const ApprovalFlag kFyFlag{QStringLiteral("jxc_yyfy"), QStringLiteral("fy_chk")};

// Upper end of a date range. entryDateText stamps entries to the minute, so the bare day would
// shut out the last day's entries, while one stamped 23:59 still falls within this bound.
QString endOfDay(const QDate& d) { return dayText(d) + QStringLiteral(" 23:59:00"); }

// Told once the operation it refuses is rolled back, never while it holds its locks.
bool refuse(const QString& text)
{
    tellAfterOperation(text);
    return false;
}

// The refusal of an entry that is no longer pending: approved meanwhile, or gone.
bool refuseNotPending(const QString& table, const QString& chkCol, const QString& number, const QString& action)
{
    // Runs after a guarded write has matched no row, to tell the two causes apart: a row of the
    // number with flag '1' means it was approved, otherwise the number is reported as gone.
    const bool approved =
        !getSqlValue(QStringLiteral("select gl_djh from ") + table + QStringLiteral(" where gl_djh=? and ") + chkCol +
                         QStringLiteral("='1' limit 1"),
                     {number})
             .isEmpty();
    if (approved)
        return refuse(QStringLiteral("单据：") + number + QStringLiteral("已经审核，不能") + action + QStringLiteral("！"));
    return refuse(QStringLiteral("单据：") + number + QStringLiteral("已不存在，请刷新列表！"));
}

// Deletes the pending rows of `number` that meet `kinds`; refused while any
// row of it is approved, so an entry approved meanwhile stays whole.
bool deletePending(const QString& table, const QString& chkCol, const QString& number, const QString& kinds)
{
    // Opened before the test, so the look at the approved rows and the delete belong to one
    // transaction. `kinds` is joined into the statement as SQL text, so it must be a fixed
    // condition and not input.
    Transaction tx;
    const QString del = QStringLiteral("删除");
    if (!getSqlValue(QStringLiteral("select gl_djh from ") + table + QStringLiteral(" where gl_djh=? and ") + chkCol +
                         QStringLiteral("='1' limit 1"),
                     {number})
             .isEmpty())
        return refuseNotPending(table, chkCol, number, del);
    // The delete repeats the pending condition itself instead of relying on the test above. No row
    // deleted means that nothing pending of these kinds is left, and refuseNotPending picks the
    // message.
    if (execSqlRows(QStringLiteral("delete from ") + table + QStringLiteral(" where gl_djh=? and ") + chkCol +
                        QStringLiteral("='0' and ") + kinds,
                    {number}) == 0)
        return refuseNotPending(table, chkCol, number, del);
    tx.commit();
    return true;
}

// The cleaned texts of an AccountInput, in the order that safeAccount fills them by position;
// reordering the fields would swap the values.
struct AccountNames {
    QString type, name, note;
};
AccountNames safeAccount(const AccountInput& in)
{
    return {getSafeStrKeepSign(in.type.trimmed()), getSafeStrKeepSign(in.name.trimmed()),
            getSafeStrKeepSign(in.note.trimmed())};
}

// Looks at the trimmed text, so a name or type of blanks counts as missing. Callers run it before
// they open their transaction.
bool accountChecks(const AccountInput& in)
{
    if (in.name.trimmed().isEmpty())
        return refuse(QStringLiteral("账户名称必须填写！"));
    if (in.type.trimmed().isEmpty())
        return refuse(QStringLiteral("账户类型必须填写！"));
    return true;
}

// Shared by the question before the change and by the change itself, which both refuse an account
// without an opening row.
const QString kOpeningGone = QStringLiteral("该账户的期初数据已经结转，期初金额不能再修改！");

// An id of 0 stands for "no opening row", and callers test it before they write to the row.
struct OpeningRow {
    qint64 id = 0;
    QString date;
};
OpeningRow openingRow(const QString& name)
{
    // The lowest id wins should an account have more than one opening row, so repeated calls
    // settle on the same one.
    DataSet ds = openQuerySelect(
        QStringLiteral("select id,xj_rq from jxc_xjyh where xj_kmmc=? and xj_dlx=? order by id limit 1"),
        {name, kOpeningKind});
    if (ds.isEmpty())
        return {};
    return {qint64(ds.number(QStringLiteral("id"))), ds.text(QStringLiteral("xj_rq"))};
}

// The later balances of every account that a row of `number` is in, moved
// by what the rows of the number (the only ones changed) moved.
void shiftAccountsOf(const QString& number)
{
    // Grouping by account gives a transfer two results: 100 moved from A to B yields A with its
    // -100 row and B with its +100 row, and each account is shifted over its own date span. Call
    // it after the flag has been flipped, in the same transaction.
    DataSet ds = openQuerySelect(QStringLiteral("select xj_kmmc,min(xj_rq) as rq,max(xj_rq) as rq2 from jxc_xjyh "
                                                "where gl_djh=? group by xj_kmmc"),
                                 {number});
    for (ds.first(); !ds.eof(); ds.next())
        shiftXjLjje(ds.text(QStringLiteral("xj_kmmc")), ds.text(QStringLiteral("rq")), ds.text(QStringLiteral("rq2")));
}

// Keys are account names and values the date to start from. Each account is worked through once,
// however many entries of a batch touched it.
void rechain(const QMap<QString, QString>& accounts)
{
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it)
        updateXjLjje(it.key(), it.value());
}

// The running balance goes in as 0 and is left to the balance functions: a pending row gets its
// shift on approval, and approveFy, which passes `approved`, sees to it right after the insert.
// `je` must already carry its sign, negative for money going out.
void insertCashRow(const QString& number, const QString& rq, const QString& kind, double je, const QString& uName,
                   const QString& account, const QString& note, const QString& partner = {}, bool approved = false)
{
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_ljje,xj_chk,u_name,ghs_name,ghs_sn,"
                           "ck_name,xj_kmmc,xj_note,a_name) values (?,?,?,?,0,?,?,?,'','',?,?,?)"),
            {rq, number, kind, je, approved ? QStringLiteral("1") : QStringLiteral("0"), uName, partner, account, note,
             gOperatorName});
}

// Appends text and values together, both ends inclusive. The text begins with "and", so `sql` must
// already have a where clause, and its earlier placeholders must already have their values in `p`.
void addDateRange(QString& sql, SqlParams& p, const QString& col, const QDate& from, const QDate& to)
{
    sql += QStringLiteral(" and ") + col + QStringLiteral(">=? and ") + col + QStringLiteral("<=?");
    p << dayText(from) << endOfDay(to);
}

} // namespace

// Tells the cash book's own numbers by their first two letters in either case: XC and XJ come from
// addCashEntry, XZ from addTransfer. A new prefix there has to be added here, or its entries could
// not be unapproved.
bool isCashEntryNumber(const QString& number)
{
    const QString p = number.left(2).toUpper();
    return p == QLatin1String("XC") || p == QLatin1String("XJ") || p == QLatin1String("XZ");
}

// FY and SR are the prefixes that saveFyEntry gives out; unCheckFyEntry refuses other numbers as
// belonging to the document that produced them.
bool isFyNumber(const QString& number)
{
    const QString p = number.left(2).toUpper();
    return p == QLatin1String("FY") || p == QLatin1String("SR");
}

// ---- Accounts ---------------------------------------------------------------

bool accountHasMovements(const QString& name)
{
    // There is no condition on xj_chk, so a pending entry counts as a movement as much as an
    // approved one.
    return !getSqlValue(QStringLiteral("select xj_rq from jxc_xjyh where xj_kmmc=? and xj_dlx<>? limit 1"),
                        {name, kOpeningKind})
                .isEmpty();
}

bool accountHasOpeningRow(const QString& name) { return openingRow(name).id != 0; }

// Creates the account together with its opening row in the cash book, so the chain of balances has
// a first link. Returns the id of the account, or 0 when refused.
qint64 addAccount(const AccountInput& in)
{
    if (!amountsInRange({in.amount}) || !accountChecks(in))
        return 0;
    const AccountNames n = safeAccount(in);
    Transaction tx;
    // Taken before the duplicate test and getNewSN, so that both read the table under the lock and
    // the insert follows while it is held.
    lockDocumentNumbers(QStringLiteral("jxc_yhzh"));
    // A match on either column refuses: the type has to be unique as well as the name.
    if (!getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where yh_name=? or yh_type=? limit 1"),
                     {n.name, n.type})
             .isEmpty()) {
        refuse(QStringLiteral("账户名称或账户类型不能重复！"));
        return 0;
    }
    execSql(QStringLiteral("insert into jxc_yhzh (yh_sn,yh_type,yh_name,yh_zje,yh_note) values (?,?,?,?,?)"),
            {getNewSN(QStringLiteral("jxc_yhzh"), QStringLiteral("yh_sn")), n.type, n.name, in.amount, n.note});
    // Has to be read before the next insert, which would replace it with the id of the cash book
    // row.
    const qint64 id = lastInsertId();
    // The opening row is born approved and with an empty document number. Nothing precedes it, so
    // its running balance equals its own amount: an opening of 500 is stored as 500 in both xj_je
    // and xj_ljje.
    execSql(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_ljje,xj_chk,u_name,ghs_name,ghs_sn,"
                           "ck_name,xj_kmmc,xj_note,a_name) values (?,'',?,?,?,'1','','','','',?,?,?)"),
            {dayText(in.date), kOpeningKind, in.amount, in.amount, n.name, n.note, gOperatorName});
    tx.commit();
    return id;
}

namespace {

// Every column that holds an account by its name.
const char* const kAccountColumns[][2] = {
    {"jxc_xjyh", "xj_kmmc"},   {"jxc_ysyfk_dj", "k_fkfs"}, {"jxc_ysyfk", "k_fkfs"},  {"jxc_yyfy", "fy_kmmc"},
    {"jxc_jhd", "j_kmmc"},     {"jxc_thd", "th_kmmc"},     {"jxc_lsxsd", "ls_kmmc"}, {"jxc_xsthd", "th_kmmc"},
    {"jxc_xshhd", "ls_kmmc"},  {"jxc_cgd", "j_kmmc"},      {"jxc_xsd", "ls_kmmc"},   {"jxc_shdj", "sh_kmmc"},
    {"jxc_khjhsp", "jh_kmmc"}, {"jxc_wfshd", "ws_kmmc"},   {"jxc_wxd", "wx_kmmc"},
};

// A pending voucher, entry or document that names the account would book
// into it once approved: the account stays while anything names it.
bool accountNamedBeyondItsOpening(const QString& name)
{
    // Covers jxc_xjyh and leaves the opening row out of account, which the plain column search
    // below could not do.
    if (accountHasMovements(name))
        return true;
    for (const auto& c : kAccountColumns) {
        const QString table = QLatin1String(c[0]), col = QLatin1String(c[1]);
        // The opening row names the account too, so searching this table here would report an
        // account with nothing but its opening as in use.
        if (table == QLatin1String("jxc_xjyh"))
            continue;
        if (!getSqlValue(QStringLiteral("select ") + col + QStringLiteral(" from ") + table + QStringLiteral(" where ") +
                             col + QStringLiteral("=? limit 1"),
                         {name})
                 .isEmpty())
            return true;
    }
    return false;
}

} // namespace

// Opens no transaction of its own; modifyAccount calls it inside one, so the new name in jxc_yhzh
// and in the documents is committed together. A table that starts to store account names must join
// kAccountColumns, which also guards deletion.
void renameAccountEverywhere(const QString& oldName, const QString& newName)
{
    for (const auto& c : kAccountColumns) {
        const QString table = QLatin1String(c[0]), col = QLatin1String(c[1]);
        // Table and column names come from the fixed list and are joined as text; the two account
        // names are bound as values.
        execSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + col + QStringLiteral("=? where ") + col +
                    QStringLiteral("=?"),
                {newName, oldName});
    }
}

// Saves type, name and note, and the opening amount if `withAmount` is set and the account has an
// opening row but no movements. Otherwise the amount is left as it was and the rest is still
// saved, without a message.
bool modifyAccount(qint64 id, const AccountInput& in, bool withAmount)
{
    if (!amountsInRange({in.amount}) || !accountChecks(in))
        return false;
    const AccountNames n = safeAccount(in);
    Transaction tx;
    // The old name and the duplicates are read under the same lock that addAccount takes, so an
    // account being added cannot slip in between the test and the update.
    lockDocumentNumbers(QStringLiteral("jxc_yhzh"));
    const QString oldName = getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where id=?"), {id});
    if (oldName.isEmpty())
        return refuse(QStringLiteral("该账户已不存在，请刷新列表！"));
    // Tests the stored name, not the one typed in, so the cash account is refused whatever the new
    // name is.
    if (oldName == kCashAccount)
        return refuse(QStringLiteral("“现金”不能修改！"));
    // Leaving out the account's own id lets it be saved with its name or type unchanged.
    if (!getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where (yh_name=? or yh_type=?) and id<>? limit 1"),
                     {n.name, n.type, id})
             .isEmpty())
        return refuse(QStringLiteral("账户名称或账户类型不能重复！"));
    // Read under the old name, before the rename below; afterwards the rows carry the new name and
    // this search would find none.
    const OpeningRow opening = openingRow(oldName);
    // The amount changes here only while nothing else rests on it.
    const bool amount = withAmount && opening.id != 0 && !accountHasMovements(oldName);
    // yh_zje and the opening row's xj_je hold the same amount, so both are written or neither is.
    if (amount)
        execSql(QStringLiteral("update jxc_yhzh set yh_type=?,yh_name=?,yh_note=?,yh_zje=? where id=?"),
                {n.type, n.name, n.note, in.amount, id});
    else
        execSql(QStringLiteral("update jxc_yhzh set yh_type=?,yh_name=?,yh_note=? where id=?"),
                {n.type, n.name, n.note, id});
    // The opening row repeats the account's note, so it follows the edit even when the amount
    // stays. It is addressed by id and needs no name here.
    if (opening.id != 0) {
        if (amount)
            execSql(QStringLiteral("update jxc_xjyh set xj_je=?,xj_note=?,a_name=? where id=?"),
                    {in.amount, n.note, gOperatorName, opening.id});
        else
            execSql(QStringLiteral("update jxc_xjyh set xj_note=?,a_name=? where id=?"),
                    {n.note, gOperatorName, opening.id});
    }
    if (oldName != n.name)
        renameAccountEverywhere(oldName, n.name);
    // Comes after the rename and uses the new name, since the cash rows no longer answer to the
    // old one. It starts at the opening date, the first link of the chain.
    if (!opening.date.isEmpty())
        updateXjLjje(n.name, opening.date);
    tx.commit();
    return true;
}

// Only asks and writes nothing. An account without movements passes without a question; one with
// movements needs the user's consent, because its balance will change.
bool mayChangeOpening(const QString& name)
{
    if (!accountHasOpeningRow(name))
        return refuse(kOpeningGone);
    if (accountHasMovements(name))
        return prompt().question(kCaptionRemind, QStringLiteral("该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的"
                                                                "余额，\r\n\r\n是否继续？"));
    return true;
}

bool setOpeningAmount(qint64 id, double amount)
{
    if (!amountsInRange({amount}))
        return false;
    // The account and its opening row are read again here, since either may have changed after
    // mayChangeOpening gave its answer. Movements are not tested again; consent to those belongs
    // to that question.
    Transaction tx;
    const QString name = getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where id=?"), {id});
    if (name.isEmpty())
        return refuse(QStringLiteral("该账户已不存在，请刷新列表！"));
    const OpeningRow opening = openingRow(name);
    if (opening.id == 0)
        return refuse(kOpeningGone);
    // The amount is kept twice, in the account and in its opening row. Both are set before the
    // balances are re-chained from the opening date, as the chain starts from the cash book row.
    execSql(QStringLiteral("update jxc_yhzh set yh_zje=? where id=?"), {amount, id});
    execSql(QStringLiteral("update jxc_xjyh set xj_je=? where id=?"), {amount, opening.id});
    if (!opening.date.isEmpty())
        updateXjLjje(name, opening.date);
    tx.commit();
    return true;
}

bool deleteAccount(qint64 id)
{
    // An account that is already gone returns false without a message.
    const QString name = getSqlValue(QStringLiteral("select yh_name from jxc_yhzh where id=?"), {id});
    if (name.isEmpty())
        return false;
    if (name == kCashAccount)
        return refuse(QStringLiteral("“现金”不能删除！"));
    const QString inUse = QStringLiteral("该账户已发生过业务，不能删除！");
    // Asked before the question, so the user is not made to confirm a deletion that would be
    // refused. The transaction is opened after the answer and so is not held open while the
    // question waits.
    if (accountNamedBeyondItsOpening(name))
        return refuse(inUse);
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该银行账户吗！")))
        return false;
    Transaction tx;
    if (accountNamedBeyondItsOpening(name)) // saved on another PC while the question was open
        return refuse(inUse);
    // Movements have been ruled out just above, so what this name still has in the cash book is
    // its opening.
    execSql(QStringLiteral("delete from jxc_xjyh where xj_kmmc=?"), {name});
    execSql(QStringLiteral("delete from jxc_yhzh where id=?"), {id});
    tx.commit();
    return true;
}

// ---- Cash entries -----------------------------------------------------------

QString entryDateText(const QDate& d) { return dayText(d) + QLatin1Char(' ') + now().toString(QStringLiteral("HH:mm")); }

namespace {

// Zero is the one amount refused by value here; other limits are left to amountsInRange. Runs
// before the transaction for new and changed entries alike.
bool cashEntryChecks(const CashEntry& e)
{
    if (!amountsInRange({e.amount}))
        return false;
    if (e.amount == 0)
        return refuse(QStringLiteral("金额必须填写！"));
    if (e.uName.trimmed().isEmpty())
        return refuse(QStringLiteral("请选择经办人！"));
    if (e.account.trimmed().isEmpty())
        return refuse(QStringLiteral("请选择账户！"));
    return true;
}

// Payments are stored negative, so a plain sum of xj_je is the net movement: a receipt of 300 and
// a payment of 200 are stored as 300 and -200 and add up to 100.
double storedAmount(const CashEntry& e) { return e.kind == CashKind::Payment ? -e.amount : e.amount; }

} // namespace

QString addCashEntry(const CashEntry& e)
{
    // The entry is saved pending and moves no balance; checkCashEntry does that later. An empty
    // result means it was refused.
    if (!cashEntryChecks(e))
        return {};
    const QString prefix = e.kind == CashKind::Payment ? QStringLiteral("XC") : QStringLiteral("XJ");
    // Taken once, so the number and the row are built from the same date and time even if the
    // minute changes in between.
    const QString rq = entryDateText(e.date);
    Transaction tx;
    // Must precede getNewDjhByDate: the new number is derived and inserted under the lock.
    // Payments and receipts have separate prefixes and so separate locks.
    lockDocumentNumbers(prefix);
    const QString number = getNewDjhByDate(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), prefix, rq);
    insertCashRow(number, rq, e.kind == CashKind::Payment ? kPaymentKind : kReceiptKind, storedAmount(e), e.uName,
                  e.account, getSafeStrKeepSign(e.note.trimmed()));
    tx.commit();
    return number;
}

bool modifyCashEntry(qint64 id, const CashEntry& e)
{
    if (!cashEntryChecks(e))
        return false;
    Transaction tx;
    // The conditions do the guarding: an entry approved meanwhile matches no row, and neither does
    // one of the other kind, so a payment cannot be turned into a receipt here. The number stays,
    // while the time of day becomes that of the change. No balance is touched because the row is
    // still pending.
    const int n = execSqlRows(
        QStringLiteral("update jxc_xjyh set xj_rq=?,u_name=?,xj_je=?,xj_kmmc=?,xj_note=? where id=? and xj_chk='0' "
                       "and xj_dlx=?"),
        {entryDateText(e.date), e.uName, storedAmount(e), e.account, getSafeStrKeepSign(e.note.trimmed()), id,
         e.kind == CashKind::Payment ? kPaymentKind : kReceiptKind});
    if (n == 0) {
        // The number stored under the id is preferred for the message. If the row has been deleted
        // there is none, and the number held by the caller is used.
        const QString number = getSqlValue(QStringLiteral("select gl_djh from jxc_xjyh where id=?"), {id});
        return refuseNotPending(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_chk"),
                                number.isEmpty() ? e.number : number, QStringLiteral("修改"));
    }
    tx.commit();
    return true;
}

QString addTransfer(const TransferEntry& t)
{
    if (!amountsInRange({t.amount}))
        return {};
    // Two rows on one account would cancel out, so this is refused before the amount is even
    // looked at.
    if (t.from == t.to) {
        refuse(QStringLiteral("出款、入款不能为同一个账户！"));
        return {};
    }
    if (t.amount <= 0) {
        refuse(QStringLiteral("金额必须大于0！"));
        return {};
    }
    if (t.uName.trimmed().isEmpty()) {
        refuse(QStringLiteral("请选择经办人！"));
        return {};
    }
    // The difference is rounded to 6 places before it is compared, so a binary remainder does not
    // block paying out a whole balance: 0.7 + 0.1 is held as 0.7999999999999999, and 0.8 less that
    // rounds to 0, which is allowed.
    Transaction tx;
    // The balance of the account to pay from, as the approved rows leave it.
    if (roundRule(t.amount - getXjLjje(t.from), 6) > 0) {
        refuse(QStringLiteral("转出的金额不能大于出款账户中的金额！"));
        return {};
    }
    const QString rq = entryDateText(t.date);
    lockDocumentNumbers(QStringLiteral("XZ"));
    const QString number = getNewDjhByDate(QStringLiteral("jxc_xjyh"), QStringLiteral("gl_djh"), QStringLiteral("XZ"), rq);
    const QString note = getSafeStrKeepSign(t.note.trimmed());
    // Both legs share number, time and note and add up to zero: 100 becomes -100 on the paying
    // account and 100 on the receiving one. Approval and deletion go by number, so the two legs
    // are handled together.
    insertCashRow(number, rq, kTransferKind, -t.amount, t.uName, t.from, note);
    insertCashRow(number, rq, kTransferKind, t.amount, t.uName, t.to, note);
    tx.commit();
    return number;
}

// postOnce runs the function it is given, which returns true once the flag and the balances are
// committed. A transfer flips two rows in the one update, so success is a count other than 0 and
// not exactly 1.
bool checkCashEntry(const QString& number)
{
    return postOnce(kCashFlag, PostingAction::Approve, number, [&] {
        Transaction tx;
        // The flip guarded by the old value: a second approval (another PC, a
        // stale list) changes no row and books nothing.
        const int n = execSqlRows(
            QStringLiteral("update jxc_xjyh set xj_chk='1' where gl_djh=? and xj_chk='0' and ") + kEntryKinds,
            {number});
        if (n == 0)
            return refuseNotPending(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_chk"), number,
                                    QStringLiteral("再次审核"));
        // Follows the flip within the same transaction: the balances move by rows that have just
        // become approved, and flag and balances are committed together.
        shiftAccountsOf(number);
        tx.commit();
        return true;
    });
}

// The reverse of checkCashEntry. The prefix test gives a clear refusal for rows written by other
// documents, and the condition on kinds in the update keeps such rows untouched as well.
bool unCheckCashEntry(const QString& number)
{
    return postOnce(kCashFlag, PostingAction::Unapprove, number, [&] {
        if (!isCashEntryNumber(number))
            return refuse(QStringLiteral("只能取消审核出款、入款和转账信息！"));
        Transaction tx;
        const int n = execSqlRows(
            QStringLiteral("update jxc_xjyh set xj_chk='0' where gl_djh=? and xj_chk='1' and ") + kEntryKinds,
            {number});
        if (n == 0)
            return refuse(QStringLiteral("单据：") + number + QStringLiteral("已经取消审核，请刷新列表！"));
        // The rows are pending again by now, so this takes their amounts out of the later
        // balances.
        shiftAccountsOf(number);
        tx.commit();
        return true;
    });
}

// No balance needs moving: a pending row was never added to one, and deletePending refuses a
// number with an approved row.
bool deleteCashEntry(const QString& number)
{
    return deletePending(QStringLiteral("jxc_xjyh"), QStringLiteral("xj_chk"), number, kEntryKinds);
}

// Rebuilds the running balances from `date` on, for one account or, with kAllAccounts, for each
// account in jxc_yhzh. One transaction spans them, so a rebuild is not committed halfway through
// the list.
void recomputeAccounts(const QString& account, const QString& date)
{
    Transaction tx;
    QStringList names;
    if (account == kAllAccounts) {
        DataSet ds = openQuerySelect(QStringLiteral("select yh_name from jxc_yhzh order by id"));
        for (ds.first(); !ds.eof(); ds.next())
            names << ds.text(QStringLiteral("yh_name"));
    } else {
        names << account;
    }
    for (const QString& n : names)
        updateXjLjje(n, date);
    tx.commit();
}

namespace {

// Shared filter of the cash lists. `select` runs up to the table name, and `chk` is joined in as
// text, so it must be a fixed '0' or '1'. The result has no order or grouping, so callers can add
// their own.
ListQuery xjyhWhere(const QString& select, const QString& chk, const QDate& from, const QDate& to,
                    const QString& account, const QString& key)
{
    ListQuery q;
    q.sql = select + QStringLiteral(" where xj_chk='") + chk + QStringLiteral("'");
    addDateRange(q.sql, q.params, QStringLiteral("xj_rq"), from, to);
    // Both an empty account and kAllAccounts mean no filter on the account.
    if (account != kAllAccounts && !account.isEmpty()) {
        q.sql += QStringLiteral(" and xj_kmmc=?");
        q.params << account;
    }
    // Comes last because likeAnyOf adds its own values to the parameters, and these have to follow
    // those of the dates and the account. ghs_name also holds the department name on rows written
    // by approveFy, so the key finds those too.
    const QString k = getSafeStr(key.trimmed());
    if (!k.isEmpty())
        q.sql += QStringLiteral(" and ") +
                 likeAnyOf({QStringLiteral("gl_djh"), QStringLiteral("xj_dlx"), QStringLiteral("ghs_name"),
                            QStringLiteral("xj_note")},
                           k, q.params);
    return q;
}

} // namespace

ListQuery xjyhPendingSql(const QDate& from, const QDate& to, const QString& account, const QString& key)
{
    ListQuery q = xjyhWhere(QStringLiteral("select * from jxc_xjyh"), QStringLiteral("0"), from, to, account, key);
    // Newest entries first, by id and not by date, so an entry saved just now with an earlier date
    // still appears on top.
    q.sql += QStringLiteral(" order by id desc");
    return q;
}

ListQuery xjyhDetailSql(const QDate& from, const QDate& to, const QString& account, const QString& key)
{
    ListQuery q = xjyhWhere(QStringLiteral("select * from jxc_xjyh"), QStringLiteral("1"), from, to, account, key);
    // The order in which the balances run, account by account, so xj_ljje can be read downwards.
    // Rows of the same minute are settled by id.
    q.sql += QStringLiteral(" order by xj_kmmc,xj_rq,id");
    return q;
}

ListQuery xjyhSummarySql(const QDate& from, const QDate& to, const QString& account, const QString& key)
{
    // The sum follows every condition; the closing balance is that of the
    // account's last approved row up to the end date, whatever the key.
    ListQuery inner = xjyhWhere(QStringLiteral("select xj_kmmc,sum(xj_je) as sfje from jxc_xjyh"), QStringLiteral("1"),
                                from, to, account, key);
    // The period sum and the closing balance answer different questions: with a key that matches a
    // single receipt of 30, sfje is 30, while ljje is still the account's full balance at the end
    // date. If two rows share the last time, with ids 7 and 9, the balance is taken from 9.
    ListQuery q;
    q.sql = QStringLiteral("select a.xj_kmmc,a.sfje,b.xj_ljje as ljje from (") + inner.sql +
            QStringLiteral(" group by xj_kmmc) a left join jxc_xjyh b on b.id=(select y.id from jxc_xjyh y where "
                           "y.xj_chk='1' and y.xj_kmmc=a.xj_kmmc and y.xj_rq<=? order by y.xj_rq desc,y.id desc "
                           "limit 1) order by a.xj_kmmc");
    // Values are bound by position. The filter sits inside the derived table, ahead of the join,
    // so its values come first and the end date last.
    q.params = inner.params;
    q.params << endOfDay(to);
    return q;
}

// ---- Vouchers ---------------------------------------------------------------

QMap<QString, QString> digitBoxes(double amount)
{
    // Spreads an amount over one box per digit, listed here from the units upwards. The sign is
    // dropped. For 1234.56, fen is 6, jiao 5, yuan 4, shi 3, bai 2 and qian 1, wan gets gCsHbfh,
    // and the higher boxes stay empty.
    static const char* const boxes[] = {"yuan", "shi", "bai", "qian", "wan", "shiwan", "baiwan", "qianwan", "yi", "shiyi"};
    QMap<QString, QString> v;
    // "#.00": no thousands separator, no leading zero below one.
    QString s = QString::number(std::abs(roundRule(amount, 2)), 'f', 2);
    // Turns "0.50" into ".50", so the units box is left empty instead of showing a 0.
    if (s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    // Digits are taken from the right. "1234.56" gives 6 and becomes "1234.5", which gives 5; the
    // next cut removes two characters, the digit and the point, and leaves "1234".
    v.insert(QStringLiteral("fen"), s.right(1));
    s.chop(1);
    v.insert(QStringLiteral("jiao"), s.right(1));
    s.chop(2);
    // Each box is entered empty first, so the map holds the full set of keys even for a small
    // amount.
    for (const char* b : boxes)
        v.insert(QLatin1String(b), QString());
    const int count = int(std::size(boxes));
    // After each digit the mark gCsHbfh goes into the next box, where a further digit overwrites
    // it. It therefore ends up just left of the highest digit. With no whole digits, as for 0.50,
    // the loop does not run and no mark is set; with ten digits there is no box left for it.
    for (int at = 0; at < count && !s.isEmpty(); ++at) {
        v.insert(QLatin1String(boxes[at]), s.right(1));
        s.chop(1);
        if (at + 1 < count)
            v.insert(QLatin1String(boxes[at + 1]), gCsHbfh);
    }
    return v;
}

namespace {

// Rounds the same way as digitBoxes, so the amount passed to getDxJe and the digits in the boxes
// agree to the cent.
QString amountText(double a) { return QString::number(roundRule(a, 2), 'f', 2); }

void putVoucherAmount(QMap<QString, QString>& v, double a)
{
    v.insert(QStringLiteral("sf"), getDxJe(amountText(a)));
    const auto boxes = digitBoxes(a);
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        v.insert(it.key(), it.value());
}

} // namespace

QMap<QString, QString> xjyhVoucherVars(qint64 id)
{
    QMap<QString, QString> v;
    DataSet ds = openQuerySelect(QStringLiteral("select * from jxc_xjyh where id=?"), {id});
    // A row that no longer exists gives an empty map, which callers can tell from a voucher.
    if (ds.isEmpty())
        return v;
    const bool receipt = ds.text(QStringLiteral("xj_dlx")) == kReceiptKind;
    // Undoes the sign of storage for rows that are not receipts: a payment stored as -200 is
    // printed as 200.
    const double a = receipt ? ds.number(QStringLiteral("xj_je")) : -ds.number(QStringLiteral("xj_je"));
    v.insert(QStringLiteral("bTitle"), gCJc + (receipt ? QStringLiteral("收款单") : QStringLiteral("付款单")));
    v.insert(QStringLiteral("aname"), ds.text(QStringLiteral("a_name")));
    v.insert(QStringLiteral("uname"), ds.text(QStringLiteral("u_name")));
    v.insert(QStringLiteral("fymc"), ds.text(QStringLiteral("xj_dlx")));
    v.insert(QStringLiteral("fkfs"), ds.text(QStringLiteral("xj_kmmc")));
    v.insert(QStringLiteral("pnote"), ds.text(QStringLiteral("xj_note")));
    v.insert(QStringLiteral("rq"), ds.text(QStringLiteral("xj_rq")));
    v.insert(QStringLiteral("gldjh"), ds.text(QStringLiteral("gl_djh")));
    putVoucherAmount(v, a);
    return v;
}

// Fields for an entry still on the form. The amount has not been through storedAmount, so it is
// used as it stands, the document number is blank, and the operator is the current one.
QMap<QString, QString> cashDraftVoucherVars(const CashEntry& e)
{
    const bool pay = e.kind == CashKind::Payment;
    QMap<QString, QString> v;
    v.insert(QStringLiteral("bTitle"), gCJc + (pay ? QStringLiteral("付款单") : QStringLiteral("收款单")));
    v.insert(QStringLiteral("aname"), gOperatorName);
    v.insert(QStringLiteral("uname"), e.uName);
    v.insert(QStringLiteral("fymc"), e.account + (pay ? QStringLiteral("(出款)") : QStringLiteral("(进款)")));
    v.insert(QStringLiteral("fkfs"), e.account);
    v.insert(QStringLiteral("pnote"), e.note.trimmed());
    v.insert(QStringLiteral("rq"), dayText(e.date));
    v.insert(QStringLiteral("gldjh"), QString());
    putVoucherAmount(v, e.amount);
    return v;
}

QMap<QString, QString> fyVoucherVars(qint64 id)
{
    QMap<QString, QString> v;
    // The left join keeps the voucher printable when the handler's code has no match in jxc_user;
    // the name is then empty.
    DataSet ds = openQuerySelect(
        QStringLiteral("select a.*,b.u_name from jxc_yyfy a left join jxc_user b on a.u_sn=b.u_sn where a.id=?"), {id});
    if (ds.isEmpty())
        return v;
    const bool income = ds.text(QStringLiteral("fy_sc")) == QStringLiteral("收入");
    // Expenses are stored negative by saveFyEntry, so their sign is turned back for printing.
    const double a = income ? ds.number(QStringLiteral("fy_je")) : -ds.number(QStringLiteral("fy_je"));
    v.insert(QStringLiteral("bTitle"), income ? QStringLiteral("收款单") : QStringLiteral("付款单"));
    v.insert(QStringLiteral("aname"), ds.text(QStringLiteral("a_name")));
    v.insert(QStringLiteral("uname"), ds.text(QStringLiteral("u_name")));
    v.insert(QStringLiteral("fymc"), ds.text(QStringLiteral("fy_lx")));
    v.insert(QStringLiteral("fkfs"), ds.text(QStringLiteral("fy_kmmc")));
    v.insert(QStringLiteral("pnote"), ds.text(QStringLiteral("fy_note")));
    v.insert(QStringLiteral("rq"), ds.text(QStringLiteral("fy_rq")));
    v.insert(QStringLiteral("gldjh"), ds.text(QStringLiteral("gl_djh")));
    putVoucherAmount(v, a);
    return v;
}

// ---- Income and expense -------------------------------------------------------

QString saveFyEntry(const FyEntry& e, qint64 id)
{
    // "-1" counts as nothing chosen, just like an empty code; fyConditions reads it the same way
    // for departments.
    const auto none = [](const QString& code) { return code.trimmed().isEmpty() || code == QLatin1String("-1"); };
    if (!amountsInRange({e.amount}))
        return {};
    if (e.amount == 0) {
        refuse(QStringLiteral("金额必须填写！"));
        return {};
    }
    if (e.type.trimmed().isEmpty()) {
        refuse(e.income ? QStringLiteral("请选择收入类型！") : QStringLiteral("请选择费用类型！"));
        return {};
    }
    if (none(e.uSn)) {
        refuse(QStringLiteral("请选择经办人！"));
        return {};
    }
    if (none(e.deSn)) {
        refuse(QStringLiteral("请选择部门！"));
        return {};
    }
    if (e.account.trimmed().isEmpty()) {
        refuse(QStringLiteral("请选择账户！"));
        return {};
    }
    const QString rq = entryDateText(e.date);
    // Signed as in the cash book, because approveFy copies fy_je to xj_je unchanged: an expense of
    // 80 is -80 in both.
    const double je = e.income ? e.amount : -e.amount;
    const QString note = getSafeStr(e.note.trimmed());
    Transaction tx;
    QString number;
    // An id of 0 means a new entry. Its direction is stored twice, as fy_flag, by which approveFy
    // chooses the kind of cash row, and as fy_sc, which the vouchers and the summary read; the two
    // have to agree.
    if (id == 0) {
        const QString prefix = e.income ? QStringLiteral("SR") : QStringLiteral("FY");
        lockDocumentNumbers(prefix);
        number = getNewDjhByDate(QStringLiteral("jxc_yyfy"), QStringLiteral("gl_djh"), prefix, rq);
        execSql(QStringLiteral("insert into jxc_yyfy (fy_rq,gl_djh,fy_lx,fy_je,fy_flag,u_sn,de_sn,fy_kmmc,fy_chk,"
                               "fy_note,a_name,fy_sc) values (?,?,?,?,?,?,?,?,'0',?,?,?)"),
                {rq, number, e.type, je, e.income ? QStringLiteral("2") : QStringLiteral("1"), e.uSn, e.deSn, e.account,
                 note, gOperatorName, e.income ? QStringLiteral("收入") : QStringLiteral("费用")});
    } else {
        // The stored number is read first because it is both the return value and the name used in
        // a refusal; e.number stands in when the row is gone.
        number = getSqlValue(QStringLiteral("select gl_djh from jxc_yyfy where id=?"), {id});
        if (number.isEmpty())
            number = e.number;
        // Changes a pending entry only. Number, fy_flag and fy_sc are not written, so e.income
        // must match the direction the entry was created with, as the sign of the amount is
        // derived from it.
        const int n = execSqlRows(QStringLiteral("update jxc_yyfy set fy_rq=?,fy_lx=?,u_sn=?,de_sn=?,fy_kmmc=?,"
                                                 "fy_je=?,fy_note=? where id=? and fy_chk='0'"),
                                  {rq, e.type, e.uSn, e.deSn, e.account, je, note, id});
        if (n == 0) {
            refuseNotPending(QStringLiteral("jxc_yyfy"), QStringLiteral("fy_chk"), number, QStringLiteral("修改"));
            return {};
        }
    }
    tx.commit();
    return number;
}

namespace {

// The guarded flip and the cash row; false, with nothing written, when the
// entry is not pending. With `later`, the account's re-chain is left to the
// caller: the earliest date per account is noted there.
bool approveFy(const QString& number, QMap<QString, QString>* later = nullptr)
{
    // The flip comes first and decides: a number that is already approved or missing changes no
    // row, and the function leaves before a cash row could be written twice.
    const int n = execSqlRows(QStringLiteral("update jxc_yyfy set fy_chk='1' where gl_djh=? and fy_chk='0'"), {number});
    if (n == 0)
        return false;
    // Left joins, so a missing user or department gives an empty name and does not lose the entry.
    DataSet ds = openQuerySelect(
        QStringLiteral("select a.fy_rq,a.fy_kmmc,a.fy_je,a.fy_note,a.fy_flag,b.u_name,c.de_name from jxc_yyfy a "
                       "left join jxc_user b on a.u_sn=b.u_sn left join jxc_dept c on a.de_sn=c.de_sn "
                       "where a.gl_djh=? order by a.id limit 1"),
        {number});
    const QString account = ds.text(QStringLiteral("fy_kmmc"));
    // An entry on kNoAccount is approved without touching the cash book, so no balance moves.
    if (account != kNoAccount) {
        const QString rq = ds.text(QStringLiteral("fy_rq"));
        // The amount is already signed. The department name goes into the partner column, and the
        // row is inserted as approved since its entry has just been.
        insertCashRow(number, rq, ds.text(QStringLiteral("fy_flag")) == QLatin1String("1") ? kExpenseKind : kIncomeKind,
                      ds.number(QStringLiteral("fy_je")), ds.text(QStringLiteral("u_name")), account,
                      ds.text(QStringLiteral("fy_note")), ds.text(QStringLiteral("de_name")), true);
        // A single row moved, so the span starts and ends on its date. With `later`, the map keeps
        // the smallest date per account: entries of the 5th and then the 2nd of a month leave the
        // 2nd. Dates are compared as text, so they must be stored in a form that sorts by time.
        if (!later)
            shiftXjLjje(account, rq, rq);
        else if (!later->contains(account) || rq < later->value(account))
            later->insert(account, rq);
    }
    return true;
}

} // namespace

// approveFy writes the flag and the cash row inside the transaction opened here; when it returns
// false nothing has been written, and the refusal leaves without a commit.
bool checkFyEntry(const QString& number)
{
    return postOnce(kFyFlag, PostingAction::Approve, number, [&] {
        Transaction tx;
        if (!approveFy(number))
            return refuseNotPending(QStringLiteral("jxc_yyfy"), QStringLiteral("fy_chk"), number,
                                    QStringLiteral("再次审核"));
        tx.commit();
        return true;
    });
}

// Approves a batch in one transaction and returns how many entries were approved. An entry that is
// not pending is passed over and named at the end, and does not stop the others.
int checkFyEntries(const QStringList& numbers)
{
    Transaction tx;
    QStringList skipped;
    QMap<QString, QString> accounts;
    int done = 0;
    // A number listed twice is approved the first time and lands among the skipped the second
    // time, because its flag is no longer '0'.
    for (const QString& n : numbers) {
        if (approveFy(n, &accounts))
            ++done;
        else
            skipped << n;
    }
    // One re-chain per account, from its earliest entry.
    rechain(accounts);
    // Committed before the message is shown, so the transaction is not kept open while the user
    // reads it.
    tx.commit();
    if (!skipped.isEmpty())
        showMsg(QStringLiteral("以下单据已经审核或已不存在，未再审核：\r\n\r\n") + skipped.join(QStringLiteral("，")));
    return done;
}

bool unCheckFyEntry(const QString& number)
{
    return postOnce(kFyFlag, PostingAction::Unapprove, number, [&] {
        if (!isFyNumber(number))
            return refuse(QStringLiteral("该信息由单据") + number + QStringLiteral("生成，请取消审核该单据！"));
        Transaction tx;
        const int n =
            execSqlRows(QStringLiteral("update jxc_yyfy set fy_chk='0' where gl_djh=? and fy_chk='1'"), {number});
        if (n == 0)
            return refuse(QStringLiteral("单据：") + number + QStringLiteral("已经取消审核，请刷新列表！"));
        // Removes what approveFy inserted. The two kinds narrow the deletion to income and expense
        // rows of this number, and an entry on kNoAccount simply has none.
        deleteCashRows(QStringLiteral("gl_djh=? and xj_dlx in (?,?)"), {number, kExpenseKind, kIncomeKind});
        tx.commit();
        return true;
    });
}

bool deleteFyEntry(const QString& number)
{
    // jxc_yyfy needs no limit on kinds, but deletePending joins its condition after "and", so one
    // that is true for each row is passed.
    return deletePending(QStringLiteral("jxc_yyfy"), QStringLiteral("fy_chk"), number, QStringLiteral("1=1"));
}

namespace {

// Shared by the three lists. It expects jxc_yyfy under the alias `a` and an open where clause. An
// empty type or the "all items" text, and an empty department or "-1", add no condition.
void fyConditions(ListQuery& q, const QDate& from, const QDate& to, const QString& type, const QString& deSn)
{
    addDateRange(q.sql, q.params, QStringLiteral("a.fy_rq"), from, to);
    if (!type.isEmpty() && type != QStringLiteral("全部项目")) {
        q.sql += QStringLiteral(" and a.fy_lx=?");
        q.params << type;
    }
    if (!deSn.isEmpty() && deSn != QLatin1String("-1")) {
        q.sql += QStringLiteral(" and a.de_sn=?");
        q.params << deSn;
    }
}

// Inner joins: an entry is listed only while both its handler and its department exist. deptInUse
// refuses to delete a department that an entry refers to.
const QString kFyJoin = QStringLiteral("select a.*,b.u_name,c.de_name from jxc_yyfy a join jxc_user b on a.u_sn=b.u_sn "
                                       "join jxc_dept c on a.de_sn=c.de_sn");

} // namespace

ListQuery fyPendingSql(const QDate& from, const QDate& to, const QString& type, const QString& deSn)
{
    ListQuery q{kFyJoin + QStringLiteral(" where a.fy_chk='0'"), {}};
    fyConditions(q, from, to, type, deSn);
    q.sql += QStringLiteral(" order by a.id");
    return q;
}

ListQuery fyDetailSql(const QDate& from, const QDate& to, const QString& type, const QString& deSn, const QString& key)
{
    // The two flags are those that saveFyEntry writes for expense and income.
    ListQuery q{kFyJoin + QStringLiteral(" where a.fy_chk='1' and a.fy_flag in ('1','2')"), {}};
    fyConditions(q, from, to, type, deSn);
    // Added after fyConditions, so that the search values follow the date, type and department
    // values in the order of the placeholders.
    const QString k = getSafeStr(key.trimmed());
    if (!k.isEmpty())
        q.sql += QStringLiteral(" and ") +
                 likeAnyOf({QStringLiteral("a.gl_djh"), QStringLiteral("a.fy_kmmc"), QStringLiteral("a.fy_note"),
                            QStringLiteral("b.u_name")},
                           k, q.params);
    q.sql += QStringLiteral(" order by a.id desc");
    return q;
}

ListQuery fySummarySql(const QDate& from, const QDate& to, const QString& type, const QString& deSn, const QString& key)
{
    // Adds up signed amounts per type and department, so expense totals come out negative.
    // max(a.fy_sc) only picks the direction text for the group.
    ListQuery inner{QStringLiteral("select a.fy_lx,a.de_sn,sum(a.fy_je) as fyje,max(a.fy_sc) as fysc from jxc_yyfy a "
                                   "where a.fy_chk='1' and a.fy_flag in ('1','2')"),
                    {}};
    fyConditions(inner, from, to, type, deSn);
    const QString k = getSafeStr(key.trimmed());
    // The handler's name is not searched here, unlike in the detail list, because this select does
    // not join jxc_user.
    if (!k.isEmpty())
        inner.sql += QStringLiteral(" and ") +
                     likeAnyOf({QStringLiteral("a.gl_djh"), QStringLiteral("a.fy_kmmc"), QStringLiteral("a.fy_note")}, k,
                               inner.params);
    ListQuery q;
    // Types are joined by name, so a group shows up only while jxc_fylx has that very name;
    // saveFylx renames the entries along with the type for this to hold. fy_note here is the note
    // of the type, not of an entry.
    q.sql = QStringLiteral("select d.de_name,s.fy_lx,s.fyje,t.fy_note,s.fysc from (") + inner.sql +
            QStringLiteral(" group by a.fy_lx,a.de_sn) s join jxc_fylx t on t.fy_lx=s.fy_lx join jxc_dept d on "
                           "d.de_sn=s.de_sn order by t.id,d.id");
    q.params = inner.params;
    return q;
}

// ---- Types and departments ---------------------------------------------------

namespace {

// Types that postings write by name: their names stay.
bool isPostedType(const QString& name)
{
    return name == QStringLiteral("费用") || name == QStringLiteral("运费") || name == QStringLiteral("包装费") ||
           name == QStringLiteral("收入");
}

} // namespace

// Adds a type when `id` is 0, otherwise changes it. `income` matters only for a new type: the
// update leaves fy_fx as it is.
bool saveFylx(qint64 id, const QString& name, const QString& note, bool income)
{
    if (name.trimmed().isEmpty())
        return false;
    const QString n = getSafeStr(name.trimmed()), nt = getSafeStr(note.trimmed());
    const QString dup = QStringLiteral("类型已经存在，不能加入！");
    Transaction tx;
    // Held across the duplicate test and the write, so two stations cannot both find the name
    // free.
    lockDocumentNumbers(QStringLiteral("jxc_fylx"));
    if (id == 0) {
        if (!getSqlValue(QStringLiteral("select fy_lx from jxc_fylx where fy_lx=? limit 1"), {n}).isEmpty())
            return refuse(dup);
        execSql(QStringLiteral("insert into jxc_fylx (fy_lx,fy_fx,fy_note) values (?,?,?)"), {n, income ? 1 : 0, nt});
    } else {
        if (!getSqlValue(QStringLiteral("select fy_lx from jxc_fylx where fy_lx=? and id<>? limit 1"), {n, id}).isEmpty())
            return refuse(dup);
        // Read before the update, both to protect the built-in names and to find the entries to
        // rename. The note of a built-in type can still be changed.
        const QString old = getSqlValue(QStringLiteral("select fy_lx from jxc_fylx where id=?"), {id});
        if (old != n && isPostedType(old))
            return refuse(QStringLiteral("系统内置类型，不能修改名称！"));
        execSql(QStringLiteral("update jxc_fylx set fy_lx=?,fy_note=? where id=?"), {n, nt, id});
        // Entries hold the type's name and not its id. Without this step they would drop out of
        // the summary, and deleteFylx would take the type for unused.
        if (old != n)
            execSql(QStringLiteral("update jxc_yyfy set fy_lx=? where fy_lx=?"), {n, old});
    }
    tx.commit();
    return true;
}

bool deleteFylx(qint64 id)
{
    const QString name = getSqlValue(QStringLiteral("select fy_lx from jxc_fylx where id=?"), {id});
    if (name.isEmpty())
        return false;
    // These two are refused outright; the other names in isPostedType are held back only by the
    // usage test below.
    if (name == QStringLiteral("费用") || name == QStringLiteral("收入"))
        return refuse(QStringLiteral("系统内置类型，不能删除！"));
    const QString inUse = QStringLiteral("该项目类型已发生业务，不能删除！");
    const auto used = [&name] {
        return !getSqlValue(QStringLiteral("select gl_djh from jxc_yyfy where fy_lx=? limit 1"), {name}).isEmpty();
    };
    if (used())
        return refuse(inUse);
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该类型信息吗！")))
        return false;
    Transaction tx;
    // Tested again inside the transaction, since an entry of this type may have been saved while
    // the question was open.
    if (used())
        return refuse(inUse);
    execSql(QStringLiteral("delete from jxc_fylx where id=?"), {id});
    tx.commit();
    return true;
}

// Returns the department's code, new or existing, or an empty text when refused.
QString saveDept(qint64 id, const QString& name)
{
    if (name.trimmed().isEmpty()) {
        refuse(QStringLiteral("部门名称必须填写！"));
        return {};
    }
    const QString n = getSafeStr(name.trimmed());
    Transaction tx;
    QString code;
    if (id == 0) {
        // The code is drawn and inserted under the lock, so two new departments do not get the
        // same one.
        lockDocumentNumbers(QStringLiteral("jxc_dept"));
        code = getNewSN(QStringLiteral("jxc_dept"), QStringLiteral("de_sn"));
        execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values (?,?)"), {code, n});
    } else {
        DataSet ds = openQuerySelect(QStringLiteral("select de_sn,de_name from jxc_dept where id=?"), {id});
        if (ds.isEmpty()) {
            refuse(QStringLiteral("该部门已不存在，请刷新列表！"));
            return {};
        }
        // The code never changes on a rename, so documents that refer to it by de_sn need no
        // update; jxc_goodslist keeps a copy of the name and does.
        code = ds.text(QStringLiteral("de_sn"));
        const QString old = ds.text(QStringLiteral("de_name"));
        execSql(QStringLiteral("update jxc_dept set de_name=? where id=?"), {n, id});
        // Customers and suppliers share the six-digit codes: only the rows of
        // the department documents carry a department.
        execSql(QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_sn=? and ghs_name=? and "
                               "gl_flag in ('ly','lt','sc','st')"),
                {n, code, old});
    }
    tx.commit();
    return code;
}

namespace {

bool deptInUse(const QString& code)
{
    // Tables that store a department in de_sn. A new document table with that column belongs here,
    // or its departments could be deleted while in use.
    static const char* const heads[] = {"jxc_yyfy", "jxc_bmlyd", "jxc_scrkd", "jxc_scjgd", "jxc_scjgdwsh",
                                        "jxc_jgrkd", "jxc_wfjgd", "jxc_plan"};
    for (const char* t : heads)
        if (!getSqlValue(QStringLiteral("select de_sn from ") + QLatin1String(t) + QStringLiteral(" where de_sn=? limit 1"),
                         {code})
                 .isEmpty())
            return true;
    // Goods rows keep the department in ghs_sn, a column shared with customers and suppliers, so
    // the flags of the department documents must be part of the test; saveDept uses the same four.
    return !getSqlValue(QStringLiteral("select ghs_sn from jxc_goodslist where ghs_sn=? and "
                                       "gl_flag in ('ly','lt','sc','st') limit 1"),
                        {code})
                .isEmpty();
}

} // namespace

bool deleteDept(qint64 id)
{
    const QString code = getSqlValue(QStringLiteral("select de_sn from jxc_dept where id=?"), {id});
    if (code.isEmpty())
        return false;
    // Goes by the code and not the name, so the built-in department stays protected after a
    // rename.
    if (code == QLatin1String("100001"))
        return refuse(QStringLiteral("该部门是系统内置部门，不能删除！"));
    const QString inUse = QStringLiteral("该部门已经在使用，不能删除！");
    if (deptInUse(code))
        return refuse(inUse);
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除该部门信息吗！")))
        return false;
    Transaction tx;
    // The second test catches documents saved while the question was open; the first one merely
    // spares the user a pointless question.
    if (deptInUse(code))
        return refuse(inUse);
    execSql(QStringLiteral("delete from jxc_dept where id=?"), {id});
    tx.commit();
    return true;
}

} // namespace velko
