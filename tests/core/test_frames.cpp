// The shared frames of lists and cards: picture store, pick-back table,
// ordered save checks, LIKE escaping, the class tree and the list window.
#include "core/cardframe.h"
#include "core/classtree.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/pickback.h"
#include "core/picturestore.h"
#include "fixture.h"
#include "platform/appdir.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QApplication>
#include <QKeyEvent>

using namespace velko;

namespace {

// Types any text, one key event per character (QTest's key clicks take ASCII only).
void typeText(QWidget* w, const QString& text)
{
    // Each event has key code 0 and only its text filled in, so Chinese characters pass as easily
    // as ASCII ones. sendEvent delivers at once, so event filters and the edit have dealt with one
    // character before the next is sent.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// ---- picture store -------------------------------------------------------------

class PictureStoreTest : public test::ProgramDirTest {};

// An empty path is how the store refuses a name. The list covers empty and blank names, both kinds
// of slash, a drive colon, a bare parent folder and a climb that starts behind a harmless first
// part.
TEST_F(PictureStoreTest, NamesThatLeaveTheFolderGiveNoPath)
{
    for (const char* bad : {"", "  ", "../x.jpg", "..", "a/b.jpg", "a\\b.jpg", "c:x.jpg", "x/../../y.jpg"})
        EXPECT_TRUE(picturePath(QString::fromUtf8(bad)).isEmpty()) << bad;
    // goodsPicturePath builds the file name from a goods code by adding .jpg, so a code has to
    // pass the same rule as a typed file name.
    EXPECT_TRUE(goodsPicturePath(QStringLiteral("../../etc/passwd")).isEmpty());
    EXPECT_EQ(goodsPicturePath(QStringLiteral("10010001")), QDir(path("picture")).absoluteFilePath("10010001.jpg"));
}

TEST_F(PictureStoreTest, SaveConvertsByExtensionAndNeverWritesOutside)
{
    // The source has an alpha channel, which JPEG cannot hold, so saving it as .jpg takes a real
    // conversion.
    QImage img(8, 6, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    ASSERT_TRUE(img.save(path("a.png")));
    ASSERT_TRUE(img.save(path("a.bmp")));
    // The copy keeps the PNG bytes under a .jpeg name, so the refusal further down concerns a file
    // whose name and content disagree.
    QFile::copy(path("a.png"), path("a.jpeg"));

    EXPECT_TRUE(savePicture(path("a.png"), QStringLiteral("100.jpg")));
    // Naming the format makes Qt read the file as JPEG, so this checks the converted content and
    // not just that a file is there.
    EXPECT_FALSE(QImage(path("picture/100.jpg"), "JPG").isNull());
    EXPECT_TRUE(savePicture(path("a.bmp"), QStringLiteral("101.jpg")));
    EXPECT_FALSE(savePicture(path("a.jpeg"), QStringLiteral("102.jpg"))); // only .jpg is copied as it is
    EXPECT_FALSE(QFile::exists(path("picture/102.jpg")));

    // A JPEG is copied byte for byte.
    ASSERT_TRUE(QImage(path("picture/100.jpg")).save(path("b.jpg"), "JPG"));
    // Decoding and encoding again could change the bytes without visibly changing the picture,
    // which is why whole files are compared below and not pixels.
    EXPECT_TRUE(savePicture(path("b.jpg"), QStringLiteral("103.jpg")));
    QFile f1(path("b.jpg")), f2(path("picture/103.jpg"));
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f1.readAll(), f2.readAll());

    // A code with path characters neither writes nor deletes anything elsewhere.
    EXPECT_FALSE(savePicture(path("b.jpg"), QStringLiteral("../outside.jpg")));
    // "../outside.jpg" seen from the picture folder would land here, in the program folder itself.
    EXPECT_FALSE(QFile::exists(path("outside.jpg")));
    // The victim must really exist: a false result from deletePicture could otherwise just mean
    // that there was nothing to delete.
    QFile::copy(path("b.jpg"), path("victim.jpg"));
    EXPECT_FALSE(deletePicture(QStringLiteral("../victim.jpg")));
    EXPECT_TRUE(QFile::exists(path("victim.jpg")));
    EXPECT_TRUE(deletePicture(QStringLiteral("103.jpg")));
    EXPECT_FALSE(pictureExists(QStringLiteral("103.jpg")));
}

// ---- pick-back table -----------------------------------------------------------

TEST(PickBackTest, CallerTagChoosesTheRefillAndNewestWins)
{
    // Both entries below share one form name and one tag, so the letter each puts before the value
    // is the only sign of which one ran.
    QStringList got;
    {
        // An entry counts for as long as its object lives. The callback holds `got` by reference,
        // so the list is declared outside the block and outlives both entries.
        PickBackEntry a(QStringLiteral("TF_X"), QStringLiteral("card"), [&](const QString& v) { got << "a:" + v; });
        gPickCaller = QStringLiteral("card");
        // The result says whether an entry took the value. Form name and caller tag must both
        // match.
        EXPECT_TRUE(pickBack(QStringLiteral("TF_X"), QStringLiteral("1")));
        {
            // While b lives it hides a, so "2" goes to b alone. When the inner block ends b is
            // withdrawn, and "3" reaches a again.
            PickBackEntry b(QStringLiteral("TF_X"), QStringLiteral("card"), [&](const QString& v) { got << "b:" + v; });
            pickBack(QStringLiteral("TF_X"), QStringLiteral("2"));
        }
        pickBack(QStringLiteral("TF_X"), QStringLiteral("3"));
        // The form name still matches here but the tag does not. Two lines on it is the other way
        // round. Both misses return false and add nothing to `got`.
        gPickCaller = QStringLiteral("other");
        EXPECT_FALSE(pickBack(QStringLiteral("TF_X"), QStringLiteral("4")));
        gPickCaller = QStringLiteral("card");
        EXPECT_FALSE(pickBack(QStringLiteral("TF_Y"), QStringLiteral("5")));
    }
    // The tag is still "card", so this miss can only come from the entry having gone out of scope.
    EXPECT_FALSE(pickBack(QStringLiteral("TF_X"), QStringLiteral("6")));
    // The tag is a global and would otherwise carry over into whichever test runs next.
    gPickCaller.clear();
    EXPECT_EQ(got, (QStringList{"a:1", "b:2", "a:3"}));
}

// ---- ordered checks ------------------------------------------------------------

class SaveChecksTest : public test::ProgramDirTest {};

// The checks form a chain in which the first refusal settles the result, the message and the field
// to focus.
TEST_F(SaveChecksTest, FirstRefusalStopsLaterChecksFromRunning)
{
    bool laterRan = false;
    SaveChecks c;
    // refuse takes a condition already worked out, while refuseIf takes a function, so a costly
    // check, or one that relies on earlier ones having passed, is not evaluated after a refusal.
    // Here the first condition is false and passes, the second refuses with focus "name", and the
    // lambda must stay uncalled.
    c.refuse(false, QStringLiteral("一")).refuse(true, QStringLiteral("二"), QStringLiteral("name")).refuseIf(
        [&] {
            laterRan = true;
            return true;
        },
        QStringLiteral("三"));
    EXPECT_FALSE(c);
    EXPECT_FALSE(laterRan);
    EXPECT_EQ(c.focus(), QStringLiteral("name"));
    // The lambda would have returned true, so a chain that ran on would show a second message
    // here.
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("二")});
    EXPECT_EQ(m_prompt.records().front().caption, QStringLiteral("系统提示"));
}

TEST_F(SaveChecksTest, QuestionsAskUnderRemindCaptionAndNoStops)
{
    // Answers are queued ahead and used in order: Yes goes to the first question, No to the next
    // one really shown. The middle question has a false condition, so it is not shown and uses up
    // no answer.
    m_prompt.answerYes();
    m_prompt.answerNo();
    SaveChecks c;
    c.ask(true, QStringLiteral("问一")).ask(false, QStringLiteral("不问")).ask(true, QStringLiteral("问二"), QStringLiteral("jj"))
        .refuse(true, QStringLiteral("不到"));
    EXPECT_FALSE(c);
    // A No stops the chain just as a refusal does: the focus comes from the declined question, and
    // the refusal after it never shows its message.
    EXPECT_EQ(c.focus(), QStringLiteral("jj"));
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("问一"), QStringLiteral("问二")}));
    EXPECT_EQ(m_prompt.records().front().caption, QStringLiteral("信息提醒"));
}

// ---- LIKE with typed text --------------------------------------------------------

class LikeTest : public test::BooksTest {};

TEST_F(LikeTest, PercentUnderscoreAndQuoteMatchLiterally)
{
    // The names come in pairs that a wildcard would mix up: as a pattern, "50%" would also match
    // 5000折扣, and "a_b" would also match axb.
    for (const char* n : {"50%折扣", "5000折扣", "a_b", "axb", "O'Neil"})
        execSql(QStringLiteral("insert into jxc_dw (dw_sn,dw_name) values ('9',?)"), {QString::fromUtf8(n)});
    // likeAnyOf returns the condition text and puts the values it needs into p, so the same p has
    // to go along with the query.
    auto count = [](const QString& key) {
        SqlParams p;
        const QString where = likeAnyOf({QStringLiteral("dw_name")}, key, p);
        return int(getSqlNumber(QStringLiteral("select count(*) from jxc_dw where ") + where, p));
    };
    EXPECT_EQ(count(QStringLiteral("50%")), 1);
    EXPECT_EQ(count(QStringLiteral("a_b")), 1);
    // The lower-case key finds O'Neil, so letter case is ignored, and the quote does not end the
    // SQL text.
    EXPECT_EQ(count(QStringLiteral("o'n")), 1);
    EXPECT_EQ(count(QStringLiteral("折扣")), 2);
    EXPECT_EQ(stripRefusedChars(QStringLiteral("a!%&',=?[\\]^\"@b")), QStringLiteral("ab"));
}

// ---- class tree ----------------------------------------------------------------

class ClassTreeTest : public test::BooksTest {
protected:
    // A class of the given key and code under `pid`, as if made long ago.
    void putClass(int key, int pid, const QString& sn)
    {
        // The row is written directly, past createGoodsClass, so a test can set up any key and
        // code. Nothing here checks that the code begins with the parent's code; the caller must
        // see to that.
        execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values (?,?,'',?,?,?)"),
                {sn, QStringLiteral("类") + QString::number(key), key, pid, key});
    }
};

TEST_F(ClassTreeTest, NewClassesTakeKeysCodesAndMnemonics)
{
    // The books start with key 1, the root, and key 2, the class with code 1000, so the next free
    // key is 3.
    const int k = createGoodsClass(1);
    ASSERT_EQ(k, 3);
    const auto c = findGoodsClassByKey(3);
    ASSERT_TRUE(c);
    // Directly below the root, codes have four digits and count on from the sibling 1000. Deeper
    // down, a first child takes its parent's code plus "100", so below 1000 it becomes 1000100.
    EXPECT_EQ(c->sn, QStringLiteral("1001"));
    EXPECT_EQ(c->cid, 3);
    EXPECT_EQ(c->name, QStringLiteral("新类别"));
    EXPECT_EQ(c->jm, QStringLiteral("XLB"));
    const auto child = findGoodsClassByKey(createGoodsClass(2));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->sn, QStringLiteral("1000100"));
    EXPECT_EQ(child->pid, 2);
}

// The new key is the largest one plus one, and one more if that gives a multiple of ten above ten.
// So 9 gives 10, while 19 would give 20 and moves on to 21. A largest key of 20 simply gives 21.
TEST_F(ClassTreeTest, KeysThatAreMultiplesOfTenAboveTenAreSkipped)
{
    struct Case {
        int largest, next;
    } cases[] = {{9, 10}, {19, 21}, {99, 101}, {109, 111}, {20, 21}};
    for (const Case& c : cases) {
        // Both the class put in and the one created in the previous round must go, or their larger
        // keys would decide the next one: after the 109 round, 20 would not be the largest.
        execSql(QStringLiteral("delete from jxc_goodsclass where gc_key>2"));
        putClass(c.largest, 1, QStringLiteral("1001"));
        EXPECT_EQ(createGoodsClass(2), c.next) << c.largest;
    }
}

TEST_F(ClassTreeTest, DepthLimitRefusesSixteenCharacterCodes)
{
    // Each level adds three characters to the first four: 4 + 3 * 3 = 13. A child of this class
    // gets 16, which is still allowed, but a class that already has 16 can take no children.
    putClass(3, 2, QStringLiteral("1000100100100")); // 13 characters
    putClass(4, 3, QStringLiteral("1000100100100100")); // 16
    EXPECT_GT(createGoodsClass(3), 0);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    // Key 0 stands for a refusal, so callers must test for it before using the result.
    EXPECT_EQ(createGoodsClass(4), 0);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("该类别层数已到底层，不能添加下级类别！"));
}

TEST_F(ClassTreeTest, DeleteRefusesBuiltInAndClassesWithGoodsBelow)
{
    // Keys 3, 4 and 5 form one branch, each below the one before, and 6 is a sibling of 3 that
    // must survive when the branch goes.
    putClass(3, 1, QStringLiteral("1001"));
    putClass(4, 3, QStringLiteral("1001100"));
    putClass(5, 4, QStringLiteral("1001100100"));
    putClass(6, 1, QStringLiteral("1002"));
    // The goods belongs to the deepest class only, so refusing 3 and 4 proves that the check looks
    // through the whole branch and not just at the class itself.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid) values ('x','x','1001100100',5)"));
    struct Case {
        int key;
        const char* message;
    } refusals[] = {{1, "该类别是系统内置类别，不能删除！"}, {2, "该类别是系统内置类别，不能删除！"},
                    {3, "该类别下有商品信息，不能删除！"}, {4, "该类别下有商品信息，不能删除！"}};
    for (const Case& c : refusals) {
        // Clearing first makes sure that the message checked belongs to this key and not to the
        // round before.
        m_prompt.clear();
        EXPECT_FALSE(deleteGoodsClass(c.key));
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.message)) << c.key;
    }
    // 1002 must not count as below 100: its code does not begin with 1001.
    execSql(QStringLiteral("delete from jxc_goods"));
    // With the goods gone only the question is left. No must leave the class in place, and Yes
    // removes it together with everything below it.
    m_prompt.answerNo();
    EXPECT_FALSE(deleteGoodsClass(3));
    EXPECT_TRUE(findGoodsClassByKey(3));
    m_prompt.answerYes();
    EXPECT_TRUE(deleteGoodsClass(3));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您确定要删除当前类别吗?"));
    for (int k : {3, 4, 5})
        EXPECT_FALSE(findGoodsClassByKey(k)) << k;
    EXPECT_TRUE(findGoodsClassByKey(6));
}

// Goods rows store the class code as well, so a rename may change the name and the mnemonic but
// must leave the code alone.
TEST_F(ClassTreeTest, RenameKeepsCodesAndRootCannotBeRenamed)
{
    EXPECT_FALSE(renameGoodsClass(1, QStringLiteral("根")));
    EXPECT_TRUE(renameGoodsClass(2, QStringLiteral("饮料'%")));
    const auto c = findGoodsClassByKey(2);
    EXPECT_EQ(c->name, QStringLiteral("饮料'%"));
    // Only the first two letters are compared, as the name also ends in two signs that have no
    // pinyin initial.
    EXPECT_EQ(c->jm.left(2), QStringLiteral("YL"));
    EXPECT_EQ(c->sn, QStringLiteral("1000"));
    // A part of the name finds the class, and so does its mnemonic in either letter case. The
    // quote is matched as a plain character.
    EXPECT_EQ(findClassName(QStringLiteral("饮料'")), QStringLiteral("饮料'%"));
    EXPECT_EQ(findClassName(QStringLiteral("yl")), QStringLiteral("饮料'%"));
    EXPECT_TRUE(findClassName(QStringLiteral("SYLB")).isEmpty());            // the root is left out
    EXPECT_EQ(findClassName(QStringLiteral("SYLB"), false), QStringLiteral("所有类别")); // the button's form
}

TEST_F(ClassTreeTest, WidgetCreatesRenamesAndStylesTheCurrentNode)
{
    ClassTree tree(ClassTree::MenuStyle::List);
    tree.reload();
    EXPECT_EQ(tree.nodeCount(), 2);
    // The second node is the built-in class 1000, so the class created below it gets 1000100.
    ASSERT_TRUE(tree.selectNth(1));
    tree.createClass();
    // createClass moves the selection to the new node, which the rest of the test relies on.
    auto c = tree.currentClass();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sn, QStringLiteral("1000100"));
    QSignalSpy renamed(&tree, &ClassTree::classRenamed);
    // Setting the text stands in for editing in place. Qt reports a changed colour or font on an
    // item as an item change too, so a count of exactly one shows that styling the node is not
    // taken for another rename.
    tree.currentItem()->setText(0, QStringLiteral("啤酒"));
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_EQ(findGoodsClassByKey(c->key)->name, QStringLiteral("啤酒"));
    EXPECT_EQ(tree.currentItem()->foreground(0).color(), QColor(Qt::red));
    EXPECT_TRUE(tree.currentItem()->font(0).bold());
    // The first node is the root, which cannot be renamed or deleted. The actions are checked by
    // position, so reordering the menu means changing the checks below.
    ASSERT_TRUE(tree.selectNth(0));
    tree.showMenu(QPoint(0, 0));
    const auto acts = tree.popupMenu()->actions();
    ASSERT_EQ(acts.size(), 4);
    EXPECT_TRUE(acts[0]->isEnabled());
    EXPECT_FALSE(acts[1]->isEnabled());
    EXPECT_FALSE(acts[2]->isEnabled());
    // An open pop-up would go on taking mouse and key input during later tests.
    tree.popupMenu()->hide();
}

// ---- list window -----------------------------------------------------------------

class UnitList : public ListWindow {
public:
    // The base class gets its whole description before this body runs; the body only adds the
    // actions and then closes the set with finishActions.
    explicit UnitList(bool onEnter) : ListWindow(makeSpec(onEnter))
    {
        addAction({QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("增加(&I)"), false, false, [this] { ++adds; }});
        // The first flag is what sets this action apart from "add": it needs a row, so it does
        // nothing and is greyed in the menu while the list is empty.
        addAction({QStringLiteral("modi"), QStringLiteral("修改"), QStringLiteral("修改(&L)"), true, false,
                   [this] { modified << currentText(QStringLiteral("dw_name")); }});
        // Names the action that a double click on a row runs.
        setModifyAction(QStringLiteral("modi"));
        finishActions();
    }
    int adds = 0;
    QStringList modified;
    // Gets one entry for each call of listSql, so its length tells how often the list built a
    // query.
    QStringList keys;

protected:
    // The order is handed over apart from the statement, so a click on a column heading can
    // replace it without touching the conditions. "where 1=1" lets the search condition be added
    // with "and" in every case.
    SortableSql listSql(const QString& key, SqlParams& p) override
    {
        keys << key;
        SortableSql s{QStringLiteral("select * from jxc_dw where 1=1"), QStringLiteral("dw_sn")};
        if (!key.isEmpty())
            s.base += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("dw_name")}, key, p);
        return s;
    }

private:
    // Static because it runs while the base class is being built, before the members of UnitList
    // exist.
    static ListSpec makeSpec(bool onEnter)
    {
        ListSpec s;
        s.title = QStringLiteral("单位");
        s.searchLabel = QStringLiteral("查询：");
        s.filterFields = {QStringLiteral("dw_name")};
        s.searchOnEnter = onEnter;
        s.columns = {{QStringLiteral("dw_sn"), QStringLiteral("编号")}, {QStringLiteral("dw_name"), QStringLiteral("单位名称")}};
        // The row count goes into the footer of one column and its label into the footer of the
        // other.
        s.countField = QStringLiteral("dw_name");
        s.countLabelField = QStringLiteral("dw_sn");
        s.countLabel = QStringLiteral("合计:");
        return s;
    }
};

class ListWindowTest : public test::BooksTest {};

TEST_F(ListWindowTest, FilterAsYouTypeNeverQueriesAgain)
{
    UnitList w(false);
    w.show();
    EXPECT_EQ(w.dataSet().rowCount(), 5);
    EXPECT_EQ(w.grid()->footerText(QStringLiteral("dw_name")), QStringLiteral("5"));
    EXPECT_EQ(w.grid()->footerText(QStringLiteral("dw_sn")), QStringLiteral("合计:"));
    // "select *" also brings the id, but a column not named in the ListSpec stays hidden.
    EXPECT_FALSE(w.grid()->isColumnVisible(QStringLiteral("id")));
    typeText(w.searchEdit(), QStringLiteral("盒'%"));
    EXPECT_EQ(w.searchEdit()->text(), QStringLiteral("盒")); // the key filter drops ' and %
    EXPECT_EQ(w.dataSet().rowCount(), 1);
    // One empty key means that only the query at opening was run; typing filtered the rows already
    // loaded.
    EXPECT_EQ(w.keys, QStringList{QString()});
    w.searchEdit()->clear();
    EXPECT_EQ(w.dataSet().rowCount(), 5);
}

TEST_F(ListWindowTest, SearchOnEnterQueriesWithTheKeyOnly)
{
    UnitList w(true);
    w.show();
    typeText(w.searchEdit(), QStringLiteral("箱"));
    EXPECT_EQ(w.dataSet().rowCount(), 5); // typing alone changes nothing
    // Only Return hands the typed text to listSql, which then fetches the matching rows from the
    // database.
    QTest::keyClick(w.searchEdit(), Qt::Key_Return);
    EXPECT_EQ(w.dataSet().rowCount(), 1);
    EXPECT_EQ(w.keys.last(), QStringLiteral("箱"));
    w.hide();
    w.show(); // a new opening clears the search
    EXPECT_TRUE(w.searchEdit()->text().isEmpty());
    EXPECT_EQ(w.dataSet().rowCount(), 5);
}

TEST_F(ListWindowTest, DoubleClickModifiesAndEmptyListDisablesRowActions)
{
    UnitList w(false);
    w.show();
    QTableView* v = w.grid()->view();
    // visualRect gives viewport coordinates, so the clicks have to go to the viewport and not to
    // the view. Row 1 is the second row, which shows that the clicked row is used and not simply
    // the first.
    const QRect r = v->visualRect(v->model()->index(1, 1));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(w.modified.size(), 1);
    EXPECT_EQ(w.modified.front(), w.dataSet().textAt(1, QStringLiteral("dw_name")));
    // The pop-up mirrors the buttons; row actions do nothing without rows.
    execSql(QStringLiteral("delete from jxc_dw"));
    // The rows were deleted behind the window's back, so the list has to be read again before it
    // knows that it is empty.
    w.selectData();
    w.runAction(QStringLiteral("modi"));
    EXPECT_EQ(w.modified.size(), 1);
    QTest::mouseClick(w.button(QStringLiteral("add")), Qt::LeftButton);
    EXPECT_EQ(w.adds, 1);
    // Emitting the signal stands in for a right click. The enabled states are checked only after
    // it, once the menu has been asked for.
    emit w.grid()->contextMenuRequested(QPoint(0, 0));
    EXPECT_FALSE(w.menuAction(QStringLiteral("modi"))->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("add"))->isEnabled());
    w.popup()->hide();
}

TEST_F(ListWindowTest, SortQueriesAgainInTheNewOrder)
{
    UnitList w(false);
    w.show();
    // Sorting changes the "order by" of the statement and runs it again; the rows are not sorted
    // in the grid.
    w.grid()->sortBy(QStringLiteral("dw_name"), Qt::DescendingOrder);
    EXPECT_TRUE(w.dataSet().sql().endsWith(QStringLiteral("order by dw_name desc")));
    w.grid()->sortBy(QStringLiteral("dw_sn"), Qt::AscendingOrder);
    EXPECT_EQ(w.dataSet().textAt(0, QStringLiteral("dw_sn")), QStringLiteral("100001"));
}

TEST_F(ListWindowTest, GridReportDataCarriesVisibleColumnsAndFooters)
{
    UnitList w(false);
    w.show();
    // The hidden id column is absent from every list, so position 1 is dw_name throughout, in the
    // footers as well.
    GridReportData d(*w.grid());
    EXPECT_EQ(d.fieldNames(), (QStringList{QStringLiteral("dw_sn"), QStringLiteral("dw_name")}));
    EXPECT_EQ(d.captions(), (QStringList{QStringLiteral("编号"), QStringLiteral("单位名称")}));
    EXPECT_EQ(d.rowCount(), 5);
    EXPECT_EQ(d.footers().at(1), QStringLiteral("5"));
    w.grid()->setColumnAlignment(QStringLiteral("dw_name"), Qt::AlignRight | Qt::AlignVCenter);
    // A second object is built after the alignment was changed, so that it is sure to pick up the
    // new value. The column left alone guards against the setting spreading to all of them.
    const GridReportData aligned(*w.grid());
    ASSERT_EQ(aligned.alignments().size(), 2);
    EXPECT_FALSE(aligned.alignments().at(0).testFlag(Qt::AlignRight));
    EXPECT_TRUE(aligned.alignments().at(1).testFlag(Qt::AlignRight));
}

// ---- card frame ----------------------------------------------------------------

class ProbeCard : public CardDialog {
public:
    // The smallest card that can be driven by keys: two edits to move between and the button row
    // of the base class.
    ProbeCard() : CardDialog(CardMode::Add)
    {
        auto* lay = new QVBoxLayout(this);
        a = new QLineEdit(this);
        b = new QLineEdit(this);
        lay->addWidget(a);
        lay->addWidget(b);
        lay->addLayout(buttonRow());
    }
    QLineEdit* a;
    QLineEdit* b;
    int saves = 0, activations = 0;

protected:
    void FormActivate() override { ++activations; }
    void btnSaveClick() override
    {
        ++saves;
        // Fails on purpose, with a capital letter, to show that the frame catches the error, shows
        // it in lower case and leaves the card open.
        throw DbError(QStringLiteral("Boom"));
    }
};

class CardFrameTest : public test::ProgramDirTest {};

TEST_F(CardFrameTest, KeysSaveMoveAndCloseAndErrorsKeepTheCardOpen)
{
    ProbeCard c;
    c.show();
    EXPECT_EQ(c.activations, 1);
    c.a->setFocus();
    QTest::keyClick(c.a, Qt::Key_Return);
    // Without an active window, as on a headless platform, Qt reports no focus widget at all, so
    // that case is accepted too.
    EXPECT_TRUE(c.b->hasFocus() || QApplication::focusWidget() == nullptr);
    // The key and the button must both end in btnSaveClick; the counter going from 1 to 2 shows
    // one call for each.
    QTest::keyClick(&c, Qt::Key_F5);
    EXPECT_EQ(c.saves, 1);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("boom")); // shown by the error handler, in lower case
    EXPECT_TRUE(c.isVisible());
    QTest::mouseClick(c.btnSave, Qt::LeftButton);
    EXPECT_EQ(c.saves, 2);
    QTest::keyClick(&c, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
}

} // namespace
