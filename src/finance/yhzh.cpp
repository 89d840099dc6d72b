/*
 * Maintains the cash and bank accounts and their opening amounts. The list window shows jxc_yhzh
 * and opens a card to add or modify an account, or a smaller dialog for the opening amount alone.
 * The dialogs load an existing row by its id and close as accepted only when the save succeeds.
 * The window then reads the list again and finds the row by id, because its position may have
 * changed.
 */
#include "finance/yhzh.h"

#include "core/formats.h"
#include "core/params.h"
#include "docframe/datemenu.h"
#include "finance/cash_service.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

ListSpec yhzhSpec()
{
    ListSpec s;
    s.title = QStringLiteral("现金银行期初建账");
    s.columns = {{"yh_sn", "编号"}, {"yh_type", "账户类型"}, {"yh_name", "账户名称"}, {"yh_zje", "期初金额"},
                 {"yh_note", "备注"}};
    // Not shown, but needed in the row: the handlers take the id of the current account from it.
    s.hiddenFields = {"id"};
    s.countField = "yh_type";
    s.countLabelField = "yh_sn";
    s.countLabel = QStringLiteral("合计：");
    s.size = QSize(820, 520);
    s.sql = fixedListSql(QStringLiteral("select * from jxc_yhzh"), QStringLiteral("id"));
    return s;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    return cardLineEdit(parent, name, maxLength, 240);
}

QDoubleSpinBox* amountEdit(QWidget* parent, const char* name)
{
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    setJeEdit(e);
    return e;
}

} // namespace

// The first flag is true for just the three actions that work on the current row. The keys matter
// too: setModifyAction picks its action by the key given to addAction.
TF_Yhzh::TF_Yhzh(QWidget* parent) : ListWindow(yhzhSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Yhzh"));
    addAction({QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("增加(&I)"), false, false,
               [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), QStringLiteral("修改(&L)"), true, false,
               [this] { btnModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), QStringLiteral("删除(&D)"), true, false,
               [this] { btnDeleClick(); }});
    addAction({QStringLiteral("qcje"), QStringLiteral("期初金额"), QStringLiteral("期初金额(&Q)"), true, false,
               [this] { btnQcjeClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { btnExitClick(); }});
    setModifyAction(QStringLiteral("modi"));
    finishActions();
}

void TF_Yhzh::FormActivate()
{
    // The base goes first, and the money format is then applied to its grid.
    ListWindow::FormActivate();
    setJeColumn(grid(), QStringLiteral("yh_zje"));
}

void TF_Yhzh::btnAddClick()
{
    TF_Yhzh_Card dlg(CardMode::Add, 0, this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        // The card starts with id 0 and takes over the new id when it saves, so savedId() is
        // useful only after acceptance.
        locateRow(QStringLiteral("id"), QString::number(dlg.savedId()));
    }
}

void TF_Yhzh::btnModiClick()
{
    // The cash account is recognised by its name, not its id, and is turned away before a card is
    // built.
    if (currentText(QStringLiteral("yh_name")) == kCashAccount) {
        showMsg(QStringLiteral("“现金”不能修改！"));
        return;
    }
    // Copied before the dialog runs, since reading the list again may change the current row.
    const QString id = currentText(QStringLiteral("id"));
    TF_Yhzh_Card dlg(CardMode::Modify, id.toLongLong(), this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        locateRow(QStringLiteral("id"), id);
    }
}

void TF_Yhzh::btnDeleClick()
{
    // The list is read again only when the deletion is reported as done.
    if (deleteAccount(currentText(QStringLiteral("id")).toLongLong()))
        selectData();
}

void TF_Yhzh::btnQcjeClick()
{
    // Asked before the dialog is built, so a refused account never gets as far as entering an
    // amount.
    if (!mayChangeOpening(currentText(QStringLiteral("yh_name"))))
        return;
    const QString id = currentText(QStringLiteral("id"));
    TF_Yhzh_Qcjz dlg(id.toLongLong(), this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        locateRow(QStringLiteral("id"), id);
    }
}

TF_Yhzh_Card::TF_Yhzh_Card(CardMode mode, qint64 id, QWidget* parent) : CardDialog(mode, parent), m_id(id)
{
    setObjectName(mode == CardMode::Add ? QStringLiteral("TF_Yhzh_Add") : QStringLiteral("TF_Yhzh_Modi"));
    setWindowTitle(mode == CardMode::Add ? QStringLiteral("增加银行账户") : QStringLiteral("修改银行账户"));
    ttype = lineEdit(this, "ttype", 32);
    tname = lineEdit(this, "tname", 16);
    tzje = amountEdit(this, "tzje");
    tnote = lineEdit(this, "tnote", 64);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("账户类型："), ttype);
    form->addRow(QStringLiteral("账户名称："), tname);
    form->addRow(QStringLiteral("期初余额："), tzje);
    // The opening date belongs to a new account only. In modify mode dateCg stays null, which
    // btnSaveClick has to test.
    if (mode == CardMode::Add) {
        dateCg = makeDateEdit(this, "dateCg");
        form->addRow(QStringLiteral("期初日期："), dateCg);
    }
    form->addRow(QStringLiteral("备        注："), tnote);
    auto* outer = new QVBoxLayout(this);
    // The form must remain the first item of the layout: FormActivate finds it with itemAt(0) to
    // hide the label of the amount.
    outer->addLayout(form);
    outer->addLayout(buttonRow());
}

void TF_Yhzh_Card::FormActivate()
{
    setFormFont(this);
    if (isAdd()) {
        ttype->clear();
        tname->clear();
        tnote->clear();
        tzje->setValue(0);
        dateCg->setDate(today());
        return;
    }
    DataSet ds = openQuerySelect(QStringLiteral("select * from jxc_yhzh where id=?"), {m_id});
    ttype->setText(ds.text(QStringLiteral("yh_type")));
    tname->setText(ds.text(QStringLiteral("yh_name")));
    tnote->setText(ds.text(QStringLiteral("yh_note")));
    tzje->setValue(ds.number(QStringLiteral("yh_zje")));
    const QString name = ds.text(QStringLiteral("yh_name"));
    // The amount can be edited here only while the account has an opening row and no movements.
    // With an opening row and one movement the result is false: the box is hidden, and
    // modifyAccount is told so through the same flag.
    m_withAmount = accountHasOpeningRow(name) && !accountHasMovements(name);
    tzje->setVisible(m_withAmount);
    // Hiding a field does not hide its label in a form layout, so the label is looked up and
    // switched separately.
    if (auto* form = qobject_cast<QFormLayout*>(layout()->itemAt(0)->layout()))
        if (QWidget* label = form->labelForField(tzje))
            label->setVisible(m_withAmount);
}

void TF_Yhzh_Card::btnSaveClick()
{
    // The amount is passed along even when its box is hidden; m_withAmount, given to
    // modifyAccount, tells the two cases apart. Without a date box the date is an invalid QDate.
    const AccountInput in{ttype->text(), tname->text(), tnote->text(), tzje->value(),
                          dateCg ? dateCg->date() : QDate()};
    if (isAdd()) {
        const qint64 id = addAccount(in);
        if (id == 0)
            return;
        // Kept for savedId(), with which the list finds the new row. An id of 0 above means
        // nothing was added, and the card stays open.
        m_id = id;
    } else if (!modifyAccount(m_id, in, m_withAmount)) {
        return;
    }
    accept();
}

// Changes one number of an existing account. The account name is a label, so it can be read but
// not edited.
TF_Yhzh_Qcjz::TF_Yhzh_Qcjz(qint64 id, QWidget* parent) : CardDialog(CardMode::Modify, parent), m_id(id)
{
    setObjectName(QStringLiteral("TF_Yhzh_Qcjz"));
    setWindowTitle(QStringLiteral("期初金额"));
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"));
    yhzh = new QLabel(this);
    yhzh->setObjectName(QStringLiteral("yhzh"));
    tfyje = amountEdit(this, "tfyje");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("银行账户："), yhzh);
    form->addRow(QStringLiteral("期初金额："), tfyje);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttonRow());
    setMinimumWidth(340);
}

void TF_Yhzh_Qcjz::FormActivate()
{
    setFormFont(this);
    // Read afresh by id, so the dialog starts from the stored amount and not from what the list
    // last showed.
    DataSet ds = openQuerySelect(QStringLiteral("select yh_name,yh_zje from jxc_yhzh where id=?"), {m_id});
    yhzh->setText(ds.text(QStringLiteral("yh_name")));
    tfyje->setValue(ds.number(QStringLiteral("yh_zje")));
}

void TF_Yhzh_Qcjz::btnSaveClick()
{
    // If the amount is not taken, the dialog stays open with the number still in the box.
    if (setOpeningAmount(m_id, tfyje->value()))
        accept();
}

} // namespace velko
