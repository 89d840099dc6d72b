/*
 * Takes one document of the kind a DocKind describes from a blank tab to its approval. Lines go
 * into the kind's line table as soon as they are entered, under a provisional number, while the
 * header lives in memory until save() inserts it; a line counts as unsaved for as long as no head
 * row carries its gl_djh. initTab settles the date, draws the number for it and opens the grid,
 * and each edit then writes to the table, rereads the grid and sums the payable again. save()
 * checks, asks, and in one repeatable transaction secures the number, totals the lines and inserts
 * the pending head. checkDj locks that document, compares head and lines through approvalRefusal
 * and posts it.
 */
#include "docframe/docentry.h"
#include "core/dbtx.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/runningcopy.h"
#include "docframe/docapproval.h"
#include "docframe/doclists.h"
#include "docframe/pricerules.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "posting/balance.h"
#include "posting/postonce.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace velko::doc {

// Keeps what stands before the first full-width comma: "A1，B2" gives "A1", and a text that begins
// with the comma gives an empty string. Trimming comes before the cut, so a space just in front of
// the comma stays in the result.
QString cutBarcode(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype i = t.indexOf(QStringLiteral("，"));
    return i >= 0 ? t.left(i) : t;
}

namespace {

// Goods number of the lines that updateBottomJe leaves out of the payable. approvalRefusal has the
// same literal in its own sum, so the two must change together or the approval would find head and
// lines unequal.
const QString kPseudoGoods = QStringLiteral("00000000");

} // namespace

// Takes numbers and names from the same row, since checkBeforeSave refuses a document when either
// half of the warehouse or the employee is empty.
void DocHeader::takeWarehouseAndEmployee(const DataSet& source)
{
    ckSn = source.text(QStringLiteral("ck_sn"));
    ckName = source.text(QStringLiteral("ck_name"));
    uSn = source.text(QStringLiteral("u_sn"));
    uName = source.text(QStringLiteral("u_name"));
}

// Decimals that the cell edits round a price to; amounts go by totalDecimals() instead.
int priceDecimals() { return gCsXsws; }

// An empty message means there is no shortage. Otherwise gCsKc decides whether the shortage is a
// question the operator may accept or a plain refusal, so a caller needs nothing but the answer.
bool stockShortageOk(const QString& message)
{
    if (message.isEmpty())
        return true;
    if (!isParaOn(gCsKc)) {
        prompt().information(kCaptionSystem, message);
        return false;
    }
    return prompt().question(kCaptionRemind, message);
}

// Rounds by the same two settings as the payable in updateBottomJe, so that single amounts and
// their total follow one rule; with gCsZjews off the value passes through unrounded.
double storedAmount(double v) { return isParaOn(gCsZjews) ? roundRule(v, gCsJews.toInt()) : v; }

// The comparison is exact, capitals included. On an unknown tag `out` keeps the value it had, so
// the caller must look at the result first.
bool lineFieldFromTag(const QString& tag, LineField& out)
{
    static const QPair<const char*, LineField> tags[] = {{"dj", LineField::Dj},
                                                          {"sl", LineField::Sl},
                                                          {"taxdj", LineField::Taxdj},
                                                          {"tax", LineField::Tax},
                                                          {"dzl", LineField::Dzl}};
    for (const auto& [t, f] : tags)
        if (tag == QLatin1String(t)) {
            out = f;
            return true;
        }
    return false;
}

bool parseCellNumber(const QString& text, double& out) { return parseAmountText(text, out); }

// Tells the operator about a refused number itself; callers just stop on false and must not show a
// second message.
bool typedCellNumber(const QString& text, double& out)
{
    if (parseCellNumber(text, out))
        return true;
    prompt().information(kCaptionSystem, amountRangeRefusal());
    return false;
}

// Looks at every row under the number, whoever entered it, unlike the check in save(), which is
// limited to this copy's own lines. The head is read only when the lines have passed.
bool documentInRange(const DocKind& kind, const QString& djh)
{
    return storedNumbersInRange(kind.lineTable, QStringLiteral("gl_djh=?"), {djh}) &&
           storedNumbersInRange(kind.headTable, QStringLiteral("gl_djh=?"), {djh});
}

// ---- TentativeNumber ----------------------------------------------------------

QString TentativeNumber::draw(const QString& date)
{
    // The number comes from the head table alone, so it may be one under which unsaved lines still
    // stand. adoptLeftLines then gets the chance to take those over, instead of the number being
    // passed by.
    m_number = getNewDjhByDate(m_kind.headTable, QStringLiteral("gl_djh"), m_kind.prefix, date);
    adoptLeftLines(m_number);
    return m_number;
}

// Takes over lines left under a number and remembers their ids in m_taken until the operator has
// been told of them. Returns how many rows this call took, which can be fewer than m_taken holds
// from earlier calls.
int TentativeNumber::adoptLeftLines(const QString& n) const
{
    // A number that has a head belongs to a saved document, whose lines are not left over and must
    // keep their owner.
    if (n.isEmpty() || hasFieldValue(m_kind.headTable, QStringLiteral("gl_djh"), n))
        return 0;
    QList<qint64> ids;
    const int taken = adoptLeftRows(m_kind.lineTable, QStringLiteral("gl_djh=?"), {n}, &ids);
    // A run of an operation taken again after a rollback takes the same lines: a set counts them once.
    for (qint64 id : std::as_const(ids))
        m_taken.insert(id);
    return taken;
}

// Counts in the table instead of trusting the size of m_taken, because a remembered row may since
// have been deleted, moved to another number or taken by another copy.
int TentativeNumber::takenUnshownUnder(const QString& n) const
{
    // Without this the statement would be built with an empty id list.
    if (m_taken.isEmpty())
        return 0;
    QStringList marks;
    // Values are bound in the order of the question marks: the number, the owner's values for
    // ownRows, then the ids.
    SqlParams p{n};
    p << ownParams();
    for (qint64 id : m_taken) {
        marks << QStringLiteral("?");
        p << id;
    }
    return int(getSqlNumber(QStringLiteral("select count(*) from %1 where gl_djh=? and ").arg(m_kind.lineTable) +
                                ownRows() + QStringLiteral(" and id in (") + marks.join(QLatin1Char(',')) +
                                QLatin1Char(')'),
                            p));
}

// Next number after both the heads and the unsaved lines: if the heads give one ending in 004 and
// the lines one ending in 006, the result is the latter. The two are compared as text, which
// orders them rightly as long as prefix, date and length agree.
QString TentativeNumber::nextFree(const QString& date) const
{
    const QString a = getNewDjhByDate(m_kind.headTable, QStringLiteral("gl_djh"), m_kind.prefix, date);
    const QString b = getNewDjhByDate(m_kind.lineTable, QStringLiteral("gl_djh"), m_kind.prefix, date);
    return a > b ? a : b;
}

// Changes the number in memory and, where `carry` allows, takes this copy's lines along in the
// table. Call it inside a transaction and put the old number back after a rollback, as changeDate
// and save() do, or memory and table disagree.
void TentativeNumber::moveTo(const QString& n)
{
    if (n == m_number)
        return;
    // With an empty grid and a head under the old number, this copy's rows there may be the lines
    // of that saved document, and moving them would strip it. Lines shown in the grid are carried
    // even if another document has meanwhile been saved under the number.
    const bool carry = !m_number.isEmpty() &&
                       ((m_entryLines && !m_entryLines->isEmpty()) ||
                        !hasFieldValue(m_kind.headTable, QStringLiteral("gl_djh"), m_number));
    // ownRows keeps the move to this copy's lines; those another operator entered under the same
    // number stay behind.
    if (carry)
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=? and ").arg(m_kind.lineTable) + ownRows(),
                SqlParams{n, m_number} + ownParams());
    m_number = n;
}

// Returns true when the number had to change, which save() uses to decide whether the paid amount
// may stand.
bool TentativeNumber::ensureFree(const QString& date)
{
    // The lock comes before the look at the tables, so that the number found free is still free
    // when the caller inserts its head.
    lockDocumentNumbers(m_kind.prefix);
    adoptLeftLines(m_number);
    // Leftover lines have changed hands by now, so isDjhUsed sees the line table as it stands
    // after the takeover. Either table can rule the number out.
    if (!hasFieldValue(m_kind.headTable, QStringLiteral("gl_djh"), m_number) &&
        !isDjhUsed(m_kind.lineTable, QStringLiteral("gl_djh"), m_number))
        return false;
    moveTo(nextFree(date));
    return true;
}

// Prefers the number that follows the last head of the new date and goes on to nextFree only when
// the line table has that one in use. Like ensureFree it needs the lock first and a transaction
// around it.
void TentativeNumber::moveToDate(const QString& date)
{
    lockDocumentNumbers(m_kind.prefix);
    QString n = getNewDjhByDate(m_kind.headTable, QStringLiteral("gl_djh"), m_kind.prefix, date);
    // Done before this copy's own lines arrive under the new number, so that what is remembered as
    // taken over are rows that already stood there.
    adoptLeftLines(n);
    if (isDjhUsed(m_kind.lineTable, QStringLiteral("gl_djh"), n))
        n = nextFree(date);
    moveTo(n);
}

// ---- DocEntry -------------------------------------------------------------------

DocEntry::DocEntry(const DocKind& kind) : m_kind(kind), m_number(kind) { m_number.setEntryLines(&m_lines); }

// A kind without a default gets an empty party, which the standard check before saving refuses
// until one is picked. The global is set along with the header so that the two name the same
// party.
void DocEntry::setDefaultParty()
{
    header.partySn = m_kind.defaultPartySn ? m_kind.defaultPartySn() : QString();
    header.partyName = m_kind.defaultPartyName ? m_kind.defaultPartyName() : QString();
    if (m_kind.partyGlobal)
        *m_kind.partyGlobal = header.partySn;
}

// A rule of the kind goes before the setting gCsCgje. When the answer is yes, updateBottomJe
// overwrites the paid amount each time it sums.
bool DocEntry::paidFollowsDue() const
{
    return m_kind.paidFollowsDue ? m_kind.paidFollowsDue() : gCsCgje == QLatin1String("0");
}

// Starts the next document in the same entry; the constructor does not call it, and save() ends
// with it. Warehouse and employee are not cleared, so they carry over from the document before.
void DocEntry::initTab()
{
    header.ref.clear();
    header.dzl = 1;
    gDlgFlag.clear();
    setDefaultParty();
    header.due = 0;
    header.paid = 0;
    header.note.clear();
    header.fpno.clear();
    header.fpje = header.yf = header.bzf = 0;
    header.fileSn.clear();
    // With gCsDjrq other than "0" the date of the previous document is kept, and today fills in
    // only when there is none yet.
    if (gCsDjrq == QLatin1String("0") || header.date.isEmpty())
        header.date = todayText();
    // The number depends on the date, and the grid is opened by the number, so these steps must
    // keep their order.
    m_number.draw(header.date);
    gDlgResult.clear();
    gFileSn.clear();
    gOpenMode.clear();
    // The date changeDate goes back to when the operator declines or the move fails.
    m_lastDate = header.date;
    openGridViewData();
    // Lines taken over with the number may already stand here, so the payable is summed from the
    // table although it was just set to 0.
    updateBottomJe();
    // With 0, save() hands a difference between due and paid to the kind's balancing and checkDj
    // takes it as discount; with 1 neither happens.
    header.jsfs = gCsActivatets == QLatin1String("1") ? 1 : 0;
}

// Returns false only when the operator declines a date after today; a failed move throws instead.
// The dates are compared as text, which puts them in order when the year comes first and months
// and days have two digits.
bool DocEntry::changeDate(const QString& date)
{
    const QString today = todayText();
    if (date > today &&
        !prompt().question(kCaptionRemind, QStringLiteral("您选择的日期：") + date + QStringLiteral("，") +
                                               QStringLiteral("\r\n\r\n") + QStringLiteral("大于计算机的当前日期：") +
                                               today + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                                               QStringLiteral("确认继续吗？"))) {
        header.date = m_lastDate;
        return false;
    }
    header.date = date;
    if (!date.isEmpty() && date != m_lastDate) {
        // The lines stay under the old number when the move is rolled back.
        const QString before = djh();
        try {
            // A run after a conflict has to begin at the old number, because the run rolled back
            // before it may already have changed the one in memory.
            runTransaction([&] {
                m_number.set(before);
                m_number.moveToDate(date);
            });
        } catch (...) {
            m_number.set(before);
            header.date = m_lastDate;
            throw;
        }
        // Moved on only after the transaction has succeeded, so that a failure still finds the old
        // date to return to.
        m_lastDate = date;
        openGridViewData();
    }
    return true;
}

void DocEntry::openGridViewData() { openLines(false); }

// Gives the grid its columns without rows. Nothing is taken over and no takeover is announced, as
// neither would be visible.
void DocEntry::openNoLines() { openLines(true); }

// Rereads the entry's lines and finds out, by comparing ids before and after, whether another copy
// has taken some of them away. `none` adds a condition that no row meets.
void DocEntry::openLines(bool none)
{
    // For kinds with a dzl the grid's dj is the price times it: 10 at 0.9 shows 9. The stored
    // price stays available under its own column name.
    const QString dj = m_kind.hasLineField("dzl") ? QStringLiteral("b.%1*b.%2").arg(m_kind.col("dj"), m_kind.col("dzl"))
                                                  : QStringLiteral("b.") + m_kind.col("dj");
    // Limited to this copy's rows under a number that has no head, so the lines vanish from the
    // entry once save() has inserted one. The unit comes from the goods only when the kind's lines
    // have none of their own.
    const QString sql =
        QStringLiteral("select b.*,%1 as dj,a.g_name,a.g_jm,a.gg_name,a.color_name,a.g_sccs,a.g_kc,a.g_bz,"
                       "a.hj_name,a.g_pjjj%3 from jxc_goods a,%2 b where a.g_sn=b.g_sn and b.gl_djh=? and %6 "
                       "and not exists (select 1 from %4 h where h.gl_djh=b.gl_djh)%5 order by b.id")
            .arg(dj, m_kind.lineTable, m_kind.lineUnit ? QString() : QStringLiteral(",a.dw_name"), m_kind.headTable,
                 none ? QStringLiteral(" and 1>2") : QString(), ownRows(QStringLiteral("b")));
    // Ids that went missing inside an earlier transaction, where no message was possible, are
    // looked at again here.
    const QSet<qint64> before = listedIds(m_lines) + m_goneUntold;
    if (!none)
        m_number.adoptLeftLines(djh());
    m_lines.open(sql, SqlParams{djh()} + ownParams());
    // The difference also holds lines that were simply deleted, saved or hidden by `none`;
    // tellLinesTakenAway sorts out the ones that really went to another copy.
    m_goneTold = tellLinesTakenAway(before - listedIds(m_lines));
    if (!none)
        showTakenLines();
}

// A data set without an id column, such as one not opened yet, gives an empty set, so the first
// opening reports nothing as gone.
QSet<qint64> listedIds(const DataSet& ds)
{
    QSet<qint64> ids;
    const int idCol = ds.fieldIndex(QStringLiteral("id"));
    if (idCol >= 0)
        for (int r = 0; r < ds.rowCount(); ++r)
            ids.insert(ds.valueAt(r, idCol).toLongLong());
    return ids;
}

// Returns true only when the operator has been shown a message; save() relies on this to leave out
// its own plain refusal.
bool DocEntry::tellLinesTakenAway(const QSet<qint64>& gone)
{
    m_goneUntold.clear();
    if (gone.isEmpty())
        return false;
    // Within an operation the taking may still be rolled back; no message waits there for the operator.
    if (inTransaction()) {
        // Kept for the next openLines, which adds them to its comparison and can tell of them once
        // no transaction is open.
        m_goneUntold = gone;
        return false;
    }
    // One entry comes back for each line taken, holding the number it stands under now. Five lines
    // spread over two numbers are reported as 5 lines, while each number is named once.
    const QVariantList taken = rowsTakenFromThisCopy(m_kind.lineTable, gone, QStringLiteral("gl_djh"));
    if (taken.isEmpty())
        return false;
    QStringList numbers;
    for (const QVariant& n : taken)
        numbers << n.toString();
    numbers.sort();
    numbers.removeDuplicates();
    // A number with a head is told as saved, one without as still being entered on the other
    // computer.
    QStringList saved, entered;
    for (const QString& n : std::as_const(numbers))
        (hasFieldValue(m_kind.headTable, QStringLiteral("gl_djh"), n) ? saved : entered) << n;
    QString where;
    if (!saved.isEmpty())
        where = QStringLiteral("已保存为单据：") + saved.join(QStringLiteral("、"));
    if (!entered.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral("；其余")) +
                 QStringLiteral("列入该电脑正在录入、尚未保存的单据：") + entered.join(QStringLiteral("、"));
    prompt().information(kCaptionSystem,
                         QStringLiteral("本机与服务器失去联系的时间较长，本单此前录入的%1行商品已由另一台电脑接手，")
                                 .arg(taken.size()) +
                             where + QStringLiteral("。"));
    return true;
}

// Tells once of lines that came over with the number, so the operator can check them before
// saving.
void DocEntry::showTakenLines()
{
    // Within an operation the taking may still be rolled back; no message waits there for the operator.
    if (m_number.takenUnshown().isEmpty() || inTransaction())
        return;
    int n = 0;
    const int idCol = m_lines.fieldIndex(QStringLiteral("id"));
    // Counts just the taken lines that the grid shows; a remembered id that is no longer listed is
    // not announced.
    for (int r = 0; r < m_lines.rowCount(); ++r)
        n += m_number.takenUnshown().contains(m_lines.valueAt(r, idCol).toLongLong()) ? 1 : 0;
    // Cleared even when none of them is listed, since a remembered id that stays under the number
    // would make save() stop again.
    m_number.setTakenUnshown({});
    if (n > 0)
        prompt().information(kCaptionSystem,
                         QStringLiteral("本单已列入此前同一单号下未保存的录入留下的%1行商品，请核对后再保存。").arg(n));
}

// Sums the payable from the table, not from the grid, so lines under the number that the grid does
// not show can count too. Say this copy holds 100, a second copy of the same login 50 and another
// operator 30: the payable is 130, or 100 for a kind with ownLinesTotal.
void DocEntry::updateBottomJe()
{
    QString sql = QStringLiteral("select sum(%1) from %2 where g_sn<>? and gl_djh=?")
                      .arg(m_kind.col("zje"), m_kind.lineTable);
    SqlParams p{kPseudoGoods, djh()};
    if (m_kind.ownLinesTotal) {
        sql += QStringLiteral(" and ") + ownRows();
        p << ownParams();
    } else {
        // Other operators' lines count, those of another copy of this login do not.
        sql += QStringLiteral(" and (a_name<>? or a_key=?)");
        p << ownParams();
    }
    double s = getSqlNumber(sql, p);
    if (isParaOn(gCsZjews))
        s = roundRule(s, gCsJews.toInt());
    header.due = s;
    // Replaces whatever was typed as paid; save() keeps the typed amount aside before it calls
    // this.
    if (paidFollowsDue())
        header.paid = header.due;
}

// With gCsSprk on nothing counts as received yet, otherwise the whole quantity does. addKit,
// editLineCell and save() make the same choice in their SQL, so a change here has to reach them as
// well.
double DocEntry::receivedFor(double sl) const { return isParaOn(gCsSprk) ? 0.0 : sl; }

// Writes the values as given, without computing or rounding amounts, and returns the new row's id.
// Neither the grid nor the payable is refreshed; that is left to the caller.
qint64 DocEntry::insertLine(const LineValues& v)
{
    // `cols` and `p` run in parallel: whatever is added to one must be added to the other at the
    // same place, or later values land in the wrong columns.
    QStringList cols = QStringList{QStringLiteral("gl_djh"), QStringLiteral("g_sn")} + ownerColumns();
    cols << QStringLiteral("gl_djh2");
    SqlParams p = SqlParams{djh(), v.gSn} + ownParams() + SqlParams{v.gldjh2};
    if (m_kind.lineUnit) {
        cols << QStringLiteral("dw_name") << QStringLiteral("g_sptm");
        p << v.dwName << v.sptm;
    }
    const QPair<const char*, QVariant> fields[] = {{"dj", v.dj},       {"sl", v.sl},       {"zsl", v.zsl},
                                                   {"dzl", v.dzl},     {"tax", v.tax},     {"taxdj", v.taxdj},
                                                   {"je", v.je},       {"taxje", v.taxje}, {"zje", v.zje},
                                                   {"bz", v.bz}};
    // A value whose field the kind lacks is dropped without notice.
    for (const auto& [f, x] : fields)
        if (m_kind.hasLineField(f)) {
            cols << m_kind.col(f);
            p << x;
        }
    if (m_kind.lineTmbz) {
        cols << QStringLiteral("g_tmbz");
        p << v.tmbz;
    }
    if (m_kind.receivedQty) {
        cols << m_kind.receivedCol() << m_kind.col("qxsl");
        p << receivedFor(v.sl) << 0;
    }
    // Gives the kind its own columns, filled from the line and from the header as it stands now; a
    // later change of the header does not reach them.
    if (m_kind.lineExtra) {
        HeadRow extra;
        m_kind.lineExtra(extra, v, header);
        for (const auto& [c, x] : extra) {
            cols << c;
            p << x;
        }
    }
    insertRow(m_kind.lineTable, cols, p);
    // Must follow the insert directly, as another insert in between would change the id it
    // returns.
    return lastInsertId();
}

// Adds every component of a kit in one insert from jxc_plxx, unless the kind has a kit function of
// its own, which then does the whole job. A component with pl_sl 2 at a price of 3.5, taken for 4
// kits, becomes a line of 8 with an amount of 28. Tax is 0, so both prices and both amounts start
// out equal.
void DocEntry::addKit(const QString& kitSn, const QString& kitName, double qty)
{
    if (m_kind.kit) {
        m_kind.kit(*this, kitSn, kitName, qty);
        return;
    }
    const QString e = m_kind.defaultPriceSql ? m_kind.defaultPriceSql(QStringLiteral("d")) : QStringLiteral("0");
    Transaction tx;
    // Comes before the parameters are built, because it may change the number that djh() returns
    // for them.
    m_number.ensureFree(header.date);
    QString cols = QStringLiteral("gl_djh,%1,%2,%3,g_sn,a_name,a_key,%4,%5,%6,%7,%8,dw_name,g_sptm,%9,%10")
                       .arg(m_kind.col("dj"), m_kind.col("sl"), m_kind.col("zje"), m_kind.col("je"),
                            m_kind.col("tax"), m_kind.col("taxdj"), m_kind.col("taxje"), m_kind.col("zsl"),
                            m_kind.col("dzl"), m_kind.col("bz"));
    // Components count in their base unit: the base quantity is the quantity.
    QString vals =
        QStringLiteral("?,%1,c.pl_sl*?,%1*c.pl_sl*?,c.pl_gsn,?,?,%1*c.pl_sl*?,0,%1,0,c.pl_sl*?,d.dw_name,d.g_sptm,1,''")
            .arg(e);
    if (m_kind.lineTmbz) {
        cols += QStringLiteral(",g_tmbz");
        vals += QStringLiteral(",''");
    }
    // Bound in the order of the marks in `vals`: the number, the quantity for sl and zje, the
    // owner's two values, the quantity for je and zsl.
    SqlParams p = SqlParams{djh(), qty, qty} + ownParams() + SqlParams{qty, qty};
    // The received quantity adds a mark of its own only when gCsSprk is off, so text and parameter
    // are added under the same condition.
    if (m_kind.receivedQty) {
        cols += QStringLiteral(",%1,%2").arg(m_kind.receivedCol(), m_kind.col("qxsl"));
        vals += isParaOn(gCsSprk) ? QStringLiteral(",0,0") : QStringLiteral(",c.pl_sl*?,0");
        if (!isParaOn(gCsSprk))
            p << qty;
    }
    // The kit's number is bound last because its mark stands in the where clause, after all those
    // of the select list.
    execSql(QStringLiteral("insert into %1 (%2) select %3 from jxc_plxx c,jxc_goods d where c.pl_gsn=d.g_sn "
                           "and c.g_sn=? order by c.id")
                .arg(m_kind.lineTable, cols, vals),
            p << kitSn);
    // Runs over all of this copy's lines under the number, not just the new ones; rounding an
    // amount that is already rounded leaves it as it is.
    execSql(QStringLiteral("update %1 set %2=roundrule(%2,%3) where gl_djh=? and ")
                    .arg(m_kind.lineTable, m_kind.col("zje"), QString::number(totalDecimals())) +
                ownRows(),
            SqlParams{djh()} + ownParams());
    tx.commit();
    // Replaces any note typed before with the kit's name and quantity.
    header.note = kitName + QStringLiteral("：【数量：") + numText(qty) + QStringLiteral("】  配料入库。");
    openGridViewData();
    updateBottomJe();
}

// Stores one typed value and brings the rest of the line into step: the two prices are tied by the
// tax rate, and je, zje and taxje follow from price, quantity and dzl. At dj 10, tax 17, sl 3 and
// dzl 1, taxdj is 11.7, je 30, zje 35.1 and taxje 5.1. `lp` is the prefix of the table's columns,
// so the same code serves the line tables and the staging table.
void editLineCell(const QString& t, const QString& lp, const QString& rkslCol, qint64 id, LineField field,
                  const QString& typed)
{
    double v = 0;
    parseCellNumber(typed, v);
    const QString T = QString::number(totalDecimals());
    const QString P = QString::number(priceDecimals());
    auto c = [&lp](const char* f) { return lp + QLatin1String(f); };
    // Run as a second statement after the typed value is stored, since it reads prices and
    // quantity back from the row.
    const QString amounts =
        QStringLiteral("update %1 set %2=roundrule(%3*%4*%5,%6),%7=roundrule(%8*%4*%5,%6),"
                       "%9=roundrule((%8-%3)*%4*%5,%6) where id=?")
            .arg(t, c("je"), c("dj"), c("sl"), c("dzl"), T, c("zje"), c("taxdj"), c("taxje"));
    Transaction tx;
    switch (field) {
    case LineField::Dj:
        // A price below 0 becomes 0, and the price with tax is then derived from it.
        if (v < 0) v = 0;
        execSql(QStringLiteral("update %1 set %2=?,%3=roundrule(?*(1+%4/100.00),%5) where id=?")
                    .arg(t, c("dj"), c("taxdj"), c("tax"), P),
                {v, v, id});
        execSql(amounts, {id});
        break;
    case LineField::Sl: {
        // A quantity of 0 or less becomes 1, so a line cannot be emptied this way; deleteLine is
        // there for that.
        if (v <= 0) v = 1;
        const DataSet row = openQuerySelect(QStringLiteral("select g_sn,dw_name from %1 where id=?").arg(t), {id});
        // Factor from the line's unit to the base unit: at 12, a typed 2 is stored as sl 2 and zsl
        // 24. With gCsFzdw off, or the row gone, it is 1 and both quantities are equal.
        const double f = isParaOn(gCsFzdw) && !row.isEmpty()
                             ? getZhxs(row.text(QStringLiteral("g_sn")), row.text(QStringLiteral("dw_name")))
                             : 1.0;
        // Where the table has a received quantity it must follow the new one, by the same rule as
        // receivedFor.
        if (!rkslCol.isEmpty())
            execSql(QStringLiteral("update %1 set %2=?,%3=?,%4=? where id=?").arg(t, c("sl"), c("zsl"), rkslCol),
                    {v, v * f, isParaOn(gCsSprk) ? 0.0 : v, id});
        else
            execSql(QStringLiteral("update %1 set %2=?,%3=? where id=?").arg(t, c("sl"), c("zsl")), {v, v * f, id});
        execSql(amounts, {id});
        break;
    }
    // The way back from the price with tax: 11.7 at a tax of 17 gives dj 10. The typed price is
    // kept as it is and the derived one is rounded.
    case LineField::Taxdj:
        if (v < 0) v = 0;
        execSql(QStringLiteral("update %1 set %2=?,%3=roundrule(?/(1+%4/100.00),%5) where id=?")
                    .arg(t, c("taxdj"), c("dj"), c("tax"), P),
                {v, v, id});
        execSql(amounts, {id});
        break;
    // The price before tax stays and the one with tax moves. je does not depend on the tax, so
    // only zje and taxje are worked out again.
    case LineField::Tax:
        if (v < 0) v = 0;
        execSql(QStringLiteral("update %1 set %2=?,%3=roundrule(%4*(1+?/100.00),%5) where id=?")
                    .arg(t, c("tax"), c("taxdj"), c("dj"), P),
                {v, v, id});
        execSql(QStringLiteral("update %1 set %2=roundrule(%3*%4*%5,%6),%7=roundrule((%3-%8)*%4*%5,%6) where id=?")
                    .arg(t, c("zje"), c("taxdj"), c("sl"), c("dzl"), T, c("taxje"), c("dj")),
                {id});
        break;
    case LineField::Dzl:
        if (v <= 0) v = 1;
        // The new dzl is bound wherever it is needed instead of being read from the column that
        // this same statement is changing. At dj 10 and sl 3, a typed 0.9 gives je 27.
        execSql(QStringLiteral("update %1 set %2=?,%3=roundrule(%4*%5*?,%6),%7=roundrule(%8*%5*?,%6),"
                               "%9=roundrule((%8-%4)*%5*?,%6) where id=?")
                    .arg(t, c("dzl"), c("je"), c("dj"), c("sl"), T, c("zje"), c("taxdj"), c("taxje")),
                {v, v, v, v, id});
        break;
    }
    tx.commit();
}

// Kinds whose lines have a je go through the full calculation with tax. The others know just
// price, quantity and zje, so an edit of any other field leaves their row untouched.
void editKindLineCell(const DocKind& k, qint64 id, LineField field, const QString& typed)
{
    if (k.hasLineField("je")) {
        editLineCell(k.lineTable, k.lp, k.receivedQty ? k.receivedCol() : QString(), id, field, typed);
        return;
    }
    if (field != LineField::Dj && field != LineField::Sl)
        return;
    double v = 0;
    parseCellNumber(typed, v);
    // The same rules as the trade lines: a price below 0 is 0, a quantity of 0 or less is 1.
    if (field == LineField::Dj && v < 0)
        v = 0;
    if (field == LineField::Sl && v <= 0)
        v = 1;
    Transaction tx;
    // A price is rounded to the price decimals, a quantity is stored as typed.
    execSql(QStringLiteral("update %1 set %2=? where id=?").arg(k.lineTable, k.col(field == LineField::Dj ? "dj" : "sl")),
            {field == LineField::Dj ? roundRule(v, priceDecimals()) : v, id});
    // A separate statement, so that it multiplies the values just stored: 2.5 times 4 gives 10.
    execSql(QStringLiteral("update %1 set %2=roundrule(%3*%4,%5) where id=?")
                .arg(k.lineTable, k.col("zje"), k.col("dj"), k.col("sl"), QString::number(totalDecimals())),
            {id});
    tx.commit();
}

// The common way to edit a cell, for a kind's own lines and for its staging table. False means the
// edit was refused: the kind does not let prices be typed, or a number of the row went out of
// range.
bool editKindCell(const DocKind& kind, const QString& table, qint64 id, LineField field, const QString& text)
{
    if ((field == LineField::Dj || field == LineField::Taxdj) && !pricesTyped(kind))
        return false;
    // Staging rows have columns prefixed ts_ and no received quantity, so they go straight to
    // editLineCell.
    const bool staged = table == kind.staging.table;
    QString typed = text;
    // Lets the kind change the text before it is used; it works on a copy, so the caller's text
    // stays as typed.
    if (kind.cellTyped)
        kind.cellTyped(field, typed);
    // Encloses the edit's own Transaction, so that the range check can still refuse after the row
    // has been written.
    Transaction tx;
    if (staged)
        editLineCell(table, QStringLiteral("ts_"), QString(), id, field, typed);
    else
        editKindLineCell(kind, id, field, typed);
    // Runs before the range check, so that what the kind changes in this row is checked as well.
    if (kind.cellEdited)
        kind.cellEdited(table, id, field);
    // Each value may be in range while their product is not.
    if (!storedNumbersInRange(table, QStringLiteral("id=?"), {id})) {
        // Handed to tellAfterOperation and not shown here, because the transaction is still open
        // at this point.
        tellAfterOperation(lineAmountRefusal());
        return false;
    }
    tx.commit();
    return true;
}

// Checks the typed number before anything is written. When false comes back, grid and payable have
// not been refreshed.
bool DocEntry::setChange(qint64 id, LineField field, const QString& text)
{
    double v = 0;
    if (!typedCellNumber(text, v))
        return false;
    if (!editKindCell(m_kind, m_kind.lineTable, id, field, text))
        return false;
    openGridViewData();
    // Rereading loses the position in the grid, so the edited line is looked up again by its id.
    m_lines.locate(QStringLiteral("id"), id);
    updateBottomJe();
    return true;
}

// For kinds with deleteLineByGoods, all of this copy's lines with the same goods under the number
// go along with the chosen one. An id that belongs to another copy deletes nothing.
void DocEntry::deleteLine(qint64 id)
{
    Transaction tx;
    // Read before the delete, while the row is still there to say which goods it holds.
    const QString gSn =
        m_kind.deleteLineByGoods
            ? getSqlValue(QStringLiteral("select g_sn from %1 where id=? and ").arg(m_kind.lineTable) + ownRows(),
                          SqlParams{id} + ownParams())
            : QString();
    execSql(QStringLiteral("delete from %1 where id=? and ").arg(m_kind.lineTable) + ownRows(), SqlParams{id} + ownParams());
    if (!gSn.isEmpty())
        execSql(QStringLiteral("delete from %1 where g_sn=? and gl_djh=? and ").arg(m_kind.lineTable) + ownRows(),
                SqlParams{gSn, djh()} + ownParams());
    tx.commit();
    openGridViewData();
    updateBottomJe();
}

// Deletes this copy's lines for good, leaving those of others under the number. The payable in the
// header is not summed again here.
void DocEntry::discardLines()
{
    execSql(QStringLiteral("delete from %1 where gl_djh=? and ").arg(m_kind.lineTable) + ownRows(),
            SqlParams{djh()} + ownParams());
    openGridViewData();
}

// Returns the first reason against saving, or empty. A kind with its own saveRefusal replaces all
// of these checks, not just some, so it has to cover missing lines, employee and warehouse itself.
QString DocEntry::checkBeforeSave() const
{
    if (m_kind.saveRefusal)
        return m_kind.saveRefusal(*this);
    if (m_lines.isEmpty())
        return QStringLiteral("单据中没有业务发生，不能保存！");
    // The party must be one that was picked: a typed name alone would be
    // saved and printed under the previously picked party.
    const QString name = header.partyName.trimmed();
    if (name.isEmpty() || header.partySn.isEmpty() ||
        getSqlValue(QStringLiteral("select %1 from %2 where %3=?")
                        .arg(m_kind.partyNameCol, m_kind.partyTable, m_kind.partyCol),
                    {header.partySn})
                .trimmed() != name)
        return m_kind.partyRefusal;
    if (header.uName.isEmpty() || header.uSn.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (header.ckName.isEmpty() || header.ckSn.isEmpty())
        return QStringLiteral("请选择仓库！");
    return {};
}

// Covers the header's amounts in memory, for which there is no stored row yet that
// storedNumbersInRange could read.
bool DocEntry::headerInRange() const
{
    for (const double v : {header.due, header.paid, header.fpje, header.yf, header.bzf, header.dzl})
        if (!amountInRange(v))
            return false;
    return true;
}

// Builds the pending head: status 0 with checker and check date empty, which the approval fills in
// later. The time of day is that of the call, even when the header's date is another day.
HeadRow DocEntry::headRow() const
{
    HeadRow row{{QStringLiteral("gl_djh"), djh()},
                {m_kind.hWarehouse, header.ckSn},
                {m_kind.hDate, header.date + QLatin1Char(' ') + now().time().toString(QStringLiteral("HH:mm"))},
                {QStringLiteral("u_sn"), header.uSn},
                {m_kind.hNote, header.note.trimmed()},
                {QStringLiteral("a_name"), gOperatorName},
                {m_kind.hStatus, 0},
                {m_kind.hChecker, QString()},
                {m_kind.hChkrq, QString()}};
    if (m_kind.hasParty())
        row.insert(1, {m_kind.partyCol, header.partySn});
    if (!m_kind.hWarehouse2.isEmpty())
        row << qMakePair(m_kind.hWarehouse2, QVariant(header.ckSn2));
    if (!m_kind.hJsfs.isEmpty())
        row << qMakePair(m_kind.hJsfs, QVariant(header.jsfs));
    // Called last, so the kind sees the finished row and can change or extend it.
    if (m_kind.headRow)
        m_kind.headRow(row, header);
    return row;
}

// Gives an unsaved document's header under lower-case column names, with the names and telephone
// number that the head row itself does not hold.
QVariantHash DocEntry::unsavedHead() const
{
    QVariantHash head;
    for (const auto& [c, v] : headRow())
        if (!c.isEmpty())
            head.insert(c.toLower(), v);
    head.insert(QStringLiteral("ck_name"), header.ckName);
    head.insert(QStringLiteral("u_name"), header.uName);
    head.insert(QStringLiteral("u_tele"), getSqlValue(QStringLiteral("select u_tele from jxc_user where u_sn=?"), {header.uSn}));
    return head;
}

// Returns true once the head is stored, even if the approval that may follow is refused; the
// document is then simply pending. On false, m_saved is empty and the entry is still open.
bool DocEntry::save()
{
    m_saved.clear();
    const QString refusal = checkBeforeSave();
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return false;
    }
    // Stock is checked here only for kinds that ask for it at saving; checkDj checks it for the
    // others at approval.
    if (m_kind.stockCheck && m_kind.stockCheckAtSave && !m_kind.stockCheck(djh(), header.ckSn))
        return false;
    if (m_kind.saveCheck && !m_kind.saveCheck(*this))
        return false;
    if (!headerInRange() ||
        !storedNumbersInRange(m_kind.lineTable, QStringLiteral("gl_djh=? and ") + ownRows(), SqlParams{djh()} + ownParams())) {
        prompt().information(kCaptionSystem, QStringLiteral("单据中有超出范围的数量、单价或金额，不能保存！\r\n\r\n") +
                                                 amountRangeRefusal());
        return false;
    }
    const bool approve = m_kind.approveOnSave && m_kind.approveOnSave();
    if (!prompt().question(kCaptionRemind, approve ? m_kind.saveApproveQuestion : m_kind.savePendingQuestion))
        return false;
    // Rounded like the payable, so that a mere rounding difference is not later taken for an
    // unpaid rest.
    if (isParaOn(gCsZjews))
        header.paid = roundRule(header.paid, gCsJews.toInt());
    const QString d = header.date;
    // What a run of the save changes in this entry is set back before a
    // retry and after a failure: the lines stay under the number the
    // rolled-back run found them under.
    const QString startNumber = djh();
    const double startPaid = header.paid, startDue = header.due;
    const QString startFileSn = header.fileSn;
    const QSet<qint64> startTaken = m_number.takenUnshown();
    auto restore = [&] {
        m_number.set(startNumber);
        m_number.setTakenUnshown(startTaken);
        header.paid = startPaid;
        header.due = startDue;
        header.fileSn = startFileSn;
    };
    // Thrown when the books hold none of the entry's lines any more.
    struct NoLines {};
    // Thrown when lines taken over from a copy gone would join the document unseen.
    struct TakenLines {};
    try {
        // A conflict with another PC runs the whole save again.
        runTransaction([&] {
            restore();
            // The payable is summed again under the number's lock: it counted the
            // lines that stood under the old number, or another PC's that have
            // moved away from this one since. A payable that stands keeps the paid amount.
            const bool moved = m_number.ensureFree(d);
            if (m_number.takenUnshownUnder(djh()) > 0)
                throw TakenLines{};
            // updateBottomJe may overwrite the paid amount, so it is put aside first. Say paid
            // follows due, 95 was typed against 100 and the number did not move: if the sum is
            // still 100 the 95 comes back, if it is now 120 paid becomes 120.
            const double shownDue = header.due, paid = header.paid;
            updateBottomJe();
            if (!paidFollowsDue() || (!moved && std::fabs(header.due - shownDue) < 0.000001))
                header.paid = paid;
            // The grid may show lines another copy of this login took over
            // while this one could not be seen running: no head without them.
            if (getSqlNumber(QStringLiteral("select count(*) from %1 where gl_djh=? and ").arg(m_kind.lineTable) +
                                 ownRows(),
                             SqlParams{djh()} + ownParams()) == 0)
                throw NoLines{};
            if (m_kind.partyGlobal)
                *m_kind.partyGlobal = header.partySn;
            HeadRow row = headRow();
            row << qMakePair(QString::fromLatin1(kCopyKeyColumn), QVariant(copyKey()));
            QStringList cols;
            SqlParams p;
            for (const auto& [c, v] : row) {
                cols << c;
                p << v;
            }
            // From here on the lines belong to a saved document: openLines no longer lists them
            // and adoptLeftLines no longer takes them.
            insertRow(m_kind.headTable, cols, p);
            if (m_kind.receivedQty && !isParaOn(gCsSprk))
                execSql(QStringLiteral("update %1 set %2=%3,%4=0 where gl_djh=? and ")
                                .arg(m_kind.lineTable, m_kind.receivedCol(), m_kind.col("sl"), m_kind.col("qxsl")) +
                            ownRows(),
                        SqlParams{djh()} + ownParams());
            if (!header.fileSn.isEmpty()) {
                linkHtDj(header.fileSn, header.partySn, djh());
                header.fileSn.clear();
                gFileSn.clear();
            }
            // A difference of 5, say 95 paid on 100 due, goes to the kind's balancing when jsfs is
            // 0. The small tolerance keeps floating-point remainders from counting as a
            // difference.
            if (header.jsfs == 0 && m_kind.balance && std::fabs(header.due - header.paid) >= 0.000001)
                m_kind.balance(djh(), header.paid, header.due);
            if (m_kind.afterSave)
                m_kind.afterSave(djh());
            // Only a document left pending is logged here, inside the transaction, so a save
            // rolled back leaves no entry.
            if (!approve)
                writeLog(m_kind.logPending + djh() + QStringLiteral("，共") + QString::number(m_lines.rowCount()) +
                         QStringLiteral("种商品"));
        });
    } catch (const TakenLines&) {
        // The grid takes them again and shows them; the operator saves once he has seen them.
        restore();
        openGridViewData();
        updateBottomJe();
        return false;
    } catch (const NoLines&) {
        restore();
        openGridViewData();
        updateBottomJe();
        // Lines another PC took over are said where they went, in place of the plain refusal.
        if (!m_goneTold)
            prompt().information(kCaptionSystem, QStringLiteral("单据中没有业务发生，不能保存！"));
        return false;
    } catch (...) {
        // The number must be set back before the grid is read again, since the lines are looked up
        // under it.
        restore();
        try {
            openGridViewData();
        } catch (...) {
            // the save's own failure is the one to report
        }
        throw;
    }
    // Taken before initTab draws the next number. It can differ from the number shown before
    // saving, because ensureFree may have moved the lines.
    m_saved = djh();
    if (approve) {
        const QString m = canCheckDj(m_saved, d);
        if (m == QLatin1String("ok"))
            checkDj(m_saved);
        else
            prompt().information(kCaptionSystem, m);
    }
    initTab();
    return true;
}

// Approves one pending document and returns true when it is approved, including when it already
// was. The stock check and the kind's question come before the transaction, so no box waits on
// locked rows; head and lines are then locked, compared and posted in one go.
bool DocEntry::checkDj(const QString& number)
{
    m_lost = false;
    QString n = number;
    // Nothing to approve (deleted or moved since it was listed); a head left
    // without lines is refused below, in the transaction.
    if (getFirstId(m_kind.lineTable, QStringLiteral("gl_djh"), n).isEmpty() &&
        !hasFieldValue(m_kind.headTable, QStringLiteral("gl_djh"), n)) {
        prompt().information(kCaptionSystem, goneRefusal(n, QStringLiteral("审核")));
        return false;
    }
    // Goods leaving the warehouse are checked against its stock; a
    // document already approved is only cleaned of its pending copies.
    if ((m_kind.stockCheck || m_kind.approveQuestion) &&
        getSqlNumber(QStringLiteral("select count(*) from %1 where %2=1 and gl_djh=?").arg(m_kind.headTable, m_kind.hStatus),
                     {n}) == 0) {
        if (m_kind.stockCheck && !m_kind.stockCheck(n, headValue(m_kind, n, m_kind.hWarehouse)))
            return false;
        if (m_kind.approveQuestion && !m_kind.approveQuestion(n))
            return false;
    }
    // Thrown to roll back what the approval did before it found it must not go on.
    struct NotApproved {};
    // Told once the transaction is rolled back: no box waits while the books are locked.
    QString refusal;
    try {
        // A conflict with another PC runs the whole approval again, from the number's clash on.
        runTransaction([&] {
            // A run rolled back may have given the document another number, so each run starts
            // from the one asked for.
            n = number;
            // The document's lock before anything of it is read: an edit of its
            // lines, its header change or deletion on another PC has ended or waits.
            lockDocuments({n});
            if (m_kind.fixClash)
                n = fixDjhClash(n, m_kind.prefix);
            // fixDjhClash can return a different number, which the first lock does not cover.
            lockDocuments({n});
            // Head and lines hold still from the check to the posting.
            lockDocumentRows({m_kind.headTable, m_kind.lineTable}, n);
            // Kinds without settlement have no discount to write.
            const bool settles = !m_kind.hJsfs.isEmpty();
            // Ordered by id, so when several heads share the number the first one decides and is
            // the one approved.
            const DataSet h = openQuerySelect(
                settles ? QStringLiteral("select id,%1,%2,%3,%4 from %5 where gl_djh=? order by id")
                              .arg(m_kind.hStatus, m_kind.hJsfs, m_kind.hDue, m_kind.hPaid, m_kind.headTable)
                        : QStringLiteral("select id,%1 from %2 where gl_djh=? order by id")
                              .arg(m_kind.hStatus, m_kind.headTable),
                {n});
            // A reason left by a run that was rolled back must not stop this one.
            refusal.clear();
            if (h.isEmpty()) {
                refusal = goneRefusal(n, QStringLiteral("审核"));
                throw NotApproved{};
            }
            if (h.text(m_kind.hStatus) != QLatin1String("1"))
                refusal = approvalRefusal(m_kind, n);
            if (!refusal.isEmpty())
                throw NotApproved{};
            if (h.text(m_kind.hStatus) != QLatin1String("1")) {
                // Leaves `refusal` empty, so nothing further is shown after the kind's check has
                // said no.
                if (m_kind.approveCheck && !m_kind.approveCheck(n))
                    throw NotApproved{};
                // What was left unpaid counts as discount only when jsfs is 0: 100 due and 95 paid
                // give 5.
                const double discount = settles && h.text(m_kind.hJsfs) == QLatin1String("0")
                    ? h.number(m_kind.hDue) - h.number(m_kind.hPaid)
                    : 0.0;
                if (m_kind.post) {
                    // The posting approves the head itself (and drops pending copies).
                    if (!m_kind.hDiscount.isEmpty())
                        execSql(QStringLiteral("update %1 set %2=? where id=?").arg(m_kind.headTable, m_kind.hDiscount),
                                {discount, h.value(QStringLiteral("id"))});
                    m_kind.post(n);
                } else {
                    // Approves the first head by its id. The delete after it then removes other
                    // pending heads of the same number; the other way round it would remove this
                    // one too.
                    execSql(QStringLiteral("update %1 set %2=?,%3=1,%4=?,%5=? where id=?")
                                .arg(m_kind.headTable, m_kind.hDiscount, m_kind.hStatus, m_kind.hChecker,
                                     m_kind.hChkrq),
                            {discount, gOperatorName, todayText(), h.value(QStringLiteral("id"))});
                    execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=?").arg(m_kind.headTable, m_kind.hStatus),
                            {n});
                }
            } else {
                // Already approved: nothing is posted again, and only pending heads with the same
                // number are cleared away.
                execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=?").arg(m_kind.headTable, m_kind.hStatus),
                        {n});
            }
        });
    } catch (const NotApproved&) {
        if (!refusal.isEmpty())
            prompt().information(kCaptionSystem, refusal);
        return false;
    } catch (const std::exception& e) {
        // A broken connection does not tell whether the server kept the approval, so this case
        // asks the books instead of reporting a failure.
        if (const DbConnectionLost* lost = connectionLost(e))
            return approvalKeptAfterLostSession(number, n, *lost);
        showError(ErrorBox::Warning,
                  QStringLiteral("审核单据") + n + QStringLiteral("失败，单据仍未审核：\r\n\r\n") + QString::fromUtf8(e.what()),
                  &e);
        return false;
    }
    return true;
}

// Finds out after a lost connection whether the approval was kept, and returns true if so. m_lost
// stays set only when the books cannot be reached and the outcome remains open.
bool DocEntry::approvalKeptAfterLostSession(const QString& number, const QString& runNumber,
                                            const DbConnectionLost& lost)
{
    m_lost = true;
    const QString lead = lostLead(QStringLiteral("审核单据") + number);
    // The session may have ended after the server kept the approval: the
    // books tell, on a new session, before anything else is done.
    const BooksSay say = askBooks([&] {
        // Both numbers are tried, since the run may have renamed the document before the
        // connection broke. The checker must be this operator, so an approval by someone else does
        // not pass for this one.
        for (const QString& d : {runNumber, number})
            if (getSqlNumber(QStringLiteral("select count(*) from %1 where %2=1 and %3=? and gl_djh=?")
                                 .arg(m_kind.headTable, m_kind.hStatus, m_kind.hChecker),
                             {gOperatorName, d})
                > 0)
                return true;
        return false;
    });
    if (say == BooksSay::Unreachable) {
        showError(ErrorBox::Warning,
                  lead + lostPostingUnreachable(PostingAction::Approve, number, lost.outcomeUnknown()), &lost);
        return false;
    }
    m_lost = false;
    if (say == BooksSay::Kept) {
        showError(ErrorBox::Information, lead + QStringLiteral("经查，单据") + runNumber + QStringLiteral("已审核完成。"),
                  &lost);
        return true;
    }
    showError(ErrorBox::Warning,
              lead + QStringLiteral("经查，单据") + number + QStringLiteral("未审核，所有更改均已撤销，可以重新审核。"), &lost);
    return false;
}

// Returns whether the tab may close. Yes closes it only if save() succeeds, No deletes the lines,
// and anything else keeps the tab open with its lines.
bool DocEntry::closeQuery()
{
    if (!hasLines())
        return true;
    switch (prompt().questionYesNoCancel(kCaptionRemind, QStringLiteral("当前单据还未保存，是否保存？"))) {
    case Answer::Yes:
        return save();
    case Answer::No:
        discardLines();
        return true;
    default:
        return false;
    }
}

// Reads one column of the head with the lowest id, the same row checkDj decides on.
QString headValue(const DocKind& kind, const QString& djh, const QString& column)
{
    // A column name cannot be bound as a parameter and goes into the statement's text, so it has
    // to pass this check first.
    requireSqlName(column);
    return getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=? order by id").arg(column, kind.headTable),
                       {djh});
}

} // namespace velko::doc
