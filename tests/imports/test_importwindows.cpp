// The import windows driven through their widgets, and the template workbooks.
#include "core/classtree.h"
#include "imports/importcommon.h"
#include "imports/mapwizard.h"
#include "imports/register.h"
#include "imports/stagedwindow.h"
#include "importfixture.h"
#include "platform/appdir.h"
#include "platform/grid.h"
#include "platform/shellopen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QFileInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

using namespace velko;
using velko::test::fixture;

namespace {

// Drives the import windows the way an operator does, with clicks, F5 and an answered open dialog,
// then checks the widgets, the closing prompt and the database rows. The wizard tests go through
// its pages in order, because a page's button is enabled by what the step before it supplied.
// pickFile only stores the answer to the dialog, so it has to run before the click or key that
// opens it. The last test needs no window: it reads the template workbooks back and compares them
// with templateContents.
class ImportWindowTest : public test::ImportTest {
protected:
    // The open dialog picks `file`.
    static void pickFile(const QString& file)
    {
        // The handler runs later, when a window opens its dialog, so it keeps its own copy of the
        // file name. Another kind of dialog fails the cast and is rejected.
        setModalHandler([file](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                fd->selectFile(file);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
    }
};

TEST_F(ImportWindowTest, GoodsWizardFromTheTemplateWorkbook)
{
    // The templates have to be on disk before the open dialog can pick one; the assert ends the
    // test here if they are not.
    installImportTemplates();
    const QString tpl = templatePath(kTplGoods);
    ASSERT_TRUE(QFileInfo::exists(tpl));
    registerImportsForms();
    TF_MapWizard w(MapKind::Goods);
    w.show();
    EXPECT_EQ(w.pages->currentIndex(), 0);
    QTest::mouseClick(w.btnStart, Qt::LeftButton);
    ASSERT_EQ(w.pages->currentIndex(), 1);
    // The first class without children is chosen on entry.
    ASSERT_TRUE(w.tree->currentClass());
    EXPECT_EQ(w.tree->currentClass()->sn, QStringLiteral("1000"));
    EXPECT_TRUE(w.btnNext1->isEnabled());
    QTest::mouseClick(w.btnNext1, Qt::LeftButton);
    ASSERT_EQ(w.pages->currentIndex(), 2);
    // Next stays disabled on this page until a workbook has been opened.
    EXPECT_FALSE(w.btnNext2->isEnabled());
    pickFile(tpl);
    QTest::mouseClick(w.btnOpen, Qt::LeftButton);
    // The template has 20 columns and the table one row for each, so the last of them, 备注, is row
    // 19.
    EXPECT_EQ(w.grpFields->title(), QStringLiteral("请选择要导入的字段（共20个字段）"));
    EXPECT_EQ(w.mapTable->rowCount(), 20);
    // Unticking a column clears its target.
    auto* tick = w.mapTable->item(19, 0); // 备注
    // Setting the state on the item raises the table's change signal just as a click would, and
    // that signal is what updates jxc_importchk.
    tick->setCheckState(Qt::Unchecked);
    EXPECT_EQ(value(QStringLiteral("select i_fieldid from jxc_importchk where i_excelfield='备注'")), QString());
    ASSERT_TRUE(w.btnNext2->isEnabled());
    QTest::mouseClick(w.btnNext2, Qt::LeftButton);
    ASSERT_EQ(w.pages->currentIndex(), 3);
    EXPECT_EQ(w.grpRows->title(), QStringLiteral("选择要导入的 商品资料（共2条记录）"));
    EXPECT_EQ(w.rowsGrid->rowCount(), 2);
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("主仓库"));
    // 全选 off disables 导入.
    QTest::mouseClick(w.chkAll, Qt::LeftButton);
    EXPECT_FALSE(w.btnImport->isEnabled());
    // The second click ticks all rows again, so the import below covers both.
    QTest::mouseClick(w.chkAll, Qt::LeftButton);
    ASSERT_TRUE(w.btnImport->isEnabled());
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
    EXPECT_EQ(value(QStringLiteral("select g_sn from jxc_goods where g_name='示例矿泉水550ml'")), QStringLiteral("20000001"));
    // 备注 was unticked on the mapping page, so the goods' note must stay empty.
    EXPECT_EQ(value(QStringLiteral("select g_bz from jxc_goods where g_sn='20000001'")), QString());
    EXPECT_EQ(w.rowsGrid->cellText(0, QStringLiteral("id_status")), QStringLiteral("导入成功"));
    // Closing empties the operator's rows.
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnCancel3")), Qt::LeftButton);
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_importchk")), QStringLiteral("0"));
}

TEST_F(ImportWindowTest, CustomerWizardOpensItsTemplateAndImports)
{
    QString opened;
    // The handler writes to a local variable by reference. The old handler is put back right after
    // the link, so nothing can call this one once the test has ended.
    const ShellOpenHandler old = setShellOpenHandler([&](const QString& p) { opened = p; return true; });
    TF_MapWizard w(MapKind::Customer);
    w.show();
    auto* link = w.findChild<QLabel*>(QStringLiteral("lblTemplate"));
    ASSERT_TRUE(link);
    // Emitting the signal stands in for a click, which would have to hit the link's exact place
    // inside the label.
    emit link->linkActivated(QStringLiteral("tpl"));
    setShellOpenHandler(old);
    EXPECT_TRUE(opened.endsWith(QStringLiteral("模板文件/客户模板.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(opened));
    // No btnStart or btnNext1 here: those steps led the goods wizard to its class, and customers
    // have none to choose.
    pickFile(fixture(QStringLiteral("customers.xls")));
    QTest::mouseClick(w.btnOpen, Qt::LeftButton);
    QTest::mouseClick(w.btnNext2, Qt::LeftButton);
    EXPECT_EQ(w.grpRows->title(), QStringLiteral("选择要导入的 客户资料（共5条记录）"));
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入3条\r\n\r\n失败2条\r\n\r\n取消导入0条"));
}

TEST_F(ImportWindowTest, PriceImporterByF5AndBomImporterByItsButtons)
{
    // The prices and the bill refer to goods by code, so 00123 and 1006 must exist first.
    importGoods();
    {
        TF_StagedImport w(StagedKind::Price);
        w.show();
        ASSERT_GE(w.comPrice->count(), 2);
        // The chosen entry decides which goods column is written: this one is read back from g_jj
        // below.
        w.comPrice->setCurrentIndex(1); // 预设进价
        pickFile(fixture(QStringLiteral("prices.xlsx")));
        // For prices, F5 alone opens the file, checks it and writes the accepted rows. The grid
        // then lists all 5 rows, the 3 refused ones included.
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条"));
        EXPECT_EQ(value(QStringLiteral("select g_jj from jxc_goods where g_sn='00123'")), QStringLiteral("2.5"));
        EXPECT_EQ(w.pages->currentIndex(), 1);
        EXPECT_EQ(w.grid->rowCount(), 5);
    }
    // Set before the bill window is used: the accepted components are looked for under this
    // product at the end.
    gPickedSn = QStringLiteral("1006");
    TF_StagedImport w(StagedKind::Bom);
    w.show();
    EXPECT_FALSE(w.btnNext->isEnabled());
    pickFile(fixture(QStringLiteral("bom.xlsx")));
    QTest::mouseClick(w.btnOpen, Qt::LeftButton);
    ASSERT_TRUE(w.btnNext->isEnabled());
    QTest::mouseClick(w.btnNext, Qt::LeftButton);
    EXPECT_EQ(w.grid->rowCount(), 7);
    EXPECT_EQ(w.grid->cellText(2, QStringLiteral("ts_note")), QStringLiteral("配料信息不能重复"));
    // A bill is only staged when its file is read, so here F5 carries out the import: 7 rows, 2
    // written and 5 refused.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("导入完毕\r\n\r\n共7条记录\r\n\r\n成功导入2条\r\n\r\n失败5条"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from jxc_plxx where g_sn='1006'")), QStringLiteral("2"));
}

TEST_F(ImportWindowTest, EveryTemplateIsAReadableWorkbook)
{
    installImportTemplates();
    // A template that can't be read ends the loop with its error text, while a wrong caption or
    // row count is reported and the loop goes on. Captions are compared in full, rows by number
    // only.
    for (const QString& f : {kTplGoods, kTplPrice, kTplShelf, kTplAuxUnit, kTplCustomer, kTplSupplier, kTplBom, kTplBoms}) {
        SheetData s;
        QString error;
        ASSERT_TRUE(readImportSheet(templatePath(f), s, &error)) << error.toStdString();
        QStringList header;
        QList<QVariantList> rows;
        templateContents(f, header, rows);
        EXPECT_EQ(s.header, header) << f.toStdString();
        EXPECT_EQ(s.rows.size(), rows.size());
    }
}

} // namespace
