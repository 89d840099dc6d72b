// Pieces every bench program shares.
#pragma once

#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/appdir.h"
#include "platform/prompt.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <random>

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
inline QString openEmptyBook()
{
    static QTemporaryDir dir;
    static YesPrompt yes;
    setProgramDir(dir.path());
    ensureProgramData();
    gOperatorName = QStringLiteral("admin");
    gOperatorSn = QStringLiteral("100001");
    gRoleSn = QStringLiteral("100001");
    setPrompt(&yes);
    loadXtcs();
    return dir.path();
}

} // namespace velko::bench
