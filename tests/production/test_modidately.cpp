// The header change of pending production documents through the dialog's
// widgets: the number follows the date with head and all operators' lines,
// the return's warehouse refusal and stock question, a document approved
// meanwhile refused, a combo without a choice keeping the stored code.
#include "bmthfixture.h"

#include "core/globals.h"
#include "production/modidately.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace velko::test {
namespace {

QString yymmdd(const QDate& d) { return d.toString("yyMMdd"); }

class ModiDateLyTest : public BmthTest {
protected:
    void SetUp() override
    {
        BmthTest::SetUp();
        gCanModiDjrq = true;
        addWarehouse("300001", "二号库");
    }
    void TearDown() override
    {
        gModiDateDjh.clear();
        BmthTest::TearDown();
    }
    // The dialog opened on `djh` as the pending tab's "更改" opens it.
    std::unique_ptr<TF_ModiDateLy> open(const QString& djh)
    {
        gModiDateDjh = djh;
        auto d = std::make_unique<TF_ModiDateLy>();
        d->FormActivate();
        return d;
    }
    static QString head(const char* table, const char* cols, const QString& djh)
    {
        return queryRows(QStringLiteral("select %1 from %2 where gl_djh=?").arg(QLatin1String(cols), QLatin1String(table)),
                         {djh});
    }
};

TEST_F(ModiDateLyTest, MovingToAnotherDayRenumbersHeadAndEveryOperatorsLines)
{
    for (const doc::DocKind* k : {&scrkKind(), &sctkKind()}) {
        SCOPED_TRACE(k->prefix.toStdString());
        const QString n0 = saved(*k, {{"G1", 2}});
        execSql("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,a_name,gl_djh2,idck) "
                "values (?,'G1',1,1,1,?,'other','',0)",
                {n0, k->prefix == "SC" ? 1 : -1});
        const QString stamp = getSqlValue("select sc_rq from jxc_scrkd where gl_djh=?", {n0});

        // A note only keeps number and the stored date text.
        auto d = open(n0);
        EXPECT_EQ(d->comDept->currentText(), "一车间");
        d->tnote->setPlainText("只改备注");
        d->btnSave->click();
        EXPECT_EQ(head("jxc_scrkd", "sc_rq,sc_note,sc_status", n0), stamp + "|只改备注|0") << m_prompt.texts().join("\n").toStdString();

        // Yesterday, with the second department and warehouse.
        const QDate y = velko::today().addDays(-1);
        d = open(n0);
        d->dateCg->setDate(y);
        const QString n1 = k->prefix + yymmdd(y) + "10001";
        EXPECT_EQ(d->gldjh->text(), n1);
        d->comDept->setCurrentIndex(d->comDept->findText("二车间"));
        if (k->prefix == "SC")
            d->comCk2->setCurrentIndex(d->comCk2->findText("二号库"));
        d->btnSave->click();
        EXPECT_EQ(getSqlValue("select count(*) from jxc_scrkd where gl_djh=?", {n0}), "0");
        EXPECT_EQ(getSqlValue("select count(*) from jxc_scrksp where gl_djh=?", {n1}), "2");
        EXPECT_TRUE(getSqlValue("select sc_rq from jxc_scrkd where gl_djh=?", {n1}).startsWith(y.toString("yyyy-MM-dd") + " "));
        EXPECT_EQ(head("jxc_scrkd", "de_sn,ck_sn,sc_note", n1),
                  QString("D02|") + (k->prefix == "SC" ? "300001" : kMainCk) + "|只改备注");
        execSql("delete from jxc_scrkd");
        execSql("delete from jxc_scrksp");
    }
}

TEST_F(ModiDateLyTest, ReturnMovesOnlyWhereItsGoodsAreStockedAndAsksForTheShortage)
{
    const QString st = saved(sctkKind(), {{"G1", 3}});
    // The second warehouse has no stock row of G1: refused by name, nothing written.
    auto d = open(st);
    d->comCk2->setCurrentIndex(d->comCk2->findText("二号库"));
    d->btnSave->click();
    EXPECT_TRUE(m_prompt.saw("当前仓库中不存在商品：“G1”，不能更换仓库！"));
    EXPECT_EQ(head("jxc_scrkd", "ck_sn", st), kMainCk);

    // 3 of G1 there, more than its 0 in stock: cs_kc off refuses, on asks.
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values ('G1','300001',0,0,10,0)");
    for (const char* kc : {"0", "1"}) {
        SCOPED_TRACE(kc);
        gCsKc = kc;
        m_prompt.clear();
        if (gCsKc == "1")
            m_prompt.answerNo();
        d = open(st);
        d->comCk2->setCurrentIndex(d->comCk2->findText("二号库"));
        d->btnSave->click();
        EXPECT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(head("jxc_scrkd", "ck_sn", st), kMainCk);
    }
    m_prompt.answerYes();
    d = open(st);
    d->comCk2->setCurrentIndex(d->comCk2->findText("二号库"));
    d->btnSave->click();
    EXPECT_EQ(head("jxc_scrkd", "ck_sn", st), "300001");
}

TEST_F(ModiDateLyTest, RefusesWhatIsNoLongerPendingAndKeepsCodesNotInTheLists)
{
    const QString sc = saved(scrkKind(), {{"G1", 1}});
    // An employee not flagged for sales work is not in the list.
    execSql("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,ck_sn) values ('400009','李四','LS',1,0,1,0,'-1')");
    execSql("update jxc_scrkd set u_sn='400009' where gl_djh=?", {sc});
    auto d = open(sc);
    EXPECT_EQ(d->comUser->currentIndex(), -1);
    d->tnote->setPlainText("改");
    d->btnSave->click();
    EXPECT_EQ(head("jxc_scrkd", "u_sn,sc_note", sc), "400009|改");

    // Approved after the dialog opened.
    d = open(sc);
    d->dateCg->setDate(velko::today().addDays(-1));
    execSql("update jxc_scrkd set sc_status=1 where gl_djh=?", {sc});
    d->btnSave->click();
    EXPECT_TRUE(m_prompt.lastText().contains("已审核"));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_scrkd where gl_djh=?", {sc}), "1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_scrksp where gl_djh=?", {sc}), "1");
}

TEST_F(ModiDateLyTest, DepartmentReturnMovesWithItsLinesAndAScrapReportStaysAsItIs)
{
    const QVector<qint64> r = requisition(kReq, {{"G1", 5, 10}});
    auto e = returnEntry();
    bmthStage(r[0], 2, 10, {}, false);
    bmthCommitStaged(e->djh());
    e->openGridViewData();
    m_prompt.answerYes();
    ASSERT_TRUE(e->save());
    const QString lt = e->savedNumber();
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,ly_flag,a_name,id2) "
            "values (?,'G1',1,10,10,1,1,-1,'other',?)",
            {lt, r[0]});
    const QDate y = velko::today().addDays(-1);
    auto d = open(lt);
    EXPECT_EQ(d->comDept->currentText(), "一车间");
    d->dateCg->setDate(y);
    d->comCk2->setCurrentIndex(d->comCk2->findText("二号库"));
    d->btnSave->click();
    const QString n1 = "LT" + yymmdd(y) + "10001";
    EXPECT_EQ(head("jxc_bmlyd", "ck_sn,ly_status,ly_flag", n1), "300001|0|-1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_bmlysp where gl_djh=?", {n1}), "2");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_bmlysp where gl_djh=?", {lt}), "0");

    // A scrap report: shown, saved as nothing.
    const QString lf = "LF" + yymmdd(velko::today()) + "10001";
    execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_flag) "
            "values (?,?,'D01','400001','admin',?,0,'报废',0,-1)",
            {lf, kMainCk, today() + " 08:00"});
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,ly_flag,a_name) "
            "values (?,'G2',1,5,5,1,1,-1,'admin')",
            {lf});
    const QString before = head("jxc_bmlyd", "gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_note", lf);
    d = open(lf);
    EXPECT_EQ(d->tnote->toPlainText(), "报废");
    d->dateCg->setDate(y);
    EXPECT_EQ(d->gldjh->text(), lf);
    d->comDept->setCurrentIndex(d->comDept->findText("二车间"));
    d->tnote->setPlainText("改");
    d->btnSave->click();
    EXPECT_EQ(head("jxc_bmlyd", "gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_note", lf), before);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_bmlysp where gl_djh=?", {lf}), "1");
}

TEST_F(ModiDateLyTest, RequisitionAsksForItsStockInTheChosenWarehouseAndMovesToAnotherDay)
{
    // A pending requisition of 5 of G1: the main warehouse holds 8, the second none.
    const QString ly = "LY" + yymmdd(velko::today()) + "10001";
    execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_flag) "
            "values (?,?,'D01','400001','admin',?,50,'',0,1)",
            {ly, kMainCk, today() + " 08:00"});
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,ly_flag,a_name) "
            "values (?,'G1',5,10,50,5,1,1,'admin')",
            {ly});
    for (const char* kc : {"0", "1"}) {
        SCOPED_TRACE(kc);
        gCsKc = kc;
        m_prompt.clear();
        if (gCsKc == "1")
            m_prompt.answerNo();
        auto d = open(ly);
        d->comCk2->setCurrentIndex(d->comCk2->findText("二号库"));
        d->btnSave->click();
        EXPECT_EQ(m_prompt.records().size(), 1u);
        EXPECT_EQ(head("jxc_bmlyd", "ck_sn", ly), kMainCk);
    }
    // In its own warehouse nothing is short: yesterday's number, lines with it.
    m_prompt.clear();
    const QDate y = velko::today().addDays(-1);
    auto d = open(ly);
    d->dateCg->setDate(y);
    d->btnSave->click();
    const QString n1 = "LY" + yymmdd(y) + "10001";
    EXPECT_TRUE(m_prompt.records().empty());
    EXPECT_EQ(head("jxc_bmlyd", "ck_sn,ly_status,ly_flag", n1), kMainCk + "|0|1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_bmlysp where gl_djh=?", {n1}), "1");
}

// The note takes at most 100 typed characters, as the operator sees while
// typing or pasting; a stored note longer than that (the column holds 200)
// is shown and saved whole, not cut unseen by opening the dialog.
TEST_F(ModiDateLyTest, NoteTypingStopsAtItsLimitAndAStoredLongerNoteStaysWhole)
{
    const QString n0 = saved(scrkKind(), {{"G1", 2}});
    const QString stored = QString(150, QChar(u'备'));
    execSql("update jxc_scrkd set sc_note=? where gl_djh=?", {stored, n0});
    auto d = open(n0);
    EXPECT_EQ(d->tnote->toPlainText(), stored);
    // Typing at its end adds nothing.
    d->tnote->moveCursor(QTextCursor::End);
    QTest::keyClicks(d->tnote, "xy");
    EXPECT_EQ(d->tnote->toPlainText(), stored);
    d->comUser->setCurrentIndex(d->comUser->count() - 1);
    d->btnSave->click();
    EXPECT_EQ(head("jxc_scrkd", "sc_note", n0), stored) << m_prompt.texts().join("\n").toStdString();

    struct Case { const char* how; int length; };
    for (const Case c : {Case{"typed", 120}, Case{"pasted", 250}, Case{"short", 30}}) {
        SCOPED_TRACE(c.how);
        d = open(n0);
        d->tnote->clear();
        // Keys are typed as ASCII; a paste brings any text.
        const QString text(c.length, QByteArray(c.how) == "pasted" ? QChar(u'注') : QChar(u'n'));
        if (QByteArray(c.how) == "pasted") {
            QApplication::clipboard()->setText(text);
            d->tnote->paste();
        } else
            QTest::keyClicks(d->tnote, text);
        EXPECT_EQ(d->tnote->toPlainText(), text.left(100));
        d->btnSave->click();
        EXPECT_EQ(head("jxc_scrkd", "sc_note", n0), text.left(100));
    }
}

} // namespace
} // namespace velko::test
