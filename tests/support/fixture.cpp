#include "fixture.h"

#include "core/db.h"
#include "core/firststart.h"
#include "core/globals.h"
#include "platform/appdir.h"

#include <QDir>
#include <QFile>

namespace velko::test {

namespace {
// Building 174 tables costs a little; build the first account set of the
// process once and copy it for every later test.
QString templateBooks()
{
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        const QString saved = programDir();
        setProgramDir(dir.path());
        ensureProgramData();
        closeDatabase();
        setProgramDir(saved);
        file = dir.path() + QStringLiteral("/data");
    }
    return file;
}
} // namespace

void loginAdmin()
{
    gOperatorName = QStringLiteral("admin");
    gOperatorSn = QStringLiteral("100001");
    gRoleSn = QStringLiteral("100001");
    gZtDbName = kBuiltinDbFile;
    gZtName = kBuiltinZtName;
    gZtSn = kBuiltinZtSn;
}

void ProgramDirTest::SetUp()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    setProgramDir(m_dir->path());
}

void ProgramDirTest::TearDown()
{
    closeDatabase();
    closeZtDatabase();
    setProgramDir({});
    m_dir.reset();
}

QString ProgramDirTest::path(const QString& relative) const { return m_dir->path() + QLatin1Char('/') + relative; }

void BooksTest::SetUp()
{
    const QString tpl = templateBooks();
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    QDir().mkpath(m_dir->path() + QStringLiteral("/data"));
    for (const QString& f : {QStringLiteral("jxc.mdb"), QStringLiteral("codeinfo.dll")})
        ASSERT_TRUE(QFile::copy(tpl + QLatin1Char('/') + f, m_dir->path() + QStringLiteral("/data/") + f));
    setProgramDir(m_dir->path());
    openDatabase(kBuiltinDbFile);
    loginAdmin();
}

void BooksTest::TearDown()
{
    closeDatabase();
    closeZtDatabase();
    setProgramDir({});
    m_dir.reset();
}

QString BooksTest::path(const QString& relative) const { return m_dir->path() + QLatin1Char('/') + relative; }

} // namespace velko::test
