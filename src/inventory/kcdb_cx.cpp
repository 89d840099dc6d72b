/*
 * Builds a dialog of three combos, fills them again at each show event and, on OK or F5, writes
 * their codes into the parent window's filter before it accepts. No query runs here: the outcome
 * is left in the filter, in gDlgFlag and in the dialog's result.
 */
#include "inventory/kcdb_cx.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/docui.h"
#include "inventory/formrows.h"
#include "inventory/kcdb.h"
#include "reports/reportparts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace velko {

namespace {

// The code of the combo's item; "-1" (all) and nothing chosen give empty.
QString filterCode(QComboBox* c)
{
    // The index is tested first, so getComCode is not called for a combo without a current item.
    const QString code = c->currentIndex() >= 0 ? getComCode(c) : QString();
    return code == QLatin1String("-1") ? QString() : code;
}

} // namespace

TF_Kcdb_Cx::TF_Kcdb_Cx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcdb_Cx"));
    setWindowTitle(QStringLiteral("库存调拨高级查询"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    comCk = addFormField<QComboBox>(form, this, QStringLiteral("调出仓库："), "comCk");
    comCk2 = addFormField<QComboBox>(form, this, QStringLiteral("调入仓库："), "comCk2");
    comUser = addFormField<QComboBox>(form, this, QStringLiteral("经  办  人："), "comUser");
    for (QComboBox* c : {comCk, comCk2, comUser})
        c->setMinimumWidth(220);
    v->addLayout(form);
    v->addLayout(doc::okExitRow(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
}

void TF_Kcdb_Cx::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

void TF_Kcdb_Cx::FormActivate()
{
    setFormFont(this);
    // An operator bound to warehouses chooses among his own, without "all".
    for (QComboBox* c : {comCk, comCk2})
        reports::fillDialogCk(c);
    fillComUser(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    // Each activation starts at the first entry, so an earlier choice is not kept. An empty list
    // gets -1, which filterCode turns into an empty code.
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    comCk->setFocus();
}

void TF_Kcdb_Cx::btnOKClick()
{
    // The braces fill the filter by position: source, target, employee. With another kind of
    // parent the cast gives null and the filter step is skipped.
    if (auto* w = qobject_cast<TF_Kcdb*>(parentWidget()))
        w->filter = {filterCode(comCk), filterCode(comCk2), filterCode(comUser)};
    gDlgFlag = QStringLiteral("1");
    accept();
}

void TF_Kcdb_Cx::keyPressEvent(QKeyEvent* e)
{
    // F5 is used up here; other keys reach QDialog, whose handling of Esc rejects the dialog.
    if (e->key() == Qt::Key_F5) {
        guarded([this] { btnOKClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
