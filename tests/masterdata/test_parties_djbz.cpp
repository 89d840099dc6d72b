// Common document notes, zones and supplier types.
#include "fixture.h"
#include "masterdata/djbz_service.h"
#include "masterdata/zone_service.h"

#include "core/dataset.h"

using namespace velko;
using namespace velko::test;

namespace {
// Runs the services for document notes, zones and supplier types on the BooksTest database. Saving
// with an empty key adds a row, while a given key rewrites that row. Text is converted to
// full-width marks before it is stored, and the notes test shows that duplicates are looked for in
// that converted form. Zones and supplier types share one set of functions, so a single sequence
// covers both, with a NameListDesc supplying the table and column names.
class DjbzTest : public BooksTest {};
} // namespace

TEST_F(DjbzTest, NotesRefusalsAndStoredFormDuplicates)
{
    EXPECT_FALSE(djbzSave({}, "  "));
    EXPECT_EQ(m_prompt.lastText(), "备注信息必须填写！");
    ASSERT_TRUE(djbzSave({}, " 货到付款, 50%'"));
    // The leading space is trimmed and the comma, percent sign and apostrophe become full-width,
    // but the space inside the text stays.
    EXPECT_EQ(getSqlValue("select dj_name from jxc_djbz where dj_sn='100001'"), "货到付款， 50％‘");
    // The same text typed again is a duplicate in its stored form.
    EXPECT_FALSE(djbzSave({}, "货到付款, 50%'"));
    EXPECT_EQ(m_prompt.lastText(), "备注信息不能重复！");
    ASSERT_TRUE(djbzSave({}, "加急"));
    // Modifying a note without changing it is accepted; taking another's text is not.
    EXPECT_TRUE(djbzSave("100002", "加急"));
    EXPECT_FALSE(djbzSave("100002", "货到付款, 50%'"));
    EXPECT_EQ(m_prompt.lastText(), "备注信息不能重复！");
    EXPECT_TRUE(djbzSave("100002", "次日达"));
    EXPECT_EQ(getSqlValue("select dj_name from jxc_djbz where dj_sn='100002'"), "次日达");
    m_prompt.answerNo();
    EXPECT_FALSE(djbzDelete("100002"));
    m_prompt.answerYes();
    EXPECT_TRUE(djbzDelete("100002"));
    EXPECT_EQ(m_prompt.lastText(), "您确定要删除当前备注信息吗！");
    // The note left over is the first one, 100001; neither the refused saves nor the delete
    // touched it.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_djbz"), "1");
}

TEST_F(DjbzTest, HistoryListsTenOldestReceiptNotes)
{
    // Receipt 2 gets an empty note and must be skipped, so the ten listed are 备注1 and 备注3 to 备注11,
    // and 备注12 falls past the limit.
    for (int i = 1; i <= 12; ++i)
        execSql("insert into jxc_jhd (gl_djh,ghs_sn,j_note) values (?,'100001',?)",
                {QStringLiteral("CJ%1").arg(i), i == 2 ? QString("") : QStringLiteral("备注%1").arg(i)});
    DataSet d;
    d.open(kDjbzHistorySql);
    ASSERT_EQ(d.rowCount(), 10);
    EXPECT_EQ(d.text("j_note"), "备注1");
    d.last();
    EXPECT_EQ(d.text("j_note"), "备注11");
}

TEST_F(DjbzTest, ZonesAndSupplierTypes)
{
    // Each case brings its own way to put the name in use: a customer row for the zone, a supplier
    // row for the type.
    struct Case {
        const NameListDesc* desc;
        const char* empty;
        const char* inUse;
        const char* question;
        const char* useSql;
    } cases[] = {
        {&zoneDesc(), "地区名称必须填写！", "该地区供货商在使用，不能删除！", "您确定要删除当前地区吗！",
         "update jxc_khxx set z_name=? where kh_sn='100001'"},
        {&ghsTypeDesc(), "供货商类型名称必须填写！", "该类型供货商在使用，不能删除！", "您确定要删除当前类型吗！",
         "update jxc_ghsxx set gt_name=? where ghs_sn='100001'"},
    };
    for (const Case& c : cases) {
        const NameListDesc& d = *c.desc;
        const QString table = QLatin1String(d.table);
        EXPECT_FALSE(nameListSave(d, {}, " ", false));
        EXPECT_EQ(m_prompt.lastText(), c.empty);
        ASSERT_TRUE(nameListSave(d, {}, "华'东%", true));
        // The save reports only success, so the new row is found as the one with the highest id.
        const QString id = getSqlValue("select max(id) from " + table);
        EXPECT_EQ(getSqlValue("select " + QLatin1String(d.nameCol) + " from " + table + " where id=?", {id}),
                  "华‘东％");
        EXPECT_EQ(getSqlValue("select " + QLatin1String(d.snCol) + " from " + table + " where id=?", {id}), "100004");
        EXPECT_EQ(getSqlValue("select count(*) from " + table + " where " + QLatin1String(d.defaultCol) + "<>0"), "1");
        // A list without initials has a null jmCol. For the zone, 华 and 东 shrink to H and D while
        // the converted marks are kept, so 华‘东％ gives H‘D％.
        if (d.jmCol)
            EXPECT_EQ(getSqlValue("select z_jm from jxc_zone where id=?", {id}), "H‘D％");
        // Modify keeps the code.
        ASSERT_TRUE(nameListSave(d, id, "华东", false));
        EXPECT_EQ(getSqlValue("select " + QLatin1String(d.snCol) + " from " + table + " where id=?", {id}), "100004");
        // In use: refused; unused: asked under 系统提示, then deleted.
        execSql(QString::fromUtf8(c.useSql), {"华东"});
        EXPECT_FALSE(nameListDelete(d, id));
        EXPECT_EQ(m_prompt.lastText(), c.inUse);
        // Blanking the reference frees the very row that was just refused.
        execSql(QString::fromUtf8(c.useSql), {""});
        m_prompt.answerYes();
        EXPECT_TRUE(nameListDelete(d, id));
        EXPECT_EQ(m_prompt.lastText(), c.question);
        EXPECT_EQ(m_prompt.records().back().caption, "系统提示");
        EXPECT_EQ(getSqlValue("select count(*) from " + table + " where id=?", {id}), "0");
    }
}
