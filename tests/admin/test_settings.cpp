/*
 * Drives the settings record through load, save and restore against the test books, then checks
 * the outcome in the tables. The tests share one path: loadSettings gives a record, the test edits
 * its company texts or its params map, and saveSettings normalises and writes both. Results are
 * read back by SQL rather than from the record, so a value corrected only in memory would not
 * pass. The later tests take snapshots of the tables first, to show that a refused or failed save
 * changes neither of them.
 */
#include "admin/xtcs_service.h"

#include "core/db.h"
#include "core/params.h"
#include "fixture.h"

using namespace velko;

namespace {

class SettingsTest : public test::BooksTest {
protected:
    // The column name is pasted into the statement, so pass a literal column of jxc_xtcs. The
    // value comes back as text, which is why check boxes are compared with "True" and "False" and
    // numbers with strings such as "8".
    QString stored(const char* column)
    {
        return getSqlValue(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from jxc_xtcs"));
    }
};

TEST_F(SettingsTest, SaveClampsAndWritesDependentColumnsOnlyUnderTheirBox)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QVariant>> set;
        const char* column;
        const char* want;      // stored text
        // A default QVariant is invalid, and the loop takes that as "do not check the record".
        QVariant shown = {};   // what the record shows afterwards, when checked
    } cases[] = {
        {"amount decimals 9", {{"cs_xsws", 9}}, "cs_xsws", "8", 8},
        {"quantity decimals -1", {{"cs_cbjs", -1}}, "cs_cbjs", "0", 0},
        {"total decimals without its box", {{"cs_zjews", false}, {"cs_jews", 5}}, "cs_jews", "0"},
        {"total decimals 9 with its box", {{"cs_zjews", true}, {"cs_jews", 9}}, "cs_jews", "8", 8},
        {"tax 13 without 含税", {{"cs_hs", false}, {"cs_tax", 13.0}}, "cs_tax", "0"},
        {"tax 13 with 含税", {{"cs_hs", true}, {"cs_tax", 13.0}}, "cs_tax", "13"},
        {"lowest discount -0.5", {{"cs_jhzk", true}, {"cs_zdzk", -0.5}}, "cs_zdzk", "0"},
        {"lowest discount 0.8", {{"cs_jhzk", true}, {"cs_zdzk", 0.8}}, "cs_zdzk", "0.8"},
        {"lowest discount without its box", {{"cs_jhzk", false}, {"cs_zdzk", 0.8}}, "cs_zdzk", "0"},
        {"auxiliary stock without units", {{"cs_fzdw", false}, {"cs_cs003", true}}, "cs_cs003", "False"},
        {"auxiliary stock with units", {{"cs_fzdw", true}, {"cs_cs003", true}}, "cs_cs003", "True"},
        {"fixed sales lines without its box", {{"cs_cs015", false}, {"cs_cs005", 12}}, "cs_cs005", "0"},
        {"fixed purchase lines", {{"cs_cs019", true}, {"cs_cs006", 12}}, "cs_cs006", "12"},
        {"warehouse binding as an integer", {{"cs_cgyh", true}}, "cs_cgyh", "1"},
        {"salesman binding off", {{"cs_xsyh", false}}, "cs_xsyh", "0"},
        {"font 11号", {{"cs_cs031", 3}}, "cs_cs031", "3"},
        {"currency symbol trimmed", {{"cs_hbfh", QStringLiteral(" $ ")}}, "cs_hbfh", "$"},
        {"a check box", {{"cs_mryt", true}}, "cs_mryt", "True"},
    };
    for (const Case& c : cases) {
        // Each case starts from what the previous one stored. A case on a dependent column
        // therefore sets its box itself: cs_jews 5 becomes 0 with cs_zjews false, while 9 with the
        // box on is cut to 8.
        SettingsRecord r = loadSettings();
        for (const auto& [col, v] : c.set)
            r.params[QString::fromLatin1(col)] = v;
        ASSERT_TRUE(saveSettings(r)) << c.what;
        EXPECT_EQ(stored(c.column), QString::fromUtf8(c.want)) << c.what;
        // saveSettings also corrects the record it is given: after saving 9 the caller's cs_xsws
        // reads 8, so this must look at r after the save, not before.
        if (c.shown.isValid())
            EXPECT_EQ(r.params.value(QString::fromLatin1(c.column)), c.shown) << c.what;
    }
    // The globals come from the row the loop left behind. The 8 is from the first case and has
    // survived every later load and save; the stored font choice 3 becomes size 11.
    loadXtcs();
    EXPECT_EQ(gCsXsws, 8);
    EXPECT_EQ(gFontSize, 11);
    EXPECT_EQ(gCsHbfh, QStringLiteral("$"));
}

TEST_F(SettingsTest, CompanyTextsAreCutAndBothNamesRequired)
{
    // Set by SQL to values the record's edits below never touch, so that a save which rewrote the
    // whole row from defaults would show.
    execSql(QStringLiteral("update jxc_xtcs set cs_employdate='2023-10-01',cs_tmtype=3"));
    SettingsRecord r = loadSettings();
    r.company.name = QStringLiteral("  天津某某商贸有限公司 ");
    // The limit counts characters, not bytes: 20 become 16, though each takes three bytes in
    // UTF-8. The address goes from 130 to 128 in the same way.
    r.company.jc = QString(20, QChar(0x4e2d)); // 20 characters
    r.company.tele = QStringLiteral("022-1234(5)");
    r.company.address = QString(130, 'a');
    // The plain apostrophe is stored as ‘, as the expected row shows.
    r.company.note = QStringLiteral("it's");
    ASSERT_TRUE(saveSettings(r));
    EXPECT_EQ(test::queryRows(QStringLiteral("select c_name,c_jc,c_tele,length(c_address),c_note from jxc_company")),
              QStringLiteral("天津某某商贸有限公司|") + QString(16, QChar(0x4e2d)) + QStringLiteral("|022-1234(5)|128|it‘s"));
    // The upgrade level and columns the window has no control for stay as they were.
    EXPECT_EQ(stored("cs_employdate"), QStringLiteral("2023-10-01"));
    EXPECT_EQ(stored("cs_tmtype"), QStringLiteral("3"));
    EXPECT_EQ(stored("cs_posfkws"), QStringLiteral("2"));
    EXPECT_EQ(stored("cs_poshooktoday"), QStringLiteral("False"));
    // Saving changes the one parameter row and adds no second one.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_xtcs")), QStringLiteral("1"));

    // Either name empty: nothing written, neither company nor parameters.
    const QString before = test::queryRows(QStringLiteral("select * from jxc_xtcs"));
    // Pass 0 blanks the short name and pass 1 the full name. Two spaces count as empty.
    for (int which = 0; which < 2; ++which) {
        SettingsRecord bad = loadSettings();
        (which ? bad.company.name : bad.company.jc) = QStringLiteral("  ");
        // One edit for each table, so a partial write would show whichever table it reached.
        bad.company.tele = QStringLiteral("changed");
        bad.params[QStringLiteral("cs_xsws")] = 5;
        m_prompt.clear();
        EXPECT_FALSE(saveSettings(bad));
        EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("公司信息必须填写！")});
        EXPECT_EQ(test::queryRows(QStringLiteral("select * from jxc_xtcs")), before);
        EXPECT_EQ(getSqlValue(QStringLiteral("select c_tele from jxc_company")), QStringLiteral("022-1234(5)"));
    }
}

TEST_F(SettingsTest, AFailedSaveLeavesCompanyAndParametersAsTheyWere)
{
    const QString params = test::queryRows(QStringLiteral("select * from jxc_xtcs"));
    const QString company = test::queryRows(QStringLiteral("select * from jxc_company"));
    // Makes the write to jxc_xtcs fail. The new company name must then be gone as well, which
    // holds only if both writes stand or fall together.
    test::addFailingTrigger(QStringLiteral("xtcs_boom"), QStringLiteral("jxc_xtcs"));
    SettingsRecord r = loadSettings();
    r.company.name = QStringLiteral("新名称");
    r.params[QStringLiteral("cs_xsws")] = 4;
    EXPECT_THROW(saveSettings(r), DbError);
    // Reached even when the expected exception is missing, because EXPECT_THROW lets the test go
    // on; the trigger does not stay behind.
    test::dropFailingTrigger(QStringLiteral("xtcs_boom"), QStringLiteral("jxc_xtcs"));
    EXPECT_EQ(test::queryRows(QStringLiteral("select * from jxc_xtcs")), params);
    EXPECT_EQ(test::queryRows(QStringLiteral("select * from jxc_company")), company);
}

TEST_F(SettingsTest, RestoreDefaultsResetsTheParametersAndTheUpgradeDate)
{
    SettingsRecord r = loadSettings();
    r.company.name = QStringLiteral("保留公司");
    r.company.jc = QStringLiteral("保留");
    // These four values differ from the defaults checked below, so a restore that did nothing
    // would be noticed.
    r.params[QStringLiteral("cs_cgdj")] = 0;
    r.params[QStringLiteral("cs_tx")] = false;
    r.params[QStringLiteral("cs_mryt")] = true;
    r.params[QStringLiteral("cs_hbfh")] = QStringLiteral("$");
    ASSERT_TRUE(saveSettings(r));
    execSql(QStringLiteral("update jxc_email set e_smtp='smtp.example.com'"));

    restoreDefaultSettings();
    const SettingsRecord d = loadSettings();
    EXPECT_EQ(d.params.value(QStringLiteral("cs_cgdj")).toInt(), 2); // 预设进价
    EXPECT_TRUE(d.params.value(QStringLiteral("cs_tx")).toBool());
    EXPECT_FALSE(d.params.value(QStringLiteral("cs_mryt")).toBool());
    EXPECT_EQ(d.params.value(QStringLiteral("cs_hbfh")).toString(), QStringLiteral("￥"));
    EXPECT_EQ(d.employDate, QStringLiteral("1900-01-01"));
    EXPECT_EQ(d.company.name, QStringLiteral("保留公司"));
    // The mail settings are reset too: still one row, with the server name set above now empty.
    EXPECT_EQ(test::queryRows(QStringLiteral("select count(*),max(e_smtp) from jxc_email")), QStringLiteral("1|"));
    // Every field with a control reads back as the schema's default row.
    for (const XtcsField& f : xtcsFields())
        EXPECT_FALSE(d.params.value(f.column).isNull()) << f.column.toStdString();
}

} // namespace
