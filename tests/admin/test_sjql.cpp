// The data clean-up on either engine: what it keeps, what it builds afresh.
#include "core/db.h"
#include "qtprint.h"
#include "core/schema.h"
#include "fixture.h"

using namespace velko;

// Readable failures.

namespace {

// Supplies books with data on both sides of the clean-up, so that keeping and rebuilding can each
// be told from doing nothing.
class SjqlTest : public test::BooksTest {
protected:
    // Rows in kept and in rebuilt tables, the stock of a goods in a warehouse among them.
    void fillBooks()
    {
        // Stock 3 and supplier 100002 are chosen to differ from the 0 and 100001 that the clean-up
        // must leave.
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,g_kc,g_jy,ghs_sn) "
                               "values ('P1','甲','100001',3,0,'100002')"));
        execSql(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name) values ('900001','客户甲')"));
        execSql(QStringLiteral("insert into jxc_user (u_sn,u_name) values ('900001','员工甲')"));
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('P1','001',3)"));
        execSql(QStringLiteral("insert into jxc_jhd (gl_djh,j_jhrq,j_status) values ('JH1','2026-01-01',1)"));
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_kc) "
                               "values ('cg','JH1','2026-01-01','P1','001',3,3)"));
        execSql(QStringLiteral("insert into jxc_yhzh (yh_name) values ('某银行')"));
        execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 10:00:00','admin','x')"));
    }
};

TEST_F(SjqlTest, KeepingTheBasicDataKeepsExactlyTheKeptTablesAndRebuildsTheRestWithTheirSeeds)
{
    // Taken before fillBooks, since these are the contents a rebuilt table must return to.
    const QMap<QString, QString> seeds = test::booksSnapshot();
    fillBooks();
    const QMap<QString, QString> filled = test::booksSnapshot();
    clearAllDj();
    const QMap<QString, QString> cleared = test::booksSnapshot();
    // Compared first because QMap::value gives an empty string for an unknown table, which could
    // pass for an empty one in the loop.
    EXPECT_EQ(cleared.keys(), seeds.keys());
    const QStringList& kept = schemaKeptByClear();
    for (const QString& t : cleared.keys()) {
        SCOPED_TRACE(t.toStdString());
        // Goods rows survive but with changed columns, so they match neither snapshot and are
        // checked on their own after the loop.
        if (t == QLatin1String("jxc_goods"))
            continue;
        // Stock per warehouse must end up empty whichever list the table is in; the 3 pieces in
        // warehouse 001 go.
        if (t == QLatin1String("jxc_kcsp"))
            EXPECT_EQ(cleared.value(t), QString());
        else
            EXPECT_EQ(cleared.value(t), kept.contains(t) ? filled.value(t) : seeds.value(t));
    }
    // The goods stay with their stock at 0 and the built-in supplier.
    EXPECT_EQ(test::queryRows(QStringLiteral("select g_sn,g_name,g_kc,ghs_sn from jxc_goods where g_sn='P1'")),
              QStringLiteral("P1|甲|0.000000|100001"));
    // Covers every goods row, not just P1.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_goods where g_kc<>0 or ghs_sn<>'100001'")),
              QStringLiteral("0"));
}

TEST_F(SjqlTest, DeletingAllDataGivesTheBooksOfANewAccountSet)
{
    const QMap<QString, QString> seeds = test::booksSnapshot();
    fillBooks();
    // Runs on filled books, so it must remove the old rows as well as create tables. No table is
    // exempt here: the whole snapshot has to equal the one taken before filling.
    createAllTables();
    EXPECT_EQ(test::booksSnapshot(), seeds);
}

} // namespace
