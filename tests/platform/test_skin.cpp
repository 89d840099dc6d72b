/*
 * Checks that skins are installed as files, applied to the application's palette and style sheet,
 * and replaced by the default when one is missing. The program folder starts without skins, so a
 * test that needs them calls installSkinFiles() first. F_Skin() is shared by the tests and reports
 * through callbacks when stored choices are to be reset or a new one saved. The fixture removes
 * those callbacks and restores the look after each test.
 */
#include "fixture.h"
#include "platform/skin.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/modal.h"

using namespace velko;

namespace {

class SkinTest : public velko::test::ProgramDirTest {
protected:
    void TearDown() override
    {
        // The callbacks capture the test's local variables by reference, so they are removed
        // before anything else can call them.
        F_Skin().setResetStoredSkins({});
        F_Skin().setStoreChoice({});
        setModalHandler({});
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        ProgramDirTest::TearDown();
    }
};

} // namespace

TEST_F(SkinTest, InstallsTheBuiltInFilesOnce)
{
    EXPECT_TRUE(availableSkinNames().isEmpty());
    EXPECT_EQ(installSkinFiles(), 3);
    // The count is of files written, so a second run over existing files gives 0.
    EXPECT_EQ(installSkinFiles(), 0);
    EXPECT_TRUE(QFile::exists(path("skinfiles/iMaginary.skinres")));
    // The default skin leads the list, although by alphabet it would come last.
    EXPECT_EQ(availableSkinNames(), (QStringList{"iMaginary", "Blueprint", "GlassOceans"}));
}

TEST_F(SkinTest, AppliesANamedSkinWithItsPalette)
{
    installSkinFiles();
    int resets = 0;
    F_Skin().setResetStoredSkins([&] { ++resets; });
    F_Skin().ChangeSkin("Blueprint");
    EXPECT_EQ(currentSkinName(), "Blueprint");
    // Resetting stored choices belongs to the fallback alone; a skin that is found leaves them as
    // they are.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor("#1f4f8a"));
    EXPECT_TRUE(qApp->styleSheet().contains("QHeaderView::section"));
}

TEST_F(SkinTest, MissingSkinFallsBackToTheDefaultAndResetsStoredChoices)
{
    installSkinFiles();
    int resets = 0;
    F_Skin().setResetStoredSkins([&] { ++resets; });
    // The second name would lead back to an installed file if used as a path, yet it must count as
    // missing.
    for (const QString& name : {QStringLiteral("NoSuchSkin"), QStringLiteral("../skinfiles/Blueprint")}) {
        // Starting from another skin shows that the fallback really switches to the default.
        F_Skin().ChangeSkin("GlassOceans");
        F_Skin().ChangeSkin(name);
        EXPECT_EQ(currentSkinName(), kDefaultSkin) << name.toStdString();
    }
    // One reset for each missing name; the two changes to GlassOceans add none.
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor("#3d7ec9"));
}

TEST_F(SkinTest, NeitherFileIsAFileError)
{
    int resets = 0;
    // The fixture restores palette and style sheet but does not itself reset the current name, so
    // the check compares with what was found here.
    const QString before = currentSkinName();
    F_Skin().setResetStoredSkins([&] { ++resets; });
    try {
        F_Skin().ChangeSkin("NoSuchSkin");
        FAIL() << "no error";
    } catch (const SkinError& e) {
        // The message names the default's file, the last one tried, rather than the skin asked
        // for.
        EXPECT_TRUE(QString::fromStdString(e.what()).contains("iMaginary.skinres"));
    }
    // Stored choices are reset even though the fallback fails as well.
    EXPECT_EQ(resets, 1);
    EXPECT_THROW(F_Skin().ChangeSkin(kDefaultSkin), SkinError);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(currentSkinName(), before); // nothing was applied
}

TEST_F(SkinTest, ChooserStoresTheChoice)
{
    installSkinFiles();
    applyStartSkin();
    EXPECT_EQ(currentSkinName(), kDefaultSkin);
    QString stored;
    F_Skin().setStoreChoice([&](const QString& s) { stored = s; });
    // Plays the user: picks a skin and presses OK. click() runs its slots at once, so result() is
    // already set when it is returned.
    setModalHandler([](QDialog& d) {
        auto* combo = d.findChild<QComboBox*>("comSkin");
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentText(), "iMaginary");
        combo->setCurrentText("GlassOceans");
        d.findChild<QPushButton*>("btnOK")->click();
        return d.result();
    });
    EXPECT_EQ(F_Skin().showChooser(), QDialog::Accepted);
    EXPECT_EQ(stored, "GlassOceans");
    EXPECT_EQ(currentSkinName(), "GlassOceans");
}

TEST(SkinFile, ReadsPaletteLines)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("Test.skinres"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The palette lines sit inside a style sheet comment, so Qt's own parser ignores them. Spaces
    // around a line are allowed, and an unknown role is passed over without stopping the lines
    // after it.
    f.write("/*\n@palette Window #102030\n@palette NoSuchRole #ffffff\n  @palette Base #abcdef  \n*/\nQLabel { color: red; }\n");
    f.close();
    const SkinLook look = loadSkinFile(f.fileName());
    // The skin's name is the file name without its extension.
    EXPECT_EQ(look.name, "Test");
    EXPECT_EQ(look.palette.color(QPalette::Window), QColor("#102030"));
    EXPECT_EQ(look.palette.color(QPalette::Base), QColor("#abcdef"));
    EXPECT_TRUE(look.styleSheet.contains("QLabel"));
}
