#pragma once
// Shared set-up of the import tests: books with the parameters loaded and
// the workbooks written by LibreOffice (tests/imports/fixtures).
#include "core/db.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "fixture.h"
#include "imports/mapimport.h"
#include "platform/modal.h"

#include <QDir>

namespace velko::test {

inline QString fixture(const QString& name) { return QStringLiteral(VELKO_IMPORT_FIXTURES "/") + name; }

class ImportTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
    }
    void TearDown() override
    {
        setModalHandler({});
        clearFormRegistry();
        clearHandOffGlobals();
        BooksTest::TearDown();
    }
    // Imports the goods fixture under 默认类别 with the sheet's codes:
    // 00123, 1002 and 1006 are written. `file` is a fixture's name or a full path.
    static ImportCounts importGoods(const QString& file = QStringLiteral("goods.xlsx"), bool autoCode = false)
    {
        MapImport w(MapKind::Goods);
        EXPECT_EQ(w.openFile(QDir::isAbsolutePath(file) ? file : fixture(file)), QString());
        w.offerRows(true, autoCode, QStringLiteral("2"));
        GoodsImportOptions o;
        o.autoCode = autoCode;
        o.classSn = QStringLiteral("1000");
        o.classCid = 2;
        o.ckSn = QStringLiteral("100001");
        o.ckName = QStringLiteral("主仓库");
        const auto c = w.run(o);
        EXPECT_TRUE(c.has_value());
        return c.value_or(ImportCounts{});
    }
    static QString value(const QString& sql, const SqlParams& p = {}) { return getSqlValue(sql, p); }
};

} // namespace velko::test
