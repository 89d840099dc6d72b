/*
 * Builds, clears and upgrades whole books and compares what the database then holds with the
 * schema's own definitions. The upgrade tests share one pattern: they take something out of a
 * complete book, set the level stored in jxc_xtcs.cs_employdate back, run upgradeDatabase and look
 * at what returned and which level is stored. Marker rows show whether a table was rebuilt,
 * because a rebuild leaves only the seeds. The rendering test compares SQL text alone, and the
 * last test starts from a program folder instead of ready books.
 */
#include "core/dataset.h"
#include "core/db.h"
#include "core/firststart.h"
#include "core/dbserver.h"
#include "core/schema.h"
#include "fixture.h"
#include "platform/clock.h"

#include <QDate>
#include <QFile>
#include <QSqlRecord>
#include <functional>

using namespace velko;
using velko::test::BooksTest;
using velko::test::ProgramDirTest;

namespace {

// Every row of every table as text, for comparing whole databases.
QStringList dumpTables(const QStringList& tables)
{
    // Ordering by id makes two dumps comparable, and the id is itself one of the cells, so rows
    // that come back with other ids count as a difference. An empty table adds no line.
    QStringList out;
    for (const QString& t : tables) {
        DataSet ds = openQuerySelect(QStringLiteral("select * from %1 order by id").arg(t));
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (int c = 0; c < ds.fieldCount(); ++c)
                cells << ds.textAt(ds.recNo(), c);
            out << t + QLatin1Char('|') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The count comes back as text, so callers compare it with a string or convert it first.
QString rowCount(const QString& table) { return getSqlValue(QStringLiteral("select count(*) from ") + table); }

} // namespace

TEST_F(BooksTest, EveryTableHasIdFirstAndExactlyItsSeeds)
{
    const QStringList& order = schemaTableOrder();
    // The fixed counts catch a table that is added or lost by accident. A deliberate change to the
    // schema has to change them too, along with the number of seeded tables at the end of the
    // test.
    ASSERT_EQ(order.size(), 175);
    ASSERT_EQ(schemaKeptByClear().size(), 27);
    int seededTables = 0;
    for (const QString& name : order) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(tableExists(name));
        const TableDef& def = schemaTable(name);
        const QSqlRecord rec = mainDb().record(name);
        // The definition does not list id, hence the one extra column. This has to be an assertion
        // that stops the test, because the loops below address columns by position, shifted by
        // one.
        ASSERT_EQ(rec.count(), def.columns.size() + 1);
        EXPECT_EQ(rec.fieldName(0), "id");
        for (int i = 0; i < def.columns.size(); ++i)
            EXPECT_EQ(rec.fieldName(i + 1), def.columns[i].name);
        EXPECT_EQ(rowCount(name).toInt(), def.seeds.size());
        if (def.seeds.isEmpty())
            continue;
        ++seededTables;
        // Each seed row holds the values its definition gives, in order.
        DataSet ds = openQuerySelect(QStringLiteral("select * from %1 order by id").arg(name));
        // Row r of the ordered result is compared with seed r, so the seeds must have been
        // inserted in the order of their definition. Column c of a seed is column c + 1 of the
        // table, after the id.
        for (int r = 0; r < def.seeds.size(); ++r) {
            for (int c = 0; c < def.columns.size(); ++c) {
                const QVariant want = seedValue(def.seeds[r][c]);
                const QString got = ds.textAt(r, c + 1);
                // The seed value alone does not say that it belongs to a bit column, so
                // variantText is told, to give the same text as the data set does.
                const bool bit = def.columns[c].type == QLatin1String("bit");
                EXPECT_EQ(got, variantText(want, bit)) << name.toStdString() << " row " << r << " "
                                                       << def.columns[c].name.toStdString();
            }
        }
    }
    EXPECT_EQ(seededTables, 41);
}

TEST_F(BooksTest, SeedsThatAreBuiltWhenTheTableIs)
{
    const QString today = velko::today().toString("yyyy-MM-dd");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where xj_rq=?", {today}), "6");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_yhzh"), "6");
    EXPECT_EQ(rowCount("jxc_bbgl"), "96");
    EXPECT_EQ(rowCount("jxc_import"), "58");
    EXPECT_EQ(getSqlValue("select fd_name from jxc_fd"), "Ostrel旗舰店") << "brand-word texts carry the brand";
    EXPECT_FALSE(getSqlValue("select c_name from jxc_company").isEmpty());
    EXPECT_EQ(getSqlValue("select a_name from jxc_admin where a_sn='100001'"), "admin");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xtcs"), "1");
}

TEST_F(BooksTest, CreateAllTablesTwiceGivesTheSameBooks)
{
    // This row must be gone after the first createAllTables, which shows that a call on existing
    // books empties them instead of adding to them. Because the dumps include the ids, the second
    // call must also start numbering from the same point as the first.
    execSql("insert into jxc_goods (g_sn,g_name) values ('10000001','测试')");
    createAllTables();
    const QStringList first = dumpTables(schemaTableOrder());
    createAllTables();
    EXPECT_EQ(dumpTables(schemaTableOrder()), first);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goods where g_sn='10000001'"), "0");
}

TEST_F(BooksTest, IdsAreNeverReused)
{
    execSql("insert into jxc_log (log_note) values ('a')");
    const QString first = getSqlValue("select max(id) from jxc_log");
    // Deleting the row with the highest id is the case that matters: SQLite without AUTOINCREMENT
    // would hand that very number to the next insert.
    execSql("delete from jxc_log where id=?", {first});
    execSql("insert into jxc_log (log_note) values ('b')");
    EXPECT_GT(getSqlValue("select max(id) from jxc_log").toInt(), first.toInt());
}

TEST_F(BooksTest, ClearAllDjKeepsMasterDataAndResetsBusiness)
{
    // Each value here is unlike what clearing should leave: stock 5 must become 0 and supplier
    // 100002 must become 100001, while the average price 3.5 has to survive.
    execSql("insert into jxc_goods (g_sn,g_name,g_kc,ghs_sn,g_pjjj) values ('10000001','测试',5,'100002',3.5)");
    execSql("insert into jxc_khxx (kh_sn,kh_name,kh_lwje) values ('100002','客户乙',88)");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('10000001','100001',5)");
    execSql("insert into jxc_jhd (gl_djh) values ('CJ23111910001')");
    execSql("insert into jxc_goodslist (gl_djh,g_sn) values ('CJ23111910001','10000001')");
    execSql("delete from jxc_xjyh");
    execSql("update jxc_bbgl set b_name='x'");

    // Two tables of the kept list are left out of the comparison because clearing does alter them:
    // jxc_goods has its stock and supplier reset, and jxc_kcsp ends up empty. That leaves 27 - 2 =
    // 25 tables that must come through unchanged, ids included.
    QStringList keptButGoods;
    for (const QString& t : schemaKeptByClear())
        if (t != "jxc_goods" && t != "jxc_kcsp")
            keptButGoods << t;
    ASSERT_EQ(keptButGoods.size(), 25);
    const QStringList before = dumpTables(keptButGoods);

    clearAllDj();

    EXPECT_EQ(dumpTables(keptButGoods), before);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goods where g_kc<>0 or ghs_sn<>'100001'"), "0");
    EXPECT_EQ(getSqlValue("select g_pjjj from jxc_goods where g_sn='10000001'"), "3.5");
    EXPECT_EQ(getSqlValue("select kh_lwje from jxc_khxx where kh_sn='100002'"), "88");
    EXPECT_EQ(rowCount("jxc_kcsp"), "0");
    EXPECT_EQ(rowCount("jxc_jhd"), "0");
    EXPECT_EQ(rowCount("jxc_goodslist"), "0");
    // The cash rows were all deleted above, so the six found here were seeded again by the
    // clearing and carry the current day.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xjyh where xj_rq=?", {velko::today().toString("yyyy-MM-dd")}),
              "6");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_bbgl where b_name='x'"), "0") << "template list gets its seeds back";
}

TEST_F(BooksTest, FailedBulkRunLeavesTheBooksAsTheyWere)
{
    execSql("insert into jxc_goods (g_sn,g_name) values ('10000001','测试')");
    execSql("insert into jxc_jhd (gl_djh) values ('CJ23111910001')");
    // A view under the name of the last table makes its rebuild fail at the very end.
    execSql("drop table jxc_wxd");
    // The view takes the name that the rebuild needs for its table. By then the other tables have
    // been rebuilt, so the failure tests how much is undone and not merely whether an error is
    // raised.
    execSql("create view jxc_wxd as select 1 as id");
    const QStringList before = dumpTables({"jxc_goods", "jxc_jhd", "jxc_skin", "jxc_xjyh"});

    EXPECT_THROW(createAllTables(), DbError);
    // The inserted goods and purchase rows are still there, so the rebuilds that had already
    // succeeded were rolled back together with the one that failed.
    EXPECT_EQ(dumpTables({"jxc_goods", "jxc_jhd", "jxc_skin", "jxc_xjyh"}), before);
    EXPECT_THROW(clearAllDj(), DbError);
    EXPECT_EQ(dumpTables({"jxc_goods", "jxc_jhd", "jxc_skin", "jxc_xjyh"}), before);
    // A transaction left open after the exception would swallow the work of whatever runs next on
    // this connection.
    EXPECT_FALSE(inTransaction());
}

// One stored level and the steps expected to run from it. A step runs when the stored level is
// lower than its own, so the flags can only go from false to true when read from step2 to step4.
struct UpgradeCase {
    const char* level; // nullptr: NULL
    bool step2;        // adds c_note
    bool step3;        // adds ghs_name
    bool step4;        // rebuilds jxc_import
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter. The
// null level needs its own text, as a null char pointer must not be streamed.
void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << (c.level ? c.level : "NULL"); }

class Upgrade : public BooksTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(Upgrade, RunsTheStepsBelowTheLevel)
{
    const UpgradeCase c = GetParam();
    // Fresh books already have these columns. Taking them out first makes their presence after the
    // upgrade proof that the step ran.
    execSql("alter table jxc_company drop column c_note");
    execSql("alter table jxc_rklist drop column ghs_name");
    execSql("alter table jxc_cklist drop column ghs_name");
    // An empty QVariant is bound as SQL NULL, which keeps the case without a level apart from the
    // one with an empty string.
    execSql("update jxc_xtcs set cs_employdate=?", {c.level ? QVariant(QString::fromUtf8(c.level)) : QVariant()});
    execSql("insert into jxc_import (i_fieldname) values ('marker')");

    upgradeDatabase();

    // Levels are ISO dates, so comparing them as text orders them by time. A level at or beyond
    // the last one is expected to stay as it is and not be set back; a lower one, or none, ends at
    // the last level.
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"),
              c.level && QString(c.level) >= kUpgradeLevels.last() ? QString(c.level) : kUpgradeLevels.last());
    EXPECT_EQ(columnExists("jxc_company", "c_note"), c.step2);
    EXPECT_EQ(columnExists("jxc_rklist", "ghs_name"), c.step3);
    EXPECT_EQ(columnExists("jxc_cklist", "ghs_name"), c.step3);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_import where i_fieldname='marker'"), c.step4 ? "0" : "1");
    // The catalogue has 58 seeds. Without a rebuild the marker row makes it 59; a rebuild drops
    // the marker and returns to 58.
    EXPECT_EQ(rowCount("jxc_import").toInt(), c.step4 ? 58 : 59);

    // A second login finds nothing to do.
    execSql("insert into jxc_import (i_fieldname) values ('again')");
    upgradeDatabase();
    // Rebuilding the catalogue once more would have removed this row, so its survival shows that
    // the level stored by the first run was honoured.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_import where i_fieldname='again'"), "1");
}

// The dates sit on and between the step levels to pin down the comparison. A book at 2023-04-30
// already has step 2 and still needs step 3; at 2023-10-01 it needs none of the three. NULL and
// the empty string count as lower than every level.
INSTANTIATE_TEST_SUITE_P(Schema, Upgrade,
                         ::testing::Values(UpgradeCase{nullptr, true, true, true}, UpgradeCase{"", true, true, true},
                                           UpgradeCase{"1900-01-01", true, true, true},
                                           UpgradeCase{"2023-04-30", false, true, true},
                                           UpgradeCase{"2023-05-01", false, true, true},
                                           UpgradeCase{"2023-07-25", false, false, true},
                                           UpgradeCase{"2023-10-01", false, false, false},
                                           UpgradeCase{"2026-12-15", false, false, false}));

// A step whose change fails is rolled back whole with its level: the login
// names it, the later steps still make their changes, and the next login
// tries it again until it goes through. The optional list column alone is
// refused quietly and counts as done.
TEST_F(BooksTest, AFailedUpgradeStepRollsBackWithItsLevelAndRunsAgainAtTheNextLogin)
{
    struct Case {
        const char* name;
        const char* level;
        std::function<void()> breakIt;
        QStringList failed; // reported, one box each
        std::function<void()> mend;
        // Receives false after each failing login and true after the repair, so one function
        // states both what must still be missing and what must then be there.
        std::function<void(bool mended)> check;
    };
    const Case cases[] = {
        {"company note cannot be added", "2023-01-01",
         [] {
             // A view cannot take a new column, so adding c_note fails. The view also shows only
             // id and c_name, which makes the column look absent until the repair.
             execSql("alter table jxc_company rename to jxc_company_t");
             execSql("create view jxc_company as select id, c_name from jxc_company_t");
         },
         {"2023-04-30"},
         [] {
             // The view has to go first, because it occupies the name the table is to get back.
             execSql("drop view jxc_company");
             execSql("alter table jxc_company_t rename to jxc_company");
         },
         [](bool mended) { EXPECT_EQ(columnExists("jxc_company", "c_note"), mended); }},
        // The list tables' column is optional: refused quietly, and the
        // first ALTER is undone with the second.
        {"list column cannot be added", "2023-05-01",
         [] {
             // With its column gone, jxc_rklist is a table that can be altered, while jxc_cklist
             // becomes a view that cannot. Were the two changes not undone together, jxc_rklist
             // would keep ghs_name.
             execSql("alter table jxc_rklist drop column ghs_name");
             execSql("drop table jxc_cklist");
             execSql("create view jxc_cklist as select 1 as id");
         },
         {}, {}, [](bool) { EXPECT_FALSE(columnExists("jxc_rklist", "ghs_name")); }},
        {"import catalogue cannot be rebuilt", "2023-07-25",
         [] {
             // The view shows the 58 seeds plus this marker, 59 rows, for as long as the rebuild
             // fails. After the repair the rebuilt table has 58.
             execSql("insert into jxc_import (i_fieldname) values ('marker')");
             execSql("create table jxc_import_t as select * from jxc_import");
             execSql("drop table jxc_import");
             execSql("create view jxc_import as select * from jxc_import_t");
         },
         {"2023-10-01"}, [] { execSql("drop view jxc_import"); },
         [](bool mended) { EXPECT_EQ(rowCount("jxc_import").toInt(), mended ? 58 : 59); }},
    };
    const QString keyed = QStringLiteral("jxc_tempspxf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case damages the books in its own way, so each starts from newly built ones.
        createAllTables();
        execSql("update jxc_xtcs set cs_employdate=?", {QString::fromLatin1(c.level)});
        // This column is restored by a step later than the ones broken here. Finding it again
        // shows that a failure does not stop the run.
        execSql(QStringLiteral("alter table %1 drop column a_key").arg(keyed));
        c.breakIt();
        // The second login must fail in the same way as the first. That holds only if the level
        // stayed where it was, even though later steps had succeeded in the meantime.
        for (int login = 1; login <= 2; ++login) {
            SCOPED_TRACE(login);
            m_prompt.clear();
            EXPECT_EQ(upgradeDatabase(), c.failed) << m_prompt.lastText().toStdString();
            EXPECT_EQ(m_prompt.records().size(), size_t(c.failed.size()));
            for (const QString& level : c.failed)
                EXPECT_TRUE(m_prompt.lastText().contains(level));
            EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"),
                      c.failed.isEmpty() ? kUpgradeLevels.last() : QString::fromLatin1(c.level));
            EXPECT_FALSE(inTransaction());
            c.check(false);
            // The steps after the failed one made their changes all the same.
            EXPECT_TRUE(columnExists(keyed, "a_key"));
        }
        // An empty function tests as false, so the case that reports no failure has no repair
        // round.
        if (c.mend) {
            c.mend();
            m_prompt.clear();
            EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
            EXPECT_TRUE(m_prompt.records().empty());
            EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), kUpgradeLevels.last());
            c.check(true);
        }
        // Views go before the tables they read, since PostgreSQL refuses to drop a table that a
        // view depends on. The view named jxc_cklist, which has no repair of its own, must also be
        // gone before the next case builds its tables.
        for (const QString& v : mainDb().tables(QSql::Views))
            execSql(QStringLiteral("drop view ") + v);
        for (const char* t : {"jxc_company_t", "jxc_import_t"})
            execSql(QStringLiteral("drop table if exists ") + t);
    }
}

// A book built before the postings' look-up indexes gets them at its next
// login; a table of an older layout lacking an indexed column goes without
// that one index, and the step is no failure.
TEST_F(BooksTest, UpgradeAddsTheIndexesABookLacks)
{
    QStringList all;
    for (const QString& name : schemaTableOrder())
        for (const IndexSpec& ix : schemaIndexes(schemaTable(name)))
            all << ix.name;
    for (const char* ix : {"ix_jxc_ysyfk_gl_djh2", "ix_jxc_ysyfk_dj_gl_djh2", "ix_jxc_cgsp_id2", "ix_jxc_xssp_id2",
                           "ix_jxc_goodslist_ledger", "ix_jxc_xjyh_gl_djh"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(ix))) << ix;
    const QString removed = QStringLiteral("ix_jxc_xssp_id2");
    // The indexes are dropped before the column, because SQLite does not drop a column that an
    // index still uses.
    for (const QString& ix : all)
        execSql(QStringLiteral("drop index ") + ix);
    execSql("alter table jxc_xssp drop column id2");
    execSql("update jxc_xtcs set cs_employdate=?", {kUpgradeLevels[2]});

    m_prompt.clear();
    EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
    EXPECT_TRUE(m_prompt.records().empty());
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), kUpgradeLevels.last());
    // Dropping an index that is not there fails: each one is back.
    for (const QString& ix : all) {
        // The index on the dropped column id2 cannot have been built, so dropping it must fail,
        // and yet the upgrade above reported nothing.
        if (ix == removed)
            EXPECT_THROW(execSql(QStringLiteral("drop index ") + ix), DbError);
        else
            EXPECT_NO_THROW(execSql(QStringLiteral("drop index ") + ix)) << ix.toStdString();
    }
    // A fresh book already has them: the step finds nothing to add.
    createAllTables();
    // Setting only the level back makes the step run over indexes that already exist, which must
    // be neither an error nor a message.
    execSql("update jxc_xtcs set cs_employdate=?", {kUpgradeLevels[2]});
    EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
    for (const QString& ix : all)
        EXPECT_NO_THROW(execSql(QStringLiteral("drop index ") + ix)) << ix.toStdString();
}

// A book upgraded before an index came gets it at its next login: the
// ledger's goods-by-warehouse index, the party ledger's by party and kind.
TEST_F(BooksTest, UpgradeAddsTheLedgerWarehouseIndexToABookOfTheLevelBefore)
{
    // levelBefore is a position in kUpgradeLevels and not a date. The book is set to that level,
    // so the step that brings the index is still ahead of it.
    const struct {
        const char* index;
        int levelBefore;
    } cases[] = {{"ix_jxc_goodslist_ck_sn_g_sn_gl_djh", 3}, {"ix_jxc_ysyfk_k_ghskh_k_type_k_rq_id", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const QString ix = QString::fromLatin1(c.index);
        execSql(QStringLiteral("drop index ") + ix);
        execSql("update jxc_xtcs set cs_employdate=?", {kUpgradeLevels[c.levelBefore]});
        EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
        EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), kUpgradeLevels.last());
        EXPECT_NO_THROW(execSql(QStringLiteral("drop index ") + ix));
    }
}

// A book of an earlier level gets the ledger's movement index in place of
// the narrower look-up or movement index it widens.
TEST_F(BooksTest, UpgradeReplacesTheLedgerLookUpIndexByTheMovementIndex)
{
    const struct {
        const char* index;
        const char* columns;
        int levelBefore;
    } cases[] = {
        {"ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq_id", "g_sn,ck_sn,gl_kdrq,id", 6},
        {"ix_jxc_goodslist_movement", "g_sn,ck_sn,gl_kdrq,id,gl_flag,gl_sl,gl_je,gl_zcb", 7},
    };
    const QString wide = QString::fromLatin1(kLedgerMovementIndex);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const QString narrow = QString::fromLatin1(c.index);
        // The first round ends by dropping the wide index, so in the second there is none left and
        // a plain drop would fail.
        execSql(QStringLiteral("drop index if exists ") + wide);
        execSql(QStringLiteral("create index ") + narrow + QStringLiteral(" on jxc_goodslist (") +
                QLatin1String(c.columns) + QLatin1Char(')'));
        execSql("update jxc_xtcs set cs_employdate=?", {kUpgradeLevels[c.levelBefore]});
        EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
        EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), kUpgradeLevels.last());
        // The narrow index must be gone and the wide one present. Leaving both would pass a check
        // for the new index alone, while each write to the ledger would have to maintain two.
        EXPECT_THROW(execSql(QStringLiteral("drop index ") + narrow), DbError);
        EXPECT_NO_THROW(execSql(QStringLiteral("drop index ") + wide));
    }
}

// A test's books are the schema as it renders now, on a server too, where
// they are copies of a template kept between runs: every index, no other,
// and the tables' options.
TEST_F(BooksTest, BooksOfATestHaveEveryIndexAndTableOptionTheSchemaRenders)
{
    // Names are compared in lower case, as PostgreSQL folds unquoted names, and sorted, as the
    // queries return them in order.
    QStringList want, optioned;
    for (const QString& name : schemaTableOrder()) {
        const TableDef& t = schemaTable(name);
        for (const IndexSpec& ix : schemaIndexes(t))
            want << ix.name.toLower();
        if (renderCreateTable(t, SqlDialect::PostgreSQL).contains(" with ("))
            optioned << name;
    }
    want.sort();
    optioned.sort();
    const bool server = test::testOnServer();
    // An underscore in LIKE matches any character, so it is escaped. PostgreSQL takes the
    // backslash as escape by default, whereas SQLite needs the escape clause.
    EXPECT_EQ(test::queryRows(server ? "select lower(indexname) from pg_indexes where schemaname='public' and "
                                       "indexname like 'ix\\_%' order by 1"
                                     : "select lower(name) from sqlite_master where type='index' and name like "
                                       "'ix\\_%' escape '\\' order by 1"),
              want.join('\n'));
    if (server)
        EXPECT_EQ(test::queryRows("select relname from pg_class where relkind='r' and reloptions is not null "
                                  "order by relname"),
                  optioned.join('\n'));
}

// A server book made before the tables that postings rewrite in place left
// room in their pages gets the setting at its next login; on SQLite the step
// only stores its level.
TEST_F(BooksTest, UpgradeLeavesRoomInThePagesOfTheRewrittenTablesOfAServerBook)
{
    // Kept in alphabetical order, because it is compared as one text with a result ordered by
    // name.
    const QString rewritten = QStringLiteral("jxc_goods\njxc_goodslist\njxc_kcsp\njxc_xjyh\njxc_ysyfk");
    const auto withRoom = [] {
        return test::queryRows("select relname from pg_class where relkind='r' and 'fillfactor=80'=any(reloptions) "
                         "order by relname");
    };
    if (test::testOnServer()) {
        // New server books already have the setting. It is removed and its absence asserted first,
        // or the final check would pass without the step doing anything.
        for (const QString& t : rewritten.split(QLatin1Char('\n')))
            execSql(QStringLiteral("alter table %1 reset (fillfactor)").arg(t));
        ASSERT_EQ(withRoom(), QString());
    }
    execSql("update jxc_xtcs set cs_employdate=?", {kUpgradeLevels[4]});
    EXPECT_TRUE(upgradeDatabase().isEmpty()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), kUpgradeLevels.last());
    if (test::testOnServer())
        EXPECT_EQ(withRoom(), rewritten);
}

// A walk rewrites the running stock of later ledger rows; on a server that
// stays an update within the row's page only while no index holds those
// columns (on SQLite the ledger's index carries them for the summary).
TEST_F(BooksTest, AWalksRewriteOfTheRunningStockStaysInTheRowsPageOnAServer)
{
    if (!test::testOnServer())
        GTEST_SKIP() << "a server's storage";
    // PostgreSQL can keep an update within the page only if no indexed column changes, so this
    // checks the cause before the update below measures the effect.
    for (const IndexSpec& ix : schemaIndexes(schemaTable("jxc_goodslist")))
        for (const char* c : {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje"})
            EXPECT_FALSE(ix.columns.contains(QLatin1String(c))) << ix.name.toStdString() << " holds " << c;
    // The counter read below covers the current transaction only, so the insert, both readings and
    // the update have to share one.
    Transaction tx;
    execSql("insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq,gl_flag,gl_sl,gl_kc,gl_kczje) values "
            "('G1','100001','2026-01-05','cj',1,1,10)");
    const QString id = getSqlValue("select max(id) from jxc_goodslist");
    const auto hot = [] { return getSqlValue("select pg_stat_get_xact_tuples_hot_updated('jxc_goodslist'::regclass)").toInt(); };
    const int before = hot();
    execSql("update jxc_goodslist set gl_sqsl=1,gl_sqje=10,gl_pjjj=10,gl_kc=2,gl_kczje=20 where id=?", {id});
    // The update touches one row, so exactly one more in-page update must be counted. An unchanged
    // count would mean the new row version needed new index entries.
    EXPECT_EQ(hot(), before + 1);
}

TEST_F(BooksTest, UpgradeWithoutParameterRowRunsEveryTime)
{
    // Without this row there is no level to read and nowhere to store one. The upgrade must treat
    // the book as older than every step and must not create the row itself.
    execSql("delete from jxc_xtcs");
    execSql("insert into jxc_import (i_fieldname) values ('marker')");
    upgradeDatabase();
    EXPECT_EQ(getSqlValue("select count(*) from jxc_import where i_fieldname='marker'"), "0");
    EXPECT_EQ(rowCount("jxc_xtcs"), "0");
}

TEST(SchemaRender, SqliteAndPostgresTypes)
{
    const TableDef& t = schemaTable("jxc_lsfdxx");
    const QString lite = renderCreateTable(t, SqlDialect::SQLite);
    EXPECT_TRUE(lite.contains("id INTEGER CONSTRAINT StatePrimary PRIMARY KEY AUTOINCREMENT"));
    EXPECT_TRUE(lite.contains("fd_sn VARCHAR(8) COLLATE NOCASE NOT NULL"));
    const QString goods = renderCreateTable(schemaTable("jxc_goods"), SqlDialect::SQLite);
    EXPECT_TRUE(goods.contains("g_kc REAL"));
    // Amounts are floating point in both dialects: g_kc is REAL on SQLite and DOUBLE PRECISION on
    // PostgreSQL.
    EXPECT_FALSE(goods.contains("NUMERIC"));
    const QString pg = renderCreateTable(schemaTable("jxc_goods"), SqlDialect::PostgreSQL);
    EXPECT_TRUE(pg.contains("id SERIAL"));
    EXPECT_TRUE(pg.contains("g_kc DOUBLE PRECISION"));
    EXPECT_FALSE(pg.contains("COLLATE NOCASE"));
    // Rows rewritten in place by the postings leave room in their pages on a server; SQLite knows no such thing.
    for (const char* name : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_xjyh", "jxc_ysyfk"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(renderCreateTable(schemaTable(name), SqlDialect::PostgreSQL).endsWith(" with (fillfactor=80)"));
        EXPECT_FALSE(renderCreateTable(schemaTable(name), SqlDialect::SQLite).contains("fillfactor"));
    }
    EXPECT_FALSE(renderCreateTable(schemaTable("jxc_lsfdxx"), SqlDialect::PostgreSQL).contains("fillfactor"));
    // An unknown table name raises an error instead of yielding an empty definition.
    EXPECT_THROW(schemaTable("jxc_nothing"), DbError);
}

TEST_F(ProgramDirTest, FirstStartMakesBuiltinBooksAndCatalogue)
{
    EXPECT_TRUE(ensureProgramData());
    // The same start leaves different traces: databases on a server, or a file in the data folder.
    // With the file, no jxc.mdb.new may remain beside it.
    if (test::testOnServer()) {
        EXPECT_TRUE(serverDatabaseExists(serverDatabaseName("jxc.mdb")));
        EXPECT_TRUE(serverDatabaseExists(serverSettings().catalogue));
        EXPECT_FALSE(QFile::exists(path("data/jxc.mdb"))) << "nothing of the books in the program folder";
    } else {
        EXPECT_TRUE(QFile::exists(path("data/jxc.mdb")));
        EXPECT_FALSE(QFile::exists(path("data/jxc.mdb.new")));
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goods where g_sn='00000000'"), "1");
    // The catalogue is a database of its own with its own query functions, opened here and closed
    // again before the second start.
    openZtDatabase();
    EXPECT_EQ(getSqlValueZT("select count(*) from jxc_xtzt"), "1");
    EXPECT_EQ(getSqlValueZT("select zt_dbname from jxc_xtzt where zt_sn='100001'"), "jxc.mdb");
    EXPECT_EQ(getSqlValueZT("select zt_default from jxc_xtzt"), "True");
    EXPECT_EQ(getSqlValueZT("select zt_forbid from jxc_xtzt"), "False");
    closeZtDatabase();

    // A second start finds everything and changes nothing.
    execSql("insert into jxc_ckxx (ck_sn) values ('100002')");
    // The result tells whether anything had to be made: true on the first start, false now. The
    // count of 2 is the seeded warehouse plus the one just added; rebuilt books would have only
    // the seeded one.
    EXPECT_FALSE(ensureProgramData());
    EXPECT_EQ(getSqlValue("select count(*) from jxc_ckxx"), "2");
}
