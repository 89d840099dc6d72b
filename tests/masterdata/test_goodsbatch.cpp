// The goods batch tools: short code, minimum stock, price levels, the class
// move with its four key shifts and its refusals, and the batch delete.
#include "core/classtree.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "fixture.h"
#include "masterdata/goodsbatch.h"

#include <functional>
#include <limits>

using namespace velko;

namespace {

// Helpers seed goods and classes by plain SQL or through the class functions, and read results
// back with v(), so each check looks at what the database holds and not at what a call reports.
// The base SetUp() has to run first, because loadXtcs() comes after it and works on the books it
// prepares.
class GoodsBatchTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        loadXtcs();
    }
    // The name is built as 商品 plus the code, so goods "P2" is named 商品P2, which is the text the
    // refusal messages are matched against. The purchase price is fixed at 4, and gc_cid stays 2
    // whatever class code is passed.
    static void goods(const QString& sn, const QString& gcSn, double sj = 10)
    {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sj,g_jj,g_kc,g_zhxs,g_jy,dw_name,gc_sn,gc_cid) "
                               "values (?,?,'',?,4,0,1,0,'个',?,2)"),
                {sn, QStringLiteral("商品") + sn, sj, gcSn});
    }
    static QString v(const QString& sql, const SqlParams& p = {}) { return getSqlValue(sql, p); }
    // The tree as shown (each class under its parent, siblings by key): "A(所有类别)".
    static QStringList tree()
    {
        const QVector<GoodsClass> all = loadGoodsClasses();
        QStringList out;
        // A named std::function is needed because the lambda calls itself; a lambda declared with
        // auto could not capture itself here. The walk is depth first, so a class is followed by
        // its whole branch before its next sibling, and siblings keep the order in which
        // loadGoodsClasses() returns them.
        std::function<void(int, const QString&)> walk = [&](int pid, const QString& parent) {
            for (const GoodsClass& c : all)
                if (c.pid == pid) {
                    out << c.name + QLatin1Char('(') + parent + QLatin1Char(')');
                    walk(c.key, c.name);
                }
        };
        // Parent 0 is above the root, so the root itself is listed first with an empty parent, as
        // "所有类别()".
        walk(0, QString());
        return out;
    }
    // Root: 默认类别(2), A(3) with A1(4), B(5), C(6), built through the class tree's own rules.
    static void buildTree()
    {
        auto make = [](int parent, const QString& name) {
            const int k = createGoodsClass(parent);
            renameGoodsClass(k, name);
            return k;
        };
        const int a = make(1, QStringLiteral("A"));
        make(a, QStringLiteral("A1"));
        make(1, QStringLiteral("B"));
        make(1, QStringLiteral("C"));
    }
    // Gives 0 when no class has the name, which is no class's key. The lookup goes by name because
    // a move changes keys and codes while names stay put.
    static int key(const QString& name)
    {
        for (const GoodsClass& c : loadGoodsClasses())
            if (c.name == name)
                return c.key;
        return 0;
    }
    static QString sn(const QString& name)
    {
        return v(QStringLiteral("select gc_sn from jxc_goodsclass where gc_name=?"), {name});
    }
};

TEST_F(GoodsBatchTest, ShortCodeMinimumStockAndPriceLevels)
{
    goods(QStringLiteral("G1"), QStringLiteral("1000"), 10);
    goods(QStringLiteral("G2"), QStringLiteral("1000"), 20);
    goods(QStringLiteral("G3"), QStringLiteral("1001"), 30);
    // The short code and minimum stock calls take the row id, not the goods code.
    const QString id1 = v(QStringLiteral("select id from jxc_goods where g_sn='G1'"));
    const QString id2 = v(QStringLiteral("select id from jxc_goods where g_sn='G2'"));
    setGoodsShortCode(id1, QStringLiteral(" ab'c "));
    // The blanks around the text are dropped, the letters become upper case and the ASCII
    // apostrophe is replaced by a typographic quote, so " ab'c " ends as AB‘C.
    EXPECT_EQ(v(QStringLiteral("select g_jm from jxc_goods where id=?"), {id1}), QStringLiteral("AB‘C"));

    m_prompt.answerNo();
    // A declined question returns -1, which keeps it apart from a count of changed goods.
    EXPECT_EQ(setGoodsMinimumStock({id1, id2}, 5), -1);
    m_prompt.answerYes();
    EXPECT_EQ(setGoodsMinimumStock({id1, id2}, 7.5), 2);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("成功修改：2  个商品信息。"));
    // The minimum stock is kept as a whole number: 7.5 is stored as 8.
    EXPECT_EQ(v(QStringLiteral("select g_zdkc from jxc_goods where id=?"), {id2}), QStringLiteral("8"));

    // 五级批发价 = 预设售价 x 0.8 for the current class only.
    setGoodsPriceLevel(QStringLiteral("g_sj5"), QStringLiteral("g_sj"), 0.8, QStringLiteral("1000"));
    EXPECT_EQ(v(QStringLiteral("select g_sj5 from jxc_goods where g_sn='G2'")), QStringLiteral("16"));
    EXPECT_EQ(v(QStringLiteral("select g_sj5 from jxc_goods where g_sn='G3'")), QString()); // another class: untouched
    // An empty class code means all goods, so G3 in class 1001 is priced too: 4 x 1.5 = 6.
    setGoodsPriceLevel(QStringLiteral("g_lsj"), QStringLiteral("g_jj"), 1.5, QString());
    EXPECT_EQ(v(QStringLiteral("select g_lsj from jxc_goods where g_sn='G3'")), QStringLiteral("6"));
    // A target that is not a price column raises DbError; it does not come back as an ordinary
    // refusal with a message.
    EXPECT_THROW(setGoodsPriceLevel(QStringLiteral("g_name"), QStringLiteral("g_sj"), 1, {}), DbError);
}

// A price level whose products leave ±99,999,999,999.99 (a large price
// times a large factor, a price stored beyond the bound) or a factor that
// is no number is refused whole, naming the first goods; nothing is written.
TEST_F(GoodsBatchTest, PriceLevelBeyondTheBoundIsRefusedWhole)
{
    const QString rangeRefusal =
        QStringLiteral("数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！");
    auto beyond = [](const char* name) {
        return QStringLiteral("商品‘") + QString::fromUtf8(name) +
               QStringLiteral("’定义后的价格超出范围（-99,999,999,999.99到99,999,999,999.99），请修改倍数！");
    };
    // The goods are laid out so that the first offender differs by class and factor. In class 1000
    // a factor of 1e6 leaves P1 at 1e7 but takes P2 to 2e11, beyond the bound, and P2 is named
    // ahead of P4, which is beyond it as well.
    goods(QStringLiteral("P1"), QStringLiteral("1000"), 10);
    goods(QStringLiteral("P2"), QStringLiteral("1000"), 200000);
    goods(QStringLiteral("P3"), QStringLiteral("1001"), 300000);
    goods(QStringLiteral("P4"), QStringLiteral("1000"), -400000);
    // With 400000 over all goods P2 reaches only 8e10 and P3, at 1.2e11, is the first beyond. With
    // 300000 in class 1000 P2 gives 6e10 and P4 gives -1.2e11, so the lower bound is hit alone.
    const struct {
        const char* what;
        const char* source;
        double factor;
        const char* classSn;
        QString message;
    } cases[] = {
        {"the class's large price", "g_sj", 1e6, "1000", beyond("商品P2")},
        {"all goods, the first beyond", "g_sj", 400000, "", beyond("商品P3")},
        {"a negative price", "g_sj", 300000, "1000", beyond("商品P4")},
        {"a purchase price doubled", "g_jj", 2, "1001", beyond("商品P3")},
        {"a price stored beyond, as it is", "g_scjj", 1, "1000", beyond("商品P1")},
        {"a factor of NaN", "g_sj", std::numeric_limits<double>::quiet_NaN(), "1000", rangeRefusal},
        {"an infinite factor", "g_sj", std::numeric_limits<double>::infinity(), "", rangeRefusal},
    };
    // Doubling this gives 1.2e11, while the stored 6e10 is itself within the bound; the g_scjj of
    // P1 below is beyond it even at a factor of 1.
    execSql(QStringLiteral("update jxc_goods set g_jj=60000000000 where g_sn='P3'"));
    execSql(QStringLiteral("update jxc_goods set g_scjj=1e12 where g_sn='P1'"));
    const auto before = test::booksSnapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        EXPECT_FALSE(setGoodsPriceLevel(QStringLiteral("g_sj1"), QLatin1String(c.source), c.factor,
                                        QLatin1String(c.classSn)));
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    // One comparison after all cases is enough, since any write by any of them, including to goods
    // ahead of the one named, would still show here.
    EXPECT_EQ(test::booksSnapshot(), before);
    // Up to the bound the level is written.
    m_prompt.clear();
    // 300000 x 333333.333333 is about 99,999,999,999.9, just inside the bound.
    EXPECT_TRUE(setGoodsPriceLevel(QStringLiteral("g_sj1"), QStringLiteral("g_sj"), 333333.333333, QStringLiteral("1001")));
    EXPECT_TRUE(m_prompt.records().empty());
    EXPECT_NEAR(getSqlNumber(QStringLiteral("select g_sj1 from jxc_goods where g_sn='P3'")), 99999999999.9, 1);
    // The 1e12 was planted by this test, so it is taken out before the books are scanned for
    // figures out of range.
    execSql(QStringLiteral("update jxc_goods set g_scjj=0 where g_sn='P1'"));
    EXPECT_EQ(test::numbersOutOfRange(), QStringList());
}

TEST_F(GoodsBatchTest, ClassMoveFourKeyShifts)
{
    struct Case {
        const char* moved;
        const char* target;
        ClassPlacement placement;
        QStringList order; // names in key order afterwards, with their parents
    };
    const QString root = QStringLiteral("所有类别()");
    // Before each move the keys are root 1, 默认类别 2, A 3, A1 4, B 5 and C 6. Moving A after C is
    // therefore 3 < 6, and moving C after 默认类别 is 6 >= 2, which need shifts in opposite
    // directions. In the last case C takes A1's parent as well as its place, hence "C(A)".
    const Case cases[] = {
        // 同级下一行, moved before the target (sk < tk).
        {"A", "C", ClassPlacement::After,
         {root, "默认类别(所有类别)", "B(所有类别)", "C(所有类别)", "A(所有类别)", "A1(A)"}},
        // 同级下一行, moved after the target (sk >= tk).
        {"C", "默认类别", ClassPlacement::After,
         {root, "默认类别(所有类别)", "C(所有类别)", "A(所有类别)", "A1(A)", "B(所有类别)"}},
        // 同级上一行, sk < tk.
        {"A", "C", ClassPlacement::Before,
         {root, "默认类别(所有类别)", "B(所有类别)", "A(所有类别)", "A1(A)", "C(所有类别)"}},
        // 同级上一行, sk >= tk, and a class of another parent: A1 goes before B under the root.
        {"C", "A1", ClassPlacement::Before,
         {root, "默认类别(所有类别)", "A(所有类别)", "C(A)", "A1(A)", "B(所有类别)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moved) + " -> " + c.target);
        // Only the root and 默认类别 are kept, so every case starts from the same keys and does not
        // inherit the previous move.
        execSql(QStringLiteral("delete from jxc_goodsclass where gc_key>2"));
        buildTree();
        const QString movedSn = sn(QString::fromUtf8(c.moved));
        // The goods is filed under the code the class has before the move; the code is looked up
        // afresh afterwards, as the move may have changed it.
        goods(QStringLiteral("M1"), movedSn);
        ASSERT_TRUE(moveGoodsClass(key(QString::fromUtf8(c.moved)), key(QString::fromUtf8(c.target)), c.placement));
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("类别移动成功！"));
        EXPECT_EQ(tree(), c.order);
        // Keys stay one per class, and the goods follow their class's new code.
        EXPECT_EQ(v(QStringLiteral("select count(distinct gc_key) from jxc_goodsclass")),
                  v(QStringLiteral("select count(*) from jxc_goodsclass")));
        EXPECT_EQ(v(QStringLiteral("select gc_sn from jxc_goods where g_sn='M1'")), sn(QString::fromUtf8(c.moved)));
        EXPECT_EQ(v(QStringLiteral("select count(*) from jxc_goodsclass where gc_key<0 or gc_pid<0")), QStringLiteral("0"));
        // The next case inserts M1 again.
        execSql(QStringLiteral("delete from jxc_goods where g_sn='M1'"));
    }
}

TEST_F(GoodsBatchTest, ClassMoveBelowRecodesTheBranch)
{
    buildTree();
    // X1 sits in the child and not in the moved class, so the check below covers goods deeper in
    // the branch.
    goods(QStringLiteral("X1"), sn(QStringLiteral("A1")));
    ASSERT_TRUE(moveGoodsClass(key(QStringLiteral("A")), key(QStringLiteral("B")), ClassPlacement::Below));
    const QString b = sn(QStringLiteral("B"));
    // The first child's code is its parent's code plus 100. A becomes B's first child, and A1,
    // still the first child of A, gets a second 100 behind that.
    EXPECT_EQ(sn(QStringLiteral("A")), b + QStringLiteral("100"));
    EXPECT_EQ(sn(QStringLiteral("A1")), b + QStringLiteral("100100"));
    EXPECT_EQ(v(QStringLiteral("select gc_sn from jxc_goods where g_sn='X1'")), b + QStringLiteral("100100"));
}

TEST_F(GoodsBatchTest, ClassMoveRefusalsWriteNothing)
{
    buildTree();
    const QStringList before = tree();
    struct Case {
        const char* moved;
        const char* target;
        ClassPlacement placement;
        QString message;
    };
    // The root has no siblings, so nothing can be placed after it. A1 lies inside A's own branch,
    // and the move is refused for Below and Before alike, since either would put A beneath itself.
    const Case cases[] = {
        {"A", "A", ClassPlacement::Below, QStringLiteral("移动的类别不能与目标类别相同，请选择其他类别！")},
        {"B", "所有类别", ClassPlacement::After, QStringLiteral("当前类别是最高级类别，不能出现同级别的类别！")},
        {"A", "A1", ClassPlacement::Below, QStringLiteral("不能把类别移动到它自己的下级类别中，请选择其他类别！")},
        {"A", "A1", ClassPlacement::Before, QStringLiteral("不能把类别移动到它自己的下级类别中，请选择其他类别！")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(moveGoodsClass(key(QString::fromUtf8(c.moved)), key(QString::fromUtf8(c.target)), c.placement));
        EXPECT_EQ(m_prompt.lastText(), c.message);
        EXPECT_EQ(tree(), before);
    }
    // Too deep: a target of 10 characters and a branch holding a code longer than 5.
    execSql(QStringLiteral("update jxc_goodsclass set gc_sn='1234567890' where gc_name='B'"));
    EXPECT_FALSE(moveGoodsClass(key(QStringLiteral("A")), key(QStringLiteral("B")), ClassPlacement::Below));
    // The message names A1, the class whose code would grow too long, and not A, the class being
    // moved.
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("类别‘A1’ 层数移动之后超过底层，不能移动到下级类别！"));
}

TEST_F(GoodsBatchTest, BatchDeleteExplainsWhatStays)
{
    goods(QStringLiteral("D1"), QStringLiteral("1000"));
    goods(QStringLiteral("D2"), QStringLiteral("1000"));
    // A sale line is what keeps D2. D1 has an opening record and a stock row, both with quantity
    // 0, and these do not count as business: they go together with the goods.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn) values ('XS26063010001','D2')"));
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,g_sn,ck_sn,gl_sl) values ('qc','D1','100001',0)"));
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('D1','100001',0)"));
    QStringList lines;
    m_prompt.answerYes();
    // The result counts only the goods deleted, 1 of 3; each goods that stays adds one line with
    // its reason, in the order the codes were given.
    EXPECT_EQ(deleteGoodsBatch({QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("00000000")}, lines), 1);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("成功删除：1  个商品信息。"));
    // The lines are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("商品编号：D2 商品名称：商品D2  已发生过业务，单据号：XS26063010001 不能删除！"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  为系统内置商品，不能删除！")));
    EXPECT_EQ(v(QStringLiteral("select count(*) from jxc_goodslist where g_sn='D1'")), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("select count(*) from jxc_kcsp where g_sn='D1'")), QStringLiteral("0"));
    EXPECT_EQ(v(QStringLiteral("select count(*) from jxc_goods where g_sn='D2'")), QStringLiteral("1"));
}

} // namespace
