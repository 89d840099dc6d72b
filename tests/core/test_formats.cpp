/*
 * Checks the display masks for amounts and quantities and what they do to line edits, spin boxes,
 * grid columns and footers. Decimals and currency symbol live in globals, so a test first sets
 * these and then calls the formatting functions. A control keeps its earlier setup until its
 * function is called again. The fixture puts the globals back afterwards, and the last test fills
 * them from the parameter table instead.
 */
#include "core/formats.h"

#include "core/db.h"
#include "core/numrange.h"
#include "core/params.h"
#include "platform/formatfloat.h"
#include "platform/grid.h"
#include "fixture.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QValidator>

using namespace velko;

namespace {

// Saves and restores the decimals globals around each test.
class FormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_d = gCsXsws;
        m_q = gCsCbjs;
        m_j = gCsJews;
        m_s = gCsHbfh;
    }
    void TearDown() override
    {
        gCsXsws = m_d;
        gCsCbjs = m_q;
        gCsJews = m_j;
        gCsHbfh = m_s;
    }
    // d gives the decimals of amounts, q those of quantities, j those of the amount footer and s
    // the currency symbol. j is text because an empty value is a case of its own: it yields no
    // footer mask.
    void set(int d, int q, const char* j, const char* s)
    {
        gCsXsws = d;
        gCsCbjs = q;
        gCsJews = QString::fromUtf8(j);
        gCsHbfh = QString::fromUtf8(s);
    }

private:
    int m_d = 2, m_q = 2;
    QString m_j, m_s;
};

TEST_F(FormatsTest, Masks)
{
    // In the row 3, 1, "1", "￥" the amount mask and band footer take three decimals from d, the
    // footer one from j and both quantity masks one from q; only the amount mask shows the symbol.
    // An expected "" means that no mask is made. The two quantity masks differ only at zero
    // decimals, "#;-#" against "#0;-#0". Unquoted, the point and zero of "R.0" would count as mask
    // characters.
    const struct {
        int d, q;
        const char* j;
        const char* s;
        const char* je;
        const char* jeFooter;
        const char* jeBandFooter;
        const char* slEdit;
        const char* slColumn;
    } cases[] = {
        {2, 2, "2", "", "#,0.00;-#,0.00", "#,0.00;-#,0.00", "#,0.00;-#,0.00", "#0.00;-#.00", "#0.00;-#.00"},
        {0, 0, "0", "", "#,0;-#,0", "#,0;-#,0", "#,0;-#,0", "#;-#", "#0;-#0"},
        {3, 1, "1", "￥", "￥,0.000;-￥,0.000", "#,0.0;-#,0.0", "#,0.000;-#,0.000", "#0.0;-#.0", "#0.0;-#.0"},
        {8, 8, "8", "$", "$,0.00000000;-$,0.00000000", "#,0.00000000;-#,0.00000000", "#,0.00000000;-#,0.00000000",
         "#0.00000000;-#.00000000", "#0.00000000;-#.00000000"},
        // decimals outside 0..8 leave the format alone
        {9, -1, "2", "", "", "", "", "", ""},
        {2, 2, "9", "", "#,0.00;-#,0.00", "", "#,0.00;-#,0.00", "#0.00;-#.00", "#0.00;-#.00"},
        {2, 2, "", "", "#,0.00;-#,0.00", "", "#,0.00;-#,0.00", "#0.00;-#.00", "#0.00;-#.00"},
        {-1, 2, "2", "", "", "", "", "#0.00;-#.00", "#0.00;-#.00"},
        // a symbol holding mask characters is quoted
        {2, 2, "2", "R.0", "\"R.0\",0.00;-\"R.0\",0.00", "#,0.00;-#,0.00", "#,0.00;-#,0.00", "#0.00;-#.00",
         "#0.00;-#.00"},
    };
    for (const auto& c : cases) {
        set(c.d, c.q, c.j, c.s);
        // Adds the four settings to any failure of this round, since the mask checks share the
        // same lines for every row.
        SCOPED_TRACE(testing::Message() << "D=" << c.d << " Q=" << c.q << " J=" << c.j << " S=" << c.s);
        EXPECT_EQ(jeMask(), QString::fromUtf8(c.je));
        EXPECT_EQ(jeFooterMask(), QString::fromUtf8(c.jeFooter));
        EXPECT_EQ(jeBandFooterMask(), QString::fromUtf8(c.jeBandFooter));
        EXPECT_EQ(slEditMask(), QString::fromUtf8(c.slEdit));
        EXPECT_EQ(slColumnMask(), QString::fromUtf8(c.slColumn));
    }
}

TEST_F(FormatsTest, MasksShowValuesAsTheWindowsExpect)
{
    set(2, 2, "2", "￥");
    // The part before the semicolon formats positive values, the part after it negative ones, with
    // the minus written out in the mask.
    EXPECT_EQ(formatFloat(jeMask(), 1234.5), QStringLiteral("￥1,234.50"));
    EXPECT_EQ(formatFloat(jeMask(), -1234.5), QStringLiteral("-￥1,234.50"));
    EXPECT_EQ(formatFloat(jeFooterMask(), -1234.5), QStringLiteral("-1,234.50")); // no symbol in footers
    // The negative part "-#.00" has no 0 before the point, so the leading zero is dropped; the
    // positive part "#0.00" keeps it.
    EXPECT_EQ(formatFloat(slEditMask(), -0.5), QStringLiteral("-.50"));
    EXPECT_EQ(formatFloat(slColumnMask(), 0.5), QStringLiteral("0.50"));
    set(2, 0, "2", "");
    EXPECT_EQ(formatFloat(jeMask(), 1234.567), QStringLiteral("1,234.57")); // "#" is a placeholder
    EXPECT_EQ(formatFloat(slColumnMask(), 0), QStringLiteral("0"));
    EXPECT_EQ(formatFloat(slEditMask(), 0), QString()); // banded quantity: zero is an empty cell
    EXPECT_EQ(formatFloat(slEditMask(), 12), QStringLiteral("12"));
}

TEST_F(FormatsTest, LineEditGetsLengthAndDecimals)
{
    QLineEdit amount, qty;
    set(2, 0, "2", "");
    setJeEdit(&amount);
    setSlEdit(&qty);
    // The lengths checked in this test all equal 13 plus the decimals: 15 for two, 13 for none and
    // 22 for nine.
    EXPECT_EQ(amount.maxLength(), 15);
    EXPECT_EQ(qty.maxLength(), 13);
    EXPECT_EQ(amount.property("displayFormat").toString(), QStringLiteral("#,0.00;-#,0.00"));
    EXPECT_EQ(qty.property("displayFormat").toString(), QStringLiteral("#;-#"));

    // validate() takes its text and cursor position by reference and may change them, so both need
    // to be local variables.
    auto state = [](QLineEdit& e, const char* text) {
        QString s = QString::fromLatin1(text);
        int pos = 0;
        return e.validator()->validate(s, pos);
    };
    EXPECT_EQ(state(amount, "1234.56"), QValidator::Acceptable);
    EXPECT_EQ(state(amount, "-3.5"), QValidator::Acceptable);
    // The validator may call such text intermediate or invalid; the test only demands that it is
    // not accepted as finished.
    EXPECT_NE(state(amount, "1.234"), QValidator::Acceptable);
    EXPECT_NE(state(amount, "12a"), QValidator::Acceptable);
    EXPECT_EQ(state(qty, "12"), QValidator::Acceptable);
    EXPECT_NE(state(qty, "1.5"), QValidator::Acceptable); // no decimals at Q = 0

    // A second call (the next activation) narrows the same validator.
    const QValidator* first = amount.validator();
    set(0, 0, "0", "");
    setJeEdit(&amount);
    EXPECT_EQ(amount.validator(), first);
    // Windows call this at each activation, so a new validator per call would pile up as children
    // of the edit.
    EXPECT_EQ(amount.findChildren<QValidator*>().size(), 1);
    EXPECT_NE(state(amount, "1.5"), QValidator::Acceptable);
    EXPECT_EQ(amount.property("displayFormat").toString(), QStringLiteral("#,0;-#,0"));

    // Decimals outside 0..8: length and decimals still set, the format left alone.
    QLineEdit odd;
    // A marker value shows that the property is left untouched, not cleared or rewritten.
    odd.setProperty("displayFormat", QStringLiteral("keep"));
    set(9, 2, "2", "");
    setJeEdit(&odd);
    EXPECT_EQ(odd.maxLength(), 22);
    EXPECT_EQ(odd.property("displayFormat").toString(), QStringLiteral("keep"));
}

TEST_F(FormatsTest, SpinBoxGetsDecimalsRangeAndSymbol)
{
    QDoubleSpinBox amount, qty;
    set(3, 1, "2", "￥");
    setJeEdit(&amount);
    setSlEdit(&qty);
    EXPECT_EQ(amount.decimals(), 3);
    EXPECT_EQ(amount.prefix(), QStringLiteral("￥"));
    EXPECT_TRUE(amount.isGroupSeparatorShown());
    EXPECT_GE(amount.maximum(), 1e9);
    EXPECT_LE(amount.minimum(), -1e9);
    EXPECT_EQ(qty.decimals(), 1);
    EXPECT_TRUE(qty.prefix().isEmpty());
    EXPECT_FALSE(qty.isGroupSeparatorShown());
    // QDoubleSpinBox rounds a value to its decimals when it is set, so three decimals turn
    // 1234.5678 into 1234.568.
    amount.setValue(1234.5678);
    EXPECT_DOUBLE_EQ(amount.value(), 1234.568);

    // Whatever the decimals, the spin boxes stop at the bound of the books' figures.
    for (int d = 0; d <= 4; ++d) {
        set(d, d, "2", "");
        // The same two boxes are set again for each number of decimals, so a range left over from
        // an earlier round would show here.
        setJeEdit(&amount);
        setSlEdit(&qty);
        for (const QDoubleSpinBox* s : {&amount, &qty}) {
            EXPECT_LE(s->maximum(), kMaxAmount) << d;
            EXPECT_GE(s->minimum(), -kMaxAmount) << d;
            // Together with the checks above, this places the maximum between 99,999,999,999 and
            // kMaxAmount, so the limit cannot shrink unnoticed.
            EXPECT_GE(s->maximum(), 99999999999.0) << d;
        }
    }
}

TEST_F(FormatsTest, GridColumnsAndFooters)
{
    QStandardItemModel model(0, 3);
    const QStringList fields{QStringLiteral("gl_zje"), QStringLiteral("gl_sl"), QStringLiteral("kc")};
    // The header texts serve as the field names by which the grid functions find their columns.
    for (int i = 0; i < fields.size(); ++i) model.setHorizontalHeaderItem(i, new QStandardItem(fields[i]));
    Grid grid;
    grid.setModel(&model);
    set(2, 0, "1", "￥");

    setJeColumn(&grid, QStringLiteral("gl_zje"));
    setJeFooter(&grid, QStringLiteral("gl_zje"));
    setSlColumn(&grid, QStringLiteral("gl_sl"));
    setSlFooter(&grid, QStringLiteral("gl_sl"));
    setSlBandColumn(&grid, QStringLiteral("kc"));
    setSlBandFooter(&grid, QStringLiteral("kc"));
    EXPECT_EQ(grid.columnMask(QStringLiteral("gl_zje")), QStringLiteral("￥,0.00;-￥,0.00"));
    EXPECT_EQ(grid.columnMask(QStringLiteral("gl_sl")), QStringLiteral("#0;-#0"));
    // With q at 0 the band column gets "#;-#", which leaves a zero cell empty, while the plain
    // column's "#0;-#0" shows 0.
    EXPECT_EQ(grid.columnMask(QStringLiteral("kc")), QStringLiteral("#;-#"));

    model.appendRow({new QStandardItem(QStringLiteral("1234.5")), new QStandardItem(QStringLiteral("0")),
                     new QStandardItem(QStringLiteral("0"))});
    grid.setFooterSum(QStringLiteral("gl_zje"));
    grid.setFooterSum(QStringLiteral("gl_sl"));
    setJeFooter(&grid, QStringLiteral("gl_zje"));
    setSlFooter(&grid, QStringLiteral("gl_sl"));
    // The footer takes one decimal from j, although the column shows two, and leaves out the
    // symbol.
    EXPECT_EQ(grid.footerText(QStringLiteral("gl_zje")), QStringLiteral("1,234.5"));
    EXPECT_EQ(grid.footerText(QStringLiteral("gl_sl")), QStringLiteral("0"));
    // The band footer follows the amount decimals, so the same sum gains its second decimal.
    setJeBandFooter(&grid, QStringLiteral("gl_zje"));
    EXPECT_EQ(grid.footerText(QStringLiteral("gl_zje")), QStringLiteral("1,234.50"));

    // Out of range: nothing changes, and a null grid is ignored.
    set(2, 9, "1", "");
    setSlColumn(&grid, QStringLiteral("gl_sl"));
    EXPECT_EQ(grid.columnMask(QStringLiteral("gl_sl")), QStringLiteral("#0;-#0"));
    setJeColumn(nullptr, QStringLiteral("gl_zje"));
}

// Loaded parameters: with cs_zjews off the footers follow the amount decimals.
class FormatsBooksTest : public test::BooksTest {};

TEST_F(FormatsBooksTest, FooterFollowsAmountDecimalsWithoutTotalDecimals)
{
    // While cs_zjews is 0 the '1' in cs_jews has no effect and the footer takes three decimals
    // from cs_xsws; once it is 1, the footer shows one.
    execSql(QStringLiteral("update jxc_xtcs set cs_xsws=3, cs_jews='1', cs_zjews=0"));
    // The masks are built from the globals, not from the table, so each update needs a reload
    // before it shows.
    loadXtcs();
    EXPECT_EQ(jeFooterMask(), QStringLiteral("#,0.000;-#,0.000"));
    execSql(QStringLiteral("update jxc_xtcs set cs_zjews=1"));
    loadXtcs();
    EXPECT_EQ(jeFooterMask(), QStringLiteral("#,0.0;-#,0.0"));
}

} // namespace
