// The transfer's picker, line editor and query filter driven through their
// real widgets (offscreen): goods of the source found and staged several at
// once, one changed to boxes and one added through the editor, moved into
// the entry; a goods quick-added to a pending transfer and kept on closing;
// the query narrowed by warehouse.
#include "kcdbfixture.h"

#include "core/navigation.h"
#include "dockeys.h"
#include "inventory/kcdb.h"
#include "inventory/kcdb_add.h"
#include "inventory/kcdb_cx.h"
#include "inventory/register.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace velko::test {
namespace {

class KcdbPickerWindowTest : public KcdbFormsTest {
protected:
    static QStringList staged(TF_Kcdb_Add* p)
    {
        QStringList out;
        DataSet& rows = p->staging().rows();
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.textAt(i, "g_sn") + "|" + rows.textAt(i, "dw_name") + "|" + rows.textAt(i, "ts_sl");
        return out;
    }

    std::function<void(TF_Kcdb_Add*)> onPicker;
    std::function<void(QDialog*)> onEditor;
    std::function<void(TF_Kcdb_Cx*)> onFilter;
};

TEST_F(KcdbPickerWindowTest, StagedEditedAndAddedToTheEntryAndToAPendingTransfer)
{
    gCsTmzdsc = QStringLiteral("1");
    QString saved;
    setModalHandler([&](QDialog& d) -> int {
        d.show();
        if (auto* p = qobject_cast<TF_Kcdb_Add*>(&d)) {
            onPicker(p);
        } else if (d.objectName() == QLatin1String("TF_Kcdb_Sele")) {
            onEditor(&d);
        } else if (auto* f = qobject_cast<TF_Kcdb_Cx*>(&d)) {
            onFilter(f);
        } else if (auto* w = qobject_cast<TF_Kcdb*>(&d)) {
            // Entry: G1 and G2 staged at once, G1 changed to 2 boxes, 3 more of G2 through the editor.
            onPicker = [&](TF_Kcdb_Add* p) {
                EXPECT_EQ(p->cxGridView->rowCount(), 2); // G3 has no stock in the source
                p->tkey->insert(QStringLiteral("螺母")); // typed CJK goes through the input method
                EXPECT_EQ(p->cxGridView->rowCount(), 1);
                p->tkey->clear();
                ASSERT_EQ(p->cxGridView->rowCount(), 2);
                p->cxGridView->view()->selectAll();
                click(p, "btnSele");
                EXPECT_EQ(staged(p), (QStringList{"G1|个|1", "G2|个|1"}));
                onEditor = [&](QDialog* e) {
                    auto* dw = e->findChild<QComboBox*>("comDw");
                    dw->setCurrentIndex(dw->findText(QStringLiteral("箱")));
                    EXPECT_EQ(e->findChild<QLineEdit*>("tgpjjj")->text(), QStringLiteral("120"));
                    auto* sl = e->findChild<QLineEdit*>("tsl");
                    sl->selectAll();
                    QTest::keyClicks(sl, "2");
                    click(e, "btnOK");
                };
                p->cxGrid1View->setCurrentRow(0);
                click(p, "btnModi");
                EXPECT_EQ(staged(p), (QStringList{"G1|箱|2", "G2|个|1"}));
                onEditor = [&](QDialog* e) {
                    EXPECT_EQ(e->findChild<QLineEdit*>("tgpjjj")->text(), QStringLiteral("5"));
                    auto* sl = e->findChild<QLineEdit*>("tsl");
                    sl->selectAll();
                    QTest::keyClicks(sl, "3");
                    click(e, "btnOK");
                };
                p->cxGridView->view()->clearSelection();
                p->cxGridView->setCurrentRow(1);
                click(p, "btnSele");
                EXPECT_EQ(staged(p), (QStringList{"G1|箱|2", "G2|个|1", "G2|个|3"}));
                click(p, "btnOK");
            };
            click(w, "btnAddOld");
            EXPECT_EQ(w->cxGridView->rowCount(), 3);
            EXPECT_FALSE(w->comCk->isEnabled());
            EXPECT_EQ(queryRows("select g_sn,db_sl,db_zsl,db_dj,db_zje from jxc_dbsp order by id"),
                      "G1|2.000000|24.000000|120.000000|240.000000\n"
                      "G2|1.000000|1.000000|5.000000|5.000000\n"
                      "G2|3.000000|3.000000|5.000000|15.000000");
            m_prompt.answerYes();
            click(w, "btnOK");
            saved = getSqlValue("select gl_djh from jxc_kcdbd");
            EXPECT_FALSE(saved.isEmpty());

            // Pending: a double-click adds a goods at once; closing keeps it when answered Yes.
            w->cxPage->setCurrentIndex(1);
            onPicker = [&](TF_Kcdb_Add* p) {
                ASSERT_EQ(p->cxGridView->rowCount(), 2);
                doubleClickRow(p->cxGridView, 0);
                EXPECT_EQ(staged(p), QStringList{"G1|个|1"});
                m_prompt.answer(Answer::Yes);
                click(p, "btnCancel");
            };
            click(w, "btnAddLine");
            EXPECT_TRUE(m_prompt.saw(QStringLiteral("所选商品还未保存，是否保存？")));
            EXPECT_EQ(w->cxGrid22View->rowCount(), 4);
            EXPECT_EQ(getSqlNumber("select count(*) from jxc_dbsp where gl_djh=?", {saved}), 4);
            m_prompt.answerYes();
            click(w, "btnCheckAll");
            EXPECT_EQ(status(saved), 1);

            // Query: the filter keeps transfers out of the target warehouse only, then all again.
            w->cxPage->setCurrentIndex(2);
            click(w, "btnQuery");
            EXPECT_EQ(w->docTable().rowCount(), 1);
            onFilter = [&](TF_Kcdb_Cx* f) {
                EXPECT_EQ(f->comCk->itemText(0), QStringLiteral("所有仓库"));
                EXPECT_EQ(f->comUser->itemText(0), QStringLiteral("所有经办人"));
                f->comCk->setCurrentIndex(f->comCk->findText(QStringLiteral("二号仓")));
                QTest::keyClick(f, Qt::Key_F5);
            };
            click(w, "btnFilter");
            EXPECT_EQ(w->filter.ckOut, kTargetCk);
            EXPECT_EQ(w->docTable().rowCount(), 0);
            onFilter = [&](TF_Kcdb_Cx* f) { click(f, "btnOK"); };
            click(w, "btnFilter");
            EXPECT_TRUE(w->filter.ckOut.isEmpty());
            EXPECT_EQ(w->docTable().rowCount(), 1);
            w->close();
        }
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(openForm(QStringLiteral("TF_Kcdb")));
    EXPECT_DOUBLE_EQ(stock("G1", kTargetCk), 25);
    EXPECT_DOUBLE_EQ(stock("G2", kTargetCk), 4);
    EXPECT_EQ(m_prompt.pendingAnswers(), 0u);
}

} // namespace
} // namespace velko::test
