/*
 * Runs one entry dialog in two flavours: m_income picks the captions, the type list, the pick-back
 * tags and the sign in which an amount is shown. FormActivate fills the combos, then sets defaults
 * or loads row m_id of jxc_yyfy. On saving, entry() gathers the widgets into an FyEntry for
 * saveFyEntry, and the returned number goes to the caller through gOpenMode. Printing runs the
 * same save with m_printing set, so that the dialog stays open until the id to print has been
 * looked up.
 */
#include "finance/fyjsr_add.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/dataset.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/pickback.h"
#include "docframe/datemenu.h"
#include "platform/clock.h"
#include "platform/keyfilter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velko {

namespace {

void chooseByCode(QComboBox* box, const QString& code)
{
    // findData gives -1 for a code that is not in the list, so an unknown code clears the
    // selection instead of keeping an old one. An empty code skips the search and cannot match an
    // item whose data is empty.
    box->setCurrentIndex(code.isEmpty() ? -1 : box->findData(code));
}

} // namespace

TF_Fyjsr_Add::TF_Fyjsr_Add(bool income, qint64 id, QWidget* parent)
    : CashEntryDialog(id == 0 ? CardMode::Add : CardMode::Modify, parent), m_income(income), m_id(id)
{
    setObjectName(income ? QStringLiteral("TF_Fyjsr_Add1") : QStringLiteral("TF_Fyjsr_Add"));
    setWindowTitle(income ? QStringLiteral("收入信息") : QStringLiteral("费用信息"));
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"));
    comFy = makeEntryCombo(this, "comFy");
    btnType = new QToolButton(this);
    btnType->setObjectName(QStringLiteral("btnType"));
    btnType->setText(QStringLiteral("..."));
    connect(btnType, &QToolButton::clicked, this, [this] { guarded([this] { btnTypeClick(); }); });
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(comFy, 1);
    typeRow->addWidget(btnType);
    tfyje = new QDoubleSpinBox(this);
    tfyje->setObjectName(QStringLiteral("tfyje"));
    setJeEdit(tfyje);
    comUser = makeEntryCombo(this, "comUser");
    comYhzh = makeEntryCombo(this, "comYhzh");
    comDept = makeEntryCombo(this, "comDept");
    dateCg = makeDateEdit(this, "dateCg");
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(50);
    installKeyFilter(tnote);
    auto* form = new QFormLayout;
    form->addRow(income ? QStringLiteral("收入名称：") : QStringLiteral("费用名称："), typeRow);
    form->addRow(income ? QStringLiteral("收入金额：") : QStringLiteral("费用金额："), tfyje);
    form->addRow(QStringLiteral("经办人："), comUser);
    form->addRow(income ? QStringLiteral("收款账户：") : QStringLiteral("付款账户："), comYhzh);
    form->addRow(QStringLiteral("部门名称："), comDept);
    form->addRow(QStringLiteral("发生日期："), dateCg);
    form->addRow(QStringLiteral("备注："), tnote);
    addPrintButton();
    // currentIndexChanged also fires when code changes the index, not just the user. That is why
    // fillDepts and FormActivate block the signals of comDept.
    connect(comDept, &QComboBox::currentIndexChanged, this,
            [this](int) { guarded([this] { comDeptPropertiesChange(); }); });
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttonRow());

    const QString typeTag = income ? QStringLiteral("add1") : QStringLiteral("add");
    // The tag must equal the string btnTypeClick puts into gPickCaller. The code handed back is
    // ignored: the types are read again and the first one is chosen.
    m_typeBack = std::make_unique<PickBackEntry>(QStringLiteral("TF_Fylx"), typeTag, [this](const QString&) {
        fillTypes();
        comFy->setCurrentIndex(0);
    });
    const QString deptTag = income ? QStringLiteral("fyjsr_add1") : QStringLiteral("fyjsr_add");
    // Here the returned code matters: the list is read again first, so that a department just
    // added can be found and selected by it. The tag has to match the one set in
    // comDeptPropertiesChange.
    m_deptBack = std::make_unique<PickBackEntry>(QStringLiteral("TF_Dept"), deptTag, [this](const QString& code) {
        fillDepts();
        chooseByCode(comDept, code);
    });
}

// Defined here because the header only forward-declares PickBackEntry, and unique_ptr needs the
// complete type to delete it.
TF_Fyjsr_Add::~TF_Fyjsr_Add() = default;

void TF_Fyjsr_Add::fillTypes()
{
    // fy_fx holds the direction, 1 for income and 0 for expense; TF_Fylx::listSql filters by the
    // same values.
    fillComCodeWhere(comFy, QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx"), QStringLiteral("id"),
                     QStringLiteral("id"), SqlWhere::eq(QStringLiteral("fy_fx"), m_income ? 1 : 0));
}

void TF_Fyjsr_Add::fillDepts()
{
    // The first item added to an empty combo can become current by itself. With no departments
    // that item is kNewDept, and without the blocker filling the list would open the department
    // window.
    const QSignalBlocker block(comDept);
    fillComCode(comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"),
                QStringLiteral("id"));
    comDept->addItem(kNewDept, QStringLiteral("-1"));
    comDept->setCurrentIndex(-1);
}

void TF_Fyjsr_Add::FormActivate()
{
    showPrintButton();
    fillAccountCombo(comYhzh);
    comYhzh->addItem(kNoAccount, QStringLiteral("-1"));
    fillEmployeeCombo(comUser);
    fillTypes();
    fillDepts();
    // The choices below are made by code, so comDeptPropertiesChange must not react to them.
    const QSignalBlocker block(comDept);
    if (isAdd()) {
        for (QComboBox* c : {comFy, comUser, comYhzh, comDept})
            c->setCurrentIndex(0);
        tnote->clear();
        tfyje->setValue(0);
        dateCg->setDate(today());
        return;
    }
    DataSet ds = openQuerySelect(QStringLiteral("select * from jxc_yyfy where id=?"), {m_id});
    // Kept so that entry() sends the number back with the changed data; for a new entry it stays
    // empty.
    m_number = ds.text(QStringLiteral("gl_djh"));
    chooseByCode(comUser, ds.text(QStringLiteral("u_sn")));
    chooseByCode(comDept, ds.text(QStringLiteral("de_sn")));
    // The row holds the account and the type by name, so both are matched by text, while employee
    // and department are matched by code.
    chooseByText(comYhzh, ds.text(QStringLiteral("fy_kmmc")));
    chooseByText(comFy, ds.text(QStringLiteral("fy_lx")));
    tnote->setText(ds.text(QStringLiteral("fy_note")));
    const double je = ds.number(QStringLiteral("fy_je"));
    // Expenses are stored as negative amounts and shown without the sign: fy_je -120 appears as
    // 120 in the expense dialog, while an income of 120 is shown as it is.
    tfyje->setValue(m_income ? je : -je);
    // Only the first ten characters are parsed, so a time after the date does not make the
    // conversion fail.
    dateCg->setDate(QDate::fromString(ds.text(QStringLiteral("fy_rq")).left(10), QStringLiteral("yyyy-MM-dd")));
}

FyEntry TF_Fyjsr_Add::entry() const
{
    FyEntry e;
    e.income = m_income;
    e.type = comFy->currentText();
    e.uSn = comUser->currentIndex() < 0 ? QString() : comUser->currentData().toString();
    e.deSn = comDept->currentIndex() < 0 ? QString() : comDept->currentData().toString();
    e.account = comYhzh->currentText();
    e.note = tnote->text();
    // Passed on as shown in the field, without restoring the minus of an expense; the direction
    // travels in e.income.
    e.amount = tfyje->value();
    e.date = dateCg->date();
    e.number = m_number;
    return e;
}

void TF_Fyjsr_Add::btnSaveClick()
{
    const QString number = saveFyEntry(entry(), isAdd() ? 0 : m_id);
    // An empty number counts as not saved: the dialog stays open and both globals keep their
    // values.
    if (number.isEmpty())
        return;
    gOpenMode = number;
    gDlgResult = QStringLiteral("ok");
    // When printing, closing is left to btnPrinClick, which still has to find the id.
    if (!m_printing)
        accept();
}

void TF_Fyjsr_Add::btnPrinClick()
{
    if (!btnPrin->isVisible())
        return;
    gPrinDjh = QStringLiteral("prin");
    m_printing = true;
    save();
    m_printing = false;
    // Needs the save before it, which replaced the mode in gOpenMode by the entry's number. The
    // window prints by id, so the number is translated here.
    gPrinDjh = getSqlValue(QStringLiteral("select id from jxc_yyfy where gl_djh=?"), {gOpenMode});
    if (gDlgResult == QLatin1String("ok"))
        accept();
    else
        reject();
}

void TF_Fyjsr_Add::btnTypeClick()
{
    // Has to stay set for as long as the list is open: TF_Fylx selects its rows by it and reads it
    // again in done() to refill comFy.
    gPickCaller = m_income ? QStringLiteral("add1") : QStringLiteral("add");
    openForm(QStringLiteral("TF_Fylx"), this, QStringLiteral("类型"));
    gPickCaller.clear();
}

void TF_Fyjsr_Add::comDeptPropertiesChange()
{
    if (comDept->currentText() != kNewDept)
        return;
    {
        const QSignalBlocker block(comDept);
        // Cleared before the window opens, so that kNewDept does not remain as the department if
        // nothing is picked, and choosing it again counts as a change.
        comDept->setCurrentIndex(-1);
    }
    // The department window may use gOpenMode too, so this dialog's value is put back afterwards.
    const QString keep = gOpenMode;
    gPickCaller = m_income ? QStringLiteral("fyjsr_add1") : QStringLiteral("fyjsr_add");
    openForm(QStringLiteral("TF_Dept"), this, QStringLiteral("部门管理"));
    gPickCaller.clear();
    gOpenMode = keep;
}

} // namespace velko
