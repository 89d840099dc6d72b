/*
 * Runs the entry dialogs for money paid out, money received and transfers between two accounts.
 * The constructors lay out the fields, FormActivate fills the combo boxes and then sets blank
 * defaults or the stored row, and the save handlers pass the field values on to be stored. A
 * dialog is accepted only after that call reports success; otherwise it stays open with the input
 * kept. After an addition the new number is left in gOpenMode.
 */
#include "finance/xjyh_entry.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/dataset.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/datemenu.h"
#include "finance/cash_pages.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

// Both dialogs take their amount box from here, so the object name and the money set-up are the
// same in each. The parent widget owns the box.
QDoubleSpinBox* amountEdit(QWidget* parent)
{
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(QStringLiteral("tfyje"));
    setJeEdit(e);
    return e;
}

QLineEdit* noteEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("tnote"));
    // The limit also cuts text set by code, so a loaded note shows at most 100 characters.
    e->setMaxLength(100);
    return e;
}

} // namespace

// The id alone decides the mode: 0 opens an empty entry, while 37, say, opens row 37 for
// modification. The kind decides the object name and the captions.
TF_Xjyh_Cash::TF_Xjyh_Cash(CashKind kind, qint64 id, QWidget* parent)
    : CashEntryDialog(id == 0 ? CardMode::Add : CardMode::Modify, parent), m_kind(kind), m_id(id)
{
    const bool pay = kind == CashKind::Payment;
    setObjectName(pay ? QStringLiteral("TF_Xjyh_Ck") : QStringLiteral("TF_Xjyh_Jk"));
    setWindowTitle(pay ? QStringLiteral("出款") : QStringLiteral("进款"));
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"));
    comYhzh = makeEntryCombo(this, "comYhzh");
    tfyje = amountEdit(this);
    comUser = makeEntryCombo(this, "comUser");
    tnote = noteEdit(this);
    dateCg = makeDateEdit(this, "dateCg");
    auto* form = new QFormLayout;
    form->addRow(pay ? QStringLiteral("出款账户：") : QStringLiteral("进款账户："), comYhzh);
    form->addRow(pay ? QStringLiteral("出款金额：") : QStringLiteral("进款金额："), tfyje);
    form->addRow(QStringLiteral("经  办  人："), comUser);
    form->addRow(QStringLiteral("备        注："), tnote);
    form->addRow(QStringLiteral("发生日期："), dateCg);
    auto* hint = new QLabel(pay ? QStringLiteral("(出款：如借款，转款等款项支出的项目。)")
                                : QStringLiteral("(进款：如还款，转款等款项收入的项目。)"),
                            this);
    addPrintButton();
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(hint);
    outer->addLayout(buttonRow());
}

// The lists are filled first because the add branch selects index 0, which needs an item in place.
void TF_Xjyh_Cash::FormActivate()
{
    showPrintButton();
    fillAccountCombo(comYhzh);
    fillEmployeeCombo(comUser);
    if (isAdd()) {
        comYhzh->setCurrentIndex(0);
        comUser->setCurrentIndex(0);
        tnote->clear();
        tfyje->setValue(0);
        dateCg->setDate(today());
    } else {
        DataSet ds = openQuerySelect(QStringLiteral("select * from jxc_xjyh where id=?"), {m_id});
        // Set only here, so entry() carries an empty number in add mode.
        m_number = ds.text(QStringLiteral("gl_djh"));
        chooseByText(comYhzh, ds.text(QStringLiteral("xj_kmmc")));
        chooseByText(comUser, ds.text(QStringLiteral("u_name")));
        tnote->setText(ds.text(QStringLiteral("xj_note")));
        const double je = ds.number(QStringLiteral("xj_je"));
        // Payments are stored with a negative amount and shown without the sign: a stored -250
        // appears as 250, while a receipt of 250 stays as it is. entry() passes on the amount as
        // shown, with the kind beside it.
        tfyje->setValue(m_kind == CashKind::Payment ? -je : je);
        // The first ten characters are the date part, so a time behind it does not upset the
        // parsing.
        dateCg->setDate(QDate::fromString(ds.text(QStringLiteral("xj_rq")).left(10), QStringLiteral("yyyy-MM-dd")));
    }
}

// Saving and printing both read the fields through this snapshot, so a printed draft shows what a
// save at that moment would hand over.
CashEntry TF_Xjyh_Cash::entry() const
{
    return {m_kind, comYhzh->currentText(), comUser->currentText(), tnote->text(), tfyje->value(), dateCg->date(),
            m_number};
}

void TF_Xjyh_Cash::btnSaveClick()
{
    if (isAdd()) {
        const QString number = addCashEntry(entry());
        // An empty number means nothing was added.
        if (number.isEmpty())
            return;
        gOpenMode = number;
    } else if (!modifyCashEntry(m_id, entry())) {
        return;
    }
    accept();
}

void TF_Xjyh_Cash::btnPrinClick()
{
    // The handler is public and can be reached without the button, so a hidden button has to block
    // it here.
    if (!btnPrin->isVisible())
        return;
    guarded([this] { printCashVoucher(QStringLiteral("xjyhd.fr3"), cashDraftVoucherVars(entry()), this); });
}

// Transfers can only be added, hence the fixed mode and the lack of an id.
TF_Xjyh_Zz::TF_Xjyh_Zz(QWidget* parent) : CardDialog(CardMode::Add, parent)
{
    setObjectName(QStringLiteral("TF_Xjyh_Zz"));
    setWindowTitle(QStringLiteral("转账"));
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"));
    comYhzh = makeEntryCombo(this, "comYhzh");
    comYhzh1 = makeEntryCombo(this, "comYhzh1");
    tfyje = amountEdit(this);
    comUser = makeEntryCombo(this, "comUser");
    tnote = noteEdit(this);
    dateCg = makeDateEdit(this, "dateCg");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("转出账户："), comYhzh);
    form->addRow(QStringLiteral("转入账户："), comYhzh1);
    form->addRow(QStringLiteral("出款金额："), tfyje);
    form->addRow(QStringLiteral("经  办  人："), comUser);
    form->addRow(QStringLiteral("备        注："), tnote);
    form->addRow(QStringLiteral("发生日期："), dateCg);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(new QLabel(QStringLiteral("(出款：如借款，转款等款项支出的项目。)"), this));
    outer->addLayout(buttonRow());
}

void TF_Xjyh_Zz::FormActivate()
{
    fillAccountCombo(comYhzh);
    fillAccountCombo(comYhzh1);
    fillEmployeeCombo(comUser);
    comYhzh->setCurrentIndex(0);
    comYhzh1->setCurrentIndex(0);
    comUser->setCurrentIndex(0);
    tnote->clear();
    tfyje->setValue(0);
    dateCg->setDate(today());
}

void TF_Xjyh_Zz::btnSaveClick()
{
    // The values go by position: the account the money leaves comes first, the one it enters
    // second. Both are plain text, so a swap would compile and turn the transfer round.
    const QString number = addTransfer({comYhzh->currentText(), comYhzh1->currentText(), comUser->currentText(),
                                        tnote->text(), tfyje->value(), dateCg->date()});
    if (number.isEmpty())
        return;
    gOpenMode = number;
    accept();
}

} // namespace velko
