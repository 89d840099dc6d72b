// The year-end closing on a small hand-made book.
#include "../posting/postfixture.h"
#include "core/backup.h"
#include "qtprint.h"
#include "core/booksinuse.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/login.h"
#include "core/lookups.h"
#include "core/runningcopy.h"
#include "fixture.h"
#include "serverfaults.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "posting/ledger.h"
#include "posting/nzjs.h"
#include "posting/postdoc.h"
#include "posting/vouchers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <iostream>
#include <memory>
#include <string>

using namespace velko;

// Readable failures.

namespace {

const QDate kClosing(2025, 12, 31);

// Another PC that logs in to the books, enters something and stays until told to go.
int holdBooks(const QStringList&)
{
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-06-30 10:00:00',?,?)"),
            {QStringLiteral("李四"), QStringLiteral("登录系统")});
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    return 0;
}

const bool holdRegistered = test::registerChildTask("nzjs-hold-books", holdBooks);

// Another PC working in the books while it lives: a second connection of
// this process or a second process, either having written into them.
class OtherCopy {
public:
    explicit OtherCopy(bool process)
    {
        if (!process) {
            m_pc = std::make_unique<test::OtherPc>();
            execSqlOn(m_pc->db(), QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values "
                                                 "('2026-06-30 10:00:00','李四','登录系统')"));
            return;
        }
        m_process = test::startChildTask("nzjs-hold-books", {}, QProcess::ForwardedErrorChannel);
        while (!m_process->canReadLine())
            if (!m_process->waitForReadyRead(60000))
                break;
        m_ready = m_process->readLine().trimmed() == "ready";
    }
    ~OtherCopy()
    {
        if (!m_process)
            return;
        m_process->write("go\n");
        m_process->closeWriteChannel();
        EXPECT_TRUE(m_process->waitForFinished(60000));
        EXPECT_EQ(m_process->exitCode(), 0);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    bool ready() const { return m_pc || m_ready; }

private:
    std::unique_ptr<test::OtherPc> m_pc;
    std::unique_ptr<QProcess> m_process;
    bool m_ready = false;
};

// Another PC that logs in as the program does, saves and approves a receipt
// dated in the year being closed, says "saved <number> <session>" and stays
// until told to go; then it leaves as the program does.
const QString kLateReceipt = QStringLiteral("CJ25063010001");

int latePc(const QStringList&)
{
    try {
        if (!performLogin({kBuiltinZtSn, kBuiltinZtName, kBuiltinDbFile}, QStringLiteral("admin"), QString())) {
            std::cout << "no login" << std::endl;
            return 1;
        }
        test::Head h;
        h.djh = kLateReceipt;
        h.date = QStringLiteral("2025-06-30 10:00");
        runTransaction([&] {
            test::writeCgjh(h, {{QStringLiteral("N1"), 3, 4}});
            postCgjh(h.djh);
        });
        const QString session =
            currentDialect() == SqlDialect::PostgreSQL ? getSqlValue(QStringLiteral("select pg_backend_pid()")) : "-";
        std::cout << "saved " << h.djh.toStdString() << ' ' << session.toStdString() << std::endl;
    } catch (const std::exception& e) {
        std::cout << "failed " << e.what() << std::endl;
        return 1;
    }
    std::string go;
    std::getline(std::cin, go);
    endCopyAlive();
    return 0;
}

const bool latePcRegistered = test::registerChildTask("nzjs-late-pc", latePc);

class LatePc {
public:
    // `pc`: the name of the PC it stands for (empty: this one).
    explicit LatePc(const QByteArray& pc = {})
    {
        if (!pc.isEmpty())
            qputenv("VELKO_COPY_PC", pc);
        m_process = test::startChildTask("nzjs-late-pc", {}, QProcess::ForwardedErrorChannel);
        qunsetenv("VELKO_COPY_PC");
        while (!m_process->canReadLine())
            if (!m_process->waitForReadyRead(60000))
                break;
        m_told = QString::fromUtf8(m_process->readLine()).trimmed();
    }
    ~LatePc() { leave(); }
    LatePc(const LatePc&) = delete;
    LatePc& operator=(const LatePc&) = delete;
    // What it was told: "saved <number> <session>".
    const QString& told() const { return m_told; }
    bool saved() const { return m_told.startsWith(QStringLiteral("saved ")); }
    QString session() const { return m_told.section(QLatin1Char(' '), 2, 2); }
    void leave()
    {
        if (m_process->state() == QProcess::NotRunning)
            return;
        m_process->write("go\n");
        m_process->closeWriteChannel();
        EXPECT_TRUE(m_process->waitForFinished(60000));
        EXPECT_EQ(m_process->exitCode(), 0);
    }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_told;
};

class NzjsTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        execSql(QStringLiteral("delete from jxc_goodslist"));
        execSql(QStringLiteral("delete from jxc_ysyfk"));
        execSql(QStringLiteral("delete from jxc_xjyh"));
        execSql(QStringLiteral("delete from jxc_fpdjb"));
        execSql(QStringLiteral("delete from jxc_nj"));
        execSql(QStringLiteral("delete from jxc_log"));
        buildBook();
    }

    void stock(const char* flag, const char* djh, const char* rq, const char* g, const char* ck, double sl, double kc,
               double pjjj, double kczje)
    {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_kc,gl_pjjj,"
                               "gl_kczje,gl_je,gl_zje,gl_dj,gl_sqsl,gl_sqje,ghs_sn,ghs_name,gl_note) "
                               "values (?,?,?,?,?,?,?,?,?,?,?,?,1,1,'100001','某供应商','单据')"),
                {flag, djh, rq, g, ck, sl, kc, pjjj, kczje, sl * pjjj, sl * pjjj, pjjj});
    }
    void party(const char* type, const char* code, const char* rq, double yf, double sf, double lj)
    {
        execSql(QStringLiteral("insert into jxc_ysyfk (k_type,k_ghskh,k_rq,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,gl_djh,"
                               "k_djlx,k_djtxt,k_note) values (?,?,?,?,?,0,0,?,'XS1','xs','销售单','')"),
                {type, code, rq, yf, sf, lj});
    }
    void cash(const char* account, const char* rq, double je, double lj, const char* chk)
    {
        execSql(QStringLiteral("insert into jxc_xjyh (xj_kmmc,xj_rq,xj_je,xj_ljje,xj_chk,gl_djh,xj_dlx,ghs_name,xj_note) "
                               "values (?,?,?,?,?,'SK1','收款','客户','')"),
                {account, rq, je, lj, chk});
    }
    void invoice(const char* type, const char* code, const char* rq, double yf, double lj, int check)
    {
        execSql(QStringLiteral("insert into jxc_fpdjb (fp_type,fp_ghskh,fp_rq,fp_yfje,fp_sfje,fp_kpje,fp_ljje,"
                               "fp_check,gl_djh,fp_djtxt,fp_note) values (?,?,?,?,0,0,?,?,'JH1','进货','')"),
                {type, code, rq, yf, lj, check});
    }
    void head(const QString& table, const QString& cols, const SqlParams& values)
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        execSql(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols, marks.join(',')), values);
    }

    void buildBook()
    {
        // A goods in two warehouses; the second one ends at stock 0.
        stock("cg", "JH1", "2025-03-01 10:00:00", "G1", "001", 10, 10, 5, 50);
        stock("xs", "XS1", "2025-06-01 10:00:00", "G1", "001", -4, 6, 5, 30);
        stock("cg", "JH2", "2025-05-01 10:00:00", "G1", "002", 3, 3, 7, 21);
        stock("xs", "XS2", "2025-11-30 10:00:00", "G1", "002", -3, 0, 7, 0);
        stock("cg", "JH3", "2026-01-05 10:00:00", "G1", "001", 2, 8, 5.5, 44);
        // Two rows at one moment: the later id is the later row.
        stock("cg", "JH4", "2025-07-01 10:00:00", "G2", "001", 1, 1, 3, 3);
        stock("cg", "JH5", "2025-07-01 10:00:00", "G2", "001", 1, 2, 3, 6);
        // Date and codes run together alike for these two pairs; a row of the
        // first pair dated back and entered last.
        stock("cg", "JH6", "2025-09-01 10:00:00", "1001", "23", 2, 5, 4, 20);
        stock("cg", "JH7", "2025-08-01 10:00:00", "10012", "3", 4, 4, 6, 24);
        stock("cg", "JH8", "2025-08-01 10:00:00", "1001", "23", 3, 3, 4, 12);

        party("kh", "100001", "2025-02-01 09:00:00", 500, 0, 500);
        party("kh", "100001", "2025-04-01 09:00:00", 0, 500, 0);
        party("kh", "100001", "2026-02-01 09:00:00", 100, 0, 100);
        party("kh", "100002", "2025-03-01 09:00:00", 1000, 0, 1000);
        party("kh", "100002", "2025-10-01 09:00:00", 0, 250.5, 749.5);
        party("kh", "100002", "2026-01-10 09:00:00", 0, 49.5, 700);
        party("ghs", "100001", "2025-05-01 09:00:00", 300, 0, 300);

        cash("现金", "2025-01-10 09:00:00", 100, 100, "1");
        cash("现金", "2025-06-10 09:00:00", -100, 0, "1");
        cash("现金", "2025-07-01 09:00:00", 40, 40, "0");
        cash("现金", "2026-01-03 09:00:00", 50, 50, "1");
        cash("银行", "2025-03-01 09:00:00", 200, 200, "1");

        invoice("ghs", "100001", "2025-02-01 09:00:00", 100, 100, 1);
        invoice("ghs", "100001", "2025-03-01 09:00:00", -100, 0, 1);
        invoice("kh", "100002", "2025-05-01 09:00:00", 80, 80, 1);
        invoice("kh", "100002", "2025-06-01 09:00:00", 40, 120, 0);

        const QString jh = QStringLiteral("gl_djh,j_jhrq,j_status,j_yfje");
        head(QStringLiteral("jxc_jhd"), jh, {"JH1", "2025-03-01 10:00:00", 1, 50});
        head(QStringLiteral("jxc_jhd"), jh, {"JH2", "2025-05-01 10:00:00", 1, 21});
        head(QStringLiteral("jxc_jhd"), jh, {"JH0", "2025-04-01 10:00:00", 0, 999});
        head(QStringLiteral("jxc_jhd"), jh, {"JH3", "2026-01-05 10:00:00", 1, 11});
        for (const auto& [djh, sl] : {std::pair{"JH1", 10}, {"JH2", 3}, {"JH0", 99}, {"JH3", 2}, {"JH9", 7}})
            head(QStringLiteral("jxc_jhsp"), QStringLiteral("gl_djh,g_sn,jh_sl"), {djh, "G1", sl});
        head(QStringLiteral("jxc_thd"), QStringLiteral("gl_djh,th_thrq,th_status,th_yfje"),
             {"TH1", "2025-07-01 10:00:00", 1, 30});
        head(QStringLiteral("jxc_thsp"), QStringLiteral("gl_djh,g_sn,th_sl"), {"TH1", "G1", 2});
        const QString xs = QStringLiteral("gl_djh,ls_xsrq,ls_status,ls_yfje");
        head(QStringLiteral("jxc_lsxsd"), xs, {"XS1", "2025-06-01 10:00:00", 1, 40});
        head(QStringLiteral("jxc_lsxsd"), xs, {"XS2", "2025-12-31 23:59:00", 1, 27});
        head(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh,g_sn,ls_sl"), {"XS1", "G1", 4});
        head(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh,g_sn,ls_sl"), {"XS2", "G1", 3});
        head(QStringLiteral("jxc_cfd"), QStringLiteral("gl_djh,cf_cfrq,cf_status,cf_sl,cf_cbj"),
             {"CF1", "2025-08-01 10:00:00", 1, 2, 12.5});
        head(QStringLiteral("jxc_cfsp"), QStringLiteral("gl_djh,g_sn,cf_sl,cf_zje"), {"CF1", "G3", 4, 25});
        head(QStringLiteral("jxc_cfsp"), QStringLiteral("gl_djh,g_sn,cf_sl,cf_zje"), {"CF1", "G4", 6, 0});
        const QString fy = QStringLiteral("gl_djh,fy_rq,fy_flag,fy_je,fy_chk");
        head(QStringLiteral("jxc_yyfy"), fy, {"FY1", "2025-09-09 10:00:00", "1", 88, "1"});
        head(QStringLiteral("jxc_yyfy"), fy, {"FY2", "2025-09-10 10:00:00", "2", 66, "1"});
        head(QStringLiteral("jxc_yyfy"), fy, {"FY3", "2026-01-10 10:00:00", "1", 5, "1"});
        const QString ly = QStringLiteral("gl_djh,ly_rq,ly_status,ly_zje");
        head(QStringLiteral("jxc_bmlyd"), ly, {"LY1", "2025-04-01 10:00:00", 1, 15});
        head(QStringLiteral("jxc_bmlyd"), ly, {"LT1", "2025-04-02 10:00:00", 1, -6});
        head(QStringLiteral("jxc_bmlyd"), ly, {"LF1", "2025-04-03 10:00:00", 1, -9});
        for (const auto& [djh, sl] : {std::pair{"LY1", 5}, {"LT1", 2}, {"LF1", 4}})
            head(QStringLiteral("jxc_bmlysp"), QStringLiteral("gl_djh,g_sn,ly_sl"), {djh, "G1", sl});
        head(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh,k_rq,k_yfje"), {"YS1", "2025-05-05 10:00:00", 5});
        head(QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh,k_rq,k_yfje"), {"YS2", "2026-01-01 10:00:00", 6});
        head(QStringLiteral("jxc_log"), QStringLiteral("log_time,a_name,log_note"), {"2025-12-31 23:59:00", "admin", "a"});
        head(QStringLiteral("jxc_log"), QStringLiteral("log_time,a_name,log_note"), {"2025-12-31 23:59:30", "admin", "b"});
    }

    // Every table the closing may write, as text.
    QString snapshot()
    {
        QStringList out;
        for (const char* t : {"jxc_goodslist", "jxc_ysyfk", "jxc_xjyh", "jxc_fpdjb", "jxc_jhd", "jxc_jhsp",
                              "jxc_lsxsd", "jxc_bmlyd", "jxc_yyfy", "jxc_ysyfk_dj", "jxc_log", "jxc_nj", "jxc_tempspxf"})
            out << test::queryRows(QStringLiteral("select * from %1 order by id").arg(QLatin1String(t)));
        return out.join(QStringLiteral("\n--\n"));
    }
    QString laterRows()
    {
        return test::queryRows(QStringLiteral("select * from jxc_goodslist where gl_kdrq>? order by id"),
                               {closingBound(kClosing)})
            + test::queryRows(QStringLiteral("select * from jxc_ysyfk where k_rq>? order by id"), {closingBound(kClosing)})
            + test::queryRows(QStringLiteral("select * from jxc_xjyh where xj_rq>? order by id"), {closingBound(kClosing)});
    }
};

TEST_F(NzjsTest, CarriesEveryLedgerForwardAndKeepsWhatFollows)
{
    const QString later = laterRows();
    const NzjsResult r = runYearEndClosing(kClosing, false);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QString B = QStringLiteral("2025-12-31 23:59:00");

    // One 'qc' row per goods and warehouse with its last row's stock, average and value.
    EXPECT_EQ(test::queryRows(QStringLiteral("select g_sn,ck_sn,gl_flag,gl_kdrq,gl_sl,gl_kc,gl_dj,gl_pjjj,gl_je,gl_zje,"
                                             "gl_kczje,gl_sqsl,gl_djh,ghs_name,gl_note from jxc_goodslist "
                                             "where gl_kdrq<=? order by g_sn,ck_sn"),
                              {B}),
              QStringLiteral("1001|23|qc|%1|5.000000|5.000000|4.000000|4.000000|20.000000|20.000000|20.000000|0.000000||数据结算结转|数据结算结转\n"
                             "10012|3|qc|%1|4.000000|4.000000|6.000000|6.000000|24.000000|24.000000|24.000000|0.000000||数据结算结转|数据结算结转\n"
                             "G1|001|qc|%1|6.000000|6.000000|5.000000|5.000000|30.000000|30.000000|30.000000|0.000000||数据结算结转|数据结算结转\n"
                             "G1|002|qc|%1|0.000000|0.000000|7.000000|7.000000|0.000000|0.000000|0.000000|0.000000||数据结算结转|数据结算结转\n"
                             "G2|001|qc|%1|2.000000|2.000000|3.000000|3.000000|6.000000|6.000000|6.000000|0.000000||数据结算结转|数据结算结转")
                  .arg(B));
    // A party at 0 keeps no row; one at 749.5 keeps one; the supplier of the same code keeps its own.
    EXPECT_EQ(test::queryRows(QStringLiteral("select k_type,k_ghskh,k_rq,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,gl_djh,"
                                             "k_djtxt,k_note,k_djlx from jxc_ysyfk where k_rq<=? order by k_type,k_ghskh"),
                              {B}),
              QStringLiteral("ghs|100001|%1|300.000000|0.000000|0.000000|0.000000|300.000000||数据结算结转|数据结算结转|xs\n"
                             "kh|100002|%1|749.500000|0.000000|0.000000|0.000000|749.500000||数据结算结转|数据结算结转|xs")
                  .arg(B));
    // An account at 0 keeps its row; the pending cash row is gone.
    EXPECT_EQ(test::queryRows(QStringLiteral("select xj_kmmc,xj_rq,xj_je,xj_ljje,gl_djh,xj_note,xj_dlx,ghs_name "
                                             "from jxc_xjyh where xj_rq<=? order by xj_kmmc"),
                              {B}),
              QStringLiteral("现金|%1|0.000000|0.000000||数据结算结转|数据结算结转|\n"
                             "银行|%1|200.000000|200.000000||数据结算结转|数据结算结转|")
                  .arg(B));
    // Invoices: the approved last row, balances of 0 dropped.
    EXPECT_EQ(test::queryRows(QStringLiteral("select fp_type,fp_ghskh,fp_rq,fp_yfje,fp_sfje,fp_kpje,fp_ljje,fp_djtxt "
                                             "from jxc_fpdjb order by fp_type")),
              QStringLiteral("kh|100002|%1|80.000000|0.000000|0.000000|80.000000|数据结算结转").arg(B));

    // What follows the bound is as it was, and its running balances still follow the carried rows.
    EXPECT_EQ(laterRows(), later);
    EXPECT_EQ(getSqlNumber(QStringLiteral("select gl_kc from jxc_goodslist where g_sn='G1' and ck_sn='001' and gl_kdrq<=?"),
                           {B})
                  + 2,
              getSqlNumber(QStringLiteral("select gl_kc from jxc_goodslist where gl_djh='JH3'")));
    EXPECT_EQ(getSqlNumber(QStringLiteral("select k_ljje from jxc_ysyfk where k_ghskh='100002' and k_rq<=?"), {B}) - 49.5,
              getSqlNumber(QStringLiteral("select k_ljje from jxc_ysyfk where k_ghskh='100002' and k_rq>?"), {B}));

    // Documents up to the bound are gone, pending ones too; a line without a head stays.
    EXPECT_EQ(test::queryRows(QStringLiteral("select gl_djh from jxc_jhd order by gl_djh")), QStringLiteral("JH3"));
    EXPECT_EQ(test::queryRows(QStringLiteral("select gl_djh from jxc_jhsp order by gl_djh")), QStringLiteral("JH3\nJH9"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_lsxsd")), QStringLiteral("0"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_bmlysp")), QStringLiteral("0"));
    EXPECT_EQ(test::queryRows(QStringLiteral("select gl_djh from jxc_yyfy")), QStringLiteral("FY3"));
    EXPECT_EQ(test::queryRows(QStringLiteral("select gl_djh from jxc_ysyfk_dj")), QStringLiteral("YS2"));
    EXPECT_EQ(test::queryRows(QStringLiteral("select log_note from jxc_log")), QStringLiteral("b"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf")), QStringLiteral("0"));
}

// Every running balance of the books, the re-chains of the posting engine
// run over each goods and warehouse, party, account and invoice party.
void rechainEverything()
{
    for (const QString& id : test::queryRows(QStringLiteral("select min(id) from jxc_goodslist group by g_sn,ck_sn"))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        updateGlistPjjj(id.toLongLong());
    const QString from = QStringLiteral("2000-01-01");
    for (const QString& p : test::queryRows(QStringLiteral("select distinct k_type,k_ghskh from jxc_ysyfk"))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        updateLjje(p.section(QLatin1Char('|'), 1, 1), p.section(QLatin1Char('|'), 0, 0), from);
    for (const QString& a : test::queryRows(QStringLiteral("select distinct xj_kmmc from jxc_xjyh"))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        updateXjLjje(a, from);
    for (const QString& p : test::queryRows(QStringLiteral("select distinct fp_type,fp_ghskh from jxc_fpdjb"))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        updateFpLjje(p.section(QLatin1Char('|'), 1, 1), p.section(QLatin1Char('|'), 0, 0), from);
}

// The balance of every goods and warehouse, party, account and invoice party
// at the bound: its latest row up to it (zero balances of parties and invoices
// aside, which the closing drops).
QString balancesAt(const QString& b)
{
    const struct {
        const char *table, *columns, *rows, *sameKey, *date;
    } ledgers[] = {
        {"jxc_goodslist", "g_sn,ck_sn,gl_kc,gl_kczje,gl_pjjj", "1=1", "c.g_sn=a.g_sn and c.ck_sn=a.ck_sn", "gl_kdrq"},
        {"jxc_ysyfk", "k_type,k_ghskh,k_ljje", "abs(a.k_ljje)>0.000001", "c.k_type=a.k_type and c.k_ghskh=a.k_ghskh",
         "k_rq"},
        {"jxc_xjyh", "xj_kmmc,xj_ljje", "a.xj_chk='1'", "c.xj_chk='1' and c.xj_kmmc=a.xj_kmmc", "xj_rq"},
        {"jxc_fpdjb", "fp_type,fp_ghskh,fp_ljje", "a.fp_check<>0 and abs(a.fp_ljje)>0.000001",
         "c.fp_check<>0 and c.fp_type=a.fp_type and c.fp_ghskh=a.fp_ghskh", "fp_rq"},
    };
    QStringList out;
    for (const auto& l : ledgers)
        out << test::queryRows(QStringLiteral("select %2 from %1 a where a.%5<=? and %3 and not exists (select 1 from "
                                              "%1 c where %4 and c.%5<=? and (c.%5>a.%5 or (c.%5=a.%5 and "
                                              "c.id>a.id))) order by %2")
                                   .arg(QLatin1String(l.table), QLatin1String(l.columns), QLatin1String(l.rows),
                                        QLatin1String(l.sameKey), QLatin1String(l.date)),
                               {b, b});
    return out.join(QStringLiteral("\n--\n"));
}

// The balances of the rows after the bound, and the parties' balances.
QString laterBalances(const QString& b)
{
    return test::queryRows(QStringLiteral("select id,gl_kc,gl_kczje,gl_pjjj from jxc_goodslist where gl_kdrq>? order by id"),
                           {b})
        + test::queryRows(QStringLiteral("select id,k_ljje from jxc_ysyfk where k_rq>? order by id"), {b})
        + test::queryRows(QStringLiteral("select id,xj_ljje from jxc_xjyh where xj_rq>? order by id"), {b})
        + test::queryRows(QStringLiteral("select id,fp_ljje from jxc_fpdjb where fp_rq>? order by id"), {b})
        + test::queryRows(QStringLiteral("select kh_sn,kh_lwje from jxc_khxx order by kh_sn"))
        + test::queryRows(QStringLiteral("select ghs_sn,ghs_lwje from jxc_ghsxx order by ghs_sn"));
}

// The carried rows open the new year with the old year's closing balances,
// and each carries its balance as its own movement: a re-chain from before
// the bound (a document dated back after the closing) leaves every balance,
// at the bound and after it, as it was.
TEST_F(NzjsTest, OpeningRowsHoldTheClosingBalancesAndAReChainKeepsThem)
{
    rechainEverything(); // the hand-made book's later rows follow from their movements
    const QString b = closingBound(kClosing);
    const QString closing = balancesAt(b);
    const QString after = laterBalances(b);
    ASSERT_EQ(runYearEndClosing(kClosing, false, now()).status, NzjsResult::Done);
    EXPECT_EQ(balancesAt(b), closing);
    EXPECT_EQ(laterBalances(b), after);
    rechainEverything();
    EXPECT_EQ(balancesAt(b), closing);
    EXPECT_EQ(laterBalances(b), after);
}

TEST_F(NzjsTest, StatisticsRowsOfEveryKindThatHeldAnything)
{
    ASSERT_TRUE(runYearEndClosing(kClosing, false).ok());
    // Counted: approved heads up to the bound; returns negated (a department return's head
    // carries a negative total, so its row is positive); LF counted in neither department row.
    EXPECT_EQ(test::queryRows(QStringLiteral("select nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je from jxc_nj order by id")),
              QStringLiteral("2026-06-30|2025-12-31|采购进货单|2|13.000000|71.000000\n"
                             "2026-06-30|2025-12-31|采购退货单|1|2.000000|-30.000000\n"
                             "2026-06-30|2025-12-31|商品销售单|2|7.000000|67.000000\n"
                             "2026-06-30|2025-12-31|被拆分商品|1|2.000000|25.000000\n"
                             "2026-06-30|2025-12-31|拆分成的商品|1|10.000000|25.000000\n"
                             "2026-06-30|2025-12-31|费用及收入--费用|1|0.000000|88.000000\n"
                             "2026-06-30|2025-12-31|费用及收入--收入|1|0.000000|66.000000\n"
                             "2026-06-30|2025-12-31|部门领用单|1|5.000000|15.000000\n"
                             "2026-06-30|2025-12-31|部门退回单|1|2.000000|6.000000"));
    EXPECT_TRUE(closedOnOrAfter(kClosing));
    EXPECT_FALSE(closedOnOrAfter(kClosing.addDays(1)));
}

TEST_F(NzjsTest, AFailureHalfWayLeavesEveryTableAsItWas)
{
    const QString before = snapshot();
    // The party carry-forward comes late, after the stock, invoices and cash.
    test::addFailingTrigger(QStringLiteral("no_carry"), QStringLiteral("jxc_ysyfk"), {}, QStringLiteral("boom"),
                            QStringLiteral("update"));
    const NzjsResult r = runYearEndClosing(kClosing, false);
    test::dropFailingTrigger(QStringLiteral("no_carry"), QStringLiteral("jxc_ysyfk"));
    EXPECT_EQ(r.status, NzjsResult::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("boom"))) << r.error.toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(NzjsTest, TickedBackupIsMadeFirstAndAFailedOneStopsTheClosing)
{
    const QString before = snapshot();
    // A folder stands where the backup is written.
    const QString target = closingBackupPath(now());
    EXPECT_TRUE(target.endsWith(QStringLiteral("/默认帐套(数据结算)26_06_30_23_58_30.DAT")));
    // Into the backup folder, like every other backup: a different one once the settings name it.
    EXPECT_EQ(QFileInfo(target).absolutePath(), QFileInfo(defaultBackupFolder()).absolutePath());
    execSql(QStringLiteral("delete from jxc_backup"));
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) "
                           "values (0,12,15,?,1)"),
            {QStringLiteral("别处备份/")});
    EXPECT_EQ(QFileInfo(closingBackupPath(now())).absolutePath(), programPath(QStringLiteral("别处备份")));
    execSql(QStringLiteral("delete from jxc_backup"));
    QDir().mkpath(target + QStringLiteral(".part"));
    NzjsResult r = runYearEndClosing(kClosing, true);
    EXPECT_EQ(r.status, NzjsResult::BackupFailed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(snapshot(), before);

    QDir(target + QStringLiteral(".part")).removeRecursively();
    r = runYearEndClosing(kClosing, true);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.backupFile, target);
    EXPECT_EQ(test::valueInBackup(target, QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("4"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("1"));
    // The program's own backup rule knows the closing's backups.
    EXPECT_TRUE(isBackupFileName(QFileInfo(target).fileName(), {gZtName}));
}

// The closing deletes pending documents and cash rows too: while another
// PC or program works in the books it is refused as the restore is, before
// its backup, and nothing changes; alone on them again it runs.
TEST_F(NzjsTest, RefusedWhileAnotherPcWorksInTheBooks)
{
    ASSERT_TRUE(holdRegistered);
    const QString target = closingBackupPath(now());
    const QDir folder(QFileInfo(target).absolutePath());
    auto counts = [] {
        QStringList c;
        for (const char* t : {"jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_bmlyd", "jxc_bmlysp", "jxc_xjyh",
                              "jxc_goodslist", "jxc_ysyfk", "jxc_yyfy", "jxc_log", "jxc_nj"})
            c << QString::fromLatin1(t) + QLatin1Char('=')
                     + getSqlValue(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)));
        return c.join(QLatin1Char(' '));
    };
    for (const bool process : {false, true}) {
        SCOPED_TRACE(process ? "another process" : "another connection");
        OtherCopy other(process);
        ASSERT_TRUE(other.ready());
        const QString before = snapshot(), countsBefore = counts();
        const NzjsResult r = runYearEndClosing(kClosing, true);
        EXPECT_EQ(r.status, NzjsResult::HeldElsewhere);
        EXPECT_EQ(r.error, bookHeldElsewhereText());
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(folder.entryList({QStringLiteral("*.DAT")}, QDir::Files), QStringList());
        EXPECT_EQ(counts(), countsBefore);
        EXPECT_EQ(snapshot(), before);
    }
    const QString pending = getSqlValue(QStringLiteral("select count(*) from jxc_jhd where j_status=0"));
    ASSERT_EQ(pending, QStringLiteral("1"));
    const NzjsResult r = runYearEndClosing(kClosing, true);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("1"));
}

// The receipt the late PC saved, approved, and its ledger rows.
QString lateReceipt()
{
    return test::queryRows(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"), {kLateReceipt})
        + QLatin1Char('/') + getSqlValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh=?"), {kLateReceipt});
}

// A PC that logs in after the closing looked for other PCs, and before it
// took the books, saves and approves a receipt of the year being closed: the
// closing must see it under its locks and not delete what that PC was told
// is saved.
TEST_F(NzjsTest, APcLoggingInAsTheClosingTakesTheBooksKeepsWhatItSaved)
{
    ASSERT_TRUE(latePcRegistered);
    test::addGoods(QStringLiteral("N1"), 4);
    std::unique_ptr<LatePc> pc;
    setClosingPause([&] { pc = std::make_unique<LatePc>(); });
    const NzjsResult r = runYearEndClosing(kClosing, true);
    setClosingPause({});
    ASSERT_TRUE(pc && pc->saved()) << (pc ? pc->told().toStdString() : "no PC");
    EXPECT_EQ(r.status, NzjsResult::HeldElsewhere) << r.error.toStdString();
    EXPECT_EQ(lateReceipt(), QStringLiteral("1/1"));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_nj")), QStringLiteral("0"));
    pc.reset();
    // Alone on the books again, the closing runs.
    const NzjsResult again = runYearEndClosing(kClosing, false);
    ASSERT_EQ(again.status, NzjsResult::Done) << again.error.toStdString();
    EXPECT_EQ(lateReceipt(), QStringLiteral("/0"));
}

// On a server a PC whose session the server ended (a restart, a dropped
// network) works on and saves when it is back: while its heartbeat is
// recent it is there, and the closing is refused before its backup; once it
// has left, the closing runs.
TEST_F(NzjsTest, APcWhoseSessionEndedButWhichBeatsStillHoldsTheBooks)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "heartbeats are written on a server";
    ASSERT_TRUE(latePcRegistered);
    test::addGoods(QStringLiteral("N1"), 4);
    LatePc pc("another-pc");
    ASSERT_TRUE(pc.saved()) << pc.told().toStdString();
    test::endSession(mainDb(), pc.session());
    const NzjsResult r = runYearEndClosing(kClosing, true);
    EXPECT_EQ(r.status, NzjsResult::HeldElsewhere) << r.error.toStdString();
    EXPECT_EQ(r.error, bookHeldElsewhereText());
    EXPECT_FALSE(QFileInfo::exists(closingBackupPath(now())));
    EXPECT_EQ(lateReceipt(), QStringLiteral("1/1"));
    // Its clean exit takes the heartbeat out: the books are free.
    pc.leave();
    const NzjsResult again = runYearEndClosing(kClosing, false);
    ASSERT_EQ(again.status, NzjsResult::Done) << again.error.toStdString();
    EXPECT_EQ(lateReceipt(), QStringLiteral("/0"));
}

// A closing after today would carry the opening rows past what is entered
// from today on, which would then be costed before them: refused before
// anything is done. Today itself may be closed.
TEST_F(NzjsTest, AClosingDateAfterTodayIsRefused)
{
    const ClockGuard clock(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    const QString before = snapshot();
    for (const QDate d : {QDate(2026, 12, 31), QDate(2026, 12, 19)}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        const NzjsResult r = runYearEndClosing(d, true);
        EXPECT_EQ(r.status, NzjsResult::DateRefused);
        EXPECT_EQ(r.error, QStringLiteral("结算日期【%1】晚于今天（2026-12-18），不能结算！").arg(d.toString(Qt::ISODate)));
        EXPECT_FALSE(QFileInfo::exists(closingBackupPath(now())));
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(runYearEndClosing(QDate(2026, 12, 18), false).status, NzjsResult::Done);
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_jhd")), QStringLiteral("0"));
}

TEST(NzjsDates, BoundAndProposedDate)
{
    EXPECT_EQ(closingBound(QDate(2025, 12, 31)), QStringLiteral("2025-12-31 23:59:00"));
    EXPECT_EQ(defaultClosingDate(QDate(2026, 6, 30)), QDate(2025, 12, 31));
    EXPECT_EQ(defaultClosingDate(QDate(2026, 1, 1)), QDate(2025, 12, 31));
}

} // namespace
