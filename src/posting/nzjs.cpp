/*
 * Closes the books up to a date. Constant tables name the head, date and line tables, and small
 * functions turn them into SQL that totals the documents into jxc_nj, deletes them and shrinks
 * each ledger to one row per key. runYearEndClosing does its refusals and the optional backup
 * first, then runs those steps in one transaction and in that order, because the totals are read
 * from the rows the deletion removes. The steps pick their rows by one text bound from
 * closingBound. Later, closedOnOrAfter and carriedStockRow recognise a closing by what it left:
 * the date in nj_year and the time of day in gl_kdrq.
 */
#include "posting/nzjs.h"

#include "core/backup.h"
#include "core/booksinuse.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/dbserver.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "core/lookups.h"
#include "platform/appdir.h"

#include <QStringList>

namespace velko {

namespace {

// One measure of a statistics row: a sum over the heads (lines empty) or
// over the lines of the counted heads; empty expression for 0.
struct Measure {
    // Null sums over the heads themselves; otherwise a line table that is tied to its heads
    // through gl_djh, so it must have that column.
    const char* lines;
    const char* expr; // over alias h (heads) or l (lines)
};

// One row of the statistics. Both measures and the count use the same head table, date column and
// filter, so the three figures of a row describe the same documents unless countOfPrevious is set.
struct NjKind {
    // Stored in nj_xm; the bytes are read as UTF-8, so the source has to stay in that encoding.
    const char* xm;
    const char* head;
    const char* date;
    const char* filter; // which heads count, over alias h
    Measure qty;
    Measure amt;
    bool countOfPrevious = false; // the row's count is that of the row above
};

// The order matters: a row with countOfPrevious takes the count last computed above it, so such a
// row cannot come first or be moved on its own. Returns carry a minus sign in the amount but not
// in the quantity. Two rows may read one head table and differ only in the filter, as the two
// jxc_yyfy rows do with fy_flag '1' and '2'.
const NjKind kKinds[] = {
    {"采购进货单", "jxc_jhd", "j_jhrq", "h.j_status=1", {"jxc_jhsp", "l.jh_sl"}, {nullptr, "h.j_yfje"}},
    {"采购退货单", "jxc_thd", "th_thrq", "h.th_status=1", {"jxc_thsp", "l.th_sl"}, {nullptr, "-h.th_yfje"}},
    {"商品销售单", "jxc_lsxsd", "ls_xsrq", "h.ls_status=1", {"jxc_lsxssp", "l.ls_sl"}, {nullptr, "h.ls_yfje"}},
    {"销售退货单", "jxc_xsthd", "th_xsrq", "h.th_status=1", {"jxc_xsthsp", "l.th_sl"}, {nullptr, "-h.th_yfje"}},
    {"商品入库单", "jxc_rkd", "rk_rq", "h.rk_status=1", {"jxc_rksp", "l.rk_sl"}, {nullptr, nullptr}},
    {"商品出库单", "jxc_ckd", "ck_rq", "h.ck_status=1", {"jxc_cksp", "l.ck_sl"}, {nullptr, nullptr}},
    {"库存调拨单", "jxc_kcdbd", "db_dbrq", "h.db_status=1", {"jxc_dbsp", "l.db_sl"}, {nullptr, nullptr}},
    {"商品报损单", "jxc_bsd", "bs_bsrq", "h.bs_status=1", {"jxc_bssp", "l.bs_sl"}, {"jxc_bssp", "l.bs_zje"}},
    {"商品报溢单", "jxc_byd", "by_byrq", "h.by_status=1", {"jxc_bysp", "l.by_sl"}, {"jxc_bysp", "l.by_zje"}},
    {"被拆分商品", "jxc_cfd", "cf_cfrq", "h.cf_status=1", {nullptr, "h.cf_sl"}, {nullptr, "h.cf_sl*h.cf_cbj"}},
    {"拆分成的商品", "jxc_cfd", "cf_cfrq", "h.cf_status=1", {"jxc_cfsp", "l.cf_sl"}, {"jxc_cfsp", "l.cf_zje"}, true},
    {"捆绑成的商品", "jxc_kbd", "kb_kbrq", "h.kb_status=1", {nullptr, "h.kb_sl"}, {nullptr, "h.kb_sl*h.kb_cbj"}},
    {"被捆绑的商品", "jxc_kbd", "kb_kbrq", "h.kb_status=1", {"jxc_kbsp", "l.kb_sl"}, {"jxc_kbsp", "l.kb_zje"}, true},
    {"库存盘点单", "jxc_kcpd", "pd_rq", "h.pd_status=1", {nullptr, "h.pd_sl"}, {nullptr, "h.kc_sl"}},
    {"客户借货单", "jxc_khjh", "jh_rq", "1=1", {"jxc_khjhsp", "l.jh_sl"}, {"jxc_khjhsp", "l.jh_zje"}},
    {"费用及收入--费用", "jxc_yyfy", "fy_rq", "h.fy_flag='1'", {nullptr, nullptr}, {nullptr, "h.fy_je"}},
    {"费用及收入--收入", "jxc_yyfy", "fy_rq", "h.fy_flag='2'", {nullptr, nullptr}, {nullptr, "h.fy_je"}},
    {"赠品兑换单", "jxc_dhd", "dh_dhrq", "1=1", {nullptr, "h.dh_sl"}, {nullptr, nullptr}},
    {"采购订单", "jxc_cgd", "j_jhrq", "h.j_status=1", {"jxc_cgsp", "l.jh_sl"}, {nullptr, "h.j_yfje"}},
    {"销售订单", "jxc_xsd", "ls_xsrq", "h.ls_status=1", {"jxc_xssp", "l.ls_sl"}, {nullptr, "h.ls_yfje"}},
    {"部门领用单", "jxc_bmlyd", "ly_rq", "h.ly_status=1 and h.gl_djh like 'LY%'", {"jxc_bmlysp", "l.ly_sl"},
     {nullptr, "h.ly_zje"}},
    {"部门退回单", "jxc_bmlyd", "ly_rq", "h.ly_status=1 and h.gl_djh like 'LT%'", {"jxc_bmlysp", "l.ly_sl"},
     {nullptr, "-h.ly_zje"}},
    {"生产入库单", "jxc_scrkd", "sc_rq", "h.sc_status=1 and h.gl_djh like 'SC%'", {"jxc_scrksp", "l.sc_sl"},
     {nullptr, "h.sc_yfje"}},
    {"生产退库单", "jxc_scrkd", "sc_rq", "h.sc_status=1 and h.gl_djh like 'ST%'", {"jxc_scrksp", "l.sc_sl"},
     {nullptr, "-h.sc_yfje"}},
    {"生产加工单", "jxc_scjgd", "jg_scrq", "h.jg_status=1", {"jxc_scjgdlb", "l.jg_sl"}, {"jxc_scjgdlb", "l.jg_zcb"}},
    {"外发加工单", "jxc_wfjgd", "wf_fdrq", "h.wf_status=1", {nullptr, "h.wf_sl"}, {nullptr, "h.wf_yfje"}},
    {"外发加工单配料", "jxc_wfjgd", "wf_fdrq", "h.wf_status=1", {"jxc_wfjgdpl", "l.pl_zsl"},
     {"jxc_wfjgdpl", "l.pl_zcb"}, true},
    {"外发收货单", "jxc_wfshd", "ws_shrq", "h.ws_status=1", {nullptr, "h.ws_sl"}, {nullptr, "h.ws_yfje"}},
    {"外发加工单配料调整", "jxc_wftzd", "wt_rq", "h.wt_status=1", {"jxc_wftzdpl", "l.pl_zsl"},
     {"jxc_wftzdpl", "l.pl_zcb"}, true},
    {"生产计划单", "jxc_plan", "jg_rq", "h.jg_status=1", {"jxc_planlb", "l.jg_sl"}, {"jxc_planlb", "l.jg_zcb"}},
};

// A head table whose rows up to the bound go, with the line tables that hang on it by gl_djh.
struct Deletion {
    const char* head;
    const char* date;
    // May be empty; then only the head rows are deleted, and the head table needs no gl_djh.
    QStringList lines;
};

// There is no status filter here, unlike in kKinds: a document that the statistics leave out is
// deleted all the same once its date lies within the bound.
const Deletion kDeletions[] = {
    {"jxc_log", "log_time", {}},
    {"jxc_jhd", "j_jhrq", {"jxc_jhsp"}},
    {"jxc_thd", "th_thrq", {"jxc_thsp"}},
    {"jxc_lsxsd", "ls_xsrq", {"jxc_lsxssp"}},
    {"jxc_xsthd", "th_xsrq", {"jxc_xsthsp"}},
    {"jxc_rkd", "rk_rq", {"jxc_rksp"}},
    {"jxc_ckd", "ck_rq", {"jxc_cksp"}},
    {"jxc_kcdbd", "db_dbrq", {"jxc_dbsp"}},
    {"jxc_bsd", "bs_bsrq", {"jxc_bssp"}},
    {"jxc_byd", "by_byrq", {"jxc_bysp"}},
    {"jxc_cfd", "cf_cfrq", {"jxc_cfsp"}},
    {"jxc_kbd", "kb_kbrq", {"jxc_kbsp"}},
    {"jxc_jhgl", "jh_rq", {}},
    {"jxc_kcpd", "pd_rq", {"jxc_kcpdsp"}},
    {"jxc_kcjs", "js_rq", {}},
    {"jxc_posxsd", "pos_xsrq", {"jxc_posxssp"}},
    {"jxc_cgd", "j_jhrq", {"jxc_cgsp"}},
    {"jxc_xsd", "ls_xsrq", {"jxc_xssp"}},
    {"jxc_tempspbd", "t_rq", {}},
    {"jxc_wxd", "wx_wxrq", {"jxc_wxsp"}},
    {"jxc_bmlyd", "ly_rq", {"jxc_bmlysp"}},
    {"jxc_scjgd", "jg_scrq", {"jxc_scjgdlb", "jxc_scjgdpl"}},
    {"jxc_scrkd", "sc_rq", {"jxc_scrksp"}},
    {"jxc_wfjgd", "wf_fdrq", {"jxc_wfjgdpl"}},
    {"jxc_wftzd", "wt_rq", {"jxc_wftzdpl"}},
    {"jxc_wfshd", "ws_shrq", {}},
    {"jxc_plan", "jg_rq", {"jxc_planlb", "jxc_planpl"}},
    {"jxc_dhd", "dh_dhrq", {"jxc_dhzp"}},
    {"jxc_crk", "crk_rq", {}},
    {"jxc_kdd", "kd_rq", {}},
};

// A ledger whose history up to the bound becomes one row per key.
struct CarryForward {
    const char* table;
    const char* date;
    // Column list for the window function; one row survives for each distinct combination, for
    // example one per goods and warehouse with g_sn,ck_sn.
    const char* partition; // the key of a kept row
    // Rows up to the bound that fail this condition cannot be picked and are therefore deleted
    // with the rest of the history.
    const char* kept;      // which rows may be kept
    const char* zeroDrop;  // the balance whose zero drops the kept row; null keeps it
    // The right-hand sides read the row's old values, so gl_sl=gl_kc turns a last movement that
    // left 7 in stock into an opening entry of 7.
    const char* update;    // the carried values; its last two parameters are the text and the bound
    // Must equal the number of placeholders before the date: jxc_xjyh has two, xj_note and xj_dlx.
    // A wrong number shifts the bound into another column.
    int texts;             // how many times the text is bound
};

// A balance below the columns' eighth decimal is zero: sums of doubles
// leave traces like 5.6e-17 where the books hold nothing.
const CarryForward kCarries[] = {
    {"jxc_goodslist", "gl_kdrq", "g_sn,ck_sn", "1=1", nullptr,
     "gl_flag='qc',gl_sl=gl_kc,gl_dj=gl_pjjj,gl_zje=gl_kczje,gl_je=gl_kczje,gl_sqsl=0,gl_sqje=0,gl_djh='',"
     "ghs_name=?,gl_note=?,gl_kdrq=?",
     2},
    {"jxc_fpdjb", "fp_rq", "fp_type,fp_ghskh", "fp_check<>0 and fp_type in ('ghs','kh')", "fp_ljje",
     "fp_yfje=fp_ljje,fp_sfje=0,fp_kpje=0,gl_djh='',fp_djtxt=?,fp_note=?,fp_rq=?", 2},
    {"jxc_xjyh", "xj_rq", "xj_kmmc", "xj_chk='1'", nullptr, "xj_je=xj_ljje,gl_djh='',xj_note=?,xj_dlx=?,ghs_name='',xj_rq=?",
     2},
    {"jxc_ysyfk", "k_rq", "k_type,k_ghskh", "k_type in ('ghs','kh')", "k_ljje",
     "k_yfje=k_ljje,k_sfje=0,k_yhje=0,k_qcje=0,gl_djh='',k_djtxt=?,k_note=?,k_rq=?", 2},
};

// Gives 0 without a query when the measure has no expression. The heads clause is written once and
// serves both forms: directly, or as a subselect that limits the lines to those of the counted
// heads.
double sumOf(const NjKind& k, const Measure& m, const QString& bound)
{
    if (!m.expr)
        return 0;
    // The three-argument arg replaces in a single pass, so the % of a filter such as 'LY%' is not
    // taken for a placeholder.
    const QString heads = QStringLiteral("from %1 h where h.%2<=? and %3")
                              .arg(QLatin1String(k.head), QLatin1String(k.date), QLatin1String(k.filter));
    if (!m.lines)
        return getSqlNumber(QStringLiteral("select sum(%1) ").arg(QLatin1String(m.expr)) + heads, {bound});
    // Lines have no date test of their own; they count by the date and state of their head.
    return getSqlNumber(QStringLiteral("select sum(%1) from %2 l where l.gl_djh in (select h.gl_djh %3)")
                            .arg(QLatin1String(m.expr), QLatin1String(m.lines), heads),
                        {bound});
}

// Has to run before deleteDocuments and before jxc_yyfy is emptied. Writes a row for each kind,
// even an empty one; the caller removes the empty ones afterwards. nj_jsrq gets the day of the
// run, nj_year the full closing date.
void writeStatistics(const QString& d, const QString& bound)
{
    const QString ran = today().toString(QStringLiteral("yyyy-MM-dd"));
    // Lives outside the loop so that a countOfPrevious row can reuse it: with 4 split documents,
    // both the row of the goods split and the row of the resulting goods show 4.
    int count = 0;
    for (const NjKind& k : kKinds) {
        if (!k.countOfPrevious)
            count = int(getSqlNumber(QStringLiteral("select count(*) from %1 h where h.%2<=? and %3")
                                         .arg(QLatin1String(k.head), QLatin1String(k.date), QLatin1String(k.filter)),
                                     {bound}));
        execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,?,?,?,?)"),
                {ran, d, QString::fromUtf8(k.xm), count, sumOf(k, k.qty, bound), sumOf(k, k.amt, bound)});
    }
}

void deleteDocuments(const QString& bound)
{
    for (const Deletion& del : kDeletions) {
        const QString heads = QStringLiteral("select gl_djh from %1 where %2<=?")
                                  .arg(QLatin1String(del.head), QLatin1String(del.date));
        // Lines go before their heads, because the subselect finds them through the heads. The
        // other way round it would select nothing and the lines would stay behind.
        for (const QString& lines : del.lines)
            execSql(QStringLiteral("delete from %1 where gl_djh in (%2)").arg(lines, heads), {bound});
        execSql(QStringLiteral("delete from %1 where %2<=?").arg(QLatin1String(del.head), QLatin1String(del.date)),
                {bound});
    }
}

// Works in four steps: note the id to keep for each key, delete the other rows up to the bound,
// drop kept rows with a zero balance where asked, and rewrite what is left as opening entries.
// Rows after the bound are not touched. jxc_tempspxf is cleared before and after, so ids of one
// ledger never mix with those of the next.
void carryForward(const CarryForward& c, const QString& bound)
{
    const QString table = QLatin1String(c.table), date = QLatin1String(c.date);
    clearTempSpxf();
    // The kept row of each key by its own columns: latest date, then highest id.
    execSql(QStringLiteral("insert into jxc_tempspxf (rid,a_name,a_key) select id,?,? from (select id,row_number() "
                           "over (partition by %1 order by %2 desc,id desc) as rn from %3 where %2<=? and %4) t "
                           "where rn=1")
                .arg(QLatin1String(c.partition), date, table, QLatin1String(c.kept)),
            ownParams() << bound);
    // Only this copy's rows: another copy of the login may be printing into the table meanwhile.
    execSql(QStringLiteral("delete from %1 where %2<=? and id not in (select rid from jxc_tempspxf where %3 "
                           "and rid is not null)")
                .arg(table, date, ownRows()),
            SqlParams{bound} + ownParams());
    // Comes after the deletion of the older rows, so that just the last balance of a key decides.
    // A null balance counts as zero.
    if (c.zeroDrop)
        execSql(QStringLiteral("delete from %1 where %2<=? and abs(coalesce(%3,0))<0.000000005")
                    .arg(table, date, QLatin1String(c.zeroDrop)),
                {bound});
    SqlParams p;
    for (int i = 0; i < c.texts; ++i)
        p << kNzjsText;
    // Bound twice: once as the new date of the row, once for the where clause. Kept rows still
    // carry their old date at that point, so the where clause finds them.
    p << bound << bound;
    execSql(QStringLiteral("update %1 set %2 where %3<=?").arg(table, QLatin1String(c.update), date), p);
    clearTempSpxf();
}

// Every table the closing writes, for the lock that keeps other PCs out.
QStringList writtenTables()
{
    QStringList t{QStringLiteral("jxc_nj"), QStringLiteral("jxc_tempspxf"), QStringLiteral("jxc_tempspxf2")};
    for (const Deletion& d : kDeletions) {
        t << QString::fromLatin1(d.head);
        t << d.lines;
    }
    for (const CarryForward& c : kCarries)
        t << QString::fromLatin1(c.table);
    t << QStringLiteral("jxc_ysyfk_dj") << QStringLiteral("jxc_yyfy");
    t.removeDuplicates();
    t.sort();
    return t;
}

} // namespace

namespace {
// The leading space belongs to it: it is the eleventh character of a bound, and carriedStockRow
// compares from there.
const QString kBoundTime = QStringLiteral(" 23:59:00");

std::function<void()>& closingPause()
{
    static std::function<void()> pause;
    return pause;
}
} // namespace

void setClosingPause(std::function<void()> pause) { closingPause() = std::move(pause); }

// Compared as text. For 2023-12-31 the bound takes in "2023-12-31" and "2023-12-31 14:05", which
// both sort before it, and leaves out "2024-01-01".
QString closingBound(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + kBoundTime; }

QString carriedStockRow(const QString& alias)
{
    // Position 11 is the first character after the ten of yyyy-MM-dd, so the comparison covers the
    // space and the time. An opening entry dated by day alone yields an empty text there and does
    // not match.
    return QStringLiteral("(%1.gl_flag='qc' and substr(%1.gl_kdrq,11)='%2')").arg(alias, kBoundTime);
}

QDate defaultClosingDate(const QDate& t) { return QDate(t.year() - 1, 12, 31); }

QString closingDateRefusal(const QDate& d, const QDate& today)
{
    if (d <= today)
        return {};
    return QStringLiteral("结算日期【%1】晚于今天（%2），不能结算！").arg(dayText(d), dayText(today));
}

// nj_year holds a full date as writeStatistics stored it, and year-month-day text sorts like the
// date. With 2023-12-31 recorded, a question for 2023-06-30 is true and one for 2024-12-31 is
// false.
bool closedOnOrAfter(const QDate& d)
{
    return !getSqlValue(QStringLiteral("select nj_year from jxc_nj where nj_year>=?"),
                        {d.toString(QStringLiteral("yyyy-MM-dd"))})
                .isEmpty();
}

QString closingBackupPath(const QDateTime& when)
{
    // Beside the other backups, where the restore and the clean-up of old
    // backups look for them.
    QString folder = resolveBackupFolder(getSqlValue(QStringLiteral("select back_path from jxc_backup")));
    if (folder.isEmpty())
        folder = defaultBackupFolder();
    return folder + backupFileName(gZtName + QStringLiteral("(数据结算)"), when);
}

NzjsResult runYearEndClosing(const QDate& date, bool backupFirst, const QDateTime& now)
{
    NzjsResult r;
    // Call it only inside a catch block: current_exception is null anywhere else, and the failure
    // would reach the log without its cause.
    auto failed = [&r](const std::exception& e) {
        r.status = NzjsResult::Failed;
        r.error = QString::fromUtf8(e.what());
        r.failure = std::current_exception();
        return r;
    };
    r.error = closingDateRefusal(date, now.date());
    if (!r.error.isEmpty()) {
        r.status = NzjsResult::DateRefused;
        return r;
    }
    // Nothing of the closing may start while another PC works in the books:
    // it would lose what that one enters, or post into what is gone.
    auto heldElsewhere = [&r] {
        r.status = NzjsResult::HeldElsewhere;
        r.error = bookHeldElsewhereText();
        return r;
    };
    // An early look, so that no backup is made for a closing that is bound to be refused. It
    // cannot replace the look under the locks below, because others may come in while the backup
    // runs.
    try {
        if (booksInUseElsewhere() || otherCopyBeating())
            return heldElsewhere();
    } catch (const std::exception& e) {
        return failed(e);
    }
    if (backupFirst) {
        r.backupFile = closingBackupPath(now);
        if (!copyDatabaseTo(r.backupFile, &r.error, &r.detail)) {
            r.status = NzjsResult::BackupFailed;
            return r;
        }
    }
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    const QString bound = closingBound(date);
    if (closingPause())
        closingPause()();
    try {
        // Declared outside the transaction, so it is released only after the transaction has
        // ended, on success and on failure alike.
        BooksAlone books;
        // A return inside the lambda leaves just the lambda, with nothing written; the flag
        // carries the refusal out to the function.
        bool held = false;
        runTransaction([&] {
            // The postings of other PCs first (they wait for the closing
            // before their first write), then the tables it rewrites.
            lockWholeBook();
            lockTablesForWrite(writtenTables());
            // The last look, under the locks: a PC that came in since the
            // first (during the backup) is seen, one that comes now waits.
            held = !books.alone();
            if (held)
                return;
            writeStatistics(d, bound);
            deleteDocuments(bound);
            for (const CarryForward& c : kCarries)
                carryForward(c, bound);
            // These two tables are not in kDeletions. jxc_yyfy feeds two rows of the statistics,
            // so it must stay until those are written.
            execSql(QStringLiteral("delete from jxc_ysyfk_dj where k_rq<=?"), {bound});
            execSql(QStringLiteral("delete from jxc_yyfy where fy_rq<=?"), {bound});
            // Without a date condition, this also removes such rows of earlier closings. The
            // amount is not looked at, so a row with a count but no quantity, such as one for
            // expenses, stays.
            execSql(QStringLiteral("delete from jxc_nj where nj_sl=0 and nj_ds=0"));
        });
        if (held)
            return heldElsewhere();
    } catch (const std::exception& e) {
        return failed(e);
    }
    return r;
}

// Removes the record alone and brings back nothing the closing deleted. closedOnOrAfter reads
// these rows, so its answer can change. An id that does not exist deletes nothing.
void deleteNjRow(qint64 id)
{
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_nj where id=?"), {id});
    tx.commit();
}

} // namespace velko
