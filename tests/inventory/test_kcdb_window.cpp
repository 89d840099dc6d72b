// The transfer window driven through its real widgets (offscreen): goods
// scanned in, saved pending, re-dated, approved from the pending tab, found
// in the summary and un-approved from the document table.
#include "kcdbfixture.h"

#include "core/navigation.h"
#include "docframe/modidate.h"
#include "inventory/kcdb.h"
#include "inventory/register.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace velko::test {
namespace {

class KcdbWindowTest : public KcdbFormsTest {
protected:
    // G1 scanned in and its line opened in the editor (`before` runs first);
    // the window closed without keeping the line.
    void editOneLine(TF_Kcdb* w, const std::function<void()>& before = {})
    {
        QTest::keyClicks(w->tSptm, "690001");
        QTest::keyClick(w->tSptm, Qt::Key_Return);
        EXPECT_EQ(w->cxGridView->rowCount(), 1);
        if (before)
            before();
        click(w, "btnModi");
        m_prompt.answerNo(); // closing does not keep the line
        w->close();
    }
    // The main path on the window, with the dialogs answered by the handler.
    void drive(TF_Kcdb* w, const QDate& yesterday, QString& saved, QString& moved)
    {
        EXPECT_EQ(w->comCk->currentText(), sourceName);
        EXPECT_EQ(w->comCk2->currentText(), QStringLiteral("二号仓"));
        auto* tm = w->tSptm;
        for (const char* code : {"690012", "690001", "690002"}) {
            QTest::keyClicks(tm, QLatin1String(code));
            QTest::keyClick(tm, Qt::Key_Return);
        }
        EXPECT_EQ(w->cxGridView->rowCount(), 3);
        EXPECT_FALSE(w->comCk->isEnabled()); // the source is locked while lines exist
        EXPECT_EQ(w->cxGridView->footerValue(QStringLiteral("db_sl")), 3);
        // Two boxes instead of one through the line editor.
        w->cxGridView->setCurrentRow(0);
        click(w, "btnModi");
        EXPECT_EQ(queryRows("select db_sl,db_zsl,db_zje from jxc_dbsp where dw_name='箱'"),
                  "2.000000|24.000000|240.000000");
        EXPECT_EQ(w->cxGridView->footerValue(QStringLiteral("db_sl")), 4);
        w->tnote->insert(QStringLiteral("补货"));
        QTest::keyClicks(w->tnote, "'%x"); // the note box drops the quote and the percent sign
        m_prompt.answerYes();
        click(w, "btnOK");
        saved = getSqlValue("select gl_djh from jxc_kcdbd");
        EXPECT_EQ(status(saved), 0);
        EXPECT_EQ(w->cxGridView->rowCount(), 0);

        w->cxPage->setCurrentIndex(1);
        ASSERT_EQ(w->pending().rowCount(), 1);
        EXPECT_EQ(w->LabelDjh->text(), saved);
        EXPECT_EQ(w->cxGrid22View->rowCount(), 3);
        click(w, "btnModiDate"); // the date dialog below moves it to yesterday
        moved = w->pending().text(QStringLiteral("gl_djh"));
        EXPECT_EQ(moved, "DB" + yesterday.toString("yyMMdd") + "10001");

        m_prompt.answerYes();
        click(w, "btnCheckAll");
        EXPECT_EQ(w->pending().rowCount(), 0);
        EXPECT_EQ(status(moved), 1);

        w->cxPage->setCurrentIndex(2);
        w->findChild<QDateEdit*>("tdate1")->setDate(yesterday);
        QTest::mouseClick(w->rbHzb, Qt::LeftButton);
        // One row per goods and unit: G1 in boxes and in pieces, G2.
        ASSERT_EQ(w->summary().rowCount(), 3);
        EXPECT_EQ(w->cxGrid4View->footerValue(QStringLiteral("sl")), 4);
        // The first row (G1 in pieces) lists the transfer's lines of G1, either unit.
        EXPECT_EQ(w->cxGrid5View->rowCount(), 2);

        QTest::mouseClick(w->rbDjb, Qt::LeftButton);
        ASSERT_EQ(w->docTable().rowCount(), 1);
        m_prompt.answerYes();
        click(w, "btnUncheck");
        EXPECT_EQ(status(moved), 0);
        EXPECT_EQ(w->docTable().rowCount(), 0);
        w->close();
    }
};

TEST_F(KcdbWindowTest, ScanSaveRedateApproveSummariseUnapprove)
{
    gCsPossk = QStringLiteral("1");
    const QDate yesterday = velko::today().addDays(-1);
    QString saved, moved;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kcdb*>(&d)) {
            drive(w, yesterday, saved, moved);
        } else if (d.objectName() == QLatin1String("TF_Kcdb_Sele")) {
            auto* sl = d.findChild<QLineEdit*>("tsl");
            sl->selectAll();
            QTest::keyClicks(sl, "2");
            click(&d, "btnOK");
        } else if (auto* m = qobject_cast<doc::TF_ModiDate*>(&d)) {
            EXPECT_EQ(m->gldjh->text(), saved);
            m->dateCg->setDate(yesterday);
            EXPECT_EQ(m->gldjh->text(), "DB" + yesterday.toString("yyMMdd") + "10001");
            click(m, "btnSave");
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Kcdb")));
    EXPECT_EQ(getSqlValue("select db_note from jxc_kcdbd where gl_djh=?", {moved}), QStringLiteral("补货x"));
    EXPECT_DOUBLE_EQ(stock("G1", kSourceCk), 50); // 25 left while it was approved, all back
    EXPECT_DOUBLE_EQ(stock("G1", kTargetCk), 0);
    EXPECT_EQ(m_prompt.pendingAnswers(), 0u);
}

TEST_F(KcdbWindowTest, LineEditorTakesOnlyNumbersInItsPriceAndQuantity)
{
    gCanSeeCbj = true;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kcdb*>(&d)) {
            editOneLine(w);
        } else if (d.objectName() == QLatin1String("TF_Kcdb_Sele")) {
            // A slip of the finger after the figures: the letter is not taken.
            for (const char* name : {"tgpjjj", "tsl"}) {
                auto* e = d.findChild<QLineEdit*>(QLatin1String(name));
                e->selectAll();
                QTest::keyClicks(e, QLatin1String(name[1] == 'g' ? "12.5x" : "3x"));
            }
            m_prompt.clear();
            click(&d, "btnOK");
            EXPECT_TRUE(m_prompt.records().empty()) << m_prompt.lastText().toStdString();
            EXPECT_EQ(queryRows("select db_sl,db_dj,db_zje from jxc_dbsp"), "3.000000|12.500000|37.500000");
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Kcdb")));
}

// The editor names the goods in full: unit, maker, colour (by cs_cs026) and
// note; the unit is text unless auxiliary units may be chosen.
TEST_F(KcdbWindowTest, LineEditorShowsUnitMakerColourAndNote)
{
    execSql("update jxc_goods set g_sccs='华东五金',color_name='银色',g_bz='防锈' where g_sn='G1'");
    struct Case {
        bool fzdw, colour;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.fzdw);
        execSql("update jxc_xtcs set cs_fzdw=?,cs_cs026=?", {c.fzdw ? 1 : 0, c.colour ? 1 : 0});
        loadXtcs();
        int opened = 0;
        setModalHandler([&](QDialog& d) -> int {
            d.show();
            if (auto* w = qobject_cast<TF_Kcdb*>(&d)) {
                editOneLine(w);
            } else if (d.objectName() == QLatin1String("TF_Kcdb_Sele")) {
                ++opened;
                auto text = [&](const char* name) {
                    auto* l = d.findChild<QLabel*>(QLatin1String(name));
                    return l ? l->text() : QStringLiteral("<none>");
                };
                auto shown = [&](const char* name) {
                    auto* w = d.findChild<QWidget*>(QLatin1String(name));
                    return w && w->isVisible();
                };
                EXPECT_EQ(text("dwname"), QStringLiteral("个"));
                EXPECT_EQ(text("gsccs"), QStringLiteral("华东五金"));
                EXPECT_EQ(text("colorname"), QStringLiteral("银色"));
                EXPECT_EQ(text("gbz"), QStringLiteral("防锈"));
                EXPECT_TRUE(shown("gsccs"));
                EXPECT_TRUE(shown("gbz"));
                EXPECT_EQ(shown("colorname"), c.colour);
                EXPECT_EQ(shown("comDw"), c.fzdw);
                EXPECT_EQ(shown("dwname"), !c.fzdw);
                return int(QDialog::Rejected);
            }
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(openForm(QStringLiteral("TF_Kcdb")));
        EXPECT_EQ(opened, 1);
    }
}

// Figures beyond what the books hold, NaN and infinity typed into the
// editor's price, sales price or quantity are refused at OK with the editor
// left open and the line as it was, as is a line whose amount leaves the bound.
TEST_F(KcdbWindowTest, LineEditorRefusesFiguresBeyondTheBound)
{
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    gCanSeeCbj = true;
    QString line;
    int editors = 0;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* w = qobject_cast<TF_Kcdb*>(&d)) {
            editOneLine(w, [&] { line = queryRows("select * from jxc_dbsp"); });
            return int(QDialog::Accepted);
        }
        if (d.objectName() != QLatin1String("TF_Kcdb_Sele"))
            return int(QDialog::Rejected);
        ++editors;
        auto* sl = d.findChild<QLineEdit*>("tsl");
        auto* price = d.findChild<QLineEdit*>("tgpjjj");
        auto press = [&](const QString& expected) {
            m_prompt.clear();
            click(&d, "btnOK");
            EXPECT_EQ(m_prompt.lastText(), expected);
            EXPECT_TRUE(d.isVisible());
            EXPECT_NE(d.result(), QDialog::Accepted);
            EXPECT_EQ(queryRows("select * from jxc_dbsp"), line);
        };
        for (const char* name : {"tsl", "tgpjjj", "tgsj"})
            for (const char* text : {"1e308", "99999999999999999999", "nan", "inf", "-1e12"}) {
                SCOPED_TRACE(std::string(name) + " " + text);
                auto* e = d.findChild<QLineEdit*>(QLatin1String(name));
                const QString before = e->text();
                e->setText(QLatin1String(text));
                press(refusal);
                e->setText(before);
            }
        // Typed key by key: the box takes fifteen digits, still beyond the bound.
        price->selectAll();
        QTest::keyClicks(price, "99999999999999999999");
        press(refusal);
        // Each figure in range, the amount is not.
        price->selectAll();
        QTest::keyClicks(price, "99999999999");
        sl->selectAll();
        QTest::keyClicks(sl, "2");
        press(lineRefusal);
        price->selectAll();
        QTest::keyClicks(price, "12.5");
        m_prompt.clear();
        click(&d, "btnOK");
        EXPECT_TRUE(m_prompt.records().empty()) << m_prompt.lastText().toStdString();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(queryRows("select db_sl,db_dj,db_zje from jxc_dbsp"), "2.000000|12.500000|25.000000");
        return d.result();
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Kcdb")));
    EXPECT_EQ(editors, 1);
}

} // namespace
} // namespace velko::test
