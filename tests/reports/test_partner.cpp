// The statements of the partner reports over ledger rows of every partner
// kind: which kinds and partners each window lists (a customer, a supplier
// and a department of one code told apart), the worked sale and return, the
// margin over the total with tax, the summaries' grouping, the class and
// binding rules, the document query and the requisition query.
#include "partnerfixture.h"

#include "posting/postdoc.h"

using namespace velko;
using namespace velko::test;
using namespace velko::reports;

namespace {

// Lies inside the period of the march queries. Tests append the time, which is what sets the order
// of documents within the day.
const QString kDay = QStringLiteral("2026-03-10");

// Works on the statements alone, and the document and requisition fixtures build on it. Class
// 100101 is a child of 1001 through the parent id 10; G1 sits in the parent and G2 in the child,
// so a class filter shows by the goods it returns whether it includes subclasses.
class PartnerSqlTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addClass(10, "1001", "五金");
        addClass(11, "100101", "螺丝", 10);
        addGoods("G1");
        addGoods("G2");
        putInClass("G1", "1001");
        putInClass("G2", "100101");
    }
    // An empty partner means no partner filter. A bare code means a customer or supplier, and the
    // same code with a leading d means the department.
    static PartnerQuery march(const QString& partner = {})
    {
        PartnerQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.partner = partner;
        return q;
    }
    // One row of every kind, all of partner code 100001: customer, supplier
    // and department share it.
    static void everyKind()
    {
        // Returns carry a negative sign in quantity, amount, cost and profit alike. A sale is 2 at
        // 5, making 10, with cost 8 and profit 2; its return is -2, -10, -8 and -2.
        const struct {
            const char *flag, *djh, *name;
            double sign;
        } rows[] = {{"xs", "XS1", "普通客户", 1}, {"xt", "XT1", "普通客户", -1}, {"ly", "LY1", "默认部门", 1},
                    {"lt", "LT1", "默认部门", -1}, {"cj", "CJ1", "普通供货商", 1}, {"ct", "CT1", "普通供货商", -1},
                    {"sc", "SC1", "默认部门", 1}, {"st", "ST1", "默认部门", -1}};
        for (const auto& r : rows)
            ledgerLine({r.flag, r.djh, kDay + " 09:00", "G1", "100001", QString::fromUtf8(r.name), r.sign * 2, 5,
                        r.sign * 10, 0, r.sign * 8, r.sign * 2});
    }
    // Sorted, so a test using it says which documents are listed and not in what order. Duplicates
    // are kept, so a join that doubled a row would make the comparison fail.
    static QStringList numbers(const BoundStmt& b, const char* field = "gl_djh")
    {
        DataSet ds;
        openStmt(ds, b);
        QStringList n = column(ds, field);
        n.sort();
        return n;
    }
};

TEST_F(PartnerSqlTest, PickerListsTheEnabledPartnersThenTheDepartmentsUnderD)
{
    // The customer and the department added here share the code 100002 on purpose: only the d in
    // front tells their two lines apart in the picker. The customer with kh_forbid set must be
    // missing.
    addCustomer("100002", "乙客户");
    addCustomer("100003", "停用客户");
    execSql("update jxc_khxx set kh_forbid=1 where kh_sn='100003'");
    execSql("insert into jxc_dept (de_sn,de_name) values ('100002','车间')");
    DataSet ds;
    ds.open(partnerListSql(PartnerSide::Customer, true));
    EXPECT_EQ(column(ds, "kh_sn"), QStringList({"100001", "100002", "d100001", "d100002"}));
    EXPECT_EQ(ds.textAt(3, "kh_name"), "车间");
    // With the second argument false the departments are left out and the partners stay as they
    // were.
    ds.open(partnerListSql(PartnerSide::Customer, false));
    EXPECT_EQ(column(ds, "kh_sn"), QStringList({"100001", "100002"}));
    ds.open(partnerListSql(PartnerSide::Supplier, true));
    EXPECT_EQ(column(ds, "ghs_sn"), QStringList({"100001", "d100001", "d100002"}));
}

TEST_F(PartnerSqlTest, EachWindowListsItsKindsAndTellsPartnerFromDepartment)
{
    everyKind();
    // The builders differ in their parameters, so each is wrapped to take just the query. The
    // three lists are the numbers expected without a partner, for 100001 and for d100001.
    struct Case {
        const char* window;
        std::function<BoundStmt(const PartnerQuery&)> sql;
        QStringList all, partner, department;
    };
    const std::vector<Case> cases = {
        {"发货成本", fhcbDetailSql, {"LY1", "XS1"}, {"XS1"}, {"LY1"}},
        {"发货对帐单", [](const PartnerQuery& q) { return dzdSql(q, false); }, {"LT1", "LY1", "XS1", "XT1"},
         {"XS1", "XT1"}, {"LT1", "LY1"}},
        {"收货对帐单", [](const PartnerQuery& q) { return dzdSql(q, true); }, {"CJ1", "CT1", "SC1", "ST1"},
         {"CJ1", "CT1"}, {"SC1", "ST1"}},
        // Customers only: a "d" code is no customer's.
        {"销售毛利", xsmlDetailSql, {"XS1", "XT1"}, {"XS1", "XT1"}, {}},
        {"入库统计", [](const PartnerQuery& q) { return tjSql(TjKind::Rk, q); }, {"CJ1", "SC1"}, {"CJ1"}, {"SC1"}},
        {"退货统计", [](const PartnerQuery& q) { return tjSql(TjKind::Rkth, q); }, {"CT1", "ST1"}, {"CT1"}, {"ST1"}},
        {"出库统计", [](const PartnerQuery& q) { return tjSql(TjKind::Ck, q); }, {"LY1", "XS1"}, {"XS1"}, {"LY1"}},
        {"退库统计", [](const PartnerQuery& q) { return tjSql(TjKind::Cktk, q); }, {"LT1", "XT1"}, {"XT1"}, {"LT1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // The same three queries go to every window. Since all the rows share the code 100001, a
        // statement that compared the code without looking at the kind would return the
        // department's documents for the customer and fail.
        EXPECT_EQ(numbers(c.sql(march())), c.all);
        EXPECT_EQ(numbers(c.sql(march("100001"))), c.partner);
        EXPECT_EQ(numbers(c.sql(march("d100001"))), c.department);
    }
}

TEST_F(PartnerSqlTest, SaleAndReturnGiveTheNetStatementAndProfit)
{
    // Received at 6, sold 10 at 9, 2 of them back.
    Head cj;
    // The goods are received before they are sold, and the copied heads get later hours: 08:00,
    // 09:00 and 10:00. The hours also decide the latest-first order checked below.
    cj.djh = "CJ9";
    cj.date = kDay + " 08:00";
    writeCgjh(cj, {{"G1", 10, 6}});
    postCgjh(cj.djh);
    Head xs = cj;
    xs.djh = "XS9";
    xs.date = kDay + " 09:00";
    writeSpxs(xs, {{"G1", 10, 9, 6}});
    postSpxs(xs.djh);
    Head xt = cj;
    xt.djh = "XT9";
    xt.date = kDay + " 10:00";
    writeXsth(xt, {{"G1", 2, 9, 6}});
    postXsth(xt.djh);

    DataSet st;
    openStmt(st, dzdSql(march("100001"), false));
    ASSERT_EQ(column(st, "gl_djh"), QStringList({"XT9", "XS9"})); // latest first
    // The return is stored negative, so plain adding gives the net statement: 10 - 2 = 8 pieces
    // and 90 - 18 = 72.
    double qty = 0, total = 0;
    for (int r = 0; r < st.rowCount(); ++r) {
        qty += st.numberAt(r, "gl_sl");
        total += st.numberAt(r, "gl_zje");
    }
    EXPECT_NEAR(st.numberAt(0, "gl_sl"), -2, 1e-9);
    EXPECT_NEAR(st.numberAt(0, "gl_zje"), -18, 1e-9);
    EXPECT_NEAR(qty, 8, 1e-9);
    EXPECT_NEAR(total, 72, 1e-9);

    DataSet sum;
    // Cost 60 - 12 = 48, profit 72 - 48 = 24, margin 24 * 100 / 72, about 33.33. Sale and return
    // fall into one summary row because they share goods and customer.
    openStmt(sum, xsmlSummarySql(march()));
    ASSERT_EQ(sum.rowCount(), 1);
    EXPECT_NEAR(sum.numberAt(0, "zsl"), 8, 1e-9);
    EXPECT_NEAR(sum.numberAt(0, "zje"), 72, 1e-9);
    EXPECT_NEAR(sum.numberAt(0, "glzcb"), 48, 1e-9);
    EXPECT_NEAR(sum.numberAt(0, "zlr"), 24, 1e-9);
    EXPECT_NEAR(sum.numberAt(0, "lrl"), 24 * 100.0 / 72, 1e-6);

    // The return line keeps the margin of the sale.
    DataSet lines;
    openStmt(lines, xsmlDetailSql(march()));
    ASSERT_EQ(lines.rowCount(), 2);
    // The return has profit -6 on a total of -18. The two signs cancel, so its margin is the 33.33
    // of the sale and not a negative one.
    EXPECT_NEAR(lines.numberAt(0, "lrl"), lines.numberAt(1, "lrl"), 1e-9);
    EXPECT_NEAR(lines.numberAt(0, "xslr"), -6, 1e-9);
}

// The profit is measured before tax, the margin divides it by the total with tax.
TEST_F(PartnerSqlTest, MarginIsTheProfitOverTheTotalWithTax)
{
    // XS1 sells for 100 with 13 tax at cost 80: the profit is 20 and the margin 20 * 100 / 113.
    // XS2 has a total of zero, where the margin must be 0 instead of a division by zero. XS3 sells
    // below cost, so its margin is negative: -10 over 50 gives -20.
    struct Case {
        const char* djh;
        double je, taxje, zcb, profit, margin;
    } cases[] = {{"XS1", 100, 13, 80, 20, 20 * 100.0 / 113}, {"XS2", 0, 0, 5, -5, 0}, {"XS3", 50, 0, 60, -10, -20}};
    for (const Case& c : cases)
        ledgerLine({"xs", c.djh, kDay + " 09:00", "G1", "100001", "普通客户", 1, c.je, c.je, c.taxje, c.zcb,
                    c.je - c.zcb});
    DataSet d;
    openStmt(d, xsmlDetailSql(march()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.djh);
        ASSERT_TRUE(d.locate("gl_djh", c.djh));
        EXPECT_NEAR(d.number("xslr"), c.profit, 1e-9);
        EXPECT_NEAR(d.number("lrl"), c.margin, 1e-9);
    }
    ASSERT_TRUE(d.locate("gl_djh", "XS1"));
    EXPECT_EQ(QString::number(d.number("lrl"), 'f', 2), "17.70");
    // The sum: profit 20 - 5 - 10 over the totals 113 + 0 + 50.
    DataSet s;
    // The margin is taken from the summed profit and the summed total, 5 * 100 / 163, about 3.07.
    // Averaging the three line margins would give about -0.77.
    openStmt(s, xsmlSummarySql(march()));
    ASSERT_EQ(s.rowCount(), 1);
    EXPECT_NEAR(s.numberAt(0, "zlr"), 5, 1e-9);
    EXPECT_NEAR(s.numberAt(0, "zje"), 163, 1e-9);
    EXPECT_NEAR(s.numberAt(0, "lrl"), 5 * 100.0 / 163, 1e-9);
}

// Summed per goods and partner name: two customers of one name share a row.
TEST_F(PartnerSqlTest, ShipmentCostSumsPerGoodsAndPartnerName)
{
    addCustomer("100002", "普通客户"); // a second customer of the same name
    ledgerLine({"xs", "XS1", kDay + " 09:00", "G1", "100001", "普通客户", 1, 9, 9, 0, 6, 3});
    ledgerLine({"xs", "XS2", kDay + " 09:00", "G1", "100002", "普通客户", 2, 9, 18, 0, 12, 6});
    ledgerLine({"xs", "XS3", kDay + " 10:00", "G1", "100002", "普通客户", 1, 9, 9, 0, 6, 3});
    // The department of the first customer's code.
    ledgerLine({"ly", "LY1", kDay + " 09:00", "G1", "100001", "默认部门", 4, 6, 24, 0, 24, 0});
    // An opening row without a number counts in the summary, not the detail.
    ledgerLine({"xs", "", kDay + " 11:00", "G1", "100002", "普通客户", 1, 9, 9, 0, 7, 2});
    // zje is the cost here and not the sales amount: 6 + 12 + 6 + 7 = 31 for 1 + 2 + 1 + 1 = 5
    // pieces, where the sales would come to 45. The department has the code of the first customer
    // but another name, so it keeps a row of its own.
    DataSet s;
    openStmt(s, fhcbSummarySql(march()));
    QStringList rows;
    for (int r = 0; r < s.rowCount(); ++r)
        rows << s.textAt(r, "g_sn") + '/' + s.textAt(r, "ghs_name") + ' ' + QString::number(s.numberAt(r, "zsl")) +
                    ' ' + QString::number(s.numberAt(r, "zje"));
    rows.sort();
    EXPECT_EQ(rows, QStringList({"G1/普通客户 5 31", "G1/默认部门 4 24"}));
    EXPECT_EQ(numbers(fhcbDetailSql(march())), QStringList({"LY1", "XS1", "XS2", "XS3"}));
}

TEST_F(PartnerSqlTest, ClassFiltersTheClassAloneOrWithItsSubclassesAsEachWindowDoes)
{
    ledgerLine({"xs", "XS1", kDay + " 09:00", "G1", "100001", "普通客户", 1, 9, 9, 0, 6, 3});
    ledgerLine({"xs", "XS2", kDay + " 09:00", "G2", "100001", "普通客户", 1, 9, 9, 0, 6, 3});
    ledgerLine({"cj", "CJ1", kDay + " 09:00", "G2", "100001", "普通供货商", 1, 6, 6, 0, 0, 0});
    // Class 1001 directly holds G1 only. The shipment cost therefore returns XS1 alone, while the
    // statement, the gross profit and the statistics also return the rows of G2 from the subclass.
    PartnerQuery q = march();
    q.classSn = "1001";
    EXPECT_EQ(numbers(fhcbDetailSql(q)), QStringList({"XS1"}));
    EXPECT_EQ(numbers(dzdSql(q, false)), QStringList({"XS1", "XS2"}));
    EXPECT_EQ(numbers(xsmlDetailSql(q)), QStringList({"XS1", "XS2"}));
    EXPECT_EQ(numbers(tjSql(TjKind::Ck, q)), QStringList({"XS1", "XS2"}));
    EXPECT_EQ(numbers(tjSql(TjKind::Rk, q)), QStringList({"CJ1"}));
    // A class without children gives just its own goods, also in the window that ignores
    // subclasses.
    q.classSn = "100101";
    EXPECT_EQ(numbers(fhcbDetailSql(q)), QStringList({"XS2"}));
    // The summary of the shipment cost takes the class alone too.
    q.classSn = "1001";
    DataSet s;
    openStmt(s, fhcbSummarySql(q));
    EXPECT_EQ(column(s, "g_sn"), QStringList({"G1"}));
}

TEST_F(PartnerSqlTest, KeysAndEmployeeOfTheIssueStatistics)
{
    addEmployee("400001", "张三");
    // The last two arguments are the warehouse and the employee's name. The employee filter works
    // on that name as stored in the ledger row.
    ledgerLine({"xs", "XS1", kDay + " 09:00", "G1", "100001", "普通客户", 1, 9, 9, 0, 6, 3, "100001", "张三"});
    ledgerLine({"ly", "LY1", kDay + " 09:00", "G1", "100001", "默认部门", 1, 6, 6, 0, 6, 0, "100001", "默认员工"});
    ledgerLine({"cj", "CJ1", kDay + " 09:00", "G1", "100001", "普通供货商", 1, 6, 6, 0, 0, 0});
    PartnerQuery q = march();
    // A number typed as key finds sales, never requisitions.
    q.key = "XS1";
    EXPECT_EQ(numbers(tjSql(TjKind::Ck, q)), QStringList({"XS1"}));
    q.key = "LY1";
    EXPECT_TRUE(numbers(tjSql(TjKind::Ck, q)).isEmpty());
    q.key = "cj1"; // the receipts' key covers the number too, without letter case
    EXPECT_EQ(numbers(tjSql(TjKind::Rk, q)), QStringList({"CJ1"}));
    // Typed wildcards match themselves.
    q.key = "%";
    EXPECT_TRUE(numbers(tjSql(TjKind::Rk, q)).isEmpty());
    q.key.clear();
    q.employee = "张三";
    EXPECT_EQ(numbers(tjSql(TjKind::Ck, q)), QStringList({"XS1"}));
    // With key and employee both cleared the requisition is back, so it was the filters that had
    // kept it out.
    q.employee.clear();
    EXPECT_EQ(numbers(tjSql(TjKind::Ck, q)), QStringList({"LY1", "XS1"}));
    // The gross profit's key also matches the warehouse name.
    q.key = "主仓库";
    EXPECT_EQ(numbers(xsmlDetailSql(q)), QStringList({"XS1"}));
}

// 出库统计表's employee is a part of the name. The sales always carry the
// condition, so with every employee their rows without one stay out; the
// requisitions carry it only for a chosen employee.
TEST_F(PartnerSqlTest, IssueStatisticsEmployeeIsAPartOfTheNameAndSalesNeedOne)
{
    // A nullptr employee stands for a null in the column and an empty text for an empty one. The
    // two are separate rows because a comparison in SQL treats them differently: a null never
    // satisfies a like, not even one that accepts any text.
    const struct {
        const char *flag, *djh, *ghs, *name, *employee;
    } rows[] = {{"xs", "XS1", "100001", "普通客户", "张三"}, {"xs", "XS2", "100001", "普通客户", ""},
                {"xs", "XS3", "100001", "普通客户", nullptr}, {"xs", "XS4", "100001", "普通客户", "李四"},
                {"ly", "LY1", "100001", "默认部门", ""},       {"ly", "LY2", "100001", "默认部门", "张三丰"},
                {"ly", "LY3", "100001", "默认部门", nullptr}};
    for (const auto& r : rows) {
        const qint64 id = ledgerLine({r.flag, r.djh, kDay + " 09:00", "G1", r.ghs, QString::fromUtf8(r.name), 1, 9, 9,
                                      0, 6, 0, "100001", QString::fromUtf8(r.employee ? r.employee : "")});
        // ledgerLine takes the name as text, so the null can only be written afterwards, to the
        // row whose id it returned.
        if (!r.employee)
            execSql("update jxc_goodslist set u_name=null where id=?", {id});
    }
    // Without a chosen employee the sales XS2 and XS3 are missing, yet all three requisitions are
    // there. Once 张 is chosen both kinds must match, which leaves 张三 in XS1 and 张三丰 in LY2. The
    // lists are written in sorted order because numbers sorts its result.
    const struct {
        const char *partner, *employee;
        QStringList listed;
    } cases[] = {
        {"", "", {"LY1", "LY2", "LY3", "XS1", "XS4"}},
        {"", "张", {"LY2", "XS1"}},
        {"", "三", {"LY2", "XS1"}},
        {"", "张三丰", {"LY2"}},
        {"", "%", {}}, // a wildcard in the name matches itself
        {"100001", "", {"XS1", "XS4"}},
        {"d100001", "", {"LY1", "LY2", "LY3"}},
        {"d100001", "张", {"LY2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.partner) + " / " + c.employee);
        PartnerQuery q = march(QString::fromUtf8(c.partner));
        q.employee = QString::fromUtf8(c.employee);
        EXPECT_EQ(numbers(tjSql(TjKind::Ck, q)), c.listed);
    }
}

TEST_F(PartnerSqlTest, PeriodEndsAt2359AndBindingKeepsTheOperatorsWarehouses)
{
    addWarehouse("100002", "分仓");
    // ck_asn holds operator codes that each end in a comma. The second warehouse names only
    // 900001, so it is closed to the operator of the test once binding is on.
    execSql("update jxc_ckxx set ck_asn='900001,' where ck_sn='100002'");
    execSql("update jxc_ckxx set ck_asn='100001,' where ck_sn='100001'");
    ledgerLine({"xs", "XS1", "2026-03-31 23:59", "G1", "100001", "普通客户", 1, 9, 9, 0, 6, 3});
    ledgerLine({"xs", "XS2", "2026-04-01 00:00", "G1", "100001", "普通客户", 1, 9, 9, 0, 6, 3});
    ledgerLine({"xs", "XS3", kDay + " 09:00", "G1", "100001", "普通客户", 1, 9, 9, 0, 6, 3, "100002"});
    // XS2 lies one minute after XS1 and already belongs to April. XS3 is still listed, because the
    // assignment of warehouses has no effect until cs_cgyh is set.
    EXPECT_EQ(numbers(dzdSql(march(), false)), QStringList({"XS1", "XS3"}));
    setXtcs("cs_cgyh", "1");
    // Binding needs both the setting and a role other than 100001. With the two in place XS3 of
    // the second warehouse drops out of all four statements.
    gRoleSn = "100002";
    for (const BoundStmt& b : {dzdSql(march(), false), fhcbDetailSql(march()), xsmlDetailSql(march()),
                               tjSql(TjKind::Ck, march())})
        EXPECT_EQ(numbers(b), QStringList({"XS1"}));
    // This role sees all warehouses although binding is still switched on. The assignment also
    // takes the global off the bound role before the next test.
    gRoleSn = "100001";
    EXPECT_EQ(numbers(tjSql(TjKind::Ck, march())), QStringList({"XS1", "XS3"}));
}

// ---- Document query ------------------------------------------------------------------

class DocumentQueryTest : public PartnerSqlTest {
protected:
    // Writes the sale without posting it. The query reads the documents themselves, so the
    // approved mark in the head is enough and no ledger row is needed. The linked number goes in
    // by a separate update once the document exists.
    static void sale(const QString& djh, const QString& date, bool approved, const QString& linked = {},
                     const QString& note = QStringLiteral("测试"), const QString& ck = QStringLiteral("100001"))
    {
        Head h;
        h.djh = djh;
        h.date = date;
        h.approved = approved;
        h.note = note;
        h.ckSn = ck;
        writeSpxs(h, {{"G1", 1, 9, 6}});
        execSql("update jxc_lsxsd set gl_djh2=? where gl_djh=?", {linked, djh});
    }
    // Sorted like numbers, so it checks only which documents are found. The order of the statement
    // itself is checked where the rows are read straight from the DataSet.
    static QStringList listed(const QString& key = {}, const QDate& to = QDate(2026, 3, 31))
    {
        DataSet ds;
        openStmt(ds, djcxSql(QDate(2026, 3, 1), to, key));
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.textAt(r, "djh");
        out.sort();
        return out;
    }
};

TEST_F(DocumentQueryTest, ListsTheApprovedDocumentsOfEveryKindWithTheirParties)
{
    // XS1 carries HT77 as its linked number and CT1 has it only in the note, so one search further
    // down covers both ways of finding it. XS2 is not approved and must stay out.
    sale("XS1", kDay + " 09:00", true, "HT77");
    sale("XS2", kDay + " 09:00", false);
    Head p;
    p.djh = "CT1";
    p.date = kDay + " 09:00";
    p.approved = true;
    p.note = "退回HT77";
    writeCgth(p, {{"G1", 1, 6}});
    // The same head is used again, so the receipt keeps the date and the approved mark of the
    // return before it.
    p.djh = "CJ1";
    p.note = "测试";
    writeCgjh(p, {{"G1", 1, 6}});
    execSql("update jxc_jhd set gl_djh2='HT88' where gl_djh='CJ1'");
    departmentDoc("LY1", kDay + " 09:00", "100001", "G1", 3, 2);
    departmentDoc("LF1", kDay + " 09:00", "100001", "G1", 1, 2);
    // A gift exchange is listed whatever its state.
    execSql("insert into jxc_dhd (gl_djh,hy_sn,dh_dhrq,dh_sl,dh_jf,dh_note,a_name,ck_sn) "
            "values ('DH1','',?,1,10,'兑换','admin','100001')",
            {kDay + " 09:00"});
    execSql("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,u_sn,db_note,a_name) "
            "values ('DB1','100001','100001',?,1,'100001','','admin')",
            {kDay + " 09:00"});
    // A sale whose customer is gone is not listed (the joins are inner).
    sale("XS3", kDay + " 09:00", true);
    execSql("update jxc_lsxsd set kh_sn='999999' where gl_djh='XS3'");

    DataSet ds;
    // Here the order counts: the rows follow dsort, from 1 for receipts to 15 for department
    // documents. Kinds without a partner or a linked number show dashes in that column, while the
    // purchase return CT1 merely has an empty linked number.
    openStmt(ds, djcxSql(QDate(2026, 3, 1), QDate(2026, 3, 31), {}));
    QStringList rows;
    for (int r = 0; r < ds.rowCount(); ++r)
        rows << ds.textAt(r, "djh") + '|' + ds.textAt(r, "zflx") + '|' + ds.textAt(r, "ghskh") + '|' +
                    ds.textAt(r, "djh2") + '|' + ds.textAt(r, "ck_name") + '|' + ds.textAt(r, "dsort");
    EXPECT_EQ(rows, QStringList({"CJ1|采购进货单|普通供货商|HT88|主仓库|1", "CT1|采购退货单|普通供货商||主仓库|2",
                                 "XS1|商品销售单|普通客户|HT77|主仓库|4", "DB1|库存调拨单|---------|------|主仓库|7",
                                 "DH1|赠品兑换单|---------|------|主仓库|12", "LF1|部门报废单|默认部门|------|主仓库|15",
                                 "LY1|部门领用单|默认部门|------|主仓库|15"}));

    // The linked number is searched for receipts and sales only; notes for all.
    EXPECT_EQ(listed("ht88"), QStringList({"CJ1"}));
    // The sale is found by its linked number and the return by its note. Typing ht88 in small
    // letters above has shown that letter case does not matter.
    EXPECT_EQ(listed("HT77"), QStringList({"CT1", "XS1"}));
    EXPECT_EQ(listed("LY"), QStringList({"LY1"}));
}

TEST_F(DocumentQueryTest, EndDateAndBindingOfTheBoundKindsOnly)
{
    addWarehouse("100002", "分仓");
    execSql("update jxc_ckxx set ck_asn='900001,' where ck_sn='100002'");
    // The end date covers its whole day up to 23:59: the sale is listed when the period ends on
    // the 31st and gone when it ends on the 30th.
    sale("XS1", "2026-03-31 23:59", true);
    sale("XS2", kDay + " 09:00", true, {}, "测试", "100002");
    departmentDoc("LY1", kDay + " 09:00", "100001", "G1", 3, 2, "100002");
    EXPECT_EQ(listed({}, QDate(2026, 3, 31)), QStringList({"LY1", "XS1", "XS2"}));
    EXPECT_EQ(listed({}, QDate(2026, 3, 30)), QStringList({"LY1", "XS2"}));
    // LY1 and XS2 are both in the second warehouse, which is assigned to another operator. Binding
    // removes only the sale, so a bound user still sees department documents from warehouses that
    // are not theirs.
    setXtcs("cs_cgyh", "1");
    gRoleSn = "100002";
    // Department documents of every warehouse stay; the sale of another warehouse goes.
    EXPECT_EQ(listed(), QStringList({"LY1", "XS1"}));
    gRoleSn = "100001";
}

TEST_F(DocumentQueryTest, LinesOfEachPrefix)
{
    sale("XS1", kDay + " 09:00", true);
    // The unit is changed on the sale's line only. The expected 箱 thus shows that the unit comes
    // from the document line, while the untouched LT1 shows 个.
    execSql("update jxc_lsxssp set dw_name='箱' where gl_djh='XS1'");
    departmentDoc("LT1", kDay + " 09:00", "100001", "G1", 4, 2);
    struct Case {
        const char* djh;
        QString rows;
    } cases[] = {{"XS1", "1.000000|G1|箱"}, {"LT1", "4.000000|G1|个"}, {"DH9", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.djh);
        const BoundStmt b = djcxLinesSql(c.djh);
        // DH9 does not exist, but its prefix is known: there is a statement and it returns
        // nothing. The unknown prefix QC at the end gives no statement at all, so a caller has to
        // check for empty text before opening it.
        ASSERT_FALSE(b.sql.isEmpty());
        // The statement is wrapped in a select to pick three columns, and for that its order by is
        // cut off. section keeps the text before the first match and respects letter case, so the
        // builder has to write order by in small letters and not use it earlier in an inner
        // select.
        EXPECT_EQ(queryRows("select sl,g_sn,dw_name from (" + b.sql.section(" order by", 0, 0) + ") t", b.params),
                  c.rows);
    }
    EXPECT_TRUE(djcxLinesSql("QC1").sql.isEmpty());
}

// ---- Requisition query ---------------------------------------------------------------

class RequisitionQueryTest : public PartnerSqlTest {
protected:
    // One department takes 10, returns 4 and scraps 1 of the same goods at a price of 2. All three
    // documents store positive quantities, so any minus in the results comes from the statements.
    void SetUp() override
    {
        PartnerSqlTest::SetUp();
        departmentDoc("LY1", kDay + " 09:00", "100001", "G1", 10, 2);
        departmentDoc("LT1", kDay + " 10:00", "100001", "G1", 4, 2);
        departmentDoc("LF1", kDay + " 11:00", "100001", "G1", 1, 2);
    }
    // The department code -1 stands for all departments and an empty kind for all kinds. An empty
    // department code is something else: it matches nothing.
    static BmlyQuery march(const QString& kind = {})
    {
        BmlyQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.deptSn = "-1";
        q.kind = kind;
        return q;
    }
};

TEST_F(RequisitionQueryTest, ViewsSignTheKindsTheyAddTogether)
{
    DataSet d;
    openStmt(d, bmlyDjbSql(march()));
    QStringList rows;
    for (int r = 0; r < d.rowCount(); ++r)
        rows << d.textAt(r, "gl_djh") + ' ' + d.textAt(r, "lynote") + ' ' + QString::number(d.numberAt(r, "zsl")) +
                    ' ' + QString::number(d.numberAt(r, "ly_zje"));
    EXPECT_EQ(rows, QStringList({"LY1 领用单 10 20", "LT1 退回单 -4 -8", "LF1 报废单 -1 -2"}));

    DataSet h;
    // Returns and scraps count against the issue: 10 - 4 - 1 = 5 pieces, at 2 each 10. Narrowed to
    // LT the total keeps its sign and is -4.
    openStmt(h, bmlyHzbSql(march()));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_NEAR(h.numberAt(0, "zsl"), 5, 1e-9);
    EXPECT_NEAR(h.numberAt(0, "zje"), 10, 1e-9);
    openStmt(h, bmlyHzbSql(march("LT")));
    EXPECT_NEAR(h.numberAt(0, "zsl"), -4, 1e-9);
    // The scrap is moved to the 20th and the period ends on the 10th, so only 10 - 4 = 6 pieces
    // for 12 remain. This shows that the summary goes by the date of the document.
    BmlyQuery noScrap = march();
    noScrap.to = QDate(2026, 3, 10);
    execSql("update jxc_bmlyd set ly_rq='2026-03-20 11:00' where gl_djh='LF1'");
    openStmt(h, bmlyHzbSql(noScrap));
    EXPECT_NEAR(h.numberAt(0, "zsl"), 6, 1e-9);
    EXPECT_NEAR(h.numberAt(0, "zje"), 12, 1e-9);

    // The lines behind a total are shown as stored.
    DataSet hl;
    // The quantities come unsigned here, so adding these lines gives 15 and not the 5 of the
    // summary row they belong to.
    openStmt(hl, bmlyHzLinesSql(march(), "100001", "G1"));
    EXPECT_EQ(column(hl, "ly_sl"), QStringList({"10", "4", "1"}));

    // Scraps have no ledger row.
    DataSet m;
    openStmt(m, bmlyMxbSql(march()));
    EXPECT_EQ(column(m, "gl_djh"), QStringList({"LT1", "LY1"}));
    openStmt(m, bmlyMxbSql(march("LF")));
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(RequisitionQueryTest, KeyDepartmentAndKindNarrowEachView)
{
    execSql("insert into jxc_dept (de_sn,de_name) values ('100002','车间')");
    // A second department with other goods, so a filter on either shows in the lists. The expected
    // documents run LY2, LY1, LT1, LF1, which falls by number and not by time.
    departmentDoc("LY2", kDay + " 12:00", "100002", "G2", 3, 1);
    // The two views search different fields. A document number as key finds LT1 in the list of
    // documents but no goods in the summary, and the goods code G2 does the reverse.
    struct Case {
        const char* what;
        QString key, dept, kind;
        QStringList djb, hzbGoods;
    } cases[] = {
        {"all", {}, "-1", {}, {"LY2", "LY1", "LT1", "LF1"}, {"G1", "G2"}},
        {"number key", "LT", "-1", {}, {"LT1"}, {}},
        {"goods key", "G2", "-1", {}, {}, {"G2"}},
        {"department", {}, "100002", {}, {"LY2"}, {"G2"}},
        {"kind", {}, "-1", "LY", {"LY2", "LY1"}, {"G1", "G2"}},
        // A name typed without a pick: nothing.
        {"no pick", {}, "", {}, {}, {}},
    };
    // Both views get the same query, so one row of the table states the effect of a filter on the
    // two of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BmlyQuery q = march(c.kind);
        q.key = c.key;
        q.deptSn = c.dept;
        DataSet d;
        openStmt(d, bmlyDjbSql(q));
        EXPECT_EQ(column(d, "gl_djh"), c.djb);
        openStmt(d, bmlyHzbSql(q));
        EXPECT_EQ(column(d, "g_sn"), c.hzbGoods);
    }
}

} // namespace
