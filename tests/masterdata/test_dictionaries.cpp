// The four dictionaries: add, delete, and the pick-back into the caller's combo box.
#include "masterdata/dictionaries.h"

#include "core/globals.h"
#include "core/navigation.h"
#include "core/pickback.h"
#include "fixture.h"
#include "masterdata/register.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velko;

namespace {

// The modal handler, gPickCaller and the form registry outlive a test, so TearDown resets all
// three before the base fixture takes its own state down.
class DictionaryTest : public test::BooksTest {
protected:
    void TearDown() override
    {
        // The tests install handlers that capture their locals by reference. Those locals are gone
        // by now, so a handler left in place would touch dead objects when the next dialog opens.
        setModalHandler({});
        gPickCaller.clear();
        clearFormRegistry();
        test::BooksTest::TearDown();
    }
    // Dereferences the lookup directly, so the key must be one that dictSpec knows.
    static const DictSpec& spec(const char* key) { return *dictSpec(QString::fromLatin1(key)); }
};

TEST_F(DictionaryTest, AddRefusesEmptyNamesAndStoresTheSafeForm)
{
    struct Case {
        const char* key;
        const char* empty;
    } cases[] = {{"TF_Dwgl", "单位名称必须填写！"}, {"TF_Color", "颜色名称必须填写！"},
                 {"TF_Ggxh", "规格型号名称必须填写！"}, {"TF_HJxx", "库位名称必须填写！"}};
    for (const Case& c : cases) {
        const DictSpec& d = spec(c.key);
        m_prompt.clear();
        // A name made only of blanks counts as empty: the call returns an empty string after
        // showing the message of that dictionary.
        EXPECT_TRUE(addDictEntry(d, QStringLiteral("   ")).isEmpty());
        EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.empty));
        const QString table = QString::fromLatin1(d.table), codeF = QString::fromLatin1(d.codeField),
                      nameF = QString::fromLatin1(d.nameField);
        // The highest code is read before the adds, so the last check measures a difference and
        // does not depend on how many rows the table starts with.
        const QString before = getSqlValue(QStringLiteral("select max(%1) from %2").arg(codeF, table));
        // The name is trimmed, ' becomes ‘ and % becomes the full-width ％. The caller gets this
        // stored form back, not the text as typed.
        EXPECT_EQ(addDictEntry(d, QStringLiteral(" O'Neil 50% ")), QStringLiteral("O‘Neil 50％"));
        EXPECT_EQ(addDictEntry(d, QStringLiteral("O'Neil 50%")), QStringLiteral("O‘Neil 50％")); // no uniqueness
        EXPECT_EQ(getSqlNumber(QStringLiteral("select count(*) from %1 where %2=?").arg(table, nameF), {QStringLiteral("O‘Neil 50％")}), 2);
        // Each add takes the next code, so two adds raise the maximum by exactly 2.
        EXPECT_EQ(getSqlValue(QStringLiteral("select max(%1) from %2").arg(codeF, table)).toInt(), before.toInt() + 2);
    }
}

TEST_F(DictionaryTest, DeleteAsksAndKeepsTheBuiltInShelf)
{
    // Code 100001 is refused here but deleted from TF_Dwgl below, so the protection belongs to the
    // shelf dictionary and not to the code.
    EXPECT_FALSE(deleteDictEntry(spec("TF_HJxx"), QStringLiteral("100001")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("默认库位不能删除！"));
    // Answering No must leave the row in place, because the confirmed delete that follows works on
    // the same code.
    m_prompt.answerNo();
    EXPECT_FALSE(deleteDictEntry(spec("TF_Dwgl"), QStringLiteral("100001")));
    m_prompt.answerYes();
    EXPECT_TRUE(deleteDictEntry(spec("TF_Dwgl"), QStringLiteral("100001")));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("您确定要删除该单位信息吗！"));
    EXPECT_TRUE(getSqlValue(QStringLiteral("select dw_name from jxc_dw where dw_sn='100001'")).isEmpty());
}

TEST_F(DictionaryTest, ComboFillPutsTheNewUnitItemFirstInTheDictionaryOrder)
{
    QComboBox box;
    box.setEditable(true);
    fillDictCombo(spec("TF_Dwgl"), &box, QStringLiteral("盒"));
    // Six items are the leading kNewUnitItem plus five units.
    ASSERT_EQ(box.count(), 6);
    EXPECT_EQ(box.itemText(0), kNewUnitItem);
    EXPECT_EQ(box.itemText(1), QStringLiteral("瓶")); // id desc: the newest first
    EXPECT_EQ(box.currentText(), QStringLiteral("盒"));
    QComboBox shelf;
    // A name that is not in the dictionary leaves the box without a selection instead of falling
    // back to the first entry. The shelf box also has no leading "new" item: index 0 is a real
    // shelf.
    fillDictCombo(spec("TF_HJxx"), &shelf, QStringLiteral("不在"));
    EXPECT_EQ(shelf.itemText(0), QStringLiteral("默认货架"));
    EXPECT_EQ(shelf.currentIndex(), -1);
}

TEST_F(DictionaryTest, ListPicksBackIntoTheCallerByTag)
{
    registerGoodsForms();
    QComboBox cardUnits;
    // The entry is found by form name plus caller tag. It is declared after cardUnits, which its
    // callback captures, so it is destroyed first.
    PickBackEntry card(QStringLiteral("TF_Dwgl"), QStringLiteral("spxxgl_add"),
                       [&](const QString& name) { fillDictCombo(spec("TF_Dwgl"), &cardUnits, name); });
    // The operator adds "桶" in the list opened by the add card, then double-clicks "盒".
    setModalHandler([&](QDialog& d) {
        // Both dialogs come through this one handler. Clicking the list's add button opens
        // TF_DictAdd and re-enters the handler before that click returns, so the cast decides
        // which dialog is being played.
        if (auto* add = qobject_cast<TF_DictAdd*>(&d)) {
            add->tname->setText(QStringLiteral("桶"));
            QTest::keyClick(add, Qt::Key_F5);
            return int(add->result());
        }
        auto* list = qobject_cast<TF_Dict*>(&d);
        EXPECT_TRUE(list);
        // The list must be visible so that its grid has real geometry for visualRect and the mouse
        // events below.
        list->show();
        QTest::mouseClick(list->button(QStringLiteral("add")), Qt::LeftButton);
        // The add dialog already refreshed the card, the new unit selected.
        EXPECT_EQ(cardUnits.currentText(), QStringLiteral("桶"));
        EXPECT_EQ(list->currentText(QStringLiteral("dw_name")), QStringLiteral("桶"));
        list->locateRow(QStringLiteral("dw_name"), QStringLiteral("盒"));
        QTableView* v = list->grid()->view();
        // The data set's record number serves directly as the row of the view's model.
        const QRect r = v->visualRect(v->model()->index(list->dataSet().recNo(), 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        return int(list->result());
    });
    // The tag has to be set before the form opens and must equal the one given to the
    // PickBackEntry, or the card's combo box is not refilled.
    gPickCaller = QStringLiteral("spxxgl_add");
    EXPECT_TRUE(openForm(QStringLiteral("TF_Dwgl")));
    // The double-click refills the card once more, so 盒 replaces the 桶 selected by the add. 桶
    // stays at index 1, newest first below the new-unit item.
    EXPECT_EQ(cardUnits.currentText(), QStringLiteral("盒"));
    EXPECT_EQ(cardUnits.itemText(1), QStringLiteral("桶"));
}

TEST_F(DictionaryTest, AuxiliaryUnitCallerIsRefilledOnlyOnConfirm)
{
    QComboBox dwUnits;
    int refills = 0;
    PickBackEntry dw(QStringLiteral("TF_Dwgl"), QStringLiteral("spxxgl_dw"), [&](const QString& name) {
        ++refills;
        fillDictCombo(spec("TF_Dwgl"), &dwUnits, name);
    });
    gPickCaller = QStringLiteral("spxxgl_dw");
    // The list is created and shown directly, not through openForm, so the handler below only has
    // to deal with the add dialog.
    TF_Dict list(spec("TF_Dwgl"));
    list.show();
    setModalHandler([&](QDialog& d) {
        auto* add = qobject_cast<TF_DictAdd*>(&d);
        add->tname->setText(QStringLiteral("桶"));
        add->save();
        return int(add->result());
    });
    list.btnAddClick();
    // Unlike the spxxgl_add tag, this one gets nothing when a unit is added. The refill waits for
    // btnOKClick, which passes on the current row, the new 桶.
    EXPECT_EQ(refills, 0);
    list.btnOKClick();
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(dwUnits.currentText(), QStringLiteral("桶"));
    // Delete refills at once; an unknown tag fills nothing.
    gPickCaller = QStringLiteral("nobody");
    m_prompt.answerYes();
    list.btnDeleClick();
    // No entry is registered for the tag "nobody", so the counter stays at 1.
    EXPECT_EQ(refills, 1);
}

} // namespace
