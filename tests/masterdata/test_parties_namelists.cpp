// The comma lists of operators and salesmen and the check trees over them.
#include "masterdata/namelists.h"

#include <gtest/gtest.h>

using namespace velko;

TEST(PartiesNameLists, SplitAndJoin)
{
    EXPECT_EQ(splitNameList(QStringLiteral("张三,王五,")), (QStringList{"张三", "王五"}));
    EXPECT_EQ(splitNameList(QStringLiteral("a b,,c")), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(splitNameList(QString()).isEmpty());
    EXPECT_EQ(joinNameList({"张三", "王五"}), QStringLiteral("张三,王五,"));
    EXPECT_EQ(joinNameList({}), QString());
}

TEST(PartiesNameLists, TickWalksInTreeOrder)
{
    const QStringList tree{"张三", "王五", "李四"};
    struct Case {
        const char* stored;
        QVector<bool> ticks;
    } cases[] = {
        {"张三,李四,", {true, false, true}},
        {"张三,王五,李四,", {true, true, true}},
        // Stored in another order than the tree: only the first one found in step comes back.
        {"王五,张三,", {false, true, false}},
        // A name without a node stops the matching.
        {"赵六,张三,", {false, false, false}},
        {"", {false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tickNameList(tree, QString::fromUtf8(c.stored)), c.ticks) << c.stored;
    // A list saved from the tree comes back whole.
    const QString saved = joinNameList({"王五", "李四"});
    EXPECT_EQ(tickNameList(tree, saved), (QVector<bool>{false, true, true}));
}

TEST(PartiesNameLists, RenameTouchesWholeEntriesOnly)
{
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"张三,张三丰,", "李四,张三丰,"},
        {"张三丰,张三,", "张三丰,李四,"},
        {"张三丰,", "张三丰,"},
        {"老张三,", "老张三,"},
        {"Bob,bob2,", "李四,bob2,"}, // letter case aside, as names compare
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString oldName = QString::fromUtf8(c.stored).startsWith(QLatin1String("Bob")) ? QStringLiteral("bob")
                                                                                            : QStringLiteral("张三");
        EXPECT_EQ(renameInNameList(QString::fromUtf8(c.stored), oldName, QStringLiteral("李四")),
                  QString::fromUtf8(c.expected))
            << c.stored;
    }
}
