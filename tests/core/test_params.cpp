/*
 * Checks how loadXtcs turns the parameter row, the company, backup and member-points tables and
 * the role's rights into global settings. A test changes rows, calls loadXtcs and compares the
 * globals, which include the names of the print templates. Globals keep their values between
 * calls, so some tests plant "old" beforehand to see what a load left alone. The remaining tests
 * cover clearXtcs, isParaOn and setFormFont, which use the same settings.
 */
#include "core/db.h"
#include "core/params.h"

#include "fixture.h"

#include <QWidget>

using namespace velko;
using velko::test::BooksTest;

namespace {

class ParamsTest : public BooksTest {
protected:
    // The assignments are joined into the SQL, while the params are bound to their question marks
    // in order. There is no where clause, so all rows of the table change.
    void setXtcs(const QString& assignments, const SqlParams& params = {})
    {
        execSql(QStringLiteral("update jxc_xtcs set ") + assignments, params);
    }
    // An operator of role 100002 whose qtcz and xsgl texts are given.
    void loginRole(const QString& qtcz, const QString& xsgl = QStringLiteral("111111111111111111111"))
    {
        // Plain inserts without a delete before them, so a test calls this once and changes the
        // role afterwards with an update.
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,qtcz) values "
                               "('100002','营业员','1',?,'1',?)"),
                {xsgl, qtcz});
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_jy) values "
                               "('100002','clerk','100002','',0)"));
        // These globals choose whose rights are read. The rights flags and template names follow
        // at the next loadXtcs.
        gOperatorName = QStringLiteral("clerk");
        gOperatorSn = QStringLiteral("100002");
        gRoleSn = QStringLiteral("100002");
    }
};

} // namespace

TEST_F(ParamsTest, FreshAccountSetLoadsDefaults)
{
    // Zero stands for a font size not read yet, so the 10 expected below must come from this load.
    gFontSize = 0;
    loadXtcs();
    EXPECT_EQ(gCsXsws, 2);
    EXPECT_EQ(gCsCbjs, 2);
    EXPECT_EQ(gCsJews, "2"); // cs_zjews off: totals follow the amount decimals
    EXPECT_EQ(gCsCgdj, "2");
    EXPECT_EQ(gCsXgdj, "True");
    EXPECT_EQ(gCsShdj, "False");
    EXPECT_EQ(gCsHbfh, QStringLiteral("￥"));
    EXPECT_EQ(gCsZdzk, "0");
    EXPECT_EQ(gCsDjrq, "0");
    EXPECT_EQ(gCsTax, "0");
    EXPECT_EQ(gCsCs012, "True");
    EXPECT_EQ(gFontSize, 10); // cs_cs031 2 + 8
    EXPECT_FALSE(gCName.isEmpty());
    EXPECT_EQ(gCName, getSqlValue(QStringLiteral("select c_name from jxc_company")));
    // No backup row in a new set: the switches stay empty.
    EXPECT_EQ(gBackAuto, "");
    EXPECT_EQ(gBackExit, "");
    EXPECT_EQ(gBackSj, 0);
    EXPECT_EQ(gJfJfgz, "1");
    EXPECT_EQ(gJfYelj, "False");
    // The administrator holds every right.
    EXPECT_TRUE(gCanSeeCbj);
    EXPECT_TRUE(gCanModiDjrq);
    EXPECT_TRUE(gCanSeeSj);
    EXPECT_TRUE(gCanModiXscbj);
    EXPECT_EQ(gPrinSpxs, "spxs.fr3");
    EXPECT_EQ(gPrinXsth, "xsth.fr3");
    EXPECT_EQ(gPrinKcdbd, "kcdbd.fr3");
    EXPECT_EQ(gPrinCgjh, "cgjh.fr3");
    EXPECT_EQ(gPrinCgth, "cgth.fr3");
    EXPECT_EQ(gPrinBmlyd, "bmlyd.fr3");
    EXPECT_EQ(gPrinBmthd, "bmthd.fr3");
    EXPECT_EQ(gPrinScrkd, "scrkd.fr3");
    EXPECT_EQ(gPrinSctkd, "sctkd.fr3");
}

TEST_F(ParamsTest, DecimalsAreClampedAndTotalsFollowTheSwitch)
{
    struct Case {
        int xsws, cbjs, zjews, jews;
        int wantXsws, wantCbjs;
        const char* wantJews;
    };
    // A value out of range is replaced by 2, not by the nearest limit: cs_cbjs -1 gives 2, while 8
    // is accepted. With cs_zjews off, the totals copy the amount decimals after that replacement,
    // so 9 leads to "2".
    const Case cases[] = {
        {9, 2, 0, 0, 2, 2, "2"},  // amount decimals out of range
        {3, -1, 0, 5, 3, 2, "3"}, // totals off: cs_jews ignored
        {3, 8, 1, 5, 3, 8, "5"},  // totals on: their own decimals
        {0, 0, 1, 9, 0, 0, "2"},  // total decimals out of range
        {0, 0, 0, 4, 0, 0, "0"},
    };
    for (const Case& c : cases) {
        setXtcs(QStringLiteral("cs_xsws=?,cs_cbjs=?,cs_zjews=?,cs_jews=?"), {c.xsws, c.cbjs, c.zjews, c.jews});
        loadXtcs();
        EXPECT_EQ(gCsXsws, c.wantXsws) << c.xsws;
        EXPECT_EQ(gCsCbjs, c.wantCbjs) << c.cbjs;
        EXPECT_EQ(gCsJews, c.wantJews) << c.xsws << " " << c.zjews << " " << c.jews;
    }
}

TEST_F(ParamsTest, EmptyDiscountAndDateModeGetDefaults)
{
    // cs_zjews is on so that the empty cs_jews is really consulted; switched off, the totals would
    // just copy the amount decimals.
    setXtcs(QStringLiteral("cs_zdzk=null,cs_djrq=null,cs_jews=null,cs_zjews=1"));
    loadXtcs();
    EXPECT_EQ(gCsZdzk, "0");
    EXPECT_EQ(gCsDjrq, "0");
    EXPECT_EQ(gCsJews, "2");
}

TEST_F(ParamsTest, MissingColumnStopsTheLoadThere)
{
    execSql(QStringLiteral("alter table jxc_xtcs drop column cs_cs023"));
    setXtcs(QStringLiteral("cs_employ=0,cs_wxzf=1,cs_cs027=1"));
    // The planted text differs from both "True" and "False", so a parameter that was not read can
    // be told from one that was.
    gCsEmploy = gCsCs023 = gCsWxzf = gCsCs027 = QStringLiteral("old");
    loadXtcs();
    EXPECT_EQ(gCsEmploy, "False"); // read: it comes before cs_cs023
    // Parameters are read in a fixed order, and the first missing column ends the reading. Later
    // ones keep their old values even though their columns exist.
    EXPECT_EQ(gCsCs023, "old");
    EXPECT_EQ(gCsWxzf, "old");
    EXPECT_EQ(gCsCs027, "old");
    // The steps after the parameters still run.
    EXPECT_EQ(gJfJfgz, "1");
    EXPECT_EQ(gPrinCgjh, "cgjh.fr3");
}

TEST_F(ParamsTest, OnlyWhatAnOlderLayoutLacksIsPassedOver)
{
    // A missing member-points table: the rest loads.
    execSql(QStringLiteral("drop table jxc_jfsz"));
    // Shows that a missing table leaves the setting as it was and does not empty it.
    gJfJfgz = QStringLiteral("old");
    setXtcs(QStringLiteral("cs_cs027=1"));
    EXPECT_NO_THROW(loadXtcs());
    EXPECT_EQ(gCsCs027, "True");
    EXPECT_EQ(gJfJfgz, "old");
    // A parameter row that cannot be read for another reason is an error.
    velko::test::UnreadableTable broken(QStringLiteral("jxc_xtcs"));
    EXPECT_THROW(loadXtcs(), DbError);
}

TEST_F(ParamsTest, ClearPutsTheStartValuesBack)
{
    setXtcs(QStringLiteral("cs_xsws=4, cs_cs031=2, cs_cs023=1"));
    loadXtcs();
    ASSERT_EQ(gCsXsws, 4);
    ASSERT_EQ(gFontSize, 10);
    clearXtcs();
    EXPECT_EQ(gCsXsws, 2);
    EXPECT_EQ(gCsCbjs, 2);
    // 8 is the size before the offset in cs_cs031 is added; with the offset of 2 it was 10.
    EXPECT_EQ(gFontSize, 8);
    EXPECT_TRUE(gCsCs023.isEmpty());
    EXPECT_TRUE(gCName.isEmpty());
    EXPECT_TRUE(gJfJfgz.isEmpty());
    // clearXtcs resets the globals and leaves the table alone, so loading again brings back the
    // stored 4.
    loadXtcs();
    EXPECT_EQ(gCsXsws, 4);
}

TEST_F(ParamsTest, MissingCompanyTablePropagates)
{
    // Unlike the member-points table, the company table is required, and its absence reaches the
    // caller.
    execSql(QStringLiteral("drop table jxc_company"));
    EXPECT_THROW(loadXtcs(), DbError);
}

TEST_F(ParamsTest, BackupSettingsBecomeOneOrZero)
{
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) "
                           "values (1,3,7,'',0)"));
    loadXtcs();
    // The backup switches become "1" and "0", whereas the parameter switches become "True" and
    // "False".
    EXPECT_EQ(gBackAuto, "1");
    EXPECT_EQ(gBackExit, "0");
    EXPECT_EQ(gBackSj, 3);
}

TEST_F(ParamsTest, RightsDecidePrintTemplates)
{
    // One role and parameter setting with the results it must lead to. Position 16 of qtcz decides
    // seeCbj and with it the "2" variants of cgjh and scrkd, position 17 modiDjrq, and position 18
    // seeSj. cs_lsj selects the "2" variants of spxs and xsth; cs_dbdj selects kcdbd2 at 1, but
    // not at 0 or 2.
    struct Case {
        const char* qtcz;
        int lsj, dbdj;
        const char *cgjh, *spxs, *xsth, *kcdbd, *scrkd;
        bool seeCbj, modiDjrq, seeSj;
    };
    //                 position:  123456789012345678
    const Case cases[] = {
        {"111111111111111111", 0, 0, "cgjh.fr3", "spxs.fr3", "xsth.fr3", "kcdbd.fr3", "scrkd.fr3", true, true, true},
        {"111111111111111111", 1, 1, "cgjh.fr3", "spxs2.fr3", "xsth2.fr3", "kcdbd2.fr3", "scrkd.fr3", true, true, true},
        {"111111111111111011", 0, 2, "cgjh2.fr3", "spxs.fr3", "xsth.fr3", "kcdbd.fr3", "scrkd2.fr3", false, true, true},
        // Without the sales-price right the "4" variants win, also over the retail-price ones.
        {"111111111111111110", 1, 0, "cgjh.fr3", "spxs4.fr3", "xsth4.fr3", "kcdbd.fr3", "scrkd.fr3", true, true, false},
        {"11111111111111110", 0, 0, "cgjh.fr3", "spxs4.fr3", "xsth4.fr3", "kcdbd.fr3", "scrkd.fr3", true, false, false},
    };
    loginRole(QStringLiteral("1"), QStringLiteral("11111111111111"));
    for (const Case& c : cases) {
        // The last case has 17 characters with a zero at the end: position 17 is refused outright
        // and position 18 because the text is too short.
        execSql(QStringLiteral("update jxc_role set qtcz=? where r_sn='100002'"), {QString::fromLatin1(c.qtcz)});
        setXtcs(QStringLiteral("cs_lsj=?,cs_dbdj=?"), {c.lsj, c.dbdj});
        loadXtcs();
        EXPECT_EQ(gPrinCgjh, c.cgjh) << c.qtcz;
        EXPECT_EQ(gPrinSpxs, c.spxs) << c.qtcz;
        EXPECT_EQ(gPrinXsth, c.xsth) << c.qtcz;
        EXPECT_EQ(gPrinKcdbd, c.kcdbd) << c.qtcz;
        EXPECT_EQ(gPrinScrkd, c.scrkd) << c.qtcz;
        EXPECT_EQ(gCanSeeCbj, c.seeCbj) << c.qtcz;
        EXPECT_EQ(gCanModiDjrq, c.modiDjrq) << c.qtcz;
        EXPECT_EQ(gCanSeeSj, c.seeSj) << c.qtcz;
        // Positions beyond the end of a rights text count as not granted.
        EXPECT_FALSE(gCanModiXscbj); // xsgl has 14 positions only
    }
}

TEST_F(ParamsTest, IsParaOnComparesExactly)
{
    // Exactly these three texts mean off. Case and spaces matter, so "false" and " 0" count as on.
    for (const char* off : {"", "0", "False"})
        EXPECT_FALSE(isParaOn(QString::fromLatin1(off))) << off;
    for (const char* on : {"1", "True", "false", " 0", "2", "-1", "x"})
        EXPECT_TRUE(isParaOn(QString::fromLatin1(on))) << on;
}

TEST_F(ParamsTest, SetFormFontReadsTheChoiceOnce)
{
    QWidget w;
    gFontSize = 0;
    // The stored choice is an offset to 8, so 4 gives 12 points.
    setXtcs(QStringLiteral("cs_cs031=4"));
    setFormFont(&w);
    EXPECT_EQ(gFontSize, 12);
    EXPECT_EQ(w.font().pointSize(), 12);
    setXtcs(QStringLiteral("cs_cs031=0"));
    setFormFont(&w); // already set: not read again
    EXPECT_EQ(gFontSize, 12);
    gFontSize = 0;
    // Without the parameter table the size falls back to 8 and nothing is thrown, so a window can
    // still be set up.
    execSql(QStringLiteral("drop table jxc_xtcs"));
    setFormFont(&w);
    EXPECT_EQ(gFontSize, 8);
}
