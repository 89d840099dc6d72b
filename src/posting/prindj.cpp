/*
 * Prepares documents for printing: it finds the statement for a document's lines, runs it into the
 * shared dataset Q_GoodsPrin and fills a report from a template. For ordinary documents
 * prepareDocumentPrint loads the template, gets the statement from getPrinSpSql and leaves the
 * head variables to setPrinVars. POS receipts take a separate path with a statement and variables
 * of their own. The report reads its rows through a DataSetReportData that only refers to its
 * dataset, so Q_GoodsPrin must stay open and unchanged until the print is done, and the next print
 * replaces its rows.
 */
#include "posting/prindj.h"
#include "posting/prinvars.h"

#include "core/dxje.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "core/lookups.h"
#include "core/oplog.h"
#include "core/params.h"
#include "platform/report_install.h"

#include <QHash>

namespace velko {

namespace {

// The line statement of each kind; "?" is the document number.
struct KindSql {
    // Compared exactly, including case: "khjh" is found, "KHJH" is not.
    const char* kind;
    // Ends behind its where clause with a space, so that an order clause can be appended directly.
    // It holds exactly one "?".
    const char* select;   // whole statement up to its order clause
    const char* order;    // fixed order clause; empty: by gCsDysx
    const char* log;
};

// Production receipts and returns share their lines, as do requisitions and
// department returns.
const char* const kScrkSelect =
    "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz,c.gc_name "
    "from jxc_scrksp a inner join jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_djh=? ";
// The inner join leaves out a line whose goods no longer exist, while the left join keeps a line
// whose goods have no class and gives it an empty gc_name.
const char* const kBmlySelect =
    "select a.*,b.g_name,b.gg_name,b.color_name,b.hj_name,b.g_bz,c.gc_name from jxc_bmlysp a inner join jxc_goods b on a.g_sn=b.g_sn "
    "left join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_djh=? ";
// The table name is joined in as a neighbouring string literal, so the argument must itself be a
// literal. The entries stay plain constant text this way.
#define SPLIT_LINES(table) \
    "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name from " table " a,jxc_goods b," \
    "jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.gl_djh=? "

// Access joined texts with "+"; here "||", with empty text for a missing
// part so that a line without a note still prints its goods name.
const KindSql kPrintKinds[] = {
    {"CJ", "select a.*,b.g_name,b.gg_name,b.color_name,b.g_bz,b.g_sccs,c.gc_name,b.hj_name,b.g_zhxs as gzhxs "
           "from jxc_jhsp a inner join jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn "
           "where a.g_sn<>'' and a.gl_djh=? ", "", "打印采购进货单"},
    {"CT", "select a.*,b.g_name,b.gg_name,b.color_name,b.g_bz,b.g_sccs,c.gc_name,b.hj_name from jxc_thsp a inner join "
           "jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_djh=? ",
     "order by a.id", "打印采购退货单"},
    {"XS", "select a.*,(coalesce(b.g_name,'')||coalesce(a.g_tmbz,'')||coalesce(a.t_zp,'')) as g_name,b.gg_name,"
           "b.color_name,a.ls_taxdj*a.ls_dzl as sj,b.g_bz,b.g_sccs,c.gc_name,b.hj_name,b.dw_name2,"
           "b.g_zhxs as gzhxs from jxc_lsxssp a inner join jxc_goods b on a.g_sn=b.g_sn "
           "left join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.ls_dzl>0 and a.gl_djh=? ", "", "打印商品销售单"},
    {"XT", "select a.*,b.g_name,b.gg_name,b.color_name,b.g_bz,b.g_sccs,c.gc_name,b.hj_name from jxc_xsthsp a inner join "
           "jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_djh=? ",
     "order by a.id", "打印销售退货单"},
    {"XH", "select a.*,b.g_name,b.gg_name,b.color_name,b.dw_name,b.g_bz,b.g_sccs,c.gc_name,b.hj_name,b.g_sptm "
           "from jxc_xshhsp a inner join jxc_goods b on a.g_sn=b.g_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn "
           "where a.gl_djh=? ", "order by a.id", "打印商品换货单"},
    {"CD", "select a.*,b.g_name,b.gg_name,b.color_name,b.g_bz,b.g_sccs,b.hj_name from jxc_cgsp a,jxc_goods b "
           "where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=? ", "", "打印采购订单"},
    {"XD", "select a.*,b.g_name,b.gg_name,b.color_name,a.ls_taxdj*a.ls_dzl as sj,b.g_bz,b.g_sccs,b.hj_name "
           "from jxc_xssp a,jxc_goods b where a.ls_dzl>0 and a.g_sn=b.g_sn and a.gl_djh=? ", "",
     "打印销售订单"},
    {"DB", "select b.*,a.g_name,a.gg_name,a.color_name,a.hj_name from jxc_goods a,jxc_dbsp b "
           "where a.g_sn=b.g_sn and b.gl_djh=? ", "order by b.id", "打印库存调拨单"},
    {"BS", "select a.bs_sl as sl,a.bs_dj as dj,a.bs_zje as zje,a.bs_note as dnote,a.gl_djh,b.g_name,b.dw_name,"
           "b.gg_name,b.color_name,a.g_sn,b.hj_name from jxc_bssp a,jxc_goods b where a.g_sn=b.g_sn "
           "and a.gl_djh=? ", "order by a.id", "打印商品报损单"},
    {"BY", "select a.by_sl as sl,a.by_dj as dj,a.by_zje as zje,a.by_note as dnote,a.gl_djh,b.g_name,b.dw_name,"
           "b.gg_name,b.color_name,a.g_sn,b.hj_name from jxc_bysp a,jxc_goods b where a.g_sn=b.g_sn "
           "and a.gl_djh=? ", "order by a.id", "打印商品报溢单"},
    {"CF", SPLIT_LINES("jxc_cfsp"), "order by a.id", "打印商品拆分单"},
    {"KB", SPLIT_LINES("jxc_kbsp"), "order by a.id", "打印商品捆绑单"},
    {"PD", "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl,b.g_sptm "
           "from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? ", "order by a.id desc",
     "打印库存盘点单"},
    {"khjh", "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_khjhsp a,jxc_goods b "
             "where a.g_sn=b.g_sn and a.gl_djh=? ", "order by a.id", "打印客户借货单"},
    {"SC", kScrkSelect, "order by a.id", "打印生产入库单"},
    {"ST", kScrkSelect, "order by a.id", "打印生产退回单"},
    {"LY", kBmlySelect, "order by a.id", "打印部门领用单"},
    {"LT", kBmlySelect, "order by a.id", "打印部门退回单"},
};
#undef SPLIT_LINES

// Kinds without a line statement still write their log entry.
const QHash<QString, QString>& otherKindLogs()
{
    // Built on the first call and kept. A kind found neither here nor in kPrintKinds gets an empty
    // log text.
    static const QHash<QString, QString> logs = {
        {QStringLiteral("JG"), QStringLiteral("打印产品加工单")}, {QStringLiteral("WF"), QStringLiteral("打印外发加工单")},
        {QStringLiteral("WS"), QStringLiteral("打印外发收货单")}, {QStringLiteral("WT"), QStringLiteral("打印外发调整单")},
    };
    return logs;
}

// Order of the lines chosen by the parameter (entry order, goods code, goods
// name, each with the alias of its statement); another value: no order.
QString dysxOrder(const char* id = "a.id", const char* sn = "a.g_sn", const char* name = "b.g_name")
{
    // The default aliases fit the plain line statements; the statement with blank rows passes its
    // own. The result starts with a space, so "1" gives " order by a.g_sn nulls first".
    const char* by = gCsDysx == QLatin1String("0")   ? id
                     : gCsDysx == QLatin1String("1") ? sn
                     : gCsDysx == QLatin1String("2") ? name
                                                     : nullptr;
    // Blank print rows (NULL) first on both engines: PostgreSQL sorts NULL last by default.
    return by ? QStringLiteral(" order by ") + QLatin1String(by) + QStringLiteral(" nulls first") : QString();
}

// Page length of the filled kinds as a whole number; empty or "0" is none.
// Anything else that is not a whole number is an error, so that a
// mistyped parameter shows instead of printing a wrong page.
int pageLength(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("0")) return 0;
    // " 8 " is read as 8, while "8.5", "abc" or a number too large for int fails and throws. A
    // negative number passes here and leads to no blank rows later.
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(t));
    return n;
}

} // namespace

// Looks up the kind, builds its statement and writes the log entry, but does not run the
// statement; the caller does that after the commit. For a kind without a line statement only the
// log is written and the result stays empty.
PrinSql getPrinSpSql(const QString& djh, const QString& kind)
{
    const KindSql* k = nullptr;
    for (const KindSql& entry : kPrintKinds)
        if (kind == QLatin1String(entry.kind)) k = &entry;

    // Covers the print rows and the log entry together. If pageLength throws, neither of them is
    // kept.
    Transaction tx;
    PrinSql out;
    QString log = otherKindLogs().value(kind);
    if (k) {
        log = QString::fromUtf8(k->log);
        const QString base = QString::fromUtf8(k->select);
        out.params = {djh};
        // A fixed order clause wins. Only CJ, XS, CD and XD leave it empty and follow the print
        // order parameter.
        out.sql = base + (*k->order ? QString::fromUtf8(k->order) : dysxOrder());
        const bool receipt = kind == QLatin1String("CJ");
        const bool sale = kind == QLatin1String("XS");
        if (receipt || sale) {
            const int n = pageLength(receipt ? gCsCs006 : gCsCs005);
            if (n != 0) {
                // Print rows left from an earlier print would otherwise be counted and joined into
                // this one.
                clearTempSpxf();
                const QString lineTable = receipt ? QStringLiteral("jxc_jhsp") : QStringLiteral("jxc_lsxssp");
                // One print row per document line, inserted in line order so that the ids of the
                // print rows follow the order of entry. ownParams() fills a_name and a_key, which
                // is why the document number is appended after it.
                execSql(QStringLiteral("insert into jxc_tempspxf (rid,a_name,a_key) select id,?,? from %1 where "
                                       "gl_djh=? order by id").arg(lineTable),
                        ownParams() << djh);
                const int c = int(getSqlNumber(QStringLiteral("select count(*) as num from jxc_tempspxf where ") +
                                                   ownRows(),
                                               ownParams()));
                // Rows still needed to fill the last page. With n = 8 and 5 lines it is 8-5=3.
                // With 16 lines the remainder is 0 and the result is 8, equal to n, meaning the
                // page is already full; the test below skips that case, which also covers a
                // document without lines. A negative n gives a negative result and adds nothing.
                const int blanks = n - (c % n);
                if (blanks != n && blanks > 0) {
                    // A blank row has rid 0, which is no line's id, so the left join below leaves
                    // all its y columns NULL and it prints as an empty line.
                    QSqlQuery q = prepareSql(QStringLiteral("insert into jxc_tempspxf (rid,a_name,a_key) values (0,?,?)"));
                    for (int i = 0; i < blanks; ++i)
                        execPrepared(q, ownParams());
                }
                const QString inner = base.trimmed();
                // The line statement becomes the subselect y, and only y.* is returned, so the
                // template finds the same fields as without blank rows.
                out.sql = QStringLiteral("select y.* from jxc_tempspxf x left join (") + inner
                          + QStringLiteral(") y on x.rid=y.id where ") + ownRows(QStringLiteral("x")) + QLatin1Char(' ');
                // The order follows the text of the statement: the "?" of the inner select comes
                // before those of ownRows.
                out.params = SqlParams{djh} + ownParams();
                // Outside the subselect the aliases a and b do not exist. Entry order uses x.id,
                // since y.id is NULL in a blank row; the blank rows were inserted last and so come
                // at the end. Ordered by code or name they come first, because their NULLs do.
                out.sql += dysxOrder("x.id", "y.g_sn", "y.g_name");
            }
        }
    }
    writeLog(log);
    // Committed before the caller opens the statement, which reads the print rows stored here.
    tx.commit();
    return out;
}

// Bit fields reach the report as the text the dataset gives for them; other fields keep their own
// type.
QVariant DataSetReportData::value(int row, int field) const
{
    if (m_ds.isBitField(field))
        return m_ds.textAt(row, field);
    return m_ds.valueAt(row, field);
}

QString reportFile(const QString& fileName)
{
    return report::reportPath(fileName);
}

// The template is loaded first, so a missing one throws before a log entry is written or
// Q_GoodsPrin is touched. The rows are opened in Q_GoodsPrin, so `lines` has to be an adapter of
// that dataset for the report to show them.
void prepareDocumentPrint(report::Report& report, DataSetReportData& lines, const QString& templateFile,
                          const QString& djh, const QString& kind, const QString& kindWord)
{
    report.loadFromFile(reportFile(templateFile));
    const PrinSql s = getPrinSpSql(djh, kind);
    // Closing the dataset keeps the lines of an earlier print out of a document that has none.
    if (s.isEmpty()) Q_GoodsPrin.close();
    else openQuerySql(Q_GoodsPrin, s.sql, s.params);
    report.setDataSet(kPrinDataSetName, &lines);
    // Has to follow the loading, since for some kinds it clears the variables the template brought
    // along.
    setPrinVars(report, djh, kindWord);
}

// Fills the report of a POS receipt from the head, the member and the lines. Unlike the other
// documents it uses neither getPrinSpSql nor setPrinVars, so no log entry is written here.
void preparePosPrint(report::Report& report, DataSetReportData& lines, const QString& djh)
{
    report.loadFromFile(reportFile(QStringLiteral("posxsd.fr3")));
    // Stays empty for a number that starts with neither XS nor XT.
    QString title;
    if (djh.startsWith(QLatin1String("XS"))) title = QStringLiteral("POS销售单");
    else if (djh.startsWith(QLatin1String("XT"))) title = QStringLiteral("POS退货单");
    const DataSet head = openQuerySelect(QStringLiteral("select * from jxc_posxsd where gl_djh=?"), {djh});
    // Amounts due and paid, in words. Without a head row they stay empty, as does the member code.
    QString yf, sf, member;
    if (!head.isEmpty()) {
        yf = getDxJe(head.text(QStringLiteral("pos_yfje")));
        sf = getDxJe(head.text(QStringLiteral("pos_sfje")));
        member = head.text(QStringLiteral("hy_sn"));
    }
    const QStringList memberVars = {QStringLiteral("hybh"), QStringLiteral("hyye"), QStringLiteral("hyjf"),
                                    QStringLiteral("hyname"), QStringLiteral("hymobile")};
    // All member variables are emptied first, so a sale without a member, or with one that no
    // longer exists, prints blanks in their place.
    for (const QString& v : memberVars) report.setVariable(v, QString());
    if (!member.isEmpty()) {
        const DataSet hy = openQuerySelect(QStringLiteral("select * from jxc_hyxx where hy_sn=?"), {member});
        if (!hy.isEmpty()) {
            report.setVariable(QStringLiteral("hybh"), hy.text(QStringLiteral("hy_bh")));
            report.setVariable(QStringLiteral("hyname"), hy.text(QStringLiteral("hy_name")));
            report.setVariable(QStringLiteral("hyye"), hy.text(QStringLiteral("hy_zhje")));
            report.setVariable(QStringLiteral("hyjf"), hy.text(QStringLiteral("hy_zjf")));
            report.setVariable(QStringLiteral("hymobile"), hy.text(QStringLiteral("hy_mobile")));
        }
    }
    // zhdj is the price after its factor: pos_dj 100 with pos_dzl 0.9 gives 90. The head's columns
    // are repeated on every row through c.*, so the line band can use them as well. A line whose
    // goods are gone is not returned.
    openQuerySql(Q_GoodsPrin,
                 QStringLiteral("select a.g_sn,a.pos_dj,a.pos_dzl,a.pos_sl,a.pos_zje,a.pos_dj*a.pos_dzl as zhdj,"
                                "b.g_name,c.* from jxc_posxssp a,jxc_goods b,jxc_posxsd c where a.g_sn=b.g_sn "
                                "and a.gl_djh=c.gl_djh and a.gl_djh=? order by a.id"),
                 {djh});
    report.setDataSet(kPrinDataSetName, &lines);
    report.setVariable(QStringLiteral("sTitle"), title);
    report.setVariable(QStringLiteral("yf"), yf);
    report.setVariable(QStringLiteral("sf"), sf);
}

void prinPosDj(report::Report& report, const QString& djh)
{
    // Declared outside the call because the report goes on reading through it during the preview;
    // the dataset is closed only after preview() has returned.
    DataSetReportData lines(Q_GoodsPrin);
    preparePosPrint(report, lines, djh);
    report.preview();
    Q_GoodsPrin.close();
}

} // namespace velko
