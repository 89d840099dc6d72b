// The document and partner reports on a book of 5,000 goods, 5,000
// customers, 20 departments and 200,000 ledger rows over two years, with
// 20,000 sales, 5,000 purchase receipts and 2,000 requisitions as documents:
// the document query over a month and a year and the lines of one document;
// shipment cost, the delivery statement, gross profit and the issue
// statistics over a year for all partners; one customer's statement of
// 10,000 rows; a keystroke in the partner picker; the requisition summary
// over a year.
//
//   QT_QPA_PLATFORM=offscreen bench_partner --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "benchsupport.h"
#include "core/apperror.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/appdir.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "reports/partnerparts.h"
#include "reports/partnersql.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace velko;
using namespace velko::reports;

namespace {

// Fills an empty book with generated data once, then times report queries and the partner picker
// against it. main creates the application, calls buildBook and only then starts Google Benchmark,
// so the filling is in no timing. All benchmarks but the picker's build a statement and pass it to
// run, which opens it in a new DataSet per iteration. The dates and numbers they ask for are
// literals that have to match what buildBook writes.
constexpr int kGoods = 5000, kCustomers = 5000, kDepts = 20, kRows = 200000;
constexpr int kSales = 20000, kReceipts = 5000, kRequisitions = 2000;

QString sn(int base, int i) { return QString::number(base + i); }
// Zero-padded to five digits, so 42 gives G00042 and text order equals numeric order.
QString goodsSn(int i) { return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')); }

// Answers each question with Yes and sends warnings and errors to the log, so no dialog can stop
// an unattended run.
class QuietPrompt final : public Prompt {
public:
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString& t) override { qWarning("%s", qPrintable(t)); }
    void error(const QString&, const QString& t) override { qWarning("%s", qPrintable(t)); }
    bool question(const QString&, const QString&) override { return true; }
    Answer questionYesNoCancel(const QString&, const QString&) override { return Answer::Yes; }
};

// A global, because setPrompt gets its address and the benchmarks run after buildBook has
// returned.
QuietPrompt gQuiet;

// Wraps after 730 days, the length of 2025 and 2026 together: 0 gives 2025-01-01, 729 gives
// 2026-12-31 and 730 starts again.
QString dayOf(int n) { return QDate(2025, 1, 1).addDays(n % 730).toString(QStringLiteral("yyyy-MM-dd")); }

void buildBook()
{
    bench::openEmptyBook();
    setPrompt(&gQuiet);
    // The fixed seed gives the same book on each run, so timings stay comparable. Adding, removing
    // or reordering a draw changes all data drawn after it.
    std::mt19937 rnd(7);
    // One transaction spans all the inserts, which spares a commit per row.
    Transaction tx;
    QSqlQuery goods = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_jj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,dw_name,gg_name,"
        "color_name,ghs_sn,gc_cid,gc_sn) values (?,?,?,8,100,1,0,10,0,0,0,'个','','','100001',2,'1000')"));
    for (int i = 0; i < kGoods; ++i)
        execPrepared(goods, {goodsSn(i), QStringLiteral("商品%1号").arg(i), QStringLiteral("SP%1").arg(i)});
    QSqlQuery kh = prepareSql(QStringLiteral(
        "insert into jxc_khxx (kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kh_forbid,ck_sn,kt_sn) values (?,?,?,0,0,0,'-1','1000')"));
    // Starts at 1 and so adds 100002 to 105000. The draws below also yield 100001, which this loop
    // does not insert.
    for (int i = 1; i < kCustomers; ++i)
        execPrepared(kh, {sn(100001, i), QStringLiteral("客户%1").arg(i), QStringLiteral("KH%1").arg(i)});
    for (int i = 1; i < kDepts; ++i)
        execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values (?,?)"),
                {sn(100001, i), QStringLiteral("部门%1").arg(i)});
    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,ck_sn,ck_name,ghs_sn,ghs_name,u_name,gl_sl,"
        "gl_je,gl_zje,gl_taxje,gl_dj,gl_dzl,gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr,gl_bz,gl_note) "
        "values (?,?,?,?,'商品','SP','100001','主仓库',?,?,'默认员工',?,?,?,0,?,1,?,10,0,0,0,10,0,?,'','')"));
    // Repeats act as weights: 5 of 15 draws give xs, 3 give cj, 2 give ly and the other five kinds
    // get 1 each. The divisor in the draw below must equal the length of this array.
    const char* kinds[] = {"xs", "xs", "xs", "xs", "xs", "xt", "ly", "ly", "lt", "cj", "cj", "cj", "sc", "ct", "st"};
    for (int i = 0; i < kRows; ++i) {
        QString flag = QLatin1String(kinds[rnd() % 15]);
        QString party;
        // One customer has 10,000 sales and returns within 2026.
        const bool heavy = i % 20 == 0;
        // Heavy rows have i in steps of 20, so i % 360 takes 18 values from 0 to 340: dates from
        // 2026-01-01 to 2026-12-07, all within the year that the benchmarks query.
        QString date = heavy ? QDate(2026, 1, 1).addDays(i % 360).toString(QStringLiteral("yyyy-MM-dd")) : dayOf(i);
        if (heavy) {
            // Replaces the drawn kind. Of the 10,000 heavy rows, the 2,000 whose i is a multiple
            // of 100 become xt and the other 8,000 xs.
            flag = i % 100 == 0 ? QStringLiteral("xt") : QStringLiteral("xs");
            party = QStringLiteral("100002");
        } else if (flag == QLatin1String("ly") || flag == QLatin1String("lt") || flag == QLatin1String("sc") ||
                   flag == QLatin1String("st")) {
            // Department and customer numbers both start at 100001, so only the row's flag tells
            // which of the two a number means.
            party = sn(100001, int(rnd() % kDepts));
        } else {
            // The cj and ct rows land here too and take their party from the customer range.
            party = sn(100001, int(rnd() % kCustomers));
        }
        const double sign = flag == QLatin1String("xt") || flag == QLatin1String("lt") || flag == QLatin1String("ct") ||
                                    flag == QLatin1String("st")
                                ? -1
                                : 1;
        // Quantities run from 1 to 9, negative for the four kinds above, and the amounts below
        // take over the sign. With -3 the row gets -45 for both amounts, -30 as cost and -15 as
        // profit, while the price stays 15.
        const double sl = sign * (1 + rnd() % 9);
        execPrepared(row, {flag, flag.toUpper() + QString::number(i), date + QStringLiteral(" 10:00"),
                           goodsSn(int(rnd() % kGoods)), party, QStringLiteral("名称"), sl, sl * 15, sl * 15, 15.0,
                           sl * 10, sl * 5});
    }
    QSqlQuery sale = prepareSql(QStringLiteral(
        "insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,a_name,ls_yhje,ls_status,"
        "ls_checker,ls_chkrq,ls_jsfs,ls_kmmc,ls_hkje,ls_lr,gl_djh2) values (?,?,'100001',?,30,30,'100001','','admin',0,1,"
        "'admin',?,1,'现金',0,0,'')"));
    QSqlQuery saleLine = prepareSql(QStringLiteral(
        "insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_je,ls_zje,ls_cbj,ls_zcb,a_name,t_zp,dw_name) "
        "values (?,?,15,1,15,15,10,10,'admin','','个')"));
    for (int i = 0; i < kSales; ++i) {
        // Eight padded digits, unlike the ledger rows' unpadded numbers, so no ledger row shares
        // its number with one of these documents.
        const QString djh = QStringLiteral("XS%1").arg(i, 8, 10, QLatin1Char('0'));
        execPrepared(sale, {djh, sn(100001, int(rnd() % kCustomers)), dayOf(i) + QStringLiteral(" 09:00"), dayOf(i)});
        for (int l = 0; l < 3; ++l)
            execPrepared(saleLine, {djh, goodsSn(int(rnd() % kGoods))});
    }
    QSqlQuery receipt = prepareSql(QStringLiteral(
        "insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_yhje,j_status,j_checker,"
        "j_chkrq,j_jsfs,j_kmmc,gl_djh2) values (?,'100001','100001',?,100,100,'100001','','admin',0,1,'admin',?,1,"
        "'现金','')"));
    // Steps of 4 modulo 730 reach only the even offsets, so the receipts fall on 365 different
    // dates, every second day of the two years.
    for (int i = 0; i < kReceipts; ++i)
        execPrepared(receipt, {QStringLiteral("CJ%1").arg(i, 8, 10, QLatin1Char('0')),
                               dayOf(i * 4) + QStringLiteral(" 08:00"), dayOf(i * 4)});
    QSqlQuery req = prepareSql(QStringLiteral(
        "insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,ly_rq,ly_zje,ly_status,ly_checker,ly_chkrq,u_sn,ly_note,ly_flag,"
        "a_name) values (?,'100001',?,?,?,1,'admin',?,'100001','',?,'admin')"));
    QSqlQuery reqLine = prepareSql(QStringLiteral(
        "insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_hhsl,ly_qxsl,ly_dj,ly_zje,ly_flag,ly_zsl,g_zhxs,dw_name,a_name,"
        "t_ph) values (?,?,2,0,0,5,10,?,2,1,'个','admin','')"));
    for (int i = 0; i < kRequisitions; ++i) {
        // Every fifth one is a return: 400 LT and 1,600 LY documents.
        const bool back = i % 5 == 0;
        const QString djh = (back ? QStringLiteral("LT") : QStringLiteral("LY")) +
                            QString::number(i).rightJustified(8, QLatin1Char('0'));
        const QString day = QDate(2026, 1, 1).addDays(i % 360).toString(QStringLiteral("yyyy-MM-dd"));
        // The head's 30 is the sum of its three lines of 10. A return has a negative head amount,
        // but its lines keep positive amounts and show the direction by ly_flag -1.
        execPrepared(req, {djh, sn(100001, int(rnd() % kDepts)), day + QStringLiteral(" 14:00"), back ? -30 : 30,
                           day, back ? -1 : 1});
        for (int l = 0; l < 3; ++l)
            execPrepared(reqLine, {djh, goodsSn(int(rnd() % kGoods)), back ? -1 : 1});
    }
    tx.commit();
}

PartnerQuery year(const QString& partner = {})
{
    PartnerQuery q;
    q.from = QDate(2026, 1, 1);
    q.to = QDate(2026, 12, 31);
    q.partner = partner;
    return q;
}

// The caller has built the statement before the loop starts, so only opening, counting and
// destroying the DataSet are timed. The rows counter is overwritten on each pass, not summed, and
// ends as the result size of the last one.
void run(benchmark::State& state, const BoundStmt& b)
{
    for (auto _ : state) {
        DataSet ds;
        ds.open(b.sql, b.params);
        benchmark::DoNotOptimize(ds.rowCount());
        state.counters["rows"] = ds.rowCount();
    }
}

void BM_DocumentQuery(benchmark::State& state)
{
    // Argument 0 asks for March 2026, 1 for the whole of 2026.
    const bool wholeYear = state.range(0) == 1;
    run(state, djcxSql(wholeYear ? QDate(2026, 1, 1) : QDate(2026, 3, 1), wholeYear ? QDate(2026, 12, 31) : QDate(2026, 3, 31), {}));
}
BENCHMARK(BM_DocumentQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The number exists only while kSales is above 12,345; buildBook gives that sale three lines.
void BM_DocumentLines(benchmark::State& state) { run(state, djcxLinesSql(QStringLiteral("XS00012345"))); }
BENCHMARK(BM_DocumentLines)->Unit(benchmark::kMillisecond);

void BM_PartnerWindowsYear(benchmark::State& state)
{
    const PartnerQuery q = year();
    switch (state.range(0)) {
    case 0: run(state, fhcbDetailSql(q)); break;
    case 1: run(state, fhcbSummarySql(q)); break;
    case 2: run(state, dzdSql(q, false)); break;
    case 3: run(state, xsmlDetailSql(q)); break;
    case 4: run(state, xsmlSummarySql(q)); break;
    // Takes 5 and anything above it, so a new case also needs a wider DenseRange below, and a
    // range widened alone would time this query again.
    default: run(state, tjSql(TjKind::Ck, q)); break;
    }
}
// 0 shipment cost, 1 its summary, 2 delivery statement, 3 gross profit, 4 its summary, 5 issue statistics
BENCHMARK(BM_PartnerWindowsYear)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// 100002 is the party of the heavy rows in buildBook; the random draws can add a few more rows to
// it.
void BM_OneCustomersStatement(benchmark::State& state) { run(state, dzdSql(year(QStringLiteral("100002")), false)); }
BENCHMARK(BM_OneCustomersStatement)->Unit(benchmark::kMillisecond);

void BM_PickerKeystroke(benchmark::State& state)
{
    // Declared before box so that it is destroyed after it: a QWidget deletes the children it
    // still has, and box lives on the stack.
    QWidget host;
    PickerPanel::Columns c;
    c.shown = {{QStringLiteral("kh_sn"), QStringLiteral("编号")}, {QStringLiteral("kh_name"), QStringLiteral("客户名称")}};
    c.filterOn = {QStringLiteral("kh_name"), QStringLiteral("kh_jm")};
    QLineEdit box(&host);
    PickerPanel p(&host, "RzPanelKh", c, &box);
    // Loaded once ahead of the loop, so the timing covers filtering and not the query.
    p.load(partnerListSql(PartnerSide::Customer, true));
    // Of the names buildBook writes, 1,111 contain the first text, 111 the second, 11 the third
    // and none the last, so the cost is measured over long, short and empty lists.
    const QStringList typed{QStringLiteral("客户1"), QStringLiteral("客户12"), QStringLiteral("客户123"),
                            QStringLiteral("部门")};
    int i = 0;
    for (auto _ : state) {
        // Neighbouring passes use different texts, so the filter changes each time. The reported
        // time is a mean over the four.
        p.setFilterText(typed[i++ % typed.size()]);
        benchmark::DoNotOptimize(p.grid()->rowCount());
    }
    state.counters["listed"] = p.list().rowCount();
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);

// All 2,000 requisitions are dated from 2026-01-01 to 2026-12-26, so the range takes in every one,
// returns included.
void BM_RequisitionSummaryYear(benchmark::State& state)
{
    BmlyQuery q;
    q.from = QDate(2026, 1, 1);
    q.to = QDate(2026, 12, 31);
    q.deptSn = QStringLiteral("-1");
    run(state, bmlyHzbSql(q));
}
BENCHMARK(BM_RequisitionSummaryYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the picker benchmark creates its widgets, as Qt requires.
    VelkoApplication app(argc, argv);
    // Runs before the flags are parsed, so even a run filtered down to one benchmark first fills
    // the whole book.
    buildBook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
