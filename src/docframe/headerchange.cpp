/*
 * Changes the header of a saved document and moves it to another number when its day changes.
 * HeaderChange has the rules: load fills `head` and keeps the original number, date and warehouse,
 * changeDate proposes a number, save does the checks and questions, and rewrite writes in one
 * transaction. In mode "jthcx" an approved document is un-approved, rewritten and posted again.
 * HeaderChangeDialog copies `head` into its controls and back before saving. PendingDateChange and
 * rewritePendingDate are a smaller path for just the date and note of a pending document.
 */
#include "docframe/headerchange.h"

#include "core/apperror.h"
#include "core/cardframe.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/docapproval.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "docframe/dockind.h"
#include "docframe/docui.h"
#include "docframe/dochost.h"
#include "docframe/headdialog.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/numtext.h"
#include "platform/prompt.h"
#include "posting/balance.h"
#include "posting/postonce.h"
#include "posting/postlocks.h"
#include "platform/textcut.h"

#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>

namespace velko::doc {

namespace {

// Sets a global for the length of a run and puts the old value back.
class ScopedGlobal {
public:
    // The old value is copied before the new one is assigned. The destructor puts it back on every
    // way out of the scope, a return or an exception included.
    ScopedGlobal(QString& g, const QString& v) : m_g(g), m_old(g) { m_g = v; }
    ~ScopedGlobal() { m_g = m_old; }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    QString& m_g;
    QString m_old;
};

// For the length of a run, a question the operator answered Yes to before
// the transaction is answered Yes again; everything else goes on to the
// prompt in force. So no box waits for an answer while the books are locked.
class AnsweredPrompt : public Prompt {
public:
    // m_next is taken before setPrompt installs this object. The other way round it would refer to
    // itself, and a forwarded question would call itself without end.
    explicit AnsweredPrompt(const QString& accepted) : m_accepted(accepted), m_next(prompt())
    {
        m_old = setPrompt(this);
    }
    ~AnsweredPrompt() override { setPrompt(m_old); }
    AnsweredPrompt(const AnsweredPrompt&) = delete;
    AnsweredPrompt& operator=(const AnsweredPrompt&) = delete;
    void information(const QString& c, const QString& t) override { m_next.information(c, t); }
    void warning(const QString& c, const QString& t) override { m_next.warning(c, t); }
    void error(const QString& c, const QString& t) override { m_next.error(c, t); }
    bool question(const QString& c, const QString& t) override
    {
        // The whole text has to match, so a shortage message whose figures have changed is a new
        // question. With nothing accepted, the empty text matches no question.
        return (!m_accepted.isEmpty() && t == m_accepted) || m_next.question(c, t);
    }
    Answer questionYesNoCancel(const QString& c, const QString& t) override { return m_next.questionYesNoCancel(c, t); }

private:
    QString m_accepted;
    Prompt& m_next;
    Prompt* m_old = nullptr;
};

// Decides what a stock shortage means: with the parameter on, the operator may accept it with Yes;
// with it off, save refuses.
bool kcOn() { return isParaOn(gCsKc); }

} // namespace

// Needs a successful load first: a failed one leaves m_spec null, and it is dereferenced here.
const DocKind& HeaderChange::kind() const { return m_spec->kind(); }

// The first two characters of the number, in upper case, select the kind, so "cj0001" looks for
// prefix "CJ". It gives false with m_spec null when no kind has the prefix or no head row is
// found, and save then refuses at once.
bool HeaderChange::load(const QString& number, const QString& mode)
{
    const QString djh = number; // may be savedNumber(), cleared below
    m_mode = mode;
    m_saved.clear();
    m_spec = nullptr;
    const QString prefix = djh.left(2).toUpper();
    for (const HeaderChangeKind* s : m_kinds)
        if (s->prefix == prefix)
            m_spec = s;
    if (!m_spec)
        return false;
    const HeaderChangeKind& s = *m_spec;
    const DocKind& k = kind();
    const DataSet h = openQuerySelect(
        QStringLiteral("select a.*,b.%1,c.ck_name,d.u_name from %2 a,%3 b,jxc_ckxx c,jxc_user d "
                       "where a.%4=b.%4 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=? order by a.id")
            .arg(k.partyNameCol, k.headTable, k.partyTable, k.partyCol),
        {djh});
    // The joins are inner joins, so a head whose party, warehouse or employee row is gone counts
    // as not found too.
    if (h.isEmpty()) {
        m_spec = nullptr;
        return false;
    }
    // Negative kinds store their amounts with a minus sign while `head` holds them as shown: -120
    // in the table becomes 120 here, and rewrite multiplies by the same sign again. Freight and
    // packing are stored unsigned and skip this.
    const double sign = s.negative ? -1 : 1;
    head = {};
    head.number = h.text(QStringLiteral("gl_djh"));
    m_n0 = head.number;
    m_d0Text = h.text(k.hDate);
    // The first ten characters are the day, used for comparing. The full text is kept so that a
    // save on the same day writes the original time back.
    m_d0 = m_d0Text.left(10);
    head.date = m_d0;
    head.ghsSn = h.text(k.partyCol);
    head.ghsName = h.text(k.partyNameCol);
    head.ckSn = h.text(QStringLiteral("ck_sn"));
    m_ck0 = head.ckSn;
    head.ckName = h.text(QStringLiteral("ck_name"));
    head.uSn = h.text(QStringLiteral("u_sn"));
    head.uName = h.text(QStringLiteral("u_name"));
    head.note = h.text(k.hNote);
    // Kinds without a money side (production and department documents) lack these.
    head.due = k.hDue.isEmpty() ? 0 : sign * h.number(k.hDue);
    head.paid = k.hPaid.isEmpty() ? 0 : sign * h.number(k.hPaid);
    head.jsfs = k.hJsfs.isEmpty() ? 0 : h.integer(k.hJsfs);
    head.kmmc = k.hKmmc.isEmpty() ? QString() : h.text(k.hKmmc);
    if (!s.fpno.isEmpty())
        head.fpno = h.text(s.fpno);
    if (!s.fpje.isEmpty())
        head.fpje = sign * h.number(s.fpje);
    if (!s.yf.isEmpty())
        head.yf = h.number(s.yf);
    if (!s.bzf.isEmpty())
        head.bzf = h.number(s.bzf);
    if (!s.ref.isEmpty())
        head.ref = h.text(s.ref);
    // A plain comparison with the stored text: the other payer's text and an empty field both give
    // false.
    if (!s.yffs.isEmpty())
        head.wePay = h.text(s.yffs) == QStringLiteral("我方付运费");
    m_htSn = s.contract.isEmpty() ? QString() : h.text(s.contract);
    return true;
}

// Dates come as yyyy-MM-dd text, so comparing the strings compares the days. Going back to the
// original day restores the original number instead of drawing a new one.
bool HeaderChange::changeDate(const QString& d)
{
    if (d == m_d0) {
        head.date = d;
        head.number = m_n0;
        return true;
    }
    const QString t = todayText();
    if (d > t && !prompt().question(kCaptionRemind, QStringLiteral("您选择的日期：") + d + QStringLiteral("，") +
                                                       QStringLiteral("\r\n\r\n") +
                                                       QStringLiteral("大于计算机的当前日期：") + t +
                                                       QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                                                       QStringLiteral("确认继续吗？"))) {
        // A refused future date falls back to the document's original day and number, even if
        // another day had been chosen in between.
        head.date = m_d0;
        head.number = m_n0;
        return false;
    }
    head.date = d;
    // A proposal for display: rewrite tests the number again before using it. Kinds that do not
    // write keep their own number.
    head.number = m_spec->writes ? TentativeNumber(kind()).nextFree(d) : m_n0;
    return true;
}

// The document may have changed since the dialog opened (approved,
// un-approved or deleted from another window or PC): its status now
// decides, not the one it had.
QString HeaderChange::statusRefusal() const
{
    const DocKind& k = kind();
    const bool jthcx = m_mode == QLatin1String("jthcx");
    // Rows are counted by status instead of reading one status, so the answer holds for a number
    // with several head rows: "jthcx" needs at least one approved row, the other modes refuse as
    // soon as one is approved.
    const double approved = getSqlNumber(
        QStringLiteral("select count(*) from %1 where %2=1 and gl_djh=?").arg(k.headTable, k.hStatus), {m_n0});
    const double pending = getSqlNumber(
        QStringLiteral("select count(*) from %1 where %2=0 and gl_djh=?").arg(k.headTable, k.hStatus), {m_n0});
    if (approved == 0 && pending == 0)
        return QStringLiteral("单据") + m_n0 + QStringLiteral("已不存在，不能修改！");
    if (jthcx && approved == 0)
        return QStringLiteral("单据") + m_n0 + QStringLiteral("已不是已审核的单据，不能修改！");
    if (!jthcx && approved > 0)
        return QStringLiteral("单据") + m_n0 + QStringLiteral("已审核，不能按“待审核”单据修改！");
    return {};
}

// Does the real un-approval inside a transaction and measures the shortage against the stock as it
// stands then. When `reversed` comes back false the un-approval was refused, and the empty text
// returned does not mean that the stock is enough.
QString HeaderChange::probeShortage(bool& reversed)
{
    ScopedGlobal mode(gModiDateMode, m_mode);
    ScopedGlobal bulk(gDlgResult, QStringLiteral("kcpd"));
    Transaction probe; // never committed: the reversal is undone
    // The verdict of unCheck is read from this global. It is cleared first so that an "ok" from an
    // earlier run is not taken for this one.
    gUnChkResult.clear();
    m_spec->unCheck(m_n0);
    reversed = gUnChkResult == QLatin1String("ok");
    return reversed ? m_spec->shortage(m_n0, m_ck0, head.ckSn) : QString();
}

// Each check that fails ends the run before rewrite, so the document is still as it was. m_saved
// is cleared at the start and set only on success, so after a failed save it does not name a
// document of an earlier run.
bool HeaderChange::save()
{
    m_saved.clear();
    if (!m_spec)
        return false;
    const HeaderChangeKind& s = *m_spec;
    const bool jthcx = m_mode == QLatin1String("jthcx");
    if (!s.writes)
        return false;
    // Orders can be changed only while pending, so the mode for approved documents is turned away
    // with the kind's own text.
    if (isOrder() && jthcx) {
        prompt().information(kCaptionSystem, s.pendingOnlyRefusal);
        return false;
    }
    if (head.ckSn.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("请选择仓库！"));
        return false;
    }
    if (head.uSn.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("请选择经办人！"));
        return false;
    }
    // An optional rule of the kind about the chosen warehouse; an empty text means no objection.
    if (s.warehouseRefusal)
        if (const QString r = s.warehouseRefusal(m_n0, head.ckSn); !r.isEmpty()) {
            prompt().information(kCaptionSystem, r);
            return false;
        }
    // Checked here to spare the operator questions about a document that can no longer be changed.
    // rewrite checks again under the locks, and that check is the binding one.
    if (const QString r = statusRefusal(); !r.isEmpty()) {
        prompt().information(kCaptionSystem, r);
        return false;
    }
    for (const double v : {head.due, head.paid, head.fpje, head.yf, head.bzf})
        if (!amountInRange(v)) {
            prompt().information(kCaptionSystem, amountRangeRefusal());
            return false;
        }
    // A pending document is checked against the chosen warehouse first; an
    // approved one only after its reversal has put its goods back.
    if (s.stockOk && !jthcx && !s.stockOk(m_n0, head.ckSn))
        return false;
    // Asked before the shortage probe, so a No ends the run before anything is un-approved, even
    // on trial.
    if (jthcx && !prompt().question(kCaptionRemind, QStringLiteral("您的操作将取消当前选中的已审核单据：") + m_n0 +
                                                        QStringLiteral("，确认吗？")))
        return false;

    // A stock shortage is asked (or refused) here, before the transaction,
    // and not again inside it.
    QString shortage;
    // Approved documents are checked for a shortage whenever the kind has such a check, pending
    // ones only if the kind asks for that as well.
    if (s.shortage && (jthcx || s.shortagePendingToo)) {
        bool reversed = true;
        // The probe matters because an approved document's own goods have already left the stock.
        // With 2 on hand and 5 on the document, the plain check would see 3 missing; after the
        // reversal 7 are on hand and the 5 are covered.
        shortage = jthcx && s.shortageAfterReversal ? probeShortage(reversed) : s.shortage(m_n0, m_ck0, head.ckSn);
        if (!reversed)
            return false; // the un-approval was refused: nothing changed
        if (!shortage.isEmpty() && !kcOn()) {
            prompt().information(kCaptionSystem, shortage);
            return false;
        }
        if (!shortage.isEmpty() && !prompt().question(kCaptionRemind, shortage))
            return false;
    }
    // The accepted text goes along, empty if there was no shortage, so that rewrite can tell a
    // shortage already agreed to from a new one.
    return rewrite(shortage);
}

// Does the writing in one transaction. An early return inside the try block leaves it uncommitted,
// so an un-approval already done is undone as well. On success head.number and m_saved carry the
// number finally used, which can differ from the one proposed.
bool HeaderChange::rewrite(const QString& accepted)
{
    const HeaderChangeKind& s = *m_spec;
    const DocKind& k = kind();
    const bool jthcx = m_mode == QLatin1String("jthcx");
    ScopedGlobal mode(gModiDateMode, m_mode);
    // The un-approval's own question was asked above, outside the transaction.
    ScopedGlobal bulk(gDlgResult, jthcx ? QStringLiteral("kcpd") : gDlgResult);
    // A working copy: head.number changes only after success, so a failed save leaves the dialog's
    // proposal as it was.
    QString n = head.number;
    // The head before and as it is about to be committed: a session lost at
    // COMMIT is told by which of the two the books then hold.
    QString before, after;
    // The repost's refusal, told once the change is rolled back.
    struct NotReposted {};
    QString refusal;
    try {
        // Declared before the transaction and therefore destroyed after it: the normal prompt
        // comes back once the transaction has ended.
        AnsweredPrompt answered(accepted);
        Transaction tx;
        // Both numbers' locks before the status is read again: an approval,
        // un-approval, deletion or edit of the document on another PC has
        // ended or waits for this change.
        lockDocuments({m_n0, n});
        if (const QString r = statusRefusal(); !r.isEmpty()) {
            tellAfterOperation(r);
            return false;
        }
        // Taken under the locks and before the first write, so it shows what a rollback would
        // leave behind.
        before = headPicture(m_n0);
        if (jthcx) {
            // The un-approval and the re-posting lock in one go, before either
            // writes: what the document held and what it will hold.
            if (currentDialect() == SqlDialect::PostgreSQL) {
                // The party column tells the two sorts of party apart: "ghs_sn" means suppliers,
                // any other column is locked as a customer.
                const QString type = k.partyCol == QLatin1String("ghs_sn") ? QStringLiteral("ghs") : QStringLiteral("kh");
                PostingLocks locks;
                // Covers both sides of the change: goods in the ledger and goods of the lines in
                // the new warehouse, the new party and the stored one, the new account and the one
                // booked. With locks taken piece by piece, two PCs could each wait for what the
                // other holds.
                locks.goodsOfLedger(m_n0)
                    .goodsOfLines(k.lineTable, m_n0, head.ckSn)
                    .party(type, head.ghsSn)
                    .party(type, getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=? order by id limit 1")
                                                 .arg(k.partyCol, k.headTable),
                                             {m_n0}))
                    .employee(head.uSn)
                    .cashAccount(head.kmmc)
                    .cashAccount(getSqlValue(QStringLiteral("select xj_kmmc from jxc_xjyh where gl_djh=? limit 1"), {m_n0}));
                lockDocumentGoods(locks);
            }
            gUnChkResult.clear();
            s.unCheck(m_n0);
            if (gUnChkResult != QLatin1String("ok"))
                return false; // refused or declined: rolled back, nothing changed
            // Now the document's goods are back in stock, so an approved document gets the check
            // that save made earlier for a pending one.
            if (s.stockOk && !s.stockOk(m_n0, head.ckSn))
                return false;
            if (s.shortage && s.shortageAfterReversal) {
                // The stock may have moved since the probe: a shortage not accepted refuses.
                const QString now = s.shortage(m_n0, m_ck0, head.ckSn);
                // Only the very shortage the operator agreed to passes. If the text accepted says
                // 3 are missing and it is 4 by now, the texts differ and the change is refused; so
                // is a shortage that was not there before.
                if (!now.isEmpty() && !(kcOn() && now == accepted)) {
                    tellAfterOperation(now);
                    return false;
                }
            }
        }
        // The number of another day must still be free when the change is written.
        if (head.date != m_d0 && n != m_n0 &&
            (isDjhUsed(k.lineTable, QStringLiteral("gl_djh"), n) ||
             hasFieldValue(k.lineTable, QStringLiteral("gl_djh"), n) ||
             hasFieldValue(k.headTable, QStringLiteral("gl_djh"), n))) {
            n = TentativeNumber(k).nextFree(head.date);
            // This number was not known when the first locks were taken, so it is locked here
            // before it is written.
            lockDocuments({n});
        }
        // On the same day the stored text goes back whole, its time included. Another day gets the
        // current hour and minute.
        const QString dateText = head.date == m_d0
                                     ? m_d0Text
                                     : head.date + QLatin1Char(' ') + now().time().toString(QStringLiteral("HH:mm"));
        // The reverse of the step in load: for a negative kind, 120 in the dialog is written as
        // -120.
        const double sign = s.negative ? -1 : 1;
        QStringList cols{QStringLiteral("gl_djh"), k.partyCol, QStringLiteral("ck_sn"), QStringLiteral("u_sn"),
                         k.hDate, k.hNote};
        SqlParams p{n, head.ghsSn, head.ckSn, head.uSn, dateText,
                    cutText(getSafeStrKeepSign(head.note.trimmed()), 200)};
        // Column names and values must grow in step, since they are matched by position. An empty
        // name means the kind has no such column, and then neither list grows.
        auto add = [&](const QString& col, const QVariant& v) {
            if (!col.isEmpty()) {
                cols << col;
                p << v;
            }
        };
        add(k.hDue, sign * head.due);
        // One amount column named as both (department documents) is written once.
        if (k.hPaid != k.hDue)
            add(k.hPaid, sign * head.paid);
        add(k.hJsfs, head.jsfs);
        add(k.hKmmc, head.kmmc);
        add(s.fpno, head.fpno.trimmed());
        add(s.fpje, sign * head.fpje);
        add(s.yf, head.yf);
        add(s.bzf, head.bzf);
        add(s.ref, head.ref.trimmed());
        // The payer is stored only when there is something to pay. With freight and packing both 0
        // the column is set to an empty text, whatever wePay holds.
        if (!s.yffs.isEmpty()) {
            QString yffs;
            if (head.yf > 0 || head.bzf > 0)
                yffs = head.wePay ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
            add(s.yffs, yffs);
        }
        // The original number goes last because it fills the placeholder of the where clause.
        p << m_n0;
        // The join puts "=?," between the names and the template adds the last "=?": columns a, b
        // and c become "a=?,b=?,c=?".
        execSql(QStringLiteral("update %1 set %2=? where gl_djh=?").arg(k.headTable, cols.join(QStringLiteral("=?,"))), p);
        // The lines are tied to their head by the number alone, so both updates belong in the same
        // transaction.
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(k.lineTable), {n, m_n0});
        // An extra step of the kind, run only if the day or the warehouse changed. It comes after
        // both updates, so it finds the document under its new number.
        if (s.afterMove && (head.date != m_d0 || head.ckSn != m_ck0))
            s.afterMove(n, head);
        // Applies to settlement choice 0 when paid and due really differ: 100 paid on 120 due
        // calls balance, while a gap of 0.0000001 is below the limit and counts as rounding.
        if (s.balance && s.settlement && head.jsfs == 0 && std::fabs(head.paid - head.due) >= 0.000001)
            s.balance(n, head.paid, head.due);
        // The contract link is written under the new number, with the party as it is after the
        // change.
        if (!m_htSn.isEmpty())
            linkHtDj(m_htSn, head.ghsSn, n);
        if (jthcx) {
            // The approval rules judge the document as rewritten. A refusal leaves by an
            // exception, which undoes the un-approval and the updates together.
            refusal = approvalRefusal(k, n);
            if (!refusal.isEmpty())
                throw NotReposted{};
            s.post(n);
        }
        // Read after the re-posting, so the approved status is part of the picture compared if the
        // commit's answer is lost.
        after = headPicture(n);
        tx.commit();
    } catch (const NotReposted&) {
        // The transaction object is gone by now, so the message waits for the operator without
        // holding locks.
        prompt().information(kCaptionSystem, refusal);
        return false;
    } catch (const std::exception& e) {
        // A connection lost while committing leaves open whether the change was kept, so the books
        // are asked. For other errors the change is reported as failed.
        if (const DbConnectionLost* lost = connectionLost(e); lost && lost->outcomeUnknown())
            return keptAfterLostCommit(n, before, after, *lost);
        showError(ErrorBox::Warning,
                  QStringLiteral("修改单据") + m_n0 + QStringLiteral("失败，单据保持原样：\r\n\r\n") +
                      QString::fromUtf8(e.what()),
                  &e);
        return false;
    }
    head.number = n;
    m_saved = n;
    return true;
}

// Joins the status and the header columns that rewrite sets into one text, so two states can be
// compared with a single ==. A row that is found gives at least the separators, so an empty result
// means that the number has no head.
QString HeaderChange::headPicture(const QString& number) const
{
    const DocKind& k = kind();
    QStringList cols{QStringLiteral("gl_djh"), k.partyCol, QStringLiteral("ck_sn"), QStringLiteral("u_sn"), k.hDate,
                     k.hNote, k.hStatus};
    const HeaderChangeKind& s = *m_spec;
    for (const QString& c : {k.hDue, k.hPaid, k.hJsfs, k.hKmmc, s.fpno, s.fpje, s.yf, s.bzf, s.ref, s.yffs})
        if (!c.isEmpty())
            cols << c;
    QSqlQuery q = runSql(mainDb(),
                         QStringLiteral("select %1 from %2 where gl_djh=? order by id limit 1")
                             .arg(cols.join(QLatin1Char(',')), k.headTable),
                         {number});
    QStringList values;
    if (q.next())
        for (int i = 0; i < cols.size(); ++i)
            values << variantText(q.value(i));
    return values.join(QLatin1Char('|'));
}

// Finds out what became of a commit whose answer was lost, by comparing the head now in the books
// with the pictures from before and after. It returns true only if the change is there, and then
// sets head.number and m_saved just as rewrite does on success.
bool HeaderChange::keptAfterLostCommit(const QString& n, const QString& before, const QString& after,
                                       const DbConnectionLost& lost)
{
    const bool jthcx = m_mode == QLatin1String("jthcx");
    const QString lead = lostLead(QStringLiteral("修改单据") + m_n0);
    // A new number was free when the change took it: the books hold the
    // head under one of the two.
    QString now;
    // The new number is tried first. After a rollback it has no head, so the second look, under
    // the old number, finds the unchanged document.
    const BooksSay say = askBooks([&] {
        now = headPicture(n);
        if (now.isEmpty() && n != m_n0)
            now = headPicture(m_n0);
        return now == after;
    });
    if (say == BooksSay::Unreachable) {
        showError(ErrorBox::Warning,
                  lead + booksUnreachable(QStringLiteral("修改是否已保存"),
                                          QStringLiteral("单据") + m_n0 +
                                              (n != m_n0 ? QStringLiteral("（或") + n + QStringLiteral("）") : QString()),
                                          QStringLiteral("重新修改")),
                  &lost);
        return false;
    }
    const QString book = lead + QStringLiteral("经查，单据") + m_n0;
    // Two cases end here: a head equal to `before` was rolled back and can be changed again, while
    // one equal to neither picture has been altered by someone else, so the operator is told to
    // look first.
    if (say == BooksSay::NotKept) {
        showError(ErrorBox::Warning,
                  now == before ? book + QStringLiteral("保持原样，所有更改均已撤销，可以重新修改。")
                                : book + QStringLiteral("与修改前和修改后都不相同，可能已被其他用户更改。\r\n\r\n"
                                                        "请查看单据后再决定是否重新修改。"),
                  &lost);
        return false;
    }
    showError(ErrorBox::Information,
              book + QStringLiteral("的修改已保存") + (n != m_n0 ? QStringLiteral("，单号改为") + n : QString()) +
                  (jthcx ? QStringLiteral("，并已重新审核") : QString()) + QStringLiteral("。"),
              &lost);
    head.number = n;
    m_saved = n;
    return true;
}

// ---- HeaderChangeDialog ----------------------------------------------------------

namespace {

QLineEdit* edit(QWidget* parent, const char* name, int maxLen) { return cardLineEdit(parent, name, maxLen); }

} // namespace

// Builds the rows for every kind with the captions of a purchase; FormActivate then renames and
// hides rows to suit the document loaded. The form has to stay the first item of the outer layout,
// because showRow and setRowCaption look for it there.
HeaderChangeDialog::HeaderChangeDialog(QList<const HeaderChangeKind*> kinds, QWidget* parent)
    : QDialog(parent), m_run(std::move(kinds)), m_opener(hostOf<DocHost>(this))
{
    setWindowTitle(QStringLiteral("修改开单日期"));
    setFormFont(this);
    resize(470, 540);
    // Wide enough for the party list's columns when the rows shrink the dialog.
    setMinimumWidth(470);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lblDjh = numberLabel(this, "lblDjh");
    form->addRow(QStringLiteral("单号："), lblDjh);
    auto* ghs = new QHBoxLayout;
    tGhsName = edit(this, "tGhsName", 32);
    tGhsName->setToolTip(QStringLiteral("回车键开始查询"));
    installKeyFilter(tGhsName);
    btnGhsSele = docButton(this, "btnGhsSele", QStringLiteral("…"));
    btnGhsSele->setFixedWidth(30);
    ghs->addWidget(tGhsName, 1);
    ghs->addWidget(btnGhsSele);
    form->addRow(QStringLiteral("供货商名称："), ghs);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    form->addRow(QStringLiteral("进货仓库："), comCk);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    form->addRow(QStringLiteral("经办人："), comUser);
    // m_settingUp is passed by reference, so the handler sees the flag as it is at the moment of
    // the change.
    dateCg = headDateEdit(this, m_settingUp, [this] { dateCgChange(); });
    form->addRow(QStringLiteral("开单日期："), dateCg);
    tyfje = edit(this, "tyfje", 0);
    // Display only: readInputs does not take the amount due back from this edit.
    tyfje->setReadOnly(true);
    form->addRow(QStringLiteral("应付金额："), tyfje);
    tsfje = edit(this, "tsfje", 0);
    setJeEdit(tsfje);
    form->addRow(QStringLiteral("实付金额："), tsfje);
    comYhzh = new QComboBox(this);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    form->addRow(QStringLiteral("付款账户："), comYhzh);
    comJsfs = new QComboBox(this);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    form->addRow(QStringLiteral("结算方式："), comJsfs);
    tsn2 = edit(this, "tsn2", 32);
    form->addRow(QStringLiteral("原始单号："), tsn2);
    tnote = headNoteEdit(this, 200);
    tnote->setMaximumHeight(80);
    form->addRow(QStringLiteral("单据备注："), tnote);
    tyf = edit(this, "tyf", 9);
    form->addRow(QStringLiteral("运费："), tyf);
    tbzf = edit(this, "tbzf", 9);
    form->addRow(QStringLiteral("包装费："), tbzf);
    tfpno = edit(this, "tfpno", 32);
    form->addRow(QStringLiteral("发票号码："), tfpno);
    tfpje = edit(this, "tfpje", 0);
    form->addRow(QStringLiteral("发票金额："), tfpje);
    for (QLineEdit* e : {tyf, tbzf, tfpje})
        setJeEdit(e);
    chkWePay = new QCheckBox(QStringLiteral("我方付费"), this);
    chkWePay->setObjectName(QStringLiteral("chkWePay"));
    form->addRow(QString(), chkWePay);
    v->addLayout(form);

    RzPanelGhs = new QFrame(this);
    RzPanelGhs->setObjectName(QStringLiteral("RzPanelGhs"));
    RzPanelGhs->setFrameShape(QFrame::StyledPanel);
    auto* gv = new QVBoxLayout(RzPanelGhs);
    cxGrid2GhsView = new Grid(RzPanelGhs);
    cxGrid2GhsView->setObjectName(QStringLiteral("cxGrid2GhsView"));
    m_ghsModel = new DataSetModel(m_ghs, this);
    cxGrid2GhsView->setModel(m_ghsModel);
    cxGrid2GhsView->setMinimumHeight(200);
    gv->addWidget(cxGrid2GhsView);
    auto* gb = new QHBoxLayout;
    gb->addStretch();
    btnGhs1OK = docButton(RzPanelGhs, "btnGhs1OK", QStringLiteral("确定(F5)"));
    btnGhs1Exit = docButton(RzPanelGhs, "btnGhs1Exit", QStringLiteral("退出(Esc)"));
    gb->addWidget(btnGhs1OK);
    gb->addWidget(btnGhs1Exit);
    gv->addLayout(gb);
    RzPanelGhs->hide();
    v->addWidget(RzPanelGhs, 1);
    // Spare height goes below the form, not into its rows.
    v->addStretch();

    v->addLayout(saveExitRow(this, btnSave, btnExit, [this] { btnSaveClick(); }));

    // The button shows the full list, whatever was typed before, so the filter is lifted first.
    connect(btnGhsSele, &QPushButton::clicked, this, [this] {
        m_ghs.clearFilter();
        RzPanelGhs->show();
    });
    // Typing only narrows the list: the text is looked for anywhere in the name, the partyJmCol
    // column or the number, ignoring case. The document's party changes when a row is confirmed,
    // not through the text typed here.
    connect(tGhsName, &QLineEdit::textEdited, this, [this] {
        const QString k = tGhsName->text().trimmed();
        RzPanelGhs->show();
        if (k.isEmpty()) {
            m_ghs.clearFilter();
            return;
        }
        const DocKind& dk = m_run.kind();
        const QStringList cols{dk.partyNameCol, dk.partyJmCol, dk.partyCol};
        // The filter may run after this handler has returned, so it keeps its own copies of the
        // key and the column names.
        m_ghs.setFilter([k, cols](const DataSet& ds, int row) {
            for (const QString& f : cols) {
                // A column that the list does not have gives a negative index and is skipped.
                const int c = ds.fieldIndex(f);
                if (c >= 0 && ds.sourceRow(row).at(c).toString().contains(k, Qt::CaseInsensitive))
                    return true;
            }
            return false;
        });
    });
    connect(btnGhs1OK, &QPushButton::clicked, this, guardedSlot([this] { btnGhs1OKClick(); }));
    connect(cxGrid2GhsView, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnGhs1OKClick(); }));
    connect(cxGrid2GhsView, &Grid::currentRowChanged, this, [this](int r) { m_ghs.moveTo(r); });
    connect(btnGhs1Exit, &QPushButton::clicked, RzPanelGhs, &QWidget::hide);
}

// Spontaneous events come from the window system, for example when a minimized window is restored.
// Loading again then would throw away what the operator has typed.
void HeaderChangeDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Fills the dialog for the document and mode named in gModiDateDjh and gModiDateMode. m_settingUp
// stays on throughout, so setting the date does not count as a change by the operator. If the
// document cannot be loaded, its number is shown and saving is disabled.
void HeaderChangeDialog::FormActivate()
{
    m_settingUp = true;
    if (!m_run.load(gModiDateDjh, gModiDateMode)) {
        m_settingUp = false;
        lblDjh->setText(gModiDateDjh);
        btnSave->setEnabled(false);
        return;
    }
    // The lists and captions of the document's kind: suppliers or customers.
    const DocKind& k = m_run.kind();
    const HeaderChangeKind& s = m_run.spec();
    // The boxes are filled before the values are set, since findText can only find items that are
    // already there.
    fillComJsfs(comJsfs, k.jsfsKind);
    fillComCode(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                QStringLiteral("id"));
    fillOperatorCk(comCk);
    fillComUser(comUser, k.userFlag);
    if (k.partyList) {
        m_ghs.open(k.partyList(QStringLiteral("0")));
    } else {
        openGhsList(QStringLiteral("0"));
        m_ghs.open(Q_Ghsxx.sql());
    }
    // The part up to the underscore names the other columns of the party table: "kh_sn" gives
    // "kh_", and from that "kh_lxr" and "kh_tele".
    const QString p = k.partyCol.left(k.partyCol.indexOf(QLatin1Char('_')) + 1); // "ghs_", "kh_"
    const QStringList shown{k.partyCol, k.partyNameCol, p + QStringLiteral("lxr"), p + QStringLiteral("tele"),
                            p + QStringLiteral("address")};
    // chopped(1) drops the last character of the label, so a form caption that ends in a colon can
    // serve as a column title.
    const QStringList captions{QStringLiteral("编号"), s.partyLabel.chopped(1), QStringLiteral("联系人"),
                               QStringLiteral("联系电话"), QStringLiteral("联系地址")};
    for (int i = 0; i < shown.size(); ++i)
        cxGrid2GhsView->setCaption(shown[i], captions[i]);
    for (const QString& f : cxGrid2GhsView->fields())
        cxGrid2GhsView->setColumnVisible(f, shown.contains(f));
    setRowCaption(btnGhsSele, s.partyLabel);
    setRowCaption(comCk, s.warehouseLabel);
    setRowCaption(comYhzh, s.accountLabel);
    setRowCaption(tyfje, s.dueLabel);
    setRowCaption(tsfje, s.paidLabel);
    const ModiDateHead& h = m_run.head;
    lblDjh->setText(h.number);
    tGhsName->setText(h.ghsName);
    const int ck = comCk->findText(h.ckName);
    comCk->setCurrentIndex(ck >= 0 ? ck : (comCk->count() > 0 ? 0 : -1));
    // An employee missing from the list leaves the box without a selection; readInputs then passes
    // an empty code and save asks for an employee.
    comUser->setCurrentIndex(comUser->findText(h.uName));
    dateCg->setDate(QDate::fromString(h.date, QStringLiteral("yyyy-MM-dd")));
    tyfje->setText(jeText(h.due));
    tsfje->setText(numText(h.paid));
    comYhzh->setCurrentIndex(comYhzh->findText(h.kmmc));
    comJsfs->setCurrentIndex(qBound(0, h.jsfs, comJsfs->count() - 1));
    tsn2->setText(h.ref);
    tnote->setPlainText(h.note);
    tyf->setText(numText(h.yf));
    tbzf->setText(numText(h.bzf));
    tfpno->setText(h.fpno);
    tfpje->setText(numText(h.fpje));
    chkWePay->setChecked(h.wePay);

    // A row needs both the parameter and a column of the kind. Hidden edits still hold the loaded
    // values and readInputs reads them too, so an amount the operator cannot see is written back
    // and not set to 0.
    showRow(tyf, isParaOn(gCsKddy) && !s.yf.isEmpty());
    showRow(tbzf, isParaOn(gCsKddy) && !s.bzf.isEmpty());
    showRow(tfpno, isParaOn(gCsKp) && !s.fpno.isEmpty());
    showRow(tfpje, isParaOn(gCsKp) && !s.fpje.isEmpty());
    // Orders show this number whatever the parameter says; other kinds depend on it.
    showRow(tsn2, !s.ref.isEmpty() && (m_run.isOrder() || isParaOn(gCsYsdh)));
    showRow(comJsfs, s.settlement);
    showRow(comYhzh, isParaOn(gCsXjyh));
    // Kinds with price right "xs" follow gCanSeeSj, the others gCanSeeCbj, so an operator without
    // the right sees neither the due nor the paid amount.
    const bool amounts = k.priceRight == QLatin1String("xs") ? gCanSeeSj : gCanSeeCbj;
    showRow(tyfje, amounts);
    showRow(tsfje, amounts);
    // The payer box keeps the loaded value; freight is always ours to pay.
    chkWePay->hide();
    btnSave->setEnabled(true);
    // Rows hidden by kind and parameters leave no empty band.
    layout()->activate();
    adjustSize();
    m_settingUp = false;
}

void HeaderChangeDialog::dateCgChange()
{
    const QString d = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!m_run.changeDate(d)) {
        // Putting the old date back changes the control again. Without the flag this would run the
        // handler a second time.
        m_settingUp = true;
        dateCg->setDate(QDate::fromString(m_run.head.date, QStringLiteral("yyyy-MM-dd")));
        m_settingUp = false;
    }
    lblDjh->setText(m_run.head.number);
}

// The one place where the dialog changes the party: readInputs leaves number and name alone. With
// no current row nothing happens and the panel stays open.
void HeaderChangeDialog::btnGhs1OKClick()
{
    if (m_ghs.isEmpty() || m_ghs.eof())
        return;
    m_run.head.ghsSn = m_ghs.text(m_run.kind().partyCol);
    m_run.head.ghsName = m_ghs.text(m_run.kind().partyNameCol);
    tGhsName->setText(m_run.head.ghsName);
    RzPanelGhs->hide();
}

// The caption is a separate widget, so it is hidden along with the field; otherwise a lone label
// would remain.
void HeaderChangeDialog::showRow(QWidget* w, bool on)
{
    w->setVisible(on);
    if (auto* f = qobject_cast<QFormLayout*>(layout()->itemAt(0)->layout()))
        if (QWidget* l = f->labelForField(w))
            l->setVisible(on);
}

// Searches row by row because the widget can sit inside a row's layout, as btnGhsSele does beside
// the name edit. An empty caption keeps the text given by the constructor.
void HeaderChangeDialog::setRowCaption(QWidget* w, const QString& caption)
{
    auto* f = qobject_cast<QFormLayout*>(layout()->itemAt(0)->layout());
    if (!f || caption.isEmpty())
        return;
    for (int r = 0; r < f->rowCount(); ++r) {
        QLayoutItem* field = f->itemAt(r, QFormLayout::FieldRole);
        const bool holds = field && (field->widget() == w || (field->layout() && field->layout()->indexOf(w) >= 0));
        if (!holds)
            continue;
        if (auto* l = qobject_cast<QLabel*>(f->itemAt(r, QFormLayout::LabelRole)->widget()))
            l->setText(caption);
        return;
    }
}

// Takes over what can be typed or chosen. Party, payer and amount due keep the values already in
// `head`, and so does the number, which changeDate looks after.
void HeaderChangeDialog::readInputs()
{
    ModiDateHead& h = m_run.head;
    // No selection becomes an empty code, which save answers by asking for a warehouse.
    h.ckSn = comCk->currentIndex() >= 0 ? getComCode(comCk) : QString();
    h.ckName = comCk->currentText();
    h.uSn = comUser->currentIndex() >= 0 ? getComCode(comUser) : QString();
    h.uName = comUser->currentText();
    h.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    h.paid = textNum(tsfje->text());
    h.kmmc = comYhzh->currentText();
    // For kinds without settlement the box is hidden and the loaded value stays. Otherwise a box
    // without a selection, index -1, counts as 0.
    if (m_run.spec().settlement)
        h.jsfs = qMax(0, comJsfs->currentIndex());
    h.ref = tsn2->text();
    h.note = tnote->toPlainText();
    h.yf = textNum(tyf->text());
    h.bzf = textNum(tbzf->text());
    h.fpno = tfpno->text();
    h.fpje = textNum(tfpje->text());
}

// If save fails the dialog stays open with the input intact. The opener is refreshed before
// accept, while this dialog is still running.
void HeaderChangeDialog::btnSaveClick()
{
    readInputs();
    if (!m_run.save())
        return;
    refreshHeaderChangeOpener(m_opener, m_run.kind());
    accept();
}

// Does nothing without an opener or when its kind has another tag.
void refreshHeaderChangeOpener(DocHost* opener, const DocKind& kind)
{
    // The window whose pending list opened the dialog: its tentative number
    // may now stand on the changed document. A window of another kind, or
    // one not shown, draws its number anew when it opens.
    if (DocHost* w = opener; w && w->kind().tag == kind.tag) {
        DocEntry& e = w->servedEntry();
        // The number is checked for the entry's own day, or for today if the entry has no date
        // yet.
        e.number().ensureFree(e.header.date.isEmpty() ? today().toString(QStringLiteral("yyyy-MM-dd")) : e.header.date);
        w->openGridViewData();
        w->updateBottomJe();
    }
}

void HeaderChangeDialog::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        // While the party list is open it gets Esc and F5 first, so Esc closes the list and not
        // the whole dialog.
        if (RzPanelGhs->isVisible()) {
            if (e->key() == Qt::Key_Escape) {
                RzPanelGhs->hide();
                return;
            }
            if (e->key() == Qt::Key_F5) {
                // F5 in the open list takes the highlighted party and saves right away. The order
                // matters, because save works with the party in `head`.
                btnGhs1OKClick();
                btnSaveClick();
                return;
            }
        }
        switch (e->key()) {
        case Qt::Key_F5: btnSaveClick(); return;
        case Qt::Key_Escape: reject(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

// ---- Date and note of a pending document ----------------------------------------------

QString lineTableOfPrefix(const QString& prefix)
{
    // Built once, on the first call. Some prefixes share a table, as SC and ST do. The keys are
    // upper case and an unknown prefix gives an empty name, which callers have to test.
    static const QHash<QString, QString> tables = {
        {QStringLiteral("CJ"), QStringLiteral("jxc_jhsp")},   {QStringLiteral("CT"), QStringLiteral("jxc_thsp")},
        {QStringLiteral("XS"), QStringLiteral("jxc_lsxssp")}, {QStringLiteral("XT"), QStringLiteral("jxc_xsthsp")},
        {QStringLiteral("CF"), QStringLiteral("jxc_cfsp")},   {QStringLiteral("KB"), QStringLiteral("jxc_kbsp")},
        {QStringLiteral("BS"), QStringLiteral("jxc_bssp")},   {QStringLiteral("BY"), QStringLiteral("jxc_bysp")},
        {QStringLiteral("DB"), QStringLiteral("jxc_dbsp")},   {QStringLiteral("PD"), QStringLiteral("jxc_kcpdsp")},
        {QStringLiteral("JG"), QStringLiteral("jxc_scjgdlb")}, {QStringLiteral("SC"), QStringLiteral("jxc_scrksp")},
        {QStringLiteral("ST"), QStringLiteral("jxc_scrksp")}, {QStringLiteral("LY"), QStringLiteral("jxc_bmlysp")},
        {QStringLiteral("LT"), QStringLiteral("jxc_bmlysp")}, {QStringLiteral("WF"), QStringLiteral("jxc_wfjgd")},
        {QStringLiteral("WS"), QStringLiteral("jxc_wfshd")},  {QStringLiteral("WT"), QStringLiteral("jxc_wftzd")},
        {QStringLiteral("JH"), QStringLiteral("jxc_khjhsp")}, {QStringLiteral("JR"), QStringLiteral("jxc_jgrksp")},
    };
    return tables.value(prefix);
}

// Reads nothing from the database: the caller passes the number, the date and, as `n`, the note.
// The first two are also kept as originals for changeDate to return to.
void PendingDateChange::load(const QString& djh, const QString& d, const QString& n)
{
    number = m_n0 = djh;
    date = m_d0 = d;
    note = n;
}

bool PendingDateChange::changeDate(const QString& d)
{
    // Back on the original day the document keeps its original number. Without this test it would
    // be given a fresh one for a day it already belongs to.
    if (d == m_d0) {
        date = d;
        number = m_n0;
        return true;
    }
    const QString t = todayText();
    if (d > t && !prompt().question(kCaptionRemind, QStringLiteral("您选择的日期：") + d + QStringLiteral("，\r\n\r\n") +
                                                        QStringLiteral("大于计算机的当前日期：") + t +
                                                        QStringLiteral("，\r\n\r\n确认继续吗？"))) {
        // After a No both date and number return to the originals, and false tells the caller to
        // show them again.
        date = m_d0;
        number = m_n0;
        return false;
    }
    date = d;
    const QString prefix = number.left(2);
    // For a number starting with "CJ" the table is jxc_jhsp and a new number is drawn from it for
    // the day. With an unknown prefix the date still moves but the number stays.
    const QString table = lineTableOfPrefix(prefix);
    if (!table.isEmpty())
        number = getNewDjhByDate(table, QStringLiteral("gl_djh"), prefix, d);
    return true;
}

// Writes date and note of a pending document and returns the number it ends up with, which can
// differ from newDjh. An empty result means the document was no longer pending and nothing was
// written. Database errors are not caught here, so the caller has to handle them.
QString rewritePendingDate(const DocKind& kind, const QString& oldDjh, const QString& newDjh, const QString& date,
                           const QString& note)
{
    Transaction tx;
    // Both numbers' locks first: an approval, deletion or edit of the
    // document on another PC has ended or waits for this change.
    lockDocuments({oldDjh, newDjh});
    lockDocumentNumbers(kind.prefix);
    // The status is read again here: another operator may have approved it since the list was loaded.
    const bool pending =
        getSqlNumber(QStringLiteral("select count(*) from %1 where %2=0 and gl_djh=?").arg(kind.headTable, kind.hStatus),
                     {oldDjh}) > 0 &&
        getSqlNumber(QStringLiteral("select count(*) from %1 where %2=1 and gl_djh=?").arg(kind.headTable, kind.hStatus),
                     {oldDjh}) == 0;
    // Pending means at least one open head row and no approved one; a deleted document has neither
    // and is refused too.
    if (!pending) {
        tellAfterOperation(notPendingRefusal(oldDjh));
        return {};
    }
    QString n = newDjh;
    // Any line under the new number is somebody's, the operator's own unsaved entry's too.
    if (n != oldDjh && (hasFieldValue(kind.headTable, QStringLiteral("gl_djh"), n) ||
                        hasFieldValue(kind.lineTable, QStringLiteral("gl_djh"), n) ||
                        isDjhUsed(kind.lineTable, QStringLiteral("gl_djh"), n))) {
        n = TentativeNumber(kind).nextFree(date);
        // The replacement was not among the numbers locked at the start, so it gets its own lock
        // before the writes.
        lockDocuments({n});
    }
    const QString when = date + QLatin1Char(' ') + now().time().toString(QStringLiteral("HH:mm"));
    // The row is found by the old number while the new one is set, so the same statement serves
    // when both are equal. The note is trimmed and cleaned first and then cut to 200 characters.
    execSql(QStringLiteral("update %1 set gl_djh=?,%2=?,%3=? where gl_djh=?").arg(kind.headTable, kind.hDate, kind.hNote),
            {n, when, cutText(getSafeStrKeepSign(note.trimmed()), 200), oldDjh});
    // The lines follow the head to the new number before the commit, so the two are not left under
    // different numbers.
    execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(kind.lineTable), {n, oldDjh});
    tx.commit();
    return n;
}

} // namespace velko::doc
