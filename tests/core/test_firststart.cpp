#include "core/firststart.h"

#include "core/db.h"
#include "fixture.h"
#include "platform/appdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velko;

namespace {

// Every file of a folder with its size and contents, to show that nothing
// was created, replaced or changed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        out.insert(QDir(folder).relativeFilePath(f), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A SQLite database of some other program: valid, but without our tables.
void writeForeignDatabase(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("create table contacts (id integer, name text)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

int mode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Runs the check as a user without rights to the files: as root (whom no
// permission stops) in a child process that has become "nobody".
FileProblem::Kind checkAsOtherUser(const QString& path, DbFileKind kind)
{
    if (::geteuid() != 0)
        return checkDatabaseFile(path, kind).kind;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(int(checkDatabaseFile(path, kind).kind));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? FileProblem::Kind(WEXITSTATUS(status)) : FileProblem::Kind(99);
}

class FirstStartTest : public test::ProgramDirTest {
public:
    // The checks of the SQLite files in data/; a server keeps no books there.
    void SetUp() override
    {
        ProgramDirTest::SetUp();
        VELKO_SQLITE_ONLY();
    }
    // The books of a completed first start, closed again.
    void makeBooks()
    {
        ensureProgramData();
        closeDatabase();
    }
    QString data(const QString& f) const { return path(QStringLiteral("data/") + f); }

    // ensureProgramData fails with `kind` naming `file`, and nothing in the
    // program folder was created or changed.
    void expectRefused(FileProblem::Kind kind, const QString& file, const char* what)
    {
        const auto before = snapshot(path(QString()));
        try {
            ensureProgramData();
            ADD_FAILURE() << what << ": expected a refusal";
        } catch (const ProgramFileError& e) {
            EXPECT_EQ(e.problem().kind, kind) << what;
            EXPECT_EQ(QFileInfo(e.problem().path).fileName(), file) << what;
            EXPECT_TRUE(e.message().contains(file)) << what;
        }
        closeDatabase();
        EXPECT_EQ(snapshot(path(QString())), before) << what;
    }
};

TEST_F(FirstStartTest, UnusableFilesAreNamedAndLeftAlone)
{
    struct Case {
        const char* what;
        std::function<void(FirstStartTest&)> prepare;
        FileProblem::Kind kind;
        const char* file;
    } cases[] = {
        {"empty jxc.mdb, no catalogue", [](FirstStartTest& t) { writeFile(t.data("jxc.mdb"), {}); },
         FileProblem::NotOurs, "jxc.mdb"},
        {"empty jxc.mdb beside the catalogue",
         [](FirstStartTest& t) {
             t.makeBooks();
             writeFile(t.data("jxc.mdb"), {});
         },
         FileProblem::NotOurs, "jxc.mdb"},
        {"text file as jxc.mdb", [](FirstStartTest& t) { writeFile(t.data("jxc.mdb"), "not a database at all"); },
         FileProblem::NotOurs, "jxc.mdb"},
        {"another program's database as jxc.mdb", [](FirstStartTest& t) { writeForeignDatabase(t.data("jxc.mdb")); },
         FileProblem::NotOurs, "jxc.mdb"},
        {"garbage catalogue",
         [](FirstStartTest& t) {
             t.makeBooks();
             writeFile(t.data("codeinfo.dll"), QByteArray(4096, 'z'));
         },
         FileProblem::NotOurs, "codeinfo.dll"},
        {"account set as catalogue",
         [](FirstStartTest& t) {
             t.makeBooks();
             QFile::remove(t.data("codeinfo.dll"));
             QFile::copy(t.data("jxc.mdb"), t.data("codeinfo.dll"));
         },
         FileProblem::NotOurs, "codeinfo.dll"},
        {"books gone, catalogue left",
         [](FirstStartTest& t) {
             t.makeBooks();
             QFile::remove(t.data("jxc.mdb"));
         },
         FileProblem::Missing, "jxc.mdb"},
        {"folder in place of jxc.mdb", [](FirstStartTest& t) { QDir().mkpath(t.data("jxc.mdb")); },
         FileProblem::NotOurs, "jxc.mdb"},
    };
    for (const Case& c : cases) {
        QDir(path("data")).removeRecursively();
        QDir().mkpath(path("data"));
        c.prepare(*this);
        expectRefused(c.kind, QString::fromLatin1(c.file), c.what);
    }
}

TEST_F(FirstStartTest, MessagesSayEachCaseInChineseWithTheFile)
{
    const QString file = data("jxc.mdb");
    const FileProblem notOurs{FileProblem::NotOurs, file, DbFileKind::AccountSet};
    EXPECT_TRUE(notOurs.message().startsWith(QStringLiteral("数据库格式不可识别！")));
    EXPECT_TRUE(notOurs.message().contains(QStringLiteral("不是本系统的数据库")));
    EXPECT_TRUE(notOurs.message().contains(QStringLiteral("数据备份")));
    EXPECT_TRUE(notOurs.message().contains(QDir::toNativeSeparators(file)));

    const FileProblem missing{FileProblem::Missing, file, DbFileKind::AccountSet};
    EXPECT_TRUE(missing.message().startsWith(QStringLiteral("找不到数据库文件")));
    EXPECT_TRUE(missing.message().contains(QStringLiteral("数据备份")));

    const FileProblem locked{FileProblem::NotWritable, file, DbFileKind::AccountSet};
    EXPECT_TRUE(locked.message().startsWith(QStringLiteral("数据库文件不能写入")));
    EXPECT_FALSE(locked.message().contains(QStringLiteral("格式")));

    // The catalogue holds no business data: its hint is to let it be made again.
    const FileProblem catalogue{FileProblem::NotOurs, data("codeinfo.dll"), DbFileKind::Catalogue};
    EXPECT_TRUE(catalogue.message().contains(QStringLiteral("重建")));
    EXPECT_TRUE(catalogue.message().contains(QStringLiteral("codeinfo.dll")));

    // The start-up shows it once and says that the program ends.
    QDir().mkpath(path("data"));
    writeFile(data("jxc.mdb"), {});
    EXPECT_FALSE(startProgramData());
    ASSERT_EQ(m_prompt.records().size(), 1u);
    EXPECT_EQ(m_prompt.records()[0].caption, QStringLiteral("系统提示"));
    EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("jxc.mdb")));
    EXPECT_TRUE(m_prompt.lastText().endsWith(QStringLiteral("系统将退出！")));
    EXPECT_FALSE(m_prompt.lastText().contains(QStringLiteral("no such table")));
    EXPECT_EQ(QFileInfo(data("jxc.mdb")).size(), 0);
    EXPECT_FALSE(QFile::exists(data("codeinfo.dll")));
}

TEST_F(FirstStartTest, BooksThatCannotBeWrittenAreCalledSo)
{
    makeBooks();
    // Another user must be able to reach the folder to find it read-only.
    ::chmod(QFile::encodeName(path(QString())).constData(), 0755);
    for (const char* f : {"jxc.mdb", "codeinfo.dll"})
        ::chmod(QFile::encodeName(data(QString::fromLatin1(f))).constData(), 0644);

    // A read-only folder: SQLite could not keep its journal beside the file.
    ::chmod(QFile::encodeName(path("data")).constData(), 0555);
    EXPECT_EQ(checkAsOtherUser(data("jxc.mdb"), DbFileKind::AccountSet), FileProblem::NotWritable);
    EXPECT_EQ(checkAsOtherUser(data("codeinfo.dll"), DbFileKind::Catalogue), FileProblem::NotWritable);
    // A writable folder, but the file is somebody else's (only root can stage that).
    ::chmod(QFile::encodeName(path("data")).constData(), 0777);
    if (::geteuid() == 0)
        EXPECT_EQ(checkAsOtherUser(data("jxc.mdb"), DbFileKind::AccountSet), FileProblem::NotWritable);
    ::chmod(QFile::encodeName(path("data")).constData(), 0700);
    // For its owner the same books are fine, and a read-only file is made writable first.
    ::chmod(QFile::encodeName(data("jxc.mdb")).constData(), 0400);
    EXPECT_FALSE(checkDatabaseFile(data("jxc.mdb"), DbFileKind::AccountSet));
    EXPECT_TRUE(mode(data("jxc.mdb")) & 0200);
    EXPECT_FALSE(checkDatabaseFile(data("codeinfo.dll"), DbFileKind::Catalogue));
    EXPECT_NO_THROW(ensureProgramData());
}

TEST_F(FirstStartTest, DatabasesAreTheOwnersAlone)
{
    ASSERT_TRUE(ensureProgramData());
    EXPECT_EQ(mode(data("jxc.mdb")), 0600);
    EXPECT_EQ(mode(data("codeinfo.dll")), 0600);
    EXPECT_EQ(mode(path("data")), 0700);
    execSql(QStringLiteral("update jxc_ckxx set ck_note='x'"));
    // SQLite gives its journal files the rights of the database.
    if (QFile::exists(data("jxc.mdb-wal")))
        EXPECT_EQ(mode(data("jxc.mdb-wal")), 0600);
    closeDatabase();

    // Files of an earlier version, readable by everybody, are closed at the next start.
    ::chmod(QFile::encodeName(data("jxc.mdb")).constData(), 0644);
    ::chmod(QFile::encodeName(data("codeinfo.dll")).constData(), 0666);
    EXPECT_FALSE(ensureProgramData());
    EXPECT_EQ(mode(data("jxc.mdb")), 0600);
    EXPECT_EQ(mode(data("codeinfo.dll")), 0600);
}

TEST_F(FirstStartTest, InterruptedFirstStartIsMadeAgain)
{
    // A side file of a build that never finished is no book: the next start builds anew.
    QDir().mkpath(path("data"));
    writeFile(data("jxc.mdb.new"), "half");
    EXPECT_TRUE(ensureProgramData());
    EXPECT_FALSE(QFile::exists(data("jxc.mdb.new")));
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_admin where a_name='admin'")), QStringLiteral("1"));
}

} // namespace
