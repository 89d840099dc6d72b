// Pieces every bench program shares.
#pragma once

#include "core/db.h"
#include "core/dbserver.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/appdir.h"
#include "platform/prompt.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace velko::bench {

// Answers every question Yes and prints warnings, so a bench runs unattended.
class YesPrompt final : public Prompt {
public:
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString& t) override { qWarning("%s", qPrintable(t)); }
    void error(const QString&, const QString& t) override { qWarning("%s", qPrintable(t)); }
    bool question(const QString&, const QString&) override { return true; }
    Answer questionYesNoCancel(const QString&, const QString&) override { return Answer::Yes; }
};

// Goods code `i` of the generated books: "G00042".
inline QString benchGoodsSn(int i) { return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')); }

// `goods` goods at cost 10, each stocked with 1,000,000 in warehouse `ckSn`,
// and `rows` receipt ledger rows over 2024 and 2025 of goods drawn at random.
// Inside the caller's transaction.
inline void generateStockedBook(int goods, int rows, const QString& ckSn, std::mt19937& rng)
{
    QSqlQuery g = prepareSql(QStringLiteral(
        "insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,g_jj,g_sj,g_kc,g_zhxs,g_gdcbj,g_pjjj,g_cgpl,g_xspl,g_jy,dw_name,"
        "gg_name,color_name,ghs_sn,gc_cid) values (?,?,?,?,8,12,1000000,1,0,10,0,0,0,'个','','','100001',2)"));
    QSqlQuery stock = prepareSql(QStringLiteral(
        "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_xssl,kc_cbj,kc_zcb) values (?,?,1000000,1000000,0,10,0)"));
    for (int i = 0; i < goods; ++i) {
        execPrepared(g, {benchGoodsSn(i), QStringLiteral("商品%1").arg(i), QStringLiteral("SP%1").arg(i),
                         QStringLiteral("69%1").arg(i, 8, 10, QLatin1Char('0'))});
        execPrepared(stock, {benchGoodsSn(i), ckSn});
    }
    QSqlQuery row = prepareSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_zje,gl_dj,gl_zcb,gl_cbj,gl_sqsl,"
        "gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr,id2) values ('cj',?,?,?,?,?,?,?,10,0,0,0,0,0,10,0,0,0)"));
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < rows; ++i) {
        const qint64 at = qint64(i) * 730 * 24 * 3600 / rows;
        const double q = 1 + int(rng() % 20);
        execPrepared(row, {QStringLiteral("CJ%1").arg(i / 5), base.addSecs(at).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                           benchGoodsSn(int(rng() % goods)), ckSn, q, q * 10, q * 10});
    }
}

// A new book in a program folder of its own that lasts as long as the
// program, entered as the administrator, every question answered Yes and
// the parameters read. A bench that wants other answers or parameters sets
// them afterwards (and reads the parameters again). Gives the folder.
// With a `serverPrefix` the book lives on the server libpq's environment
// names (PGHOST, PGPORT, PGUSER), in databases of that prefix, which
// closeBook drops at the bench's end.
inline QString openEmptyBook(const QString& serverPrefix = {})
{
    static QTemporaryDir dir;
    static YesPrompt yes;
    setProgramDir(dir.path());
    if (!serverPrefix.isEmpty()) {
        ServerSettings s;
        s.enabled = true;
        s.prefix = serverPrefix;
        s.catalogue = serverPrefix + QStringLiteral("codeinfo");
        writeServerSettings(s);
    }
    ensureProgramData();
    gOperatorName = QStringLiteral("admin");
    gOperatorSn = QStringLiteral("100001");
    gRoleSn = QStringLiteral("100001");
    setPrompt(&yes);
    loadXtcs();
    return dir.path();
}

// Department code `i` of the generated books: "D03".
inline QString benchDeptSn(int i) { return QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0')); }

// `count` departments D00, D01, … named 车间0, 车间1, …
inline void generateDepartments(int count)
{
    for (int d = 0; d < count; ++d)
        execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values (?,?)"),
                {benchDeptSn(d), QStringLiteral("车间%1").arg(d)});
}

// `heads` approved requisitions LYH000000… of warehouse `ckSn` spread over
// 2025, of the ten departments in turn, each of `lines` lines of `qty`
// pieces at 10 of goods drawn at random from the first `goods`. Inside the
// caller's transaction.
inline void generateRequisitions(int heads, int lines, double qty, int goods, const QString& ckSn, std::mt19937& rng)
{
    QSqlQuery head = prepareSql(QStringLiteral(
        "insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_checker,ly_chkrq,"
        "ly_flag) values (?,?,?,'100001','admin',?,?,'',1,'admin',?,1)"));
    QSqlQuery line = prepareSql(QStringLiteral(
        "insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,g_zhxs,ly_zsl,dw_name,g_sptm,t_ph,ly_flag,a_name,gl_djh2,"
        "idck,ly_hhsl,ly_qxsl) values (?,?,?,10,?,1,?,'个','','',1,'admin','',0,0,0)"));
    const QDate first(2025, 1, 1);
    for (int i = 0; i < heads; ++i) {
        const QString djh = QStringLiteral("LYH%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString date = first.addDays(qint64(i) * 365 / heads).toString(QStringLiteral("yyyy-MM-dd"));
        execPrepared(head, {djh, ckSn, benchDeptSn(i % 10), date + QStringLiteral(" 09:00"), lines * qty * 10, date});
        for (int l = 0; l < lines; ++l)
            execPrepared(line, {djh, benchGoodsSn(int(rng() % goods)), qty, qty * 10, qty});
    }
}

// Lets the database settle between timed runs.
inline void idle() { execSql(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")); }

// Un-approves `djh` through `unCheck` and says so when it did not finish.
inline void unApprove(void (*unCheck)(const QString&), const QString& djh)
{
    gUnChkResult.clear();
    unCheck(djh);
    if (gUnChkResult != QLatin1String("ok"))
        std::fprintf(stderr, "un-approval of %s did not finish\n", qPrintable(djh));
}

// Closes the book openEmptyBook(serverPrefix) opened; on a server its databases are dropped.
inline void closeBook(const QString& serverPrefix = {})
{
    setPrompt(nullptr);
    closeDatabase();
    if (!serverPrefix.isEmpty())
        for (const QString& db : serverDatabases(serverPrefix))
            dropServerDatabase(db);
}

using PostFn = void (*)(const QString&);

// Times the approval `post` of a document that `write` makes afresh each
// round; its un-approval `unCheck` follows untimed.
inline void timeApproval(benchmark::State& state, const std::function<QString()>& write, PostFn post, PostFn unCheck)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = write();
        idle();
        state.ResumeTiming();
        post(djh);
        state.PauseTiming();
        unApprove(unCheck, djh);
        idle();
        state.ResumeTiming();
    }
}

// Times the un-approval `unCheck` of a document that `write` makes and
// `post` approves afresh each round, untimed.
inline void timeUnApproval(benchmark::State& state, const std::function<QString()>& write, PostFn post, PostFn unCheck)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString djh = write();
        post(djh);
        idle();
        state.ResumeTiming();
        unApprove(unCheck, djh);
    }
}

// The body of a bench program over a generated book: reads --rows=N into
// `rows` (refusing a count that is none), opens an empty book, generates
// the book through `generate` and says how long it took, then runs the
// benchmarks with the remaining flags. The program's exit code.
inline int runBenchmarks(int argc, char** argv, int& rows, const std::function<void()>& generate)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--rows=")))
            rows = a.mid(7).toInt();
        else
            rest.push_back(argv[i]);
    }
    if (rows <= 0) {
        std::fprintf(stderr, "--rows needs a row count\n");
        return 2;
    }
    openEmptyBook();
    gCsKc = QStringLiteral("1");
    QElapsedTimer t;
    t.start();
    generate();
    std::fprintf(stderr, "book generated in %.1f s\n", t.elapsed() / 1000.0);
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeBook();
    return 0;
}

} // namespace velko::bench
