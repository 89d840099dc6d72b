/*
 * Checks the login from the password rules up to the dialog. A login goes in steps:
 * connectAccountSet opens the books of the chosen set, checkOperatorPassword compares the password
 * and turns a plain one into a hash, and performLogin fills the global context, loads the
 * parameters, writes the log and runs the hook. The connection can therefore run ahead of the
 * context while the dialog is open, and cancelLogin brings it back to the set named in gZtDbName.
 * Many tests thus compare the globals and the open database after a refusal, an error or a cancel.
 */
#include "core/login.h"

#include "core/backup.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/schema.h"
#include "fixture.h"
#include "platform/modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <sodium.h>

using namespace velko;

namespace {

class LoginTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        // Both globals outlive a test, so each test starts as if no login had been made yet.
        gOpenMode.clear();
        gLoginOk.clear();
    }
    void TearDown() override
    {
        // The hooks set by the tests hold references to local variables, so they must be gone
        // before anything can call them again.
        setModalHandler({});
        setAfterLoginHook({});
        gOpenMode.clear();
        test::BooksTest::TearDown();
    }

    // The defaults give each operator the same code, so a test that adds several passes its own
    // codes. A jyt of 1 marks the operator as disabled.
    void addOperator(const QString& name, const QString& pwd, int jyt = 0, const QString& sn = QStringLiteral("100002"),
                     const QString& role = QStringLiteral("100002"))
    {
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values (?,?,?,?,0,?)"),
                {sn, name, role, pwd, jyt});
    }
    QString storedPwd(const QString& name)
    {
        return getSqlValue(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {name});
    }
    // A second account set "分店帐套" (code 100002) in data/jxc_100002.mdb.
    AccountSetItem addSecondSet(bool isDefault = false, bool forbid = false,
                                const QString& sn = QStringLiteral("100002"))
    {
        // The second set starts as a copy of the open books, so it has the same tables and
        // operators until a test changes it.
        const QString file = QStringLiteral("jxc_%1.mdb").arg(sn);
        test::copyOpenBooks(file);
        // The catalogue of account sets is a database of its own, opened only for this insert and
        // closed again so that the code under test finds it closed.
        openZtDatabase();
        execSqlOn(ztDb(),
                  QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                                 "values (?,?,?,?,'',?,'')"),
                  {sn, QStringLiteral("分店帐套") + sn, isDefault ? 1 : 0, forbid ? 1 : 0, file});
        closeZtDatabase();
        return {sn, QStringLiteral("分店帐套") + sn, file};
    }
    static AccountSetItem builtin() { return {QStringLiteral("100001"), QStringLiteral("默认帐套"), QStringLiteral("jxc.mdb")}; }
};

TEST_F(LoginTest, PasswordHashesAndVerifies)
{
    // The blanks around the word are dropped before hashing, so the word without them matches
    // below. The quote inside belongs to the password, and leaving it out fails.
    const QString h = hashPassword(QStringLiteral(" 秘密's "));
    EXPECT_TRUE(isPasswordHash(h));
    EXPECT_FALSE(h.contains(QStringLiteral("秘密")));
    EXPECT_NE(h, hashPassword(QStringLiteral("秘密's"))); // salted
    // Compared as the login compares: trimmed, after the SQL-safe replacement.
    EXPECT_TRUE(verifyPassword(QStringLiteral("秘密's"), h));
    EXPECT_FALSE(verifyPassword(QStringLiteral("秘密"), h));
    EXPECT_FALSE(verifyPassword(QString(), h));
    // An empty password stays empty and matches only an empty entry.
    EXPECT_EQ(hashPassword(QStringLiteral("   ")), QString());
    EXPECT_TRUE(verifyPassword(QStringLiteral("  "), QString()));
    EXPECT_FALSE(verifyPassword(QStringLiteral("x"), QString()));
}

TEST_F(LoginTest, AccountSetListSkipsDisabledAndPutsDefaultsFirst)
{
    // Of the three sets added, 100003 is a default and 100004 is disabled. So 100003 moves ahead
    // of 100002 although its code is higher, and 100004 does not appear.
    addSecondSet(false, false, QStringLiteral("100002"));
    addSecondSet(true, false, QStringLiteral("100003"));
    addSecondSet(false, true, QStringLiteral("100004"));
    const QVector<AccountSetItem> sets = listAccountSets();
    QStringList codes;
    for (const AccountSetItem& s : sets)
        codes << s.sn;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("100001"), QStringLiteral("100003"), QStringLiteral("100002")}));
    EXPECT_EQ(sets[0].dbName, QStringLiteral("jxc.mdb"));
    EXPECT_EQ(sets[0].name, QStringLiteral("默认帐套"));
}

TEST_F(LoginTest, OperatorListSkipsDisabled)
{
    addOperator(QStringLiteral("张三"), QString());
    addOperator(QStringLiteral("停用者"), QString(), 1, QStringLiteral("100003"));
    QStringList names;
    // The books come with the operator admin, who is listed before the one added here.
    for (const OperatorItem& o : listOperators())
        names << o.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("admin"), QStringLiteral("张三")}));
}

TEST_F(LoginTest, PasswordRules)
{
    // Quotes and brackets typed by the operator are replaced by their full-width forms before
    // comparing. O'B(1) therefore matches the stored O‘B（1）, while a stored plain quote can never
    // be matched.
    struct Case {
        const char* stored; // as the old program stored it
        const char* typed;
        bool ok;
    } cases[] = {
        {"", "", true},
        {"", "x", false},
        {"abc", "abc", true},
        {"abc", "  abc  ", true}, // blanks around are dropped
        {"abc", "abd", false},
        {"abc", "", false},
        {"O‘B（1）", "O'B(1)", true}, // the typed text goes through the SQL-safe replacement
        {"O'B", "O'B", false},      // a raw quote never was a stored password
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets an operator of its own, because a successful check of a plain password
        // rewrites the row as a hash. The name uses i before it is raised and the code uses it
        // after, so op0 has code 21.
        const QString name = QStringLiteral("op%1").arg(i++);
        addOperator(name, QString::fromUtf8(c.stored), 0, QStringLiteral("2%1").arg(i));
        EXPECT_EQ(checkOperatorPassword(name, QString::fromUtf8(c.typed)), c.ok) << c.stored << " / " << c.typed;
    }
}

TEST_F(LoginTest, PlainPasswordBecomesHashAtFirstLogin)
{
    addOperator(QStringLiteral("李四"), QStringLiteral("abc"));
    // Conversion has to wait for a correct password; a hash made on a wrong try would lock the
    // operator out or let the wrong word in.
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("李四"), QStringLiteral("wrong")));
    EXPECT_EQ(storedPwd(QStringLiteral("李四")), QStringLiteral("abc")); // a failed try changes nothing

    ASSERT_TRUE(checkOperatorPassword(QStringLiteral("李四"), QStringLiteral("abc")));
    const QString stored = storedPwd(QStringLiteral("李四"));
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("abc")));
    // The next login goes through the hash, which keeps the case rule.
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("李四"), QStringLiteral(" abc")));
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("李四"), QStringLiteral("ABC")));
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("李四"), QStringLiteral("abd")));
    // Once the row holds a hash, neither good nor bad tries write to it again.
    EXPECT_EQ(storedPwd(QStringLiteral("李四")), stored);
    // An empty password stays empty.
    ASSERT_TRUE(checkOperatorPassword(QStringLiteral("admin"), QString()));
    EXPECT_EQ(storedPwd(QStringLiteral("admin")), QString());
    // An empty password is not hashed, which lets the dialog tell from the row whether to show its
    // hint.
    EXPECT_TRUE(operatorHasEmptyPassword(QStringLiteral("admin")));
    EXPECT_FALSE(operatorHasEmptyPassword(QStringLiteral("李四")));
}

// The letter case of a password never matters, whether the row holds the old
// plain text (converted at the first login from what it stores, not from
// what was typed) or a password set here.
TEST_F(LoginTest, PasswordLetterCaseIsIgnoredBeforeAndAfterConversion)
{
    // The first three rows hold one word in different forms, and firstTyped always differs from
    // the stored letters in case. Had the hash been made from the typed letters as they stand, the
    // other spellings would fail below.
    struct Case {
        const char* name;
        QString stored;
        const char* firstTyped;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("Abc"), "abc"},
        {"plainUpper", QStringLiteral("Abc"), "ABC"},
        {"newlySet", hashPassword(QStringLiteral("Abc")), "aBC"},
        {"chinese", QStringLiteral("Ab密码"), "aB密码"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        addOperator(name, c.stored, 0, QStringLiteral("3%1").arg(i++));
        ASSERT_TRUE(checkOperatorPassword(name, QString::fromUtf8(c.firstTyped))) << c.name;
        const QString after = storedPwd(name);
        EXPECT_TRUE(isPasswordHash(after)) << c.name;
        const QString word = QString::fromUtf8(c.firstTyped);
        // Tries the word in lower and upper case and then as it was stored. A row beginning with
        // "$" was stored as a hash and not as a word, so the typed word is used again there.
        for (const QString& typed : {word.toLower(), word.toUpper(), c.stored.startsWith(QLatin1Char('$')) ? word : c.stored})
            EXPECT_TRUE(checkOperatorPassword(name, typed)) << c.name << " / " << typed.toStdString();
        // Ignoring letter case must not loosen the rest: one letter too many or an empty entry
        // still fails.
        EXPECT_FALSE(checkOperatorPassword(name, word + QStringLiteral("x"))) << c.name;
        EXPECT_FALSE(checkOperatorPassword(name, QString())) << c.name;
        EXPECT_EQ(storedPwd(name), after) << c.name; // a hash row is not rewritten
    }
}

TEST_F(LoginTest, HashOfTheTypedLettersFromBeforeTheCaseRuleIsReplacedOnce)
{
    // Such a hash holds "Abc" exactly: accepted as typed, then re-made case-blind.
    char out[crypto_pwhash_STRBYTES];
    // Calls libsodium directly to get a hash of the exact letters, without the case rule that
    // hashPassword applies. The length 3 leaves out the closing zero byte.
    ASSERT_EQ(crypto_pwhash_str(out, "Abc", 3, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
    const QString oldHash = QString::fromLatin1(out);
    addOperator(QStringLiteral("老员工"), oldHash);
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("老员工"), QStringLiteral("Abd")));
    // A wrong word must not replace the hash; only the login that proves the word can re-make it.
    EXPECT_EQ(storedPwd(QStringLiteral("老员工")), oldHash);
    ASSERT_TRUE(checkOperatorPassword(QStringLiteral("老员工"), QStringLiteral("Abc")));
    EXPECT_NE(storedPwd(QStringLiteral("老员工")), oldHash);
    EXPECT_TRUE(checkOperatorPassword(QStringLiteral("老员工"), QStringLiteral("ABC")));
}

TEST_F(LoginTest, DisabledOperatorCannotLogInByName)
{
    addOperator(QStringLiteral("停用者"), QStringLiteral("pw"), 1);
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("停用者"), QStringLiteral("pw")));
    // A name that is not in the table must not be mistaken for an operator with an empty password.
    EXPECT_FALSE(checkOperatorPassword(QStringLiteral("无此人"), QString()));
}

TEST_F(LoginTest, LoginFillsContextLogsAndRunsHook)
{
    // Operator code and role code differ, so mixing up the two globals would show.
    addOperator(QStringLiteral("王五"), hashPassword(QStringLiteral("pw")), 0, QStringLiteral("100007"),
                QStringLiteral("100009"));
    execSql(QStringLiteral("update jxc_company set c_jc=?"), {QStringLiteral("小店")});
    // Emptied so that the count after the refused try is 0 and the last query finds just the one
    // entry of this login.
    execSql(QStringLiteral("delete from jxc_log"));
    int hookRuns = 0;
    setAfterLoginHook([&] { ++hookRuns; });
    // The context is blanked first; whatever it holds at the end must then come from this login.
    gOperatorName = gOperatorSn = gRoleSn = gZtDbName = gZtName = QString();

    // A wrong password comes back as false, not as an exception, and leaves no trace: no hook run,
    // no log entry and no change to the context.
    EXPECT_FALSE(performLogin(builtin(), QStringLiteral("王五"), QStringLiteral("bad")));
    EXPECT_EQ(hookRuns, 0);
    EXPECT_TRUE(gOperatorName.isEmpty());
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));

    ASSERT_TRUE(performLogin(builtin(), QStringLiteral("王五"), QStringLiteral("pw")));
    EXPECT_EQ(gOperatorName, QStringLiteral("王五"));
    EXPECT_EQ(gOperatorSn, QStringLiteral("100007"));
    EXPECT_EQ(gRoleSn, QStringLiteral("100009"));
    EXPECT_EQ(gZtDbName, QStringLiteral("jxc.mdb"));
    EXPECT_EQ(gZtName, QStringLiteral("默认帐套"));
    EXPECT_EQ(gLoginOk, QStringLiteral("1"));
    EXPECT_EQ(gCJc, QStringLiteral("小店")); // parameters loaded
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(getSqlValue(QStringLiteral("select a_name || ':' || log_note from jxc_log")), QStringLiteral("王五:登录系统"));
}

TEST_F(LoginTest, ErrorAfterCheckRestoresContext)
{
    addOperator(QStringLiteral("王五"), QString());
    // The hook runs after the password has been accepted and the context filled, so throwing there
    // is a late failure. The caller gets the exception and finds the earlier operator and set back
    // in place.
    setAfterLoginHook([] { throw DbError(QStringLiteral("故障")); });
    EXPECT_THROW(performLogin(builtin(), QStringLiteral("王五"), QString()), DbError);
    EXPECT_EQ(gOperatorName, QStringLiteral("admin"));
    EXPECT_EQ(gZtName, QStringLiteral("默认帐套"));
}

TEST_F(LoginTest, ParameterLoadFailureEndsTheLogin)
{
    // A failure that is not a column an older database lacks reaches the
    // operator: the login is refused and the context stays as it was.
    addOperator(QStringLiteral("王五"), QString());
    {
        // Lives only in this block, so that the second half fails because of the company table and
        // not because of this one.
        velko::test::UnreadableTable broken(QStringLiteral("jxc_xtcs"));
        EXPECT_THROW(loadXtcs(), DbError);
        EXPECT_THROW(performLogin(builtin(), QStringLiteral("王五"), QString()), DbError);
        EXPECT_EQ(gOperatorName, QStringLiteral("admin"));
    }

    // The company data is loaded during the login as well, so a missing table ends it in the same
    // way.
    execSql(QStringLiteral("drop table jxc_company"));
    EXPECT_THROW(performLogin(builtin(), QStringLiteral("王五"), QString()), DbError);
    EXPECT_EQ(gOperatorName, QStringLiteral("admin"));
}

TEST_F(LoginTest, LoginToAnotherSetKeepsNoneOfThePreviousSetsParameters)
{
    // Gives the first set values that are easy to recognise, so that anything left over from it
    // would be noticed after the change of sets.
    execSql(QStringLiteral("update jxc_xtcs set cs_cs023=1, cs_mchid='旧帐套商户'"));
    execSql(QStringLiteral("update jxc_company set c_jc='总店'"));
    loadXtcs();
    ASSERT_EQ(gCsCs023, QStringLiteral("True"));
    ASSERT_EQ(gCsMchid, QStringLiteral("旧帐套商户"));
    const AccountSetItem second = addSecondSet();
    // From here on the statements go to the second set, which is a copy and so still holds the
    // first set's values in its own rows.
    ASSERT_TRUE(connectAccountSet(second.dbName));
    // An older layout: the load stops at cs_cs023.
    execSql(QStringLiteral("alter table jxc_xtcs drop column cs_cs023"));
    execSql(QStringLiteral("update jxc_company set c_jc='分店'"));
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values "
                           "('100002','分店员','100001','',0,0)"));
    ASSERT_TRUE(performLogin(second, QStringLiteral("分店员"), QString()));
    EXPECT_EQ(gCJc, QStringLiteral("分店"));
    // The load stops at the missing column, so neither value is read from the new set. Both must
    // be empty, not left as they were in the set used before.
    EXPECT_TRUE(gCsCs023.isEmpty());
    EXPECT_TRUE(gCsMchid.isEmpty());
    EXPECT_EQ(gCsXsws, 2);
}

TEST_F(LoginTest, UpgradeStepThatFailsIsNamedAtEachLoginUntilItGoesThrough)
{
    addOperator(QStringLiteral("王五"), QString());
    // Puts the recorded upgrade level before the step of 2023-10-01, which makes that step due at
    // the next login.
    execSql(QStringLiteral("update jxc_xtcs set cs_employdate='2023-07-25'"));
    // The import catalogue cannot be rebuilt: a view stands in its place.
    execSql(QStringLiteral("drop table jxc_import"));
    execSql(QStringLiteral("create view jxc_import as select 1 as id"));
    // Two rounds show that the message comes back at each login. The login itself succeeds both
    // times, as a failed upgrade step does not keep the operator out.
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        m_prompt.clear();
        ASSERT_TRUE(performLogin(builtin(), QStringLiteral("王五"), QString()));
        ASSERT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(m_prompt.records()[0].caption, QStringLiteral("系统提示"));
        EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("数据库升级（2023-10-01）未完成")))
            << m_prompt.lastText().toStdString();
        // The box names the step but must not show the SQL text that failed.
        EXPECT_FALSE(m_prompt.lastText().contains(QStringLiteral("create table")));
        // The level stays at the old date; were it moved on, the failed step would never be tried
        // again.
        EXPECT_EQ(getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), QStringLiteral("2023-07-25"));
    }

    // Once the view is gone the step goes through, and the next login is quiet.
    execSql(QStringLiteral("drop view jxc_import"));
    // The first round carries out the step and moves the level to the last one. The second finds
    // nothing due, and the row count staying at 58 shows that the catalogue is not filled twice.
    for (int login = 1; login <= 2; ++login) {
        m_prompt.clear();
        ASSERT_TRUE(performLogin(builtin(), QStringLiteral("王五"), QString()));
        EXPECT_TRUE(m_prompt.records().empty()) << m_prompt.lastText().toStdString();
        EXPECT_EQ(getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), kUpgradeLevels.last());
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_import")), QStringLiteral("58"));
    }
}

TEST_F(LoginTest, CatalogueCannotPointOutsideTheDataFolder)
{
    // Both the path that leaves the data folder and the missing file are refused with false, and
    // the last line shows that a good name can still be opened afterwards.
    EXPECT_FALSE(connectAccountSet(QStringLiteral("../jxc.mdb")));
    EXPECT_FALSE(connectAccountSet(QStringLiteral("missing.mdb")));
    EXPECT_TRUE(connectAccountSet(QStringLiteral("jxc.mdb")));
}

TEST_F(LoginTest, CancelledReloginGoesBackToTheSetInUse)
{
    const AccountSetItem second = addSecondSet();
    ASSERT_TRUE(connectAccountSet(second.dbName)); // the dialog lists that set's operators
    EXPECT_TRUE(currentDatabasePath().endsWith(QStringLiteral("/jxc_100002.mdb")));
    // gZtDbName changes only with a completed login, so it still names the set to go back to.
    cancelLogin();
    EXPECT_TRUE(currentDatabasePath().endsWith(QStringLiteral("/data/jxc.mdb")));
    EXPECT_EQ(gZtDbName, QStringLiteral("jxc.mdb"));
}

TEST_F(LoginTest, ReloginReplacesTheWholeContext)
{
    const AccountSetItem second = addSecondSet();
    ASSERT_TRUE(connectAccountSet(second.dbName));
    // Only the second set gets this operator, so the login can succeed only if it reads the
    // database that was just connected.
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_jy,a_jyt) values "
                           "('100002','分店员','100002','',0,0)"));
    ASSERT_TRUE(performLogin(second, QStringLiteral("分店员"), QString()));
    EXPECT_EQ(gOperatorName, QStringLiteral("分店员"));
    EXPECT_EQ(gZtDbName, QStringLiteral("jxc_100002.mdb"));
    EXPECT_EQ(gZtName, second.name);
    cancelLogin(); // nothing to do: the connection belongs to gZtDbName
    EXPECT_TRUE(currentDatabasePath().endsWith(QStringLiteral("/jxc_100002.mdb")));
}

TEST_F(LoginTest, DialogWrongThenRightPassword)
{
    addOperator(QStringLiteral("赵六"), QStringLiteral("pw"));
    TF_Login dlg;
    // Stands in for showing the dialog: it fills both combos and selects the first entry of each.
    dlg.FormActivate();
    ASSERT_EQ(dlg.comZt->count(), 1);
    EXPECT_EQ(dlg.comZt->currentText(), QStringLiteral("默认帐套"));
    ASSERT_EQ(dlg.comAdmin->count(), 2);
    EXPECT_EQ(dlg.comAdmin->currentText(), QStringLiteral("admin"));
    EXPECT_EQ(dlg.lMsg->text(), QStringLiteral("初始密码为空"));
    EXPECT_TRUE(gLoginOk.isEmpty()); // a first login: closing ends the program

    // This operator has a password, so the hint about the empty one must go away with the change
    // of selection.
    dlg.comAdmin->setCurrentIndex(1);
    EXPECT_TRUE(dlg.lMsg->text().isEmpty());
    dlg.tpwd2->setText(QStringLiteral("nope"));
    dlg.btnOKClick();
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("用户密码不正确，请重新输入！")));
    EXPECT_FALSE(dlg.loggedIn());
    EXPECT_TRUE(dlg.tpwd2->text().isEmpty());
    // A wrong password clears the entry but does not end the dialog, so the result is still 0 and
    // the operator can try again.
    EXPECT_EQ(dlg.result(), 0);

    dlg.tpwd2->setText(QStringLiteral(" pw "));
    dlg.btnOKClick();
    EXPECT_TRUE(dlg.loggedIn());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(gOperatorName, QStringLiteral("赵六"));
}

TEST_F(LoginTest, DialogReloginCancelKeepsContextAndConnection)
{
    const AccountSetItem second = addSecondSet(true); // the only default: listed first
    openZtDatabase();
    // Takes the default mark off the built-in set. The second set is now the only default and
    // comes first in the list, which makes the dialog connect to a set other than the one in use.
    execSqlOn(ztDb(), QStringLiteral("update jxc_xtzt set zt_default=0 where zt_sn='100001'"));
    closeZtDatabase();
    // A filled open mode makes this a login from within the running program. gLoginOk is then "1"
    // at once, where a first login leaves it empty until the password is accepted.
    gOpenMode = QStringLiteral("hb");
    TF_Login dlg;
    dlg.FormActivate();
    EXPECT_EQ(gLoginOk, QStringLiteral("1"));
    ASSERT_EQ(dlg.comZt->count(), 2);
    EXPECT_EQ(dlg.comZt->currentText(), second.name);
    // Listing the first set connected to it.
    EXPECT_TRUE(currentDatabasePath().endsWith(QStringLiteral("/jxc_100002.mdb")));
    dlg.btnCancelClick();
    EXPECT_FALSE(dlg.loggedIn());
    // Run after the dialog was cancelled, this puts the connection back. The operator and set
    // names were not touched, since no login was completed.
    cancelLogin();
    EXPECT_TRUE(currentDatabasePath().endsWith(QStringLiteral("/data/jxc.mdb")));
    EXPECT_EQ(gOperatorName, QStringLiteral("admin"));
    EXPECT_EQ(gZtName, QStringLiteral("默认帐套"));
}

TEST_F(LoginTest, DialogSlotThatThrowsShowsTheBoxAndTheDialogGoesOn)
{
    addOperator(QStringLiteral("赵六"), QStringLiteral("pw"));
    TF_Login dlg;
    dlg.FormActivate();
    ASSERT_EQ(dlg.comAdmin->count(), 2);
    // The operator's password can no longer be read: the combo's slot throws.
    execSql(QStringLiteral("alter table jxc_admin rename to jxc_admin_away"));
    // Only messages raised by the change of selection may count below.
    m_prompt.clear();
    // An exception must not travel through Qt's signal code, so it has to be caught at the slot
    // and shown as an error box. Calling the slot directly would not test that.
    dlg.comAdmin->setCurrentIndex(1); // the signal reaches the slot through Qt
    ASSERT_EQ(m_prompt.records().size(), 1u);
    EXPECT_EQ(m_prompt.records()[0].kind, QStringLiteral("error"));
    // The engine's words name the table ("no such table: jxc_admin", "relation "jxc_admin" does not exist").
    EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("jxc_admin"))) << m_prompt.lastText().toStdString();
    EXPECT_FALSE(m_prompt.lastText().contains(QStringLiteral("select")));

    // The dialog is still usable once the table is back.
    execSql(QStringLiteral("alter table jxc_admin_away rename to jxc_admin"));
    // Upper case on purpose: the stored password is "pw", and letter case does not count.
    dlg.tpwd2->setText(QStringLiteral("PW"));
    // Clicks the button instead of calling btnOKClick, so the way through the signal is shown to
    // work again after the error.
    dlg.btnOK->click();
    EXPECT_TRUE(dlg.loggedIn());
    EXPECT_EQ(gOperatorName, QStringLiteral("赵六"));
}

} // namespace
