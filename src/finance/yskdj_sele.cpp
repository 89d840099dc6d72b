/*
 * Takes in one voucher for a party that is fixed beforehand. The caller names the party for a new
 * voucher or the number of an existing one, and only then runs the dialog. FormActivate fills the
 * lists and fields from that, and btnSaveClick collects them into a VoucherInput for saveVoucher.
 * The account and rounding boxes exist only for money kinds; elsewhere their pointers stay null
 * and are tested before use.
 */
#include "finance/yskdj_sele.h"

#include "core/combo.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/numbering.h"
#include "core/rights.h"
#include "core/sqlwhere.h"
#include "docframe/datemenu.h"
#include "finance/ysyfdj.h"
#include "platform/clock.h"
#include "platform/numtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace velko::fin {

namespace {

// Takes out thousands separators before converting: "1,234.50" becomes "1234.50" and then 1234.5.
double editNumber(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    t.remove(QLatin1Char(','));
    return textNum(t);
}

} // namespace

TF_Yskdj_Sele::TF_Yskdj_Sele(const VoucherKind& kind, CardMode mode, QWidget* parent)
    : CardDialog(mode, parent), m_kind(kind)
{
    setObjectName(kind.dialog);
    setWindowTitle(mode == CardMode::Add ? kind.addCaption : kind.modiCaption);
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lblDjh = new QLabel(this);
    lblDjh->setObjectName(QStringLiteral("gldjh"));
    lblDjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    form->addRow(QStringLiteral("单据编号："), lblDjh);
    dateCg = makeDateEdit(this, "dateCg");
    form->addRow(QStringLiteral("开单日期："), dateCg);
    lblParty = new QLabel(this);
    lblParty->setObjectName(QStringLiteral("khname"));
    form->addRow(kind.party->noun + QStringLiteral("名称："), lblParty);
    tye = new QLineEdit(this);
    tye->setObjectName(QStringLiteral("tye"));
    tye->setReadOnly(true);
    form->addRow(kind.balanceCaption + QStringLiteral("："), tye);
    tgsj = new QLineEdit(this);
    tgsj->setObjectName(QStringLiteral("tgsj"));
    form->addRow(kind.amountCaption + QStringLiteral("："), tgsj);
    if (kind.money) {
        comYhzh = new QComboBox(this);
        comYhzh->setObjectName(QStringLiteral("comYhzh"));
        form->addRow(kind.accountLabel + QStringLiteral("："), comYhzh);
        tmlje = new QLineEdit(this);
        tmlje->setObjectName(QStringLiteral("tmlje"));
        form->addRow(QStringLiteral("抹零金额："), tmlje);
    }
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    form->addRow(QStringLiteral("经办人："), comUser);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    form->addRow(QStringLiteral("备注："), tnote);
    v->addLayout(form);
    chkDy = new QCheckBox(QStringLiteral("保存后打印"), this);
    chkDy->setObjectName(QStringLiteral("chkDy"));
    // The check box goes to the front of the button row and the stretch behind it, which pushes
    // the buttons to the right.
    buttonRow()->insertWidget(0, chkDy);
    buttonRow()->insertStretch(1);
    v->addLayout(buttonRow());
    setMinimumWidth(440);
    // The number of a new voucher depends on its date, so a change of date has to renew the number
    // shown.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
}

// Only stores the values; FormActivate puts them on screen, so this must be called before the
// dialog opens. In modify mode the stored voucher replaces them.
void TF_Yskdj_Sele::setParty(const QString& sn, const QString& name)
{
    m_partySn = sn;
    m_partyName = name;
}

void TF_Yskdj_Sele::setVoucher(const QString& djh) { m_djh = djh; }

bool TF_Yskdj_Sele::printAfter() const { return chkDy->isChecked(); }

// In modify mode this does nothing: a voucher keeps its number even if its date is changed.
void TF_Yskdj_Sele::dateCgChange()
{
    // Only a preview: the number is drawn again at save.
    if (isAdd())
        lblDjh->setText(getNewDjhByDate(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), m_kind.djlx,
                                        dateCg->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

void TF_Yskdj_Sele::FormActivate()
{
    // Offers only the users whose u_jy is 0. If the name on an existing voucher is not among them,
    // findText gives -1 below and the box shows no selection.
    fillComCodeWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                     QStringLiteral("id"), SqlWhere::eq(QStringLiteral("u_jy"), 0));
    if (comYhzh)
        fillComCode(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                    QStringLiteral("id"));
    const PartySide& p = *m_kind.party;
    if (isAdd()) {
        lblParty->setText(m_partyName);
        tye->setText(getLjje(m_partySn, p.type));
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
        if (comYhzh)
            comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
        tnote->clear();
        tgsj->setText(QStringLiteral("0"));
        if (tmlje)
            tmlje->setText(QStringLiteral("0"));
        {
            // setDate signals only when the date differs from the one in the box. Blocking the
            // signal and calling dateCgChange once afterwards draws the number exactly once in
            // either case.
            const QSignalBlocker b(dateCg);
            dateCg->setDate(today());
        }
        dateCgChange();
    } else {
        // Table and column names cannot be bound as parameters, so they come from the party
        // description, while the number is bound. The left joins keep the voucher even if its user
        // or party row is gone.
        QSqlQuery q = runSql(mainDb(),
                             QStringLiteral("select a.k_ghskh,c.%1,a.k_rq,b.u_name,a.k_fkfs,a.k_note,a.k_yfje,a.k_sfje,"
                                            "a.k_mlje from jxc_ysyfk_dj a left join jxc_user b on a.u_sn=b.u_sn left "
                                            "join %2 c on a.k_ghskh=c.%3 where a.gl_djh=?")
                                 .arg(p.name, p.table, p.sn),
                             {m_djh});
        if (q.next()) {
            m_partySn = variantText(q.value(0));
            m_partyName = variantText(q.value(1));
            lblParty->setText(m_partyName);
            tye->setText(getLjje(m_partySn, p.type));
            lblDjh->setText(m_djh);
            const QSignalBlocker b(dateCg);
            dateCg->setDate(QDate::fromString(variantText(q.value(2)).left(10), QStringLiteral("yyyy-MM-dd")));
            comUser->setCurrentIndex(comUser->findText(variantText(q.value(3))));
            if (comYhzh)
                comYhzh->setCurrentIndex(comYhzh->findText(variantText(q.value(4))));
            tnote->setText(variantText(q.value(5)));
            // Columns count from 0: 7 is k_sfje for money kinds, 6 is k_yfje for the others.
            // Reordering the select list would shift these numbers.
            tgsj->setText(numText(q.value(m_kind.money ? 7 : 6).toDouble()));
            if (tmlje)
                tmlje->setText(numText(q.value(8).toDouble()));
        }
    }
    setJeEdit(tgsj);
    if (tmlje)
        setJeEdit(tmlje);
    // For money kinds the date is open only to users with this right, asked at each opening; for
    // the others it stays editable.
    if (m_kind.money)
        dateCg->setEnabled(checkRight(QStringLiteral("wlzk"), 11));
    tgsj->setFocus();
    // With the text selected, the first digit typed replaces the old amount.
    tgsj->selectAll();
}

void TF_Yskdj_Sele::btnSaveClick()
{
    VoucherInput in;
    in.party = m_partySn;
    in.partyName = m_partyName;
    in.date = dateCg->date();
    in.amount = editNumber(tgsj);
    in.roundOff = tmlje ? editNumber(tmlje) : 0.0;
    // With nothing selected there is no code to look up, so an empty one is passed.
    in.uSn = comUser->currentIndex() >= 0 ? getComCode(comUser) : QString();
    in.account = comYhzh ? comYhzh->currentText() : QString();
    in.note = tnote->text();
    // An empty number asks for a new voucher. The number on the label is not passed on, as it was
    // only a preview.
    const QString djh = saveVoucher(m_kind, in, isAdd() ? QString() : m_djh);
    if (djh.isEmpty())
        return;
    // Set only after a successful save, so a dialog closed without one leaves it unset.
    m_saved = djh;
    if (isAdd())
        gOpenMode = djh;
    accept();
}

} // namespace velko::fin
