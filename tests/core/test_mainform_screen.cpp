// The main window on small and scaled screens, by keyboard, and its help pages.
#include "core/mainform.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "fixture.h"
#include "platform/appdir.h"
#include "platform/modal.h"
#include "platform/shellopen.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QScrollArea>
#include <QLayout>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

using namespace velko;

namespace {

const int kPanels[] = {1, 2, 3, 4, 8, 6};

class MainScreenTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        gClosing.clear();
        loadXtcs();
    }
    void TearDown() override
    {
        setModalHandler({});
        setShellOpenHandler({});
        setDesktopWebPageCheck({});
        clearFormRegistry();
        test::BooksTest::TearDown();
    }
    static QList<QToolButton*> visibleButtons(QWidget* w)
    {
        QList<QToolButton*> out;
        for (QToolButton* b : w->findChildren<QToolButton*>())
            if (b->isVisibleTo(w))
                out << b;
        return out;
    }
    static QString nameOf(QWidget* w)
    {
        if (!w)
            return QStringLiteral("(none)");
        const QString nav = w->property("navName").toString();
        return nav.isEmpty() ? w->objectName() : nav;
    }
    void showActive(TF_MainForm& f)
    {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QApplication::setActiveWindow(&f);
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
};

TEST_F(MainScreenTest, EveryPanelFitsTheScreensItIsMadeFor)
{
    // Logical sizes: 1024 x 768, and 1366 x 768 at 125 % and 150 %, each also
    // less a window manager's title bar and task bar.
    const QSize screens[] = {{1024, 768}, {1093, 614}, {910, 512}, {910, 470}, {1024, 700}, {1093, 570}, {1366, 768}, {1920, 1040}};
    for (const QSize& screen : screens) {
        TF_MainForm f;
        f.fitTo(QRect(QPoint(0, 0), screen));
        f.show();
        for (int n : kPanels) {
            f.showPanel(n);
            f.layout()->activate();
            QApplication::processEvents();
            const std::string where = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) +
                                      " panel " + std::to_string(n);
            EXPECT_EQ(f.size(), screen) << where;
            EXPECT_LE(f.minimumSizeHint().width(), screen.width()) << where;
            EXPECT_LE(f.minimumSizeHint().height(), screen.height()) << where;
            // The panel's tiles need no scrolling.
            auto* scroll = f.panel(n)->findChild<QScrollArea*>(QStringLiteral("groupsScroll"));
            ASSERT_NE(scroll, nullptr);
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << where;
            for (QToolButton* b : visibleButtons(&f)) {
                const QRect r(b->mapTo(&f, QPoint(0, 0)), b->size());
                EXPECT_TRUE(f.rect().contains(r)) << where << " " << nameOf(b).toStdString();
                // Picture and caption of every button have the room they ask for.
                EXPECT_GE(b->height(), b->sizeHint().height()) << where << " " << nameOf(b).toStdString();
                if (b->objectName() == QLatin1String("tile")) {
                    const QRect inView(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size());
                    EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << where << " " << nameOf(b).toStdString();
                    // The caption under the picture is not cut.
                    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 6)
                        << where << " " << nameOf(b).toStdString();
                }
            }
            // The status bar is on the screen.
            EXPECT_LE(f.statusBar()->mapTo(&f, QPoint(0, f.statusBar()->height())).y(), screen.height()) << where;
        }
        // Small screens take the compact sizes; the stock query moves beside the title below 1200 wide.
        EXPECT_EQ(f.isCompact(), screen.height() < 720) << screen.width();
        auto* stock = f.button(QStringLiteral("img_Menu6_Cangku"));
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->parentWidget()->objectName(),
                  screen.width() < 1200 || screen.height() < 720 ? QStringLiteral("panelHeader") : QStringLiteral("side"));
    }
}

TEST_F(MainScreenTest, TabGoesThroughMenuPanelAndTopBarInOrder)
{
    TF_MainForm f;
    f.fitTo(QRect(0, 0, 1024, 768));
    showActive(f);
    f.showPanel(1);
    f.button(QStringLiteral("menu1_btn"))->setFocus();
    QStringList expected = {"menu1_btn", "menu2_btn", "menu3_btn", "menu4_btn", "menu8_btn", "menu6_btn"};
    // Purchase orders off: receipt, return, production and statistics, then the stock query.
    for (const char* n : {"btn_Menu1_Btn1", "btn_Menu1_Btn2", "btn_Menu1_Btn5", "btn_Menu1_Btn4", "btn_Menu1_Btn3",
                          "btn_Menu1_Btn6", "img_Menu1_Cangku"})
        expected << QString::fromLatin1(n);
    for (const char* n : {"btn_Login", "btn_ModiPwd", "btn_Djcx", "btn_Bqjl", "btn_Note", "btn_Help", "btn_Tcxt"})
        expected << QString::fromLatin1(n);
    QStringList seen{nameOf(QApplication::focusWidget())};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << nameOf(QApplication::focusWidget());
    }
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    // Round again to the menu.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("menu1_btn"));
}

TEST_F(MainScreenTest, ArrowsMoveAndEnterOrSpacePress)
{
    TF_MainForm f;
    f.fitTo(QRect(0, 0, 910, 512));
    showActive(f);
    f.showPanel(1);
    QToolButton* menu1 = f.button(QStringLiteral("menu1_btn"));
    menu1->setFocus();
    QTest::keyClick(menu1, Qt::Key_Down);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("menu2_btn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.currentPanel(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(f.currentPanel(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("menu1_btn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(f.currentPanel(), 1);

    // Right leaves the menu for the first tile of the panel; Right again to its neighbour.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("btn_Menu1_Btn1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("btn_Menu1_Btn2"));
    // Down reaches the next row, Left back to the menu column.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(nameOf(QApplication::focusWidget()).startsWith(QStringLiteral("btn_Menu1_Btn")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_TRUE(nameOf(QApplication::focusWidget()).startsWith(QStringLiteral("menu")));

    // Enter on a tile presses it: the purchase receipt window opens.
    int opened = 0;
    registerForm(QStringLiteral("TF_Cgjh"), [](QWidget* p) { return new QDialog(p); }, true);
    setModalHandler([&](QDialog&) {
        ++opened;
        return int(QDialog::Accepted);
    });
    f.button(QStringLiteral("btn_Menu1_Btn1"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    f.button(QStringLiteral("btn_Menu1_Btn1"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(opened, 2);
    // Esc still closes the window (it asks first).
    m_prompt.answerNo();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(m_prompt.saw(QStringLiteral("是否要退出系统？")));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(MainScreenTest, StockQueryOfTheSettingsPanelOpensTheStockQuery)
{
    QStringList opened;
    registerForm(QStringLiteral("TF_Kccx"), [](QWidget* p) {
        auto* d = new QDialog(p);
        d->setObjectName(QStringLiteral("TF_Kccx"));
        return d;
    }, true);
    setModalHandler([&](QDialog& d) {
        opened << d.objectName();
        return int(QDialog::Accepted);
    });
    TF_MainForm f;
    f.showPanel(6);
    QTest::mouseClick(f.button(QStringLiteral("img_Menu6_Cangku")), Qt::LeftButton);
    QTest::mouseClick(f.button(QStringLiteral("img_Menu1_Cangku")), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TF_Kccx"), QStringLiteral("TF_Kccx")}));
    // Without the stock right it is refused as on every panel.
    execSql(QStringLiteral("update jxc_role set kcgl=? where r_sn='100001'"), {QString(60, QLatin1Char('0'))});
    f.showPanel(6);
    f.navClick(QStringLiteral("img_Menu6_Cangku"));
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(m_prompt.lastText().startsWith(QStringLiteral("您没有权限进行库存商品变动查询！")));
}

// 部门领用查询 follows 业务员销售统计 on the reports panel and opens the kept
// requisition query for an operator without any report right: the window
// decides inside who may un-approve.
TEST_F(MainScreenTest, ReportsPanelOpensTheRequisitionQueryAfterTheSalesmanStatistics)
{
    int made = 0;
    QStringList opened;
    registerForm(QStringLiteral("TF_Bmlycx"), [&](QWidget* p) {
        ++made;
        auto* d = new QDialog(p);
        d->setObjectName(QStringLiteral("TF_Bmlycx"));
        return d;
    }, true);
    setModalHandler([&](QDialog& d) {
        opened << d.objectName();
        return int(QDialog::Accepted);
    });
    execSql(QStringLiteral("update jxc_role set tjgl=? where r_sn='100001'"), {QString(60, QLatin1Char('0'))});
    TF_MainForm f;
    f.show();
    f.showPanel(4);
    QStringList tiles;
    for (QToolButton* b : visibleButtons(f.panel(4)))
        if (b->objectName() == QLatin1String("tile"))
            tiles << nameOf(b);
    const int at = tiles.indexOf(QStringLiteral("btn_Menu4_Btn8"));
    ASSERT_GE(at, 1) << tiles.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(tiles.value(at - 1), QStringLiteral("btn_Menu4_Btn7"));
    QToolButton* tile = f.button(QStringLiteral("btn_Menu4_Btn8"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->text(), QStringLiteral("部门领用查询"));
    QTest::mouseClick(tile, Qt::LeftButton);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("TF_Bmlycx"), QStringLiteral("TF_Bmlycx")}));
    EXPECT_EQ(made, 1); // kept for the next opening
    EXPECT_TRUE(m_prompt.records().empty());
    // The salesman statistics beside it still asks for its right.
    f.navClick(QStringLiteral("btn_Menu4_Btn7"));
    EXPECT_TRUE(m_prompt.lastText().startsWith(QStringLiteral("您没有权限进行业务员销售统计！")));
}

TEST_F(MainScreenTest, HelpOpensInTheProgramWhenTheDesktopCannot)
{
    ensureHelpPages();
    QStringList handed;
    setShellOpenHandler([&](const QString& p) {
        handed << p;
        return true;
    });
    TF_MainForm f;
    // A desktop with a program for web pages takes the page.
    setDesktopWebPageCheck([] { return true; });
    EXPECT_EQ(openHelpPage(QStringLiteral("readme2.htm"), &f), nullptr);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_TRUE(handed[0].endsWith(QStringLiteral("/readme2.htm")));

    // None: the page shows in a window of the program, from the 入门操作 button.
    setDesktopWebPageCheck([] { return false; });
    QTest::mouseClick(f.button(QStringLiteral("btn_Help")), Qt::LeftButton);
    EXPECT_EQ(handed.size(), 1);
    auto* help = f.findChild<QDialog*>(QStringLiteral("F_Help"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("修改密码")));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Velko管理系统 入门操作"));

    // A desktop that fails to start its program: the window again, the same one, with F1's page.
    setDesktopWebPageCheck([] { return true; });
    setShellOpenHandler([](const QString&) { return false; });
    help->hide();
    QTest::keyClick(&f, Qt::Key_F1);
    EXPECT_EQ(f.findChildren<QDialog*>(QStringLiteral("F_Help")).size(), 1);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QStringLiteral("/readme.htm")));

    // A page missing from the program folder is read from the program itself.
    QFile::remove(path(QStringLiteral("readme2.htm")));
    QDialog* again = openHelpPage(QStringLiteral("readme2.htm"), &f);
    EXPECT_EQ(again, help);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("修改密码")));
}

} // namespace
