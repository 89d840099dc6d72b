/*
 * Checks the report templates built into the program: that they install into the program
 * directory, load and render, and that their objects fit the page. Installing fills in missing
 * files and leaves existing ones alone, while restoring puts the built-in text back over an edited
 * file. The tests use a program directory supplied by their fixture.
 */
#include "fixture.h"

#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QFile>
#include <QFileInfo>

using namespace velko::report;

class ReportInstallTest : public velko::test::ProgramDirTest {};

// Every template a print names is built in, installs, parses and renders.
TEST_F(ReportInstallTest, BuiltinTemplatesInstallAndRender)
{
    const QStringList names = builtinReportTemplates();
    for (const char* n : {"cgjh.fr3", "cgjh2.fr3", "spxs.fr3", "spxs2.fr3", "spxs4.fr3", "xsth.fr3", "cgth.fr3",
                          "cgd.fr3", "xsd.fr3", "kcdbd.fr3", "kcdbd2.fr3", "bsby.fr3", "kcpdd.fr3", "khjh.fr3",
                          "scrkd.fr3", "sctkd.fr3", "bmlyd.fr3", "bmthd.fr3", "posxsd.fr3", "txm.fr3",
                          "goodsprice.fr3", "kccx.fr3", "ywylrtc.fr3", "spxxgl.fr3", "cfd.fr3", "kbd.fr3", "xshh.fr3"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
    // The result counts the files written, so in a fresh directory it equals the number of
    // built-in templates.
    EXPECT_EQ(installReportTemplates(), names.size());
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        Report r;
        ASSERT_NO_THROW(r.loadFromFile(reportPath(n)));
        // The table has one column and no rows, so a template must also render when fields it
        // names are absent.
        ReportTable empty({QStringLiteral("g_name")});
        r.setDataSet(QStringLiteral("Q_GoodsPrin"), &empty);
        EXPECT_NO_THROW(r.render());
    }
}

// Every object of a built-in template lies inside the printable width of
// its page and inside its band; the bands that repeat on each page leave
// room for rows.
TEST_F(ReportInstallTest, BuiltinTemplatesFitTheirPages)
{
    for (const QString& n : builtinReportTemplates()) {
        SCOPED_TRACE(n.toStdString());
        // Read from the program's resources, so nothing has to be installed first.
        const ReportTemplate t = loadTemplateFile(QStringLiteral(":/report/") + n);
        double fixed = 0;
        for (const ReportBand& b : t.bands) {
            // Adds up everything except rows and totals, the title included. The sum must stay
            // under 60 % of the printable height.
            if (b.type != BandType::Detail && b.type != BandType::Summary) fixed += b.height;
            for (const ReportObject& o : b.objects) {
                EXPECT_GE(o.rect.left(), 0) << o.text.toStdString();
                // The 0.05 mm allow for rounding in the stored positions.
                EXPECT_LE(o.rect.right(), t.contentWidth() + 0.05) << o.text.toStdString();
                EXPECT_GE(o.rect.top(), 0) << o.text.toStdString();
                EXPECT_LE(o.rect.bottom(), b.height + 0.05) << o.text.toStdString();
            }
        }
        EXPECT_LT(fixed, (t.pageHeight - t.marginTop - t.marginBottom) * 0.6);
    }
}

TEST_F(ReportInstallTest, EditedTemplatesAreKeptAndPathsStayInside)
{
    installReportTemplates();
    const QString cgjh = reportPath(QStringLiteral("cgjh.fr3"));
    {
        QFile f(cgjh);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("edited");
    }
    // With one file edited and one removed, a second installation has exactly one to write.
    QFile::remove(reportPath(QStringLiteral("spxs.fr3")));
    EXPECT_EQ(installReportTemplates(), 1); // only the missing one
    QFile f(cgjh);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("edited"));
    f.close();
    EXPECT_TRUE(restoreReportTemplate(QStringLiteral("cgjh.fr3")));
    // The word written above is no template, so a load without an error shows that the built-in
    // text is back.
    EXPECT_NO_THROW(Report().loadFromFile(cgjh));
    EXPECT_FALSE(restoreReportTemplate(QStringLiteral("nosuch.fr3")));
    // Directory parts of the name are dropped, so the path cannot leave the report folder.
    EXPECT_EQ(reportPath(QStringLiteral("../../etc/x.fr3")), path(QStringLiteral("report/x.fr3")));
}
