/*
 * Checks the functions that fill combo boxes from tables by comparing the rows they leave, as
 * texts and as codes, with fixed lists. Each test starts from the books' own rows plus two added
 * warehouses, then refills one combo several times, so an expected list also shows that nothing of
 * the previous fill remains. Most tests work on a ListCombo; the last repeats the main points on a
 * real QComboBox. Employee lists also depend on global settings, which must be set before the fill
 * call.
 */
#include "core/combo.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"

#include "fixture.h"

#include <QComboBox>

using namespace velko;
using velko::test::BooksTest;

namespace {

class ComboTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        // These join 主仓库 (100001), already in the books, so an unfiltered warehouse fill gives
        // three rows before any extra item.
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values "
                               "('100002','二号库','100002,'),('100003','三号库','100003,')"));
    }
    // Keeps row order, so one comparison checks which rows are present, their order and the codes
    // of extra items.
    static QStringList codes(const ComboTarget& c)
    {
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemCode(i);
        return out;
    }
    // Together with employee 100001 from the books, these cover the filter cases: 王五 has both
    // flags but is disabled, so no list may show him, and 赵六 has warehouse -1, which counts as
    // every warehouse.
    void addUsers()
    {
        // u_sn, name, purchasing, sales, disabled, warehouse
        execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_cg,u_xs,u_jy,ck_sn) values "
                               "('100002','张三',1,0,0,'100002'),('100003','李四',0,1,0,'100003'),"
                               "('100004','王五',1,1,1,'-1'),('100005','赵六',0,1,0,'-1')"));
    }
    // New and empty for each test, but carried from one fill to the next within a test.
    ListCombo m_combo;
};

} // namespace

TEST_F(ComboTest, CodeFillersAndTheirExtraItems)
{
    fillComCode(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                QStringLiteral("id"), QStringLiteral("所有仓库"));
    EXPECT_EQ(m_combo.texts(), (QStringList{"所有仓库", "主仓库", "二号库", "三号库"}));
    EXPECT_EQ(codes(m_combo), (QStringList{"-1", "100001", "100002", "100003"}));

    // Refilling clears first; a descending order works as a list of names.
    fillComCode(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                QStringLiteral("ck_sn desc"));
    EXPECT_EQ(codes(m_combo), (QStringList{"100003", "100002", "100001"}));

    // The pattern matches only 二号库, whose ck_asn is '100002,'. The extra item goes below the
    // matches here, so it is row 1.
    fillComCodeWhere(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                     QStringLiteral("id"), SqlWhere::like(QStringLiteral("ck_asn"), QStringLiteral("%100002%")),
                     QStringLiteral("新增仓库"));
    EXPECT_EQ(m_combo.texts(), (QStringList{"二号库", "新增仓库"}));
    EXPECT_EQ(getComCode(m_combo, 1), "-1");
    // Without a where clause there is no last item.
    fillComCodeWhere(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                     QStringLiteral("id"), {}, QStringLiteral("新增仓库"));
    EXPECT_EQ(m_combo.count(), 3);

    // This variant puts its extra item on top. The condition drops 主仓库, leaving two warehouses
    // under 全部.
    fillComCodeWhereFirst(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                          QStringLiteral("id"), SqlWhere().andNe(QStringLiteral("ck_sn"), QStringLiteral("100001")),
                          QStringLiteral("全部"));
    EXPECT_EQ(m_combo.texts(), (QStringList{"全部", "二号库", "三号库"}));

    fillStdComCode(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                   QStringLiteral("id"));
    EXPECT_EQ(getStdComCode(m_combo, 2), "100003");
}

TEST_F(ComboTest, WarehouseComboAddsOnlyTheAllWarehousesItem)
{
    // Only the text 所有仓库 adds a row: 3 + 1 = 4, while 全部 and a null string leave 3. The first pair
    // names its type because the bare braces after it give the compiler nothing to deduce from.
    for (const auto& [first, want] : {std::pair{QStringLiteral("所有仓库"), 4}, {QStringLiteral("全部"), 3}, {QString(), 3}}) {
        fillComCk(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                  QStringLiteral("id"), {}, first);
        EXPECT_EQ(m_combo.count(), want) << first.toStdString();
    }
    // The last pass of the loop left no extra item, so the combo is filled again before its code
    // is read.
    fillComCk(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
              QStringLiteral("id"), {}, QStringLiteral("所有仓库"));
    EXPECT_EQ(getComCode(m_combo, 0), "-1");
}

TEST_F(ComboTest, TextFillersOrderTheirExtraItems)
{
    fillComText(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("id"),
                QStringLiteral("1"), QStringLiteral("其他"));
    EXPECT_EQ(m_combo.texts(), (QStringList{"其他", "", "主仓库", "二号库", "三号库"}));
    EXPECT_THROW(getComCode(m_combo, 2), DbError); // text items carry no code
    // Same arguments as before, but the blank row now comes before 其他.
    fillStdComText(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("id"),
                   QStringLiteral("1"), QStringLiteral("其他"));
    EXPECT_EQ(m_combo.texts(), (QStringList{"", "其他", "主仓库", "二号库", "三号库"}));
    fillStdComText(m_combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("id"));
    EXPECT_EQ(m_combo.count(), 3);
}

TEST_F(ComboTest, SettlementCombo)
{
    fillComJsfs(m_combo, QStringLiteral("cg"));
    EXPECT_EQ(m_combo.texts(), (QStringList{"按实付款结算", "余款记入应付帐"}));
    fillComJsfs(m_combo, QStringLiteral("xs"));
    EXPECT_EQ(m_combo.texts(), (QStringList{"按实付款结算", "余款记入应收帐"}));
    EXPECT_EQ(codes(m_combo), (QStringList{"1", "2"}));
    // One row after a two-row fill: an argument other than cg or xs gets a shorter list.
    fillComJsfs(m_combo, QStringLiteral("kc"));
    EXPECT_EQ(m_combo.count(), 1);
}

TEST_F(ComboTest, IndexOutsideTheListIsAnError)
{
    // Two rows make 0 and 1 the valid indexes, so -1 and 2 test the nearest value outside each
    // end.
    fillComJsfs(m_combo, QStringLiteral("cg"));
    EXPECT_THROW(getComCode(m_combo, -1), std::out_of_range);
    EXPECT_THROW(getComCode(m_combo, 2), std::out_of_range);
    EXPECT_THROW(getComCode(m_combo), std::out_of_range); // nothing selected
    // Without an index the selected row is used; row 1 holds code 2, so row number and code can't
    // be confused.
    m_combo.setCurrentIndex(1);
    EXPECT_EQ(getComCode(m_combo), "2");
}

TEST_F(ComboTest, EmployeeCombo)
{
    addUsers();
    fillComUser(m_combo, {}, QStringLiteral("所有员工"));
    EXPECT_EQ(codes(m_combo), (QStringList{"-1", "100001", "100002", "100003", "100005"}));
    // The column name acts as a filter on its flag. 100004 has the flag too but stays out as
    // disabled.
    fillComUser(m_combo, QStringLiteral("u_cg"));
    EXPECT_EQ(codes(m_combo), (QStringList{"100001", "100002"}));
    EXPECT_EQ(m_combo.itemText(1), QStringLiteral("张三"));

    // Bound to warehouses: employees of all warehouses or of the operator's; no "all" item.
    gCsShtc = QStringLiteral("True");
    // 李四 belongs to the operator's warehouse 100003 and 赵六 to all, so both stay; the binding shows
    // here in the missing -1 row.
    gOperatorSn = QStringLiteral("100003");
    gRoleSn = QStringLiteral("100002");
    fillComUser(m_combo, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
    EXPECT_EQ(codes(m_combo), (QStringList{"100001", "100003", "100005"}));
    // The administrator role is not bound.
    gRoleSn = QStringLiteral("100001");
    fillComUser(m_combo, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
    EXPECT_EQ(codes(m_combo), (QStringList{"-1", "100001", "100003", "100005"}));
    // An expression in place of a column name raises DbError.
    EXPECT_THROW(fillComUser(m_combo, QStringLiteral("u_xs<>0 or 1")), DbError);
}

TEST_F(ComboTest, SalesmenOfTheCustomerComeFirst)
{
    addUsers();
    execSql(QStringLiteral("update jxc_khxx set kh_usn='100005,' where kh_sn='100001'"));
    gKhSn = QStringLiteral("100001");
    // 100005 is on the customer's list, so it precedes the lower codes 100001 and 100003; the
    // extra item stays last.
    fillComYwy(m_combo, QStringLiteral("u_name"), QStringLiteral("u_sn"), QStringLiteral("新增业务员"));
    EXPECT_EQ(codes(m_combo), (QStringList{"100005", "100001", "100003", "-1"}));
    EXPECT_EQ(m_combo.currentIndex(), 0);
    // A customer without a list: every salesman, by code.
    gKhSn = QStringLiteral("999999");
    fillComYwy(m_combo);
    EXPECT_EQ(codes(m_combo), (QStringList{"100001", "100003", "100005"}));
    // Bound to warehouse 100002: 李四 (warehouse 100003) drops out.
    gKhSn = QStringLiteral("100001");
    // "1" switches the binding on just as "True" does in the employee test.
    gCsShtc = QStringLiteral("1");
    gOperatorSn = QStringLiteral("100002");
    gRoleSn = QStringLiteral("100002");
    fillComYwy(m_combo);
    EXPECT_EQ(codes(m_combo), (QStringList{"100005", "100001"}));
}

TEST_F(ComboTest, AccountSetCombo)
{
    openZtDatabase();
    execSqlOn(ztDb(), QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_dbname) values "
                                     "('100002','分店',1,0,'jxc_100002.mdb'),('100003','停用',0,1,'jxc_100003.mdb')"));
    // Takes the default mark from the first set, leaving 100002 as the only default; it must then
    // sort ahead of the lower code. 停用 is forbidden and doesn't appear.
    execSqlOn(ztDb(), QStringLiteral("update jxc_xtzt set zt_default=0 where zt_sn='100001'"));
    fillComZt(m_combo, QStringLiteral("jxc_xtzt"), QStringLiteral("zt_name"), QStringLiteral("zt_dbname"),
              QStringLiteral("id"));
    EXPECT_EQ(codes(m_combo), (QStringList{"jxc_100002.mdb", "jxc.mdb"})); // the default first
}

TEST_F(ComboTest, QComboBoxThroughTheAdapter)
{
    QComboBox box;
    fillComCk(&box, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
              QStringLiteral("id"), {}, QStringLiteral("所有仓库"));
    // Stops the test here if rows are missing, since the checks below read fixed rows.
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.currentIndex(), -1); // nothing chosen until the caller chooses
    EXPECT_THROW(getComCode(&box), std::out_of_range);
    EXPECT_EQ(box.itemText(2), QStringLiteral("二号库"));
    box.setCurrentIndex(2);
    EXPECT_EQ(getComCode(&box, box.currentIndex()), "100002");
    EXPECT_EQ(getComCode(&box), "100002");
    // Row 4 equals the count, one past the last row.
    EXPECT_THROW(getComCode(&box, 4), std::out_of_range);
    fillComText(&box, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("id"));
    EXPECT_EQ(box.count(), 3);
    // Row 0 exists but is a text item, so the error is DbError and not out_of_range.
    EXPECT_THROW(getComCode(&box, 0), DbError);
}
