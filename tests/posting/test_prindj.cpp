/*
 * Checks what documents look like when printed, from the SQL that fetches their lines to the text
 * and PDF a template produces. Most cases write a document or bare line rows, get a statement from
 * getPrinSpSql and run it into the global Q_GoodsPrin, which a report reads through
 * DataSetReportData; prepareDocumentPrint and preparePosPrint do these steps in one call. Page
 * length and sort order are global settings, so a case sets them before it asks for the statement.
 * The last cases look at the templates themselves and at what they repeat on each page.
 */
#include "fixture.h"
#include "pdftext.h"
#include "postfixture.h"

#include "core/dxje.h"
#include "core/oplog.h"
#include "core/params.h"
#include "posting/postdoc.h"
#include "posting/prindj.h"
#include "posting/prinvars.h"
#include "platform/report_install.h"

#include <QProcess>
#include <QRegularExpression>

using namespace velko;
using namespace velko::test;

namespace {

class PrinTest : public BooksTest {
protected:
    void SetUp() override
    {
        // The company row is changed before loadXtcs, so that whatever is loaded from it is the
        // text the prints are searched for.
        BooksTest::SetUp();
        execSql(QStringLiteral("update jxc_company set c_name=?,c_tele=?,c_lxr=?,c_address=?,c_note=?"),
                {QStringLiteral("维克商贸有限公司"), QStringLiteral("0574-88886666"), QStringLiteral("王经理"),
                 QStringLiteral("宁波市天童南路588号"), QStringLiteral("诚信")});
        loadXtcs();
        // Needed before a case can load a template, since the reports are read from installed
        // files.
        report::installReportTemplates();
        addGoods(GoodsSpec{QStringLiteral("100101"), QStringLiteral("保温杯"), 10});
        addGoods(GoodsSpec{QStringLiteral("100102"), QStringLiteral("复印纸"), 20});
        // The print statements join the goods' class.
        execSql(QStringLiteral("update jxc_goods set gc_sn='1000' where gc_cid=2"));
        // A party name with quotes prints as typed.
        addSupplier(QStringLiteral("200001"), QStringLiteral("O'Neil \"华宇\"供货"));
        addCustomer(QStringLiteral("300001"), QStringLiteral("百联'超市\""));
    }

    // Matches the whole log text, so a log line with anything added to it is not counted.
    int logCount(const QString& text)
    {
        return int(getSqlNumber(QStringLiteral("select count(*) from jxc_log where log_note=?"), {text}));
    }

    // Receipt of n lines of one goods each.
    void receipt(const QString& djh, int n, int status = 1)
    {
        std::vector<Line> lines;
        for (int i = 0; i < n; ++i)
            lines.push_back({i % 2 ? QStringLiteral("100102") : QStringLiteral("100101"), 1.0 + i, 10});
        Head h{djh, QStringLiteral("2026-12-15 10:00"), QStringLiteral("200001")};
        h.approved = status == 1;
        writeCgjh(h, lines);
    }
};

// The "-" makes pdftotext write to standard output. If the program is missing or exceeds the 20
// seconds, the text comes back empty or cut short, so the searches on it fail instead of being
// skipped.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Every kind the posting routines produce prints its number, party, lines
// and total in figures and words, to the engine's text and to a PDF.
TEST_F(PrinTest, ApprovedDocumentsPrintCompletely)
{
    struct Case {
        QString prefix, word, file, party;
        void (*write)(const Head&, const std::vector<Line>&);
        void (*post)(const QString&);
        QString words; // amount whose words the print carries
    };
    const QString supplier = QStringLiteral("O'Neil \"华宇\"供货");
    const QString customer = QStringLiteral("百联'超市\"");
    const std::vector<Case> cases = {
        {QStringLiteral("CJ"), QStringLiteral("cgjh"), QStringLiteral("cgjh.fr3"), supplier, writeCgjh, postCgjh,
         QStringLiteral("150")},
        // Returns are stored negative and print the amount returned, as the entry window does.
        {QStringLiteral("CT"), QStringLiteral("cgth"), QStringLiteral("cgth.fr3"), supplier, writeCgth, postCgth,
         QStringLiteral("150")},
        {QStringLiteral("XS"), QStringLiteral("spxs"), QStringLiteral("spxs.fr3"), customer, writeSpxs, postSpxs,
         QStringLiteral("150")},
        {QStringLiteral("XT"), QStringLiteral("xsth"), QStringLiteral("xsth.fr3"), customer, writeXsth, postXsth,
         QStringLiteral("150")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        // The position in the vector makes the last digit, giving CJ26121510001 for the first
        // case. The pointer subtraction works because c is a reference into cases; a copy would
        // break it.
        const QString djh = c.prefix + QStringLiteral("2612151000") + QString::number(&c - &cases[0] + 1);
        const QString party = c.party == supplier ? QStringLiteral("200001") : QStringLiteral("300001");
        Head h{djh, QStringLiteral("2026-12-15 10:00"), party};
        h.note = QStringLiteral("备注'含引号\"");
        // 5 × 10 + 4 × 25 = 150, the amount each case expects in figures and in words.
        c.write(h, {{QStringLiteral("100101"), 5, 10, 8}, {QStringLiteral("100102"), 4, 25, 20}});
        c.post(djh);

        report::Report r;
        // Wraps the global data set before it is filled; prepareDocumentPrint then opens the lines
        // into it. The wrapper has to stay alive until the text and the PDF have been made.
        DataSetReportData lines(Q_GoodsPrin);
        prepareDocumentPrint(r, lines, c.file, djh, c.prefix, c.word);
        // Exactly the two lines: with a page length in force, blank rows would be added and the
        // count would differ.
        ASSERT_EQ(Q_GoodsPrin.rowCount(), 2);
        const QString text = r.text();
        EXPECT_TRUE(text.contains(djh)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.party)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("维克商贸有限公司")));
        EXPECT_TRUE(text.contains(QStringLiteral("保温杯")));
        EXPECT_TRUE(text.contains(QStringLiteral("复印纸")));
        EXPECT_TRUE(text.contains(QStringLiteral("150.00"))) << text.toStdString();
        const QString words = getDxJe(c.words);
        // An empty text is contained in any string, so without this stop the searches for the
        // words would pass while proving nothing.
        ASSERT_FALSE(words.isEmpty());
        EXPECT_TRUE(text.contains(words)) << words.toStdString() << "\n" << text.toStdString();
        // The search above would also accept the words with a minus in front, which is how a
        // return stored negative could print.
        EXPECT_FALSE(text.contains(QStringLiteral("负") + words)) << text.toStdString();
        if (c.prefix != QLatin1String("CT") && c.prefix != QLatin1String("XT"))
            EXPECT_TRUE(text.contains(QStringLiteral("备注'含引号\"")));

        const QString pdf = path(c.prefix + QStringLiteral(".pdf"));
        r.exportPdf(pdf);
        // Searched separately from the engine's text because the PDF can go wrong by itself, for
        // example through a font that loses the Chinese characters.
        const QString fromPdf = pdfText(pdf);
        EXPECT_TRUE(fromPdf.contains(djh));
        EXPECT_TRUE(fromPdf.contains(words)) << fromPdf.toStdString();
        EXPECT_TRUE(fromPdf.contains(QStringLiteral("保温杯")));
    }
    // Printed as text and as PDF but logged once: the log row belongs to preparing the print, not
    // to each output.
    EXPECT_EQ(logCount(QStringLiteral("打印采购进货单")), 1);
    EXPECT_EQ(logCount(QStringLiteral("打印销售退货单")), 1);
}

TEST_F(PrinTest, LastPageFilledWithBlankRows)
{
    // The rows expected are the lines rounded up to a full page: with 5 to a page, 7 lines need 3
    // blanks to reach 10, while 10 lines need none. Zero, empty and negative lengths switch the
    // filling off, and a document without lines gets no blank page.
    struct Case { QString pageLen; int lines; int rows; };
    const std::vector<Case> cases = {{"5", 7, 10}, {"5", 10, 10}, {"0", 7, 7}, {"", 7, 7}, {"-3", 7, 7},
                                     {"5", 0, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.pageLen + QStringLiteral("/") + QString::number(c.lines)).toStdString());
        // Each case has its own number, so the lines of an earlier receipt cannot enter a later
        // count.
        const QString djh = QStringLiteral("CJ26121520%1").arg(++n, 3, 10, QLatin1Char('0'));
        receipt(djh, c.lines);
        setXtcs(QStringLiteral("cs_cs006"), c.pageLen);
        setXtcs(QStringLiteral("cs_dysx"), QStringLiteral("0"));
        // Fetched after both settings are in place, because page length and order take effect in
        // this call; openQuerySql just runs the result with its parameters.
        const PrinSql s = getPrinSpSql(djh, QStringLiteral("CJ"));
        openQuerySql(Q_GoodsPrin, s.sql, s.params);
        EXPECT_EQ(Q_GoodsPrin.rowCount(), c.rows);
        // Entry order with the blank rows last.
        for (int i = 0; i < Q_GoodsPrin.rowCount(); ++i)
            EXPECT_EQ(Q_GoodsPrin.textAt(i, QStringLiteral("g_sn")).isEmpty(), i >= c.lines) << i;
    }
}

TEST_F(PrinTest, BlankRowsSortFirstByCodeAndNotWithOtherOperators)
{
    receipt(QStringLiteral("CJ26121530001"), 3);
    // Three lines on a page of four leave one blank row. Sorted by code, its empty code comes
    // first, then the two lines of 100101 and last 100102, although 100102 was entered second.
    setXtcs(QStringLiteral("cs_cs006"), QStringLiteral("4"));
    setXtcs(QStringLiteral("cs_dysx"), QStringLiteral("1"));
    // Another operator's rows stay out of this print and are kept.
    execSql(QStringLiteral("insert into jxc_tempspxf (rid,a_name) values (0,'other')"));
    const PrinSql s = getPrinSpSql(QStringLiteral("CJ26121530001"), QStringLiteral("CJ"));
    openQuerySql(Q_GoodsPrin, s.sql, s.params);
    // A fifth row here would be the other operator's, taken in because the blank rows were not
    // told apart by a_name.
    ASSERT_EQ(Q_GoodsPrin.rowCount(), 4);
    EXPECT_TRUE(Q_GoodsPrin.textAt(0, QStringLiteral("g_sn")).isEmpty());
    EXPECT_EQ(Q_GoodsPrin.textAt(1, QStringLiteral("g_sn")), QStringLiteral("100101"));
    EXPECT_EQ(Q_GoodsPrin.textAt(3, QStringLiteral("g_sn")), QStringLiteral("100102"));
    EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from jxc_tempspxf where a_name='other'")), 1);
}

TEST_F(PrinTest, SaleFillingAndItsZeroDiscountLine)
{
    Head h{QStringLiteral("XS26121540001"), QStringLiteral("2026-12-15 10:00"), QStringLiteral("300001")};
    // The head is written as already approved, so the case needs no posting and the lines can be
    // altered directly afterwards.
    writeSpxs(approvedHead(h), {{QStringLiteral("100101"), 2, 10}, {QStringLiteral("100102"), 1, 10}});
    execSql(QStringLiteral("update jxc_lsxssp set ls_dzl=0,g_tmbz=NULL where g_sn='100102'"));
    // In SQL a text joined to null is null, so an unguarded note or gift mark would take the goods
    // name with it.
    execSql(QStringLiteral("update jxc_lsxssp set g_tmbz=NULL,t_zp=NULL where g_sn='100101'"));
    setXtcs(QStringLiteral("cs_dysx"), QStringLiteral("0"));
    // Sales take their page length from cs_cs005, receipts from cs_cs006. Empty means no filling,
    // so the first count shows the omitted line by itself.
    setXtcs(QStringLiteral("cs_cs005"), QString());
    PrinSql s = getPrinSpSql(h.djh, QStringLiteral("XS"));
    openQuerySql(Q_GoodsPrin, s.sql, s.params);
    ASSERT_EQ(Q_GoodsPrin.rowCount(), 1); // the zero-discount line is left out
    // A missing note does not blank the goods name.
    EXPECT_EQ(Q_GoodsPrin.textAt(0, QStringLiteral("g_name")), QStringLiteral("保温杯"));
    setXtcs(QStringLiteral("cs_cs005"), QStringLiteral("3"));
    // The statement has to be fetched again after the setting changes; the old one was made for a
    // print without filling.
    s = getPrinSpSql(h.djh, QStringLiteral("XS"));
    openQuerySql(Q_GoodsPrin, s.sql, s.params);
    ASSERT_EQ(Q_GoodsPrin.rowCount(), 3); // 2 print rows + 1 blank; the left-out line prints blank
    EXPECT_TRUE(Q_GoodsPrin.textAt(1, QStringLiteral("g_name")).isEmpty());
}

TEST_F(PrinTest, BadPageLengthFailsWithoutWriting)
{
    // A number column on the server cannot hold the text "abc".
    VELKO_SQLITE_ONLY();
    receipt(QStringLiteral("CJ26121550001"), 2);
    setXtcs(QStringLiteral("cs_cs006"), QStringLiteral("abc"));
    // Compared with the count after the failure, since a log row written before the page length
    // was evaluated would claim a print that did not happen.
    const int logs = logCount(QStringLiteral("打印采购进货单"));
    // The error has to come out of getPrinSpSql itself, before a caller opens the lines.
    EXPECT_THROW(getPrinSpSql(QStringLiteral("CJ26121550001"), QStringLiteral("CJ")), DbError);
    EXPECT_EQ(logCount(QStringLiteral("打印采购进货单")), logs);
}

TEST_F(PrinTest, KindsWithoutLinesStillLog)
{
    // An empty statement tells the caller that there are no lines to open. The kind JG is known
    // and leaves its log row although nothing is selected; ZZ is accepted without an error as
    // well.
    EXPECT_TRUE(getPrinSpSql(QStringLiteral("JG26121510001"), QStringLiteral("JG")).isEmpty());
    EXPECT_TRUE(getPrinSpSql(QStringLiteral("ZZ26121510001"), QStringLiteral("ZZ")).isEmpty());
    EXPECT_EQ(logCount(QStringLiteral("打印产品加工单")), 1);
    // Just the wording of the statement is checked here; the next case runs it on real rows.
    const PrinSql pd = getPrinSpSql(QStringLiteral("PD26121510001"), QStringLiteral("PD"));
    EXPECT_TRUE(pd.sql.contains(QStringLiteral("cysl")));
    EXPECT_TRUE(pd.sql.endsWith(QStringLiteral("order by a.id desc")));
}

TEST_F(PrinTest, StocktakeNewestFirstWithDifference)
{
    // Counted 8 against 10 on the books gives a difference of -2; the second row, 5 against 3,
    // gives 2. The row inserted later has the higher id and must print first.
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje) values "
                           "('PD26121510001','100101',8,10,10,-20)"));
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje) values "
                           "('PD26121510001','100102',5,3,20,40)"));
    const PrinSql s = getPrinSpSql(QStringLiteral("PD26121510001"), QStringLiteral("PD"));
    openQuerySql(Q_GoodsPrin, s.sql, s.params);
    ASSERT_EQ(Q_GoodsPrin.rowCount(), 2);
    EXPECT_EQ(Q_GoodsPrin.textAt(0, QStringLiteral("g_sn")), QStringLiteral("100102"));
    EXPECT_EQ(Q_GoodsPrin.textAt(0, QStringLiteral("cysl")), QStringLiteral("2"));
    EXPECT_EQ(Q_GoodsPrin.textAt(1, QStringLiteral("cysl")), QStringLiteral("-2"));
}

// Every kind's line statement runs on its own line table, joins the goods
// (and warehouse where it names one), and logs the kind's own text.
TEST_F(PrinTest, EveryKindPrintsItsLines)
{
    setXtcs(QStringLiteral("cs_dysx"), QStringLiteral("2"));
    // Both page lengths are emptied so that no kind adds blank rows and the count of 1 below is
    // exact.
    setXtcs(QStringLiteral("cs_cs006"), QString());
    setXtcs(QStringLiteral("cs_cs005"), QString());
    // One line row per kind: cols and values are pasted into the insert, field and value say what
    // to read back. An empty value for ck_name or gc_name means that the expected name is looked
    // up in the database. For sales, sj is the taxed price times the discount: 8 × 0.5 = 4 for XS
    // and 6 × 1 = 6 for XD.
    struct Case { QString kind, table, cols, values, log, field, value; };
    const std::vector<Case> cases = {
        {"CJ", "jxc_jhsp", "jh_sl", "2", "打印采购进货单", "gzhxs", "1"},
        {"CT", "jxc_thsp", "th_sl", "2", "打印采购退货单", "g_name", "保温杯"},
        {"XS", "jxc_lsxssp", "ls_sl,ls_dzl,ls_taxdj", "2,0.5,8", "打印商品销售单", "sj", "4"},
        {"XT", "jxc_xsthsp", "th_sl", "2", "打印销售退货单", "g_name", "保温杯"},
        {"XH", "jxc_xshhsp", "ls_sl", "2", "打印商品换货单", "dw_name", "个"},
        {"CD", "jxc_cgsp", "jh_sl", "2", "打印采购订单", "g_name", "保温杯"},
        {"XD", "jxc_xssp", "ls_sl,ls_dzl,ls_taxdj", "2,1,6", "打印销售订单", "sj", "6"},
        {"DB", "jxc_dbsp", "db_sl", "2", "打印库存调拨单", "g_name", "保温杯"},
        {"BS", "jxc_bssp", "bs_sl,bs_note", "2,'碎'", "打印商品报损单", "dnote", "碎"},
        {"BY", "jxc_bysp", "by_sl,by_dj", "2,3", "打印商品报溢单", "dj", "3"},
        {"CF", "jxc_cfsp", "cf_sl,ck_sn", "2,'100001'", "打印商品拆分单", "ck_name", ""},
        {"KB", "jxc_kbsp", "kb_sl,ck_sn", "2,'100001'", "打印商品捆绑单", "ck_name", ""},
        {"khjh", "jxc_khjhsp", "jh_sl", "2", "打印客户借货单", "dw_name", "个"},
        {"SC", "jxc_scrksp", "sc_sl", "2", "打印生产入库单", "gc_name", ""},
        {"ST", "jxc_scrksp", "sc_sl", "2", "打印生产退回单", "g_name", "保温杯"},
        {"LY", "jxc_bmlysp", "ly_sl", "2", "打印部门领用单", "g_name", "保温杯"},
        {"LT", "jxc_bmlysp", "ly_sl", "2", "打印部门退回单", "g_name", "保温杯"},
    };
    const QString ck = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'"));
    const QString gc = getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where gc_sn='1000'"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        const QString djh = QStringLiteral("%1261215%2").arg(c.kind.left(2).toUpper()).arg(++n, 5, 10, QLatin1Char('0'));
        // The fragments hold column names and SQL literals, quotes included, and cannot be bound.
        // Columns not named keep their defaults, so a statement also has to cope with sparsely
        // filled rows.
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2) values (?,'100101',%3)").arg(c.table, c.cols, c.values),
                {djh});
        const PrinSql s = getPrinSpSql(djh, c.kind);
        ASSERT_FALSE(s.isEmpty());
        openQuerySql(Q_GoodsPrin, s.sql, s.params);
        ASSERT_EQ(Q_GoodsPrin.rowCount(), 1);
        const QString want = c.field == QLatin1String("ck_name") ? ck
                             : c.field == QLatin1String("gc_name") ? gc : c.value;
        EXPECT_EQ(Q_GoodsPrin.textAt(0, c.field), want) << c.field.toStdString();
        // The log texts differ from kind to kind, so a kind that logged another's text would be
        // missing here or make the other's count 2.
        EXPECT_EQ(logCount(c.log), 1);
    }
}

// The POS receipt: title by the number's prefix, member fields empty without
// a member, the lines with their discounted price, no log row.
TEST_F(PrinTest, PosReceiptTitleMemberAndLines)
{
    execSql(QStringLiteral("insert into jxc_hyxx (hy_sn,hy_bh,hy_name,hy_zhje,hy_zjf,hy_mobile) values "
                           "('000009','VIP9','张三',150,320,'13912345678')"));
    struct Case { QString djh, member, title, hybh; };
    // A sale without a member, a return with one and a prefix that is neither, which must give an
    // empty title. The receipt stores the code 000009 but prints the member's card number, VIP9.
    const std::vector<Case> cases = {
        {"XS26121560001", "", "POS销售单", ""},
        {"XT26121560002", "000009", "POS退货单", "VIP9"},
        {"ZZ26121560003", "", "", ""},
    };
    const int logs = int(getSqlNumber(QStringLiteral("select count(*) from jxc_log")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.djh.toStdString());
        // 36 is due, from 4 × 10 × 0.9 on the line below, and 40 is handed over; the different
        // amounts show whether the two variables for the words are mixed up.
        execSql(QStringLiteral("insert into jxc_posxsd (gl_djh,hy_sn,pos_yfje,pos_sfje) values (?,?,36,40)"),
                {c.djh, c.member});
        execSql(QStringLiteral("insert into jxc_posxssp (gl_djh,g_sn,pos_dj,pos_dzl,pos_sl,pos_zje) values "
                               "(?,'100101',10,0.9,4,36)"),
                {c.djh});
        report::Report r;
        DataSetReportData lines(Q_GoodsPrin);
        preparePosPrint(r, lines, c.djh);
        EXPECT_EQ(r.variable(QStringLiteral("sTitle")), c.title);
        EXPECT_EQ(r.variable(QStringLiteral("hybh")), c.hybh);
        EXPECT_EQ(r.variable(QStringLiteral("hyname")), c.member.isEmpty() ? QString() : QStringLiteral("张三"));
        EXPECT_EQ(r.variable(QStringLiteral("yf")), getDxJe(QStringLiteral("36")));
        EXPECT_EQ(r.variable(QStringLiteral("sf")), getDxJe(QStringLiteral("40")));
        ASSERT_EQ(Q_GoodsPrin.rowCount(), 1);
        // The discounted unit price, 10 × 0.9 = 9, printed without trailing decimals.
        EXPECT_EQ(Q_GoodsPrin.textAt(0, QStringLiteral("zhdj")), QStringLiteral("9"));
        const QString text = r.text();
        EXPECT_TRUE(text.contains(QStringLiteral("保温杯"))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.djh)) << text.toStdString();
    }
    // Compares the whole log, so a row with any text would be noticed.
    EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from jxc_log")), logs);
}

// An entry form that prints from its own controls sets no "djh": the
// document templates then take the number from the lines.
TEST_F(PrinTest, TemplateNumberFallsBackToTheLines)
{
    // Status 0 leaves the receipt pending, as it is when an entry form prints it.
    receipt(QStringLiteral("CJ26121570001"), 2, 0);
    // Plain, and filled with the blank rows sorted before the lines.
    struct Case { QString pageLen, dysx, file; };
    // In the second case 2 lines on a page of 4 put two blank rows on top. A template that simply
    // took the number from the first row could then find nothing there.
    for (const Case& c : {Case{"", "0", "cgjh.fr3"}, Case{"4", "1", "cgjh2.fr3"}}) {
        SCOPED_TRACE(c.file.toStdString());
        setXtcs(QStringLiteral("cs_cs006"), c.pageLen);
        setXtcs(QStringLiteral("cs_dysx"), c.dysx);
        const PrinSql s = getPrinSpSql(QStringLiteral("CJ26121570001"), QStringLiteral("CJ"));
        openQuerySql(Q_GoodsPrin, s.sql, s.params);
        report::Report r;
        r.loadFromFile(reportFile(c.file));
        DataSetReportData lines(Q_GoodsPrin);
        // The report is given the address of the wrapper, so it must not go out of scope before
        // r.text().
        r.setDataSet(kPrinDataSetName, &lines);
        // Differs from the supplier's stored name, so finding it proves that the print uses the
        // form's value and not the database's.
        r.setVariable(QStringLiteral("ghsName"), QStringLiteral("窗口里的供货商"));
        const QString text = r.text();
        EXPECT_TRUE(text.contains(QStringLiteral("No. CJ26121570001"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("窗口里的供货商")));
        // Tabs separate the cells in the engine's text. The first real line is number 1 in both
        // cases, so blank rows above it must not use up numbers.
        EXPECT_TRUE(text.contains(QStringLiteral("\n1\t100101\t"))) << text.toStdString(); // lines numbered from 1
    }
}

// The report-design catalogue names only templates that are built in.
TEST_F(PrinTest, CatalogueTemplatesAreBuiltIn)
{
    const QStringList builtin = report::builtinReportTemplates();
    const DataSet rows = openQuerySelect(QStringLiteral("select b_file from jxc_bbgl order by id"));
    // Fixes the size of the catalogue, since with an empty table the loop below would pass without
    // checking anything. Adding or removing an entry means changing this figure as well.
    ASSERT_EQ(rows.rowCount(), 96);
    for (int i = 0; i < rows.rowCount(); ++i)
        EXPECT_TRUE(builtin.contains(rows.textAt(i, QStringLiteral("b_file")))) << rows.textAt(i, QStringLiteral("b_file")).toStdString();
}

// A receipt of 45 lines runs to several pages: each page carries the whole
// head and its page of the count; the totals and signatures follow the
// last line, on the last page only. Read back from the PDF.
TEST_F(PrinTest, LongReceiptHeadsEveryPageAndTotalsFollowTheLastLine)
{
    // No page length, so the 45 lines are not padded with blank rows that would move the totals.
    setXtcs(QStringLiteral("cs_cs006"), QString());
    const QString djh = QStringLiteral("CJ26121580001");
    receipt(djh, 45);
    const QString ck = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'"));
    ASSERT_FALSE(ck.isEmpty());
    report::Report r;
    DataSetReportData lines(Q_GoodsPrin);
    prepareDocumentPrint(r, lines, QStringLiteral("cgjh.fr3"), djh, QStringLiteral("CJ"), QStringLiteral("cgjh"));
    ASSERT_EQ(Q_GoodsPrin.rowCount(), 45);
    const QString pdf = path(QStringLiteral("long.pdf"));
    r.exportPdf(pdf);
    keepPdf(pdf, QStringLiteral("velko-cgjh-45.pdf"));
    const QStringList pages = pdfPages(pdf);
    const int total = int(pages.size());
    // At least four pages, so there are middle pages to check besides the first and the last.
    ASSERT_GE(total, 4);
    const QRegularExpression line45(QStringLiteral("(^|\\n)\\s*45\\s+100101\\s")), totals(QStringLiteral("合\\s+计"));
    // Stays -1 if the line is found nowhere, which the comparison after the loop then reports.
    int pageOf45 = -1;
    for (int i = 0; i < total; ++i) {
        SCOPED_TRACE(i + 1);
        const QString& page = pages[i];
        for (const QString& head : {QStringLiteral("维克商贸有限公司"), QStringLiteral("采购进货单"), djh,
                                    QStringLiteral("O'Neil \"华宇\"供货"), QStringLiteral("2026-12-15"), ck,
                                    QStringLiteral("序号")}) // the column heads, over the totals too
            EXPECT_TRUE(page.contains(head)) << head.toStdString() << "\n" << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(i + 1).arg(total))) << page.toStdString();
        const bool last = i == total - 1;
        // One comparison covers both directions: the totals must be on the last page and absent
        // from the others.
        EXPECT_EQ(page.contains(totals), last) << page.toStdString();
        for (const QString& tail : {QStringLiteral("应付金额："), QStringLiteral("金额大写："), QStringLiteral("制单：")})
            EXPECT_EQ(page.contains(tail), last) << tail.toStdString() << "\n" << page.toStdString();
        if (page.contains(line45))
            pageOf45 = i;
    }
    // The last line on the last page or the one before it, the totals under it.
    ASSERT_GE(pageOf45, total - 2);
    if (pageOf45 == total - 1)
        EXPECT_GT(pages.last().indexOf(totals), pages.last().indexOf(line45));
}

// Every document template heads each of its pages with what its first
// page shows of the document: title, number, date, party, warehouse and the
// page count; what its summary prints stands on the last page only.
TEST_F(PrinTest, EveryDocumentTemplateRepeatsItsHeadOnEveryPage)
{
    const QStringList templates = {
        "cgjh", "cgjh2", "cgth", "cgth2", "cgd", "cgd2", "spxs", "spxs2", "spxs4", "xsth", "xsth2", "xsth4",
        "xshh", "xsd", "xsd2", "kcdbd", "kcdbd2", "bsby", "bsby2", "kcpdd", "cfd", "cfd2", "kbd", "kbd2", "khjh",
        "scrkd", "scrkd2", "sctkd", "sctkd2", "bmlyd", "bmlyd2", "bmthd", "bmthd2", "bmbfd", "bmbfd2", "cpjgd",
        "cpjgd2", "wfjgd", "wfjgd2", "posxsd"};
    const QString djh = QStringLiteral("DJ26121590001");
    // Recognisable values for the head variables. A template that does not print one of them is
    // not faulted, because the list of required texts is drawn from its first page.
    const QMap<QString, QString> head = {
        {"djh", djh}, {"jhDate", "2026-12-15"}, {"ckName", "一号仓"}, {"ckOut", "调出仓"}, {"ckIn", "调入仓"},
        {"ghsName", "华宇供货"}, {"khName", "百联超市"}, {"deName", "生产一部"}, {"uName", "李经手"}};
    // Finds data fields in a template's text, plain or inside a sum: both [A.b] and [SUM(A.b)]
    // give b as the second capture.
    const QRegularExpression fieldRe(QStringLiteral("\\[(?:SUM\\()?([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)"));
    for (const QString& name : templates) {
        SCOPED_TRACE(name.toStdString());
        report::Report r;
        r.loadFromFile(reportFile(name + QStringLiteral(".fr3")));
        for (auto it = head.begin(); it != head.end(); ++it)
            r.setVariable(it.key(), it.value());
        // 45 lines of whatever fields the template reads.
        QStringList fields{QStringLiteral("g_name"), QStringLiteral("gl_djh")};
        QStringList summary, elsewhere;
        for (const report::ReportBand& b : r.reportTemplate().bands)
            for (const report::ReportObject& o : b.objects) {
                auto m = fieldRe.globalMatch(o.text);
                while (m.hasNext()) {
                    const QString f = m.next().captured(2);
                    if (!fields.contains(f, Qt::CaseInsensitive)) fields << f;
                }
                // The fixed text in front of the first field. Without a bracket indexOf gives -1,
                // and left(-1) returns the whole text. An object that starts with a field leaves
                // nothing and is skipped, since an empty text would be found on any page.
                const QString literal = o.text.left(o.text.indexOf(QLatin1Char('['))).trimmed();
                if (!literal.isEmpty())
                    (b.type == report::BandType::Summary ? summary : elsewhere) << literal;
            }
        report::ReportTable rows(fields);
        // Names are numbered so that the last row can be recognised by its 45; the remaining
        // fields are 1, which suits texts and sums alike.
        for (int i = 1; i <= 45; ++i) {
            QVector<QVariant> row;
            for (const QString& f : fields)
                row << (f == QLatin1String("g_name") ? QVariant(QStringLiteral("商品%1号").arg(i))
                        : f == QLatin1String("gl_djh") ? QVariant(djh) : QVariant(1));
            rows.addRow(row);
        }
        // Each band that names a data set gets the same table under that name, so the test need
        // not know what a template calls its data. The report holds a pointer, so rows must
        // outlive the calls to it.
        for (const report::ReportBand& b : r.reportTemplate().bands)
            if (!b.dataset.isEmpty()) r.setDataSet(b.dataset, &rows);
        const QStringList pages = r.text().split(QStringLiteral("\n\f\n"));
        const int total = int(pages.size());
        // With a single page, repeating the head and keeping the summary to the last page would
        // both hold trivially.
        ASSERT_GE(total, 2);
        // Title and number are required of each template; the other values count only if the first
        // page shows them.
        QStringList shown{r.reportTemplate().title, djh};
        for (const QString& v : head)
            if (pages[0].contains(v) && !shown.contains(v)) shown << v;
        for (int i = 0; i < total; ++i) {
            for (const QString& v : shown)
                EXPECT_TRUE(pages[i].contains(v)) << "page " << i + 1 << " lacks " << v.toStdString();
            EXPECT_TRUE(pages[i].contains(QStringLiteral("第 %1 页 / 共 %2 页").arg(i + 1).arg(total)))
                << pages[i].toStdString();
            // A text that also stands in another band may rightly appear on earlier pages, so it
            // says nothing about the summary and is left out.
            for (const QString& t : summary)
                if (!elsewhere.contains(t))
                    EXPECT_EQ(pages[i].contains(t), i == total - 1) << "page " << i + 1 << ": " << t.toStdString();
        }
        // If row 45 ended the page before, its search gives -1 and any position passes; on a
        // shared page the summary has to follow it.
        for (const QString& t : summary)
            if (!elsewhere.contains(t))
                EXPECT_GT(pages.last().indexOf(t), pages.last().indexOf(QStringLiteral("商品45号"))) << t.toStdString();
    }
}
