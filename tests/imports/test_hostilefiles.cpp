// The committed corpus of workbooks (hostile and plain) through both import
// frames: a file the readers refuse gives the operator one message naming
// it and leaves the mapping and the staging of the file before untouched.
#include "core/datamodule.h"
#include "core/dataset.h"
#include "imports/stagedimport.h"
#include "importfixture.h"

#include <QDir>

using namespace velko;
using velko::test::fixture;

namespace {

class HostileFileImportTest : public test::ImportTest {
protected:
    static QStringList corpus(const char* prefix)
    {
        const QDir dir(QStringLiteral(VELKO_WORKBOOK_CORPUS));
        QStringList out;
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            if (name.startsWith(QLatin1String(prefix)))
                out << dir.filePath(name);
        return out;
    }
    static QString mapping()
    {
        QStringList rows;
        DataSet ds = openQuerySelect(QStringLiteral("select i_excelfield,i_fieldid,i_sele from jxc_importchk "
                                                    "where a_name=? order by id"),
                                     {gOperatorName});
        for (int r = 0; r < ds.rowCount(); ++r)
            rows << ds.textAt(r, QStringLiteral("i_excelfield")) + "=" + ds.textAt(r, QStringLiteral("i_fieldid"));
        return rows.join(QLatin1Char('|'));
    }
    static QString staging()
    {
        return getSqlValue(QStringLiteral("select count(*)||'/'||coalesce(sum(length(g_sn)),0) from jxc_tempspxf "
                                          "where a_name=?"),
                           {gOperatorName});
    }
    static QString cause(const QString& message) { return message.section(QStringLiteral("\r\n\r\n"), 1); }
};

TEST_F(HostileFileImportTest, RefusedFilesAreNamedAndChangeNothing)
{
    const QStringList bad = corpus("bad-");
    ASSERT_GE(bad.size(), 6);
    MapImport map(MapKind::Goods);
    StagedImport staged(StagedKind::Boms);
    for (const QString& path : bad) {
        SCOPED_TRACE(path.toStdString());
        // A good file first, so that "nothing changed" has something to keep.
        ASSERT_EQ(map.openFile(fixture(QStringLiteral("goods.xlsx"))), QString());
        ASSERT_TRUE(staged.readFile(fixture(QStringLiteral("boms.xls"))));
        const QString mapped = mapping(), stagedRows = staging();
        ASSERT_FALSE(mapped.isEmpty());
        m_prompt.clear();

        const QString msg = map.openFile(path);
        EXPECT_TRUE(msg.startsWith(QStringLiteral("不能读取Excel文件：") + QDir::toNativeSeparators(path)))
            << msg.toStdString();
        // The reason follows once, without the path again.
        EXPECT_FALSE(cause(msg).isEmpty()) << msg.toStdString();
        EXPECT_FALSE(cause(msg).contains(path)) << msg.toStdString();
        EXPECT_EQ(mapping(), mapped);

        EXPECT_FALSE(staged.readFile(path));
        EXPECT_EQ(m_prompt.texts(), QStringList{msg});
        EXPECT_EQ(staging(), stagedRows);
        EXPECT_FALSE(excelConnected());
    }
}

// Files that are workbooks after all (a part claiming a huge size, headings
// whose generated names would clash) are read, and the rest of the corpus
// (inputs a fuzzer found) at least goes through without a fault.
TEST_F(HostileFileImportTest, ReadableFilesAreMappedAndTheRestGoThrough)
{
    const QStringList ok = corpus("ok-");
    ASSERT_GE(ok.size(), 3);
    for (const QString& path : ok) {
        SCOPED_TRACE(path.toStdString());
        MapImport map(MapKind::Goods);
        EXPECT_EQ(map.openFile(path), QString());
    }
    for (const QString& path : corpus("")) {
        if (ok.contains(path) || path.contains(QLatin1String("/bad-")))
            continue;
        SCOPED_TRACE(path.toStdString());
        MapImport map(MapKind::Goods);
        const QString msg = map.openFile(path);
        EXPECT_TRUE(msg.isEmpty() || msg.contains(QDir::toNativeSeparators(path))) << msg.toStdString();
        EXPECT_FALSE(excelConnected());
    }
}

// Headings that would generate clashing column names map one caption each.
TEST_F(HostileFileImportTest, ClashingHeadingsMapApart)
{
    const QStringList clash = corpus("ok-clashing");
    ASSERT_EQ(clash.size(), 1);
    MapImport map(MapKind::Goods);
    ASSERT_EQ(map.openFile(clash.first()), QString());
    const QStringList captions = mapping().split(QLatin1Char('|'));
    QStringList names;
    for (const QString& c : captions)
        names << c.section(QLatin1Char('='), 0, 0);
    // F2, the empty heading of column B (named F2 by its place) and F2 again.
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3) << names.join(',').toStdString();
    EXPECT_EQ(names.first(), QStringLiteral("F2"));
}

} // namespace
