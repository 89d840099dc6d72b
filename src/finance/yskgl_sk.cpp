/*
 * Records a payment against one document, received from a customer or made to a supplier. The
 * caller puts the document number in gPickedSn before opening; FormActivate reads that document,
 * fills the fields and proposes its open amount. Saving packs the entries into a PayInput for
 * payDocument and on success leaves the amount in gZdxsDjh, which tells the caller to refresh.
 */
#include "finance/yskgl_sk.h"

#include "core/combo.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/rights.h"
#include "core/sqlwhere.h"
#include "docframe/datemenu.h"
#include "finance/yskgl_skpay.h"
#include "finance/ysyfkind.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velko::fin {

namespace {

// Disabled as well as read-only, so the field takes no focus and tabbing moves between the fields
// that can be edited.
QLineEdit* readOnly(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
}

} // namespace

TF_Yskgl_Sk::TF_Yskgl_Sk(bool customer, QWidget* parent) : CardDialog(CardMode::Add, parent), m_customer(customer)
{
    const QString word = customer ? QStringLiteral("收款") : QStringLiteral("付款");
    const QString due = customer ? QStringLiteral("应收") : QStringLiteral("应付");
    setObjectName(customer ? QStringLiteral("TF_Yskgl_Sk") : QStringLiteral("TF_Yfkgl_Fk"));
    setWindowTitle(QStringLiteral("单据") + word);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    form->addRow(QStringLiteral("单据编号："), gldjh);
    kh_name = new QLabel(this);
    kh_name->setObjectName(customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"));
    form->addRow(partySide(customer).noun + QStringLiteral("名称："), kh_name);
    // This row holds the party's balance and the next one the document's own amount, though both
    // carry the same caption.
    kh_ye = readOnly(this, "kh_ye");
    form->addRow(due + QStringLiteral("金额："), kh_ye);
    tyfje = readOnly(this, "tyfje");
    form->addRow(due + QStringLiteral("金额："), tyfje);
    tsfje = readOnly(this, "tsfje");
    form->addRow((customer ? QStringLiteral("实收") : QStringLiteral("实付")) + QStringLiteral("金额："), tsfje);
    thkje = readOnly(this, "thkje");
    form->addRow(customer ? QStringLiteral("回款金额：") : QStringLiteral("已付金额："), thkje);
    dateCg = makeDateEdit(this, "dateCg");
    form->addRow(word + QStringLiteral("日期："), dateCg);
    tje = new QLineEdit(this);
    tje->setObjectName(QStringLiteral("tje"));
    form->addRow(word + QStringLiteral("金额："), tje);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    form->addRow(QStringLiteral("经办人："), comUser);
    comYhzh = new QComboBox(this);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    form->addRow(word + QStringLiteral("账户："), comYhzh);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    form->addRow(QStringLiteral("备注："), tnote);
    v->addLayout(form);
    auto* foot = new QLabel(customer ? QStringLiteral("注：超出本单据应收金额部分，将计入该客户的应收账款，\n该客户的应收款将减少。")
                                     : QStringLiteral("注：超出本单据应付金额部分，将计入该供货商的应付账款，\n该供货商的应付款将减少。"),
                            this);
    foot->setStyleSheet(QStringLiteral("color: #a00000;"));
    v->addWidget(foot);
    v->addLayout(buttonRow());
    setMinimumWidth(460);
}

void TF_Yskgl_Sk::FormActivate()
{
    // Only users with u_jy equal to 0 are offered.
    fillComCodeWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                     QStringLiteral("id"), SqlWhere::eq(QStringLiteral("u_jy"), 0));
    fillComCode(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                QStringLiteral("id"));
    // The number is copied on activation, so the save still refers to this document if gPickedSn
    // changes meanwhile.
    m_djh = gPickedSn;
    gldjh->setText(m_djh);
    tnote->clear();
    dateCg->setDate(today());
    const PayDocument d = readPayDocument(m_customer, m_djh);
    kh_name->setText(d.partyName);
    // The document's handler is looked up by name. If that name is not in the list, the first
    // entry is taken, or none when the list is empty.
    const int u = comUser->findText(d.uName);
    comUser->setCurrentIndex(u >= 0 ? u : (comUser->count() > 0 ? 0 : -1));
    // The document's own account; none chosen when it is gone (the save then asks for one).
    comYhzh->setCurrentIndex(comYhzh->findText(d.account));
    tyfje->setText(numText(d.yf));
    tsfje->setText(numText(d.sf));
    thkje->setText(numText(d.hk));
    tje->setText(numText(d.open()));
    kh_ye->setText(getLjje(d.party, partySide(m_customer).type));
    setJeEdit(tje);
    // Without this right the date stays at today, as set above.
    dateCg->setEnabled(checkRight(QStringLiteral("wlzk"), 11));
    tje->setFocus();
    tje->selectAll();
}

void TF_Yskgl_Sk::btnSaveClick()
{
    PayInput in;
    in.djh = m_djh;
    in.date = dateCg->date();
    QString t = tje->text().trimmed();
    // Thousands separators are dropped before conversion, so 1,234.50 is read as 1234.50.
    t.remove(QLatin1Char(','));
    in.amount = textNum(t);
    // The handler is passed by code but the account by its displayed name, the same text
    // FormActivate matches on. With nothing selected, either one goes out empty.
    in.uSn = comUser->currentIndex() >= 0 ? getComCode(comUser) : QString();
    in.account = comYhzh->currentIndex() >= 0 ? comYhzh->currentText() : QString();
    in.note = tnote->text();
    // An empty result means nothing was saved; the dialog stays open with its entries kept.
    if (payDocument(m_customer, in).isEmpty())
        return;
    // The global receives the amount paid, not a document number. The account window tests only
    // that it is not empty.
    gZdxsDjh = numText(in.amount);
    accept();
}

} // namespace velko::fin
