// The goods windows driven through their widgets: list, card, dialogs.
#include "masterdata/batchforms.h"
#include "masterdata/goodsbatch.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_dlg.h"

#include "core/classtree.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/picturestore.h"
#include "barcodereader.h"
#include "fixture.h"
#include "outsidesheet.h"
#include "pdftext.h"
#include "masterdata/register.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <map>

using namespace velko;

namespace {

// Delivers one key press per character straight to the widget, with the text set and no key code.
// The events are handled before sendEvent() returns and need no keyboard focus, so a caller can
// check the effect at once. Unlike setText(), this goes through the widget's own key handling.
void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// Dialogs are driven through the modal handler: a test installs a lambda that receives the dialog,
// plays the operator and returns the dialog's result. The lambda runs inside the click or
// openForm() call that opened the dialog, so it must be installed beforehand, and its work is done
// when that call returns.
class GoodsWindowTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        loadXtcs();
        // Set after loadXtcs(), so this value stands whatever the load has put there.
        gCsHcj = QStringLiteral("0");
        // openForm() finds forms by name in the registry, which therefore has to be filled before
        // a test opens one; TearDown() empties it again.
        registerGoodsForms();
        report::installReportTemplates();
    }
    void TearDown() override
    {
        // The handlers capture locals of the test body by reference. Left installed, one would
        // point at variables that no longer exist when the next dialog opens.
        setModalHandler({});
        clearFormRegistry();
        // The hand-off globals outlive a test, so a code picked in one would otherwise be seen by
        // the next.
        clearHandOffGlobals();
        test::BooksTest::TearDown();
    }
    // Fills the add card as an operator would and saves with F5.
    static void fillAndSave(TF_Spxxgl_Add& card, const QString& name, const QString& qc)
    {
        // The class is picked in the tree and then confirmed with its own button. No goods code is
        // typed, so the card assigns one. The outcome of the save is not checked here; callers do
        // that, because some expect the card to stay open and others expect it to close.
        card.tree->selectNth(1);
        QTest::mouseClick(card.btnClassOk, Qt::LeftButton);
        card.tname->setText(name);
        card.comDw->setCurrentIndex(card.comDw->findText(QStringLiteral("瓶")));
        card.tjj->setText(QStringLiteral("3"));
        card.tsj->setText(QStringLiteral("5"));
        card.tqc->setText(qc);
        QTest::keyClick(&card, Qt::Key_F5);
    }
};

TEST_F(GoodsWindowTest, AddFindModifyAndDisableThroughTheList)
{
    TF_Spxxgl list;
    list.show();
    EXPECT_EQ(list.dataSet().rowCount(), 0);
    // The handler reports Rejected although a goods was saved, because the operator leaves the
    // card with Escape. The list must show the new row all the same, which the row count after the
    // click checks.
    setModalHandler([&](QDialog& d) {
        auto* card = qobject_cast<TF_Spxxgl_Add*>(&d);
        EXPECT_TRUE(card);
        card->show();
        EXPECT_TRUE(card->isAdd());
        fillAndSave(*card, QStringLiteral("红牛饮料"), QStringLiteral("6"));
        EXPECT_TRUE(card->tname->text().isEmpty()); // stays open for the next goods
        // The name is cleared after the save while the class is kept, so a run of goods for one
        // class needs no new choice.
        EXPECT_EQ(card->tgcname->text(), QStringLiteral("默认类别"));
        QTest::keyClick(card, Qt::Key_Escape);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(list.button(QStringLiteral("add")), Qt::LeftButton);
    ASSERT_EQ(list.dataSet().rowCount(), 1);
    // The first code given out in empty books.
    EXPECT_EQ(list.dataSet().text("g_sn"), QStringLiteral("20000001"));
    EXPECT_EQ(list.grid()->footerText(QStringLiteral("g_kc")), QStringLiteral("6.00"));

    // The letters are the pinyin initials of 红牛饮料, typed in lower case; the search matches them as
    // well as the name.
    typeText(list.searchEdit(), QStringLiteral("hnyl"));
    EXPECT_EQ(list.dataSet().rowCount(), 1);
    list.searchEdit()->clear();
    // The box is emptied first, or the letters would be appended to the previous search text.
    typeText(list.searchEdit(), QStringLiteral("zz"));
    EXPECT_EQ(list.dataSet().rowCount(), 0);
    list.searchEdit()->clear();

    // Double click: the modify card, code locked by the opening stock.
    setModalHandler([&](QDialog& d) {
        auto* card = qobject_cast<TF_Spxxgl_Add*>(&d);
        card->show();
        EXPECT_FALSE(card->isAdd());
        EXPECT_FALSE(card->tsn->isEnabled());
        EXPECT_EQ(card->tname->text(), QStringLiteral("红牛饮料"));
        card->tname->setText(QStringLiteral("红牛"));
        QTest::mouseClick(card->btnSave, Qt::LeftButton);
        // The card sets its own result on saving, and the handler passes it on, so the list sees
        // what a real run of the dialog would have returned.
        return int(card->result());
    });
    QTableView* v = list.grid()->view();
    const QRect r = v->visualRect(v->model()->index(0, 1));
    // The single click makes the row current before the double click opens it.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(list.dataSet().text("g_name"), QStringLiteral("红牛"));
    // The new name must also reach the opening stock record, which keeps its own copy of the goods
    // name.
    EXPECT_EQ(getSqlValue(QStringLiteral("select g_name from jxc_goodslist where g_sn='20000001'")), QStringLiteral("红牛"));

    // Disabling ticks "显示禁用商品" so the goods stays in view.
    list.menuAction(QStringLiteral("forbid"))->trigger();
    EXPECT_TRUE(list.chkJy->isChecked());
    // The flag is read from the current row, so the row has to be found again first.
    ASSERT_TRUE(list.locateRow(QStringLiteral("g_sn"), QStringLiteral("20000001")));
    EXPECT_TRUE(list.dataSet().flag(QStringLiteral("g_jy")));
    list.chkJy->setChecked(false);
    EXPECT_FALSE(list.locateRow(QStringLiteral("g_sn"), QStringLiteral("20000001")));
}

TEST_F(GoodsWindowTest, AddCardOpenedFromASaleHandsTheGoodsBack)
{
    // The mode tells the card who opened it. For a sale it closes after one save with an accepting
    // result, whereas from the list it stays open for the next goods.
    gDjMode = QStringLiteral("spxs");
    gCsKc = QStringLiteral("0");
    setModalHandler([&](QDialog& d) {
        auto* card = qobject_cast<TF_Spxxgl_Add*>(&d);
        card->show();
        fillAndSave(*card, QStringLiteral("面包"), QStringLiteral("2.5"));
        return int(card->result());
    });
    EXPECT_TRUE(openForm(QStringLiteral("TF_Spxxgl_Add")));
    // The caller gets its answer through globals: the new code in gPickedSn and the opening stock
    // that was typed, 2.5, in gDlgFlag.
    EXPECT_EQ(gPickedSn, QStringLiteral("20000001"));
    EXPECT_EQ(gDlgFlag, QStringLiteral("2.5"));
}

TEST_F(GoodsWindowTest, PictureChosenOnTheCardIsStoredUnderTheCode)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(path("pic.png")));
    setModalHandler([&](QDialog& d) {
        auto* card = qobject_cast<TF_Spxxgl_Add*>(&d);
        card->show();
        // The picture is chosen before the save, since the save both stores it and clears the
        // card. No code is known yet at this point; the file takes its name from the code assigned
        // on saving.
        card->choosePicture(path("pic.png"));
        fillAndSave(*card, QStringLiteral("图"), QStringLiteral("0"));
        return int(QDialog::Rejected);
    });
    gDjMode = QStringLiteral("spxxgl");
    openForm(QStringLiteral("TF_Spxxgl_Add"));
    // The stored name is the goods code with .jpg, although the chosen file was a PNG.
    EXPECT_TRUE(pictureExists(QStringLiteral("20000001.jpg")));
    // The viewer shows it; a missing file says so.
    int shown = 0;
    setModalHandler([&](QDialog& d) {
        d.show();
        ++shown;
        return int(QDialog::Rejected);
    });
    gFileSn = QStringLiteral("20000001.jpg");
    openForm(QStringLiteral("TF_Spxxgl_Pic2"));
    // No message may have appeared up to here, so the one checked below can only come from the
    // missing file.
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    gFileSn = QStringLiteral("nope.jpg");
    openForm(QStringLiteral("TF_Spxxgl_Pic2"));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("图片不存在！"));
    // Without a camera the photo dialog cannot capture and hands back what is there.
    TF_Spxxgl_Pic pic;
    // The code is set before the dialog is shown; afterwards gZdxsDjh holds the full path of that
    // goods' picture.
    gFileSn = QStringLiteral("20000001");
    pic.show();
    EXPECT_FALSE(pic.btnPz->isEnabled());
    EXPECT_EQ(gZdxsDjh, goodsPicturePath(QStringLiteral("20000001")));
}

TEST_F(GoodsWindowTest, PriceTagsOfTheSelectedGoodsPrintTheirNames)
{
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_zhxs,g_jy,g_sj,dw_name,g_kc) values "
                           "('A1','牛奶','1000',2,1,0,6.5,'盒',0),('A2','面包','1000',2,1,0,3,'袋',0)"));
    gCJc = QStringLiteral("维尔科商店");
    TF_Spxxgl list;
    list.show();
    ASSERT_EQ(list.dataSet().rowCount(), 2);
    // The first row is A1. With false as its second argument preparePriceTags() takes the selected
    // goods only, with true all goods in the list, so 面包 appears in the second text and not in the
    // first.
    list.grid()->setCurrentRow(0);
    QString text;
    report::Report r;
    // The callback takes the place of printing: it gets the prepared report, and its text or PDF
    // is taken while it runs.
    list.preparePriceTags(r, false, [&](report::Report& rep) { text = rep.text(); });
    EXPECT_TRUE(text.contains(QStringLiteral("牛奶")));
    EXPECT_FALSE(text.contains(QStringLiteral("面包")));
    EXPECT_TRUE(text.contains(QStringLiteral("维尔科商店")));
    list.preparePriceTags(r, true, [&](report::Report& rep) {
        text = rep.text();
        rep.exportPdf(path("tags.pdf"));
    });
    EXPECT_TRUE(text.contains(QStringLiteral("面包")));
    EXPECT_GT(QFileInfo(path("tags.pdf")).size(), 1000);
}

// A barcode the tag's Code 128 cannot carry would print as bare text under no
// bars: its goods are named with why and left out, the others print.
TEST_F(GoodsWindowTest, PriceTagsNameAndLeaveOutBarcodesTheBarsCannotCarry)
{
    gCJc = QStringLiteral("维尔科商店");
    // The empty barcode in the first case is not refused: T3 has none and still gets its tag.
    const struct {
        const char* what;
        QStringList codes;  // the goods T1, T2, ... with these barcodes
        QStringList named;  // what the message says, in order; empty: no message
        QStringList tagged; // the goods whose tags print; empty: no print at all
    } cases[] = {
        {"a Chinese barcode among good ones",
         {"甲001", "6901234567892", ""},
         {"下列商品的条码不能打印成Code 128条码，不打印它们的标价签：", "T1 商品1，条码 甲001：",
          "含有Code 128条码不能表示的字符“甲”", "其余商品的标价签照常打印。"},
         {"T2", "T3"}},
        {"only barcodes it cannot carry",
         {"甲001", "乙é"},
         {"T1 商品1，条码 甲001：", "T2 商品2，条码 乙é：", "“乙”", "没有可以打印的标价签。"},
         {}},
        {"barcodes it carries, lower case among them", {"abc-123", "6901234567892"}, {}, {"T1", "T2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The goods of the previous case go, and the built-in one stays.
        execSql(QStringLiteral("delete from jxc_goods where g_sn<>'00000000'"));
        for (int i = 0; i < c.codes.size(); ++i)
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_zhxs,g_jy,g_sj,dw_name,g_kc,g_sptm) "
                                   "values (?,?,'1000',2,1,0,5,'个',0,?)"),
                    {QStringLiteral("T%1").arg(i + 1), QStringLiteral("商品%1").arg(i + 1), c.codes.at(i)});
        // A new list is built for each case after the goods are inserted, so it loads exactly
        // these rows.
        TF_Spxxgl list;
        list.show();
        m_prompt.clear();
        int printed = 0;
        QString text;
        report::Report r;
        // Counting the calls tells an empty print from no print: when no goods are left, the
        // callback must not be called at all.
        list.preparePriceTags(r, true, [&](report::Report& rep) {
            ++printed;
            text = rep.text();
        });
        if (c.named.isEmpty()) {
            EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join("|").toStdString();
        } else {
            ASSERT_EQ(m_prompt.texts().size(), 1);
            const QString msg = m_prompt.lastText();
            // The search for each part starts where the previous one was found, which checks the
            // order as well as the presence. A part that is not found gives -1, and std::max then
            // keeps the old position so that the remaining parts are still checked.
            int at = 0;
            for (const QString& part : c.named) {
                const int found = msg.indexOf(part, at);
                EXPECT_GE(found, 0) << part.toStdString() << "\n" << msg.toStdString();
                at = std::max(at, found);
            }
            EXPECT_TRUE(msg.endsWith(c.named.last())) << msg.toStdString();
        }
        EXPECT_EQ(printed, c.tagged.isEmpty() ? 0 : 1);
        for (int i = 0; i < c.codes.size(); ++i) {
            const QString sn = QStringLiteral("T%1").arg(i + 1);
            // Compared for equality, so a tag that is missing and a tag that should have been left
            // out both fail.
            EXPECT_EQ(text.contains(QStringLiteral("商品%1").arg(i + 1)), c.tagged.contains(sn)) << sn.toStdString();
        }
    }
}

// Whatever the tag's barcode kind, the bars carry exactly the goods' barcode,
// read at 300 dpi; a 20-character Code 128 tag among them. A code the kind
// would change, or whose bars do not fit the tag with their quiet zones at two
// printer dots a module, is named with why and gets no tag.
TEST_F(GoodsWindowTest, PriceTagsOfEveryBarcodeKindCarryTheGoodsOwnCode)
{
    gCJc = QStringLiteral("维尔科商店");
    const QString twenty = QStringLiteral("ABCDEFGHIJ0123456789"), forty = twenty + QStringLiteral("KLMNOPQRSTUVWXYZ-.$/");
    // The positions in this list matter: the refusal tables and the expected names below refer to
    // the codes by index. In the ninth code the literal is split after \x7f because the
    // hexadecimal escape would otherwise take in the b.
    const QStringList codes{QStringLiteral("6901234567892"), QStringLiteral("690123456789"), QStringLiteral("12"),
                            QStringLiteral("7"), QStringLiteral("abc-123"), twenty, forty, QStringLiteral("甲001"),
                            QStringLiteral("a\x7f" "b"), QString(6, QChar(1))};
    for (int i = 0; i < codes.size(); ++i) {
        // Past the program's statements, which drop control characters: books another program wrote.
        QSqlQuery q(mainDb());
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_zhxs,g_jy,g_sj,dw_name,"
                                             "g_kc,g_sptm) values (?,?,'1000',2,1,0,5,'个',0,?)")));
        for (const QString& v : {QStringLiteral("T%1").arg(i), QStringLiteral("商品%1").arg(i), codes.at(i)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QStringList shown = codes; // a control character by its number
    shown[8] = QStringLiteral("a[U+007F]b");
    shown[9] = QStringLiteral("[U+0001]").repeated(6);
    const QString wide = QStringLiteral("条码太长"), chars = QStringLiteral("不能表示的字符");
    const QString del = chars + QStringLiteral("U+007F（控制字符）"), soh = chars + QStringLiteral("U+0001（控制字符）");
    // The values are fragments of the expected reason. Code 128 and Code 39 both carry the 20
    // characters at index 5 but have no room for the 40 at index 6, which QR takes. EAN-13 accepts
    // only the 13 digits at index 0; the 12 digits at index 1 are refused rather than completed
    // with a check digit, since the bars would then read differently from the goods' barcode.
    const struct {
        const char* symbology;
        const char* name;
        std::map<int, QString> refused; // why, by index in `codes`
    } kinds[] = {
        {"code128", "Code 128", {{6, wide}, {7, chars + "“甲”"}, {8, del}, {9, soh}}},
        {"code39", "Code 39", {{4, chars + "“a”、“b”、“c”"}, {6, wide}, {7, chars + "“甲”"}, {8, chars + "“a”、U+007F（控制字符）、“b”"}, {9, soh}}},
        {"ean13", "EAN-13", {{1, "位数不对"}, {2, "位数不对"}, {3, "位数不对"}, {4, chars}, {5, chars}, {6, chars}, {7, chars},
                             {8, chars + "“a”、U+007F（控制字符）、“b”"}, {9, soh}}},
        {"qr", "QR", {{8, del}, {9, soh}}},
    };
    const QString file = report::reportPath(QStringLiteral("goodsprice.fr3"));
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.symbology);
        // The barcode kind is set in the template file itself, so this must come before the tags
        // are prepared. Each round overwrites the kind set by the one before.
        test::setTemplateBarcodes(file, QString::fromLatin1(k.symbology));
        TF_Spxxgl list;
        list.show();
        m_prompt.clear();
        const QString pdf = path(QStringLiteral("tags-%1.pdf").arg(QString::fromLatin1(k.symbology)));
        report::Report r;
        list.preparePriceTags(r, true, [&](report::Report& rep) { rep.exportPdf(pdf); });
        test::keepPdf(pdf, QStringLiteral("velko-pricetags-%1.pdf").arg(QString::fromLatin1(k.symbology)));
        QStringList printed;
        for (int i = 0; i < codes.size(); ++i)
            if (!k.refused.count(i))
                printed << codes.at(i);
        // The comparison below is between whole lists, so the expected codes are put in sorted
        // order first.
        printed.sort();
        // The codes are read back from the drawn bars in the PDF. A code that is missing,
        // additional or altered by the kind makes the lists differ.
        EXPECT_EQ(test::decodedCodes(pdf, 300, path(QString())), printed);
        if (k.refused.empty()) {
            EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join("|").toStdString();
            continue;
        }
        ASSERT_EQ(m_prompt.texts().size(), 1);
        const QString msg = m_prompt.lastText();
        EXPECT_TRUE(msg.startsWith(QStringLiteral("下列商品的条码不能打印成%1条码，不打印它们的标价签：").arg(k.name)))
            << msg.toStdString();
        // The first arg() fills both places of %1 and the second fills %2, so index 8 gives "T8
        // 商品8，条码 a[U+007F]b：". The map ties each reason to its own goods, so a right reason under
        // the wrong goods is caught.
        std::map<QString, QString> named;
        for (const auto& [i, why] : k.refused)
            named[QStringLiteral("T%1 商品%1，条码 %2：").arg(i).arg(shown.at(i))] = why;
        EXPECT_EQ(test::namedGoodsMismatch(msg, named), QString());
        EXPECT_TRUE(msg.endsWith(QStringLiteral("其余商品的标价签照常打印。"))) << msg.toStdString();
    }
}

// The goods list exported to .xlsx and .xls, read back by another program:
// the footer's totals are numbers, 当前库存 (its own total of the enabled
// goods) as well as the count of the goods.
TEST_F(GoodsWindowTest, ExportedFooterTotalsAreNumbers)
{
    // A3 is disabled and its stock of 100 must stay out of the total: 3390.5 + 2.5 = 3393.
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_zhxs,g_jy,g_sj,dw_name,g_kc) values "
                           "('A1','牛奶','1000',2,1,0,6.5,'盒',3390.5),('A2','面包','1000',2,1,0,3,'袋',2.5),"
                           "('A3','旧货','1000',2,1,1,3,'袋',100)"));
    TF_Spxxgl list;
    list.show();
    ASSERT_EQ(list.grid()->footerText(QStringLiteral("g_kc")), QStringLiteral("3393.00"));
    for (const char* ext : {"xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        const QString file = path(QStringLiteral("goods.") + QString::fromLatin1(ext));
        // The save dialog is answered with a name filter as well as a path, so the chosen filter
        // and the file's extension agree. The cast is to a reference, so any other dialog turning
        // up here would throw.
        setModalHandler([&](QDialog& d) {
            auto& fd = dynamic_cast<QFileDialog&>(d);
            fd.selectNameFilter(QStringLiteral("(*.%1)").arg(QString::fromLatin1(ext)));
            fd.selectFile(file);
            return int(QDialog::Accepted);
        });
        ASSERT_EQ(list.exportList(), file);
        const test::OutsideSheet sheet = test::readOutsideSheet(file);
        ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
        ASSERT_GE(sheet.rows.size(), 2);
        const QVector<test::OutsideCell>& header = sheet.rows.first();
        // The first row holds the captions and the last row the totals.
        const int footer = int(sheet.rows.size()) - 1;
        // Columns are looked up by caption so the test does not depend on their order; -1 means
        // the caption is missing, which the assertions below catch before the cell is read.
        auto column = [&](const QString& caption) {
            for (int c = 0; c < header.size(); ++c)
                if (header.at(c).text == caption)
                    return c;
            return -1;
        };
        const int kc = column(QStringLiteral("当前库存")), name = column(QStringLiteral("商品名称"));
        ASSERT_GE(kc, 0);
        ASSERT_GE(name, 0);
        // The type is checked apart from the value, because a total written as the text 3393.00
        // would look the same in a spreadsheet and yet not be a number.
        EXPECT_EQ(sheet.cell(footer, kc).type, QStringLiteral("number")) << sheet.cell(footer, kc).text.toStdString();
        EXPECT_DOUBLE_EQ(sheet.cell(footer, kc).number, 3393);
        EXPECT_EQ(sheet.cell(footer, name).type, QStringLiteral("number"));
        // The count of goods stands under the name column. It is 2, as the disabled A3 is not
        // listed.
        EXPECT_DOUBLE_EQ(sheet.cell(footer, name).number, 2);
    }
}

} // namespace

namespace {

// The class dialog hands back a class code; one that reads like the number of
// goods selected is still a class.
TEST_F(GoodsWindowTest, ClassChangeMovesTheGoodsWhateverTheClassCodeReads)
{
    for (const char* sn : {"C1", "C2", "C3"})
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_jy) values (?,?,'1000',2,0)"),
                {QString::fromLatin1(sn), QString::fromLatin1(sn)});
    registerBomForms();
    TF_Spxxgl list;
    list.show();
    // The count is taken from the list and not assumed to be 3, because the class code made from
    // it has to match the number of rows selected exactly.
    const int n = list.dataSet().rowCount();
    ASSERT_GE(n, 3);
    const QString code = QString::number(n); // the class code reads like the number selected
    // The class gets a gc_cid of 3 where the goods start with 2, so the final query can tell that
    // both columns followed the class.
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values (?,'数字类','SZL',7,2,3)"),
            {code});
    list.grid()->view()->selectAll();
    QString countSeen;
    // The dialog's widgets are not operated: the handler leaves the class code in gPickedSn and
    // accepts. The label is read because it shows the selection count, which has the same digits
    // as the code. With three goods selected, both read 3.
    setModalHandler([&](QDialog& d) {
        EXPECT_TRUE(qobject_cast<TF_Spxxgl_Class*>(&d));
        const auto labels = d.findChildren<QLabel*>();
        countSeen = labels.isEmpty() ? QString() : labels.first()->text();
        gPickedSn = code; // what 确定 leaves behind for that class
        return int(QDialog::Accepted);
    });
    list.menuAction(QStringLiteral("class"))->trigger();
    EXPECT_EQ(countSeen, QStringLiteral("选择商品个数：") + code);
    // Mistaking the code for the selection count would leave the goods in class 1000, and this
    // would count 0.
    EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from jxc_goods where g_sn in ('C1','C2','C3') and gc_sn=? and gc_cid=3"),
                           {code}),
              3);
}

} // namespace

namespace {

TEST_F(GoodsWindowTest, AuxiliaryUnitImportIsOfferedOnlyWithAuxiliaryUnits)
{
    for (const char* on : {"0", "1"}) {
        // The setting is changed before the list is constructed, so a new list is built for each
        // value.
        gCsFzdw = QLatin1String(on);
        TF_Spxxgl list;
        list.show();
        auto* item = list.findChild<QAction*>(QStringLiteral("pmImportFzdw"));
        ASSERT_TRUE(item);
        // The menu is never opened; the visibility checked is the one set on the action itself.
        EXPECT_EQ(item->isVisible(), QLatin1String(on) == QLatin1String("1")) << on;
    }
}

} // namespace

TEST_F(GoodsWindowTest, UnitTypedRatherThanPickedShowsAndSavesAsStored)
{
    TF_Spxxgl list;
    list.show();
    const QString typed = QStringLiteral("小盒");
    setModalHandler([&](QDialog& d) {
        auto* card = qobject_cast<TF_Spxxgl_Add*>(&d);
        card->show();
        // The goods is first saved in the ordinary way with a unit from the list, and its unit is
        // replaced in the database afterwards.
        fillAndSave(*card, QStringLiteral("回形针"), QStringLiteral("0"));
        QTest::keyClick(card, Qt::Key_Escape);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(list.button(QStringLiteral("add")), Qt::LeftButton);
    ASSERT_EQ(list.dataSet().rowCount(), 1);
    const QString sn = list.dataSet().text("g_sn");
    // A unit the unit list does not hold, as one typed into the card is stored.
    execSql("update jxc_goods set dw_name=? where g_sn=?", {typed, sn});
    // The row was changed behind the list's back, so an empty search is run to load it again
    // before the card is opened.
    list.searchEdit()->clear();
    QTest::mouseClick(list.searchButton(), Qt::LeftButton);

    test::ScriptedPrompt& p = m_prompt;
    // Messages from the first save are dropped, so those examined below belong to the modify card.
    p.clear();
    QString shown;
    setModalHandler([&](QDialog& d) {
        auto* card = qobject_cast<TF_Spxxgl_Add*>(&d);
        card->show();
        EXPECT_FALSE(card->isAdd());
        // The precondition of the test: the stored unit is no entry of the box. Selecting by index
        // alone would show nothing and the save would then complain of a missing unit.
        EXPECT_LT(card->comDw->findText(typed), 0);
        shown = card->comDw->currentText();
        card->tname->setText(QStringLiteral("回形针大号"));
        QTest::mouseClick(card->btnSave, Qt::LeftButton);
        return int(card->result());
    });
    QTableView* v = list.grid()->view();
    const QRect r = v->visualRect(v->model()->index(0, 1));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(shown, typed);
    for (const QString& t : p.texts())
        EXPECT_NE(t, QStringLiteral("商品单位必须填写！"));
    EXPECT_EQ(getSqlValue("select g_name from jxc_goods where g_sn=?", {sn}), QStringLiteral("回形针大号"))
        << p.texts().join('|').toStdString();
    // Only the name was edited, so saving must leave the unit exactly as it was stored.
    EXPECT_EQ(getSqlValue("select dw_name from jxc_goods where g_sn=?", {sn}), typed);
}

// Figures beyond what the books hold, NaN and infinity typed into the card's
// price boxes, its opening stock or an auxiliary unit's boxes are refused at
// OK: the card stays open and nothing is stored, as is an opening stock whose
// value at the preset price leaves the bound.
TEST_F(GoodsWindowTest, FiguresBeyondTheBoundAreRefusedOnTheCardAndItsUnitDialog)
{
    // The first message is for a figure that is itself unusable, the second for figures that are
    // each in range but whose product is not.
    const QString refusal = "数值无效或超出范围，数量、单价和金额必须在-99,999,999,999.99到99,999,999,999.99之间！";
    const QString lineRefusal = "商品金额超出范围（-99,999,999,999.99到99,999,999,999.99），请修改数量或单价！";
    const QStringList beyond{"1e308", "99999999999999999999", "nan", "inf", "-1e12"};
    TF_Spxxgl list;
    list.show();
    int units = 0;
    // One handler serves both dialogs. The card's branch clicks btnAdddw near its end, which opens
    // the unit dialog and enters this lambda again while the card's own call is still running.
    setModalHandler([&](QDialog& d) {
        d.show();
        if (auto* dw = qobject_cast<TF_Spxxgl_Dw*>(&d)) {
            ++units;
            dw->comDw->setCurrentIndex(dw->comDw->findText(QStringLiteral("箱")));
            // The boxes are found by object name, and the price boxes are named after their
            // columns.
            QStringList boxes{"tzhxs"};
            for (const char* f : {"g_jj", "g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_lsj"})
                boxes << f;
            for (const QString& name : boxes)
                for (const QString& text : beyond) {
                    SCOPED_TRACE((name + " " + text).toStdString());
                    auto* e = dw->findChild<QLineEdit*>(name);
                    const QString before = e->text();
                    // setText() is not held back by a validator, so the text reaches the check
                    // made at OK. Typing with keyClicks() is filtered as it goes in, which is why
                    // the two are tested separately.
                    e->setText(text);
                    m_prompt.clear();
                    QTest::mouseClick(dw->btnSave, Qt::LeftButton);
                    EXPECT_EQ(m_prompt.lastText(), refusal);
                    EXPECT_TRUE(dw->isVisible());
                    EXPECT_EQ(getSqlNumber("select count(*) from jxc_goodsdwtmp"), 0);
                    // The old text is put back so that the next round has a single bad box;
                    // otherwise an earlier box could be the cause of the refusal.
                    e->setText(before);
                }
            // Typed key by key, the factor takes a plain number only: what it shows is what it holds.
            auto* factor = dw->findChild<QLineEdit*>("tzhxs");
            factor->clear();
            QTest::keyClicks(factor, "1e2");
            EXPECT_EQ(factor->text(), "12");
            // With the factor left at 12 this makes the unit valid, and both figures are read back
            // from jxc_goodsdw at the end of the test.
            dw->findChild<QLineEdit*>("g_jj")->setText("36");
            QTest::mouseClick(dw->btnSave, Qt::LeftButton);
            EXPECT_FALSE(dw->isVisible());
            return int(dw->result());
        }
        auto* card = qobject_cast<TF_Spxxgl_Add*>(&d);
        EXPECT_TRUE(card);
        card->tree->selectNth(1);
        QTest::mouseClick(card->btnClassOk, Qt::LeftButton);
        card->tname->setText(QStringLiteral("扳手"));
        card->comDw->setCurrentIndex(card->comDw->findText(QStringLiteral("瓶")));
        card->comTclb->setCurrentIndex(1);
        card->comTcblChange();
        // Refills every box before each case, so that the one figure then overwritten is the only
        // possible cause of the refusal.
        auto valid = [&] {
            card->tjj->setText("3");
            card->tsj->setText("5");
            for (QLineEdit* e : card->tsjLevels)
                e->setText("4");
            card->tlsj->setText("6");
            card->ttc->setText("0.5");
            card->tqc->setText("2");
        };
        // The twenty nines are left out for the opening stock because the length limit applies to
        // setText() too: the text would be cut to 9999999, which is in range.
        const struct {
            QLineEdit* box;
            QStringList texts;
        } cases[] = {{card->tjj, beyond},          {card->tsj, beyond},          {card->tsjLevels[0], beyond},
                     {card->tsjLevels[1], beyond}, {card->tsjLevels[2], beyond}, {card->tsjLevels[3], beyond},
                     {card->tsjLevels[4], beyond}, {card->tlsj, beyond},         {card->ttc, beyond},
                     // The opening stock takes seven characters.
                     {card->tqc, {"1e308", "nan", "inf", "-1e12"}}};
        for (const auto& c : cases)
            for (const QString& text : c.texts) {
                SCOPED_TRACE((c.box->objectName() + " " + text).toStdString());
                valid();
                c.box->setText(text);
                m_prompt.clear();
                QTest::mouseClick(card->btnSave, Qt::LeftButton);
                EXPECT_EQ(m_prompt.lastText(), refusal);
                // Counted after every refusal, so a goods saved in spite of the message is noticed
                // at the case that caused it.
                EXPECT_EQ(getSqlNumber("select count(*) from jxc_goods where g_sn<>'00000000'"), 0);
            }
        // The commission box takes a plain number only.
        card->ttc->clear();
        QTest::keyClicks(card->ttc, "1e3");
        EXPECT_EQ(card->ttc->text(), "13");
        // Typed key by key: the price box takes fifteen digits, still beyond the bound.
        valid();
        // With the old text selected, the first key replaces it and the digits are not appended to
        // the 3.
        card->tjj->selectAll();
        QTest::keyClicks(card->tjj, "99999999999999999999");
        m_prompt.clear();
        QTest::mouseClick(card->btnSave, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), refusal);
        // Each figure in range, the opening stock's value is not.
        valid();
        // 99,999,999,999 is just within the bound, but for the opening stock of 2 it gives
        // 199,999,999,998.
        card->tjj->setText("99999999999");
        m_prompt.clear();
        QTest::mouseClick(card->btnSave, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), lineRefusal);
        EXPECT_EQ(getSqlNumber("select count(*) from jxc_goods where g_sn<>'00000000'"), 0);

        valid();
        card->tabs->setCurrentIndex(1);
        // The unit is added while the goods is still unsaved, and it reaches jxc_goodsdw with the
        // save that follows.
        QTest::mouseClick(card->btnAdddw, Qt::LeftButton);
        m_prompt.clear();
        QTest::mouseClick(card->btnSave, Qt::LeftButton);
        EXPECT_TRUE(m_prompt.records().empty()) << m_prompt.lastText().toStdString();
        EXPECT_EQ(card->tname->text(), QString()); // saved, the card waits for the next goods
        QTest::keyClick(card, Qt::Key_Escape);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(list.button(QStringLiteral("add")), Qt::LeftButton);
    // Shows that the unit dialog really opened; had it not, all the checks in its branch would
    // have been skipped without a failure.
    EXPECT_EQ(units, 1);
    EXPECT_EQ(test::queryRows("select g_jj,g_sj,g_sj1,g_sj5,g_lsj,g_tc,g_kc from jxc_goods where g_sn<>'00000000'"),
              "3.000000|5.000000|4.000000|4.000000|6.000000|0.500000|2.000000");
    EXPECT_EQ(test::queryRows("select dw_name,g_zhxs,g_jj from jxc_goodsdw"), "箱|12.000000|36.000000");
}

// The price level dialog stays open when a price would leave the bound, and
// closes once the level is written.
TEST_F(GoodsWindowTest, PriceLevelDialogStaysOpenWhenAPriceWouldLeaveTheBound)
{
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,gc_cid,g_jy,g_sj) values "
                           "('H1','高价','1000',2,0,500000)"));
    // The dialog takes its class from this shared selection, which the goods list would normally
    // have filled. It outlives the test and is therefore reset at the end; the checks in between
    // are all EXPECTs, so a failed one does not skip the reset.
    goodsListPick().currentClassSn = QStringLiteral("1000");
    TF_Spxxgl_Pfj d;
    d.show();
    d.comTarget->setCurrentIndex(0); // 一级批发价
    d.comSource->setCurrentIndex(0); // 预设售价
    // 500000 x 1e6 = 5e11, beyond the bound.
    d.tfactor->setValue(1e6);
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(m_prompt.lastText(),
              QStringLiteral("商品‘高价’定义后的价格超出范围（-99,999,999,999.99到99,999,999,999.99），请修改倍数！"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The insert gave no value for this level, and coalesce() makes a null read as 0.
    EXPECT_DOUBLE_EQ(getSqlNumber("select coalesce(g_sj1,0) from jxc_goods where g_sn='H1'"), 0);
    d.tfactor->setValue(0.8);
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The same dialog is used again after the refusal with only the factor changed: 500000 x 0.8 =
    // 400000.
    EXPECT_DOUBLE_EQ(getSqlNumber("select g_sj1 from jxc_goods where g_sn='H1'"), 400000);
    goodsListPick() = {};
}
